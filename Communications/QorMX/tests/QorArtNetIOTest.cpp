/*
 * Drives QorArtNetIOController with real UDP datagrams on the loopback interface and checks what
 * reaches its delegate, its counters and the wire. A Recorder stores the delegate calls under a
 * lock, and the tests poll it with waitFor because delivery does not happen on the test's own
 * thread. Recorder can also hold a delivery open, which makes the dropping of frames repeatable.
 * In each test the recorder is declared before the controller, so it is destroyed after it.
 */
#include <gtest/gtest.h>

#include "QorArtDMXPacket.h"
#include "QorArtNetIOController.h"
#include "QorArtNetPacket.h"
#include "QorArtNetUniverseOutputController.h"
#include "QorMXError.h"
#include "QorMXTestSupport.h"
#include "QorSockAddress.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <condition_variable>
#include <mutex>
#include <thread>

using QorMXTest::bytes;
using QorMXTest::waitFor;

namespace {

// Builds the bytes of an ArtDmx packet with an empty console address, used both as input to send
// and as the expected output of a send.
QByteArray artDmx(quint16 portAddress, const QByteArray& dmx, quint8 sequence = 0)
{
    return QorArtDMXPacket::initWithDMX(dmx, QorArtDMXIdentity(QByteArray(), portAddress), sequence)->data();
}

// Records what the controller delivers; can hold the delivery of ArtDmx
// frames until released.
class Recorder : public QorArtNetIOControllerDelegate {
public:
    // Also called for ArtDmx packets, as the first test expects, so packetCount() covers every
    // valid packet and not just the other opcodes.
    void artNetIOControllerReceivedPacket(QorArtNetIOController*, const std::shared_ptr<const QorArtNetPacket>& packet) override
    {
        std::lock_guard lock(m_lock);
        packets.append(packet);
    }
    // The packet is stored and counted before the wait, so a test can see that the delivery has
    // started while it is held. The wait gives up m_lock, so the count methods keep working
    // meanwhile.
    void artNetIOControllerReceivedArtDMXPacket(QorArtNetIOController*, const std::shared_ptr<const QorArtDMXPacket>& packet) override
    {
        std::unique_lock lock(m_lock);
        dmxPackets.append(packet);
        ++entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !holding; });
    }
    void artNetIOControllerDidError(QorArtNetIOController*, const TSError& error) override
    {
        std::lock_guard lock(m_lock);
        errors.append(error);
    }
    void release()
    {
        std::lock_guard lock(m_lock);
        holding = false;
        m_changed.notify_all();
    }
    int packetCount() { std::lock_guard lock(m_lock); return int(packets.size()); }
    int dmxCount() { std::lock_guard lock(m_lock); return int(dmxPackets.size()); }
    int enteredCount() { std::lock_guard lock(m_lock); return entered; }

    std::mutex m_lock;
    std::condition_variable m_changed;
    // Set it before the recorder becomes the delegate; afterwards change it only through
    // release(), which takes the lock and wakes the held delivery.
    bool holding = false;
    int entered = 0;
    QList<std::shared_ptr<const QorArtNetPacket>> packets;
    QList<std::shared_ptr<const QorArtDMXPacket>> dmxPackets;
    QList<TSError> errors;
};

// The test framework builds a new fixture for each test, so each one gets its own LoopbackSettings
// and takes the port from there.
class QorArtNetIO : public ::testing::Test {
protected:
    QorMXTest::LoopbackSettings loopback;
};

TEST_F(QorArtNetIO, ReceivesArtDmxOverLoopback)
{
    Recorder recorder;
    QorArtNetIOController controller;
    controller.setDelegate(&recorder);
    TSError error;
    ASSERT_TRUE(controller.beginReceiving(&error)) << qPrintable(error.localizedDescription());
    EXPECT_TRUE(controller.receiving());
    EXPECT_EQ(controller.receivingPort(), loopback.artNetPort);

    // 531 is 0x213, so both bytes of the port address are non-zero and a mix-up of their order
    // would show.
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(531, bytes({0, 255, 0, 0, 0, 255})), loopback.artNetPort));
    ASSERT_TRUE(waitFor([&] { return recorder.dmxCount() == 1; }));
    const auto packet = recorder.dmxPackets.first();
    EXPECT_EQ(packet->portAddress(), 531);
    EXPECT_EQ(packet->DMX(), bytes({0, 255, 0, 0, 0, 255}));
    auto source = QorSockAddress::sockAddressWithData(packet->address());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->addressString(), QStringLiteral("127.0.0.1"));
    // Checked without waiting: the general callback is expected to have come by the time the
    // ArtDmx one has been recorded.
    EXPECT_EQ(recorder.packetCount(), 1);
    controller.setDelegate(nullptr);
}

