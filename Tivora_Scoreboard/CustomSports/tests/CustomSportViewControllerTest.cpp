// The custom and Australian football screens alone on a bundle in a
// temporary folder: the controls document and the panels built from it, the
// values in the score card, the slide bindings by name, the clocks, the
// remote actions and the panel layout.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "ClockViewController.h"
#include "CustomCollectionObject.h"
#include "CustomControlsDocument.h"
#include "CustomGameViewController.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "CustomScoreboardCue.h"
#include "CustomSportViewController.h"
#include "CustomTeamViewController.h"
#include "GamePossessionViewController.h"
#include "NumberDisplayController.h"
#include "SportScreenOnBundle.h"
#include "TSClocksController.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TSUserDefaults.h"

namespace {

// Applies the type first, so the title and numbers set after it have the last word. With min and
// max both left at 0 a number control has no limits: "Shots" below takes 15 and even the largest
// 64-bit value, while "Score" with 0 and 10 is held to that range.
std::shared_ptr<CustomControlDescription> control(CustomControlType type, const QString& title, qint64 min = 0,
                                                  qint64 max = 0, qint64 initial = 0)
{
    auto description = std::make_shared<CustomControlDescription>();
    description->applyControlType(type);
    description->setTitle(title);
    description->setMin(min);
    description->setMax(max);
    description->setInitial(initial);
    return description;
}

// Starts with the text "x", so a test can tell whether binding replaced the text with the token or
// left the element alone.
std::shared_ptr<TSTextElement> textElement(const QString& name)
{
    auto element = std::make_shared<TSTextElement>();
    element->setDisplayName(name);
    element->setTextStorage(TSAttributedString(QStringLiteral("x")));
    return element;
}

std::shared_ptr<TSShapeElement> shapeElement(const QString& name)
{
    auto element = std::make_shared<TSShapeElement>();
    element->setDisplayName(name);
    return element;
}

// Gives the binding only when there is exactly one. No binding and several bindings both come out
// as an empty map, so an element bound twice fails the checks that expect an object or a key.
QVariantMap onlyBinding(const std::shared_ptr<TSShapeElement>& element)
{
    const QVariantList list = element->dynamicProperties();
    return list.size() == 1 ? list.first().toMap() : QVariantMap();
}

// The raw pointer is borrowed and serves only for comparing identity: the tests check that the
// slide element points at the very object in the score card or at the clock, not at an equal one.
TSObject* boundObject(const std::shared_ptr<TSShapeElement>& element)
{
    return TSObject::objectFromVariant(onlyBinding(element).value(QStringLiteral("object"))).object;
}

QString boundKey(const std::shared_ptr<TSShapeElement>& element)
{
    return onlyBinding(element).value(QStringLiteral("key")).toString();
}

// Null when the index is past the end or the control there is of another kind, such as a clock.
// The index is the position in the document's control list.
NumberDisplayController* numberControl(TeamViewController* panel, qsizetype index)
{
    const auto list = panel->controls();
    return index < list.size() ? dynamic_cast<NumberDisplayController*>(list[index]) : nullptr;
}

// Adds to the bundle fixture a way to start from a chosen controls document and short lookups into
// the score card. Base members need this-> or Base:: here, because the base class depends on the
// template parameters.
template <typename Screen, TSSportMode Mode>
class CustomScreenOnBundle : public SportScreenOnBundle<Screen, Mode> {
protected:
    using Base = SportScreenOnBundle<Screen, Mode>;
    // The document written as the bundle's controls file, then a new screen on it.
    void openWith(const std::shared_ptr<CustomControlsDocument>& document)
    {
        // The old screen goes before the file is replaced, so it is no longer alive to write to
        // the bundle while the new screen is being prepared.
        this->screen.reset();
        TSError error;
        const QString name = TSSportModeName(Mode) + QStringLiteral(".sbcntrl");
        // A failed ASSERT returns from this helper only, not from the calling test. It also
        // requires the helper to return void.
        ASSERT_TRUE(document->writeToURL(this->file(name), CustomControlsDocumentType, &error));
        Base::open();
    }
    // Asks the current screen each time, because openWith() and open() put a new screen, and with
    // it a new card, in place of the old one.
    std::shared_ptr<CustomScoreCard> card() const { return this->screen->customScoreCard(); }
    std::shared_ptr<CustomScoreObject> teamScore(qsizetype team, const QString& key) const
    {
        // The team index is zero-based and must exist: value() yields a null pointer past the end,
        // and that pointer is used at once. An unknown key is fine and gives null.
        for (const auto& score : card()->teams().value(team)->scores())
            if (score->key() == key)
                return score;
        return nullptr;
    }
    std::shared_ptr<CustomScoreObject> gameScore(qsizetype group, const QString& key) const
    {
        // The group must exist, as with the teams. An ungrouped document has the single group 0.
        // Null for an unknown key is a result that tests rely on, for example to show that a clock
        // has no stored value.
        for (const auto& score : card()->gameProperties().value(group)->scores())
            if (score->key() == key)
                return score;
        return nullptr;
    }
    // Sends one action as the remote would, with its comma-separated argument, and returns the
    // text answer. An empty answer means that no panel was addressed, or that the action has
    // nothing to report, as with newGame.
    QString remote(const char* action, const char* argument)
    {
        return this->screen->remoteAction(QString::fromLatin1(action), QString::fromLatin1(argument));
    }
};

using CustomScreenTest = CustomScreenOnBundle<CustomSportViewController, TSSportMode::CustomSport>;

// The common document of most tests. Values are looked up by a key made from the title: "Shot
// Clock" is found as shot_clock. The order of the controls matters, because tests reach them by
// index: Score 0 and Fouls 1 for a team, Period 0 and Shot Clock 2 for a game.
std::shared_ptr<CustomControlsDocument> scoreDocument(qint64 teams = 2)
{
    auto document = std::make_shared<CustomControlsDocument>();
    document->setNumberOfTeams(teams);
    auto score = control(CustomControlType::number, QStringLiteral("Score"), 0, 10);
    // Two values give the panel two increase buttons, +1 and +2.
    score->setValues(QStringLiteral("1,2"));
    // Fouls has no limits but starts at 5, which lets a test tell an initial value from a plain
    // zero.
    document->setTeamControls({score, control(CustomControlType::number, QStringLiteral("Fouls"), 0, 0, 5)});
    document->setGameControls({control(CustomControlType::number, QStringLiteral("Period"), 1, 4, 1),
                               control(CustomControlType::possession, QStringLiteral("Possession")),
                               control(CustomControlType::clock, QStringLiteral("Shot Clock")),
                               control(CustomControlType::horn, QStringLiteral("Horn"))});
    return document;
}

} // namespace

