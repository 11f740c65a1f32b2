/*
 * Tests the 9-pin parser in both of its roles, first by handing it packets directly and then
 * through a serial communicator opened on a pseudo-terminal pair. Fixture joins a parser to a
 * delegate that records what the application was asked to do, so a case can compare the bytes sent
 * back with the commands posted. The serial cases write to the master side and keep the event loop
 * running while they read, as framing and answers need the main thread.
 */
#include "TSProtocolParserSonyBVW.h"

#include "TSCommTestSupport.h"
#include "TSDeckTestSupport.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSTimeCodeBVW.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRandomGenerator>

using TSTestSupport::waitUntil;

namespace {

// Keeps parser, delegate and communicator alive for one test. A Device is the default; the
// controller test passes its role in.
struct Fixture {
    std::shared_ptr<TSProtocolParserSonyBVW> parser = std::make_shared<TSProtocolParserSonyBVW>();
    std::shared_ptr<TSDeckAnsweringDelegate> app = std::make_shared<TSDeckAnsweringDelegate>();
    std::shared_ptr<TSSerialHardwareCommunicator> serial;
    explicit Fixture(quint64 behavior = TSProtocolBehaviorDevice)
    {
        parser->setDelegate(app);
        parser->setBehavior(behavior);
    }
    // Parser and communicator are linked both ways before the port opens, because the line
    // settings come from the parser and its connect callback has to reach it. Returns whether the
    // port really opened.
    bool open(const TSPtyPair& pty)
    {
        serial = std::make_shared<TSSerialHardwareCommunicator>();
        serial->setDevicePath(pty.slavePath());
        parser->setHardwareCommunicator(serial);
        serial->setParser(parser);
        serial->applyParserPreferences();
        serial->activate();
        return serial->isActive();
    }
};

} // namespace

TEST(TSProtocolParserSonyBVW, TimeCodeBytes)
{
    // The four fields all differ, so a swapped order would show in the text as well as in the
    // round trip.
    const auto code = TSTimeCodeBVW::timeCodeFromBVWData(bytes({0x24, 0x59, 0x07, 0x23}));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->stringValue(), "23:07:59:24");
    EXPECT_EQ(TSTimeCodeBVW::bvwData(*code), bytes({0x24, 0x59, 0x07, 0x23}));
    EXPECT_FALSE(TSTimeCodeBVW::timeCodeFromBVWData(bytes({1, 2, 3})));
    EXPECT_FALSE(TSTimeCodeBVW::timeCodeFromBVWData(bytes({1, 2, 3, 4, 5})));
}

TEST(TSProtocolParserSonyBVW, StoredDeviceEntry)
{
    auto parser = activateStoredDevice(TSProtocolParserSonyBVW::parserClass(),
        "<TSProtocolParserSonyBVW behavior=\"1\"><TSSerialHardwareCommunicator interface=\"/dev/ttyS9\"/></TSProtocolParserSonyBVW>");
    ASSERT_TRUE(std::dynamic_pointer_cast<TSProtocolParserSonyBVW>(parser));
    EXPECT_EQ(parser->behavior(), 1u);
    // A Device offers no commands, so five of them show that the stored behavior was applied and
    // not just kept.
    EXPECT_EQ(parser->protocolCommands().size(), 5) << "a stored Controller offers its commands";
    ASSERT_TRUE(std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(parser->hardwareCommunicator()));
}

