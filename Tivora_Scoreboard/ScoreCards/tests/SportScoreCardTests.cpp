/*
 * Checks the sport score cards through their keys, setters and stored forms. Values go in by
 * setter, by key or from hand-written XML and JSON, and come out through getters, key lookups, or
 * a second card read from the first one's output. The tests thereby pin down which values survive
 * XML, which survive JSON, and which derived values follow a change. Each test builds its own
 * cards, so none depends on another having run.
 */
#include "ScoreCardTestSupport.h"
#include "TSBaseballScoreCard.h"
#include "TSBasketballScoreCard.h"
#include "TSFootballScoreCard.h"
#include "TSLacrosseScoreCard.h"
#include "TSLocalizedString.h"
#include "TSPlayerPenalty.h"
#include "TSSoccerScoreCard.h"
#include "TSTeam.h"
#include "TSTennisScoreCard.h"

#include <QJsonArray>

// Each sport card's keys: reachable by key with their defaults, and the
// attribute key list in its order.
TEST(SportScoreCards, KeyTables)
{
    // One row per card class. propertiesTail is a run of neighbouring keys, found by its first
    // entry, and need not reach the end of the key list.
    const struct {
        const char* name;
        std::shared_ptr<TSScoreCard> card;
        qint64 sportMode;
        int propertyCount;
        // The type of a default counts as well as its value: currentSet is the integer 1, while
        // football's down is the text "1". A single space and an empty text are different defaults
        // too.
        QList<std::pair<const char*, QVariant>> defaults;
        QStringList propertiesTail;
    } rows[] = {
        {"volleyball", std::make_shared<TSVolleyballScoreCard>(), 8, 110,
         {{"currentSet", qint64(1)}, {"teamOneGamesWon", "0"}, {"teamTwoSet9", " "}, {"homePlayer6UserDefine2", " "},
          {"guestPlayer8UserDefine2", " "}, {"guestPlayer8Aces", " "}},
         {"guestPlayer8Kills", "guestPlayer8Digs", "guestPlayer8Aces"}},
        {"tennis", std::make_shared<TSTennisScoreCard>(), 7, 114,
         {{"teamOneSets", "0"}, {"teamTwoGames", "0"}, {"currentSet", qint64(1)}, {"period", "1"}},
         {"teamOneSets", "teamTwoSets", "teamOneGames", "teamTwoGames"}},
        {"basketball", std::make_shared<TSBasketballScoreCard>(), 5, 57,
         {{"teamOneTimeOuts", "5"}, {"teamTwoTimeOuts", "5"}, {"teamOneTimeoutImageFive", true},
          {"teamOneTimeoutImageSix", false}, {"teamOneFouls", "0"}, {"teamTwoBonus2", false},
          {"lastPlayerPoints", " "}, {"guestPlayer8Points", " "}},
         {"teamOneFouls", "teamTwoFouls", "homePlayer1Number", "homePlayer1Fouls"}},
        {"football", std::make_shared<TSFootballScoreCard>(), 4, 11,
         {{"down", "1"}, {"toGo", "10"}, {"ballLocation", ""}, {"ordinalDown", "1st"}},
         {"down", "ordinalDown", "toGo", "ballLocation"}},
        {"shots and saves", std::make_shared<TSShotsSavesScoreCard>(), 0, 11,
         {{"teamOneShots", "0"}, {"teamTwoSaves", "0"}},
         {"teamOneShots", "teamTwoShots", "teamOneSaves", "teamTwoSaves"}},
        {"soccer", std::make_shared<TSSoccerScoreCard>(), 3, 14,
         {{"teamOneCornerKick", "0"}, {"teamTwoCornerKick", "0"}, {"extraTime", ""}},
         {"extraTime", "teamOneCornerKick", "teamTwoCornerKick"}},
        {"lacrosse", std::make_shared<TSLacrosseScoreCard>(), 2, 11,
         {{"teamOneShots", "0"}}, {"teamOneSaves", "teamTwoSaves"}},
        {"hockey", std::make_shared<TSHockeyScoreCard>(), 6, 11, {}, {"teamTwoSaves"}},
        {"water polo", std::make_shared<TSWaterPoloScoreCard>(), 10, 11, {}, {"teamTwoSaves"}},
        {"baseball", std::make_shared<TSBaseballScoreCard>(), 1, 16,
         {{"teamOneOrTwo", qint64(0)}, {"inning", "1"}, {"score", "0"}, {"teamTwoErrors", "0"}},
         {"teamOneErrors", "teamTwoErrors"}},
    };
    for (const auto& row : rows) {
        // The rows share the same checks, so the trace is what tells in a failure message which
        // sport was being tested.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.card->valueForKey(QStringLiteral("sportMode")).toLongLong(), row.sportMode);
        QStringList properties = row.card->properties();
        EXPECT_EQ(properties.size(), row.propertyCount);
        // The slice starts where the run's first key stands. If that key is missing, indexOf gives
        // -1 and no slice can match, so the check fails instead of passing over the row.
        EXPECT_EQ(properties.mid(properties.indexOf(row.propertiesTail.first()), row.propertiesTail.size()),
                  row.propertiesTail);
        // The order matters here, not just the presence: these three keys lead the list for each
        // sport.
        EXPECT_EQ(properties.mid(0, 3), (QStringList{"version", "UUID", "period"}));
        // removeDuplicates changes the list it is called on and returns how many entries it
        // dropped, so it works on a copy.
        EXPECT_EQ(QStringList(properties).removeDuplicates(), 0);
        // Listing a key is not enough; the card's key table must know it as well, or it could not
        // be reached by name.
        for (const QString& key : properties)
            EXPECT_TRUE(row.card->keyTable().find(key)) << key.toStdString();
        for (const auto& [key, value] : row.defaults)
            EXPECT_EQ(row.card->valueForKey(QLatin1String(key)), value) << key;
    }
}

