/*
 * Models a box on a slide with fill, stroke, shadow, rotation and an optional media source, and
 * handles its undo, hit testing, handle editing, painting and XML. Public setters such as
 * setRotation call an underscored partner that registers the inverse, stores and notifies, and
 * then name the action. Moves and resizes go through setBounds to setPosition. The rectangle is
 * kept unrotated; a transform about its centre is applied when drawing or testing points. Stroke
 * and shadow are guarded by m_mutex and handed out as copies. Copying and XML reading write fields
 * directly, without undo or notices.
 */
#include "TSShapeElement.h"

#include "TSColorStringTransformer.h"
#include "TSGraphicsContext.h"
#include "TSMediaFilePaths.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLValueForms.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPalette>

#include <cmath>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcShape, "model.shape")

using namespace TSXMLAttributes;

namespace {

// Radians to degrees and back. Both are rounded to float precision, so an angle sent through one
// and then the other comes back close to its old value but not exactly equal; compare such angles
// with a tolerance.
constexpr double degreeFactor = 57.2957763671875;
constexpr double radianFactor = 0.01745329238474369;
// Marks the template images folder inside a source attribute; sourceFromXMLText puts the real
// folder in its place.
const QString templateImageRoot = QStringLiteral("%%TEMPLATE_IMAGE_ROOT%%");

// The angles of the last rotate drag, shared by all elements.
double rotateDragStartAngle = 0;
double rotateDragCurrentAngle = 0;

// The length is computed in float, so an offset of (3, 4) gives 5. Callers test the result against
// 0 to find out whether the shadow has a direction at all.
float offsetLength(const QSizeF& offset) { return std::hypot(float(offset.width()), float(offset.height())); }

// Handles are numbered from the middle of the top edge by way of the left side: 1 top, 2 top left,
// 3 left, 4 bottom left, 5 bottom, 6 bottom right, 7 right, 8 top right. Corners belong to two of
// these groups, and y grows downwards. pointForHandle and the mirror tables use the same numbers.
bool isLeftHandle(int k) { return k == 2 || k == 3 || k == 4; }
bool isRightHandle(int k) { return k == 6 || k == 7 || k == 8; }
bool isTopHandle(int k) { return k == 1 || k == 2 || k == 8; }
bool isBottomHandle(int k) { return k == 4 || k == 5 || k == 6; }

int roundHalfUp(double v) { return int(v + 0.5); }

QString homeAbbreviated(const QString& path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test so that only whole folder names match: with /home/a as home,
    // /home/a/x becomes ~/x while /home/ab/x stays as it is.
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

QString expandTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // Undoes homeAbbreviated. mid(1) drops just the tilde and keeps the slash that joins the two
    // parts. A form such as ~name is returned unchanged.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// For a URL that is no local file this gives just the path part, without scheme and host.
QString urlPath(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.path(); }

} // namespace

TSShapeElement::TSShapeElement()
{
    m_stroke.insert(strokeColorKey, QColor(Qt::black));
    m_stroke.insert(strokeWidthKey, QVariant::fromValue(1.0f));
    // The shadow's height counts upwards, so (4, -4) falls to the right and down; shadowAngle
    // reads it as 135 degrees.
    m_shadow.offset = QSizeF(4.0, -4.0);
}

TSShapeElement::~TSShapeElement() = default;

void TSShapeElement::registerKeys(TSKeyRegistrar<TSShapeElement>& keys)
{
    using S = TSShapeElement;
    // Binds key names to accessors for access and observation by name. Entries without a setter
    // are derived values. drawingContents yields an empty value: its use is as a key to observe,
    // which changes along with the keys in keysForValuesAffectingDrawingContents.
    keys.key(QStringLiteral("position"), &S::position, &S::setPosition)
        .key(QStringLiteral("bounds"), &S::bounds, &S::setBounds)
        .key(QStringLiteral("xPosition"), &S::xPosition, &S::setXPosition)
        .key(QStringLiteral("yPosition"), &S::yPosition, &S::setYPosition)
        .key(QStringLiteral("width"), &S::width, &S::setWidth)
        .key(QStringLiteral("height"), &S::height, &S::setHeight)
        .key(QStringLiteral("zOrder"), &S::zOrder, &S::setZOrder)
        .key(QStringLiteral("rotation"), &S::rotation, &S::setRotation)
        .key(QStringLiteral("drawingFill"), &S::isDrawingFill, &S::setDrawingFill)
        .key(QStringLiteral("fillColor"), &S::fillColor, &S::setFillColor)
        .key(QStringLiteral("drawingStroke"), &S::isDrawingStroke, &S::setDrawingStroke)
        .key(QStringLiteral("stroke"), &S::stroke, &S::setStroke)
        .key(QStringLiteral("strokeColor"), &S::strokeColor, &S::setStrokeColor)
        .key(QStringLiteral("strokeWidth"), &S::strokeWidth, &S::setStrokeWidth)
        .key(QStringLiteral("drawingShadow"), &S::isDrawingShadow, &S::setDrawingShadow)
        .key(QStringLiteral("shadow"), &S::shadow, &S::setShadow)
        .key(QStringLiteral("shadowColor"), &S::shadowColor, &S::setShadowColor)
        .key(QStringLiteral("shadowBlurRadius"), &S::shadowBlurRadius, &S::setShadowBlurRadius)
        .key(QStringLiteral("shadowLength"), &S::shadowLength, &S::setShadowLength)
        .key(QStringLiteral("shadowAngle"), &S::shadowAngle, &S::setShadowAngle)
        .key(QStringLiteral("bezelRadius"), &S::bezelRadius, &S::setBezelRadius)
        .variantKey(QStringLiteral("source"), [](const S& s) { return QVariant(s.source()); },
                    [](S& s, const QVariant& v) { s.setSource(v); })
        .key(QStringLiteral("elementSourceNotFound"), &S::elementSourceNotFound, &S::setElementSourceNotFound)
        .key(QStringLiteral("isHidden"), &S::isHidden, &S::setIsHidden)
        .key(QStringLiteral("dynamicProperties"), &S::dynamicProperties, &S::setDynamicProperties)
        .key(QStringLiteral("filepath"), &S::filepath)
        .key(QStringLiteral("filename"), &S::filename)
        .key(QStringLiteral("isOpaque"), &S::isOpaque)
        .key(QStringLiteral("canSetDrawingFill"), &S::canSetDrawingFill)
        .key(QStringLiteral("canSetDrawingStroke"), &S::canSetDrawingStroke)
        .key(QStringLiteral("canSetDrawingShadow"), &S::canSetDrawingShadow)
        .key(QStringLiteral("canSetAngle"), &S::canSetAngle)
        .key(QStringLiteral("canSetOpacity"), &S::canSetOpacity)
        .key(QStringLiteral("durationString"), &S::durationString)
        .key(QStringLiteral("originalDurationString"), &S::originalDurationString)
        .key(QStringLiteral("drawingBounds"), &S::drawingBounds)
        .variantKey(QStringLiteral("drawingContents"), [](const S&) { return QVariant(); });
    // The undoable setters announce their own changes.
    for (const char* key : {"position", "rotation", "drawingFill", "fillColor", "drawingStroke", "strokeColor",
                            "strokeWidth", "drawingShadow", "shadowColor", "shadowBlurRadius", "shadowLength",
                            "shadowAngle", "bezelRadius", "source", "bounds", "zOrder"})
        keys.manualNotification(QString::fromLatin1(key));
}

QStringList TSShapeElement::keysForValuesAffectingDrawingBounds() const
{
    return {QStringLiteral("locked"),       QStringLiteral("drawingShadow"), QStringLiteral("bounds"),
            QStringLiteral("strokeWidth"),  QStringLiteral("position"),      QStringLiteral("rotation"),
            QStringLiteral("shadowLength"), QStringLiteral("shadowAngle"),   QStringLiteral("shadowBlurRadius")};
}

QStringList TSShapeElement::keysForValuesAffectingDrawingContents() const
{
    return {QStringLiteral("drawingShadow"), QStringLiteral("drawingFill"),      QStringLiteral("fillColor"),
            QStringLiteral("drawingStroke"), QStringLiteral("strokeColor"),      QStringLiteral("rotation"),
            QStringLiteral("shadowColor"),   QStringLiteral("shadowLength"),     QStringLiteral("shadowAngle"),
            QStringLiteral("shadowBlurRadius"), QStringLiteral("bezelRadius"),   QStringLiteral("opacity")};
}

QStringList TSShapeElement::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Dependencies form a chain: a change of position also changes zOrder and bounds, and a change
    // of bounds changes xPosition, yPosition, width and height. A geometry setter therefore
    // announces position and leaves the rest to this table. A new derived key needs an entry here
    // to be observed correctly.
    if (key == QLatin1String("drawingBounds"))
        return keysForValuesAffectingDrawingBounds();
    if (key == QLatin1String("drawingContents"))
        return keysForValuesAffectingDrawingContents();
    if (key == QLatin1String("zOrder") || key == QLatin1String("bounds"))
        return {QStringLiteral("position")};
    if (key == QLatin1String("xPosition") || key == QLatin1String("yPosition") || key == QLatin1String("width")
        || key == QLatin1String("height"))
        return {QStringLiteral("bounds")};
    return {};
}

