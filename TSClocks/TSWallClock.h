#pragma once

#include "TSObject.h"
#include "TSTimer.h"

#include <QString>

#include <memory>
#include <mutex>

class TSTimerScheduler;
class TSTimerSource;

// The system clock of a timers document: the date and time of day written by
// a date formatter with a date style and a time style (none 0, short 1,
// medium 2, long 3, full 4), refreshed on every turn of the wall-clock second.
// Ticks run on the timer queue; the new text is set on the main thread, where
// its observers are told. Owned and used on the main thread.
class TSWallClock : public TSObject, public TSTimeProtocol {
    TS_OBJECT(TSWallClock, TSObject)
public:
    TSWallClock(quint64 dateStyle, quint64 timeStyle);
    TSWallClock(quint64 dateStyle, quint64 timeStyle, TSTimerScheduler& scheduler);
    ~TSWallClock() override;

    quint64 dateStyle() const;
    void setDateStyle(quint64 style);
    quint64 timeStyle() const;
    void setTimeStyle(quint64 style);

    QString currentTime() const override;
    // Refreshes currentTime with the current second.
    void updateCurrentTime();
    // The formatter's text of a wall-clock time (seconds since 1970).
    QString stringFromDate(double wallTime) const;

private:
    static void registerKeys(TSKeyRegistrar<TSWallClock>& keys);
    void setCurrentTimeOnMain(const QString& text);
    void storeCurrentTime(const QString& text); // on the main thread
    void rebuildFormatter(); // m_formatMutex held
    void startTimer();

    struct Formatter;
    TSTimerScheduler& m_scheduler;
    mutable std::mutex m_formatMutex;
    std::unique_ptr<Formatter> m_formatter;
    quint64 m_dateStyle = 0;
    quint64 m_timeStyle = 0;
    mutable std::mutex m_textMutex;
    QString m_currentTime;
    std::unique_ptr<TSTimerSource> m_timer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
