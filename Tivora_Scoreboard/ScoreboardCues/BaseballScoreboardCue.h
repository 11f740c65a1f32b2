#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of baseball: the teams by half-inning with runs, hits,
// errors and inning scores, count and radar, inning labels, and in Live Data
// the current pitcher and batter and each team's batting order.
class BaseballScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(BaseballScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Baseball; }
    QString viewControllerClass() const override { return QStringLiteral("BaseballSportViewController"); }

    QString homeTitle() const override;
    QString visitorTitle() const override;
    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void buildTeamMenu(QMenu* submenu, const QString& teamKey) override;
    void addSportItems(QMenu* menu) override;
    void addLiveDataHeader(QMenu* liveData, const QString& team) override;
    void addExtraStatsItems(QMenu* statsMenu, const QString& team) override;
    // One heading per group (sorted by title), its keys in the group's own
    // order, keyed prefix + "." + key.
    virtual void addPrefixedStatGroups(QMenu* menu, const QString& prefix, const StatKeyGroups& groups);
};
