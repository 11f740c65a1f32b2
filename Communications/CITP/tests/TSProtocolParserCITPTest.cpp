/*
 * Runs the peer against real sockets on this machine: test consoles connect over TCP and a UDP
 * receiver catches the announcements. Peer wires parser, test application and communicator
 * together; Console cuts the incoming stream into messages. The peer speaks first on a connection,
 * and messageWithData can't read its name message, so a test takes that one with next() before it
 * uses nextAnswer(). Waiting goes through waitUntil, which keeps the event loop running.
 */
#include "TSProtocolParserCITP.h"

#include "TSCITPSettings.h"
#include "TSCommTestSupport.h"
#include "TSCommunicationModuleController.h"
#include "TSMSEXMessage.h"
#include "TSTCPNetworkHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSTimeCode.h"
#include "TSUdpTestReceiver.h"
#include "TSUDPNetworkHardwareCommunicator.h"
#include "TSUserDefaults.h"
#include "TSXMLDocument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>

using TSTestSupport::waitUntil;

namespace {

const quint32 kPNG = TSCITPCookie("PNG ");
const quint32 kRGB8 = TSCITPCookie("RGB8");

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TSTimeCode tenSecondsAt25()
{
    TSTimeCode duration = TSTimeCode::timecodeWithFrames(0, 10, 0, 0);
    duration.setFramerate(25);
    return duration;
}

// The application as far as the peer asks it: three media of the
// communication-module playlist, their thumbnails and the play state.
class MediaServerApp : public TSProtocolParserDelegate {
public:
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams&) override
    {
        // The peer handles requests on its own queue, so it may ask here while the test changes
        // the play state from the main thread.
        std::lock_guard lock(m_lock);
        if (command == TSApplicationCommandListMedia) {
            QStringList names;
            for (const QVariant& item : media)
                names << item.toMap().value(TSApplicationCommandQueryMediaFileName).toString();
            return QVariantMap{{TSApplicationCommandListMediaParamMediaFiles, names}};
        }
        if (command == TSApplicationCommandQueryMedia)
            return QVariantMap{{TSApplicationCommandQueryMediaArray, media}};
        if (command == TSApplicationGetState)
            return playing ? QVariantMap{{TSApplicationStatePlay, true}} : QVariantMap{{TSApplicationStateClear, true}};
        if (command == TSApplicationCommandApplicationInfo)
            return QVariantMap{{"uuid", QString(36, QLatin1Char('a'))}, {"version", "6.4.1"}};
        return {};
    }
    void setPlaying(bool on)
    {
        std::lock_guard lock(m_lock);
        playing = on;
    }

    // Two stills with a plain 0 as duration, and a clip with a time code, a date and a fractional
    // width but no thumbnail. Their positions are the element numbers 0 to 2 that requests use.
    QVariantList media = {
        QVariantMap{{TSApplicationCommandQueryMediaFileName, "red"},
                    {TSApplicationCommandQueryMediaThumbnail, solid(200, 100, Qt::red)},
                    {TSApplicationCommandQueryMediaDuration, 0},
                    {TSApplicationCommandQueryMediaSize, QSizeF(200, 100)}},
        QVariantMap{{TSApplicationCommandQueryMediaFileName, "green"},
                    {TSApplicationCommandQueryMediaThumbnail, solid(200, 100, Qt::green)},
                    {TSApplicationCommandQueryMediaDuration, 0},
                    {TSApplicationCommandQueryMediaSize, QSizeF(200, 100)}},
        QVariantMap{{TSApplicationCommandQueryMediaFileName, "clip"},
                    {TSApplicationCommandQueryMediaDuration, QVariant::fromValue(tenSecondsAt25())},
                    {TSApplicationCommandQueryMediaDateModified, QDateTime::fromSecsSinceEpoch(1700000000)},
                    {TSApplicationCommandQueryMediaSize, QSizeF(1920.7, 1080)}},
    };

private:
    std::mutex m_lock;
    bool playing = false;
};

