#pragma once

#include <QSslConfiguration>
#include <QString>

// The TLS identity of the HTTPS API: a PKCS#12 file and its pass phrase, both
// settings. The user default "apiHTTPSIdentityFile" names the file; when it
// is empty the installation's own identity is used, made on first use as a
// self-signed certificate for localhost and 127.0.0.1 and kept in the
// preferences folder with owner-only permissions. "apiHTTPSIdentityPassphrase"
// holds the pass phrase; for the installation's own identity a random one is
// made with it when the setting is empty.
namespace TSAPIIdentity {

QString installationIdentityPath();

// A server-side TLS configuration from the configured identity; a null
// configuration with errorText filled when it cannot be loaded or made.
QSslConfiguration serverConfiguration(QString* errorText = nullptr);

// Writes a new self-signed identity to path (atomically, mode 0600).
bool makeSelfSignedIdentity(const QString& path, const QString& passphrase, QString* errorText = nullptr);

} // namespace TSAPIIdentity
