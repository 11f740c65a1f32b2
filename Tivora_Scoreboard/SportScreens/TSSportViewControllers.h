#pragma once

#include "SportViewController.h"

// The screens of the sport modes.
#define TS_SPORT_SCREEN(Class, Mode)                                                                                  \
    class Class : public SportViewController {                                                                       \
    public:                                                                                                          \
        explicit Class(std::shared_ptr<SportsDocumentCue> object) : SportViewController(std::move(object), Mode) {}  \
    };

TS_SPORT_SCREEN(BaseballSportViewController, TSSportMode::Baseball)
TS_SPORT_SCREEN(LacrosseSportViewController, TSSportMode::Lacrosse)
TS_SPORT_SCREEN(SoccerSportViewController, TSSportMode::Soccer)
TS_SPORT_SCREEN(FootballSportViewController, TSSportMode::Football)
TS_SPORT_SCREEN(BasketballSportViewController, TSSportMode::Basketball)
TS_SPORT_SCREEN(HockeySportViewController, TSSportMode::Hockey)
TS_SPORT_SCREEN(TennisSportViewController, TSSportMode::Tennis)
TS_SPORT_SCREEN(VolleyballSportViewController, TSSportMode::Volleyball)
TS_SPORT_SCREEN(AFSportViewController, TSSportMode::AustralianFootball)
TS_SPORT_SCREEN(WaterPoloSportViewController, TSSportMode::WaterPolo)
TS_SPORT_SCREEN(CustomSportViewController, TSSportMode::CustomSport)

#undef TS_SPORT_SCREEN
