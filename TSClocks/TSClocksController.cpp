/*
 * Gives callers one place to control a timer document and a wall clock. The document owns the
 * timer list and the undo manager, and list changes are forwarded to it; commands by uuid first
 * look the timer up and then act on it. Date and time styles go to both document and clock. The
 * document pointer is never null after construction, which is why the methods use it unchecked.
 */
#include "TSClocksController.h"

#include "TSNotificationCenter.h"

#include <cstdio>

// Without a document the clock starts with style 1 for date and time, and an empty document is
// created. Members are initialised in declaration order, so m_systemClock must be declared before
// m_timersDocument: the latter moves from the parameter the clock still has to read.
TSClocksController::TSClocksController(std::shared_ptr<TSTimerDocument> timersDocument)
    : m_systemClock(std::make_unique<TSWallClock>(timersDocument ? timersDocument->systemClockDateStyle() : 1,
                                                  timersDocument ? timersDocument->systemClockTimeStyle() : 1)),
      m_timersDocument(timersDocument ? std::move(timersDocument) : std::make_shared<TSTimerDocument>())
{
}

TSClocksController::~TSClocksController()
{
    // Posted from the destructor body, while the document and the clock still exist; members are
    // destroyed only after it returns.
    TSNotificationCenter::defaultCenter().post(TSClocksNotificationAllTimersWillBeRemoved);
}

void TSClocksController::setTimersDocument(std::shared_ptr<TSTimerDocument> document)
{
    // A null document is ignored and the current one stays, which keeps the pointer valid for the
    // other methods.
    if (!document)
        return;
    m_timersDocument = std::move(document);
    std::printf("TSClocksController didSet timersDocument\n");
    std::fflush(stdout);
}

QList<std::shared_ptr<TSTimer>> TSClocksController::timers() const
{
    return m_timersDocument->timers();
}

TSUndoManager* TSClocksController::undoManager() const
{
    return m_timersDocument->undoManager();
}

void TSClocksController::setSystemClockDateStyle(quint64 style)
{
    // Both calls are needed: the document holds the style that a later controller reads in its
    // constructor, while the clock applies it now.
    m_timersDocument->setSystemClockDateStyle(style);
    m_systemClock->setDateStyle(style);
}

void TSClocksController::setSystemClockTimeStyle(quint64 style)
{
    m_timersDocument->setSystemClockTimeStyle(style);
    m_systemClock->setTimeStyle(style);
}

void TSClocksController::addTimer(const std::shared_ptr<TSTimer>& timer)
{
    m_timersDocument->addTimer(timer);
}

void TSClocksController::insertTimer(const std::shared_ptr<TSTimer>& timer, qsizetype index)
{
    m_timersDocument->insertTimer(timer, index);
}

void TSClocksController::removeTimer(const std::shared_ptr<TSTimer>& timer)
{
    m_timersDocument->removeTimer(timer);
}

std::shared_ptr<TSTimer> TSClocksController::timer(const QString& uuid) const
{
    // A linear search that returns the first match, or null for an unknown uuid; the uuid commands
    // below then do nothing and report nothing.
    for (const auto& timer : m_timersDocument->timers()) {
        if (timer->uuid() == uuid)
            return timer;
    }
    return nullptr;
}

void TSClocksController::removeTimer(const QString& uuid)
{
    // The shared pointer in found keeps the timer alive until the removal has finished.
    if (auto found = timer(uuid))
        m_timersDocument->removeTimer(found);
}

void TSClocksController::startTimer(const QString& uuid)
{
    if (auto found = timer(uuid))
        found->start();
}

void TSClocksController::stopTimer(const QString& uuid)
{
    if (auto found = timer(uuid))
        found->stop();
}

void TSClocksController::resetTimer(const QString& uuid)
{
    if (auto found = timer(uuid))
        found->reset();
}

void TSClocksController::startAllTimers()
{
    // start() leaves a running timer alone, resumes a stopped one and refuses
    // an ended one without overrun.
    for (const auto& timer : m_timersDocument->timers())
        timer->start();
}

void TSClocksController::stopAllTimers()
{
    for (const auto& timer : m_timersDocument->timers())
        timer->stop();
}

void TSClocksController::resetAllTimers()
{
    for (const auto& timer : m_timersDocument->timers())
        timer->reset();
}
