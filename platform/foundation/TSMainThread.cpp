/*
 * Tells whether the caller is on the main thread and passes work to it through the main dispatch
 * queue, with or without waiting.
 */
#include "TSMainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

#include "TSDispatchQueue.h"

namespace TSMainThread {

bool isMainThread()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    // On Linux the first thread's id equals the process id.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

void runOnMain(std::function<void()> work)
{
    if (!work)
        return;
    if (isMainThread())
        work();
    else
        TSDispatchQueue::main().async(std::move(work));
}

void runOnMainSync(const std::function<void()>& work)
{
    TSDispatchQueue::main().sync(work);
}

} // namespace TSMainThread

void dispatchMain(std::function<void()> work)
{
    TSDispatchQueue::main().async(std::move(work));
}