bool TSShapeElement::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // Setting one of these ends in setPosition, whose notice reaches them by way of bounds. An
    // automatic notice of their own would come on top of that one.
    if (key == QLatin1String("xPosition") || key == QLatin1String("yPosition") || key == QLatin1String("width")
        || key == QLatin1String("height"))
        return false;
    return TSDisplayElement::automaticallyNotifiesObserversForKey(key);
}

// Position.

void TSShapeElement::_setPosition(const std::shared_ptr<TSRect3D>& position)
{
    // The pattern of the underscored setters: take the old value, register a call of the same
    // setter with it, then store and notify. When undo runs that call, it registers again, which
    // supplies the redo. The old rectangle is kept by pointer, not copied.
    const std::shared_ptr<TSRect3D> old = m_position;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setPosition(old); });
    changeValueForKey(QStringLiteral("position"), m_position, position);
}

void TSShapeElement::setPosition(const std::shared_ptr<TSRect3D>& position)
{
    _setPosition(position);
    // Named after the change, when the undo entry exists. Undo itself runs the underscored setter
    // and so does not name the action again.
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_POSITION"));
}

QRectF TSShapeElement::bounds() const { return m_position ? m_position->rect() : QRectF(); }

// Builds a new TSRect3D instead of altering the present one, and hands on the current zOrder,
// which a plain rectangle cannot carry.
void TSShapeElement::setBounds(const QRectF& bounds) { setPosition(TSRect3D::rect3DWithCGRect(bounds, zOrder())); }

void TSShapeElement::setWidth(double width)
{
    QRectF r = bounds();
    // QRectF moves the right edge here, so x stays where it was; setHeight likewise keeps y.
    r.setWidth(width);
    setBounds(r);
}

void TSShapeElement::setHeight(double height)
{
    QRectF r = bounds();
    r.setHeight(height);
    setBounds(r);
}

// Turned into a move by the difference, so size and depth are kept: from x 10, a new x of 25 is a
// move by 15.
void TSShapeElement::setXPosition(double x) { translateByX(x - xPosition(), 0); }

void TSShapeElement::setYPosition(double y) { translateByX(0, y - yPosition()); }

void TSShapeElement::translateByX(double dx, double dy) { setBounds(bounds().translated(dx, dy)); }

void TSShapeElement::setZOrder(double z)
{
    const QRectF r = bounds();
    // The counterpart of setBounds: the rectangle stays and only the depth is replaced, through
    // the same undoable path.
    setPosition(TSRect3D::rect3DWithX(r.x(), r.y(), z, r.width(), r.height()));
}

void TSShapeElement::centerInRect(const QRectF& rect)
{
    QRectF r = bounds();
    // Half the spare room goes on each side, and the size is kept. A 100 by 50 shape centred in a
    // 400 by 300 rectangle at the origin gets its top left at (150, 125).
    r.moveTopLeft(rect.topLeft() + QPointF((rect.width() - r.width()) / 2, (rect.height() - r.height()) / 2));
    setBounds(r);
}

// Rotation.

namespace {
double normalisedAngle(double angle)
{
    // Only negative angles are changed: -90 becomes 270, and -450 is first cut to -90 and then
    // becomes 270 too. An angle of 400 passes through as 400.
    if (angle < 0)
        return double(std::fmod(float(angle), 360.0f) + 360.0f);
    return angle;
}
} // namespace

double TSShapeElement::rotation() const
{
    // The XML reader stores the angle as it finds it, so the field can be negative. It is brought
    // into range on the first read, which writes to the object although the method is const; no
    // notice is sent, as the direction is the same.
    if (m_rotation < 0)
        const_cast<TSShapeElement*>(this)->m_rotation = normalisedAngle(m_rotation);
    return m_rotation;
}

void TSShapeElement::_setRotation(double rotation)
{
    // The old angle is taken from the field, not from rotation(), so the inverse holds what was
    // stored; it is normalised when undo passes it back through here.
    const double old = m_rotation;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setRotation(old); });
    changeValueForKey(QStringLiteral("rotation"), m_rotation, normalisedAngle(rotation));
}

void TSShapeElement::setRotation(double rotation)
{
    _setRotation(rotation);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_ROTATION"));
}

// Fill, stroke, shadow.

#define TS_SHAPE_SETTER(Public, Private, Type, Field, Key, ActionKey)                                               \
    void TSShapeElement::Private(Type value)                                                                         \
    {                                                                                                                \
        const std::decay_t<Type> old = Field;                                                                        \
        TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s.Private(old); });                \
        changeValueForKey(QStringLiteral(Key), Field, value);                                                        \
    }                                                                                                                \
    void TSShapeElement::Public(Type value)                                                                          \
    {                                                                                                                \
        Private(value);                                                                                              \
        TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName(ActionKey));                      \
    }

// Each line defines a pair: the private setter registers the old value, stores the new one and
// notifies under the given key, and the public one adds the action name. An equal value still
// makes an undo entry, unlike in setFillColor. These fields are stored without m_mutex.
TS_SHAPE_SETTER(setDrawingFill, _setDrawingFill, bool, m_drawingFill, "drawingFill", "TS_DRAWING_FILL")
TS_SHAPE_SETTER(setDrawingStroke, _setDrawingStroke, bool, m_drawingStroke, "drawingStroke", "TS_DRAWING_STROKE")
TS_SHAPE_SETTER(setDrawingShadow, _setDrawingShadow, bool, m_drawingShadow, "drawingShadow", "TS_DRAWING_SHADOW")
TS_SHAPE_SETTER(setBezelRadius, _setBezelRadius, double, m_bezelRadius, "bezelRadius", "TS_BEZEL_RADIUS")

#undef TS_SHAPE_SETTER

void TSShapeElement::_setFillColor(const QColor& color)
{
    // An unchanged colour leaves neither an undo entry nor a notice.
    if (color == m_fillColor)
        return;
    const QColor old = m_fillColor;
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setFillColor(old); });
    changeValueForKey(QStringLiteral("fillColor"), m_fillColor, color);
}

void TSShapeElement::setFillColor(const QColor& color)
{
    // No colour turns into black here, so this setter cannot leave the fill without one. XML
    // reading can, as it writes the field itself, and undo can bring that state back because it
    // calls the underscored setter, which takes an invalid colour.
    const QColor stored = color.isValid() ? color : QColor(Qt::black);
    // Tested here as well as in the partner: with nothing registered, setActionName would name an
    // undo step that belongs to some other change.
    if (stored == m_fillColor)
        return;
    _setFillColor(stored);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_FILL_COLOR"));
}

QVariantMap TSShapeElement::stroke() const
{
    // The map is copied while the lock is held, so the caller works on its own copy; changing that
    // copy does not touch the element.
    std::lock_guard lock(m_mutex);
    return m_stroke;
}

void TSShapeElement::setStroke(const QVariantMap& stroke)
{
    willChangeValueForKey(QStringLiteral("stroke"));
    {
        // The lock covers the assignment alone. An observer that reads the stroke takes m_mutex
        // itself, so the notices must go out while it is free.
        std::lock_guard lock(m_mutex);
        m_stroke = stroke;
    }
    didChangeValueForKey(QStringLiteral("stroke"));
}

// With no entry in the map the result is an invalid colour; the drawing code then uses black.
QColor TSShapeElement::strokeColor() const { return stroke().value(strokeColorKey).value<QColor>(); }

// Read through float, as the constructor stores one, so a stored 0.1 comes back as about
// 0.1000000015. A missing entry gives 0.
double TSShapeElement::strokeWidth() const { return double(stroke().value(strokeWidthKey).toFloat()); }