TEST_F(QorArtNetIO, OtherOpcodesAndGarbage)
{
    Recorder recorder;
    QorArtNetIOController controller;
    controller.setDelegate(&recorder);
    ASSERT_TRUE(controller.beginReceiving());

    // The opcode is stored low byte first: 0x00 0x20 is 0x2000, the value expected below.
    const QByteArray poll = bytes({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0, 0});
    // Five packets that each have to be counted as invalid. The last is 20 bytes long, enough for
    // ArtDmx, so it can fail only on its port address: 0x00 0x80 is 0x8000, low byte first. Its
    // header is built with an explicit length of 8 because the zero byte would otherwise end the
    // string.
    const QByteArray garbage[] = {
        QByteArray("hello"),
        QByteArray("Art-Net"),                      // 7 bytes
        bytes({'A', 'r', 't', '-', 'N', 'e', 't'}), // no zero byte
        bytes({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 0, 0}), // ArtDmx under 18 bytes
        QByteArray("Art-Net\0", 8) + bytes({0x00, 0x50, 0, 14, 0, 0, 0x00, 0x80, 0, 2, 1, 1}), // port address bit 15
    };
    for (const QByteArray& data : garbage)
        ASSERT_TRUE(QorMXTest::sendDatagram(data, loopback.artNetPort));
    // Sent after the garbage, so a garbage packet wrongly let through would show up as the first
    // packet or as a second one.
    ASSERT_TRUE(QorMXTest::sendDatagram(poll, loopback.artNetPort));
    ASSERT_TRUE(waitFor([&] { return recorder.packetCount() == 1; }));
    EXPECT_TRUE(waitFor([&] { return controller.invalidPackets() == 5; }));
    EXPECT_EQ(recorder.packets.first()->opCode(), 0x2000);
    EXPECT_EQ(recorder.dmxCount(), 0);
    controller.setDelegate(nullptr);
}

TEST_F(QorArtNetIO, DropsFramesWhileThePreviousIsUndelivered)
{
    Recorder recorder;
    // No lock needed yet, since the controller does not know the recorder.
    recorder.holding = true;
    QorArtNetIOController controller;
    // A failing check must not leave the delivery held: the controller's
    // teardown waits for it.
    struct Release {
        // Declared after the controller, so it is destroyed first and releases the delivery before
        // the controller's destructor runs.
        Recorder& recorder;
        ~Release() { recorder.release(); }
    } release{recorder};
    controller.setDelegate(&recorder);
    ASSERT_TRUE(controller.beginReceiving());

    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(1, bytes({1})), loopback.artNetPort));
    // Wait until the first delivery is really held; a second frame sent earlier would not be sure
    // to meet an undelivered one.
    ASSERT_TRUE(waitFor([&] { return recorder.enteredCount() == 1; }));
    // Same console, same universe: dropped and counted.
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(1, bytes({2})), loopback.artNetPort));
    ASSERT_TRUE(waitFor([&] { return controller.droppedPackets() == 1; }))
        << "invalid " << controller.invalidPackets() << " waiting " << controller.waitingUniverses().size()
        << " delivered " << recorder.dmxCount() << " packets " << recorder.packetCount();
    // Another console (another loopback address) and another universe wait
    // behind the held delivery, and are not dropped.
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(1, bytes({3})), loopback.artNetPort, QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(2, bytes({4})), loopback.artNetPort));
    ASSERT_TRUE(waitFor([&] { return controller.waitingUniverses().size() == 3; }));
    EXPECT_EQ(controller.droppedPackets(), 1u);

    recorder.release();
    // Three of the four frames sent so far arrive; the one with value 2 is gone for good and is
    // not delivered late.
    ASSERT_TRUE(waitFor([&] { return recorder.dmxCount() == 3; }));
    // An entry can outlive the recording of its frame for a moment. Sending universe 1 again
    // before the list is empty could get that frame dropped too.
    ASSERT_TRUE(waitFor([&] { return controller.waitingUniverses().isEmpty(); }));
    // Once delivered, the next frame of the universe gets through.
    ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(1, bytes({5})), loopback.artNetPort));
    ASSERT_TRUE(waitFor([&] { return recorder.dmxCount() == 4; }));
    EXPECT_EQ(recorder.dmxPackets.last()->DMX().left(1), bytes({5}));
    EXPECT_EQ(controller.droppedPackets(), 1u);
    controller.setDelegate(nullptr);
}

