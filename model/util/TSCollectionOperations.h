#pragma once

#include <QList>
#include <algorithm>

#include <memory>

#include "TSIndexSet.h"

// Reordering operations on lists, shared by the lists and tables of the user
// interface.
namespace TSCollectionOperations {

// True when the very object (the same pointer, not merely an equal value) is
// an element.
template <class P>
bool containsObjectIdenticalTo(const QList<P>& list, const P& object)
{
    for (const P& element : list)
        if (std::to_address(element) == std::to_address(object))
            return true;
    return false;
}

// A new list with the elements in reverse order.
template <class T>
QList<T> reversedArray(const QList<T>& list)
{
    return QList<T>(list.crbegin(), list.crend());
}

// Inserts the objects in order, the first at index (clamped to the list).
template <class T>
void insertObjectsFromArray(QList<T>& list, const QList<T>& objects, qsizetype index)
{
    qsizetype at = std::clamp<qsizetype>(index, 0, list.size());
    for (const T& object : objects)
        list.insert(at++, object);
}

// Takes the objects at from and puts them at to, each at its index in
// ascending order. Nothing happens when either set is empty, when their
// sizes differ or when an index lies outside the list: false then.
template <class T>
bool moveObjectsAtIndexes(QList<T>& list, const TSIndexSet& from, const TSIndexSet& to)
{
    if (from.isEmpty() || to.isEmpty() || from.count() != to.count())
        return false;
    if (from.firstIndex() < 0 || from.lastIndex() >= list.size() || to.firstIndex() < 0 ||
        to.lastIndex() >= list.size())
        return false;
    QList<T> moved;
    for (qsizetype index : from)
        moved.append(list.at(index));
    const QList<qsizetype> removing = from.toList();
    for (auto it = removing.crbegin(); it != removing.crend(); ++it)
        list.removeAt(*it);
    qsizetype next = 0;
    for (qsizetype index : to)
        list.insert(std::min(index, list.size()), moved.at(next++));
    return true;
}

// Moves the object to where index pointed before it was taken out: one less
// when it stood before index. An object not in the list is inserted at index.
template <class T>
void moveObject(QList<T>& list, const T& object, qsizetype index)
{
    const qsizetype old = list.indexOf(object);
    if (old >= 0)
        list.removeAt(old);
    const qsizetype target = (old >= 0 && old < index) ? index - 1 : index;
    list.insert(std::clamp<qsizetype>(target, 0, list.size()), object);
}

} // namespace TSCollectionOperations
