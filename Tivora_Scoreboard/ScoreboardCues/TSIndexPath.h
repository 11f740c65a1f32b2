#pragma once

#include <QtGlobal>

// A grid position: a section and an item in it.
struct TSIndexPath {
    qint64 section = 0;
    qint64 item = 0;
    friend bool operator==(const TSIndexPath&, const TSIndexPath&) = default;
};
