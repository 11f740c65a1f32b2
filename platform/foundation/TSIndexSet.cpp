/*
 * Stores indexes as a sorted list of ranges that neither overlap nor touch, so lookups and edits
 * work on ranges rather than single indexes. Additions end in addRange and removals in
 * removeRange, and both leave the list in that form. The queries depend on it for their binary
 * search, early exits and front and back lookups. Equality compares the ranges directly, so a
 * given set of indexes must have exactly one layout.
 */
#include "TSIndexSet.h"

#include <algorithm>
#include <limits>

namespace {

// Clips [location, location + length) to non-negative indexes without overflow.
bool clip(qsizetype& location, qsizetype& length)
{
    if (length <= 0)
        return false;
    // The part below zero is cut off: (-2, 5) covers -2 to 2 and becomes (0, 3), while (-5, 3) has
    // nothing left.
    if (location < 0) {
        length += location;
        location = 0;
        if (length <= 0)
            return false;
    }
    // Comparing with maximum - location avoids forming location + length, which could overflow.
    // The exclusive end can reach the maximum but not pass it, so the largest qsizetype is never a
    // member.
    const qsizetype maximum = std::numeric_limits<qsizetype>::max();
    if (length > maximum - location)
        length = maximum - location;
    return length > 0;
}

} // namespace

TSIndexSet::TSIndexSet(qsizetype index)
{
    addIndex(index);
}

TSIndexSet::TSIndexSet(std::initializer_list<qsizetype> indexes)
{
    for (qsizetype index : indexes)
        addIndex(index);
}

TSIndexSet TSIndexSet::fromRange(qsizetype location, qsizetype length)
{
    TSIndexSet set;
    set.addRange(location, length);
    return set;
}

qsizetype TSIndexSet::count() const
{
    qsizetype total = 0;
    for (const TSIndexRange& range : m_ranges)
        total += range.length;
    return total;
}

qsizetype TSIndexSet::countOfIndexesInRange(qsizetype location, qsizetype length) const
{
    if (!clip(location, length))
        return 0;
    const qsizetype end = location + length;
    qsizetype total = 0;
    for (const TSIndexRange& range : m_ranges) {
        // The overlap runs from the later start to the earlier end. With ranges [2, 5) and [8,
        // 10), a query for [3, 9) counts 2 + 1 = 3.
        const qsizetype from = std::max(range.location, location);
        const qsizetype to = std::min(range.end(), end);
        if (to > from)
            total += to - from;
    }
    return total;
}

qsizetype TSIndexSet::firstIndex() const
{
    return m_ranges.empty() ? NotFound : m_ranges.front().location;
}

qsizetype TSIndexSet::lastIndex() const
{
    return m_ranges.empty() ? NotFound : m_ranges.back().end() - 1;
}

bool TSIndexSet::contains(qsizetype index) const
{
    return containsRange(index, 1);
}

bool TSIndexSet::containsRange(qsizetype location, qsizetype length) const
{
    if (location < 0 || length <= 0)
        return false;
    // Finds the first range starting after location; the one before it is the only range that can
    // hold location.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), location,
                               [](qsizetype value, const TSIndexRange& range) { return value < range.location; });
    if (it == m_ranges.begin())
        return false;
    --it;
    // One range must cover the whole run: ranges never touch, so a run crossing a range's end
    // always meets a gap.
    return location >= it->location && location + length <= it->end();
}

bool TSIndexSet::containsIndexes(const TSIndexSet& other) const
{
    for (const TSIndexRange& range : other.m_ranges) {
        if (!containsRange(range.location, range.length))
            return false;
    }
    return true;
}

bool TSIndexSet::intersectsRange(qsizetype location, qsizetype length) const
{
    return countOfIndexesInRange(location, length) > 0;
}

qsizetype TSIndexSet::indexGreaterThanOrEqual(qsizetype index) const
{
    if (index < 0)
        index = 0;
    // The first range ending beyond index decides. With [2, 5) and [8, 10), 3 gives 3 and 5 gives
    // 8.
    for (const TSIndexRange& range : m_ranges) {
        if (index < range.location)
            return range.location;
        if (index < range.end())
            return index;
    }
    return NotFound;
}

qsizetype TSIndexSet::indexGreaterThan(qsizetype index) const
{
    // Nothing can lie above the maximum, and index + 1 would overflow.
    if (index == std::numeric_limits<qsizetype>::max())
        return NotFound;
    return indexGreaterThanOrEqual(index + 1);
}

