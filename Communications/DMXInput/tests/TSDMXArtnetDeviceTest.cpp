/*
 * Runs a DMX device end to end over loopback UDP: a device list in XML is read by the connection
 * manager, which builds the parser and its Art-Net communicator, and real datagrams then travel to
 * or from them. Incoming frames pass from the communicator through the parser and the shared
 * controller to the manager, and show up as clock indexes in a recording clock controller. The
 * fixture wires these parts together before each test, and each device needs its list written
 * before it is loaded and connected. Delivery needs a running event loop, so the tests wait for a
 * result before they check it.
 */
#include <gtest/gtest.h>

#include "QorArtDMXPacket.h"
#include "QorMXTestSupport.h"
#include "TSApplicationCommands.h"
#include "TSClockController.h"
#include "TSCommApplicationDelegate.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommunicationModuleController.h"
#include "TSDMXArtnetHardwareCommunicator.h"
#include "TSDMXDataProvider.h"
#include "TSProtocolParserDMX.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "QorMXSettings.h"
#include "QorNetworkInterfaceManager.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <iostream>

using QorMXTest::bytes;
using TSTestSupport::waitUntil;

namespace {

// Returns the raw bytes of one ArtDmx packet, ready to be sent as a datagram. The port address is
// the whole number that combines net, subnet and universe.
QByteArray artDmx(quint16 portAddress, const QByteArray& dmx)
{
    return QorArtDMXPacket::initWithDMX(dmx, QorArtDMXIdentity(QByteArray(), portAddress))->data();
}

// Builds a full 512-slot frame that is zero except for the given pairs of zero-based slot and
// value. The cast to char keeps the low eight bits, so 255 is stored as the byte 0xFF.
QByteArray frameWith(std::initializer_list<std::pair<int, int>> slotValues)
{
    QByteArray frame(512, '\0');
    for (const auto& [index, value] : slotValues)
        frame[index] = char(value);
    return frame;
}

// Records the index of each clock start, in order, in place of starting a clock; this list is how
// the tests see that a frame had an effect.
class RecordingClocks : public TSClockController {
public:
    void startClock(qint64 index) override { started.append(index); }
    QList<qint64> started;
};

// Supplies the folder in which the manager finds its device list; the other answers are neutral.
class FakeApplication : public TSCommApplicationDelegate {
public:
    TSRawDataReceiver* rawDataReceiverWithFocus() override { return nullptr; }
    void gotoLogo() override {}
    QString userDataPath() const override { return folder; }
    QString folder;
};

// Each test gets a fresh folder, manager and clock recorder, but the controller and the data
// provider are shared objects, so SetUp sets them again each time.
class DMXDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before any list is loaded, because the list names the parser and the
        // communicator only by their element names.
        TSProtocolParserDMX::registerClasses();
        application.folder = dir.path();
        manager = std::make_shared<TSCommModuleConnectionManager>(&application);
        manager->setClockController(&clocks);
        controller = TSCommunicationModuleController::sharedController();
        controller->setCommandInterpreter(manager);
        // Address 2 (slot 1) of the global layer starts clock v - 1.
        QList<QVariantMap> fixture(12, QVariantMap{{"commandCode", 1}});
        // Only slot 1 of the twelve gets code 9. The others keep code 1, so a level on slot 5 can
        // change in the tests without starting a clock.
        fixture[1] = {{"commandCode", 9}};
        TSDMXDataProvider::sharedDataProvider().setGlobalFixtureCache(fixture);
        TSDMXDataProvider::sharedDataProvider().setLayers({{"global", 1, 12}});
    }
    // The shared controller outlives the fixture, while the manager was given the addresses of the
    // fixture's application and clocks. The link is therefore cut before those members are
    // destroyed.
    void TearDown() override { controller->setCommandInterpreter(nullptr); }

    // The device as a stored device list names it.
    void writeDeviceList(const QString& communicatorAttributes)
    {
        // Opening with WriteOnly replaces an earlier list, so a test can call this again for
        // another device. The file closes when the function returns, before loadDevice reads it. A
        // failed ASSERT leaves only this helper, not the calling test.
        QFile file(QDir(dir.path()).filePath(QStringLiteral("commModuleDevices.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<devices><device deviceLabel=\"Console\" "
                                  "deviceID=\"dmx-1\" reconnect=\"0\"><TSProtocolParserDMX behavior=\"4\">"
                                  "<TSDMXArtnetHardwareCommunicator %1/></TSProtocolParserDMX></device></devices>\n")
                       .arg(communicatorAttributes)
                       .toUtf8());
    }

    // Reads the list just written and returns its first device, or null when none was built, which
    // callers check before they use it.
    std::shared_ptr<TSCommModuleConnectionWrapper> loadDevice()
    {
        manager->deserializeDevices();
        const auto wrappers = manager->connectionWrappers();
        return wrappers.isEmpty() ? nullptr : wrappers.first();
    }

    // Members are destroyed in reverse order, so the manager goes before the clocks and the
    // application it points to, and the loopback settings go last.
    QorMXTest::LoopbackSettings loopback;
    QTemporaryDir dir;
    FakeApplication application;
    RecordingClocks clocks;
    std::shared_ptr<TSCommModuleConnectionManager> manager;
    std::shared_ptr<TSCommunicationModuleController> controller;
};

} // namespace

