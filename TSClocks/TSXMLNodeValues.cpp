/*
 * Reads typed values out of XML nodes and writes attributes from raw values. The readers get a
 * node's text through textOf and pass it to a parser for the type; an absent text gives nullopt.
 * Integers are parsed by hand with an overflow check, floating-point numbers by the C library in a
 * fixed C locale, and geometry and colours by the shared string conversions. The parsers for
 * booleans and numbers can also be called on plain text, without a node.
 */
#include "TSXMLNodeValues.h"

#include "TSXMLConversions.h"
#include "TSXMLSerializing.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace TSXMLNodeValues {

namespace {

// An element or attribute without a string counts as empty text; other kinds count as having no
// value. The difference shows in rectValue, which turns empty text into a rectangle but passes an
// absent value on.
std::optional<QString> textOf(const TSXMLNode& node)
{
    if (node.isNull())
        return std::nullopt;
    const QString text = node.stringValue();
    if (text.isNull() && node.kind() != TSXMLNodeKind::Element && node.kind() != TSXMLNodeKind::Attribute)
        return std::nullopt;
    return text.isNull() ? QString(QLatin1String("")) : text;
}

locale_t cLocale()
{
    // Created once on first use and kept for the life of the process, so parsing does not build a
    // locale for each number.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The bytes must not be empty. strtod and strtof skip leading white space themselves, so it has to
// be refused before they run.
bool startsWithSpace(const QByteArray& bytes)
{
    const char c = bytes.at(0);
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Digits of bytes from start, accumulated without passing limit.
std::optional<quint64> digits(const QByteArray& bytes, qsizetype start, quint64 limit)
{
    if (start >= bytes.size())
        return std::nullopt;
    quint64 value = 0;
    for (qsizetype i = start; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        const quint64 digit = quint64(c - '0');
        // Tested before multiplying, so value cannot wrap. With limit 9223372036854775807 and
        // value 922337203685477580, a digit 7 gives a bound of 922337203685477580 and passes,
        // while an 8 gives 922337203685477579 and is refused.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::optional<bool> boolFromText(const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> integerFromText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    const bool negative = bytes.at(0) == '-';
    const qsizetype start = (negative || bytes.at(0) == '+') ? 1 : 0;
    // The negative range reaches one further than the positive: 9223372036854775808 is allowed
    // only after a minus.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    const std::optional<quint64> magnitude = digits(bytes, start, limit);
    if (!magnitude)
        return std::nullopt;
    // The magnitude of the lowest value does not fit in qint64, so that value is returned directly
    // instead of being negated.
    if (negative)
        return *magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(*magnitude);
    return qint64(*magnitude);
}

std::optional<quint64> unsignedIntegerFromText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    const bool negative = bytes.at(0) == '-';
    const qsizetype start = (negative || bytes.at(0) == '+') ? 1 : 0;
    const std::optional<quint64> value = digits(bytes, start, std::numeric_limits<quint64>::max());
    // "-0" reads as 0, "-5" as nothing.
    if (!value || (negative && *value != 0))
        return std::nullopt;
    return value;
}

std::optional<double> doubleFromText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || startsWithSpace(bytes))
        return std::nullopt;
    char* end = nullptr;
    // Under a locale with a decimal comma, plain strtod would stop after the 1 of "1.5".
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    // Text left over, as the x of "2x", refuses the whole value.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<float> floatFromText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || startsWithSpace(bytes))
        return std::nullopt;
    char* end = nullptr;
    // Parsed as float directly, so the decimal text is rounded once and not first to double.
    const float value = strtof_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<bool> boolValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? boolFromText(*text) : std::nullopt;
}

std::optional<qint64> integerValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? integerFromText(*text) : std::nullopt;
}

std::optional<quint64> unsignedIntegerValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? unsignedIntegerFromText(*text) : std::nullopt;
}

std::optional<float> floatValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? floatFromText(*text) : std::nullopt;
}

std::optional<double> doubleValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? doubleFromText(*text) : std::nullopt;
}

std::optional<double> cgFloatValue(const TSXMLNode& node)
{
    return doubleValue(node);
}

std::optional<QRectF> rectValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? std::optional<QRectF>(TSXMLRectFromString(*text)) : std::nullopt;
}

std::optional<QPointF> pointValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? std::optional<QPointF>(TSXMLPointFromString(*text)) : std::nullopt;
}

std::optional<QSizeF> sizeValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    return text ? std::optional<QSizeF>(TSXMLSizeFromString(*text)) : std::nullopt;
}

std::optional<QSizeF> cgSizeValue(const TSXMLNode& node)
{
    return sizeValue(node);
}

std::optional<QColor> colorValue(const TSXMLNode& node)
{
    const auto text = textOf(node);
    if (!text)
        return std::nullopt;
    const QColor color = TSColorFromXMLString(*text);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

TSXMLNode attributeWithNameRawValue(const QString& name, const QString& rawValue)
{
    return TSXMLAttributes::tsAttributeWithNameStringValue(name, rawValue);
}

TSXMLNode attributeWithNameRawValue(const QString& name, qint64 rawValue)
{
    return TSXMLAttributes::tsAttributeWithNameIntegerValue(name, rawValue);
}

TSXMLNode attributeWithNameUnsignedIntegerValue(const QString& name, quint64 value)
{
    return TSXMLNode::attributeWithName(name, QString::number(value));
}

} // namespace TSXMLNodeValues
