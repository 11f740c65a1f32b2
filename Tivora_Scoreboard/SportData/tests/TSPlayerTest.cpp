#include "SportDataRegistration.h"
#include "SportDataTestSupport.h"
#include "TSTeam.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace {

class TSPlayerTest : public SportDataFileTest {
protected:
    void SetUp() override { TSRegisterSportDataClasses(); }
};

TEST_F(TSPlayerTest, titles)
{
    TSPlayer player;
    EXPECT_EQ(player.playerTitle(), QStringLiteral("## First Last "));
    player.setPlayerNumber(QStringLiteral("12"));
    player.setPlayerFirst(QStringLiteral("John"));
    player.setPlayerLast(QStringLiteral("Smith"));
    player.setPlayerPosition(QStringLiteral("QB"));
    EXPECT_EQ(player.playerTitle(), QStringLiteral("#12 John Smith (QB)"));
    player.setPlayerPosition(std::nullopt);
    EXPECT_EQ(player.playerTitle(), QStringLiteral("#12 John Smith "));
    EXPECT_TRUE(player.description().startsWith(QStringLiteral("12 John Smith\r")));
}

TEST_F(TSPlayerTest, statCrewNamesAndPositions)
{
    struct Row {
        const char* name;
        QMap<QString, QString> attributes;
        std::optional<QString> first;
        std::optional<QString> last;
        QString position;
    };
    const Row rows[] = {
        {"family, given", {{"name", "SMITH, JOHN"}}, QStringLiteral("John"), QStringLiteral("Smith"), ""},
        {"no blank after comma", {{"name", "SMITH,JOHN A."}}, QStringLiteral("John A."), QStringLiteral("Smith"), ""},
        {"three words", {{"name", "John Van Dyke"}}, QStringLiteral("John"), QStringLiteral("Dyke"), ""},
        {"one word", {{"name", "PELE"}}, QStringLiteral(""), QStringLiteral("Pele"), ""},
        {"no name", {}, QStringLiteral(""), std::nullopt, ""},
        {"offense before defense", {{"opos", "QB"}, {"dpos", "LB"}}, QStringLiteral(""), std::nullopt, "QB"},
        {"start position first", {{"startpos", "WR"}, {"opos", "QB"}}, QStringLiteral(""), std::nullopt, "WR"},
        {"defense alone", {{"dpos", "LB"}}, QStringLiteral(""), std::nullopt, "LB"},
    };
    for (const Row& row : rows) {
        const auto player = TSPlayer::statCrewPlayerWithAttributes(row.attributes);
        EXPECT_EQ(player->playerFirst(), row.first) << row.name;
        EXPECT_EQ(player->playerLast(), row.last) << row.name;
        EXPECT_EQ(player->playerPosition(), row.position) << row.name;
    }
    EXPECT_EQ(TSPlayer::statCrewPlayerWithAttributes({{"uni", "07"}})->playerNumber(), QStringLiteral("07"));
    EXPECT_EQ(TSPlayer::statCrewPlayerWithAttributes({})->playerNumber(), std::nullopt);
}

TEST_F(TSPlayerTest, classYearsAndSearch)
{
    const std::pair<const char*, const char*> years[] = {
        {"FR", "Freshman"}, {"SO", "Sophomore"}, {"JR", "Junior"}, {"SR", "Senior"}, {"fr", "fr"}, {"GR", "GR"}};
    for (const auto& [abbreviation, name] : years)
        EXPECT_EQ(TSPlayer::convertFromAbr(QString::fromLatin1(abbreviation)), QString::fromLatin1(name));

    TSPlayer player;
    player.setPlayerLast(QStringLiteral("Smith"));
    EXPECT_TRUE(player.searchContains(QStringLiteral("smi")));
    EXPECT_TRUE(player.searchContains(QStringLiteral("FIRST")));
    EXPECT_FALSE(player.searchContains(QString()));
    EXPECT_FALSE(player.searchContains(QStringLiteral("jones")));
    player.setPlayerPosition(std::nullopt);
    EXPECT_FALSE(player.searchContains(QStringLiteral("x")));
}

TEST_F(TSPlayerTest, allStatsMarksTheLastChildOfEachGroup)
{
    TSPlayer player;
    player.addStatsObject(TSPlayerStatistic::statCrewStatistic(QStringLiteral("rush"), {{"att", "4"}, {"yds", "30"}, {"td", "1"}}));
    player.addStatsObject(TSPlayerStatistic::statistic(QStringLiteral("tp"), QStringLiteral("7")));
    const auto all = player.allStats();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.at(0)->statisticName(), QStringLiteral("rush"));
    EXPECT_FALSE(all.at(1)->isLast());
    EXPECT_FALSE(all.at(2)->isLast());
    EXPECT_TRUE(all.at(3)->isLast());
    EXPECT_EQ(all.at(4)->statisticName(), QStringLiteral("tp"));
    EXPECT_FALSE(all.at(4)->isLast());

    const auto text = player.playerAttributedStatisticsWithAttributes({});
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Rush")));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Tp: 7")));
}

TEST_F(TSPlayerTest, photosComeOnlyFromRegularImageFiles)
{
    TSPlayer player;
    EXPECT_FALSE(player.photo().isNull()); // the guest image

    const QString imagePath = folder.filePath(QStringLiteral("7.png"));
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(imagePath));
    player.setImageSource(QUrl::fromLocalFile(imagePath));
    EXPECT_EQ(player.photo().size(), QSize(8, 6));

    const auto read = TSPlayer::initWithTSXMLNode(writtenAndRead(player.tsXMLElement()));
    EXPECT_EQ(read->imageSource(), QUrl::fromLocalFile(imagePath));
    EXPECT_EQ(read->photo().size(), QSize(8, 6));

    struct Row {
        const char* name;
        QString path;
    };
    QFile text(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    const Row rows[] = {
        {"folder", folder.path()},
        {"missing file", folder.filePath(QStringLiteral("none.png"))},
        {"not an image", text.fileName()},
        {"device", QStringLiteral("/dev/zero")},
    };
    for (const Row& row : rows) {
        TSPlayer other;
        other.setImageSource(QUrl::fromLocalFile(row.path));
        EXPECT_TRUE(other.photo().isNull()) << row.name;
        const auto back = TSPlayer::initWithTSXMLNode(writtenAndRead(other.tsXMLElement()));
        EXPECT_EQ(back->imageSource(), QUrl::fromLocalFile(row.path)) << row.name; // the location is kept
    }

    const auto without = TSPlayer::initWithTSXMLNode(parsed(QStringLiteral("<TSPlayer UUID=\"P\"/>")));
    EXPECT_TRUE(without->imageSource().isEmpty());
    EXPECT_FALSE(without->photo().isNull());
    EXPECT_EQ(without->playerFirst(), std::nullopt); // nothing restores the default
}

} // namespace
