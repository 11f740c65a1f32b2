/*
 * Runs a game clock that counts down, counts up or down between two times, or counts down to a
 * time of day. The observable properties are only settings: a start copies them into
 * m_activeSettings, computeTargetDates() turns them into a fixed date, and tickAt() works out the
 * time from that date, so late ticks add no drift. Stopping keeps the copied settings and elapsed
 * time for the next start, while reset() drops them. m_mutex guards the run state and is released
 * before notifications go out or a source is cancelled; new text from a tick is handed to the main
 * thread.
 */
#include "TSTimer.h"

#include "TSMainThread.h"
#include "TSNotificationCenter.h"
#include "TSTimerDocument.h"
#include "TSTimerScheduler.h"
#include "TSUndoManager.h"
#include "TSXMLNodeValues.h"
#include "TSXMLUtilities.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstdio>

TSTimeProtocol::~TSTimeProtocol() = default;

std::optional<TSTimerMode> TSTimerModeFromRaw(qint64 raw)
{
    // Tested before the narrowing to int, so an out-of-range number cannot turn into a valid mode.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return TSTimerMode(int(raw));
}

namespace {

// Twenty minutes, used when a stored fromTime cannot be read.
constexpr double defaultFromTime = 1200.0;

// Nearest whole number, halves away from zero.
double roundToInterval(double value, double interval)
{
    // Gives the nearest multiple of interval: 0.26 with 0.1 gives 0.3. The interval must not be
    // zero; timerInterval() yields 1, 0.1 or 0.01.
    return std::round(value / interval) * interval;
}

} // namespace

const std::array<QString, 6>& TSTimer::TSTimerAttribute()
{
    // The order is fixed: the XML reader and writer use these names by index.
    static const std::array<QString, 6> names = {
        QStringLiteral("name"), QStringLiteral("uuid"), QStringLiteral("fromTime"),
        QStringLiteral("toTime"), QStringLiteral("mode"), QStringLiteral("allowsOverrun"),
    };
    return names;
}

std::shared_ptr<TSTimer> TSTimer::initWithUuid(const QString& uuid)
{
    // Done in two steps because the formatter's parent is a weak pointer to this timer, which does
    // not exist until make_shared has returned. A timer built by the bare constructor has neither
    // the parent link nor a description.
    auto timer = std::make_shared<TSTimer>(uuid);
    timer->m_format->setParent(timer);
    timer->updateFunctionalDescription();
    return timer;
}

std::shared_ptr<TSTimer> TSTimer::init()
{
    return initWithUuid(TSUUIDString());
}

TSTimer::TSTimer(const QString& uuid)
    : m_uuid(uuid), m_scheduler(&TSTimerScheduler::shared()), m_name(QStringLiteral("Timer Name")),
      m_format(std::make_shared<TSTimeFormatter>())
{
}

TSTimer::~TSTimer()
{
    // Moved out under the lock but cancelled after it: cancel waits for a running tick, and that
    // tick needs m_mutex to finish.
    std::unique_ptr<TSTimerSource> timer;
    {
        std::lock_guard lock(m_mutex);
        timer = std::move(m_timer);
    }
    if (timer)
        timer->cancel();
}

void TSTimer::registerKeys(TSKeyRegistrar<TSTimer>& keys)
{
    // The keys marked manual below get their will and did calls from the setters themselves. The
    // three derived strings have no store of their own; dependsOn ties them to the time and the
    // format they are made from.
    keys.key(QStringLiteral("uuid"), &TSTimer::uuid)
        .key(QStringLiteral("shouldSoundHorn"), &TSTimer::shouldSoundHorn, &TSTimer::setShouldSoundHorn)
        .key(QStringLiteral("currentTimeFromDevice"), &TSTimer::currentTimeFromDevice,
             &TSTimer::setCurrentTimeFromDevice)
        .key(QStringLiteral("name"), &TSTimer::name, &TSTimer::setName)
        .key(QStringLiteral("allowsOverrun"), &TSTimer::allowsOverrun, &TSTimer::setAllowsOverrun)
        .key(QStringLiteral("noLimit"), &TSTimer::noLimit, &TSTimer::setNoLimit)
        .key(QStringLiteral("fromTime"), &TSTimer::fromTime, &TSTimer::setFromTime)
        .key(QStringLiteral("toTime"), &TSTimer::toTime, &TSTimer::setToTime)
        .key(QStringLiteral("format"), &TSTimer::format, &TSTimer::setFormat)
        .key(QStringLiteral("duration"), &TSTimer::duration, &TSTimer::setDuration)
        .key(QStringLiteral("fromTimeString"), &TSTimer::fromTimeString)
        .key(QStringLiteral("toTimeString"), &TSTimer::toTimeString)
        .key(QStringLiteral("currentTime"), &TSTimer::currentTime, &TSTimer::setCurrentTimeString)
        .key(QStringLiteral("functionalDescription"), &TSTimer::functionalDescription)
        .key(QStringLiteral("isOverrunning"), &TSTimer::isOverrunning)
        .key(QStringLiteral("hasReachedScheduledEnd"), &TSTimer::hasReachedScheduledEnd)
        .key(QStringLiteral("isRunning"), &TSTimer::isRunning)
        .key(QStringLiteral("currentSeconds"), &TSTimer::currentSeconds)
        .key(QStringLiteral("timerInterval"), &TSTimer::timerInterval)
        .variantKey(
            QStringLiteral("mode"), [](const TSTimer& t) { return QVariant(int(t.mode())); },
            [](TSTimer& t, const QVariant& value) {
                bool ok = false;
                // A failed conversion gives 0, which is itself a valid raw mode, so ok is tested
                // too. A refused value leaves the mode alone.
                if (const auto mode = TSTimerModeFromRaw(value.toLongLong(&ok)); ok && mode)
                    t.setMode(*mode);
            })
        .manualNotification(QStringLiteral("mode"))
        .manualNotification(QStringLiteral("name"))
        .manualNotification(QStringLiteral("allowsOverrun"))
        .manualNotification(QStringLiteral("noLimit"))
        .manualNotification(QStringLiteral("fromTime"))
        .manualNotification(QStringLiteral("toTime"))
        .manualNotification(QStringLiteral("format"))
        .manualNotification(QStringLiteral("currentTime"))
        .dependsOn(QStringLiteral("duration"), {QStringLiteral("fromTime"), QStringLiteral("format")})
        .dependsOn(QStringLiteral("fromTimeString"), {QStringLiteral("fromTime"), QStringLiteral("format")})
        .dependsOn(QStringLiteral("toTimeString"), {QStringLiteral("toTime"), QStringLiteral("format")});
}

