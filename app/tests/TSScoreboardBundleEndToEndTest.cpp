// Bundles changed the way an operator changes them: File > Open Scoreboard…,
// Duplicate Scoreboard… and New Scoreboard… through the program's own file
// dialogs. The device list is the bundle's in use: its lines are the ones
// open (read with sockets on 127.0.0.1), and a device change is written into
// that bundle's "commModuleDevices.xml" alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <QUdpSocket>

#include "TSAppTestSupport.h"
#include "TSBackgroundWork.h"
#include "TSBasketballWindowSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleParserConfig.h"
#include "TSCommunicationsPrefController.h"
#include "TSDialogTestSupport.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"

using TSTestSupport::waitUntil;

namespace {

// The program's own open and save panels; alerts answered from the script.
class PanelDialogs : public ScriptedDialogs {
public:
    QString runSavePanel(const QString& title, const QString& prompt, const QString& directory,
                         const QString& proposedName) override
    {
        ++savePanels;
        return TSAppDialogs::runSavePanel(title, prompt, directory, proposedName);
    }
    QString runOpenPanel(const QString& directory) override
    {
        ++openPanels;
        return TSAppDialogs::runOpenPanel(directory);
    }
};

// Whether something accepts connections on 127.0.0.1:port.
bool listening(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = probe.waitForConnected(500);
    probe.abort();
    return connected;
}

QByteArray deckList(const QString& label, const QString& identifier, quint16 port)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<devices>\n"
                          "  <device deviceLabel=\"%1\" deviceID=\"%2\" reconnect=\"1\">\n"
                          "    <TSProtocolParserAMP behavior=\"4\"><TSTCPNetworkHardwareCommunicator interface=\"lo\" "
                          "port=\"%3\" mode=\"2\"/></TSProtocolParserAMP>\n  </device>\n</devices>\n")
        .arg(label, identifier)
        .arg(port)
        .toUtf8();
}

// A deck on a TCP server line and a controller on a UDP line, both on lo.
QByteArray linesList(const QString& label, quint16 tcpPort, quint16 udpPort)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<devices>\n"
                          "  <device deviceLabel=\"%1 deck\" deviceID=\"%4\" reconnect=\"1\">\n"
                          "    <TSProtocolParserAMP behavior=\"4\"><TSTCPNetworkHardwareCommunicator interface=\"lo\" "
                          "port=\"%2\" mode=\"2\"/></TSProtocolParserAMP>\n  </device>\n"
                          "  <device deviceLabel=\"%1 strings\" deviceID=\"%5\" reconnect=\"1\">\n"
                          "    <TSCustomStringProtocolParser behavior=\"4\"><TSUDPNetworkHardwareCommunicator interface=\"lo\" "
                          "port=\"%3\" mode=\"2\"/></TSCustomStringProtocolParser>\n  </device>\n</devices>\n")
        .arg(label)
        .arg(tcpPort)
        .arg(udpPort)
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
        .toUtf8();
}

// Whether a socket of this process holds UDP port on 127.0.0.1.
bool udpHeld(quint16 port)
{
    QUdpSocket probe;
    return !probe.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
}

// What each descriptor is open on ("socket:[…]", "anon_inode:[eventfd]",
// a file's path).
QStringList descriptorTargets()
{
    QStringList targets;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString& name : folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        targets << QFile::symLinkTarget(folder.filePath(name)).remove(QStringLiteral("/proc/self/fd/"));
    targets.sort();
    return targets;
}
// The names of the threads, but GLib's idle workers ("pool"), which end by
// themselves a while after their last job.
QStringList threadNames()
{
    QStringList names;
    const QDir folder(QStringLiteral("/proc/self/task"));
    for (const QString& task : folder.entryList(QDir::NoDotAndDotDot | QDir::Dirs)) {
        const QString name = QString::fromUtf8(TSTestSupport::readFile(folder.filePath(task) + QStringLiteral("/comm"))).trimmed();
        if (name != QLatin1String("pool"))
            names << name;
    }
    names.sort();
    return names;
}
// Qt's pool and the program's keep idle threads for a while after their
// work (a pool's, not a bundle's): let go of before each count.
void emptyThreadPools()
{
    QThreadPool::globalInstance()->waitForDone(10000);
    TSBackgroundWork::pool().waitForDone(10000);
}
// What is open now beyond what was open at first: more threads, more
// sockets, pipes or event descriptors, or a file open more often (a file
// opened once since, as a cache at its first use, is the run's, not a
// bundle's). Empty when nothing is.
QString beyond(const QStringList& threadsAtFirst, const QStringList& openAtFirst)
{
    QString text;
    const QStringList threads = threadNames();
    if (threads.size() > threadsAtFirst.size())
        text += QStringLiteral("threads at first: %1\nthreads now: %2\n").arg(threadsAtFirst.join(u','), threads.join(u','));
    const QStringList open = descriptorTargets();
    QHash<QString, int> kinds;
    QHash<QString, int> kindsAtFirst;
    auto kind = [](const QString& target) { return target.startsWith(u'/') ? target : target.section(u':', 0, 0); };
    for (const QString& target : openAtFirst)
        ++kindsAtFirst[kind(target)];
    for (const QString& target : open)
        ++kinds[kind(target)];
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        const int first = kindsAtFirst.value(it.key());
        if (it.value() > (it.key().startsWith(u'/') ? std::max(first, 1) : first))
            text += QStringLiteral("%1: %2 at first, %3 now\n").arg(it.key()).arg(first).arg(it.value());
    }
    if (!text.isEmpty())
        text += QStringLiteral("open at first: %1\nopen now: %2").arg(openAtFirst.join(u' '), open.join(u' '));
    return text;
}

class TSScoreboardBundleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        closeAllDocuments();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        games = TSPaths::dataHome() + QStringLiteral("/Games");
        ASSERT_TRUE(TSPaths::makeFolder(games));
    }

    TSCommunicationsPrefController* openPane(TSAppDelegate& delegate)
    {
        QAction* prefs = delegate.action(QStringLiteral("openPrefs"));
        if (!prefs)
            return nullptr;
        prefs->trigger();
        TivPreferenceController* preferences = delegate.preferenceController();
        preferences->tabView()->setCurrentWidget(
            preferences->pageForIdentifier(TivPreferenceController::communicationsTabIdentifier()));
        TSCommunicationsPrefController* pane = preferences->communicationsPrefController();
        return pane->prefsView()->isVisible() ? pane : nullptr;
    }

    static QStringList listed(TSCommunicationsPrefController* pane)
    {
        QStringList rows;
        for (int i = 0; i < pane->deviceList()->topLevelItemCount(); ++i)
            rows << pane->deviceList()->topLevelItem(i)->text(0) + QLatin1Char('|') + pane->deviceList()->topLevelItem(i)->text(2);
        return rows;
    }

    // Add Device > Scorebot, connecting to 127.0.0.1:port, saved without
    // "Connect automatically".
    static void addScorebot(TSCommunicationsPrefController* pane, quint16 port)
    {
        QAction* item = nullptr;
        for (QAction* action : pane->addMenu()->actions())
            if (action->text() == QLatin1String("Scorebot"))
                item = action;
        ASSERT_TRUE(item);
        item->trigger();
        ASSERT_TRUE(waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }))
            << "waited for the device sheet";
        TSCommModuleParserConfig* sheet = pane->configurationSheet();
        ASSERT_TRUE(sheet->installedConfigView());
        auto* address = sheet->installedConfigView()->findChild<QLineEdit*>(QStringLiteral("addressField"));
        auto* portField = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
        ASSERT_TRUE(address && portField);
        address->clear();
        QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
        portField->setValue(port);
        if (sheet->reconnectButton()->isChecked())
            QTest::mouseClick(sheet->reconnectButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !pane->configurationSheet(); })) << "waited for the sheet to close";
    }

    QString games;
};

