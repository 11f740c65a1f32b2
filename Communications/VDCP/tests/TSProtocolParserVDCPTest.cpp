#include "TSProtocolParserVDCP.h"

#include "TSCommTestSupport.h"
#include "TSDeckTestSupport.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpSocket>

using TSTestSupport::waitUntil;

namespace {

const QString kKey = QStringLiteral("10.0.0.9:4000");

// CMD-1 through the data, with the checksum appended.
QByteArray msg(std::initializer_list<int> values)
{
    const QByteArray body = bytes(values);
    return body + QByteArray(1, char(TSProtocolParserVDCP::checksum(body)));
}

// The same framed with STX and the byte count, as on the line.
QByteArray wire(std::initializer_list<int> values)
{
    return TSProtocolParserVDCP::frame(bytes(values));
}

struct Fixture {
    std::shared_ptr<TSProtocolParserVDCP> parser = std::make_shared<TSProtocolParserVDCP>();
    std::shared_ptr<TSDeckAnsweringDelegate> app = std::make_shared<TSDeckAnsweringDelegate>();
    Fixture()
    {
        parser->setDelegate(app);
        parser->addConnection(kKey);
    }
    QByteArray ask(const QByteArray& message)
    {
        const QByteArray reply = parser->responseForMessage(message, kKey);
        parser->connectionForKey(kKey)->lastResponse = reply;
        return reply;
    }
};

QStringList twelveNames()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("CLIP%1").arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

} // namespace

TEST(TSProtocolParserVDCP, ClassAnswers)
{
    const TSProtocolParserClass cls = TSProtocolParserVDCP::parserClass();
    EXPECT_EQ(cls.supportedProtocol, "VDCP");
    EXPECT_EQ(cls.protocolBehaviorMask, 4u);
    TSProtocolParserVDCP parser;
    EXPECT_EQ(parser.preferredTCPPortForNetworkHardware(nullptr), 50103u);
    EXPECT_EQ(parser.networkHeaderLengthForNetworkHardware(nullptr), 2u);
    EXPECT_EQ(TSProtocolParserVDCP::frame(bytes({0x30, 0x81, 0x03})), bytes({0x02, 0x03, 0x30, 0x81, 0x03, 0x4C}));
}

TEST(TSProtocolParserVDCP, StoredDeviceEntry)
{
    auto parser = activateStoredDevice(TSProtocolParserVDCP::parserClass(),
        "<TSProtocolParserVDCP behavior=\"4\"><TSTCPNetworkHardwareCommunicator port=\"50103\" mode=\"2\"/></TSProtocolParserVDCP>");
    ASSERT_TRUE(std::dynamic_pointer_cast<TSProtocolParserVDCP>(parser));
    ASSERT_TRUE(std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(parser->hardwareCommunicator()));
}