// A lighting console on a real TCP connection to the peer.
class Console {
public:
    explicit Console(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(2000);
    }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    void send(TSCITPMessage& message)
    {
        // Fills in the message size, without which the peer couldn't tell where the message ends.
        // Tests of bad sizes use the other overload, which leaves the header alone.
        message.prepareHeader();
        send(message.data());
    }
    // The next whole message, the event loop running meanwhile; empty on time-out.
    QByteArray next(int timeoutMs = 3000)
    {
        QByteArray message;
        // TCP keeps no message borders: one read may bring half a message or several. The buffer
        // therefore outlives the call, and whatever follows the message cut off here waits for the
        // next one. Bytes that don't start with a valid header are not skipped; the call then
        // times out.
        waitUntil([&] {
            m_buffer += m_socket.readAll();
            if (m_buffer.size() < 20)
                return false;
            const auto header = TSCITPHeader::headerWithData(m_buffer);
            if (!header || m_buffer.size() < qsizetype(header->messageSize()))
                return false;
            message = m_buffer.left(header->messageSize());
            m_buffer.remove(0, header->messageSize());
            return true;
        }, timeoutMs);
        return message;
    }
    // Takes one message off the stream whatever its type and gives null when it isn't an M, so
    // calls in a row also check the order of arrival.
    template <typename M>
    std::shared_ptr<M> next(int timeoutMs = 3000)
    {
        return std::dynamic_pointer_cast<M>(TSCITPMessage::messageWithData(next(timeoutMs)));
    }
    // The next message that is not a layer status.
    std::shared_ptr<TSCITPMessage> nextAnswer(int timeoutMs = 3000)
    {
        // Layer statuses arrive between the answers and have to be dropped; the limit of 50 ends
        // the wait if nothing else comes. A time-out and a message that can't be read both give
        // null.
        for (int i = 0; i < 50; ++i) {
            auto message = TSCITPMessage::messageWithData(next(timeoutMs));
            if (!message || !dynamic_cast<TSMSEXLStaMessage*>(message.get()))
                return message;
        }
        return nullptr;
    }
    bool waitClosed(int timeoutMs = 3000)
    {
        return waitUntil([&] {
            m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        }, timeoutMs);
    }
    void close() { m_socket.close(); }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// Members are built before the constructor body runs, so the receiver already has its port when
// the defaults are written. Other tests share these defaults, so only one Peer may exist at a
// time.
struct Peer {
    std::shared_ptr<TSProtocolParserCITP> parser = std::make_shared<TSProtocolParserCITP>();
    std::shared_ptr<MediaServerApp> app = std::make_shared<MediaServerApp>();
    std::shared_ptr<TSTCPNetworkHardwareCommunicator> tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    TSUdpTestReceiver announcements;

    Peer()
    {
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setObject(QStringLiteral("127.0.0.1"), TSCITPSettings::AnnounceAddressKey);
        defaults.setInteger(announcements.port(), TSCITPSettings::AnnouncePortKey);
        parser->setDelegate(app);
        parser->setHardwareCommunicator(tcp);
        tcp->setParser(parser);
        // Applying the preferences sets port 50000, so the port has to be replaced afterwards. 0
        // lets the system choose a free one, which port() then reports.
        tcp->applyParserPreferences();
        tcp->setInterfaceString("lo");
        tcp->setPortNum(0);
        tcp->activate();
    }
    ~Peer()
    {
        // Ends the announcements before the defaults go away, so that none is sent to the standard
        // group.
        tcp->deactivate();
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(TSCITPSettings::AnnounceAddressKey);
        defaults.removeObjectForKey(TSCITPSettings::AnnouncePortKey);
    }
    quint16 port() const { return tcp->listeningPort(); }
};

template <typename M>
std::shared_ptr<M> request(quint8 minor)
{
    auto message = std::make_shared<M>();
    message->setMSEXVersion(1, minor);
    return message;
}

std::shared_ptr<TSMSEXGEThMessage> thumbnails(quint32 format, quint16 w, quint16 h, quint8 flags, QList<quint8> elements,
                                              quint8 minor = 2)
{
    auto geth = request<TSMSEXGEThMessage>(minor);
    geth->setThumbnailFormat(format);
    geth->setThumbnailWidth(w);
    geth->setThumbnailHeight(h);
    geth->setThumbnailFlags(flags);
    for (quint8 e : elements)
        geth->addElementNumber(e);
    return geth;
}

// Stops at the first time-out or other message, so callers compare the size of the list. Answers
// beyond the expected number stay in the stream and would be met by the next read.
QList<std::shared_ptr<TSMSEXEThnMessage>> answersTo(Console& console, TSMSEXGEThMessage& geth, int expected)
{
    console.send(geth);
    QList<std::shared_ptr<TSMSEXEThnMessage>> result;
    while (result.size() < expected) {
        auto ethn = std::dynamic_pointer_cast<TSMSEXEThnMessage>(console.nextAnswer());
        if (!ethn)
            break;
        result << ethn;
    }
    return result;
}

} // namespace

