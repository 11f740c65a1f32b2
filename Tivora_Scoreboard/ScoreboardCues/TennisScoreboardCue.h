#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of tennis: the two players with sets, games, time-outs,
// possession, set scores and the time-out images; time-out clock and radar.
class TennisScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(TennisScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Tennis; }
    QString viewControllerClass() const override { return QStringLiteral("TennisSportViewController"); }

    QString homeTitle() const override;
    QString visitorTitle() const override;
    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void buildTeamMenu(QMenu* submenu, const QString& teamKey) override;
};
