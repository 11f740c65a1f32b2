/*
 * Runs a clock that counts down, counts down to a time of day, or counts elapsed time, and saves
 * its settings as XML. Time texts are parsed to seconds and, together with the wall time, give an
 * end instant; each tick on the clock queue turns the distance to that instant back into text. The
 * tick then passes its result to the main thread, which publishes it to observers and reports
 * expiry. The texts, the end instant, the timer source and a generation counter are shared between
 * both threads under m_mutex. Starting and stopping advance the generation, so results still on
 * their way from an earlier run are dropped. Set the type before the duration or current time,
 * because the type decides how those texts are read.
 */
#include "TSClock.h"

#include "TSClockController.h"
#include "TSClockText.h"
#include "TSDispatchQueue.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSTimerScheduler.h"
#include "TSUserDefaults.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>

TSClockDelegate::~TSClockDelegate() = default;
TSClockStageDisplayDelegate::~TSClockStageDisplayDelegate() = default;
TSClockDynamicText::~TSClockDynamicText() = default;

namespace {

// The platform's distant future, in seconds since 1970.
constexpr double distantFuture = 64092211200.0;

QString clocksString(const char* key)
{
    return TSLocalizedString(QString::fromLatin1(key), QStringLiteral("Clocks"));
}


// Leading digits as a whole number.
qint64 leadingInteger(const QString& field)
{
    // Stops at the first character that is not an ASCII digit, so "05x" gives 5 and an empty field
    // gives 0.
    qint64 value = 0;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Tested before the multiplication: a value of at most 10^12 grows to at most 10^13 + 9,
        // so neither this step nor a later hours * 3600 overflows a qint64.
        if (value > 1'000'000'000'000LL)
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Splits at every punctuation character, signs included, and keeps empty fields. "-0:01:30"
// becomes "", "0", "01", "30", so a leading minus shifts the numbers by one place. The result has
// at least one entry, even for an empty text, which callers rely on when they read index 0.
QStringList punctuationFields(const QString& text)
{
    QStringList fields;
    QString current;
    for (const QChar c : text) {
        if (c.isPunct()) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    fields.append(current);
    return fields;
}


} // namespace

// Time texts.

double TSClock::secondsFromString(const QString& text)
{
    return TSClockText::secondsFromString(text);
}

// Reads from the hour downwards, so a lone number means hours: "9" is 32400 and "9:30" is 34200. A
// fourth field counts as tenths, which makes "9:30:15.5" 34215.5. Five or more fields give 0.
double TSClock::secondsFromTimeOfDayString(const QString& text)
{
    QList<double> values;
    for (const QString& field : punctuationFields(text))
        values.append(TSClockText::leadingNumber(field));
    switch (values.size()) {
    case 1:
        return values[0] * 3600.0;
    case 2:
        return values[0] * 3600.0 + values[1] * 60.0;
    case 3:
        return values[0] * 3600.0 + values[1] * 60.0 + values[2];
    case 4:
        return values[0] * 3600.0 + values[1] * 60.0 + values[2] + values[3] * 0.1;
    default:
        return 0.0;
    }
}

QString TSClock::stringFromSeconds(double x, quint64 format, quint64 level)
{
    return TSClockText::stringFromSeconds(x, format, level);
}

// The comparison is case-sensitive, and "MM:SS" and "mm:ss" are different codes. An empty or
// unknown format falls back to 2, the code the setters use to normalise their texts.
quint64 TSClock::timeFormatFromString(const QString& format)
{
    if (format == QLatin1String("MM:SS"))
        return 0;
    if (format == QLatin1String("mm:ss"))
        return 1;
    if (format == QLatin1String("H:MM:SS"))
        return 2;
    if (format == QLatin1String("MMM:SS"))
        return 3;
    if (format == QLatin1String("H:MM"))
        return 4;
    return 2;
}

// An unknown type gives a null string rather than an error, so description() still works for a
// type outside the three cases.
QString TSClock::typeName(quint64 type)
{
    switch (type) {
    case TSTimerTypeCountDown:
        return QStringLiteral("TSTimerTypeCountDown");
    case TSTimerTypeCountDownToTime:
        return QStringLiteral("TSTimerTypeCountDownToTime");
    case TSTimerTypeElapsedTime:
        return QStringLiteral("TSTimerTypeElapsedTime");
    default:
        return QString();
    }
}

// Construction.

TSClock::TSClock()
    : m_name(clocksString("TS_COUNTDOWN")), m_uuid(TSUUIDString()), m_scheduler(&TSTimerScheduler::shared()),
      m_duration(QStringLiteral("0:00:00")), m_endTime(noTimeText()), m_currentTime(QStringLiteral("0:00:00"))
{
    // The tick text starts equal to the shown text, so a first tick that yields the same text
    // publishes nothing.
    m_tickText = m_currentTime;
}

TSClock::TSClock(quint64 type) : TSClock()
{
    // Larger values are clamped, so 7 is stored as 2.
    m_type = std::min<quint64>(type, 2);
}

TSClock::~TSClock()
{
    // The source is moved out under the lock and cancelled after it is released, because a tick
    // needs the same mutex. stop() and updateCurrentTime() follow the same pattern.
    std::unique_ptr<TSTimerSource> timer;
    {
        std::lock_guard lock(m_mutex);
        timer = std::move(m_updateTimer);
    }
    if (timer)
        timer->cancel();
}

void TSClock::registerKeys(TSKeyRegistrar<TSClock>& keys)
{
    // buttonTitle is computed from isRunning and has no setter, so the declared dependency is what
    // tells observers of the title about a start or stop.
    keys.key(QStringLiteral("name"), &TSClock::name, &TSClock::setName)
        .key(QStringLiteral("uuid"), &TSClock::uuid, &TSClock::setUuid)
        .key(QStringLiteral("type"), &TSClock::type, &TSClock::setType)
        .key(QStringLiteral("duration"), &TSClock::duration, &TSClock::setDuration)
        .key(QStringLiteral("endTime"), &TSClock::endTime, &TSClock::setEndTime)
        .key(QStringLiteral("countDownToTimeFormat"), &TSClock::countDownToTimeFormat,
             &TSClock::setCountDownToTimeFormat)
        .key(QStringLiteral("allowOverrun"), &TSClock::allowOverrun, &TSClock::setAllowOverrun)
        .key(QStringLiteral("editing"), &TSClock::isEditing, &TSClock::setEditing)
        .key(QStringLiteral("isRunning"), &TSClock::isRunning, &TSClock::setIsRunning)
        .key(QStringLiteral("currentTime"), &TSClock::currentTime, &TSClock::setCurrentTime)
        .key(QStringLiteral("currentTimeFromDevice"), &TSClock::currentTimeFromDevice,
             &TSClock::setCurrentTimeFromDevice)
        .key(QStringLiteral("buttonTitle"), &TSClock::buttonTitle)
        .key(QStringLiteral("activeHeaderUUID"), &TSClock::activeHeaderUUID)
        .dependsOn(QStringLiteral("buttonTitle"), {QStringLiteral("isRunning")})
        .manualNotification(QStringLiteral("name"))
        .manualNotification(QStringLiteral("duration"))
        .manualNotification(QStringLiteral("endTime"))
        .manualNotification(QStringLiteral("currentTime"))
        .manualNotification(QStringLiteral("allowOverrun"))
        .manualNotification(QStringLiteral("currentTimeFromDevice"));
}

TSDispatchQueue& TSClock::clockQueue() const
{
    return TSClockController::schedulerQueue();
}

// Properties.

void TSClock::setName(const QString& name)
{
    willChangeValueForKey(QStringLiteral("name"));
    // An empty name is ignored and the old one stays, but the notification pair goes out either
    // way.
    if (!name.isEmpty())
        m_name = name;
    didChangeValueForKey(QStringLiteral("name"));
}

void TSClock::setUuid(const QString& uuid)
{
    changeValueForKey(QStringLiteral("uuid"), m_uuid, uuid);
}

quint64 TSClock::type() const
{
    return lockedValue(m_type);
}

// Changes the type alone. Duration, shown text and end instant keep the values worked out for the
// former type until a setter or start() computes them again.
void TSClock::setType(quint64 type)
{
    setLockedValue(QStringLiteral("type"), m_type, type);
}

QString TSClock::duration() const
{
    return lockedValue(m_duration);
}

// The same text can mean different amounts: for a countdown to a time of day "9" is nine hours. An
// unknown type gives 0, whatever the text.
double TSClock::parseForType(const QString& text, quint64 type) const
{
    if (type == TSTimerTypeCountDownToTime)
        return secondsFromTimeOfDayString(text);
    if (type == TSTimerTypeCountDown || type == TSTimerTypeElapsedTime)
        return secondsFromString(text);
    return 0.0;
}

void TSClock::setDuration(const QString& text)
{
    const QString source = text.isEmpty() ? noTimeText() : text;
    willChangeValueForKey(QStringLiteral("duration"));
    bool showIt;
    QString normalised;
    {
        std::lock_guard lock(m_mutex);
        // Reads m_type directly because the mutex is already held. The text is interpreted by the
        // type in force now, and changing the type later does not reinterpret it.
        normalised = stringFromSeconds(parseForType(source, m_type), 2, 0);
        m_duration = normalised;
        // Only a stopped countdown takes the new duration as its shown time; a running one carries
        // on from where it is.
        showIt = !m_isRunning && m_type == TSTimerTypeCountDown;
    }
    // Called outside the locked block because setCurrentTime() takes the mutex itself. Its
    // currentTime notifications fall between the two for duration.
    if (showIt)
        setCurrentTime(normalised);
    didChangeValueForKey(QStringLiteral("duration"));
}

QString TSClock::endTime() const
{
    return lockedValue(m_endTime);
}

void TSClock::setEndTime(const QString& text)
{
    willChangeValueForKey(QStringLiteral("endTime"));
    {
        std::lock_guard lock(m_mutex);
        // Read the same way for every type. The end instant is not moved here, so a running
        // elapsed clock sees the new limit only when its end is next recomputed. An empty text
        // becomes the no-time text, which that computation treats as no limit.
        m_endTime = text.isEmpty() ? noTimeText() : stringFromSeconds(secondsFromString(text), 2, 0);
    }
    didChangeValueForKey(QStringLiteral("endTime"));
}

quint64 TSClock::countDownToTimeFormat() const
{
    return lockedValue(m_countDownToTimeFormat);
}

void TSClock::setCountDownToTimeFormat(quint64 format)
{
    setLockedValue(QStringLiteral("countDownToTimeFormat"), m_countDownToTimeFormat, format);
}

bool TSClock::allowOverrun() const
{
    return lockedValue(m_allowOverrun);
}

void TSClock::setAllowOverrun(bool allow)
{
    setLockedValue(QStringLiteral("allowOverrun"), m_allowOverrun, allow);
}

void TSClock::setEditing(bool editing)
{
    changeValueForKey(QStringLiteral("editing"), m_editing, editing);
}

bool TSClock::isRunning() const
{
    return lockedValue(m_isRunning);
}

void TSClock::setIsRunning(bool running)
{
    setLockedValue(QStringLiteral("isRunning"), m_isRunning, running);
}

QString TSClock::currentTime() const
{
    return lockedValue(m_currentTime);
}

void TSClock::setShownTime(const QString& text)
{
    willChangeValueForKey(QStringLiteral("currentTime"));
    {
        std::lock_guard lock(m_mutex);
        m_currentTime = text;
        // Kept in step with the shown text, so the next tick compares its result with what
        // observers last got.
        m_tickText = text;
        // Moves the end instant along with the text, so a running countdown continues from the new
        // time instead of jumping back on the next tick.
        resetEndDateUsingCurrentTime(true);
    }
    didChangeValueForKey(QStringLiteral("currentTime"));
}

void TSClock::setCurrentTime(const QString& text)
{
    const QString source = text.isEmpty() ? noTimeText() : text;
    const quint64 clockType = type();
    setShownTime(stringFromSeconds(parseForType(source, clockType), 2, 0));
}

QString TSClock::currentTimeFromDevice() const
{
    return lockedValue(m_currentTimeFromDevice);
}

void TSClock::setCurrentTimeFromDevice(const QString& text)
{
    willChangeValueForKey(QStringLiteral("currentTimeFromDevice"));
    willChangeValueForKey(QStringLiteral("currentTime"));
    {
        // The device's text is stored as it came, without parsing or normalising, and the end
        // instant is left alone. Both keys notify, since the shown time changes too.
        std::lock_guard lock(m_mutex);
        m_currentTimeFromDevice = text;
        m_currentTime = text;
        m_tickText = text;
    }
    didChangeValueForKey(QStringLiteral("currentTime"));
    didChangeValueForKey(QStringLiteral("currentTimeFromDevice"));
}

QString TSClock::buttonTitle() const
{
    return clocksString(isRunning() ? "TS_STOP" : "TS_START");
}

// The handler runs before this returns and learns whether the value changed. An equal uuid reports
// false and sends no notification.
void TSClock::setActiveHeaderUUID(const QString& uuid, const std::function<void(bool)>& completionHandler)
{
    if (uuid == m_activeHeaderUUID) {
        if (completionHandler)
            completionHandler(false);
        return;
    }
    changeValueForKey(QStringLiteral("activeHeaderUUID"), m_activeHeaderUUID, uuid);
    if (completionHandler)
        completionHandler(true);
}

// The end instant (m_mutex held).

void TSClock::resetEndDateUsingCurrentTime(bool useShownTime)
{
    // Countdown and elapsed time start from this text; a countdown to a time of day uses it only
    // for the check below and takes its target from m_duration.
    const QString source = useShownTime ? m_currentTime : m_duration;
    // With nothing to count from, the end goes to the distant future, so ticks stay far from
    // expiry.
    if (source.isNull() || m_duration.isEmpty()) {
        m_endDate = distantFuture;
        return;
    }
    const double now = m_scheduler->wallTime();
    QList<qint64> fields;
    for (const QString& field : punctuationFields(source))
        fields.append(leadingInteger(field));
    switch (m_type) {
    case TSTimerTypeCountDown: {
        qint64 h = 0, m = 0, s = 0;
        // Four fields come from a signed text such as "-0:01:30", whose first field is the empty
        // one before the minus, so hours begin at index 1.
        if (fields.size() >= 4) {
            h = fields[1];
            m = fields[2];
            s = fields[3];
        } else if (fields.size() == 3) {
            h = fields[0];
            m = fields[1];
            s = fields[2];
        } else if (fields.size() == 2) {
            m = fields[0];
            s = fields[1];
        } else {
            s = fields[0];
        }
        const double total = double(h * 3600 + m * 60 + s);
        // A negative text stands for time past the end, so the end instant lies behind now.
        // "-0:01:30" gives now - 90, and with overrun allowed the next tick shows minus 90 seconds
        // again and counts on from there.
        m_endDate = source.startsWith(QLatin1Char('-')) ? now - total : now + total;
        break;
    }
    case TSTimerTypeCountDownToTime: {
        QList<qint64> day;
        for (const QString& field : punctuationFields(m_duration))
            day.append(leadingInteger(field));
        // Guarantees the minutes at index 1, so "9" is taken as 9:00.
        if (day.size() < 2)
            day.append(0);
        qint64 hour = day[0];
        // With format 1, hours 0 to 11 move up by 12, so 3 becomes 15 while 12 stays 12. With
        // format 0, 12 becomes 0. Other formats use the hour as written.
        if (m_countDownToTimeFormat == 1 && hour <= 11)
            hour += 12;
        else if (m_countDownToTimeFormat == 0 && hour == 12)
            hour = 0;
        const int seconds = day.size() >= 3 ? int(day[2]) : 0;
        const QDateTime nowDate = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(now * 1000.0)));
        const QDate today = nowDate.date();
        // Hours past the day's end are taken as the next days' (the hour as written).
        QDateTime target(today, QTime(0, 0));
        // Counting from midnight lets hours above 23 run over: "25:00" lands at 1:00 on the next
        // day, where a QTime built from 25 would be invalid.
        target = target.addSecs(hour * 3600 + day[1] * 60 + seconds);
        // Only a target strictly before now moves to tomorrow. At 14:00, "9:30" means tomorrow,
        // while a target equal to now stays today and is due at once.
        if (double(target.toMSecsSinceEpoch()) / 1000.0 < now) {
            // Tomorrow at the same time of day, across a daylight-saving change too.
            target = QDateTime(today.addDays(1), QTime(0, 0)).addSecs(hour * 3600 + day[1] * 60 + seconds);
        }
        m_endDate = double(target.toMSecsSinceEpoch()) / 1000.0;
        break;
    }
    case TSTimerTypeElapsedTime: {
        // Weights the fields from the last one backwards by 1, 60, 3600 and so on, so any number
        // of fields works: "1:02:03" gives 3 + 120 + 3600 = 3723.
        auto base60 = [](const QList<qint64>& values) {
            double sum = 0.0, factor = 1.0;
            for (qsizetype i = values.size() - 1; i >= 0; --i) {
                sum += double(values[i]) * factor;
                factor *= 60.0;
            }
            return sum;
        };
        m_elapsedStart = base60(fields);
        if (m_endTime.isEmpty() || m_endTime == noTimeText()) {
            m_noLimit = true;
            m_endDate = distantFuture;
            // Chosen so that the tick can add its distance to the end: (distantFuture - start) +
            // (now - distantFuture) leaves just the seconds since this call.
            m_elapsedEnd = distantFuture - now;
        } else {
            QList<qint64> endFields;
            for (const QString& field : punctuationFields(m_endTime))
                endFields.append(leadingInteger(field));
            m_noLimit = false;
            m_elapsedEnd = base60(endFields);
            const double span = m_elapsedEnd - m_elapsedStart;
            // A start beyond the limit gives a negative span. The end is then put far away so that
            // the clock does not count as expired; the tick spots this case itself and stops
            // without an expiry notification.
            m_endDate = span < 0 ? distantFuture : now + span;
        }
        break;
    }
    default:
        break;
    }
}

