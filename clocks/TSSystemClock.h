#pragma once

#include "TSClock.h"

#include <memory>
#include <mutex>

class GCDTimer;
class TSDateFormatter;

// The time of day as a clock: currentTime reads like "3:04:05 PM GMT+1"
// (sampled twice a second on its own queue, set on the main thread), and
// formattedSystemTime in the date and time formats the operator chose.
class TSSystemClock : public TSClock {
    TS_OBJECT(TSSystemClock, TSClock)
public:
    TSSystemClock();
    ~TSSystemClock() override;
    static std::shared_ptr<TSSystemClock> systemClock();

    // The current date and time with the date-format default and a time-format
    // index (0-5); the second argument has no effect.
    static QString systemTimeStringWithFormat(quint64 timeFormat, bool stripZerosType = false);
    static QString datePattern(quint64 index);
    static QString timePattern(quint64 index, bool is24Hour);

    QString formattedSystemTime() const;
    quint64 dateFormat() const { return m_dateFormat; }
    void setDateFormat(quint64 index);
    quint64 timeFormat() const { return m_timeFormat; }
    void setTimeFormat(quint64 index);

    QString currentTime() const override;
    void updateCurrentTime() override;
    void start() override {}
    void stop() override {}
    void reset() override {}

private:
    static void registerKeys(TSKeyRegistrar<TSSystemClock>& keys);
    void setCurrentTimeOnMain(const QString& text);

    std::unique_ptr<TSDateFormatter> m_formatter;
    std::unique_ptr<TSDispatchQueue> m_queue;
    std::shared_ptr<GCDTimer> m_timer;
    quint64 m_dateFormat = 0;
    quint64 m_timeFormat = 4;
    std::mutex m_formatMutex;
    mutable std::mutex m_textMutex;
    QString m_systemCurrentTime;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
