#pragma once

#include "GameData.h"
#include "TSSportMode.h"

#include <functional>

// The record classes of one sport with statistics of its own: its game and
// player classes (the team class follows from the game's makeTeam()) and the
// root element of its Stat Crew game files.
struct SportDataFamily {
    TSSportMode mode = TSSportMode::None;
    QString statCrewRootElement; // "bbgame", ...
    std::function<std::shared_ptr<GameData>()> makeGame;
    std::function<std::shared_ptr<PlayerData>()> makePlayer;
    // The sport's player grouping (title -> key paths such as "stats.points_scored").
    std::function<StatKeyGroups()> statisticGroups;
    // Whether the player cue offers the groups for single players.
    bool hasPlayerGrouping = true;
    // The team grouping; without it, the base "Team" group merged with
    // statisticGroups.
    std::function<StatKeyGroups()> teamStatisticGroups;
};

// Which record classes are made for which sport. Only baseball, lacrosse,
// soccer, football, basketball and volleyball have families (registered by
// TSRegisterSportDataClasses(), which every function here runs first); every
// other sport gets the plain GameData and PlayerData.
namespace SportDataClasses {

// False (and nothing registered) for a sport that has no family of its own,
// or without both factories. A later family of the same sport replaces the
// earlier one.
bool registerFamily(const SportDataFamily& family);
bool hasFamily(TSSportMode mode);
// Whether mode is one of the six sports that have a family.
bool isFamilyMode(TSSportMode mode);

// The game record of a document that has none yet.
std::shared_ptr<GameData> makeGameData(TSSportMode mode);
// A new player of the players user interface.
std::shared_ptr<PlayerData> makePlayerData(TSSportMode mode);
// The game record of a Stat Crew import, by the file's root element, with the
// game id as dataID when there is one; null for a root that names no
// registered family.
std::shared_ptr<GameData> makeGameDataForStatCrewGame(const QString& rootElement,
                                                      const std::optional<QString>& gameID);

// The statistic menus of the scoreboard cues. A team's groups are the base
// "Team" group merged with the sport's groups, for baseball, lacrosse (and
// hockey, which offers lacrosse's), soccer, football, basketball and
// volleyball; other sports offer none. A player's groups are the sport's
// alone, for the families that have a player grouping.
StatKeyGroups teamStatKeyGroups(TSSportMode mode);
StatKeyGroups playerStatKeyGroups(TSSportMode mode);

} // namespace SportDataClasses
