// A lighting console browsing the program as a media server: the media
// bin's playlist of three pictures is chosen for communication modules in
// its playlist menu, the CITP device of the bundle's device list announces
// itself, and a console on this machine reads the library, the layer status
// and a thumbnail.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUdpSocket>

#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSMSEXMessage.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSTestSupport.h"
#include "TSTivImageController.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"

namespace {

// Plays both sides of a CITP session: the operator who picks a playlist in the media bin, and the
// console that connects over TCP on this machine. SetUp() binds the UDP socket for the
// announcements and claims the TCP port before any program exists. prepare() runs a first program
// to get a bundle, then writes the media file and device list that the test's own program reads.
// Bytes from the console gather in one buffer; next() cuts whole messages from it and nextOf()
// picks the wanted type.
class TSCITPEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        // Port 0 lets the system choose a free port, which localPort() gives two lines below; it
        // is known once the bind has succeeded.
        ASSERT_TRUE(announcements.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
        defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("CITPAnnounceAddress"));
        defaults.setInteger(announcements.localPort(), QStringLiteral("CITPAnnouncePort"));
        // Free on every address, as the media server listens on all of them.
        tcpPort = TSTestSupport::claimPort();
        ASSERT_NE(tcpPort, 0);
    }

    static void openBasketball(TSAppDelegate& delegate)
    {
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        // The chooser is passed when it shows and no sport screen is there yet. Once the bundle
        // has a last sport, a start may open its screen directly, so both starts of a test can use
        // this helper.
        if (delegate.sportSelectorWindow() && !delegate.sportViewController()) {
            auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
            ASSERT_TRUE(basketball);
            basketball->click();
        }
        ASSERT_TRUE(delegate.sportViewController());
        delegate.window()->show();
        TSTestSupport::processEventsFor(20);
    }

    // A first start makes the bundle; then the media file holds one playlist
    // "Colours" of three 200 x 100 pictures and the device list one CITP device.
    void prepare()
    {
        QStringList pictures;
        // One strong channel per picture, so a thumbnail tells which picture it came from. The
        // order here is the order of the cues: element 1, counted from 0, is the green one.
        for (auto [name, colour] : {std::pair{"red", QColor(Qt::red)}, {"green", QColor(Qt::green)}, {"blue", QColor(Qt::blue)}}) {
            QImage image(200, 100, QImage::Format_ARGB32);
            image.fill(colour);
            pictures.append(media.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            ASSERT_TRUE(image.save(pictures.last()));
        }
        QString mediaPath;
        QString bundle;
        {
            // The first program lives in this block alone. It is gone before its media file is
            // replaced, so nothing it still holds can be written over the new contents.
            TSAppDelegate delegate(&dialogs);
            openBasketball(delegate);
            mediaPath = delegate.mediaBinController()->dataPath();
            bundle = delegate.userDataPath();
        }
        auto document = TSPlaylistDocument::makeDocument();
        document->rootNode()->insertChild(TSPlaylistNode::playlistNodeForBackgroundLibraryWithName(QStringLiteral("Media")), 0);
        TSPlaylistNode::ChildList cues;
        for (const QString& picture : pictures)
            cues.append(TSMediaCue::initWithFilePath(picture));
        document->rootNode()->insertChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("Colours"), cues), 1);
        TSError error;
        ASSERT_TRUE(document->saveToURL(mediaPath, TSPlaylistDocumentType, &error)) << error.localizedDescription().toStdString();
        const QString devices = QStringLiteral(
            "<devices><device deviceLabel=\"Console\" deviceID=\"citp-1\" reconnect=\"1\">"
            "<TSProtocolParserCITP behavior=\"4\"><TSTCPNetworkHardwareCommunicator interface=\"lo\" port=\"%1\" mode=\"2\"/>"
            "</TSProtocolParserCITP></device></devices>").arg(tcpPort);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"), devices.toUtf8()));
    }

    // The next whole message from the peer.
    QByteArray next(QTcpSocket& console, int timeoutMs = 3000)
    {
        // TCP keeps no message borders, so bytes gather in buffer until the header's messageSize()
        // is reached. With 100 bytes there and a first message of 40, those 40 are returned and 60
        // stay for the next call. On a timeout the result is empty and the incomplete bytes stay.
        QByteArray message;
        TSTestSupport::waitUntil([&] {
            buffer += console.readAll();
            const auto header = TSCITPHeader::headerWithData(buffer);
            if (!header || buffer.size() < qsizetype(header->messageSize()))
                return false;
            message = buffer.left(header->messageSize());
            buffer.remove(0, header->messageSize());
            return true;
        }, timeoutMs);
        return message;
    }
    template <typename M>
    std::shared_ptr<M> nextOf(QTcpSocket& console, int skip = 20)
    {
        // Messages of other types are dropped on the way and cannot be asked for later. Each try
        // waits up to 3000 ms, so a search that finds nothing can take 20 x 3 = 60 s with the
        // default skip.
        for (int i = 0; i < skip; ++i)
            if (auto m = std::dynamic_pointer_cast<M>(TSCITPMessage::messageWithData(next(console))))
                return m;
        return nullptr;
    }
    static void send(QTcpSocket& console, TSCITPMessage& message)
    {
        // The header is completed after the last setter and before the bytes are taken, which is
        // why the message is not const.
        message.prepareHeader();
        console.write(message.data());
        console.flush();
    }

    QTemporaryDir media;
    QUdpSocket announcements;
    quint16 tcpPort = 0;
    // Shared by the calls of next(), so it fits one console connection per test.
    QByteArray buffer;
    ScriptedDialogs dialogs;
};

