#pragma once

#include <QList>
#include <QtGlobal>

#include <initializer_list>
#include <iterator>
#include <vector>

// A run of consecutive indexes: [location, location + length).
struct TSIndexRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    friend bool operator==(const TSIndexRange&, const TSIndexRange&) = default;
};

// A sorted set of unique non-negative indexes, kept as disjoint ranges.
// A value type: copies are independent. Negative indexes and empty ranges are
// ignored. Queries that find nothing return TSIndexSet::NotFound (-1).
class TSIndexSet {
public:
    static constexpr qsizetype NotFound = -1;

    TSIndexSet() = default;
    explicit TSIndexSet(qsizetype index);
    TSIndexSet(std::initializer_list<qsizetype> indexes);
    static TSIndexSet fromRange(qsizetype location, qsizetype length);
    template <typename Container>
    static TSIndexSet fromIndexes(const Container& indexes)
    {
        TSIndexSet set;
        for (auto index : indexes)
            set.addIndex(static_cast<qsizetype>(index));
        return set;
    }

    bool isEmpty() const { return m_ranges.empty(); }
    qsizetype count() const;
    qsizetype countOfIndexesInRange(qsizetype location, qsizetype length) const;
    qsizetype firstIndex() const;
    qsizetype lastIndex() const;

    bool contains(qsizetype index) const;
    bool containsRange(qsizetype location, qsizetype length) const;
    bool containsIndexes(const TSIndexSet& other) const;
    bool intersectsRange(qsizetype location, qsizetype length) const;

    // The nearest member strictly above/below, or at-or-above/at-or-below, index.
    qsizetype indexGreaterThan(qsizetype index) const;
    qsizetype indexGreaterThanOrEqual(qsizetype index) const;
    qsizetype indexLessThan(qsizetype index) const;
    qsizetype indexLessThanOrEqual(qsizetype index) const;

    void addIndex(qsizetype index) { addRange(index, 1); }
    void addRange(qsizetype location, qsizetype length);
    void addIndexes(const TSIndexSet& other);
    void removeIndex(qsizetype index) { removeRange(index, 1); }
    void removeRange(qsizetype location, qsizetype length);
    void removeIndexes(const TSIndexSet& other);
    void clear() { m_ranges.clear(); }

    // Moves every index >= start by delta. With a negative delta the indexes
    // in [start + delta, start) are dropped first (the moved ones take their
    // place), as when items before start are deleted from an array.
    void shiftIndexesStartingAtIndex(qsizetype start, qsizetype delta);

    const std::vector<TSIndexRange>& ranges() const { return m_ranges; }
    QList<qsizetype> toList() const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = qsizetype;
        using difference_type = std::ptrdiff_t;
        using pointer = const qsizetype*;
        using reference = qsizetype;

        const_iterator() = default;
        qsizetype operator*() const { return m_index; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator previous = *this;
            ++*this;
            return previous;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_set == b.m_set && a.m_range == b.m_range && a.m_index == b.m_index;
        }

    private:
        friend class TSIndexSet;
        const_iterator(const TSIndexSet* set, std::size_t range, qsizetype index)
            : m_set(set), m_range(range), m_index(index) {}
        const TSIndexSet* m_set = nullptr;
        std::size_t m_range = 0;
        qsizetype m_index = 0;
    };
    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const TSIndexSet&, const TSIndexSet&) = default;

private:
    std::vector<TSIndexRange> m_ranges; // sorted, disjoint, never adjacent
};
