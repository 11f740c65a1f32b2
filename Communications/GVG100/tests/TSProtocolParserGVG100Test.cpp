// GVG 100 commands on a pty pair standing for the switcher's serial line.
#include "TSApplicationCommands.h"
#include "TSCommTestSupport.h"
#include "TSProtocolCommands.h"
#include "TSProtocolParserGVG100.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using TSTestSupport::waitUntil;

// The communicator opens the slave end of the pair, and the test reads at the master end what the
// switcher would receive.
TEST(TSProtocolParserGVG100, WritesExactlyTheCommandsBytesAtThePreferredSettings)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    auto parser = std::make_shared<TSProtocolParserGVG100>();
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath());
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    // Copies the parser's preferred settings into the communicator, so it has to come after the
    // parser is linked and before the port is opened.
    serial->applyParserPreferences();
    EXPECT_EQ(serial->speed(), 38400);
    // Starts capturing before activation, since the messages checked below are logged while the
    // port opens.
    TSLogCapture log;
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    EXPECT_TRUE(log.contains("parity:even"));
    EXPECT_TRUE(log.contains("serial port connected"));
    termios attrs{};
    // Line settings belong to the terminal, not to a descriptor, so a second open of the slave
    // sees what the communicator has set. O_NOCTTY keeps the terminal from becoming the
    // controlling one of the test process.
    const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ::tcgetattr(fd, &attrs);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&attrs), speed_t(B38400));

    const QVariantMap commands = parser->protocolCommands();
    EXPECT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.value("DSK Toggle").toMap().value(TSProtocolCommandKeyIndex), 13);
    parser->sendProtocolCommand(commands.value("Fade To Black").toMap());
    EXPECT_EQ(pty.readMaster(1000, 4), bytes({0x03, 0x00, 0xFB, 0x1F}));
    parser->sendProtocolCommand(commands.value("DSK Toggle").toMap());
    EXPECT_EQ(pty.readMaster(1000, 4), bytes({0x03, 0x01, 0xFB, 0x0D}));
    EXPECT_TRUE(pty.readMaster(100).isEmpty()) << "no terminator";

    // An odd number of digits gets a leading zero; text that is not
    // hexadecimal writes nothing.
    parser->sendProtocolCommand({{TSProtocolCommandKeyFormat, "ABC"}});
    // ABC is read as 0ABC, which gives the two bytes 0A BC.
    EXPECT_EQ(pty.readMaster(1000, 2), bytes({0x0A, 0xBC}));
    // The line end makes the whole text invalid, so even its valid digits 03 are not written.
    parser->sendProtocolCommand({{TSProtocolCommandKeyFormat, "03\r\n"}});
    EXPECT_TRUE(pty.readMaster(100).isEmpty());
    serial->deactivate();
}

// Pieces cut at the break indexes follow each other after the pause, from
// timers, so the main thread does not sleep.
TEST(TSProtocolCommands, BreakIndexesCutTheCommandIntoTimedPieces)
{
    QObject context;
    QList<std::pair<qint64, QByteArray>> written;
    QElapsedTimer clock;
    clock.start();
    // Break indexes count hex digits, not bytes, and may come unsorted. Cutting at 4 and 10 gives
    // 0102 and 030405, and the digits FF after index 10 are left over.
    const QVariantMap cmd{{TSProtocolCommandKeyFormat, "0102030405FF"},
                          {TSProtocolCommandKeyBreakIndexes, QVariantList{10, 4}},
                          {TSProtocolCommandKeyBreakDuration, 100000}};
    ASSERT_TRUE(TSProtocolCommands::writeHexCommand(&context, cmd, [&](const QByteArray& piece) {
        written.append({clock.elapsed(), piece});
    }));
    // No events have run yet, so the first piece must have been written inside the call itself.
    ASSERT_EQ(written.size(), 1) << "the first piece at once";
    EXPECT_EQ(written[0].second, bytes({0x01, 0x02}));
    ASSERT_TRUE(waitUntil([&] { return written.size() == 2; }));
    EXPECT_EQ(written[1].second, bytes({0x03, 0x04, 0x05})) << "text after the last index is not written";
    // The clock counts milliseconds, and 90 leaves room for a timer that fires a little early.
    EXPECT_GE(written[1].first, 90);
    // Waits past another pause to show that no third piece follows.
    TSTestSupport::processEventsFor(150);
    EXPECT_EQ(written.size(), 2);

    written.clear();
    // An empty index set is not the same as a missing one: without the key the whole command is
    // written, while here nothing is, yet the call still reports success.
    EXPECT_TRUE(TSProtocolCommands::writeHexCommand(&context, {{TSProtocolCommandKeyFormat, "0102"},
                                                               {TSProtocolCommandKeyBreakIndexes, QVariantList{}}},
                                                    [&](const QByteArray& piece) { written.append({0, piece}); }));
    EXPECT_TRUE(written.isEmpty()) << "an empty index set writes nothing";
    // Index 9 lies beyond the four digits of the text, so the command is refused.
    EXPECT_FALSE(TSProtocolCommands::writeHexCommand(&context, {{TSProtocolCommandKeyFormat, "0102"},
                                                                {TSProtocolCommandKeyBreakIndexes, QVariantList{9}}},
                                                     [&](const QByteArray&) {}));
}
