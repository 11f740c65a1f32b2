/*
 * Drives the horn relays and the controller notice of the sport screens over real TCP lines on
 * this computer. A local server plays the device, while a parser and its communicator join the
 * shared connection manager, from which the screens learn about devices. The tests then check the
 * bytes that reached the server or the words in the screen's header. Controller frames are handed
 * straight to the screen, so the line itself only has to be up or down. The manager outlives a
 * test, so a test that adds a device removes it at its end.
 */
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include "SportScreenTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCue.h"
#include "TSSportViewControllers.h"
#include "TSSportsData.h"
#include "TSProtocolParserScorebot.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSCommModuleParserConfig.h"
#include <QSpinBox>
#include <QTest>
#include "TSTestSupport.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"

namespace {

// A communication-module cue: the device and the command it sends.
class HornCue : public TSCue {
    TS_OBJECT(HornCue, TSCue)
public:
    QString deviceID() const { return m_deviceID; }
    void setDeviceID(const QString& id) { m_deviceID = id; }
    QVariantMap commandDictionary() const { return m_command; }
    void setCommandDictionary(const QVariantMap& command) { m_command = command; }

private:
    // Registers both values under their key names, so code that knows only TSCue can look them up
    // by name. The key strings are therefore part of what the horn code relies on and must not be
    // changed alone.
    static void registerKeys(TSKeyRegistrar<HornCue>& keys)
    {
        keys.key(QStringLiteral("deviceID"), &HornCue::deviceID, &HornCue::setDeviceID)
            .key(QStringLiteral("commandDictionary"), &HornCue::commandDictionary, &HornCue::setCommandDictionary);
    }
    QString m_deviceID;
    QVariantMap m_command;
};

// A Global Caché relay over TCP: each command's format goes out as one line.
class RelayParser : public TSProtocolParser, public TSTCPNetworkProtocolParser {
public:
    // parserClass is static, so it can be called here before any part of the object has been
    // built.
    RelayParser() : TSProtocolParser(parserClass()) {}
    // Describes the parser by name, protocol and factory. The constructor and the test's
    // registration both take the record from here, so the two cannot disagree on the name.
    static TSProtocolParserClass parserClass()
    {
        TSProtocolParserClass cls;
        cls.className = QStringLiteral("TestGlobalCacheRelay");
        cls.supportedProtocol = QStringLiteral("GlobalCache");
        cls.create = [] { return std::make_shared<RelayParser>(); };
        return cls;
    }
    void sendProtocolCommand(const QVariantMap& command) override
    {
        // Only the format text is sent and the parameters are ignored: "setstate,1:3,1" leaves as
        // 15 bytes, the last one the carriage return. If the hardware is not a TCP communicator
        // the cast gives null and nothing is sent.
        if (auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(hardwareCommunicator()))
            tcp->writeData(command.value(QStringLiteral("TSProtocolCommandKeyFormat")).toString().toLatin1() + "\r", 5);
    }
    // The same carriage return that ends outgoing commands ends incoming ones. The empty handlers
    // below drop whatever is read, because the tests look only at what the relay receives.
    QByteArray networkHeaderDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return "\r"; }
    quint64 networkHeaderLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    QByteArray networkPayloadDelimiterForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return {}; }
    quint64 networkPayloadLengthForNetworkHardware(TSTCPNetworkHardwareCommunicator*) override { return 0; }
    void networkHardwareAcceptedNewConnection(TSTCPNetworkHardwareCommunicator*, const QString&) override {}
    void networkHardwareReadHeaderFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray&, const QString&) override {}
    void networkHardwareReadDataFromConnection(TSTCPNetworkHardwareCommunicator*, const QByteArray&, const QString&) override {}
    void networkHardwareConnectionClosed(TSTCPNetworkHardwareCommunicator*, const QString&) override {}
};

