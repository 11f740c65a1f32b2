#include "TSProtocolParserNumatoGPIO.h"

#include "TSCommTestSupport.h"
#include "TSDeckTestSupport.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <gtest/gtest.h>

using TSTestSupport::waitUntil;

TEST(TSProtocolParserNumatoGPIO, ClassAnswers)
{
    const TSProtocolParserClass cls = TSProtocolParserNumatoGPIO::parserClass();
    EXPECT_EQ(cls.supportedProtocol, "NumatoGPIO");
    EXPECT_EQ(cls.supportedProtocolDescription, "Reading GPI signals from Numato 8 channel GPIO board");
    EXPECT_EQ(cls.supportedHardwareCommunicators, QStringList{"TSSerialHardwareCommunicator"});
    EXPECT_EQ(cls.protocolBehaviorMask, 4u);
    TSProtocolParserNumatoGPIO parser;
    EXPECT_TRUE(parser.protocolCommands().isEmpty());
    EXPECT_EQ(parser.lastInputState(), 0u);
}

TEST(TSProtocolParserNumatoGPIO, StoredDeviceEntry)
{
    auto parser = activateStoredDevice(TSProtocolParserNumatoGPIO::parserClass(),
        "<TSProtocolParserNumatoGPIO behavior=\"4\"><TSSerialHardwareCommunicator interface=\"/dev/ttyACM0\"/></TSProtocolParserNumatoGPIO>");
    ASSERT_TRUE(std::dynamic_pointer_cast<TSProtocolParserNumatoGPIO>(parser));
    ASSERT_TRUE(std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(parser->hardwareCommunicator()));
}

TEST(TSProtocolParserNumatoGPIO, ConfiguresThenPollsOverItsSerialPort)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    auto parser = std::make_shared<TSProtocolParserNumatoGPIO>();
    auto app = std::make_shared<TSRecordingDelegate>();
    parser->setDelegate(app);
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath());
    parser->setHardwareCommunicator(serial);
    serial->setParser(parser);
    serial->applyParserPreferences();
    EXPECT_EQ(serial->speed(), 9600);
    EXPECT_EQ(serial->parity(), 0);

    const qint64 opened = TSTestSupport::nowMs();
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    EXPECT_TRUE(parser->isPolling());
    const QByteArray setup = bytes({0x67, 0x70, 0x69, 0x6F, 0x20, 0x69, 0x6F, 0x64, 0x69, 0x72, 0x20, 0xFF, 0x00, 0x00, 0x00});
    EXPECT_EQ(readWhileRunning(pty, setup.size(), 500), setup);
    EXPECT_TRUE(readWhileRunning(pty, 0, 300).isEmpty()) << "nothing more before the first second";

    QByteArray polls = readWhileRunning(pty, 3, 1500);
    EXPECT_EQ(polls, "ver");
    EXPECT_GE(TSTestSupport::nowMs() - opened, 900);

    // Another device whose stored path names this line (in CI, a device
    // list of a test beside this one naming a pty number given out again)
    // is refused, so the board's answer reaches this poller alone.
    auto otherParser = std::make_shared<TSProtocolParserNumatoGPIO>();
    auto other = std::make_shared<TSSerialHardwareCommunicator>();
    other->setDevicePath(pty.slavePath());
    otherParser->setHardwareCommunicator(other);
    other->setParser(otherParser);
    other->activate();
    EXPECT_FALSE(other->isActive());
    EXPECT_FALSE(otherParser->isPolling());

    // The board's answer is only logged: no command.
    TSLogCapture log;
    pty.writeMaster("ver\r\n00000001\r\n>");
    EXPECT_EQ(readWhileRunning(pty, 3, 1500), "ver");
    EXPECT_TRUE(waitUntil([&] { return log.contains("read data"); }));
    EXPECT_EQ(app->count(), 0);
    EXPECT_EQ(parser->lastInputState(), 0u);

    // Closing stops the polling at once; opening again sets the board up again.
    serial->deactivate();
    EXPECT_FALSE(parser->isPolling());
    EXPECT_TRUE(readWhileRunning(pty, 0, 1200).isEmpty());
    serial->activate();
    EXPECT_EQ(readWhileRunning(pty, setup.size(), 500), setup);
    serial->deactivate();
}
