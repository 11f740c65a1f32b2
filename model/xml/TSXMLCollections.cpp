/*
 * Turns lists, string-keyed maps and the values in them into XML and back, and makes deep copies
 * of them. Writing has two routes, a TSXMLElement tree built by memberElement and a stream fed by
 * writeMember, and the two must agree on element names and attribute order. Reading goes through
 * memberWithTSXMLElement, which handles the two collections itself and passes other elements to a
 * factory from the class registry. All three jobs recurse into nested collections. A member
 * without an XML form is dropped in writing, while an unknown class in reading raises an
 * exception.
 */
#include "TSXMLCollections.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLValueForms.h"

namespace TSXMLCollections {

namespace {

// A QStringList counts as a list too; since reading builds a QVariantList, it comes back as a list
// of string variants.
bool isList(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList;
}

bool isMap(const QVariant& value) { return value.metaType().id() == QMetaType::QVariantMap; }

// A null result has two meanings that the caller tells apart by ref: with ref->object null the
// variant holds no object and may still be a plain value, with ref->object set it holds an object
// that has no XML form.
const TSXMLSerializing* serializable(const QVariant& value, TSObjectRef* ref)
{
    *ref = TSObject::objectFromVariant(value);
    return ref->object ? dynamic_cast<const TSXMLSerializing*>(ref->object) : nullptr;
}

} // namespace

TSXMLElement memberElement(const QVariant& member)
{
    // Called for its effect only: registering the model classes makes variants of their shared
    // pointers known as objects. Without it, a model object met before the first use of the
    // registry could be taken for a plain value.
    TSXMLClassRegistry::sharedRegistry();
    if (!member.isValid())
        return TSXMLElement();
    if (isList(member))
        return arrayElement(member.toList());
    if (isMap(member))
        return dictionaryElement(member.toMap());
    TSObjectRef ref;
    if (const TSXMLSerializing* object = serializable(member, &ref))
        return object->tsXMLElement();
    if (ref.object)
        return TSXMLElement(); // an object that cannot be written
    // A string or key holding a character XML cannot hold would make a file
    // that does not read back: such characters become spaces.
    if (member.metaType().id() == QMetaType::QString)
        return TSXMLElement(QStringLiteral("NSString"), TSXMLTextSafeString(member.toString()));
    if (member.metaType() == QMetaType::fromType<TSIndexSet>())
        return TSXMLValue::indexSetElement(member.value<TSIndexSet>());
    if (member.metaType().id() == QMetaType::QByteArray)
        return TSXMLElement(QStringLiteral("NSData"), TSXMLValue::stringFromData(member.toByteArray()));
    return TSXMLValue::valueElement(member);
}

TSXMLElement arrayElement(const QVariantList& array)
{
    TSXMLElement element(QStringLiteral("array"));
    // Dropped members leave no gap: a list of three whose middle member is invalid writes two
    // children and reads back with two members.
    for (const QVariant& member : array) {
        const TSXMLElement child = memberElement(member);
        if (!child.isNull())
            element.addChild(child);
    }
    return element;
}

TSXMLElement dictionaryElement(const QVariantMap& dictionary)
{
    TSXMLElement element(QStringLiteral("dictionary"));
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        TSXMLElement entry = memberElement(it.value());
        if (entry.isNull())
            continue;
        // The key goes before a value form's hint, after a model object's own
        // attributes.
        const QString key = TSXMLTextSafeString(it.key());
        const TSXMLNode hint = entry.attributeForName(TSXMLNames::hint);
        // Only a plain value's hint is moved behind the key. An object with its own element form
        // may carry a hint attribute of its own, which stays where the object put it.
        if (!hint.isNull() && TSXMLValue::tsXMLClassName(it.value()) == entry.name() && !TSXMLValue::hasTSXMLElement(it.value())) {
            // Read before the attribute is removed, because it is added again after the key.
            const QString hintText = hint.stringValue();
            entry.removeAttributeForName(TSXMLNames::hint);
            entry.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::dictionaryKey, key));
            entry.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::hint, hintText));
        } else {
            entry.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::dictionaryKey, key));
        }
        element.addChild(entry);
    }
    return element;
}