// Builds a command with one parameter map for each value, in order: {3, 1.5} gives the output 3
// and then the on time 1.5. The format is fixed, so hornCommand({3}) still reads "setstate,1:3,1"
// although it has no time.
QVariantMap hornCommand(const QVariantList& values)
{
    QVariantList params;
    for (const QVariant& v : values)
        params << QVariantMap{{QStringLiteral("TSProtocolCommandKeyParamValue"), v}};
    return {{QStringLiteral("TSProtocolCommandKeyParams"), params},
            {QStringLiteral("TSProtocolCommandKeyFormat"), QStringLiteral("setstate,1:3,1")}};
}

} // namespace

TEST(SportViewControllerHorn, GlobalCacheOffCommandAndOnTime)
{
    SportViewController screen;
    const QVariantMap off = SportViewController::globalCacheOffCommand(hornCommand({3, 1.5}));
    // The output 1:3 is kept and only the last field turns from 1 to 0. The display name and
    // description are filled in for the off command, though the input carries neither.
    EXPECT_EQ(off.value(QStringLiteral("TSProtocolCommandKeyFormat")).toString(), QStringLiteral("setstate,1:3,0"));
    EXPECT_EQ(off.value(QStringLiteral("TSProtocolCommandKeyDisplayName")).toString(), QStringLiteral("Turn Output Off"));
    EXPECT_EQ(off.value(QStringLiteral("TSProtocolCommandKeyDescription")).toString(),
              QStringLiteral("Turns the specified Output Off."));
    // An empty command names no output, so the off command falls back to 1:1.
    EXPECT_EQ(SportViewController::globalCacheOffCommand({}).value(QStringLiteral("TSProtocolCommandKeyFormat")).toString(),
              QStringLiteral("setstate,1:1,0"));
    // The on time is the second parameter, in seconds. When it is missing, infinite or not a
    // number the result is 4, so the relay's off command always has a finite time to wait for.
    EXPECT_EQ(screen.globalCacheOnTime(hornCommand({3, 1.5})), 1.5);
    EXPECT_EQ(screen.globalCacheOnTime(hornCommand({3})), 4);
    EXPECT_EQ(screen.globalCacheOnTime(hornCommand({3, std::numeric_limits<double>::infinity()})), 4);
    EXPECT_EQ(screen.globalCacheOnTime(hornCommand({3, QStringLiteral("x")})), 4);
}

TEST_F(SportScreenTest, GlobalCacheHornSwitchesTheRelayOnAtOnceAndOffAfterItsTime)
{
    QTcpServer device;
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one;
    // serverPort reads the choice back for the communicator.
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost, 0));
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSProtocolParserClass::registerClass(RelayParser::parserClass());
    auto parser = std::make_shared<RelayParser>();
    auto wrapper = manager->connectionWrapperForParser(parser);
    ASSERT_TRUE(wrapper);
    wrapper->setDeviceID(QStringLiteral("relay-1"));
    wrapper->setDeviceLabel(QStringLiteral("Horn Relay"));
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    // The parser sends through the communicator and the communicator reports to the parser, so
    // both links are made before activate opens the line.
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->setSocketMode(1);
    tcp->setHostname(QStringLiteral("127.0.0.1"));
    tcp->setPortNum(device.serverPort());
    tcp->activate();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return device.hasPendingConnections(); }));
    QTcpSocket* relay = device.nextPendingConnection();
    // The server can see the connection before this side has handled its own connected event, so
    // each end is waited for separately.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));

    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    auto horn = std::make_shared<HornCue>();
    horn->setDeviceID(QStringLiteral("relay-1"));
    horn->setCommandDictionary(hornCommand({3, 1.5}));
    screen.sportsData()->setHorn(horn);
    // Gives the screen's work on the new horn time to reach the relay, so that the read below
    // empties the line. Anything left over would end up in the exact comparison of received bytes
    // at the end.
    TSTestSupport::processEventsFor(50);
    relay->readAll(); // an off command when the screen found the connected relay

    QElapsedTimer clock;
    clock.start();
    screen.setHorn(true);
    QByteArray received;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        // TCP may deliver a command in pieces, so the bytes are collected and the whole line is
        // searched for, carriage return included.
        received += relay->readAll();
        return received.contains("setstate,1:3,1\r");
    }));
    // The on command must come well before the 1.5 s on time is over, with no off command in front
    // of it.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(received.contains("setstate,1:3,0"));
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            received += relay->readAll();
            return received.contains("setstate,1:3,0\r");
        },
        4000));
    // Counted from setHorn(true): 1.5 s on time less 50 ms of slack for the timers. The comparison
    // of all bytes then shows that exactly one on and one off command went out, in that order.
    EXPECT_GE(clock.elapsed(), 1450);
    EXPECT_EQ(received, QByteArray("setstate,1:3,1\rsetstate,1:3,0\r"));

    tcp->deactivate();
    manager->removeDevice(wrapper);
}

