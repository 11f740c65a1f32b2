#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of volleyball: time-out clock and current set, per team
// games won, time-outs, possession, set scores, time-out images and the eight
// players on court with the counters the scoreboard controllers deliver, and
// in Live Data the eight players on court of each team.
class VolleyballScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(VolleyballScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Volleyball; }
    QString viewControllerClass() const override { return QStringLiteral("VolleyballSportViewController"); }

    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void buildTeamMenu(QMenu* submenu, const QString& teamKey) override;
    void addExtraStatsItems(QMenu* statsMenu, const QString& team) override;

    void addPlayersOnCourtItems(QMenu* menu, const QString& teamKey);
    void addOnCourtPlayerEntry(const QString& ordinal, const QString& team, QMenu* menu);
};
