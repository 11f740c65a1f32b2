/*
 * Moves the text keys of a record to and from XML attributes, and wraps lists as child elements
 * marked with an ivar name, so that the records need only supply a key list.
 */
#include "TSRecordXML.h"

#include "TSXMLCollections.h"

namespace TSRecordXML {

void writeStringKeys(TSXMLElement& element, const TSObject& record, const QStringList& keys)
{
    for (const QString& key : keys) {
        const QVariant value = record.valueForKey(key);
        if (value.metaType().id() == QMetaType::QString)
            element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(key, value.toString()));
    }
}

void readStringKeys(TSObject& record, const TSXMLElement& element, const QStringList& keys)
{
    for (const QString& key : keys) {
        // Judged by the value held now, so list keys are skipped, and so is a text that is none.
        // The record must therefore hold its default texts before it is read.
        if (record.valueForKey(key).metaType().id() != QMetaType::QString)
            continue;
        const QString text = TSXMLReading::attributeText(element, key);
        record.setValueForKey(key, text.isNull() ? QVariant() : QVariant(text));
    }
}

QVariantList readList(const TSXMLElement& child) { return TSXMLCollections::arrayWithTSXMLNode(child); }

TSXMLElement listElement(const QVariantList& list, const QString& ivarName)
{
    TSXMLElement array = TSXMLCollections::arrayElement(list);
    array.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::ivarName, ivarName));
    return array;
}

} // namespace TSRecordXML
