/*
 * Finds the DMX side of the attached parser and supplies a default sendDMXData that logs a warning
 * and drops the frame.
 */
#include "TSDMXHardwareCommunicator.h"

#include "TSCommLog.h"
#include "TSDMXProtocolParser.h"
#include "TSProtocolParser.h"

std::shared_ptr<TSDMXProtocolParser> TSDMXHardwareCommunicator::dmxParser() const
{
    // A cast between separate bases, hence dynamic; it gives null when no parser is attached.
    return std::dynamic_pointer_cast<TSDMXProtocolParser>(parser());
}

void TSDMXHardwareCommunicator::sendDMXData(const QByteArray&)
{
    qCWarning(lcCommParser, "%s needs to be implemented", "sendDMXData");
}

#include "moc_TSDMXHardwareCommunicator.cpp"
