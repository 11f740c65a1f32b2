/*
 * Formats typed values as XML attributes and elements and supports reading them back, next to the
 * default behaviour of the serialising interface. The attribute constructors turn a value into
 * text and pass it to attributeWithName, which makes a node, while the streaming functions send
 * the text straight to a TSXMLStreamWriter. On the reading side requireElement checks that a node
 * is an element of an acceptable kind, and visitChildren then hands its children to the reading
 * object. Malformed input is thrown as TSXMLException. The test for foreign kinds asks the shared
 * class registry, so apart from a fixed list of root names its answer depends on what is
 * registered by then.
 */
#include "TSXMLSerializing.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLValueForms.h"

// The message is built from the members because the parameters have already been moved from.
// Members are initialised in the order the class declares them, so m_what must stay declared after
// m_name and m_reason. It is stored as bytes because what() returns a pointer into it, which is
// valid only as long as the exception lives.
TSXMLException::TSXMLException(QString name, QString reason)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8())
{
}

// The destructors are defined out of line, which gives compilers that emit a vtable beside the
// first non-inline virtual function one place to put it for each interface.
TSXMLSerializing::~TSXMLSerializing() = default;
TSCopying::~TSCopying() = default;
TSDuplicating::~TSDuplicating() = default;

// By default the node is ignored and the object stays as it is; a class that can be read in place
// must override this.
void TSXMLSerializing::deserializeWithTSXMLNode(const TSXMLNode&) {}

// The flag has no effect here, so a class without pasteboard-only properties yields its ordinary
// element either way.
TSXMLElement TSXMLSerializing::tsXMLElementIncludePropertiesForPasteboard(bool) const { return tsXMLElement(); }

// The general route builds the complete element in memory and then writes it. An override must
// give the same bytes, including the place of the extra attribute after the object's own ones.
void TSXMLSerializing::writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName,
                                         const QString& extraValue) const
{
    TSXMLElement element = tsXMLElement();
    if (element.isNull())
        return;
    // An empty name means no extra attribute. The value goes through the node constructor
    // directly, without the character replacement of TSXMLAttributes, so the caller must pass text
    // that XML allows.
    if (!extraName.isEmpty())
        element.addAttribute(TSXMLNode::attributeWithName(QString(extraName), extraValue));
    writer.writeElement(element);
}

namespace TSXMLAttributes {

// The common end of the typed constructors below. A null string becomes an empty one, so the
// attribute is written with empty text.
TSXMLNode attributeWithName(const QString& name, const QString& value)
{
    // Characters XML does not allow cannot be read back: a name typed with
    // one would make the whole document unreadable. They become spaces here too.
    return TSXMLNode::attributeWithName(name, value.isNull() ? QStringLiteral("") : TSXMLAttributeSafeString(value));
}

TSXMLNode tsAttributeWithNameStringValue(const QString& name, const QString& value)
{
    return attributeWithName(name, TSXMLAttributeSafeString(value));
}

TSXMLNode tsAttributeWithNameIntegerValue(const QString& name, qint64 value)
{
    return attributeWithName(name, TSXMLFormatInteger(value));
}

// Widening a float to double is exact, so both types can share one formatter without the
// conversion changing the number.
TSXMLNode tsAttributeWithNameFloatValue(const QString& name, float value)
{
    return attributeWithName(name, TSXMLFormatDouble(double(value)));
}

TSXMLNode tsAttributeWithNameDoubleValue(const QString& name, double value)
{
    return attributeWithName(name, TSXMLFormatDouble(value));
}

TSXMLNode tsAttributeWithNameCGFloatValue(const QString& name, double value)
{
    return attributeWithName(name, TSXMLFormatDouble(value));
}

TSXMLNode tsAttributeWithNameBoolValue(const QString& name, bool value)
{
    return attributeWithName(name, TSXMLFormatBool(value));
}

TSXMLNode tsAttributeWithNameColorValue(const QString& name, const QColor& value)
{
    return attributeWithName(name, TSXMLStringFromColor(value));
}

// An invalid date is passed on as a null string, which attributeWithName turns into empty text;
// the attribute itself is still made.
TSXMLNode tsAttributeWithNameDateValue(const QString& name, const QDateTime& value)
{
    return attributeWithName(name, value.isValid() ? TSXMLValue::stringFromDate(value) : QString());
}

TSXMLNode tsAttributeWithNameUrlValue(const QString& name, const QUrl& value)
{
    return attributeWithName(name, TSXMLValue::stringFromURL(value));
}

TSXMLNode tsAttributeWithNameSizeValue(const QString& name, const QSizeF& value)
{
    return attributeWithName(name, TSXMLStringFromSize(value));
}

TSXMLNode tsAttributeWithNamePointValue(const QString& name, const QPointF& value)
{
    return attributeWithName(name, TSXMLStringFromPoint(value));
}

TSXMLNode tsAttributeWithNameRectValue(const QString& name, const QRectF& value)
{
    return attributeWithName(name, TSXMLStringFromRect(value));
}

// A vector has no text form of its own: x takes the place of the width and y that of the height in
// the size form.
TSXMLNode tsAttributeWithNameCGVectorValue(const QString& name, const QPointF& vector)
{
    return attributeWithName(name, TSXMLStringFromSize(QSizeF(vector.x(), vector.y())));
}

} // namespace TSXMLAttributes

