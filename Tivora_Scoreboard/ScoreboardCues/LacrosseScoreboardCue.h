#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of lacrosse (and, through its subclasses, of hockey and
// water polo): time-out and shot clocks, period, and per team shots, saves,
// possession, time-outs, the time-out images and the six penalty slots.
class LacrosseScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(LacrosseScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Lacrosse; }
    QString viewControllerClass() const override { return QStringLiteral("LacrosseSportViewController"); }

    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
    void buildTeamMenu(QMenu* submenu, const QString& teamKey) override;
};