// Plain stores.

void TSTimer::setShouldSoundHorn(bool value)
{
    m_shouldSoundHorn = value;
}

QString TSTimer::currentTimeFromDevice() const
{
    // The texts have a lock of their own, so reading them does not wait for a tick that holds
    // m_mutex.
    std::lock_guard lock(m_textMutex);
    return m_currentTimeFromDevice;
}

void TSTimer::setCurrentTimeFromDevice(const QString& text)
{
    std::lock_guard lock(m_textMutex);
    m_currentTimeFromDevice = text;
}

// Settings.

TSUndoManager* TSTimer::undoManager() const
{
    // A timer that belongs to no document records no undo. That is why loading from XML can use
    // the ordinary setters without filling the undo stack.
    if (const std::shared_ptr<TSTimerDocument> document = parent())
        return document->undoManager();
    return nullptr;
}

template <typename Value>
void TSTimer::registerUndo(void (TSTimer::*setter)(Value), Value old)
{
    TSUndoManager* undo = undoManager();
    // shared_from_this() would throw for a timer that no shared_ptr owns.
    if (!undo || weak_from_this().expired())
        return;
    using Stored = std::decay_t<Value>;
    // Stored drops the reference from the parameter type, so the step owns a copy of the old
    // value. setName passes m_name itself, which is overwritten right afterwards. Undoing runs the
    // setter again and so registers the opposite step.
    undo->registerUndo<TSTimer>(shared_from_this(), [setter, old = Stored(old)](TSTimer& timer) { (timer.*setter)(old); });
}

void TSTimer::postSettingChange(const QString& key, const QVariant& value)
{
    TSNotificationCenter::defaultCenter().post(TSTimerSettingsDidChangeNotification, this, {{key, value}});
}

void TSTimer::setName(const QString& name)
{
    registerUndo<const QString&>(&TSTimer::setName, m_name);
    changeValueForKey(QStringLiteral("name"), m_name, name);
    updateFunctionalDescription();
    postSettingChange(QStringLiteral("name"), name);
}

void TSTimer::setMode(TSTimerMode mode)
{
    registerUndo<TSTimerMode>(&TSTimer::setMode, this->mode());
    willChangeValueForKey(QStringLiteral("mode"));
    m_mode = int(mode);
    didChangeValueForKey(QStringLiteral("mode"));
    // The flag keeps the fraction out of the text, so a countdown to a time of day shows whole
    // seconds.
    if (const auto formatter = format())
        formatter->setInputIsWallClockTime(mode == TSTimerMode::countdownToTime);
    updateFunctionalDescription();
    postSettingChange(QStringLiteral("mode"), int(mode));
}

void TSTimer::setAllowsOverrun(bool value)
{
    registerUndo<bool>(&TSTimer::setAllowsOverrun, allowsOverrun());
    willChangeValueForKey(QStringLiteral("allowsOverrun"));
    m_allowsOverrun = value;
    didChangeValueForKey(QStringLiteral("allowsOverrun"));
    updateFunctionalDescription();
    postSettingChange(QStringLiteral("allowsOverrun"), value);
}

void TSTimer::setNoLimit(bool value)
{
    registerUndo<bool>(&TSTimer::setNoLimit, noLimit());
    willChangeValueForKey(QStringLiteral("noLimit"));
    m_noLimit = value;
    didChangeValueForKey(QStringLiteral("noLimit"));
    updateFunctionalDescription();
    postSettingChange(QStringLiteral("noLimit"), value);
}

