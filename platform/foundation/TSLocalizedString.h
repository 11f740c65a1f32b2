#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The main bundle's string for key in table ("Localizable" when empty); a
// missing key gives value, or the key itself when value is empty.
QString TSLocalizedString(const QString& key, const QString& table = QString(), const QString& value = QString());

// The short forms a file's texts use (`using TSLocalized::L;`): a key from
// the main table, and a key with its English text for a missing key.
namespace TSLocalized {
inline QString L(const char* key) { return TSLocalizedString(QString::fromLatin1(key)); }
inline QString L(const QString& key) { return TSLocalizedString(key); }
inline QString L(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}
} // namespace TSLocalized

// Reads a strings table: `"key" = "value";` entries with C-style comments,
// backslash escapes (\" \\ \n \t \r \uXXXX \UXXXX and octal), unquoted simple
// words, and `"key";` for a key that is its own value. UTF-8, or UTF-16 with a
// byte-order mark. On a syntax error the entries before it are kept and error
// (when given) names the line.
QHash<QString, QString> TSParseStringsTable(const QByteArray& data, QString* error = nullptr);
