/*
 * Checks the CITP and MSEX message classes byte by byte, without a network. Messages are filled
 * through setters, written with data() and compared with hex text, or read back through
 * TSCITPMessage::messageWithData, which picks the class from the content type. The MSEX version in
 * a message decides the form of its body, so the same fields are tried in several versions. Broken
 * input has to give no message rather than a partly filled one.
 */
#include "TSCITPMessage.h"
#include "TSMSEXMessage.h"

#include "TSCommTestSupport.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

template <typename M>
std::shared_ptr<M> withVersion(quint8 major, quint8 minor)
{
    auto message = std::make_shared<M>();
    message->setMSEXVersion(major, minor);
    return message;
}

// Takes the same path as received bytes. The result is null both when nothing could be read and
// when another class came out, so callers assert it before use.
template <typename M>
std::shared_ptr<M> readBack(const TSCITPMessage& message)
{
    return std::dynamic_pointer_cast<M>(TSCITPMessage::messageWithData(message.data()));
}

// Cuts off the 26 bytes before an MSEX body: 20 of CITP header, 2 of MSEX version and 4 of content
// type.
QByteArray body(const TSCITPMessage& message)
{
    return message.data().mid(TSMSEXHeader::kSize);
}

} // namespace

TEST(TSCITPHeader, NewHeaderAndSizes)
{
    // In order: cookie, version 1.0, request number, message size, part count 1, part 0 and an
    // empty content type. Numbers are little-endian, so the part count is written 01 00.
    EXPECT_EQ(TSCITPHeader().data(), hex("43495450 01 00 0000 00000000 0100 0000 00000000"));

    auto pnam = TSPINFPNamMessage::pnameMessageWithName("abc");
    pnam->prepareHeader();
    EXPECT_EQ(pnam->header()->messageSize(), 28u);
    EXPECT_EQ(pnam->data().mid(16, 8), QByteArray("PINFPNam"));

    TSPINFPLocMessage ploc;
    ploc.setListeningTCPPort(50000);
    const QByteArray data = ploc.data();
    // 24 bytes up to and including the PLoc cookie, 2 for the port and one terminator for each of
    // three unset strings. Port 50000 is 0xC350 and goes out low byte first.
    ASSERT_EQ(data.size(), 29);
    EXPECT_EQ(data.mid(24, 2), hex("50c3"));
    EXPECT_EQ(data.right(3), QByteArray(3, '\0'));
}

TEST(TSCITPHeader, OnlyCITPDataGivesAHeader)
{
    const QByteArray good = TSCITPHeader().data();
    EXPECT_TRUE(TSCITPHeader::headerWithData(good));
    EXPECT_FALSE(TSCITPHeader::headerWithData(good.left(19)));
    for (int i = 0; i < 4; ++i) {
        QByteArray bad = good;
        // Flipping bit 0x20 turns a capital into its small letter, C into c, so the cookie
        // comparison has to respect case at each position.
        bad[i] = char(bad[i] ^ 0x20);
        EXPECT_FALSE(TSCITPHeader::headerWithData(bad)) << i;
        EXPECT_FALSE(TSCITPMessage::messageWithData(bad)) << i;
    }
    QByteArray versions = good;
    versions[4] = 9;
    versions[5] = 7;
    auto header = TSCITPHeader::headerWithData(versions);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->versionMajor(), 9);
    EXPECT_EQ(header->versionMinor(), 7);
}

