/*
 * Draws the double arrows shown over scaling and rotation handles and turns them into cursors. A
 * name goes to cursorImage, which picks a shape and an angle from a table, and cursorNamed wraps
 * the picture as a cursor. The ts_ functions go through cached, which keeps finished cursors by
 * name, and cursorForHandle chooses among them. The first request must come after the
 * QGuiApplication exists, because the cursors hold pixmaps.
 */
#include "TSCursors.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

Q_LOGGING_CATEGORY(lcCursors, "app.cursors")

namespace {
// The scale arrow reaches 10 units from the centre at (12, 12) and its white rim adds about 1, so
// it stays inside the square at every angle.
constexpr int side = 24;

// A double-headed arrow through the centre, turned by angle degrees from
// vertical (clockwise).
QImage scaleImage(double angle)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2.0, side / 2.0);
    p.rotate(angle);
    QPainterPath arrow;
    arrow.moveTo(0, -10);
    arrow.lineTo(5, -5);
    arrow.lineTo(1.5, -5);
    arrow.lineTo(1.5, 5);
    arrow.lineTo(5, 5);
    arrow.lineTo(0, 10);
    arrow.lineTo(-5, 5);
    arrow.lineTo(-1.5, 5);
    arrow.lineTo(-1.5, -5);
    arrow.lineTo(-5, -5);
    arrow.closeSubpath();
    // The white pen lies half outside and half inside the outline. Filling in black afterwards
    // hides the inner half and leaves a rim of 1, which shows on dark ground.
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(arrow);
    p.fillPath(arrow, Qt::black);
    return image;
}

// A quarter arc with an arrow head at each end, bulging towards the handle's
// side; angle 0 is the top handle, growing clockwise.
QImage rotateImage(double angle)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2.0, side / 2.0);
    p.rotate(angle);
    QPainterPath arc;
    arc.moveTo(-7, -2);
    arc.quadTo(0, -10, 7, -2);
    QPainterPath heads;
    heads.moveTo(-9.5, -5.5);
    heads.lineTo(-4.5, -0.5);
    heads.lineTo(-9.5, 1.5);
    heads.closeSubpath();
    heads.moveTo(9.5, -5.5);
    heads.lineTo(4.5, -0.5);
    heads.lineTo(9.5, 1.5);
    heads.closeSubpath();
    // White goes first and wider, so black leaves a rim of (4 - 2) / 2 = 1 around the arc. The
    // heads use pens of 2.5 and 0.5, which gives the same rim.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.setPen(QPen(colour, width - 1.5));
        p.setBrush(colour);
        p.drawPath(heads);
    }
    return image;
}

const QCursor& cached(const char* name)
{
    // Later calls with the same name find the stored cursor and so share its pixmap, which
    // sameCursor relies on.
    static QHash<QString, QCursor> cursors;
    const QString key = QString::fromLatin1(name);
    auto it = cursors.find(key);
    if (it == cursors.end())
        it = cursors.insert(key, TSCursors::cursorNamed(key));
    return *it;
}
} // namespace

QImage TSCursors::cursorImage(const QString& name)
{
    // The flag chooses rotateImage over scaleImage. Angles turn clockwise, so -45 leans the scale
    // arrow to the top left and 315 puts the arc there.
    static const QHash<QString, std::pair<bool, double>> table = {
        {QStringLiteral("TSScaleUpDown"), {false, 0}},       {QStringLiteral("TSScaleLeftRight"), {false, 90}},
        {QStringLiteral("TSScaleDiagRight"), {false, 45}},   {QStringLiteral("TSScaleDiagLeft"), {false, -45}},
        {QStringLiteral("TSRotateTop"), {true, 0}},          {QStringLiteral("TSRotateTopRight"), {true, 45}},
        {QStringLiteral("TSRotateRight"), {true, 90}},       {QStringLiteral("TSRotateBottomRight"), {true, 135}},
        {QStringLiteral("TSRotateBottom"), {true, 180}},     {QStringLiteral("TSRotateBottomLeft"), {true, 225}},
        {QStringLiteral("TSRotateLeft"), {true, 270}},       {QStringLiteral("TSRotateTopLeft"), {true, 315}},
    };
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return QImage();
    return it->first ? rotateImage(it->second) : scaleImage(it->second);
}

QCursor TSCursors::cursorNamed(const QString& name)
{
    QImage image = cursorImage(name);
    if (image.isNull()) {
        qCWarning(lcCursors) << "cursor image" << name << "not found";
        return QCursor(Qt::SizeVerCursor);
    }
    return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}

const QCursor& TSCursors::ts_scaleUpDown() { return cached("TSScaleUpDown"); }
const QCursor& TSCursors::ts_scaleLeftRight() { return cached("TSScaleLeftRight"); }
const QCursor& TSCursors::ts_scaleDiagRight() { return cached("TSScaleDiagRight"); }
const QCursor& TSCursors::ts_scaleDiagLeft() { return cached("TSScaleDiagLeft"); }
const QCursor& TSCursors::ts_rotateTopLeft() { return cached("TSRotateTopLeft"); }
const QCursor& TSCursors::ts_rotateTop() { return cached("TSRotateTop"); }
const QCursor& TSCursors::ts_rotateTopRight() { return cached("TSRotateTopRight"); }
const QCursor& TSCursors::ts_rotateLeft() { return cached("TSRotateLeft"); }
const QCursor& TSCursors::ts_rotateRight() { return cached("TSRotateRight"); }
const QCursor& TSCursors::ts_rotateBottomLeft() { return cached("TSRotateBottomLeft"); }
const QCursor& TSCursors::ts_rotateBottom() { return cached("TSRotateBottom"); }
const QCursor& TSCursors::ts_rotateBottomRight() { return cached("TSRotateBottomRight"); }

// Handles run anticlockwise from the top: 1 top, 2 top left, 3 left, on to 8 top right. Opposite
// handles share a scaling cursor, as 2 and 6 do, but each has its own rotation cursor.
std::optional<QCursor> TSCursors::cursorForHandle(int handle, bool command)
{
    switch (handle) {
    case 0: return QCursor(Qt::ArrowCursor);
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
    // Standard shapes carry no pixmap, so an equal shape settles it.
    if (a.shape() != Qt::BitmapCursor)
        return true;
    // Cache keys tell whether two pixmaps share data, without comparing pixels. Copies of one
    // cached cursor match, while two cursorNamed calls with the same name make separate pixmaps
    // and do not.
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}
