/*
 * Turns ranges of frame bytes into text and numbers, and numbers back into display text. The
 * readers check the range with covers() before touching a byte, so a caller may pass positions
 * that a short frame lacks. Both leadingInteger() overloads share one parser, and decimal(),
 * twoDigitDecimal() and clockText() draw small numbers from one table that is built on first use
 * and only read afterwards.
 */
#include "TSDecoderBytes.h"

#include <QStringDecoder>

#include <limits>
#include <memory>

namespace TSDecoderBytes {

QString asciiText(const QByteArray& frame, qsizetype from, qsizetype length)
{
    if (!covers(frame, from, length))
        return QString();
    for (qsizetype i = from; i < from + length; ++i) {
        // One byte of 0x80 or more rejects the whole range, so fromLatin1() below only sees values
        // where Latin-1 and ASCII agree.
        if (quint8(frame.at(i)) >= 0x80)
            return QString();
    }
    return QString::fromLatin1(frame.constData() + from, length);
}

QString trimmedAsciiText(const QByteArray& frame, qsizetype from, qsizetype length)
{
    return asciiText(frame, from, length).trimmed();
}

std::optional<QString> utf8Text(const QByteArray& frame, qsizetype from, qsizetype length)
{
    if (!covers(frame, from, length))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the range an error instead of input kept
    // for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(frame.constData() + from, length));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

template <typename CharAt>
qint64 leadingIntegerOf(qsizetype size, CharAt charAt)
{
    qsizetype i = 0;
    while (i < size && QChar(charAt(i)).isSpace())
        ++i;
    bool negative = false;
    if (i < size && (charAt(i) == u'-' || charAt(i) == u'+')) {
        negative = charAt(i) == u'-';
        ++i;
    }
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < size && charAt(i) >= u'0' && charAt(i) <= u'9'; ++i) {
        const int digit = int(charAt(i) - u'0');
        // Tested before multiplying, as signed overflow is undefined. With value
        // 922337203685477580 a digit 7 still fits and gives the maximum, while 8 returns the limit
        // for the sign.
        if (value > (limit - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : limit;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

qint64 leadingInteger(const QString& text)
{
    return leadingIntegerOf(text.size(), [&](qsizetype i) { return char16_t(text.at(i).unicode()); });
}

qint64 leadingInteger(const QByteArray& bytes)
{
    // Going through quint8 keeps a byte above 0x7F from turning negative; 0xA0 becomes U+00A0,
    // which isSpace() skips.
    return leadingIntegerOf(bytes.size(), [&](qsizetype i) { return char16_t(quint8(bytes.at(i))); });
}

quint16 crc16CcittFalse(const char* data, qsizetype length)
{
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < length; ++i) {
        // The byte enters at the top because bits are shifted out highest first; a length of zero
        // returns 0xFFFF.
        crc ^= quint16(quint8(data[i])) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

namespace {

constexpr qint64 SharedDecimals = 1000;

// The texts of 0 to 999, and of 0 to 9 with a leading zero, made once.
const QString* sharedDecimals()
{
    static const auto texts = [] {
        auto made = std::make_unique<QString[]>(SharedDecimals + 10);
        for (qint64 i = 0; i < SharedDecimals; ++i)
            made[i] = QString::number(i);
        // The second group starts at index 1000, so 1007 holds "07".
        for (qint64 i = 0; i < 10; ++i)
            made[SharedDecimals + i] = QStringLiteral("0") + QString::number(i);
        return made;
    }();
    return texts.get();
}

} // namespace

QString decimal(qint64 value)
{
    if (value >= 0 && value < SharedDecimals)
        return sharedDecimals()[value];
    return QString::number(value);
}

QString decimal(const std::optional<qint64>& value) { return value ? decimal(*value) : QString(); }

QString twoDigitDecimal(qint64 value)
{
    if (value >= 0 && value < 10)
        return sharedDecimals()[SharedDecimals + value];
    if (value >= 0)
        return decimal(value);
    // printf pads a negative number to two characters: "-5".
    return QString::number(value);
}

// With first 5, second 7 and only the second flag set, ':' gives "5:07".
QString clockText(qint64 first, char separator, qint64 second, bool firstTwoDigits, bool secondTwoDigits)
{
    QString text;
    text.reserve(8);
    text += firstTwoDigits ? twoDigitDecimal(first) : decimal(first);
    text += QLatin1Char(separator);
    text += secondTwoDigits ? twoDigitDecimal(second) : decimal(second);
    return text;
}

} // namespace TSDecoderBytes

namespace TSDecoderBytes {

QString description(const QByteArray& frame)
{
    QString text = QStringLiteral("<");
    const QByteArray hex = frame.toHex();
    // Eight hex digits are four bytes, so a five-byte frame shows two groups; an empty one gives
    // "<>".
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(hex.mid(i, 8));
    }
    text += QLatin1Char('>');
    return text;
}

} // namespace TSDecoderBytes