// The fixture opens the screen on a bundle without a controls file, so everything checked here
// comes from the defaults: two teams, no game panel and no auxiliary panel.
TEST_F(CustomScreenTest, AFirstOpenMakesTheDefaultControlsFile)
{
    EXPECT_EQ(screen->sportMode(), TSSportMode::CustomSport);
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{8, 1}));
    EXPECT_EQ(screen->controlsDocumentPath(), file(QStringLiteral("Custom.sbcntrl")));
    const QByteArray saved = TSTestSupport::readFile(file(QStringLiteral("Custom.sbcntrl")));
    // Checked in the raw bytes, so the spelling and the order of the attributes in the file count
    // as well as their values.
    EXPECT_TRUE(saved.contains("numberOfTeams=\"2\" isGrouped=\"false\" groupedBy=\"2\"")) << saved.constData();
    ASSERT_TRUE(screen->document());
    EXPECT_EQ(screen->teamViewControllers().size(), 2);
    EXPECT_TRUE(screen->gamesViewControllers().isEmpty());
    EXPECT_TRUE(screen->auxViewControllers().isEmpty());
    // Tags count from 1 while the list counts from 0, so the second panel has tag 2 and the
    // default name "Team 2".
    EXPECT_EQ(screen->teamViewControllers()[1]->tag(), 2);
    EXPECT_EQ(screen->teamViewControllers()[1]->teamName(), QStringLiteral("Team 2"));
    EXPECT_TRUE(screen->hasRemote());
    EXPECT_EQ(card()->teams().size(), 2);
    // The card has one set of game values even though the default document builds no game panel.
    EXPECT_EQ(card()->gameProperties().size(), 1);
    const QVariantMap scores = screen->scores();
    EXPECT_EQ(scores.keys(), (QStringList{"clocks", "configure", "macros", "scoreCard"}));
    // Compares pointers: the entry under "configure" is the screen's own document, not a copy of
    // it.
    EXPECT_EQ(TSXMLObjectCast<CustomControlsDocument>(scores.value(QStringLiteral("configure"))), screen->document());
    auto cue = std::dynamic_pointer_cast<CustomScoreboardCue>(screen->representedObject());
    ASSERT_TRUE(cue);
    // The cast turns the screen into the base-class pointer that the cue hands out, so that the
    // two addresses can be compared.
    EXPECT_EQ(cue->customMenuDataSource(), static_cast<CustomMenuDataSource*>(screen.get()));
}

TEST_F(CustomScreenTest, AnUnreadableControlsFileIsKeptAside)
{
    screen.reset();
    ASSERT_TRUE(TSTestSupport::writeFile(file(QStringLiteral("Custom.sbcntrl")), "<broken"));
    open();
    // The bytes must survive unchanged under the new name, since the screen then goes on with the
    // default document in place of the broken one.
    EXPECT_EQ(TSTestSupport::readFile(file(QStringLiteral("Custom.sbcntrl.unreadable"))), QByteArray("<broken"));
    ASSERT_TRUE(screen->document());
    EXPECT_EQ(screen->teamViewControllers().size(), 2);
}