// Stored set scores and the texts shown for them differ: a column can stay blank although its
// score is already set. The current set decides which of the early columns appear.
TEST(VolleyballScoreCard, SetColumnsShowFinishedSetsOnly)
{
    TSVolleyballScoreCard card;
    // The scores encode team and set, so a mixed-up column shows at once: team one's set 6 is 26,
    // team two's set 3 is 13.
    for (int set = 1; set <= 9; ++set) {
        card.setSetScore(1, set, QString::number(20 + set));
        card.setSetScore(2, set, QString::number(10 + set));
    }
    // With the current set still at 1, set 1 is unfinished and reads as a single space, while set
    // 6 shows its score without waiting to be reached.
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamOneSet1")), " ");
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamOneSet6")), "26");

    // Moving from set 1 to set 4 finishes set 2, so its observer must hear of it exactly once. Set
    // 7 reads the same before and after, and its observer fails the test if it is called.
    int notified = 0;
    TSObservation observation = card.observe(QStringLiteral("teamTwoSet2"), [&](const TSKeyValueChange&) { ++notified; });
    TSObservation late = card.observe(QStringLiteral("teamTwoSet7"), [&](const TSKeyValueChange&) { ADD_FAILURE(); });
    card.setCurrentSet(4);
    // Setting the current set also writes the period, as text.
    EXPECT_EQ(card.period(), "4");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamTwoSet3")), "13");
    // The set in play is not finished: at current set 4, set 3 shows 13 and set 4 stays blank.
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamTwoSet4")), " ");
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamOneSet7")), "27");
    // currentSet holds a number, and asking for it as a string gives a blank, not "4".
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("currentSet")), " ");
    // Negative numbers are not clamped. The period becomes "-2", and set 1 goes blank again
    // because it no longer lies before the current set.
    card.setCurrentSet(-2);
    EXPECT_EQ(card.period(), "-2");
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamTwoSet1")), " ");
}