TEST_F(SportScreenTest, AnActiveControllerDeviceMarksTheScreenAsControlled)
{
    // Only gives the line something to connect to. Nothing is written to it, since the frames go
    // to interpretRawData directly.
    QTcpServer console;
    ASSERT_TRUE(console.listen(QHostAddress::LocalHost, 0));
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view()->show();
    EXPECT_FALSE(screen.isControlledByDevice());
    int changes = 0;
    // Counts the change notices, so the test shows that observers are told and not only that the
    // getter gives a new value.
    const TSObservation watch =
        screen.observe(QStringLiteral("isControlledByDevice"), [&](const TSKeyValueChange&) { ++changes; });

    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    auto parser = std::make_shared<TSProtocolParserScorebot>();
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->setSocketMode(1);
    tcp->setHostname(QStringLiteral("127.0.0.1"));
    tcp->setPortNum(console.serverPort());
    auto wrapper = manager->connectionWrapperForParser(parser); // the screen re-reads the device list

    wrapper->setDeviceLabel(QStringLiteral("Court Scorebot"));
    tcp->activate();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return tcp->isActive(); }));
    // A line that is up but has sent nothing does not control the screen;
    // nor does a frame the basketball decoder refuses (too short).
    TSTestSupport::processEventsFor(50);
    EXPECT_FALSE(screen.isControlledByDevice());
    // The variant carries a plain pointer and owns nothing, so the shared pointer to the parser
    // must live as long as frames are passed with it.
    const QVariant parserObject = QVariant::fromValue<QObject*>(parser.get());
    screen.interpretRawData({{TSApplicationCommandParser, parserObject},
                             {TSApplicationCommandRawDataParamData, QByteArray(20, ' ')}});
    TSTestSupport::processEventsFor(20);
    EXPECT_FALSE(screen.isControlledByDevice());
    DeviceControlledNotifierView* notice = screen.deviceControlledNotifierView();
    // isViewLoaded is asked first, so the check does not call view() on a notice that has not
    // loaded one.
    EXPECT_FALSE(notice->isViewLoaded() && notice->view()->isVisible()) << "the open line says nothing yet";

    // The first frame it takes names the device.
    QByteArray frame(152, ' ');
    // Overwrites bytes 3 to 6 of the blank frame and keeps its length at 152, unlike the 20 bytes
    // refused above.
    frame.replace(3, 4, "1234");
    screen.interpretRawData({{TSApplicationCommandParser, parserObject}, {TSApplicationCommandRawDataParamData, frame}});
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.isControlledByDevice(); }));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return changes > 0; }));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notice->isControlledByDevice(); }));
    EXPECT_TRUE(notice->view()->parentWidget());
    EXPECT_EQ(notice->deviceControlledNotifierTextField()->text(), QStringLiteral("Controlled by Court Scorebot"));

    // Closing the line must clear the screen's flag and also mark the notice as stopped, so the
    // two are awaited one after the other.
    tcp->deactivate();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !screen.isControlledByDevice(); }));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notice->controllerDeviceStoppedCommunicating(); }));
    manager->removeDevice(wrapper);
}

