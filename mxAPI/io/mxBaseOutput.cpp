/*
 * Supplies the default behaviour of an output: a growable mode table, a bounds-checked current
 * index and no pixel buffer, with virtual methods that derived outputs can replace.
 */
#include "mxBaseOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

mxBaseOutput::mxBaseOutput()
{
    std::memset(name, 0, sizeof(name));
    std::memset(deviceName, 0, sizeof(deviceName));
    std::strcpy(name, "DVI");
}

mxBaseOutput::~mxBaseOutput()
{
    std::free(modes);
}

int mxBaseOutput::GetNumModes()
{
    return numModes;
}

mxOutputMode* mxBaseOutput::GetMode(int i)
{
    if (i < 0 || i >= numModes)
        return nullptr;
    return &modes[i];
}

int mxBaseOutput::SetMode(int i)
{
    if (i < 0 || i >= numModes)
        return -1;
    curMode = i;
    return 0;
}

void mxBaseOutput::Invalidate() {}

void mxBaseOutput::GetBytes(void** out)
{
    // The caller's pointer is cleared, so it never keeps a stale value.
    if (out)
        *out = nullptr;
}

void mxBaseOutput::AddMode(int width, int height, float rate)
{
    // realloc may move the table, which ends the life of pointers from GetMode. On failure the old
    // table and count remain.
    auto* grown = static_cast<mxOutputMode*>(std::realloc(modes, sizeof(mxOutputMode) * (numModes + 1)));
    if (!grown)
        return;
    modes = grown;
    mxOutputMode& mode = modes[numModes++];
    std::memset(&mode, 0, sizeof(mode));
    std::snprintf(mode.name, sizeof(mode.name), "%dx%d", width, height);
    mode.width = width;
    mode.height = height;
    mode.rate = rate;
    mode.interlaced = 0;
}