TEST_F(TSCITPEndToEndTest, AConsoleBrowsesTheCommunicationModulePlaylist)
{
    prepare();
    // An ASSERT that fails in prepare() leaves prepare() and not this test, so it is asked for
    // here before a program starts on half-made files.
    if (HasFatalFailure())
        return;
    TSAppDelegate delegate(&dialogs);
    openBasketball(delegate);
    delegate.initCommModule();

    // "Colours" chosen for communication modules in the outline's playlist menu.
    openMediaBinPane(delegate);
    TivMediaBinController* bin = delegate.mediaBinController();
    QTreeView* outline = bin->playlistOutlineView();
    ASSERT_TRUE(outline);
    ASSERT_EQ(bin->outlineNumberOfRows(), 2);
    const QModelIndex row = outline->model()->index(1, 0);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(row).center());
    ASSERT_EQ(bin->numberOfItemsInSection(0), 3);
    std::unique_ptr<QMenu> menu(bin->menuForOutlineView(1));
    ASSERT_TRUE(menu);
    QAction* choose = menu->findChild<QAction*>(QStringLiteral("selectForCommModule"));
    ASSERT_TRUE(choose);
    choose->trigger();
    ASSERT_TRUE(bin->commModulePlaylist());
    EXPECT_EQ(bin->commModulePlaylist()->size(), 3);

    // The announcement: the device's port, "MediaServer", the program's name, "Running".
    QByteArray ploc;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        while (announcements.hasPendingDatagrams()) {
            QByteArray datagram(int(announcements.pendingDatagramSize()), '\0');
            announcements.readDatagram(datagram.data(), datagram.size());
            ploc = datagram;
        }
        return !ploc.isEmpty();
    }, 4000));
    EXPECT_EQ(ploc.mid(16, 8), QByteArray("PINFPLoc"));
    // The port stands low byte first: 50000 is 0xC350 and would come as 0x50, 0xC3. Three texts
    // follow from byte 26, each ended by a zero byte.
    EXPECT_EQ(quint8(ploc[24]) | quint8(ploc[25]) << 8, tcpPort);
    const QByteArray name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    EXPECT_EQ(ploc.mid(26), QByteArray("MediaServer") + '\0' + name + '\0' + QByteArray("Running") + '\0');

    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, tcpPort);
    const QByteArray pnam = next(console);
    EXPECT_EQ(pnam.mid(16, 8), QByteArray("PINFPNam"));

    TSMSEXGELIMessage geli;
    geli.setMSEXVersion(1, 2);
    geli.setLibraryType(1);
    send(console, geli);
    auto elin = nextOf<TSMSEXELInMessage>(console);
    ASSERT_TRUE(elin);
    ASSERT_EQ(elin->libraries().size(), 1);
    EXPECT_EQ(elin->libraries()[0].name(), QStringLiteral("Library"));
    EXPECT_EQ(elin->libraries()[0].elementCount(), 3);
    auto status = nextOf<TSMSEXLStaMessage>(console);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->msexHeader()->msexVersionMinor(), 2);

    // The thumbnails come from the bin's thumbnail cache once the grid has drawn them.
    TSTestSupport::waitUntil([&] { return !TSTivImageController::sharedImageController().imageForUUID(
                                               bin->commModulePlaylist()->at(1).UUID).isNull(); }, 5000);
    TSMSEXGEThMessage geth;
    geth.setMSEXVersion(1, 2);
    geth.setThumbnailFormat(TSCITPCookie("PNG "));
    geth.setThumbnailWidth(64);
    geth.setThumbnailHeight(64);
    geth.setThumbnailFlags(1);
    geth.addElementNumber(1);
    geth.addElementNumber(7);
    send(console, geth);
    auto ethn = nextOf<TSMSEXEThnMessage>(console);
    ASSERT_TRUE(ethn);
    EXPECT_EQ(ethn->elementNumber(), 1);
    EXPECT_EQ(ethn->header()->messagePartCount(), 1);
    const QImage thumbnail = QImage::fromData(ethn->thumbnailData(), "PNG");
    // The 200 x 100 picture is fitted into the 64 x 64 asked for: the width sets the factor 64 /
    // 200 = 0.32, and 100 x 0.32 gives a height of 32.
    ASSERT_EQ(thumbnail.size(), QSize(64, 32));
    const QColor centre = thumbnail.pixelColor(32, 16);
    EXPECT_LT(centre.red(), 40);
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.blue(), 40);
    // No second thumbnail follows: element 7 is not in the playlist.
    EXPECT_FALSE(nextOf<TSMSEXEThnMessage>(console, 3));
    delegate.applicationWillTerminate();
}

} // namespace
