#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// OAuth 1.0a request signing (HMAC-SHA1, RFC 5849) for the social
// connections. Secrets stay in memory; nothing here logs them.
namespace TSOAuth {

struct Consumer {
    QString key;
    QString secret;
};

struct Token {
    QString key;
    QString secret;
    QString verifier;
    bool isValid() const { return !key.isEmpty(); }
    // "oauth_token=...&oauth_token_secret=..." (form encoded); invalid when
    // the token key is missing.
    static Token fromFormEncoded(const QString& body);
};

using Parameters = QList<QPair<QString, QString>>;

// RFC 3986 percent-encoding: everything but letters, digits and "-._~".
QString encode(const QString& text);
// The pairs of a form-encoded text, decoded ("+" is a space).
Parameters decodeForm(const QString& text);

// The signature base string and the signature of a request: method, the
// URL (its query is part of the parameters), the form body's parameters and
// the oauth_* parameters.
QString signatureBaseString(const QByteArray& method, const QUrl& url, const Parameters& parameters);
QString signature(const QString& baseString, const QString& consumerSecret, const QString& tokenSecret);

// The Authorization header value for a request; extra holds further oauth_*
// parameters (oauth_callback, oauth_verifier). nonce and timestamp are made
// when empty.
QByteArray authorizationHeader(const QByteArray& method, const QUrl& url, const Parameters& bodyParameters,
                               const Consumer& consumer, const Token& token, const Parameters& extra = {},
                               QString nonce = QString(), QString timestamp = QString());

// The oauth_* parameters of an Authorization header, decoded.
Parameters parseAuthorizationHeader(const QByteArray& header);

} // namespace TSOAuth
