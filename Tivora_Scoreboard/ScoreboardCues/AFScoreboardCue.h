#pragma once

#include "CustomScoreboardCue.h"

// The scoreboard cue of Australian football, a custom sport of its own.
class AFScoreboardCue : public CustomScoreboardCue {
    TS_SCOREBOARD_CUE(AFScoreboardCue, CustomScoreboardCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::AustralianFootball; }
    QString viewControllerClass() const override { return QStringLiteral("AFSportViewController"); }
};
