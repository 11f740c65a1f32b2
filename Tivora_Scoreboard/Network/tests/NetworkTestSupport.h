#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "TSPrivateKeychain.h"

// Stores or removes the API token synchronously through the keychain; false
// when the keychain does not answer.
bool setKeychainToken(const std::optional<QString>& token);

struct RawResponse {
    int status = 0;          // 0: no answer (closed or timed out)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool closed = false;     // the server closed the connection
    QByteArray header(const QByteArray& name) const;
};

// Sends bytes to 127.0.0.1:port on one connection and reads one answer.
// host: the address connected to (this computer's other addresses too).
RawResponse rawExchange(quint16 port, const QByteArray& bytes, int timeoutMs = 3000, bool tls = false,
                        const QString& host = QStringLiteral("127.0.0.1"));
// An IPv4 address of this computer that is not loopback, or none: a client
// connecting to it reaches only servers listening beyond loopback.
std::optional<QString> otherLocalAddress();

// A GET with optional extra header lines ("Name: value").
RawResponse httpGet(quint16 port, const QByteArray& target, const QList<QByteArray>& headerLines = {},
                    const QByteArray& method = "GET", bool tls = false);

// The header line "Authorization: Digest ..." answering a server's digest
// challenge (its WWW-Authenticate value) for method and uri, with nonce count nc.
QByteArray digestAuthorization(const QByteArray& challenge, const QByteArray& user, const QByteArray& password,
                               const QByteArray& method, const QByteArray& uri, const QByteArray& nc = "00000001");
