#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The parts of the AMQP URI of the venue's broker that carries the Hawk-Eye
// feed: the user defaults URIScheme ("amqp" or "amqps"), URIUser, URIHost,
// URIPort, URIVirtualHost and URIVenueQueueName, and the password kept in the
// keychain (service "com.tessmoor.HawkEye", the user as account).
struct HEURLComponents {
    QString scheme;
    QString user;
    QString password;
    QString host;
    qint64 port = 0;
    QString virtualHost;
    QString venueQueueName;

    // The record from the standard user defaults and the keychain; none when
    // a setting or the password is missing (a keychain error is printed).
    // The completion runs later, on the calling thread, unless context is gone.
    static void fromUserDefaults(QObject* context, std::function<void(std::optional<HEURLComponents>)> completion);

    // scheme://user:password@host:port/virtualHost, each part percent-escaped
    // as its place needs ("/" in the virtual host stays).
    QUrl makeURLComponents() const;

    friend bool operator==(const HEURLComponents&, const HEURLComponents&) = default;
};
