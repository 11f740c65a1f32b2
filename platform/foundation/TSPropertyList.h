#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "TSError.h"

// Errors of property lists, archives and their files: the platform's Cocoa
// error domain and codes.
inline const QString TSCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
// User-info key: the line of the document at which reading failed (int).
inline const QString TSLineNumberErrorKey = QStringLiteral("TSLineNumber");
enum TSCocoaErrorCode : qint64 {
    TSFileReadUnknownError = 256,
    TSFileReadNoSuchFileError = 260,
    TSFileWriteUnknownError = 512,
    TSPropertyListReadCorruptError = 3840,
    TSPropertyListWriteInvalidError = 3852,
    TSCoderReadCorruptError = 4864,
    TSCoderInvalidValueError = 4866,
};

// XML property lists, read and written in the platform's own layout:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
//   <plist version="1.0">
//   <dict>
//   	<key>name</key>
//   	<string>value</string>
//   </dict>
//   </plist>
//
// Values are QVariants:
//   dict    QVariantMap (QVariantHash is written too; keys are written sorted)
//   array   QVariantList (QStringList is written too)
//   string  QString
//   integer qint64 (quint64 above the signed range); any integer type is written
//   real    double (float is written too)
//   true, false  bool
//   date    QDateTime in UTC, whole seconds ("2024-03-09T12:00:00Z")
//   data    QByteArray (base64, wrapped to the indentation)
//
// Reading never loads a DTD, never expands an entity other than the five
// predefined ones and character references, and never touches the network; a
// document declaring entities is refused. A reading error names the line in
// its description ("line 4: ...") and under TSLineNumberErrorKey; errors of
// files carry the path under TSFilePathErrorKey.
class TSPropertyList {
public:
    // The value held by an XML property list, or an invalid QVariant with
    // error filled (TSPropertyListReadCorruptError; for files also
    // TSFileReadNoSuchFileError and TSFileReadUnknownError).
    static QVariant propertyListWithData(const QByteArray& data, TSError* error = nullptr);
    static QVariant propertyListWithContentsOfFile(const QString& path, TSError* error = nullptr);

    // The XML property list of a value; empty, with error filled
    // (TSPropertyListWriteInvalidError, naming the offending part), when the
    // value or something inside it has no property-list form.
    static QByteArray dataWithPropertyList(const QVariant& value, TSError* error = nullptr);
    // Writes the property list atomically (a temporary file in the same folder,
    // then renamed over path): the old file stays whole until the new one is.
    // A failed write is TSFileWriteUnknownError.
    static bool writePropertyListToFile(const QVariant& value, const QString& path, TSError* error = nullptr);

    // True when the value can be written as a property list; otherwise the
    // reason is in error.
    static bool isValidPropertyList(const QVariant& value, TSError* error = nullptr);

    // The value with every part in the type that reading gives back (qint64,
    // double, QVariantMap, QVariantList, UTC QDateTime with whole seconds), so a
    // value compares equal to itself after a write and a read. Invalid when the
    // value has no property-list form.
    static QVariant normalized(const QVariant& value);

    // Nesting deeper than this is refused when reading and writing.
    static constexpr int maximumDepth = 512;
};
