/*
 * Turns QVariant values into XML elements and text and back. On the way out, valueElement combines
 * the class name, the text and the optional hint, which three parallel functions derive from the
 * value's meta type. On the way in, the readers registered by registerValueClasses take a node,
 * check its kind and pass its text to a parser; a wrong kind raises, while unusable text often
 * gives an empty or null result. The names written and the names registered have to agree, or a
 * written element finds no reader. Only the date formatters hold state, one set per thread.
 */
#include "TSXMLValueForms.h"

#include "TSDateFormatter.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"

namespace TSXMLValue {

namespace {

[[noreturn]] void raiseKind(const char* what, const TSXMLNode& node)
{
    throw TSXMLException(QStringLiteral("Invalid XML Node Kind"),
                         QStringLiteral("Cannot init %1 from node kind %2")
                             .arg(QLatin1String(what))
                             .arg(TSXMLReading::nodeKind(node)));
}

bool isElementOrAttribute(const TSXMLNode& node)
{
    return node.kind() == TSXMLNodeKind::Element || node.kind() == TSXMLNodeKind::Attribute;
}

// None marks a value that is no number, which lets numberKind double as the test for one.
enum class NumberKind { None, Bool, Int, Integer, Float, Double, Short, UnsignedInt, UnsignedInteger, UnsignedShort, UnsignedChar };

NumberKind numberKind(const QVariant& value)
{
    switch (value.metaType().id()) {
    // Signed and plain 8-bit numbers count as booleans: a signed char 7 is written as "true" with
    // the hint "bool", and the 7 itself is lost.
    case QMetaType::Bool:
    case QMetaType::SChar:
    case QMetaType::Char:
        return NumberKind::Bool;
    case QMetaType::Int:
        return NumberKind::Int;
    // Qt gives long and long long separate ids even where both have 64 bits, so both are listed;
    // the same goes for the unsigned pair below.
    case QMetaType::LongLong:
    case QMetaType::Long:
        return NumberKind::Integer;
    case QMetaType::Float:
        return NumberKind::Float;
    case QMetaType::Double:
        return NumberKind::Double;
    case QMetaType::Short:
        return NumberKind::Short;
    case QMetaType::UInt:
        return NumberKind::UnsignedInt;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return NumberKind::UnsignedInteger;
    case QMetaType::UShort:
        return NumberKind::UnsignedShort;
    case QMetaType::UChar:
        return NumberKind::UnsignedChar;
    default:
        return NumberKind::None;
    }
}

QString numberHint(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Bool: return QStringLiteral("bool");
    case NumberKind::Int: return QStringLiteral("int");
    case NumberKind::Integer: return QStringLiteral("integer");
    case NumberKind::Float: return QStringLiteral("float");
    case NumberKind::Double: return QStringLiteral("double");
    case NumberKind::Short: return QStringLiteral("short");
    case NumberKind::UnsignedInt: return QStringLiteral("unsignedInt");
    case NumberKind::UnsignedInteger: return QStringLiteral("unsignedInteger");
    case NumberKind::UnsignedShort: return QStringLiteral("unsignedShort");
    case NumberKind::UnsignedChar: return QStringLiteral("unsignedChar");
    case NumberKind::None: break;
    }
    return QString();
}

QString numberText(const QVariant& value, NumberKind kind)
{
    switch (kind) {
    case NumberKind::Bool:
        return TSXMLFormatBool(value.toLongLong() != 0 || (value.metaType().id() == QMetaType::Bool && value.toBool()));
    case NumberKind::Int:
    case NumberKind::Integer:
    case NumberKind::Short:
        return TSXMLFormatInteger(value.toLongLong());
    case NumberKind::Float:
        // Six decimals are written: 0.1f comes out as "0.100000" and 1e-7f as "0.000000", so very
        // small values do not survive.
        return TSXMLFormatDouble(double(value.toFloat()));
    case NumberKind::Double:
        return TSXMLFormatDouble(value.toDouble());
    case NumberKind::UnsignedInt:
    case NumberKind::UnsignedInteger:
    case NumberKind::UnsignedShort:
    case NumberKind::UnsignedChar:
        return TSXMLFormatUnsigned(value.toULongLong());
    case NumberKind::None:
        break;
    }
    return QString();
}

// Keeps the exact C++ type in the QVariant. A plain QVariant(qint16) would promote to int, and the
// value would then be written with the hint "int" instead of "short".
template <typename T>
QVariant number(T value)
{
    return QVariant::fromValue(value);
}

} // namespace