void TSTimer::setFromTime(double seconds)
{
    // A run in progress works on its own copy of the settings, so a new fromTime does not move it
    // until reanchor() or a start after a reset reads the properties again. The two times also
    // post no settings notification, unlike name, mode and the flags.
    registerUndo<double>(&TSTimer::setFromTime, fromTime());
    willChangeValueForKey(QStringLiteral("fromTime"));
    m_fromTime = seconds;
    didChangeValueForKey(QStringLiteral("fromTime"));
    updateFunctionalDescription();
}

void TSTimer::setToTime(double seconds)
{
    registerUndo<double>(&TSTimer::setToTime, toTime());
    willChangeValueForKey(QStringLiteral("toTime"));
    m_toTime = seconds;
    didChangeValueForKey(QStringLiteral("toTime"));
    updateFunctionalDescription();
}

std::shared_ptr<TSTimeFormatter> TSTimer::format() const
{
    // Returns a shared pointer of its own, so a tick on the timer queue keeps its formatter alive
    // while setFormat swaps the member.
    std::lock_guard lock(m_formatMutex);
    return m_format;
}

void TSTimer::setFormat(const std::shared_ptr<TSTimeFormatter>& newFormat)
{
    if (!newFormat)
        return; // a timer always has a formatter
    registerUndo<const std::shared_ptr<TSTimeFormatter>&>(&TSTimer::setFormat, format());
    willChangeValueForKey(QStringLiteral("format"));
    {
        // Held for the assignment alone. Observers called by didChangeValueForKey may call
        // format(), which takes this same lock.
        std::lock_guard lock(m_formatMutex);
        m_format = newFormat;
    }
    didChangeValueForKey(QStringLiteral("format"));
    // The parent link gives the formatter its way to the undo manager and to this timer's
    // description.
    if (!weak_from_this().expired())
        newFormat->setParent(weak_from_this());
    updateFunctionalDescription();
    // Shows the current time in the new style at once, even when stopped. Without active settings
    // the tick returns without doing anything.
    tickAt(m_scheduler->wallTime());
}

void TSTimer::setFromTimeFrom(const QString& text)
{
    setFromTime(secondsFromTimeString(text));
}

void TSTimer::setToTimeFrom(const QString& text)
{
    setToTime(secondsFromTimeString(text));
}

void TSTimer::setDuration(const QString& text)
{
    setFromTimeFrom(text);
}

QString TSTimer::duration() const
{
    return fromTimeString();
}

QString TSTimer::fromTimeString() const
{
    return format()->stringFromSeconds(fromTime());
}

QString TSTimer::toTimeString() const
{
    return format()->stringFromSeconds(toTime());
}

QString TSTimer::functionalDescription() const
{
    return m_functionalDescription;
}

void TSTimer::updateFunctionalDescription()
{
    // With two-digit styles, a countdown from 1200 seconds reads "Countdown from 00:20:00".
    const auto formatter = format();
    QString text;
    switch (mode()) {
    case TSTimerMode::countdown:
        text = QStringLiteral("Countdown from ") + formatter->stringFromSeconds(fromTime());
        break;
    case TSTimerMode::countdownToTime:
        text = QStringLiteral("Countdown to ") + formatter->stringFromSeconds(toTime());
        break;
    case TSTimerMode::elapsed:
        text = QStringLiteral("Elapsed time starting at ") + formatter->stringFromSeconds(fromTime());
        if (!noLimit())
            text += QStringLiteral(" and ending at ") + formatter->stringFromSeconds(toTime());
        break;
    }
    // An elapsed timer without a limit has no end to overrun, so the addition is left out there.
    if (allowsOverrun() && !(mode() == TSTimerMode::elapsed && noLimit()))
        text += QStringLiteral(" allowing overrun");
    changeValueForKey(QStringLiteral("functionalDescription"), m_functionalDescription, text);
}

// Run state.

QString TSTimer::currentTime() const
{
    std::lock_guard lock(m_textMutex);
    return m_currentTime;
}

void TSTimer::setCurrentTimeObservably(const QString& text)
{
    willChangeValueForKey(QStringLiteral("currentTime"));
    {
        // The lock covers just the store, so that an observer can call currentTime() from its
        // callback.
        std::lock_guard lock(m_textMutex);
        m_currentTime = text;
    }
    didChangeValueForKey(QStringLiteral("currentTime"));
}

void TSTimer::setCurrentTimeString(const QString& text)
{
    if (text == currentTime())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Keeps the tick's comparison in step with what is shown: a tick that gives this same text
        // sends nothing, and one that gives another text replaces it.
        m_lastText = text;
    }
    setCurrentTimeObservably(text);
}

bool TSTimer::isOverrunning() const
{
    std::lock_guard lock(m_mutex);
    return m_isOverrunning;
}

bool TSTimer::hasReachedScheduledEnd() const
{
    std::lock_guard lock(m_mutex);
    return m_hasReachedScheduledEnd;
}

