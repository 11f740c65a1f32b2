#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of football: play timer, quarter, down, to go and ball
// position, and per team possession, time-outs, period, down, to go, ball on
// and the time-out images.
class FootballScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(FootballScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Football; }
    QString viewControllerClass() const override { return QStringLiteral("FootballSportViewController"); }

    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void buildTeamMenu(QMenu* submenu, const QString& teamKey) override;
};
