// The lacrosse, hockey and water polo screens in the whole program: reached
// from the sport chooser, the road of one All American 8000 lacrosse frame
// from a pty line to the penalty slots and the engine's output frame, and an
// operator's penalty that runs out on its clock.
#include <gtest/gtest.h>

#include "BaseballRoadSupport.h"
#include "ClockViewController.h"
#include "HockeySportViewController.h"
#include "LacrosseSportViewController.h"
#include "PossessionPeriodClockGameViewController.h"
#include "SportRoadSupport.h"
#include "TSLacrosseScoreCard.h"
#include "TSPlayerPenalty.h"
#include "TSTimer.h"
#include "TSXMLDocument.h"
#include "WaterPoloSportViewController.h"

namespace {

// The first rectangle ends at x 400 and the second starts at 420, so number and time are drawn
// apart and a change in one cannot pass for a change in the other.
const QRect kNumberRect(100, 100, 300, 200);
const QRect kTimeRect(420, 100, 300, 200);

using LacrosseRoadTest = SportRoadTest;

} // namespace

// Each opened controller is cast to its sport's own class, so a tile or bundle that opens another
// sport's screen gives null and stops the test there.
TEST_F(LacrosseRoadTest, TheChooserAndTheLastSportOpenEachPenaltySportsScreen)
{
    auto* lacrosse = dynamic_cast<LacrosseSportViewController*>(
        chooseSport(QStringLiteral("LacrosseButton"), QStringLiteral("Lacrosse.tivsb")));
    ASSERT_TRUE(lacrosse) << "the Lacrosse tile opens the lacrosse screen";
    auto* home = qobject_cast<LacrosseTeamViewController*>(lacrosse->homeTeamController());
    ASSERT_TRUE(home && home->penlatyViewController());
    EXPECT_TRUE(lacrosse->view()->isAncestorOf(home->penlatyViewController()->view()));
    // The argument is side, player number and time joined by underscores, with side 0 for the home
    // team. It puts a penalty on the screen before the picture is taken.
    lacrosse->remoteAction(QStringLiteral("addPenalty"), QStringLiteral("0_23_2:00"));
    screenshot("tivora-lacrosse-screen.png");
    quit();
    reset();

    auto* hockey = dynamic_cast<HockeySportViewController*>(
        chooseSport(QStringLiteral("HockeyButton"), QStringLiteral("Hockey.tivsb")));
    ASSERT_TRUE(hockey) << "the Hockey tile opens the hockey screen";
    EXPECT_TRUE(hockey->hockeyGameViewController());
    screenshot("tivora-hockey-screen.png");
    quit();
    reset();

    // Water polo has no tile: a bundle last used for it opens its screen.
    useBundle(QStringLiteral("WaterPolo.tivsb"));
    // The file has to be in the bundle before applicationWillFinishLaunching runs, because the
    // launch picks the screen from it.
    ASSERT_TRUE(TSTestSupport::writeFile(bundlePath + QStringLiteral("/_lastSportsMode"), "10"));
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    auto* waterPolo = dynamic_cast<WaterPoloSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(waterPolo) << "the water polo bundle opens the water polo screen";
    EXPECT_TRUE(waterPolo->view()->isAncestorOf(waterPolo->visitorTeamController()->view()));
    EXPECT_TRUE(qobject_cast<WaterPoloTeamViewController*>(waterPolo->visitorTeamController()));
}

