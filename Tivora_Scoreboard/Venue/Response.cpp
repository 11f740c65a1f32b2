#include "Response.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Reads one required member, or names what is wrong with it.
class Reader {
public:
    Reader(const QJsonObject& object, QString path) : m_object(object), m_path(std::move(path)) {}

    bool string(const char* key, QString& out, QString* error) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!check(key, value, value.isString(), "a string", error))
            return false;
        out = value.toString();
        return true;
    }
    bool number(const char* key, float& out, QString* error) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!check(key, value, value.isDouble(), "a number", error))
            return false;
        out = float(value.toDouble());
        return true;
    }
    std::optional<Reader> object(const char* key, QString* error) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!check(key, value, value.isObject(), "an object", error))
            return std::nullopt;
        return Reader(value.toObject(), m_path + QLatin1String(key) + QLatin1Char('.'));
    }

private:
    bool check(const char* key, const QJsonValue& value, bool ok, const char* kind, QString* error) const
    {
        if (ok)
            return true;
        if (error)
            *error = value.isUndefined()
                         ? QStringLiteral("keyNotFound: \"%1%2\"").arg(m_path, QLatin1String(key))
                         : QStringLiteral("typeMismatch: \"%1%2\" is not %3").arg(m_path, QLatin1String(key),
                                                                                   QLatin1String(kind));
        return false;
    }

    QJsonObject m_object;
    QString m_path;
};

} // namespace

std::optional<Response> Response::decode(const QByteArray& body, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? QStringLiteral("dataCorrupted: ") + parseError.errorString()
                         : QStringLiteral("typeMismatch: the message is not an object");
        return std::nullopt;
    }
    const Reader root(document.object(), QString());
    Response response;
    if (!root.string("createdAtDateTime", response.createdAtDateTime, error) ||
        !root.string("updatedAtDateTime", response.updatedAtDateTime, error) ||
        !root.string("uuid", response.uuid, error) || !root.string("message", response.message, error) ||
        !root.number("revision", response.revision, error))
        return std::nullopt;
    const std::optional<Reader> software = root.object("software", error);
    if (!software || !software->string("name", response.software.name, error) ||
        !software->string("version", response.software.version, error))
        return std::nullopt;
    const std::optional<Reader> speed = root.object("speed", error);
    if (!speed || !speed->number("mph", response.speed.mph, error) || !speed->number("kph", response.speed.kph, error) ||
        !speed->number("mps", response.speed.mps, error))
        return std::nullopt;
    return response;
}