TEST(TSCITPData, StringsAndReader)
{
    EXPECT_EQ(utf16EncodedCITPData("A"), hex("41000000"));
    EXPECT_EQ(utf8EncodedCITPData(QString()), hex("00"));
    EXPECT_EQ(utf16EncodedCITPData(QString()), hex("0000"));
    EXPECT_EQ(utf8EncodedCITPData(QString::fromUtf8("é")), hex("c3a900"));

    const QByteArray ucs2 = hex("41000000");
    TSCITPReader r2(ucs2);
    EXPECT_EQ(r2.ucs2(), QStringLiteral("A"));
    EXPECT_EQ(r2.position(), 4);

    const QByteArray ucs1 = hex("616200 07");
    TSCITPReader r1(ucs1);
    EXPECT_EQ(r1.ucs1(), QStringLiteral("ab"));
    EXPECT_EQ(r1.u8(), 7);
    EXPECT_FALSE(r1.failed());

    // No terminator: the string is absent and the cursor stays.
    const QByteArray open = hex("6162");
    TSCITPReader r3(open);
    EXPECT_FALSE(r3.ucs1());
    EXPECT_EQ(r3.position(), 0);
    // The failed string read left the bytes for another attempt: 61 62 is now read as the
    // little-endian number 0x6261.
    EXPECT_EQ(r3.u16(), 0x6261);
    // A zero byte at an odd place is not a ucs2 terminator.
    const QByteArray odd = hex("410000");
    // Units are taken in pairs from the start: 41 00 is the letter A and the last 00 has no
    // partner, although two zeros stand side by side.
    TSCITPReader r4(odd);
    EXPECT_FALSE(r4.ucs2());

    const QByteArray fixed = hex("41424300 4445");
    TSCITPReader r5(fixed);
    EXPECT_EQ(r5.fixedUcs1(6), QStringLiteral("ABC"));
    EXPECT_EQ(r5.position(), 6);
    // Reading past the end returns 0, which could also be a real value; failed() tells the two
    // apart.
    EXPECT_EQ(r5.u8(), 0);
    EXPECT_TRUE(r5.failed());
}

TEST(TSCITPMessage, RegistryAndLayerLookUps)
{
    const int count = TSCITPMessage::subclasses().size();
    EXPECT_EQ(count, 15);
    TSCITPMessage::registerSubclass(*TSCITPMessage::classForCookie(TSCITPCookie("GELI")));
    EXPECT_EQ(TSCITPMessage::subclasses().size(), count);
    // The first letter goes into the lowest byte: C is 0x43 and stands last in the number, P is
    // 0x50 and stands first.
    EXPECT_EQ(TSCITPCookie("CITP"), 0x50544943u);

    // A peer's PINF message is not read, and nothing fails.
    auto pnam = TSPINFPNamMessage::pnameMessageWithName("console");
    pnam->prepareHeader();
    EXPECT_FALSE(TSCITPMessage::messageWithData(pnam->data()));

    // MSEX content types that are not message cookies.
    for (const char* cookie : {"MSEX", "CITP", "PINF", "PLoc", "PNam", "Zzzz"}) {
        TSMSEXNackMessage nack;
        QByteArray data = nack.data();
        data.replace(22, 4, cookie);
        EXPECT_FALSE(TSCITPMessage::messageWithData(data)) << cookie;
    }
}

TEST(TSMSEXMessage, GELIFormsAndHeader)
{
    TSMSEXGELIMessage fresh;
    const QByteArray header = fresh.data().left(26);
    EXPECT_EQ(header.mid(16, 4), QByteArray("MSEX"));
    EXPECT_EQ(header.mid(20, 2), hex("0100"));
    EXPECT_EQ(header.mid(22, 4), QByteArray("GELI"));

    // The library count takes one byte in 1.0 and 1.1 and two in 1.2; from 1.1 on, four more bytes
    // stand between the type and the count.
    struct Row {
        quint8 minor;
        const char* body;
    } rows[] = {{0, "01 00"}, {1, "01 00000000 00"}, {2, "01 00000000 0000"}};
    for (const Row& row : rows) {
        auto geli = withVersion<TSMSEXGELIMessage>(1, row.minor);
        geli->setLibraryType(1);
        EXPECT_EQ(body(*geli), hex(row.body)) << int(row.minor);
        geli->addLibraryNumber(4);
        geli->addLibraryNumber(9);
        auto back = readBack<TSMSEXGELIMessage>(*geli);
        ASSERT_TRUE(back) << int(row.minor);
        EXPECT_EQ(back->libraryNumbers(), (QList<quint8>{4, 9}));
    }
}

