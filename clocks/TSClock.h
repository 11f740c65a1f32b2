#pragma once

#include "TSClockText.h"
#include "TSDynamicText.h"
#include "TSLockedValue.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class TSDispatchQueue;
class TSTimerScheduler;
class TSTimerSource;

// Posted when a clock reaches its end without overrun; object: the clock.
inline const QString TSTimerExpiredNotification = QStringLiteral("TSTimerExpiredNotification");

// Clock types.
enum TSTimerType : quint64 {
    TSTimerTypeCountDown = 0,
    TSTimerTypeCountDownToTime = 1,
    TSTimerTypeElapsedTime = 2,
};

// Kept for observers; the clock never calls them.
class TSClockDelegate {
public:
    virtual ~TSClockDelegate();
};
class TSClockStageDisplayDelegate {
public:
    virtual ~TSClockStageDisplayDelegate();
};

// Objects that supply values to dynamic slide text and message tokens, by
// key, or nothing; bound slide text reads nothing as a blank.
class TSClockDynamicText : public TSDynamicText {
public:
    ~TSClockDynamicText() override;
    // The formatted value of a property, or nothing.
    virtual std::optional<QString> valueTextForKey(const QString& key, const QString& format) const = 0;
    QString stringValueForKey(const QString& key, const QString& format) const final
    {
        return valueTextForKey(key, format).value_or(QString());
    }
};

// A clock of the presentation side: a countdown, a countdown to a time of day
// or an elapsed clock, shown as "H:MM:SS" in currentTime and ticking once a
// second on the clock queue. Its observable changes are made on the main
// thread. Held by std::shared_ptr; a running clock keeps itself alive.
class TSClock : public TSObject,
                public TSXMLSerializing,
                public TSClockDynamicText,
                public std::enable_shared_from_this<TSClock> {
    TS_OBJECT(TSClock, TSObject)
public:
    static QString noTimeText() { return TSClockText::noTimeText(); }

    TSClock();
    explicit TSClock(quint64 type); // initWithType: types above 2 become 2
    ~TSClock() override;
    static std::shared_ptr<TSClock> init() { return std::make_shared<TSClock>(); }
    static std::shared_ptr<TSClock> initWithType(quint64 type) { return std::make_shared<TSClock>(type); }

    // The shared time-text rules of the presentation side.
    static double secondsFromString(const QString& text);
    static double secondsFromTimeOfDayString(const QString& text);
    static QString stringFromSeconds(double seconds, quint64 format, quint64 stripZerosType);
    static quint64 timeFormatFromString(const QString& format);
    static QString typeName(quint64 type);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString uuid() const { return m_uuid; }
    void setUuid(const QString& uuid);
    quint64 type() const;
    void setType(quint64 type);
    QString duration() const;
    void setDuration(const QString& duration);
    QString endTime() const;
    void setEndTime(const QString& endTime);
    quint64 countDownToTimeFormat() const;
    void setCountDownToTimeFormat(quint64 format);
    bool allowOverrun() const;
    void setAllowOverrun(bool allow);
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    bool isRunning() const;
    void setIsRunning(bool running);
    virtual QString currentTime() const;
    void setCurrentTime(const QString& text);
    QString currentTimeFromDevice() const;
    void setCurrentTimeFromDevice(const QString& text);
    QString buttonTitle() const;
    QString activeHeaderUUID() const { return m_activeHeaderUUID; }
    void setActiveHeaderUUID(const QString& uuid, const std::function<void(bool)>& completionHandler);

    std::weak_ptr<TSClockDelegate> delegate() const { return m_delegate; }
    void setDelegate(const std::weak_ptr<TSClockDelegate>& delegate) { m_delegate = delegate; }
    std::weak_ptr<TSClockStageDisplayDelegate> stageDisplayDelegate() const { return m_stageDisplayDelegate; }
    void setStageDisplayDelegate(const std::weak_ptr<TSClockStageDisplayDelegate>& d) { m_stageDisplayDelegate = d; }

    virtual void start();
    virtual void stop();
    virtual void reset();
    void resetStart();
    void restoreCurrentTimeWithString(const QString& text);
    // The one-second tick.
    virtual void updateCurrentTime();
    // Registers the class with the XML class registry (once).
    static void registerXMLClass();

    // The keys whose values tokens and slide text may read.
    static const QStringList& dynamicTextKeys();
    std::optional<QString> valueTextForKey(const QString& key, const QString& format) const override;

    QString description() const;

    // XML: element "TSClock".
    QString tsXMLClassName() const override { return QStringLiteral("TSClock"); }
    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSClock> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();

protected:
    // The queue the clock ticks on (the clock module's) and its time base.
    virtual TSDispatchQueue& clockQueue() const;
    TSTimerScheduler& scheduler() const { return *m_scheduler; }

private:
    static void registerKeys(TSKeyRegistrar<TSClock>& keys);
    void resetEndDateUsingCurrentTime(bool useShownTime); // m_mutex held
    double parseForType(const QString& text, quint64 type) const;
    // Members read and set under the clock's lock.
    template <typename T>
    T lockedValue(const T& member) const { return ::lockedValue(m_mutex, member); }
    template <typename T>
    void setLockedValue(const QString& key, T& member, const T& value) { ::setLockedValue(*this, m_mutex, key, member, value); }
    void setShownTime(const QString& text); // observable, then re-based
    void applyTick(const QString& text, bool expired, bool stopped, quint64 generation);

    QString m_name;
    QString m_uuid;
    bool m_editing = true;
    QString m_currentTimeFromDevice;
    QString m_activeHeaderUUID;
    std::weak_ptr<TSClockDelegate> m_delegate;
    std::weak_ptr<TSClockStageDisplayDelegate> m_stageDisplayDelegate;
    TSTimerScheduler* m_scheduler;

    // Shared by the tick and the main thread.
    mutable std::mutex m_mutex;
    quint64 m_type = TSTimerTypeCountDown;
    QString m_duration;
    QString m_endTime;
    quint64 m_countDownToTimeFormat = 0;
    bool m_allowOverrun = false;
    bool m_isRunning = false;
    QString m_currentTime;
    QString m_tickText; // the text last shown or on its way to the main thread
    std::optional<double> m_endDate;
    double m_elapsedStart = 0.0;
    double m_elapsedEnd = 0.0;
    bool m_noLimit = false;
    std::unique_ptr<TSTimerSource> m_updateTimer;
    quint64 m_generation = 0; // counts stops; late ticks of an earlier run are dropped
};
