#include "TSProtocolParserSonyBVS.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSProtocolCommands.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <QCoreApplication>

using namespace TSProtocolCommands;

TSProtocolParserSonyBVS::TSProtocolParserSonyBVS() : TSProtocolParser(parserClass())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

TSProtocolParserClass TSProtocolParserSonyBVS::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserSonyBVS");
    cls.supportedProtocol = QStringLiteral("Sony BVS");
    cls.supportedProtocolDescription = QStringLiteral("Control a video switcher using the Sony BVS protocol.");
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameNetwork");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSSerialHardwareCommunicator"),
                                          QStringLiteral("TSUDPNetworkHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorController;
    cls.create = [] { return std::make_shared<TSProtocolParserSonyBVS>(); };
    return cls;
}

QVariantMap TSProtocolParserSonyBVS::protocolCommands() const
{
    if (m_commands.isEmpty())
        m_commands = table({
            command(1, QStringLiteral("Fade To Black"), QStringLiteral("Performs a Fade to Black"), QStringLiteral("0400968030")),
            command(2, QStringLiteral("Key On"), QStringLiteral("Turns the Key On"), QStringLiteral("0301DA10")),
            command(3, QStringLiteral("Key Off"), QStringLiteral("Turns the Key off"), QStringLiteral("03019A10")),
            command(4, QStringLiteral("DSK On"), QStringLiteral("Turns the DSK On"), QStringLiteral("0300DA10")),
            command(5, QStringLiteral("DSK Off"), QStringLiteral("Turns the DSK off"), QStringLiteral("03009A10")),
        });
    return m_commands;
}

void TSProtocolParserSonyBVS::sendProtocolCommand(const QVariantMap& cmd)
{
    if (!writeHexCommand(this, cmd, [this](const QByteArray& data) { writeData(data); }))
        qCWarning(lcCommParser, "Sony BVS: the command %s is not hexadecimal",
                  qPrintable(cmd.value(TSProtocolCommandKeyDisplayName).toString()));
}

void TSProtocolParserSonyBVS::writeData(const QByteArray& data)
{
    const auto communicator = hardwareCommunicator();
    if (!communicator)
        return;
    const QString className = communicator->className();
    if (className == QLatin1String("TSSerialHardwareCommunicator")) {
        if (auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(communicator))
            serial->writeData(data);
    } else if (className == QLatin1String("TSUDPNetworkHardwareCommunicator")) {
        if (auto udp = std::dynamic_pointer_cast<TSUDPNetworkHardwareCommunicator>(communicator))
            udp->writeData(data, 5);
    } else {
        qCWarning(lcCommParser, "unknown hardware class: %s", qPrintable(className));
    }
}

void TSProtocolParserSonyBVS::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware)
{
    qCInfo(lcCommParser, "serial port connected");
    hardware->read();
}

void TSProtocolParserSonyBVS::serialPortDidDisconnectForSerialHardware(TSSerialHardwareCommunicator*)
{
    qCInfo(lcCommParser, "serial port disconnected");
}

void TSProtocolParserSonyBVS::networkHardwareReadData(TSUDPNetworkHardwareCommunicator*, const QByteArray& data)
{
    qCInfo(lcCommParser, "UDP read %s", qPrintable(tsCommDataDescription(data)));
}

void TSProtocolParserSonyBVS::udpDidConnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*)
{
    qCInfo(lcCommParser, "UDP connected");
}

void TSProtocolParserSonyBVS::udpDidDisconnectForNetworkHardware(TSUDPNetworkHardwareCommunicator*)
{
    qCInfo(lcCommParser, "UDP disconnected");
}

#include "moc_TSProtocolParserSonyBVS.cpp"
