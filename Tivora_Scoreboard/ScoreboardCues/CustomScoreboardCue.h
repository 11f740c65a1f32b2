#pragma once

#include "SportsDocumentCue.h"

// The scoreboard cue of a custom sport (sport modes 0 and 88 of the sport
// chooser). Its menu of the sport's own controls comes with the custom
// sports; until then it offers the common menu.
class CustomScoreboardCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(CustomScoreboardCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return TSSportMode::CustomSport; }
    QString viewControllerClass() const override { return QStringLiteral("CustomSportViewController"); }
};
