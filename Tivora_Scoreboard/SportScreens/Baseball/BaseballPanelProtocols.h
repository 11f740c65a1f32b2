#pragma once

#include <QString>

#include <optional>

#include "SportPanelProtocols.h"

class InningsViewController;

// Where the line-score rows and their header read and write: the baseball
// score panel, which maps them onto the sport screen.
class InningsDisplayDataSource {
public:
    virtual ~InningsDisplayDataSource() = default;
    // Inning columns to show (the sport's regulation innings).
    virtual qint64 numberOfInnings() = 0;
    // The current inning, from 1.
    virtual qint64 currentInning() = 0;
    // True when the row's team is at bat and its row may be highlighted.
    virtual bool isAtBat(InningsViewController* row) = 0;
    // Keys "name", "runs", "hits", "errors"; team 0 (team one) or 1.
    virtual void setString(const QString& value, const QString& key, qint64 team) = 0;
    virtual std::optional<QString> string(const QString& key, qint64 team) = 0;
    virtual void setRuns(qint64 runs, qint64 inning, qint64 team) = 0;
    // Runs of the inning, -1 for a blank inning.
    virtual qint64 runs(qint64 inning, qint64 team) = 0;
};

// The sport screen's inning scores, as the score panel reaches them.
class BaseBallInningScoreDataSource {
public:
    virtual ~BaseBallInningScoreDataSource() = default;
    // The stored runs; -1 while the inning is blank.
    virtual qint64 inningScore(qint64 inning, qint64 team) = 0;
    // -1 stores a blank inning.
    virtual void setInningScore(qint64 score, qint64 inning, qint64 team) = 0;
};

// The batting panel's request for a new batter.
class BaseballGameViewControllerDelegate {
public:
    virtual ~BaseballGameViewControllerDelegate() = default;
    virtual void newBatter() = 0;
};

// The offset of the shown inning columns: the current inning stays in the
// last shown column once the game goes past the regulation innings.
inline qint64 TSInningColumnOffset(qint64 innings, qint64 current)
{
    const qint64 shown = innings < 10 ? innings : 10;
    return current - shown > 0 ? current - shown : 0;
}
