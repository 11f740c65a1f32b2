#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "MuscoAction.h"
#include "MuscoCommandSelectorViewController.h"
#include "MuscoController.h"
#include "MuscoSettingsViewController.h"
#include "MuscoTableViewController.h"
#include "MuscoTestViewController.h"
#include "MuscoViewController.h"
#include "TSTestSupport.h"
#include "TSUdpTestReceiver.h"
#include "TSUserDefaults.h"
#include "VenueImageView.h"
#include "VenuePopUpButton.h"
#include "VenueText.h"

namespace {

// A macro with the two Musco command keys of a sports macro.
class TestMacro : public TSObject {
    TS_OBJECT(TestMacro, TSObject)
public:
    std::shared_ptr<MuscoAction> muscoCommand() const { return m_command; }
    void setMuscoCommand(const std::shared_ptr<MuscoAction>& action) { m_command = action; }

private:
    static void registerKeys(TSKeyRegistrar<TestMacro>& keys)
    {
        keys.key(QStringLiteral("muscoCommand"), &TestMacro::muscoCommand, &TestMacro::setMuscoCommand);
    }
    std::shared_ptr<MuscoAction> m_command;
};

TSUserDefaults& panelsDefaults() { return TSUserDefaults::standardUserDefaults(); }
QString text(const char* key) { return VenueText::localized(QString::fromLatin1(key)); }

} // namespace

class MuscoPanelsTest : public ::testing::Test {
protected:
    void SetUp() override { clearDefaults(); }
    void TearDown() override { clearDefaults(); }
    static void clearDefaults()
    {
        for (const char* key : {"MuscoEnabled", "MuscoHost", "MuscoPort", "MuscoVersion"})
            panelsDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
    static void enable(quint16 port)
    {
        panelsDefaults().setBool(true, QStringLiteral("MuscoEnabled"));
        panelsDefaults().setObject(QStringLiteral("127.0.0.1"), QStringLiteral("MuscoHost"));
        panelsDefaults().setObject(QString::number(port), QStringLiteral("MuscoPort"));
    }
    QString commandsPath() const { return QDir(m_folder.path()).filePath(QStringLiteral("MuscoComands.json")); }
    QByteArray storedCommands() const { return TSTestSupport::readFile(commandsPath()); }

    QTemporaryDir m_folder;
};

namespace {

bool waitForPanelsStatus(const MuscoController& controller, MuscoConnectionStatus status)
{
    return TSTestSupport::waitUntil([&] { return controller.connectionStatus() == status; }, 10000);
}

} // namespace

TEST_F(MuscoPanelsTest, TableAddsEditsAndDeletesOnTheControllersList)
{
    MuscoController controller(commandsPath());
    MuscoTableViewController table;
    table.setConnectionController(&controller);
    table.show();
    EXPECT_EQ(table.numberOfRowsInTableView(), 0);

    table.addCommand();
    ASSERT_EQ(table.tableView()->model()->rowCount(), 1);
    EXPECT_EQ(table.objectValueForTableColumn(QStringLiteral("MuscoNameColumn"), 0), QVariant(QStringLiteral("Name")));
    EXPECT_EQ(table.objectValueForTableColumn(QStringLiteral("other"), 0), QVariant(QStringLiteral("Action")));
    EXPECT_EQ(table.objectValueForTableColumn(QString(), 0), QVariant(QStringLiteral("Action")));
    EXPECT_FALSE(table.objectValueForTableColumn(QStringLiteral("MuscoNameColumn"), 1).isValid());
    EXPECT_EQ(table.selectedRow(), 0);
    EXPECT_EQ(table.tableView()->currentIndex().column(), 0);
    // The new name is open for editing, its text selected.
    const auto* editor = table.tableView()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Name"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Name"));
    EXPECT_EQ(storedCommands(), QByteArray(R"([{"timelineName":"Name","udpString":"Action"}])"));

    table.addCommand();
    EXPECT_EQ(controller.commandOptions(), (QList<MuscoCommand>{{"Name", "Action"}, {"Name", "Action"}}));
    EXPECT_EQ(table.selectedRow(), 1);

    // An edit lands in the row it was made in, whatever row is selected.
    QAbstractItemModel* model = table.tableView()->model();
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("ON1, ON2"), Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(1, 0), QString(), Qt::EditRole));
    EXPECT_EQ(controller.commandOptions(), (QList<MuscoCommand>{{"Name", "ON1, ON2"}, {"", "Action"}}));
    EXPECT_EQ(storedCommands(), QByteArray(R"([{"timelineName":"Name","udpString":"ON1, ON2"},{"timelineName":"","udpString":"Action"}])"));
    table.editCommand(QStringLiteral("MuscoActionField"), 5, QStringLiteral("ignored"));
    table.editCommand(QStringLiteral("OtherField"), 0, QStringLiteral("ignored"));
    EXPECT_EQ(controller.commandOptions()[0], (MuscoCommand{"Name", "ON1, ON2"}));

    table.tableView()->clearSelection();
    table.deleteSelected();
    EXPECT_EQ(controller.commandOptions().size(), 2);
    table.tableView()->selectRow(0);
    table.deleteSelected();
    table.tableView()->selectRow(0);
    table.deleteSelected();
    EXPECT_TRUE(controller.commandOptions().isEmpty());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(storedCommands(), QByteArray("[]"));
}

