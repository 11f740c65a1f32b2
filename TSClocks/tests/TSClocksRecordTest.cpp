/*
 * Checks that a list of clock names and times survives being written to text and read back, and
 * that damaged text is refused with a reason.
 */
#include "TSClocksRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Entry = TSClocksRecord::Entry;

TEST(TSClocksRecord, ReadsWhatItWritesAndRefusesADamagedRecord)
{
    const QList<Entry> clocks = {{QStringLiteral("A-1"), 754.3}, {QStringLiteral("B-2"), 10}, {QStringLiteral("C"), 0},
                                 {QStringLiteral("D"), 1e-7}, {QStringLiteral("E"), -2.5}};
    const QString text = TSClocksRecord::write(clocks);
    // An entry ends in a comma, and whole numbers get a ".0".
    EXPECT_EQ(text, QStringLiteral("A-1#754.3,B-2#10.0,C#0.0,D#1e-07,E#-2.5,"));
    EXPECT_EQ(TSClocksRecord::read(text), clocks);
    EXPECT_EQ(TSClocksRecord::read(QString()), QList<Entry>{});
    // Empty pieces between commas are skipped, and the last comma may be missing.
    EXPECT_EQ(TSClocksRecord::read(QStringLiteral("a#1,,b#2")), (QList<Entry>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}));

    // One bad entry refuses the whole text, even beside a good one such as b#3.
    for (const char* damaged : {"no separator,", "a#1#2,b#3", "a#,", "b# 4,", "c#x,", "d#nan,", "e#inf,", "f#1e999,", "#5,"}) {
        QString why;
        EXPECT_FALSE(TSClocksRecord::read(QString::fromUtf8(damaged), &why)) << damaged;
        EXPECT_TRUE(why.contains(QStringLiteral("is not a clock's time"))) << damaged;
    }
}

TEST(TSClocksRecord, NumbersWithoutADecimalPointStillReadBack)
{
    const double big = std::numeric_limits<double>::max();
    const QList<Entry> clocks = {{QStringLiteral("x"), big}, {QStringLiteral("y"), 1e21}};
    // The comparison is exact, so the digits written must restore the same double.
    EXPECT_EQ(TSClocksRecord::read(TSClocksRecord::write(clocks)), clocks);
}

} // namespace
