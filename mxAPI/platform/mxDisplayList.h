#pragma once

#include "mxAPIExport.h"

// The screens the output finder lists as displays. The engine has no window
// system of its own: the application sets the list from its screens (pixel
// size and refresh rate, in the window system's order) before it asks the
// finder for devices.
struct mxDisplayInfo {
    int width;
    int height;
    float refreshRate;
};

extern "C" {
// Replaces the list; count 0 (or a null list) empties it.
MXAPI_EXPORT void mxSetDisplayList(const mxDisplayInfo* displays, int count);
}

// Copies at most max displays into out; the number of displays the list
// holds in all (which may be larger than max), or -1 when no list was set.
int mxGetActiveDisplayList(mxDisplayInfo* out, int max);
