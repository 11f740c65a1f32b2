#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "TSError.h"

// Generic-password items of the user's keychain by service and account, with
// the errors the venue links report. The calls are asynchronous (the keychain
// service answers over D-Bus): each completion runs once, later, on the
// calling thread's event loop, and not at all when context is gone by then.
namespace TSKeychainAccess {

// The statuses of the keychain errors.
enum : int {
    errSecSuccess = 0,
    errSecDecode = -26275,
    errSecInteractionNotAllowed = -25308,
    errSecItemNotFound = -25300,
    errSecNotAvailable = -25291,
};

// The error of a keychain status, with its description in the user info.
TSError keychainError(int status);

struct KeychainAccount {
    QString serviceName;
    QString accountName;

    using ReadCompletion = std::function<void(std::optional<QString> password, const TSError& error)>;
    using Completion = std::function<void(const TSError& error)>; // a null error on success

    void readPassword(QObject* context, ReadCompletion completion) const;
    // Stores the password, replacing one stored before.
    void savePassword(const QString& password, QObject* context, Completion completion) const;
    // A missing item is the item-not-found error.
    void deletePassword(QObject* context, Completion completion) const;
};

// The service of the Hawk-Eye feed's password; the account is the AMQP user.
inline const QString kHawkEyeService = QStringLiteral("com.tessmoor.HawkEye");
inline KeychainAccount hawkEyeAccount(const QString& user) { return KeychainAccount{kHawkEyeService, user}; }

} // namespace TSKeychainAccess
