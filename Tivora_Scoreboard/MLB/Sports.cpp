/*
 * Binds the JSON members of the sports list and of a single sport to their fields, through tables
 * built on first use and returned by reference.
 */
#include "Sports.h"
#include "MLBJSONFastReading.h"

namespace MLB {

const MLBJSONRecordTable<Sports::Sport>& Sports::Sport::jsonMembers()
{
    static const MLBJSONRecordTable<Sport> table = MLBJSONRecordTable<Sport>()
        .member("id", &Sport::id)
        .member("code", &Sport::code)
        .member("name", &Sport::name);
    return table;
}

const MLBJSONRecordTable<Sports>& Sports::jsonMembers()
{
    static const MLBJSONRecordTable<Sports> table = MLBJSONRecordTable<Sports>().member("sports", &Sports::sports);
    return table;
}

} // namespace MLB
