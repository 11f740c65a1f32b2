/*
 * Fixes the behaviour that the sport cards build on: defaults, possession and time-out flags
 * derived from other values, access by key, the JSON and XML forms, change observers and encoding
 * on a second thread. Setters and writes by key update the derived flags and notify observers, and
 * XML reading derives the flags too, but JSON decoding stores values without deriving them. JSON
 * is also the strict form, returning null and an error for a missing or mistyped value, whereas
 * XML reading keeps what the card already holds.
 */
#include "CustomCollectionObject.h"
#include "ScoreCardTestSupport.h"
#include "TSGenericScoreCard.h"
#include "TSLocalizedString.h"
#include "TSTeam.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <atomic>
#include <thread>

TEST(ScoreCardBase, NewCardDefaults)
{
    TSScoreCard card;
    EXPECT_EQ(card.version(), "1.0");
    EXPECT_EQ(card.period(), "1");
    EXPECT_EQ(card.possession(), 0);
    // A new card has possession 0 with both flags off, because the flags are derived only when
    // possession is set. Setting 0 explicitly turns on the flag of team one, as the first row of
    // the next test shows.
    EXPECT_EQ(card.teamOnePossession(), 0);
    EXPECT_EQ(card.teamTwoPossession(), 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(card.UUID())
                    .hasMatch());
    EXPECT_NE(card.UUID(), TSScoreCard().UUID());
    EXPECT_EQ(card.teamOne()->name().value_or(QString()), "Home");
    EXPECT_TRUE(card.teamOne()->homeTeam());
    EXPECT_EQ(card.teamTwo()->name().value_or(QString()), "Visitor");
    EXPECT_TRUE(card.teamTwo()->homeTeam());
    EXPECT_EQ(CustomCollectionObject().name(), "Team");
    // Possession and the two teams are not in this list, so code that walks properties() has to
    // handle them separately.
    EXPECT_EQ(card.valueForKey(QStringLiteral("properties")).toStringList(),
              (QStringList{"version", "UUID", "period"}));
}

TEST(ScoreCardBase, PossessionDerivesFlags)
{
    // The flag of team two takes the number itself, so 2 gives 2, and a negative number clears
    // both flags. The flag of team one is 1 for 0 and for 2, and 0 for 1.
    const struct {
        qint64 possession, one, two;
    } rows[] = {{0, 1, 0}, {1, 0, 1}, {-1, 0, 0}, {2, 1, 2}};
    for (const auto& row : rows) {
        TSScoreCard card;
        // The write goes by key, which must derive the flags just as setPossession() does.
        card.setValueForKey(QStringLiteral("possession"), row.possession);
        EXPECT_EQ(card.teamOnePossession(), row.one) << row.possession;
        EXPECT_EQ(card.teamTwoPossession(), row.two) << row.possession;
    }
}

TEST(ScoreCardBase, StringValueForKey)
{
    TSGenericScoreCard card;
    card.setPeriod(QStringLiteral("3"));
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("period"), QStringLiteral("%@")), "3");
    // A number, an object, a flag and an unknown key have no text to show, and each gives a single
    // space instead of an empty string or a failure.
    for (const char* key : {"possession", "teamOne", "teamOneTimeoutImageOne", "noSuchKey"})
        EXPECT_EQ(card.stringValueForKey(QLatin1String(key)), " ") << key;
}

TEST(ScoreCardBase, BaseJSONKeys)
{
    TSScoreCard card;
    const QJsonObject object = jsonObject(card);
    // QJsonObject sorts its keys, so the order here is alphabetical. The identifier is "uuid" in
    // JSON but "UUID" as a property and XML attribute.
    EXPECT_EQ(object.keys(), (QStringList{"period", "possession", "sportMode", "uuid", "version"}));
    EXPECT_EQ(object.value("sportMode").toString(), "Custom");
    // Possession is a JSON number while the period is text, and the decoder insists on that
    // difference.
    EXPECT_TRUE(object.value("possession").isDouble());
    // Pretty printed.
    EXPECT_TRUE(card.jsonData().contains("\n    \"period\""));
}

