// The football, soccer and tennis screens in the whole program: reached from
// the sport chooser, and the road of one All American 8000 football frame
// from a pty line to the score card, the output frame and the card's file.
#include <gtest/gtest.h>

#include "BaseballRoadSupport.h"
#include "FootballSportViewController.h"
#include "SoccerSportViewController.h"
#include "SportRoadSupport.h"
#include "TSFootballScoreCard.h"
#include "TSTimer.h"
#include "TSXMLDocument.h"
#include "TennisSportViewController.h"

namespace {

// Where the down element lies on the slide and also the area checked for a redraw. It ends at x
// 640, left of the ball location element at 700, so a change of that element cannot pass for a new
// down.
const QRect kDownRect(160, 120, 480, 240);

using FootballRoadTest = SportRoadTest;

} // namespace

TEST_F(FootballRoadTest, TheChooserOpensTheFootballSoccerAndTennisScreens)
{
    // The checked cast gives null when the tile opens another kind of screen, which the assertion
    // then reports.
    auto* football = dynamic_cast<FootballSportViewController*>(
        chooseSport(QStringLiteral("FootballButton"), QStringLiteral("Football.tivsb")));
    ASSERT_TRUE(football) << "the Football tile opens the football screen";
    FootballLocationViewController* location = football->locationViewController();
    ASSERT_TRUE(location);
    // Shows that the panel is part of the screen's widget tree, not merely created.
    EXPECT_TRUE(football->view()->isAncestorOf(location->view()));
    location->editButton()->click();
    ASSERT_TRUE(location->editLocationPopUpController());
    EXPECT_TRUE(location->editLocationPopUpController()->isVisible()) << "Edit opens the popover";
    // The result of save() is not looked at, so a picture that cannot be written does not fail the
    // test.
    location->editLocationPopUpController()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-football-popover.png")));
    location->editLocationPopUpController()->hide();
    screenshot("tivora-football-screen.png");
    // Ends this run before the next sport is chosen; the football pointers are not used after
    // this.
    quit();
    reset();

    auto* soccer = dynamic_cast<SoccerSportViewController*>(
        chooseSport(QStringLiteral("SoccerButton"), QStringLiteral("Soccer.tivsb")));
    ASSERT_TRUE(soccer) << "the Soccer tile opens the soccer screen";
    EXPECT_EQ(soccer->gameClock()->mode(), TSTimerMode::elapsed) << "the soccer game clock counts up";
    EXPECT_TRUE(soccer->soccerGameViewController());
    screenshot("tivora-soccer-screen.png");
    quit();
    reset();

    auto* tennis = dynamic_cast<TennisSportViewController*>(
        chooseSport(QStringLiteral("TennisButton"), QStringLiteral("Tennis.tivsb")));
    ASSERT_TRUE(tennis) << "the Tennis tile opens the tennis screen";
    ASSERT_TRUE(tennis->tennisAuxViewController());
    EXPECT_TRUE(tennis->view()->isAncestorOf(tennis->tennisAuxViewController()->tieBreakerButton()));
    screenshot("tivora-tennis-screen.png");
}

TEST_F(FootballRoadTest, AControllerFrameReachesTheDownAndTheOutput)
{
    auto slide = baseballRoadSlide(QStringLiteral("down"), kDownRect);
    // The second slide is built only to take its one element over to the first.
    slide->addElement(baseballRoadSlide(QStringLiteral("ballLocation"), QRect(700, 120, 200, 200))->displayElements().first());
    auto* screen = dynamic_cast<FootballSportViewController*>(
        startWithConsole("4", QStringLiteral("Football Scoreboard.tiv6"), slide));
    ASSERT_TRUE(screen) << "the football bundle opens the football screen";
    // An assertion that fails inside a helper leaves only that helper, so the test has to stop
    // itself here.
    if (HasFailure())
        return;
    auto card = screen->footballScoreCard();
    ASSERT_TRUE(card);
    // Taken before the frame is written, as the picture that redrawn() compares with.
    const QImage before = renderedFrame();

    writeFrame(QByteArray::fromHex("FC66000012340025001114010700020000100323" "35"));
    // The values reach the card some time after the write, hence the wait. The checks after it
    // read at once, so they count on the other values being there when the ball location is.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->ballLocation() == QLatin1String("35"); }, 3000))
        << "ball on " << card->ballLocation().toStdString();
    EXPECT_EQ(screen->gameClock()->currentTime(), QStringLiteral("12:34"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("14"));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("7"));
    EXPECT_EQ(card->period(), QStringLiteral("2"));
    EXPECT_EQ(card->down(), QStringLiteral("3"));
    EXPECT_EQ(card->toGo(), QStringLiteral("10"));
    EXPECT_TRUE(redrawn(before, {kDownRect})) << "the down element is drawn again";

    // Steps on from the 3 that the controller sent, so remote and controller are shown to work on
    // the same card.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementDown"), QString()), QStringLiteral("4"));
    EXPECT_EQ(card->ordinalDown(), QStringLiteral("4th"));
    // Read without a wait, since the remote action calls saveScoreCard() before it answers.
    const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(bundlePath + QStringLiteral("/FootballScoreCard.xml"));
    ASSERT_FALSE(saved.isNull());
    auto savedCard = TSFootballScoreCard::initWithTSXMLNode(saved.rootElement());
    ASSERT_TRUE(savedCard);
    EXPECT_EQ(savedCard->down(), QStringLiteral("4"));
    // To go and ball location came from the controller, not from this action: the save writes the
    // whole card, not only the changed down.
    EXPECT_EQ(savedCard->toGo(), QStringLiteral("10"));
    EXPECT_EQ(savedCard->ballLocation(), QStringLiteral("35"));
}
