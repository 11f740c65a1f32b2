// Devices set up the way an operator does it: Preferences, the
// Communications tab, a protocol from the "Add Device" pull-down, the sheet's
// settings, Save, Connect and Remove. The device is a TCP server or a pty on
// this machine.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleParserConfig.h"
#include "TSCommSetupViews.h"
#include "TSCommXML.h"
#include "TSCommunicationsPrefController.h"
#include "TSSerialHardwareCommunicator.h"
#include "TSTestSupport.h"
#include "TSUDPNetworkHardwareCommunicator.h"
#include "TivDocumentController.h"
#include "TivPreferenceController.h"

namespace {

class TSCommunicationsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        // A basketball bundle without a device file.
        bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    }

    // The pane, reached through the Preferences command and the tab bar.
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
        EXPECT_TRUE(pane->prefsView()->isVisible());
        return pane;
    }

    // Chooses a protocol in the pull-down and waits for its sheet.
    TSCommModuleParserConfig* addDevice(TSCommunicationsPrefController* pane, const QString& protocol)
    {
        QAction* item = nullptr;
        for (QAction* action : pane->addMenu()->actions())
            if (action->text() == protocol)
                item = action;
        if (!item)
            return nullptr;
        item->trigger();
        TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); });
        return pane->configurationSheet();
    }

    static void select(TSCommunicationsPrefController* pane, int row)
    {
        pane->deviceList()->setCurrentItem(pane->deviceList()->topLevelItem(row));
    }

    QString devicesFile() const { return bundle + QStringLiteral("/commModuleDevices.xml"); }

    QString bundle;
};

} // namespace

TEST_F(TSCommunicationsPaneTest, AddsConfiguresConnectsAndRemovesATCPDevice)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300); // the manager reads its (missing) device file
    ASSERT_TRUE(manager->connectionWrappers().isEmpty());

    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->addPopupButton()->text(), QStringLiteral("Add Device"));
    QStringList protocols;
    for (QAction* action : pane->addMenu()->actions())
        protocols << action->text();
    EXPECT_TRUE(protocols.contains(QStringLiteral("Scorebot"))) << protocols.join(u',').toStdString();
    EXPECT_FALSE(pane->dmxSetupButton()->isEnabled());
    EXPECT_FALSE(pane->dmxSetupButton()->toolTip().isEmpty());

    // Scorebot offers TCP as controller only: both are chosen at once, and
    // the TCP settings appear with the client mode alone.
    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Scorebot"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget()->window(), pane->prefsView()->window());
    ASSERT_EQ(manager->connectionWrappers().size(), 1);
    EXPECT_EQ(sheet->hardwarePopup()->currentText(), QStringLiteral("Network (TCP)"));
    EXPECT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Controller"));
    ASSERT_TRUE(sheet->installedConfigView());
    auto* action = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("actionPopup"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->count(), 1);
    EXPECT_EQ(action->currentText(), QStringLiteral("Connect to"));
    auto* address = sheet->installedConfigView()->findChild<QLineEdit*>(QStringLiteral("addressField"));
    auto* port = sheet->installedConfigView()->findChild<QSpinBox*>(QStringLiteral("portField"));
    ASSERT_TRUE(address && port);
    address->clear();
    QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
    port->setValue(server.serverPort());

    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty()) {
        pane->prefsView()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/communications-pane.png"));
        sheet->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/communications-sheet.png"));
    }

    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const QByteArray saved = readAll(devicesFile());
    EXPECT_TRUE(saved.contains("TSTCPNetworkHardwareCommunicator")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("127.0.0.1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QByteArray::number(server.serverPort()))) << saved.toStdString();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return pane->deviceList()->topLevelItem(0)->text(2) == QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    }));

    // Connect from the list: the server sees the client.
    select(pane, 0);
    ASSERT_TRUE(pane->connectButton()->isEnabled());
    pane->connectButton()->click();
    EXPECT_TRUE(server.waitForNewConnection(5000) || server.hasPendingConnections());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        return pane->deviceList()->topLevelItem(0)->text(3) == QStringLiteral("Connected");
    }));
    EXPECT_EQ(pane->connectButton()->text(), QStringLiteral("Disconnect"));
    if (const QByteArray folder = qgetenv("TS_TEST_SCREENSHOTS"); !folder.isEmpty())
        pane->prefsView()->window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/communications-connected.png"));

    // Renaming in the list is stored; Remove drops the device from the file.
    pane->deviceList()->topLevelItem(0)->setText(0, QStringLiteral("Scorer"));
    EXPECT_TRUE(readAll(devicesFile()).contains("Scorer"));
    pane->removeButton()->click();
    EXPECT_TRUE(manager->connectionWrappers().isEmpty());
    EXPECT_EQ(pane->deviceList()->topLevelItemCount(), 0);
    EXPECT_FALSE(readAll(devicesFile()).contains("TSTCPNetworkHardwareCommunicator"));
    delegate.applicationWillTerminate();
}