qsizetype TSIndexSet::indexLessThanOrEqual(qsizetype index) const
{
    if (index < 0)
        return NotFound;
    // Walks down from the highest range. With [2, 5) and [8, 10), 6 passes the upper range and
    // gives 4.
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it) {
        if (index >= it->end())
            return it->end() - 1;
        if (index >= it->location)
            return index;
    }
    return NotFound;
}

qsizetype TSIndexSet::indexLessThan(qsizetype index) const
{
    return index <= 0 ? NotFound : indexLessThanOrEqual(index - 1);
}

void TSIndexSet::addRange(qsizetype location, qsizetype length)
{
    if (!clip(location, length))
        return;
    qsizetype start = location;
    qsizetype end = location + length;
    // Ranges that overlap or touch [start, end) merge into it.
    auto first = std::lower_bound(m_ranges.begin(), m_ranges.end(), start,
                                  [](const TSIndexRange& range, qsizetype value) { return range.end() < value; });
    // The search skips only ranges ending before start, so one ending exactly at start is merged
    // too. Adding (5, 3) to [2, 5) and [8, 10) absorbs both and leaves [2, 10).
    auto last = first;
    while (last != m_ranges.end() && last->location <= end) {
        start = std::min(start, last->location);
        end = std::max(end, last->end());
        ++last;
    }
    // erase returns the sorted position for the merged range; when nothing merged, it removes
    // nothing and the new range goes in there.
    first = m_ranges.erase(first, last);
    m_ranges.insert(first, TSIndexRange{start, end - start});
}

void TSIndexSet::addIndexes(const TSIndexSet& other)
{
    for (const TSIndexRange& range : other.m_ranges)
        addRange(range.location, range.length);
}

void TSIndexSet::removeRange(qsizetype location, qsizetype length)
{
    if (!clip(location, length))
        return;
    const qsizetype end = location + length;
    std::vector<TSIndexRange> kept;
    // A removal inside one range splits it, which needs one more slot: taking (4, 2) from [2, 10)
    // leaves [2, 4) and [6, 10).
    kept.reserve(m_ranges.size() + 1);
    for (const TSIndexRange& range : m_ranges) {
        if (range.end() <= location || range.location >= end) {
            kept.push_back(range);
            continue;
        }
        if (range.location < location)
            kept.push_back(TSIndexRange{range.location, location - range.location});
        if (range.end() > end)
            kept.push_back(TSIndexRange{end, range.end() - end});
    }
    m_ranges.swap(kept);
}

void TSIndexSet::removeIndexes(const TSIndexSet& other)
{
    for (const TSIndexRange& range : other.m_ranges)
        removeRange(range.location, range.length);
}

void TSIndexSet::shiftIndexesStartingAtIndex(qsizetype start, qsizetype delta)
{
    if (delta == 0 || start < 0)
        return;
    if (delta < 0) {
        // With start 5 and delta -2, indexes 3 and 4 are dropped before 5 moves to 3. The gap is
        // cut at zero.
        const qsizetype gapStart = std::max<qsizetype>(0, start + delta);
        removeRange(gapStart, start - gapStart);
    }
    std::vector<TSIndexRange> below;
    std::vector<TSIndexRange> moved;
    for (const TSIndexRange& range : m_ranges) {
        if (range.end() <= start) {
            below.push_back(range);
        } else if (range.location >= start) {
            moved.push_back(range);
        } else {
            // A range crossing start is split, so that only its upper part moves.
            below.push_back(TSIndexRange{range.location, start - range.location});
            moved.push_back(TSIndexRange{start, range.end() - start});
        }
    }
    m_ranges.swap(below);
    // addRange joins a moved range to a kept one it now touches, and clips indexes moved below
    // zero.
    for (const TSIndexRange& range : moved)
        addRange(range.location + delta, range.length);
}

QList<qsizetype> TSIndexSet::toList() const
{
    QList<qsizetype> list;
    list.reserve(count());
    for (qsizetype index : *this)
        list.append(index);
    return list;
}

TSIndexSet::const_iterator& TSIndexSet::const_iterator::operator++()
{
    // The iterator must not be at the end, since m_range is used to look up the current range. It
    // points into the set, so changing the set while iterating breaks it.
    ++m_index;
    if (m_index >= m_set->m_ranges[m_range].end()) {
        ++m_range;
        // Past the last range the index becomes 0, to compare equal to end().
        m_index = m_range < m_set->m_ranges.size() ? m_set->m_ranges[m_range].location : 0;
    }
    return *this;
}

TSIndexSet::const_iterator TSIndexSet::begin() const
{
    if (m_ranges.empty())
        return end();
    return const_iterator(this, 0, m_ranges.front().location);
}

TSIndexSet::const_iterator TSIndexSet::end() const
{
    return const_iterator(this, m_ranges.size(), 0);
}