TEST(TSProtocolParserVDCP, CommandsAndReplies)
{
    struct Row {
        const char* name;
        QByteArray message;
        QByteArray reply;
        QString action;
    };
    const QByteArray ack = bytes({0x04});
    const QByteArray nak = bytes({0x05, 0x01});
    const Row rows[] = {
        {"play", bytes({0x10, 0x01, 0xEF}), ack, TSApplicationCommandTransportPlay},
        {"unknown", bytes({0x10, 0x0A, 0xE6}), nak, ""},
        {"bad checksum", bytes({0x10, 0x01, 0xEE}), nak, ""},
        {"too short", bytes({0x10}), nak, ""},
        {"stop", msg({0x10, 0x00}), ack, TSApplicationCommandTransportStop},
        {"still", msg({0x10, 0x04}), ack, TSApplicationCommandTransportPause},
        {"continue", msg({0x10, 0x06}), ack, TSApplicationCommandTransportPlay},
        {"step", msg({0x10, 0x05}), ack, TSApplicationCommandTransportStep},
        {"jog one frame back", msg({0x11, 0x07, 0xFF}), ack, TSApplicationCommandTransportStep},
        {"jog 300 frames", msg({0x14, 0x07, 0x00, 0x00, 0x01, 0x2C}), ack, TSApplicationCommandTransportSeek},
        {"vari play 0.5", msg({0x13, 0x08, 0x00, 0x80, 0x00}), ack, TSApplicationCommandTransportPlay},
        {"vari play -1", msg({0x13, 0x08, 0xFF, 0x00, 0x00}), ack, TSApplicationCommandTransportPlay},
        {"vari play 2", msg({0x13, 0x08, 0x02, 0x00, 0x00}), ack, TSApplicationCommandTransportFastForward},
        {"vari play -2", msg({0x13, 0x08, 0xFE, 0x00, 0x00}), ack, TSApplicationCommandTransportRewind},
        {"vari play 0", msg({0x13, 0x08, 0x00, 0x00, 0x00}), ack, TSApplicationCommandTransportPause},
        {"vari play, two bytes", msg({0x12, 0x08, 0x00, 0x80}), nak, ""},
        {"close port", msg({0x20, 0x21, 0x01}), ack, ""},
        {"play cue", msg({0x28, 0x24, 'C', 'L', 'I', 'P', '1', ' ', ' ', ' '}), ack, TSApplicationCommandCueMedia},
        {"play cue, short name", msg({0x24, 0x24, 'C', 'L', 'I', 'P'}), nak, ""},
        {"position 0", msg({0x30, 0x06, 0x00}), wire({0x30, 0x86, 0x00, 0, 0, 0, 0}), ""},
        {"position 3", msg({0x30, 0x06, 0x03}), nak, ""},
        {"id request", msg({0x30, 0x16}), wire({0x30, 0x96, 0x01, 0x00, 0x00}), ""},
        {"active id, none", msg({0x30, 0x07}), wire({0x30, 0x87, 0x00, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}), ""},
        {"system status", msg({0x30, 0x10, 0x0D}), wire({0x30, 0x90, 0x0D, 0, 0, 0, 0, 0, 0x02, 0x0C}), ""},
        {"next, empty", msg({0x30, 0x02}), nak, ""},
        {"last after nothing", msg({0x30, 0x03}), wire({0x30, 0x83, 0x00}), ""},
        {"multi port status", msg({0x30, 0x25, 0x01, 0x02}),
         wire({0x30, 0xA5, 0x01, 0x02, 0x00, 0x80, 0, 0, 0, 0, 0x80, 0, 0, 0, 0}), ""},
    };
    for (const Row& row : rows) {
        Fixture f;
        EXPECT_EQ(f.ask(row.message), row.reply) << row.name;
        EXPECT_EQ(f.app->actions(), row.action.isEmpty() ? QStringList() : QStringList{row.action}) << row.name;
    }

    Fixture f;
    f.ask(msg({0x13, 0x08, 0x00, 0x80, 0x00}));
    EXPECT_DOUBLE_EQ(f.app->lastParams(TSApplicationCommandTransportPlay).value(TSApplicationCommandTransportParameterSpeed).toDouble(), 0.5);
    f.ask(msg({0x13, 0x08, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportPlay).value(TSApplicationCommandTransportParameterDirection).toInt(), -1);
    f.ask(msg({0x14, 0x07, 0xFF, 0xFF, 0xFE, 0xD4}));
    const TSCommandParams seek = f.app->lastParams(TSApplicationCommandTransportSeek);
    EXPECT_EQ(seek.value(TSApplicationCommandTransportParameterFrames).toLongLong(), 300);
    EXPECT_EQ(seek.value(TSApplicationCommandTransportParameterDirection).toInt(), -1);
    f.ask(msg({0x2C, 0x25, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 0x10, 0x20, 0x30, 0x01, 0x00, 0x00, 0x01, 0x00}));
    const TSCommandParams cue = f.app->lastParams(TSApplicationCommandCueMedia);
    EXPECT_EQ(cue.value(TSApplicationCommandCueMediaParamMediaID), "AB");
    EXPECT_EQ(cue.value(TSApplicationCommandCueMediaParamInPoint).value<TSTimeCode>(), tc(1, 30, 20, 10));
    EXPECT_EQ(cue.value(TSApplicationCommandCueMediaParamSetPlayhead).value<TSTimeCode>(), tc(1, 30, 20, 10));
    EXPECT_EQ(cue.value(TSApplicationCommandCueMediaParamDuration).value<TSTimeCode>(), tc(0, 1, 0, 0));
    f.ask(msg({0xA0, 0x24, 0x03, 'X', 'Y', 'Z'}));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandCueMedia).value(TSApplicationCommandCueMediaParamMediaID), "XYZ");
}