// Each name here is one that tsXMLClassName can return. A reader that gives a null QVariant says
// that the node held no usable value, and the array reader then leaves the member out.
void registerValueClasses()
{
    TSXMLClassRegistry::registerClass(QStringLiteral("NSString"),
                                      [](const TSXMLNode& node) { return QVariant(stringWithTSXMLNode(node)); });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSURL"), [](const TSXMLNode& node) {
        const QUrl url = urlWithTSXMLNode(node);
        // An empty QUrl would still make a valid QVariant, so it is turned into a null one here.
        return url.isEmpty() ? QVariant() : QVariant(url);
    });
    // Dates have no reader of their own in the format; entries read back
    // through the text form, and text that is no date gives nothing.
    TSXMLClassRegistry::registerClass(QStringLiteral("NSDate"), [](const TSXMLNode& node) {
        const QDateTime date = dateFromXMLString(node.stringValue());
        return date.isValid() ? QVariant(date) : QVariant();
    });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSValue"),
                                      [](const TSXMLNode& node) { return QVariant::fromValue(rangeWithTSXMLNode(node)); });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSNumber"), [](const TSXMLNode& node) { return numberWithTSXMLNode(node); });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSIndexSet"),
                                      [](const TSXMLNode& node) { return QVariant::fromValue(indexSetWithTSXMLNode(node)); });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSColor"), [](const TSXMLNode& node) {
        const QColor color = colorWithTSXMLNode(node);
        return color.isValid() ? QVariant(color) : QVariant();
    });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSShadow"),
                                      [](const TSXMLNode& node) { return QVariant::fromValue(shadowWithTSXMLNode(node)); });
    TSXMLClassRegistry::registerClass(QStringLiteral("NSData"), [](const TSXMLNode& node) {
        const QByteArray data = dataWithTSXMLNode(node);
        // Tests isNull and not isEmpty: empty data is a proper value, while a null array means
        // that the text was not Base64.
        return data.isNull() ? QVariant() : QVariant(data);
    });
}

// Built-in types are compared by id, the program's own types by QMetaType, since their ids are
// handed out at run time. An invalid QVariant, a list or a map falls through to the null string.
QString tsXMLClassName(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QString)
        return QStringLiteral("NSString");
    if (type == QMetaType::QUrl)
        return QStringLiteral("NSURL");
    if (type == QMetaType::QDateTime)
        return QStringLiteral("NSDate");
    if (type == QMetaType::QByteArray)
        return QStringLiteral("NSData");
    if (type == QMetaType::QColor)
        return QStringLiteral("NSColor");
    if (value.metaType() == QMetaType::fromType<TSRange>())
        return QStringLiteral("NSValue");
    if (value.metaType() == QMetaType::fromType<TSIndexSet>())
        return QStringLiteral("NSIndexSet");
    if (value.metaType() == QMetaType::fromType<TSShadowValue>())
        return QStringLiteral("NSShadow");
    if (numberKind(value) != NumberKind::None)
        return QStringLiteral("NSNumber");
    return QString();
}

// Goes through the same kinds in the same order as tsXMLClassName; a new kind has to be added to
// both. The result can be null for a known kind too, as for an empty URL.
QString tsXMLStringValue(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QString)
        return value.toString();
    if (type == QMetaType::QUrl)
        return stringFromURL(value.toUrl());
    if (type == QMetaType::QDateTime)
        return stringFromDate(value.toDateTime());
    if (type == QMetaType::QByteArray)
        return stringFromData(value.toByteArray());
    if (type == QMetaType::QColor)
        return TSXMLStringFromColor(value.value<QColor>());
    if (value.metaType() == QMetaType::fromType<TSRange>())
        return stringFromRange(value.value<TSRange>());
    if (value.metaType() == QMetaType::fromType<TSIndexSet>())
        return stringFromIndexSet(value.value<TSIndexSet>());
    if (value.metaType() == QMetaType::fromType<TSShadowValue>())
        return stringFromShadow(value.value<TSShadowValue>());
    const NumberKind kind = numberKind(value);
    if (kind != NumberKind::None)
        return numberText(value, kind);
    return QString();
}

