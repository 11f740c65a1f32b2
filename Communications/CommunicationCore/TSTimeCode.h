#pragma once

#include <QMetaType>
#include <QString>

// Hours, minutes, seconds and frames as deck-control and media-server parsers
// exchange them. No field is normalised or limited.
class TSTimeCode {
public:
    TSTimeCode() = default;

    static TSTimeCode zeroTime() { return {}; }
    static TSTimeCode timecodeWithFrames(quint64 frames, quint64 seconds, quint64 minutes, quint64 hours);
    // value / scale seconds; the frame rate is used for the conversion only.
    static TSTimeCode timecodeWithTimeValue(quint64 value, quint64 scale, float frameRate);

    QString stringValue() const;
    QString description() const;
    quint64 totalFrames() const;

    quint64 frames() const { return m_frames; }
    quint64 seconds() const { return m_seconds; }
    quint64 minutes() const { return m_minutes; }
    quint64 hours() const { return m_hours; }
    void setFrames(quint64 v) { m_frames = v; }
    void setSeconds(quint64 v) { m_seconds = v; }
    void setMinutes(quint64 v) { m_minutes = v; }
    void setHours(quint64 v) { m_hours = v; }
    double framerate() const { return m_framerate; }
    void setFramerate(double rate) { m_framerate = rate; }

    bool operator==(const TSTimeCode&) const = default;

private:
    quint64 m_frames = 0;
    quint64 m_seconds = 0;
    quint64 m_minutes = 0;
    quint64 m_hours = 0;
    bool m_dropFrame = false;
    bool m_negative = false;
    double m_framerate = 0;
};

Q_DECLARE_METATYPE(TSTimeCode)
