/*
 * Checks a set of non-negative indexes kept as sorted, separate ranges, comparing its flat list
 * and its range count after each kind of edit. Ranges are given as a start and a length, not as a
 * start and an end.
 */
#include <gtest/gtest.h>

#include "TSIndexSet.h"

namespace {

QList<qsizetype> list(std::initializer_list<qsizetype> values)
{
    return QList<qsizetype>(values);
}

} // namespace

TEST(TSIndexSet, AddMergesRangesAndRemoveSplitsThem)
{
    // The second 2 adds nothing and -3 is dropped, which leaves three ranges of one index each.
    TSIndexSet set{5, 0, 2, 2, -3};
    EXPECT_EQ(set.toList(), list({0, 2, 5}));
    EXPECT_EQ(set.ranges().size(), 3u);
    set.addIndex(1);
    EXPECT_EQ(set.ranges().size(), 2u); // 0-2 touch and merge
    // Adds 3 and 4, which touch 0-2 on one side and 5 on the other, so all become one range of six
    // indexes from 0.
    set.addRange(3, 2);
    ASSERT_EQ(set.ranges().size(), 1u);
    EXPECT_EQ(set.ranges()[0], (TSIndexRange{0, 6}));

    set.removeRange(2, 2);
    EXPECT_EQ(set.toList(), list({0, 1, 4, 5}));
    // 9 is not in the set and is ignored.
    set.removeIndexes(TSIndexSet{0, 5, 9});
    EXPECT_EQ(set.toList(), list({1, 4}));
    set.addRange(-2, 4); // clipped to 0..1
    EXPECT_EQ(set.toList(), list({0, 1, 4}));
    // A length of zero adds nothing, so the count stays 3.
    set.addRange(3, 0);
    EXPECT_EQ(set.count(), 3);
    set.clear();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.firstIndex(), TSIndexSet::NotFound);
    EXPECT_EQ(set.lastIndex(), TSIndexSet::NotFound);
}

TEST(TSIndexSet, Queries)
{
    const TSIndexSet set = [] {
        TSIndexSet s = TSIndexSet::fromRange(2, 3); // 2 3 4
        s.addIndex(8);
        return s;
    }();
    EXPECT_EQ(set.count(), 4);
    EXPECT_EQ(set.firstIndex(), 2);
    EXPECT_EQ(set.lastIndex(), 8);
    EXPECT_TRUE(set.contains(3));
    EXPECT_FALSE(set.contains(5));
    EXPECT_FALSE(set.contains(-1));
    EXPECT_TRUE(set.containsRange(2, 3));
    EXPECT_FALSE(set.containsRange(2, 4));
    EXPECT_TRUE(set.containsIndexes(TSIndexSet{2, 8}));
    EXPECT_FALSE(set.containsIndexes(TSIndexSet{2, 7}));
    // 5 to 8 reaches the 8; the next check covers 5 to 7 and falls into the gap.
    EXPECT_TRUE(set.intersectsRange(5, 4));
    EXPECT_FALSE(set.intersectsRange(5, 3));
    // 3 to 8 holds 3, 4 and 8.
    EXPECT_EQ(set.countOfIndexesInRange(3, 6), 3);

    EXPECT_EQ(set.indexGreaterThan(4), 8);
    EXPECT_EQ(set.indexGreaterThan(8), TSIndexSet::NotFound);
    EXPECT_EQ(set.indexGreaterThanOrEqual(3), 3);
    EXPECT_EQ(set.indexGreaterThanOrEqual(-5), 2);
    EXPECT_EQ(set.indexLessThan(8), 4);
    EXPECT_EQ(set.indexLessThan(2), TSIndexSet::NotFound);
    EXPECT_EQ(set.indexLessThanOrEqual(100), 8);
    EXPECT_EQ(set.indexLessThanOrEqual(6), 4);

    qsizetype sum = 0;
    for (qsizetype index : set)
        sum += index;
    EXPECT_EQ(sum, 2 + 3 + 4 + 8);
    const TSIndexSet empty;
    EXPECT_EQ(empty.begin(), empty.end());
}

// Indexes from start onward move by delta. A negative delta first drops those in the |delta|
// places before start: with {0, 2, 3, 6}, start 3 and delta -2, the 2 goes, 3 becomes 1 and 6
// becomes 4. Whatever would land below zero is dropped too.
TEST(TSIndexSet, Shift)
{
    struct Row {
        const char* name;
        TSIndexSet input;
        qsizetype start;
        qsizetype delta;
        QList<qsizetype> expected;
    };
    const Row rows[] = {
        {"insert before all", TSIndexSet{1, 2, 5}, 0, 2, list({3, 4, 7})},
        {"insert splits a range", TSIndexSet::fromRange(1, 4), 3, 1, list({1, 2, 4, 5})},
        {"delete drops the gap", TSIndexSet{0, 2, 3, 6}, 3, -2, list({0, 1, 4})},
        {"delete below zero", TSIndexSet{0, 1, 4}, 1, -3, list({1})},
        {"zero delta", TSIndexSet{1}, 0, 0, list({1})},
    };
    for (const Row& row : rows) {
        TSIndexSet set = row.input;
        set.shiftIndexesStartingAtIndex(row.start, row.delta);
        EXPECT_EQ(set.toList(), row.expected) << row.name;
    }
}

TEST(TSIndexSet, IsAValueType)
{
    TSIndexSet a{1, 2};
    TSIndexSet b = a;
    b.addIndex(3);
    EXPECT_EQ(a.count(), 2);
    EXPECT_NE(a, b);
    // The order of the source values does not matter to equality.
    EXPECT_EQ(TSIndexSet::fromIndexes(std::vector<int>{2, 1}), a);
}
