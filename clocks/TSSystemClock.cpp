/*
 * Turns the wall time of the shared scheduler into text in two ways. A half-second timer on the
 * clock's own queue calls updateCurrentTime, which formats under m_formatMutex and hands the text
 * to the main thread; there it is compared, stored under m_textMutex and announced. The text for
 * chosen formats is instead built on request from the user defaults, which the format setters
 * write through to. Blocks that may outlive the clock hold a weak reference to m_alive and do
 * nothing once it has expired.
 */
#include "TSSystemClock.h"

#include "GCDTimer.h"
#include "TSDateFormatter.h"
#include "TSDispatchQueue.h"
#include "TSMainThread.h"
#include "TSTimerScheduler.h"
#include "TSUserDefaults.h"

#include <QLocale>

#include <cmath>

namespace {

const QString dateFormatKey = QStringLiteral("SystemClockDateFormat");
const QString timeFormatKey = QStringLiteral("SystemClockTimeFormat");
const QString is24HourKey = QStringLiteral("SystemClockTimeIs24Hour");

QString localeName()
{
    return QLocale().name();
}

// Rounds down to the millisecond before and after the epoch: -0.0005 s becomes -1 ms, where a
// plain cast would give 0.
QDateTime dateOf(double wallTime)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(wallTime * 1000.0)));
}

} // namespace

QString TSSystemClock::datePattern(quint64 index)
{
    const QString locale = localeName();
    const bool korean = locale == QLatin1String("ko");
    const bool iberian = locale == QLatin1String("es") || locale == QLatin1String("pt");
    switch (index) {
    case 0:
        return QStringLiteral("M/dd/yy,");
    case 1:
        return korean ? QStringLiteral("yyyy년 M월 dd일,") : iberian ? QStringLiteral("dd MMM yyyy,") : QStringLiteral("MMM dd, yyyy,");
    case 2:
        return korean ? QStringLiteral("yyyy년 M월 dd일,") : iberian ? QStringLiteral("dd MMMM yyyy,") : QStringLiteral("MMMM dd, yyyy,");
    default:
        return QString(QLatin1String("")); // no date
    }
}

// The hour letter and the AM/PM marker are filled in last, so index 4 gives "h:mm a" or "H:mm".
// Indices 0 to 3 share one pattern.
QString TSSystemClock::timePattern(quint64 index, bool is24Hour)
{
    QString pattern;
    if (index <= 3)
        pattern = QStringLiteral("%1:mm:ss%2");
    else if (index == 4)
        pattern = QStringLiteral("%1:mm%2");
    else if (index == 5)
        pattern = QStringLiteral("%1:mm:ss%2 zzz");
    else
        return QString(QLatin1String(""));
    return pattern.arg(is24Hour ? QStringLiteral("H") : QStringLiteral("h"),
                       is24Hour ? QString(QLatin1String("")) : QStringLiteral(" a"));
}

QString TSSystemClock::systemTimeStringWithFormat(quint64 timeFormat, bool)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const qint64 dateIndex = defaults.integerForKey(dateFormatKey);
    // A negative stored index is raised to 0 before the unsigned cast; -1 would otherwise become a
    // huge index and drop the date. Date index 1 with time format 2 gives, in English, "MMM dd,
    // yyyy, h:mm:ss a".
    const QString pattern = datePattern(quint64(std::max<qint64>(0, dateIndex))) + QLatin1Char(' ') +
                            timePattern(timeFormat, defaults.boolForKey(is24HourKey));
    const TSDateFormatter formatter(pattern, localeName());
    return formatter.stringFromDate(dateOf(TSTimerScheduler::shared().wallTime()));
}

