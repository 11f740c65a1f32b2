/*
 * Checks custom score cards, whose content is named collections of key and value scores, in each
 * form they are written to. setTeams() and setGameProperties() feed outputDictionary(), which
 * names its keys from the collection's position and the camel-cased score key, either flat or
 * split into numbered games. The XML element and the coding JSON keep the nested collections
 * instead, so those cases write a card, read it back and compare. XML reading falls back to
 * defaults on bad input, while JSON decoding returns null when a required key is absent.
 */
#include "CustomScoreCard.h"
#include "ScoreCardTestSupport.h"

namespace {

std::shared_ptr<CustomScoreObject> score(const QString& key, const QString& value)
{
    auto object = std::make_shared<CustomScoreObject>();
    object->setKey(key);
    object->setValue(value);
    return object;
}

std::shared_ptr<CustomCollectionObject> collection(const QString& name, const CustomScoreObjectList& scores)
{
    auto object = std::make_shared<CustomCollectionObject>();
    object->setName(name);
    object->setScores(scores);
    return object;
}

} // namespace

TEST(CustomScoreCard, NewCardOutput)
{
    CustomScoreCard card;
    EXPECT_FALSE(card.isGrouped());
    EXPECT_EQ(card.groupedBy(), 1);
    const QVariantMap output = card.outputDictionary();
    // QVariantMap returns its keys sorted, capitals first, so this list does not depend on the
    // order of insertion. With no teams or properties set, nothing else is put out.
    EXPECT_EQ(output.keys(), (QStringList{"UUID", "sportMode", "version"}));
    EXPECT_EQ(output.value("sportMode").toString(), "Custom");
    EXPECT_EQ(jsonObject(AFScoreCard()).value("sportMode").toString(), "AustralianFootball");
}

TEST(CustomScoreCard, OutputDictionary)
{
    CustomScoreCard card;
    card.setTeams({collection("Home", {score("score", "3")}), collection("Away", {score("score", "5")})});
    card.setGameProperties({collection("Game", {score("period_number", "2")})});
    QVariantMap output = card.outputDictionary();
    // A team's keys start with "team" and its position counted from 1, so "score" in the second
    // collection becomes team2Score. Game properties get no prefix: "period_number" becomes
    // periodNumber, and the collection name "Game" is not put out.
    EXPECT_EQ(output.value("team1Name").toString(), "Home");
    EXPECT_EQ(output.value("team1Score").toString(), "3");
    EXPECT_EQ(output.value("team2Name").toString(), "Away");
    EXPECT_EQ(output.value("team2Score").toString(), "5");
    EXPECT_EQ(output.value("periodNumber").toString(), "2");
    // Two names, two scores and periodNumber on top of the three keys of an empty card: 5 + 3 = 8.
    EXPECT_EQ(output.size(), 8);
    EXPECT_EQ(QJsonDocument::fromJson(card.jsonData()).object().value("team2Score").toString(), "5");

    card.setIsGrouped(true);
    output = card.outputDictionary();
    const QVariantMap game1 = output.value("game1").toMap();
    const QVariantMap game2 = output.value("game2").toMap();
    // The group size is still 1, so each team is a game of its own and numbering restarts inside
    // it: Away is team1 of game2. Property collections are matched to games by position, so the
    // single one goes to game1 only.
    EXPECT_EQ(game1, (QVariantMap{{"team1Name", "Home"}, {"team1Score", "3"}, {"periodNumber", "2"}}));
    EXPECT_EQ(game2, (QVariantMap{{"team1Name", "Away"}, {"team1Score", "5"}}));
    EXPECT_FALSE(output.contains("team1Name"));

    CustomCollectionObjectList five;
    for (int i = 1; i <= 5; ++i)
        five.append(collection(QString::number(i), {}));
    card.setTeams(five);
    // Five teams in groups of 2 give 2 + 2 + 1, so a third, partly filled game holds the team
    // named "5" as its team1.
    card.setGroupedBy(2);
    output = card.outputDictionary();
    EXPECT_TRUE(output.contains("game3"));
    EXPECT_FALSE(output.contains("game4"));
    EXPECT_EQ(output.value("game3").toMap(), (QVariantMap{{"team1Name", "5"}}));

    // No defined split: the card counts as not grouped.
    for (qint64 size : {0, -3}) {
        // isGrouped is still true here, so a flat team5Name can only come from the fallback.
        card.setGroupedBy(size);
        output = card.outputDictionary();
        EXPECT_EQ(output.value("team5Name").toString(), "5");
    }
}

