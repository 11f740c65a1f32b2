// The whole road of a serial controller's frames: bytes written on a pty reach
// the serial communicator (or datagrams the UDP communicator), the make's
// parser cuts them into frames and hands each on as a raw-data command, and
// the basketball decoder pushes the fields.

#include "DecoderTestSupport.h"

#include "TSApplicationCommands.h"
#include "TSScoreboardParsers.h"
#include "TSBasketballDeviceDataController.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace DecoderTest;

namespace {

// Links parser to decoder: the parser's raw-data command is decoded inside the same call. It holds
// only a reference, so the fixture's decoder must outlive it.
class DecodingDelegate : public TSProtocolParserDelegate {
public:
    explicit DecodingDelegate(TSSportDeviceDataController& d) : decoder(d) {}
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
    {
        // Any other command is ignored and still answered with an empty QVariant.
        if (command == TSApplicationCommandRawData)
            decoder.interpretRawData(params);
        return {};
    }
    TSSportDeviceDataController& decoder;
};

// The master side of a pseudo-terminal; the communicator opens the slave.
struct Pty {
    // A failed step leaves slavePath empty, which the tests assert on before going further.
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            // ptsname returns a buffer that a later call may overwrite, so the path is copied at
            // once.
            slavePath = QString::fromLocal8Bit(::ptsname(master));
            // A second descriptor on the slave keeps the line from hanging up while the
            // communicator does not have it open.
            keepOpen = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
        }
    }
    ~Pty()
    {
        if (keepOpen >= 0)
            ::close(keepOpen);
        if (master >= 0)
            ::close(master);
    }
    // A short write counts as a failure, so a true result means the whole chunk was taken.
    bool write(const QByteArray& data) const { return ::write(master, data.constData(), size_t(data.size())) == data.size(); }
    int master = -1;
    int keepOpen = -1;
    QString slavePath;
};

} // namespace

using DecoderSerialLine = DecoderFixture;

TEST_F(DecoderSerialLine, FramesOnAPtyReachTheScreen)
{
    Pty pty;
    ASSERT_FALSE(pty.slavePath.isEmpty());
    makeDecoder(5);
    auto parser = std::make_shared<TSProtocolParserAllAmerican8000>();
    auto delegate = std::make_shared<DecodingDelegate>(*decoder);
    parser->setDelegate(delegate);
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath);
    // Parser and communicator are linked both ways before the preferences are applied and the line
    // is activated.
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    serial->applyParserPreferences();
    serial->activate();
    ASSERT_TRUE(serial->isActive());

    // Noise, then two frames split over odd-sized writes.
    QByteArray second = bytes("FC 52 00 00 12 33 00 23 00 11 46 0B 38 00 02 05 07 00 00 32", 32);
    // With 5 noise bytes and two frames of 32, the stream is 69 bytes. The fifth write, bytes 36
    // to 44, carries the last byte of the first frame and the first eight of the second, so the
    // parser has to join and split across reads.
    const QByteArray stream = QByteArray(5, '\x33') + bytes("FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32", 32) + second;
    for (qsizetype at = 0; at < stream.size(); at += 9) {
        ASSERT_TRUE(pty.write(stream.mid(at, 9)));
        // Events run between writes so that the communicator can read the stream in pieces.
        TSTestSupport::processEventsFor(2);
    }
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return receiver.count("setGameTimeIfNeedsUpdate") == 2; }));
    EXPECT_EQ(receiver.values("setGameTimeIfNeedsUpdate"), QStringList({"12:34", "12:33"}));
    EXPECT_EQ(receiver.values("setTeamOneScoreIfNeedsUpdate"), QStringList({"145", "146"}));
    EXPECT_EQ(receiver.last("setTeamTwoFoulsIfNeedsUpdate"), "7");
    serial->deactivate();
}