namespace {

// memberElement written through writer; a dictionary entry's key goes after
// a model object's own attributes and before a value form's hint, as
// dictionaryElement puts it.
void writeMember(TSXMLStreamWriter& writer, const QVariant& member, const QString* key)
{
    // A null key marks an array member. The empty keyName then tells the collection writers to add
    // no attribute. The literal has to match TSXMLNames::dictionaryKey, by which the reader finds
    // the key.
    const QLatin1StringView keyName = key ? QLatin1StringView("tsXMLDictionaryKey") : QLatin1StringView();
    const QString keyValue = key ? TSXMLTextSafeString(*key) : QString();
    if (!member.isValid())
        return;
    if (isList(member)) {
        writeArray(writer, member.toList(), keyName, keyValue);
        return;
    }
    if (isMap(member)) {
        writeDictionary(writer, member.toMap(), keyName, keyValue);
        return;
    }
    TSObjectRef ref;
    // The object places the key itself, since only it knows where its own attributes end.
    if (const TSXMLSerializing* object = serializable(member, &ref)) {
        object->writeTSXMLElement(writer, keyName, keyValue);
        return;
    }
    if (ref.object)
        return;
    const int type = member.metaType().id();
    if (type == QMetaType::QString) {
        TSXMLStreaming::writeTextElement(writer, QLatin1StringView("NSString"), TSXMLTextSafeString(member.toString()),
                                         keyName, keyValue);
        return;
    }
    if (type == QMetaType::QByteArray) {
        TSXMLStreaming::writeTextElement(writer, QLatin1StringView("NSData"),
                                         TSXMLValue::stringFromData(member.toByteArray()), keyName, keyValue);
        return;
    }
    if (member.metaType() == QMetaType::fromType<TSIndexSet>()) {
        // Index sets have no streamed form here, so the small tree is built first and then handed
        // to the writer whole.
        TSXMLElement element = TSXMLValue::indexSetElement(member.value<TSIndexSet>());
        if (key)
            element.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::dictionaryKey, keyValue));
        writer.writeElement(element);
        return;
    }
    // Both parts are fetched before the element is started, so that a value without a form leaves
    // nothing half written in the stream.
    const QString name = TSXMLValue::tsXMLClassName(member);
    const QString text = TSXMLValue::tsXMLStringValue(member);
    if (name.isNull() || text.isNull())
        return;
    writer.startElement(name);
    // Key before hint, the order that dictionaryElement reaches by moving the hint; both must
    // precede the text.
    if (key)
        writer.writeAttribute(keyName, keyValue);
    const QString hint = TSXMLValue::tsXMLHint(member);
    if (!hint.isNull())
        writer.writeAttribute(QLatin1StringView("hint"), hint);
    writer.writeText(text);
    writer.endElement();
}

} // namespace

void writeArray(TSXMLStreamWriter& writer, const QVariantList& array, QLatin1StringView extraName, const QString& extraValue)
{
    TSXMLClassRegistry::sharedRegistry();
    writer.startElement(QLatin1StringView("array"));
    // The name alone decides: an empty extraValue is still written when extraName is given.
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    for (const QVariant& member : array)
        writeMember(writer, member, nullptr);
    writer.endElement();
}

void writeDictionary(TSXMLStreamWriter& writer, const QVariantMap& dictionary, QLatin1StringView extraName,
                     const QString& extraValue)
{
    TSXMLClassRegistry::sharedRegistry();
    writer.startElement(QLatin1StringView("dictionary"));
    if (!extraName.isEmpty())
        writer.writeAttribute(extraName, extraValue);
    // The map iterates in key order, so equal dictionaries give their entries in the same order.
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it)
        writeMember(writer, it.value(), &it.key());
    writer.endElement();
}

