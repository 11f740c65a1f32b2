#include "TSBackgroundWork.h"

#include "TSDispatchQueue.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThreadPool>

#include <mutex>

Q_LOGGING_CATEGORY(lcBackgroundWork, "foundation.background")

namespace {

// Waited for when the application object starts to go, before Qt stops its
// own thread pool (image reading and scaling use it): no work is left
// running, or starting more, while the application and then the process's
// static objects are destroyed. The main queue takes no work meanwhile, so
// work that waits for the main thread gives up instead of waiting forever.
struct BackgroundPool : QThreadPool {
    BackgroundPool() { setObjectName(QStringLiteral("TSBackgroundWork")); }

    void followApplication()
    {
        QCoreApplication* app = QCoreApplication::instance();
        std::lock_guard lock(mutex);
        if (!app || app == followed)
            return;
        followed = app;
        // Post routines run first in the application's destructor, once.
        qAddPostRoutine(drainBeforeApplicationEnds);
        QObject::connect(app, &QObject::destroyed, [this] {
            waitForDone();
            TSDispatchQueue::setMainQueueClosing(false);
        });
    }

    static void drainBeforeApplicationEnds();

    std::mutex mutex;
    QCoreApplication* followed = nullptr;
};

Q_GLOBAL_STATIC(BackgroundPool, backgroundPool)

void BackgroundPool::drainBeforeApplicationEnds()
{
    TSDispatchQueue::setMainQueueClosing(true);
    // Bounded: work that waits for something a later step of the ending
    // releases is waited for again once the application has gone.
    if (!backgroundPool()->waitForDone(5000))
        qCWarning(lcBackgroundWork, "background work still running as the application ends");
}

} // namespace

namespace TSBackgroundWork {

QThreadPool& pool() { return *backgroundPool(); }

void start(std::function<void()> work)
{
    if (!work)
        return;
    backgroundPool()->followApplication();
    backgroundPool()->start(std::move(work));
}

} // namespace TSBackgroundWork
