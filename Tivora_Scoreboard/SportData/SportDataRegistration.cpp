#include "SportDataRegistration.h"

#include "RootData.h"
#include "TSPlayer.h"
#include "TSPlayerPenalty.h"
#include "TSPlayerStatistic.h"
#include "TSSportsData.h"
#include "TSTeam.h"

#include <mutex>

void TSRegisterSportDataClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RootData::registerClasses();
        TSPlayerStatistic::registerXMLClass();
        TSPlayer::registerXMLClass();
        TSTeam::registerXMLClass();
        TSPlayerPenalty::registerXMLClass();
        TSSportsData::registerXMLClass(); // with TSSportsDataC, macros and advertisements
    });
}