bool TSTimer::isRunning() const
{
    std::lock_guard lock(m_mutex);
    // Running means that a source exists. A run that ends by itself moves the source out in
    // tickAt, which makes this false before its notifications are posted.
    return m_timer != nullptr;
}

double TSTimer::currentSeconds() const
{
    std::lock_guard lock(m_mutex);
    // This is the time counted so far, not the time shown: a countdown from 1200 that shows 1190
    // gives 10. restoreCurrentTimeWith() takes the same quantity.
    return m_timeAlreadyElapsed;
}

double TSTimer::timerInterval() const
{
    // One tick per smallest digit shown; this is also the step that tickAt rounds to when it looks
    // for the end.
    switch (format()->millisecondFormat()) {
    case TSTimeComponentStyle::none:
        return 1.0;
    case TSTimeComponentStyle::oneDigit:
    case TSTimeComponentStyle::oneDigitHideZero:
        return 0.1;
    case TSTimeComponentStyle::twoDigits:
    case TSTimeComponentStyle::twoDigitsHideZero:
        return 0.01;
    }
    return 0.01;
}

std::optional<TSTimer::TSTimerSettings> TSTimer::activeSettings() const
{
    std::lock_guard lock(m_mutex);
    // Empty until a first start or reanchor and again after a reset; a stop leaves the settings in
    // place.
    return m_activeSettings;
}

void TSTimer::post(const QString& name)
{
    TSNotificationCenter::defaultCenter().post(name, this, {{TSTimerUUIDKey, m_uuid}});
}

// Running.

TSTimer::TSTimerSettings TSTimer::settingsFromProperties() const
{
    // A copy made at one moment, so that later property edits do not reach into a run.
    TSTimerSettings settings;
    settings.mode = mode();
    settings.fromTime = fromTime();
    settings.toTime = toTime();
    settings.noLimit = noLimit();
    settings.allowsOverrun = allowsOverrun();
    settings.timerInterval = timerInterval();
    return settings;
}

void TSTimer::computeTargetDates(double now)
{
    // The caller holds m_mutex. Each mode sets the one date that its branch in tickAt reads.
    if (!m_activeSettings)
        return;
    const TSTimerSettings& settings = *m_activeSettings;
    switch (settings.mode) {
    case TSTimerMode::countdown:
        // The time already counted is taken off, which is what lets a stopped countdown go on:
        // from 1200 with 300 counted, at now = 5000, the end is at 5900.
        m_targetExpirationDate = now + (settings.fromTime - m_timeAlreadyElapsed);
        break;
    case TSTimerMode::elapsed:
        // The absolute value is needed because a timer that counts down from fromTime to toTime
        // keeps a negative count: at -3 it began three seconds ago.
        m_startDate = now - std::fabs(m_timeAlreadyElapsed);
        break;
    case TSTimerMode::countdownToTime: {
        const double toTime = settings.toTime;
        // toTime is a time of day in seconds since midnight: 52200 gives 14 hours, 30 minutes and
        // 0 seconds.
        const double h = std::floor(toTime / 3600.0);
        const double m = std::floor((toTime - 3600.0 * h) / 60.0);
        const double s = std::trunc(toTime - 3600.0 * h - 60.0 * m);
        const QDateTime nowDate = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(now * 1000.0)));
        const QTime time{int(h), int(m), int(s)};
        QDateTime target(nowDate.date(), time);
        // A time outside the day is refused: 86400 gives hour 24, which QTime does not accept. The
        // target date is then left as it was, and while it is unset tickAt returns without text or
        // end.
        if (!std::isfinite(toTime) || !time.isValid() || !target.isValid()) {
            std::printf("something went wrong getting the countdown to time date\n");
            std::fflush(stdout);
            return;
        }
        // A time of day already passed today is meant for tomorrow: the
        // calendar's next day at that time, so a daylight-saving change in
        // between does not move it by an hour.
        if (double(target.toMSecsSinceEpoch()) / 1000.0 < now)
            target = QDateTime(nowDate.date().addDays(1), time);
        m_targetExpirationDate = double(target.toMSecsSinceEpoch()) / 1000.0;
        break;
    }
    }
}

bool TSTimer::startRun(const TSTimerSettings& settings)
{
    {
        std::lock_guard lock(m_mutex);
        // One run at a time: a second start changes nothing and posts nothing.
        if (m_timer)
            return false;
        // A run that stopped at its end needs a reset before it can begin anew, unless the new
        // settings allow it to go past the end.
        if (m_hasReachedScheduledEnd && !settings.allowsOverrun)
            return false;
        // The elapsed time is not cleared here: startCountdown(600) after 100 counted seconds goes
        // on from 500. Only a reset sets it to zero.
        m_activeSettings = settings;
        computeTargetDates(m_scheduler->wallTime());
    }
    // Announced before the first tick, so that a run that ends on it is
    // announced as stopped last.
    post(TSTimerEventStartNotification);
    startDispatchTimer();
    return true;
}

