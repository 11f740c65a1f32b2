#include "TSKeychainAccess.h"

#include "TSKeychain.h"

namespace TSKeychainAccess {
namespace {

int statusOf(TSKeychain::Status status)
{
    switch (status) {
    case TSKeychain::Status::Ok:
        return errSecSuccess;
    case TSKeychain::Status::NotFound:
        return errSecItemNotFound;
    case TSKeychain::Status::Unavailable:
        break;
    }
    return errSecNotAvailable;
}

} // namespace

TSError keychainError(int status)
{
    const QString number = QString::number(status);
    QString domain = QStringLiteral("KeychainDomain");
    qint64 code = status;
    QString description;
    switch (status) {
    case errSecDecode:
        description = QStringLiteral("The keychain was unable to decode data given. Error ") + number;
        break;
    case errSecInteractionNotAllowed:
        description = QStringLiteral("Your keychain has faild to give you interaction with it. Please make sure you "
                                     "are a valid user of your keychain. Error ") +
                      number;
        break;
    case errSecItemNotFound:
        description = QStringLiteral("The specified item could not be found in the keychain. Error ") + number;
        break;
    case errSecNotAvailable:
        domain = QStringLiteral("SystemDomain");
        description = QStringLiteral("Failed to write to your keychain. It shows that it is not available. You may "
                                     "need to restart your computer. Error ") +
                      number;
        break;
    default:
        code = 0;
        description = QStringLiteral("Keychain Error");
        break;
    }
    return TSError(domain, code, {{TSLocalizedDescriptionKey, description}});
}

void KeychainAccount::readPassword(QObject* context, ReadCompletion completion) const
{
    TSKeychain::readPassword(serviceName, accountName, context,
                             [completion = std::move(completion)](TSKeychain::Status status, const QString& secret) {
                                 if (!completion)
                                     return;
                                 if (status == TSKeychain::Status::Ok)
                                     completion(secret, TSError());
                                 else
                                     completion(std::nullopt, keychainError(statusOf(status)));
                             });
}

void KeychainAccount::savePassword(const QString& password, QObject* context, Completion completion) const
{
    TSKeychain::writePassword(serviceName, accountName, password, context,
                              [completion = std::move(completion)](TSKeychain::Status status) {
                                  if (completion)
                                      completion(status == TSKeychain::Status::Ok ? TSError()
                                                                                  : keychainError(statusOf(status)));
                              });
}

void KeychainAccount::deletePassword(QObject* context, Completion completion) const
{
    TSKeychain::deletePassword(serviceName, accountName, context,
                               [completion = std::move(completion)](TSKeychain::Status status) {
                                   if (completion)
                                       completion(status == TSKeychain::Status::Ok ? TSError()
                                                                                   : keychainError(statusOf(status)));
                               });
}

} // namespace TSKeychainAccess
