#include "TSLiveVideoElement.h"

#include "TSBundle.h"
#include "TSGraphicsContext.h"
#include "TSModelStrings.h"
#include "TSModelUndo.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

TSLiveVideoElement::TSLiveVideoElement() = default;

TSLiveVideoElement::~TSLiveVideoElement() = default;

void TSLiveVideoElement::registerKeys(TSKeyRegistrar<TSLiveVideoElement>& keys)
{
    using E = TSLiveVideoElement;
    // The keys marked for manual notification are the ones whose setters come from TS_LIVE_SETTER,
    // which calls willChangeValueForKey and didChangeValueForKey itself. A key added through that
    // macro belongs in both places. sourceDictionary is registered with a getter alone, so it
    // cannot be set by key.
    keys.key(QStringLiteral("videoSourceModelName"), &E::videoSourceModelName, &E::setVideoSourceModelName)
        .key(QStringLiteral("videoSourceID"), &E::videoSourceID, &E::setVideoSourceID)
        .key(QStringLiteral("videoSourceModelID"), &E::videoSourceModelID, &E::setVideoSourceModelID)
        .key(QStringLiteral("videoFormatIndex"), &E::videoFormatIndex, &E::setVideoFormatIndex)
        .key(QStringLiteral("audioSourceModelName"), &E::audioSourceModelName, &E::setAudioSourceModelName)
        .key(QStringLiteral("audioSourceID"), &E::audioSourceID, &E::setAudioSourceID)
        .key(QStringLiteral("audioSourceModelID"), &E::audioSourceModelID, &E::setAudioSourceModelID)
        .key(QStringLiteral("preserveAspectRatio"), &E::preserveAspectRatio, &E::setPreserveAspectRatio)
        .key(QStringLiteral("audioVolume"), &E::audioVolume, &E::setAudioVolume)
        .key(QStringLiteral("zoneUUID"), &E::zoneUUID, &E::setZoneUUID)
        .key(QStringLiteral("sourceDictionary"), &E::sourceDictionary)
        .manualNotification(QStringLiteral("videoSourceID"))
        .manualNotification(QStringLiteral("videoSourceModelID"))
        .manualNotification(QStringLiteral("videoFormatIndex"))
        .manualNotification(QStringLiteral("audioSourceID"))
        .manualNotification(QStringLiteral("audioSourceModelID"))
        .manualNotification(QStringLiteral("preserveAspectRatio"))
        .manualNotification(QStringLiteral("audioVolume"));
}

QString TSLiveVideoElement::mediaTypePresentableName()
{
    return TSModelLocalizedString(QStringLiteral("TS_LIVE_ELEMENT"));
}

// Generates a pair of setters for one field. The private one copies the old value into an undo
// closure before assigning, and that closure calls the private setter again, so undoing a change
// registers the opposite change in turn. With a volume of 0.2 set to 0.8, the closure holds 0.2,
// and running it registers one holding 0.8. Only the public setter names the action, so replaying
// a change leaves the name alone. An equal value is not filtered out: it still registers an undo
// and notifies.
#define TS_LIVE_SETTER(Public, Private, Type, Field, Key, Action)                                             \
    void TSLiveVideoElement::Private(Type value)                                                              \
    {                                                                                                         \
        TSModelUndo::registerUndo(undoManager(), this, [old = Field](TSLiveVideoElement& e) { e.Private(old); }); \
        willChangeValueForKey(QStringLiteral(Key));                                                           \
        Field = value;                                                                                        \
        didChangeValueForKey(QStringLiteral(Key));                                                            \
    }                                                                                                         \
    void TSLiveVideoElement::Public(Type value)                                                               \
    {                                                                                                         \
        Private(value);                                                                                       \
        TSModelUndo::setActionName(undoManager(), QStringLiteral(Action));                                    \
    }

TS_LIVE_SETTER(setVideoSourceID, _setVideoSourceID, const QString&, m_videoSourceID, "videoSourceID", "Video Source")
TS_LIVE_SETTER(setAudioSourceID, _setAudioSourceID, const QString&, m_audioSourceID, "audioSourceID", "Audio Source")
TS_LIVE_SETTER(setVideoSourceModelID, _setVideoSourceModelID, const QString&, m_videoSourceModelID,
               "videoSourceModelID", "Video Mode")