void TSTimer::resumeRun()
{
    {
        std::lock_guard lock(m_mutex);
        // The date from before the stop is out of date by the length of the pause, so it is worked
        // out again from the elapsed time. The settings stay those of the first start, whatever
        // the properties say by now.
        computeTargetDates(m_scheduler->wallTime());
    }
    post(TSTimerEventStartNotification);
    startDispatchTimer();
}

void TSTimer::startDispatchTimer()
{
    TSTimerSource* source;
    {
        std::lock_guard lock(m_mutex);
        if (!m_activeSettings || m_timer)
            return;
        // Stored before the first tick, because tickAt measures against the clock only when
        // m_timer is set and ends a run by moving m_timer out.
        m_timer = std::make_unique<TSTimerSource>(TSTimerQueue(), *m_scheduler);
        // A plain pointer kept to recognise this source after the lock has been released.
        source = m_timer.get();
    }
    // Called without the lock, since tickAt takes m_mutex itself. It shows the time at once
    // instead of waiting for the queue.
    tickAt(m_scheduler->wallTime());

    std::lock_guard lock(m_mutex);
    // An observer may also have stopped or restarted the timer in the meantime; comparing the
    // pointer catches both, and a source that is gone is not touched.
    if (m_timer.get() != source || !m_activeSettings)
        return; // the first tick ended the run
    const double interval = m_activeSettings->timerInterval;
    std::function<void()> handler;
    // The tick holds the timer while the source runs (a timer released while
    // running goes on until it ends or is stopped).
    if (auto self = weak_from_this().lock())
        handler = [self] { self->tickAt(self->m_scheduler->wallTime()); };
    else
        handler = [this] { tickAt(m_scheduler->wallTime()); }; // the destructor cancels the source first
    if (m_activeSettings->mode == TSTimerMode::countdownToTime) {
        // On the turn of each wall-clock second, so the end falls on the target.
        const double now = m_scheduler->now(TSTimerScheduler::Clock::Wall);
        // At 100.3 the first event is due at 101. At exactly 101 it is due at 102, as the tick
        // above has already covered the present second.
        const double first = std::floor(now) + 1.0;
        source->start(TSTimerScheduler::Clock::Wall, first, interval, true, std::move(handler));
    } else {
        // The monotonic clock only sets the pace of the ticks; the time shown still comes from
        // wallTime() in the handler.
        source->start(TSTimerScheduler::Clock::Monotonic, m_scheduler->now(TSTimerScheduler::Clock::Monotonic),
                      interval, true, std::move(handler));
    }
}

void TSTimer::start()
{
    std::optional<TSTimerSettings> settings;
    {
        std::lock_guard lock(m_mutex);
        if (m_timer)
            return;
        // Copied out so that the lock is free again: startRun and resumeRun both take it. Settings
        // left by an earlier stop mean resuming, and none mean a new run from the properties.
        settings = m_activeSettings;
    }
    if (!settings)
        startRun(settingsFromProperties());
    else
        resumeRun();
}

void TSTimer::startTimer(TSTimerMode mode, double fromTime, double toTime, bool noLimit, bool allowsOverrun)
{
    TSTimerSettings settings;
    settings.mode = mode;
    settings.fromTime = fromTime;
    settings.toTime = toTime;
    settings.noLimit = noLimit;
    settings.allowsOverrun = allowsOverrun;
    // The interval is the one value still taken from the format; the others come from the caller
    // and the timer's properties are not changed.
    settings.timerInterval = timerInterval();
    startRun(settings);
}

void TSTimer::startCountdown(double seconds, bool allowsOverrun)
{
    startTimer(TSTimerMode::countdown, seconds, 0.0, false, allowsOverrun);
}

void TSTimer::startCountdownToTime(double timeOfDay, bool allowsOverrun)
{
    startTimer(TSTimerMode::countdownToTime, 0.0, timeOfDay, false, allowsOverrun);
}

void TSTimer::startElapsedTimer(double fromTime, double toTime, bool noLimit, bool allowsOverrun)
{
    startTimer(TSTimerMode::elapsed, fromTime, toTime, noLimit, allowsOverrun);
}

bool TSTimer::stopDispatchTimer()
{
    std::unique_ptr<TSTimerSource> timer;
    {
        std::lock_guard lock(m_mutex);
        // Whoever moves the source out owns the end of the run and posts the stop. tickAt does the
        // same when a run ends by itself, so a stop that comes second finds null and posts
        // nothing.
        timer = std::move(m_timer);
    }
    if (!timer)
        return false;
    timer->cancel(); // waits for a tick that runs now
    post(TSTimerEventStopNotification);
    return true;
}

void TSTimer::stop()
{
    stopDispatchTimer();
}

void TSTimer::reset()
{
    // Stopping comes first: a tick of the old run could otherwise write to the state while it is
    // being cleared. The reset is posted last, when the state and text are already new.
    stopDispatchTimer();
    resetTimerProperties();
    post(TSTimerEventResetNotification);
}

