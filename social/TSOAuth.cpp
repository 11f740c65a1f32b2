#include "TSOAuth.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>

namespace TSOAuth {

QString encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(), QByteArray()));
}

Parameters decodeForm(const QString& text)
{
    Parameters pairs;
    for (const QString& part : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        QString name = eq < 0 ? part : part.left(eq);
        QString value = eq < 0 ? QString() : part.mid(eq + 1);
        name.replace(QLatin1Char('+'), QLatin1Char(' '));
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        pairs.append({QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return pairs;
}

Token Token::fromFormEncoded(const QString& body)
{
    Token token;
    for (const auto& [name, value] : decodeForm(body.trimmed())) {
        if (name == QLatin1String("oauth_token"))
            token.key = value;
        else if (name == QLatin1String("oauth_token_secret"))
            token.secret = value;
    }
    return token;
}

QString signatureBaseString(const QByteArray& method, const QUrl& url, const Parameters& parameters)
{
    Parameters all = parameters;
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        all.append({name, value});
    QList<QPair<QString, QString>> encoded;
    for (const auto& [name, value] : all)
        encoded.append({encode(name), encode(value)});
    std::sort(encoded.begin(), encoded.end());
    QStringList joined;
    for (const auto& [name, value] : encoded)
        joined << name + QLatin1Char('=') + value;
    QUrl base = url;
    base.setQuery(QString());
    base.setFragment(QString());
    QString baseURL = base.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded);
    return QString::fromLatin1(method.toUpper()) + QLatin1Char('&') + encode(baseURL) + QLatin1Char('&')
           + encode(joined.join(QLatin1Char('&')));
}

QString signature(const QString& baseString, const QString& consumerSecret, const QString& tokenSecret)
{
    const QByteArray key = (encode(consumerSecret) + QLatin1Char('&') + encode(tokenSecret)).toLatin1();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(baseString.toUtf8(), key, QCryptographicHash::Sha1).toBase64());
}

QByteArray authorizationHeader(const QByteArray& method, const QUrl& url, const Parameters& bodyParameters,
                               const Consumer& consumer, const Token& token, const Parameters& extra, QString nonce,
                               QString timestamp)
{
    if (nonce.isEmpty()) {
        const quint64 a = QRandomGenerator::system()->generate64();
        const quint64 b = QRandomGenerator::system()->generate64();
        nonce = QString::number(a, 16) + QString::number(b, 16);
    }
    if (timestamp.isEmpty())
        timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    Parameters oauth{{QStringLiteral("oauth_consumer_key"), consumer.key},
                     {QStringLiteral("oauth_nonce"), nonce},
                     {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                     {QStringLiteral("oauth_timestamp"), timestamp},
                     {QStringLiteral("oauth_version"), QStringLiteral("1.0")}};
    if (token.isValid())
        oauth.append({QStringLiteral("oauth_token"), token.key});
    oauth.append(extra);
    const QString base = signatureBaseString(method, url, oauth + bodyParameters);
    oauth.append({QStringLiteral("oauth_signature"), signature(base, consumer.secret, token.secret)});
    QStringList parts;
    for (const auto& [name, value] : oauth)
        parts << encode(name) + QStringLiteral("=\"") + encode(value) + QLatin1Char('"');
    return "OAuth " + parts.join(QStringLiteral(", ")).toLatin1();
}

Parameters parseAuthorizationHeader(const QByteArray& header)
{
    Parameters result;
    QString text = QString::fromLatin1(header).trimmed();
    if (!text.startsWith(QLatin1String("OAuth ")))
        return result;
    text = text.mid(6);
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString value = part.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        result.append({QUrl::fromPercentEncoding(part.left(eq).toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return result;
}

} // namespace TSOAuth
