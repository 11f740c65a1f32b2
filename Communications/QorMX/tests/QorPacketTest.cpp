/*
 * Checks the Art-Net and sACN packets, their identities, socket addresses and universe outputs.
 * Packets are built from a known frame and compared byte by byte at fixed offsets, then hand-made
 * or altered datagrams go through the readers to show what is accepted, cut or refused. Identities
 * and packets also make a round trip through the keyed archiver, after their classes have been
 * registered. The output tests at the end drive ticks and sends directly, with a made-up clock
 * where timing matters.
 */
#include <gtest/gtest.h>

#include "QorArtDMXIdentity.h"
#include "QorArtDMXPacket.h"
#include "QorArtNetIOController.h"
#include "QorArtNetPacket.h"
#include "QorArtNetUniverseOutputController.h"
#include "QorMXData.h"
#include "QorMXTestSupport.h"
#include "QorSACNIOCOntrollerCWrapper.h"
#include "QorSACNIdentity.h"
#include "QorSACNPacket.h"
#include "QorSockAddress.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSUserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <arpa/inet.h>

using QorMXTest::bytes;

namespace {

QByteArray ipv4(const char* text, quint16 port)
{
    return QorSockAddressIPv4::sockAddressWithAddressString(QString::fromLatin1(text), port)->data();
}

// Slot i holds the low byte of i * 7 + 1, so the frame starts 1, 8, 15 and slot 37 wraps to 4. As
// 7 is odd, values repeat only after 256 slots, and a copy shifted by a few slots fails the
// comparison.
QByteArray frame(qsizetype n)
{
    QByteArray dmx(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        dmx[i] = char((i * 7 + 1) & 0xFF);
    return dmx;
}

quint16 be16(const QByteArray& d, int offset)
{
    // The quint8 casts keep bytes of 0x80 and above from being sign-extended where char is signed.
    // Bytes 0x02 and 0x58 give 600.
    return quint16((quint8(d.at(offset)) << 8) | quint8(d.at(offset + 1)));
}

} // namespace

TEST(QorArtDMXPacket, SlotCountOfBuiltFrames)
{
    struct Row {
        qsizetype frameLength;
        // An ArtDmx frame has an even slot count from 2 to 512: 0 and 1 are raised to 2, 3 becomes
        // 4, 511 becomes 512 and 600 is cut to 512.
        qsizetype slotCount;
    } rows[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {511, 512}, {512, 512}, {600, 512}};
    const QorArtDMXIdentity identity(ipv4("127.0.0.1", 6454), 0x321);
    for (const Row& row : rows) {
        const QByteArray dmx = frame(row.frameLength);
        auto packet = QorArtDMXPacket::initWithDMX(dmx, identity);
        ASSERT_NE(packet, nullptr) << row.frameLength;
        const QByteArray data = packet->data();
        ASSERT_EQ(data.size(), 18 + row.slotCount) << row.frameLength;
        EXPECT_EQ(be16(data, 16), row.slotCount) << row.frameLength;
        EXPECT_EQ(packet->DMXLength(), row.slotCount);
        // The frame and the packet can differ in length either way. For 3 slots in a packet of 4,
        // three are compared and the last must be zero; for 600 slots, 512 are compared and the
        // expected padding is empty.
        const qsizetype copied = std::min(row.slotCount, row.frameLength);
        EXPECT_EQ(packet->DMX().left(copied), dmx.left(copied)) << row.frameLength;
        EXPECT_EQ(packet->DMX().mid(copied), QByteArray(row.slotCount - copied, '\0')) << row.frameLength;
    }
}

TEST(QorArtDMXPacket, HeaderLayout)
{
    // Net 1, subnet 2 and universe 3 combine as 1 * 256 + 2 * 16 + 3, which is 0x123. Three
    // different digits show up any parts that are swapped.
    const QorArtDMXIdentity identity = QorArtDMXIdentity::initWithUniverse(3, 2, 1, ipv4("127.0.0.1", 6454));
    EXPECT_EQ(identity.portAddress(), 0x123);
    auto packet = QorArtDMXPacket::initWithDMX(bytes({9, 8}), identity, 7, 2);
    ASSERT_NE(packet, nullptr);
    // The byte order changes within the header: the op code 0x5000 and port address 0x123 go low
    // byte first, while version 14 and the length 2 go high byte first.
    EXPECT_EQ(packet->data(), bytes({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 7, 2, 0x23, 0x01, 0, 2, 9, 8}));
    EXPECT_EQ(packet->address(), identity.address());
    EXPECT_EQ(packet->opCode(), 0x5000);
    EXPECT_EQ(packet->version(), 14);
    EXPECT_EQ(packet->sequence(), 7);
    EXPECT_EQ(packet->physical(), 2);
    EXPECT_EQ(packet->portAddress(), 0x123);
    EXPECT_EQ(packet->identity(), identity);

    // A packet made from another takes new slots and a new sequence, and keeps the physical port
    // and port address of the first.
    auto next = QorArtDMXPacket::initWithPacket(*packet, bytes({1, 2, 3}), 8);
    EXPECT_EQ(next->sequence(), 8);
    EXPECT_EQ(next->physical(), 2);
    EXPECT_EQ(next->portAddress(), 0x123);

    EXPECT_EQ(QorArtDMXPacket::initWithDMX(bytes({1}), std::nullopt), nullptr);
}

TEST(QorArtDMXIdentity, PortAddressParts)
{
    struct Row {
        quint32 universe, subNet, net;
        // Each part is masked to its width, four bits for universe and subnet and seven for net,
        // so 16, 16 and 128 all become 0 and don't spill into the next part. The row 3, 1, 2 gives
        // 512 + 16 + 3 = 531.
        quint16 portAddress;
    } rows[] = {{16, 0, 0, 0}, {1, 2, 3, 0x321}, {3, 1, 2, 531}, {15, 15, 127, 0x7FFF}, {0, 16, 128, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(QorArtDMXIdentity::portAddressWithUniverse(row.universe, row.subNet, row.net), row.portAddress);

    quint8 universe = 0, subNet = 0, net = 0;
    QorArtDMXIdentity::getUniverse(&universe, &subNet, &net, 0x321);
    EXPECT_EQ(universe, 1);
    EXPECT_EQ(subNet, 2);
    EXPECT_EQ(net, 3);
    // The caller may pass null for the parts it doesn't want.
    QorArtDMXIdentity::getUniverse(nullptr, &subNet, nullptr, 0x7FFF);
    EXPECT_EQ(subNet, 15);
    const QorArtDMXIdentity identity(QByteArray(), 0x321);
    EXPECT_EQ(identity.universe(), 1);
    EXPECT_EQ(identity.subNet(), 2);
    EXPECT_EQ(identity.net(), 3);
}

TEST(QorArtDMXIdentity, EqualityIgnoresTheSocketPort)
{
    const QorArtDMXIdentity a(ipv4("10.0.0.1", 6454), 5);
    const QorArtDMXIdentity b(ipv4("10.0.0.1", 1234), 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, QorArtDMXIdentity(ipv4("10.0.0.2", 6454), 5));
    EXPECT_NE(a, QorArtDMXIdentity(ipv4("10.0.0.1", 6454), 6));
    // An identity without an address is a value of its own: it differs from one with an address
    // and equals one made from the port address alone.
    EXPECT_NE(a, QorArtDMXIdentity(QByteArray(), 5));
    EXPECT_EQ(QorArtDMXIdentity(QByteArray(), 5), QorArtDMXIdentity::initWithPortAddress(5));
    EXPECT_EQ(QorArtDMXIdentity().hash(), 0u);
    EXPECT_TRUE(a.description().endsWith(QStringLiteral(", 10.0.0.1, 5>")));

    QorArtDMXIdentity::registerCodingClasses();
    auto back = TSKeyedUnarchiver::unarchivedObjectOfClass<QorArtDMXIdentity>(TSKeyedArchiver::archivedDataWithRootObject(b));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, b);
    // Equality leaves out the socket port, so the raw address is compared as well to show that
    // port 1234 survives the archive.
    EXPECT_EQ(back->address(), b.address());
}

TEST(QorArtNetPacket, ReadingReceivedDatagrams)
{
    // These 16 bytes stop just before the length field, so each case below appends its own length,
    // high byte first, and then its slots. The first case claims 0x0200, or 512, slots but brings
    // four.
    const QByteArray header = bytes({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 1, 0, 0x05, 0x00});
    // Length field larger than the slotCount present: only what is there.
    auto longField = QorArtNetPacket::packetWithData(header + bytes({0x02, 0x00, 1, 2, 3, 4}));
    auto dmx = std::dynamic_pointer_cast<const QorArtDMXPacket>(longField);
    ASSERT_NE(dmx, nullptr);
    EXPECT_EQ(dmx->DMXLength(), 4);
    EXPECT_EQ(dmx->DMX(), bytes({1, 2, 3, 4}));
    // Length field smaller: the field's count.
    auto shortField = std::dynamic_pointer_cast<const QorArtDMXPacket>(
        QorArtNetPacket::packetWithData(header + bytes({0x00, 0x02, 1, 2, 3, 4})));
    ASSERT_NE(shortField, nullptr);
    EXPECT_EQ(shortField->DMX(), bytes({1, 2}));

    EXPECT_EQ(QorArtNetPacket::packetWithData(header.left(9)), nullptr);
    // The op code says ArtDmx but there are only 17 bytes. The result is null, not a general
    // packet that merely lacks its slots.
    EXPECT_EQ(QorArtNetPacket::packetWithData(header + bytes({0})), nullptr); // ArtDmx needs 18 bytes
    auto poll = QorArtNetPacket::packetWithData(bytes({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14}));
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->opCode(), 0x2000);
    // An op code other than ArtDmx still gives a packet, but of the general type, so callers have
    // to test the cast before they read slots.
    EXPECT_EQ(std::dynamic_pointer_cast<const QorArtDMXPacket>(poll), nullptr);

    // Ten bytes are the minimum: eight for the name with its zero and two for the op code. Both
    // wrong-name rows are exactly ten bytes long, so it is the name and not the length that gets
    // them refused.
    struct Row {
        const char* name;
        QByteArray data;
        bool valid;
    } rows[] = {
        {"ArtDmx", header + bytes({0, 2, 0, 0}), true},
        {"ten bytes", header.left(10), true},
        {"nine bytes", header.left(9), false},
        {"no zero after the name", QByteArray("Art-NetX") + bytes({0, 0x50}), false},
        {"other name", QByteArray("Art-Nut") + bytes({0, 0, 0x50}), false},
        {"empty", QByteArray(), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QorArtNetPacket::validatePacketData(row.data), row.valid) << row.name;
    EXPECT_EQ(QorArtNetPacket::artNetID(), QStringLiteral("Art-Net"));
}

TEST(QorMXPacket, ArchiveGoesThroughTheLengthTest)
{
    QorMXPacket::registerCodingClasses();
    auto packet = QorArtDMXPacket::initWithDMX(bytes({1, 2, 3}), QorArtDMXIdentity(ipv4("127.0.0.1", 6454), 9));
    auto back = TSKeyedUnarchiver::unarchivedObjectOfClass<QorArtDMXPacket>(TSKeyedArchiver::archivedDataWithRootObject(*packet));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->data(), packet->data());
    EXPECT_EQ(back->address(), packet->address());

    // The length is passed because the literal holds zero bytes, at which a plain conversion would
    // stop.
    auto generic = QorArtNetPacket::initWithData(QByteArray("Art-Net\0\0\x20", 10));
    auto refused = TSKeyedArchiver::archivedDataWithRootObject(*generic);
    // Both class names have 15 characters, so the swap leaves sizes and offsets in the archive as
    // they were. Only the packet's own length test is left to refuse it.
    refused.replace("QorArtNetPacket", "QorArtDMXPacket"); // 10 bytes are too few for ArtDmx
    EXPECT_EQ(TSKeyedUnarchiver::unarchivedObjectOfClass<QorArtDMXPacket>(refused), nullptr);
}

TEST(QorSACNPacket, BuiltLayout)
{
    const QByteArray cid = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const QorSACNIdentity identity(7, cid, true, ipv4("127.0.0.1", 5568));
    struct Row {
        qsizetype frameLength;
        // Unlike ArtDmx, sACN keeps odd and empty frames as they are; only the upper limit of 512
        // applies.
        qsizetype slotCount;
    } rows[] = {{0, 0}, {1, 1}, {512, 512}, {600, 512}};
    for (const Row& row : rows) {
        auto packet = QorSACNPacket::initWithDMX(frame(row.frameLength), identity, 150, 42, QStringLiteral("Board"), 0);
        ASSERT_NE(packet, nullptr);
        const QByteArray d = packet->data();
        const qsizetype n = row.slotCount;
        ASSERT_EQ(d.size(), 126 + n);
        EXPECT_EQ(be16(d, 0), 0x0010);
        EXPECT_EQ(be16(d, 2), 0);
        EXPECT_EQ(d.mid(4, 12), QByteArray("ASC-E1.17\0\0\0", 12));
        // Each layer's length field has 7 in its top four bits and below them the bytes from the
        // field to the end of the packet. Here that is 126 + n - 16 = 110 + n, so 512 slots give
        // 622 and the field reads 0x726E. The fields at 38 and 115 follow the same sum with 88 and
        // 11.
        EXPECT_EQ(be16(d, 16), 0x7000 | (110 + n));
        EXPECT_EQ(d.mid(18, 4), bytes({0, 0, 0, 4}));
        EXPECT_EQ(d.mid(22, 16), cid);
        EXPECT_EQ(be16(d, 38), 0x7000 | (88 + n));
        EXPECT_EQ(d.mid(40, 4), bytes({0, 0, 0, 2}));
        EXPECT_EQ(d.mid(44, 6), QByteArray("Board\0", 6));
        EXPECT_EQ(quint8(d.at(108)), 150);
        EXPECT_EQ(be16(d, 109), 0);
        EXPECT_EQ(quint8(d.at(111)), 42);
        // Only the preview bit is set, which is why streamTerminated reads false further down.
        EXPECT_EQ(quint8(d.at(112)), 0x80);
        EXPECT_EQ(be16(d, 113), 7);
        EXPECT_EQ(be16(d, 115), 0x7000 | (11 + n));
        EXPECT_EQ(quint8(d.at(117)), 0x02);
        EXPECT_EQ(quint8(d.at(118)), 0xA1);
        EXPECT_EQ(be16(d, 119), 0);
        EXPECT_EQ(be16(d, 121), 1);
        // The count includes the start code in front of the slots, so a full universe gives 513.
        EXPECT_EQ(be16(d, 123), n + 1);
        EXPECT_EQ(d.mid(126), frame(row.frameLength).left(n));
        EXPECT_TRUE(QorSACNPacket::validatePacketData(d));

        EXPECT_FALSE(packet->draft());
        EXPECT_EQ(packet->universe(), 7);
        EXPECT_EQ(packet->CID(), cid);
        EXPECT_TRUE(packet->preview());
        EXPECT_FALSE(packet->streamTerminated());
        EXPECT_EQ(packet->sourceName(), QStringLiteral("Board"));
        EXPECT_EQ(packet->priority(), 150);
        EXPECT_EQ(packet->DMXLength(), n);
        EXPECT_EQ(packet->identity(), identity);
    }
    EXPECT_EQ(QorSACNPacket::initWithDMX(frame(3), std::nullopt, 100, 0, QString(), 0), nullptr);
    // A CID has to be exactly 16 bytes; with 15 no packet is built.
    EXPECT_EQ(QorSACNPacket::initWithDMX(frame(3), QorSACNIdentity(1, cid.left(15)), 100, 0, QString(), 0), nullptr);
}

TEST(QorSACNPacket, LongSourceNamesAreCutAtACharacter)
{
    const QorSACNIdentity identity(1, QByteArray(16, '\x01'));
    // The name field has 64 bytes, the last kept for the closing zero, so 63 are left for text.
    // After 62 letters the accented one needs two bytes in UTF-8 and would end at 64. It is
    // dropped whole, because half of it would not be valid UTF-8.
    const QString name = QString(62, QLatin1Char('a')) + QString::fromUtf8("\xc3\xa9") + QStringLiteral("zzz");
    auto packet = QorSACNPacket::initWithDMX(QByteArray(), identity, 100, 0, name, 0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->sourceName(), QString(62, QLatin1Char('a')));
    // Offset 107 is the last byte of the name field, 44 + 63.
    EXPECT_EQ(packet->data().at(107), '\0');
    auto exact = QorSACNPacket::initWithDMX(QByteArray(), identity, 100, 0, QString(70, QLatin1Char('b')), 0);
    EXPECT_EQ(exact->sourceName(), QString(63, QLatin1Char('b')));
}

TEST(QorSACNPacket, AcceptanceOfReceivedData)
{
    const QorSACNIdentity identity(3, QByteArray(16, '\x05'));
    const QByteArray good = QorSACNPacket::initWithDMX(frame(10), identity, 100, 1, QStringLiteral("x"), 0)->data();
    // Works on a copy, so each row differs from the good packet only in the bytes it names, and a
    // refusal points to that field.
    auto mutate = [&](int offset, int value) {
        QByteArray d = good;
        d[offset] = char(value);
        return d;
    };
    // A draft packet: root vector 3 and the draft's DMP fields.
    QByteArray draft(130, '\0');
    // The draft layout shares the first 44 bytes with the built one. From the source name on its
    // offsets differ: the priority is at 76 and not 108, the universe at 78 and not 113.
    draft.replace(0, good.left(44).size(), good.left(44));
    // This is the low byte of the root vector, and it selects the layout: 4 for the built one, 3
    // for the draft, while 5 is refused below.
    draft[21] = 3;
    draft.replace(44, 4, "Old\0");
    draft[76] = 0;        // priority 0 reads as 100
    draft[78] = 0;
    draft[79] = 9;        // universe 9
    draft[82] = char(0x02);
    draft[83] = char(0xA1);
    draft[86] = 0;
    draft[87] = 1;
    draft[88] = 0;
    draft[89] = 11;       // count 11: 10 slotCount
    draft[85] = 0;
    draft[112] = char(0xC0); // not options in the draft layout

    // The good packet has 10 slots, so its count is 11 and a count of 20 reaches past the data. It
    // is cut to 125 bytes to fall one short of the 126-byte header. In the draft a count of 60
    // can't fit, as at most 40 bytes follow the count field.
    struct Row {
        const char* name;
        QByteArray data;
        bool accepted;
    } rows[] = {
        {"built", good, true},
        // Bytes 109-110: the synchronization address of E1.31-2016.
        {"synchronization address 256", mutate(109, 1), true},
        {"synchronization address 1", mutate(110, 1), true},
        {"synchronization address 65535", mutate(109, 0xFF).replace(110, 1, "\xff"), true},
        {"preamble", mutate(1, 0x11), false},
        {"identifier", mutate(4, 'B'), false},
        {"framing vector", mutate(43, 3), false},
        {"DMP vector", mutate(117, 3), false},
        {"address type", mutate(118, 0xA0), false},
        {"first address", mutate(120, 1), false},
        {"increment", mutate(122, 2), false},
        {"count zero", mutate(124, 0), false},
        {"count past the end", mutate(124, 20), false},
        {"root vector 5", mutate(21, 5), false},
        {"truncated", good.left(125), false},
        {"header only", good.left(21), false},
        {"empty", QByteArray(), false},
        {"draft", draft, true},
        {"draft count past the end", [&] { QByteArray d = draft; d[89] = char(60); return d; }(), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QorSACNPacket::validatePacketData(row.data), row.accepted) << row.name;

    auto synchronized = QorSACNPacket::initWithData(mutate(110, 7));
    ASSERT_NE(synchronized, nullptr);
    // The synchronization address is reported but has no effect on the slots, which match those of
    // the unchanged packet.
    EXPECT_EQ(synchronized->synchronizationAddress(), 7);
    EXPECT_EQ(synchronized->DMX(), QorSACNPacket::initWithData(good)->DMX());
    EXPECT_EQ(QorSACNPacket::initWithData(good)->synchronizationAddress(), 0);

    auto d = QorSACNPacket::initWithData(draft);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->draft());
    EXPECT_EQ(d->priority(), 100);
    EXPECT_EQ(d->options(), 0);
    EXPECT_FALSE(d->preview());
    EXPECT_FALSE(d->streamTerminated());
    EXPECT_EQ(d->universe(), 9);
    EXPECT_EQ(d->sourceName(), QStringLiteral("Old"));
    EXPECT_EQ(d->DMXLength(), 10);
    EXPECT_EQ(QorSACNPacket::initWithData(draft.left(100)), nullptr); // a packet needs 126 bytes

    // A count of 0 leaves the bytes received.
    auto zero = QorSACNPacket::initWithData(mutate(124, 0) .replace(123, 1, QByteArray(1, '\0')));
    ASSERT_NE(zero, nullptr);
    // initWithData is more lenient than validatePacketData, which refuses a zero count. It falls
    // back on the datagram's size: 136 bytes less the 126 of the header leaves 10 slots.
    EXPECT_EQ(zero->DMXLength(), 10);
}

// Longer datagrams never give more slots than a universe holds: a length
// field or count past 512 slots is cut (Art-Net, sACN read unchecked) or
// refused (sACN checked). The file is a datagram the fuzzer found.
TEST(QorMXPackets, SlotsStayWithinAUniverse)
{
    QByteArray art = QorArtDMXPacket::initWithDMX(frame(40), QorArtDMXIdentity())->data().left(QorArtDMXPacket::HeaderLength);
    // The built header is patched by hand because the builder itself would not write more than
    // 512. Bytes 0x02 and 0x58 are 2 * 256 + 88 = 600, and 600 slots really follow, so only the
    // universe limit can cut them.
    art[16] = char(0x02);
    art[17] = char(0x58); // 600 slots
    art += frame(600);
    auto dmx = std::dynamic_pointer_cast<const QorArtDMXPacket>(QorArtNetPacket::packetWithData(art));
    ASSERT_NE(dmx, nullptr);
    EXPECT_EQ(dmx->DMXLength(), 512);
    EXPECT_EQ(dmx->DMX(), frame(600).left(512));

    const QByteArray good = QorSACNPacket::initWithDMX(frame(10), QorSACNIdentity(3, QByteArray(16, '\x05')), 100, 1,
                                                       QStringLiteral("x"), 0)->data();
    // The count is given apart from the number of slots, so that a row can make the two disagree.
    auto withCount = [&](int count, qsizetype slotCount) {
        QByteArray d = good.left(QorSACNPacket::HeaderLength) + frame(slotCount);
        d[123] = char(count >> 8);
        d[124] = char(count & 0xFF);
        return d;
    };
    // In the first three rows the count matches the bytes present, so the limit alone decides: 513
    // is 512 slots and the start code, 514 is one slot too many. A zero count falls back on the
    // bytes received, and that number is cut to 512 too.
    struct Row {
        const char* name;
        QByteArray data;
        bool accepted;
        qsizetype slotCount; // read unchecked
    } rows[] = {
        {"513 with the start code", withCount(513, 512), true, 512},
        {"514 with the start code", withCount(514, 513), false, 512},
        {"600 with the start code", withCount(601, 600), false, 512},
        {"count 0, 600 slots", withCount(0, 600), false, 512},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QorSACNPacket::validatePacketData(row.data), row.accepted) << row.name;
        auto packet = QorSACNPacket::initWithData(row.data);
        ASSERT_NE(packet, nullptr) << row.name;
        EXPECT_EQ(packet->DMXLength(), row.slotCount) << row.name;
        EXPECT_EQ(packet->DMX().size(), row.slotCount) << row.name;
    }

