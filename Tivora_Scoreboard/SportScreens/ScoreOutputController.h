#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class TSScoreCard;
class TSTimer;

// The holder a sport screen keeps for a periodic score output: the current
// score card and game clock (not owned), a running flag, an interval and a
// timer. Nothing starts it yet, so it sends nothing.
class ScoreOutputController : public QObject {
    Q_OBJECT
public:
    explicit ScoreOutputController(QObject* parent = nullptr) : QObject(parent) {}

    std::shared_ptr<TSScoreCard> scoreCard() const { return m_scoreCard.lock(); }
    void setScoreCard(const std::shared_ptr<TSScoreCard>& card) { m_scoreCard = card; }
    std::shared_ptr<TSTimer> gameClock() const { return m_gameClock.lock(); }
    void setGameClock(const std::shared_ptr<TSTimer>& clock) { m_gameClock = clock; }
    bool isTimerRunning() const { return m_isTimerRunning; }
    double interval() const { return m_interval; }
    QTimer* timer() const { return m_timer; }

    // Changes observed under the controller's own context are absorbed.
    static const void* observationContext();
    // True when the change was the controller's own (and so absorbed).
    bool observeValueForKeyPath(const void* context) const { return context == observationContext(); }

private:
    std::weak_ptr<TSScoreCard> m_scoreCard;
    std::weak_ptr<TSTimer> m_gameClock;
    bool m_isTimerRunning = false;
    double m_interval = 1.0;
    QPointer<QTimer> m_timer;
};