TEST_F(MuscoPanelsTest, TableWithoutControllerIsEmptyAndChangesNothing)
{
    MuscoTableViewController table;
    table.addCommand();
    table.deleteSelected();
    EXPECT_EQ(table.tableView()->model()->rowCount(), 0);
    EXPECT_FALSE(table.objectValueForTableColumn(QStringLiteral("MuscoNameColumn"), 0).isValid());
}

TEST_F(MuscoPanelsTest, SelectorStoresACopyOfTheChosenCommandInTheMacro)
{
    ASSERT_TRUE(TSTestSupport::writeFile(commandsPath(), R"([{"timelineName":"Field on","udpString":"ON"},)"
                                                         R"({"timelineName":"Twice","udpString":"T1"},)"
                                                         R"({"timelineName":"Twice","udpString":"T2"}])"));
    MuscoController controller(commandsPath());
    auto macro = std::make_shared<TestMacro>();
    MuscoCommandSelectorViewController selector;
    selector.setMuscoController(&controller);
    selector.setCommandKey(QStringLiteral("muscoCommand"));
    selector.setSelectedMacro(macro);
    EXPECT_TRUE(selector.isHidden());
    // Enabling shows the selector, which fills its menu as it appears.
    panelsDefaults().setBool(true, QStringLiteral("MuscoEnabled"));
    EXPECT_FALSE(selector.isHidden());
    VenuePopUpButton* popUp = selector.popUpButton();
    ASSERT_EQ(popUp->count(), 5);
    EXPECT_TRUE(popUp->isSeparatorItem(1));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(popUp->itemTitle(0), text("MuscoCommand"));
    EXPECT_FALSE(popUp->isItemEnabled(0));

    selector.updateAction(2);
    ASSERT_TRUE(macro->muscoCommand());
    EXPECT_EQ(macro->muscoCommand()->name(), QStringLiteral("Field on"));
    EXPECT_EQ(macro->muscoCommand()->udpString(), QStringLiteral("ON"));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    EXPECT_EQ(popUp->itemTitle(0), text("RemoveCommand"));
    EXPECT_TRUE(popUp->isItemEnabled(0));
    EXPECT_EQ(popUp->itemImageName(2), QString());

    // The command's text changes: the macro keeps its copy and the item warns.
    controller.commandOptions()[0].udpString = QStringLiteral("ON2");
    selector.hide();
    selector.show();
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    EXPECT_EQ(popUp->itemImageName(2), QStringLiteral("NSImageNameCaution"));
    EXPECT_EQ(macro->muscoCommand()->udpString(), QStringLiteral("ON"));

    // Renamed: nothing matches, nothing is marked.
    controller.commandOptions()[0].timelineName = QStringLiteral("Lights on");
    selector.rebuildMenu();
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);
    for (int i = 0; i < popUp->count(); ++i)
        EXPECT_EQ(popUp->itemImageName(i), QString()) << i;
    EXPECT_EQ(popUp->itemTitle(0), text("RemoveCommand"));

    // Duplicate names: the first is shown, and warns when the text is the second's.
    selector.updateAction(4);
    EXPECT_EQ(macro->muscoCommand()->udpString(), QStringLiteral("T2"));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 3);
    EXPECT_EQ(popUp->itemImageName(3), QStringLiteral("NSImageNameCaution"));

    selector.updateAction(0);
    EXPECT_FALSE(macro->muscoCommand());
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(popUp->itemTitle(0), text("MuscoCommand"));
    EXPECT_FALSE(popUp->isItemEnabled(0));

    selector.updateAction(2);
    panelsDefaults().setBool(false, QStringLiteral("MuscoEnabled"));
    EXPECT_TRUE(selector.isHidden());
    EXPECT_TRUE(macro->muscoCommand());
    panelsDefaults().setBool(true, QStringLiteral("MuscoEnabled"));
    EXPECT_FALSE(selector.isHidden());

    // Without its macro the selector ignores its pop-up.
    macro.reset();
    selector.updateAction(2);
    selector.updatePopUpButton();
}

