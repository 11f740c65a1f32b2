#pragma once

#include "LacrosseScoreboardCue.h"

// The scoreboard cue of hockey: the lacrosse menu, with hockey's screen.
class HockeyScoreboardCue : public LacrosseScoreboardCue {
    TS_SCOREBOARD_CUE(HockeyScoreboardCue, LacrosseScoreboardCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::Hockey; }
    QString viewControllerClass() const override { return QStringLiteral("HockeySportViewController"); }
};
