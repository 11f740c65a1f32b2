#pragma once

#include <QCursor>

#include <optional>

// The editor canvas's scale and rotate cursors, each made once from the
// application's image of its name with the hot spot in the middle; a
// missing image is logged and the up-down resize cursor stands in.
class TSCursors {
public:
    static const QCursor& ts_scaleUpDown();
    static const QCursor& ts_scaleLeftRight();
    static const QCursor& ts_scaleDiagRight();
    static const QCursor& ts_scaleDiagLeft();
    static const QCursor& ts_rotateTopLeft();
    static const QCursor& ts_rotateTop();
    static const QCursor& ts_rotateTopRight();
    static const QCursor& ts_rotateLeft();
    static const QCursor& ts_rotateRight();
    static const QCursor& ts_rotateBottomLeft();
    static const QCursor& ts_rotateBottom();
    static const QCursor& ts_rotateBottomRight();

    // The cursor over handle 1 to 8 (0 the arrow), rotating with command
    // held; none for any other number.
    static std::optional<QCursor> cursorForHandle(int handle, bool commandHeld);
    // Whether two cursors show the same picture.
    static bool sameCursor(const QCursor& a, const QCursor& b);
};
