/*
 * Builds the errors that the helper client reports. A case becomes a TSError whose code is the
 * enum value and whose user info holds a fixed English description, while an error of the tool
 * keeps its own domain, code and user info. The permission test looks for the POSIX domain, so it
 * answers about errors carried over and not about the client's own cases.
 */
#include "HelperManagerError.h"

#include <cerrno>

namespace HelperManagerError {

TSError make(Code code, const QString& message)
{
    QVariantMap userInfo;
    QString description;
    switch (code) {
    case authorizationFailed:
        description = QStringLiteral("Unable to get authorization to install helper tool.");
        // The description stays fixed here; the caller's message goes into the failure reason
        // instead.
        userInfo.insert(TSLocalizedFailureReasonErrorKey, message);
        break;
    case blessingFailed:
        description = QStringLiteral("Unable to register helper tool.");
        userInfo.insert(TSLocalizedFailureReasonErrorKey, message);
        break;
    case unknownConnectionError:
        description = QStringLiteral("Unknown connection error.");
        break;
    case connectionError:
        description = QStringLiteral("Connection error: ") + message;
        break;
    case unknownInstallError:
        description = QStringLiteral("Unknown install error: ") + message;
        break;
    case unknown:
        description = QStringLiteral("Unknown error.");
        break;
    case timeout:
        description = QStringLiteral("Connection to helper service timedout");
        break;
    case incorrectVersion:
        description = QStringLiteral("Incorrect helper version installed. Needs update.");
        break;
    case helperNotInstalled:
        description = QStringLiteral("Helper not installed.");
        break;
    case installationFailed:
        description = QStringLiteral("Helper installation failed");
        break;
    }
    userInfo.insert(TSLocalizedDescriptionKey, description);
    return TSError(domain, code, userInfo);
}

TSError fromHelperError(const HelperError& error)
{
    // A null error means success and has to stay null for callers that test isNull.
    if (error.isNull())
        return TSError();
    return TSError(error.domain, error.code, error.userInfo);
}

bool isPermissionError(const TSError& error)
{
    return error.domain() == HelperError::posixDomain && (error.code() == EACCES || error.code() == EPERM);
}

} // namespace HelperManagerError
