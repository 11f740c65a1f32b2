/*
 * Exercises TSTeam in two directions: out to XML and back through a file, and in from StatCrew
 * data. The fixture registers the sport data classes before a test body runs, and samplePlayer
 * supplies players that carry statistics and slides for the round trip. Reading is also tried with
 * absent fields and with nodes it must reject by raising a named error. The StatCrew tests cover
 * the choice of side, the splitting of player names and the link from a player back to its team.
 */
#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "StatCrewGame.h"
#include "TSTeam.h"

#include <QDir>
#include <QImage>

namespace {

// Registration happens in SetUp, so a test run alone finds the classes registered without relying
// on an earlier test.
class TSTeamTest : public SportDataFileTest {
protected:
    void SetUp() override { TSRegisterSportDataClasses(); }
};

// Builds a player with two kinds of statistic: a StatCrew group holding several attributes and a
// single named value. The group is added first because the round trip test reads it back through
// stats().first().
std::shared_ptr<TSPlayer> samplePlayer(const QString& number, const QString& last)
{
    auto player = std::make_shared<TSPlayer>();
    player->setPlayerNumber(number);
    player->setPlayerFirst(QStringLiteral("Sam"));
    player->setPlayerLast(last);
    player->setPlayerPosition(QStringLiteral("F"));
    // These two attributes come back as the display string "No: 3, Yds: 41", which the round trip
    // test expects.
    auto group = TSPlayerStatistic::statCrewStatistic(QStringLiteral("rcv"), {{"no", "3"}, {"yds", "41"}});
    player->addStatsObject(group);
    player->addStatsObject(TSPlayerStatistic::statistic(QStringLiteral("PASS"), QStringLiteral("12")));
    player->setSlides({QStringLiteral("SLIDE-A")});
    return player;
}

TEST_F(TSTeamTest, teamRoundTripsThroughAFile)
{
    auto team = std::make_shared<TSTeam>();
    team->setName(QStringLiteral("Hawks"));
    team->setShortName(QStringLiteral("HAW"));
    team->setCode(QStringLiteral("H"));
    // A newly constructed team is a home team, so false differs from the starting value. Reading a
    // missing homeTeam attribute also gives false, so the attribute list below is what shows that
    // the value was written.
    team->setHomeTeam(false);
    team->setTemplateFilePath(QStringLiteral("templates/team.tiv6"));
    team->setTemplateSlideUUID(QStringLiteral("SLIDE-9"));
    team->setPlayers({samplePlayer(QStringLiteral("7"), QStringLiteral("Lee")),
                      samplePlayer(QStringLiteral("9"), QStringLiteral("Ray"))});

    const TSXMLElement element = team->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSTeam"));
    // QStringList compares in order, so the sequence of the attributes is checked as well as their
    // names. The code "H" set above is not among them.
    EXPECT_EQ(attributeNames(element),
              (QStringList{"teamID", "name", "shortName", "templateSlideUUID", "templateFilePath", "homeTeam"}));

    const auto read = TSTeam::initWithTSXMLNode(writtenAndRead(element));
    // Walking properties() compares each listed key without naming it here; the key is streamed so
    // that a failure tells which one differed.
    for (const QString& key : TSTeam::properties())
        EXPECT_EQ(read->valueForKey(key), team->valueForKey(key)) << key.toStdString();
    EXPECT_FALSE(read->homeTeam());
    // The code is not written to the XML, so the team read back has an empty code instead of "H".
    EXPECT_EQ(read->code(), QStringLiteral(""));
    // ASSERT ends the test on a wrong count, because the loop below indexes both players with
    // at(i).
    ASSERT_EQ(read->players().size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const auto player = read->players().at(i);
        // The link to the team must be the very object that was read, not an equal copy: the
        // shared pointers are compared.
        EXPECT_EQ(player->team(), read);
        for (const QString& key : TSPlayer::properties())
            EXPECT_EQ(player->valueForKey(key), team->players().at(i)->valueForKey(key)) << key.toStdString();
        ASSERT_EQ(player->stats().size(), 2);
        EXPECT_EQ(player->stats().first()->valueDisplayString(), QStringLiteral("No: 3, Yds: 41"));
        EXPECT_EQ(player->slides(), QVariantList{QStringLiteral("SLIDE-A")});
    }
}

TEST_F(TSTeamTest, readingFillsMissingFieldsAsTheFormSays)
{
    // Only teamID is present. The absent texts read as empty strings, and the absent homeTeam
    // reads as false although a constructed team starts as true.
    const auto team = TSTeam::initWithTSXMLNode(parsed(QStringLiteral("<TSTeam teamID=\"T1\"/>")));
    EXPECT_FALSE(team->homeTeam());
    EXPECT_EQ(team->name(), QStringLiteral(""));
    EXPECT_EQ(team->shortName(), QStringLiteral(""));
    EXPECT_EQ(team->templateSlideUUID(), QStringLiteral(""));
    EXPECT_TRUE(team->players().isEmpty());

    // A team that was never read or filled in behaves differently from one read with missing
    // fields: its unset code displays as one space, its name as "New Team" under the "%@" format,
    // and it is a home team.
    TSTeam empty;
    EXPECT_EQ(empty.tsXMLElement().childCount(), 0);
    EXPECT_EQ(empty.stringValueForKey(QStringLiteral("code")), QStringLiteral(" "));
    EXPECT_EQ(empty.stringValueForKey(QStringLiteral("name"), QStringLiteral("%@")), QStringLiteral("New Team"));
    EXPECT_TRUE(empty.homeTeam());

    // An attribute node is not an element, so it is refused before any team is filled in.
    EXPECT_EQ(raisedName([] { TSTeam::initWithTSXMLNode(TSXMLNode::attributeWithName("a", "b")); }),
              QStringLiteral("Invalid Node Kind"));
    // An array must say which member it fills; without tsXMLIvarName the read raises.
    EXPECT_EQ(raisedName([] { TSTeam::initWithTSXMLNode(parsed(QStringLiteral("<TSTeam><array/></TSTeam>"))); }),
              QStringLiteral("Missing ivarName"));
    // Here the array does name its member, so reading gets as far as the child, whose element name
    // matches no known class.
    EXPECT_EQ(raisedName([] {
                  TSTeam::initWithTSXMLNode(
                      parsed(QStringLiteral("<TSTeam><array tsXMLIvarName=\"players\"><TSNoPlayer/></array></TSTeam>")));
              }),
              QStringLiteral("Invald Class Name"));
}

TEST_F(TSTeamTest, teamsFromStatCrewAttributes)
{
    struct Row {
        const char* name;
        QMap<QString, QString> attributes;
        bool home;
    };
    // Only "V" makes a visitor. Another text such as "X", or no "vh" at all, gives a home team.
    const Row rows[] = {
        {"home", {{"vh", "H"}, {"name", "Hawks"}, {"id", "HAW"}}, true},
        {"visitor", {{"vh", "V"}}, false},
        {"other side text", {{"vh", "X"}}, true},
        {"no side", {{"name", "Hawks"}}, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSTeam::statCrewTeamWithAttributes(row.attributes)->homeTeam(), row.home) << row.name;

    const auto team = TSTeam::statCrewTeamWithAttributes({{"vh", "H"}, {"name", "Hawks"}, {"id", "HAW"}});
    EXPECT_EQ(team->name(), QStringLiteral("Hawks"));
    EXPECT_EQ(team->shortName(), QStringLiteral("HAW"));
    // Attributes that are absent leave the name and short name unset, unlike the XML reader, which
    // turns missing ones into empty strings.
    const auto bare = TSTeam::statCrewTeamWithAttributes({});
    EXPECT_EQ(bare->name(), std::nullopt);
    EXPECT_EQ(bare->shortName(), std::nullopt);
}

TEST_F(TSTeamTest, teamFromAParsedStatCrewTeam)
{
    StatCrewTeam source;
    source.name = QStringLiteral("Owls");
    source.teamid = QStringLiteral("OWL");
    source.isHomeTeam = false;
    // One name has the "LAST, FIRST" form and one has no comma. "SMITH, JOHN" becomes John Smith,
    // while "PELE" becomes the last name Pele with an empty first name.
    for (const char* name : {"SMITH, JOHN", "PELE"}) {
        auto player = std::make_shared<StatCrewPlayer>();
        player->name = QString::fromLatin1(name);
        player->number = QStringLiteral("10");
        player->position = QStringLiteral("MF");
        source.players.append(player);
    }
    const auto team = TSTeam::teamWithStatCrewTeam(source);
    EXPECT_EQ(team->name(), QStringLiteral("Owls"));
    EXPECT_EQ(team->shortName(), QStringLiteral("OWL"));
    EXPECT_FALSE(team->homeTeam());
    ASSERT_EQ(team->players().size(), 2);
    EXPECT_EQ(team->players().first()->playerTitle(), QStringLiteral("#10 John Smith (MF)"));
    EXPECT_EQ(team->players().at(1)->playerFirst(), QStringLiteral(""));
    EXPECT_EQ(team->players().at(1)->playerLast(), QStringLiteral("Pele"));
    // Conversion must also set the link back to the team on both players.
    for (const auto& player : team->players())
        EXPECT_EQ(player->team(), team);
}

} // namespace
