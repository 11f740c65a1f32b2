#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Generic-password items of the user's keychain (the Secret Service on
// D-Bus), by service and account. Every call is asynchronous: the completion
// runs later on the calling thread's event loop. The plain-text fallback of
// the keychain library is never enabled, and secrets are never logged.
namespace TSKeychain {

enum class Status {
    Ok,
    NotFound,   // no such item
    Unavailable // no keychain service, access refused, or another failure
};

using ReadCompletion = std::function<void(Status status, const QString& secret)>;
using Completion = std::function<void(Status status)>;

// context ends the call's completion early when it is destroyed first.
void readPassword(const QString& service, const QString& account, QObject* context, ReadCompletion completion);
void writePassword(const QString& service, const QString& account, const QString& secret, QObject* context,
                   Completion completion);
void deletePassword(const QString& service, const QString& account, QObject* context, Completion completion);

// While held, calls wait, in order, and start on their own threads once
// released: the program holds them from launch to its first output frame,
// so that starting the keychain service does not delay that frame. Not held
// unless asked.
void holdCalls();
void releaseCalls();

} // namespace TSKeychain
