#include <gtest/gtest.h>

#include "TSColorStringTransformer.h"
#include "TSMediaCueTransitionImageTransformer.h"

TEST(TSColorStringTransformer, WritesAndReadsColourText)
{
    TSColorStringTransformer transformer;
    EXPECT_EQ(transformer.transformedValue(QColor::fromRgbF(1, 0, 0, 1)), QStringLiteral("1 0 0 1"));
    EXPECT_EQ(transformer.transformedValue(QColor::fromRgbF(0, 0.5, 0, 0.25)), QStringLiteral("0 0.5 0 0.25"));
    EXPECT_TRUE(transformer.transformedValue(QStringLiteral("red")).isNull());
    EXPECT_TRUE(transformer.transformedValue(QColor()).isNull());
    EXPECT_EQ(transformer.reverseTransformedValue(QStringLiteral("1 0 0 1")), QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_FALSE(transformer.reverseTransformedValue(QStringLiteral("1 0 0")).isValid());
}

TEST(TSMediaCueTransitionImageTransformer, NamesTheIconOfEachType)
{
    struct Row { qint32 type; const char* name; } rows[] = {
        {0, "TIFadeGreen"}, {7, "TIFadeThroughBlackGreen"}, {10, "TICutGreen"}, {91, "TIFlyGreen"},
        {101, "TIZoomGreen"}, {140, "TIRevealGreen"}, {-1, "TINone"}, {9, "TINone"}, {111, "TINone"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSMediaCueTransitionImageTransformer::imageNameForType(row.type), QString::fromLatin1(row.name)) << row.type;
    EXPECT_EQ(TSMediaCueTransitionImageTransformer().transformedValue(3).metaType().id(), QMetaType::QImage);
}
