/*
 * Checks raw arrange numbers, converts between index lists and index sets, dropping negative
 * indexes on the way in, and searches text regardless of case.
 */
#include "TSArrayOperations.h"

std::optional<TSArrayArrangeType> TSArrayArrangeTypeFromRawValue(qint64 raw)
{
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return TSArrayArrangeType(int(raw));
}

namespace TSArrayOperations {

TSIndexSet indexSet(const QList<qint64>& array)
{
    TSIndexSet set;
    for (qint64 value : array)
        if (value >= 0)
            set.addIndex(qsizetype(value));
    return set;
}

QList<qint64> indexArray(const TSIndexSet& set)
{
    QList<qint64> out;
    for (qsizetype index : set.toList())
        out.append(qint64(index));
    return out;
}

bool containsIgnoringCase(const QString& string, const QString& other)
{
    // QString::contains finds an empty string in any text, so that case is ruled out first.
    return !other.isEmpty() && string.contains(other, Qt::CaseInsensitive);
}

} // namespace TSArrayOperations
