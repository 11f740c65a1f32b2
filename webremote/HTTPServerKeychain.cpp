/*
 * Passes password reads, writes and deletions to TSKeychain under one service name, and has
 * TSAPIIdentity write a self-signed identity file. Each password method wraps the caller's
 * callback in a lambda that owns it and reduces the keychain's status to the simple answer the
 * callback takes. The class keeps no state of its own.
 */
#include "HTTPServerKeychain.h"

#include "TSAPIIdentity.h"
#include "TSKeychain.h"
#include "TSPaths.h"

#include <QDir>

void HTTPServerKeychain::passwordForHTTPServerWithUsername(const QString& user, QObject* context,
                                                           std::function<void(std::optional<QString>, bool)> completion)
{
    // Ok gives the secret and false, NotFound gives no value and true, and another status gives no
    // value and false, so a caller can tell a missing password from a failed read.
    TSKeychain::readPassword(serviceName(), user, context,
                             [completion = std::move(completion)](TSKeychain::Status status, const QString& secret) {
                                 completion(status == TSKeychain::Status::Ok ? std::optional(secret) : std::nullopt,
                                            status == TSKeychain::Status::NotFound);
                             });
}

void HTTPServerKeychain::setPasswordForHTTPServer(const QString& password, const QString& user, QObject* context,
                                                  std::function<void(bool)> completion)
{
    TSKeychain::writePassword(serviceName(), user, password, context,
                              [completion = std::move(completion)](TSKeychain::Status status) {
                                  completion(status == TSKeychain::Status::Ok);
                              });
}

void HTTPServerKeychain::removePasswordForHTTPServer(const QString& user, QObject* context,
                                                     std::function<void(bool)> completion)
{
    TSKeychain::deletePassword(serviceName(), user, context, [completion = std::move(completion)](TSKeychain::Status status) {
        // NotFound counts as success, so removing the same user twice reports true both times.
        completion(status == TSKeychain::Status::Ok || status == TSKeychain::Status::NotFound);
    });
}

QString HTTPServerKeychain::applicationTemporaryDirectory()
{
    const QString folder = TSPaths::cachesFolder() + QStringLiteral("/Tivora-Scoreboard/WebRemote");
    TSPaths::makeFolder(folder);
    return folder;
}

bool HTTPServerKeychain::createNewIdentity(const QString& passphrase, QString* path, QString* errorText)
{
    // The file name is fixed, so each call aims at the same file.
    const QString file = applicationTemporaryDirectory() + QStringLiteral("/certificate.p12");
    if (!TSAPIIdentity::makeSelfSignedIdentity(file, passphrase, errorText))
        return false;
    // The caller's path is set only after success and stays untouched on failure.
    if (path)
        *path = file;
    return true;
}
