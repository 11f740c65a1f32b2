#pragma once

#include "MLBBatting.h"
#include "MLBBoxScore.h"
#include "MLBLineScore.h"
#include "MLBPitching.h"
#include "MLBTeam.h"
#include "TSObject.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One parsed MLB box score: header, line score, the clubs' pitching and
// batting blocks in document order, and the two clubs built from them.
class MLBData : public TSObject {
    TS_OBJECT(MLBData, TSObject)
public:
    MLBData() = default;

    // The team_flag values that tie a block to the home or the visiting club.
    static QString homeFlagLabel() { return QStringLiteral("home"); }
    static QString awayFlagLabel() { return QStringLiteral("away"); }

    virtual std::shared_ptr<MLBLineScore> linescore() const { return m_linescore; }
    virtual void setLinescore(const std::shared_ptr<MLBLineScore>& value) { m_linescore = value; }
    virtual QList<std::shared_ptr<MLBPitching>> pitching() const { return m_pitching; }
    virtual void setPitching(const QList<std::shared_ptr<MLBPitching>>& value) { m_pitching = value; }
    virtual QList<std::shared_ptr<MLBBatting>> batting() const { return m_batting; }
    virtual void setBatting(const QList<std::shared_ptr<MLBBatting>>& value) { m_batting = value; }
    virtual std::shared_ptr<MLBBoxScore> boxscore() const { return m_boxscore; }
    virtual void setBoxscore(const std::shared_ptr<MLBBoxScore>& value) { m_boxscore = value; }
    // Absent until buildTeams() has run with a header; then home first.
    virtual std::optional<QList<std::shared_ptr<MLBTeam>>> teams() const { return m_teams; }
    virtual void setTeams(const std::optional<QList<std::shared_ptr<MLBTeam>>>& value) { m_teams = value; }

    // Builds the two clubs from the header and the first block of each flag.
    virtual void buildTeams();

    // The whole box score as text when it has a header, a line score and two
    // blocks of each kind; otherwise "No data".
    virtual QString description() const;

private:
    static void registerKeys(TSKeyRegistrar<MLBData>& keys);

    std::shared_ptr<MLBLineScore> m_linescore;
    QList<std::shared_ptr<MLBPitching>> m_pitching;
    QList<std::shared_ptr<MLBBatting>> m_batting;
    std::shared_ptr<MLBBoxScore> m_boxscore;
    std::optional<QList<std::shared_ptr<MLBTeam>>> m_teams;
};
