#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of soccer: extra time and period, and per team shots,
// saves, corner kicks and time-outs.
class SoccerScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(SoccerScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Soccer; }
    QString viewControllerClass() const override { return QStringLiteral("SoccerSportViewController"); }

    TeamMenuItems teamMenuItems() const override;
    void addClockItems(QMenu* menu) override;
};
