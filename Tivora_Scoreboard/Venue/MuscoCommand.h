#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One lighting command of the operator: the name shown in the command table,
// the macro editor's chooser and the test panel, and the UDP text sent to the
// lighting controller (datagram texts separated by commas).
struct MuscoCommand {
    QString timelineName;
    QString udpString;

    friend bool operator==(const MuscoCommand&, const MuscoCommand&) = default;

    // The two member names of the stored form; no other text is a key.
    enum class CodingKey { timelineName, udpString };
    static std::optional<CodingKey> codingKey(const QString& text);
    static QString codingKeyText(CodingKey key);

    // The commands file: a JSON array of objects with the two string members.
    // Reading fails as a whole (nothing, error filled) when the top level is
    // not an array or an element is not an object, lacks a member or holds a
    // non-string there; other members are ignored.
    static std::optional<QList<MuscoCommand>> decodeList(const QByteArray& json, QString* error = nullptr);
    // Compact JSON, no white space added.
    static QByteArray encodeList(const QList<MuscoCommand>& commands);
};
