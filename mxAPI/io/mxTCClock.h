#pragma once

// A timecode clock that can replace a media player's audio clock. The base
// reads a time set from outside; a timecode reader derives from it and keeps
// the time current as it decodes.
class mxTCClock {
public:
    mxTCClock() = default;
    virtual ~mxTCClock() = default;
    mxTCClock(const mxTCClock&) = delete;
    mxTCClock& operator=(const mxTCClock&) = delete;

    // Seconds of the timecode now.
    virtual double GetTime() { return time; }
    void SetTime(double t) { time = t; }

private:
    double time = 0;
};