TEST(TSMSEXMessage, RecordSizesByForm)
{
    // Sizes of empty records, string terminators included. In 1.2 a layer trades its one-byte
    // library number for a type byte and a four-byte id, 19 - 1 + 5 = 23; a media record gains a
    // four-byte serial number, 22 + 4 = 26.
    struct Row {
        quint8 minor;
        int layer;
        int media;
    } rows[] = {{0, 19, 22}, {1, 19, 22}, {2, 23, 26}};
    for (const Row& row : rows) {
        TSMSEXHeader header;
        header.setMsexVersionMinor(row.minor);
        EXPECT_EQ(TSMSEXLayerStatus().dataForHeader(header).size(), row.layer) << int(row.minor);
        EXPECT_EQ(TSMSEXElementMediaInfo().dataForHeader(header).size(), row.media) << int(row.minor);
    }
    // Library record: element count 1, 1, 2 bytes; library count only from 1.1.
    TSMSEXElementLibraryInfo library;
    // The two bytes of each count differ, which shows byte order and narrowing: 0x0203 is 03 in a
    // one-byte field and 03 02 in a two-byte one.
    library.setElementCount(0x0203);
    library.setLibraryCount(0x0405);
    const char* expected[] = {"00 00 00 0000 03", "00000000 00 00 0000 05 03", "00000000 00000000 00 00 0000 0504 0302"};
    for (quint8 minor = 0; minor < 3; ++minor) {
        TSMSEXHeader header;
        header.setMsexVersionMinor(minor);
        EXPECT_EQ(library.dataForHeader(header), hex(expected[minor])) << int(minor);
    }
    // Newer versions write as 1.2.
    TSMSEXHeader later;
    later.setMsexVersionMajor(2);
    EXPECT_EQ(TSMSEXLayerStatus().dataForHeader(later).size(), 23);
}

TEST(TSMSEXMessage, ListsReadBackInOrder)
{
    for (quint8 minor : {0, 2}) {
        auto lsta = withVersion<TSMSEXLStaMessage>(1, minor);
        TSMSEXLayerStatus a;
        a.setLayerNumber(1);
        a.setMediaName(QString::fromUtf8("Größe"));
        a.setMediaPosition(100);
        a.setMediaLength(250);
        a.setMediaFPS(30);
        a.setLayerStatusFlags(1);
        // Set only what the form carries: a library number for 1.0, a type and a four-byte id for
        // 1.2. A value the form has no room for can't come back, and the comparison would fail.
        if (minor == 2) {
            a.setMediaLibraryType(1);
            a.setMediaLibraryId({1, 2, 3, 4});
        } else {
            a.setMediaLibraryNumber(7);
        }
        TSMSEXLayerStatus b;
        b.setLayerNumber(2);
        b.setMediaName("second");
        lsta->addLayerStatus(a);
        lsta->addLayerStatus(b);
        auto back = readBack<TSMSEXLStaMessage>(*lsta);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->layerStatuses(), (QList<TSMSEXLayerStatus>{a, b})) << int(minor);

        auto mein = withVersion<TSMSEXMEInMessage>(1, minor);
        TSMSEXElementMediaInfo m;
        m.setMediaNumber(3);
        m.setMediaName("clip");
        m.setMediaVersionTimestamp(1700000000);
        m.setMediaWidth(1920);
        m.setMediaHeight(1080);
        m.setSerialNumber(minor == 2 ? 77 : 0);
        mein->addElementMediaInfo(m);
        auto meinBack = readBack<TSMSEXMEInMessage>(*mein);
        ASSERT_TRUE(meinBack);
        EXPECT_EQ(meinBack->elementMediaInfo(), QList<TSMSEXElementMediaInfo>{m});

        auto elin = withVersion<TSMSEXELInMessage>(1, minor);
        TSMSEXElementLibraryInfo library;
        library.setName("Library");
        library.setElementCount(3);
        elin->addLibrary(library);
        auto elinBack = readBack<TSMSEXELInMessage>(*elin);
        ASSERT_TRUE(elinBack);
        EXPECT_EQ(elinBack->libraries(), QList<TSMSEXElementLibraryInfo>{library});
    }
}

