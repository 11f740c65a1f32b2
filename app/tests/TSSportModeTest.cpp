/*
 * Checks the sport mode table in both directions: stored numbers become modes, and modes give an
 * identifier name, a localization key and a display name. Numbers outside the table must give no
 * mode, and empty strings if cast to the type anyway.
 */
#include <gtest/gtest.h>

#include "TSSportMode.h"

TEST(TSSportMode, NamesKeysAndDisplayNamesOfEveryMode)
{
    struct Row {
        qint64 value;
        const char* name;
        const char* key;
        const char* display;
    };
    // The valid numbers are 0 to 10 and 88; 0 and 88 are distinct modes that share all three
    // Custom strings.
    const Row rows[] = {
        {0, "Custom", "TS_CUSTOM", "Custom"},
        {1, "Baseball", "TS_BASEBALL", "Baseball"},
        {2, "Lacrosse", "TS_LACROSSE", "Lacrosse"},
        {3, "Soccer", "TS_SOCCER", "Soccer"},
        {4, "Football", "TS_FOOTBALL", "Football"},
        {5, "Basketball", "TS_BASKETBALL", "Basketball"},
        {6, "Hockey", "TS_HOCKEY", "Hockey"},
        {7, "Tennis", "TS_TENNIS", "Tennis"},
        {8, "Volleyball", "TS_VOLLEYBALL", "Volleyball"},
        {9, "AustralianFootball", "TS_AUSTRALIAN_FOOTBALL", "Australian Football"},
        {10, "WaterPolo", "TS_WATERPOLO", "Water Polo"},
        {88, "Custom", "TS_CUSTOM", "Custom"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const auto mode = TSSportModeFromValue(row.value);
        ASSERT_TRUE(mode);
        EXPECT_EQ(qint64(*mode), row.value);
        EXPECT_EQ(TSSportModeName(*mode), QLatin1String(row.name));
        EXPECT_EQ(TSSportModeLocalizationKey(*mode), QLatin1String(row.key));
        EXPECT_EQ(TSSportModeLocalizedName(*mode), QLatin1String(row.display));
        EXPECT_FALSE(TSSportModeName(*mode).contains(QLatin1Char(' '))) << "identifier names have no spaces";
    }
    // Ten letters and eight with no space between them; the display name has the space.
    EXPECT_EQ(TSSportModeName(TSSportMode::AustralianFootball).size(), 18);
}

TEST(TSSportMode, NumbersOutsideTheTableGiveNoModeAndNoName)
{
    // The values sit on the edges of the table, such as 11 after 10, and 87 and 89 around 88. Cut
    // to 32 bits, 1 << 40 would become 0 and pass for Custom, so it shows that the full width is
    // compared.
    for (qint64 value : {-1LL, 11LL, 42LL, 87LL, 89LL, 1LL << 40}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(TSSportModeFromValue(value));
        // A damaged stored number cast straight to the type stops nothing.
        const auto mode = static_cast<TSSportMode>(value);
        EXPECT_TRUE(TSSportModeName(mode).isEmpty());
        EXPECT_TRUE(TSSportModeLocalizationKey(mode).isEmpty());
        EXPECT_TRUE(TSSportModeLocalizedName(mode).isEmpty());
    }
}