// In XML a currentSet attribute wins over period, even when it is not a number: "x" reads as 0 and
// the period becomes "0". Without the attribute the set keeps its default of 1, but that default
// does not overwrite the stored period "2".
TEST(VolleyballScoreCard, XMLCurrentSet)
{
    const struct {
        const char* xml;
        qint64 set;
        const char* period;
    } rows[] = {
        {"<v period=\"2\" currentSet=\"3\"/>", 3, "3"},
        {"<v period=\"2\" currentSet=\"x\"/>", 0, "0"},
        {"<v period=\"2\"/>", 1, "2"},
    };
    for (const auto& row : rows) {
        auto card = TSVolleyballScoreCard::initWithTSXMLNode(parsedElement(QString::fromUtf8(row.xml)));
        EXPECT_EQ(card->currentSet(), row.set) << row.xml;
        EXPECT_EQ(card->period(), row.period) << row.xml;
    }
    // Starting from the card's own encoding leaves the text "3" as the one altered value. JSON is
    // stricter than XML here: a string for currentSet makes the whole decode return null.
    QJsonObject object;
    TSVolleyballScoreCard().encodeJSON(object);
    object.insert("currentSet", "3");
    EXPECT_FALSE(TSVolleyballScoreCard::initWithJSONObject(object));
}

// The two counters start out different, 2 games won and 5 games, to show which one reaches the
// JSON key team1Games. The 5 is written, and decoding puts it into both fields, so the 2 does not
// survive the trip.
TEST(TennisScoreCard, GamesReplaceGamesWonInJSON)
{
    TSTennisScoreCard card;
    card.setTeamOneGamesWon(QStringLiteral("2"));
    card.setTeamOneGames(QStringLiteral("5"));
    const QJsonObject object = jsonObject(card);
    EXPECT_EQ(object.value("team1Games").toString(), "5");
    // JSON names the sport in words, whereas the key sportMode of the same card gives the number
    // 7.
    EXPECT_EQ(object.value("sportMode").toString(), "Tennis");
    auto decoded = TSTennisScoreCard::initWithJSONObject(object);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->teamOneGames(), "5");
    EXPECT_EQ(decoded->teamOneGamesWon(), "5");
}

// Setter and getter take the team first and the bonus number second, both counted from 1. Lighting
// a different bonus for each team would expose swapped arguments.
TEST(BasketballScoreCard, BonusAttributes)
{
    TSBasketballScoreCard card;
    card.setBonus(1, 1, true);
    card.setBonus(2, 2, true);
    card.setLastPlayerNumber(QStringLiteral("23"));
    const TSXMLElement element = reparsed(card.tsXMLElement());
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("teamOneBonus1")), "true");
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("teamOneBonus2")), "false");
    auto read = TSBasketballScoreCard::initWithTSXMLNode(element);
    EXPECT_TRUE(read->bonus(1, 1));
    EXPECT_TRUE(read->bonus(2, 2));
    // The last player number "23" does not come back from XML; the card read from it has the blank
    // default.
    EXPECT_EQ(read->lastPlayerNumber(), " ");
    // The bonus is on, yet its string form is blank: a true or false value has no text under its
    // key.
    EXPECT_EQ(read->stringValueForKey(QStringLiteral("teamOneBonus1")), " ");

    // Reading into a card that already has values replaces them. Letter case is ignored, so "TRUE"
    // is on, but "1" does not count as true, and "false" turns off the bonus that was lit before.
    read->deserializeWithTSXMLNode(
        parsedElement(QStringLiteral("<b teamOneBonus1=\"TRUE\" teamOneBonus2=\"1\" teamTwoBonus2=\"false\"/>")));
    EXPECT_TRUE(read->bonus(1, 1));
    EXPECT_FALSE(read->bonus(1, 2));
    EXPECT_FALSE(read->bonus(2, 2));

    const QJsonObject object = jsonObject(card);
    EXPECT_TRUE(object.value("team1Bonus1").toBool());
    EXPECT_FALSE(object.contains("homePlayer1Number"));
    // Only team one's count is altered. The decoded card takes the text "2", but its time-out
    // images are off for both teams, so decoding a count does not light the images that go with
    // it.
    QJsonObject timeOuts = object;
    timeOuts.insert("team1TimeOuts", "2");
    auto decoded = TSBasketballScoreCard::initWithJSONObject(timeOuts);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->teamOneTimeOuts(), "2");
    EXPECT_FALSE(decoded->timeoutImage(1, 1));
    EXPECT_FALSE(decoded->timeoutImage(2, 1));
}