void TSShapeElement::_setStrokeColor(const QColor& color)
{
    // Read before the lock is taken below, since strokeColor() locks m_mutex too. An old state
    // without a colour is kept as an invalid one, and undo then removes the entry again.
    const QColor old = strokeColor();
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setStrokeColor(old); });
    // The colour lives inside the stroke map, so observers of either key must hear of the change.
    // The two notices are nested: stroke opens first and closes last.
    willChangeValueForKey(QStringLiteral("stroke"));
    willChangeValueForKey(QStringLiteral("strokeColor"));
    {
        std::lock_guard lock(m_mutex);
        // The dictionary holds no empty entries: no colour removes the entry.
        if (color.isValid())
            m_stroke.insert(strokeColorKey, color);
        else
            m_stroke.remove(strokeColorKey);
    }
    didChangeValueForKey(QStringLiteral("strokeColor"));
    didChangeValueForKey(QStringLiteral("stroke"));
}

void TSShapeElement::setStrokeColor(const QColor& color)
{
    _setStrokeColor(color);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_STROKE_COLOR"));
}

void TSShapeElement::_setStrokeWidth(double width)
{
    // Taken from the map as a double instead of through strokeWidth(), so that undo restores the
    // stored number without the detour through float.
    const double old = stroke().value(strokeWidthKey).toDouble();
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setStrokeWidth(old); });
    willChangeValueForKey(QStringLiteral("stroke"));
    willChangeValueForKey(QStringLiteral("strokeWidth"));
    {
        std::lock_guard lock(m_mutex);
        m_stroke.insert(strokeWidthKey, QVariant::fromValue(width));
    }
    didChangeValueForKey(QStringLiteral("strokeWidth"));
    didChangeValueForKey(QStringLiteral("stroke"));
}

void TSShapeElement::setStrokeWidth(double width)
{
    _setStrokeWidth(width);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_STROKE_WIDTH"));
}

TSShadowValue TSShapeElement::shadow() const
{
    // Offset, blur radius and colour are copied under one lock, so they belong together. Code that
    // needs several of them should call this once and use the copy.
    std::lock_guard lock(m_mutex);
    return m_shadow;
}

void TSShapeElement::setShadow(const TSShadowValue& shadow)
{
    willChangeValueForKey(QStringLiteral("shadow"));
    {
        std::lock_guard lock(m_mutex);
        m_shadow = shadow;
    }
    didChangeValueForKey(QStringLiteral("shadow"));
}

void TSShapeElement::_setShadowColor(const QColor& color)
{
    // The shadow setters follow the stroke setters: read the old value through the getter,
    // register, then change one part of m_shadow under the lock between the two notices.
    const QColor old = shadowColor();
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setShadowColor(old); });
    willChangeValueForKey(QStringLiteral("shadowColor"));
    {
        std::lock_guard lock(m_mutex);
        m_shadow.color = color;
    }
    didChangeValueForKey(QStringLiteral("shadowColor"));
}

void TSShapeElement::setShadowColor(const QColor& color)
{
    _setShadowColor(color);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SHADOW_COLOR"));
}

void TSShapeElement::_setShadowBlurRadius(double radius)
{
    const double old = shadowBlurRadius();
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setShadowBlurRadius(old); });
    willChangeValueForKey(QStringLiteral("shadowBlurRadius"));
    {
        std::lock_guard lock(m_mutex);
        m_shadow.blurRadius = radius;
    }
    didChangeValueForKey(QStringLiteral("shadowBlurRadius"));
}

void TSShapeElement::setShadowBlurRadius(double radius)
{
    _setShadowBlurRadius(radius);
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SHADOW_RADIUS"));
}

double TSShapeElement::shadowLength() const { return offsetLength(shadow().offset); }

// Gives the direction in degrees clockwise from straight up: an offset of (0, 5) is 0 and (5, 0)
// is 90. For (4, -4) atan2 gives -45, so the result is 135; for (-3, 3) it gives 135, and the
// resulting -45 is lifted to 315.
double TSShapeElement::shadowAngle() const
{
    const QSizeF offset = shadow().offset;
    // An offset of no length has no direction, so the angle remembered for this case is returned.
    if (offsetLength(offset) == 0)
        return m_cachedShadowAngle;
    double a = 90.0 - std::atan2(offset.height(), offset.width()) * degreeFactor;
    if (a < 0)
        a = std::fmod(a, 360.0) + 360.0;
    return a;
}

void TSShapeElement::_setShadowAngle(double angle)
{
    const double length = shadowLength();
    // With no length there is nothing to turn. The angle is only remembered for the time the
    // shadow gets a length again, and neither an undo entry nor a notice is made.
    if (length == 0) {
        m_cachedShadowAngle = angle;
        return;
    }
    const double old = shadowAngle();
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setShadowAngle(old); });
    willChangeValueForKey(QStringLiteral("shadowAngle"));
    if (angle < 0)
        angle = std::fmod(angle, 360.0) + 360.0;
    // Reverses shadowAngle: 135 gives -45 degrees in radians, and with a length of about 5.66 the
    // offset comes out as (4, -4). The length is the one read at the top, so turning does not
    // change it.
    const double r = (90.0 - angle) * radianFactor;
    {
        std::lock_guard lock(m_mutex);
        m_shadow.offset = QSizeF(std::cos(r) * length, std::sin(r) * length);
    }
    didChangeValueForKey(QStringLiteral("shadowAngle"));
}

void TSShapeElement::setShadowAngle(double angle)
{
    // Asked before the change, because _setShadowAngle registers an undo step only when the shadow
    // has a length, and only then is there a step to name.
    const bool registers = shadowLength() != 0;
    _setShadowAngle(angle);
    if (registers)
        TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SHADOW_ANGLE"));
}

void TSShapeElement::_setShadowLength(double length)
{
    const double old = shadowLength();
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s._setShadowLength(old); });
    willChangeValueForKey(QStringLiteral("shadowLength"));
    // A shadow that has a length keeps its direction and is scaled along it. One without a length
    // takes its direction from m_cachedShadowAngle in the other branch.
    if (old > 0) {
        const QSizeF offset = shadow().offset;
        const float theta = std::atan2(float(offset.height()), float(offset.width()));
        // Must be read before the offset is overwritten: at a new length of 0 the direction is
        // gone from the offset, and this value is what gets remembered.
        const double before = shadowAngle();
        {
            std::lock_guard lock(m_mutex);
            m_shadow.offset = QSizeF(double(std::cos(theta)) * length, double(std::sin(theta)) * length);
        }
        if (length == 0) {
            m_cachedShadowAngle = before;
        } else {
            const double error = std::fabs(before - shadowAngle());
            // A negative length points the offset the opposite way, so there a difference of 180
            // degrees is the expected one. A mismatch is only logged; the new offset stays.
            const bool kept = length >= 0 ? error < 0.00001 : std::fabs(error - 180.0) < 0.00001;
            if (!kept)
                qCWarning(lcShape, "SHADOW *** Failed to preserve angle when setting radius %g - error of %g.", length, error);
        }
    } else {
        {
            std::lock_guard lock(m_mutex);
            // The offset needs its length before it can be turned, as _setShadowAngle takes the
            // length from it and would merely remember the angle at 0. It is laid along x first,
            // then turned to the remembered angle.
            m_shadow.offset = QSizeF(length, 0);
        }
        setShadowAngle(m_cachedShadowAngle);
    }
    didChangeValueForKey(QStringLiteral("shadowLength"));
}

void TSShapeElement::setShadowLength(double length)
{
    _setShadowLength(length);
    // Comes last so that it replaces the name set by setShadowAngle when the shadow grows from
    // nothing.
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SHADOW_LENGTH"));
}

void TSShapeElement::setColor(const QColor& color)
{
    if (!canSetDrawingFill())
        return;
    // Turns the fill on first, since a colour on a shape without fill would not show. Both values
    // go through their keys, so the registered setters run with their undo steps and notices.
    if (!m_drawingFill)
        setValueForKey(QStringLiteral("drawingFill"), true);
    setValueForKey(QStringLiteral("fillColor"), color);
}

// Source.