TEST_F(TSScoreboardBundleEndToEnd, OpeningABundleUsesItsOwnControllersAndWritesNothingIntoAnother)
{
    const quint16 portA = TSTestSupport::claimPort();
    quint16 portB = TSTestSupport::claimPort();
    while (portB == portA)
        portB = TSTestSupport::claimPort();
    ASSERT_TRUE(portA && portB);
    const QString bundleA = games + QStringLiteral("/Scoreboard copy.tivsb");
    const QString bundleB = games + QStringLiteral("/Deck B.tivsb");
    const QString listA = bundleA + QStringLiteral("/commModuleDevices.xml");
    const QString listB = bundleB + QStringLiteral("/commModuleDevices.xml");
    const QByteArray storedA = deckList(QStringLiteral("Playback deck"), QStringLiteral("6F1B8E2A-3C4D-4E5F-8A9B-0C1D2E3F4A5B"), portA);
    ASSERT_TRUE(TSTestSupport::writeFile(listA, storedA));
    ASSERT_TRUE(TSTestSupport::writeFile(bundleA + QStringLiteral("/_lastSportsMode"), "5"));
    ASSERT_TRUE(TSTestSupport::writeFile(listB, deckList(QStringLiteral("Deck B"), QStringLiteral("7A2C9F3B-4D5E-4F60-9B1C-1D2E3F4A5B6C"), portB)));
    ASSERT_TRUE(TSTestSupport::writeFile(bundleB + QStringLiteral("/_lastSportsMode"), "5"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundleA);

    PanelDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_TRUE(waitUntil([&] { return listening(portA); }, 20000)) << "waited for the Playback deck on " << portA;
    EXPECT_FALSE(listening(portB));

    // File > Open Scoreboard… of the other bundle.
    delegate.validateMenuItems();
    QAction* open = menuBarAction(delegate, QStringLiteral("openScoreboard"));
    ASSERT_TRUE(open && open->isEnabled());
    TSDialogTestSupport::answerNextFileDialog(bundleB);
    open->trigger();
    EXPECT_EQ(dialogs.openPanels, 1);
    ASSERT_TRUE(waitUntil([&] { return delegate.window()->windowTitle() == QLatin1String("Deck B"); }))
        << "waited for the opened bundle's title: " << delegate.window()->windowTitle().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !listening(portA); })) << "the old bundle's line is closed";
    EXPECT_TRUE(waitUntil([&] { return listening(portB); }, 20000)) << "waited for Deck B on " << portB;
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    EXPECT_EQ(listed(pane), QStringList{QStringLiteral("Deck B|lo:%1").arg(portB)});

    // A device change goes into the opened bundle's list, with its own device.
    QTcpServer scorebot;
    ASSERT_TRUE(scorebot.listen(QHostAddress::LocalHost, 0));
    ASSERT_NO_FATAL_FAILURE(addScorebot(pane, scorebot.serverPort()));
    QByteArray savedB = readAll(listB);
    EXPECT_TRUE(savedB.contains("deviceLabel=\"Deck B\"")) << savedB.toStdString();
    EXPECT_TRUE(savedB.contains(QStringLiteral("port=\"%1\"").arg(portB).toUtf8())) << savedB.toStdString();
    EXPECT_TRUE(savedB.contains(QStringLiteral("port=\"%1\"").arg(scorebot.serverPort()).toUtf8())) << savedB.toStdString();
    EXPECT_FALSE(savedB.contains("Playback deck")) << savedB.toStdString();
    EXPECT_EQ(readAll(listA), storedA) << "nothing is written into the bundle left";

    // Duplicate Scoreboard…: the copy's devices are the ones in use; a change
    // is the copy's alone.
    const QString bundleC = games + QStringLiteral("/Deck B copy.tivsb");
    QAction* duplicate = menuBarAction(delegate, QStringLiteral("duplicateScoreboard"));
    ASSERT_TRUE(duplicate && duplicate->isEnabled());
    TSDialogTestSupport::answerNextFileDialog(bundleC);
    duplicate->trigger();
    EXPECT_EQ(dialogs.savePanels, 1);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(delegate.userDataPath()) == QFileInfo(bundleC); }))
        << "waited for the copy to be in use: " << delegate.userDataPath().toStdString();
    ASSERT_TRUE(waitUntil([&] { return manager->connectionWrappers().size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return listening(portB); }, 20000)) << "the copy's Deck B is opened again";
    pane = openPane(delegate);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->deviceList()->topLevelItemCount(), 2);
    pane->deviceList()->setCurrentItem(pane->deviceList()->topLevelItem(1));
    pane->removeButton()->click();
    const QByteArray savedC = readAll(bundleC + QStringLiteral("/commModuleDevices.xml"));
    EXPECT_TRUE(savedC.contains("deviceLabel=\"Deck B\"")) << savedC.toStdString();
    EXPECT_FALSE(savedC.contains(QStringLiteral("port=\"%1\"").arg(scorebot.serverPort()).toUtf8())) << savedC.toStdString();
    EXPECT_EQ(readAll(listB), savedB) << "the duplicated bundle keeps its list";

    // New Scoreboard…: no devices, no lines; its first device is its own.
    const QString bundleD = games + QStringLiteral("/Fresh.tivsb");
    QAction* made = menuBarAction(delegate, QStringLiteral("newScoreboard"));
    ASSERT_TRUE(made && made->isEnabled());
    TSDialogTestSupport::answerNextFileDialog(bundleD);
    made->trigger();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(delegate.userDataPath()) == QFileInfo(bundleD); }))
        << "waited for the new bundle to be in use: " << delegate.userDataPath().toStdString();
    EXPECT_TRUE(manager->connectionWrappers().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !listening(portB); })) << "the copy's line is closed";
    pane = openPane(delegate);
    ASSERT_TRUE(pane);
    EXPECT_TRUE(listed(pane).isEmpty()) << listed(pane).join(u',').toStdString();
    ASSERT_NO_FATAL_FAILURE(addScorebot(pane, scorebot.serverPort()));
    const QByteArray savedD = readAll(bundleD + QStringLiteral("/commModuleDevices.xml"));
    EXPECT_FALSE(savedD.contains("Deck B")) << savedD.toStdString();
    EXPECT_TRUE(savedD.contains(QStringLiteral("port=\"%1\"").arg(scorebot.serverPort()).toUtf8())) << savedD.toStdString();
    EXPECT_EQ(readAll(listA), storedA);
    EXPECT_EQ(readAll(listB), savedB);
    EXPECT_EQ(readAll(bundleC + QStringLiteral("/commModuleDevices.xml")), savedC);
    delegate.applicationWillTerminate();
}

