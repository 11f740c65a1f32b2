/*
 * Draws the newest texture a capture source has put in its frame queue and turns the sound that
 * comes with it into packets for an audio client. The two free functions serve other live-video
 * objects too: each caller passes its own queue and packet pointers, which they create on first
 * use and free again. Render takes at most one frame per call and redraws the last texture when
 * none is waiting.
 */
#include "mxTexObjQ.h"

#include "mxAudioOut.h"
#include "mxDLInputFrame.h"
#include "mxEBuffer.h"
#include "mxPBuffer.h"

#include <cstdint>
#include <cstdlib>

void mxLiveVideoPublishAudio(mxTexObj* object, mxEBuffer** queue, sample_header** packets, const void* samples,
                             int bytes, float level)
{
    if (!object->audioEnabled || !object->audioOut || !samples || bytes <= 0)
        return;
    // The first block with sound builds the packets, the queue and the client together. The
    // packets are zeroed, so each starts with no data and capacity 0, and the realloc below
    // allocates its first buffer.
    if (!object->audioClient) {
        *packets = static_cast<sample_header*>(std::calloc(mxTexObjQ::AudioPackets, sizeof(sample_header)));
        if (!*packets)
            return;
        *queue = new mxEBuffer;
        (*queue)->Init(mxTexObjQ::AudioPackets);
        (*queue)->userValue = 2;
        for (int i = 0; i < mxTexObjQ::AudioPackets; ++i)
            (*queue)->Set(&(*packets)[i], i);
        object->audioClient = object->audioOut->CreateClient(0, 0.0);
        object->audioClient->SetStream(0, *queue, 2);
        object->audioClient->Start();
    }
    void* block = nullptr;
    if ((*queue)->LockInput(&block, 44) != 0 || !block)
        return; // no free packet: this frame's sound is dropped
    auto* packet = static_cast<sample_header*>(block);
    // 16-bit samples become 32-bit ones, so 1,920 bytes in need 3,840 bytes out. Buffers grow when
    // needed and are not shrunk.
    const int needed = bytes * 2;
    if (packet->capacity < needed) {
        auto* grown = static_cast<int32_t*>(std::realloc(packet->data, size_t(needed)));
        if (!grown) {
            (*queue)->UnlockInput(1);
            return;
        }
        packet->data = grown;
        packet->capacity = needed;
    }
    packet->len = needed;
    const auto* in = static_cast<const int16_t*>(samples);
    // The factor 65536 moves a sample to the top of the 32-bit range: 16384 at level 0.5 becomes
    // 536,870,912. A level above 1 could overflow the integer.
    for (int i = 0; i < bytes / 2; ++i)
        packet->data[i] = int32_t(float(in[i]) * 65536.0f * level);
    (*queue)->UnlockInput(0);
}

void mxLiveVideoReleaseAudio(mxTexObj* object, mxEBuffer** queue, sample_header** packets)
{
    // The client goes first because it plays from the queue and the packets freed below. The
    // pointers are cleared, so a second call does nothing.
    if (object->audioClient) {
        object->audioClient->Stop();
        delete object->audioClient;
        object->audioClient = nullptr;
    }
    if (*packets) {
        for (int i = 0; i < mxTexObjQ::AudioPackets; ++i)
            std::free((*packets)[i].data);
        std::free(*packets);
        *packets = nullptr;
    }
    delete *queue;
    *queue = nullptr;
}

mxTexObjQ::mxTexObjQ()
{
    needsInit = 1;
    alpha = 1.0f;
    fxBuffersWanted = 1;
}

mxTexObjQ::~mxTexObjQ()
{
    mxLiveVideoReleaseAudio(this, &audioQueue, &audioPackets);
    // Drops the reference taken in Create; whoever drops the last one deletes the queue.
    if (frameQueue && frameQueue->Release() == 0)
        delete frameQueue;
    frameQueue = nullptr;
}

int mxTexObjQ::Create(mxPBuffer* queue, int x, int y, int w, int h, float rot, float cx, float cy, float halfWidth,
                      float halfHeight)
{
    posX = x;
    posY = y;
    rotation = float(orientation) + rot;
    width = w;
    height = h;
    baseWidth = viewBaseWidth = w;
    baseHeight = viewBaseHeight = h;
    texWidth = fitWidth = w;
    texHeight = fitHeight = h;
    cropRect[0] = cx;
    cropRect[1] = cy;
    cropRect[2] = halfWidth;
    cropRect[3] = halfHeight;
    if (queue)
        queue->AddRef();
    frameQueue = queue;
    return 0;
}

void mxTexObjQ::Render(double t, int fieldParity)
{
    if (!frameQueue)
        return;
    renderTime = t;
    renderParity = fieldParity;
    void* block = nullptr;
    if (frameQueue->LockOutput(&block) == 0) {
        // Copied out so that the slot can be given back at once; the drawing below works from the
        // copy.
        _dlinputFrame frame = *static_cast<_dlinputFrame*>(block);
        frameQueue->UnlockOutput();
        frameTime = frame.time;
        if (frame.audioCount > 0)
            mxLiveVideoPublishAudio(this, &audioQueue, &audioPackets, frame.audio, frame.audioCount,
                                    effectiveAlpha);
        // The source may change size while running. The new size replaces the texture size, and
        // geometryDirty marks the geometry for rebuilding.
        if (frame.width > 0 && frame.height > 0 && (frame.width != texWidth || frame.height != texHeight)) {
            texWidth = fitWidth = frame.width;
            texHeight = fitHeight = frame.height;
            geometryDirty = 1;
        }
        frameTexture = frame.texture;
    }
    if (frameTexture) {
        // The source's texture is the object's: it makes none of its own.
        texture = frameTexture;
        RenderTexture(frameTexture, t);
    }
}
