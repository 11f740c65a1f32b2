#pragma once

#include <QCursor>
#include <QImage>
#include <QString>

#include <optional>

// The scaling and rotation cursors of the editing canvases. Each is made
// once, on first use, from the image of the same name with a "TS" prefix and
// a capital first letter ("TSScaleUpDown"), with its hot spot at the image's
// centre. The images are drawn here; an unknown name logs "not found" and
// gives the up-down resize cursor.
namespace TSCursors {
const QCursor& ts_scaleUpDown();
const QCursor& ts_scaleLeftRight();
const QCursor& ts_scaleDiagRight();
const QCursor& ts_scaleDiagLeft();
const QCursor& ts_rotateTopLeft();
const QCursor& ts_rotateTop();
const QCursor& ts_rotateTopRight();
const QCursor& ts_rotateLeft();
const QCursor& ts_rotateRight();
const QCursor& ts_rotateBottomLeft();
const QCursor& ts_rotateBottom();
const QCursor& ts_rotateBottomRight();

// The image of that name ("TSRotateTop"), or a null image.
QImage cursorImage(const QString& name);
// The cursor made from the named image, hot spot at its centre.
QCursor cursorNamed(const QString& name);
// The cursor over handle 1 to 8 (0 the arrow), rotating with command held;
// none for any other number.
std::optional<QCursor> cursorForHandle(int handle, bool commandHeld);
// Whether two cursors show the same picture.
bool sameCursor(const QCursor& a, const QCursor& b);
} // namespace TSCursors
