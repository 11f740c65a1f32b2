/*
 * Checks how a PlayerData takes values from a StatCrew player, from another PlayerData and from
 * XML, and how its full name follows its first and last names. The StatCrew tests fill a source
 * record, call updateDataWithStatCrewPlayer and compare the fields, with tables for the forms that
 * names and numbers can take. A recurring rule is that a missing value in the source leaves the
 * player's own value alone.
 */
#include "PlayerData.h"
#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "StatCrewGame.h"

namespace {

class PlayerDataTest : public SportDataFileTest {
protected:
    void SetUp() override { TSRegisterSportDataClasses(); }
};

TEST_F(PlayerDataTest, statCrewNamesSplitIntoFirstAndLast)
{
    struct Row {
        const char* name;
        QString existingFirst;
        QString first;
        QString last;
        QString full;
    };
    // With a comma the last name comes first; without one the first word is the first name and the
    // second the last, so "Mary Ann Smith" gives Mary and Ann. A single word sets the last name
    // and the full name but leaves an existing first name: "MADONNA" over Ann keeps Ann, yet the
    // full name is Madonna.
    const Row rows[] = {
        {"SMITH, JOHN", QString(), "John", "Smith", "John Smith"},
        {"SMITH,JOHN", QString(), "John", "Smith", "John Smith"},
        {"  john smith\n", QString(), "John", "Smith", "John Smith"},
        {"Mary Ann Smith", QString(), "Mary", "Ann", "Mary Ann"},
        {"MADONNA", QString(), QString(), "Madonna", "Madonna"},
        {"MADONNA", QStringLiteral("Ann"), "Ann", "Madonna", "Madonna"},
        {"O'BRIEN-LEE, PAT", QString(), "Pat", "O'Brien-Lee", "Pat O'Brien-Lee"},
    };
    for (const Row& row : rows) {
        PlayerData player;
        player.setFirst_name(row.existingFirst);
        StatCrewPlayer source;
        source.name = QString::fromUtf8(row.name);
        player.updateDataWithStatCrewPlayer(source);
        EXPECT_EQ(player.first_name(), row.first) << row.name;
        EXPECT_EQ(player.last_name(), row.last) << row.name;
        EXPECT_EQ(player.name(), row.full) << row.name;
    }
}

TEST_F(PlayerDataTest, statCrewNumbersGiveIdAndUniformNumber)
{
    struct Row {
        const char* name;
        std::optional<QString> number;
        bool idSet;
        QString id;
        QString uniform;
    };
    // The id takes the text as it stands, while the uniform number loses leading zeros: "07" gives
    // id 07 and number 7. Text such as "A1" passes through to both. An empty number still replaces
    // the id but keeps the old uniform number, and an absent one changes neither.
    const Row rows[] = {
        {"leading zero", QStringLiteral("07"), true, "07", "7"},
        {"zero", QStringLiteral("0"), true, "0", "0"},
        {"letters", QStringLiteral("A1"), true, "A1", "A1"},
        {"negative", QStringLiteral("-4"), true, "-4", "-4"},
        {"empty", QStringLiteral(""), true, "", "99"},
        {"none", std::nullopt, false, "", "99"},
    };
    for (const Row& row : rows) {
        PlayerData player;
        // A new player already has a generated id, so it is saved here for the row in which the
        // import must not touch it.
        const QString originalID = player.id();
        player.setNumber(QStringLiteral("99"));
        StatCrewPlayer source;
        source.number = row.number;
        player.updateDataWithStatCrewPlayer(source);
        EXPECT_EQ(player.id(), row.idSet ? row.id : originalID) << row.name;
        EXPECT_EQ(player.number(), row.uniform) << row.name;
    }
}

TEST_F(PlayerDataTest, aPlayerWithoutNameKeepsItsNames)
{
    PlayerData player;
    player.setName(QStringLiteral("Kept"));
    // The source has no name set, but its position must still arrive, so a missing name does not
    // end the update early.
    StatCrewPlayer source;
    source.number = QStringLiteral("5");
    source.position = QStringLiteral("C");
    player.updateDataWithStatCrewPlayer(source);
    EXPECT_EQ(player.name(), QStringLiteral("Kept"));
    EXPECT_EQ(player.position(), QStringLiteral("C"));
}

TEST_F(PlayerDataTest, nameFollowsFirstAndLastOnlyWhenBothAreSet)
{
    PlayerData player;
    player.setName(QStringLiteral("J. Smith"));
    player.setFirst_name(QStringLiteral("John"));
    // With the last name still missing, the given name stays. Setting the second half is what
    // rebuilds it.
    EXPECT_EQ(player.name(), QStringLiteral("J. Smith"));
    player.setLast_name(QStringLiteral("Smith"));
    EXPECT_EQ(player.name(), QStringLiteral("John Smith"));
    player.setName(QStringLiteral("Johnny"));
    // The link runs one way: setting the full name does not split it back into first and last.
    EXPECT_EQ(player.first_name(), QStringLiteral("John"));

    // Read back: the stored name gives way to the two names...
    const auto read = PlayerData::initWithTSXMLNode(parsed(QStringLiteral(
        "<Tivora_Scoreboard.PlayerData name=\"J. Smith\" first_name=\"John\" last_name=\"Smith\"/>")));
    EXPECT_EQ(read->name(), QStringLiteral("John Smith"));
    // ...but a half name never replaces it with a trailing blank.
    const auto half = PlayerData::initWithTSXMLNode(parsed(QStringLiteral(
        "<Tivora_Scoreboard.PlayerData name=\"John\" first_name=\"John\" last_name=\"\"/>")));
    EXPECT_EQ(half->name(), QStringLiteral("John"));
}

TEST_F(PlayerDataTest, updateFromTakesOnlyPresentValues)
{
    PlayerData player;
    player.setNumber(QStringLiteral("4"));
    player.setPosition(QStringLiteral("G"));
    player.stats()->setDataID(QStringLiteral("S"));
    const PlayerData before = player;

    PlayerData empty;
    // New records come with generated IDs, which would count as present values and be copied. They
    // are cleared here so that this source really holds nothing.
    empty.setDataID(QString());
    empty.setId(QString());
    empty.stats()->setDataID(QString());
    player.updateFrom(empty);
    for (const QString& key : player.propertyKeys())
        EXPECT_EQ(player.valueForKey(key), before.valueForKey(key)) << key.toStdString();

    PlayerData other;
    other.setPosition(QStringLiteral("F"));
    other.stats()->setDataID(QStringLiteral("T"));
    player.updateFrom(other);
    EXPECT_EQ(player.position(), QStringLiteral("F"));
    EXPECT_EQ(player.number(), QStringLiteral("4"));
    // The other record's generated dataID is a present value, so the merge takes over its identity
    // too. The number, which it lacks, stays 4.
    EXPECT_EQ(player.dataID(), other.dataID());
    EXPECT_EQ(player.stats()->dataID(), QStringLiteral("T"));
}

} // namespace
