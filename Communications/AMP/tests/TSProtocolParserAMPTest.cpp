#include "TSProtocolParserAMP.h"

#include "TSCommTestSupport.h"
#include "TSDeckTestSupport.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <thread>

using TSTestSupport::waitUntil;

namespace {

struct Fixture {
    std::shared_ptr<TSProtocolParserAMP> parser = std::make_shared<TSProtocolParserAMP>();
    std::shared_ptr<TSDeckAnsweringDelegate> app = std::make_shared<TSDeckAnsweringDelegate>();
    Fixture() { parser->setDelegate(app); }
    QString ask(const QString& request, const QString& connection = QString())
    {
        return parser->responseForMessage(request.toUtf8(), connection).value_or(QStringLiteral("<none>"));
    }
};

struct Row {
    const char* name;
    const char* request;
    const char* reply;
    const char* action; // the command posted, or ""
};

} // namespace

TEST(TSProtocolParserAMP, ClassAnswers)
{
    const TSProtocolParserClass cls = TSProtocolParserAMP::parserClass();
    EXPECT_EQ(cls.className, "TSProtocolParserAMP");
    EXPECT_EQ(cls.supportedProtocol, "AMP");
    EXPECT_EQ(cls.protocolBehaviorMask, 4u);
    EXPECT_EQ(cls.supportedHardwareCommunicators.size(), 3);
    TSProtocolParserAMP parser;
    EXPECT_EQ(parser.preferredTCPPortForNetworkHardware(nullptr), 3811u);
    EXPECT_EQ(parser.preferredUDPPortForNetworkHardware(nullptr), 3811u);
    EXPECT_EQ(parser.preferredParityForSerialHardware(nullptr), 1);
    EXPECT_EQ(parser.networkPayloadDelimiterForNetworkHardware(nullptr), QByteArray("\n"));
}

TEST(TSProtocolParserAMP, StoredDeviceEntry)
{
    auto parser = activateStoredDevice(TSProtocolParserAMP::parserClass(),
        "<TSProtocolParserAMP behavior=\"4\"><TSUDPNetworkHardwareCommunicator port=\"3811\" mode=\"2\"/></TSProtocolParserAMP>");
    ASSERT_TRUE(std::dynamic_pointer_cast<TSProtocolParserAMP>(parser));
    EXPECT_EQ(parser->behavior(), 4u);
    ASSERT_TRUE(std::dynamic_pointer_cast<TSUDPNetworkHardwareCommunicator>(parser->hardwareCommunicator()));
    EXPECT_EQ(parser->serializedParser().name(), "TSProtocolParserAMP");
    EXPECT_EQ(parser->serializedParser().childElements().size(), 1);
}

TEST(TSProtocolParserAMP, LivesOnTheMainThreadWhereverMade)
{
    std::shared_ptr<TSProtocolParserAMP> parser;
    std::thread([&] { parser = std::make_shared<TSProtocolParserAMP>(); }).join();
    EXPECT_EQ(parser->thread(), qApp->thread());
    auto app = std::make_shared<TSDeckAnsweringDelegate>();
    parser->setDelegate(app);
    std::thread([&] { parser->networkHardwareReadData(nullptr, "CMDS00042001"); }).join();
    EXPECT_TRUE(waitUntil([&] { return app->actions() == QStringList{TSApplicationCommandTransportPlay}; }));
}

