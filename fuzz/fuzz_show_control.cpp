// The show-control devices that have no reader of their own elsewhere: the
// stored device list's entries, the commands a cue stores for a switcher,
// relay or GPIO board, what those devices and a lighting console send back,
// a custom-string table with the texts matched against it, and a CITP
// console's message stream. Byte 0 picks the path; nothing is opened or sent.

#include "CommunicationDeviceLookup.h"
#include "TSApplicationCommands.h"
#include "TSCITPHeader.h"
#include "TSCommXML.h"
#include "TSCustomStringMappingController.h"
#include "TSCustomStringProtocolParser.h"
#include "TSFuzzComm.h"
#include "TSFuzzFile.h"
#include "TSFuzzSupport.h"
#include "TSHardwareCommunicator.h"
#include "TSProtocolParserCITP.h"
#include "TSProtocolParserDMX.h"
#include "TSProtocolParserGVG100.h"
#include "TSProtocolParserGlobalCache.h"
#include "TSProtocolParserNumatoGPIO.h"
#include "TSProtocolParserSonyBVS.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSUDPNetworkHardwareCommunicator.h"
#include "TSXMLDocument.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QVariantMap>

#include <memory>

namespace {

// The application as a CITP peer sees it: two media with thumbnails.
class MediaDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams&) override
    {
        if (command == TSApplicationCommandListMedia)
            return QVariantMap{{TSApplicationCommandListMediaParamMediaFiles, QStringList{"CLIP1", "CLIP TWO"}}};
        if (command == TSApplicationCommandQueryMedia) {
            QImage thumbnail(32, 18, QImage::Format_RGB32);
            thumbnail.fill(Qt::darkCyan);
            QVariantList media;
            for (const char* name : {"CLIP1", "CLIP TWO"})
                media.append(QVariantMap{{TSApplicationCommandQueryMediaFileName, QString::fromLatin1(name)},
                                         {TSApplicationCommandQueryMediaThumbnail, thumbnail},
                                         {TSApplicationCommandQueryMediaSize, QSizeF(1920, 1080)},
                                         {TSApplicationCommandQueryMediaDuration, 12.5}});
            return QVariantMap{{TSApplicationCommandQueryMediaArray, media}};
        }
        if (command == TSApplicationCommandApplicationInfo || command == TSApplicationCommandGetCuedMedia
            || command == TSApplicationGetState)
            return QVariantMap{};
        return {};
    }
};

std::shared_ptr<TSProtocolParser> commandParser(uint8_t pick)
{
    switch (pick % 5) {
    case 0: return std::make_shared<TSProtocolParserSonyBVS>();
    case 1: return std::make_shared<TSProtocolParserGVG100>();
    case 2: return std::make_shared<TSProtocolParserGlobalCache>();
    case 3: return std::make_shared<TSProtocolParserNumatoGPIO>();
    default: return std::make_shared<TSProtocolParserDMX>();
    }
}

// The stored device list read as a whole file, as at start-up: a file that
// does not read is set aside whole, never lost; every entry becomes a parser
// with its communicator, and what it writes back reads as the same.
void deviceList(TSFuzz::ScratchFolder& folder, const QByteArray& input)
{
    const QString path = QString::fromStdString(
        folder.write("commModuleDevices.xml", reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())));
    QString error;
    bool blocked = false;
    const TSXMLDocument document = TSCommXML::readDocumentSettingAsideUnreadable(path, QStringLiteral("devices"), &error, &blocked);
    if (document.isNull()) {
        TS_FUZZ_CHECK(!blocked && !QFileInfo::exists(path));
        QFile aside(path + QStringLiteral(".unreadable"));
        TS_FUZZ_CHECK(aside.open(QIODevice::ReadOnly) && aside.readAll() == input);
        aside.remove();
        QCoreApplication::processEvents(); // the set-aside notice
        return;
    }
    QFile::remove(path);
    for (const TSCommXML::StoredDevice& device : TSCommXML::storedDevices(document)) {
        const auto parser = CommunicationDeviceLookup::parserForStoredElement(device.parser);
        if (!parser)
            continue;
        const TSXMLElement written = parser->serializedParser();
        const auto again = CommunicationDeviceLookup::parserForStoredElement(written);
        TS_FUZZ_CHECK(again && again->className() == parser->className());
        const auto communicator = parser->hardwareCommunicator();
        const auto communicatorAgain = again->hardwareCommunicator();
        TS_FUZZ_CHECK(bool(communicator) == bool(communicatorAgain));
        if (communicator)
            TS_FUZZ_CHECK(communicator->className() == communicatorAgain->className());
    }
}

