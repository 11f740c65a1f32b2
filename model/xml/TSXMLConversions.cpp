/*
 * Converts numbers, booleans, geometry and colours to the text of the XML format and back, and
 * replaces characters that XML cannot hold. The floating-point readers first mark out a number
 * with numberLength and then parse just that stretch with std::from_chars; the geometry readers do
 * the same through scanNumbers. Malformed input raises nothing: a number that is missing reads as
 * 0 and a colour of the wrong shape as transparent black. Formatting rests on std::to_chars and
 * QString::number, which ignore the locale. The only state kept between calls is a small colour
 * cache for each thread.
 */
#include "TSXMLConversions.h"

#include <QRgba64>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Just these six ASCII characters; other Unicode spaces, such as a no-break space, end the
// skipping and so make a number after them read as 0.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

int skipSpace(const QString& text, int i)
{
    while (i < text.size() && isSpace(text.at(i)))
        ++i;
    return i;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Length of the decimal number starting at i (sign, digits, fraction,
// exponent), 0 when there is none.
int numberLength(const QString& text, int i)
{
    int j = i;
    if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
        ++j;
    int digits = 0;
    while (j < text.size() && isDigit(text.at(j))) {
        ++j;
        ++digits;
    }
    if (j < text.size() && text.at(j) == u'.') {
        int k = j + 1;
        int fraction = 0;
        while (k < text.size() && isDigit(text.at(k))) {
            ++k;
            ++fraction;
        }
        // A point counts only with a digit on at least one side: "5." and ".5" are numbers of
        // length 2, while "." and "-." are none.
        if (digits + fraction > 0) {
            j = k;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    // The exponent is taken only when it has digits, so "2em" has length 1 and reads as 2, while
    // "2e3m" has length 3 and reads as 2000.
    if (j < text.size() && (text.at(j) == u'e' || text.at(j) == u'E')) {
        int k = j + 1;
        if (k < text.size() && (text.at(k) == u'+' || text.at(k) == u'-'))
            ++k;
        int exponent = 0;
        while (k < text.size() && isDigit(text.at(k))) {
            ++k;
            ++exponent;
        }
        if (exponent > 0)
            j = k;
    }
    return j - i;
}

template <typename T>
T parseFloating(const QString& text, int start, int length)
{
    std::string s = text.mid(start, length).toStdString();
    // std::from_chars accepts a leading minus but no plus.
    if (!s.empty() && s.front() == '+')
        s.erase(0, 1);
    T value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; follow strtod: huge values are
        // infinite, tiny ones zero.
        const bool negative = !s.empty() && s.front() == '-';
        const bool hugeExponent = s.find_first_of("eE") != std::string::npos
            && s.find("e-") == std::string::npos && s.find("E-") == std::string::npos;
        // For example "-1e400" gives minus infinity and "1e-400" gives zero.
        if (hugeExponent || s.find_first_of("eE") == std::string::npos)
            return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return negative ? T(-0.0) : T(0);
    }
    return value;
}

template <typename T>
T leadingFloating(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const int start = skipSpace(text, 0);
    const int length = numberLength(text, start);
    return length > 0 ? parseFloating<T>(text, start, length) : T(0);
}

// Scans up to count numbers anywhere in the text; missing ones are 0.
void scanNumbers(const QString& text, double* out, int count)
{
    for (int n = 0; n < count; ++n)
        out[n] = 0;
    int i = 0;
    int found = 0;
    // Whatever is not part of a number is stepped over one character at a time, so braces, commas
    // and spaces need no parsing: "{{1, 2}, {3, 4}}" yields 1, 2, 3, 4. A number found is skipped
    // whole, or its later digits would be found again.
    while (i < text.size() && found < count) {
        const int length = numberLength(text, i);
        if (length > 0) {
            out[found++] = parseFloating<double>(text, i, length);
            i += length;
        } else {
            ++i;
        }
    }
}

QString toQString(const char* begin, const char* end)
{
    return QString::fromLatin1(begin, int(end - begin));
}

} // namespace

qint64 TSXMLIntegerValue(const QString& text)
{
    int i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulate as a negative number so that the smallest value fits.
    qint64 value = 0;
    bool saturated = false;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    while (i < text.size() && isDigit(text.at(i))) {
        const int digit = text.at(i).unicode() - u'0';
        if (!saturated) {
            // Tests whether value * 10 - digit would fall below min without computing it, since
            // signed overflow is undefined. The division truncates towards zero, which rounds this
            // negative bound up. With value at -922337203685477580, a digit 8 still fits and gives
            // exactly min, while a 9 saturates.
            if (value < (min + digit) / 10)
                saturated = true;
            else
                value = value * 10 - digit;
        }
        // Digits after saturation are still consumed, but no longer change the result.
        ++i;
    }
    if (saturated)
        return negative ? min : std::numeric_limits<qint64>::max();
    if (negative)
        return value;
    // min has no positive counterpart, so the text "9223372036854775808" gives the largest value
    // instead of overflowing in the negation.
    return value == min ? std::numeric_limits<qint64>::max() : -value;
}

qint32 TSXMLInt32Value(const QString& text)
{
    const qint64 value = TSXMLIntegerValue(text);
    // Clamped, because a bare cast would wrap: "3000000000" gives 2147483647 and not a negative
    // number.
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

quint64 TSXMLUnsignedIntegerValue(const QString& text)
{
    int i = skipSpace(text, 0);
    // A negative text goes through the signed reader, so "-1" gives the largest unsigned value,
    // which has the same bits.
    if (i < text.size() && text.at(i) == u'-')
        return quint64(TSXMLIntegerValue(text));
    if (i < text.size() && text.at(i) == u'+')
        ++i;
    quint64 value = 0;
    constexpr quint64 max = std::numeric_limits<quint64>::max();
    while (i < text.size() && isDigit(text.at(i))) {
        const unsigned digit = text.at(i).unicode() - u'0';
        // The same test as in the signed reader, made before the multiplication because unsigned
        // arithmetic would wrap silently.
        if (value > (max - digit) / 10)
            return max;
        value = value * 10 + digit;
        ++i;
    }
    return value;
}

double TSXMLDoubleValue(const QString& text) { return leadingFloating<double>(text); }

float TSXMLFloatValue(const QString& text) { return leadingFloating<float>(text); }

bool TSXMLBoolValue(const QString& text)
{
    int i = skipSpace(text, 0);
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Leading zeros are skipped so that "0010" is true by its 1. "00" runs out of text and is
    // false, and "0.5" is false because it stops at the point.
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

QString TSXMLFormatInteger(qint64 value) { return QString::number(value); }

QString TSXMLFormatUnsigned(quint64 value) { return QString::number(value); }

QString TSXMLFormatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // The largest double has 309 digits before the point, so with a sign, the point and six
    // decimals it takes 317 characters.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return toQString(buffer, result.ptr);
}

QString TSXMLFormatDouble(double value) { return TSXMLFormatFixed(value, 6); }

QString TSXMLFormatBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString TSXMLFormatGeneral(double value, int significantDigits)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    return toQString(buffer, result.ptr);
}

QString TSXMLStringFromSize(const QSizeF& size)
{
    // 17 significant digits are enough for any finite double to read back exactly, at the price of
    // texts such as "0.10000000000000001" for 0.1.
    return QLatin1Char('{') + TSXMLFormatGeneral(size.width(), 17) + QLatin1String(", ")
        + TSXMLFormatGeneral(size.height(), 17) + QLatin1Char('}');
}

QString TSXMLStringFromPoint(const QPointF& point)
{
    return QLatin1Char('{') + TSXMLFormatGeneral(point.x(), 17) + QLatin1String(", ")
        + TSXMLFormatGeneral(point.y(), 17) + QLatin1Char('}');
}

QString TSXMLStringFromRect(const QRectF& rect)
{
    return QLatin1Char('{') + TSXMLStringFromPoint(rect.topLeft()) + QLatin1String(", ")
        + TSXMLStringFromSize(rect.size()) + QLatin1Char('}');
}

QSizeF TSXMLSizeFromString(const QString& text)
{
    double v[2];
    scanNumbers(text, v, 2);
    return QSizeF(v[0], v[1]);
}

QPointF TSXMLPointFromString(const QString& text)
{
    double v[2];
    scanNumbers(text, v, 2);
    return QPointF(v[0], v[1]);
}

QRectF TSXMLRectFromString(const QString& text)
{
    double v[4];
    scanNumbers(text, v, 4);
    return QRectF(v[0], v[1], v[2], v[3]);
}

QString TSXMLAttributeSafeString(const QString& text)
{
    // Most text has nothing to replace: answer it as it is (shared, no copy).
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        // Surrogates fall outside these ranges, so text with a character above U+FFFF also leaves
        // the fast path.
        if (!(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)))
            break;
    }
    // A null text becomes an empty one that is not null, since null stands for an absent
    // attribute.
    if (i == size)
        return text.isNull() ? QStringLiteral("") : text;
    QString result;
    result.reserve(text.size());
    // Working on code points makes a surrogate pair one character, so it becomes one space and not
    // two; the result can be shorter than the text.
    const auto codePoints = text.toUcs4();
    for (char32_t c : codePoints) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD);
        result.append(allowed ? QChar(char16_t(c)) : QChar(u' '));
    }
    return result;
}