void TSTimer::resetTimerProperties()
{
    const QString text = resetStringValue();
    {
        std::lock_guard lock(m_mutex);
        m_hasReachedScheduledEnd = false;
        m_timeAlreadyElapsed = 0.0;
        m_startDate.reset();
        m_targetExpirationDate.reset();
        m_isOverrunning = false;
        m_activeSettings.reset();
        // The next tick compares with this text, so a first tick that gives the same start text
        // sends nothing.
        m_lastText = text;
        // Texts that tickAt queued for the main thread carry the old number and are dropped there,
        // so a late one cannot overwrite the reset text.
        ++m_generation;
    }
    setCurrentTimeObservably(text);
}

QString TSTimer::resetStringValue() const
{
    // The time left until a time of day is not known before a run, so nothing is shown. The other
    // two modes both begin at fromTime.
    if (mode() == TSTimerMode::countdownToTime)
        return QString(QLatin1String(""));
    return format()->stringFromSeconds(fromTime());
}

void TSTimer::setCurrentTimeFrom(const QString& text)
{
    {
        std::lock_guard lock(m_mutex);
        // From 1200, the text "19:30" gives 30 counted seconds. For an elapsed timer counting up
        // the sign comes out reversed, but computeTargetDates and a stopped tick use just the
        // size.
        m_timeAlreadyElapsed = fromTime() - secondsFromTimeString(text);
    }
    reanchor();
}

void TSTimer::takeCurrentTimeFromDevice(const QString& text)
{
    const double seconds = secondsFromTimeString(text);
    bool running = false;
    if (std::isfinite(seconds)) {
        std::lock_guard lock(m_mutex);
        // A run that was started with explicit settings is measured by those, not by the
        // properties.
        const TSTimerSettings settings = m_activeSettings ? *m_activeSettings : settingsFromProperties();
        switch (settings.mode) {
        case TSTimerMode::countdown:
            // From 1200, a device time of 19:30 means that 30 seconds have been counted.
            m_timeAlreadyElapsed = settings.fromTime - seconds;
            break;
        case TSTimerMode::elapsed:
            // Signed: on a timer that runs from 10 down to 0, a device time of 7 gives -3.
            m_timeAlreadyElapsed = seconds - settings.fromTime;
            break;
        case TSTimerMode::countdownToTime:
            // The time left follows from the clock and the target alone, so the device can change
            // just the text.
            break;
        }
        running = m_timer != nullptr;
    }
    // A stopped timer needs no new date now, because the next start works one out from the elapsed
    // time stored above.
    if (running)
        reanchor();
    // Shown exactly as the device wrote it, and not rebuilt from the parsed number.
    setCurrentTimeString(text);
}

void TSTimer::restoreCurrentTimeWith(double seconds)
{
    {
        std::lock_guard lock(m_mutex);
        // Takes counted seconds as currentSeconds() returns them, not the time on display.
        m_timeAlreadyElapsed = std::isfinite(seconds) ? seconds : 0.0;
    }
    reanchor();
}

void TSTimer::reanchor()
{
    {
        std::lock_guard lock(m_mutex);
        // Reads the properties afresh, so edits made since the start count from here on. It also
        // gives a timer that never ran active settings, without which the next tick would show
        // nothing. format() takes m_formatMutex while m_mutex is held here, so the two must not be
        // nested the other way round.
        m_activeSettings = settingsFromProperties();
        computeTargetDates(m_scheduler->wallTime());
    }
    tickAt(m_scheduler->wallTime());
}