// A Scorebot in the device list as "Court Scorebot", its TCP line to the
// console's port on this computer, with "Connect automatically".
static std::shared_ptr<TSCommModuleConnectionWrapper> addCourtScorebot(const std::shared_ptr<TSProtocolParserScorebot>& parser,
                                                                       quint16 port)
{
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->setSocketMode(1);
    tcp->setHostname(QStringLiteral("127.0.0.1"));
    tcp->setPortNum(port);
    // The device is listed but not yet connected: the caller starts it with connectAction, and
    // must remove it again because the manager is shared between tests.
    auto wrapper = TSCommModuleConnectionManager::sharedConnectionManager()->connectionWrapperForParser(parser);
    wrapper->setDeviceLabel(QStringLiteral("Court Scorebot"));
    wrapper->setReconnect(true);
    return wrapper;
}

// A Scorebot over TCP with "Connect automatically" drives the screen, then
// the console drops the line: the notice says so with the reason and that it
// tries again, and the screen is driven again once the console takes the
// next connection.
TEST_F(SportScreenTest, ATCPControllerThatDropsTheLineIsToldAndTriedAgain)
{
    QTcpServer console;
    ASSERT_TRUE(console.listen(QHostAddress::LocalHost, 0));
    // The screen exists before the device is added, so it has to pick up both the device and its
    // line while it is already shown.
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view()->show();
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    auto parser = std::make_shared<TSProtocolParserScorebot>();
    auto wrapper = addCourtScorebot(parser, console.serverPort());
    wrapper->connectAction();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return console.hasPendingConnections(); }));
    QTcpSocket* line = console.nextPendingConnection();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
    const QVariant parserObject = QVariant::fromValue<QObject*>(parser.get());
    QByteArray frame(152, ' ');
    frame.replace(3, 4, "1234");
    screen.interpretRawData({{TSApplicationCommandParser, parserObject}, {TSApplicationCommandRawDataParamData, frame}});
    DeviceControlledNotifierView* notice = screen.deviceControlledNotifierView();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return notice->deviceControlledNotifierTextField()->text() == QLatin1String("Controlled by Court Scorebot");
    }));

    // Closes only this one connection. The server goes on listening, which is what lets a later
    // try succeed.
    line->disconnectFromHost();
    const QString told = QStringLiteral("Line to Court Scorebot lost: the score is not updated. 127.0.0.1 port %1 "
                                        "closed the connection. It tries again every few seconds.")
                             .arg(console.serverPort());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return notice->deviceControlledNotifierTextField()->text() == told; }))
        << notice->deviceControlledNotifierTextField()->text().toStdString();
    EXPECT_TRUE(notice->controllerDeviceStoppedCommunicating());
    EXPECT_FALSE(screen.isControlledByDevice());

    // Ticks times the interval in milliseconds is one slow retry period. Four of them leave room
    // for a try that comes late, and the limit follows if the constants change.
    const int patience = 4 * TSCommModuleConnectionWrapper::kSlowRetryTicks * TSCommModuleConnectionWrapper::kPortWatchIntervalMs;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return console.hasPendingConnections(); }, patience));
    // Takes the new connection off the queue. The first socket is finished, and nothing more is
    // done with this one, since the frame below again goes to the screen directly.
    console.nextPendingConnection();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
    screen.interpretRawData({{TSApplicationCommandParser, parserObject}, {TSApplicationCommandRawDataParamData, frame}});
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        return notice->deviceControlledNotifierTextField()->text() == QLatin1String("Controlled by Court Scorebot");
    })) << notice->deviceControlledNotifierTextField()->text().toStdString();
    wrapper->disconnectAction();
    manager->removeDevice(wrapper);
}

