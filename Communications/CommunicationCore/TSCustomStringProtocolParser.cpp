/*
 * Turns bytes received over a serial line or UDP into application commands. Both inputs end in
 * handleData(), which decodes the bytes, asks the mapping controller for a command and sends it
 * on; UDP data is first queued to the main thread. Data that is not valid UTF-8, or that matches
 * no row, is dropped silently.
 */
#include "TSCustomStringProtocolParser.h"

#include "TSCommLog.h"
#include "TSCustomStringMappingController.h"
#include "TSSerialHardwareCommunicator.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QThread>

TSCustomStringProtocolParser::TSCustomStringProtocolParser()
    : TSProtocolParser(parserClass())
{
}

TSProtocolParserClass TSCustomStringProtocolParser::parserClass()
{
    TSProtocolParserClass cls;
    cls.className = QStringLiteral("TSCustomStringProtocolParser");
    cls.supportedProtocol = QStringLiteral("Custom");
    cls.supportedProtocolDescription = QStringLiteral("User defined string based protocol");
    cls.supportedProtocolIcon = QStringLiteral("NSImageNameApplicationIcon");
    cls.supportedHardwareCommunicators = {QStringLiteral("TSUDPNetworkHardwareCommunicator"),
                                          QStringLiteral("TSSerialHardwareCommunicator")};
    cls.protocolBehaviorMask = TSProtocolBehaviorDevice;
    cls.create = [] { return std::make_shared<TSCustomStringProtocolParser>(); };
    return cls;
}

void TSCustomStringProtocolParser::serialPortDidConnectForSerialHardware(TSSerialHardwareCommunicator* hardware)
{
    // Starts the chain of reads; serialHardwareReadData() asks for the next one each time, whether
    // or not the text matched.
    hardware->read();
}

void TSCustomStringProtocolParser::serialHardwareReadData(TSSerialHardwareCommunicator* hardware, const QByteArray& data)
{
    handleData(data);
    hardware->read();
}

void TSCustomStringProtocolParser::networkHardwareReadData(TSUDPNetworkHardwareCommunicator*, const QByteArray& data)
{
    qCInfo(lcCommParser, "%s", qPrintable(tsCommDataDescription(data)));
    // The table and the interpreter belong to the main thread.
    std::weak_ptr<TSProtocolParser> weak = weak_from_this();
    // The call runs later, when the parser may be gone. The weak pointer lets it lapse then, and
    // the bytes are captured by value so they outlive this function.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, data] {
            if (auto self = std::static_pointer_cast<TSCustomStringProtocolParser>(weak.lock()))
                self->handleData(data);
        },
        Qt::QueuedConnection);
}

void TSCustomStringProtocolParser::handleData(const QByteArray& data)
{
    // Stateless makes a character cut off at the end of the data an error, instead of keeping its
    // bytes for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString, so hasError() is meaningful only after
    // this line. Line endings stay in the text: "GO\r\n" does not match a row with "GO".
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return;
    TSCustomStringMappingController* mapping = m_mappingController;
    if (!mapping)
        return;
    const std::optional<QVariantMap> command = mapping->midiCommandForText(text);
    if (!command)
        return;
    sendApplicationCommand(TSApplicationCommandMIDINote, *command);
}

#include "moc_TSCustomStringProtocolParser.cpp"
