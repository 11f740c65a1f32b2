#include "Fielding.h"
#include "MLBJSONFastReading.h"

namespace MLB {

const MLBJSONRecordTable<Fielding>& Fielding::jsonMembers()
{
    static const MLBJSONRecordTable<Fielding> table = MLBJSONRecordTable<Fielding>()
        .member("assists", &Fielding::assists)
        .member("putOuts", &Fielding::putOuts)
        .member("errors", &Fielding::errors)
        .member("chances", &Fielding::chances)
        .member("fielding", &Fielding::fielding)
        .member("caughtStealing", &Fielding::caughtStealing)
        .member("passedBall", &Fielding::passedBall)
        .member("stolenBases", &Fielding::stolenBases)
        .member("stolenBasePercentage", &Fielding::stolenBasePercentage)
        .member("pickoffs", &Fielding::pickoffs);
    return table;
}

} // namespace MLB
