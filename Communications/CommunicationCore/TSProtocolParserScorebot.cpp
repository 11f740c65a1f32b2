/*
 * Runs a read loop over TCP that asks for one payload at a time. The connect handler sends the
 * greeting and starts the first read; each delivered payload then goes to the delegate before the
 * next is requested. Port and payload length come from the answers in the class declaration, and
 * this code passes on what it gets without buffering it or checking its size.
 */
#include "TSProtocolParserScorebot.h"

#include "TSCommLog.h"
#include "TSTCPNetworkHardwareCommunicator.h"

TSProtocolParserScorebot::TSProtocolParserScorebot()
    : TSProtocolParser(parserClass())
{
}

TSProtocolParserClass TSProtocolParserScorebot::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSProtocolParserScorebot");
    cls.supportedProtocol = QStringLiteral("Scorebot");
    cls.supportedProtocolDescription = QStringLiteral("Receive Scorebot data over the network");
    cls.supportedProtocolIcon = QStringLiteral("scorebotLogo");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSTCPNetworkHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorController;
    // make_shared gives the parser the shared ownership that the base's enable_shared_from_this
    // relies on.
    cls.create = [] { return std::make_shared<TSProtocolParserScorebot>(); };
    return cls;
}

void TSProtocolParserScorebot::networkHardwareDidConnect(TSTCPNetworkHardwareCommunicator* hardware)
{
    qCInfo(lcCommParser, "%s networkHardwareDidConnect", "TSProtocolParserScorebot");
    hardware->writeData(QByteArrayLiteral("ST"), 5.0);
    hardware->readWithTimeout(-1);
}

void TSProtocolParserScorebot::handleData(const QByteArray& data)
{
    TSCommandParams params;
    params.insert(TSApplicationCommandRawDataParamData, data);
    // Nothing the delegate throws may escape: the read handler requests the next payload only
    // after this returns, so an exception would end the loop.
    try {
        sendApplicationCommand(TSApplicationCommandRawData, params);
    } catch (const std::exception& e) {
        qCWarning(lcCommParser, "!! caught %s handing on a Scorebot frame", e.what());
    } catch (...) {
        qCWarning(lcCommParser, "!! caught an unknown exception handing on a Scorebot frame");
    }
}

void TSProtocolParserScorebot::networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                     const QByteArray& data, const QString& identifier)
{
    handleData(data);
    // Requested again on the connection that delivered, whose identifier is a null string for the
    // communicator's own socket.
    hardware->readPayloadOnConnection(identifier, -1);
}

void TSProtocolParserScorebot::networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator* hardware,
                                                                    const QString& identifier)
{
    hardware->readPayloadOnConnection(identifier, -1);
}

#include "moc_TSProtocolParserScorebot.cpp"