TEST_F(DMXDevice, FramesFromTheConsoleReachTheCommandInterpreter)
{
    writeDeviceList(QStringLiteral("interface=\"lo\" universe=\"3\" subnet=\"1\" net=\"2\""));
    auto wrapper = loadDevice();
    ASSERT_NE(wrapper, nullptr);
    auto parser = std::dynamic_pointer_cast<TSProtocolParserDMX>(wrapper->parser());
    ASSERT_NE(parser, nullptr);
    auto communicator = std::dynamic_pointer_cast<TSDMXArtnetHardwareCommunicator>(parser->hardwareCommunicator());
    ASSERT_NE(communicator, nullptr);

    wrapper->connectAction();
    ASSERT_TRUE(communicator->isActive());
    EXPECT_EQ(communicator->activeStateLabel(), QStringLiteral("Connected"));
    // The port address is net * 256 + subnet * 16 + universe, here 2 * 256 + 1 * 16 + 3 = 531.
    EXPECT_EQ(communicator->portNum(), 531);
    EXPECT_EQ(communicator->artNetIOController()->receivingPort(), loopback.artNetPort);

    // Another port address is ignored; 531 is handled.
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(530, frameWith({{1, 4}})), loopback.artNetPort));
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(531, frameWith({{1, 3}, {5, 255}})), loopback.artNetPort));
    ASSERT_TRUE(waitUntil([&] { return clocks.started.size() == 1; }));
    // Value 3 on slot 1 starts clock 2. Had the frame for 530 been accepted, its value 4 would
    // have put clock 3 in the list as well.
    EXPECT_EQ(clocks.started, QList<qint64>{2});
    EXPECT_EQ(parser->lastDMXData(), frameWith({{1, 3}, {5, 255}}));

    // A repeat changes nothing; a new value of the channel starts another
    // clock. (A frame arriving before the previous one of the same console
    // was delivered would be dropped, so the repeat comes from a second
    // console and the next frame waits for the first one's delivery.)
    auto io = communicator->artNetIOController();
    ASSERT_TRUE(waitUntil([&] { return io->waitingUniverses().isEmpty(); }));
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(531, frameWith({{1, 3}, {5, 255}})), loopback.artNetPort,
                                        QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(531, frameWith({{1, 1}, {5, 255}})), loopback.artNetPort));
    ASSERT_TRUE(waitUntil([&] { return clocks.started.size() == 2; }));
    // Value 1 starts clock 0. If the repeat had counted as a change, clock 2 would have been
    // started a second time.
    EXPECT_EQ(clocks.started.last(), 0);
    // Keeps events running a little longer so that an unwanted late start would still be counted.
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(clocks.started.size(), 2);

    wrapper->disconnectAction();
    EXPECT_FALSE(communicator->isActive());
    EXPECT_EQ(communicator->artNetIOController(), nullptr);
}

