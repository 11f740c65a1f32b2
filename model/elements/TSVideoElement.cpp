/*
 * Holds a movie's trim points, volume, rates and field type, and turns them into time codes,
 * fractions, undo steps and XML. Edits to volume, play rate, in point and out point run through a
 * public setter that names the undo step and a private one that records the old value and
 * notifies. Dividing a point by the time scale gives seconds, dividing it by the end point gives a
 * fraction, so those two must be filled in first. Reading XML and copying assign these fields
 * directly, without undo or notification. A new stored property needs a place in both XML writers,
 * the reader, the schema and the copy.
 */
#include "TSVideoElement.h"

#include "TSDateUtilities.h"
#include "TSImportHelper.h"
#include "TSModelStrings.h"
#include "TSModelUndo.h"
#include "TSTivImageController.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <QFileInfo>

#include <cmath>
#include <typeinfo>

TSVideoElement::TSVideoElement() = default;

TSVideoElement::~TSVideoElement() = default;

void TSVideoElement::registerKeys(TSKeyRegistrar<TSVideoElement>& keys)
{
    using E = TSVideoElement;
    // The strings are the names observers and bindings use, so they must match those passed to
    // willChangeValueForKey and didChangeValueForKey below. Each key listed under
    // manualNotification has a setter here that sends that pair itself. The two duration strings
    // are computed and have no setter.
    keys.key(QStringLiteral("audioVolume"), &E::audioVolume, &E::setAudioVolume)
        .key(QStringLiteral("playRate"), &E::playRate, &E::setPlayRate)
        .key(QStringLiteral("frameRate"), &E::frameRate, &E::setFrameRate)
        .key(QStringLiteral("inPoint"), &E::inPoint, &E::setInPoint)
        .key(QStringLiteral("outPoint"), &E::outPoint, &E::setOutPoint)
        .key(QStringLiteral("endPoint"), &E::endPoint, &E::setEndPoint)
        .key(QStringLiteral("timeScale"), &E::timeScale, &E::setTimeScale)
        .key(QStringLiteral("fieldType"), &E::fieldType, &E::setFieldType)
        .key(QStringLiteral("inPointAsFraction"), &E::inPointAsFraction, &E::setInPointAsFraction)
        .key(QStringLiteral("outPointAsFraction"), &E::outPointAsFraction, &E::setOutPointAsFraction)
        .key(QStringLiteral("durationString"), &E::durationString)
        .key(QStringLiteral("originalDurationString"), &E::originalDurationString)
        .manualNotification(QStringLiteral("audioVolume"))
        .manualNotification(QStringLiteral("playRate"))
        .manualNotification(QStringLiteral("inPoint"))
        .manualNotification(QStringLiteral("outPoint"))
        .manualNotification(QStringLiteral("fieldType"));
}

QStringList TSVideoElement::mediaFileTypes()
{
    return TSImportHelper::videoFileTypes();
}

QString TSVideoElement::mediaTypePresentableName()
{
    return TSModelLocalizedString(QStringLiteral("TS_VIDEO_ELEMENT"));
}

std::shared_ptr<TSVideoElement> TSVideoElement::elementForSource(const QUrl& source)
{
    auto element = std::make_shared<TSVideoElement>();
    element->setSource(source);
    element->setScaleBehavior(3);
    return element;
}

// Assigns the fields directly, so no undo step is recorded and no observer is told.
void TSVideoElement::setInitialValues()
{
    m_playRate = 1.0;
    m_audioVolume = 1.0;
}

// Not undoable. The store sits between the two notifications, so an observer called before it
// still reads the old length and one called after it reads the new.
void TSVideoElement::setEndPoint(double point)
{
    willChangeValueForKey(QStringLiteral("endPoint"));
    m_endPoint = point;
    didChangeValueForKey(QStringLiteral("endPoint"));
}

void TSVideoElement::setTimeScale(qint64 scale)
{
    willChangeValueForKey(QStringLiteral("timeScale"));
    m_timeScale = scale;
    didChangeValueForKey(QStringLiteral("timeScale"));
}

// Generates a private and a public setter for one field. The private one captures the old value
// before storing the new one; registered any later, the undo step would restore the value just
// set. Undo calls the private setter, which registers again with the value it replaces, and so
// provides the redo. The public setter adds the action name afterwards, so a replay from the undo
// stack does not set it again.
#define TS_VIDEO_SETTER(Public, Private, Type, Field, Key, Action)                                        \
    void TSVideoElement::Private(Type value)                                                             \
    {                                                                                                    \
        TSModelUndo::registerUndo(undoManager(), this, [old = Field](TSVideoElement& e) { e.Private(old); }); \
        willChangeValueForKey(QStringLiteral(Key));                                                      \
        Field = value;                                                                                   \
        didChangeValueForKey(QStringLiteral(Key));                                                       \
    }                                                                                                    \
    void TSVideoElement::Public(Type value)                                                              \
    {                                                                                                    \
        Private(value);                                                                                  \
        TSModelUndo::setActionName(undoManager(), TSModelUndo::localizedActionName(Action));             \
    }

