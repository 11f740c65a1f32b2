// The whole road of a serial controller's frames: bytes written on a pty reach
// the serial communicator, the make's parser cuts them into frames and hands
// each on as a raw-data command, and the basketball decoder pushes the fields.

#include "DecoderTestSupport.h"

#include "TSApplicationCommands.h"
#include "TSScoreboardParsers.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace DecoderTest;

namespace {

class DecodingDelegate : public TSProtocolParserDelegate {
public:
    explicit DecodingDelegate(TSSportDeviceDataController& d) : decoder(d) {}
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams& params) override
    {
        if (command == TSApplicationCommandRawData)
            decoder.interpretRawData(params);
        return {};
    }
    TSSportDeviceDataController& decoder;
};

// The master side of a pseudo-terminal; the communicator opens the slave.
struct Pty {
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            slavePath = QString::fromLocal8Bit(::ptsname(master));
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
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    serial->applyParserPreferences();
    serial->activate();
    ASSERT_TRUE(serial->isActive());

    // Noise, then two frames split over odd-sized writes.
    QByteArray second = bytes("FC 52 00 00 12 33 00 23 00 11 46 0B 38 00 02 05 07 00 00 32", 32);
    const QByteArray stream = QByteArray(5, '\x33') + bytes("FC 52 00 00 12 34 00 24 00 11 45 0B 38 00 02 05 07 00 00 32", 32) + second;
    for (qsizetype at = 0; at < stream.size(); at += 9) {
        ASSERT_TRUE(pty.write(stream.mid(at, 9)));
        TSTestSupport::processEventsFor(2);
    }
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return receiver.count("setGameTimeIfNeedsUpdate") == 2; }));
    EXPECT_EQ(receiver.values("setGameTimeIfNeedsUpdate"), QStringList({"12:34", "12:33"}));
    EXPECT_EQ(receiver.values("setTeamOneScoreIfNeedsUpdate"), QStringList({"145", "146"}));
    EXPECT_EQ(receiver.last("setTeamTwoFoulsIfNeedsUpdate"), "7");
    serial->deactivate();
}