TEST(CustomScoreCard, CamelCase)
{
    // Separators are dropped and start a new word, as does a letter after a digit, hence
    // "9ThInning". Capitals inside a word are lowered, so "homeScore" becomes "homescore". Text
    // without letters or digits gives an empty string.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {{"Home Team Score", "homeTeamScore"}, {"team1shots_on_goal", "team1ShotsOnGoal"},
                {"homeScore", "homescore"},         {"period_number", "periodNumber"},
                {"9th inning", "9ThInning"},        {"--", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(CustomScoreCard::camelCased(QString::fromUtf8(row.in)), row.out) << row.in;
}

TEST(CustomScoreObject, SwitchesAndControlType)
{
    // switch1 takes the number in the text, so "7" gives 7, and text that is no number counts as
    // 0. In these rows switch0 is off only for "1".
    const struct {
        const char* value;
        qint64 s0, s1;
    } rows[] = {{"1", 0, 1}, {"0", 1, 0}, {"7", 1, 7}, {"word", 1, 0}, {"", 1, 0}};
    for (const auto& row : rows) {
        CustomScoreObject object;
        object.setValueForKey(QStringLiteral("value"), QString::fromUtf8(row.value));
        EXPECT_EQ(object.switch0(), row.s0) << row.value;
        EXPECT_EQ(object.switch1(), row.s1) << row.value;
    }
    // Numbers outside the accepted range and text both fall back to 0, while 3 below is kept. The
    // zero switch0 shows that the switches are also derived when the value "1" comes from XML.
    for (const char* type : {"4", "-1", "x"}) {
        auto object = CustomScoreObject::initWithTSXMLNode(
            parsedElement(QStringLiteral("<o key=\"k\" value=\"1\" controlType=\"%1\"/>").arg(QLatin1String(type))));
        EXPECT_EQ(object->controlType(), 0) << type;
        EXPECT_EQ(object->switch0(), 0);
    }
    EXPECT_EQ(CustomScoreObject::initWithTSXMLNode(parsedElement(QStringLiteral("<o controlType=\"3\"/>")))->controlType(), 3);
    CustomScoreObject object;
    EXPECT_EQ(object.stringValueForKey(QStringLiteral("value")), " ");
    EXPECT_EQ(object.stringValueForKey(QStringLiteral("switch_0")), " ");
    EXPECT_EQ(object.key(), "Unknown");
}

TEST(CustomScoreCard, XML)
{
    CustomScoreCard empty;
    const TSXMLElement emptyElement = empty.tsXMLElement();
    EXPECT_EQ(emptyElement.name(), "Tivora_Scoreboard.CustomScoreCard");
    EXPECT_TRUE(emptyElement.childElements().isEmpty());
    EXPECT_FALSE(TSXMLReading::hasAttribute(emptyElement, QStringLiteral("possession")));

    // Unlike a card without teams, a collection without scores still writes its array.
    const TSXMLElement collectionElement = CustomCollectionObject().tsXMLElement();
    ASSERT_EQ(collectionElement.childElements().size(), 1);
    EXPECT_EQ(TSXMLReading::attributeText(collectionElement.childElements()[0], TSXMLNames::ivarName), "scores");

    AFScoreCard card;
    card.setIsGrouped(true);
    card.setGroupedBy(2);
    auto team = collection("Home", {score("goals", "4")});
    // The list holds shared pointers, so this changes the score inside the collection, before the
    // card is written.
    team->scores()[0]->setControlType(2);
    card.setTeams({team, collection("Away", {})});
    card.setGameProperties({collection("Game", {score("quarter", "3")})});
    auto read = AFScoreCard::initWithTSXMLNode(reparsed(card.tsXMLElement()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isGrouped());
    EXPECT_EQ(read->groupedBy(), 2);
    EXPECT_EQ(read->UUID(), card.UUID());
    ASSERT_EQ(read->teams().size(), 2);
    EXPECT_EQ(read->teams()[0]->scores()[0]->controlType(), 2);
    EXPECT_EQ(read->outputDictionary(), card.outputDictionary());

    // A list holding anything but collections, and a malformed flag, are ignored.
    auto kept = CustomScoreCard::initWithTSXMLNode(parsedElement(QStringLiteral(
        "<c isGrouped=\"yes\" groupedBy=\"2x\"><array tsXMLIvarName=\"teams\"><NSString>x</NSString></array>"
        "<array tsXMLIvarName=\"gameProperties\"><Unknown/></array></c>")));
    // "2x" is refused as a whole rather than cut to 2, so the group size keeps its default.
    EXPECT_FALSE(kept->isGrouped());
    EXPECT_EQ(kept->groupedBy(), 1);
    EXPECT_TRUE(kept->teams().isEmpty());
    EXPECT_TRUE(kept->gameProperties().isEmpty());
}

TEST(CustomScoreCard, CodingForm)
{
    CustomScoreCard card;
    card.setTeams({collection("Home", {score("score", "3")})});
    QJsonObject object;
    card.encodeJSON(object);
    auto decoded = CustomScoreCard::initWithJSONObject(object);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->teams()[0]->scores()[0]->value(), "3");
    // The key is written although no game properties were set, and decoding needs it: without it
    // the result is null rather than a card with an empty list.
    object.remove("gameProperties");
    EXPECT_FALSE(CustomScoreCard::initWithJSONObject(object));
}
