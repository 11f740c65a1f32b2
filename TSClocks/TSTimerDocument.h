#pragma once

#include "TSDocument.h"
#include "TSError.h"
#include "TSTimer.h"
#include "TSXMLSerializing.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>

class QTimer;

// Posted before a timer leaves its document (object: the timer, its uuid under
// "uuid"), and when a clocks controller ends (no object).
inline const QString TSClocksNotificationTimerWillBeRemoved = QStringLiteral("TSClocksNotificationTimerWillBeRemoved");
inline const QString TSClocksNotificationAllTimersWillBeRemoved =
    QStringLiteral("TSClocksNotificationAllTimersWillBeRemoved");

// The errors of reading and writing a timers document.
inline const QString TSTimerDocumentErrorDomain = QStringLiteral("TSClocks.TSTimerDocumentError");
enum class TSTimerDocumentError : int {
    invalidTypeName = 0,
    unableToReadFromData = 1,
};

// Registers the module's classes with the XML class registry (once).
void TSRegisterClocksXMLClasses();

// A sport's timers: the ordered list of TSTimer and the two date-formatter
// styles of its system clock, kept in the XML file "<Sport>Timers.xml".
// Changes that reach the undo manager are saved in place after the autosave
// delay, atomically. Used on the main thread.
class TSTimerDocument : public TSDocument, public TSXMLSerializing {
    TS_OBJECT(TSTimerDocument, TSDocument)
public:
    static const std::array<QString, 2>& TSTimerDocumentAttribute();
    static QString TSTimerDocumentChildTimers() { return QStringLiteral("timers"); }
    static QString timersArrayKey() { return QStringLiteral("timers"); }

    TSTimerDocument();
    ~TSTimerDocument() override;

    quint64 systemClockTimeStyle() const { return m_systemClockTimeStyle; }
    void setSystemClockTimeStyle(quint64 style);
    quint64 systemClockDateStyle() const { return m_systemClockDateStyle; }
    void setSystemClockDateStyle(quint64 style);

    QList<std::shared_ptr<TSTimer>> timers() const { return m_timers; }
    void setTimers(const QList<std::shared_ptr<TSTimer>>& timers);

    // List edits, each undoable.
    void addTimer(const std::shared_ptr<TSTimer>& timer);
    void insertTimer(const std::shared_ptr<TSTimer>& timer, qsizetype index);
    void removeTimer(const std::shared_ptr<TSTimer>& timer);

    // The file form.
    QByteArray dataOfType(const QString& typeName, TSError* error = nullptr) const override;
    bool readFromData(const QByteArray& data, const QString& typeName, TSError* error = nullptr) override;

    // "<userDataPath>/<sport name without spaces>Timers.xml", a leading "~"
    // expanded: the timers file of a sport in its scoreboard bundle.
    static QString timersFilePath(const QString& userDataPath, const QString& sportName);

    // The file the document lives in.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    // Reads the file at path; null with error filled when it is missing or
    // unreadable.
    static std::shared_ptr<TSTimerDocument> initWithContentsOfFile(const QString& path, const QString& typeName,
                                                                  TSError* error = nullptr);
    // The document of the file at path: read when readable; otherwise a new
    // empty document written there at once. A file that exists but cannot be
    // read is first set aside as "<name>.unreadable", never overwritten. Null
    // with error filled when the new file cannot be written.
    static std::shared_ptr<TSTimerDocument> openOrCreate(const QString& path, TSError* error = nullptr);
    // Writes the document to its file atomically (a temporary file, then a
    // rename). False with error filled on failure; the old file stays.
    bool save(TSError* error = nullptr);

    bool autosavesInPlace() const override { return true; }
    // Saves pending changes after this delay (milliseconds).
    int autosaveDelay() const { return m_autosaveDelay; }
    void setAutosaveDelay(int milliseconds) { m_autosaveDelay = milliseconds; }
    bool isDocumentEdited() const { return m_changeCount != 0; }
    // Saves now when there are unsaved changes.
    bool autosaveIfNeeded(TSError* error = nullptr);
    // The autosave after a change: the bytes taken now, written off the
    // main thread (TSBackgroundFileWriter).
    void autosaveInBackground();

    // XML.
    QString tsXMLClassName() const override { return QStringLiteral("TSClocks.TSTimerDocument"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTimerDocument> initWithTSXMLNode(const TSXMLNode& node);

private:
    static void registerKeys(TSKeyRegistrar<TSTimerDocument>& keys);
    void insertTimerAtIndex(const std::shared_ptr<TSTimer>& timer, qsizetype index);
    void reinsertTimer(const std::shared_ptr<TSTimer>& timer, qsizetype index);
    void watchUndoManager();
    void documentChanged();

    quint64 m_systemClockTimeStyle = 1;
    quint64 m_systemClockDateStyle = 1;
    QList<std::shared_ptr<TSTimer>> m_timers;
    QString m_filePath;
    int m_autosaveDelay = 2000;
    int m_changeCount = 0;
    std::unique_ptr<QTimer> m_autosaveTimer;
    TSUndoManager* m_watchedUndoManager = nullptr;
};
