/*
 * Runs the card classes in one table through the same round trips. fill() gives a card
 * recognisable values, the card is written to XML or coding JSON and read back, and the result is
 * compared through keyValues() or a second encoding. For XML the element name selects the factory,
 * so TSRegisterScoreCardXMLClasses() has to run first. The last two cases show opposite rules for
 * bad input: JSON decoding refuses a card with a missing or null key, while XML reading still
 * produces a card.
 */
#include "CustomScoreCard.h"
#include "ScoreCardTestSupport.h"
#include "TSBaseballScoreCard.h"
#include "TSBasketballScoreCard.h"
#include "TSFootballScoreCard.h"
#include "TSLacrosseScoreCard.h"
#include "TSPlayerPenalty.h"
#include "TSSoccerScoreCard.h"
#include "TSTeam.h"
#include "TSTennisScoreCard.h"
#include "TSXMLClassRegistry.h"

namespace {

// Hides the concrete class behind two functions returning the base type, so one loop can cover all
// the classes at run time. decode gives null when the object is refused.
struct CardClass {
    const char* name;
    std::function<std::shared_ptr<TSScoreCard>()> make;
    std::function<std::shared_ptr<TSScoreCard>(const QJsonObject&, TSError*)> decode;
};

// The name must match the class's XML element name without its "Tivora_Scoreboard." prefix,
// because the XML test builds the expected element name from it.
template <typename T>
CardClass cardClass(const char* name)
{
    return {name, [] { return std::make_shared<T>(); },
            [](const QJsonObject& object, TSError* error) -> std::shared_ptr<TSScoreCard> {
                return T::initWithJSONObject(object, error);
            }};
}

const std::vector<CardClass>& cardClasses()
{
    // An entry here puts a class under both round-trip tests. It needs a default constructor and
    // initWithJSONObject(). The list is built once, on the first call, so the returned reference
    // stays valid.
    static const std::vector<CardClass> classes = {
        cardClass<TSScoreCard>("TSScoreCard"),
        cardClass<TSGenericScoreCard>("TSGenericScoreCard"),
        cardClass<TSVolleyballScoreCard>("TSVolleyballScoreCard"),
        cardClass<TSTennisScoreCard>("TSTennisScoreCard"),
        cardClass<TSBasketballScoreCard>("TSBasketballScoreCard"),
        cardClass<TSFootballScoreCard>("TSFootballScoreCard"),
        cardClass<TSShotsSavesScoreCard>("TSShotsSavesScoreCard"),
        cardClass<TSSoccerScoreCard>("TSSoccerScoreCard"),
        cardClass<TSLacrosseScoreCard>("TSLacrosseScoreCard"),
        cardClass<TSHockeyScoreCard>("TSHockeyScoreCard"),
        cardClass<TSWaterPoloScoreCard>("TSWaterPoloScoreCard"),
        cardClass<TSBaseballScoreCard>("TSBaseballScoreCard"),
        cardClass<CustomScoreCard>("CustomScoreCard"),
        cardClass<AFScoreCard>("AFScoreCard"),
    };
    return classes;
}

// Gives every stored value of the card a value of its own.
void fill(TSScoreCard& card)
{
    int n = 0;
    // Numbers are handed out only to text values, so two keys mixed up in reading or writing show
    // as a mismatch. A plain TSScoreCard gets version "1", UUID "2" and period "3". Values of
    // other types are set one by one below.
    for (const QString& key : card.properties()) {
        if (card.valueForKey(key).metaType() == QMetaType::fromType<QString>())
            card.setValueForKey(key, QStringLiteral("%1").arg(++n));
    }
    // Must follow the loop, which has just put a plain number into UUID.
    card.setValueForKey(QStringLiteral("UUID"), QStringLiteral("0F0F0F0F-1111-2222-3333-444444444444"));
    // Goes through the setter so that the two possession flags are derived as well.
    card.setPossession(1);
    card.teamOne()->setName(QStringLiteral("Lions"));
    card.teamTwo()->setName(QStringLiteral("Bears"));
    if (auto* volleyball = dynamic_cast<TSVolleyballScoreCard*>(&card)) {
        // This also sets period to "4", replacing the loop's number, so the card keeps set and
        // period in step.
        volleyball->setCurrentSet(4);
        // Set 8 is chosen because the XML form leaves it out, which the XML test allows for.
        volleyball->setSetScore(1, 8, QStringLiteral("25"));
    }
    if (auto* basketball = dynamic_cast<TSBasketballScoreCard*>(&card)) {
        basketball->setBonus(1, 2, true);
        basketball->setBonus(2, 1, true);
    }
    if (auto* soccer = dynamic_cast<TSSoccerScoreCard*>(&card))
        soccer->setExtraTime(QStringLiteral("3"));
    if (auto* lacrosse = dynamic_cast<TSLacrosseScoreCard*>(&card))
        lacrosse->setTeamTwoPenalties({TSPlayerPenalty::penaltyForPlayerNumber(QStringLiteral("4"), QStringLiteral("1:30"))});
    if (auto* baseball = dynamic_cast<TSBaseballScoreCard*>(&card)) {
        baseball->setTeamOneOrTwo(1);
        // The setter takes the whole map, so it is copied, changed in one entry and set back,
        // leaving the other innings in place.
        QVariantMap scores = baseball->teamTwoInningScores();
        scores.insert(QStringLiteral("T2I3"), QStringLiteral("2"));
        baseball->setTeamTwoInningScores(scores);
    }
    if (auto* custom = dynamic_cast<CustomScoreCard*>(&card)) {
        auto score = std::make_shared<CustomScoreObject>();
        score->setKey(QStringLiteral("score"));
        score->setValue(QStringLiteral("9"));
        auto team = std::make_shared<CustomCollectionObject>();
        team->setName(QStringLiteral("Home"));
        team->setScores({score});
        custom->setTeams({team});
        custom->setGroupedBy(3);
    }
}

// The values of every key the card declares; objects by a readable form.
QVariantMap keyValues(const TSScoreCard& card)
{
    QVariantMap values;
    // Walks the key table rather than properties(), which brings in derived flags, teams and
    // penalty lists too.
    for (const QString& key : card.keyTable().keys()) {
        QVariant value = card.valueForKey(key);
        if (key == QLatin1String("teamOne") || key == QLatin1String("teamTwo")) {
            // A shared pointer would compare by address and differ after any round trip, so a team
            // is reduced to text such as "Lions/home".
            const auto team = value.value<std::shared_ptr<TSTeam>>();
            value = team ? team->name().value_or(QString()) + (team->homeTeam() ? "/home" : "") : QString();
        } else if (key.endsWith(QLatin1String("Penalties"))) {
            // Each penalty becomes player number and time, so the one set in fill() reads
            // "4@1:30", and the order of the list counts as well.
            QStringList penalties;
            for (const auto& penalty : value.value<TSPlayerPenaltyList>())
                penalties.append(penalty->playerNumber().value_or(QString()) + "@" + penalty->timeValue().value_or(QString()));
            value = penalties;
        } else if (key == QLatin1String("teams") || key == QLatin1String("gameProperties")) {
            continue; // compared through the output dictionary
        }
        values.insert(key, value);
    }
    return values;
}

} // namespace

