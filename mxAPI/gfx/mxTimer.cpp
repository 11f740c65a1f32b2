/*
 * Measures milliseconds from two marks on one clock: startTime, behind GetAppTime, and checkpoint,
 * which GetElapsedTime moves up to the present at each call and PeekElapsedTime leaves alone.
 */
#include "mxTimer.h"

#include <chrono>
#include <thread>
#include <time.h>

mxTimer::mxTimer()
{
    // A derived GetTime is not reached during base construction, so these marks come from the
    // monotonic clock until Start sets them again.
    startTime = checkpoint = mxTimer::GetTime();
    running = 1;
}

mxTimer::~mxTimer() = default;

int64_t mxTimer::GetTime()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

double mxTimer::GetTimeFloat()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec / 1000) / 1000000.0;
}

void mxTimer::Reset()
{
    running = 0;
    checkpoint = 0;
}

void mxTimer::Start()
{
    startTime = checkpoint = GetTime();
    running = 1;
}

void mxTimer::Stop()
{
    running = 0;
}

void mxTimer::Advance()
{
    // Moving the start back makes GetAppTime jump 100 ms ahead; checkpoint, and so GetElapsedTime,
    // is unaffected.
    startTime -= 100;
}

int64_t mxTimer::GetAbsoluteTime()
{
    return GetTime();
}

int64_t mxTimer::GetAppTime()
{
    return GetTime() - startTime;
}

int64_t mxTimer::GetElapsedTime()
{
    int64_t now = GetTime();
    int64_t elapsed = now - checkpoint;
    checkpoint = now;
    return elapsed;
}

int64_t mxTimer::PeekElapsedTime()
{
    return GetTime() - checkpoint;
}

void mxTimer::Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(int64_t(milliseconds) * 1000));
}
