#include "TSBackgroundWork.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <mutex>

namespace {

// Waited for when the application object goes, after it stops answering
// (work that waits for the main thread then gives up), as Qt waits for its
// own pool: no work is left running, or starting more, while the process's
// static objects are destroyed.
struct BackgroundPool : QThreadPool {
    BackgroundPool() { setObjectName(QStringLiteral("TSBackgroundWork")); }

    void followApplication()
    {
        QCoreApplication* app = QCoreApplication::instance();
        std::lock_guard lock(mutex);
        if (!app || app == followed)
            return;
        followed = app;
        QObject::connect(app, &QObject::destroyed, [this] { waitForDone(); });
    }

    std::mutex mutex;
    QCoreApplication* followed = nullptr;
};

Q_GLOBAL_STATIC(BackgroundPool, backgroundPool)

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