TEST(ScoreCardRoundTrip, XMLEveryClass)
{
    // Without this call the registry could not be relied on to find a factory for the element
    // names below.
    TSRegisterScoreCardXMLClasses();
    for (const CardClass& cardClass : cardClasses()) {
        SCOPED_TRACE(cardClass.name);
        auto card = cardClass.make();
        fill(*card);
        // Comparing after a pass through text also covers escaping and parsing, not just the
        // element in memory.
        const TSXMLElement element = reparsed(card->tsXMLElement());
        EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.") + cardClass.name);
        // Made by element name through the registry, as a stored file is.
        const auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(element.name());
        ASSERT_TRUE(factory);
        const auto read = TSXMLObjectCast<TSScoreCard>(factory(element));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), card->className());
        // Starts as the filled card's values and is then adjusted for what the XML form leaves
        // out.
        QVariantMap expected = keyValues(*card);
        // insert() replaces an existing entry, so for these keys the expected value becomes the
        // one just read and the comparison below always agrees.
        if (dynamic_cast<CustomScoreCard*>(card.get())) {
            // Possession and the teams are not part of a custom card's element.
            for (const char* key : {"possession", "teamOnePossession", "teamTwoPossession", "teamOne", "teamTwo"})
                expected.insert(QLatin1String(key), keyValues(*read).value(QLatin1String(key)));
        }
        if (dynamic_cast<TSVolleyballScoreCard*>(card.get()))
            expected.insert(QStringLiteral("teamOneSet8"), QStringLiteral(" ")); // sets 7 to 9 are not stored
        const QVariantMap actual = keyValues(*read);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString() << ": " << actual.value(it.key()).toString().toStdString() << " vs " << it.value().toString().toStdString();
        if (auto custom = std::dynamic_pointer_cast<CustomScoreCard>(card)) {
            // Stands in for the two collection lists that keyValues() skips.
            EXPECT_EQ(std::dynamic_pointer_cast<CustomScoreCard>(read)->outputDictionary(), custom->outputDictionary());
        }
    }
}

