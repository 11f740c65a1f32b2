/*
 * Fills the XML class registry behind a once-flag, so repeated or concurrent calls register the
 * classes a single time, and a caller that arrives during the first run waits for it to finish. A
 * new card class needs its own line in the list, as nothing here finds classes by itself.
 */
#include "CustomScoreCard.h"
#include "SportDataRegistration.h"
#include "TSBaseballScoreCard.h"
#include "TSBasketballScoreCard.h"
#include "TSFootballScoreCard.h"
#include "TSLacrosseScoreCard.h"
#include "TSSoccerScoreCard.h"
#include "TSTennisScoreCard.h"
#include "TSXMLClassRegistry.h"

#include <mutex>

template <typename T>
static void registerQualified()
{
    // The prefix is the one tsXMLClassName() writes, so an element is matched to its class by the
    // saved name, for example Tivora_Scoreboard.TSTennisScoreCard.
    TSXMLClassRegistry::registerModelClass<T>(QStringLiteral("Tivora_Scoreboard.") + T::staticKeyTable().className());
}

void TSRegisterScoreCardXMLClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TSRegisterSportDataClasses();
        registerQualified<TSScoreCard>();
        registerQualified<TSGenericScoreCard>();
        registerQualified<TSVolleyballScoreCard>();
        registerQualified<TSTennisScoreCard>();
        registerQualified<TSBasketballScoreCard>();
        registerQualified<TSFootballScoreCard>();
        registerQualified<TSShotsSavesScoreCard>();
        registerQualified<TSSoccerScoreCard>();
        registerQualified<TSLacrosseScoreCard>();
        registerQualified<TSHockeyScoreCard>();
        registerQualified<TSWaterPoloScoreCard>();
        registerQualified<TSBaseballScoreCard>();
        registerQualified<CustomScoreCard>();
        registerQualified<AFScoreCard>();
        registerQualified<CustomCollectionObject>();
        registerQualified<CustomScoreObject>();
    });
}