TS_LIVE_SETTER(setAudioSourceModelID, _setAudioSourceModelID, const QString&, m_audioSourceModelID,
               "audioSourceModelID", "Audio Mode")
TS_LIVE_SETTER(setVideoFormatIndex, _setVideoFormatIndex, qint64, m_videoFormatIndex, "videoFormatIndex", "Video Format")
TS_LIVE_SETTER(setPreserveAspectRatio, _setPreserveAspectRatio, bool, m_preserveAspectRatio, "preserveAspectRatio",
               "Preserve Aspect Ratio")
TS_LIVE_SETTER(setAudioVolume, _setAudioVolume, double, m_audioVolume, "audioVolume", "Volume")
#undef TS_LIVE_SETTER

QString TSLiveVideoElement::zoneUUID() const
{
    // Returns a copy made while the lock is held, so the caller's string stays valid when another
    // thread calls setZoneUUID afterwards.
    std::lock_guard lock(m_zoneMutex);
    return m_zoneUUID;
}

// Unlike the setters generated above, this one registers no undo.
void TSLiveVideoElement::setZoneUUID(const QString& uuid)
{
    willChangeValueForKey(QStringLiteral("zoneUUID"));
    {
        // The inner scope releases the lock before the change is announced. An observer that reads
        // zoneUUID() in response would otherwise lock the same non-recursive mutex on the same
        // thread and hang.
        std::lock_guard lock(m_zoneMutex);
        m_zoneUUID = uuid;
    }
    didChangeValueForKey(QStringLiteral("zoneUUID"));
}

// Volume and zone are not part of the dictionary, so they do not travel with the source.
QVariantMap TSLiveVideoElement::sourceDictionary() const
{
    QVariantMap d;
    // Empty texts are left out rather than stored as empty entries. Because setSource skips absent
    // keys, a dictionary from an element without an audio source leaves the receiver's audio
    // source as it was; clearing it takes an explicit entry with an empty string.
    auto enter = [&d](const char* key, const QString& value) {
        if (!value.isEmpty())
            d.insert(QString::fromLatin1(key), value);
    };
    enter("TSLiveVideoSourceVideoIDKey", m_videoSourceID);
    enter("TSLiveVideoSourceVideoModelIDKey", m_videoSourceModelID);
    enter("TSLiveVideoSourceVideoModelNameKey", m_videoSourceModelName);
    // The index and the flag are entered unconditionally, since 0 and false are real values that
    // the receiver has to be told about.
    d.insert(QStringLiteral("TSLiveVideoSourceFormatIndexKey"), m_videoFormatIndex);
    d.insert(QStringLiteral("TSPreserveAspectRatioKey"), m_preserveAspectRatio);
    enter("TSLiveVideoSourceAudioIDKey", m_audioSourceID);
    enter("TSLiveVideoSourceAudioModelIDKey", m_audioSourceModelID);
    enter("TSLiveVideoSourceAudioModelNameKey", m_audioSourceModelName);
    return d;
}

// Applies a partial update: a key that is present overwrites its field, even with an empty text,
// and a key that is absent leaves it untouched. The public setters are used, so every undoable
// entry registers its own undo and the last one applied supplies the action name. With a video ID
// and the aspect ratio flag in the dictionary, that name is "Preserve Aspect Ratio". The base
// class's setSource is not called.
void TSLiveVideoElement::setSource(const QVariant& source)
{
    if (source.metaType().id() != QMetaType::QVariantMap)
        return;
    const QVariantMap d = source.toMap();
    auto has = [&d](const char* key) { return d.contains(QString::fromLatin1(key)); };
    auto text = [&d](const char* key) { return d.value(QString::fromLatin1(key)).toString(); };
    if (has("TSLiveVideoSourceVideoIDKey"))
        setVideoSourceID(text("TSLiveVideoSourceVideoIDKey"));
    if (has("TSLiveVideoSourceAudioIDKey"))
        setAudioSourceID(text("TSLiveVideoSourceAudioIDKey"));
    if (has("TSLiveVideoSourceVideoModelIDKey"))
        setVideoSourceModelID(text("TSLiveVideoSourceVideoModelIDKey"));
    if (has("TSLiveVideoSourceAudioModelIDKey"))
        setAudioSourceModelID(text("TSLiveVideoSourceAudioModelIDKey"));
    if (has("TSLiveVideoSourceVideoModelNameKey"))
        setVideoSourceModelName(text("TSLiveVideoSourceVideoModelNameKey"));
    if (has("TSLiveVideoSourceAudioModelNameKey"))
        setAudioSourceModelName(text("TSLiveVideoSourceAudioModelNameKey"));
    // toLongLong gives 0 for a value that cannot be converted, which then selects index 0.
    if (has("TSLiveVideoSourceFormatIndexKey"))
        setVideoFormatIndex(d.value(QStringLiteral("TSLiveVideoSourceFormatIndexKey")).toLongLong());
    if (has("TSPreserveAspectRatioKey"))
        setPreserveAspectRatio(d.value(QStringLiteral("TSPreserveAspectRatioKey")).toBool());
}

