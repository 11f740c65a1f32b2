#pragma once

#include <cstddef>
#include <cstdint>

class mxFile;

// The engine's in-memory image: a pixel buffer with its format, sizes and a
// reference count.
//   format codes: 1 8-bit indices, 4 16-bit, 5 RGB, 6 RGBA, 7 5-6-5, 8 intensity,
//   9 T8, 10 RGBA, 11 4-4-4-4, 12/13 PVRTC, 16 DXT1.
class mxTexture {
public:
    static constexpr uint32_t ResultContainer = 0x80000000;
    static constexpr uint32_t ResultNoMemory = 0x80000001;
    static constexpr uint32_t ResultDecodeFailed = 0x80000002;
    // The largest side an image may have: what GL can upload, once a display
    // has asked it, and never more than MaxSide.
    static constexpr int MaxSide = 16384;
    static int MaxTextureSide();
    static void SetGLMaxTextureSize(int size);

    mxTexture();
    virtual ~mxTexture();
    mxTexture(const mxTexture&) = delete;
    mxTexture& operator=(const mxTexture&) = delete;

    int AddRef();
    int Release();
    int Wrap(void* pixels, int width, int height, int format);
    void UnWrap();
    // Reads and decodes the whole file; 0, or one of the results above.
    uint32_t FromFile(mxFile* file, unsigned short, unsigned short formatHint, float scale);
    void MakePower2();
    void MakeSquarePower2();
    void MakeSquare();
    void Pad();

    uint64_t copyWord = 0;
    unsigned char* pixels = nullptr;
    char* name;
    char* folder;
    char* archive;
    unsigned char* palette = nullptr;
    int deviceTexture = -1;
    uint16_t format = 0;
    uint16_t width = 0, height = 0;
    uint16_t sourceWidth = 0, sourceHeight = 0;
    uint16_t imageWidth = 0, imageHeight = 0;
    int mipLevels = 0;
    int refCount = 0;
    unsigned char alpha = 0;
    unsigned char rotated = 0;
    int bitsPerPixel = 16;
    int byteSize = 0;
    unsigned char keepPixels = 0;
    int depth = 16;

private:
    void setWidth(int w);
    // Pixels from one row of the current buffer to the next.
    int bufferPitch = 0;
    bool inPad = false;
    uint32_t fromTGA(const unsigned char* data, size_t length, unsigned short formatHint);
};