// Running.

void TSClock::start()
{
    bool wasRunning;
    {
        std::lock_guard lock(m_mutex);
        // A shown time is resumed, so start() after stop() continues where it left off. Only the
        // no-time text makes the clock begin from its duration.
        resetEndDateUsingCurrentTime(m_currentTime != noTimeText());
        // Starting a clock that already has a source just recomputes the end instant; no second
        // timer is created.
        if (!m_updateTimer) {
            m_updateTimer = std::make_unique<TSTimerSource>(clockQueue(), *m_scheduler);
            std::function<void()> handler;
            // The shared reference keeps the clock alive for as long as the handler exists, so it
            // cannot be destroyed in the middle of a tick. Without a shared owner, the handler has
            // to use the bare pointer.
            if (auto self = weak_from_this().lock())
                handler = [self] { self->updateCurrentTime(); };
            else
                handler = [this] { updateCurrentTime(); }; // the destructor cancels the source first
            using Clock = TSTimerScheduler::Clock;
            // The monotonic clock only paces the ticks, with the first due at once. The shown
            // value comes from the wall time and the end instant, so late ticks do not add up to
            // drift.
            m_updateTimer->start(Clock::Monotonic, m_scheduler->now(Clock::Monotonic), 1.0, true, std::move(handler));
        }
        wasRunning = m_isRunning;
        ++m_generation; // a tick of the run before this start is not shown
    }
    // Done after the lock is released, because the change notifies observers and they may read the
    // clock's locked properties.
    if (!wasRunning)
        setIsRunning(true);
}

