#pragma once

// Byte-level helpers the parsers share: line-ending data, packed BCD,
// hexadecimal text, a stack on lists and raw pixel encodings.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace TSCommData {
inline QByteArray CRLFData() { return QByteArrayLiteral("\r\n"); }
inline QByteArray CRData() { return QByteArrayLiteral("\r"); }
inline QByteArray LFData() { return QByteArrayLiteral("\n"); }
inline QByteArray ZeroData() { return QByteArray(1, '\0'); }
} // namespace TSCommData

// Upper-case hexadecimal text, two digits per byte.
QString tsHexStringFromData(const QByteArray& data);
// Bytes from hexadecimal text; an odd length gets a leading "0"; none when
// the text is not all hexadecimal digits.
std::optional<QByteArray> tsDataFromHexString(const QString& text);
// The string's ASCII bytes as hexadecimal text; empty for non-ASCII text.
QString hexStringFromString(const QString& text);
// Characters from hexadecimal text, two digits per character.
QString stringFromHexString(const QString& text);

inline quint8 bcdToDecimal(quint8 value) { return static_cast<quint8>((value >> 4) * 10 + (value & 0x0F)); }
inline quint8 decimalToBCD(unsigned value) { return static_cast<quint8>(((value / 10) * 16 + value % 10) & 0xFF); }

// A stack on a list: index 0 is the top.
namespace TSCommStack {
template <typename T>
void push(QList<T>& list, const T& value) { list.prepend(value); }
template <typename T>
std::optional<T> pop(QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.takeFirst();
}
template <typename T>
std::optional<T> peek(const QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}
} // namespace TSCommStack

// Image file data and raw pixels for thumbnails sent to media-server peers.
QByteArray jpegRepresentationWithQuality(const QImage& image, float quality);
QByteArray pngRepresentationWithQuality(const QImage& image, float quality);
QByteArray RGB8Representation(const QImage& image);
QByteArray BGR8Representation(const QImage& image);
