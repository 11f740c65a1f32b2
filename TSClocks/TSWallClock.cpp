/*
 * Keeps a text of the wall-clock date and time fresh for its observers. A timer source fires at
 * the turn of the second on the timer queue; the tick formats the time there and hands the text to
 * the main thread, which stores it and announces a change. Changing a style rebuilds the ICU
 * formatter and refreshes the text by the same path. One mutex guards the formatter with its two
 * styles, another the stored text, and neither is held while observers are told.
 */
#include "TSWallClock.h"

#include "TSMainThread.h"
#include "TSTimerScheduler.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>

struct TSWallClock::Formatter {
    std::unique_ptr<icu::DateFormat> format;
};

namespace {

// The platform's style numbers as ICU's.
icu::DateFormat::EStyle icuStyle(quint64 style)
{
    // Numbers outside 1 to 4 count as none, so a 7 leaves that part out of the text.
    switch (style) {
    case 1:
        return icu::DateFormat::kShort;
    case 2:
        return icu::DateFormat::kMedium;
    case 3:
        return icu::DateFormat::kLong;
    case 4:
        return icu::DateFormat::kFull;
    default:
        return icu::DateFormat::kNone;
    }
}

} // namespace

TSWallClock::TSWallClock(quint64 dateStyle, quint64 timeStyle) : TSWallClock(dateStyle, timeStyle, TSTimerScheduler::shared())
{
}

TSWallClock::TSWallClock(quint64 dateStyle, quint64 timeStyle, TSTimerScheduler& scheduler)
    : m_scheduler(scheduler), m_formatter(std::make_unique<Formatter>())
{
    // The styles come first, so the text stored next already has the requested form; the timer
    // starts last, once everything a tick reads is in place.
    setTimeStyle(timeStyle);
    setDateStyle(dateStyle);
    setCurrentTimeOnMain(stringFromDate(m_scheduler.wallTime()));
    startTimer();
}

TSWallClock::~TSWallClock()
{
    m_timer->cancel(); // waits for a tick that runs now
}

void TSWallClock::registerKeys(TSKeyRegistrar<TSWallClock>& keys)
{
    keys.key(QStringLiteral("currentTime"), &TSWallClock::currentTime)
        .key(QStringLiteral("dateStyle"), &TSWallClock::dateStyle, &TSWallClock::setDateStyle)
        .key(QStringLiteral("timeStyle"), &TSWallClock::timeStyle, &TSWallClock::setTimeStyle);
}

void TSWallClock::startTimer()
{
    using Clock = TSTimerScheduler::Clock;
    m_timer = std::make_unique<TSTimerSource>(TSTimerQueue(), m_scheduler);
    const double now = m_scheduler.now(Clock::Wall);
    const double first = std::floor(now) + 1.0; // the turn of the next second
    // From 100.4 the first tick is due at 101.0 and the later ones 1.0 apart.
    m_timer->start(Clock::Wall, first, 1.0, true, [this] { updateCurrentTime(); });
}

void TSWallClock::rebuildFormatter()
{
    // A null format is the mark for empty text, which stringFromDate checks.
    m_formatter->format.reset();
    if (icuStyle(m_dateStyle) == icu::DateFormat::kNone && icuStyle(m_timeStyle) == icu::DateFormat::kNone)
        return; // neither date nor time: the empty text
    m_formatter->format.reset(
        icu::DateFormat::createDateTimeInstance(icuStyle(m_dateStyle), icuStyle(m_timeStyle), icu::Locale::getDefault()));
}

quint64 TSWallClock::dateStyle() const
{
    std::lock_guard lock(m_formatMutex);
    return m_dateStyle;
}

void TSWallClock::setDateStyle(quint64 style)
{
    willChangeValueForKey(QStringLiteral("dateStyle"));
    {
        std::lock_guard lock(m_formatMutex);
        m_dateStyle = style;
        rebuildFormatter();
    }
    // Announced after the lock is released: an observer that reads dateStyle() here would
    // otherwise wait on a mutex its own thread holds.
    didChangeValueForKey(QStringLiteral("dateStyle"));
    updateCurrentTime();
}

quint64 TSWallClock::timeStyle() const
{
    std::lock_guard lock(m_formatMutex);
    return m_timeStyle;
}

void TSWallClock::setTimeStyle(quint64 style)
{
    willChangeValueForKey(QStringLiteral("timeStyle"));
    {
        std::lock_guard lock(m_formatMutex);
        m_timeStyle = style;
        rebuildFormatter();
    }
    didChangeValueForKey(QStringLiteral("timeStyle"));
    updateCurrentTime();
}

QString TSWallClock::stringFromDate(double wallTime) const
{
    std::lock_guard lock(m_formatMutex);
    if (!m_formatter->format || !std::isfinite(wallTime))
        return QString(QLatin1String(""));
    icu::UnicodeString text;
    m_formatter->format->format(UDate(std::floor(wallTime * 1000.0)), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString TSWallClock::currentTime() const
{
    std::lock_guard lock(m_textMutex);
    return m_currentTime;
}

void TSWallClock::storeCurrentTime(const QString& text)
{
    // With a short time style the text changes once a minute, so the ticks between announce
    // nothing.
    if (text == currentTime())
        return;
    willChangeValueForKey(QStringLiteral("currentTime"));
    {
        std::lock_guard lock(m_textMutex);
        m_currentTime = text;
    }
    didChangeValueForKey(QStringLiteral("currentTime"));
}

// A tick due at 101.0 formats 101 whether it runs at 100.98 or at 101.03.
void TSWallClock::updateCurrentTime()
{
    // The second this event belongs to, even when it comes a little early or late.
    const double second = std::round(m_scheduler.wallTime());
    setCurrentTimeOnMain(stringFromDate(second));
}

void TSWallClock::setCurrentTimeOnMain(const QString& text)
{
    if (TSMainThread::isMainThread()) {
        storeCurrentTime(text);
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    // The weak pointer is tested inside the queued call, since the clock may be destroyed between
    // the post and the run; m_alive dies with it.
    dispatchMain([this, alive, text] {
        if (alive.expired())
            return; // the clock is gone (it is destroyed on the main thread)
        storeCurrentTime(text);
    });
}