void TSClock::stop()
{
    std::unique_ptr<TSTimerSource> timer;
    bool wasRunning;
    {
        std::lock_guard lock(m_mutex);
        timer = std::move(m_updateTimer);
        wasRunning = m_isRunning;
        // Makes any tick result already queued for the main thread stale, so it cannot overwrite
        // what is shown after the stop. This happens even if the clock was not running.
        ++m_generation;
    }
    if (timer)
        timer->cancel();
    if (wasRunning)
        setIsRunning(false);
}

void TSClock::reset()
{
    stop();
    setCurrentTime(noTimeText());
    // Here the duration holds the target time of day, not a length, so the shown time goes to zero
    // instead. The stop() above comes first so that no tick replaces the reset text.
    if (type() == TSTimerTypeCountDownToTime)
        setCurrentTime(QStringLiteral("00:00:00"));
    else
        setCurrentTime(duration());
}

void TSClock::resetStart()
{
    reset();
    start();
}

void TSClock::restoreCurrentTimeWithString(const QString& text)
{
    // Stopping first keeps a tick from overwriting the restored text. The clock stays stopped, and
    // a later start() resumes from this text.
    stop();
    setCurrentTime(text);
}

void TSClock::updateCurrentTime()
{
    QString text;
    bool changed = false;
    bool expired = false;
    bool stopped = false;
    quint64 generation;
    std::unique_ptr<TSTimerSource> ended;
    {
        std::lock_guard lock(m_mutex);
        // A tick that was already under way when stop() took the source ends here.
        if (!m_updateTimer)
            return;
        generation = m_generation;
        const double now = m_scheduler->wallTime();
        if (!m_endDate)
            resetEndDateUsingCurrentTime(true);
        const double a = now - *m_endDate;
        // Negative before the end, zero or more after it, rounded to the nearest second. With 89.6
        // seconds left, a is -89.6 and b is -90, so a countdown shows 90. b reaches 0 half a
        // second before the end instant, so expiry can come that much early.
        const double b = std::floor(a + 0.5);
        if (b >= 0 && !m_allowOverrun) {
            // Taking the source ends the run, since later ticks return at the check above. With
            // overrun allowed this is skipped and the clock keeps ticking past its end.
            ended = std::move(m_updateTimer);
            expired = true;
        }
        double v = b;
        bool show = true;
        switch (m_type) {
        case TSTimerTypeCountDown:
        case TSTimerTypeCountDownToTime:
            // With overrun, negating b gives the time left and then the time past the end: five
            // seconds before it b is -5 and v is 5, three seconds after it v is -3.
            v = m_allowOverrun ? -b : std::fabs(b);
            break;
        case TSTimerTypeElapsedTime:
            if (m_noLimit) {
                // Clamped before the cast, because converting a double outside the qint32 range is
                // undefined. The cast also drops the fraction.
                v = double(qint32(std::clamp(m_elapsedEnd + b, -2147483648.0, 2147483647.0))) + m_elapsedStart;
            } else if (m_elapsedStart > m_elapsedEnd) {
                if (m_updateTimer)
                    ended = std::move(m_updateTimer);
                // Stopped but not expired: the run ends without new text and without the expiry
                // notification.
                stopped = true;
                show = false;
            } else {
                // b counts up towards 0, so this rises to the limit. With start 10 and limit 60
                // the end is 50 seconds away; after 20 seconds b is -30 and the clock shows 30.
                v = m_elapsedEnd + b;
            }
            break;
        default:
            break;
        }
        if (show) {
            text = stringFromSeconds(v, 2, 0);
            // Compared with the last tick's text, not with m_currentTime, which changes only once
            // the main thread has applied a tick. A busy main thread therefore does not get the
            // same text queued again.
            if (text != m_tickText) {
                m_tickText = text;
                changed = true;
            }
        }
        if (expired)
            stopped = true;
        if (stopped)
            ++m_generation; // what follows belongs to this tick
    }
    if (ended)
        ended->cancel();
    if (!changed && !stopped)
        return;
    // On the main thread the result is applied directly; elsewhere it is queued with a weak
    // reference, so a clock destroyed in the meantime is simply skipped.
    if (TSMainThread::isMainThread()) {
        // A null string means that the text did not change; applyTick() tests for null, not for
        // empty.
        applyTick(changed ? text : QString(), expired, stopped, generation);
        return;
    }
    std::weak_ptr<TSClock> weak = weak_from_this();
    dispatchMain([weak, text, changed, expired, stopped, generation] {
        if (auto clock = weak.lock())
            clock->applyTick(changed ? text : QString(), expired, stopped, generation);
    });
}

