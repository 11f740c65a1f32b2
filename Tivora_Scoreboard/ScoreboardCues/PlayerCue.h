#pragma once

#include <memory>

#include "TSSportMode.h"

class TSPresentationDocument;

// The scoreboard cue of player cards: carries the sport's player-card
// template document to the slide editor.
class PlayerCue {
public:
    PlayerCue() = default;
    virtual ~PlayerCue() = default;

    TSSportMode sportMode() const { return m_sportMode; }
    void setSportMode(TSSportMode mode) { m_sportMode = mode; }
    std::shared_ptr<TSPresentationDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<TSPresentationDocument>& document) { m_document = document; }

private:
    TSSportMode m_sportMode = TSSportMode::None;
    std::weak_ptr<TSPresentationDocument> m_document;
};