TEST_F(CustomScreenTest, TeamValuesAreClampedStoredAndSaved)
{
    openWith(scoreDocument());
    CustomTeamViewController* one = screen->teamViewControllers()[0];
    ASSERT_EQ(one->controls().size(), 2);
    NumberDisplayController* score = numberControl(one, 0);
    ASSERT_TRUE(score);
    score->view();
    EXPECT_EQ(score->increaseButtons().size(), 2);
    EXPECT_EQ(score->increaseButtons()[1]->text(), QStringLiteral("+2"));
    // The same 5 is expected in two places, the panel's number and the card's text. Values are
    // stored in the card as strings.
    EXPECT_EQ(numberControl(one, 1)->integerValue(), 5) << "a new team starts at the initial value";
    EXPECT_EQ(teamScore(0, QStringLiteral("fouls"))->value(), QStringLiteral("5"));

    // The score starts at 0, so one click on +2 stores "2". The file is read straight afterwards
    // without running the event loop, so the save has to happen within the click.
    score->increaseButtons()[1]->click();
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("2"));
    auto saved = savedCard<CustomScoreCard>(QStringLiteral("CustomScoreCard.xml"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->teams()[0]->scores()[0]->value(), QStringLiteral("2"));

    // Score is limited to 0 to 10: 5 stays, 15 becomes 10 and -3 becomes 0. The largest 64-bit
    // value also has to end at 10 and must not wrap around on the way.
    const struct {
        qint64 value;
        const char* stored;
    } rows[] = {{5, "5"}, {15, "10"}, {-3, "0"}, {std::numeric_limits<qint64>::max(), "10"}};
    for (const auto& row : rows) {
        screen->teamViewSetIntValueForKey(one, row.value, QStringLiteral("score"));
        EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QString::fromLatin1(row.stored)) << row.value;
    }
    // The same value again writes nothing.
    ASSERT_TRUE(removeSaved(QStringLiteral("CustomScoreCard.xml")));
    // The last row above left 10 in the card, so this call changes nothing. The file was deleted
    // just before, and if it came back, that would show a needless write.
    screen->teamViewSetIntValueForKey(one, 10, QStringLiteral("score"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("CustomScoreCard.xml"))));
    // A key that no control has is ignored on writing and reads as 0.
    screen->teamViewSetIntValueForKey(one, 3, QStringLiteral("nothing"));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(one, QStringLiteral("nothing")), 0);
    // Text that is no number, which a card can hold because values are strings, also reads as 0.
    teamScore(1, QStringLiteral("score"))->setValue(QStringLiteral("abc"));
    EXPECT_EQ(screen->teamViewIntegerValueForKey(screen->teamViewControllers()[1], QStringLiteral("score")), 0);

    // Names: from the card, else "Team Name"; typed names are stored.
    one->teamNameTextField()->setText(QStringLiteral("Lions"));
    // setText() on a line edit does not send returnPressed, so the test emits the signal itself to
    // stand for the Enter key.
    emit one->teamNameTextField()->returnPressed();
    EXPECT_EQ(card()->teams()[0]->name(), QStringLiteral("Lions"));
    // There are only two teams, so index 7 must pass without effect.
    screen->setTeamNameWithIndex(7, QStringLiteral("nobody"));
    screen->setTeamNameWithIndex(1, QStringLiteral("Tigers"));
    // Runs the event loop for a moment before the panel and the file are read, so that updates
    // still waiting there can arrive.
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(screen->teamViewControllers()[1]->teamName(), QStringLiteral("Tigers"));
    EXPECT_EQ(savedCard<CustomScoreCard>(QStringLiteral("CustomScoreCard.xml"))->teams()[1]->name(), QStringLiteral("Tigers"));

    // A restart brings the values and names back.
    open();
    // The stored 10 has to win over the control's initial value 0 when the screen is built from
    // the saved card.
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("10"));
    EXPECT_EQ(screen->teamViewControllers()[0]->teamName(), QStringLiteral("Lions"));
    EXPECT_EQ(numberControl(screen->teamViewControllers()[0], 0)->integerValue(), 10);
}