TEST_F(LacrosseRoadTest, AControllerFrameFillsThePenaltySlotsOnTheOutput)
{
    auto slide = baseballRoadSlide(QStringLiteral("T1P1Number"), kNumberRect);
    // Each call makes a slide of its own, so the time element is taken from a second slide and
    // added to the first. One slide then shows both slots.
    slide->addElement(baseballRoadSlide(QStringLiteral("T1P1Time"), kTimeRect)->displayElements().first());
    auto* screen = dynamic_cast<LacrosseSportViewController*>(
        startWithConsole("2", QStringLiteral("Lacrosse Scoreboard.tiv6"), slide));
    ASSERT_TRUE(screen) << "the lacrosse bundle opens the lacrosse screen";
    // A failed ASSERT inside a helper returns from that helper only, so the test has to look for
    // the failure and stop by itself.
    if (HasFailure())
        return;
    // Taken before the frame is written, or there would be nothing older to compare the redrawn
    // slots with.
    const QImage before = renderedFrame();

    writeFrame(QByteArray::fromHex("FC460000080000300022020023AAAAAA013007AAAAAA"));
    // Only team two's time is waited for. The clock and the other slots are read once after it, so
    // they have to be set by the time it shows.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return screen->slotText(QStringLiteral("T2P1Time")) == QLatin1String("1:30"); }, 3000))
        << "T2P1Time is " << screen->slotText(QStringLiteral("T2P1Time")).toStdString();
    EXPECT_EQ(screen->gameClock()->currentTime(), QStringLiteral("08:00"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T1P1Number")), QStringLiteral("23"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T1P1Time")), QStringLiteral("2:00"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T2P1Number")), QStringLiteral("7"));
    EXPECT_TRUE(redrawn(before, {kNumberRect, kTimeRect})) << "the slot elements are drawn again";
}

TEST_F(LacrosseRoadTest, AnOperatorsPenaltyRunsOutOnItsClock)
{
    auto* screen = dynamic_cast<LacrosseSportViewController*>(
        chooseSport(QStringLiteral("LacrosseButton"), QStringLiteral("Penalty.tivsb")));
    ASSERT_TRUE(screen);
    auto card = screen->lacrosseScoreCard();
    ASSERT_TRUE(card);
    auto* visitor = qobject_cast<LacrosseTeamViewController*>(screen->visitorTeamController());
    ASSERT_TRUE(visitor);
    PenaltyViewController* editor = visitor->penlatyViewController();
    editor->numberTextField()->setText(QStringLiteral("12"));
    // Three seconds on the penalty clock leave room within the 6000 ms wait further down.
    editor->timePopUpButton()->setCurrentText(QStringLiteral("0:03"));
    editor->addButton()->click();
    ASSERT_EQ(editor->penaltyTableView()->rowCount(), 1);
    EXPECT_EQ(editor->penaltyTableView()->item(0, 0)->text(), QStringLiteral("12"));
    EXPECT_EQ(screen->slotText(QStringLiteral("T2P1Number")), QStringLiteral("12"));
    // Reads the file again at each call, so it shows what was saved by then and not what the
    // screen holds. It gives null when there is no readable document, which is why it is asserted
    // before its lists are used.
    auto saved = [&] {
        const TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(bundlePath + QStringLiteral("/LacrosseScoreCard.xml"));
        return document.isNull() ? nullptr : TSLacrosseScoreCard::initWithTSXMLNode(document.rootElement());
    };
    ASSERT_TRUE(saved());
    ASSERT_EQ(saved()->teamTwoPenalties().size(), 1);
    EXPECT_EQ(saved()->teamTwoPenalties().first()->playerNumber(), QStringLiteral("12"));

    auto* game = qobject_cast<PossessionPeriodClockGameViewController*>(screen->gameViewController());
    ASSERT_TRUE(game);
    // The penalty has no start button of its own here: its clock starts with the game clock.
    game->gameClockControl()->gameClockStartStopButton()->click();
    ASSERT_TRUE(screen->clocksRunning());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamTwoPenalties().isEmpty(); }, 6000))
        << "the penalty runs out";
    // The card's list is empty before the table and the slot need have followed, so events get 20
    // ms more before both are read.
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(editor->penaltyTableView()->rowCount(), 0);
    // A free slot holds one space, not an empty text.
    EXPECT_EQ(screen->slotText(QStringLiteral("T2P1Number")), QStringLiteral(" "));
    ASSERT_TRUE(saved());
    EXPECT_TRUE(saved()->teamTwoPenalties().isEmpty());
    // The second click stops the clocks, so that none is left running when the test ends.
    game->gameClockControl()->gameClockStartStopButton()->click();
}