TEST(TSProtocolParserCITP, ClassAndStoredDevice)
{
    const TSProtocolParserClass cls = TSProtocolParserCITP::parserClass();
    EXPECT_EQ(cls.supportedProtocol, "CITP");
    EXPECT_EQ(cls.supportedProtocolIcon, "CITP_Icon");
    EXPECT_EQ(cls.supportedProtocolDescription, "CITP support for transferring thumbnails to a lighting console");
    EXPECT_EQ(cls.protocolBehaviorMask, 4u);
    EXPECT_EQ(cls.supportedHardwareCommunicators, QStringList{"TSTCPNetworkHardwareCommunicator"});

    TSProtocolParserClass::registerClass(cls);
    auto parser = TSCommunicationModuleController::sharedController()->activateParserForXML(
        TSXMLDocument::initWithXMLString("<TSProtocolParserCITP behavior=\"4\"><TSTCPNetworkHardwareCommunicator "
                                         "port=\"50000\" mode=\"2\" interface=\"\"/></TSProtocolParserCITP>")
            .rootElement());
    ASSERT_TRUE(std::dynamic_pointer_cast<TSProtocolParserCITP>(parser));
    auto tcp = std::dynamic_pointer_cast<TSTCPNetworkHardwareCommunicator>(parser->hardwareCommunicator());
    ASSERT_TRUE(tcp);
    EXPECT_EQ(tcp->portNum(), 50000u);
    const TSXMLElement stored = parser->serializedParser();
    EXPECT_EQ(stored.name(), "TSProtocolParserCITP");
    ASSERT_EQ(stored.childElements().size(), 1);
    EXPECT_EQ(stored.childElements().first().name(), "TSTCPNetworkHardwareCommunicator");

    // A new device's communicator: port 50000, listening, no connecting out.
    auto fresh = std::make_shared<TSProtocolParserCITP>();
    auto newTcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    newTcp->setParser(fresh);
    newTcp->applyParserPreferences();
    EXPECT_EQ(newTcp->portNum(), 50000u);
    EXPECT_EQ(newTcp->socketMode(), 2);

    auto udp = fresh->udpCommunicator();
    EXPECT_EQ(udp->socketMode(), 3);
    EXPECT_EQ(udp->hostname(), "224.0.0.180");
    EXPECT_EQ(udp->portNum(), 4809u);
}

TEST(TSProtocolParserCITP, RequestNumbersSkipZero)
{
    // The counter is shared by all peers, so its start depends on what ran before. A cycle has
    // 65535 numbers, hence 65536 steps pass the wrap at least once from wherever they begin. A
    // peer running meanwhile would take numbers out of the sequence.
    quint16 previous = TSProtocolParserCITP::nextRequestIndex();
    bool wrapped = false;
    for (int i = 0; i < 65536; ++i) {
        const quint16 n = TSProtocolParserCITP::nextRequestIndex();
        ASSERT_NE(n, 0);
        if (n < previous) {
            EXPECT_EQ(previous, 65535);
            EXPECT_EQ(n, 1);
            wrapped = true;
        }
        previous = n;
    }
    EXPECT_TRUE(wrapped);
}