// The header follows the console's line at each change, with the reason
// the device list gives: Disconnect, Configure… to another kind on a port
// that is not there, Configure… back to the console (its sheet's port field
// and Save), Disconnect and Connect, a line lost and back. Never chosen again.
TEST_F(SportScreenTest, TheControllerNoticeFollowsTheLineThroughDisconnectAndConfigure)
{
    QTcpServer console;
    ASSERT_TRUE(console.listen(QHostAddress::LocalHost, 0));
    int accepted = 0;
    // The sockets delete themselves once disconnected, and a QPointer turns null when that
    // happens, so the test can ask whether the newest connection still exists.
    QPointer<QTcpSocket> latest;
    QObject::connect(&console, &QTcpServer::newConnection, &console, [&] {
        // One signal may stand for several waiting connections, so the loop takes them all. The
        // last one taken is the newest, and the count tells later steps whether another has
        // arrived.
        while (QTcpSocket* line = console.nextPendingConnection()) {
            QObject::connect(line, &QTcpSocket::disconnected, line, &QObject::deleteLater);
            latest = line;
            ++accepted;
        }
    });
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view()->show();
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    auto parser = std::make_shared<TSProtocolParserScorebot>();
    auto wrapper = addCourtScorebot(parser, console.serverPort());
    wrapper->connectAction();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
    const QVariant parserObject = QVariant::fromValue<QObject*>(parser.get());
    QByteArray frame(152, ' ');
    frame.replace(3, 4, "1234");
    screen.interpretRawData({{TSApplicationCommandParser, parserObject}, {TSApplicationCommandRawDataParamData, frame}});
    DeviceControlledNotifierView* notice = screen.deviceControlledNotifierView();
    auto text = [&] { return notice->deviceControlledNotifierTextField()->text(); };
    const QString controlled = QStringLiteral("Controlled by Court Scorebot");
    const QString down = QStringLiteral("Court Scorebot is not connected: the score is not updated.");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text() == controlled; })) << text().toStdString();
    // Waits only for the text. The two flags are read right after it and must already agree with
    // it: a stopped controller means a screen that is not controlled, and the other way round.
    auto expectShown = [&](const QString& wanted, bool stopped) {
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return text() == wanted; })) << text().toStdString() << "\n wanted "
                                                                                 << wanted.toStdString();
        EXPECT_EQ(notice->controllerDeviceStoppedCommunicating(), stopped);
        EXPECT_EQ(screen.isControlledByDevice(), !stopped);
    };

    wrapper->disconnectAction();
    // A disconnect the user asked for has no error behind it, so the sentence stands alone without
    // a reason.
    expectShown(down, true);

    // Configure… to a serial port that is not there: the list's reason.
    wrapper->loadConfigViewForHardware(*TSHardwareCommunicatorClass::find(QStringLiteral("TSSerialHardwareCommunicator")),
                                       TSProtocolBehaviorController);
    // Configuring replaces the parser's communicator while the parser and wrapper stay the same,
    // so the new object is fetched from the parser. The cast also proves that its kind has
    // changed.
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(parser->hardwareCommunicator());
    ASSERT_TRUE(serial);
    serial->setDevicePath(QStringLiteral("/dev/ttyUSB-tivora-missing"));
    wrapper->saveAction();
    // Read straight after saveAction, so the failure to open the port must already be recorded
    // when that call returns. The header and the device list must then both show this same reason.
    ASSERT_FALSE(serial->lastError().isEmpty());
    expectShown(down + QLatin1Char(' ') + serial->lastError(), true);
    EXPECT_TRUE(wrapper->statusText().contains(serial->lastError())) << wrapper->statusText().toStdString();

    // Configure… back to the console through its sheet: controlled again.
    wrapper->loadConfigViewForHardware(*TSHardwareCommunicatorClass::find(QStringLiteral("TSTCPNetworkHardwareCommunicator")),
                                       TSProtocolBehaviorController);
    // This is a new object again and not the first TCP communicator, so its host has to be set
    // once more. The port is left for the sheet, whose field and button are what this step tests.
    auto back = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(parser->hardwareCommunicator());
    ASSERT_TRUE(back);
    back->setHostname(QStringLiteral("127.0.0.1"));
    auto* sheet = new TSCommModuleParserConfig(wrapper, screen.view());
    sheet->show();
    auto* port = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
    ASSERT_TRUE(port);
    port->setFocus();
    // Selecting the old number makes the typed digits replace it; without this they would be
    // inserted beside it and give another port.
    port->selectAll();
    QTest::keyClicks(port, QString::number(console.serverPort()));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }))
        << wrapper->statusText().toStdString();
    // No new frame is fed after the first one, so here the return of the line is enough for the
    // screen to count as controlled again.
    expectShown(controlled, false);

    // Disconnect and Connect.
    wrapper->disconnectAction();
    expectShown(down, true);
    // Remembers how many connections the server had taken. The header can change before the
    // server's handler has run, so the test waits below for a higher count; otherwise it might
    // close a socket from an earlier connection and not the one just made.
    const int before = accepted;
    wrapper->connectAction();
    expectShown(controlled, false);

    // Lost (the console's end of the line closed) and back.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return accepted > before && latest; }));
    latest->disconnectFromHost();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return text().startsWith(QLatin1String("Line to Court Scorebot lost")); }))
        << text().toStdString();
    // Only the start and end of the message are checked, so the reason in the middle may be worded
    // in any way.
    EXPECT_TRUE(text().contains(QLatin1String("It tries again every few seconds."))) << text().toStdString();
    // The line is brought back by a retry and not by a call here, so this wait is given a full
    // minute.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }, 60000));
    expectShown(controlled, false);
    wrapper->disconnectAction();
    manager->removeDevice(wrapper);
}