TEST_F(MuscoPanelsTest, TestPanelSendsTheChosenCommandOnlyWhileAvailable)
{
    TSUdpTestReceiver receiver;
    ASSERT_TRUE(TSTestSupport::writeFile(commandsPath(), R"([{"timelineName":"Lights","udpString":"A, B,,C"},)"
                                                         R"({"timelineName":"Off","udpString":"OFF"},)"
                                                         R"({"timelineName":"Lights","udpString":"L2"}])"));
    MuscoController controller(commandsPath());
    MuscoTestViewController panel;
    panel.setConnectionController(&controller);
    panel.show();
    VenuePopUpButton* popUp = panel.commandsPopUpButton();
    ASSERT_EQ(popUp->count(), 3);
    EXPECT_EQ(popUp->representedObject(0), QVariant(QStringLiteral("A, B,,C")));

    popUp->selectItemAtIndex(0);
    panel.menuWillOpen();
    EXPECT_TRUE(popUp->itemState(0));
    EXPECT_FALSE(popUp->itemState(1));
    EXPECT_TRUE(popUp->itemState(2));

    // Not available: Send and Return send nothing.
    panel.sendTest();
    QTest::keyClick(&panel, Qt::Key_Return);
    EXPECT_FALSE(receiver.receive(300));

    enable(receiver.port());
    controller.connect();
    ASSERT_TRUE(waitForPanelsStatus(controller, MuscoConnectionStatus::available));
    panel.sendButton()->click();
    EXPECT_EQ(receiver.receive(), QByteArray("A"));
    EXPECT_EQ(receiver.receive(), QByteArray("B"));
    EXPECT_EQ(receiver.receive(), QByteArray("C"));
    EXPECT_FALSE(receiver.receive(300));
}

