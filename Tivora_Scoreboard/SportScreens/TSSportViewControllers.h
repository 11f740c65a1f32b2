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

// The screens of these sports are their own classes, in a folder each.
#include "BaseballSportViewController.h"
#include "BasketballSportViewController.h"
#include "FootballSportViewController.h"
#include "HockeySportViewController.h"
#include "LacrosseSportViewController.h"
#include "SoccerSportViewController.h"
#include "TennisSportViewController.h"
#include "VolleyballSportViewController.h"
#include "WaterPoloSportViewController.h"

TS_SPORT_SCREEN(AFSportViewController, AFScoreCard, TSSportMode::AustralianFootball)
TS_SPORT_SCREEN(CustomSportViewController, CustomScoreCard, TSSportMode::CustomSport)

#undef TS_SPORT_SCREEN
