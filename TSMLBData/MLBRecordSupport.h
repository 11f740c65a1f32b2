#pragma once

// Shared pieces of the box-score records: optional texts taken unchanged
// from XML attributes, and the accessors every text field has.

#include "TSObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

// An attribute's text, or absent when the element had no such attribute.
using MLBText = std::optional<QString>;
// An element's attributes: names to values.
using MLBAttributes = QHash<QString, QString>;

inline MLBText mlbAttribute(const MLBAttributes& attributes, const QString& name)
{
    const auto it = attributes.constFind(name);
    return it == attributes.constEnd() ? MLBText() : MLBText(*it);
}

// "<ClassName: 0x...>", the text form of a record without one of its own.
QString mlbDefaultDescription(const TSObject& object);

// One text field: a getter and a setter, both overridable.
#define MLB_TEXT_ACCESSORS(name, setter)                          \
    virtual MLBText name() const { return m_##name; }             \
    virtual void setter(const MLBText& value) { m_##name = value; }

#define MLB_TEXT_STORAGE(name, setter) MLBText m_##name;

#define MLB_TEXT_FROM_ATTRIBUTE(name, setter) m_##name = mlbAttribute(attributes, QStringLiteral(#name));

// Key-value coding of optional texts and of record lists (as QVariantLists).

inline QVariant mlbTextVariant(const MLBText& text)
{
    return text ? QVariant(*text) : QVariant();
}

inline MLBText mlbTextFromVariant(const QVariant& value)
{
    return value.isValid() ? MLBText(value.toString()) : MLBText();
}

template <typename T>
QVariant mlbListVariant(const QList<std::shared_ptr<T>>& list)
{
    QVariantList values;
    values.reserve(list.size());
    for (const auto& item : list)
        values.append(QVariant::fromValue(item));
    return values;
}

// The elements that are records of type T; others are left out.
template <typename T>
QList<std::shared_ptr<T>> mlbListFromVariant(const QVariant& value)
{
    QList<std::shared_ptr<T>> list;
    const QVariantList values = value.toList();
    for (const QVariant& item : values) {
        if (auto record = std::dynamic_pointer_cast<T>(TSObject::objectFromVariant(item).holder))
            list.append(std::move(record));
    }
    return list;
}
