/*
 * Offers a small fixed table of commands stored as hexadecimal text and writes a chosen one as raw
 * bytes to the serial communicator. The conversion and any timed splitting are left to
 * writeHexCommand, which hands each piece back through a callback. The port events are logged, and
 * a connection also starts reading.
 */
#include "TSProtocolParserGVG100.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSProtocolCommands.h"
#include "TSSerialHardwareCommunicator.h"

#include <QCoreApplication>

using namespace TSProtocolCommands;

// The parser serves as the context object for timed pieces, so it moves to the application's
// thread; with no application object it stays where it was created.
TSProtocolParserGVG100::TSProtocolParserGVG100() : TSProtocolParser(parserClass())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserClass TSProtocolParserGVG100::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserGVG100");
    cls.supportedProtocol = QStringLiteral("GVG100");
    cls.supportedProtocolDescription = QString();
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSSerialHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorController;
    cls.create = [] { return std::make_shared<TSProtocolParserGVG100>(); };
    return cls;
}

QVariantMap TSProtocolParserGVG100::protocolCommands() const
{
    // The table is built on the first call and then reused. Each format has two digits per byte,
    // so 0300FB1F is sent as the four bytes 03 00 FB 1F.
    if (m_commands.isEmpty())
        m_commands = table({
            command(1, QStringLiteral("Fade To Black"), QStringLiteral("Performs a Fade to Black"), QStringLiteral("0300FB1F")),
            command(13, QStringLiteral("DSK Toggle"), QStringLiteral("Turns the DSK off"), QStringLiteral("0301FB0D")),
        });
    return m_commands;
}

void TSProtocolParserGVG100::sendProtocolCommand(const QVariantMap& cmd)
{
    // Pieces of a split command may be written after this method has returned. The weak pointer
    // ties them to the communicator in use now, without keeping it alive.
    const std::weak_ptr<TSHardwareCommunicator> through = hardwareCommunicator();
    // True means that the text was accepted, not that bytes reached a port: the callback silently
    // skips a communicator that is gone or is not a serial one.
    const bool written = writeHexCommand(this, cmd, [through](const QByteArray& data) {
        if (auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(through.lock()))
            serial->writeData(data);
    });
    if (!written)
        qCWarning(lcCommParser, "GVG100: the command %s is not hexadecimal",
                  qPrintable(cmd.value(TSProtocolCommandKeyDisplayName).toString()));
}

void TSProtocolParserGVG100::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware)
{
    qCInfo(lcCommParser, "serial port connected");
    hardware->read();
}

void TSProtocolParserGVG100::serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    qCInfo(lcCommParser, "serial port disconnected");
}

#include "moc_TSProtocolParserGVG100.cpp"