TEST_F(QorArtNetIO, PortTakenGivesCode3AndReleasingFreesIt)
{
    {
        QUdpSocket holder;
        // Takes the port exclusively, so the controller's own bind has to fail.
        ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, loopback.artNetPort, QAbstractSocket::DontShareAddress));
        Recorder recorder;
        QorArtNetIOController controller;
        controller.setDelegate(&recorder);
        TSError error;
        EXPECT_FALSE(controller.beginReceiving(&error));
        EXPECT_EQ(error.domain(), QorMXErrorDomain);
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Can’t bind to Art-Net port"));
        EXPECT_TRUE(error.userInfo().contains(TSUnderlyingErrorKey));
        // Checked without waiting, so the delegate must have been told before beginReceiving()
        // returns, in addition to the error it hands back.
        ASSERT_EQ(recorder.errors.size(), 1);
        EXPECT_EQ(recorder.errors.first().code(), 3);
        EXPECT_FALSE(controller.receiving());
        controller.setDelegate(nullptr);
    }
    // One controller after another on the same port.
    for (int round = 0; round < 2; ++round) {
        Recorder recorder;
        // Destroyed at the end of each round, before the recorder. Round 1 can bind only if round
        // 0 gave the port back.
        auto controller = std::make_unique<QorArtNetIOController>();
        controller->setDelegate(&recorder);
        ASSERT_TRUE(controller->beginReceiving()) << round;
        ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(0, bytes({9})), loopback.artNetPort));
        ASSERT_TRUE(waitFor([&] { return recorder.dmxCount() == 1; })) << round;
        controller->setDelegate(nullptr);
    }
}

TEST_F(QorArtNetIO, SendsFramesToTheIdentitysAddress)
{
    QUdpSocket console;
    const quint16 port = QorMXTest::freeUdpPort();
    // Bound before anything is sent, so the frames wait in this socket until the loop below reads
    // them.
    ASSERT_TRUE(console.bind(QHostAddress::LocalHost, port));
    QorArtNetIOController controller;
    const QByteArray destination = QorSockAddressIPv4::sockAddressWithAddressString(QStringLiteral("127.0.0.1"), port)->data();
    // The controller never starts receiving in this test: sending has to work without it.
    controller.sendDMX(bytes({10, 20, 30}), QorArtDMXIdentity(destination, 0x321), 4);

    // The shared_ptr has a deleter that does nothing, because the controller is a local variable.
    // output is declared later and so is gone before the controller.
    QorArtNetUniverseOutputController output(QorArtDMXIdentity(destination, 7),
                                             std::shared_ptr<QorArtNetIOController>(&controller, [](auto*) {}));
    output.setDMX(bytes({1, 2}));
    output.tick();

    QList<QByteArray> received;
    // Reads everything that is pending, then blocks for up to 10 ms if frames are missing, so the
    // loop needs no running event loop. A third frame would keep the condition false and fail the
    // test.
    ASSERT_TRUE(waitFor([&] {
        while (console.hasPendingDatagrams())
            received.append(console.receiveDatagram().data());
        if (received.size() < 2)
            console.waitForReadyRead(10);
        return received.size() == 2;
    }));
    EXPECT_EQ(received[0], artDmx(0x321, bytes({10, 20, 30}), 4));
    // The first tick is expected to go out with sequence 2, and the order of the two frames is
    // part of the check.
    EXPECT_EQ(received[1], artDmx(7, bytes({1, 2}), 2));
}

TEST_F(QorArtNetIO, BurstsOfUniversesAllArrive)
{
    Recorder recorder;
    QorArtNetIOController controller;
    controller.setDelegate(&recorder);
    ASSERT_TRUE(controller.beginReceiving());
    // Sent without a pause, each to a universe of its own (0 to 149), so the rule that drops a
    // second frame of an undelivered universe never applies. A missing frame would therefore have
    // been lost on the way in.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(QorMXTest::sendDatagram(artDmx(quint16(i), bytes({1})), loopback.artNetPort));
    EXPECT_TRUE(waitFor([&] { return recorder.dmxCount() == 150; })) << recorder.dmxCount();
    EXPECT_EQ(controller.droppedPackets(), 0u);
    controller.setDelegate(nullptr);
}

} // namespace