void TSClock::applyTick(const QString& text, bool expired, bool stopped, quint64 generation)
{
    {
        std::lock_guard lock(m_mutex);
        // A stop or a reset on the main thread since this tick wins.
        const quint64 expected = stopped ? generation + 1 : generation;
        // A tick that ended the run advanced the counter itself. If it began at generation 4, it
        // expects 5 here; a stop() in between makes that 6 and the result is dropped.
        if (m_generation != expected)
            return;
    }
    if (!text.isNull()) {
        // The shown time follows the run's fixed end instant; only a countdown
        // to a time of day takes its target again (it rolls over at the target).
        willChangeValueForKey(QStringLiteral("currentTime"));
        {
            std::lock_guard lock(m_mutex);
            m_currentTime = text;
            if (m_type == TSTimerTypeCountDownToTime)
                resetEndDateUsingCurrentTime(true);
        }
        didChangeValueForKey(QStringLiteral("currentTime"));
    }
    // The final text and the stopped state are set before the expiry notification, so its
    // observers find the clock already finished.
    if (stopped)
        setIsRunning(false);
    if (expired)
        TSNotificationCenter::defaultCenter().post(TSTimerExpiredNotification, this);
}

// Tokens.

const QStringList& TSClock::dynamicTextKeys()
{
    static const QStringList keys = {QStringLiteral("currentTime"), QStringLiteral("duration"),
                                     QStringLiteral("endTime"), QStringLiteral("currentTimeFromDevice")};
    return keys;
}