// Changing the volume from 1.0 to 0.5 registers a call of _setAudioVolume(1.0); running that call
// registers _setAudioVolume(0.5) in turn.
TS_VIDEO_SETTER(setAudioVolume, _setAudioVolume, double, m_audioVolume, "audioVolume", "TS_VOLUME")
TS_VIDEO_SETTER(setPlayRate, _setPlayRate, double, m_playRate, "playRate", "TS_PLAY_RATE")
TS_VIDEO_SETTER(setInPoint, _setInPoint, double, m_inPoint, "inPoint", "TS_IN_POINT")
TS_VIDEO_SETTER(setOutPoint, _setOutPoint, double, m_outPoint, "outPoint", "TS_OUT_POINT")
#undef TS_VIDEO_SETTER

void TSVideoElement::setFieldType(qint64 type)
{
    // No action name is set here, so the undo step can call this public setter itself and needs no
    // private twin.
    TSModelUndo::registerUndo(undoManager(), this, [old = m_fieldType](TSVideoElement& e) { e.setFieldType(old); });
    willChangeValueForKey(QStringLiteral("fieldType"));
    m_fieldType = type;
    didChangeValueForKey(QStringLiteral("fieldType"));
}

// With an end point of 1000, an in point of 250 gives 0.25.
double TSVideoElement::inPointAsFraction() const
{
    // The end point is atomic and may change between two reads; the local copy makes the zero test
    // and the division use the same value.
    const double end = m_endPoint;
    return end != 0 ? m_inPoint / end : 0;
}

double TSVideoElement::outPointAsFraction() const
{
    const double end = m_endPoint;
    return end != 0 ? m_outPoint / end : 0;
}

void TSVideoElement::setInPointAsFraction(double fraction)
{
    // Truncates to a whole unit, as the XML stores points as integers: 0.3337 of an end point of
    // 1000 is 333.7 and becomes 333. With an end point of 0, a finite fraction gives 0.
    setInPoint(std::trunc(fraction * m_endPoint));
}

void TSVideoElement::setOutPointAsFraction(double fraction)
{
    m_outPoint = std::trunc(fraction * m_endPoint);
}

// Limits a proposed in point to the range from 0 to the out point. With an out point of 500, -20
// becomes 0 and 700 becomes 500, while 300 is left as it came, its type included.
bool TSVideoElement::validateInPoint(QVariant& value) const
{
    // An invalid variant carries no value, so the current in point is put in its place and nothing
    // changes when the caller sets it.
    if (!value.isValid()) {
        value = QVariant(qint64(m_inPoint));
        return true;
    }
    const qint64 v = value.toLongLong();
    // Before the start is the start, not the out point.
    if (v < 0)
        value = QVariant(qint64(0));
    else if (double(v) > m_outPoint)
        value = QVariant(qint64(m_outPoint));
    return true;
}

bool TSVideoElement::validateOutPoint(QVariant& value) const
{
    if (!value.isValid()) {
        value = QVariant(qint64(m_outPoint));
        return true;
    }
    const qint64 v = value.toLongLong();
    if (double(v) < m_inPoint || double(v) > m_endPoint)
        value = QVariant(qint64(m_inPoint));
    return true;
}

bool TSVideoElement::validateInPointAsFraction(QVariant& value) const
{
    if (!value.isValid()) {
        value = QVariant(inPointAsFraction());
        return true;
    }
    const double v = value.toDouble();
    // Written as a negated range test so that NaN, which fails both comparisons, is replaced too.
    if (!(v >= 0 && v <= outPointAsFraction()))
        value = QVariant(outPointAsFraction());
    return true;
}

bool TSVideoElement::validateOutPointAsFraction(QVariant& value) const
{
    if (!value.isValid()) {
        value = QVariant(outPointAsFraction());
        return true;
    }
    const double v = value.toDouble();
    if (!(v >= inPointAsFraction() && v <= 1.0))
        value = QVariant(inPointAsFraction());
    return true;
}

