#include "SportDataClasses.h"
#include "SportDataRegistration.h"

#include <gtest/gtest.h>

namespace {

class CourtPlayer : public PlayerData {
    TS_OBJECT(CourtPlayer, PlayerData)
};

class CourtTeam : public TeamData {
    TS_OBJECT(CourtTeam, TeamData)
public:
    std::shared_ptr<PlayerData> makePlayer() const override { return std::make_shared<CourtPlayer>(); }
};

class CourtGame : public GameData {
    TS_OBJECT(CourtGame, GameData)
public:
    std::shared_ptr<TeamData> makeTeam() const override { return std::make_shared<CourtTeam>(); }
};

} // namespace

TEST(SportDataClasses, familiesServeTheirSportsAndOthersGetPlainRecords)
{
    TSRegisterSportDataClasses();
    SportDataFamily family;
    family.mode = TSSportMode::Basketball;
    family.statCrewRootElement = QStringLiteral("bbgame");
    family.makeGame = [] { return std::make_shared<CourtGame>(); };
    family.makePlayer = [] { return std::make_shared<CourtPlayer>(); };
    family.statisticGroups = [] { return StatKeyGroups{{QStringLiteral("Scoring"), {QStringLiteral("stats.tp")}}}; };
    ASSERT_TRUE(SportDataClasses::registerFamily(family));

    SportDataFamily hockey = family;
    hockey.mode = TSSportMode::Hockey;
    EXPECT_FALSE(SportDataClasses::registerFamily(hockey)); // hockey keeps the plain records
    SportDataFamily incomplete;
    incomplete.mode = TSSportMode::Soccer;
    EXPECT_FALSE(SportDataClasses::registerFamily(incomplete));

    struct Row {
        TSSportMode mode;
        const char* game;
        const char* player;
    };
    const Row rows[] = {
        {TSSportMode::Basketball, "CourtGame", "CourtPlayer"}, {TSSportMode::None, "GameData", "PlayerData"},
        {TSSportMode::Hockey, "GameData", "PlayerData"},       {TSSportMode::Tennis, "GameData", "PlayerData"},
        {TSSportMode::WaterPolo, "GameData", "PlayerData"},    {TSSportMode::Custom, "GameData", "PlayerData"},
        {TSSportMode::Soccer, "GameData", "PlayerData"}, // no family registered
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SportDataClasses::makeGameData(row.mode)->className(), QString::fromLatin1(row.game))
            << int(row.mode);
        EXPECT_EQ(SportDataClasses::makePlayerData(row.mode)->className(), QString::fromLatin1(row.player))
            << int(row.mode);
    }

    const auto imported = SportDataClasses::makeGameDataForStatCrewGame(QStringLiteral("bbgame"), QStringLiteral("G1"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->className(), QStringLiteral("CourtGame"));
    EXPECT_EQ(imported->dataID(), QStringLiteral("G1"));
    EXPECT_EQ(imported->makeTeam()->makePlayer()->className(), QStringLiteral("CourtPlayer"));
    EXPECT_FALSE(SportDataClasses::makeGameDataForStatCrewGame(QStringLiteral("xxgame"), std::nullopt));

    // A hockey record answers the lacrosse key paths with a blank.
    const auto hockeyGame = SportDataClasses::makeGameData(TSSportMode::Hockey);
    hockeyGame->setTeams({hockeyGame->makeTeam()});
    EXPECT_EQ(hockeyGame->stringForKey(QStringLiteral("visitor.stats.goals")), QStringLiteral(" "));
}

TEST(SportDataClasses, statisticMenusFollowTheSport)
{
    SportDataFamily lacrosse;
    lacrosse.mode = TSSportMode::Lacrosse;
    lacrosse.statCrewRootElement = QStringLiteral("lcgame");
    lacrosse.makeGame = [] { return std::make_shared<GameData>(); };
    lacrosse.makePlayer = [] { return std::make_shared<PlayerData>(); };
    lacrosse.statisticGroups = [] { return StatKeyGroups{{QStringLiteral("Shots"), {QStringLiteral("stats.shots")}}}; };
    lacrosse.hasPlayerGrouping = false;
    ASSERT_TRUE(SportDataClasses::registerFamily(lacrosse));

    const StatKeyGroups team = {{QStringLiteral("Team"), {QStringLiteral("team_name")}},
                                {QStringLiteral("Shots"), {QStringLiteral("stats.shots")}}};
    EXPECT_EQ(SportDataClasses::teamStatKeyGroups(TSSportMode::Lacrosse), team);
    EXPECT_EQ(SportDataClasses::teamStatKeyGroups(TSSportMode::Hockey), team);
    EXPECT_TRUE(SportDataClasses::playerStatKeyGroups(TSSportMode::Lacrosse).isEmpty());
    EXPECT_TRUE(SportDataClasses::teamStatKeyGroups(TSSportMode::Tennis).isEmpty());
    EXPECT_TRUE(SportDataClasses::teamStatKeyGroups(TSSportMode::None).isEmpty());
    // A family sport whose family is not registered yet still offers the team name.
    EXPECT_EQ(SportDataClasses::teamStatKeyGroups(TSSportMode::Volleyball), TeamData::baseStatKeyGroups());
}