TEST(ScoreCardBase, JSONDecoding)
{
    // The identifier is taken as any text, with no check for the UUID format a new card uses.
    QJsonObject object{{"version", "2.0"}, {"uuid", "U"}, {"period", "4"}, {"possession", 1}};
    auto card = TSScoreCard::initWithJSONObject(object);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->version(), "2.0");
    EXPECT_EQ(card->UUID(), "U");
    EXPECT_EQ(card->possession(), 1);
    // Decoding stores possession 1 but leaves both flags at 0; setPossession(1) would have set the
    // flag of team two to 1. The JSON form carries no teams either, hence the placeholder names
    // below.
    EXPECT_EQ(card->teamOnePossession(), 0);
    EXPECT_EQ(card->teamTwoPossession(), 0);
    EXPECT_EQ(card->teamOne()->name().value_or(QString()), "New Team");
    EXPECT_EQ(card->teamTwo()->name().value_or(QString()), "New Team");

    // Each row has a single fault. Nothing is converted: the text "1" is no possession, the number
    // 1 is no period, and 1.5 is refused rather than rounded.
    const struct {
        const char* name;
        QJsonObject object;
    } bad[] = {
        {"missing possession", {{"version", "1"}, {"uuid", "U"}, {"period", "1"}}},
        {"possession as text", {{"version", "1"}, {"uuid", "U"}, {"period", "1"}, {"possession", "1"}}},
        {"possession fraction", {{"version", "1"}, {"uuid", "U"}, {"period", "1"}, {"possession", 1.5}}},
        {"period as number", {{"version", "1"}, {"uuid", "U"}, {"period", 1}, {"possession", 1}}},
    };
    for (const auto& row : bad) {
        TSError error;
        EXPECT_FALSE(TSScoreCard::initWithJSONObject(row.object, &error)) << row.name;
        EXPECT_FALSE(error.isNull()) << row.name;
    }
}

TEST(ScoreCardBase, XMLReadingKeepsWhatIsMissingOrMalformed)
{
    TSScoreCard card;
    const QString uuid = card.UUID();
    card.setPossession(1);
    // This reads into a card that already holds values: version is replaced, the absent UUID and
    // period stay, and the unreadable possession leaves the 1 set above.
    card.deserializeWithTSXMLNode(parsedElement(QStringLiteral(
        "<Tivora_Scoreboard.TSScoreCard version=\"2.0\" possession=\"x\"/>")));
    EXPECT_EQ(card.version(), "2.0");
    EXPECT_EQ(card.UUID(), uuid);
    EXPECT_EQ(card.period(), "1");
    EXPECT_EQ(card.possession(), 1);

    // Were the leading space skipped, possession would become 0, so the 1 that remains shows that
    // the text was refused.
    card.deserializeWithTSXMLNode(parsedElement(QStringLiteral("<c possession=\" 0\"/>")));
    EXPECT_EQ(card.possession(), 1);
    // Twenty nines exceed the qint64 maximum of about 9.2e18. The number is refused, not clamped
    // to the limit.
    card.deserializeWithTSXMLNode(parsedElement(QStringLiteral("<c possession=\"99999999999999999999\"/>")));
    EXPECT_EQ(card.possession(), 1);
    card.deserializeWithTSXMLNode(parsedElement(QStringLiteral("<c possession=\"-1\"/>")));
    EXPECT_EQ(card.possession(), -1);
    EXPECT_EQ(card.teamOnePossession(), 0);

    // Not an element: a default card, no failure.
    auto fromText = TSScoreCard::initWithTSXMLNode(TSXMLNode::textWithStringValue(QStringLiteral("x")));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->version(), "1.0");
    // A null node also yields a card, so callers of this path get an object even when there was
    // nothing to read.
    EXPECT_TRUE(TSScoreCard::initWithTSXMLNode(TSXMLNode()));
}