QImage TSLiveVideoElement::liveVideoIcon()
{
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together; later calls return a QImage sharing the same pixels.
    static const QImage icon = [] {
        const QString path = TSBundle::mainBundle().pathForResource(QStringLiteral("TBLiveVideo"), QStringLiteral("png"));
        QImage image = path.isEmpty() ? QImage() : QImage(path);
        if (!image.isNull())
            return image;
        // A camera outline drawn once: the artwork is not part of the bundle.
        image = QImage(64, 40, QImage::Format_ARGB32_Premultiplied);
        // A QImage created by size has uninitialised pixels, so it must be cleared before anything
        // is painted on it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 3));
        p.drawRoundedRect(QRectF(2, 4, 42, 32), 5, 5);
        // The triangle's tip points left at the camera body. The body spans x 2 to 44 and y 4 to
        // 36, so the tip at (46, 20) lies just right of it at mid-height.
        QPolygonF lens;
        lens << QPointF(46, 20) << QPointF(62, 8) << QPointF(62, 32);
        p.drawPolygon(lens);
        return image;
    }();
    return icon;
}

// The icon takes precedence over the address, so the element gets the same picture whichever url
// it is given.
void TSLiveVideoElement::initImage(const QUrl& url)
{
    QImage picture = liveVideoIcon();
    if (picture.isNull() && url.isLocalFile())
        picture = QImage(url.toLocalFile());
    if (picture.isNull()) {
        picture = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::gray);
    }
    setImage(picture);
}

QImage TSLiveVideoElement::imageForCanvas()
{
    // Fills the cache inherited from the image element on first use. A picture already held there
    // is returned unchanged.
    if (m_imageForCanvas.isNull())
        m_imageForCanvas = liveVideoIcon();
    return m_imageForCanvas;
}

