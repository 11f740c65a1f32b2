/*
 * Binds the JSON members of the club list, a club and its league to their fields, through tables
 * built on first use.
 */
#include "Teams.h"
#include "MLBJSONFastReading.h"

namespace MLB {

const MLBJSONRecordTable<Teams::Team::League>& Teams::Team::League::jsonMembers()
{
    static const MLBJSONRecordTable<League> table = MLBJSONRecordTable<League>()
        .member("id", &League::id)
        .member("name", &League::name);
    return table;
}

const MLBJSONRecordTable<Teams::Team>& Teams::Team::jsonMembers()
{
    // The lenient members may be left out and then stay empty; league may be absent because its
    // field is an optional.
    static const MLBJSONRecordTable<Team> table = MLBJSONRecordTable<Team>()
        .member("id", &Team::id)
        .member("name", &Team::name)
        .lenient("abbreviation", &Team::abbreviation)
        .member("teamName", &Team::teamName)
        .lenient("shortName", &Team::shortName)
        .member("league", &Team::league);
    return table;
}

const MLBJSONRecordTable<Teams>& Teams::jsonMembers()
{
    static const MLBJSONRecordTable<Teams> table = MLBJSONRecordTable<Teams>().member("teams", &Teams::teams);
    return table;
}

} // namespace MLB