TEST(TSProtocolParserVDCP, PortsStatusAndLast)
{
    Fixture f;
    EXPECT_EQ(f.ask(msg({0x30, 0x01, 0x03})), bytes({0x02, 0x03, 0x30, 0x81, 0x03, 0x4C}));
    EXPECT_EQ(f.ask(msg({0x30, 0x03})), wire({0x30, 0x83, 0x03})) << "Last repeats the Open Port reply";
    f.ask(msg({0x10, 0x01}));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportPlay).value(TSApplicationCommandPortNumber).toInt(), 3);

    f.app->state = {{TSApplicationStateClear, true}};
    EXPECT_EQ(f.ask(msg({0x30, 0x05, 0x01})), wire({0x30, 0x85, 0x01, 0x81, 0x03}));
    EXPECT_EQ(f.app->lastParams(TSApplicationGetState).value(TSApplicationCommandPortNumber).toInt(), 3);
    f.app->state = {{TSApplicationStatePlay, true}, {TSApplicationStatePrerolling, true}};
    EXPECT_EQ(f.ask(msg({0x30, 0x05, 0x7F})),
              wire({0x30, 0x85, 0x7F, 0x22, 0x03, 0, 0, 0, 0, 0, 0, 0}));

    f.app->cued = {{TSApplicationCommandGetCuedMediaParamCurrentTime, QVariant::fromValue(tc(1, 2, 3, 4))},
                   {TSApplicationCommandGetCuedMediaParamDuration, QVariant::fromValue(tc(0, 0, 30, 0))},
                   {TSApplicationCommandGetCuedMediaParamMediaID, QStringLiteral("CLIP1")}};
    EXPECT_EQ(f.ask(msg({0x30, 0x06, 0x01})), wire({0x30, 0x86, 0x01, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(f.ask(msg({0x30, 0x14})), wire({0x30, 0x94, 0x00, 0x30, 0x00, 0x00}));
    EXPECT_EQ(f.ask(msg({0x30, 0x07})), wire({0x30, 0x87, 0x01, 'C', 'L', 'I', 'P', '1', ' ', ' ', ' '}));
    EXPECT_EQ(f.ask(msg({0xB0, 0x07})), wire({0xB0, 0x87, 0x01, 0x05, 'C', 'L', 'I', 'P', '1'}));

    QCoreApplication::setApplicationName("Tivora Scoreboard Deck");
    EXPECT_EQ(f.ask(msg({0x30, 0x08})).mid(4, 16), "Tivora Scoreboar");

    // Many ports still fit the byte count.
    const QByteArray many = f.ask(msg({0x30, 0x25, 0x00, 0xFF}));
    EXPECT_EQ(quint8(many[1]), 5 + 5 * 50);
    EXPECT_EQ(TSProtocolParserVDCP::checksum(many.mid(2)), 0);
}

TEST(TSProtocolParserVDCP, NameListsArePagedIn80Bytes)
{
    Fixture f;
    f.app->names = twelveNames();
    const QByteArray first = f.ask(msg({0x30, 0x11}));
    ASSERT_EQ(first.size(), 2 + 4 + 80 + 1);
    EXPECT_EQ(first.mid(2, 4), bytes({0x30, 0x91, 0x00, 0x02}));
    EXPECT_EQ(first.mid(6, 8), "CLIP01  ");
    const QByteArray next = f.ask(msg({0x30, 0x02}));
    EXPECT_EQ(next, wire({0x30, 0x82, 0x00, 0x00, 'C', 'L', 'I', 'P', '1', '1', ' ', ' ', 'C', 'L', 'I', 'P', '1', '2', ' ', ' '}));
    EXPECT_EQ(f.ask(msg({0x30, 0x02})), bytes({0x05, 0x01}));

    // The variable form: a length byte a name, and names past 80 bytes wait.
    f.app->names = {QString(40, 'a'), QString(40, 'b'), QStringLiteral("c\u00e9")};
    const QByteArray list = f.ask(msg({0xB0, 0x11}));
    EXPECT_EQ(list.mid(2, 4), bytes({0xB0, 0x91, 0x00, 0x02}));
    EXPECT_EQ(quint8(list[6]), 40);
    const QByteArray rest = f.ask(msg({0xB0, 0x02}));
    EXPECT_EQ(rest.mid(2, 5), bytes({0xB0, 0x82, 0x00, 0x00, 40}));
    EXPECT_EQ(rest.mid(rest.size() - 4, 3), bytes({0x02, 'c', '?'})) << "a character outside ASCII goes as ?";
    EXPECT_EQ(f.ask(msg({0xB0, 0x02})), bytes({0x05, 0x01}));

    // A name too long for one reply is cut, so the list still drains.
    f.app->names = {QString(200, 'z')};
    const QByteArray longName = f.ask(msg({0xB0, 0x11}));
    EXPECT_EQ(quint8(longName[6]), 79);
}

TEST(TSProtocolParserVDCP, UnknownConnectionAndRandomInput)
{
    Fixture f;
    TSLogCapture log;
    EXPECT_EQ(f.parser->responseForMessage(msg({0x30, 0x01, 0x03}), "nobody"), bytes({0x05, 0x01}));
    EXPECT_TRUE(log.contains("no internal connection for nobody"));
    QRandomGenerator random(3);
    for (int i = 0; i < 3000; ++i) {
        QByteArray message(int(random.bounded(12)), '\0');
        for (char& c : message)
            c = char(random.bounded(256));
        f.ask(message);
        f.ask(message + QByteArray(1, char(TSProtocolParserVDCP::checksum(message))));
    }
}

TEST(TSProtocolParserVDCP, AnswersOverTCP)
{
    Fixture f;
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    f.parser->setHardwareCommunicator(tcp);
    tcp->setParser(f.parser);
    tcp->applyParserPreferences();
    EXPECT_EQ(tcp->socketMode(), 2);
    tcp->setInterfaceString("lo");
    tcp->setPortNum(0);
    tcp->activate();
    ASSERT_TRUE(tcp->isActive());

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, tcp->listeningPort());
    ASSERT_TRUE(client.waitForConnected(2000));
    QByteArray received;
    auto expect = [&](qsizetype size) {
        waitUntil([&] {
            received += client.readAll();
            return received.size() >= size;
        });
        const QByteArray got = received.left(size);
        received.remove(0, size);
        return got;
    };
    ASSERT_TRUE(waitUntil([&] { return f.parser->connectionCount() == 2; }));

    client.write(bytes({0x02, 0x02, 0x10, 0x01, 0xEF}));
    EXPECT_EQ(expect(1), bytes({0x04}));
    EXPECT_EQ(f.app->actions(), QStringList{TSApplicationCommandTransportPlay});
    client.write(bytes({0x02, 0x02, 0x10, 0x0A, 0xE6}));
    EXPECT_EQ(expect(2), bytes({0x05, 0x01}));

    // Out of step: stray bytes before an STX are skipped.
    client.write(bytes({0x55, 0x02, 0x03, 0x30, 0x01, 0x03, 0xCC}));
    EXPECT_EQ(expect(6), bytes({0x02, 0x03, 0x30, 0x81, 0x03, 0x4C}));
    client.write(bytes({0x55, 0x66}) + wire({0x10, 0x00}));
    EXPECT_EQ(expect(1), bytes({0x04}));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportStop).value(TSApplicationCommandPortNumber).toInt(), 3);

    // A closed connection's state is freed.
    client.disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return f.parser->connectionCount() == 1; }));
    tcp->deactivate();
}