// A cue's stored command: one of the parser's own commands, its parameter
// values (and, from byte 2 on, its ranges) taken from the input's lines.
void storedCommand(uint8_t pick, uint8_t which, const QByteArray& input)
{
    const auto parser = commandParser(pick);
    const QList<QByteArray> lines = input.split('\n');
    if (auto* dmx = dynamic_cast<TSProtocolParserDMX*>(parser.get())) {
        // A DMX cue stores channel and value pairs.
        QVariantList channels;
        for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
            channels.append(QVariantMap{{TSProtocolCommandDMXChannel, QString::fromUtf8(lines[i])},
                                        {TSProtocolCommandDMXValue, QString::fromUtf8(lines[i + 1])}});
        dmx->sendProtocolCommand(which & 1 ? QVariantMap{{TSProtocolCommandDMXChannelArray, channels}}
                                           : channels.value(0).toMap());
        return;
    }
    const QVariantMap table = parser->protocolCommands();
    if (table.isEmpty())
        return;
    QVariantMap command = std::next(table.cbegin(), which % table.size()).value().toMap();
    QVariantList params = command.value(TSProtocolCommandKeyParams).toList();
    for (qsizetype i = 0; i < params.size(); ++i) {
        QVariantMap param = params[i].toMap();
        if (i < lines.size())
            param.insert(TSProtocolCommandKeyParamValue, QString::fromUtf8(lines[i]));
        if (pick & 0x80 && lines.size() > params.size() + i) {
            const QList<QByteArray> range = lines[params.size() + i].split(',');
            param.insert(TSProtocolCommandKeyParamReplaceRange,
                         QVariantMap{{"location", range.value(0).toLongLong()}, {"length", range.value(1).toLongLong()}});
        }
        params[i] = param;
    }
    command.insert(TSProtocolCommandKeyParams, params);
    if (dynamic_cast<TSProtocolParserGlobalCache*>(parser.get())) {
        // A typed value never adds a line of its own to the relay's commands.
        if (const auto steps = TSProtocolParserGlobalCache::stepsForCommand(command)) {
            for (const auto& [delay, line] : *steps) {
                TS_FUZZ_CHECK(delay >= 0 && line.endsWith('\r'));
                TS_FUZZ_CHECK(line.indexOf('\r') == line.size() - 1 && !line.contains('\n'));
            }
        }
    }
    parser->sendProtocolCommand(command);
}

// What the devices send back, cut into reads as a line or socket delivers it.
void peerBytes(uint8_t pick, const QList<QByteArray>& reads)
{
    switch (pick % 4) {
    case 0: {
        TSProtocolParserSonyBVS parser;
        for (const QByteArray& read : reads)
            parser.networkHardwareReadData(nullptr, read);
        break;
    }
    case 1: {
        TSProtocolParserGlobalCache parser;
        for (const QByteArray& read : reads)
            parser.networkHardwareReadDataFromConnection(nullptr, read, QStringLiteral("c0"));
        break;
    }
    case 2: {
        TSProtocolParserNumatoGPIO parser;
        for (const QByteArray& read : reads)
            parser.serialHardwareReadData(nullptr, read);
        break;
    }
    default: { // A lighting console's frames, one a read
        auto parser = std::make_shared<TSProtocolParserDMX>();
        auto delegate = std::make_shared<TSFuzz::FrameDelegate>();
        parser->setDelegate(delegate);
        std::optional<QByteArray> last;
        for (const QByteArray& frame : reads) {
            const QVariantMap changed = TSProtocolParserDMX::changedValuesForData(frame, last);
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                bool ok = false;
                const int channel = it.key().toInt(&ok);
                TS_FUZZ_CHECK(ok && channel >= 0 && channel < frame.size());
                TS_FUZZ_CHECK(it.value().toInt() == quint8(frame[channel]));
            }
            parser->handleDMXData(frame);
            TS_FUZZ_CHECK(parser->lastDMXData() == frame);
            last = frame;
        }
        break;
    }
    }
}