TEST(ScoreCardBase, XMLTeamChildren)
{
    TSScoreCard card;
    card.teamOne()->setName(QStringLiteral("Lions"));
    card.teamTwo()->setName(QStringLiteral("Bears"));
    const TSXMLElement element = reparsed(card.tsXMLElement());

    // A comment among the children: no team is read.
    TSXMLElement withComment = parsedElement(element.xmlString());
    // The children for Lions and Bears are still in the element, so a default name afterwards
    // shows that this one extra node stops the teams from being read.
    withComment.addChild(TSXMLNode::commentWithStringValue(QStringLiteral("note")));
    auto kept = TSScoreCard::initWithTSXMLNode(withComment);
    EXPECT_EQ(kept->teamOne()->name().value_or(QString()), TSLocalizedString(QStringLiteral("TS_HOME")));

    // A child naming neither team, and a team child that cannot be read.
    auto other = TSScoreCard::initWithTSXMLNode(parsedElement(QStringLiteral(
        "<Tivora_Scoreboard.TSScoreCard><TSTeam tsXMLIvarName=\"teamThree\" name=\"X\"/>"
        "<Nonsense tsXMLIvarName=\"teamTwo\"><child/></Nonsense></Tivora_Scoreboard.TSScoreCard>")));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->teamTwo()->name().value_or(QString()), TSLocalizedString(QStringLiteral("TS_VISITOR")));

    auto read = TSScoreCard::initWithTSXMLNode(element);
    EXPECT_EQ(read->teamOne()->name().value_or(QString()), "Lions");
    EXPECT_EQ(read->teamTwo()->name().value_or(QString()), "Bears");
    EXPECT_EQ(read->teamOnePossession(), 1); // derived from possession 0
    EXPECT_EQ(read->teamTwoPossession(), 0);
}

TEST(GenericScoreCard, ElementAttributesInOrder)
{
    TSGenericScoreCard card;
    card.setTeamOneScore(QStringLiteral("12"));
    card.setTeamTwoTimeOuts(QStringLiteral("2"));
    const TSXMLElement element = card.tsXMLElement();
    EXPECT_EQ(element.name(), "Tivora_Scoreboard.TSGenericScoreCard");
    QStringList names;
    for (const TSXMLNode& attribute : element.attributes())
        names.append(attribute.name());
    // Inherited properties come first, then the card's own, and possession last, as it is written
    // apart from properties(). The time-out flags have no attributes.
    EXPECT_EQ(names, (QStringList{"version", "UUID", "period", "teamOneScore", "teamTwoScore", "teamOneTimeOuts",
                                  "teamTwoTimeOuts", "possession"}));
    const QList<TSXMLElement> children = element.childElements();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(TSXMLReading::attributeText(children[0], TSXMLNames::ivarName), "teamOne");
    EXPECT_EQ(TSXMLReading::attributeText(children[1], TSXMLNames::ivarName), "teamTwo");

    auto read = TSGenericScoreCard::initWithTSXMLNode(reparsed(element));
    EXPECT_EQ(read->teamOneScore(), "12");
    EXPECT_EQ(read->teamTwoTimeOuts(), "2");
    // The flags are rebuilt from the text "2" while reading: flags one and two are on, three is
    // off.
    EXPECT_TRUE(read->timeoutImage(2, 2));
    EXPECT_FALSE(read->timeoutImage(2, 3));
}

TEST(GenericScoreCard, TimeOutFlags)
{
    // The number is limited to 0 to 7, the number of flags, so "12" lights 7 and "-1" none. A plus
    // sign is accepted, a leading space is not.
    const struct {
        const char* text;
        int expectedCount; // -1: flags unchanged
    } rows[] = {{"3", 3}, {"0", 0}, {"-1", 0}, {"7", 7}, {"12", 7}, {"+2", 2}, {"", -1}, {"two", -1}, {" 3", -1}};
    for (const auto& row : rows) {
        TSGenericScoreCard card;
        // Starting from five flags lets an ignored text, which leaves 5, be told apart from one
        // that clears them, which leaves 0.
        card.setTeamOneTimeOuts(QStringLiteral("5")); // flags One to Five
        card.setValueForKey(QStringLiteral("teamOneTimeOuts"), QString::fromUtf8(row.text));
        // The text is stored as given even when it is no number and the flags ignore it, so text
        // and flags may differ.
        EXPECT_EQ(card.teamOneTimeOuts(), QString::fromUtf8(row.text));
        const int count = row.expectedCount < 0 ? 5 : row.expectedCount;
        for (int n = 1; n <= 7; ++n) {
            EXPECT_EQ(card.valueForKey(TSGenericScoreCard::timeoutImageKey(1, n)).toBool(), n <= count)
                << row.text << " flag " << n;
            EXPECT_FALSE(card.timeoutImage(2, n));
        }
    }
    EXPECT_EQ(TSGenericScoreCard::timeoutImageKey(2, 7), "teamTwoTimeoutImageSeven");
}

