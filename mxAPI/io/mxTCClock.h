#pragma once

#include "mxAPIExport.h"

#include <atomic>

class mxTCCapture;

// A timecode clock that can replace a media player's audio clock: the time of
// an LTC capture less a fixed offset, or, without a capture, a time set from
// outside.
class MXAPI_EXPORT mxTCClock {
public:
    mxTCClock() = default;
    // The capture is not owned.
    mxTCClock(mxTCCapture* capture, double offset) : capture(capture), offset(offset) {}
    virtual ~mxTCClock() = default;
    mxTCClock(const mxTCClock&) = delete;
    mxTCClock& operator=(const mxTCClock&) = delete;

    // Seconds of the timecode now.
    virtual double GetTime();
    void SetTime(double t) { time = t; }

private:
    mxTCCapture* capture = nullptr;
    double offset = 0;
    std::atomic<double> time{0}; // set by one thread, read by the player's
};
