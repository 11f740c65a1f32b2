#pragma once

#include "CustomScoreCard.h"
#include "GameControlsViewController.h"
#include "SportViewController.h"
#include "TSBaseballScoreCard.h"
#include "TSBasketballScoreCard.h"
#include "TSFootballScoreCard.h"
#include "TSLacrosseScoreCard.h"
#include "TSSoccerScoreCard.h"
#include "TSTennisScoreCard.h"
#include "TSVolleyballScoreCard.h"
#include "TeamViewController.h"

// The screen of one sport mode with the sport's score card: files, clocks
// and observers are loaded first, then the panels are made.
template <typename Card>
class TSSportScreen : public SportViewController {
public:
    TSSportScreen(std::shared_ptr<SportsDocumentCue> object, TSSportMode mode)
        : SportViewController(std::move(object), mode)
    {
        initialize();
        setHasRemote(true);
        setHomeTeamController(TeamViewController::initWithDataSource(this));
        setVisitorTeamController(TeamViewController::initWithDataSource(this));
        auto game = std::make_unique<GameControlsViewController>();
        game->setDelegate(this);
        game->setDataSource(this);
        setGameViewController(std::move(game));
    }
    std::shared_ptr<TSScoreCard> newScoreCard() override { return std::make_shared<Card>(); }
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override
    {
        return Card::initWithTSXMLNode(node);
    }
};

// The screens of the sport modes.
#define TS_SPORT_SCREEN(Class, Card, Mode)                                                                           \
    class Class : public TSSportScreen<Card> {                                                                       \
    public:                                                                                                          \
        explicit Class(std::shared_ptr<SportsDocumentCue> object) : TSSportScreen<Card>(std::move(object), Mode) {}  \
    };

// The baseball, basketball and volleyball screens are their own classes
// (Baseball/, Basketball/, Volleyball/).
#include "BaseballSportViewController.h"
#include "BasketballSportViewController.h"
#include "VolleyballSportViewController.h"

TS_SPORT_SCREEN(LacrosseSportViewController, TSLacrosseScoreCard, TSSportMode::Lacrosse)
TS_SPORT_SCREEN(SoccerSportViewController, TSSoccerScoreCard, TSSportMode::Soccer)
TS_SPORT_SCREEN(FootballSportViewController, TSFootballScoreCard, TSSportMode::Football)
TS_SPORT_SCREEN(HockeySportViewController, TSHockeyScoreCard, TSSportMode::Hockey)
TS_SPORT_SCREEN(TennisSportViewController, TSTennisScoreCard, TSSportMode::Tennis)
TS_SPORT_SCREEN(AFSportViewController, AFScoreCard, TSSportMode::AustralianFootball)
TS_SPORT_SCREEN(WaterPoloSportViewController, TSWaterPoloScoreCard, TSSportMode::WaterPolo)
TS_SPORT_SCREEN(CustomSportViewController, CustomScoreCard, TSSportMode::CustomSport)

#undef TS_SPORT_SCREEN
