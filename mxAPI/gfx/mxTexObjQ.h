#pragma once

#include "mxTexObj.h"

class mxPBuffer;
class mxEBuffer;
struct sample_header;

// Draws the GL textures that a capture source publishes through its frame
// queue, and plays the 16-bit stereo audio that comes with the frames.
class mxTexObjQ : public mxTexObj {
public:
    // The base's placement stays callable beside this one.
    using mxTexObj::Create;
    static constexpr int AudioPackets = 20;

    mxTexObjQ();
    ~mxTexObjQ() override;

    void Render(double time, int fieldParity) override;
    // Places the object and takes one reference on the source's queue.
    virtual int Create(mxPBuffer* queue, int x, int y, int width, int height, float rotation, float cx, float cy,
                       float halfWidth, float halfHeight);

    mxPBuffer* frameQueue = nullptr;
    unsigned frameTexture = 0;
    mxEBuffer* audioQueue = nullptr;
    sample_header* audioPackets = nullptr;
    double frameTime = 0;
};

// Captured audio of a live-video object: 16-bit interleaved stereo samples
// become a packet of 32-bit samples scaled by level (the object's current
// opacity), published to the object's audio client, which is made on first
// use. A packet that finds no free slot within 44 ms is dropped.
void mxLiveVideoPublishAudio(mxTexObj* object, mxEBuffer** queue, sample_header** packets, const void* samples,
                             int bytes, float level);
// Stops and deletes the client, then frees the packets and their queue.
void mxLiveVideoReleaseAudio(mxTexObj* object, mxEBuffer** queue, sample_header** packets);