TEST(TSProtocolParserAMP, CommandsAndReplies)
{
    const Row rows[] = {
        {"play", "CMDS00042001", "1001", "TSApplicationCommandTransportPlay"},
        {"stop", "CMDS00042000", "1001", "TSApplicationCommandTransportStop"},
        {"eject posts stop", "CMDS0004200F", "1001", "TSApplicationCommandTransportStop"},
        {"rewind", "CMDS00042020", "1001", "TSApplicationCommandTransportRewind"},
        {"fast forward", "CMDS00042010", "1001", "TSApplicationCommandTransportFastForward"},
        {"record is named only", "CMDS00042002", "111201", ""},
        {"unknown", "CMDS00042077", "111201", ""},
        {"unknown group", "CMDS0004F001", "111201", ""},
        {"device type", "CMDS00020011", "1211f33f", ""},
        {"loop mode", "CMDS00034142", "1001", ""},
        {"status sense 04", "CMDS000361 2004", "111201", ""}, // a blank breaks the command byte
        {"status sense", "CMDS0003612004", "74200280020018", ""},
        {"status sense past the table", "CMDS00036120F2", "7220000092", ""},
        {"status sense empty", "CMDS00026120", "<none>", ""},
        {"current time 01", "CMDS0003610C01", "74040000000078", ""},
        {"current time 02", "CMDS0003610C02", "700D7D", ""},
        {"current time 10", "CMDS0003610C10", "74040000000078", ""},
        {"current time 11", "CMDS0003610C11", "780400000000000000007c", ""},
        {"current time 80", "CMDS0003610C80", "111201", ""},
        {"working folder", "CMDS0002A00F", "820F0003012Ec3", ""},
        {"id loaded, nothing cued", "CMDS0002A016", "8016", ""},
        {"id duration too short", "CMDS0002A217", "111201", ""},
        {"cue up, 10 characters", "CMDS000A2X310102030405", "1001", ""},
        {"list next, empty stack", "CMDS0002A115", "801494", ""},
        {"other type", "PING00042001", "1001", ""},
        {"lower-case command", "cmds0004a02c", "1001", ""}, // the type is case-sensitive
        {"short", "CM", "111201", ""},
        {"cmds without command", "CMDS0004", "111201", ""},
        {"trimmed", "  CMDS00042001\r\n", "1001", "TSApplicationCommandTransportPlay"},
    };
    for (const Row& row : rows) {
        Fixture f;
        EXPECT_EQ(f.ask(QString::fromLatin1(row.request)), QString::fromLatin1(row.reply)) << row.name;
        const QStringList actions = f.app->actions();
        if (*row.action)
            EXPECT_EQ(actions, QStringList{QString::fromLatin1(row.action)}) << row.name;
        else
            EXPECT_TRUE(actions.isEmpty()) << row.name << " posted " << actions.join(',').toStdString();
    }
}

TEST(TSProtocolParserAMP, RepliesFromTheApplicationsAnswers)
{
    Fixture f;
    f.app->names = {"one", "two", "three", "four", "five"};
    EXPECT_EQ(f.ask("CMDS0002A026"), "822600020005af");

    QCoreApplication::setApplicationName("Deck");
    const QString name = f.ask("CMDS0004a02c");
    EXPECT_TRUE(name.startsWith("822c0006" "04" "4465636B")) << name.toStdString();
    EXPECT_EQ(name, "822c0006044465636B" + TSProtocolParserAMP::checksumForString("822c0006044465636B"));

    f.app->cued = {{TSApplicationCommandGetCuedMediaParamCurrentTime, QVariant::fromValue(tc(1, 2, 3, 4))},
                   {TSApplicationCommandGetCuedMediaParamDuration, QVariant::fromValue(tc(0, 1, 30, 0))},
                   {TSApplicationCommandGetCuedMediaParamMediaID, QStringLiteral("AB")}};
    EXPECT_EQ(f.ask("CMDS0003610C01"), "740404030201" + TSProtocolParserAMP::checksumForString("740404030201"));
    EXPECT_EQ(f.ask("CMDS0002A016"), "8216000500024142" + TSProtocolParserAMP::checksumForString("8216000500024142"));
    EXPECT_EQ(f.ask("CMDS000AA217000000004142"), "841700300100" + TSProtocolParserAMP::checksumForString("841700300100"));
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandGetCuedMedia).value(TSApplicationCommandGetCuedMediaParamMediaID), "AB");

    // User bits come back in the time senses.
    EXPECT_EQ(f.ask("CMDS00044405A1B2C3D4"), "1001");
    EXPECT_EQ(f.ask("CMDS0003610C30"), "7404a1b2c3d4" + TSProtocolParserAMP::checksumForString("7404a1b2c3d4"));
    EXPECT_EQ(f.ask("CMDS00044405A1B2"), "111201") << "too few user bits";
    EXPECT_EQ(f.ask("CMDS00044405ZZZZZZZZ"), "111201") << "not hexadecimal";

    f.app->state = {{TSApplicationStatePlay, true}};
    EXPECT_EQ(f.ask("CMDS0003612004"), "74200281800097");
}

