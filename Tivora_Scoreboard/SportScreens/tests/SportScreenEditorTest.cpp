#include "SportScreenTestSupport.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include "BasketballSportViewController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "TSNotificationCenter.h"
#include "TSZoneController.h"

namespace {

class SportScreenEditorTest : public SportScreenTest {
protected:
    void SetUp() override
    {
        SportScreenTest::SetUp();
        const QString path = bundle.path();
        TSZoneController::setUserDataPathProvider([path] { return path; });
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RequireUserAuthentication"));
    }
    void TearDown() override
    {
        SportViewController::setAccessAuthorizer({});
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RequireUserAuthentication"));
        SportScreenTest::TearDown();
    }
    static bool shown(QWidget* w) { return w && !w->isHidden() && w->parentWidget(); }
};

} // namespace

TEST_F(SportScreenEditorTest, SettingsButtonPutsTheEditorInPlaceOfThePanelsAndBack)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("scrollView"));
    ASSERT_TRUE(screen.editSettingsButton());
    screen.editSettingsButton()->click();
    SportEditorViewController* editor = screen.editorController();
    EXPECT_EQ(editor->dataSource(), static_cast<SportsEditorDataSource*>(&screen));
    EXPECT_EQ(editor->representedObject(), screen.representedObject());
    EXPECT_EQ(editor->view()->parentWidget(), view);
    EXPECT_TRUE(scroll->isHidden());
    EXPECT_EQ(editor->settingsEditorController()->webRelayController(), screen.webRelayController());

    // Closing writes the settings record even without a change.
    QFile::remove(file(QStringLiteral("BasketballData.xml")));
    screen.editSettingsButton()->click();
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("BasketballData.xml"))));
    EXPECT_FALSE(editor->representedObject());
    EXPECT_FALSE(scroll->isHidden());
    EXPECT_TRUE(editor->view()->isHidden());
}

TEST_F(SportScreenEditorTest, RefusedAccessLeavesTheEditorClosed)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("RequireUserAuthentication"));
    screen.editSettingsButton()->click();
    EXPECT_FALSE(screen.editSettingsButton()->isChecked());
    EXPECT_FALSE(screen.editorController()->representedObject());
    bool asked = false;
    SportViewController::setAccessAuthorizer([&] {
        asked = true;
        return true;
    });
    screen.editSettingsButton()->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(screen.editSettingsButton()->isChecked());
    EXPECT_EQ(screen.editorController()->representedObject(), screen.representedObject());
}

TEST_F(SportScreenEditorTest, ZoneEditorNotificationOpensTheZonesTab)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view();
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSShowZoneEditorInterface"));
    EXPECT_TRUE(screen.editSettingsButton()->isChecked());
    SportEditorViewController* editor = screen.editorController();
    EXPECT_EQ(editor->lastSelection(), SettingsEditorType::Zones);
    EXPECT_EQ(editor->sourceTableView()->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(editor->currentPropertyView(), editor->zoneEditorView());
}