TEST(GenericScoreCard, JSON)
{
    TSGenericScoreCard card;
    const QJsonObject object = jsonObject(card);
    EXPECT_EQ(object.keys(), (QStringList{"period", "possession", "sportMode", "team1Score", "team1TimeOuts",
                                          "team2Score", "team2TimeOuts", "uuid", "version"}));
    EXPECT_EQ(object.value("sportMode").toString(), "Custom");

    QJsonObject changed = object;
    changed.insert("team1TimeOuts", "4");
    auto decoded = TSGenericScoreCard::initWithJSONObject(changed);
    ASSERT_TRUE(decoded);
    // Decoding takes over the text but does not derive the flags, unlike the setter and XML
    // reading, so even the first flag is off with four time-outs.
    EXPECT_EQ(decoded->teamOneTimeOuts(), "4");
    EXPECT_FALSE(decoded->timeoutImage(1, 1));
}

// The slide binding path: a text element observes the key it is bound to,
// and a decoder's write by key reaches it.
TEST(ScoreCardObservation, KeyChangesReachObservers)
{
    TSGenericScoreCard card;
    // Declared before the observations, whose callbacks hold it by reference, so it is destroyed
    // after them.
    QStringList seen;
    TSObservation score = card.observe(QStringLiteral("teamOneScore"), [&](const TSKeyValueChange& change) {
        seen.append(QStringLiteral("score:") + change.newValue.toString());
    });
    TSObservation flag = card.observe(QStringLiteral("teamTwoTimeoutImageTwo"), [&](const TSKeyValueChange& change) {
        seen.append(QStringLiteral("flag:") + change.newValue.toString());
    });
    TSObservation possession = card.observe(QStringLiteral("teamTwoPossession"), [&](const TSKeyValueChange& change) {
        seen.append(QStringLiteral("poss:") + change.newValue.toString());
    });
    card.setValueForKey(QStringLiteral("teamOneScore"), QStringLiteral("21"));
    card.setTeamOneScore(QStringLiteral("22"));
    card.setValueForKey(QStringLiteral("teamTwoTimeOuts"), QStringLiteral("2"));
    card.setPossession(1);
    // Writes by key and through the setter both notify, before the call returns. Time-outs "2"
    // turn on flags one and two, but only flag two is observed, so one entry appears; possession 1
    // sets the observed flag of team two to 1.
    EXPECT_EQ(seen, (QStringList{"score:21", "score:22", "flag:true", "poss:1"}));
    EXPECT_EQ(card.stringValueForKey(QStringLiteral("teamOneScore")), "22");
}

// Another thread encodes while the owner writes: every snapshot is whole.
TEST(ScoreCardThreads, JSONWhileWriting)
{
    TSGenericScoreCard card;
    // Set before the thread starts, so that the reader finds four characters from its first pass
    // on.
    card.setTeamOneScore(QStringLiteral("1000"));
    std::atomic<bool> done = false;
    std::atomic<int> bad = 0;
    std::thread reader([&] {
        while (!done) {
            const QJsonObject object = QJsonDocument::fromJson(card.jsonData()).object();
            if (object.value("team1Score").toString().size() != 4)
                ++bad;
            (void)card.tsXMLElement();
        }
    });
    // The values run from 1000 to 3999, all four digits long, so any other length means that a
    // snapshot was torn or its JSON did not parse.
    for (int i = 0; i < 3000; ++i)
        card.setTeamOneScore(QString::number(1000 + i % 9000));
    // The reader loops until it sees this flag, so setting it must come before join(), which would
    // otherwise wait forever. The count is compared only once the thread has ended.
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
}
