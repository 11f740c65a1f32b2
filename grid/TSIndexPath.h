#pragma once

#include <QtGlobal>

#include <limits>

// "No such index" in a grid path or count.
inline constexpr qint64 TSNotFound = std::numeric_limits<qint64>::max();

// A grid position: a section and an item in it. TSNotFound in either index
// names no item.
struct TSIndexPath {
    qint64 section = 0;
    qint64 item = 0;
    bool isFound() const { return section != TSNotFound && item != TSNotFound; }
    friend bool operator==(const TSIndexPath&, const TSIndexPath&) = default;
};
