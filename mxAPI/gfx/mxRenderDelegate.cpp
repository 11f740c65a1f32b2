/*
 * Passes a crawl's loop to one process-wide observer, installed together with its context.
 */
#include "mxRenderDelegate.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex observerMutex;
mxNotificationObserver observer = nullptr;
void* observerContext = nullptr;
} // namespace

mxRenderDelegate::~mxRenderDelegate() = default;

void mxRenderDelegate::TickerLooped(void* clientId)
{
    mxNotificationObserver f;
    // The pair is copied under the mutex and called without it, so the observer may install
    // another observer.
    void* context;
    {
        std::lock_guard<std::mutex> lock(observerMutex);
        f = observer;
        context = observerContext;
    }
    if (f)
        f("TickerAboutToLoopNotification", clientId, context);
}

void mxRenderDelegate::SetNotificationObserver(mxNotificationObserver f, void* context)
{
    std::lock_guard<std::mutex> lock(observerMutex);
    observer = f;
    observerContext = context;
}