std::optional<QString> TSClock::valueTextForKey(const QString& key, const QString& format) const
{
    // Keys come from documents and slide text: only the clock's time texts.
    if (!dynamicTextKeys().contains(key))
        return std::nullopt;
    // A negative preference counts as 0, because the cast to quint64 would turn it into a huge
    // level.
    const quint64 level = quint64(std::max<qint64>(0, TSUserDefaults::standardUserDefaults().integerForKey(
                                                          QStringLiteral("TSStripLeadingZeros"))));
    const QString value = valueForKey(key).toString();
    const double seconds = secondsFromString(value);
    quint64 code = timeFormatFromString(format);
    // A value under a minute with a decimal point overrides the requested format. Code 6 can be
    // reached only here, as timeFormatFromString() returns 0 to 4.
    if (seconds < 60.0 && value.contains(QLatin1Char('.')))
        code = 6;
    return stringFromSeconds(seconds, code, level);
}

QString TSClock::description() const
{
    return QStringLiteral("<TSClock: %1> name:%2, uuid:%3, type:%4")
        .arg(QString::number(quintptr(this), 16), m_name, m_uuid, typeName(type()));
}

// XML.

TSXMLElement TSClock::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(tsXMLClassName());
    // Held for all attributes, so they describe one moment. Only settings are written: the shown
    // time, the running state and the end instant are not saved.
    std::lock_guard lock(m_mutex);
    element.addAttribute(attributeWithName(QStringLiteral("name"), m_name));
    element.addAttribute(attributeWithName(QStringLiteral("uuid"), m_uuid));
    element.addAttribute(attributeWithName(QStringLiteral("duration"), m_duration));
    element.addAttribute(attributeWithName(QStringLiteral("endTime"), m_endTime));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("type"), qint64(m_type)));
    element.addAttribute(
        tsAttributeWithNameIntegerValue(QStringLiteral("countDownToTimeFormat"), qint64(m_countDownToTimeFormat)));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("allowOverrun"), m_allowOverrun));
    return element;
}