TEST_F(SportScreenTest, EveryDeviceListCheckGivesAnUnreachableRelayItsRechecks)
{
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    auto parser = std::make_shared<RelayParser>();
    auto wrapper = manager->connectionWrapperForParser(parser); // never connected
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    // At 0.01 s between checks, ten re-checks take about a tenth of a second and not the time of a
    // normal interval.
    screen.setGlobalCacheRecheckInterval(0.01);
    screen.checkForValidSerialCommunicationDevices();
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen.globalCacheChecks() > 10; }));
    TSTestSupport::processEventsFor(100);
    // One first check and ten re-checks make 11. The 100 ms before this line would have had room
    // for about ten more, so an unchanged count shows that the checking has ended.
    EXPECT_EQ(screen.globalCacheChecks(), 11); // ten re-checks, then quiet
    // A later change of the device list starts over instead of giving up.
    screen.checkForValidSerialCommunicationDevices();
    // Read before any timer can fire: the counter has gone back from 11 to 1, the first check of a
    // new round.
    EXPECT_EQ(screen.globalCacheChecks(), 1);
    manager->removeDevice(wrapper);
}

TEST_F(SportScreenTest, WebRelayHornIsCheckedWhenLoadedPulsedWhenSoundedAndSwitchedOff)
{
    // A web relay on 127.0.0.1 that answers every request and keeps its lines.
    QTcpServer device;
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost, 0));
    QList<QByteArray> requests;
    QObject::connect(&device, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = device.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                const QByteArray request = socket->readAll();
                // Keeps only the request line, the text before the first line break, so headers
                // that the client adds cannot upset the comparisons.
                requests << request.left(request.indexOf("\r\n"));
                // A length of zero tells the client that the answer is complete after the headers,
                // and the server then closes the line as announced. Each request therefore comes
                // on a connection of its own.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    auto relay = std::make_shared<WebRelayCue>();
    relay->setHostURL(QStringLiteral("127.0.0.1"));
    relay->setPortNumber(device.serverPort());

    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.sportsData()->setHorn(relay);
    // Setting the same record again runs the loading step with the relay as its horn, and this
    // must send one plain state request.
    screen.setSportsData(screen.sportsData());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return requests.size() == 1; }));
    EXPECT_EQ(requests[0], QByteArray("GET /state.xml HTTP/1.1"));
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] { return screen.webRelayController()->connectionStatus() == ConnectionStatus::available; }));

    screen.setHorn(true);
    // The requests are counted one by one: 1 for the check on loading, 2 for the pulse, 3 for
    // switching off. A stray request would shift the list, and the comparison by index would fail.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return requests.size() == 2; }));
    EXPECT_EQ(requests[1], QByteArray("GET /state.xml?relayState=2 HTTP/1.1"));
    screen.setHorn(false);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return requests.size() == 3; }));
    EXPECT_EQ(requests[2], QByteArray("GET /state.xml?relayState=0 HTTP/1.1"));
}