// Draws in a fixed order: outline, clip, fill, marks, icon, name, and finally the shadow step.
// Both early returns come before the first save, so the saves and restores stay balanced on every
// path.
void TSLiveVideoElement::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    if (!(hints & TSDrawingHintSlideView))
        return;
    const std::shared_ptr<TSRect3D> p = position();
    if (!p)
        return;
    const double x = p->x(), y = p->y(), w = p->width(), h = p->height();
    // Read once so that preparing and applying the shadow are decided by the same answer and stay
    // paired.
    const bool shadow = isDrawingShadow();
    context.saveGState();
    context.painter()->setRenderHint(QPainter::Antialiasing);
    if (shadow)
        prepareShadowWithContext(context, view);
    applyRotation(context);
    // Taken after the shadow and rotation steps, so what follows uses the painter the context
    // holds at that point.
    QPainter* painter = context.painter();
    painter->save();
    QPainterPath frame;
    frame.addRoundedRect(QRectF(x, y, w, h), bezelRadius(), bezelRadius());
    // The outline is stroked before the clip is set, because a stroke is centred on its path and
    // the clip would cut off the outer half. The fill comes later and covers the inner half: with
    // an opaque fill, a width of 6 shows 3 units outside the frame. An invalid stroke colour falls
    // back to black.
    if (isDrawingStroke())
        painter->strokePath(frame, QPen(strokeColor().isValid() ? strokeColor() : QColor(Qt::black), strokeWidth()));
    painter->setClipPath(frame, Qt::IntersectClip);
    if (isDrawingFill() && fillColor().isValid())
        painter->fillPath(frame, fillColor());
    painter->save();
    QPen pen(Qt::white, 4.0);
    // Flat caps end a line exactly at its end point. Square or round caps would lengthen every
    // dash and close up the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath marks;
    // Adds one L-shaped mark from a over the corner b to c. Each arm is 30 units long and sits 5
    // units inside the frame; for a 400 by 300 element at the origin, the top right mark runs
    // (395, 35), (395, 5), (365, 5). Arms on the same side overlap once that side is shorter than
    // 70.
    auto corner = [&marks](QPointF a, QPointF b, QPointF c) {
        marks.moveTo(a);
        marks.lineTo(b);
        marks.lineTo(c);
    };
    corner({x + 5, y + 35}, {x + 5, y + 5}, {x + 35, y + 5});
    corner({x + w - 5, y + 35}, {x + w - 5, y + 5}, {x + w - 35, y + 5});
    corner({x + 5, y + h - 35}, {x + 5, y + h - 5}, {x + 35, y + h - 5});
    corner({x + w - 5, y + h - 35}, {x + w - 5, y + h - 5}, {x + w - 35, y + h - 5});
    painter->drawPath(marks);
    QPen dashed = pen;
    // 2.5 pen widths at a width of 4 give dashes and gaps of 10 units each.
    dashed.setDashPattern({10.0 / 4.0, 10.0 / 4.0}); // Qt counts dashes in pen widths
    dashed.setDashOffset(0);
    painter->setPen(dashed);
    // Inset by the same 5 units as the marks, so the dashed lines run through them and the corners
    // look solid.
    painter->drawRect(QRectF(x, y, w, h).adjusted(5, 5, -5, -5));
    const QImage icon = imageForCanvas();
    // Dividing by the device pixel ratio gives the size in drawing units, so a 128-pixel-wide icon
    // with ratio 2 takes up 64.
    const double iw = icon.width() / icon.devicePixelRatio(), ih = icon.height() / icon.devicePixelRatio();
    painter->drawImage(QRectF(x + 15, y + 15, iw, ih), icon);
    if (!m_videoSourceModelName.isNull()) {
        QFont font;
        font.setBold(true);
        font.setPixelSize(38);
        painter->setFont(font);
        painter->setPen(Qt::white);
        // Offset of the text's top edge, where 19 is half the font's pixel size. The drawn 64 by
        // 40 icon gives 20 + 7.5 - 19 = 8.5, and the text starts at x + 94, which is 15 units
        // right of the icon. A long name is not wrapped but cut off by the frame's clip.
        const double d = double(float(ih * 0.5 + 7.5 - 19));
        // Drawn from the top of the text, as the platform's string drawing does.
        const QFontMetricsF metrics(font);
        painter->drawText(QPointF(x + iw + 30, y + d + metrics.ascent()), m_videoSourceModelName);
    }
    painter->restore();
    // This second restore removes the clip, so the shadow step below is not confined to the frame.
    painter->restore();
    if (shadow)
        applyShadowWithContext(context);
    context.restoreGState();
}

void TSLiveVideoElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSImageElement::copyPropertiesFrom(other);
    // An element of another kind passes on only what the base class copies; the live settings here
    // then keep their values.
    if (const auto* source = dynamic_cast<const TSLiveVideoElement*>(&other)) {
        m_videoSourceModelName = source->m_videoSourceModelName;
        m_videoSourceID = source->m_videoSourceID;
        m_videoSourceModelID = source->m_videoSourceModelID;
        m_videoFormatIndex = source->m_videoFormatIndex;
        m_audioSourceModelName = source->m_audioSourceModelName;
        m_audioSourceID = source->m_audioSourceID;
        m_audioSourceModelID = source->m_audioSourceModelID;
        m_preserveAspectRatio = source->m_preserveAspectRatio;
        m_audioVolume = source->m_audioVolume;
        m_zoneUUID = source->zoneUUID();
    }
}