namespace TSXMLStreaming {

// The replacement of disallowed characters has to happen here, since this path does not pass
// through attributeWithName.
void writeStringAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QString& value)
{
    writer.writeAttribute(name, TSXMLAttributeSafeString(value));
}

void writeIntegerAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, qint64 value)
{
    writer.writeAttribute(name, TSXMLFormatInteger(value));
}

void writeFloatAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, float value)
{
    writer.writeAttribute(name, TSXMLFormatDouble(double(value)));
}

void writeDoubleAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, double value)
{
    writer.writeAttribute(name, TSXMLFormatDouble(value));
}

// The two words are written as UTF-8 literals, so no QString is made for the value.
void writeBoolAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, bool value)
{
    writer.writeAttribute(name, QUtf8StringView(value ? "true" : "false"));
}

void writeColorAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QColor& value)
{
    writer.writeAttribute(name, TSXMLAttributeSafeString(TSXMLStringFromColor(value)));
}

// As in the node form, an invalid date still writes the attribute, with no text.
void writeDateAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QDateTime& value)
{
    writer.writeAttribute(name, value.isValid() ? TSXMLAttributeSafeString(TSXMLValue::stringFromDate(value)) : QString());
}

void writeSizeAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QSizeF& value)
{
    writer.writeAttribute(name, TSXMLStringFromSize(value));
}

void writePointAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QPointF& value)
{
    writer.writeAttribute(name, TSXMLStringFromPoint(value));
}

// The calls must keep this order: an attribute belongs to the start tag, so it has to be written
// before the text. Neither the text nor the extra value is changed here before it reaches the
// writer.
void writeTextElement(TSXMLStreamWriter& writer, QLatin1StringView name, const QString& text,
                      QLatin1StringView extraName, const QString& extraValue)
{
    writer.startElement(name);
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    writer.writeText(text);
    writer.endElement();
}

} // namespace TSXMLStreaming

