#pragma once

#include <functional>

class QThreadPool;

// The program's own pool for background work (imports, previews, checks).
// Such work may wait for the main thread; Qt's global pool is left to Qt,
// whose raster painting on the main thread splits large fills across it and
// waits for them, so a global pool busy with work that waits for the main
// thread hangs the painting (on a two-core machine two such tasks fill it).
namespace TSBackgroundWork {

QThreadPool& pool();
void start(std::function<void()> work);

} // namespace TSBackgroundWork