// Each row is one whole packet with the reply and the posted command it must cause; an empty
// action means that nothing may be posted. The low digit of the first byte is the number of data
// bytes, and the last byte is the sum of the others modulo 256: 61 + 20 + F2 is 173 in hex, so
// that packet ends in 73.
TEST(TSProtocolParserSonyBVW, DeviceCommandsAndReplies)
{
    struct Row {
        const char* name;
        QByteArray packet;
        QByteArray reply;
        QString action;
    };
    const QByteArray ack = bytes({0x10, 0x01, 0x11});
    const QByteArray nak = bytes({0x11, 0x12, 0x00, 0x23});
    const Row rows[] = {
        {"device type", bytes({0x00, 0x11, 0x11}), bytes({0x12, 0x11, 0xF3, 0x3F, 0x55}), ""},
        {"play", bytes({0x20, 0x01, 0x21}), ack, TSApplicationCommandTransportPlay},
        {"stop", bytes({0x20, 0x00, 0x20}), ack, TSApplicationCommandTransportStop},
        {"rewind", bytes({0x20, 0x20, 0x40}), ack, TSApplicationCommandTransportRewind},
        {"eject", bytes({0x20, 0x0F, 0x2F}), ack, ""},
        {"local enable", bytes({0x00, 0x1D, 0x1D}), ack, ""},
        {"unknown", bytes({0x20, 0x77, 0x97}), nak, ""},
        {"status sense", bytes({0x61, 0x20, 0x04, 0x85}), bytes({0x74, 0x20, 0, 0, 0, 0, 0x94}), ""},
        {"status sense past 15", bytes({0x61, 0x20, 0xF2, 0x73}), bytes({0x72, 0x20, 0, 0, 0x92}), ""},
        {"time sense 01", bytes({0x61, 0x0C, 0x01, 0x6E}), bytes({0x74, 0x04, 0, 0, 0, 0, 0x78}), ""},
        {"time sense 00", bytes({0x61, 0x0C, 0x00, 0x6D}), bytes({0x70, 0x0D, 0x7D}), ""},
        {"time sense 04", bytes({0x61, 0x0C, 0x04, 0x71}), bytes({0x74, 0x00, 0, 0, 0, 0, 0x74}), ""},
        {"time sense 11", bytes({0x61, 0x0C, 0x11, 0x7E}), bytes({0x78, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x7C}), ""},
        {"time sense without data", bytes({0x60, 0x0C, 0x6C}), nak, ""},
        {"timer mode data", bytes({0x60, 0x36, 0x96}), bytes({0x71, 0x36, 0x00, 0xA7}), ""},
        {"var reverse, two bytes", bytes({0x22, 0x22, 0x40, 0x00, 0x84}), nak, ""},
        {"var forward, two bytes", bytes({0x22, 0x12, 0x40, 0x00, 0x74}), ack, TSApplicationCommandTransportFastForward},
        {"jog forward, no byte", bytes({0x20, 0x11, 0x31}), nak, ""},
        {"cue up", bytes({0x24, 0x31, 0x10, 0x20, 0x30, 0x01, 0xB6}), ack, TSApplicationCommandCueMedia},
        {"cue up, short", bytes({0x22, 0x31, 0x10, 0x20, 0x83}), nak, ""},
    };
    // A new fixture for each row keeps posts of earlier rows out of the recorded actions.
    for (const Row& row : rows) {
        Fixture f;
        EXPECT_EQ(f.parser->responseForMessage(row.packet), row.reply) << row.name;
        EXPECT_EQ(f.app->actions(), row.action.isEmpty() ? QStringList() : QStringList{row.action}) << row.name;
    }

    Fixture f;
    // The pair 40 00 gives the same speed as 64 alone would: the first byte makes it 1.0. The jog
    // packet after it carries 32 and gives 0.1, so 32 steps down are a factor of ten, and its
    // value arrives as a frame count, not as a speed.
    f.parser->responseForMessage(bytes({0x22, 0x12, 0x40, 0x00, 0x74}));
    const TSCommandParams params = f.app->lastParams(TSApplicationCommandTransportFastForward);
    EXPECT_DOUBLE_EQ(params.value(TSApplicationCommandTransportParameterSpeed).toDouble(), 1.0) << "64 is normal play";
    EXPECT_EQ(params.value(TSApplicationCommandTransportParameterDirection).toInt(), 1);
    f.parser->responseForMessage(bytes({0x21, 0x21, 0x20, 0x62}));
    const TSCommandParams jog = f.app->lastParams(TSApplicationCommandTransportStep);
    EXPECT_NEAR(jog.value(TSApplicationCommandTransportParameterFrames).toDouble(), 0.1, 1e-9);
    EXPECT_EQ(jog.value(TSApplicationCommandTransportParameterDirection).toInt(), -1);
    // The cue time comes with frames first, so 10 20 30 01 has to reach the application as
    // 01:30:20:10.
    f.parser->responseForMessage(bytes({0x24, 0x31, 0x10, 0x20, 0x30, 0x01, 0xB6}));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandCueMedia).value(TSApplicationCommandCueMediaParamSetPlayhead).value<TSTimeCode>(),
              tc(1, 30, 20, 10));
    // With a current time supplied by the application, the same request that gave zeros in the
    // table now returns 04 03 02 01, and the checksum moves from 78 to 82.
    f.app->cued = {{TSApplicationCommandGetCuedMediaParamCurrentTime, QVariant::fromValue(tc(1, 2, 3, 4))}};
    EXPECT_EQ(f.parser->responseForMessage(bytes({0x61, 0x0C, 0x01, 0x6E})), bytes({0x74, 0x04, 0x04, 0x03, 0x02, 0x01, 0x82}));
}