    // The path is relative, so the test has to run from the directory that holds tests/fixtures;
    // elsewhere the assertion after it ends the test.
    QFile file(QStringLiteral("tests/fixtures/sacn-count-zero-long-datagram.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray found = file.readAll();
    EXPECT_FALSE(QorSACNPacket::validatePacketData(found));
    auto packet = QorSACNPacket::initWithData(found);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->DMXLength(), 512);
    EXPECT_EQ(packet->DMX().size(), 512);
}

TEST(QorMXPackets, MalformedDataNeverCrashesTheReaders)
{
    // The fixed seed makes each run produce the same datagrams, so a failing round can be
    // repeated.
    QRandomGenerator random(1234);
    const QByteArray artSeed = QorArtDMXPacket::initWithDMX(frame(40), QorArtDMXIdentity())->data();
    const QByteArray sacnSeed = QorSACNPacket::initWithDMX(frame(40), QorSACNIdentity(1, QByteArray(16, 'c')), 100, 0,
                                                           QStringLiteral("n"), 0)->data();
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 199. The Art-Net seed has 58 bytes and the sACN seed 166, so some
        // rounds cut into the header or the slots and others keep the whole packet.
        QByteArray data = (round % 2 ? artSeed : sacnSeed).left(random.bounded(200));
        // Up to five bytes are overwritten. An empty array has no index to pick, hence the second
        // condition.
        for (int flips = random.bounded(6); flips > 0 && !data.isEmpty(); --flips)
            data[random.bounded(int(data.size()))] = char(random.bounded(256));
        // Both readers get the data whichever seed it came from, so each also meets the other
        // protocol's packets.
        if (auto packet = QorArtNetPacket::packetWithData(data)) {
            (void)packet->opCode();
            if (auto dmx = std::dynamic_pointer_cast<const QorArtDMXPacket>(packet)) {
                // Whatever the length field claims, the slots reported may not exceed the bytes
                // behind the 18-byte header.
                ASSERT_LE(dmx->DMXLength(), data.size() - 18);
                ASSERT_EQ(dmx->DMX().size(), dmx->DMXLength());
            }
        }
        (void)QorSACNPacket::validatePacketData(data);
        if (auto sacn = QorSACNPacket::initWithData(data)) {
            ASSERT_LE(sacn->DMX().size(), data.size());
            ASSERT_EQ(sacn->DMX().size(), sacn->DMXLength());
            (void)sacn->sourceName();
            (void)sacn->identity();
        }
        (void)QorSockAddress::sockAddressWithData(data);
    }
}

