#include "TSClocksRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Entry = TSClocksRecord::Entry;

TEST(TSClocksRecord, ReadsWhatItWritesAndSkipsDamagedPieces)
{
    const QList<Entry> clocks = {{QStringLiteral("A-1"), 754.3}, {QStringLiteral("B-2"), 10}, {QStringLiteral("C"), 0},
                                 {QStringLiteral("D"), 1e-7}, {QStringLiteral("E"), -2.5}};
    const QString text = TSClocksRecord::write(clocks);
    EXPECT_EQ(text, QStringLiteral("A-1#754.3,B-2#10.0,C#0.0,D#1e-07,E#-2.5,"));
    EXPECT_EQ(TSClocksRecord::read(text), clocks);

    const struct {
        const char* text;
        QList<Entry> entries;
    } cases[] = {
        {"", {}},
        {"no separator,", {}},
        {"a#1#2,b#3", {{QStringLiteral("b"), 3}}},
        {"a#, b#x,c# 4,d#nan,e#inf,f#1e999", {{QStringLiteral("a"), 0}, {QStringLiteral(" b"), 0},
                                              {QStringLiteral("c"), 0}, {QStringLiteral("d"), 0},
                                              {QStringLiteral("e"), 0}, {QStringLiteral("f"), 0}}},
        {"#5,,", {{QString(), 5}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSClocksRecord::read(QString::fromUtf8(c.text)), c.entries) << c.text;
}

TEST(TSClocksRecord, NumbersWithoutADecimalPointStillReadBack)
{
    const double big = std::numeric_limits<double>::max();
    const QList<Entry> clocks = {{QStringLiteral("x"), big}, {QStringLiteral("y"), 1e21}};
    EXPECT_EQ(TSClocksRecord::read(TSClocksRecord::write(clocks)), clocks);
}

} // namespace