QString TSXMLTextSafeString(const QString& text)
{
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    // The length of the character at i that XML holds, 0 for one it cannot.
    const auto held = [&](qsizetype i) -> qsizetype {
        const char16_t c = chars[i];
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD))
            return 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1]))
            return 2;
        return 0;
    };
    qsizetype i = 0;
    while (i < size) {
        const qsizetype n = held(i);
        if (n == 0)
            break;
        i += n;
    }
    // Text that needs no change is returned as it is, and a null text stays null.
    if (i == size)
        return text;
    // Writing to result detaches it from text, so chars stays valid. One unit replaces one unit,
    // which keeps the index i right for both strings.
    QString result = text;
    for (; i < size;) {
        const qsizetype n = held(i);
        if (n == 0) {
            result[i] = QChar(u' ');
            ++i;
        } else {
            i += n;
        }
    }
    return result;
}

namespace {

// The shortest text of a component that reads back to the same stored value.
QString componentText(float component, quint16 stored, quint16 (*storedOf)(const QColor&))
{
    // Tries one digit first and stops at the first text that gives the stored 16-bit value again.
    // A component of 51 out of 255 is stored as 13107 and needs only "0.2". The value read goes
    // into all four channels, so the same test serves whichever channel storedOf picks.
    for (int digits = 1; digits <= 16; ++digits) {
        const QString text = TSXMLFormatGeneral(component, digits);
        const float read = TSXMLFloatValue(text);
        if (storedOf(QColor::fromRgbF(read, read, read, read)) == stored)
            return text;
    }
    return TSXMLFormatGeneral(component, 16);
}

} // namespace