TEST(TSMSEXMessage, CapabilityMessages)
{
    TSMSEXCInfMessage cinf;
    QByteArray data = cinf.data().left(26) + hex("02 0001 0201");
    auto read = std::dynamic_pointer_cast<TSMSEXCInfMessage>(TSCITPMessage::messageWithData(data));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->supportedMSEXVersions(), (QList<quint16>{256, 258}));
    // Writing does not echo what was read: the message goes out with the three versions 1.0, 1.1
    // and 1.2.
    EXPECT_EQ(body(*read), hex("03 0001 0101 0201"));

    auto old = TSMSEXSInfMessage::sinfMessageForProductName("Tivora", QString(36, QLatin1Char('u')), "6.2");
    old->addDMXSource("PSN/0/1");
    EXPECT_EQ(old->productVersionMajor(), 6);
    EXPECT_EQ(old->productVersionMinor(), 2);
    EXPECT_EQ(old->productVersionBugfix(), 0);
    // The 1.0 form has neither uuid nor bugfix number: the name is followed by 6, 2 and a byte of
    // 1, then the source.
    EXPECT_EQ(body(*old), utf16EncodedCITPData("Tivora") + hex("06 02 01") + utf8EncodedCITPData("PSN/0/1"));

    auto sinf = TSMSEXSInfMessage::sinfMessageForProductName("Tivora", QString(36, QLatin1Char('u')), "6.2.9");
    sinf->setMSEXVersion(1, 2);
    sinf->setSupportedLibraryTypes(1);
    const QByteArray written = body(*sinf);
    // The uuid takes exactly 36 bytes without a terminator, so the name starts at 36. It takes 14:
    // six letters of two bytes and a two-byte end.
    EXPECT_EQ(written.left(36), QByteArray(36, 'u'));
    EXPECT_EQ(written.mid(36, 14), utf16EncodedCITPData("Tivora"));
    auto back = readBack<TSMSEXSInfMessage>(*sinf);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uuid(), QString(36, QLatin1Char('u')));
    EXPECT_EQ(back->productVersionBugfix(), 9);
    EXPECT_EQ(back->supportedMSEXVersions(), (QList<quint16>{0x0100, 0x0101, 0x0102}));
    const QList<quint32> formats{TSCITPCookie("RGB8"), TSCITPCookie("JPEG"), TSCITPCookie("PNG ")};
    EXPECT_EQ(back->thumbnailFormats(), formats);
    EXPECT_EQ(back->streamFormats(), formats);

    // Stream formats go to their own list when they differ.
    QByteArray mixed = sinf->data();
    const qsizetype streams = mixed.size() - 1 - 13; // stream list, then the empty DMX source count
    // The list takes 13 bytes, a count and three formats of four bytes; the replacement takes 5.
    // Both lists are written equal, so only a changed one shows that the reader keeps them apart.
    mixed.replace(streams, 13, hex("01") + QByteArray("JPEG"));
    auto mixedBack = std::dynamic_pointer_cast<TSMSEXSInfMessage>(TSCITPMessage::messageWithData(mixed));
    ASSERT_TRUE(mixedBack);
    EXPECT_EQ(mixedBack->streamFormats(), QList<quint32>{TSCITPCookie("JPEG")});
    EXPECT_EQ(mixedBack->thumbnailFormats(), formats);
}

TEST(TSMSEXMessage, ThumbnailBytes)
{
    TSMSEXEThnMessage ethn;
    ethn.setThumbnailData("abcde");
    const QByteArray data = ethn.data();
    EXPECT_EQ(data.right(7), hex("0500") + QByteArray("abcde"));
    auto back = readBack<TSMSEXEThnMessage>(ethn);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->thumbnailData(), QByteArray("abcde"));

    // Too many bytes for the length field: sent as an empty thumbnail.
    ethn.setThumbnailData(QByteArray(70000, 'x'));
    EXPECT_EQ(ethn.data().right(2), hex("0000"));
    EXPECT_EQ(ethn.data().size(), data.size() - 5);
}

TEST(TSMSEXMessage, TruncatedAndOverlongBodiesGiveNoMessage)
{
    auto geth = withVersion<TSMSEXGEThMessage>(1, 2);
    geth->setThumbnailFormat(TSCITPCookie("PNG "));
    geth->addElementNumber(1);
    geth->addElementNumber(2);
    const QByteArray whole = geth->data();
    ASSERT_TRUE(TSCITPMessage::messageWithData(whole));
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(TSCITPMessage::messageWithData(whole.left(cut))) << cut;

    // A count larger than what follows.
    QByteArray counted = whole;
    // The 1.2 form ends with a two-byte count and the two elements, so this is the count's low
    // byte: 2 becomes 255 with two bytes left to read.
    counted[counted.size() - 4] = char(0xFF);
    EXPECT_FALSE(TSCITPMessage::messageWithData(counted));

    auto lsta = withVersion<TSMSEXLStaMessage>(1, 0);
    lsta->addLayerStatus({});
    QByteArray layers = lsta->data();
    // Offset 26 is the first body byte, the layer count: it now promises two records where one
    // follows.
    layers[26] = 2;
    EXPECT_FALSE(TSCITPMessage::messageWithData(layers));
}
