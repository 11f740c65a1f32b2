/*
 * Checks which sport modes can have a family of record classes and what SportDataClasses answers
 * for the others. It first offers two families that must be refused, then looks at the six
 * built-in ones, which are there without the test registering them.
 */
#include "SportDataClasses.h"
#include "SportDataRegistration.h"

#include <gtest/gtest.h>

TEST(SportDataClasses, onlyTheSixSportsTakeAFamily)
{
    SportDataFamily hockey;
    hockey.mode = TSSportMode::Hockey;
    hockey.statCrewRootElement = QStringLiteral("hkgame");
    hockey.makeGame = [] { return std::make_shared<GameData>(); };
    hockey.makePlayer = [] { return std::make_shared<PlayerData>(); };
    // The record above is filled in, so the refusal comes from the mode.
    EXPECT_FALSE(SportDataClasses::registerFamily(hockey)); // hockey keeps the plain records
    SportDataFamily incomplete;
    incomplete.mode = TSSportMode::Soccer;
    // This one has a suitable mode but lacks its root element and makers. The next check shows
    // that the refused entry did not displace soccer's own family.
    EXPECT_FALSE(SportDataClasses::registerFamily(incomplete));
    EXPECT_EQ(SportDataClasses::makeGameData(TSSportMode::Soccer)->className(), QStringLiteral("SoccerGameData"));
    // The refused hockey entry must leave no trace: its root element still makes no game.
    EXPECT_FALSE(SportDataClasses::makeGameDataForStatCrewGame(QStringLiteral("hkgame"), std::nullopt));

    for (TSSportMode mode : {TSSportMode::Baseball, TSSportMode::Lacrosse, TSSportMode::Soccer, TSSportMode::Football,
                             TSSportMode::Basketball, TSSportMode::Volleyball}) {
        EXPECT_TRUE(SportDataClasses::isFamilyMode(mode));
        EXPECT_TRUE(SportDataClasses::hasFamily(mode)) << int(mode); // registered without any set-up
    }
    EXPECT_FALSE(SportDataClasses::hasFamily(TSSportMode::Hockey));
    // A mode without statistics gives an empty menu.
    EXPECT_TRUE(SportDataClasses::teamStatKeyGroups(TSSportMode::None).isEmpty());
    EXPECT_TRUE(SportDataClasses::playerStatKeyGroups(TSSportMode::WaterPolo).isEmpty());
}
