/*
 * Checks clock-text clean-up on an object made directly, then the same transformer, its padded
 * counterpart and a colour swatch through the registry.
 */
#include <gtest/gtest.h>

#include "TSStripZerosFromString.h"

#include <QColor>
#include <QImage>

TEST(TSStripZerosFromString, DropsTheLeadingZeroOfTheMinutes)
{
    const TSStripZerosFromString transformer;
    // Hours fold into the minutes, so 1:02:03 is 60 + 2 = 62 minutes; text without digits gives
    // 0:00.
    struct Row { const char* in; const char* out; } rows[] = {
        {"02:05", "2:05"}, {"02:00", "2:00"}, {"1:02:03", "62:03"}, {"00:30", "0:30"},
        {"-01:30", "-1:30"}, {"", "0:00"}, {"--:--:--", "0:00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(transformer.transformedValue(QString::fromLatin1(row.in)), QString::fromLatin1(row.out)) << row.in;
}

TEST(TSStripZerosFromString, JoinsTheRegistryWithTheOtherClockAndModelTransformers)
{
    // These names are not in the library's built-in list, so this must come before the lookups,
    // which give null for an unregistered name.
    TSRegisterModelValueTransformers();
    TSValueTransformer* strip = TSValueTransformer::valueTransformerForName(QStringLiteral("TSStripZerosFromString"));
    TSValueTransformer* padded = TSValueTransformer::valueTransformerForName(QStringLiteral("TSZeroPaddedTimeFromString"));
    ASSERT_TRUE(strip && padded);
    EXPECT_EQ(strip->transformedValue(QStringLiteral("1:02:03")).toString(), QStringLiteral("62:03"));
    EXPECT_EQ(padded->transformedValue(QStringLiteral("02:05")).toString(), QStringLiteral("2:05"));
    EXPECT_EQ(padded->transformedValue(QStringLiteral("1:02:03")).toString(), QStringLiteral("62:03"));
    TSValueTransformer* swatch = TSValueTransformer::valueTransformerForName(QStringLiteral("TSSwatchImageForColor"));
    ASSERT_TRUE(swatch);
    const QImage image = swatch->transformedValue(QColor(Qt::red)).value<QImage>();
    EXPECT_EQ(image.size(), QSize(16, 16));
    // The pixel is taken from the middle, clear of anything drawn along the edges.
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::red));
}