void TSTimer::tickAt(double date)
{
    // Keeps the timer alive should this tick end its last owner's hold.
    const std::shared_ptr<TSTimer> self = weak_from_this().lock();
    // Fetched once, so that a format change during the tick cannot mix two formatters.
    const std::shared_ptr<TSTimeFormatter> formatter = format();

    QString text;
    bool textChanged = false;
    quint64 generation = 0;
    bool reachedEnd = false;
    std::unique_ptr<TSTimerSource> ended;
    {
        std::lock_guard lock(m_mutex);
        if (!m_activeSettings)
            return;
        const TSTimerSettings settings = *m_activeSettings;
        const double interval = settings.timerInterval;
        // A tick that comes late (a busy machine) can find the run past its
        // end rather than within half an interval of it, so at or past the
        // end counts as the end: once for a run that goes on past it, and a
        // run that stops there shows the end itself.
        const auto endReached = [&](bool atOrPastEnd) {
            // Going back before the end clears the overrun mark, so the end can be reported again.
            // Past the end with overrun allowed, the first tick returns true and sets the mark
            // further down, and the following ones return false.
            if (!atOrPastEnd) {
                m_isOverrunning = false;
                return false;
            }
            return !settings.allowsOverrun || !m_isOverrunning;
        };
        switch (settings.mode) {
        case TSTimerMode::countdown: {
            if (!m_targetExpirationDate)
                return;
            // A stopped timer keeps its elapsed time exactly; only a run
            // measures it against the wall clock.
            double remaining = m_timer ? *m_targetExpirationDate - date : settings.fromTime - m_timeAlreadyElapsed;
            // The end is reached within half an interval: with a step of 1, a remainder of 0.4
            // rounds to 0 and ends the run, while 0.6 does not.
            const bool atOrPastEnd = roundToInterval(remaining, interval) <= 0.0;
            if (atOrPastEnd && !settings.allowsOverrun)
                remaining = 0.0;
            if (m_timer)
                m_timeAlreadyElapsed = settings.fromTime - remaining;
            // Rounded first because the formatter cuts whole seconds: 1189.98 would show as 19:49,
            // but rounded to 1190 it shows as 19:50.
            const double shown = roundToInterval(remaining, interval);
            m_hasReachedScheduledEnd = endReached(atOrPastEnd);
            text = formatter->stringFromSeconds(shown);
            break;
        }
        case TSTimerMode::countdownToTime: {
            if (!m_targetExpirationDate)
                return;
            // Measured against the clock whether the timer runs or not, so a pause does not hold
            // this mode back, and no elapsed time is stored.
            double remaining = *m_targetExpirationDate - date;
            const bool atOrPastEnd = roundToInterval(remaining, interval) <= 0.0;
            if (atOrPastEnd && !settings.allowsOverrun)
                remaining = 0.0;
            m_hasReachedScheduledEnd = endReached(atOrPastEnd);
            text = formatter->stringFromSeconds(remaining);
            break;
        }
        case TSTimerMode::elapsed: {
            if (!m_startDate)
                return;
            // Without a limit the count goes up; otherwise the order of the two times decides.
            // From 10 to 0 the count is negative: after three seconds it is -3 and the text shows
            // 7.
            const bool up = noLimit() || settings.toTime > settings.fromTime;
            double counted =
                m_timer ? (up ? date - *m_startDate : *m_startDate - date) : (up ? 1.0 : -1.0) * std::fabs(m_timeAlreadyElapsed);
            if (noLimit()) {
                m_isOverrunning = false;
            } else {
                const double value = settings.fromTime + counted;
                // The way left to the end, positive before it in both directions: 7 for the timer
                // from 10 to 0 that stands at 7.
                const double distance = settings.toTime > settings.fromTime ? settings.toTime - value
                                                                            : value - settings.toTime;
                const bool atOrPastEnd = roundToInterval(distance, interval) <= 0.0;
                // A late tick is pulled back to the exact end, so both the text and the stored
                // count stop at toTime.
                if (atOrPastEnd && !settings.allowsOverrun)
                    counted = settings.toTime - settings.fromTime;
                m_hasReachedScheduledEnd = endReached(atOrPastEnd);
            }
            m_timeAlreadyElapsed = counted;
            text = formatter->stringFromSeconds(settings.fromTime + counted);
            break;
        }
        }
        // Several ticks can give the same text, and only a change is worth a trip to the main
        // thread.
        if (text != m_lastText) {
            m_lastText = text;
            textChanged = true;
        }
        // Read under the same lock as the text, so the two belong to the same run.
        generation = m_generation;
        if (m_hasReachedScheduledEnd) {
            reachedEnd = true;
            // With overrun the source stays and the mark keeps later ticks from reporting the end
            // again. Otherwise the source is moved out here, to be cancelled once the lock is
            // free.
            if (settings.allowsOverrun) {
                m_isOverrunning = true;
            } else {
                ended = std::move(m_timer);
                m_isOverrunning = false;
            }
        }
    }

    if (textChanged) {
        // The queued call holds no strong reference, so waiting text does not keep a released
        // timer alive.
        std::weak_ptr<TSTimer> weak = weak_from_this();
        if (!weak.expired()) {
            dispatchMain([weak, text, generation] {
                const auto timer = weak.lock();
                if (!timer)
                    return;
                {
                    // Released before the text is set, as observers of currentTime may call
                    // methods that take m_mutex.
                    std::lock_guard lock(timer->m_mutex);
                    if (timer->m_generation != generation)
                        return; // a reset came in between
                }
                if (timer->currentTime() != text)
                    timer->setCurrentTimeObservably(text);
            });
        }
    }
    if (reachedEnd) {
        // Null when the run goes on past its end, or when the tick came from reanchor or setFormat
        // on a stopped timer; then only the scheduled end is posted. Otherwise the stop is posted
        // before it.
        if (ended) {
            ended->cancel();
            ended.reset();
            post(TSTimerEventStopNotification);
        }
        post(TSTimerEventScheduledEndNotification);
    }
}

