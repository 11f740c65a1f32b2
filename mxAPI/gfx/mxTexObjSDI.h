#pragma once

#include "mxTexObj.h"

class mxDeckLinkInput;
class mxSEBuffer;

// Draws the textures of a DeckLink input's shared multi-client frame queue.
// No queue is connected to it yet, so it draws nothing; the engine does not
// create it.
class mxTexObjSDI : public mxTexObj {
public:
    // The base's placement stays callable beside this one.
    using mxTexObj::Create;
    mxTexObjSDI() = default;
    ~mxTexObjSDI() override = default;

    void Render(double time, int fieldParity) override;
    void Render(double time);
    virtual int Create(mxDeckLinkInput* input, int x, int y, int width, int height, float rotation);

    mxDeckLinkInput* sdiInput = nullptr;
    mxSEBuffer* clientQueue = nullptr;
    unsigned frameTexture = 0;

private:
    int client = -1;
};
