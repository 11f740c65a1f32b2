// The tennis screen alone on a bundle in a temporary folder: points with
// "Ad", the tie-breaker, ending a game, sets and the game-sets panel.
#include <gtest/gtest.h>

#include <QPushButton>

#include "NumberDisplayController.h"
#include "SportScreenOnBundle.h"
#include "TSSportsData.h"
#include "TSTennisScoreCard.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"
#include "TennisSportViewController.h"

namespace {

// Opens the screen on a bundle and keeps direct access to its card and home panel. Tests write to
// the card behind the panel's back, so they call home->reloadData() before stepping a control.
class TennisScreenTest : public SportScreenOnBundle<TennisSportViewController, TSSportMode::Tennis> {
protected:
    void open() override
    {
        // The base class has to open the bundle first, because the card and the panels are taken
        // from its screen.
        SportScreenOnBundle::open();
        card = screen->tennisScoreCard();
        // A fatal assertion leaves only this function, so the lines after it can rely on the card.
        ASSERT_TRUE(card);
        home = qobject_cast<TennisTeamViewController*>(screen->homeTeamController());
        ASSERT_TRUE(home);
        // Asking for the view makes sure it exists before a test uses the controls.
        screen->view();
    }
    std::shared_ptr<TSTennisScoreCard> savedCard() const
    {
        return SportScreenOnBundle::savedCard<TSTennisScoreCard>(QStringLiteral("TennisScoreCard.xml"));
    }
    NumberDisplayController* control(TeamViewController* panel, const QString& key) const
    {
        // The list holds protocol pointers, so each entry is cast, and those that are not number
        // controls are skipped. The result is null when no control has the key.
        for (UpdateControlValueProtocol* c : panel->controls())
            if (auto* number = dynamic_cast<NumberDisplayController*>(c); number && number->key() == key)
                return number;
        return nullptr;
    }

    // This is the same object the screen uses, not a copy, so changes made by the screen show here
    // at once.
    std::shared_ptr<TSTennisScoreCard> card;
    TennisTeamViewController* home = nullptr;
};

} // namespace

TEST_F(TennisScreenTest, PointsCountInTennisAndTheTieBreakerCountsFreely)
{
    EXPECT_FALSE(screen->hasRemote());
    EXPECT_TRUE(screen->scores().isEmpty());
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{1, 5, 6, 2, 4}));
    NumberDisplayController* score = home->scoreControl();
    ASSERT_TRUE(score);
    card->setTeamOneScore(QStringLiteral("40"));
    home->reloadData();
    // One step up from 40 is the advantage, which the card keeps as the text "Ad".
    score->increaseValue(0);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("Ad"));
    EXPECT_EQ(home->displayString(50, QStringLiteral("score")), QStringLiteral("Ad"));
    // The number 50 turns into "Ad" for points only; 50 games stay "50".
    EXPECT_EQ(home->displayString(50, QStringLiteral("games")), QStringLiteral("50"));
    // "Ad" reads back as 50, so the panel keeps showing it.
    home->reloadData();
    EXPECT_EQ(score->integerValue(), 50);
    // Stepping down from 50 leads back to 40, the last point before the advantage.
    score->decreaseValue(0);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("40"));

    TennisAuxViewController* aux = screen->tennisAuxViewController();
    ASSERT_TRUE(aux);
    aux->view();
    card->setTeamOneScore(QStringLiteral("0"));
    home->reloadData();
    // A real click is used so that the path from the button to the screen's flag is tested too.
    aux->tieBreakerButton()->click();
    EXPECT_TRUE(screen->tieBreakerEnabled());
    EXPECT_TRUE(aux->tieBreakerButton()->isChecked());
    // In the tie-breaker each step adds one, so two steps from 0 give 2 and not 30.
    score->increaseValue(0);
    score->increaseValue(0);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("2"));
    score->setStringValue(QStringLiteral("7"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("7"));
    aux->tieBreakerButton()->click();
    EXPECT_FALSE(screen->tieBreakerEnabled());
    // The 7 left from the tie-breaker is not a tennis score; the next step in normal counting
    // gives 15.
    score->increaseValue(0);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("15"));
    // The control keeps the key "timeOut" although its title reads Challenge.
    EXPECT_EQ(control(home, QStringLiteral("timeOut"))->title(), QStringLiteral("Challenge"));
}