// A screen made while the listed controller's line is down says so in its
// header from its first moment, with the reason and the list's "It tries
// again every few seconds.": after a sport change (the baseball screen told
// of the loss, then basketball in its place) and after a fresh start with
// the console refusing (hockey, then football).
TEST_F(SportScreenTest, AScreenShownWhileItsLineIsDownSaysSoAtOnce)
{
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    auto headerSays = [](SportViewController& screen) {
        DeviceControlledNotifierView* notice = screen.deviceControlledNotifierView();
        QWidget* header = screen.view()->findChild<QWidget*>(QStringLiteral("headerView"));
        // Gives an empty text unless the notice is loaded, lies inside the header and is visible,
        // so a notice with the right words in the wrong place does not pass.
        if (!notice->isViewLoaded() || !header || !header->isAncestorOf(notice->view()) || !notice->view()->isVisible())
            return QString();
        return notice->deviceControlledNotifierTextField()->text();
    };
    const QString down = QStringLiteral("Court Scorebot is not connected: the score is not updated.");
    const QString again = QStringLiteral("It tries again every few seconds.");

    // A sport change with the line down.
    {
        // Held by pointer so that the server can be destroyed in the middle of the test; from then
        // on the retries are refused.
        auto console = std::make_unique<QTcpServer>();
        ASSERT_TRUE(console->listen(QHostAddress::LocalHost, 0));
        const quint16 port = console->serverPort();
        auto parser = std::make_shared<TSProtocolParserScorebot>();
        auto wrapper = addCourtScorebot(parser, port);
        wrapper->connectAction();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return console->hasPendingConnections(); }));
        QTcpSocket* line = console->nextPendingConnection();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return wrapper->isConnected(); }));
        auto baseball = std::make_unique<BaseballSportViewController>(cue(TSSportMode::Baseball));
        baseball->view()->show();
        // A frame drives it, then the console goes.
        const QVariant parserObject = QVariant::fromValue<QObject*>(parser.get());
        baseball->interpretRawData({{TSApplicationCommandParser, parserObject},
                                    {TSApplicationCommandRawDataParamData, QByteArray(152, ' ')}});
        TSTestSupport::processEventsFor(20);
        // The line is closed before the server goes, because the server owns its sockets and
        // deletes them with itself. The pointer must not be used after the reset.
        line->disconnectFromHost();
        console.reset();
        // The loss has to be settled before the next screen is made: line down, next try awaited,
        // error on record. The new screen then sees no event of the loss and must read the state
        // as it stands.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !wrapper->isConnected() && wrapper->isWaitingForPort(); }));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            return !parser->hardwareCommunicator()->lastError().isEmpty();
        })) << "a retry was refused";
        // Choose Sport…: the baseball screen goes, basketball comes.
        baseball.reset();
        BasketballSportViewController basketball(cue(TSSportMode::Basketball));
        basketball.view()->show();
        // Read straight after show, with no events processed by the test, so the header must be
        // right from the start.
        const QString told = headerSays(basketball);
        // The reason between the fixed start and end is left open, since it may change from one
        // try to the next.
        EXPECT_TRUE(told.startsWith(down)) << told.toStdString();
        EXPECT_TRUE(told.endsWith(again)) << told.toStdString();
        EXPECT_TRUE(basketball.deviceControlledNotifierView()->controllerDeviceStoppedCommunicating());
        EXPECT_FALSE(basketball.isControlledByDevice());
        // Still said while every retry is refused.
        const int retries = 2 * TSCommModuleConnectionWrapper::kSlowRetryTicks * TSCommModuleConnectionWrapper::kPortWatchIntervalMs;
        // Two slow retry periods divided by four: the test lets half of one period pass, then
        // checks that the header still tells of the line.
        TSTestSupport::processEventsFor(retries / 4);
        const QString later = headerSays(basketball);
        EXPECT_TRUE(later.contains(QStringLiteral("Court Scorebot")) && later.contains(QStringLiteral("the score is not updated."))
                    && later.endsWith(again))
            << later.toStdString();
        wrapper->disconnectAction();
        manager->removeDevice(wrapper);
    }

    // A fresh start with the console refusing from the first try.
    {
        quint16 port = 0;
        {
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
            // The server closes at the end of this block, which leaves a port number on which
            // nothing listens, so a connection to it is refused.
            port = closed.serverPort();
        }
        auto parser = std::make_shared<TSProtocolParserScorebot>();
        auto wrapper = addCourtScorebot(parser, port);
        wrapper->connectAction();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] {
            return !wrapper->isConnected() && !parser->hardwareCommunicator()->lastError().isEmpty();
        })) << "the console refused";
        const QString reason = parser->hardwareCommunicator()->lastError();
        EXPECT_TRUE(wrapper->statusText().contains(reason)) << wrapper->statusText().toStdString();
        for (TSSportMode mode : {TSSportMode::Hockey, TSSportMode::Football}) {
            // Adds the sport to any failure message, as the same checks run for both. The screen
            // is destroyed at the end of each pass, so the two are never on show together.
            SCOPED_TRACE(int(mode));
            std::unique_ptr<SportViewController> screen;
            if (mode == TSSportMode::Hockey)
                screen = std::make_unique<HockeySportViewController>(cue(mode));
            else
                screen = std::make_unique<FootballSportViewController>(cue(mode));
            screen->view()->show();
            const QString told = headerSays(*screen);
            // The error is read again here and not taken from the reason saved above, because a
            // retry in the meantime may have recorded a new one.
            EXPECT_EQ(told, down + QLatin1Char(' ') + parser->hardwareCommunicator()->lastError() + QLatin1Char(' ') + again);
        }
        wrapper->disconnectAction();
        manager->removeDevice(wrapper);
    }
}