// The played length in seconds at normal speed; the play rate is not taken into account. With a
// time scale of 600, an in point of 300 and an out point of 1500, it is 2.5 - 0.5 = 2 seconds.
QString TSVideoElement::durationString() const
{
    const double scale = double(m_timeScale.load());
    // Without a time scale the movie has no known length.
    if (scale <= 0)
        return TimecodeString(true, 0, m_frameRate);
    // The in point in seconds is rounded to float precision before the subtraction, while the out
    // point stays a double. An in point of 0 or less counts as the start.
    const double in = m_inPoint > 0 ? double(float(m_inPoint / scale)) : 0;
    return TimecodeString(true, m_outPoint / scale - in, m_frameRate);
}

QString TSVideoElement::originalDurationString() const
{
    const double scale = double(m_timeScale.load());
    if (scale <= 0)
        return TimecodeString(true, 0, m_frameRate);
    return TimecodeString(true, m_endPoint / scale, m_frameRate);
}

// The duration shown is that of the whole movie, whatever the trim points are.
QString TSVideoElement::information() const
{
    const QSizeF size = naturalSize();
    // The first arg call fills %1 to %3 together; each later one fills the lowest marker left, so
    // the order of the calls decides which number lands where. A file named clip.mov gives the
    // type MOV.
    return QStringLiteral("Type: %1\nDuration: %2\nFormat: %3\nSize: %4x%5\nFPS: %6")
        .arg(QFileInfo(filepath()).suffix().toUpper(), originalDurationString(), format())
        .arg(qRound64(size.width()))
        .arg(qRound64(size.height()))
        .arg(QString::asprintf("%.2f", m_frameRate));
}

// Looks at filepath() and not at the URL passed in. The image that the controller returns at once
// is set straight away, and a frame delivered through the callback replaces it.
void TSVideoElement::initImage(const QUrl&)
{
    setElementSourceNotFound(!QFileInfo::exists(filepath()));
    // The callback may run after the element is gone, so it holds a weak pointer and does nothing
    // once that has expired. Capturing a shared pointer would keep the element alive for as long
    // as the request is held.
    std::weak_ptr<TSDisplayElement> weak = weak_from_this();
    const QImage now = TSTivImageController::sharedImageController().imageWithSizeForVideoElement(
        QSizeF(240, 135), this, [weak](const QImage& frame) {
            // A null frame is ignored, which keeps the picture already set.
            if (auto element = std::dynamic_pointer_cast<TSVideoElement>(weak.lock()))
                if (!frame.isNull())
                    element->setImage(frame);
        });
    setImage(now);
}

void TSVideoElement::updateImages(const QImage& image)
{
    // The canvas image is stored first, so that code run from setImage already finds the new frame
    // there.
    m_imageForCanvas = image;
    setImage(image);
}

QStringList TSVideoElement::keysForValuesAffectingDrawingContents() const
{
    QStringList keys = TSImageElement::keysForValuesAffectingDrawingContents();
    keys << QStringLiteral("image") << QStringLiteral("inPoint");
    return keys;
}

QStringList TSVideoElement::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Makes a change of a point count as a change of its fraction, so a control bound to the
    // fraction follows an edit of the point.
    QStringList keys = TSImageElement::keyPathsForValuesAffectingValueForKey(key);
    if (key == QLatin1String("inPointAsFraction"))
        keys << QStringLiteral("inPoint");
    else if (key == QLatin1String("outPointAsFraction"))
        keys << QStringLiteral("outPoint");
    return keys;
}

void TSVideoElement::copyPropertiesFrom(const TSDisplayElement& other)
{
    TSImageElement::copyPropertiesFrom(other);
    // Another kind of element fails the cast, and then only the base class's properties are
    // copied. The mini-movie flag and the transition time are not carried over.
    if (const auto* source = dynamic_cast<const TSVideoElement*>(&other)) {
        m_audioVolume = source->m_audioVolume;
        m_playRate = source->m_playRate;
        m_frameRate = source->m_frameRate;
        m_inPoint = source->m_inPoint;
        m_outPoint = source->m_outPoint;
        // The atomics are read with load() because std::atomic cannot be assigned from another
        // atomic.
        m_endPoint = source->m_endPoint.load();
        m_timeScale = source->m_timeScale.load();
        m_fieldType = source->m_fieldType;
    }
}

// True for exactly this class. A subclass gets false unless it overrides this, since
// writeTSXMLAttributes below knows nothing of attributes a subclass adds.
bool TSVideoElement::streamsTSXMLElement() const { return typeid(*this) == typeid(TSVideoElement); }