TEST_F(CustomScreenTest, SlideElementsBindByName)
{
    openWith(scoreDocument(3));
    card()->teams()[2]->setName(QStringLiteral("Third"));
    auto third = textElement(QStringLiteral("3_name"));
    screen->bindElement(third);
    // Numbers in slide names count from 1: "3_name" means the team at index 2.
    EXPECT_EQ(boundObject(third), card()->teams()[2].get());
    EXPECT_EQ(boundKey(third), QStringLiteral("name"));
    // The token takes the place of the original "x" in a bound text element.
    EXPECT_EQ(third->text(), QStringLiteral("TStokenTS"));
    auto fourth = textElement(QStringLiteral("4_name"));
    screen->bindElement(fourth);
    // The document has three teams, so a fourth is neither bound nor given the token text.
    EXPECT_TRUE(fourth->dynamicProperties().isEmpty());
    EXPECT_EQ(fourth->text(), QStringLiteral("x"));
    // Numbers below 1 fall back to the first team. "0_score" would be index -1 and "-4_score"
    // index -5, yet both end at index 0, just like "1_score".
    for (const char* name : {"0_score", "1_score", "-4_score"}) {
        auto element = textElement(QString::fromLatin1(name));
        screen->bindElement(element);
        EXPECT_EQ(boundObject(element), teamScore(0, QStringLiteral("score")).get()) << name;
        EXPECT_EQ(boundKey(element), QStringLiteral("value")) << name;
    }
    // A name binds only as a whole number, an underscore and a key. A letter or nothing before the
    // underscore, no underscore at all, or a space after the digit leaves the element untouched.
    for (const char* name : {"x_score", "_score", "score", "1 _score"}) {
        auto element = textElement(QString::fromLatin1(name));
        screen->bindElement(element);
        EXPECT_TRUE(element->dynamicProperties().isEmpty()) << name;
    }
    // The first game panel's clock titled Shot Clock, by its number "1".
    auto clock = textElement(QStringLiteral("1_shot_clock"));
    screen->bindElement(clock);
    ASSERT_TRUE(screen->gamesViewControllers().size() == 1);
    // Index 2 is the third game control of scoreDocument(), the shot clock. The binding has to
    // point at the clock object itself, not at a value in the card.
    auto* shotClock = qobject_cast<ClockViewController*>(screen->gamesViewControllers()[0]->controls()[2]);
    ASSERT_TRUE(shotClock && shotClock->clock());
    EXPECT_EQ(boundObject(clock), shotClock->clock().get());
    EXPECT_EQ(boundKey(clock), QStringLiteral("currentTime"));
    // For clocks the number must be written exactly as "1"; the padded "01" finds nothing.
    auto padded = textElement(QStringLiteral("01_shot_clock"));
    screen->bindElement(padded);
    EXPECT_TRUE(padded->dynamicProperties().isEmpty());
    // Game values and switches of possession.
    auto period = textElement(QStringLiteral("1_period"));
    screen->bindElement(period);
    EXPECT_EQ(boundObject(period), gameScore(0, QStringLiteral("period")).get());
    // An empty key stands for no binding. An index in brackets selects a switch: [1] gives
    // switch_1, while [0] and the out-of-range [7] both give switch_0. Without brackets the plain
    // value is bound. A letter as index or a missing closing bracket binds nothing.
    const struct {
        const char* name;
        const char* key;
    } shapes[] = {{"1_possession[1]", "switch_1"}, {"1_possession[0]", "switch_0"}, {"1_possession[7]", "switch_0"},
                  {"1_possession[x]", ""}, {"1_possession", "value"}, {"1_possession[1", ""}};
    for (const auto& row : shapes) {
        auto shape = shapeElement(QString::fromLatin1(row.name));
        screen->bindElement(shape);
        EXPECT_EQ(boundKey(shape), QString::fromLatin1(row.key)) << row.name;
        if (*row.key) {
            EXPECT_EQ(boundObject(shape), gameScore(0, QStringLiteral("possession")).get()) << row.name;
        }
    }
    // A team's own key wins over the game's.
    auto fouls = shapeElement(QStringLiteral("2_fouls"));
    screen->bindElement(fouls);
    EXPECT_EQ(boundObject(fouls), teamScore(1, QStringLiteral("fouls")).get());
}

