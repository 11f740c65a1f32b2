#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The text conversions of the XML object format. Numbers are always written
// and read with a point as decimal separator, whatever the locale. A null
// QString stands for an absent attribute; every conversion of it gives 0.

// Leading white space, an optional sign, decimal digits up to the first other
// character; no digits give 0; out of range saturates.
qint64 TSXMLIntegerValue(const QString& text);
qint32 TSXMLInt32Value(const QString& text);
// Like TSXMLIntegerValue, but reads the full unsigned 64-bit range; a negative
// text keeps the bits of its signed value.
quint64 TSXMLUnsignedIntegerValue(const QString& text);
// Leading white space, then the longest decimal number prefix with optional
// fraction and exponent; none gives 0.
double TSXMLDoubleValue(const QString& text);
float TSXMLFloatValue(const QString& text);
// True when the first character after white space, sign and leading zeros is
// Y, y, T, t or a digit 1 to 9.
bool TSXMLBoolValue(const QString& text);

// "%ld", "%f" (six decimals), "true"/"false".
QString TSXMLFormatInteger(qint64 value);
QString TSXMLFormatUnsigned(quint64 value);
QString TSXMLFormatDouble(double value);
QString TSXMLFormatBool(bool value);
// C "%.*f".
QString TSXMLFormatFixed(double value, int decimals);
// C "%.*g" with the given number of significant digits.
QString TSXMLFormatGeneral(double value, int significantDigits);

// Geometry forms: "{w, h}", "{x, y}", "{{x, y}, {w, h}}" with %.17g numbers,
// read back from the first two or four numbers found in the text.
QString TSXMLStringFromSize(const QSizeF& size);
QString TSXMLStringFromPoint(const QPointF& point);
QString TSXMLStringFromRect(const QRectF& rect);
QSizeF TSXMLSizeFromString(const QString& text);
QPointF TSXMLPointFromString(const QString& text);
QRectF TSXMLRectFromString(const QString& text);

// Tab, line feed, carriage return, U+0020 to U+D7FF and U+E000 to U+FFFD pass;
// every other character (and every one above U+FFFF) becomes one space.
QString TSXMLAttributeSafeString(const QString& text);
// The characters XML cannot hold (a NUL, other control characters than tab,
// line feed and carriage return, U+FFFE, U+FFFF, an unpaired surrogate) each
// become one space; characters above U+FFFF pass. For text and dictionary
// keys, which are written unchanged otherwise.
QString TSXMLTextSafeString(const QString& text);

// Colour form: red green blue alpha separated by single spaces; each component
// is written with the fewest digits (at most 16) that read back to the same
// stored colour. An invalid colour gives a null string.
QString TSXMLStringFromColor(const QColor& color);
// A null text gives an invalid colour; otherwise trimmed and split at every
// white-space character; anything but four parts reads as transparent black.
QColor TSColorFromXMLString(const QString& text);
