#pragma once

#include "TSSportMode.h"

// The scoreboard cue of a sport: what opens the sport's screen.
class SportsDocumentCue {
public:
    explicit SportsDocumentCue(TSSportMode mode) : m_sportMode(mode) {}
    virtual ~SportsDocumentCue() = default;
    TSSportMode sportMode() const { return m_sportMode; }

private:
    TSSportMode m_sportMode;
};