TEST_F(DecoderSerialLine, DaktronicsLineDropsUnsoundFrames)
{
    Pty pty;
    ASSERT_FALSE(pty.slavePath.isEmpty());
    makeDecoder(5);
    auto parser = std::make_shared<TSProtocolParserDaktronics>();
    auto delegate = std::make_shared<DecodingDelegate>(*decoder);
    parser->setDelegate(delegate);
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath);
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    serial->applyParserPreferences();
    serial->activate();
    ASSERT_TRUE(serial->isActive());

    // A sound frame, one with a wrong checksum, one with a non-digit start
    // (a time of day that would otherwise land on the game clock), a sound one.
    QByteArray corrupt = daktronicsRTDLine(107, "  99");
    // Changes only the last checksum digit, and always to a different one, so the rest of the
    // frame stays sound.
    corrupt[corrupt.size() - 2] = corrupt[corrupt.size() - 2] == '0' ? '1' : '0';
    // The checksum is computed after the start is altered, so the bad digit is the only reason to
    // drop the frame. "\x16" stands in its own literal because a hex escape would swallow the
    // zeros after it.
    const QByteArray clockless =
        QByteArray("\x16" "00000000") + withDaktronicsChecksum(daktronicsRTDFrame(39, "07:05:00").replace(7, 4, "00x9"));
    const QByteArray stream = daktronicsRTDLine(107, "  45") + corrupt + clockless + daktronicsRTDLine(111, "  38");
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        ASSERT_TRUE(pty.write(stream.mid(at, 7)));
        TSTestSupport::processEventsFor(2);
    }
    // Only the last frame carries team two's score, so its arrival shows that the two bad frames
    // have already been through the parser.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return receiver.count("setTeamTwoScoreIfNeedsUpdate") == 1; }));
    // Team one's 45 comes twice because an accepted frame pushes fields from the whole kept
    // record, not just the region it brought. A "99" here would mean the corrupt frame got
    // through.
    EXPECT_EQ(receiver.values("setTeamOneScoreIfNeedsUpdate"), QStringList({"45", "45"}));
    EXPECT_EQ(receiver.values("setTeamTwoScoreIfNeedsUpdate"), QStringList({"38"}));
    EXPECT_FALSE(receiver.has("setGameTimeIfNeedsUpdate"));
    auto& basketball = static_cast<TSBasketballDeviceDataController&>(*decoder);
    // The clock cell still holds zero bytes, so no dropped frame wrote into the record.
    EXPECT_EQ(basketball.daktronicsData().mid(0, 5), QByteArray(5, '\0'));
    EXPECT_EQ(basketball.daktronicsData().mid(107, 8), "  45  38");
    serial->deactivate();
}

TEST_F(DecoderSerialLine, DaktronicsDatagramsWithSeveralFrames)
{
    makeDecoder(5);
    auto parser = std::make_shared<TSProtocolParserDaktronics>();
    EXPECT_TRUE(parser->parserClass().supportedHardwareCommunicators.contains("TSUDPNetworkHardwareCommunicator"));
    auto delegate = std::make_shared<DecodingDelegate>(*decoder);
    parser->setDelegate(delegate);
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(udp);
    udp->setParser(parser);
    EXPECT_EQ(udp->applyParserPreferences(), QList<qint64>{2});
    udp->setInterfaceString("lo");
    // Port 0 lets the system pick a free port, which is why the datagrams go to localPort() after
    // activation.
    udp->setPortNum(0);
    udp->activate();
    ASSERT_TRUE(udp->isActive());

    // Two frames in one datagram, then a region that changed alone.
    QUdpSocket console;
    console.writeDatagram(daktronicsRTDLine(107, "  45") + daktronicsRTDLine(107, "  46"), QHostAddress::LocalHost,
                          udp->localPort());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return receiver.count("setTeamOneScoreIfNeedsUpdate") == 2; }));
    console.writeDatagram(daktronicsRTDLine(0, "11:59"), QHostAddress::LocalHost, udp->localPort());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return receiver.has("setGameTimeIfNeedsUpdate"); }));
    // The clock frame touches only the start of the record, yet 46 is pushed again from the kept
    // score cell.
    EXPECT_EQ(receiver.values("setTeamOneScoreIfNeedsUpdate"), QStringList({"45", "46", "46"}));
    EXPECT_EQ(receiver.values("setGameTimeIfNeedsUpdate"), QStringList({"11:59"}));
    udp->deactivate();
}