TEST(ScoreCardRoundTrip, JSONEveryClassAndEveryKeyRequired)
{
    for (const CardClass& cardClass : cardClasses()) {
        SCOPED_TRACE(cardClass.name);
        auto card = cardClass.make();
        fill(*card);
        QJsonObject object;
        ASSERT_TRUE(card->encodeJSON(object));
        TSError error;
        auto decoded = cardClass.decode(object, &error);
        ASSERT_TRUE(decoded) << error.localizedDescription().toStdString();
        EXPECT_EQ(decoded->className(), card->className());
        QJsonObject again;
        decoded->encodeJSON(again);
        // Comparing a second encoding with the first covers each value the coding form carries,
        // without naming the keys of each class.
        EXPECT_EQ(again, object);
        // For the other cards jsonData() holds the same object as the coding form. A custom card
        // puts out its flattened output dictionary there instead.
        if (!dynamic_cast<CustomScoreCard*>(card.get())) {
            EXPECT_EQ(QJsonDocument::fromJson(decoded->jsonData()).object(), object);
        }
        for (const QString& key : object.keys()) {
            if (key == QLatin1String("sportMode"))
                continue; // written, never read
            // Each pass works on a fresh copy, so exactly one key is at fault. Null checks a
            // second rule: a key that is present but holds neither text, number nor list must fail
            // too.
            QJsonObject missing = object;
            missing.remove(key);
            EXPECT_FALSE(cardClass.decode(missing, nullptr)) << key.toStdString();
            QJsonObject mistyped = object;
            mistyped.insert(key, QJsonValue(QJsonValue::Null));
            EXPECT_FALSE(cardClass.decode(mistyped, nullptr)) << key.toStdString();
        }
    }
}

TEST(ScoreCardRoundTrip, MalformedDocumentsNeverFail)
{
    TSRegisterScoreCardXMLClasses();
    // Adjacent string literals join, so these lines make five documents. The checks after the loop
    // pick documents 0 to 2 by index, so new ones belong at the end.
    const char* documents[] = {
        "<Tivora_Scoreboard.TSBasketballScoreCard teamOneTimeOuts=\"\" possession=\"\" teamOneBonus1=\"\">"
        "text<TSTeam tsXMLIvarName=\"teamOne\"/></Tivora_Scoreboard.TSBasketballScoreCard>",
        "<Tivora_Scoreboard.TSBaseballScoreCard><dictionary tsXMLIvarName=\"teamOneInningScores\"><NSString>1</NSString>"
        "</dictionary></Tivora_Scoreboard.TSBaseballScoreCard>",
        "<Tivora_Scoreboard.TSVolleyballScoreCard currentSet=\"99999999999999999999999\"/>",
        "<Tivora_Scoreboard.TSLacrosseScoreCard><array tsXMLIvarName=\"teamOnePenalties\"><array><Evil/></array>"
        "</array></Tivora_Scoreboard.TSLacrosseScoreCard>",
        "<Tivora_Scoreboard.CustomScoreCard><array tsXMLIvarName=\"teams\"><Tivora_Scoreboard.CustomCollectionObject>"
        "<array tsXMLIvarName=\"scores\"><Tivora_Scoreboard.TSScoreCard/></array></Tivora_Scoreboard.CustomCollectionObject>"
        "</array></Tivora_Scoreboard.CustomScoreCard>",
    };
    for (const char* text : documents) {
        const TSXMLElement element = parsedElement(QString::fromUtf8(text));
        // The texts are well-formed XML with registered root names; what is malformed lies in
        // their attributes and children.
        ASSERT_FALSE(element.isNull()) << text;
        const auto read = TSXMLObjectCast<TSScoreCard>(TSXMLClassRegistry::sharedRegistry().classNamed(element.name())(element));
        ASSERT_TRUE(read) << text;
        // The card must also be usable after such a read, not merely exist.
        EXPECT_FALSE(read->jsonData().isEmpty());
    }
    auto baseball = TSBaseballScoreCard::initWithTSXMLNode(parsedElement(QString::fromUtf8(documents[1])));
    EXPECT_EQ(baseball->teamOneInningScores().size(), 25); // the unreadable line score is kept
    auto basketball = TSBasketballScoreCard::initWithTSXMLNode(parsedElement(QString::fromUtf8(documents[0])));
    EXPECT_EQ(basketball->teamOneTimeOuts(), "");
    // The empty text is stored, but being no number it leaves the flags of a new card as they
    // were, with the fifth still on.
    EXPECT_TRUE(basketball->timeoutImage(1, 5));
    auto volleyball = TSVolleyballScoreCard::initWithTSXMLNode(parsedElement(QString::fromUtf8(documents[2])));
    // The number in the document is too large for qint64. Whatever set the card ends up with,
    // period must still be its decimal text, as setCurrentSet() promises.
    EXPECT_EQ(volleyball->period(), QString::number(volleyball->currentSet()));
}
