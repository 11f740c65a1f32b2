/*
 * Checks that TSXMLNodeIntegerValue gives a number only if the node's whole text is a decimal
 * integer, and otherwise no value at all.
 */
#include "TSXMLNodeInteger.h"

#include <gtest/gtest.h>

TEST(TSXMLNodeInteger, readsOnlyWholeDecimalText)
{
    struct Row {
        const char* text;
        std::optional<qint64> expected;
    };
    // A sign and leading zeros are fine. The twenty nines exceed the range of qint64 and give no
    // value, not a clamped one.
    const Row rows[] = {
        {"2", 2},         {"-1", -1},      {"+7", 7},       {"007", 7},   {"", std::nullopt},
        {"x", std::nullopt}, {"3x", std::nullopt}, {" 3", std::nullopt}, {"-", std::nullopt},
        {"1.5", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const Row& row : rows) {
        const TSXMLNode attribute = TSXMLNode::attributeWithName(QStringLiteral("a"), QString::fromUtf8(row.text));
        EXPECT_EQ(TSXMLNodeIntegerValue(attribute), row.expected) << row.text;
    }
    EXPECT_EQ(TSXMLNodeIntegerValue(TSXMLNode()), std::nullopt);
}
