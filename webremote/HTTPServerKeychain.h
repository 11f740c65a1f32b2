#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The web remote's password in the keychain: one generic password per
// user name under the service "Loopwright2". The keychain answers later,
// on the calling thread's event loop.
class HTTPServerKeychain {
public:
    static QString serviceName() { return QStringLiteral("Loopwright2"); }

    // The stored password of the user, or none (not found or no keychain);
    // missing is true when the keychain answered that it holds none.
    static void passwordForHTTPServerWithUsername(const QString& user, QObject* context,
                                                  std::function<void(std::optional<QString> password, bool missing)> completion);
    // Stores (creates or replaces) the password; false when the keychain refused.
    static void setPasswordForHTTPServer(const QString& password, const QString& user, QObject* context,
                                         std::function<void(bool)> completion);

    // Takes the user's password out of the keychain; true when it is gone
    // (also when there was none).
    static void removePasswordForHTTPServer(const QString& user, QObject* context, std::function<void(bool)> completion);

    // A folder of the application's own, private to the user, made when missing.
    static QString applicationTemporaryDirectory();
    // No identities are kept for the web remote.
    static QStringList SSLIdentityAndCertificates() { return {}; }
    // Makes a self-signed server identity (an RSA key of 3072 bits) as a
    // PKCS#12 file in the application's folder, protected by passphrase,
    // which never appears on a command line. Nothing in the program calls it.
    static bool createNewIdentity(const QString& passphrase, QString* path = nullptr, QString* errorText = nullptr);
};
