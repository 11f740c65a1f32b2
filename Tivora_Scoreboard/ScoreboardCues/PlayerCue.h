#pragma once

#include "SportsDocumentCue.h"

// The cue through which player-card templates are edited: the players
// module's template controller owns one and hands it to the slide editor,
// whose element-name menu then offers the player's fields and statistics.
// Its sport mode is its owner's (0 until set); it is written neither to XML
// nor to the pasteboard, so a cue read back has sport mode 0.
class PlayerCue : public SportsDocumentCue {
    TS_SCOREBOARD_CUE(PlayerCue, SportsDocumentCue)
public:
    TSSportMode sportMode() const override { return m_sportMode; }
    void setSportMode(TSSportMode mode) { m_sportMode = mode; }

    void updateElementLabelsForMenu(QMenu* menu) override;
    void addClockItems(QMenu* menu) override;
    // No team submenus.
    void addTeamMenu(QMenu* menu, const QString& title, const QString& teamKey) override;
    virtual void addPlayerMenus(QMenu* menu);
    // One heading per group (sorted by title), its keys in the group's own
    // order and without prefix.
    virtual void addPlayerStatGroups(QMenu* menu, const StatKeyGroups& groups);

private:
    TSSportMode m_sportMode = TSSportMode::None;
};
