#pragma once

#include "mxTexObj.h"

class mxBaseInput;
class mxCriticalSection;
class mxEBuffer;
struct sample_header;

// A client of a capture input: the input's thread copies each 8-bit 4:2:2
// YUV frame into one of three mapped pixel-unpack buffers; the rendering
// thread uploads it at half width as RGBA texels, converts it to RGB on the
// GPU (deinterlacing field-based input) and draws the result.
class mxTexObjPBO : public mxTexObj {
public:
    static constexpr int Buffers = 3;

    mxTexObjPBO();
    ~mxTexObjPBO() override;

    void Render(double time, int fieldParity) override;
    int ReleaseGL() override;
    using mxTexObj::Create;
    // Places the object and registers it with the input (which starts
    // capturing for its first client).
    virtual int Create(mxBaseInput* input, int x, int y, int width, int height, float rotation, float cx, float cy,
                       float halfWidth, float halfHeight);
    virtual void Init();

    // Called on the input's capture thread.
    void ProcessVideoData(void* data, int bytes);
    void ProcessAudioData(void* samples, int bytes);
    void SetTextureSize(int width, int height);

    // Frames waiting in the buffer ring (for diagnostics).
    int QueuedFrames();

    unsigned rgbTextures[2] = {0, 0};
    unsigned unpackBuffers[Buffers] = {0, 0, 0};
    void* mappedPointers[Buffers] = {nullptr, nullptr, nullptr};
    int writeIndex = 0;
    int readIndex = 0;
    int queuedFrames = 0;
    mxCriticalSection* pboLock;
    int firstFrame = 1;
    int noFrameYet = 1;
    mxBaseInput* input = nullptr;
    int colourMatrix = 1; // 1 "YUV2RGB709", 0 "YUV2RGB709Rev"
    unsigned deinterlacePrograms[2] = {0, 0};
    unsigned convProgram = 0;
    unsigned convVao = unsigned(-1), convVbo = unsigned(-1);
    unsigned convFramebuffer = 0;
    unsigned outputTexture = 0;
    mxEBuffer* audioQueue = nullptr;
    sample_header* audioPackets = nullptr;
    // The object's opacity for the capture thread's audio, set by each render.
    std::atomic<float> audioLevel{0};
    // The program drawn by the latest conversion (for diagnostics).
    unsigned lastConversionProgram = 0;

private:
    int bufferBytes() const { return texWidth / 2 * texHeight * 4; }
    int initialised = 0;
};
