#pragma once

#include "TSDynamicText.h"
#include "TSObject.h"
#include "TSTimeFormatter.h"
#include "TSXMLSerializing.h"

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class TSTimerDocument;
class TSTimerScheduler;
class TSTimerSource;
class TSUndoManager;

enum class TSTimerMode : int {
    countdown = 0, // from fromTime down to zero
    countdownToTime = 1, // down to the time of day toTime (seconds after midnight)
    elapsed = 2, // from fromTime towards toTime, or without end with noLimit
};

std::optional<TSTimerMode> TSTimerModeFromRaw(qint64 raw);

// Objects that show a time text.
class TSTimeProtocol {
public:
    virtual ~TSTimeProtocol();
    virtual QString currentTime() const = 0;
};

// The timer events. Each is posted with the timer as object and its uuid
// under "uuid" in the user info, so that observers can match either.
inline const QString TSTimerEventStartNotification = QStringLiteral("TSTimerEventStartNotification");
inline const QString TSTimerEventStopNotification = QStringLiteral("TSTimerEventStopNotification");
inline const QString TSTimerEventResetNotification = QStringLiteral("TSTimerEventResetNotification");
inline const QString TSTimerEventScheduledEndNotification = QStringLiteral("TSTimerEventScheduledEndNotification");
// A setting changed: object the timer, user info the property and its new value.
inline const QString TSTimerSettingsDidChangeNotification = QStringLiteral("TSTimerSettingsDidChangeNotification");
inline const QString TSTimerUUIDKey = QStringLiteral("uuid");

// The type of the timers document.
inline const QString TSTimerDocumentType = QStringLiteral("com.tessmoor.clocks.document");

