/*
 * Draws the newest texture found in a shared frame queue, keeping the last one in use when no
 * block arrives. The queue pointer has to be set before Create, since only Create registers this
 * object as a client; until then, Render skips the queue.
 */
#include "mxTexObjSDI.h"

#include "mxDLInputFrame.h"
#include "mxSEBuffer.h"

int mxTexObjSDI::Create(mxDeckLinkInput* in, int x, int y, int w, int h, float rot)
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
    sdiInput = in;
    if (clientQueue)
        client = clientQueue->AddClient();
    return 0;
}

void mxTexObjSDI::Render(double t, int)
{
    Render(t);
}

void mxTexObjSDI::Render(double t)
{
    renderTime = t;
    void* block = nullptr;
    if (clientQueue && client >= 0 && clientQueue->Get(client, &block, 2) == 0 && block) {
        const auto* frame = static_cast<const _dlinputFrame*>(block);
        // A changed frame size updates the texture and fit sizes and marks the geometry for
        // rebuilding.
        if (frame->width != texWidth || frame->height != texHeight) {
            texWidth = fitWidth = frame->width;
            texHeight = fitHeight = frame->height;
            geometryDirty = 1;
        }
        frameTexture = frame->texture;
    }
    if (frameTexture)
        RenderTexture(frameTexture, t);
}