TEST(TSProtocolParserAMP, CueAndPresetStateInTheStatus)
{
    Fixture f;
    EXPECT_EQ(f.ask("CMDS00082431" "10203040"), "1001");
    auto params = f.app->lastParams(TSApplicationCommandCueMedia);
    EXPECT_EQ(params.value(TSApplicationCommandCueMediaParamSetPlayhead).value<TSTimeCode>(), tc(40, 30, 20, 10));
    EXPECT_FALSE(params.contains(TSApplicationCommandCueMediaParamMediaID));
    EXPECT_TRUE(f.parser->cueComplete());

    EXPECT_EQ(f.ask("CMDS00102431" "00000000" "434C495030303031"), "1001");
    params = f.app->lastParams(TSApplicationCommandCueMedia);
    EXPECT_EQ(params.value(TSApplicationCommandCueMediaParamMediaID), "CLIP0001");
    EXPECT_EQ(f.ask("CMDS00082431" "434C495030303031"), "1001");
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandCueMedia).value(TSApplicationCommandCueMediaParamMediaID), "CLIP0001");

    EXPECT_EQ(f.ask("CMDS000A4A14" "00000000" "4142"), "1001");
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandCueMedia).value(TSApplicationCommandCueMediaParamMediaID), "AB");
    EXPECT_TRUE(f.parser->inPreset());
    EXPECT_EQ(f.ask("CMDS0003612004"), "7420028003011a");

    // Play clears the cue; Eject clears the presets too.
    EXPECT_EQ(f.ask("CMDS00042001"), "1001");
    EXPECT_FALSE(f.parser->cueComplete());
    EXPECT_TRUE(f.parser->inPreset());
    EXPECT_EQ(f.ask("CMDS0004200F"), "1001");
    EXPECT_FALSE(f.parser->inPreset());

    // Timed play: the time code rides along.
    EXPECT_EQ(f.ask("CMDS00042401" "00102030"), "1001");
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportPlay).value(TSApplicationCommandTransportParameterTimecode).value<TSTimeCode>(),
              tc(30, 20, 10, 0));
}

TEST(TSProtocolParserAMP, IDListing)
{
    Fixture f;
    f.app->names = {"AB", "CD", "EFG"};
    // List First, short form: 16 digits padded with blanks.
    EXPECT_EQ(f.ask("CMDS0002A014"), "88144142202020202020df");
    EXPECT_EQ(f.parser->idStack(), (QStringList{"CD", "EFG"}));
    // List Next with a count of 5, long form: the two names left.
    EXPECT_EQ(f.ask("CMDS0003A11505"), "8a14" "0009" "0002" "4344" "0003" "454647" "05");
    EXPECT_EQ(f.ask("CMDS0003A11505"), "801494");

    // List First in the long form, and a count of 0 still lists one name.
    EXPECT_EQ(f.ask("CMDS0004A2140001"), "8a1400040002414227");
    EXPECT_EQ(f.ask("CMDS0003A11500"), "8a14000400024344" + TSProtocolParserAMP::checksumForString("8a14000400024344"));
}

TEST(TSProtocolParserAMP, ChannelNamesFollowCreateAndStop)
{
    Fixture f;
    EXPECT_EQ(f.ask("CRAT00072" "04Vtr1", "10.0.0.1:5"), "1001");
    EXPECT_EQ(f.parser->channelForConnection("10.0.0.1:5"), "Vtr1");
    f.ask("CMDS00042001", "10.0.0.1:5");
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportPlay).value(TSApplicationCommandPortName), "Vtr1");

    TSLogCapture log;
    EXPECT_EQ(f.ask("REAQ00042", "10.0.0.1:5"), "1001");
    EXPECT_TRUE(log.contains("message too short for channel name"));
    EXPECT_EQ(f.parser->channelForConnection("10.0.0.1:5"), "Vtr1");
    EXPECT_EQ(f.ask("STOP0000", "10.0.0.1:5"), "1001");
    EXPECT_EQ(f.parser->channelForConnection("10.0.0.1:5"), "");
    f.ask("CMDS00042001", "10.0.0.1:5");
    EXPECT_FALSE(f.app->lastParams(TSApplicationCommandTransportPlay).contains(TSApplicationCommandPortName));

    // Without a connection (UDP, serial) no name is kept.
    EXPECT_EQ(f.ask("CRAT00072" "04Vtr1"), "1001");
    EXPECT_EQ(f.parser->channelForConnection(QString()), "");
}

TEST(TSProtocolParserAMP, MalformedRequestsNeverCrash)
{
    Fixture f;
    TSLogCapture quiet;
    f.app->names = {"A"};
    EXPECT_EQ(f.parser->responseForMessage(QByteArray(TSProtocolParserAMP::kMaxMessageLength + 1, 'C'), QString()), std::nullopt);
    QRandomGenerator random(20);
    const QString alphabet = QStringLiteral("CMDS0123456789ABCDEFaX\xe9 ");
    for (int i = 0; i < 3000; ++i) {
        QString text = QStringLiteral("CMDS");
        const int length = int(random.bounded(24));
        for (int j = 0; j < length; ++j)
            text += alphabet[int(random.bounded(alphabet.size()))];
        const std::optional<QString> reply = f.parser->responseForMessage(text.toUtf8(), QString());
        if (reply) {
            EXPECT_FALSE(reply->isEmpty());
        }
    }
    QByteArray binary(64, 0);
    for (char& c : binary)
        c = char(random.bounded(256));
    f.parser->responseForMessage(binary, QStringLiteral("x:1"));
}

