/*
 * Ties the JSON member names of a schedule to the fields of its structs, one table per nesting
 * level, and composes a game's title. Each table is a function-local static: it is built on the
 * first call, once even when threads race for it, and then shared by reference.
 */
#include "Schedule.h"
#include "MLBJSONFastReading.h"

namespace MLB {

using Game = Schedule::GameDate::Game;

QString Game::title() const
{
    QString title = teams.away.team.teamName + QStringLiteral(" vs ") + teams.home.team.teamName;
    // A first game and the default 0 get no suffix: gameNumber 1 gives "Hawks vs Owls", 2 gives
    // "Hawks vs Owls (Game 2)".
    if (gameNumber >= 2)
        title += QStringLiteral(" (Game %1)").arg(gameNumber);
    return title;
}

const MLBJSONRecordTable<Game::HomeAway::GameTeam>& Game::HomeAway::GameTeam::jsonMembers()
{
    static const MLBJSONRecordTable<GameTeam> table = MLBJSONRecordTable<GameTeam>()
        .member("seriesNumber", &GameTeam::seriesNumber)
        .member("team", &GameTeam::team);
    return table;
}

const MLBJSONRecordTable<Game::HomeAway>& Game::HomeAway::jsonMembers()
{
    static const MLBJSONRecordTable<HomeAway> table = MLBJSONRecordTable<HomeAway>()
        .member("away", &HomeAway::away)
        .member("home", &HomeAway::home);
    return table;
}

const MLBJSONRecordTable<Game>& Game::jsonMembers()
{
    // A C++ field can be renamed freely, but the quoted name has to stay the answer's key.
    static const MLBJSONRecordTable<Game> table = MLBJSONRecordTable<Game>()
        .member("gamePk", &Game::gamePk)
        .member("gameDate", &Game::gameDate)
        .member("gameNumber", &Game::gameNumber)
        .member("officialDate", &Game::officialDate)
        .member("teams", &Game::teams);
    return table;
}

const MLBJSONRecordTable<Schedule::GameDate>& Schedule::GameDate::jsonMembers()
{
    static const MLBJSONRecordTable<GameDate> table = MLBJSONRecordTable<GameDate>()
        .member("date", &GameDate::date)
        .member("totalGames", &GameDate::totalGames)
        .member("games", &GameDate::games);
    return table;
}

const MLBJSONRecordTable<Schedule>& Schedule::jsonMembers()
{
    static const MLBJSONRecordTable<Schedule> table = MLBJSONRecordTable<Schedule>()
        .member("totalGames", &Schedule::totalGames)
        .member("dates", &Schedule::dates);
    return table;
}

} // namespace MLB