TEST_F(TSCommunicationsPaneTest, ASerialDeviceIsSetUpOnAPtyAndReconfigured)
{
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    delegate.initCommModule();
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    TSTestSupport::processEventsFor(300); // the manager reads its (missing) device file
    TSCommunicationsPrefController* pane = openPane(delegate);
    ASSERT_TRUE(pane);

    TSCommModuleParserConfig* sheet = addDevice(pane, QStringLiteral("Daktronics"));
    ASSERT_TRUE(sheet);
    // Serial or UDP: nothing is chosen until the operator picks one.
    EXPECT_EQ(sheet->hardwarePopup()->count(), 2);
    EXPECT_EQ(sheet->hardwarePopup()->currentIndex(), -1);
    EXPECT_EQ(sheet->behaviorPopup()->currentText(), QStringLiteral("Controller"));
    EXPECT_FALSE(sheet->installedConfigView());
    EXPECT_FALSE(manager->connectionWrappers().first()->isConfigured());
    const int serialItem = sheet->hardwarePopup()->findText(QStringLiteral("Serial"));
    ASSERT_GE(serialItem, 0);
    sheet->hardwarePopup()->setCurrentIndex(serialItem);
    emit sheet->hardwarePopup()->activated(serialItem);
    ASSERT_TRUE(sheet->installedConfigView());
    auto* port = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    auto* speed = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("speedPopup"));
    ASSERT_TRUE(port && speed);
    port->setEditText(QString::fromLocal8Bit(name));
    const int fast = speed->findText(QStringLiteral("19200"));
    ASSERT_GE(fast, 0);
    speed->setCurrentIndex(fast);
    emit speed->activated(fast);
    sheet->saveButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !pane->configurationSheet(); }));
    const QByteArray saved = readAll(devicesFile());
    EXPECT_TRUE(saved.contains(QByteArray("interface=\"") + name + '"')) << saved.toStdString();
    EXPECT_TRUE(saved.contains("speed=\"19200\"")) << saved.toStdString();

    // Configure… opens the sheet again on the same settings.
    select(pane, 0);
    pane->configureButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->configurationSheet() && pane->configurationSheet()->isVisible(); }));
    sheet = pane->configurationSheet();
    speed = sheet->installedConfigView()->findChild<QComboBox*>(QStringLiteral("speedPopup"));
    EXPECT_EQ(speed->currentText(), QStringLiteral("19200"));
    sheet->saveAction();

    // Connected, the line carries the chosen speed.
    select(pane, 0);
    pane->connectButton()->click();
    auto serial = std::dynamic_pointer_cast<TSSerialHardwareCommunicator>(
        manager->connectionWrappers().first()->parser()->hardwareCommunicator());
    ASSERT_TRUE(serial);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return serial->isOpen(); }));
    termios attributes{};
    ASSERT_EQ(tcgetattr(slave, &attributes), 0);
    EXPECT_EQ(cfgetospeed(&attributes), B19200);
    pane->removeButton()->click();
    EXPECT_FALSE(serial->isActive());
    ::close(master);
    ::close(slave);
    delegate.applicationWillTerminate();
}

TEST(TSCommSetupViewsTest, UDPModesEnableTheirFieldsAndEditsReachTheStoredForm)
{
    auto udp = std::make_shared<TSUDPNetworkHardwareCommunicator>();
    std::unique_ptr<QWidget> view(TSCommSetupViews::setupView(udp.get()));
    ASSERT_TRUE(view);
    auto* action = view->findChild<QComboBox*>(QStringLiteral("actionPopup"));
    auto* interfaces = view->findChild<QComboBox*>(QStringLiteral("interfacePopup"));
    auto* address = view->findChild<QLineEdit*>(QStringLiteral("addressField"));
    auto* port = view->findChild<QSpinBox*>(QStringLiteral("portField"));
    ASSERT_TRUE(action && interfaces && address && port);
    EXPECT_EQ(action->count(), 4);
    EXPECT_EQ(interfaces->itemText(0), QStringLiteral("Any"));

    // Connect: address on, interface fixed at "Any".
    action->setCurrentIndex(action->findData(1));
    emit action->activated(action->currentIndex());
    EXPECT_TRUE(address->isEnabled());
    EXPECT_FALSE(interfaces->isEnabled());
    QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
    port->setValue(5000);
    EXPECT_EQ(udp->displayName(), QStringLiteral("127.0.0.1:5000"));

    // Listen: no address in the stored form.
    action->setCurrentIndex(action->findData(2));
    emit action->activated(action->currentIndex());
    EXPECT_FALSE(address->isEnabled());
    EXPECT_TRUE(interfaces->isEnabled());
    const TSXMLElement stored = udp->serializedConnectionProperties();
    EXPECT_EQ(TSCommXML::attribute(stored, QStringLiteral("mode")), QStringLiteral("2"));
    EXPECT_EQ(TSCommXML::attribute(stored, QStringLiteral("port")), QStringLiteral("5000"));
    EXPECT_TRUE(stored.attributeForName(QStringLiteral("address")).isNull());

    // A communicator kind without settings has no view.
    TSHardwareCommunicator base;
    EXPECT_EQ(TSCommSetupViews::setupView(&base), nullptr);
}
