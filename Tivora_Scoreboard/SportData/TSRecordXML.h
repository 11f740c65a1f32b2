#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <optional>

// Shared steps of the presentation-side records (TSTeam, TSPlayer,
// TSPlayerStatistic, TSPlayerPenalty, TSSportsDataC): optional-text keys and
// the attribute passes over a key list.
namespace TSRecordXML {

// A key over an optional text: none reads as a null value, and a null value
// (or one that is no text) sets none.
template <class T>
void optionalStringKey(TSKeyRegistrar<T>& keys, const QString& name, std::optional<QString> (T::*getter)() const,
                       void (T::*setter)(const std::optional<QString>&))
{
    keys.variantKey(
        name,
        [getter](const T& self) {
            const std::optional<QString> value = (self.*getter)();
            return value ? QVariant(*value) : QVariant();
        },
        [setter](T& self, const QVariant& value) {
            if (value.isValid() && value.metaType().id() == QMetaType::QString)
                (self.*setter)(value.toString());
            else
                (self.*setter)(std::nullopt);
        });
}

// One attribute per key whose value is text, in list order.
void writeStringKeys(TSXMLElement& element, const TSObject& record, const QStringList& keys);
// For each key whose current value is text: the attribute's text, or none
// when the attribute is missing.
void readStringKeys(TSObject& record, const TSXMLElement& element, const QStringList& keys);
// The list of the child; a null node gives an empty list.
QVariantList readList(const TSXMLElement& child);
// The list's array element marked with the ivar name.
TSXMLElement listElement(const QVariantList& list, const QString& ivarName);

// The model objects of class T in list, in order; other items are left out.
template <class T>
QList<std::shared_ptr<T>> objectsOfClass(const QVariantList& list)
{
    QList<std::shared_ptr<T>> objects;
    for (const QVariant& item : list) {
        if (auto object = TSXMLObjectCast<T>(item))
            objects.append(object);
    }
    return objects;
}

template <class T>
QVariantList variantList(const QList<std::shared_ptr<T>>& objects)
{
    QVariantList list;
    for (const auto& object : objects)
        list.append(QVariant::fromValue(object));
    return list;
}

} // namespace TSRecordXML
