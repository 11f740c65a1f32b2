#include "TSBackgroundWork.h"

#include <QThreadPool>

namespace {

struct BackgroundPool : QThreadPool {
    BackgroundPool() { setObjectName(QStringLiteral("TSBackgroundWork")); }
};

Q_GLOBAL_STATIC(BackgroundPool, backgroundPool)

} // namespace

namespace TSBackgroundWork {

QThreadPool& pool() { return *backgroundPool(); }

void start(std::function<void()> work)
{
    if (work)
        backgroundPool()->start(std::move(work));
}

} // namespace TSBackgroundWork
