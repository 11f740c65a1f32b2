/*
 * Converts lighting commands to and from a JSON array. Both directions take the member names from
 * codingKeyText(), so a written list can be read back. Decoding checks the syntax, the array, then
 * each entry and its members, and the first failure ends it with one of two messages.
 */
#include "MuscoCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void setError(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

const QString notInCorrectFormat = QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
const QString missing = QStringLiteral("The data couldn\u2019t be read because it is missing.");

} // namespace

std::optional<MuscoCommand::CodingKey> MuscoCommand::codingKey(const QString& text)
{
    if (text == QLatin1String("timelineName"))
        return CodingKey::timelineName;
    if (text == QLatin1String("udpString"))
        return CodingKey::udpString;
    return std::nullopt;
}

QString MuscoCommand::codingKeyText(CodingKey key)
{
    return key == CodingKey::timelineName ? QStringLiteral("timelineName") : QStringLiteral("udpString");
}

std::optional<QList<MuscoCommand>> MuscoCommand::decodeList(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // An empty array passes and yields an empty list, which callers must tell apart from nullopt,
    // the sign of failure.
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        setError(error, notInCorrectFormat);
        return std::nullopt;
    }
    QList<MuscoCommand> commands;
    const QJsonArray array = document.array();
    commands.reserve(array.size());
    for (const QJsonValue& entry : array) {
        if (!entry.isObject()) {
            setError(error, notInCorrectFormat);
            return std::nullopt;
        }
        const QJsonObject object = entry.toObject();
        MuscoCommand command;
        // The name is checked first, so an entry holding only a numeric timelineName reports the
        // wrong format, not the missing udpString.
        for (const CodingKey key : {CodingKey::timelineName, CodingKey::udpString}) {
            const QJsonValue value = object.value(codingKeyText(key));
            // Undefined means the member is absent. A JSON null is present but no string, so it
            // falls to the format error below.
            if (value.isUndefined()) {
                setError(error, missing);
                return std::nullopt;
            }
            if (!value.isString()) {
                setError(error, notInCorrectFormat);
                return std::nullopt;
            }
            (key == CodingKey::timelineName ? command.timelineName : command.udpString) = value.toString();
        }
        commands.append(command);
    }
    return commands;
}

// An empty list gives "[]", which decodeList() reads as an empty list again.
QByteArray MuscoCommand::encodeList(const QList<MuscoCommand>& commands)
{
    QJsonArray array;
    for (const MuscoCommand& command : commands) {
        QJsonObject object;
        object.insert(codingKeyText(CodingKey::timelineName), command.timelineName);
        object.insert(codingKeyText(CodingKey::udpString), command.udpString);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
