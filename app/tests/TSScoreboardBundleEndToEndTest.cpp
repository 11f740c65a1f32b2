// Bundles changed the way an operator changes them: File > Open Scoreboard…,
// Duplicate Scoreboard… and New Scoreboard… through the program's own file
// dialogs. The device list is the bundle's in use: its lines are the ones
// open (read with sockets on 127.0.0.1), and a device change is written into
// that bundle's "commModuleDevices.xml" alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>

#include "TSAppTestSupport.h"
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

} // namespace