std::shared_ptr<TSClock> TSClock::initWithTSXMLNode(const TSXMLNode& node)
{
    auto clock = std::make_shared<TSClock>();
    if (node.kind() != TSXMLNodeKind::Element) {
        throw TSXMLException(QStringLiteral("Invalid Node Kind"),
                             QStringLiteral("Unable to init %1 from node kind %2")
                                 .arg(QStringLiteral("TSClock"))
                                 .arg(TSXMLReading::nodeKind(node)));
    }
    const TSXMLElement element = node.toElement();
    auto text = [&](const char* name) { return TSXMLReading::attributeText(element, QString::fromLatin1(name)); };
    // Fields are written directly, so the texts are not normalised and nobody is notified. The
    // shown time keeps the constructor's zero until reset() or a setter brings in the loaded
    // duration.
    clock->m_uuid = text("uuid");
    clock->m_name = text("name");
    clock->m_duration = text("duration");
    clock->m_endTime = text("endTime");
    // A negative number becomes 0 before the cast, since -1 as a quint64 would be an enormous
    // type.
    clock->m_type = quint64(std::max<qint64>(0, TSXMLIntegerValue(text("type"))));
    clock->m_countDownToTimeFormat = quint64(std::max<qint64>(0, TSXMLIntegerValue(text("countDownToTimeFormat"))));
    clock->m_allowOverrun = TSXMLBoolValue(text("allowOverrun"));
    return clock;
}

TSXMLElement TSClock::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSClock"));
}

TSXMLElement TSClock::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSClock");
    const QString string = QStringLiteral("xs:string");
    // The names match those tsXMLElement() writes and initWithTSXMLNode() reads, so a new
    // attribute has to be added in all three places.
    type.attributes = {{QStringLiteral("name"), string, true},
                       {QStringLiteral("uuid"), string, true},
                       {QStringLiteral("duration"), string, true},
                       {QStringLiteral("endTime"), string, true},
                       {QStringLiteral("type"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("countDownToTimeFormat"), QStringLiteral("xs:byte"), true},
                       {QStringLiteral("allowOverrun"), QStringLiteral("xs:boolean"), true}};
    return type.element();
}

void TSClock::registerXMLClass()
{
    static std::once_flag once;
    // Repeated or concurrent calls register the class only once.
    std::call_once(once, [] { TSXMLClassRegistry::registerModelClass<TSClock>(QStringLiteral("TSClock")); });
}