TEST(TSProtocolParserCITP, ThumbnailSizes)
{
    // 200 x 100 in 64 x 64 is scaled by 0.32 to 64 x 32. The limit comes before the fitting: 65535
    // x 2000 becomes 1024 x 1024, then 400 x 100 is scaled by 2.56 to 1024 x 256. Flags of 3
    // stretch, so a set lowest bit alone doesn't ask for proportions.
    struct Row {
        const char* name;
        QSize image;
        quint16 w, h;
        quint8 flags;
        QSize expected;
    } rows[] = {
        {"proportional, wide", {200, 100}, 64, 64, 1, {64, 32}},
        {"proportional, tall", {100, 200}, 64, 64, 1, {32, 64}},
        {"stretched", {200, 100}, 64, 64, 0, {64, 64}},
        {"other flags stretch", {200, 100}, 64, 64, 3, {64, 64}},
        {"zero", {200, 100}, 0, 0, 1, {0, 0}},
        {"capped", {100, 100}, 65535, 65535, 0, {1024, 1024}},
        {"capped, proportional", {400, 100}, 65535, 2000, 1, {1024, 256}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TSProtocolParserCITP::thumbnailSize(row.image, row.w, row.h, row.flags), row.expected) << row.name;
}

TEST(TSProtocolParserCITP, AnnouncesAndGreets)
{
    QCoreApplication::setApplicationName("citp-test");
    // Has to exist before the Peer, whose constructor already makes the bind attempt that gets
    // logged.
    TSLogCapture log;
    Peer peer;
    ASSERT_TRUE(peer.tcp->isActive());
    // The test holds the announcement port: the peer's own bind fails, is
    // logged, and announcing and answering go on.
    EXPECT_TRUE(log.contains("socket failed to bind"));
    const qint64 started = TSTestSupport::nowMs();
    const std::optional<QByteArray> ploc = peer.announcements.receive(3000);
    ASSERT_TRUE(ploc);
    // The first announcement waits for the timer instead of going out at once. 900 leaves room for
    // the time between the activation and the start of this clock.
    EXPECT_GE(TSTestSupport::nowMs() - started, 900);
    EXPECT_EQ(ploc->mid(16, 8), QByteArray("PINFPLoc"));
    const quint16 port = peer.port();
    EXPECT_EQ(ploc->mid(24, 2), QByteArray(1, char(port & 0xFF)) + char(port >> 8));
    const QByteArray name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    EXPECT_EQ(ploc->mid(26), QByteArray("MediaServer") + '\0' + name + '\0' + QByteArray("Running") + '\0');
    const auto header = TSCITPHeader::headerWithData(*ploc);
    EXPECT_EQ(header->messageSize(), quint32(ploc->size()));
    EXPECT_NE(header->requestIndex(), 0);

    Console console(port);
    ASSERT_TRUE(console.isConnected());
    const QByteArray pnam = console.next();
    EXPECT_EQ(pnam.mid(16, 8), QByteArray("PINFPNam"));
    EXPECT_EQ(pnam.mid(24), name + '\0');

    // Stopping ends the announcements; starting again brings them back.
    peer.tcp->deactivate();
    EXPECT_FALSE(peer.parser->isAnnouncing());
    // Empties the receiver of what was sent before the stop; an old announcement would break the
    // silence checked next. 1500 ms is longer than the pause between two announcements.
    while (peer.announcements.receive(100)) {}
    EXPECT_FALSE(peer.announcements.receive(1500));
    peer.tcp->activate();
    EXPECT_TRUE(peer.parser->isAnnouncing());
    EXPECT_TRUE(peer.announcements.receive(3000));
}

TEST(TSProtocolParserCITP, FirstMessageSetsTheFormForTwoConsoles)
{
    Peer peer;
    Console old(peer.port());
    Console modern(peer.port());
    ASSERT_FALSE(old.next().isEmpty());
    ASSERT_FALSE(modern.next().isEmpty());

    // A connection's first MSEX message settles its version: 1.1 for this console, 1.2 for the
    // other.
    auto geli = request<TSMSEXGELIMessage>(1);
    geli->setLibraryType(1);
    old.send(*geli);
    auto cinf = request<TSMSEXCInfMessage>(2);
    modern.send(*cinf);

    auto elin = old.next<TSMSEXELInMessage>();
    ASSERT_TRUE(elin);
    // Asked in 1.1 but answered in 1.0: library and server information go out here in the form of
    // a fresh message, while the layer status below follows the connection's version.
    EXPECT_EQ(elin->msexHeader()->msexVersionMinor(), 0);
    ASSERT_EQ(elin->libraries().size(), 1);
    EXPECT_EQ(elin->libraries()[0].name(), "Library");
    EXPECT_EQ(elin->libraries()[0].elementCount(), 3);
    auto sinf = old.next<TSMSEXSInfMessage>();
    ASSERT_TRUE(sinf);
    EXPECT_EQ(sinf->msexHeader()->msexVersionMinor(), 0);
    EXPECT_EQ(sinf->productVersionMajor(), 6);
    EXPECT_EQ(sinf->productVersionMinor(), 4);
    auto lsta = old.next<TSMSEXLStaMessage>();
    ASSERT_TRUE(lsta);
    EXPECT_EQ(lsta->msexHeader()->msexVersionMinor(), 1);
    ASSERT_EQ(lsta->layerStatuses().size(), 1);
    EXPECT_EQ(lsta->layerStatuses()[0].layerStatusFlags(), 0u);
    EXPECT_TRUE(lsta->layerStatuses()[0].mediaName().isEmpty());

    // The CInf is only logged: the first message is a layer status of form 1.2.
    auto modernStatus = modern.next<TSMSEXLStaMessage>();
    ASSERT_TRUE(modernStatus);
    EXPECT_EQ(modernStatus->msexHeader()->msexVersionMinor(), 2);

    // A later version changes nothing; the play state shows in the flags.
    old.send(*request<TSMSEXCInfMessage>(2));
    peer.app->setPlaying(true);
    const qint64 t0 = TSTestSupport::nowMs();
    int statuses = 0;
    // The first statuses read may date from before the change and still show 0, so only the last
    // one is judged.
    std::shared_ptr<TSMSEXLStaMessage> last;
    while (TSTestSupport::nowMs() - t0 < 1100)
        if (auto next = old.next<TSMSEXLStaMessage>(500)) {
            ++statuses;
            last = next;
        }
    // 1100 ms at one status every 250 ms gives about four; the range allows for late timers and
    // for statuses already waiting in the socket.
    EXPECT_GE(statuses, 3);
    EXPECT_LE(statuses, 6);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->msexHeader()->msexVersionMinor(), 1);
    EXPECT_EQ(last->layerStatuses()[0].layerStatusFlags(), 1u);

    // Closing one connection stops its statuses only.
    EXPECT_EQ(peer.parser->statusTimerCount(), 2);
    old.close();
    // The peer learns of the close through its socket, hence the wait; deactivate() below has
    // ended the timers by the time it returns.
    EXPECT_TRUE(waitUntil([&] { return peer.parser->statusTimerCount() == 1; }));
    EXPECT_TRUE(modern.next<TSMSEXLStaMessage>());

    // Stopping the device ends the rest.
    peer.tcp->deactivate();
    EXPECT_EQ(peer.parser->statusTimerCount(), 0);
}

