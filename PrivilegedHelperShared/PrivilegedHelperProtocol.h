#pragma once

#include <functional>

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "HelperError.h"

// The calls the tool serves. Every reply handler is called exactly once; a
// null error means success.
class PrivilegedHelperProtocol {
public:
    using Completion = std::function<void(const HelperError& error)>;
    using VersionReply = std::function<void(const QString& version)>;

    virtual ~PrivilegedHelperProtocol() = default;

    virtual void getVersionWithCompletion(VersionReply reply) = 0;
    virtual void removeItemAt(const QUrl& url, Completion completion) = 0;
    virtual void copyItemAt(const QUrl& source, const QUrl& destination, Completion completion) = 0;
    virtual void moveItemAt(const QUrl& source, const QUrl& destination, Completion completion) = 0;
    virtual void createDirectoryAt(const QUrl& url, bool withIntermediateDirectories,
                                   const QVariantMap& attributes, Completion completion) = 0;
    virtual void setAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion) = 0;
};

// The calls the application serves for the tool on the same connection.
class PrivilegedHelperAppProtocol {
public:
    virtual ~PrivilegedHelperAppProtocol() = default;
    virtual void logWithMessage(const QString& message) = 0;
    virtual void logWithError(const QString& message) = 0;
};