TEST_F(CustomScreenTest, RemoteActionsAddressPanelsByText)
{
    auto document = scoreDocument();
    auto unbounded = control(CustomControlType::number, QStringLiteral("Shots"));
    // Shots comes after Score and Fouls, so it is control 2 of each team panel, the index read
    // after the table.
    document->setTeamControls(document->teamControls() << unbounded);
    openWith(document);
    // Panel numbers in remote arguments count from 0, unlike those in slide names, and the words
    // Team and Game are matched with their capital letter. An unknown panel answers with nothing,
    // an unknown value key with "0", and starting or resetting an unknown clock with "00:00".
    const struct {
        const char* action;
        const char* argument;
        const char* answer;
    } rows[] = {
        {"setValue", "Team,0,score,5", "5"},
        {"setValue", "Team,0,score,15", "10"},
        {"setValue", "Team,0,score,-3", "0"},
        {"setValue", "Team,1,shots,15", "15"},
        {"setValue", "Team,7,score,5", ""},
        {"setValue", "Team,-1,score,5", ""},
        {"setValue", "Team", ""},
        {"setValue", "Home,0,score,5", ""},
        {"setValue", "team,0,score,5", ""},
        {"setValue", "Team,0,nothing,5", "0"},
        {"increment", "Team,0,score", "0"},
        {"increment", "Team,0,score,4", "4"},
        {"decrement", "Team,0,score,1", "3"},
        {"decrement", "Team,0,score,-9223372036854775808", "10"},
        {"increment", "Team,1,shots,9223372036854775807", "9223372036854775807"},
        {"increment", "Team,1,shots,1", "9223372036854775807"},
        {"setValue", "Team,1,shots,0", "0"},
        {"switch", "Team,1,shots", "1"},
        {"switch", "Team,1,shots", "0"},
        {"setValue", "Team,1,shots,4", "4"},
        {"switch", "Team,1,shots", "5"},
        {"switch", "Game,0,possession", "1"},
        {"switch", "Game,0,possession", "0"},
        {"setValue", "Game,0,period,9", "4"},
        {"setValue", "Game,1,period,2", ""},
        {"clockStatus", "Game,0,nothing", "0"},
        {"startClock", "Game,0,nothing", "00:00"},
        {"resetClock", "Game,0,nothing", "00:00"},
    };
    // The rows share one screen and must run in order. The score goes 5, 10, 0, stays 0 on an
    // increment without an amount, then 4 and 3. Subtracting the smallest 64-bit number from 3
    // would overflow, so it stops at the maximum 10. Shots likewise stays at the largest number
    // when 1 is added, and its last switch turns 4 into 5.
    for (const auto& row : rows)
        EXPECT_EQ(remote(row.action, row.argument), QString::fromLatin1(row.answer)) << row.action << " " << row.argument;
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(numberControl(screen->teamViewControllers()[1], 2)->integerValue(), 5) << "the panel shows the remote's value";
    // The remote asked for period 9, which the limits 1 to 4 cut to 4, and that value is the one
    // in the file. Period is the first game score because it is the first game control.
    EXPECT_EQ(savedCard<CustomScoreCard>(QStringLiteral("CustomScoreCard.xml"))->gameProperties()[0]->scores()[0]->value(),
              QStringLiteral("4"));

    // The shot clock by its key.
    EXPECT_EQ(remote("clockStatus", "Game,0,shot_clock"), QStringLiteral("0"));
    EXPECT_EQ(remote("clockDuration", "Game,0,shot_clock,0:30"), QStringLiteral("0:30"));
    // With ungrouped teams the clock key has no panel number in front.
    auto timer = screen->timerForClockKey(QStringLiteral("shot_clock"));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->name(), QStringLiteral("Shot Clock"));
    remote("startClock", "Game,0,shot_clock");
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(remote("clockStatus", "Game,0,shot_clock"), QStringLiteral("1"));
    EXPECT_EQ(remote("clockDuration", "Game,0,shot_clock,0:45"), QStringLiteral("0:45"));
    EXPECT_FALSE(timer->isRunning()) << "a new duration stops the clock";
    // A reset does not return to the 0:45 just sent by the remote but to the clock's own start
    // time of 20:00.
    EXPECT_EQ(remote("resetClock", "Game,0,shot_clock"), QStringLiteral("20:00"));
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(timer->currentTime(), QStringLiteral("20:00"));
}

TEST_F(CustomScreenTest, ANewGameResetsOneGroup)
{
    auto document = scoreDocument(4);
    document->setIsGrouped(true);
    document->setGroupedBy(2);
    openWith(document);
    // Four teams in groups of two make two games, each with its own period, clock and possession.
    ASSERT_EQ(screen->gamesViewControllers().size(), 2);
    for (qsizetype team = 0; team < 4; ++team)
        screen->teamViewSetIntValueForKey(screen->teamViewControllers()[team], 7, QStringLiteral("score"));
    EXPECT_EQ(remote("setValue", "Game,1,period,3"), QStringLiteral("3"));
    EXPECT_EQ(remote("setValue", "Game,0,period,3"), QStringLiteral("3"));
    // Group 1 counts from 0 and covers the teams from 1 x 2 = 2 to 3. Only those two may lose
    // their score of 7.
    EXPECT_EQ(remote("newGame", "1"), QString());
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("7"));
    EXPECT_EQ(teamScore(1, QStringLiteral("score"))->value(), QStringLiteral("7"));
    EXPECT_EQ(teamScore(2, QStringLiteral("score"))->value(), QStringLiteral("0"));
    EXPECT_EQ(teamScore(3, QStringLiteral("score"))->value(), QStringLiteral("0"));
    EXPECT_EQ(gameScore(0, QStringLiteral("period"))->value(), QStringLiteral("3"));
    // A new game puts the period back to its initial value 1, not to 0.
    EXPECT_EQ(gameScore(1, QStringLiteral("period"))->value(), QStringLiteral("1"));
    EXPECT_EQ(savedCard<CustomScoreCard>(QStringLiteral("CustomScoreCard.xml"))->teams()[2]->scores()[0]->value(),
              QStringLiteral("0"));
    // Neither group exists. With the second one, multiplying by the group size of 2 would not fit
    // into 64 bits, so it also covers the overflow case.
    for (const char* group : {"5", "9223372036854775807"})
        EXPECT_EQ(remote("newGame", group), QString()) << group;
    // Grouped timers are named per game panel.
    ASSERT_TRUE(screen->timerForClockKey(QStringLiteral("1_shot_clock")));
    // The number of the game panel, counted from 1, goes in front of both the key and the
    // displayed name.
    EXPECT_EQ(screen->timerForClockKey(QStringLiteral("2_shot_clock"))->name(), QStringLiteral("2_Shot Clock"));
    EXPECT_FALSE(screen->timerForClockKey(QStringLiteral("shot_clock")));
    // The remote names the panel by its index and uses the key without a number, so
    // "Game,1,shot_clock" reaches the timer known as 2_shot_clock.
    EXPECT_EQ(remote("clockStatus", "Game,1,shot_clock"), QStringLiteral("0"));
    EXPECT_EQ(remote("clockDuration", "Game,1,shot_clock,0:10"), QStringLiteral("0:10"));
    TSTestSupport::processEventsFor(20);
    const auto second = screen->timerForClockKey(QStringLiteral("2_shot_clock"));
    EXPECT_EQ(second->currentTime(), second->format()->stringFromSeconds(10.0)) << "ten seconds in the clock's own format";
    EXPECT_FALSE(second->isRunning());
}