QUrl TSShapeElement::validateSource(const QVariant& value)
{
    // Accepts a URL or a string with a file path; a value of another type, an empty string or a
    // URL without a path gives an empty URL, which means no source.
    QUrl url;
    if (value.metaType().id() == QMetaType::QUrl)
        url = value.toUrl();
    else if (value.metaType().id() == QMetaType::QString)
        url = value.toString().isEmpty() ? QUrl() : QUrl::fromLocalFile(value.toString());
    else
        return QUrl();
    const QString path = urlPath(url);
    if (path.isEmpty())
        return QUrl();
    // The present source is returned as it is, without asking the resolver again.
    if (url == m_source)
        return url;
    // The resolver answers the path itself when it exists.
    const QString resolved = ResolveMediaFilePath(path);
    if (resolved == path)
        return url;
    // The file was found under another path than the one given, so the source is pointed there.
    if (!resolved.isEmpty())
        return QUrl::fromLocalFile(resolved);
    // Nothing was found. The URL is kept all the same, so the reference is not lost, and the flag
    // records that its file is missing.
    m_elementSourceNotFound = true;
    return url;
}

void TSShapeElement::storeSource(const QUrl& source) { changeValueForKey(QStringLiteral("source"), m_source, source); }

void TSShapeElement::setSource(const QVariant& source)
{
    const QUrl old = m_source;
    // The inverse is the public setter, not an underscored partner, so undo validates the old URL
    // again: a file that has moved since then can still be resolved. An empty old source gives an
    // empty source again.
    TSModelUndo::registerUndo(undoManager(), this, [old](TSShapeElement& s) { s.setSource(QVariant(old)); });
    storeSource(validateSource(source));
    TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName("TS_SOURCE"));
}

QString TSShapeElement::filepath() const
{
    // A null string stands for no source, and filename relies on that by testing isNull.
    if (m_source.isEmpty())
        return QString();
    return urlPath(m_source);
}

QString TSShapeElement::filename() const
{
    const QString path = filepath();
    return path.isNull() ? QString() : QFileInfo(path).fileName();
}

// Any visible fill is enough: a colour with alpha 0.1 answers true, while an alpha of 0, no colour
// or a fill switched off answers false.
bool TSShapeElement::isOpaque() const { return m_drawingFill && m_fillColor.isValid() && m_fillColor.alphaF() > 0; }

void TSShapeElement::prepareDynamicElement()
{
    if (!m_dynamicProperties.isEmpty())
        updateDynamicElement();
}

void TSShapeElement::updateDynamicElement()
{
    // A binding names an object and one of its keys, and the element is hidden when that value
    // converts to false. Bindings whose object cannot be found are skipped. Each one that is found
    // sets the flag anew, so the last of them decides.
    for (const QVariant& binding : std::as_const(m_dynamicProperties)) {
        const QVariantMap map = binding.toMap();
        const TSObjectRef object = TSObject::objectFromVariant(map.value(QStringLiteral("object")));
        if (!object)
            continue;
        const QVariant value = object.object->valueForKey(map.value(QStringLiteral("key")).toString());
        m_isHidden = !value.toBool();
    }
}