TEST_F(MuscoPanelsTest, PanelFollowsTheLinkAndItsCheckboxSwitchesIt)
{
    TSUdpTestReceiver receiver;
    enable(receiver.port());
    MuscoController controller{QString()};
    MuscoViewController* panel = controller.connectionViewController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(controller.connectionViewController(), panel);
    EXPECT_EQ(panel->connectionController(), &controller);
    panel->show();
    ASSERT_TRUE(waitForPanelsStatus(controller, MuscoConnectionStatus::available));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panel->testButton()->isEnabled(); }, 10000));
    EXPECT_EQ(panel->channelStatus()->imageName(), QStringLiteral("NSImageNameStatusAvailable"));
    EXPECT_EQ(panel->statusLabel()->text(), text("Available"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return panel->timeDate()->text() == text("LastSentMessage") + QStringLiteral(": "); }, 10000));
    EXPECT_TRUE(panel->muscoEnabledButton()->isChecked());

    controller.send(QStringLiteral("ON"));
    ASSERT_TRUE(receiver.receive());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panel->timeDate()->text().size() > text("LastSentMessage").size() + 2; }, 10000));

    // Off: the box hides and the link is cancelled.
    panel->muscoEnabledButton()->click();
    EXPECT_FALSE(panelsDefaults().boolForKey(QStringLiteral("MuscoEnabled")));
    EXPECT_TRUE(panel->subView()->isHidden());
    EXPECT_FALSE(controller.connectionUDP());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return panel->statusLabel()->text() == text("Status"); }, 10000));
    EXPECT_EQ(panel->channelStatus()->imageName(), QStringLiteral("NSImageNameStatusNone"));
    EXPECT_FALSE(panel->testButton()->isEnabled());

    // On with no host: the box shows and nothing else happens.
    panelsDefaults().removeObjectForKey(QStringLiteral("MuscoHost"));
    panel->muscoEnabledButton()->click();
    EXPECT_TRUE(panelsDefaults().boolForKey(QStringLiteral("MuscoEnabled")));
    EXPECT_FALSE(panel->subView()->isHidden());
    EXPECT_FALSE(controller.connectionUDP());

    // The panes exist once and only with a controller.
    EXPECT_EQ(panel->settingsViewController(), panel->settingsViewController());
    EXPECT_TRUE(panel->testViewController());
    MuscoViewController orphan;
    EXPECT_FALSE(orphan.settingsViewController());
    EXPECT_FALSE(orphan.testViewController());
    orphan.updateStatus();
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(orphan.statusLabel()->text(), QStringLiteral("Unknown"));
}

TEST_F(MuscoPanelsTest, SettingsPaneConnectsResetsAndFollowsTheStatus)
{
    TSUdpTestReceiver receiver;
    MuscoController controller(commandsPath());
    MuscoSettingsViewController* pane = controller.connectionViewController()->settingsViewController();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->tableViewController()->connectionController(), &controller);
    EXPECT_EQ(pane->connectButton()->text(), text("Connect"));
    EXPECT_EQ(pane->host()->placeholderText(), text("Host"));

    // Disabled: the fields are stored, no link is made.
    pane->host()->setText(QStringLiteral("127.0.0.1"));
    pane->port()->setText(QString::number(receiver.port()));
    pane->connectAction();
    EXPECT_EQ(panelsDefaults().stringForKey(QStringLiteral("MuscoHost")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(panelsDefaults().integerForKey(QStringLiteral("MuscoPort")), receiver.port());
    EXPECT_FALSE(controller.connectionUDP());

    // Port 0 or no host: nothing happens.
    panelsDefaults().setBool(true, QStringLiteral("MuscoEnabled"));
    pane->port()->setText(QStringLiteral("0"));
    pane->connectAction();
    EXPECT_FALSE(controller.connectionUDP());
    pane->port()->setText(QString::number(receiver.port()));
    pane->host()->setText(QString());
    pane->connectAction();
    EXPECT_FALSE(controller.connectionUDP());
    EXPECT_EQ(pane->connectButton()->text(), text("Connect"));

    pane->host()->setText(QStringLiteral("127.0.0.1"));
    pane->connectAction();
    ASSERT_TRUE(controller.connectionUDP());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->connectButton()->text() == text("Disconnect"); }, 10000));

    // Connected: Connect cancels the link.
    pane->connectAction();
    EXPECT_FALSE(controller.connectionUDP());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return pane->connectButton()->text() == text("Connect"); }, 10000));

    // Reset empties the fields, forgets the version and cancels the link.
    controller.connect();
    ASSERT_TRUE(waitForPanelsStatus(controller, MuscoConnectionStatus::available));
    panelsDefaults().setObject(QStringLiteral("2"), QStringLiteral("MuscoVersion"));
    pane->resetButton()->click();
    EXPECT_EQ(pane->host()->text(), QString());
    EXPECT_EQ(pane->port()->text(), QString());
    EXPECT_FALSE(panelsDefaults().objectForKey(QStringLiteral("MuscoVersion")).isValid());
    EXPECT_FALSE(panelsDefaults().objectForKey(QStringLiteral("MuscoHost")).isValid());
    EXPECT_FALSE(controller.connectionUDP());
    EXPECT_TRUE(waitForPanelsStatus(controller, MuscoConnectionStatus::none));
}
