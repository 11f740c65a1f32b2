// The soccer screen alone on a bundle in a temporary folder: the counting-up
// game clock and its times and format, extra time, corner kicks, the game
// panel, remote actions and controller receivers.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <thread>

#include "GameClockSettingsViewController.h"
#include "NumberDisplayController.h"
#include "SoccerSportViewController.h"
#include "SportScreenOnBundle.h"
#include "TSSoccerScoreCard.h"
#include "TSSportsData.h"
#include "TSScoreTextFieldView.h"
#include "TSTestSupport.h"
#include "TSTimeFormatter.h"
#include "TSTimer.h"
#include "TSXMLDocument.h"

namespace {

// Opens a fresh soccer screen for each test. card is the object the screen works on, while
// savedCard() reads SoccerScoreCard.xml back, so a test can tell a change in memory from one that
// was written.
class SoccerScreenTest : public SportScreenOnBundle<SoccerSportViewController, TSSportMode::Soccer> {
protected:
    void open() override
    {
        // The base open() comes first, since the next line already uses the screen.
        SportScreenOnBundle::open();
        card = screen->soccerScoreCard();
        ASSERT_TRUE(card);
    }
    std::shared_ptr<TSSoccerScoreCard> savedCard() const
    {
        return SportScreenOnBundle::savedCard<TSSoccerScoreCard>(QStringLiteral("SoccerScoreCard.xml"));
    }

    // Holds the card found at opening; a new game gives the screen another card, and this pointer
    // would then be the old one.
    std::shared_ptr<TSSoccerScoreCard> card;
};

} // namespace

TEST_F(SoccerScreenTest, TheGameClockCountsUpBetweenItsTimes)
{
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 9, 7, 4}));
    ASSERT_TRUE(screen->gameClock());
    EXPECT_EQ(screen->gameClock()->mode(), TSTimerMode::elapsed) << "a new soccer game clock counts up";
    // scores() reports the mode as the enum's integer, and counting up is 2.
    EXPECT_EQ(screen->scores().value(QStringLiteral("gameType")).toInt(), 2);
    // Four common entries (board state, two clocks, macros) and nine of soccer make 13.
    EXPECT_EQ(screen->scores().size(), 13);

    screen->setGameClockTimes(QStringLiteral("0:00_45:00"));
    EXPECT_EQ(screen->gameClock()->fromTime(), 0);
    // 45 minutes of 60 seconds each.
    EXPECT_EQ(screen->gameClock()->toTime(), 2700);
    screen->setGameClockTimes(QStringLiteral("5:00"));
    EXPECT_EQ(screen->gameClock()->fromTime(), 300);
    EXPECT_EQ(screen->gameClock()->toTime(), 2700) << "without \"_\" only the start";

    auto data = screen->sportsData();
    ASSERT_TRUE(data);
    data->setClockFormat(QStringLiteral("H:MM:SS"));
    screen->applyGameClockFormat();
    // 3909 is 3600 + 5 * 60 + 9. Below one hour the hour is left out, as the 65 seconds show.
    EXPECT_EQ(screen->gameClock()->format()->stringFromSeconds(3909), QStringLiteral("1:05:09"));
    EXPECT_EQ(screen->gameClock()->format()->stringFromSeconds(65), QStringLiteral("1:05"));
    data->setClockFormat(QStringLiteral("MM:SS"));
    screen->applyGameClockFormat();
    // Without hours the minutes run past 59: 3909 / 60 is 65, with 9 left over.
    EXPECT_EQ(screen->gameClock()->format()->stringFromSeconds(3909), QStringLiteral("65:09"));
}