TEST(TSProtocolParserCITP, LibrariesAndMediaInformation)
{
    Peer peer;
    Console console(peer.port());
    console.next();

    // A GELI that names a library gets a Nack carrying the request's cookie. The Nack goes out as
    // 1.0 although the request was 1.2.
    auto named = request<TSMSEXGELIMessage>(2);
    named->addLibraryNumber(1);
    console.send(*named);
    auto nack = std::dynamic_pointer_cast<TSMSEXNackMessage>(console.nextAnswer());
    ASSERT_TRUE(nack);
    EXPECT_EQ(nack->receivedContentType(), TSCITPCookie("GELI"));
    EXPECT_EQ(nack->msexHeader()->msexVersionMinor(), 0);

    auto gein = request<TSMSEXGEInMessage>(2);
    gein->setLibraryId({1, 0, 0, 0});
    // Naming one element makes no difference here: the answer lists the whole playlist.
    gein->addElementNumber(2);
    console.send(*gein);
    auto mein = std::dynamic_pointer_cast<TSMSEXMEInMessage>(console.nextAnswer());
    ASSERT_TRUE(mein);
    EXPECT_EQ(mein->msexHeader()->msexVersionMinor(), 2);
    EXPECT_EQ(mein->libraryId(), (MSEXLibraryId{1, 0, 0, 0}));
    const QList<TSMSEXElementMediaInfo> media = mein->elementMediaInfo();
    ASSERT_EQ(media.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(media[i].mediaNumber(), i);
        EXPECT_EQ(media[i].dmxRangeMin(), i);
        EXPECT_EQ(media[i].dmxRangeMax(), i);
    }
    EXPECT_EQ(media[0].mediaName(), "red");
    EXPECT_EQ(media[0].mediaLength(), 0u);
    EXPECT_EQ(media[0].mediaFPS(), 0);
    EXPECT_EQ(media[0].mediaWidth(), 200);
    // Ten seconds at 25 frames a second make 250 frames; the width of 1920.7 is cut to 1920, not
    // rounded up to 1921.
    EXPECT_EQ(media[2].mediaLength(), 250u);
    EXPECT_EQ(media[2].mediaFPS(), 25);
    EXPECT_EQ(media[2].mediaWidth(), 1920);
    EXPECT_EQ(media[2].mediaVersionTimestamp(), 1700000000u);
}

