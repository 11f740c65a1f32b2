#pragma once

#include <cstdint>

// Millisecond timer. Every query goes through the virtual GetTime, so a
// derived timer can supply another clock. The base reads the monotonic clock,
// so a change of the system time never makes the engine's time jump.
class mxTimer {
public:
    mxTimer();
    virtual ~mxTimer();

    virtual int64_t GetTime();
    virtual void Reset();
    virtual void Start();
    virtual void Stop();
    virtual void Advance();
    virtual int64_t GetAbsoluteTime();
    virtual int64_t GetAppTime();
    virtual int64_t GetElapsedTime();
    virtual int64_t PeekElapsedTime();

    // Seconds as a double, same clock.
    double GetTimeFloat();
    static void Sleep(int milliseconds);

    bool IsRunning() const { return running != 0; }

private:
    unsigned char running = 0;
    int64_t checkpoint = 0;
    int64_t startTime = 0;
};
