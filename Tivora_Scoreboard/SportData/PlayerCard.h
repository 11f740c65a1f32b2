#pragma once

#include <QString>

#include <optional>

// Names one player card: which player of which team with which template
// slide. Identifiers only; resolved against the players document when shown.
struct PlayerCard {
    std::optional<QString> teamID;     // dataID of the team
    std::optional<QString> playerID;   // id of the player
    std::optional<QString> zoneID;     // not used by the card operations
    std::optional<QString> templateID; // UUID of the template slide
};