// down and ordinalDown are independent fields: setting down to "3" leaves the ordinal at "1st", so
// whoever changes one has to set the other. The ordinal is also left out of JSON, while XML can
// carry it.
TEST(FootballScoreCard, FieldsStayAsEntered)
{
    TSFootballScoreCard card;
    card.setDown(QStringLiteral("3"));
    EXPECT_EQ(card.ordinalDown(), "1st");
    const QJsonObject object = jsonObject(card);
    EXPECT_FALSE(object.contains("ordinalDown"));
    EXPECT_EQ(object.value("toGo").toString(), "10");
    auto read = TSFootballScoreCard::initWithTSXMLNode(parsedElement(QStringLiteral("<f down=\"2\" ordinalDown=\"2nd\"/>")));
    // The XML has no toGo attribute, and the default of "10" stands.
    EXPECT_EQ(read->toGo(), "10");
    EXPECT_EQ(read->ordinalDown(), "2nd");
    TSFootballScoreCard fresh;
    // An empty ball location is still written as an attribute, which the pair of checks shows: the
    // text is empty and the attribute exists.
    EXPECT_EQ(TSXMLReading::attributeText(fresh.tsXMLElement(), QStringLiteral("ballLocation")), "");
    EXPECT_TRUE(TSXMLReading::hasAttribute(fresh.tsXMLElement(), QStringLiteral("ballLocation")));
}

// Setting the extra time by key normalises it. Plain digits get a plus sign and keep their leading
// zero, so "03" becomes "+03"; signed numbers stay as they are; anything else, even " 2" with its
// leading space, becomes a single space.
TEST(SoccerScoreCard, ExtraTime)
{
    const struct {
        const char* input;
        const char* stored;
    } rows[] = {{"2", "+2"}, {"03", "+03"}, {"", " "}, {"two", " "}, {" 2", " "}, {"+2", "+2"}, {"-1", "-1"}};
    for (const auto& row : rows) {
        TSSoccerScoreCard card;
        card.setValueForKey(QStringLiteral("extraTime"), QString::fromUtf8(row.input));
        EXPECT_EQ(card.extraTime(), row.stored) << row.input;
    }
    TSSoccerScoreCard card;
    card.setExtraTime(QStringLiteral("2"));
    // The stored "+2" must not gain a second plus sign on its way through XML or JSON.
    EXPECT_EQ(TSSoccerScoreCard::initWithTSXMLNode(reparsed(card.tsXMLElement()))->extraTime(), "+2");
    EXPECT_EQ(TSSoccerScoreCard::initWithJSONObject(jsonObject(card))->extraTime(), "+2");
    // A stored text is taken as it is.
    EXPECT_EQ(TSSoccerScoreCard::initWithTSXMLNode(parsedElement(QStringLiteral("<s extraTime=\"abc\"/>")))->extraTime(), "abc");
}

// Penalty lists travel in XML but not in JSON. The round trips use a hockey card, the unknown
// class a lacrosse card.
TEST(LacrosseScoreCard, PenaltyLists)
{
    TSHockeyScoreCard card;
    card.setTeamOnePenalties({TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("12"), QStringLiteral("2:00")),
                              TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("7"), QStringLiteral("0:30"))});
    const TSXMLElement element = reparsed(card.tsXMLElement());
    QStringList markers;
    for (const TSXMLElement& child : element.childElements())
        markers.append(TSXMLReading::attributeText(child, TSXMLNames::ivarName));
    // The children are told apart by their marker attribute and come in a fixed order, teams
    // before penalties. Team two's list is written although it is empty.
    EXPECT_EQ(markers, (QStringList{"teamOne", "teamTwo", "teamOnePenalties", "teamTwoPenalties"}));

    auto read = TSHockeyScoreCard::initWithTSXMLNode(element);
    // The size is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(read->teamOnePenalties().size(), 2);
    EXPECT_EQ(read->teamOnePenalties()[0]->playerNumber().value_or(QString()), "12");
    EXPECT_EQ(read->teamOnePenalties()[1]->timeValue().value_or(QString()), "0:30");
    EXPECT_TRUE(read->teamTwoPenalties().isEmpty());

    const QJsonObject object = jsonObject(card);
    EXPECT_FALSE(object.contains("teamOnePenalties"));
    // The missing lists do not make the decode fail; the card simply has no penalties.
    auto decoded = TSHockeyScoreCard::initWithJSONObject(object);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->teamOnePenalties().isEmpty());

    // A list with an unknown class is passed over.
    auto bad = TSLacrosseScoreCard::initWithTSXMLNode(parsedElement(QStringLiteral(
        "<l><array tsXMLIvarName=\"teamOnePenalties\"><NoSuchClass/></array></l>")));
    EXPECT_TRUE(bad->teamOnePenalties().isEmpty());
}