QString TSXMLStringFromColor(const QColor& color)
{
    if (!color.isValid())
        return QString();
    // Other colour models, such as HSV, are converted, as the text holds only red, green, blue and
    // alpha.
    const QColor rgb = color.spec() == QColor::Rgb || color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (rgb.spec() == QColor::ExtendedRgb) {
        // Components outside 0 to 1 are stored as floats; write them as such.
        QStringList parts;
        for (float c : {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()})
            parts << TSXMLFormatGeneral(c, 16);
        return parts.join(QLatin1Char(' '));
    }
    const QRgba64 v = rgb.rgba64();
    // The text depends on the stored components only; documents repeat a
    // few colours many times.
    struct Cached {
        quint64 key = 0;
        QString text;
    };
    thread_local Cached cache[8];
    // The shift leaves the top three bits of the product, an index from 0 to 7 that always fits
    // the cache. Colours that share a slot replace each other, which costs time but not
    // correctness, because the full key is compared. Being thread_local, the cache needs no lock.
    Cached& slot = cache[(quint64(v) * 0x9E3779B97F4A7C15ull) >> 61];
    // The null test marks an unused slot. The key alone could not, because transparent black has
    // the key 0, which is also the initial one.
    if (!slot.text.isNull() && slot.key == quint64(v))
        return slot.text;
    slot.key = quint64(v);
    slot.text = componentText(rgb.redF(), v.red(), [](const QColor& c) { return c.rgba64().red(); })
        + QLatin1Char(' ') + componentText(rgb.greenF(), v.green(), [](const QColor& c) { return c.rgba64().green(); })
        + QLatin1Char(' ') + componentText(rgb.blueF(), v.blue(), [](const QColor& c) { return c.rgba64().blue(); })
        + QLatin1Char(' ') + componentText(rgb.alphaF(), v.alpha(), [](const QColor& c) { return c.rgba64().alpha(); });
    return slot.text;
}

QColor TSColorFromXMLString(const QString& text)
{
    if (text.isNull())
        return QColor();
    const QString trimmed = text.trimmed();
    QStringList parts;
    QString current;
    for (QChar c : trimmed) {
        // Each white-space character ends a part, so two spaces in a row make an empty part: "1 0
        // 0 1" has five parts and reads as transparent black.
        if (c.isSpace()) {
            parts << current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts << current;
    if (parts.size() != 4)
        return QColor::fromRgbF(0, 0, 0, 0);
    return QColor::fromRgbF(TSXMLFloatValue(parts[0]), TSXMLFloatValue(parts[1]), TSXMLFloatValue(parts[2]),
                            TSXMLFloatValue(parts[3]));
}