TEST(TSProtocolParserCITP, Thumbnails)
{
    Peer peer;
    Console console(peer.port());
    console.next();

    // Of the two numbers only 1 exists in a playlist of three. 7 gets no answer and is left out
    // before the parts are counted, so the one answer is part 0 of 1.
    auto geth = thumbnails(kPNG, 64, 64, 1, {1, 7});
    geth->setLibraryId({1, 0, 0, 0});
    const auto proportional = answersTo(console, *geth, 1);
    ASSERT_EQ(proportional.size(), 1);
    const auto& ethn = proportional[0];
    EXPECT_EQ(ethn->elementNumber(), 1);
    EXPECT_EQ(ethn->header()->messagePartCount(), 1);
    EXPECT_EQ(ethn->header()->messagePart(), 0);
    EXPECT_EQ(ethn->libraryId(), (MSEXLibraryId{1, 0, 0, 0}));
    EXPECT_EQ(ethn->thumbnailWidth(), 64);
    EXPECT_EQ(ethn->thumbnailHeight(), 32);
    const QImage png = QImage::fromData(ethn->thumbnailData(), "PNG");
    ASSERT_EQ(png.size(), QSize(64, 32));
    EXPECT_EQ(png.pixelColor(32, 16), QColor(Qt::green));

    const auto stretched = answersTo(console, *thumbnails(kPNG, 64, 64, 0, {0}), 1);
    ASSERT_EQ(stretched.size(), 1);
    EXPECT_EQ(QImage::fromData(stretched[0]->thumbnailData(), "PNG").size(), QSize(64, 64));

    // Raw pixels: blue-green-red for MSEX 1.0, red-green-blue after.
    for (quint8 minor : {0, 2}) {
        const auto raw = answersTo(console, *thumbnails(kRGB8, 4, 2, 0, {0}, minor), 1);
        ASSERT_EQ(raw.size(), 1);
        const QByteArray pixels = raw[0]->thumbnailData();
        // Three bytes for each of 4 x 2 pixels, 24 in total, with no file header. Red is ff0000 in
        // red-green-blue order and 0000ff in the reverse.
        ASSERT_EQ(pixels.size(), 4 * 2 * 3);
        EXPECT_EQ(pixels.left(3), minor == 0 ? QByteArray::fromHex("0000ff") : QByteArray::fromHex("ff0000"));
    }

    // Every item when none is named; the third has no thumbnail and is logged.
    TSLogCapture log;
    // An unknown format doesn't stop the answers; they go out with empty thumbnail data. The parts
    // are counted from the three requested items, so the console gets parts 0 and 1 of 3 and no
    // last one.
    const auto all = answersTo(console, *thumbnails(TSCITPCookie("GIF "), 16, 16, 0, {}), 2);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1]->header()->messagePart(), 1);
    EXPECT_EQ(all[1]->header()->messagePartCount(), 3);
    for (const auto& unknown : all)
        EXPECT_TRUE(unknown->thumbnailData().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return log.contains("No Thumbnail found in response"); }));

    // A zero size sends nothing and says so; the next request is answered.
    console.send(*thumbnails(kPNG, 0, 0, 1, {0, 1}));
    // Messages are handled one at a time, so once this request is answered the one before it is
    // finished and its log lines, one for each element, can be counted.
    console.send(*request<TSMSEXGELIMessage>(0));
    EXPECT_TRUE(std::dynamic_pointer_cast<TSMSEXELInMessage>(console.nextAnswer()));
    EXPECT_EQ(log.count("zero size for"), 2);

    // A huge size is capped; what does not fit the length goes out empty.
    const auto huge = answersTo(console, *thumbnails(kRGB8, 65535, 65535, 0, {0}), 1);
    ASSERT_EQ(huge.size(), 1);
    EXPECT_EQ(huge[0]->thumbnailWidth(), 1024);
    EXPECT_TRUE(huge[0]->thumbnailData().isEmpty());
}

