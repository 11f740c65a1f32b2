/*
 * Makes the canvas's resize and rotate cursors on first use and picks the one that belongs to a
 * handle number. Each accessor that the macro generates keeps its cursor in a function-local
 * static, so its image is looked up once and the returned reference stays good until the program
 * exits. cursorForHandle() returns copies of those cursors, and sameCursor() recognises such
 * copies by the pixmap they share.
 */
#include "TSCursors.h"

#include "TSImageNamed.h"

#include <QLoggingCategory>
#include <QPixmap>

Q_LOGGING_CATEGORY(lcCursors, "editor.cursors")

namespace {
QCursor makeCursor(const char* imageName, const char* missingLine)
{
    const QImage image = TSImageNamed(QString::fromLatin1(imageName));
    if (image.isNull()) {
        qCWarning(lcCursors, "%s", missingLine);
        // A shape cursor carries no pixmap, so two cursors whose images are both missing compare
        // equal in sameCursor().
        return QCursor(Qt::SizeVerCursor);
    }
    return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}
} // namespace

// The cursor is made inside the accessor rather than at program start because a QPixmap needs a
// running QGuiApplication.
#define TS_CURSOR(Name, Image, Line)                   \
    const QCursor& TSCursors::Name()                   \
    {                                                  \
        static const QCursor cursor = makeCursor(Image, Line); \
        return cursor;                                 \
    }

TS_CURSOR(ts_scaleUpDown, "TSScaleUpDown", "TSScaleUpDown image not found; defaulting to UpDown cursor image.")
TS_CURSOR(ts_scaleLeftRight, "TSScaleLeftRight", "TSScaleLeftRight image not found; defaulting to UpDown cursor image.")
TS_CURSOR(ts_scaleDiagRight, "TSScaleDiagRight", "TSScaleDiagRight image not found; defaulting to UpDown cursor image.")
TS_CURSOR(ts_scaleDiagLeft, "TSScaleDiagLeft", "TSScaleDiagLeft image not found; defaulting to UpDown cursor image.")
TS_CURSOR(ts_rotateTopLeft, "TSRotateTopLeft", "TSRotateTopLeft not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateTop, "TSRotateTop", "TSRotateTop not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateTopRight, "TSRotateTopRight", "TSRotateTopRight not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateLeft, "TSRotateLeft", "TSRotateLeft not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateRight, "TSRotateRight", "TSRotateRight not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateBottomLeft, "TSRotateBottomLeft", "TSRotateBottomLeft not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateBottom, "TSRotateBottom", "TSRotateBottom not found; default to UpDown cursor image")
TS_CURSOR(ts_rotateBottomRight, "TSRotateBottomRight", "TSRotateBottomRight not found; default to UpDown cursor image")

#undef TS_CURSOR

std::optional<QCursor> TSCursors::cursorForHandle(int handle, bool command)
{
    switch (handle) {
    case 0: return QCursor(Qt::ArrowCursor);
    // Opposite handles share a scale cursor (1 and 5, 2 and 6, 3 and 7, 4 and 8), while each has
    // its own rotate cursor.
    case 1: return command ? ts_rotateTop() : ts_scaleUpDown();
    case 2: return command ? ts_rotateTopLeft() : ts_scaleDiagLeft();
    case 3: return command ? ts_rotateLeft() : ts_scaleLeftRight();
    case 4: return command ? ts_rotateBottomLeft() : ts_scaleDiagRight();
    case 5: return command ? ts_rotateBottom() : ts_scaleUpDown();
    case 6: return command ? ts_rotateBottomRight() : ts_scaleDiagLeft();
    case 7: return command ? ts_rotateRight() : ts_scaleLeftRight();
    case 8: return command ? ts_rotateTopRight() : ts_scaleDiagRight();
    default: return std::nullopt;
    }
}

bool TSCursors::sameCursor(const QCursor& a, const QCursor& b)
{
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    // Copies of one QCursor share their pixmap and so its cache key; pixmaps converted separately
    // from the same image have different keys and count as different.
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}