TEST(QorSACNIdentity, EqualityArchiveAndSharedCID)
{
    const QByteArray cid = QorSACNIdentity::generateCID();
    ASSERT_EQ(cid.size(), 16);
    EXPECT_NE(cid, QorSACNIdentity::generateCID());
    const QorSACNIdentity a(5, cid, true, ipv4("127.0.0.1", 5568));
    // The socket port, here 9 instead of 5568, counts neither for equality nor for the hash.
    // Universe, CID and preview flag each do, as the three inequalities show.
    EXPECT_EQ(a, QorSACNIdentity(5, cid, true, ipv4("127.0.0.1", 9)));
    EXPECT_EQ(a.hash(), QorSACNIdentity(5, cid, true, ipv4("127.0.0.1", 9)).hash());
    EXPECT_NE(a, QorSACNIdentity(5, cid, false, a.address()));
    EXPECT_NE(a, QorSACNIdentity(6, cid, true, a.address()));
    EXPECT_NE(a, QorSACNIdentity(5, QorSACNIdentity::generateCID(), true, a.address()));

    QorSACNIdentity::registerCodingClasses();
    const QByteArray archive = TSKeyedArchiver::archivedDataWithRootObject(a);
    auto one = TSKeyedUnarchiver::unarchivedObjectOfClass<QorSACNIdentity>(archive);
    auto two = TSKeyedUnarchiver::unarchivedObjectOfClass<QorSACNIdentity>(archive);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*one, *two);
    EXPECT_EQ(*one, a);
    EXPECT_EQ(one->CID(), cid);

    const QByteArray shared = QorSACNIdentity::sharedCID();
    EXPECT_EQ(shared.size(), 16);
    EXPECT_EQ(QorSACNIdentity::sharedCID(), shared);
    // Runs pending events before the defaults are read, so that a write of the shared CID left to
    // the event loop has been made by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().dataForKey(QorSACNIdentity::SharedCIDKey), shared);
}