TEST_F(CustomScreenTest, GroupCountsAndLayout)
{
    const struct {
        qint64 teams;
        bool grouped;
        bool gameControls;
        // The first number is the count of game panels, the second the teams left over. Five teams
        // by 2 give 5 / 2 = 2 games and 1 team over; ungrouped they share one game. Without game
        // controls both are 0. The group size is not set here, so the default of 2 applies.
        std::pair<qint64, qint64> groups;
    } rows[] = {
        {5, true, true, {2, 1}}, {5, false, true, {1, 0}}, {5, true, false, {0, 0}}, {4, true, true, {2, 0}},
    };
    for (const auto& row : rows) {
        auto document = scoreDocument(row.teams);
        document->setIsGrouped(row.grouped);
        if (!row.gameControls)
            document->setGameControls({});
        openWith(document);
        EXPECT_EQ(screen->gameGroupCount(), row.groups) << row.teams << row.grouped << row.gameControls;
    }

    // Five teams, not grouped, by 2: stacks of three, the second with one empty view.
    auto five = scoreDocument(5);
    five->setAuxilaryControls({control(CustomControlType::number, QStringLiteral("Fouls"))});
    openWith(five);
    QWidget* area = screen->teamControlsView();
    auto* stacks = area->findChild<QWidget*>(QStringLiteral("teamStacks"));
    ASSERT_TRUE(stacks);
    // Direct children only, so that widgets nested deeper in the panels do not add to the count.
    const auto rowsOfTeams = stacks->findChildren<QWidget*>(QStringLiteral("teamStack"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rowsOfTeams.size(), 2);
    // Two stacks of three have 6 places for 5 teams, which leaves one place to fill.
    EXPECT_EQ(rowsOfTeams[1]->findChildren<QWidget*>(QStringLiteral("emptyView"), Qt::FindDirectChildrenOnly).size(), 1);
    // Index 3 is the first panel after the three of the first stack, 0 to 2.
    EXPECT_EQ(screen->teamViewControllers()[3]->view()->parentWidget(), rowsOfTeams[1]);
    EXPECT_NE(screen->auxViewControllers()[0]->view()->parentWidget(), rowsOfTeams[0]) << "stacks of three get no auxiliary panel";
    EXPECT_EQ(screen->gamesViewControllers()[0]->view()->parentWidget(), stacks->parentWidget());

    // Four teams grouped by 2: two groups side by side, each above its game panel.
    auto four = scoreDocument(4);
    four->setIsGrouped(true);
    four->setAuxilaryControls({control(CustomControlType::number, QStringLiteral("Fouls"))});
    openWith(four);
    area = screen->teamControlsView();
    auto* grid = area->findChild<QWidget*>(QStringLiteral("groupGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->layout()->contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(grid->layout()->spacing(), 8);
    const auto groupRows = grid->findChildren<QWidget*>(QStringLiteral("groupRow"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groupRows.size(), 1);
    EXPECT_EQ(groupRows[0]->layout()->spacing(), 8);
    const auto groups = groupRows[0]->findChildren<QWidget*>(QStringLiteral("groupView"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(groups.size(), 2);
    // Panel 2 is the first of the second group, so its parent is that group's stack. The auxiliary
    // panel with index 1 joins it there, while the game panel sits beside the stack in the group
    // view.
    QWidget* secondStack = screen->teamViewControllers()[2]->view()->parentWidget();
    EXPECT_EQ(secondStack->parentWidget(), groups[1]);
    EXPECT_EQ(screen->auxViewControllers()[1]->view()->parentWidget(), secondStack);
    EXPECT_EQ(screen->gamesViewControllers()[1]->view()->parentWidget(), groups[1]);
    // A second pass leaves one set of containers.
    screen->layoutTeamControls();
    // The search goes through the whole area at any depth, so a container left behind by the first
    // layout would raise the count to 2.
    EXPECT_EQ(area->findChildren<QWidget*>(QStringLiteral("groupGrid")).size(), 1);

    // Lowering the teams from 4 to 2 at the editor's close removes panels 3 and 4.
    screen->document()->setNumberOfTeams(2);
    // Changing the document only marks the screen as out of date. The panels, the card and the
    // saved file follow when the editor is hidden.
    EXPECT_TRUE(screen->needsToUpdate());
    screen->hideEditorView();
    EXPECT_FALSE(screen->needsToUpdate());
    EXPECT_EQ(screen->teamViewControllers().size(), 2);
    EXPECT_EQ(card()->teams().size(), 2);
    EXPECT_EQ(savedCard<CustomScoreCard>(QStringLiteral("CustomScoreCard.xml"))->teams().size(), 2);
}

TEST_F(CustomScreenTest, ARebuildKeepsTheGameGoing)
{
    openWith(scoreDocument());
    screen->teamViewSetIntValueForKey(screen->teamViewControllers()[0], 6, QStringLiteral("score"));
    EXPECT_EQ(remote("setValue", "Game,0,period,3"), QStringLiteral("3"));
    // A new team control with initial 5 and a new game control with initial 5.
    auto document = screen->document();
    // The document is the one the screen uses, so the change takes effect without writing and
    // reopening the file.
    document->setTeamControls(document->teamControls() << control(CustomControlType::number, QStringLiteral("Corners"), 0, 0, 5));
    document->setGameControls(document->gameControls() << control(CustomControlType::number, QStringLiteral("Down"), 0, 0, 5));
    // Posts by hand the notification that tells the screen of a changed configuration;
    // hideEditorView() then does the rebuild.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("configurationDidChangeNotification"));
    EXPECT_TRUE(screen->needsToUpdate());
    screen->hideEditorView();
    EXPECT_EQ(teamScore(0, QStringLiteral("corners"))->value(), QStringLiteral("5"));
    // A game control added during a game starts at 0 despite its initial 5, whereas the new team
    // control above does take its initial value.
    EXPECT_EQ(gameScore(0, QStringLiteral("down"))->value(), QStringLiteral("0"));
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("6"));
    EXPECT_EQ(gameScore(0, QStringLiteral("period"))->value(), QStringLiteral("3")) << "a settings change keeps game values";
    EXPECT_EQ(screen->teamViewControllers()[0]->controls().size(), 3);
    // The four controls of scoreDocument() plus Down.
    EXPECT_EQ(screen->gamesViewControllers()[0]->controls().size(), 5);
    EXPECT_FALSE(gameScore(0, QStringLiteral("shot_clock"))) << "clocks keep no game value";

    // A number changed into a clock is replaced in place.
    auto games = document->gameControls();
    // Replaces Period, the first game control. The panel at index 0 must then be of the clock
    // class, not the old number panel kept under a new title.
    games[0] = control(CustomControlType::clock, QStringLiteral("Game Clock"));
    document->setGameControls(games);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("configurationDidChangeNotification"));
    screen->hideEditorView();
    EXPECT_TRUE(qobject_cast<ClockViewController*>(screen->gamesViewControllers()[0]->controls()[0]));
    // Empty game controls remove the game panel.
    document->setGameControls({});
    TSNotificationCenter::defaultCenter().post(QStringLiteral("configurationDidChangeNotification"));
    screen->hideEditorView();
    EXPECT_TRUE(screen->gamesViewControllers().isEmpty());
}

TEST_F(CustomScreenTest, ClocksSoundTheHornAtTheirEnd)
{
    auto document = scoreDocument();
    // For a clock the last argument decides about the horn: 1 turns it on, as here, and 2 leaves
    // it off, as for the quiet clock.
    auto horn = control(CustomControlType::clock, QStringLiteral("Game Clock"), 0, 0, 1);
    // A very short start time lets the real run at the end of the test finish well within its wait
    // of 3000 ms.
    horn->setFromTime(0.2);
    document->setGameControls({horn, control(CustomControlType::clock, QStringLiteral("Quiet Clock"), 0, 0, 2)});
    openWith(document);
    auto timer = screen->timerForClockKey(QStringLiteral("game_clock"));
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->shouldSoundHorn());
    EXPECT_DOUBLE_EQ(timer->fromTime(), 0.2);
    EXPECT_FALSE(screen->timerForClockKey(QStringLiteral("quiet_clock"))->shouldSoundHorn());
    // Rebuilds do not register the screen again.
    for (int i = 0; i < 3; ++i) {
        TSNotificationCenter::defaultCenter().post(QStringLiteral("configurationDidChangeNotification"));
        screen->hideEditorView();
    }
    // Calls the handler directly with the timer's identifier, which is how the screen finds the
    // clock and its horn setting.
    screen->timerDidExpire(TSTimerEventScheduledEndNotification, timer->uuid());
    EXPECT_TRUE(screen->activateHorn());
    // The horn stays on until it is cleared. Without this line the check on the quiet clock would
    // still see the horn of the first clock.
    screen->setHorn(false);
    screen->timerDidExpire(TSTimerEventScheduledEndNotification, screen->timerForClockKey(QStringLiteral("quiet_clock"))->uuid());
    EXPECT_FALSE(screen->activateHorn());
    // The same event once more, this time by really running the timer, so the link between timer
    // and screen is tested as well as the handler.
    timer->start();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->activateHorn(); }, 3000))
        << "the clock's end sounds the horn: the clock shows " << timer->currentTime().toStdString()
        << (timer->isRunning() ? ", running" : ", stopped") << (timer->hasReachedScheduledEnd() ? ", at its end" : "");
}

