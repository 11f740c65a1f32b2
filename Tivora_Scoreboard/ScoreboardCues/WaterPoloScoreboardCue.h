#pragma once

#include "LacrosseScoreboardCue.h"

// The scoreboard cue of water polo: the lacrosse menu, with water polo's
// screen (and no Live Data groups).
class WaterPoloScoreboardCue : public LacrosseScoreboardCue {
    TS_SCOREBOARD_CUE(WaterPoloScoreboardCue, LacrosseScoreboardCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::WaterPolo; }
    QString viewControllerClass() const override { return QStringLiteral("WaterPoloSportViewController"); }
};
