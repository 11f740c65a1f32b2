#pragma once

#include <QLoggingCategory>
#include <QString>

#include "TSError.h"

Q_DECLARE_LOGGING_CATEGORY(lcQorMX)

// Errors of the Art-Net and sACN library.
inline const QString QorMXErrorDomain = QStringLiteral("com.varnhem.QorMX");

enum QorMXErrorCode : qint64 {
    QorMXErrorSendFailed = 1,        // the sending socket closed with an error
    QorMXErrorReceiveFailed = 2,     // the receiving socket closed with an error
    QorMXErrorCannotReceive = 3,     // binding or starting the receiving socket failed
    QorMXErrorBroadcastFailed = 4,   // the sending socket refused broadcast
    QorMXErrorNotAnAddress = 10,     // text that is not an address of the family
    QorMXErrorAddressParser = 11,    // the system's address parser failed
};
