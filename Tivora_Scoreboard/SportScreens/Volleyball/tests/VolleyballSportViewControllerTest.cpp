// The volleyball screen alone on a bundle in a temporary folder: sets, values
// by key, remote actions, controller receivers and its panels.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "GameSetsViewController.h"
#include "NumberDisplayController.h"
#include "SportScreenOnBundle.h"
#include "SportsDocumentCue.h"
#include "TSSportsTabView.h"
#include "TSTestSupport.h"
#include "TSTheme.h"
#include "TSUserDefaults.h"
#include "TSVolleyballScoreCard.h"
#include "TSXMLDocument.h"
#include "VolleyballSportViewController.h"

namespace {

// Keeps the live card next to the screen, so a test can write the card and watch the screen
// follow, or drive the screen and read the card. card comes from the screen itself, while
// savedCard() goes by the name of the card's file, so the two can differ until a save has run.
class VolleyballScreenTest : public SportScreenOnBundle<VolleyballSportViewController, TSSportMode::Volleyball> {
protected:
    // The base SetUp() has to run first, because the next line already uses screen. A failed
    // ASSERT here makes GoogleTest skip the test body, so no test goes on with a null card.
    void SetUp() override
    {
        SportScreenOnBundle::SetUp();
        card = screen->volleyballScoreCard();
        ASSERT_TRUE(card);
    }
    // The result can be null, so callers test it before reading from it; the polling loops simply
    // ask again.
    std::shared_ptr<TSVolleyballScoreCard> savedCard() const
    {
        return SportScreenOnBundle::savedCard<TSVolleyballScoreCard>(QStringLiteral("VolleyballScoreCard.xml"));
    }
    // team is 1 or 2 and n counts the sets from 1, unlike the sets panel's fields, whose first
    // index starts at 0.
    QString set(int team, int n) const { return card->setScore(team, n); }

    std::shared_ptr<TSVolleyballScoreCard> card;
};

} // namespace

TEST_F(VolleyballScreenTest, EndSetMovesOnAndCountsTheFinishedSets)
{
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 6, 9, 7, 4}));
    // Team one takes set 1 by 25 to 20, so ending the set must give 1 to 0 in sets won, with both
    // running scores back at 0 and the period text equal to the new set number.
    card->setSetScore(1, 1, QStringLiteral("25"));
    card->setSetScore(2, 1, QStringLiteral("20"));
    screen->endSet();
    EXPECT_EQ(card->currentSet(), 2);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("0"));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("0"));
    EXPECT_EQ(set(1, 2), QStringLiteral("0")) << "set 2 follows the running score";
    EXPECT_EQ(card->teamOneGamesWon(), QStringLiteral("1"));
    EXPECT_EQ(card->teamTwoGamesWon(), QStringLiteral("0"));
    EXPECT_EQ(card->period(), QStringLiteral("2"));
    // Going back to a set restores its score; sets won count the sets before it.
    card->setSetScore(1, 2, QStringLiteral("22"));
    card->setSetScore(2, 2, QStringLiteral("25"));
    card->setSetScore(1, 3, QStringLiteral("25"));
    card->setSetScore(2, 3, QStringLiteral("23"));
    // Entering set 3 counts set 1 (25 to 20) for team one and set 2 (22 to 25) for team two, hence
    // 1 to 1. Set 3 itself stands at 25 to 23 but is not counted yet, or team one would have 2.
    screen->changeCurrentSet(3);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("25"));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("23"));
    EXPECT_EQ(card->teamOneGamesWon(), QStringLiteral("1"));
    EXPECT_EQ(card->teamTwoGamesWon(), QStringLiteral("1"));
    // A fresh count of the sets before 7 would take in set 3 and give team one 2. The expected 1
    // shows that the totals are left alone this far out, while the running score still starts at
    // 0.
    screen->changeCurrentSet(7);
    EXPECT_EQ(card->currentSet(), 7);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("0"));
    EXPECT_EQ(card->teamOneGamesWon(), QStringLiteral("1")) << "sets won stay beyond the sixth set";
    EXPECT_EQ(card->teamTwoGamesWon(), QStringLiteral("1"));
}