TEST(TSProtocolParserVDCP, AnswersOnASerialLine)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    Fixture f;
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath());
    f.parser->setHardwareCommunicator(serial);
    serial->setParser(f.parser);
    serial->applyParserPreferences();
    serial->activate();
    ASSERT_TRUE(serial->isActive());
    ASSERT_TRUE(f.parser->connectionForKey(pty.slavePath()));

    // Garbage, then two messages in one read: both answered.
    pty.writeMaster(bytes({0x99, 0x88}) + wire({0x10, 0x01}) + wire({0x30, 0x01, 0x07}));
    EXPECT_EQ(readWhileRunning(pty, 7), bytes({0x04}) + wire({0x30, 0x81, 0x07}));
    EXPECT_EQ(f.app->actions(), QStringList{TSApplicationCommandTransportPlay});

    // Half a message waits for the rest.
    const QByteArray stop = wire({0x10, 0x00});
    pty.writeMaster(stop.left(2));
    EXPECT_TRUE(readWhileRunning(pty, 0, 100).isEmpty());
    pty.writeMaster(stop.mid(2));
    EXPECT_EQ(readWhileRunning(pty, 1), bytes({0x04}));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportStop).value(TSApplicationCommandPortNumber).toInt(), 7);

    // A stray STX whose count runs past a real message does not swallow it.
    pty.writeMaster(bytes({0x02, 0x20}) + wire({0x30, 0x16}));
    EXPECT_EQ(readWhileRunning(pty, 8), wire({0x30, 0x96, 0x01, 0x00, 0x00}));
    serial->deactivate();
}
