// The deck protocols the application answers as a deck: AMP (TCP, UDP and
// serial), VDCP (serial and TCP) and Sony 9-pin (device and controller).
// Byte 0 picks the protocol and its transport, byte 1 how a serial line is
// cut into reads; the rest is what the peer sends. Reads are handled on the
// main thread as the communicators hand them on.

#include "TSFuzzComm.h"
#include "TSFuzzSupport.h"
#include "TSProtocolParserAMP.h"
#include "TSProtocolParserSonyBVW.h"
#include "TSProtocolParserVDCP.h"

#include <QApplication>
#include <QVariantMap>

#include <memory>

namespace {

// The application's side: a media list, a cued clip and a state to report.
class DeckDelegate : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams&) override
    {
        if (command == TSApplicationCommandListMedia)
            return QVariantMap{{TSApplicationCommandListMediaParamMediaFiles,
                                QStringList{QStringLiteral("CLIP1"), QStringLiteral("A LONGER CLIP NAME")}}};
        if (command == TSApplicationCommandGetCuedMedia || command == TSApplicationGetState)
            return QVariantMap{};
        return {};
    }
};

// The TCP reader's cut of a VDCP stream: STX and a count, then count + 1
// bytes (the command through the checksum).
void vdcpOverTCP(TSProtocolParserVDCP& parser, const QByteArray& stream, const QString& connection)
{
    qsizetype at = 0;
    while (at + 2 <= stream.size()) {
        if (stream[at] != TSProtocolParserVDCP::kSTX) {
            ++at;
            continue;
        }
        const qsizetype count = qsizetype(quint8(stream[at + 1])) + 1;
        parser.handleReadOnMainThread(stream.mid(at + 2, count), connection);
        at += 2 + count;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(TSFuzz::quietMessages);
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const uint32_t pattern = uint32_t(data[1]) * 0x01010101u ^ 0x5A3C96E1u;
    const QByteArray input = TSFuzz::bytes(data + 2, size - 2);
    const QList<QByteArray> reads = TSFuzz::chunks(input, pattern);
    auto delegate = std::make_shared<DeckDelegate>();
    switch (selector % 7) {
    case 0: { // AMP over TCP: one request a line, on one of three connections
        auto parser = std::make_shared<TSProtocolParserAMP>();
        parser->setDelegate(delegate);
        int connection = 0;
        for (const QByteArray& line : input.split('\n'))
            parser->handleTCPReadData(line + '\n', QStringLiteral("c%1").arg(connection++ % 3));
        break;
    }
    case 1: { // AMP over UDP: the input is one datagram
        auto parser = std::make_shared<TSProtocolParserAMP>();
        parser->setDelegate(delegate);
        parser->handleUDPReadData(input);
        break;
    }
    case 2: { // AMP on a serial line
        auto parser = std::make_shared<TSProtocolParserAMP>();
        parser->setDelegate(delegate);
        for (const QByteArray& read : reads)
            parser->serialHardwareReadData(nullptr, read);
        QCoreApplication::processEvents();
        break;
    }
    case 3: { // VDCP on a serial line
        auto parser = std::make_shared<TSProtocolParserVDCP>();
        parser->setDelegate(delegate);
        parser->addConnection(QStringLiteral("serial"));
        for (const QByteArray& read : reads) {
            parser->serialHardwareReadData(nullptr, read);
            QCoreApplication::processEvents();
        }
        break;
    }
    case 4: { // VDCP over TCP
        auto parser = std::make_shared<TSProtocolParserVDCP>();
        parser->setDelegate(delegate);
        parser->addConnection(QStringLiteral("c0"));
        vdcpOverTCP(*parser, input, QStringLiteral("c0"));
        break;
    }
    default: { // Sony 9-pin as a device (5) and as a controller (6)
        auto parser = std::make_shared<TSProtocolParserSonyBVW>();
        parser->setDelegate(delegate);
        parser->setBehavior(selector % 7 == 5 ? TSProtocolBehaviorDevice : TSProtocolBehaviorController);
        for (const QByteArray& read : reads) {
            parser->serialHardwareReadData(nullptr, read);
            QCoreApplication::processEvents();
        }
        break;
    }
    }
    // What the parser left for deletion goes now, inside this input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
