#include "Batting.h"
#include "MLBJSONFastReading.h"

namespace MLB {

const MLBJSONRecordTable<Batting>& Batting::jsonMembers()
{
    static const MLBJSONRecordTable<Batting> table = MLBJSONRecordTable<Batting>()
        .member("gamesPlayed", &Batting::gamesPlayed)
        .member("flyOuts", &Batting::flyOuts)
        .member("groundOuts", &Batting::groundOuts)
        .member("runs", &Batting::runs)
        .member("doubles", &Batting::doubles)
        .member("triples", &Batting::triples)
        .member("homeRuns", &Batting::homeRuns)
        .member("strikeOuts", &Batting::strikeOuts)
        .member("baseOnBalls", &Batting::baseOnBalls)
        .member("intentionalWalks", &Batting::intentionalWalks)
        .member("hits", &Batting::hits)
        .member("hitByPitch", &Batting::hitByPitch)
        .member("avg", &Batting::avg)
        .member("atBats", &Batting::atBats)
        .member("obp", &Batting::obp)
        .member("slg", &Batting::slg)
        .member("ops", &Batting::ops)
        .member("caughtStealing", &Batting::caughtStealing)
        .member("stolenBases", &Batting::stolenBases)
        .member("stolenBasePercentage", &Batting::stolenBasePercentage)
        .member("groundIntoDoublePlay", &Batting::groundIntoDoublePlay)
        .member("groundIntoTriplePlay", &Batting::groundIntoTriplePlay)
        .member("plateAppearances", &Batting::plateAppearances)
        .member("totalBases", &Batting::totalBases)
        .member("rbi", &Batting::rbi)
        .member("leftOnBase", &Batting::leftOnBase)
        .member("sacBunts", &Batting::sacBunts)
        .member("sacFlies", &Batting::sacFlies)
        .member("babip", &Batting::babip)
        .member("catchersInterference", &Batting::catchersInterference)
        .member("pickoffs", &Batting::pickoffs)
        .member("atBatsPerHomeRun", &Batting::atBatsPerHomeRun);
    return table;
}

} // namespace MLB