TSSystemClock::TSSystemClock()
    : m_formatter(std::make_unique<TSDateFormatter>(timePattern(5, false), localeName())),
      m_queue(std::make_unique<TSDispatchQueue>(QStringLiteral("com.tessMoor.systemTimerQueue")))
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    // Set before the timer exists, so the first reader finds a text and no lock is needed yet.
    m_systemCurrentTime = m_formatter->stringFromDate(dateOf(scheduler().wallTime()));
    std::weak_ptr<int> alive = m_alive;
    m_timer = GCDTimer::scheduledTimerWithTimeInterval(0.5, true, *m_queue, [this, alive] {
        if (!alive.expired())
            updateCurrentTime();
    });
    const QVariant storedDate = defaults.objectForKey(dateFormatKey);
    setDateFormat(storedDate.isValid() ? quint64(std::max<qint64>(0, defaults.integerForKey(dateFormatKey))) : 0);
    const qint64 storedTime = defaults.objectForKey(timeFormatKey).isValid() ? defaults.integerForKey(timeFormatKey) : -1;
    // The stored code is not the format index: 2 becomes 5, 1 becomes 2, and 0 or nothing stored
    // (-1) becomes 4. setTimeFormat writes the matching code straight back, so loading keeps the
    // stored choice.
    setTimeFormat(storedTime == 2 ? 5 : storedTime == 1 ? 2 : 4);
}

TSSystemClock::~TSSystemClock()
{
    // The timer ends before the queue it fires on. m_alive is declared last and therefore
    // destroyed first, ahead of the text and mutexes that a late block would use.
    m_timer->invalidate();
    m_queue->shutdown();
}

std::shared_ptr<TSSystemClock> TSSystemClock::systemClock()
{
    // Every call makes a separate clock with its own timer and queue.
    return std::make_shared<TSSystemClock>();
}

QString TSSystemClock::formattedSystemTime() const
{
    // The time index is this object's own, but the date index is read from the defaults, so a date
    // format set through another clock shows here too.
    return systemTimeStringWithFormat(m_timeFormat, TSUserDefaults::standardUserDefaults().boolForKey(is24HourKey));
}

void TSSystemClock::setDateFormat(quint64 index)
{
    changeValueForKey(QStringLiteral("dateFormat"), m_dateFormat, index);
    TSUserDefaults::standardUserDefaults().setInteger(qint64(index), dateFormatKey);
}

void TSSystemClock::setTimeFormat(quint64 index)
{
    changeValueForKey(QStringLiteral("timeFormat"), m_timeFormat, index);
    // Several indices share a code: 0, 1, 2 and 3 are all stored as 1 and load as 2. An index
    // above 5 leaves the stored code as it was.
    if (index <= 3)
        TSUserDefaults::standardUserDefaults().setInteger(1, timeFormatKey);
    else if (index == 4)
        TSUserDefaults::standardUserDefaults().setInteger(0, timeFormatKey);
    else if (index == 5)
        TSUserDefaults::standardUserDefaults().setInteger(2, timeFormatKey);
}

QString TSSystemClock::currentTime() const
{
    std::lock_guard lock(m_textMutex);
    return m_systemCurrentTime;
}

void TSSystemClock::updateCurrentTime()
{
    QString text;
    {
        std::lock_guard lock(m_formatMutex); // the formatter is not for two threads at once
        // The lock ends before the text is handed on, because on the main thread observers run
        // inside that call and may ask for another update.
        text = m_formatter->stringFromDate(dateOf(scheduler().wallTime()));
    }
    setCurrentTimeOnMain(text);
}

void TSSystemClock::registerKeys(TSKeyRegistrar<TSSystemClock>& keys)
{
    keys.key(QStringLiteral("dateFormat"), &TSSystemClock::dateFormat, &TSSystemClock::setDateFormat)
        .key(QStringLiteral("timeFormat"), &TSSystemClock::timeFormat, &TSSystemClock::setTimeFormat)
        .key(QStringLiteral("formattedSystemTime"), &TSSystemClock::formattedSystemTime)
        .manualNotification(QStringLiteral("dateFormat"))
        .manualNotification(QStringLiteral("timeFormat"));
}

void TSSystemClock::setCurrentTimeOnMain(const QString& text)
{
    auto apply = [this, text] {
        // Ticks come twice a second but the text changes once, so a repeated text is dropped
        // without a notification.
        if (text == currentTime())
            return;
        willChangeValueForKey(QStringLiteral("currentTime"));
        {
            // Held for the assignment only: observers told by the calls around it may read
            // currentTime(), which takes the same non-recursive mutex.
            std::lock_guard lock(m_textMutex);
            m_systemCurrentTime = text;
        }
        didChangeValueForKey(QStringLiteral("currentTime"));
    };
    if (TSMainThread::isMainThread()) {
        apply();
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    dispatchMain([alive, apply] {
        if (!alive.expired())
            apply();
    });
}
