#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of basketball: clocks, last player and quarter, the team
// values with bonus lights and the eight numbered player slots per team, and
// in Live Data the five on-court players of the statistics feed.
class BasketballScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(BasketballScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Basketball; }
    QString viewControllerClass() const override { return QStringLiteral("BasketballSportViewController"); }

    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void buildTeamMenu(QMenu* submenu, const QString& teamKey) override;
    void addExtraStatsItems(QMenu* statsMenu, const QString& team) override;

    void addPlayersOnCourtItems(QMenu* menu, const QString& teamKey);
    void addOnCourtPlayerEntry(const QString& ordinal, const QString& team, QMenu* menu);
};
