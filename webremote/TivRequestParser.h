#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The web remote's request texts: posted bodies ("key=value" pairs joined
// by "+") and the custom page's query. Outside input: strict, never throws.
class TivRequestParser {
public:
    // Strict percent-decoding: an invalid escape or invalid UTF-8 gives none.
    static std::optional<QString> percentDecoded(const QByteArray& bytes);
    // The pairs of a posted body, none when the body is missing or
    // undecodable. Pieces that are not one "key=value" are skipped, and so
    // are pairs whose value is "null".
    static std::optional<QList<QPair<QString, QString>>> postedPairs(const QByteArray& body);
    // The group index of a custom page's address: the first query item
    // "group" minus 1, else -1.
    static qint64 customGroupIndex(const QString& decodedPath);
};
