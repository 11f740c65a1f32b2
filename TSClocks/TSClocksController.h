#pragma once

#include "TSObject.h"
#include "TSTimerDocument.h"
#include "TSWallClock.h"

#include <memory>

// How a sport screen owns and drives its timers document: the document, a
// wall clock with the document's system-clock styles, and the timer
// operations by uuid. Used on the main thread.
class TSClocksController : public TSObject {
    TS_OBJECT(TSClocksController, TSObject)
public:
    explicit TSClocksController(std::shared_ptr<TSTimerDocument> timersDocument);
    ~TSClocksController() override;

    TSWallClock& systemClock() const { return *m_systemClock; }
    std::shared_ptr<TSTimerDocument> timersDocument() const { return m_timersDocument; }
    void setTimersDocument(std::shared_ptr<TSTimerDocument> document);

    QList<std::shared_ptr<TSTimer>> timers() const;
    TSUndoManager* undoManager() const;

    void setSystemClockDateStyle(quint64 style);
    void setSystemClockTimeStyle(quint64 style);

    void addTimer(const std::shared_ptr<TSTimer>& timer);
    void insertTimer(const std::shared_ptr<TSTimer>& timer, qsizetype index);
    void removeTimer(const std::shared_ptr<TSTimer>& timer);
    std::shared_ptr<TSTimer> timer(const QString& uuid) const;
    void removeTimer(const QString& uuid);

    void startTimer(const QString& uuid);
    void stopTimer(const QString& uuid);
    void resetTimer(const QString& uuid);
    void startAllTimers();
    void stopAllTimers();
    void resetAllTimers();

private:
    const std::unique_ptr<TSWallClock> m_systemClock;
    std::shared_ptr<TSTimerDocument> m_timersDocument;
};