QVariant memberWithTSXMLElement(const TSXMLElement& element)
{
    const QString name = element.name();
    // Collections are recognised by element name before the class attribute is looked at, so a
    // class attribute on them has no effect here.
    if (name == QLatin1String("array"))
        return arrayWithTSXMLNode(element);
    if (name == QLatin1String("dictionary"))
        return dictionaryWithTSXMLNode(element);
    const QString className = TSXMLReading::attributeText(element, TSXMLNames::className);
    // The attribute wins over the element name: an element "shape" whose class attribute says
    // "TSShapeElement" is created by the factory of TSShapeElement.
    const QString lookup = className.isNull() ? name : className;
    const TSXMLClassRegistry::Factory factory = TSXMLClassRegistry::sharedRegistry().classNamed(lookup);
    if (!factory)
        throw TSXMLException(QStringLiteral("Invald Class Name"),
                             QStringLiteral("Cannot determine class from node name %1").arg(name));
    return factory(element);
}

QVariantList arrayWithTSXMLNode(const TSXMLNode& node)
{
    QVariantList list;
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return list;
    // Only child elements are visited, so text between them is ignored. An exception from any
    // child abandons the whole list.
    for (const TSXMLElement& child : element.childElements()) {
        const QVariant member = memberWithTSXMLElement(child);
        if (member.isValid())
            list.append(member);
    }
    return list;
}

QVariantMap dictionaryWithTSXMLNode(const TSXMLNode& node)
{
    QVariantMap map;
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return map;
    for (const TSXMLElement& child : element.childElements()) {
        const QString key = TSXMLReading::attributeText(child, TSXMLNames::dictionaryKey);
        // The class first, so that an unknown name is reported as such.
        const QString name = child.name();
        // memberWithTSXMLElement would make the same check, but only after the key test below; an
        // entry with both an unknown class and no key would then be reported for its key.
        if (name != QLatin1String("array") && name != QLatin1String("dictionary")) {
            const QString className = TSXMLReading::attributeText(child, TSXMLNames::className);
            if (!TSXMLClassRegistry::sharedRegistry().isRegistered(className.isNull() ? name : className))
                throw TSXMLException(QStringLiteral("Invald Class Name"),
                                     QStringLiteral("Cannot determine class from node name %1").arg(name));
        }
        // An empty key counts as a missing one.
        if (key.isEmpty())
            throw TSXMLException(QStringLiteral("Invald Dictionary Key"),
                                 QStringLiteral("Cannot determine key from node without tsXMLDictionaryKey. XML:%1")
                                     .arg(element.xmlString()));
        const QVariant value = memberWithTSXMLElement(child);
        // Where a key occurs twice, the later entry that gives a value replaces the earlier one.
        if (value.isValid())
            map.insert(key, value);
    }
    return map;
}

QVariant duplicateValue(const QVariant& value)
{
    TSXMLClassRegistry::sharedRegistry();
    if (isList(value))
        return duplicateArray(value.toList());
    if (isMap(value))
        return duplicateDictionary(value.toMap());
    const TSObjectRef ref = TSObject::objectFromVariant(value);
    if (ref.object) {
        // Duplicating is tried before copying, so an object that supports both is duplicated.
        if (auto* duplicating = dynamic_cast<const TSDuplicating*>(ref.object))
            return QVariant::fromValue(duplicating->duplicateObject());
        if (auto* copying = dynamic_cast<const TSCopying*>(ref.object))
            return QVariant::fromValue(copying->copyObject());
        return value;
    }
    // Values are copied with the variant.
    return value;
}

QVariantList duplicateArray(const QVariantList& array)
{
    QVariantList copy;
    copy.reserve(array.size());
    // Unlike writing, copying drops nothing: each member gives one member, so size and positions
    // stay the same.
    for (const QVariant& member : array)
        copy.append(duplicateValue(member));
    return copy;
}

QVariantMap duplicateDictionary(const QVariantMap& dictionary)
{
    QVariantMap copy;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it)
        copy.insert(it.key(), duplicateValue(it.value()));
    return copy;
}

} // namespace TSXMLCollections
