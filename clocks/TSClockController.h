#pragma once

#include "TSClock.h"
#include "TSObject.h"
#include "TSSystemClock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

class TSXMLDocument;

class QTimer;
class TSDispatchQueue;

// Notifications of the clock module. Each is posted with the controller as
// object; its data (a dictionary of "index", "state", "time" and so on, or
// the removed clocks under "clocks") is the user info.
inline const QString TSDidAddClock = QStringLiteral("TSDidAddClock");
inline const QString TSDidRemoveClock = QStringLiteral("TSDidRemoveClock");
inline const QString TSDidTriggerClock = QStringLiteral("TSDidTriggerClock");
inline const QString TSDidResetClock = QStringLiteral("TSDidResetClock");
inline const QString TSDidChangeClockType = QStringLiteral("TSDidChangeClockType");
inline const QString TSDidChangeClockFormat = QStringLiteral("TSDidChangeClockFormat");
inline const QString TSDidChangeClockName = QStringLiteral("TSDidChangeClockName");
inline const QString TSDidChangeClockDuration = QStringLiteral("TSDidChangeClockDuration");
inline const QString TSDidChangeClockEndTime = QStringLiteral("TSDidChangeClockEndTime");
inline const QString TSDidChangeClockOverrun = QStringLiteral("TSDidChangeClockOverrun");
inline const QString TSDidStartStopAllClocks = QStringLiteral("TSDidStartStopAllClocks");
inline const QString TSDidStartAllClocks = QStringLiteral("TSDidStartAllClocks");
inline const QString TSDidStopAllClocks = QStringLiteral("TSDidStopAllClocks");
inline const QString TSDidResetAllClocks = QStringLiteral("TSDidResetAllClocks");

// The clock module: the presentation side's clocks, kept in "Clocks.xml" in
// the scoreboard bundle, the queue they tick on and the system time text.
// The model side of the module's window: the list view calls the actions
// below with the row (the control's tag) they belong to. Used on the main
// thread; the start, stop and reset commands by number may come from any
// thread and are carried out on the main thread.
class TSClockController : public QObject, public TSObject, public TSClockDynamicText {
    Q_OBJECT
    TS_OBJECT(TSClockController, TSObject)
public:
    // userDataPath: the scoreboard bundle's folder; empty for no file.
    explicit TSClockController(const QString& userDataPath = QString(), QObject* parent = nullptr);
    ~TSClockController() override;

    static TSClockController& sharedController();
    // Where sharedController() finds the bundle (set by the application before first use).
    static void setUserDataPathProvider(std::function<QString()> provider);
    static QString moduleNibName() { return QStringLiteral("TSClockController"); }
    // The serial queue "TSClockQueue" on which every clock ticks.
    static TSDispatchQueue& schedulerQueue();

    QList<std::shared_ptr<TSClock>> clocks() const { return m_clocks; }
    // The clocks of a Clocks.xml document (an array of clocks); none, with
    // the reason, for a file of another kind or one that holds no clocks.
    static std::optional<QList<std::shared_ptr<TSClock>>> clocksWithDocument(const TSXMLDocument& document,
                                                                             QString* reason = nullptr);
    // Clocks.xml as the controller writes it.
    static QByteArray dataWithClocks(const QList<std::shared_ptr<TSClock>>& clocks);
    void setClocks(const QList<std::shared_ptr<TSClock>>& clocks);
    std::shared_ptr<TSSystemClock> systemClock() const { return m_systemClock; }
    QString systemTime() const;
    QString formattedSystemTime() const;
    std::shared_ptr<TSClock> clockWithUUID(const QString& uuid) const;

    // The file: "<bundle>/Clocks.xml". Changing the bundle saves the clocks
    // into the old one and reads the new one's.
    QString clocksFileURL() const { return m_clocksFilePath; }
    void setUserDataPath(const QString& userDataPath);
    // Queues the file for an atomic write off the main thread
    // (TSBackgroundFileWriter); false when its bundle is gone. A failed write
    // is logged and joins the failed saves.
    bool saveClocks();

    // List changes.
    void insertClocks(const QList<std::shared_ptr<TSClock>>& clocks, const TSIndexSet& indexes);
    void insertObjectInClocksAtIndex(const std::shared_ptr<TSClock>& clock, qsizetype index);
    void addClocksObject(const std::shared_ptr<TSClock>& clock);
    void removeClocksAtIndexes(const TSIndexSet& indexes);
    void removeObjectFromClocksAtIndex(qsizetype index);
    void removeClocksObject(const std::shared_ptr<TSClock>& clock);

    // Commands from other modules, by position in the list.
    virtual void startClock(qint64 index);
    virtual void stopClock(qint64 index);
    virtual void resetClockForNumber(qint64 index);

    // Actions of the module's controls.
    void createClock();
    void deleteClock(std::optional<qint64> selectedRow);
    void startAll();
    void stopAll();
    void resetAll();
    void startStopButtonAction(qint64 row);
    void resetClock(qint64 row);
    void clockTypeChanged(qint64 row, qint64 selectedIndex);
    void clockFormatChanged(qint64 row, qint64 selectedIndex);
    void overrunToggleButtonAction(qint64 row, bool state);
    // The row's text fields: the text is stored (false when it is refused:
    // the field then shows the clock's value again and the system beeps).
    bool nameFieldAction(qint64 row, const QString& text);
    bool durationFieldAction(qint64 row, const QString& text);
    bool endTimeFieldAction(qint64 row, const QString& text);
    bool textFieldMaybeChangeKey(qint64 row, const QString& text, const QString& key, bool allowNil);
    void toggleDetailed(bool state, qint64 row);
    void selectSystemClockDateFormat(qint64 selectedIndex);
    void selectSystemTimeDateFormat(qint64 selectedItem);
    void selectSystemTimeDateFormatWithInt(qint64 choice);

    QString uniqueTimerName() const;

    // Carries out a timer cue's action on its clock (found by uuid when the
    // cue holds none); posts none of the module's notifications. A cue whose
    // clock is gone is logged and changes nothing.
    void timerCueDidFire(const std::shared_ptr<class TSTimerCue>& cue);

    std::optional<QString> valueTextForKey(const QString& key, const QString& format) const override;

private:
    static void registerKeys(TSKeyRegistrar<TSClockController>& keys);
    bool isValidRow(qint64 row) const { return row >= 0 && row < m_clocks.size(); }
    void loadSavedClocks();
    void setupDefaultClocks();
    void observeClock(const std::shared_ptr<TSClock>& clock);
    void scheduleSave();
    void post(const QString& name, const QVariantMap& info = QVariantMap());
    void postTrigger(qint64 index, const std::shared_ptr<TSClock>& clock);

    QList<std::shared_ptr<TSClock>> m_clocks;
    std::shared_ptr<TSSystemClock> m_systemClock;
    TSObservation m_systemTimeObservation;
    mutable std::mutex m_systemTimeMutex;
    QString m_systemTime;
    QString m_clocksFilePath;
    std::map<const TSClock*, std::vector<TSObservation>> m_clockObservations;
    QTimer* m_saveTimer = nullptr;
    bool m_loading = false;
};