namespace TSXMLReading {

long nodeKind(const TSXMLNode& node) { return node.isNull() ? 0 : long(node.kind()); }

// Both sides are compared whole and then by the part after the last dot, so the module does not
// matter: "TSClocks.X" matches "Tivora_Scoreboard.X", and plain "X" matches both. The element name
// is tried first and the class attribute only when that fails.
bool isElementOfClass(const TSXMLElement& element, const QString& className)
{
    if (className.isEmpty())
        return true;
    // The class's name with or without its module ("Tivora_Scoreboard.X"),
    // or the older form's class attribute.
    const QString unqualified = className.section(QLatin1Char('.'), -1);
    const QString name = element.name();
    if (name == className || name.section(QLatin1Char('.'), -1) == unqualified)
        return true;
    const QString older = attributeText(element, TSXMLNames::className);
    // The null test keeps an element without the attribute from matching through an empty last
    // part.
    return !older.isNull() && (older == className || older.section(QLatin1Char('.'), -1) == unqualified);
}

namespace {
// The roots of the program's stored files, also where their classes are not
// registered (yet): a reader meets them whatever was registered before it.
bool isStoredRootName(const QString& unqualified)
{
    // Built once, on the first call, and shared by later ones. The names carry no module, so
    // callers must strip it before asking.
    static const QStringList names = {
        QStringLiteral("TSPresentationDocument"), QStringLiteral("TSTemplateDocument"), QStringLiteral("TSPlaylistDocument"),
        QStringLiteral("TSTimerDocument"), QStringLiteral("TSGeneralSettings"), QStringLiteral("TSSportsData"),
        QStringLiteral("plist"), QStringLiteral("TSZoneData"), QStringLiteral("CustomControlsDocument"),
        QStringLiteral("TSDisplaySettings"), QStringLiteral("TSCornerPinnings"), QStringLiteral("TSDisplayScreen"),
        QStringLiteral("TSEdgeBlendSettings"), QStringLiteral("TSHDSDIDevice"), QStringLiteral("TSHDSDIDeviceSettings"),
    };
    return names.contains(unqualified);
}

// Tells whether a name, from an element or a class attribute, stands for a kind the program knows.
// An absent attribute arrives as a null string and answers false, as does a name that ends in a
// dot.
bool namesOwnKind(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString unqualified = name.section(QLatin1Char('.'), -1);
    if (unqualified.isEmpty())
        return false;
    if (isStoredRootName(unqualified))
        return true;
    // A class may be registered with or without its module, so several spellings are tried. For
    // "Other.X" these are "Other.X", "X", "Tivora_Scoreboard.X" and "TSClocks.X", and one hit is
    // enough.
    const TSXMLClassRegistry& registry = TSXMLClassRegistry::sharedRegistry();
    for (const QString& candidate : {name, unqualified, QStringLiteral("Tivora_Scoreboard.") + unqualified,
                                     QStringLiteral("TSClocks.") + unqualified})
        if (registry.isRegistered(candidate))
            return true;
    return false;
}
} // namespace

// The wanted class must be ruled out first, because it is normally registered too and would
// otherwise count as foreign. An empty className matches every element, so nothing is foreign to
// it.
bool isElementOfAnotherKind(const TSXMLElement& element, const QString& className)
{
    if (element.isNull() || isElementOfClass(element, className))
        return false;
    return namesOwnKind(element.name()) || namesOwnKind(attributeText(element, TSXMLNames::className));
}

// The null test comes before kind() is asked, and toElement() is reached only for a node known to
// be an element. With an empty className just the node kind is checked.
TSXMLElement requireElement(const TSXMLNode& node, const QString& className)
{
    if (node.isNull() || node.kind() != TSXMLNodeKind::Element)
        throw TSXMLException(QStringLiteral("Invalid Node Kind"),
                             QStringLiteral("Unable to init %1 from node kind %2").arg(className).arg(nodeKind(node)));
    const TSXMLElement element = node.toElement();
    // An element of another of the program's classes (a playlist where a
    // slide document should be) is another kind of data, not an empty object
    // of this one. Any other name is read: older files and other writers
    // name a child by its property or by a name of their own.
    if (isElementOfAnotherKind(element, className))
        throw TSXMLException(QStringLiteral("Invalid Element"),
                             QStringLiteral("Unable to init %1 from element %2").arg(className, element.name()));
    return element;
}

QString attributeText(const TSXMLElement& element, const QString& name)
{
    return element.attributeValueForName(name);
}

// Absence is told by a null string, not an empty one, so an attribute written as name="" counts as
// present.
bool hasAttribute(const TSXMLElement& element, const QString& name) { return !element.attributeValueForName(name).isNull(); }

// Use this where absent and empty mean the same; attributeText keeps the two apart.
QString attributeString(const TSXMLElement& element, const QString& name)
{
    const QString value = element.attributeValueForName(name);
    return value.isNull() ? QStringLiteral("") : value;
}

// Children are applied one by one, so when a later child throws, the earlier ones have already
// been read into the object.
void visitChildren(TSObject* reader, const TSXMLElement& element, const ChildReader& readChild)
{
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        const QString className = attributeText(child, TSXMLNames::className);
        // The ivar name decides even when a class name is present as well. The answer of readChild
        // is not looked at, so a child it does not take is skipped without an error, which lets
        // files with unknown properties load.
        if (!ivarName.isNull()) {
            if (readChild)
                readChild(ivarName, child);
            continue;
        }
        if (!className.isNull()) {
            // The older form: the element is named by the property, the
            // attribute names the class. Only registered classes are made,
            // and only keys the reader declares are set.
            const TSXMLClassRegistry::Factory factory = TSXMLClassRegistry::sharedRegistry().classNamed(className);
            // An unregistered class or a null reader skips the child instead of failing the whole
            // read.
            if (!factory || !reader)
                continue;
            // The key is looked up before the factory runs, so no object is made that the reader
            // could not take. With <clock tsXMLClassName="X"> the key is "clock" and the factory
            // is that of X.
            const TSKeyTable::Key* key = reader->keyTable().find(child.name());
            if (!key || !key->setter)
                continue;
            const QVariant value = factory(child);
            // An invalid result leaves the property at its present value.
            if (value.isValid())
                reader->setValueForKey(child.name(), value);
            continue;
        }
        throw TSXMLException(QStringLiteral("Missing ivarName"),
                             QStringLiteral("Unable to init object from child node with no %1 attribute. XML: %2")
                                 .arg(TSXMLNames::ivarName, child.xmlStringWithOptions(TSXMLNodePrettyPrint)));
    }
}

} // namespace TSXMLReading