QString tsXMLHint(const QVariant& value)
{
    // numberKind does not know ranges, so their hint is set here; rangeWithTSXMLNode refuses an
    // element without it.
    if (value.metaType() == QMetaType::fromType<TSRange>())
        return QStringLiteral("range");
    return numberHint(numberKind(value));
}

bool hasTSXMLElement(const QVariant& value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QString || type == QMetaType::QByteArray || value.metaType() == QMetaType::fromType<TSIndexSet>();
}

TSXMLElement valueElement(const QVariant& value)
{
    const QString name = tsXMLClassName(value);
    const QString text = tsXMLStringValue(value);
    // Null and empty differ here: an empty string value still gets an element with empty text,
    // while an empty URL, whose text is null, gets none.
    if (name.isNull() || text.isNull())
        return TSXMLElement();
    TSXMLElement element(name, text);
    const QString hint = tsXMLHint(value);
    if (!hint.isNull())
        element.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::hint, hint));
    return element;
}

QString stringWithTSXMLNode(const TSXMLNode& node)
{
    if (node.isNull())
        return QStringLiteral("");
    if (!isElementOrAttribute(node))
        raiseKind("String", node);
    return node.stringValue();
}

// Full encoding turns a space into %20, which the strict parser in urlFromXMLString needs, as it
// rejects a raw space.
QString stringFromURL(const QUrl& url) { return url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded); }

