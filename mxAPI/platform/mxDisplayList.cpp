/*
 * Keeps one process-wide copy of the display list behind a mutex, so that it can be set and read
 * on different threads.
 */
#include "mxDisplayList.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex listMutex;
std::vector<mxDisplayInfo> displays;
bool listSet = false;
} // namespace

void mxSetDisplayList(const mxDisplayInfo* list, int count)
{
    std::lock_guard<std::mutex> hold(listMutex);
    displays.clear();
    if (list && count > 0)
        displays.assign(list, list + count);
    // Set even for an empty list, so readers then get 0 and not -1.
    listSet = true;
}

int mxGetActiveDisplayList(mxDisplayInfo* out, int max)
{
    std::lock_guard<std::mutex> hold(listMutex);
    if (!listSet)
        return -1;
    const int n = int(displays.size());
    if (out)
        std::copy_n(displays.begin(), std::min(n, std::max(0, max)), out);
    return n;
}
