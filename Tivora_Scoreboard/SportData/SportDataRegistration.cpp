/*
 * Fills the tables that turn a stored class name into a record object, and hands SportDataClasses
 * one entry for each sport. The work runs from TSRegisterSportDataClasses at the bottom, under one
 * once_flag, so it happens at the first call and later calls return at once. For the families,
 * each record class is first registered by name, and then a SportDataFamily with factories and
 * statistic key groups is built and registered. The presentation-side classes follow and register
 * themselves through their own static functions.
 */
#include "SportDataRegistration.h"

#include "BaseballData.h"
#include "BasketballData.h"
#include "FootballData.h"
#include "LacrosseData.h"
#include "RootData.h"
#include "SoccerData.h"
#include "SportDataClasses.h"
#include "TSKeyedUnarchiver.h"
#include "TSPlayer.h"
#include "TSPlayerPenalty.h"
#include "TSPlayerStatistic.h"
#include "TSSportsData.h"
#include "TSTeam.h"
#include "TSXMLClassRegistry.h"
#include "VolleyballData.h"

#include <mutex>

namespace {

// A record class under "Tivora_Scoreboard." and its class name, for XML
// reading and keyed archives alike.
template <class T>
void registerRecordClass()
{
    // The name comes from the class's own key table, so a table named "BasketballPlayer" gives
    // "Tivora_Scoreboard.BasketballPlayer". Both registries get the same string, so changing it
    // affects the reading of XML and of archives together.
    const QString name = QStringLiteral("Tivora_Scoreboard.") + T::staticKeyTable().className();
    TSXMLClassRegistry::registerModelClass<T>(name);
    TSKeyedUnarchiver::registerClass<T>(name);
}

// The four parameters name roles only; each class is registered in the same way and needs a
// staticKeyTable().
template <class Game, class Team, class Player, class Stats>
void registerFamilyClasses()
{
    registerRecordClass<Game>();
    registerRecordClass<Team>();
    registerRecordClass<Player>();
    registerRecordClass<Stats>();
}

// The callables are taken by value and moved into the entry. Fields without a parameter here, such
// as hasPlayerGrouping, keep the defaults of SportDataFamily unless the caller changes them
// afterwards.
SportDataFamily family(TSSportMode mode, const char* statCrewRoot, std::function<std::shared_ptr<GameData>()> makeGame,
                       std::function<std::shared_ptr<PlayerData>()> makePlayer,
                       std::function<StatKeyGroups()> statisticGroups, std::function<StatKeyGroups()> teamGroups)
{
    SportDataFamily entry;
    entry.mode = mode;
    entry.statCrewRootElement = QString::fromLatin1(statCrewRoot);
    entry.makeGame = std::move(makeGame);
    entry.makePlayer = std::move(makePlayer);
    entry.statisticGroups = std::move(statisticGroups);
    entry.teamStatisticGroups = std::move(teamGroups);
    return entry;
}

void registerFamilies()
{
    registerFamilyClasses<LacrosseGameData, LacrosseTeamData, LacrossePlayer, LacrosseStats>();
    registerFamilyClasses<BasketballGameData, BasketballTeamData, BasketballPlayer, BasketballStats>();
    registerFamilyClasses<FootballGameData, FootballTeamData, FootballPlayer, FootballStats>();
    registerFamilyClasses<BaseballGameData, BaseballTeamData, BaseballPlayer, BaseballStats>();
    registerFamilyClasses<SoccerGameData, SoccerTeamData, SoccerPlayer, SoccerStats>();
    registerFamilyClasses<VolleyballGameData, VolleyballTeamData, VolleyballPlayer, VolleyballStats>();

    // Lacrosse is held in a variable because one flag has to be changed before the entry is
    // registered. In all six entries the lambdas run when they are called, not now: each factory
    // call makes a new object, and the key groups are fetched at that time.
    SportDataFamily lacrosse = family(
        TSSportMode::Lacrosse, "lcgame", [] { return std::make_shared<LacrosseGameData>(); },
        [] { return std::make_shared<LacrossePlayer>(); }, [] { return LacrosseStats::statCategories(); },
        [] { return LacrosseStats::liveDataMenuKeys(); });
    lacrosse.hasPlayerGrouping = false;
    SportDataClasses::registerFamily(lacrosse);
    SportDataClasses::registerFamily(family(
        TSSportMode::Basketball, "bbgame", [] { return std::make_shared<BasketballGameData>(); },
        [] { return std::make_shared<BasketballPlayer>(); }, [] { return BasketballStats::playerMenuKeys(); },
        [] { return BasketballStats::liveDataMenuKeys(); }));
    SportDataClasses::registerFamily(family(
        TSSportMode::Football, "fbgame", [] { return std::make_shared<FootballGameData>(); },
        [] { return std::make_shared<FootballPlayer>(); }, [] { return footballPlayerStatKeyGroups(); },
        [] { return footballTeamStatKeyGroups(); }));
    SportDataClasses::registerFamily(family(
        TSSportMode::Baseball, "bsgame", [] { return std::make_shared<BaseballGameData>(); },
        [] { return std::make_shared<BaseballPlayer>(); }, [] { return baseballPlayerStatKeyGroups(); },
        [] { return baseballTeamStatKeyGroups(); }));
    SportDataClasses::registerFamily(family(
        TSSportMode::Soccer, "sogame", [] { return std::make_shared<SoccerGameData>(); },
        [] { return std::make_shared<SoccerPlayer>(); }, [] { return soccerPlayerStatKeyGroups(); },
        [] { return soccerTeamStatKeyGroups(); }));
    SportDataClasses::registerFamily(family(
        TSSportMode::Volleyball, "vbgame", [] { return std::make_shared<VolleyballGameData>(); },
        [] { return std::make_shared<VolleyballPlayer>(); }, [] { return volleyballPlayerStatKeyGroups(); },
        [] { return volleyballTeamStatKeyGroups(); }));
}

} // namespace

void TSRegisterSportDataClasses()
{
    static std::once_flag once;
    // A second thread arriving during the first run waits until it has finished. If a step throws,
    // the flag stays unset and the next call starts over. No step may come back to this function,
    // for instance by reading a TSPlayer from XML, because call_once must not be re-entered with
    // the same flag.
    std::call_once(once, [] {
        RootData::registerClasses();
        registerFamilies();
        TSPlayerStatistic::registerXMLClass();
        TSPlayer::registerXMLClass();
        TSTeam::registerXMLClass();
        TSPlayerPenalty::registerXMLClass();
        TSSportsData::registerXMLClass(); // with TSSportsDataC, macros and advertisements
    });
}
