#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

#include "TSIndexSet.h"

// Four ways of moving items within an ordered list.
enum class TSArrayArrangeType : int { backward = 0, forward = 1, back = 2, front = 3 };
std::optional<TSArrayArrangeType> TSArrayArrangeTypeFromRawValue(qint64 raw);

// Operations on lists at sets of indexes. An index that does not fit is
// skipped, never an error.
namespace TSArrayOperations {

// Each element goes to the index at the same position, in ascending order of
// index (stable for equal ones); nothing happens when the lengths differ.
template <typename T>
void insertElements(QList<T>& array, const QList<T>& elements, const QList<qint64>& indexes)
{
    if (elements.size() != indexes.size())
        return;
    QList<std::pair<qint64, T>> pairs;
    for (qsizetype k = 0; k < elements.size(); ++k)
        pairs.append({indexes[k], elements[k]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, element] : pairs)
        if (index >= 0 && index <= array.size())
            array.insert(index, element);
}

// From the highest index down; a repeated index removes two neighbours.
template <typename T>
void removeElements(QList<T>& array, QList<qint64> indexes)
{
    std::stable_sort(indexes.begin(), indexes.end(), std::greater<qint64>());
    for (qint64 index : indexes)
        if (index >= 0 && index < array.size())
            array.removeAt(index);
}

template <typename T>
QList<T> elements(const QList<T>& array, QList<qint64> indexes)
{
    std::stable_sort(indexes.begin(), indexes.end());
    QList<T> out;
    for (qint64 index : indexes)
        if (index >= 0 && index < array.size())
            out.append(array[index]);
    return out;
}

template <typename T>
QList<T> subarray(const QList<T>& array, qint64 start, qint64 count)
{
    if (start < 0 || count < 0 || start >= array.size())
        return {};
    return array.mid(start, std::min<qint64>(count, array.size() - start));
}

template <typename T>
void removeElementsIn(QList<T>& array, const QList<T>& other)
{
    array.erase(std::remove_if(array.begin(), array.end(), [&](const T& e) { return other.contains(e); }), array.end());
}

template <typename T>
QList<T> removingElementsIn(QList<T> array, const QList<T>& other)
{
    removeElementsIn(array, other);
    return array;
}

TSIndexSet indexSet(const QList<qint64>& array);
QList<qint64> indexArray(const TSIndexSet& set);
bool containsIgnoringCase(const QString& string, const QString& other);

} // namespace TSArrayOperations