QImage TSShapeElement::thumbnailForSize(const QSizeF& size, const QVariantMap&)
{
    // Held to at least 1 by 1 pixel, because a QImage without area is null and could not be filled
    // or painted on. The picture itself is blank.
    QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Geometry.

QTransform TSShapeElement::rotationAffineTransform() const
{
    // Qt applies the last call to a point first, so read the three steps from the bottom: move the
    // centre to the origin, rotate, move back. With bounds (0, 0, 100, 50) and 90 degrees, the
    // point (100, 25) ends at (50, 75). The matrix depends on the bounds, so it must be fetched
    // again after a move or resize.
    const QPointF c = bounds().center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(rotation());
    t.translate(-c.x(), -c.y());
    return t;
}

void TSShapeElement::applyRotation(TSGraphicsContext& context) const
{
    QPainter* painter = context.painter();
    // The rotation is the left factor, so it acts on slide coordinates before the painter's
    // present transform. In the other order the shape would turn about a wrong point in a scaled
    // or scrolled view.
    painter->setWorldTransform(rotationAffineTransform() * painter->worldTransform());
}

QPointF TSShapeElement::transformPointToRotatedSpace(const QPointF& point) const
{
    // Turns the point back instead of turning the shape, so callers can test it against the plain,
    // unrotated bounds.
    return rotationAffineTransform().inverted().map(point);
}

QPointF TSShapeElement::rotatedShadowDisplacement() const
{
    // Turns the offset against the element's rotation, for contents that are painted unrotated.
    // With offset (4, 0) and 90 degrees the result is (0, 4), which is up; once the contents are
    // turned 90 degrees clockwise, the shadow falls to the right as set. The y value still counts
    // upwards, so callers negate it.
    const QSizeF o = shadow().offset;
    const double theta = rotation() * radianFactor;
    return QPointF(o.width() * std::cos(theta) - o.height() * std::sin(theta),
                   o.width() * std::sin(theta) + o.height() * std::cos(theta));
}

QRectF TSShapeElement::renderBounds() const
{
    // The unrotated area that the rendered contents cover. Bounds (0, 0, 100, 50) with a stroke of
    // 2 grow to (-1, -1, 102, 52). An offset of (4, -4) without rotation and a blur of 3 then give
    // (-4, -4, 112, 62).
    QRectF r = bounds();
    const double halfStroke = strokeWidth() / 2;
    if (m_drawingStroke && halfStroke > 0)
        r.adjust(-halfStroke, -halfStroke, halfStroke, halfStroke);
    if (m_drawingShadow) {
        const QPointF b = rotatedShadowDisplacement();
        r = r.united(r.translated(b.x(), -b.y()));
        const double blur = shadowBlurRadius();
        r.adjust(-blur, -blur, blur, blur);
    }
    // Only the size is rounded to whole units; the origin keeps its fraction, which
    // renderContentsForSlideSize deals with when it moves the painter.
    r.setWidth(std::trunc(r.width() + 0.5));
    r.setHeight(std::trunc(r.height() + 0.5));
    return r;
}

QPoint TSShapeElement::shadowOffset() const
{
    if (!m_drawingShadow)
        return QPoint(0, 0);
    QRectF r = bounds();
    const double halfStroke = strokeWidth() / 2;
    if (m_drawingStroke && halfStroke > 0)
        r.adjust(-halfStroke, -halfStroke, halfStroke, halfStroke);
    const QPointF b = rotatedShadowDisplacement();
    // Points from the shadow back to the shape: at (10, 10) without a stroke, an offset of (4, -4)
    // gives (-4, -4). Both positions are rounded before they are subtracted, so the result is the
    // distance between whole positions.
    return QPoint(roundHalfUp(r.x()) - roundHalfUp(r.x() + b.x()), roundHalfUp(r.y()) - roundHalfUp(r.y() - b.y()));
}

QRectF TSShapeElement::drawingBounds() const
{
    // Room is kept for the handles, which stand half outside the edge, so the result also depends
    // on the handle width that boundsOfHandlePoint last stored for its magnification.
    const double halfHandle = m_currentHandleWidth / 2;
    const double grow = m_drawingStroke ? std::max(strokeWidth() / 2, halfHandle) : halfHandle;
    QRectF r = bounds().adjusted(-grow, -grow, grow, grow);
    // Gives the upright rectangle around the rotated one. The shadow is added after this with its
    // plain offset, because drawInView does not turn the shadow with the shape.
    r = rotationAffineTransform().mapRect(r);
    if (m_drawingShadow) {
        const TSShadowValue s = shadow();
        const double halfBlur = s.blurRadius / 2;
        // The offset counts upwards and the slide downwards, hence the minus sign for the height.
        const QRectF shadowRect = r.translated(s.offset.width(), -s.offset.height())
                                      .adjusted(-halfBlur, -halfBlur, halfBlur, halfBlur);
        r.setWidth(r.width() + 1);
        r.setHeight(r.height() + 1);
        r = r.united(shadowRect);
    }
    return r;
}

bool TSShapeElement::isContentsUnderPoint(const QPointF& point) const
{
    // The test uses the rounded outline, so a point in a cut-off corner misses although it lies
    // within the bounds.
    const QPointF q = transformPointToRotatedSpace(point);
    const double halfStroke = strokeWidth() / 2;
    QPainterPath path;
    path.addRoundedRect(bounds().adjusted(-halfStroke, -halfStroke, halfStroke, halfStroke), m_bezelRadius, m_bezelRadius);
    return path.contains(q);
}

bool TSShapeElement::canMakeNaturalSize() const { return width() != height(); }

void TSShapeElement::makeNaturalSize()
{
    const QRectF r = bounds();
    if (r.width() == r.height())
        return;
    // The natural size here is a square on the shorter side with the top left corner kept: 100 by
    // 60 becomes 60 by 60. A square returns earlier, without an undo step.
    const double side = std::min(r.width(), r.height());
    setBounds(QRectF(r.x(), r.y(), side, side));
}

QPainterPath TSShapeElement::bezierPathForDrawing() const
{
    QPainterPath path;
    path.addRoundedRect(bounds(), m_bezelRadius, m_bezelRadius);
    return path;
}

// Handles.

QPointF TSShapeElement::pointForHandle(int handle, const QRectF& r)
{
    // Works on the rectangle as given, without rotation; handlePoints gives the rotated places. A
    // number outside 1 to 8 gives (0, 0), which cannot be told from a real point there.
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const double cx = x + w / 2, cy = y + h / 2;
    switch (handle) {
    case 1: return QPointF(cx, y);
    case 2: return QPointF(x, y);
    case 3: return QPointF(x, cy);
    case 4: return QPointF(x, y + h);
    case 5: return QPointF(cx, y + h);
    case 6: return QPointF(x + w, y + h);
    case 7: return QPointF(x + w, cy);
    case 8: return QPointF(x + w, y);
    default: return QPointF(0, 0);
    }
}

QList<QPointF> TSShapeElement::handlePoints() const
{
    const QRectF r = bounds();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const double cx = x + w / 2, cy = y + h / 2;
    const QTransform t = rotationAffineTransform();
    QList<QPointF> points;
    // Listed row by row, not by handle number: 2, 1, 8, then 3, 7, then 4, 5, 6. An index into
    // this list is therefore not a handle number.
    for (const QPointF& p : {QPointF(x, y), QPointF(cx, y), QPointF(x + w, y), QPointF(x, cy), QPointF(x + w, cy),
                             QPointF(x, y + h), QPointF(cx, y + h), QPointF(x + w, y + h)})
        points << t.map(p);
    return points;
}

int TSShapeElement::horizontalMirror(int handle)
{
    // Swaps left and right: 2 with 8, 3 with 7, 4 with 6. The handles in the middle of the top and
    // bottom edges, 1 and 5, map to themselves, as does 0 for no handle.
    static const int mirror[] = {0, 1, 8, 7, 6, 5, 4, 3, 2};
    return handle >= 0 && handle <= 8 ? mirror[handle] : handle;
}

int TSShapeElement::verticalMirror(int handle)
{
    // Swaps top and bottom: 1 with 5, 2 with 4, 6 with 8. The side handles 3 and 7 stay.
    static const int mirror[] = {0, 5, 4, 3, 2, 1, 8, 7, 6};
    return handle >= 0 && handle <= 8 ? mirror[handle] : handle;
}

bool TSShapeElement::isHandleAtPoint(const QPointF& q, const QPointF& p) const
{
    // The target reaches 2 units beyond the handle on each side to make it easier to hit: a width
    // of 7 gives a square of 11 around q. The right and bottom edges do not belong to it.
    const double side = m_currentHandleWidth + 4;
    const double left = q.x() - m_currentHandleWidth / 2 - 2;
    const double top = q.y() - m_currentHandleWidth / 2 - 2;
    return p.x() >= left && p.x() < left + side && p.y() >= top && p.y() < top + side;
}

int TSShapeElement::handleUnderPoint(const QPointF& point, bool includeRotation) const
{
    const QPointF q = transformPointToRotatedSpace(point);
    const QRectF r = bounds();
    int found = 0;
    // On a small shape the handles overlap and the first hit wins, so this order settles which one
    // is taken, starting with the top left corner.
    for (int handle : {2, 1, 8, 3, 7, 4, 5, 6}) {
        if (isHandleAtPoint(pointForHandle(handle, r), q)) {
            found = handle;
            break;
        }
    }
    if (!includeRotation || found == 0)
        return found;
    // Translates the handle into the one that is seen at that place after rotation. Each 45
    // degrees is one step, and adding 23 makes the step change near the half-way point. At 90
    // degrees trunc(113 / 45) is 2, so handle 1 becomes -1 and wraps to 7: the top handle is now
    // on the right.
    int n = found - int(std::trunc((rotation() + 23) / 45));
    if (n <= 0)
        n += 8;
    else if (n >= 9)
        n -= 8;
    return n;
}

QRectF TSShapeElement::boundsOfHandlePoint(const QPointF& p, const QPaintDevice* view, double magnification)
{
    // Dividing by the magnification keeps handles the same size on screen: at 2 the width is 3.5.
    // Both values are stored because the hit test below, drawingBounds and the handle drawing use
    // them, so they must be set before handleUnderPoint is called. The magnification must not be
    // 0.
    m_currentHandleWidth = 7.0 / magnification;
    m_currentHandleStrokeWidth = 1.0 / magnification;
    const double a = m_currentHandleWidth, s = m_currentHandleStrokeWidth;
    double dx = 0, dy = 0;
    // Shifts the handle inwards by one stroke width, along each axis on which it sits at an edge.
    // A point that hits no handle is not shifted.
    switch (handleUnderPoint(p, false)) {
    case 1: dy = s; break;
    case 2: dx = s; dy = s; break;
    case 3: dx = s; break;
    case 4: dx = s; dy = -s; break;
    case 5: dy = -s; break;
    case 6: dx = -s; dy = -s; break;
    case 7: dx = -s; break;
    case 8: dx = -s; dy = s; break;
    default: break;
    }
    QRectF rect(p.x() - a / 2 + dx, p.y() - a / 2 + dy, a, a);
    if (view) {
        // Corners on device pixel centres, then the edges out to whole pixels.
        const double scale = view->devicePixelRatioF() * magnification;
        auto centre = [scale](double v) { return (std::floor(v * scale) + 0.5) / scale; };
        // Example at scale 1: a handle from 96.5 to 103.5 keeps these pixel centres, and the next
        // step widens it to 96 and 104, so its edges fall on whole pixels and stay sharp.
        rect = QRectF(QPointF(centre(rect.left()), centre(rect.top())), QPointF(centre(rect.right()), centre(rect.bottom())));
        rect = QRectF(QPointF(std::floor(rect.left() * scale) / scale, std::floor(rect.top() * scale) / scale),
                      QPointF(std::ceil(rect.right() * scale) / scale, std::ceil(rect.bottom() * scale) / scale));
    }
    return rect;
}

QList<QRectF> TSShapeElement::handleRectsForView(const QPaintDevice* view, double magnification)
{
    QList<QRectF> rects;
    for (const QPointF& p : handlePoints())
        rects << boundsOfHandlePoint(p, view, magnification);
    return rects;
}

void TSShapeElement::drawHandlesInView(TSGraphicsContext& context, const QPaintDevice* view, double magnification)
{
    for (const QPointF& p : handlePoints())
        drawHandlesInViewAtPoint(context, view, p, magnification);
}

void TSShapeElement::drawHandlesInViewAtPoint(TSGraphicsContext& context, const QPaintDevice* view, const QPointF& point,
                                              double magnification)
{
    // Called before the stroke width is read, because it sets that width for this magnification.
    const QRectF r = boundsOfHandlePoint(point, view, magnification);
    const double s = m_currentHandleStrokeWidth;
    QPainter* painter = context.painter();
    painter->save();
    if (isLocked()) {
        // A locked shape shows a red cross in place of each square, since resizeByMovingHandle and
        // rotateToPoint refuse it.
        painter->setPen(QPen(Qt::red, 2 * s));
        painter->drawLine(r.topLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomLeft());
    } else {
        painter->fillRect(r.adjusted(-s, -s, s, s), QGuiApplication::palette().color(QPalette::Shadow));
        painter->fillRect(r, Qt::white);
    }
    painter->restore();
}

// Editing.

int TSShapeElement::resizeByMovingHandle(int handle, const QPointF& point, double aspectRatio)
{
    if (isLocked())
        return handle;
    // Returns the handle the pointer holds after the step. It changes when the drag crosses the
    // opposite side, so the caller has to pass the returned number with the next move.
    const QRectF before = bounds();
    double x = before.x(), y = before.y(), w = before.width(), h = before.height();
    // The drag is worked out in the unrotated frame; the effect of the rotation on the fixed
    // corner is corrected at the end.
    const QPointF q = transformPointToRotatedSpace(point);
    int k = handle;
    bool left = isLeftHandle(k), right = isRightHandle(k);
    if (left) {
        // The width must be computed before x is overwritten, as the right edge x + w is the fixed
        // one. The top edge below follows the same order.
        w = x + w - q.x();
        x = q.x();
    } else if (right) {
        w = q.x() - x;
    }
    // The pointer has crossed the fixed side. With x 0 and w 100, dragging the left handle to 120
    // gives w -20 and x 120; this turns it into w 20 and x 100, so the box now lies right of the
    // old right edge. The handle is mirrored, and left and right swap so that the fixed side stays
    // known below.
    if (w < 0) {
        k = horizontalMirror(k);
        w = -w;
        x = x - w;
        flipHorizontally();
        std::swap(left, right);
    }
    bool top = isTopHandle(k), bottom = isBottomHandle(k);
    if (top) {
        h = y + h - q.y();
        y = q.y();
    } else if (bottom) {
        h = q.y() - y;
    }
    if (h < 0) {
        k = verticalMirror(k);
        h = -h;
        y = y - h;
        flipVertically();
        std::swap(top, bottom);
    }
    if (aspectRatio > 0) {
        // The point that must not move while the proportions are corrected: the opposite edge, or
        // the middle on an axis the handle does not move.
        const double ax = left ? x + w : (right ? x : x + w / 2);
        const double ay = top ? y + h : (bottom ? y : y + h / 2);
        if (h != 0 && std::fabs(w / h - aspectRatio) >= 0.00001) {
            if (k == 3 || k == 7) {
                // A side handle sets only the width, so the height follows the proportions the box
                // had before: 200 by 100 dragged to width 100 gets height 50. The given ratio
                // serves only when the old box had no area.
                h = before.height() != 0 && before.width() != 0 ? w * before.height() / before.width() : w / aspectRatio;
            } else {
                // Either the height or the width is kept, whichever leaves the area closer to the
                // dragged one. For 120 by 50 at ratio 2 the area is 6000; keeping the height gives
                // 5000, keeping the width 7200, so the height wins and the box becomes 100 by 50.
                const double area = w * h;
                const double areaA = aspectRatio * h * h;
                const double areaB = w * w / aspectRatio;
                if (std::fabs(areaB - area) > std::fabs(areaA - area))
                    w = aspectRatio * h;
                else
                    h = w / aspectRatio;
            }
        }
        // Width and height may have changed, so the origin is worked out again from the fixed
        // point.
        x = left ? ax - w : (right ? ax : ax - w / 2);
        y = top ? ay - h : (bottom ? ay : ay - h / 2);
    }
    const QRectF rect(x, y, w, h);
    if (rotation() == 0) {
        setBounds(rect);
        return k;
    }
    // Resizing moves the centre, and with it the point of rotation, so the fixed corner would
    // drift on screen. The old transform has to be taken before setBounds and the new one after
    // it; the distance between the corner's two images is then taken off the position.
    const QTransform t0 = rotationAffineTransform();
    setBounds(rect);
    const QTransform t1 = rotationAffineTransform();
    const QPointF c(left ? x + w : x, top ? y + h : y);
    const QPointF shift = t1.map(c) - t0.map(c);
    setBounds(rect.translated(-shift));
    return k;
}

int TSShapeElement::resizeByMovingHandleWithCenter(int handle, const QPointF& p, const QPointF&)
{
    // Rotated shapes are left alone here, as the steps below do not take the pointer into the
    // unrotated frame.
    if (isLocked() || rotation() != 0)
        return handle;
    const QRectF r = bounds();
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (isLeftHandle(handle)) {
        // The opposite edge moves by the same amount, so the centre stays. With x 0 and w 100, a
        // left handle at 10 gives w 80 and x 10, still centred on 50.
        w = w - 2 * (p.x() - x);
        x = p.x();
    } else if (isRightHandle(handle)) {
        // e is how far the pointer lies inside the right edge; it is negative when the box grows.
        // The bottom edge works the same way.
        const double e = w - (p.x() - x);
        x = x + e;
        w = w - 2 * e;
    }
    if (isTopHandle(handle)) {
        h = h - 2 * (p.y() - y);
        y = p.y();
    } else if (isBottomHandle(handle)) {
        const double e = h - (p.y() - y);
        y = y + e;
        h = h - 2 * e;
    }
    setBounds(QRectF(x, y, w, h));
    return handle;
}

int TSShapeElement::resizeByMovingHandlePreservingAspectRatioWithCenter(int handle, const QPointF& p, double a,
                                                                        const QPointF&)
{
    if (isLocked() || rotation() != 0)
        return handle;
    const QRectF r = bounds();
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // a is width divided by height. The height follows from the new width and is spread evenly
    // above and below, so the centre is kept.
    if (isLeftHandle(handle) || isRightHandle(handle)) {
        if (isLeftHandle(handle)) {
            w = w - 2 * (p.x() - x);
            x = p.x();
        } else {
            const double e = w - (p.x() - x);
            x = x + e;
            w = w - 2 * e;
        }
        const double newHeight = w * (1 / a);
        y = y + (h - newHeight) / 2;
        h = newHeight;
    }
    // A corner handle runs through both blocks and this one has the last word: the height becomes
    // twice the pointer's vertical distance from the centre, and the width follows from it.
    if (isTopHandle(handle) || isBottomHandle(handle)) {
        if (isTopHandle(handle)) {
            h = h - 2 * (p.y() - y);
            y = p.y();
        } else {
            const double e = h - (p.y() - y);
            y = y + e;
            h = h - 2 * e;
        }
        const double newWidth = h * a;
        x = x + (w - newWidth) / 2;
        w = newWidth;
    }
    setBounds(QRectF(x, y, w, h));
    return handle;
}

void TSShapeElement::rotateToPoint(const QPointF& p, const QPointF& s, double originalAngle, bool snapTo45)
{
    if (isLocked())
        return;
    const QPointF c = bounds().center();
    if (s.y() != c.y())
        rotateDragStartAngle = std::atan2(s.y() - c.y(), s.x() - c.x()) * degreeFactor;
    if (p.y() != c.y())
        rotateDragCurrentAngle = std::atan2(p.y() - c.y(), p.x() - c.x()) * degreeFactor;
    // Adds the angle swept since the start of the drag to the angle the shape had then. From -90,
    // straight above the centre, to 45 sweeps 135 degrees, so an original angle of 0 becomes 135.
    // originalAngle must stay the same throughout a drag, as each call starts from it again.
    float angle = std::fmod(float(rotateDragCurrentAngle + originalAngle - rotateDragStartAngle), 360.0f);
    if (snapTo45) {
        const float m = std::fmod(angle, 45.0f);
        // Goes to the nearest multiple of 45: 70 leaves 25 and goes up to 90, 60 leaves 15 and
        // goes down to 45.
        angle = m > 22 ? angle + (45 - m) : angle - m;
    }
    setRotation(angle);
}

QRectF TSShapeElement::boundsOfGraphics(const QList<std::shared_ptr<TSShapeElement>>& graphics)
{
    QRectF r;
    // Joins the plain bounds, without rotation, stroke or shadow. Null entries and shapes without
    // area are left out; with none left the result is empty.
    for (const auto& g : graphics)
        if (g)
            r = r.isEmpty() ? (g->bounds().isEmpty() ? r : g->bounds()) : (g->bounds().isEmpty() ? r : r.united(g->bounds()));
    return r;
}

QRectF TSShapeElement::drawingBoundsOfGraphics(const QList<std::shared_ptr<TSShapeElement>>& graphics)
{
    QRectF r;
    for (const auto& g : graphics) {
        if (!g)
            continue;
        // Computed once per shape, since it builds a transform and copies the shadow. Unlike
        // boundsOfGraphics this covers rotation, stroke, handles and shadow.
        const QRectF d = g->drawingBounds();
        if (d.isEmpty())
            continue;
        r = r.isEmpty() ? d : r.united(d);
    }
    return r;
}

void TSShapeElement::translateGraphics(const QList<std::shared_ptr<TSShapeElement>>& graphics, double dx, double dy)
{
    for (const auto& g : graphics) {
        if (!g || g->isLocked())
            continue;
        // A shape that moves by its own points does so here and answers true; only the others have
        // their box moved, so that none moves twice. Locked shapes stay where they are.
        if (!g->translatePointsByTranslationVectorValue(QPointF(dx, dy)))
            g->translateByX(dx, dy);
    }
}

// Drawing.

void TSShapeElement::prepareShadowWithContext(TSGraphicsContext& context, const QPaintDevice* view) const
{
    // Opens a layer that applyShadowWithContext must close; what is painted between the two calls
    // casts the shadow as one picture, so fill and stroke do not shade each other.
    const TSShadowValue s = shadow();
    double ox = s.offset.width(), oy = s.offset.height(), r = s.blurRadius;
    if (view) {
        // The offset is in the view's backing pixels; in points it keeps its sign.
        const double ratio = view->devicePixelRatioF();
        ox /= ratio;
        oy /= ratio;
        r /= ratio;
    }
    QPainter* painter = context.painter();
    const QTransform m = painter->worldTransform();
    const double deviceRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The offset points up in the shadow's space and down in the painter's.
    const QPointF offset(m.m11() * ox - m.m21() * oy, m.m12() * ox - m.m22() * oy);
    // A blur has no direction, so it is scaled by the length of the transformed x axis, which
    // holds under rotation as well.
    const double blur = std::hypot(m.m11() * r, m.m12() * r);
    context.setShadow(offset * deviceRatio, blur * deviceRatio, s.color);
    context.beginTransparencyLayer();
}

void TSShapeElement::prepareUnrotatedShadowWithContext(TSGraphicsContext& context) const
{
    const TSShadowValue s = shadow();
    // As prepareShadowWithContext, but with the offset turned against the rotation and without the
    // division by the view's pixel ratio, as there is no view here.
    const QPointF b = rotatedShadowDisplacement();
    QPainter* painter = context.painter();
    const QTransform m = painter->worldTransform();
    const double deviceRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPointF offset(m.m11() * b.x() - m.m21() * b.y(), m.m12() * b.x() - m.m22() * b.y());
    const double blur = std::hypot(m.m11() * s.blurRadius, m.m12() * s.blurRadius);
    context.setShadow(offset * deviceRatio, blur * deviceRatio, s.color);
    context.beginTransparencyLayer();
}

void TSShapeElement::applyShadowWithContext(TSGraphicsContext& context) const
{
    // The end of the shadow layer: what is drawn is flushed, the layer's blend
    // becomes destination-out, and the layer ends. The blend is the layer's
    // own state and ends with it: the layer is then composited over the
    // context, its shadow beneath it.
    if (context.layerDepth() > 0) {
        QPainter* layer = context.painter();
        layer->setCompositionMode(QPainter::CompositionMode_DestinationOut);
    }
    context.endTransparencyLayer();
}

void TSShapeElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    const QRectF r = bounds();
    const QPainterPath path = bezierPathForDrawing();
    // Returns before saveGState, so no state is left open for a shape without area.
    if (r.width() <= 0 || r.height() <= 0 || path.isEmpty())
        return;
    context.saveGState();
    context.painter()->setRenderHint(QPainter::Antialiasing);
    context.setAlpha(opacity() * ((hints & TSDrawingHintHalfStrength) ? 0.5 : 1.0));
    // The layer is opened before the rotation is applied, so the shadow offset is measured in
    // upright axes and the shadow keeps its direction while the shape turns.
    if (m_drawingShadow)
        prepareShadowWithContext(context, view);
    applyRotation(context);
    // Fetched after the layer was opened, because the layer may paint through a painter of its
    // own.
    QPainter* painter = context.painter();
    if (m_drawingFill && m_fillColor.isValid())
        painter->fillPath(path, m_fillColor);
    if (m_drawingStroke)
        painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    // The layer has to end before restoreGState, as it was begun inside the saved state.
    if (m_drawingShadow)
        applyShadowWithContext(context);
    context.restoreGState();
}