TEST(QorMXData, ChannelAccessorsStayInBounds)
{
    QByteArray data = bytes({1, 2, 3});
    EXPECT_EQ(QorMX_valueOfChannel(data, 2), 3);
    // Index 3 is the first one past the end. Reads outside the array give 0, so a caller can't
    // tell them from a slot that holds 0.
    EXPECT_EQ(QorMX_valueOfChannel(data, 3), 0);
    EXPECT_EQ(QorMX_valueOfChannel(data, -1), 0);
    // The value comes before the channel index. A write past the end returns false and doesn't
    // grow the array.
    EXPECT_TRUE(QorMX_setValue(data, 9, 0));
    EXPECT_FALSE(QorMX_setValue(data, 9, 3));
    EXPECT_EQ(data, bytes({9, 2, 3}));
}

TEST(QorSACNIOCOntrollerCWrapper, MulticastGroups)
{
    QorSACNIOCOntrollerCWrapper wrapper;
    struct Row {
        quint16 universe;
        const char* group;
    } rows[] = {{1, "239.255.0.1"}, {256, "239.255.1.0"}, {513, "239.255.2.1"}, {63999, "239.255.249.255"}};
    for (const Row& row : rows) {
        EXPECT_EQ(wrapper.multicastGroup(row.universe), QString::fromLatin1(row.group));
        auto address = QorSockAddress::sockAddressWithData(QorSACNIOCOntrollerCWrapper::mutlicastAddressForUniverse(row.universe));
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->addressString(), QString::fromLatin1(row.group));
        EXPECT_EQ(address->port(), 5568);
    }
    EXPECT_EQ(QorSockAddress::sockAddressWithData(QorSACNIOCOntrollerCWrapper::bindAddressData())->addressString(),
              QStringLiteral("0.0.0.0"));
    EXPECT_EQ(QorSACNIOCOntrollerCWrapper::startCode(), 0);

    QorSACNIOCOntrollerCWrapper::Address record = QorSACNIOCOntrollerCWrapper::addressForUniverse(513);
    record.interfaceIndex = 2;
    // The first flag adds the port. The second adds the port and, after a comma, the interface
    // index, even when the first is false.
    EXPECT_EQ(QorSACNIOCOntrollerCWrapper::addressText(record, true, false), QStringLiteral("239.255.2.1:5568"));
    EXPECT_EQ(QorSACNIOCOntrollerCWrapper::addressText(record, false, true), QStringLiteral("239.255.2.1:5568,2"));
    // With 0xFF in bytes 10 and 11 this is an IPv4-mapped IPv6 address. It still has to print in
    // dotted form without brackets.
    record.address[10] = 0xFF;
    record.address[11] = 0xFF;
    EXPECT_EQ(QorSACNIOCOntrollerCWrapper::addressText(record, false, false), QStringLiteral("239.255.2.1"));
    // Now a true IPv6 address, FE80 at the front and 1 at the end. It is written as eight full
    // groups in capitals, with no shortening of zeros, and in brackets so that the port's colon
    // stands apart.
    record.address = {0xFE, 0x80};
    record.address[15] = 1;
    EXPECT_EQ(QorSACNIOCOntrollerCWrapper::addressText(record, false, false),
              QStringLiteral("[FE80:0000:0000:0000:0000:0000:0000:0001]"));
    EXPECT_EQ(QorSACNIOCOntrollerCWrapper::addressText(record, true, true),
              QStringLiteral("[FE80:0000:0000:0000:0000:0000:0000:0001]:5568,2"));
}