TEST_F(DMXDevice, SendsCommandsAsArtDmxAndFreesThePortOnDeactivation)
{
    // Frames go to the configured broadcast address on the Art-Net port; the
    // console listens on another loopback address than the device.
    TSUserDefaults::standardUserDefaults().setObject(QStringLiteral("127.0.0.2"), QorMXSettings::ArtNetBroadcastAddressKey);
    QUdpSocket console;
    ASSERT_TRUE(console.bind(QHostAddress(QStringLiteral("127.0.0.2")), loopback.artNetPort));

    writeDeviceList(QStringLiteral("universe=\"7\""));
    auto wrapper = loadDevice();
    ASSERT_NE(wrapper, nullptr);
    auto parser = std::dynamic_pointer_cast<TSProtocolParserDMX>(wrapper->parser());
    auto communicator = std::dynamic_pointer_cast<TSDMXArtnetHardwareCommunicator>(parser->hardwareCommunicator());
    auto entry = [](int channel, int value) {
        return QVariantMap{{TSProtocolCommandDMXChannel, channel}, {TSProtocolCommandDMXValue, value}};
    };
    // Sent before activation, so it must leave no trace; a frame from it would make two datagrams
    // below instead of one.
    parser->sendProtocolCommand({{TSProtocolCommandDMXChannel, 0}, {TSProtocolCommandDMXValue, 99}}); // inactive: nothing
    communicator->activate();
    ASSERT_TRUE(communicator->isActive());
    // Both channels travel in one array and so in one frame. They are the first and the last slot,
    // which checks both ends of the range.
    parser->sendProtocolCommand({{TSProtocolCommandDMXChannelArray, QVariantList{entry(0, 10), entry(511, 20)}}});

    QList<QByteArray> received;
    ASSERT_TRUE(waitUntil([&] {
        while (console.hasPendingDatagrams())
            received.append(console.receiveDatagram().data());
        return !received.isEmpty();
    }));
    // The wait above ends at the first datagram, so this second round collects any surplus frame
    // before the count is checked.
    TSTestSupport::processEventsFor(30);
    while (console.hasPendingDatagrams())
        received.append(console.receiveDatagram().data());
    ASSERT_EQ(received.size(), 1);
    auto packet = std::dynamic_pointer_cast<const QorArtDMXPacket>(QorArtNetPacket::packetWithData(received.first()));
    ASSERT_NE(packet, nullptr);
    // Only the universe is set in the list; the unset subnet and net count as 0, which gives 7.
    EXPECT_EQ(packet->portAddress(), 7);
    EXPECT_EQ(packet->sequence(), 0);
    EXPECT_EQ(packet->DMX(), frameWith({{0, 10}, {511, 20}}));

    // Deactivating lets go of the port at once.
    communicator->deactivate();
    QUdpSocket next;
    EXPECT_TRUE(next.bind(QHostAddress::LocalHost, loopback.artNetPort, QAbstractSocket::DontShareAddress));
}

TEST_F(DMXDevice, UnsetAddressListensToPortAddressZero)
{
    writeDeviceList(QString());
    auto wrapper = loadDevice();
    ASSERT_NE(wrapper, nullptr);
    auto parser = std::dynamic_pointer_cast<TSProtocolParserDMX>(wrapper->parser());
    auto communicator = std::dynamic_pointer_cast<TSDMXArtnetHardwareCommunicator>(parser->hardwareCommunicator());
    wrapper->connectAction();
    ASSERT_TRUE(communicator->isActive());
    EXPECT_EQ(communicator->portNum(), 0);
    // Once connected, the unset universe reads 0, so a device with no address attributes accepts
    // frames for port address 0.
    EXPECT_EQ(communicator->universeNum(), 0);
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(0, frameWith({{1, 2}})), loopback.artNetPort));
    ASSERT_TRUE(waitUntil([&] { return clocks.started.size() == 1; }));
    EXPECT_EQ(clocks.started.first(), 1);
    wrapper->disconnectAction();
}