void TSShapeElement::renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF&, quint64)
{
    const QRectF r = bounds();
    const QPainterPath path = bezierPathForDrawing();
    // A hidden shape renders nothing here, whereas drawInView does not look at the flag.
    if (m_isHidden || r.width() <= 0 || r.height() <= 0 || path.isEmpty())
        return;
    context.saveGState();
    QPainter* painter = context.painter();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF rb = renderBounds();
    // Brings the corner of renderBounds to the origin in whole units: an x of 10 moves the painter
    // by -10. Rotation and opacity are not applied to these contents.
    painter->translate(std::trunc(-(rb.x() + 0.5)), std::trunc(-(rb.y() + 0.5)));
    if (m_drawingShadow)
        prepareUnrotatedShadowWithContext(context);
    // Fetched again because the shadow layer may have its own painter; the earlier pointer would
    // then paint beside the layer.
    painter = context.painter();
    if (m_drawingFill && m_fillColor.isValid())
        painter->fillPath(path, m_fillColor);
    if (m_drawingStroke)
        painter->strokePath(path, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    if (m_drawingShadow)
        applyShadowWithContext(context);
    context.restoreGState();
}

// Copying and other operations.

void TSShapeElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSDisplayElement::copyPropertiesFrom(other);
    const auto* source = dynamic_cast<const TSShapeElement*>(&other);
    // The source may be another kind of display element; then only the base properties are taken
    // over.
    if (!source)
        return;
    m_bezelRadius = source->m_bezelRadius;
    m_fillColor = source->m_fillColor;
    // The rectangle is copied, not shared, because resizeToSize changes it in place and would
    // otherwise resize both elements.
    m_position = source->m_position ? source->m_position->copy() : TSRect3D::zeroRect3D();
    m_rotation = source->m_rotation;
    {
        // Takes both locks in one step, so two threads copying between the same two elements in
        // opposite directions cannot block each other.
        std::scoped_lock lock(m_mutex, source->m_mutex);
        m_shadow = source->m_shadow;
        m_stroke = source->m_stroke;
    }
    m_source = source->m_source;
    m_drawingFill = source->m_drawingFill;
    m_drawingShadow = source->m_drawingShadow;
    m_drawingStroke = source->m_drawingStroke;
    // The copy gets its own list of the same bindings.
    m_dynamicProperties = source->m_dynamicProperties;
}

