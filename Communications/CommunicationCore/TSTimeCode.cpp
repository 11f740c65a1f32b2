/*
 * Builds time codes from separate fields or from a scaled time value, and turns them into text or
 * a total frame count.
 */
#include "TSTimeCode.h"

#include <algorithm>

TSTimeCode TSTimeCode::timecodeWithFrames(quint64 frames, quint64 seconds, quint64 minutes, quint64 hours)
{
    TSTimeCode code;
    code.m_frames = frames;
    code.m_seconds = seconds;
    code.m_minutes = minutes;
    code.m_hours = hours;
    return code;
}

TSTimeCode TSTimeCode::timecodeWithTimeValue(quint64 value, quint64 scale, float frameRate)
{
    TSTimeCode code;
    // A zero scale gives 00:00:00:00 instead of a division by zero.
    if (scale == 0)
        return code;
    const quint64 totalSeconds = value / scale;
    const quint64 remainder = value % scale;
    // Ticks per frame, with rates below 1 taken as 1. For value 2500, scale 1000 and rate 25, 500
    // ticks remain, a frame lasts 40, and 12.5 is cut to frame 12 of second 2.
    const float frameLength = static_cast<float>(scale) / std::max(frameRate, 1.0f);
    code.m_frames = static_cast<quint64>(static_cast<double>(remainder) / static_cast<double>(frameLength));
    code.m_hours = totalSeconds / 3600;
    code.m_minutes = (totalSeconds % 3600) / 60;
    code.m_seconds = (totalSeconds % 3600) % 60;
    return code;
}

QString TSTimeCode::stringValue() const
{
    return QString::asprintf("%02llu:%02llu:%02llu:%02llu", static_cast<unsigned long long>(m_hours),
                             static_cast<unsigned long long>(m_minutes), static_cast<unsigned long long>(m_seconds),
                             static_cast<unsigned long long>(m_frames));
}

QString TSTimeCode::description() const
{
    return QStringLiteral("<TSTimeCode: %1> %2")
        .arg(QString::asprintf("%p", static_cast<const void*>(this)), stringValue());
}

quint64 TSTimeCode::totalFrames() const
{
    // The rate stays 0 until setFramerate() is called, and then only the frames field counts. At
    // rate 25, 01:00:10:05 gives 90000 + 250 + 5 = 90255.
    const double rate = m_framerate;
    const double total = static_cast<double>(m_hours) * 3600.0 * rate
        + (static_cast<double>(m_minutes) * 60.0 * rate + (static_cast<double>(m_seconds) * rate + static_cast<double>(m_frames)));
    return static_cast<quint64>(total);
}