TEST(TSProtocolParserSonyBVW, DeviceOnASerialLine)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    Fixture f;
    ASSERT_TRUE(f.open(pty));
    EXPECT_EQ(f.serial->parity(), 1);

    // Two packets in one read, answered in order; an unknown one after an ACK.
    pty.writeMaster(bytes({0x20, 0x01, 0x21, 0x00, 0x11, 0x11, 0x20, 0x77, 0x97}));
    // Twelve bytes are the three replies together: three for the ACK, five for the device type and
    // four for the NAK.
    EXPECT_EQ(readWhileRunning(pty, 12), bytes({0x10, 0x01, 0x11, 0x12, 0x11, 0xF3, 0x3F, 0x55, 0x11, 0x12, 0x00, 0x23}));
    EXPECT_EQ(f.app->actions(), QStringList{TSApplicationCommandTransportPlay});

    // Half a packet waits for the rest.
    pty.writeMaster(bytes({0x61, 0x0C}));
    // The 100 ms of silence are well below kStalePacketMs, so the half packet is still held when
    // its rest arrives.
    EXPECT_TRUE(readWhileRunning(pty, 0, 100).isEmpty());
    pty.writeMaster(bytes({0x00, 0x6D}));
    EXPECT_EQ(readWhileRunning(pty, 3), bytes({0x70, 0x0D, 0x7D}));

    // A wrong checksum is refused with the checksum-error NAK and nothing is posted.
    f.app->clear();
    // The bytes 20 00 add up to 20, not 99. The packet would be a stop command otherwise, so the
    // empty action list shows that the check comes before the post.
    pty.writeMaster(bytes({0x20, 0x00, 0x99}));
    EXPECT_EQ(readWhileRunning(pty, 4), bytes({0x11, 0x12, 0x04, 0x27}));
    EXPECT_TRUE(f.app->actions().isEmpty());

    // A stray byte that announces a long packet is dropped after a while, and
    // the line works again.
    pty.writeMaster(bytes({0x0F}));
    // 0F announces fifteen data bytes, 18 bytes in all. Waiting past the limit lets the drop
    // happen first; sooner, the next request would be taken as part of that packet.
    readWhileRunning(pty, 0, TSProtocolParserSonyBVW::kStalePacketMs + 150);
    pty.writeMaster(bytes({0x00, 0x11, 0x11}));
    EXPECT_EQ(readWhileRunning(pty, 5), bytes({0x12, 0x11, 0xF3, 0x3F, 0x55}));
    f.serial->deactivate();
}

// Feeds both roles noise of 0 to 19 bytes, the empty packet included. The fixed seed makes a
// failure repeatable. There are no expectations on results: reaching the end is the test.
TEST(TSProtocolParserSonyBVW, RandomBytesNeverCrash)
{
    Fixture f;
    QRandomGenerator random(9);
    for (int i = 0; i < 2000; ++i) {
        QByteArray packet(int(random.bounded(20)), '\0');
        for (char& c : packet)
            c = char(random.bounded(256));
        f.parser->responseForMessage(packet);
        f.parser->processPacket(packet);
    }
    f.parser->serialHardwareReadData(nullptr, QByteArray(10000, '\x2F'));
    // The large read is parsed from the event loop, so the loop has to turn before the fixture
    // goes away.
    TSTestSupport::processEventsFor(20);
}

