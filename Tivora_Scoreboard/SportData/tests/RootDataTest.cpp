/*
 * Checks what the records share through RootData: generated IDs, reading values as text by key
 * path, updates that store real changes only, and storage as XML and as a keyed archive. A small
 * record class defined here shows the base behaviour with two extra keys; PlayerData, TeamData and
 * GameData show it on real records. The XML tests write an element to a file and read it back,
 * while the archive tests encode a record and decode it by class. The classes are registered
 * before each test, which the readers rely on for nested records.
 */
#include "GameData.h"
#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSTestSupport.h"
#include "TSXMLSerializing.h"

#include <QRegularExpression>

namespace {

// A record with the keys dataID, id and name, kept in the shared string table.
class NamedRecord : public RootData {
    TS_OBJECT(NamedRecord, RootData)
public:
    // Reading is left to the shared template, which creates the record and fills it from the node.
    static std::shared_ptr<NamedRecord> initWithTSXMLNode(const TSXMLNode& node)
    {
        return readFromTSXMLNode<NamedRecord>(node);
    }
    // The order matters: the base keys come first, and the attributes are written in this order. A
    // key registered below but not listed here would work by key and yet not be written.
    QStringList propertyKeys() const override
    {
        return RootData::propertyKeys() + QStringList{QStringLiteral("id"), QStringLiteral("name")};
    }

private:
    // Registration makes the two names usable with valueForKey and setValueForKey without a member
    // for either. It should stay in step with propertyKeys.
    static void registerKeys(TSKeyRegistrar<NamedRecord>& keys)
    {
        registerStoredStrings(keys, {QStringLiteral("id"), QStringLiteral("name")});
    }
};

// Accepts upper-case hex digits only, in groups of 8, 4, 4, 4 and 12. The pattern is static, so it
// is compiled once.
bool isUUIDText(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return form.match(text).hasMatch();
}

class RootDataTest : public SportDataFileTest {
protected:
    void SetUp() override { TSRegisterSportDataClasses(); }
};

TEST_F(RootDataTest, newRecordsCarryIndependentUUIDs)
{
    RootData record;
    PlayerData player;
    EXPECT_TRUE(isUUIDText(record.dataID()));
    EXPECT_TRUE(isUUIDText(player.dataID()));
    EXPECT_TRUE(isUUIDText(player.id()));
    // A player has two identities: dataID for the record and id for the player. They are generated
    // separately, and an import can replace id alone.
    EXPECT_NE(player.id(), player.dataID());
    EXPECT_NE(record.dataID(), player.dataID());
}

TEST_F(RootDataTest, stringForKeyAnswersABlankForAnythingButText)
{
    auto game = std::make_shared<GameData>();
    auto home = std::make_shared<TeamData>();
    // The home team is marked so that the "home." paths find it. No visitor is added, which leaves
    // the "visitor." path with nothing to follow.
    home->setHomeTeam(1);
    home->setTeam_name(QStringLiteral("Hawks"));
    game->setTeams({home});
    auto player = std::make_shared<PlayerData>();
    player->setNumber(QStringLiteral("12"));

    struct Row {
        const char* name;
        const RootData& record;
        QString keyPath;
        QString expected;
    };
    // The blank is one space, not an empty string, and stands for empty text, a number, an unset
    // optional, an unknown key and a path that breaks off alike. homeTeam holds 1 here and still
    // reads as a blank, because it is not text.
    const Row rows[] = {
        {"text", *player, QStringLiteral("number"), QStringLiteral("12")},
        {"empty text", *player, QStringLiteral("name"), QStringLiteral(" ")},
        {"number", *home, QStringLiteral("homeTeam"), QStringLiteral(" ")},
        {"absent optional", *player, QStringLiteral("photo_file_path"), QStringLiteral(" ")},
        {"unknown key", *player, QStringLiteral("goals"), QStringLiteral(" ")},
        {"statistic a plain record lacks", *player, QStringLiteral("stats.goals"), QStringLiteral(" ")},
        {"path through home", *game, QStringLiteral("home.team_name"), QStringLiteral("Hawks")},
        {"missing visitor", *game, QStringLiteral("visitor.team_name"), QStringLiteral(" ")},
        {"deep path through nothing", *game, QStringLiteral("home.stats.goals"), QStringLiteral(" ")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.record.stringForKey(row.keyPath), row.expected) << row.name;
}

TEST_F(RootDataTest, updateStringValueStoresOnlyRealChanges)
{
    struct Row {
        const char* name;
        QString current;
        std::optional<QString> value;
        QString expected;
        int changes;
    };
    // Empty or blank text counts as no value, so an import cannot wipe out what is there: "" over
    // "x" keeps "x".
    const Row rows[] = {
        {"no value", QString(), std::nullopt, QString(), 0},
        {"empty over text", QStringLiteral("x"), QStringLiteral(""), QStringLiteral("x"), 0},
        {"blank over empty", QString(), QStringLiteral(" "), QString(), 0},
        {"same text", QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"), 0},
        {"text over empty", QString(), QStringLiteral("5"), QStringLiteral("5"), 1},
        {"text over other text", QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("5"), 1},
    };
    for (const Row& row : rows) {
        PlayerData player;
        player.setNumber(row.current);
        // Counting the notifications tells a skipped update from one that stores the same text
        // again, which the final value alone would not show.
        int changes = 0;
        TSObservation observation = player.observe(QStringLiteral("number"), [&](const TSKeyValueChange&) { ++changes; });
        player.updateStringValueForKey(QStringLiteral("number"), row.value);
        EXPECT_EQ(player.number(), row.expected) << row.name;
        EXPECT_EQ(changes, row.changes) << row.name;
    }
}

TEST_F(RootDataTest, updateIntegerValueStoresDecimalText)
{
    struct Row {
        QString current;
        std::optional<qint64> value;
        QString expected;
        int changes;
    };
    // The comparison is between texts, not numbers: "07" and 7 differ, so 7 is stored as "7" and
    // one change is reported. "7" and 7 agree and nothing is stored. No value leaves the text as
    // it is.
    const Row rows[] = {
        {QStringLiteral("07"), 7, QStringLiteral("7"), 1},
        {QStringLiteral("7"), 7, QStringLiteral("7"), 0},
        {QString(), -3, QStringLiteral("-3"), 1},
        {QStringLiteral("7"), std::nullopt, QStringLiteral("7"), 0},
    };
    for (const Row& row : rows) {
        PlayerData player;
        player.setNumber(row.current);
        int changes = 0;
        TSObservation observation = player.observe(QStringLiteral("number"), [&](const TSKeyValueChange&) { ++changes; });
        player.updateIntegerValueForKey(QStringLiteral("number"), row.value);
        EXPECT_EQ(player.number(), row.expected) << row.current.toStdString();
        EXPECT_EQ(changes, row.changes) << row.current.toStdString();
    }
}

TEST_F(RootDataTest, elementHasTheKeysAsAttributesInListOrder)
{
    NamedRecord record;
    // The values are set in the reverse of the listed order, to show that the attributes follow
    // propertyKeys and not the order of the calls.
    record.setValueForKey(QStringLiteral("name"), QStringLiteral(""));
    record.setValueForKey(QStringLiteral("id"), QStringLiteral("7"));
    record.setDataID(QStringLiteral("A1"));

    const TSXMLElement element = record.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.NamedRecord"));
    EXPECT_EQ(attributeNames(element), (QStringList{"dataID", "id", "name"}));
    EXPECT_EQ(element.attributeForName(QStringLiteral("dataID")).stringValue(), QStringLiteral("A1"));
    EXPECT_EQ(element.attributeForName(QStringLiteral("id")).stringValue(), QStringLiteral("7"));
    // An empty string is still written, as an attribute with no text. The next line alone could
    // not show this, since a missing attribute might also give an empty string.
    EXPECT_FALSE(element.attributeForName(QStringLiteral("name")).isNull());
    EXPECT_EQ(element.attributeForName(QStringLiteral("name")).stringValue(), QString());
    // The stored strings are attributes only; they add no child elements.
    EXPECT_EQ(element.childCount(), 0);

    const auto read = NamedRecord::initWithTSXMLNode(writtenAndRead(element));
    EXPECT_EQ(read->dataID(), QStringLiteral("A1"));
    EXPECT_EQ(read->valueForKey(QStringLiteral("id")).toString(), QStringLiteral("7"));
    EXPECT_TRUE(read->valueForKey(QStringLiteral("name")).toString().isEmpty());
}

TEST_F(RootDataTest, readingAnythingButAnElementGivesDefaults)
{
    // An attribute node named dataID is not taken as the record's ID. The reader wants an element,
    // and otherwise the new record keeps its generated UUID.
    const auto fromAttribute = RootData::initWithTSXMLNode(TSXMLNode::attributeWithName("dataID", "A1"));
    EXPECT_TRUE(isUUIDText(fromAttribute->dataID()));
    // An element without the attribute also keeps the generated ID, and the unknown attribute does
    // no harm.
    const auto withoutID = RootData::initWithTSXMLNode(parsed(QStringLiteral("<Tivora_Scoreboard.RootData other=\"x\"/>")));
    EXPECT_TRUE(isUUIDText(withoutID->dataID()));
}

TEST_F(RootDataTest, playerRoundTripsThroughAFile)
{
    PlayerData player;
    player.setId(QStringLiteral("07"));
    player.setName(QStringLiteral("J. Smith"));
    player.setFirst_name(QStringLiteral("John"));
    // From this call on, the full name is "John Smith", since both halves are set. That is the
    // name written below, not "J. Smith".
    player.setLast_name(QStringLiteral("Smith"));
    player.setNumber(QStringLiteral("7"));
    player.setPosition(QStringLiteral("QB"));
    player.setGames_played(QStringLiteral("10"));
    player.setGames_started(QStringLiteral("9"));
    player.setPlayer_class(QStringLiteral("SR"));

    TSXMLElement element = player.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("Tivora_Scoreboard.PlayerData"));
    // photo_file_path is unset and so absent from the attributes. The plain player's statistics
    // are not among them either.
    EXPECT_EQ(attributeNames(element), (QStringList{"dataID", "id", "name", "first_name", "last_name", "number",
                                                    "position", "games_played", "games_started", "player_class"}));
    const auto read = PlayerData::initWithTSXMLNode(writtenAndRead(element));
    for (const QString& key : player.propertyKeys())
        EXPECT_EQ(read->valueForKey(key), player.valueForKey(key)) << key.toStdString();

    // Once the optional path has a value it is written and read back like the other strings.
    player.setPhoto_file_path(QStringLiteral("photos/7.png"));
    const auto withPhoto = PlayerData::initWithTSXMLNode(writtenAndRead(player.tsXMLElement()));
    EXPECT_EQ(withPhoto->photo_file_path(), std::optional<QString>(QStringLiteral("photos/7.png")));
}

TEST_F(RootDataTest, keyedArchiveKeepsStringKeysAndLeavesAbsentOnesOut)
{
    PlayerData player;
    player.setFirst_name(QStringLiteral("Ann"));
    player.setLast_name(QStringLiteral("Lee"));
    // A null string is still a string value, so its key is expected in the archive. The unset
    // optional path is not, and a plain player leaves its statistics out.
    player.setNumber(QString());

    TSKeyedArchiver archiver;
    player.encodeWithCoder(archiver);
    const QVariantMap values = archiver.encodedValues();
    EXPECT_FALSE(values.contains(QStringLiteral("photo_file_path")));
    EXPECT_TRUE(values.contains(QStringLiteral("number")));
    EXPECT_FALSE(values.contains(QStringLiteral("stats")));

    const QString path = folder.filePath(QStringLiteral("player.plist"));
    ASSERT_TRUE(TSTestSupport::writeFile(path, TSKeyedArchiver::archivedDataWithRootObject(player)));
    TSError error;
    const auto read = TSKeyedUnarchiver::unarchivedObjectOfClass<PlayerData>(TSTestSupport::readFile(path), &error);
    ASSERT_TRUE(read) << error.localizedDescription().toStdString();
    EXPECT_EQ(read->dataID(), player.dataID());
    EXPECT_EQ(read->id(), player.id());
    // The name was not set directly; it comes from the first and last names.
    EXPECT_EQ(read->name(), QStringLiteral("Ann Lee"));
    // A key missing from the archive must come back as no value, not as an empty string.
    EXPECT_EQ(read->photo_file_path(), std::nullopt);
}

TEST_F(RootDataTest, keyedArchiveOfAGameKeepsTeamsAndPlayers)
{
    GameData game;
    auto team = std::make_shared<TeamData>();
    team->setTeam_name(QStringLiteral("Hawks"));
    team->setTeam_code(QStringLiteral("HWK"));
    team->setHomeTeam(1);
    // The player is made by the team, which gives it the placeholder name "First Last" checked at
    // the end.
    team->setPlayers({team->makePlayer()});
    game.setTeams({team});

    TSError error;
    const auto read = TSKeyedUnarchiver::unarchivedObjectOfClass<GameData>(
        TSKeyedArchiver::archivedDataWithRootObject(game, &error), &error);
    // The assertion comes before the record is used, because a failed decode gives a null pointer.
    ASSERT_TRUE(read) << error.localizedDescription().toStdString();
    EXPECT_EQ(read->dataID(), game.dataID());
    ASSERT_EQ(read->teams().size(), 1);
    const auto readTeam = read->teams().first();
    EXPECT_EQ(readTeam->dataID(), team->dataID());
    EXPECT_EQ(readTeam->team_name(), QStringLiteral("Hawks"));
    EXPECT_EQ(readTeam->team_code(), QStringLiteral("HWK"));
    EXPECT_EQ(readTeam->homeTeam(), 1);
    ASSERT_EQ(readTeam->players().size(), 1);
    // The id is generated, so equal ids show that the stored player was decoded and not replaced
    // by a new one.
    EXPECT_EQ(readTeam->players().first()->id(), team->players().first()->id());
    EXPECT_EQ(readTeam->players().first()->name(), QStringLiteral("First Last"));
}

} // namespace