TEST_F(VolleyballScreenTest, ValuesByKeyFollowTheCurrentSet)
{
    screen->changeCurrentSet(2);
    card->setSetScore(2, 4, QStringLiteral("9"));
    // Set 4 lies ahead of the current set 2, so the display value is a blank even though a 9 is
    // stored. setScore() by key skips that rule and returns the stored text.
    EXPECT_EQ(screen->getStringValueForKey(QStringLiteral("teamTwoSetFour")), QStringLiteral(" "));
    EXPECT_EQ(screen->setScore(QStringLiteral("teamTwoSetFour")), QStringLiteral("9"));
    // A key that names no set gives an empty string, which differs from the single space of a set
    // not yet reached.
    EXPECT_EQ(screen->setScore(QStringLiteral("score")), QString());
    screen->changeCurrentSet(4);
    EXPECT_EQ(screen->getStringValueForKey(QStringLiteral("teamTwoSetFour")), QStringLiteral("0"))
        << "set 4 took the running score";
    // The home panel's score goes into the current set (1 to 5 only).
    screen->changeCurrentSet(3);
    // The key only says "score"; the controller passed in decides the side. The home controller
    // stands for team one, so 17 must show up both in the running score and in set 3.
    screen->teamViewSetIntValueForKey(screen->homeTeamController(), 17, QStringLiteral("score"));
    EXPECT_EQ(set(1, 3), QStringLiteral("17"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("17"));
    screen->changeCurrentSet(6);
    screen->teamViewSetIntValueForKey(screen->homeTeamController(), 4, QStringLiteral("score"));
    EXPECT_EQ(set(1, 6), QStringLiteral(" "));
    // A blank count is text without a number, and the visitor panel must read it as 0.
    card->setTeamTwoGamesWon(QStringLiteral(" "));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(screen->visitorTeamController(), QStringLiteral("sets")), 0);
    card->setTeamOneScore(QStringLiteral("12"));
    card->setTeamTwoScore(QString());
    // The answer here is a list with no entries, not one with a 0 standing in for a team.
    EXPECT_TRUE(screen->getIntegerValuesForAllTeams(QStringLiteral("games")).isEmpty());
    // Writing by this key sets the sets won directly, without a count of the stored sets, and the
    // card keeps the number as text.
    screen->setIntegerValue(3, QStringLiteral("teamOneSetTotal"));
    EXPECT_EQ(card->teamOneGamesWon(), QStringLiteral("3"));
}

TEST_F(VolleyballScreenTest, TheSetsPanelCopiesAndCounts)
{
    GameSetsViewController* sets = screen->gameSetsController();
    ASSERT_TRUE(sets);
    screen->changeCurrentSet(3);
    for (const auto& [team, n, score] : {std::tuple{1, 1, "6"}, {2, 1, "4"}, {1, 2, "3"}, {2, 2, "6"}, {1, 3, "2"}, {2, 3, "1"}})
        card->setSetScore(team, n, QLatin1String(score));
    // Set 1 goes 6 to 4 to team one, set 2 goes 3 to 6 to team two, and set 3, still in play,
    // stands at 2 to 1. Counting the leader of set 3 gives 2 to 1, whereas changeCurrentSet()
    // counts only the sets before the current one.
    sets->recalculateSetTotals();
    EXPECT_EQ(card->teamOneGamesWon(), QStringLiteral("2")) << "the set in play counts for its leader";
    EXPECT_EQ(card->teamTwoGamesWon(), QStringLiteral("1"));
    screen->changeCurrentSet(2);
    card->setTeamOneScore(QStringLiteral("5"));
    card->setTeamTwoScore(QStringLiteral("3"));
    // Copies the running 5 and 3 into the current set 2, replacing the 3 and 6 stored there above.
    sets->saveGameScores();
    EXPECT_EQ(set(1, 2), QStringLiteral("5"));
    EXPECT_EQ(set(2, 2), QStringLiteral("3"));
    // The panel shows the stored sets, finished ones orange.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sets->setField(0, 2)->text() == QLatin1String("5"); }, 2000));
    EXPECT_TRUE(sets->setButton(2)->isChecked());
    // Set 1 lies before the current set 2 and counts as finished, so its text is orange; the set
    // in play keeps the theme's text color.
    EXPECT_EQ(sets->setField(0, 1)->palette().color(QPalette::Text), QColor(255, 149, 0));
    EXPECT_EQ(sets->setField(0, 2)->palette().color(QPalette::Text), TSTheme::textColor());
    QLineEdit* field = sets->setField(1, 4);
    // setText() does not send returnPressed, so the test emits it to stand for the operator's
    // Return key. Field (1, 4) is team two in set 4.
    field->setText(QStringLiteral("7"));
    emit field->returnPressed();
    EXPECT_EQ(set(2, 4), QStringLiteral("7"));
    sets->setButton(4)->click();
    EXPECT_EQ(card->currentSet(), 4);
}