TEST(TSProtocolParserSonyBVW, ControllerPollsTheDeckAndSendsCommands)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    Fixture f(TSProtocolBehaviorController);
    EXPECT_EQ(f.parser->protocolCommands().size(), 5);
    EXPECT_EQ(f.parser->protocolCommands().value("Pause").toMap().value(TSProtocolCommandKeyIndex).toInt(), 1);
    ASSERT_TRUE(f.open(pty));
    EXPECT_TRUE(f.parser->isPollingTimecode());

    const QByteArray poll = bytes({0x61, 0x0C, 0x01, 0x6E});
    // Four polls of four bytes each are awaited. More may have come by then, so only the first 16
    // bytes are compared.
    const QByteArray polls = readWhileRunning(pty, 4 * 4);
    EXPECT_EQ(polls.left(16), poll + poll + poll + poll);

    QWidget* view = f.parser->controlView();
    ASSERT_NE(view, nullptr);
    auto* field = view->findChild<QLabel*>("timerField");
    ASSERT_NE(field, nullptr);

    // The deck's time code reaches the application and the panel.
    pty.writeMaster(bytes({0x10, 0x01, 0x11, 0x74, 0x04, 0x24, 0x59, 0x07, 0x23, 0x1F}));
    // The write holds an ACK and then the time code packet, so the ACK must be consumed without
    // disturbing the packet behind it.
    ASSERT_TRUE(waitUntil([&] { return f.app->actions().contains(TSApplicationCommandTransportTimecode); }));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportTimecode)
                  .value(TSApplicationCommandTransportParameterTimecode)
                  .value<TSTimeCode>()
                  .stringValue(),
              "23:07:59:24");
    EXPECT_EQ(field->text(), "23:07:59:24");

    // A bad checksum throws the buffer away, then the next packet is taken.
    TSLogCapture log;
    // Clearing the record first means that the later wait can only be met by a time code that
    // arrives after the damaged one, whose last byte should be 1F.
    f.app->clear();
    pty.writeMaster(bytes({0x74, 0x04, 0x24, 0x59, 0x07, 0x23, 0x00}));
    EXPECT_TRUE(waitUntil([&] { return log.contains("failed to verify"); }));
    EXPECT_TRUE(f.app->actions().isEmpty());
    pty.writeMaster(bytes({0x74, 0x04, 0x00, 0x00, 0x00, 0x01, 0x79}));
    EXPECT_TRUE(waitUntil([&] { return f.app->actions().contains(TSApplicationCommandTransportTimecode); }));

    // A cue's command leaves with its checksum, among the polls.
    f.parser->sendProtocolCommand(f.parser->protocolCommands().value("Pause").toMap());
    QByteArray written = readWhileRunning(pty, 4, 300);
    // Polls continue while the command is sent, so its position in the output is not fixed. Bytes
    // are collected until the four of the command, 21 13 00 34, turn up next to each other.
    EXPECT_TRUE(waitUntil([&] {
        written += pty.readMaster(5);
        return written.contains(bytes({0x21, 0x13, 0x00, 0x34}));
    }, 1000));

    f.serial->deactivate();
    EXPECT_FALSE(f.parser->isPollingTimecode());
    // The first read takes away polls written before the port closed. The second then covers 150
    // ms, five poll periods, in which nothing may come.
    readWhileRunning(pty, 0, 100);
    EXPECT_TRUE(readWhileRunning(pty, 0, 150).isEmpty()) << "no poll after the port closed";
}

// The counterpart of the controller test: a Device has neither commands nor a panel, and it asks
// for swapped serial lines.
TEST(TSProtocolParserSonyBVW, DeviceOffersNoCommandsOrView)
{
    Fixture f;
    EXPECT_TRUE(f.parser->protocolCommands().isEmpty());
    EXPECT_EQ(f.parser->controlView(), nullptr);
    EXPECT_EQ(f.parser->shouldSwapBlackMagicSerialLinesForSerialHardware(nullptr), true);
}
