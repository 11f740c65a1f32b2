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

    // Image operations: building from raw data of another format, resizing,
    // quarter turns, filtering, pixel access, copying, encodings and halving.
    uint32_t Create(unsigned short sourceFormat, unsigned short format, void* data, unsigned short* palette,
                    unsigned short width, unsigned short height, unsigned short pitch);
    void CreateCI4(const unsigned char* data, const unsigned short* palette, int pitch);
    void CreateCI8(const unsigned char* data, const unsigned short* palette, int pitch);
    void CreateRGB16(const unsigned char* data, int pitch);
    void CreateRGB12(const unsigned char* data, int pitch);
    void CreateRGB565FromRGB24(const unsigned char* data, int pitch);
    void CreateRGB444FromRGB24(const unsigned char* data, int pitch);
    void CreateARGB32(const unsigned char* data, int pitch);
    void CreateARGB3212(const unsigned char* data, int pitch);
    void CreateRGB24(const unsigned char* data, int pitch);
    void CreateRGBA4444FromARGB32(unsigned char* out, const unsigned char* data);
    void CreateRGB32(const unsigned char* data, int pitch);
    void CreateT8FromARGB32(const unsigned char* data, int pitch);
    void CreateI8FromARGB32(const unsigned char* data, int pitch);
    void CreateI8(const unsigned char* data);
    void CreateI812(const unsigned char* data);
    void Resize(int newWidth, int newHeight);
    void ResizeLQ(int newWidth, int newHeight);
    void Scale(unsigned a, unsigned b, unsigned c, unsigned d);
    int LandcapeCorrect(int orientation);
    void Rotate90();
    void Rotate180();
    void Rotate270();
    void LowPass();
    // Pixels of a buffer of this texture's size.
    void GetPixel(const void* buffer, int x, int y, float* r, float* g, float* b, float* a) const;
    void GetPixel(const void* buffer, int x, int y, float* r, float* g, float* b) const;
    void GetPixel(const void* buffer, int x, int y, int* r, int* g, int* b, int* a) const;
    void PutPixel(void* buffer, int x, int y, float r, float g, float b, float a) const;
    void PutPixel(void* buffer, int x, int y, float r, float g, float b) const;
    void PutPixel(void* buffer, int x, int y, int r, int g, int b, int a) const;
    int Copy(mxTexture* source);
    void Recode(mxTexture* source);
    void DualResEncode(mxTexture*, mxTexture*) {}
    int DualResEncode2(mxTexture* base, mxTexture* full);
    int DualResDecode();
    void HalfSize();
    int ToFile(const char* path);
    // Copies a 32-bit image with its top-left corner at (left + 4, top + 4).
    struct _rect {
        int64_t right, left, top, bottom;
    };
    void Stuff(const _rect* rectangle, const mxTexture* image);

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
    int rotationPixelBytes() const;
    void setWidth(int w);
    // Pixels from one row of the current buffer to the next.
    int bufferPitch = 0;
    bool inPad = false;
    uint32_t fromTGA(const unsigned char* data, size_t length, unsigned short formatHint);
};

// Quantises a difference to a 4-bit code; the extremes seen are kept.
extern int gMaxDiff;
extern int gMinDiff;
int mxEncodeDiff(int difference);

// A node of the binary tree that packs images into an atlas, with an 8-pixel
// margin around each.
class AtlasNode {
public:
    AtlasNode() = default;
    AtlasNode(int64_t left, int64_t top, int64_t right, int64_t bottom) : rect{right, left, top, bottom} {}
    ~AtlasNode();
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;
    AtlasNode* Insert(const mxTexture* image);

    AtlasNode* child[2] = {nullptr, nullptr};
    const mxTexture* image = nullptr;
    mxTexture::_rect rect{0, 0, 0, 0};
};