QUrl urlFromXMLString(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QUrl urlWithTSXMLNode(const TSXMLNode& node)
{
    if (node.isNull())
        return QUrl();
    if (!isElementOrAttribute(node))
        raiseKind("URL", node);
    return urlFromXMLString(node.stringValue());
}

// The reference belongs to the calling thread: the formatter is built on that thread's first call
// and destroyed when the thread ends, so it must not be passed to another thread or kept longer.
const TSDateFormatter& tsISO8601DateFormatter()
{
    thread_local TSDateFormatter formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZZZ"));
    return formatter;
}

const TSDateFormatter& tsISO8601DateFormatterWithoutTimezone()
{
    thread_local TSDateFormatter formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return formatter;
}

const TSDateFormatter& tsXMLOldDateFormatter()
{
    thread_local TSDateFormatter formatter(QStringLiteral("yyyy-MM-dd HH:mm:ss Z"));
    return formatter;
}

QString stringFromDate(const QDateTime& date) { return tsISO8601DateFormatter().stringFromDate(date); }

QDateTime dateFromXMLString(const QString& text)
{
    // The list calls all three functions before the first attempt, so the first read on a thread
    // builds all three formatters. The first valid result wins; "2012-03-04" fits none of the
    // patterns and ends as an invalid QDateTime.
    for (const TSDateFormatter* formatter :
         {&tsISO8601DateFormatter(), &tsISO8601DateFormatterWithoutTimezone(), &tsXMLOldDateFormatter()}) {
        const QDateTime date = formatter->dateFromString(text);
        if (date.isValid())
            return date;
    }
    return QDateTime();
}

QString stringFromRange(const TSRange& range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

// Takes the first two runs of ASCII digits and skips everything else, so odd text raises nothing.
// "{3, 12}" gives 3 and 12, "{7}" gives 7 and 0, and "{1.5}" gives 1 and 5, since the dot only
// separates. A minus sign is skipped too.
TSRange rangeFromXMLString(const QString& text)
{
    quint64 numbers[2] = {0, 0};
    int found = 0;
    int i = 0;
    while (i < text.size() && found < 2) {
        // QChar::isDigit also accepts digits of other scripts; the test for codes below 128 keeps
        // them out.
        if (text.at(i).isDigit() && text.at(i).unicode() < 128) {
            int j = i;
            while (j < text.size() && text.at(j).unicode() < 128 && text.at(j).isDigit())
                ++j;
            numbers[found++] = TSXMLUnsignedIntegerValue(text.mid(i, j - i));
            i = j;
        } else {
            ++i;
        }
    }
    return TSRange{numbers[0], numbers[1]};
}

QVariant rangeValueFromXMLStringHint(const QString& text, const QString& hint)
{
    if (hint == QLatin1String("range"))
        return QVariant::fromValue(rangeFromXMLString(text));
    return QVariant();
}

TSRange rangeWithTSXMLNode(const TSXMLNode& node)
{
    if (node.kind() != TSXMLNodeKind::Element)
        raiseKind("Value", node);
    const QString hint = TSXMLReading::attributeText(node.toElement(), TSXMLNames::hint);
    if (hint != QLatin1String("range"))
        throw TSXMLException(QStringLiteral("Invalid XML hint"), QStringLiteral("Cannot init Value from hint %1").arg(hint));
    return rangeFromXMLString(node.stringValue());
}

// Any other hint, "unsignedInteger" included, ends in the signed reader, which saturates at
// 9223372036854775807. Reading "2.5" with the hint "integer" gives 2.
QVariant numberFromXMLStringHint(const QString& text, const QString& hint)
{
    if (hint == QLatin1String("bool"))
        return QVariant(TSXMLBoolValue(text));
    if (hint == QLatin1String("int"))
        return number<qint32>(TSXMLInt32Value(text));
    if (hint == QLatin1String("float"))
        return number<float>(TSXMLFloatValue(text));
    if (hint == QLatin1String("double"))
        return number<double>(TSXMLDoubleValue(text));
    return number<qint64>(TSXMLIntegerValue(text));
}

QVariant numberWithTSXMLNode(const TSXMLNode& node)
{
    if (node.kind() != TSXMLNodeKind::Element)
        raiseKind("Number", node);
    const TSXMLElement element = node.toElement();
    const QString text = node.stringValue();
    if (!TSXMLReading::hasAttribute(element, TSXMLNames::hint)) {
        // Without a hint the dot decides: "3.0" becomes a double and "3" a qint64. "1e3" has no
        // dot, so it is read as an integer that stops at the "e" and gives 1.
        if (text.contains(QLatin1Char('.')))
            return number<double>(TSXMLDoubleValue(text));
        return number<qint64>(TSXMLIntegerValue(text));
    }
    const QString hint = TSXMLReading::attributeText(element, TSXMLNames::hint);
    if (hint == QLatin1String("bool"))
        return QVariant(TSXMLBoolValue(text));
    if (hint == QLatin1String("int"))
        return number<qint32>(TSXMLInt32Value(text));
    if (hint == QLatin1String("integer") || hint == QLatin1String("long") || hint == QLatin1String("longLong"))
        return number<qint64>(TSXMLIntegerValue(text));
    if (hint == QLatin1String("float"))
        return number<float>(TSXMLFloatValue(text));
    if (hint == QLatin1String("double"))
        return number<double>(TSXMLDoubleValue(text));
    // The cast keeps the low 16 bits instead of saturating: 40000 becomes -25536. "char" does the
    // same with 8 bits, so 300 becomes 44.
    if (hint == QLatin1String("short"))
        return number<qint16>(qint16(TSXMLIntegerValue(text)));
    if (hint == QLatin1String("char"))
        return number<qint8>(qint8(TSXMLIntegerValue(text)));
    if (hint == QLatin1String("unsignedInt")) {
        // The full unsigned range is read, as for the 64-bit hints below.
        const quint64 value = TSXMLUnsignedIntegerValue(text);
        // A negative text wraps through the 32-bit reader, "-7" giving 4294967289. Other texts are
        // clamped, so "5000000000" gives 4294967295.
        const bool negative = text.trimmed().startsWith(QLatin1Char('-'));
        return number<quint32>(negative ? quint32(TSXMLInt32Value(text)) : quint32(std::min<quint64>(value, 0xFFFFFFFFu)));
    }
    // The full unsigned range is read; values above the largest signed one
    // do not saturate.
    if (hint == QLatin1String("unsignedInteger") || hint == QLatin1String("unsignedLong")
        || hint == QLatin1String("unsignedLongLong"))
        return number<quint64>(TSXMLUnsignedIntegerValue(text));
    // Saturates at 32 bits first and then keeps the low 16, so 70000 becomes 4464.
    if (hint == QLatin1String("unsignedShort"))
        return number<quint16>(quint16(TSXMLInt32Value(text)));
    if (hint == QLatin1String("unsignedChar"))
        return number<quint8>(quint8(TSXMLInt32Value(text)));
    // The hint "range" gives a TSRange here; a hint that matches nothing raises "Invalid XML hint"
    // in the same call.
    return QVariant::fromValue(rangeWithTSXMLNode(node));
}

QString stringFromIndexSet(const TSIndexSet& indexes)
{
    QStringList parts;
    for (qsizetype index : indexes)
        parts << QString::number(index);
    return parts.join(QLatin1Char(':'));
}

TSIndexSet indexSetWithTSXMLNode(const TSXMLNode& node)
{
    if (node.kind() != TSXMLNodeKind::Element)
        raiseKind("NSIndexSet", node);
    TSIndexSet indexes;
    const QString text = node.stringValue();
    if (text.isEmpty())
        return indexes;
    for (const QString& part : text.split(QLatin1Char(':'))) {
        const qint64 index = TSXMLIntegerValue(part);
        // Junk and a real zero both convert to 0, so the text itself is compared: in "3:x:5" the
        // "x" is dropped, in "0:1" the zero is kept. "00" is dropped as well.
        if (index != 0 || part == QLatin1String("0"))
            indexes.addIndex(qsizetype(index));
    }
    return indexes;
}

TSXMLElement indexSetElement(const TSIndexSet& indexes)
{
    return TSXMLElement(QStringLiteral("NSIndexSet"), stringFromIndexSet(indexes));
}

QColor colorWithTSXMLNode(const TSXMLNode& node)
{
    if (node.isNull())
        return QColor();
    if (!isElementOrAttribute(node))
        raiseKind("NSColor", node);
    return TSColorFromXMLString(node.stringValue());
}

QString stringFromShadow(const TSShadowValue& shadow)
{
    // A shadow without an RGB colour is written with the default colour, so
    // that the text always reads back.
    QString color = TSXMLStringFromColor(shadow.color);
    if (color.isNull())
        color = TSXMLStringFromColor(TSShadowValue::defaultColor());
    // The parser splits at "|", which none of the three parts contains. A blur of 4 with black at
    // half opacity and the offset 3, -3 gives "4.000000|0 0 0 0.5|{3, -3}".
    return TSXMLFormatDouble(shadow.blurRadius) + QLatin1Char('|') + color + QLatin1Char('|')
        + TSXMLStringFromSize(shadow.offset);
}

TSShadowValue shadowFromXMLString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    // Only the number of parts is checked here. The parts go to lenient readers, so a colour text
    // such as "1  0 0 1" comes back as transparent black.
    if (parts.size() != 3)
        throw TSXMLException(QStringLiteral("Invalid Value Format"), QStringLiteral("Cannot init NSShadow from value %1").arg(text));
    TSShadowValue shadow;
    shadow.blurRadius = TSXMLFloatValue(parts[0]);
    shadow.color = TSColorFromXMLString(parts[1]);
    shadow.offset = TSXMLSizeFromString(parts[2]);
    return shadow;
}

TSShadowValue shadowWithTSXMLNode(const TSXMLNode& node)
{
    if (node.isNull())
        return TSShadowValue();
    if (!isElementOrAttribute(node))
        raiseKind("NSShadow", node);
    return shadowFromXMLString(node.stringValue());
}

QString stringFromData(const QByteArray& data) { return QString::fromLatin1(data.toBase64()); }

QByteArray dataFromXMLString(const QString& text)
{
    // Null in gives null out, and empty text gives empty data that is not null; callers tell
    // failure from empty data by isNull alone.
    if (text.isNull())
        return QByteArray();
    if (text.isEmpty())
        return QByteArray("");
    if (text.size() % 4 != 0)
        return QByteArray();
    const QByteArray bytes = text.toLatin1();
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // An equals sign may stand last, or second to last when another follows. In "a=Vs" it is
        // at index 1 of 4, before both places, and the text is refused.
        const bool padding = c == '=' && i >= bytes.size() - 2 && (i == bytes.size() - 1 || bytes.at(i + 1) == '=');
        if (!alphabet && !padding)
            return QByteArray();
    }
    if (text.toLatin1() != text.toUtf8())
        return QByteArray();
    auto result = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return QByteArray();
    QByteArray decoded = *result;
    // A null array would be taken for a failed decode, so an empty success is made non-null.
    if (decoded.isNull())
        decoded = QByteArray("");
    return decoded;
}

QByteArray dataWithTSXMLNode(const TSXMLNode& node)
{
    if (!isElementOrAttribute(node))
        raiseKind("NSData", node);
    return dataFromXMLString(node.stringValue());
}

} // namespace TSXMLValue
