#include "GamePack.h"
#include "MLBJSONFastReading.h"

namespace MLB {

using TeamInfo = GamePack::LiveData::BoxScore::HomeAway::TeamInfo;
using Player = TeamInfo::Player;

const MLBJSONRecordTable<Player::Person>& Player::Person::jsonMembers()
{
    static const MLBJSONRecordTable<Person> table = MLBJSONRecordTable<Person>()
        .member("id", &Person::id)
        .member("fullName", &Person::fullName);
    return table;
}

const MLBJSONRecordTable<Player::Position>& Player::Position::jsonMembers()
{
    static const MLBJSONRecordTable<Position> table = MLBJSONRecordTable<Position>()
        .member("code", &Position::code)
        .member("name", &Position::name)
        .member("type", &Position::type)
        .member("abbreviation", &Position::abbreviation);
    return table;
}

const MLBJSONRecordTable<Player::Stats>& Player::Stats::jsonMembers()
{
    static const MLBJSONRecordTable<Stats> table = MLBJSONRecordTable<Stats>()
        .member("batting", &Stats::batting)
        .member("pitching", &Stats::pitching)
        .member("fielding", &Stats::fielding);
    return table;
}

const MLBJSONRecordTable<Player::GameStatus>& Player::GameStatus::jsonMembers()
{
    static const MLBJSONRecordTable<GameStatus> table = MLBJSONRecordTable<GameStatus>()
        .member("isCurrentBatter", &GameStatus::isCurrentBatter)
        .member("isCurrentPitcher", &GameStatus::isCurrentPitcher)
        .member("isOnBench", &GameStatus::isOnBench)
        .member("isSubstitute", &GameStatus::isSubstitute);
    return table;
}

const MLBJSONRecordTable<Player>& Player::jsonMembers()
{
    static const MLBJSONRecordTable<Player> table = MLBJSONRecordTable<Player>()
        .member("jerseyNumber", &Player::jerseyNumber)
        .member("person", &Player::person)
        .member("position", &Player::position)
        .member("stats", &Player::stats)
        .member("seasonStats", &Player::seasonStats)
        .member("battingOrder", &Player::battingOrder)
        .member("gameStatus", &Player::gameStatus);
    return table;
}

const MLBJSONRecordTable<TeamInfo::Team>& TeamInfo::Team::jsonMembers()
{
    static const MLBJSONRecordTable<Team> table = MLBJSONRecordTable<Team>()
        .member("id", &Team::id)
        .member("name", &Team::name);
    return table;
}

const MLBJSONRecordTable<TeamInfo::TeamStats>& TeamInfo::TeamStats::jsonMembers()
{
    static const MLBJSONRecordTable<TeamStats> table = MLBJSONRecordTable<TeamStats>()
        .member("batting", &TeamStats::batting)
        .member("pitching", &TeamStats::pitching)
        .member("fielding", &TeamStats::fielding);
    return table;
}

const MLBJSONRecordTable<TeamInfo>& TeamInfo::jsonMembers()
{
    static const MLBJSONRecordTable<TeamInfo> table = MLBJSONRecordTable<TeamInfo>()
        .member("team", &TeamInfo::team)
        .member("teamStats", &TeamInfo::teamStats)
        .member("players", &TeamInfo::players)
        .member("batters", &TeamInfo::batters)
        .member("pitchers", &TeamInfo::pitchers)
        .member("bench", &TeamInfo::bench)
        .member("battingOrder", &TeamInfo::battingOrder);
    return table;
}

const MLBJSONRecordTable<GamePack::LiveData::BoxScore::HomeAway>& GamePack::LiveData::BoxScore::HomeAway::jsonMembers()
{
    static const MLBJSONRecordTable<HomeAway> table = MLBJSONRecordTable<HomeAway>()
        .member("away", &HomeAway::away)
        .member("home", &HomeAway::home);
    return table;
}

const MLBJSONRecordTable<GamePack::LiveData::BoxScore>& GamePack::LiveData::BoxScore::jsonMembers()
{
    static const MLBJSONRecordTable<BoxScore> table = MLBJSONRecordTable<BoxScore>().member("teams", &BoxScore::teams);
    return table;
}

const MLBJSONRecordTable<GamePack::LiveData>& GamePack::LiveData::jsonMembers()
{
    static const MLBJSONRecordTable<LiveData> table = MLBJSONRecordTable<LiveData>().member("boxscore", &LiveData::boxscore);
    return table;
}

const MLBJSONRecordTable<GamePack>& GamePack::jsonMembers()
{
    static const MLBJSONRecordTable<GamePack> table = MLBJSONRecordTable<GamePack>()
        .member("gamePk", &GamePack::gamePk)
        .member("liveData", &GamePack::liveData);
    return table;
}

} // namespace MLB
