/*
 * Drives the sACN controller over real UDP sockets on this machine. One test plays the receiver
 * and takes apart a frame the controller sends; another plays the sender and feeds it both good
 * and damaged datagrams; a third only computes the multicast address. Arrival is asynchronous, so
 * the tests poll with waitFor instead of reading once. The port settings must be in place before a
 * controller is built, as the first test shows by swapping them around the constructor.
 */
#include <gtest/gtest.h>

#include "QorMXTestSupport.h"
#include "QorSACNIOController.h"
#include "QorSACNIdentity.h"
#include "QorSACNPacket.h"
#include "QorSockAddress.h"
#include "TSUserDefaults.h"
#include "QorMXSettings.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <mutex>

using QorMXTest::waitFor;

namespace {

class SACNRecorder : public QorSACNIOControllerDelegate {
public:
    // Shares ownership of the packet, so it can be examined after the callback has returned. The
    // lock lets a callback on another thread overlap with count() in the polling test.
    void receivedPacket(const std::shared_ptr<const QorSACNPacket>& packet) override
    {
        std::lock_guard lock(m_lock);
        packets.append(packet);
    }
    int count()
    {
        std::lock_guard lock(m_lock);
        return int(packets.size());
    }
    std::mutex m_lock;
    QList<std::shared_ptr<const QorSACNPacket>> packets;
};

} // namespace

TEST(QorSACNIO, SendsToTheConfiguredDestination)
{
    QorMXTest::LoopbackSettings loopback;
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, loopback.sacnPort));
    // The controller's own receiving socket wants the same port; give it another.
    TSUserDefaults::standardUserDefaults().setInteger(QorMXTest::freeUdpPort(), QorMXSettings::SACNPortKey);
    auto controller = std::make_unique<QorSACNIOController>();
    // The port is put back before sending, since the frame has to reach the listener bound above.
    TSUserDefaults::standardUserDefaults().setInteger(loopback.sacnPort, QorMXSettings::SACNPortKey);

    controller->sendDMX(QByteArray(3, '\x7f'), 7, 9);
    QByteArray data;
    // Each round either takes a waiting datagram or blocks for up to 10 ms; one that arrives
    // during the block is read in the next round.
    ASSERT_TRUE(waitFor([&] {
        if (listener.hasPendingDatagrams())
            data = listener.receiveDatagram().data();
        else
            listener.waitForReadyRead(10);
        return !data.isEmpty();
    }));
    ASSERT_TRUE(QorSACNPacket::validatePacketData(data));
    auto packet = QorSACNPacket::initWithData(data);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->universe(), 7);
    EXPECT_EQ(packet->priority(), 100);
    EXPECT_EQ(packet->sourceName(), QStringLiteral("QorMX"));
    EXPECT_EQ(packet->startCode(), 0);
    EXPECT_EQ(packet->CID(), QorSACNIdentity::sharedCID());
    // The third argument of sendDMX travels in byte 111, the E1.31 sequence number.
    EXPECT_EQ(quint8(data.at(111)), 9);
    EXPECT_EQ(packet->DMX(), QByteArray(3, '\x7f'));
}

TEST(QorSACNIO, MulticastDestinationByDefault)
{
    // A stored destination would take the place of the multicast default, so it is removed first.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QorMXSettings::SACNDestinationAddressKey);
    auto address = QorSockAddress::sockAddressWithData(QorSACNIOController::multicastAddressForUniverse(7));
    ASSERT_NE(address, nullptr);
    // The last two parts are the high and low byte of the universe: 7 is 0x0007, giving 0 and 7.
    EXPECT_EQ(address->addressString(), QStringLiteral("239.255.0.7"));
    EXPECT_EQ(address->port(), 5568);
    EXPECT_EQ(QorSockAddress::sockAddressWithData(QorSACNIdentity::identityWithUniverse(7).address())->addressString(),
              QStringLiteral("239.255.0.7"));
}

TEST(QorSACNIO, ReceivesValidPacketsOnly)
{
    QorMXTest::LoopbackSettings loopback;
    SACNRecorder recorder;
    QorSACNIOController controller;
    controller.setDelegate(&recorder);
    ASSERT_TRUE(controller.isReceiving());

    const QorSACNIdentity identity(3, QorSACNIdentity::generateCID());
    const QByteArray good = QorSACNPacket::initWithDMX(QByteArray(4, '\x01'), identity, 120, 1, QStringLiteral("desk"), 0)->data();
    QByteArray universeZero = good;
    // Bytes 113-114 hold the universe, high byte first. For universe 3 the high byte is already 0,
    // so clearing the low one yields universe 0.
    universeZero[114] = 0;
    QByteArray rootVector = good;
    // Bytes 18-21 hold the root vector, which is 4 for E1.31 data packets.
    rootVector[21] = 5;
    ASSERT_TRUE(QorMXTest::sendDatagram(rootVector, loopback.sacnPort));
    ASSERT_TRUE(QorMXTest::sendDatagram(universeZero, loopback.sacnPort));
    ASSERT_TRUE(QorMXTest::sendDatagram(good.left(60), loopback.sacnPort));
    ASSERT_TRUE(QorMXTest::sendDatagram(good, loopback.sacnPort));
    ASSERT_TRUE(waitFor([&] { return recorder.count() == 1; }));
    EXPECT_TRUE(waitFor([&] { return controller.invalidPackets() == 3; }));
    const auto packet = recorder.packets.first();
    EXPECT_EQ(packet->identity().CID(), identity.CID());
    EXPECT_EQ(packet->universe(), 3);
    EXPECT_EQ(packet->sourceName(), QStringLiteral("desk"));
    EXPECT_EQ(QorSockAddress::sockAddressWithData(packet->address())->addressString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(packet->synchronizationAddress(), 0);

    // A source that synchronizes its universes (E1.31-2016) names the
    // synchronization universe in bytes 109-110; its data is delivered.
    QByteArray synchronized =
        QorSACNPacket::initWithDMX(QByteArray(4, '\x2a'), identity, 120, 2, QStringLiteral("desk"), 0)->data();
    synchronized[109] = char(0x1F);
    synchronized[110] = char(0x40);
    ASSERT_TRUE(QorMXTest::sendDatagram(synchronized, loopback.sacnPort));
    ASSERT_TRUE(waitFor([&] { return recorder.count() == 2; }));
    const auto second = recorder.packets.last();
    // High byte first: 0x1F and 0x40 make 0x1F40, or 8000.
    EXPECT_EQ(second->synchronizationAddress(), 0x1F40);
    EXPECT_EQ(second->DMX(), QByteArray(4, '\x2a'));
    EXPECT_EQ(controller.invalidPackets(), 3u);
    // The recorder is detached before the locals go; it is also declared ahead of the controller
    // and therefore destroyed after it.
    controller.setDelegate(nullptr);
}
