#pragma once

#include "TSXMLNode.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Typed reads of a node's string value and the attribute writers that go with
// them. Every reader answers nothing for a node without a string value and
// for any text that is not strictly of its kind; no reader trims white space.
namespace TSXMLNodeValues {

// Exactly "true" or "false".
std::optional<bool> boolValue(const TSXMLNode& node);
// An optional sign, then ASCII digits only, in range.
std::optional<qint64> integerValue(const TSXMLNode& node);
// As integerValue; a minus sign only before a zero.
std::optional<quint64> unsignedIntegerValue(const TSXMLNode& node);
// strtod/strtof in the C locale over the whole text; leading white space is refused.
std::optional<float> floatValue(const TSXMLNode& node);
std::optional<double> doubleValue(const TSXMLNode& node);
std::optional<double> cgFloatValue(const TSXMLNode& node);

// The geometry forms of the attribute writers ("{{x, y}, {w, h}}", "{x, y}",
// "{w, h}"); numbers not found read as 0, so only a missing value is absent.
std::optional<QRectF> rectValue(const TSXMLNode& node);
std::optional<QPointF> pointValue(const TSXMLNode& node);
std::optional<QSizeF> sizeValue(const TSXMLNode& node);
std::optional<QSizeF> cgSizeValue(const TSXMLNode& node);
// "red green blue alpha"; another number of fields gives transparent black.
std::optional<QColor> colorValue(const TSXMLNode& node);

// The same rules on a text.
std::optional<bool> boolFromText(const QString& text);
std::optional<qint64> integerFromText(const QString& text);
std::optional<quint64> unsignedIntegerFromText(const QString& text);
std::optional<float> floatFromText(const QString& text);
std::optional<double> doubleFromText(const QString& text);

// An integer-backed enumeration: the signed integer rule, then the case whose
// raw value it is (fromRaw answers nothing for a number that is no case).
template <typename Enum, typename FromRaw>
std::optional<Enum> rawRepresentableValue(const TSXMLNode& node, FromRaw fromRaw)
{
    if constexpr (std::is_invocable_v<FromRaw, QString>) {
        if (node.isNull())
            return std::nullopt;
        return fromRaw(node.stringValue());
    } else {
        const std::optional<qint64> raw = integerValue(node);
        if (!raw)
            return std::nullopt;
        return fromRaw(*raw);
    }
}

// The decimal digits of value, through the plain attribute constructor.
TSXMLNode attributeWithNameUnsignedIntegerValue(const QString& name, quint64 value);
// An enumeration's raw value: a string-backed one as filtered text, an
// integer-backed one in signed decimal.
TSXMLNode attributeWithNameRawValue(const QString& name, const QString& rawValue);
TSXMLNode attributeWithNameRawValue(const QString& name, qint64 rawValue);

} // namespace TSXMLNodeValues
