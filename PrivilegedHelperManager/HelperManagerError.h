#pragma once

#include <QString>

#include "HelperError.h"
#include "TSError.h"

// Failures of the application's helper client, in the domain
// "HelperManagerError". Errors of the helper tool itself pass unchanged.
namespace HelperManagerError {

inline const QString domain = QStringLiteral("HelperManagerError");

enum Code {
    authorizationFailed = -1,
    blessingFailed = -2,
    unknownConnectionError = -3,
    connectionError = -4,
    unknownInstallError = -5,
    unknown = -6,
    timeout = -7,
    incorrectVersion = -8,
    helperNotInstalled = -9,
    installationFailed = -10,
};

// The error of a case. message is the failure reason of authorizationFailed
// and blessingFailed, the text after "Connection error: " of connectionError
// and the underlying description of unknownInstallError.
TSError make(Code code, const QString& message = QString());

// An error of the tool or of a file operation, as the application's error.
TSError fromHelperError(const HelperError& error);
// EACCES or EPERM: the user may not do this, root may.
bool isPermissionError(const TSError& error);

} // namespace HelperManagerError
