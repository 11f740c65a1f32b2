// Sony BVS commands as datagrams to a UDP socket on this machine.
#include "TSApplicationCommands.h"
#include "TSCommTestSupport.h"
#include "TSProtocolParserSonyBVS.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"

#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QUdpSocket>

using TSTestSupport::waitUntil;

TEST(TSProtocolParserSonyBVS, SendsEachCommandAsOneDatagram)
{
    QUdpSocket switcher;
    ASSERT_TRUE(switcher.bind(QHostAddress::LocalHost, 0));
    auto parser = std::make_shared<TSProtocolParserSonyBVS>();
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(udp);
    udp->setParser(parser);
    EXPECT_EQ(udp->applyParserPreferences(), QList<qint64>{1}) << "connect to a host only";
    udp->setSocketMode(1);
    udp->setHostname("127.0.0.1");
    udp->setPortNum(switcher.localPort());
    udp->activate();
    ASSERT_TRUE(waitUntil([&] { return udp->isActive(); }));

    const QVariantMap commands = parser->protocolCommands();
    EXPECT_EQ(commands.size(), 5);
    parser->sendProtocolCommand(commands.value("Key Off").toMap());
    ASSERT_TRUE(waitUntil([&] { return switcher.hasPendingDatagrams(); }));
    EXPECT_EQ(switcher.receiveDatagram().data(), bytes({0x03, 0x01, 0x9A, 0x10}));
    parser->sendProtocolCommand(commands.value("Fade To Black").toMap());
    ASSERT_TRUE(waitUntil([&] { return switcher.hasPendingDatagrams(); }));
    EXPECT_EQ(switcher.receiveDatagram().data(), bytes({0x04, 0x00, 0x96, 0x80, 0x30}));
    TSTestSupport::processEventsFor(50);
    EXPECT_FALSE(switcher.hasPendingDatagrams());
    udp->deactivate();

    // Another kind of communicator gets nothing.
    auto other = std::make_shared<TSHardwareCommunicator>();
    parser->setHardwareCommunicator(other);
    TSLogCapture log;
    parser->sendProtocolCommand(commands.value("Key On").toMap());
    EXPECT_TRUE(log.contains("unknown hardware class: TSHardwareCommunicator"));
}