TEST(TSProtocolParserCITP, MalformedStreamsCloseOnlyTheirConnection)
{
    Peer peer;
    struct Row {
        // 19 is one less than the header itself, the other one more than the limit of 1048576.
        // Only a header is sent in both cases, so the refusal must not wait for a payload.
        const char* name;
        quint32 size;
    } rows[] = {{"below the header", 19}, {"beyond the limit", TSProtocolParserCITP::kMaxMessageSize + 1}};
    for (const Row& row : rows) {
        Console bad(peer.port());
        Console good(peer.port());
        bad.next();
        good.next();
        TSCITPHeader header;
        header.setMessageSize(row.size);
        TSLogCapture log;
        bad.send(header.data());
        EXPECT_TRUE(bad.waitClosed()) << row.name;
        EXPECT_TRUE(log.contains("failed to parse CITP header from data")) << row.name;
        good.send(*request<TSMSEXGELIMessage>(0));
        EXPECT_TRUE(std::dynamic_pointer_cast<TSMSEXELInMessage>(good.nextAnswer())) << row.name;
    }

    // Not CITP at all.
    Console garbage(peer.port());
    garbage.next();
    // Exactly the 20 bytes the peer reads as a header; with fewer it would go on waiting for the
    // rest.
    garbage.send(QByteArray(20, 'x'));
    EXPECT_TRUE(garbage.waitClosed());

    // A message that reads as nothing is logged (with no content types) and
    // the stream goes on.
    Console console(peer.port());
    console.next();
    TSLogCapture log;
    TSMSEXNackMessage odd;
    // The size in the header stays right, so the peer can take the whole message off the stream
    // and find the next header where it expects it.
    odd.msexHeader()->setMsexContentType(TSCITPCookie("Zzzz"));
    console.send(odd);
    console.send(*request<TSMSEXGELIMessage>(0));
    EXPECT_TRUE(std::dynamic_pointer_cast<TSMSEXELInMessage>(console.nextAnswer()));
    EXPECT_TRUE(log.contains("need to handle / <"));
}