TEST_F(TennisScreenTest, EndingAGameAwardsItAndStoresTheGamesInTheSet)
{
    struct Row {
        const char* one;
        const char* two;
        const char* gamesOne;
        // The rows run in order on one card, so the games add up: "Ad"-"40" gives 1-0, 40-40
        // leaves it, 15-30 makes it 1-1 and the unreadable "x" changes nothing.
        const char* gamesTwo;
    } rows[] = {{"Ad", "40", "1", "0"}, {"40", "40", "1", "0"}, {"15", "30", "1", "1"}, {"x", "30", "1", "1"}};
    card->setTeamOneGames(QStringLiteral("0"));
    card->setTeamTwoGames(QStringLiteral("0"));
    for (const Row& row : rows) {
        // Both scores are set again for each row, because ending a game puts them back to 0.
        card->setTeamOneScore(QString::fromLatin1(row.one));
        card->setTeamTwoScore(QString::fromLatin1(row.two));
        screen->tennisAuxViewController()->endButton()->click();
        EXPECT_EQ(card->teamOneGames(), QString::fromLatin1(row.gamesOne)) << row.one << "-" << row.two;
        EXPECT_EQ(card->teamTwoGames(), QString::fromLatin1(row.gamesTwo)) << row.one << "-" << row.two;
    }
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("x")) << "unreadable points change nothing";
    // The games must also have reached set 1 of the card, without a separate call to store them.
    EXPECT_EQ(card->setScore(1, 1), QStringLiteral("1"));
    EXPECT_EQ(card->setScore(2, 1), QStringLiteral("1"));

    // A set's games show for it only once it is over.
    EXPECT_EQ(screen->getStringValueForKey(QStringLiteral("teamOneSetOne")), QStringLiteral(" "));
    // Set 2 gets its scores while set 1 is still current, so moving to set 2 has 6-3 to load.
    card->setSetScore(1, 2, QStringLiteral("6"));
    card->setSetScore(2, 2, QStringLiteral("3"));
    screen->setIntegerValue(2, QStringLiteral("currentSet"));
    EXPECT_EQ(screen->getStringValueForKey(QStringLiteral("teamOneSetTwo")), QStringLiteral(" "));
    EXPECT_EQ(card->teamOneGames(), QStringLiteral("6")) << "the set's stored games";
    // setScore gives the stored games of the current set, which getStringValueForKey shows as
    // blank.
    EXPECT_EQ(screen->setScore(QStringLiteral("teamTwoSetTwo")), QStringLiteral("3"));
    screen->setCurrentSet(3);
    EXPECT_EQ(screen->getStringValueForKey(QStringLiteral("teamOneSetTwo")), QStringLiteral("6"));
    EXPECT_EQ(card->teamOneGames(), QStringLiteral("0")) << "a set without scores starts at 0";
    // Set 9 has no stored games to load, yet the card still takes the number.
    screen->setCurrentSet(9);
    EXPECT_EQ(card->teamTwoGames(), QStringLiteral("0"));
    // The file is read again from disk to prove that the change was saved and not just held in
    // memory.
    const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(bundle.path() + QStringLiteral("/TennisScoreCard.xml"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(TSTennisScoreCard::initWithTSXMLNode(saved.rootElement())->currentSet(), 9)
        << "the games set for the new set save the card";
}

TEST_F(TennisScreenTest, TheRadarFollowsTheSettingsAndTheServerIsOne)
{
    TennisGameViewController* game = screen->tennisGameViewController();
    ASSERT_TRUE(game);
    auto data = screen->sportsData();
    ASSERT_TRUE(data);
    data->setShowRadar(false);
    EXPECT_TRUE(game->radarController()->view()->isHidden());
    data->setShowRadar(true);
    EXPECT_FALSE(game->radarController()->view()->isHidden());
    // The answer is the stored possession as text, and just the matching team's flag may be 1.
    EXPECT_EQ(screen->setPossession(1), QStringLiteral("1"));
    EXPECT_EQ(card->teamTwoPossession(), 1);
    EXPECT_EQ(card->teamOnePossession(), 0);
}
