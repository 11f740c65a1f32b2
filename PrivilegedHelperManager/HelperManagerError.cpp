#include "HelperManagerError.h"

namespace HelperManagerError {

HelperError make(Code code, const QString& message)
{
    HelperError error;
    error.domain = domain;
    error.code = code;
    QString description;
    switch (code) {
    case authorizationFailed:
        description = QStringLiteral("Unable to get authorization to install helper tool.");
        error.userInfo.insert(HelperError::failureReasonKey, message);
        break;
    case blessingFailed:
        description = QStringLiteral("Unable to register helper tool.");
        error.userInfo.insert(HelperError::failureReasonKey, message);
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
    error.userInfo.insert(HelperError::descriptionKey, description);
    return error;
}

} // namespace HelperManagerError