// Bundles changed ten times through File > Open Scoreboard…: each closed
// bundle's lines end with it, threads and sockets, so the program holds as
// many threads and descriptors as with the first bundle open.
TEST_F(TSScoreboardBundleEndToEnd, ABundleClosedLeavesNoThreadOrDescriptor)
{
    quint16 ports[4] = {};
    for (quint16& port : ports) {
        port = TSTestSupport::claimPort();
        ASSERT_NE(port, 0);
    }
    const QString bundles[2] = {games + QStringLiteral("/Hall.tivsb"), games + QStringLiteral("/Arena.tivsb")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(TSTestSupport::writeFile(bundles[i] + QStringLiteral("/commModuleDevices.xml"),
                                             linesList(QFileInfo(bundles[i]).completeBaseName(), ports[2 * i], ports[2 * i + 1])));
        ASSERT_TRUE(TSTestSupport::writeFile(bundles[i] + QStringLiteral("/_lastSportsMode"), "5"));
    }
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundles[0]);

    PanelDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();
    delegate.initCommModule();
    auto linesOf = [&](int bundle) { return listening(ports[2 * bundle]) && udpHeld(ports[2 * bundle + 1]); };
    auto noLinesOf = [&](int bundle) { return !listening(ports[2 * bundle]) && !udpHeld(ports[2 * bundle + 1]); };
    ASSERT_TRUE(waitUntil([&] { return linesOf(0); }, 20000)) << "waited for the first bundle's lines";

    // The count is taken with the first bundle open again after one change
    // there and back: the first use of the menu and the file panel makes
    // what they keep for the rest of the run (the MIME database's cache, the
    // panel's helpers), which no bundle owns.
    QStringList openAtFirst;
    QStringList threadsAtFirst;
    auto changeTo = [&](int to) {
        delegate.validateMenuItems();
        QAction* open = menuBarAction(delegate, QStringLiteral("openScoreboard"));
        ASSERT_TRUE(open && open->isEnabled());
        TSDialogTestSupport::answerNextFileDialog(bundles[to]);
        open->trigger();
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(delegate.userDataPath()) == QFileInfo(bundles[to]); }))
            << "waited for the bundle to be in use: " << delegate.userDataPath().toStdString();
        ASSERT_TRUE(waitUntil([&] { return noLinesOf(1 - to); })) << "the closed bundle's lines end";
        ASSERT_TRUE(waitUntil([&] { return linesOf(to); }, 20000)) << "the opened bundle's lines";
    };
    for (int change = -1; change <= 10; ++change) {
        SCOPED_TRACE(change);
        ASSERT_NO_FATAL_FAILURE(changeTo((change + 2) % 2));
        if (change == 0) {
            emptyThreadPools();
            openAtFirst = descriptorTargets();
            threadsAtFirst = threadNames();
        }
    }
    EXPECT_EQ(dialogs.openPanels, 12);

    // Back on the first bundle: as many threads and descriptors as at first
    // (a thread ending may take a moment after its socket closed).
    QString left;
    EXPECT_TRUE(waitUntil([&] {
        emptyThreadPools();
        left = beyond(threadsAtFirst, openAtFirst);
        return left.isEmpty();
    }, 10000)) << left.toStdString();
    delegate.applicationWillTerminate();
}

} // namespace