// A listed console that never answers, tried while the screen is shown (a
// start of the program with the device connecting by itself): its header
// says the line is not connected, not that it was lost, and a screen made
// after a sport change says it in the same words.
TEST_F(SportScreenTest, ALineThatNeverConnectedIsToldInTheSameWordsBeforeAndAfterASportChange)
{
    const auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    auto headerSays = [](SportViewController& screen) {
        DeviceControlledNotifierView* notice = screen.deviceControlledNotifierView();
        if (!notice->isViewLoaded() || !notice->view()->isVisible())
            return QString();
        return notice->deviceControlledNotifierTextField()->text();
    };
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    // The reverse order of the test before: the screen is shown first and the device added
    // afterwards, so the screen has to hear of the failure while it is open.
    auto screen = std::make_unique<BasketballSportViewController>(cue(TSSportMode::Basketball));
    screen->view()->show();
    auto parser = std::make_shared<TSProtocolParserScorebot>();
    auto wrapper = addCourtScorebot(parser, port);
    wrapper->connectAction();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        // All three must hold at once: not connected, an error recorded and a further try awaited.
        // The last one is what justifies the closing words about trying again.
        return !wrapper->isConnected() && !parser->hardwareCommunicator()->lastError().isEmpty() && wrapper->isWaitingForPort();
    })) << "the console refused";
    // Put together once from the first error and then used for every comparison, so later tries
    // and the next sport's screen must give the very same sentence.
    const QString said = QStringLiteral("Court Scorebot is not connected: the score is not updated. ") +
                         parser->hardwareCommunicator()->lastError() + QStringLiteral(" It tries again every few seconds.");
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return headerSays(*screen) == said; })) << headerSays(*screen).toStdString();
    // The next refused tries (the first ones come each second) say the same.
    TSTestSupport::processEventsFor(3 * TSCommModuleConnectionWrapper::kPortWatchIntervalMs);
    EXPECT_EQ(headerSays(*screen), said);
    EXPECT_FALSE(headerSays(*screen).contains(QStringLiteral("lost")));
    // Choose Sport…: the same words.
    screen.reset();
    HockeySportViewController hockey(cue(TSSportMode::Hockey));
    hockey.view()->show();
    EXPECT_EQ(headerSays(hockey), said);
    wrapper->disconnectAction();
    manager->removeDevice(wrapper);
}