// Writes the same attributes in the same order as tsXMLElement, and the two must be changed
// together. Volume and rates are narrowed to float, and points lose their fraction: an in point of
// 12.9 is stored as 12.
void TSVideoElement::writeTSXMLAttributes(TSXMLStreamWriter& writer) const
{
    using namespace TSXMLStreaming;
    TSImageElement::writeTSXMLAttributes(writer);
    writeFloatAttribute(writer, QLatin1StringView("audioVolume"), float(m_audioVolume));
    writeFloatAttribute(writer, QLatin1StringView("playRate"), float(m_playRate));
    writeFloatAttribute(writer, QLatin1StringView("frameRate"), float(m_frameRate));
    writeIntegerAttribute(writer, QLatin1StringView("inPoint"), qint64(m_inPoint));
    writeIntegerAttribute(writer, QLatin1StringView("outPoint"), qint64(m_outPoint));
    writeIntegerAttribute(writer, QLatin1StringView("endPoint"), qint64(m_endPoint.load()));
    writeIntegerAttribute(writer, QLatin1StringView("timeScale"), m_timeScale.load());
    writeSizeAttribute(writer, QLatin1StringView("naturalSize"), naturalSize());
    writeIntegerAttribute(writer, QLatin1StringView("fieldType"), m_fieldType);
}

TSXMLElement TSVideoElement::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element = TSImageElement::tsXMLElement();
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("audioVolume"), float(m_audioVolume)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("playRate"), float(m_playRate)));
    element.addAttribute(tsAttributeWithNameFloatValue(QStringLiteral("frameRate"), float(m_frameRate)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("inPoint"), qint64(m_inPoint)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("outPoint"), qint64(m_outPoint)));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("endPoint"), qint64(m_endPoint.load())));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("timeScale"), m_timeScale.load()));
    element.addAttribute(tsAttributeWithNameSizeValue(QStringLiteral("naturalSize"), naturalSize()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("fieldType"), m_fieldType));
    return element;
}

void TSVideoElement::readTSXMLAttributes(const TSXMLElement& element)
{
    using TSXMLReading::attributeText;
    TSImageElement::readTSXMLAttributes(element);
    // A file without a volume or a rate plays at the usual ones rather
    // than silent and frozen; a stored 0 stays 0.
    const QString volume = attributeText(element, QStringLiteral("audioVolume"));
    // The test is for a null string, which stands for a missing attribute, and not for an empty
    // one.
    m_audioVolume = volume.isNull() ? 1.0 : double(TSXMLFloatValue(volume));
    const QString rate = attributeText(element, QStringLiteral("playRate"));
    m_playRate = rate.isNull() ? 1.0 : double(TSXMLFloatValue(rate));
    m_frameRate = TSXMLFloatValue(attributeText(element, QStringLiteral("frameRate")));
    m_inPoint = double(TSXMLIntegerValue(attributeText(element, QStringLiteral("inPoint"))));
    m_outPoint = double(TSXMLIntegerValue(attributeText(element, QStringLiteral("outPoint"))));
    m_endPoint = double(TSXMLIntegerValue(attributeText(element, QStringLiteral("endPoint"))));
    // Read as a floating-point number; the cast then drops any fraction.
    m_timeScale = qint64(TSXMLFloatValue(attributeText(element, QStringLiteral("timeScale"))));
    m_fieldType = TSXMLInt32Value(attributeText(element, QStringLiteral("fieldType")));
    const QString natural = attributeText(element, QStringLiteral("naturalSize"));
    // A default QSizeF is -1 by -1, so a missing attribute falls through to both replacements
    // below. Each side is replaced on its own: a stored 0 by 480 in an element 320 wide becomes
    // 320 by 480.
    QSizeF size = natural.isNull() ? QSizeF() : TSXMLSizeFromString(natural);
    if (size.width() <= 0)
        size.setWidth(width());
    if (size.height() <= 0)
        size.setHeight(height());
    setNaturalSize(size);
}

std::shared_ptr<TSVideoElement> TSVideoElement::initWithTSXMLNode(const TSXMLNode& node)
{
    return readObject<TSVideoElement>(node);
}

TSXMLElement TSVideoElement::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSVideoElement"));
}

TSXMLElement TSVideoElement::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSVideoElement");
    type.baseClassName = QStringLiteral("TSImageElement");
    const QString f = QStringLiteral("xs:float");
    const QString i = QStringLiteral("xs:integer");
    // Names and types must agree with what the two writers produce. The type xs:byte admits -128
    // to 127, so a field type outside that range would not fit the schema.
    type.attributes = {{QStringLiteral("audioVolume"), f, true},     {QStringLiteral("playRate"), f, true},
                       {QStringLiteral("frameRate"), f, true},       {QStringLiteral("inPoint"), i, true},
                       {QStringLiteral("outPoint"), i, true},        {QStringLiteral("endPoint"), i, true},
                       {QStringLiteral("timeScale"), i, true},       {QStringLiteral("naturalSize"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("fieldType"), QStringLiteral("xs:byte"), true}};
    return type.element();
}

void TSVideoElement::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSVideoElement>(QStringLiteral("TSVideoElement"));
}
