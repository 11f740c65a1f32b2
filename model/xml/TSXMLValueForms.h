#pragma once

#include "TSIndexSet.h"
#include "TSShadowValue.h"
#include "TSXMLSerializing.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

class TSDateFormatter;

// A range value: location and length.
struct TSRange {
    quint64 location = 0;
    quint64 length = 0;
    friend bool operator==(const TSRange& a, const TSRange& b) = default;
};
Q_DECLARE_METATYPE(TSRange)

// The XML forms of the platform values the model holds. In QVariants:
// strings (QString, "NSString"), URLs (QUrl, "NSURL"), dates (QDateTime,
// "NSDate"), ranges (TSRange, "NSValue" with hint "range"), numbers (bool and
// the C++ arithmetic types, "NSNumber" with the hint of their kind), index
// sets (TSIndexSet, "NSIndexSet"), colours (QColor, "NSColor"), shadows
// (TSShadowValue, "NSShadow") and byte data (QByteArray, "NSData").
namespace TSXMLValue {

// Registers the value kinds with the class registry under their element names.
void registerValueClasses();

// The element name of the value's kind; a null string when it has none.
QString tsXMLClassName(const QVariant& value);
// The value's text form; a null string when its kind has none.
QString tsXMLStringValue(const QVariant& value);
// The hint of numbers and ranges; a null string for other kinds.
QString tsXMLHint(const QVariant& value);
// Whether the kind writes its own element (strings, index sets, data).
bool hasTSXMLElement(const QVariant& value);
// The element form: named by the kind, the text form as text, "hint" when the
// kind has one. A null element when the value has no form.
TSXMLElement valueElement(const QVariant& value);

// Strings.
QString stringWithTSXMLNode(const TSXMLNode& node);

// URLs: the absolute string; a text that is no valid URL gives an empty QUrl.
QString stringFromURL(const QUrl& url);
QUrl urlFromXMLString(const QString& text);
QUrl urlWithTSXMLNode(const TSXMLNode& node);

// Dates: written in the first form, read by trying the three in turn. The
// formatters are per thread.
const TSDateFormatter& tsISO8601DateFormatter();
const TSDateFormatter& tsISO8601DateFormatterWithoutTimezone();
const TSDateFormatter& tsXMLOldDateFormatter();
QString stringFromDate(const QDateTime& date);
QDateTime dateFromXMLString(const QString& text);

// Ranges: "{location, length}".
QString stringFromRange(const TSRange& range);
TSRange rangeFromXMLString(const QString& text);
// A range for the hint "range", a null QVariant otherwise.
QVariant rangeValueFromXMLStringHint(const QString& text, const QString& hint);
TSRange rangeWithTSXMLNode(const TSXMLNode& node);

// Numbers: the short reader of the value operation ("bool", "int", "float",
// "double"; anything else a signed 64-bit integer).
QVariant numberFromXMLStringHint(const QString& text, const QString& hint);
// The element reader by its "hint" (a range for hints that name no number).
QVariant numberWithTSXMLNode(const TSXMLNode& node);

// Index sets: "0:2:5".
QString stringFromIndexSet(const TSIndexSet& indexes);
TSIndexSet indexSetWithTSXMLNode(const TSXMLNode& node);
TSXMLElement indexSetElement(const TSIndexSet& indexes);

// Colours (TSXMLStringFromColor, TSColorFromXMLString).
QColor colorWithTSXMLNode(const TSXMLNode& node);

// Shadows: "blur|colour|{width, height}".
QString stringFromShadow(const TSShadowValue& shadow);
// Raises "Invalid Value Format" for a text without exactly three parts.
TSShadowValue shadowFromXMLString(const QString& text);
TSShadowValue shadowWithTSXMLNode(const TSXMLNode& node);

// Data: strict Base64; a null QByteArray when the text is not Base64.
QString stringFromData(const QByteArray& data);
QByteArray dataFromXMLString(const QString& text);
QByteArray dataWithTSXMLNode(const TSXMLNode& node);

} // namespace TSXMLValue