void TSShapeElement::resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes)
{
    // The inverse is the same call with the two sizes swapped. The font flag is not used here
    // beyond being passed on to the inverse.
    TSModelUndo::registerUndo(undoManager(), this, [newSize, oldSize, shouldScaleFontSizes](TSShapeElement& s) {
        s.resizeToSize(oldSize, newSize, shouldScaleFontSizes);
    });
    if (m_position)
        m_position->resizeToSize(newSize, oldSize);
}

// An empty value set by key becomes 0, which the number keys take as zero and the boolean keys as
// false.
void TSShapeElement::setNilValueForKey(const QString& key) { setValueForKeyPath(key, QVariant(0)); }

TSXMLElement TSShapeElement::lwk2SlideXML() const
{
    TSXMLElement frame(QStringLiteral("frame"));
    frame.addAttribute(attributeWithName(QStringLiteral("rect"), TSXMLStringFromRect(bounds())));
    frame.addAttribute(attributeWithName(QStringLiteral("angle"), TSXMLFormatDouble(rotation())));
    frame.addAttribute(attributeWithName(QStringLiteral("corner-radius"), TSXMLFormatDouble(m_bezelRadius)));
    // Fill, stroke and shadow are written only when they are drawn; their absence is what tells
    // that they are off.
    if (m_drawingFill)
        frame.addAttribute(attributeWithName(QStringLiteral("fill"), TSColorStringTransformer::stringFromColor(m_fillColor)));
    if (m_drawingStroke) {
        frame.addAttribute(attributeWithName(QStringLiteral("stroke"), TSColorStringTransformer::stringFromColor(strokeColor())));
        frame.addAttribute(attributeWithName(QStringLiteral("line-width"), TSXMLFormatDouble(strokeWidth())));
    }
    if (m_drawingShadow) {
        TSXMLElement shadowElement(QStringLiteral("shadow"));
        shadowElement.addAttribute(attributeWithName(QStringLiteral("color"), TSColorStringTransformer::stringFromColor(shadowColor())));
        shadowElement.addAttribute(attributeWithName(QStringLiteral("angle"), TSXMLFormatDouble(shadowAngle())));
        shadowElement.addAttribute(attributeWithName(QStringLiteral("length"), TSXMLFormatDouble(shadowLength())));
        shadowElement.addAttribute(attributeWithName(QStringLiteral("radius"), TSXMLFormatDouble(shadowBlurRadius())));
        frame.addChild(shadowElement);
    }
    return frame;
}

