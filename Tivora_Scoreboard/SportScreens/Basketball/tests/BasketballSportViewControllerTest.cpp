/*
 * Drives a basketball screen through its remote actions, team panels, receivers, slide bindings
 * and game panel, then checks the answers, the live score card and the card saved as XML. The
 * fixture gives each test a new screen on its own temporary bundle, and the card pointer it holds
 * is the screen's own, so a value set on the card is what the screen reads next. Writes to disk
 * are proved by deleting the card file first: a file found afterwards must come from the call
 * under test. The delete waits for pending background saves, otherwise an older save could put the
 * file back.
 */
#include "BasketballTestSupport.h"
#include "TSSportsData.h"

#include <QThread>

#include <thread>

#include "BasketballTeamViewController.h"
#include "PossessionPeriodClockGameViewController.h"
#include "TSSportsTabView.h"
#include "TSAttributedString.h"
#include "TSShapeElement.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimer.h"

namespace {

// One remote call with the answer it must give and the two home bonus lights expected after it.
struct Step {
    const char* action;
    const char* argument;
    const char* answer;
    bool bonus1;
    bool bonus2;
};

} // namespace

TEST_F(BasketballScreenTest, BonusActionsFollowTheOneTwoRule)
{
    // The steps run in order on one screen, so each starts from the lights the previous one left.
    // Asking for 1 lights the first lamp, or clears both if it is already on. Asking for 2 lights
    // both, or drops back to the first alone if both are on: from none, "2" gives both, "2" again
    // gives one, "2" again gives both, then "1" gives none. Spaces and line ends are trimmed, and
    // an argument other than 1 or 2 answers empty and keeps the lights.
    const Step steps[] = {
        {"homeBonus", "1", "1", true, false},   {"homeBonus", "1", "0", false, false},
        {"homeBonus", "2", "2", true, true},    {"homeBonus", "2", "1", true, false},
        {"homeBonus", "2", "2", true, true},    {"homeBonus", "1", "0", false, false},
        {"homeBonus", " 2\n", "2", true, true}, {"homeBonus", "3", "", true, true},
        {"homeBonus", "", "", true, true},      {"homeBonus", "two", "", true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " '" + step.argument + "'");
        // Without this, the file of the previous step would satisfy the saved-card check below.
        removeCardFile();
        EXPECT_EQ(screen->remoteAction(QLatin1String(step.action), QLatin1String(step.argument)),
                  QLatin1String(step.answer));
        EXPECT_EQ(card->bonus(1, 1), step.bonus1);
        EXPECT_EQ(card->bonus(1, 2), step.bonus2);
        EXPECT_FALSE(card->bonus(2, 1) || card->bonus(2, 2)) << "the visitor's lights stay off";
        auto saved = savedCard();
        ASSERT_TRUE(saved) << "every action writes the card, also one that changes nothing";
        EXPECT_EQ(saved->bonus(1, 2), step.bonus2);
    }
    // The visitor's lights were off through all the steps, so a single "2" must turn on both.
    EXPECT_EQ(screen->remoteAction(QStringLiteral("visitorBonus"), QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_TRUE(card->bonus(2, 1) && card->bonus(2, 2));
}

TEST_F(BasketballScreenTest, FoulActionsCountAndNeverGoBelowZero)
{
    // Fouls are kept as text on the card, and each action answers with the new count as text. At 0
    // a decrement stays at 0 and still answers "0".
    EXPECT_EQ(card->teamOneFouls(), QStringLiteral("0"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementHomeFouls"), QString()), QStringLiteral("0"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementHomeFouls"), QString()), QStringLiteral("1"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementHomeFouls"), QString()), QStringLiteral("2"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementHomeFouls"), QString()), QStringLiteral("1"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementVisitorFouls"), QString()), QStringLiteral("1"));
    EXPECT_EQ(screen->remoteAction(QStringLiteral("decrementVisitorFouls"), QString()), QStringLiteral("0"));
    EXPECT_EQ(savedCard()->teamOneFouls(), QStringLiteral("1"));

    // A fouls text that holds no number is left alone.
    for (const char* text : {"", " ", "x"}) {
        card->setTeamTwoFouls(QLatin1String(text));
        // An empty QString equals a null one in this comparison, so either passes as the answer
        // for text that cannot be counted.
        EXPECT_EQ(screen->remoteAction(QStringLiteral("incrementVisitorFouls"), QString()), QString()) << text;
        EXPECT_EQ(card->teamTwoFouls(), QLatin1String(text));
    }
    // Others reach the base with the argument trimmed, and the card is written.
    removeCardFile();
    screen->remoteAction(QStringLiteral("incrementHomeScoreBy2"), QStringLiteral(" \n"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("2"));
    EXPECT_EQ(savedCard()->teamOneScore(), QStringLiteral("2"));
}

TEST_F(BasketballScreenTest, ScoresHoldEighteenEntries)
{
    // These three values differ from a new game's, so the map is shown to read the live card and
    // not fixed defaults.
    card->setBonus(2, 1, true);
    card->setPossession(1);
    card->setTeamOneScore(QStringLiteral("145"));
    const QVariantMap scores = screen->scores();
    EXPECT_EQ(scores.size(), 18);
    // The type is checked apart from the value because toLongLong would also convert the text "1".
    // Fouls, scores and bonus lights travel as text, with the lights spelled "true" or "false".
    EXPECT_EQ(scores.value(QStringLiteral("possession")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(scores.value(QStringLiteral("possession")).toLongLong(), 1);
    EXPECT_EQ(scores.value(QStringLiteral("teamOneScore")), QStringLiteral("145"));
    EXPECT_EQ(scores.value(QStringLiteral("teamTwoBonus1")), QStringLiteral("true"));
    EXPECT_EQ(scores.value(QStringLiteral("teamTwoBonus2")), QStringLiteral("false"));
    EXPECT_EQ(scores.value(QStringLiteral("teamOneFouls")), QStringLiteral("0"));
    // A new game starts with the settings record's time-outs.
    EXPECT_EQ(scores.value(QStringLiteral("teamOneTimeOuts")), QString::number(screen->sportsData()->timeOuts()));
    EXPECT_EQ(scores.value(QStringLiteral("scoreboardState")), QStringLiteral("0"));
    EXPECT_TRUE(scores.value(QStringLiteral("gameClock")).toMap().contains(QStringLiteral("currentTime")));
    EXPECT_EQ(scores.value(QStringLiteral("macros")).typeId(), QMetaType::QVariantList);

    // The map is all or nothing: with one clock gone it comes back empty, not with the remaining
    // entries.
    screen->setTimeOutClock(nullptr);
    EXPECT_TRUE(screen->scores().isEmpty());
}

TEST_F(BasketballScreenTest, TeamPanelsReadAndWriteFoulsAndBonusLights)
{
    TeamViewController* home = screen->homeTeamController();
    TeamViewController* visitor = screen->visitorTeamController();
    ASSERT_TRUE(dynamic_cast<BasketballTeamViewController*>(home));
    // The screen tells the sides apart by the controller passed in, so the same key "fouls"
    // reaches team two here. The integer 7 is stored as the text "7" and read back as a number.
    screen->teamViewSetIntValueForKey(visitor, 7, QStringLiteral("fouls"));
    EXPECT_EQ(card->teamTwoFouls(), QStringLiteral("7"));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(visitor, QStringLiteral("fouls")), 7);
    EXPECT_EQ(savedCard()->teamTwoFouls(), QStringLiteral("7"));

    screen->teamViewSetIntValueForKey(home, 1, QStringLiteral("bonus2"));
    EXPECT_TRUE(card->bonus(1, 2));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(home, QStringLiteral("bonus2")), 1);
    // The light is on from the step above, so 2 has to switch it off and not merely leave it dark.
    screen->teamViewSetIntValueForKey(home, 2, QStringLiteral("bonus2"));
    EXPECT_FALSE(card->bonus(1, 2)) << "only 1 turns a light on";
    screen->teamViewSetIntValueForKey(home, 12, QStringLiteral("score"));
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("12"));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(home, QStringLiteral("score")), 12);

    // Another sport's card: nothing is read or written.
    auto generic = std::make_shared<TSGenericScoreCard>();
    // From here the fixture's card is no longer the one the screen shows, so the checks look at
    // the generic card. A newly built generic card supplies the expected untouched score.
    screen->setScoreCard(generic);
    // Done after the swap, so that only a write by the panel call below could bring the file back.
    removeCardFile();
    screen->teamViewSetIntValueForKey(home, 9, QStringLiteral("score"));
    EXPECT_EQ(generic->teamOneScore(), TSGenericScoreCard().teamOneScore());
    EXPECT_FALSE(cardFileExists());
    EXPECT_EQ(screen->teamViewIntegerValueForKey(home, QStringLiteral("timeOut")), 0);
    EXPECT_EQ(screen->remoteAction(QStringLiteral("homeBonus"), QStringLiteral("1")), QString());
    EXPECT_TRUE(screen->scores().isEmpty());
}

TEST_F(BasketballScreenTest, FoulReceiversWriteOnlyOnADifference)
{
    card->setTeamOneFouls(QStringLiteral("4"));
    removeCardFile();
    screen->setTeamOneFoulsIfNeedsUpdate(4);
    EXPECT_FALSE(cardFileExists()) << "an equal value writes nothing";
    screen->setTeamOneFoulsIfNeedsUpdate(5);
    EXPECT_EQ(card->teamOneFouls(), QStringLiteral("5"));
    // The existence check also flushes the background writer, so the read that follows finds a
    // finished file.
    ASSERT_TRUE(cardFileExists());
    EXPECT_EQ(savedCard()->teamOneFouls(), QStringLiteral("5"));

    // As numbers 04 and 4 are equal and nothing would change; as text they differ, so the card is
    // rewritten to "4".
    card->setTeamOneFouls(QStringLiteral("04"));
    screen->setTeamOneFoulsIfNeedsUpdate(4);
    EXPECT_EQ(card->teamOneFouls(), QStringLiteral("4")) << "compared as text";

    removeCardFile();
    screen->setTeamTwoFoulsStringIfNeedsUpdate(QStringLiteral("3"));
    EXPECT_EQ(card->teamTwoFouls(), QStringLiteral("3"));
    EXPECT_FALSE(cardFileExists()) << "the text form does not write the file";

    screen->setTeamTwoBonus2IfNeedsUpdate(true);
    EXPECT_TRUE(card->bonus(2, 2));
    EXPECT_FALSE(card->bonus(2, 1)) << "the receivers set each light alone";
    // The file was deleted above and the text receiver did not create one, so this save comes from
    // the bonus receiver.
    EXPECT_TRUE(savedCard()->bonus(2, 2));
}

TEST_F(BasketballScreenTest, PlayerReceiversAndTheLastPlayer)
{
    // The first argument is the team, 0 for home and 1 for guest, and the second is the player
    // slot. A change of a guest's fouls also makes that player the card's last player, with the
    // number and fouls of the slot.
    screen->setPlayerNumberStringIfNeedsUpdate(1, 3, QStringLiteral("23"));
    screen->setPlayerFoulsIfNeedsUpdate(1, 3, 2);
    EXPECT_EQ(card->stringValueForKey(QStringLiteral("guestPlayer3Fouls")), QStringLiteral("2"));
    EXPECT_EQ(card->lastPlayerNumber(), QStringLiteral("23"));
    EXPECT_EQ(card->lastPlayerFoul(), QStringLiteral("2"));

    screen->setPlayerNumberIfNeedsUpdate(0, 8, 11);
    screen->setPlayerFoulsStringIfNeedsUpdate(0, 8, QStringLiteral("4"));
    screen->setPlayerPointsIfNeedsUpdate(0, 8, 30);
    EXPECT_EQ(card->stringValueForKey(QStringLiteral("homePlayer8Number")), QStringLiteral("11"));
    EXPECT_EQ(card->stringValueForKey(QStringLiteral("homePlayer8Points")), QStringLiteral("30"));
    EXPECT_EQ(card->lastPlayerNumber(), QStringLiteral("23")) << "home fouls leave the last player";

    // Here the order is slot, number, team. Slot 6 is not accepted by this call and keeps its
    // blank, though the receivers above do reach slot 8. A team other than 1 counts as home, so
    // team 7 replaces the "5" in home slot 2 with "7" and the guest's "6" stays.
    screen->setPlayerNumber(6, QStringLiteral("99"), 0);
    EXPECT_EQ(card->stringValueForKey(QStringLiteral("homePlayer6Number")), QStringLiteral(" "));
    screen->setPlayerNumber(2, QStringLiteral("5"), 0);
    screen->setPlayerNumber(2, QStringLiteral("6"), 1);
    screen->setPlayerNumber(2, QStringLiteral("7"), 7);
    EXPECT_EQ(card->stringValueForKey(QStringLiteral("homePlayer2Number")), QStringLiteral("7"));
    EXPECT_EQ(card->stringValueForKey(QStringLiteral("guestPlayer2Number")), QStringLiteral("6"));
    screen->setPlayerFoulsIfNeedsUpdate(0, 9, 1); // no such slot
    screen->setPlayerFoulsIfNeedsUpdate(0, 0, 1);

    screen->setLastPlayerNumber(QStringLiteral("23"), QStringLiteral("2"), QStringLiteral("10"));
    EXPECT_EQ(card->lastPlayerPoints(), QStringLiteral("10"));
    // Leaving out the points keeps those already on the card, here "10" from the call before.
    screen->setLastPlayerNumber(QStringLiteral("4"), QStringLiteral("1"));
    EXPECT_EQ(card->lastPlayerNumber(), QStringLiteral("4"));
    EXPECT_EQ(card->lastPlayerPoints(), QStringLiteral("10"));
}

TEST_F(BasketballScreenTest, ReceiversCalledOffTheMainThreadChangeTheCardOnIt)
{
    std::thread decoder([this] {
        screen->setTeamOneFoulsIfNeedsUpdate(6);
        screen->setTeamOneBonus1IfNeedsUpdate(true);
        screen->setPlayerPointsStringIfNeedsUpdate(1, 1, QStringLiteral("17"));
    });
    // Joining here works only because the receivers post their work and return. If they waited for
    // the main thread, which is blocked in the join, neither thread could go on.
    decoder.join();
    EXPECT_EQ(card->teamOneFouls(), QStringLiteral("0")) << "queued for the main thread";
    // Waiting lets the main thread run the queued calls. The points were posted last, so once they
    // show, the fouls and the bonus light posted before them are expected to be in place too.
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] { return card->stringValueForKey(QStringLiteral("guestPlayer1Points")) == QLatin1String("17"); }, 2000));
    EXPECT_EQ(card->teamOneFouls(), QStringLiteral("6"));
    EXPECT_TRUE(card->bonus(1, 1));
}