// Team two is the home team. Which side is at bat drives possession, both team flags and the JSON
// half-inning letter, so those values are checked together after each change.
TEST(BaseballScoreCard, AtBatAndTeams)
{
    TSBaseballScoreCard card;
    EXPECT_EQ(card.teamTwo()->name().value_or(QString()), TSLocalizedString(QStringLiteral("TS_HOME")));
    EXPECT_TRUE(card.teamTwo()->homeTeam());
    EXPECT_EQ(card.teamOne()->name().value_or(QString()), TSLocalizedString(QStringLiteral("TS_VISITOR")));
    EXPECT_EQ(card.teamOneInningScores().size(), 25);
    // Inning keys join the team code and the inning number, up to 25; unplayed innings hold a
    // single space.
    EXPECT_EQ(card.teamTwoInningScores().value("T2I25").toString(), " ");

    const struct {
        qint64 atBat, possession, one, two;
        const char* topBottom;
    } rows[] = {{1, 0, 1, 0, "B"}, {2, 1, 0, 1, "T"}, {0, 1, 0, 1, "T"}};
    for (const auto& row : rows) {
        card.setValueForKey(QStringLiteral("teamOneOrTwo"), row.atBat);
        EXPECT_EQ(card.possession(), row.possession);
        EXPECT_EQ(card.teamOnePossession(), row.one);
        EXPECT_EQ(card.teamTwoPossession(), row.two);
        EXPECT_EQ(jsonObject(card).value("topBottom").toString(), row.topBottom);
    }

    // The map is a copy, so the changed innings reach the card only when it is set again.
    QVariantMap scores = card.teamOneInningScores();
    scores.insert("T1I12", "4");
    scores.insert("T1I9", "3");
    card.setTeamOneInningScores(scores);
    const QJsonObject object = jsonObject(card);
    // JSON carries inning 9 but neither 10 nor 12. The "4" of inning 12 survives only in XML, as
    // the check on the card read from it shows.
    EXPECT_EQ(object.value("teamOneLineScore9").toString(), "3");
    EXPECT_FALSE(object.contains("teamOneLineScore10"));
    EXPECT_FALSE(object.contains("teamOneLineScore12"));

    card.setTeamOneOrTwo(1);
    const TSXMLElement element = reparsed(card.tsXMLElement());
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("teamOneOrTwo")), "1");
    auto read = TSBaseballScoreCard::initWithTSXMLNode(element);
    EXPECT_EQ(read->teamOneOrTwo(), 1);
    EXPECT_EQ(read->possession(), 0);
    EXPECT_EQ(read->teamOneInningScores().value("T1I12").toString(), "4");

    // An unreadable side reads as 0 and the possession attribute is kept, with team two's flag
    // following it.
    auto kept = TSBaseballScoreCard::initWithTSXMLNode(parsedElement(QStringLiteral("<b possession=\"1\" teamOneOrTwo=\"x\"/>")));
    EXPECT_EQ(kept->teamOneOrTwo(), 0);
    EXPECT_EQ(kept->possession(), 1);
    EXPECT_EQ(kept->teamTwoPossession(), 1);

    // The object was taken while the side was 0, before it was set to 1, so its letter is replaced
    // for each decode. "B" gives side 1, and the digit "2" is accepted in place of a letter.
    QJsonObject bottom = object;
    bottom.insert("topBottom", "B");
    EXPECT_EQ(TSBaseballScoreCard::initWithJSONObject(bottom)->teamOneOrTwo(), 1);
    bottom.insert("topBottom", "2");
    EXPECT_EQ(TSBaseballScoreCard::initWithJSONObject(bottom)->teamOneOrTwo(), 2);
}