TEST_F(VolleyballScreenTest, RemoteActionsAnswerAndSave)
{
    EXPECT_EQ(screen->remoteAction(QStringLiteral("getSetScores"), QString()), QStringLiteral("0,0"));
    // The count is already 0 and stays there: a decrement does not go below zero. The answer is
    // the count after the action.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementVisitorGamesWon"), QString()), QStringLiteral("0"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementHomeGamesWon"), QString()), QStringLiteral("1"));
    // Blanks and line ends around the number are ignored, so " 3\n" selects set 3. The word
    // "three" is no number and leaves the set as it was.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("setCurrentSet"), QStringLiteral(" 3\n")), QString());
    EXPECT_EQ(card->currentSet(), 3);
    EXPECT_EQ(screen->remoteAction(QStringLiteral("setCurrentSet"), QStringLiteral("three")), QString());
    EXPECT_EQ(card->currentSet(), 3);
    // There is no wait here: the card must already be on disk when remoteAction() returns.
    ASSERT_TRUE(savedCard());
    EXPECT_EQ(savedCard()->currentSet(), 3);
    screen->remoteAction(QStringLiteral("incrementHomeScore"), QString());
    EXPECT_EQ(set(1, 3), QStringLiteral("1"));
    const QString table = screen->remoteAction(QStringLiteral("updateSetScores"), QString());
    // The answer is HTML in which the current set's radio button carries the checked attribute.
    EXPECT_TRUE(table.contains(QStringLiteral("value=\"3\" onclick=\"setCurrentSet()\" checked")));
    // Besides its effect on the scores this action moves on one set, from 3 to 4.
    screen->remoteAction(QStringLiteral("clearScores"), QString());
    EXPECT_EQ(card->currentSet(), 4);
    card->setTeamTwoGamesWon(QStringLiteral("x"));
    // With text that is not a number there is nothing to count down from, so the answer is empty
    // instead of a made-up 0.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementVisitorGamesWon"), QString()), QString());
    EXPECT_EQ(screen->scores().size(), 24);
    // The answer is the index of the serving side, 0 for team one, while the card's own flag for
    // that side becomes 1.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("homePossession"), QString()), QStringLiteral("0"));
    EXPECT_EQ(card->teamOnePossession(), 1);
}

TEST_F(VolleyballScreenTest, ControllerReceiversWriteOnTheMainThread)
{
    screen->changeCurrentSet(2);
    card->setTeamOneScore(QStringLiteral("14"));
    // The receivers are called from a second thread. The current set is sent last, so the test can
    // wait for it and then look at the writes sent before it.
    std::thread decoder([this] {
        screen->setTeamTwoScoreIfNeedsUpdate(QStringLiteral("15"));
        screen->setPlayerAcesIfNeedsUpdate(1, 8, -3);
        screen->setPlayerNumberIfNeedsUpdate(0, 2, 7);
        screen->setPlayerUserDefine1IfNeedsUpdate(0, 7, QStringLiteral("x"));
        screen->setCurrentSet(3);
    });
    // join() blocks the main thread, so a receiver that waited for that thread would hang the
    // test. It only shows that the calls have returned; waitUntil() then lets the main thread do
    // the writes.
    decoder.join();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->currentSet() == 3; }, 2000));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("15"));
    // Set 2 must keep 14 to 15 after the move to set 3, so the running scores are stored before
    // the set number changes.
    EXPECT_EQ(set(1, 2), QStringLiteral("14"));
    EXPECT_EQ(set(2, 2), QStringLiteral("15"));
    // Teams count from 0 and players from 1 in these calls, so (1, 8, -3) lands in
    // guestPlayer8Aces, and the negative value is kept.
    EXPECT_EQ(card->valueForKey(QStringLiteral("guestPlayer8Aces")).toString(), QStringLiteral("-3"));
    EXPECT_EQ(card->valueForKey(QStringLiteral("homePlayer2Number")).toString(), QStringLiteral("7"));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("15"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("14")) << "a new set from the controller keeps the running scores";
    // The controller's changes are saved together, shortly after.
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const auto saved = savedCard();
            return saved && saved->currentSet() == 3 && saved->setScore(2, 2) == QLatin1String("15") &&
                   saved->valueForKey(QStringLiteral("guestPlayer8Aces")).toString() == QLatin1String("-3");
        },
        2000));
    screen->setPossession(1);
    EXPECT_EQ(card->teamOnePossession(), 0);
    EXPECT_EQ(card->teamTwoPossession(), 1);
    // -1 means that nobody serves, and both flags go to 0.
    EXPECT_EQ(screen->setPossession(-1), QStringLiteral("-1"));
    EXPECT_EQ(card->teamOnePossession(), 0);
    EXPECT_EQ(card->teamTwoPossession(), 0);
    screen->setPossession(5);
    EXPECT_FALSE(card->teamOnePossession() && card->teamTwoPossession()) << "never both sides serve";
    screen->setTeamPossessionIfNeedsUpdate(true);
    EXPECT_EQ(card->possession(), 0);
    EXPECT_EQ(card->teamOnePossession(), 1);
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // The defaults are shared by the whole process, so the flag is set back to false at the end.
    // Only EXPECT checks stand in between, which do not leave the test early, so that line is
    // reached.
    defaults.setBool(true, QStringLiteral("RelinquishVolleyballSetScores"));
    screen->setPeriodIfNeedsUpdate(QStringLiteral("4"));
    EXPECT_EQ(card->period(), QStringLiteral("4"));
    defaults.setBool(false, QStringLiteral("RelinquishVolleyballSetScores"));
}