// Extends the base class's element. The attribute names have to agree with readTSXMLAttributes and
// the schema type below, so a new stored field needs an entry in all three, and in
// copyPropertiesFrom as well.
TSXMLElement TSLiveVideoElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSImageElement::tsXMLElement();
    element.addAttribute(attributeWithName(QStringLiteral("videoSourceModelName"), m_videoSourceModelName));
    element.addAttribute(attributeWithName(QStringLiteral("videoSourceID"), m_videoSourceID));
    element.addAttribute(attributeWithName(QStringLiteral("videoSourceModelID"), m_videoSourceModelID));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("videoFormatIndex"), m_videoFormatIndex));
    element.addAttribute(attributeWithName(QStringLiteral("audioSourceModelName"), m_audioSourceModelName));
    element.addAttribute(attributeWithName(QStringLiteral("audioSourceID"), m_audioSourceID));
    element.addAttribute(attributeWithName(QStringLiteral("audioSourceModelID"), m_audioSourceModelID));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("preserveAspectRatio"), m_preserveAspectRatio));
    // The volume is held as a double but narrowed to float for writing, which keeps about seven
    // significant digits; 0.1 becomes roughly 0.1000000015.
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("audioVolume"), float(m_audioVolume)));
    element.addAttribute(attributeWithName(QStringLiteral("zoneUUID"), m_zoneUUID));
    return element;
}

// Assigns the fields without testing whether an attribute is present. What an absent one yields is
// therefore decided by attributeText and the converters, not by member defaults such as true for
// the aspect ratio.
void TSLiveVideoElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using namespace TSXMLReading;
    TSImageElement::readTSXMLAttributes(element);
    m_audioVolume = TSXMLFloatValue(attributeText(element, QStringLiteral("audioVolume")));
    m_videoSourceModelName = attributeText(element, QStringLiteral("videoSourceModelName"));
    m_videoSourceID = attributeText(element, QStringLiteral("videoSourceID"));
    m_videoSourceModelID = attributeText(element, QStringLiteral("videoSourceModelID"));
    m_videoFormatIndex = TSXMLIntegerValue(attributeText(element, QStringLiteral("videoFormatIndex")));
    m_audioSourceModelName = attributeText(element, QStringLiteral("audioSourceModelName"));
    m_audioSourceID = attributeText(element, QStringLiteral("audioSourceID"));
    m_audioSourceModelID = attributeText(element, QStringLiteral("audioSourceModelID"));
    m_preserveAspectRatio = TSXMLBoolValue(attributeText(element, QStringLiteral("preserveAspectRatio")));
    m_zoneUUID = attributeText(element, QStringLiteral("zoneUUID"));
}

std::shared_ptr<TSLiveVideoElement> TSLiveVideoElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSLiveVideoElement>(node);
}

TSXMLElement TSLiveVideoElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSLiveVideoElement"));
}

TSXMLElement TSLiveVideoElement::tsXMLSchemaTypeDefinition()
{
    // Describes only the attributes this class adds; the inherited ones are referred to through
    // baseClassName. Numbers and the flag carry the schema types matching the converters used for
    // reading.
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSLiveVideoElement");
    type.baseClassName = QStringLiteral("TSImageElement");
    const QString s = QStringLiteral("xs:string");
    type.attributes = {{QStringLiteral("videoSourceModelName"), s, true},
                       {QStringLiteral("videoSourceID"), s, true},
                       {QStringLiteral("videoSourceModelID"), s, true},
                       {QStringLiteral("videoFormatIndex"), QStringLiteral("xs:integer"), true},
                       {QStringLiteral("audioSourceModelName"), s, true},
                       {QStringLiteral("audioSourceID"), s, true},
                       {QStringLiteral("audioSourceModelID"), s, true},
                       {QStringLiteral("preserveAspectRatio"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("audioVolume"), QStringLiteral("xs:float"), true},
                       {QStringLiteral("zoneUUID"), s, true}};
    return type.element();
}

void TSLiveVideoElement::registerXMLClass()
{
    // The registered name is the same text as className in the schema type, so a rename has to
    // change both.
    TSXMLClassRegistry::registerModelClass<TSLiveVideoElement>(QStringLiteral("TSLiveVideoElement"));
}