TEST_F(DMXDevice, PortTakenLeavesTheDeviceNotConnected)
{
    // The holder takes the port without sharing it and stays in scope, so activation must fail.
    // The communicator then has to be left with neither an IO controller nor an identity.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, loopback.artNetPort, QAbstractSocket::DontShareAddress));
    TSDMXArtnetHardwareCommunicator communicator;
    communicator.activate();
    EXPECT_FALSE(communicator.isActive());
    EXPECT_EQ(communicator.activeStateLabel(), QStringLiteral("Not Connected"));
    EXPECT_EQ(communicator.artNetIOController(), nullptr);
    EXPECT_FALSE(communicator.artNetDMXIdentity().has_value());
}

// The device's interface decides whose levels count: a console on the loopback
// interface reaches a device on "lo" or on no interface, and is dropped by a
// device on another interface of this machine (when it has one).
TEST_F(DMXDevice, LevelsAreTakenOnlyFromConsolesOnTheChosenInterface)
{
    // Picks the first non-loopback interface that has an IPv4 configuration; the name stays empty
    // when the machine has none, and then the dropped case is left out.
    QString other;
    if (const auto interfaces = QorNetworkInterfaceManager::sharedInterfaces())
        for (const auto& interface : *interfaces)
            if (other.isEmpty() && !interface->isLoopback() && !interface->IPv4Configs().isEmpty())
                other = interface->name();
    struct Row {
        QString interface;
        bool taken;
    };
    QList<Row> rows{{QStringLiteral("lo"), true}, {QString(), true}};
    if (!other.isEmpty())
        rows.append({other, false});
    else
        std::cout << "no interface but lo here: the dropped case is not run\n";
    // Each row gets an empty clock list, a new manager and a rewritten device list, so no device
    // or level from the row before can affect the result.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.interface.toStdString());
        clocks.started.clear();
        manager = std::make_shared<TSCommModuleConnectionManager>(&application);
        manager->setClockController(&clocks);
        controller->setCommandInterpreter(manager);
        writeDeviceList(row.interface.isEmpty() ? QString() : QStringLiteral("interface=\"%1\"").arg(row.interface));
        auto wrapper = loadDevice();
        ASSERT_NE(wrapper, nullptr);
        auto parser = std::dynamic_pointer_cast<TSProtocolParserDMX>(wrapper->parser());
        auto communicator = std::dynamic_pointer_cast<TSDMXArtnetHardwareCommunicator>(parser->hardwareCommunicator());
        ASSERT_NE(communicator, nullptr);
        wrapper->connectAction();
        ASSERT_TRUE(communicator->isActive());
        auto io = communicator->artNetIOController();
        ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(0, frameWith({{1, 2}})), loopback.artNetPort));
        if (row.taken) {
            ASSERT_TRUE(waitUntil([&] { return clocks.started.size() == 1; }));
            EXPECT_EQ(io->foreignPackets(), 0u);
        } else {
            // An empty clock list alone could just mean that the datagram has not arrived yet. The
            // counter proves that it came and was rejected, and only then is the absence of a
            // clock start meaningful.
            ASSERT_TRUE(waitUntil([&] { return io->foreignPackets() == 1; }));
            TSTestSupport::processEventsFor(20);
            EXPECT_TRUE(clocks.started.isEmpty()) << "a console on lo moved a device on " << row.interface.toStdString();
        }
        wrapper->disconnectAction();
    }
}