// A custom-string table as stored in the bundle, then texts matched against
// it: the part before the first empty line is the table.
void customStrings(TSFuzz::ScratchFolder& folder, const QByteArray& input)
{
    const qsizetype split = input.indexOf("\n\n");
    const QByteArray table = split < 0 ? input : input.left(split);
    const QByteArray texts = split < 0 ? QByteArray() : input.mid(split + 2);
    folder.write(TSCustomStringMappingController::kFileName, reinterpret_cast<const uint8_t*>(table.constData()),
                 size_t(table.size()));
    TSCustomStringMappingController mapping(QString::fromStdString(folder.path()));
    auto parser = std::make_shared<TSCustomStringProtocolParser>();
    auto delegate = std::make_shared<TSFuzz::FrameDelegate>();
    parser->setDelegate(delegate);
    parser->setMappingController(&mapping);
    for (const QByteArray& text : texts.split('\n'))
        parser->handleData(text);
    QFile::remove(QString::fromStdString(folder.path()) + "/" + TSCustomStringMappingController::kFileName);
}

// A console's TCP stream as the communicator frames it for the parser: a
// header, then the rest of the message it announces.
void citpStream(const QByteArray& stream)
{
    auto parser = std::make_shared<TSProtocolParserCITP>();
    parser->setDelegate(std::make_shared<MediaDelegate>());
    qsizetype at = 0;
    while (stream.size() - at >= TSCITPHeader::kSize) {
        const auto header = TSCITPHeader::headerWithData(stream.mid(at, TSCITPHeader::kSize));
        if (!header || header->messageSize() < TSCITPHeader::kSize
            || header->messageSize() > TSProtocolParserCITP::kMaxMessageSize)
            break;
        const QByteArray message = stream.mid(at, header->messageSize());
        at += message.size();
        parser->handleMessage(message, QStringLiteral("c0"));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    TSCommunicationCoreRegisterClasses();
    TSProtocolParserDMX::registerClasses();
    for (const TSProtocolParserClass& cls :
         {TSProtocolParserSonyBVS::parserClass(), TSProtocolParserGVG100::parserClass(),
          TSProtocolParserGlobalCache::parserClass(), TSProtocolParserNumatoGPIO::parserClass(),
          TSProtocolParserCITP::parserClass()})
        TSProtocolParserClass::registerClass(cls);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSFuzz::ScratchFolder folder;
    if (size < 3)
        return 0;
    const uint8_t selector = data[0];
    const QByteArray input = TSFuzz::bytes(data + 3, size - 3);
    switch (selector % 5) {
    case 0: deviceList(folder, TSFuzz::bytes(data + 1, size - 1)); break;
    case 1: storedCommand(data[1], data[2], input); break;
    case 2: peerBytes(data[1], TSFuzz::chunks(input, uint32_t(data[2]) * 0x01010101u ^ 0x5A3C96E1u)); break;
    case 3: customStrings(folder, TSFuzz::bytes(data + 1, size - 1)); break;
    default: citpStream(TSFuzz::bytes(data + 1, size - 1)); break;
    }
    // Timers the commands left and objects left for deletion go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