TEST_F(SoccerScreenTest, ExtraTimeAndTheHalf)
{
    // An empty answer is the normal reply to this action; the effect is checked on the card and in
    // its file.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("setExtraTime"), QStringLiteral("3")), QString());
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("extraTime")), 3);
    auto saved = savedCard();
    ASSERT_TRUE(saved);
    EXPECT_EQ(TSScoreCardText::integerValue(saved->extraTime()), 3);
    // Text from outside that is no number is kept as a blank.
    screen->remoteAction(QStringLiteral("setExtraTime"), QStringLiteral("<script>"));
    EXPECT_EQ(card->extraTime(), QStringLiteral(" "));

    SoccerGameViewController* game = screen->soccerGameViewController();
    ASSERT_TRUE(game);
    game->view();
    screen->setIntegerValue(0, QStringLiteral("extraTime"));
    EXPECT_EQ(card->extraTime(), QStringLiteral(" "));
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("extraTime")), 0);
    EXPECT_EQ(game->displayString(0, QStringLiteral("extraTime")), QStringLiteral(" "));
    EXPECT_EQ(game->displayString(3, QStringLiteral("extraTime")), QStringLiteral("+3"));
    EXPECT_TRUE(game->gameExtraTimeControl()->hideButtons());
    screen->setExtraTime(QStringLiteral("3"));
    // Updated by hand, so that the check does not depend on the refresh setExtraTime() sends to
    // the main thread.
    game->updateControls();
    EXPECT_EQ(game->gameExtraTimeControl()->integerValue(), 3);

    // "+3" typed in the box: the box shows what the card (and so the board)
    // holds.
    game->view()->show();
    TSScoreTextFieldView* box = game->gameExtraTimeControl()->representedObjectValueField();
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->popOver() && box->popOver()->textField());
    QLineEdit* typed = box->popOver()->textField();
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("+3"));
    QTest::keyClick(typed, Qt::Key_Return);
    // Gives the event loop 20 ms for what the Return key set off before the card and the box are
    // compared.
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(card->extraTime(), QStringLiteral("+3"));
    EXPECT_EQ(box->stringValue().trimmed(), card->extraTime());

    // The half: "OT" from the maximum on.
    EXPECT_EQ(game->displayString(1, QStringLiteral("period")), QStringLiteral("1"));
    EXPECT_EQ(game->displayString(4, QStringLiteral("period")), QStringLiteral("4"));
    // 5 is the base screen's maximum for "period", and the text changes there; 4 is the last
    // number shown.
    EXPECT_EQ(game->displayString(5, QStringLiteral("period")), QStringLiteral("OT"));
}

TEST_F(SoccerScreenTest, CornerKicksFromPanelsAndReceivers)
{
    // The visitor's panel is side 1, so the value must land in team two.
    screen->teamViewSetIntValueForKey(screen->visitorTeamController(), 4, QStringLiteral("cornerKick"));
    EXPECT_EQ(card->teamTwoCornerKick(), QStringLiteral("4"));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(screen->visitorTeamController(), QStringLiteral("cornerKick")), 4);
    card->setTeamOneCornerKick(QStringLiteral("x"));
    // Text that is no number reads as 0 and does not disturb the panel.
    EXPECT_EQ(screen->teamViewIntegerValueForKey(screen->homeTeamController(), QStringLiteral("cornerKick")), 0);

    card->setTeamOneSaves(QStringLiteral("5"));
    // With the file gone, any save would bring it back, so its absence shows that nothing was
    // written.
    ASSERT_TRUE(removeSaved(QStringLiteral("SoccerScoreCard.xml")));
    screen->setTeamOneSavesIfNeedsUpdate(5);
    EXPECT_FALSE(QFileInfo::exists(bundle.path() + QStringLiteral("/SoccerScoreCard.xml"))) << "an equal value saves nothing";
    // Plays a device thread: the receivers must pass their work to the main thread.
    std::thread decoder([&] {
        screen->setTeamOneShotsOnGoalIfNeedsUpdate(9);
        screen->setTeamTwoSavesIfNeedsUpdate(2);
        screen->setTeamOneCornerKickIfNeedsUpdate(6);
    });
    // join() cannot hang although main is busy here, because the receivers queue their work and do
    // not wait for it.
    decoder.join();
    // Corner kicks were sent last and the queue keeps its order, so once they have arrived the
    // shots and saves below are in place too.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOneCornerKick() == QLatin1String("6"); }, 2000));
    EXPECT_EQ(card->teamOneShots(), QStringLiteral("9"));
    EXPECT_EQ(card->teamTwoSaves(), QStringLiteral("2"));
    auto saved = savedCard();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->teamOneCornerKick(), QStringLiteral("6"));
}

TEST_F(SoccerScreenTest, TheGamePanelSetsTheGameClocksTimes)
{
    SoccerGameViewController* game = screen->soccerGameViewController();
    ASSERT_TRUE(game);
    auto* settings = qobject_cast<GameClockSettingsViewController*>(game->gameClockSettingsControl());
    ASSERT_TRUE(settings);
    game->view()->show();
    // Called by hand, since this is the method that compares the clock's mode and shows or hides
    // the settings.
    game->viewWillAppear();
    EXPECT_FALSE(settings->view()->isHidden()) << "a counting-up game clock shows its settings";
    ASSERT_EQ(settings->gameClock(), screen->gameClock());

    const int twenty = int(GameClockSettingsViewController::startTimes().indexOf(1200));
    ASSERT_GE(twenty, 0);
    settings->startTimePopUpButton()->setCurrentIndex(twenty);
    // Qt sends activated() for a user's choice and not for setCurrentIndex(), so the test emits
    // it.
    emit settings->startTimePopUpButton()->activated(twenty);
    EXPECT_DOUBLE_EQ(screen->gameClock()->fromTime(), 1200);

    screen->gameClock()->setMode(TSTimerMode::countdown);
    game->viewWillAppear();
    EXPECT_TRUE(settings->view()->isHidden()) << "a counting-down clock hides them";
}
