#pragma once

#include <QList>
#include <QString>

#include <optional>

// Name ordering, Bonjour names, index-path texts and size texts.

// Orders two names as a person would: case and accents ignored, digit runs
// compared by value ("Clip 9" before "Clip 10"); names equal that way are
// ordered by a full comparison, so the order is total. <0, 0 or >0.
int TSLogicalNameCompare(const QString& a, const QString& b);
// The same with the extensions of both names removed.
int TSLogicalFilenameCompare(const QString& a, const QString& b);
// The receiver without its extension against the whole other name.
int TSLogicalCompare(const QString& receiver, const QString& other);

// The text without any of the characters in set.
QString TSStringByRemovingCharactersInSet(const QString& text, const QString& set,
                                          Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

// Bonjour service and host names. A renamed service ends " (2)" (or " #2",
// as avahi renames); a renamed host ends "-2".
QString TSStringByRemovingBonjourSuffixFromName(const QString& name);
QString TSStringByRemovingBonjourSuffixFromHostName(const QString& name);
// The name without port, ".local" and numeric suffix.
QString TSBonjourBaseName(const QString& name);
// The numeric suffix; none when there is none.
std::optional<qint64> TSBonjourSuffixNumber(const QString& name);
// The base name, with "-<n>" when there was a suffix.
QString TSURLSafeHostNameForBonjourName(const QString& name);

// An index path of any length as text: "0.3.1". Reading splits at "." and
// reads each part's leading integer (0 when there is none, so "" is the
// path 0); negative parts read as 0.
QString TSIndexPathStringRepresentation(const QList<quint64>& indexPath);
QList<quint64> TSIndexPathFromRepresentation(const QString& text);

// Size texts, "%4.2f <unit>": "1.50 KB", "512.00 B". Bytes have capital
// units (B, KB, MB, GB), bits small ones (b, Kb, Mb, Gb). Counts are 64-bit.
QString TSFormattedStringWithMultiplier(qint64 value, qint64 multiplier, bool capitalizeForBytes);
QString TSFormattedBase2ByteString(qint64 value);
QString TSFormattedBase10ByteString(qint64 value);
QString TSFormattedBase2BitString(qint64 value);
QString TSFormattedBase10BitString(qint64 value);