// XML.

bool TSShapeElement::streamsTSXMLElement() const { return typeid(*this) == typeid(TSShapeElement); }

void TSShapeElement::writeTSXMLAttributes(TSXMLStreamWriter& writer) const
{
    using namespace TSXMLStreaming;
    // Writes the same attributes in the same order as tsXMLElement. A new field has to go into
    // both, and into the reader and the schema type.
    TSDisplayElement::writeTSXMLAttributes(writer);
    writeStringAttribute(writer, QLatin1StringView("source"), m_source.isEmpty() ? QString() : homeAbbreviated(urlPath(m_source)));
    writeDoubleAttribute(writer, QLatin1StringView("bezelRadius"), m_bezelRadius);
    writeDoubleAttribute(writer, QLatin1StringView("rotation"), m_rotation);
    writeBoolAttribute(writer, QLatin1StringView("drawingFill"), m_drawingFill);
    writeBoolAttribute(writer, QLatin1StringView("drawingShadow"), m_drawingShadow);
    writeBoolAttribute(writer, QLatin1StringView("drawingStroke"), m_drawingStroke);
    writeColorAttribute(writer, QLatin1StringView("fillColor"), m_fillColor);
    writeBoolAttribute(writer, QLatin1StringView("isHidden"), m_isHidden);
}

void TSShapeElement::writeTSXMLChildren(TSXMLStreamWriter& writer) const
{
    using namespace TSXMLStreaming;
    // The base children come first. Without a position a zero rectangle is written, so the
    // position child is present in either case.
    TSDisplayElement::writeTSXMLChildren(writer);
    (m_position ? m_position : TSRect3D::zeroRect3D())->writeTSXMLElement(writer, ivarName, QStringLiteral("position"));
    writeTextElement(writer, QLatin1StringView("shadow"), TSXMLValue::stringFromShadow(shadow()), ivarName,
                     QStringLiteral("shadow"));
    TSXMLCollections::writeDictionary(writer, stroke(), ivarName, QStringLiteral("stroke"));
}

TSXMLElement TSShapeElement::tsXMLElement() const
{
    TSXMLElement element = TSDisplayElement::tsXMLElement();
    element.addAttribute(attributeWithName(QStringLiteral("source"),
                                           m_source.isEmpty() ? QString() : homeAbbreviated(urlPath(m_source))));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("bezelRadius"), m_bezelRadius));
    element.addAttribute(tsAttributeWithNameDoubleValue(QStringLiteral("rotation"), m_rotation));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("drawingFill"), m_drawingFill));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("drawingShadow"), m_drawingShadow));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("drawingStroke"), m_drawingStroke));
    element.addAttribute(tsAttributeWithNameColorValue(QStringLiteral("fillColor"), m_fillColor));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("isHidden"), m_isHidden));

    TSXMLElement position = (m_position ? m_position : TSRect3D::zeroRect3D())->tsXMLElement();
    // Each child carries the name of the field it belongs to, and readTSXMLChild uses that name to
    // tell the children apart.
    position.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("position")));
    element.addChild(position);
    TSXMLElement shadowElement(QStringLiteral("shadow"), TSXMLValue::stringFromShadow(shadow()));
    shadowElement.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("shadow")));
    element.addChild(shadowElement);
    TSXMLElement strokeElement = TSXMLCollections::dictionaryElement(stroke());
    strokeElement.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("stroke")));
    element.addChild(strokeElement);
    return element;
}

QUrl TSShapeElement::sourceFromXMLText(const QString& attributeText) const
{
    // The forms are tried in order: tilde path, template folder mark, absolute path, URL with a
    // scheme, and last a plain relative path. An empty text means no source.
    if (attributeText.isEmpty())
        return QUrl();
    const QString text = expandTilde(attributeText);
    if (text.contains(templateImageRoot)) {
        const QString folder = TSTemplateImagesFolder();
        if (folder.isEmpty())
            return QUrl();
        QString relative = text;
        relative.remove(templateImageRoot);
        // cleanPath resolves the .. parts before the folder test: /a/../b ends up in the folder as
        // b, while /../x lands beside it and is refused.
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
        // Template image paths stay inside the template images folder.
        if (path != folder && !path.startsWith(folder + QLatin1Char('/'))) {
            qCWarning(lcShape) << "template image path leaves the template images folder:" << attributeText;
            return QUrl();
        }
        return QUrl::fromLocalFile(path);
    }
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    // A text without a scheme, such as images/a.png, can be a valid URL as well, so the scheme is
    // what tells a web address from a relative path.
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    return QUrl::fromLocalFile(text);
}

void TSShapeElement::readTSXMLAttributes(const TSXMLElement& element)
{
    TSDisplayElement::readTSXMLAttributes(element);
    const QUrl source = sourceFromXMLText(TSXMLReading::attributeText(element, QStringLiteral("source")));
    // Validated on loading too, so a file that has moved is found again or flagged as missing. The
    // fields are set directly, without undo steps or notices.
    m_source = source.isEmpty() ? QUrl() : validateSource(QVariant(source));
    m_bezelRadius = TSXMLDoubleValue(TSXMLReading::attributeText(element, QStringLiteral("bezelRadius")));
    // Stored as read, even when negative; rotation() brings it into range later.
    m_rotation = TSXMLDoubleValue(TSXMLReading::attributeText(element, QStringLiteral("rotation")));
    m_drawingFill = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("drawingFill")));
    m_drawingShadow = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("drawingShadow")));
    m_drawingStroke = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("drawingStroke")));
    // No colour is written as an empty value, so an empty value reads as no
    // colour (the fill then draws nothing, as a transparent one would).
    const QString fill = TSXMLReading::attributeText(element, QStringLiteral("fillColor"));
    m_fillColor = fill.isEmpty() ? QColor() : TSColorFromXMLString(fill);
    m_isHidden = TSXMLBoolValue(TSXMLReading::attributeText(element, QStringLiteral("isHidden")));
}

bool TSShapeElement::readTSXMLChild(const QString& ivarName, const TSXMLElement& child)
{
    if (ivarName == QLatin1String("position")) {
        // Returning true means the child has been used; a name not known here goes on to the base
        // class.
        m_position = TSRect3D::initWithTSXMLNode(child);
        return true;
    }
    if (ivarName == QLatin1String("shadow")) {
        // Parsed before the lock is taken, so m_mutex is held only for the assignment.
        const TSShadowValue shadow = TSXMLValue::shadowWithTSXMLNode(child);
        std::lock_guard lock(m_mutex);
        m_shadow = shadow;
        return true;
    }
    if (ivarName == QLatin1String("stroke")) {
        const QVariantMap stroke = TSXMLCollections::dictionaryWithTSXMLNode(child);
        std::lock_guard lock(m_mutex);
        m_stroke = stroke;
        return true;
    }
    return TSDisplayElement::readTSXMLChild(ivarName, child);
}

std::shared_ptr<TSShapeElement> TSShapeElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSShapeElement>(node);
}

TSXMLElement TSShapeElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSShapeElement"));
}

TSXMLElement TSShapeElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSShapeElement");
    type.baseClassName = QStringLiteral("TSDisplayElement");
    // Lists the kinds of child that tsXMLElement adds: the position, the shadow and the stroke
    // dictionary.
    type.childReferences = {QStringLiteral("TSRect3D"), QStringLiteral("shadow"), QStringLiteral("dictionary")};
    const QString string = QStringLiteral("xs:string"), real = QStringLiteral("xs:double"),
                  boolean = QStringLiteral("xs:boolean");
    type.attributes = {
        {QStringLiteral("source"), string, true},
        {QStringLiteral("bezelRadius"), real, true},
        {QStringLiteral("rotation"), real, true},
        {QStringLiteral("drawingFill"), boolean, true},
        {QStringLiteral("drawingShadow"), boolean, true},
        {QStringLiteral("drawingStroke"), boolean, true},
        {QStringLiteral("fillColor"), string, true},
        // Written by every shape; declared so that the files validate.
        {QStringLiteral("isHidden"), boolean, false},
        {TSXMLNames::ivarName, string, false},
    };
    return type.element();
}

void TSShapeElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSShapeElement>(QStringLiteral("TSShapeElement"));
}
