#pragma once

#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TSXMLNode.h"
#include "TSXMLStreamWriter.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

class TSObject;

using TSXMLElementPtr = TSXMLElement;

// Reading XML reports malformed content with a named exception: a name
// ("Invalid Node Kind", "Missing ivarName", ...) and a reason text.
class TSXMLException : public std::exception {
public:
    TSXMLException(QString name, QString reason);
    const QString& name() const { return m_name; }
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
};

// The reserved names of the object format.
namespace TSXMLNames {
inline const QString ivarName = QStringLiteral("tsXMLIvarName");
inline const QString className = QStringLiteral("tsXMLClassName");
inline const QString dictionaryKey = QStringLiteral("tsXMLDictionaryKey");
inline const QString hint = QStringLiteral("hint");
} // namespace TSXMLNames

// The protocol of every serialisable model class. An object is written as one
// element named by its class; scalar properties are attributes, object-valued
// properties child elements that carry "tsXMLIvarName". Each class also has a
// static factory initWithTSXMLNode(node) returning a std::shared_ptr, and is
// registered by name with TSXMLClassRegistry.
class TSXMLSerializing {
public:
    virtual ~TSXMLSerializing();
    // The element name: exactly the class name.
    virtual QString tsXMLClassName() const = 0;
    // A new element holding the object.
    virtual TSXMLElement tsXMLElement() const = 0;
    // The text form, for classes whose element holds text.
    virtual QString tsXMLStringValue() const { return QString(); }
    // Reads an element into this existing object.
    virtual void deserializeWithTSXMLNode(const TSXMLNode& node);
    // tsXMLElement with the properties only pasteboard copies carry.
    virtual TSXMLElement tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const;
    // Writes tsXMLElement() through writer, with the attribute extraName (when
    // not empty) added at its end, as a parent adds an ivar name or a
    // dictionary key (extraValue is written as given). The classes big files
    // hold many of write the same bytes without making the element.
    virtual void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                                   const QString& extraValue = QString()) const;
};

// Objects that copy themselves (a new object of the same class).
class TSCopying {
public:
    virtual ~TSCopying();
    virtual std::shared_ptr<TSObject> copyObject() const = 0;
};

// Objects that deep-copy themselves.
class TSDuplicating {
public:
    virtual ~TSDuplicating();
    virtual std::shared_ptr<TSObject> duplicateObject() const = 0;
};

// Attribute constructors: one attribute node from a name and a typed value,
// with the exact text the format fixes for each kind.
namespace TSXMLAttributes {
// The string with every character XML does not allow replaced by a space.
TSXMLNode tsAttributeWithNameStringValue(const QString& name, const QString& value);
TSXMLNode tsAttributeWithNameIntegerValue(const QString& name, qint64 value);
TSXMLNode tsAttributeWithNameFloatValue(const QString& name, float value);
TSXMLNode tsAttributeWithNameDoubleValue(const QString& name, double value);
TSXMLNode tsAttributeWithNameCGFloatValue(const QString& name, double value);
TSXMLNode tsAttributeWithNameBoolValue(const QString& name, bool value);
TSXMLNode tsAttributeWithNameColorValue(const QString& name, const QColor& value);
TSXMLNode tsAttributeWithNameDateValue(const QString& name, const QDateTime& value);
TSXMLNode tsAttributeWithNameUrlValue(const QString& name, const QUrl& value);
TSXMLNode tsAttributeWithNameSizeValue(const QString& name, const QSizeF& value);
TSXMLNode tsAttributeWithNamePointValue(const QString& name, const QPointF& value);
TSXMLNode tsAttributeWithNameRectValue(const QString& name, const QRectF& value);
TSXMLNode tsAttributeWithNameCGVectorValue(const QString& name, const QPointF& vector);
// The plain constructor: the string unchanged, except that characters XML
// does not allow (which no reader could read back) become spaces as well.
TSXMLNode attributeWithName(const QString& name, const QString& value);
} // namespace TSXMLAttributes

// The attribute constructors above, written straight through a stream
// writer: the same text for the same value.
namespace TSXMLStreaming {
inline constexpr QLatin1StringView ivarName("tsXMLIvarName"); // TSXMLNames::ivarName
// attributeWithName and tsAttributeWithNameStringValue.
void writeStringAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QString& value);
void writeIntegerAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, qint64 value);
void writeFloatAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, float value);
void writeDoubleAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, double value);
void writeBoolAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, bool value);
void writeColorAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QColor& value);
void writeDateAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QDateTime& value);
void writeSizeAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QSizeF& value);
void writePointAttribute(TSXMLStreamWriter& writer, QLatin1StringView name, const QPointF& value);
// An element holding only text: <name extraName="extraValue">text</name>.
void writeTextElement(TSXMLStreamWriter& writer, QLatin1StringView name, const QString& text,
                      QLatin1StringView extraName = {}, const QString& extraValue = QString());
} // namespace TSXMLStreaming

// Reading helpers.
namespace TSXMLReading {
// The node's kind number as printed in failure messages (0 for a null node).
long nodeKind(const TSXMLNode& node);
// Raises "Invalid Node Kind" unless the node is an element, and "Invalid
// Element" when the element is of another of the program's own kinds
// (isElementOfAnotherKind); an element of any other name is read.
TSXMLElement requireElement(const TSXMLNode& node, const QString& className);
// Whether the element is not of the class (isElementOfClass) but is named,
// by its name or the older form's "className" attribute, with or without a
// module, by another class the program reads from XML or by the root of
// another of its stored files (a property list, the zones file).
bool isElementOfAnotherKind(const TSXMLElement& element, const QString& className);
// Whether the element is named by the class, with or without the module
// prefix ("Tivora_Scoreboard.TSBasketballScoreCard"), or names the class in
// the older form's "className" attribute. Any element for an empty name.
bool isElementOfClass(const TSXMLElement& element, const QString& className);
// The attribute's text; a null string when absent ("direct text").
QString attributeText(const TSXMLElement& element, const QString& name);
bool hasAttribute(const TSXMLElement& element, const QString& name);
// The string reader: the attribute's text, the empty string when absent.
QString attributeString(const TSXMLElement& element, const QString& name);

// Visits the child elements of element in document order. A child with an
// ivar name goes to readChild (which answers whether it took it); a child
// with only "tsXMLClassName" (the older form) is created by class name and
// set by key on reader when reader declares a key of the element's name; a
// child with neither raises "Missing ivarName".
using ChildReader = std::function<bool(const QString& ivarName, const TSXMLElement& child)>;
void visitChildren(TSObject* reader, const TSXMLElement& element, const ChildReader& readChild);
} // namespace TSXMLReading

// The model object held in a value read from XML, cast to T; null when the
// value holds no object of that class.
template <typename T>
std::shared_ptr<T> TSXMLObjectCast(const QVariant& value);

#include "TSObject.h"

template <typename T>
std::shared_ptr<T> TSXMLObjectCast(const QVariant& value)
{
    const TSObjectRef ref = TSObject::objectFromVariant(value);
    if (!ref.holder)
        return nullptr;
    return std::dynamic_pointer_cast<T>(ref.holder);
}