TEST_F(BasketballScreenTest, SlideElementsBindByName)
{
    auto textNamed = [](const QString& name, const QString& text) {
        auto element = std::make_shared<TSTextElement>();
        element->setDisplayName(name);
        element->replaceTextContentsWithString(text);
        return element;
    };
    auto foul = textNamed(QStringLiteral("lastPlayerFoul"), QStringLiteral("F"));
    screen->bindElement(foul);
    // This must stop the test on failure, because first() on an empty list is not allowed. The
    // later bindings use value(0), which gives an empty variant instead.
    ASSERT_EQ(foul->dynamicProperties().size(), 1);
    QVariantMap binding = foul->dynamicProperties().first().toMap();
    EXPECT_EQ(binding.value(QStringLiteral("key")), QStringLiteral("lastPlayerFoul"));
    EXPECT_EQ(binding.value(QStringLiteral("token")), QStringLiteral("TStokenTS"));
    EXPECT_EQ(TSObject::objectFromVariant(binding.value(QStringLiteral("object"))).object, card.get());
    // Binding replaces the element's own "F" with the token, the same text that the binding names
    // as its token.
    EXPECT_EQ(foul->text(), QStringLiteral("TStokenTS"));

    auto shot = textNamed(QStringLiteral("shotClock"), QStringLiteral("24"));
    screen->bindElement(shot);
    binding = shot->dynamicProperties().value(0).toMap();
    EXPECT_EQ(binding.value(QStringLiteral("key")), QStringLiteral("shotClock"));
    // The cast gives the address of the screen's TSObject part, the pointer type the binding
    // holds, so the two can be compared.
    EXPECT_EQ(TSObject::objectFromVariant(binding.value(QStringLiteral("object"))).object,
              static_cast<TSObject*>(screen.get()))
        << "the shot clock is the screen's text, not the card's";

    // A shape has no text to replace, so its binding carries a key but no token.
    auto light = std::make_shared<TSShapeElement>();
    light->setDisplayName(QStringLiteral("teamTwoBonus2"));
    screen->bindElement(light);
    binding = light->dynamicProperties().value(0).toMap();
    EXPECT_EQ(binding.value(QStringLiteral("key")), QStringLiteral("teamTwoBonus2"));
    EXPECT_FALSE(binding.contains(QStringLiteral("token")));

    // A name that matches no key leaves the element's text as it was.
    auto other = textNamed(QStringLiteral("sponsor"), QStringLiteral("Acme"));
    screen->bindElement(other);
    EXPECT_EQ(other->text(), QStringLiteral("Acme"));
}