namespace {

// Records sends instead of putting anything on the network. send() is given no time, so the test
// has to set currentTime before each tick for the recorded times to be right.
class CountingOutput : public QorMXAbstractUniverseOutputController {
public:
    int sends = 0;
    QList<quint64> times;
    void send() override
    {
        ++sends;
        times.append(currentTime);
    }
    quint64 currentTime = 0;
};

} // namespace

TEST(QorMXUniverseOutput, ChangesThreeTimesThenKeepAlive)
{
    CountingOutput output;
    // Times are in nanoseconds, so one millisecond is 1000000.
    const quint64 ms = 1000000;
    quint64 t = 10 * 1000 * ms;
    output.setDMX(bytes({1}));
    // Captures t by reference, so the clock runs on from one call to the next in steps of 25 ms.
    auto tickFor = [&](int count) {
        for (int i = 0; i < count; ++i) {
            t += 25 * ms;
            output.currentTime = t;
            output.tick(t);
        }
    };
    tickFor(10);
    EXPECT_EQ(output.sends, 3);
    tickFor(200); // 5 s more
    // With the first three sends on ticks 1 to 3, the keep-alives fall on ticks 84 and 165; the
    // next would be 246, beyond the 210 run so far. 80 ticks are exactly 2 s and not yet more,
    // hence the 81 below.
    ASSERT_EQ(output.sends, 5);
    // Keep-alives come at the first tick more than 2 s after the last send.
    EXPECT_EQ(output.times[3] - output.times[2], 81 * 25 * ms);
    EXPECT_EQ(output.times[4] - output.times[3], 81 * 25 * ms);

    output.setDMX(bytes({2}));
    const int before = output.sends;
    tickFor(5);
    // New data starts the three sends afresh, whatever the keep-alive interval had reached, and
    // the last two of the five ticks stay silent.
    EXPECT_EQ(output.sends, before + 3);

    output.setSendsEveryTick(true);
    tickFor(4);
    // Three sends from the change and one for each of the four ticks make seven.
    EXPECT_EQ(output.sends, before + 7);
}

TEST(QorArtNetUniverseOutput, SequenceSkipsZero)
{
    // Declared before the controller so that the loopback settings are in place when it is created
    // and, as locals are destroyed in reverse order, are still there when it goes.
    QorMXTest::LoopbackSettings loopback;
    auto io = std::make_shared<QorArtNetIOController>();
    QorArtNetUniverseOutputController output(QorArtDMXIdentity(ipv4("127.0.0.1", loopback.artNetPort), 1), io);
    output.setDMX(bytes({1, 2}));
    QList<int> sequences;
    // 256 sends are enough to pass the wrap: the first one reads 2, index 253 reads 255, and the
    // next two read 1 and 2.
    for (int i = 0; i < 256; ++i) {
        output.send();
        sequences.append(output.packet()->sequence());
    }
    EXPECT_EQ(sequences.first(), 2);
    EXPECT_EQ(sequences[253], 255);
    EXPECT_EQ(sequences[254], 1);
    EXPECT_EQ(sequences[255], 2);
    // In Art-Net a sequence of 0 tells receivers that sequencing is off, so the counter has to go
    // from 255 straight to 1.
    EXPECT_FALSE(sequences.contains(0));
}