TEST(TSProtocolParserCITP, InterleavedConsolesKeepTheirOwnFrames)
{
    Peer peer;
    Console a(peer.port());
    Console b(peer.port());
    a.next();
    b.next();
    auto geli = request<TSMSEXGELIMessage>(0);
    geli->prepareHeader();
    auto gein = request<TSMSEXGEInMessage>(0);
    gein->prepareHeader();
    const QByteArray first = geli->data();
    const QByteArray second = gein->data();
    // Each header arrives before the other console's payload.
    a.send(first.left(20));
    b.send(second.left(20));
    // Gives the peer time to read both headers before a payload comes. The payloads then follow in
    // reverse order: a header remembered once for the peer, not for each connection, would be
    // joined to the wrong one.
    TSTestSupport::processEventsFor(100);
    b.send(second.mid(20));
    a.send(first.mid(20));
    EXPECT_TRUE(std::dynamic_pointer_cast<TSMSEXELInMessage>(a.nextAnswer()));
    EXPECT_TRUE(std::dynamic_pointer_cast<TSMSEXMEInMessage>(b.nextAnswer()));
}

// The standard announcement, 224.0.0.180 port 4809, in a network namespace
// of the test's own (its loopback up with a multicast route), so that no
// datagram leaves this machine. The test runs itself again inside it.
TEST(TSProtocolParserCITP, AnnouncesToTheStandardGroupInsideANetworkNamespace)
{
    // The variable tells the two runs apart. The outer one starts this executable again and judges
    // its result; the inner one inherits the variable and skips this block, without which the runs
    // would start each other endlessly.
    if (qEnvironmentVariableIsEmpty("TS_CITP_IN_NETNS")) {
        QProcess inside;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TS_CITP_IN_NETNS"), QStringLiteral("1"));
        inside.setProcessEnvironment(env);
        inside.setProcessChannelMode(QProcess::MergedChannels);
        // -r maps the user to root inside, which the ip commands need, and -n gives a new network
        // namespace. With sh -c the argument after the script becomes $0, so exec replaces the
        // shell with this executable and its exit code comes through. 77 marks a loopback that
        // couldn't be set up.
        inside.start(QStringLiteral("unshare"),
                     {QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("ip link set lo up && ip route add 224.0.0.0/4 dev lo || exit 77; exec \"$0\" "
                                     "--gtest_filter=TSProtocolParserCITP.AnnouncesToTheStandardGroupInsideANetworkNamespace"),
                      QCoreApplication::applicationFilePath()});
        if (!inside.waitForFinished(30000) || inside.exitStatus() != QProcess::NormalExit)
            FAIL() << "the run inside the namespace did not finish";
        const QByteArray output = inside.readAll();
        if (inside.exitCode() == 77 || output.contains("unshare failed"))
            GTEST_SKIP() << "no network namespace here: " << output.toStdString();
        EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not enough: a filter that matches no test also ends with 0.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    // Sharing the port lets the peer bind it too, so here its log must stay free of bind errors,
    // unlike in the tests with a Peer.
    QUdpSocket group;
    ASSERT_TRUE(group.bind(QHostAddress::AnyIPv4, TSCITPSettings::StandardAnnouncePort,
                           QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    ASSERT_TRUE(group.joinMulticastGroup(QHostAddress(TSCITPSettings::StandardAnnounceAddress),
                                         QNetworkInterface::interfaceFromName(QStringLiteral("lo"))));
    auto parser = std::make_shared<TSProtocolParserCITP>();
    auto tcp = std::make_shared<TSTCPNetworkHardwareCommunicator>();
    parser->setHardwareCommunicator(tcp);
    tcp->setParser(parser);
    tcp->applyParserPreferences();
    tcp->setInterfaceString("lo");
    tcp->setPortNum(0);
    TSLogCapture log;
    tcp->activate();
    ASSERT_TRUE(tcp->isActive());
    QByteArray ploc;
    ASSERT_TRUE(waitUntil([&] {
        while (group.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = group.receiveDatagram();
            if (datagram.data().mid(16, 8) == "PINFPLoc")
                ploc = datagram.data();
        }
        return !ploc.isEmpty();
    }, 4000));
    // The shift binds tighter than the or: bytes 50 and c3 would give 0x50 | 0xC300, which is
    // 50000.
    EXPECT_EQ(quint8(ploc[24]) | quint8(ploc[25]) << 8, tcp->listeningPort());
    EXPECT_FALSE(log.contains("failed to join multicast group"));
    EXPECT_FALSE(log.contains("failed to bind"));
    tcp->deactivate();
}