TEST(TSProtocolParserAMP, AnswersOverTCP)
{
    Fixture f;
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    f.parser->setHardwareCommunicator(tcp);
    tcp->setParser(f.parser);
    tcp->applyParserPreferences();
    EXPECT_EQ(tcp->socketMode(), 2);
    EXPECT_EQ(tcp->portNum(), 3811u);
    tcp->setInterfaceString("lo");
    tcp->setPortNum(0);
    tcp->activate();
    ASSERT_TRUE(tcp->isActive());

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, tcp->listeningPort());
    ASSERT_TRUE(client.waitForConnected(2000));
    QByteArray received;
    auto expect = [&](const QByteArray& reply) {
        const bool ok = waitUntil([&] {
            received += client.readAll();
            return received.size() >= reply.size();
        });
        const QByteArray got = received.left(reply.size());
        received.remove(0, reply.size());
        return ok ? got : QByteArray("<timeout>") + got;
    };
    client.write("CMDS00042001\n");
    EXPECT_EQ(expect("1001"), "1001");
    EXPECT_EQ(f.app->actions(), QStringList{TSApplicationCommandTransportPlay});
    // Two requests in one write; a request with no reply gets NAK.
    client.write("CMDS00026120\nCMDS0003610C01\n");
    EXPECT_EQ(expect("11120174040000000078"), "11120174040000000078");

    // The channel name of this connection reaches the commands.
    client.write("CRAT00072" "04Vtr2\nCMDS00042000\n");
    EXPECT_EQ(expect("10011001"), "10011001");
    EXPECT_EQ(f.app->lastParams(TSApplicationCommandTransportStop).value(TSApplicationCommandPortName), "Vtr2");
    tcp->deactivate();
}

TEST(TSProtocolParserAMP, TakesDatagramsOverUDP)
{
    Fixture f;
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    f.parser->setHardwareCommunicator(udp);
    udp->setParser(f.parser);
    const QList<qint64> modes = udp->applyParserPreferences();
    EXPECT_EQ(modes, (QList<qint64>{1, 2}));
    EXPECT_EQ(udp->portNum(), 3811u);
    udp->setSocketMode(2);
    udp->setInterfaceString("lo");
    udp->setPortNum(0);
    udp->activate();
    ASSERT_TRUE(udp->isActive());

    // Each controller gets its own replies, at the address and port it sent from.
    QUdpSocket controller, other;
    ASSERT_TRUE(controller.bind(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    auto reply = [&](QUdpSocket& socket) {
        QByteArray got;
        waitUntil([&] {
            while (socket.hasPendingDatagrams())
                got += socket.receiveDatagram().data();
            return !got.isEmpty();
        });
        return got;
    };
    controller.writeDatagram("CMDS00042020", QHostAddress::LocalHost, udp->localPort());
    EXPECT_TRUE(waitUntil([&] { return f.app->actions() == QStringList{TSApplicationCommandTransportRewind}; }));
    EXPECT_EQ(reply(controller), "1001");
    other.writeDatagram("CMDS00042001", QHostAddress::LocalHost, udp->localPort());
    EXPECT_EQ(reply(other), "1001");
    EXPECT_FALSE(controller.hasPendingDatagrams());
    udp->deactivate();
}

TEST(TSProtocolParserAMP, AnswersOnASerialLine)
{
    TSPtyPair pty;
    ASSERT_TRUE(pty.isOpen());
    Fixture f;
    auto serial = std::make_shared<TSSerialHardwareCommunicator>();
    serial->setDevicePath(pty.slavePath());
    f.parser->setHardwareCommunicator(serial);
    serial->setParser(f.parser);
    serial->applyParserPreferences();
    EXPECT_EQ(serial->speed(), 38400);
    serial->activate();
    ASSERT_TRUE(serial->isActive());

    pty.writeMaster("CMDS00042001\r\nCMDS00020011\r\n");
    QByteArray reply;
    ASSERT_TRUE(waitUntil([&] {
        reply += pty.readMaster(10);
        return reply.size() >= 12;
    }));
    EXPECT_EQ(reply, "10011211f33f");
    EXPECT_EQ(f.app->actions(), QStringList{TSApplicationCommandTransportPlay});
    serial->deactivate();
}