TEST_F(VolleyballScreenTest, PanelsShowTheServeAndEndTheSet)
{
    screen->view();
    VolleyballAuxViewController* aux = screen->volleyballAuxViewController();
    ASSERT_TRUE(aux);
    card->setPossession(0);
    // The serve was written straight to the card, so the panel is told to read it again before the
    // press.
    aux->updateValue();
    EXPECT_TRUE(aux->possesionTabView()->firstSelected());
    QTest::mouseClick(aux->possesionTabView(), Qt::LeftButton);
    EXPECT_EQ(card->possession(), 1);
    // A console's blank serve cells: nobody serves, the panel shows neither
    // side; a press then gives the serve to team one.
    screen->clearTeamPossessionIfNeedsUpdate();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return aux->possesionTabView()->noneSelected(); }, 2000));
    EXPECT_EQ(card->possession(), -1);
    EXPECT_EQ(card->teamOnePossession() + card->teamTwoPossession(), 0);
    EXPECT_EQ(aux->possesionTabView()->shownLabel(), QString());
    QTest::mouseClick(aux->possesionTabView(), Qt::LeftButton);
    EXPECT_EQ(card->possession(), 0);
    EXPECT_TRUE(aux->possesionTabView()->firstSelected());
    // Does the same as endSet(): the first set ends and set 2 becomes current.
    aux->endButton()->click();
    EXPECT_EQ(card->currentSet(), 2);
    auto* home = dynamic_cast<VolleyballTeamViewController*>(screen->homeTeamController());
    ASSERT_TRUE(home);
    const QList<NumberDisplayController*> rows = home->numberControllers();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->key(), QStringLiteral("score"));
    EXPECT_EQ(rows.at(1)->key(), QStringLiteral("sets"));
    EXPECT_EQ(rows.at(2)->key(), QStringLiteral("timeOut"));
    // Row 0 is the score, so one press takes team one from 0 to 1 and must reach the stored score
    // of set 2 too.
    rows.at(0)->increaseButtons().first()->click();
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("1"));
    EXPECT_EQ(set(1, 2), QStringLiteral("1"));
    VolleyballGameViewController* game = screen->volleyballGameViewController();
    ASSERT_EQ(game->controls().size(), 4);
    EXPECT_EQ(game->controls().first(), static_cast<SportsPanelController*>(game->timeOutClockControl()));
    EXPECT_EQ(game->controls().last(), static_cast<SportsPanelController*>(game->hornController()));
}

// The coalesced save writes off the main thread; a save on main right after it
// waits for it, so the older card never overwrites the newer one.
TEST_F(VolleyballScreenTest, ABackgroundSaveNeverOvertakesALaterSave)
{
    // The order of the two writers depends on thread timing, so the check runs 20 times to give a
    // wrong order more chances to appear.
    for (int round = 0; round < 20; ++round) {
        card->setCurrentSet(2);
        screen->saveScoreCardInBackground();
        card->setCurrentSet(4);
        ASSERT_TRUE(screen->saveScoreCard());
        // Leaves time for a late background write. Without the pause the older card with set 2
        // could land just after the check and go unnoticed.
        TSTestSupport::processEventsFor(5);
        const auto saved = savedCard();
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->currentSet(), 4) << "round " << round;
    }
    card->setCurrentSet(3);
    // With no direct save behind it, the background save must reach the file by itself.
    screen->saveScoreCardInBackground();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return savedCard() && savedCard()->currentSet() == 3; }, 2000));
    EXPECT_TRUE(screen->saveStatusText().isEmpty());
}