using AFScreenTest = CustomScreenOnBundle<AFSportViewController, TSSportMode::AustralianFootball>;

TEST_F(AFScreenTest, TheShippedControlsAndTheTotal)
{
    EXPECT_EQ(screen->sportMode(), TSSportMode::AustralianFootball);
    EXPECT_EQ(screen->sportDataOptions(), (QList<int>{5, 10, 4}));
    EXPECT_TRUE(std::dynamic_pointer_cast<AFScoreCard>(screen->scoreCard()));
    ASSERT_TRUE(screen->document()) << "the shipped AustralianFootball.sbcntrl";
    EXPECT_EQ(screen->document()->fileURL(), file(QStringLiteral("AustralianFootball.sbcntrl"))) << "edits stay in the bundle";
    EXPECT_EQ(screen->teamControlTitlesAndKeys(),
              (QList<QPair<QString, QString>>{{"Goals", "goals"}, {"Behinds", "behinds"}, {"Score", "score"}}));
    ASSERT_TRUE(screen->gameClock()) << "the first plain clock of the first game panel";
    EXPECT_EQ(screen->gameClock()->name(), QStringLiteral("Game Clock"));
    const auto clock = screen->gameClock();
    // Passing null must not take away the game clock, which comes from the game panel's controls.
    screen->setGameClock(nullptr);
    EXPECT_EQ(screen->gameClock(), clock);

    CustomTeamViewController* one = screen->teamViewControllers()[0];
    // The total is computed only while this setting is on; the last part of the test turns it off.
    screen->sportsData()->setAutoCalculateTotals(true);
    screen->teamViewSetIntValueForKey(one, 4, QStringLiteral("behinds"));
    screen->teamViewSetIntValueForKey(one, 3, QStringLiteral("goals"));
    // A goal counts 6 and a behind 1: 3 x 6 + 4 = 22.
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("22"));
    screen->teamViewSetIntValueForKey(one, 2, QStringLiteral("goals"));
    screen->teamViewSetIntValueForKey(one, 1, QStringLiteral("behinds"));
    screen->teamViewSetIntValueForKey(one, 50, QStringLiteral("score"));
    // 2 x 6 + 1 = 13, so the typed 50 does not stay while totals are computed.
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("13")) << "a hand-set score is computed again";
    TSTestSupport::processEventsFor(20);
    // The panel has to follow too, since the total was computed and not entered through that
    // panel's control.
    EXPECT_EQ(numberControl(one, 2)->integerValue(), 13);
    screen->sportsData()->setAutoCalculateTotals(false);
    screen->teamViewSetIntValueForKey(one, 5, QStringLiteral("goals"));
    // With the setting off, 5 goals would make 5 x 6 + 1 = 31, but the score keeps its last value.
    EXPECT_EQ(teamScore(0, QStringLiteral("score"))->value(), QStringLiteral("13"));
    // After a restart the card is an Australian football card again.
    open();
    EXPECT_TRUE(std::dynamic_pointer_cast<AFScoreCard>(screen->scoreCard()));
    EXPECT_EQ(teamScore(0, QStringLiteral("goals"))->value(), QStringLiteral("5"));
}

TEST_F(AFScreenTest, OnlyAPlainClockIsTheGameClock)
{
    screen.reset();
    auto document = std::make_shared<CustomControlsDocument>();
    document->setGameControls({control(CustomControlType::horn, QStringLiteral("Horn"))});
    openWith(document);
    // The game panel exists, but it holds only a horn, so there is no clock to find.
    EXPECT_FALSE(screen->gameClock());
    ASSERT_EQ(screen->gamesViewControllers().size(), 1);
    // A subclass of the clock panel does not count.
    auto* game = screen->gamesViewControllers()[0];
    // Put at index 0, where a search from the front meets it first. The match has to be on the
    // exact class, because a plain qobject_cast to the clock panel would accept the subclass as
    // well.
    game->insertControl(new GameClockViewController, 0);
    EXPECT_FALSE(screen->gameClock());
}