QString TSTimer::stringForKey(const QString& key) const
{
    // Looked up first, so an unknown key gives an empty text and never reaches valueForKey.
    if (!keyTable().find(key))
        return QString(QLatin1String(""));
    const QVariant value = valueForKey(key);
    // Numbers are not converted: "fromTime" gives an empty text, while "fromTimeString" gives the
    // formatted time.
    if (value.metaType().id() != QMetaType::QString)
        return QString(QLatin1String(""));
    const QString text = value.toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

double TSTimer::secondsFromTimeString(const QString& text)
{
    // The dashes stand for a clock without a time and count as zero.
    if (text.isEmpty() || text == QLatin1String("--:--:--"))
        return 0.0;
    QString rest = text;
    // The minus applies to the whole time, so it is taken off before the split: "-1:15.5" is -(60
    // + 15.5) = -75.5, where a sign on the first field alone would give -44.5.
    const bool negative = rest.startsWith(QLatin1Char('-'));
    if (negative)
        rest = rest.mid(1);
    // Empty fields vanish instead of counting as zero, so ":45" is 45 seconds.
    const QStringList fields = rest.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<double> values;
    for (const QString& field : fields) {
        const std::optional<double> value = TSXMLNodeValues::doubleFromText(field);
        // Infinity and not-a-number are no times.
        values.append(value && std::isfinite(*value) ? *value : 0.0);
    }
    double seconds = 0.0;
    switch (values.size()) {
    case 1:
        seconds = values[0];
        break;
    case 2:
        seconds = 60.0 * values[0] + values[1];
        break;
    case 3:
        seconds = 3600.0 * values[0] + 60.0 * values[1] + values[2];
        break;
    case 4:
        // A fourth field counts tenths: "1:02:03:4" is 3723.4 seconds.
        seconds = 3600.0 * values[0] + 60.0 * values[1] + values[2] + 0.1 * values[3];
        break;
    default:
        // Reached with no field at all, as for a lone minus sign, or with more than four.
        return 0.0;
    }
    // Finite fields can still overflow when multiplied by 3600 or 60.
    if (!std::isfinite(seconds))
        return 0.0;
    return negative ? -seconds : seconds;
}

// XML.

TSXMLElement TSTimer::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    const auto& names = TSTimerAttribute();
    TSXMLElement element(tsXMLClassName());
    // The settings are written, but nothing of a run, such as its elapsed time.
    element.addAttribute(tsAttributeWithNameStringValue(names[0], name()));
    element.addAttribute(tsAttributeWithNameStringValue(names[1], uuid()));
    element.addAttribute(tsAttributeWithNameDoubleValue(names[2], fromTime()));
    element.addAttribute(tsAttributeWithNameDoubleValue(names[3], toTime()));
    element.addAttribute(tsAttributeWithNameIntegerValue(names[4], int(mode())));
    element.addAttribute(tsAttributeWithNameBoolValue(names[5], allowsOverrun()));
    TSXMLElement formatElement = format()->tsXMLElement();
    // The mark by which initWithTSXMLNode finds the format among the children.
    formatElement.addAttribute(tsAttributeWithNameStringValue(TSXMLNames::ivarName, TSTimerChildFormat()));
    element.addChild(formatElement);
    return element;
}

std::shared_ptr<TSTimer> TSTimer::initWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    // A node that cannot be used gives a default timer with a new uuid, so the result is never
    // null.
    if (element.isNull() || element.attributes().isEmpty())
        return init();
    const auto& names = TSTimerAttribute();
    // Read ahead of the loop, because the uuid is handed over at construction.
    const TSXMLNode uuidAttribute = element.attributeForName(names[1]);
    const std::shared_ptr<TSTimer> timer =
        initWithUuid(uuidAttribute.isNull() ? TSUUIDString() : uuidAttribute.stringValue());

    for (const TSXMLNode& attribute : element.attributes()) {
        const QString name = attribute.name();
        if (name == names[0]) {
            const QString text = attribute.stringValue();
            timer->setName(text.isNull() ? QStringLiteral("Timer Name") : text);
        } else if (name == names[2] || name == names[3]) {
            const std::optional<double> value = TSXMLNodeValues::doubleValue(attribute);
            // A number that is no time (infinity, not-a-number) is unreadable too.
            const bool readable = value && std::isfinite(*value);
            // An unreadable start time becomes 1200 and an unreadable end time 0. An absent
            // attribute changes neither.
            if (name == names[2])
                timer->setFromTime(readable ? *value : defaultFromTime);
            else
                timer->setToTime(readable ? *value : 0.0);
        } else if (name == names[4]) {
            const std::optional<qint64> raw = TSXMLNodeValues::integerValue(attribute);
            const std::optional<TSTimerMode> mode = raw ? TSTimerModeFromRaw(*raw) : std::nullopt;
            timer->setMode(mode.value_or(TSTimerMode::countdown));
        } else if (name == names[5]) {
            timer->setAllowsOverrun(TSXMLNodeValues::boolValue(attribute).value_or(false));
        }
    }

    // Only element children count: a comment or stray text beside the format
    // must not lose it.
    for (const TSXMLElement& childElement : element.childElements()) {
        // Should several children carry the mark, the last one wins.
        if (childElement.attributeForName(TSXMLNames::ivarName).stringValue() != TSTimerChildFormat())
            continue;
        // Filled before it is attached, so its setters find no parent and do not rebuild the
        // description for each attribute. Its own wall-clock flag replaces the one that setMode
        // put on the earlier formatter.
        auto formatter = std::make_shared<TSTimeFormatter>();
        formatter->deserializeWithTSXMLNode(childElement);
        timer->setFormat(formatter);
        formatter->setParent(timer);
        timer->updateFunctionalDescription();
    }
    return timer;
}
