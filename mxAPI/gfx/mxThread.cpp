/*
 * Runs a procedure on a std::thread and learns of its end from a flag under a lock, since
 * std::thread itself cannot tell whether its procedure has finished. Create raises the flag and
 * starts the thread, and the procedure clears it through Terminate. WaitForExit polls it through
 * IsRunning, then leaves join to collect or release the thread.
 */
#include "mxThread.h"

#include "mxMessage.h"
#include "mxTimer.h"

#include <sched.h>

#include <cstring>
#include <system_error>
#include <thread>

mxThread::mxThread() : lock(new mxCriticalSection) {}

mxThread::~mxThread()
{
    // Must come before the delete, because join reads the flag through IsRunning, which takes this
    // lock.
    join();
    delete lock;
}

void mxThread::join()
{
    if (!thread.joinable())
        return;
    // Ended (Terminate is its procedure's last step): joined. Still running
    // after the wait, or asked from the thread itself: left to end alone.
    if (!IsRunning() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else
        thread.detach();
}

int mxThread::Create(int priority, void* argument, Procedure procedure, const char* name, int)
{
    if (name) {
        std::strncpy(threadName, name, sizeof(threadName) - 1);
        threadName[sizeof(threadName) - 1] = 0;
    }
    if (!procedure)
        return -1;

    // Assigning over a std::thread that is still joinable ends the program, so an earlier thread
    // is let go first. This also has to precede raising the flag, or join would take an ended
    // thread for a running one.
    join();
    {
        mxLock hold(lock);
        // Raised before the thread exists, so that a procedure which finishes at once does not
        // have its Terminate overwritten.
        running = 1;
    }
    try {
        thread = std::thread([procedure, argument] { procedure(argument); });
    } catch (const std::system_error& e) {
        mxMessage(2, "Error - CreateThread %d", e.code().value());
        return -1;
    }
    handle = thread.native_handle();
    handleCopy = handle;

    sched_param param{};
    int currentPolicy = SCHED_OTHER;
    pthread_getschedparam(handle, &currentPolicy, &param);
    policy = currentPolicy;
    if (priority != 0) {
        // Priority 60 asks for SCHED_RR at 60, and one above the system's maximum is lowered to
        // it. Priority 30 asks for SCHED_OTHER, where sched_priority stays 0.
        int wanted = priority >= 51 ? SCHED_RR : SCHED_OTHER;
        sched_param wantedParam{};
        if (wanted == SCHED_RR) {
            int lo = sched_get_priority_min(SCHED_RR);
            int hi = sched_get_priority_max(SCHED_RR);
            wantedParam.sched_priority = priority < lo ? lo : (priority > hi ? hi : priority);
        }
        int err = pthread_setschedparam(handle, wanted, &wantedParam);
        if (err == 0)
            policy = wanted;
        else
            mxMessage(2, "Error - SetSchedParam %d (priority %d, %s keeps inherited scheduling)", err, priority,
                      threadName);
    }
    return 0;
}

void mxThread::Terminate()
{
    mxLock hold(lock);
    running = 0;
}

bool mxThread::IsRunning()
{
    mxLock hold(lock);
    return running != 0;
}

void mxThread::WaitForExit()
{
    // 500 polls 10 ms apart give the procedure about five seconds. An end seen at poll 60 is
    // logged as 600 ms.
    for (int i = 0; i < 500; ++i) {
        if (!IsRunning()) {
            if (i > 50)
                mxMessage(2, "Long timeout WaitForExit took %dms.", i * 10);
            join();
            return;
        }
        mxTimer::Sleep(10);
    }
    // The loop ends with a sleep, so the flag gets one last look.
    if (!IsRunning()) {
        join();
        return;
    }
    mxMessage(2, "WaitForExit failed timeout %d", 1);
    join();
}

void mxThread::SetCurrentName(const char* name)
{
    if (!name)
        return;
    // The kernel keeps 15 bytes of a thread's name.
    char shortName[16];
    // At most 15 bytes are counted, which leaves the sixteenth for the terminator.
    const size_t length = strnlen(name, sizeof shortName - 1);
    std::memcpy(shortName, name, length);
    shortName[length] = 0;
    pthread_setname_np(pthread_self(), shortName);
}