TEST_F(BasketballScreenTest, GamePanelHoldsTheScreensClocksAndPossession)
{
    auto* panel = dynamic_cast<PossessionPeriodClockGameViewController*>(screen->gameViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->delegate(), screen.get());
    EXPECT_EQ(panel->dataSource(), screen.get());
    EXPECT_EQ(panel->possessionController()->dataSource(), screen.get());
    panel->view();
    EXPECT_EQ(panel->gameClockControl()->displayedClock(), screen->gameClock());
    EXPECT_EQ(panel->timeOutClockControl()->displayedClock(), screen->timeOutClock());
    EXPECT_EQ(panel->auxClockControl()->displayedClock(), screen->auxClock());
    // The toggles show the screen's button titles.
    EXPECT_EQ(panel->timeOutClockControl()->gameClockStartStopButton()->text(), screen->timeOutButtonTitle());
    EXPECT_EQ(panel->auxClockControl()->gameClockStartStopButton()->text(), screen->auxButtonTitle());

    // Panel to screen: selecting the first side and reporting it stores possession 0.
    panel->possessionController()->possessionView()->setFirstSelected(true);
    panel->possessionController()->updateSelectedState(panel->possessionController()->possessionView());
    EXPECT_EQ(screen->integerValueForKey(QStringLiteral("possession")), 0);
    // Screen to panel: possession 1 belongs to the other side, and the panel takes it over when
    // updateControls runs, which clears the first side.
    screen->setIntegerValue(1, QStringLiteral("possession"));
    panel->updateControls();
    EXPECT_FALSE(panel->possessionController()->isFirstSelected());
}