// The clock engine of the sport screens: a countdown, a countdown to a time of
// day or an elapsed timer, ticking every timerInterval on the timer queue and
// showing its value, formatted, in currentTime (set on the main thread).
//
// Start, stop, reset and the setters are called on the main thread. Ticks run
// on the timer queue and post the stop and scheduled-end notifications there;
// their observers must not wait for the main thread. A timer lives in a
// std::shared_ptr; while it runs its tick keeps it alive.
class TSTimer : public TSObject,
                public TSXMLSerializing,
                public TSTimeProtocol,
                public TSDynamicText,
                public std::enable_shared_from_this<TSTimer> {
    TS_OBJECT(TSTimer, TSObject)
public:
    struct TSTimerSettings {
        TSTimerMode mode = TSTimerMode::countdown;
        double fromTime = 0.0;
        double toTime = 0.0;
        bool noLimit = false;
        bool allowsOverrun = false;
        double timerInterval = 0.01;
    };

    // The XML attribute names in writing order, and the child's ivar name.
    static const std::array<QString, 6>& TSTimerAttribute();
    static QString TSTimerChildFormat() { return QStringLiteral("format"); }

    static std::shared_ptr<TSTimer> initWithUuid(const QString& uuid);
    static std::shared_ptr<TSTimer> init();
    explicit TSTimer(const QString& uuid);
    ~TSTimer() override;

    // Identity and plain stores.
    QString uuid() const { return m_uuid; }
    bool shouldSoundHorn() const { return m_shouldSoundHorn; }
    void setShouldSoundHorn(bool value);
    // Null while none.
    QString currentTimeFromDevice() const;
    void setCurrentTimeFromDevice(const QString& text);

    // Settings (undoable through the parent document; each announces itself).
    QString name() const { return m_name; }
    void setName(const QString& name);
    TSTimerMode mode() const { return TSTimerMode(m_mode.load()); }
    void setMode(TSTimerMode mode);
    bool allowsOverrun() const { return m_allowsOverrun.load(); }
    void setAllowsOverrun(bool value);
    bool noLimit() const { return m_noLimit.load(); }
    void setNoLimit(bool value);
    double fromTime() const { return m_fromTime.load(); }
    void setFromTime(double seconds);
    double toTime() const { return m_toTime.load(); }
    void setToTime(double seconds);
    std::shared_ptr<TSTimeFormatter> format() const;
    void setFormat(const std::shared_ptr<TSTimeFormatter>& format);

    // Text setters, read by secondsFromTimeString.
    void setFromTimeFrom(const QString& text);
    void setToTimeFrom(const QString& text);
    void setDuration(const QString& text);
    QString duration() const;
    QString fromTimeString() const;
    QString toTimeString() const;

    QString functionalDescription() const;
    void updateFunctionalDescription();

    // Run state.
    QString currentTime() const override;
    void setCurrentTimeString(const QString& text);
    bool isOverrunning() const;
    bool hasReachedScheduledEnd() const;
    bool isRunning() const;
    double currentSeconds() const;
    double timerInterval() const;
    std::optional<TSTimerSettings> activeSettings() const;

    std::shared_ptr<TSTimerDocument> parent() const { return m_parent.lock(); }
    void setParent(const std::weak_ptr<TSTimerDocument>& parent) { m_parent = parent; }
    TSUndoManager* undoManager() const;

    // Running.
    void start();
    void startTimer(TSTimerMode mode, double fromTime, double toTime, bool noLimit, bool allowsOverrun);
    void startCountdown(double seconds, bool allowsOverrun);
    void startCountdownToTime(double timeOfDay, bool allowsOverrun);
    void startElapsedTimer(double fromTime, double toTime, bool noLimit, bool allowsOverrun);
    void stop();
    void reset();
    void resetTimerProperties();
    QString resetStringValue() const;

    // Re-anchoring: the run goes on from a new value.
    void setCurrentTimeFrom(const QString& text);
    // A time a device (a scoreboard controller) shows: the text is shown as
    // it came, and the timer's elapsed time moves to it, so that the clock
    // record keeps it and a running timer goes on from there. A time of day
    // (countdown to a time) moves nothing.
    void takeCurrentTimeFromDevice(const QString& text);
    void restoreCurrentTimeWith(double seconds);

    // One tick at the given wall-clock time (seconds since 1970).
    void tickAt(double date);

    // The timer's string property of that key, else the empty string.
    // Bound slide text reads a timer through this one.
    QString stringForKey(const QString& key) const override;
    bool respondsToStringForKey() const override { return true; }
    bool respondsToStringValueForKeyWithFormat() const override { return false; }
    QString stringValueForKey(const QString& key, const QString&) const override { return stringForKey(key); }

    // Time text ("1:02:03", "-1:30", "0:05:00:5") to signed seconds.
    static double secondsFromTimeString(const QString& text);


    // XML: element "TSClocks.TSTimer".
    QString tsXMLClassName() const override { return QStringLiteral("TSClocks.TSTimer"); }
    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSTimer> initWithTSXMLNode(const TSXMLNode& node);

private:
    static void registerKeys(TSKeyRegistrar<TSTimer>& keys);

    bool startRun(const TSTimerSettings& settings);
    void resumeRun();
    void startDispatchTimer(); // with the run's settings in place
    bool stopDispatchTimer();
    void computeTargetDates(double now); // m_mutex held
    TSTimerSettings settingsFromProperties() const;
    void reanchor();
    void post(const QString& name);
    void postSettingChange(const QString& key, const QVariant& value);
    void setCurrentTimeObservably(const QString& text);
    template <typename Value>
    void registerUndo(void (TSTimer::*setter)(Value), Value old);

    const QString m_uuid;
    TSTimerScheduler* m_scheduler;
    std::weak_ptr<TSTimerDocument> m_parent;

    bool m_shouldSoundHorn = false;
    QString m_name;
    std::atomic<int> m_mode{int(TSTimerMode::countdown)};
    std::atomic<bool> m_allowsOverrun{false};
    std::atomic<bool> m_noLimit{false};
    std::atomic<double> m_fromTime{1200.0};
    std::atomic<double> m_toTime{0.0};
    mutable std::mutex m_formatMutex;
    std::shared_ptr<TSTimeFormatter> m_format;
    QString m_functionalDescription;

    // The shown text and the device text, read from any thread.
    mutable std::mutex m_textMutex;
    QString m_currentTime;
    QString m_currentTimeFromDevice;

    // Run state, shared by the ticks and the main thread.
    mutable std::mutex m_mutex;
    std::optional<TSTimerSettings> m_activeSettings;
    std::unique_ptr<TSTimerSource> m_timer;
    std::optional<double> m_startDate;
    std::optional<double> m_targetExpirationDate;
    double m_timeAlreadyElapsed = 0.0;
    bool m_isOverrunning = false;
    bool m_hasReachedScheduledEnd = false;
    QString m_lastText; // the text last shown or on its way to the main thread
    quint64 m_generation = 0; // counts resets; late texts of an earlier run are dropped
};
