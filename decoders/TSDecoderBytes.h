#pragma once

// Bounds-checked readers of frame bytes shared by the decoders. A position
// outside the frame never reads memory: byte readers give none (or 0) and text
// readers the empty text.

#include <QByteArray>
#include <QString>

#include <optional>

namespace TSDecoderBytes {

// The teams' indexes in a decoder's per-team tables.
inline constexpr int kHomeTeam = 0;
inline constexpr int kGuestTeam = 1;

// The byte at index, or none outside the frame.
inline std::optional<quint8> byteAt(const QByteArray& frame, qsizetype index)
{
    if (index < 0 || index >= frame.size())
        return std::nullopt;
    return quint8(frame.at(index));
}

// The byte at index, 0 outside the frame.
inline quint8 at(const QByteArray& frame, qsizetype index) { return byteAt(frame, index).value_or(0); }

// The bit of the byte at index; false outside the frame.
inline bool bit(const QByteArray& frame, qsizetype index, int bitNumber) { return (at(frame, index) >> bitNumber) & 1; }

// The value of a digit character at index: its digit, 0 for any other byte
// and outside the frame.
inline qint64 digitValue(const QByteArray& frame, qsizetype index)
{
    const quint8 b = at(frame, index);
    return b >= '0' && b <= '9' ? b - '0' : 0;
}

// True when the frame holds every byte from..from+length-1.
inline bool covers(const QByteArray& frame, qsizetype from, qsizetype length)
{
    return from >= 0 && length >= 0 && from <= frame.size() - length;
}

// The bytes as ASCII text; empty when a byte is outside 7-bit ASCII or the
// range is not inside the frame.
QString asciiText(const QByteArray& frame, qsizetype from, qsizetype length);
// The same with leading and trailing white space and line ends removed.
QString trimmedAsciiText(const QByteArray& frame, qsizetype from, qsizetype length);
// The bytes as UTF-8 text; none when they are not valid UTF-8 or not inside
// the frame.
std::optional<QString> utf8Text(const QByteArray& frame, qsizetype from, qsizetype length);
// The text without leading and trailing spaces and tabs.
QString trimmedSpacesAndTabs(const QString& text);

// The integer at the start of the text: leading white space skipped, an
// optional sign, then decimal digits up to the first other character; no
// digits give 0. Values beyond 64 bits saturate.
qint64 leadingInteger(const QString& text);
qint64 leadingInteger(const QByteArray& bytes);

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, not reflected, no
// final XOR.
quint16 crc16CcittFalse(const char* data, qsizetype length);

// "%ld" of a value, and the text of an optional number (empty for none). The
// texts of 0 to 999 are made once and shared, so a decoder's fields cost no
// allocation.
QString decimal(qint64 value);
QString decimal(const std::optional<qint64>& value);
// "%02ld" of a value: at least two digits, a leading zero below 10.
QString twoDigitDecimal(qint64 value);
// "%ld", then the separator, then "%02ld" ("%02ld" for the first as well when
// firstTwoDigits): a clock's "5:07", "05:07" or "12.3" without printf.
QString clockText(qint64 first, char separator, qint64 second, bool firstTwoDigits, bool secondTwoDigits);

} // namespace TSDecoderBytes

namespace TSDecoderBytes {
// A frame as the log shows it: "<02663132 33340d>".
QString description(const QByteArray& frame);
} // namespace TSDecoderBytes
