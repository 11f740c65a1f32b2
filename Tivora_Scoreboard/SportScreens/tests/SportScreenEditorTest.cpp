/*
 * Opens and closes the settings editor of a basketball screen and checks that both work on the
 * same controllers, records and lists. The settings button is a toggle: one click puts the editor
 * in the place of the scroll view, the next brings the scroll view back and saves. A notification
 * can open the editor too, and an access check can refuse it. Since the editor shares the screen's
 * objects, the tests compare pointers and counts. Files are written in the background, so a flush
 * comes before a check that one exists.
 */
#include "SportScreenTestSupport.h"
#include "TSBackgroundFileWriter.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include "AdvertisementViewController.h"
#include "BasketballSportViewController.h"
#include "LiveDataViewController.h"
#include "MuscoController.h"
#include "MuscoViewController.h"
#include "SettingsViewController.h"
#include "SportEditorViewController.h"
#include "SportsMacroController.h"
#include "SportsMacroEditorController.h"
#include "TSAuthorizeAccess.h"
#include "TSFakePolkitAuthority.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"
#include "WebRelayViewController.h"
#include "TSNotificationCenter.h"
#include "TSZoneController.h"

namespace {

// Points the user data path at the test's bundle and clears the RequireUserAuthentication default
// at both ends of a test, so one that sets it does not change how the button behaves in the next.
class SportScreenEditorTest : public SportScreenTest {
protected:
    void SetUp() override
    {
        SportScreenTest::SetUp();
        const QString path = bundle.path();
        // The lambda holds its own copy of the path because the provider stays set after SetUp
        // returns; a reference to the local would dangle.
        TSZoneController::setUserDataPathProvider([path] { return path; });
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RequireUserAuthentication"));
    }
    void TearDown() override
    {
        // A granted access must not carry over, or a later test that expects to be asked could
        // pass the check without it.
        TSAuthorizeAccess::forgetConfirmation();
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("RequireUserAuthentication"));
        SportScreenTest::TearDown();
    }
    static bool shown(QWidget* w) { return w && !w->isHidden() && w->parentWidget(); }
};

TEST_F(SportScreenEditorTest, SettingsButtonPutsTheEditorInPlaceOfThePanelsAndBack)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("scrollView"));
    ASSERT_TRUE(screen.editSettingsButton());
    screen.editSettingsButton()->click();
    SportEditorViewController* editor = screen.editorController();
    // The screen is converted to the data source base first, so both sides are pointers of one
    // type and compare the same subobject.
    EXPECT_EQ(editor->dataSource(), static_cast<SportsEditorDataSource*>(&screen));
    EXPECT_EQ(editor->representedObject(), screen.representedObject());
    EXPECT_EQ(editor->view()->parentWidget(), view);
    EXPECT_TRUE(scroll->isHidden());
    EXPECT_EQ(editor->settingsEditorController()->webRelayController(), screen.webRelayController());

    // Closing writes the settings record even without a change.
    QFile::remove(file(QStringLiteral("BasketballData.xml")));
    // The old file is gone by now, so one found after the flush can only come from this close.
    screen.editSettingsButton()->click();
    TSBackgroundFileWriter::shared().flush(); // written off the main thread
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("BasketballData.xml"))));
    EXPECT_FALSE(editor->representedObject());
    EXPECT_FALSE(scroll->isHidden());
    EXPECT_TRUE(editor->view()->isHidden());
}

// Each swap hands back the layout item of the widget it took out; the
// sanitizer build's leak check sees one left behind.
TEST_F(SportScreenEditorTest, OpeningAndClosingTheEditorTwentyTimesKeepsTheLayout)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    QWidget* view = screen.view();
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("scrollView"));
    // Taken before the first swap. A swap exchanges one item for another, so this count must hold
    // after every click, and since indexOf gives -1 for a widget outside the layout, a result of 0
    // or more shows which of the two holds the place.
    const int items = view->layout()->count();
    for (int i = 0; i < 20; ++i) {
        screen.editSettingsButton()->click();
        ASSERT_TRUE(scroll->isHidden()) << i;
        ASSERT_EQ(view->layout()->count(), items) << i;
        ASSERT_GE(view->layout()->indexOf(screen.editorController()->view()), 0) << i;
        screen.editSettingsButton()->click();
        ASSERT_FALSE(scroll->isHidden()) << i;
        ASSERT_EQ(view->layout()->count(), items) << i;
        ASSERT_GE(view->layout()->indexOf(scroll), 0) << i;
    }
}

TEST_F(SportScreenEditorTest, EditorSharesTheScreensLinksAndEditsTheScreensLists)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view();
    // Starting without a horn keeps the relay panel hidden, so the web relay horn set further down
    // has something to reveal.
    screen.sportsData()->setHorn(nullptr);
    screen.editSettingsButton()->click();
    SportEditorViewController* editor = screen.editorController();
    SettingsViewController* settings = editor->settingsEditorController();
    MuscoController* musco = screen.macroViewController()->muscoController();
    ASSERT_TRUE(musco);
    EXPECT_EQ(settings->radarConnectionController(), screen.radarConnectionController());
    EXPECT_EQ(settings->muscoConnectionController(), musco);
    EXPECT_EQ(editor->macroEditorController()->muscoController(), musco);

    // Basketball's groups include live data and the lighting link.
    QList<QWidget*> groups;
    // Gathers the widgets of the option groups; an item that holds no widget adds a null pointer,
    // which the lookups below do not match.
    QLayout* stack = settings->optionsStackView()->layout();
    for (int i = 0; i < stack->count(); ++i)
        groups << stack->itemAt(i)->widget();
    ASSERT_TRUE(settings->liveDataSettingsController());
    EXPECT_EQ(settings->liveDataSettingsController()->dataSource(), screen.liveDataController());
    EXPECT_TRUE(groups.contains(settings->liveDataSettingsController()->view()));
    EXPECT_TRUE(groups.contains(musco->connectionViewController()));
    QWidget* relayPanel = screen.webRelayController()->connectionViewController();
    // The relay panel sits inside a group widget of its own, so its parent is what must be found
    // in the stack.
    ASSERT_TRUE(relayPanel->parentWidget());
    EXPECT_TRUE(groups.contains(relayPanel->parentWidget()));
    // This screen is never shown, so isVisible would be false either way; isVisibleTo asks only
    // whether the panel is hidden within its group.
    EXPECT_FALSE(relayPanel->isVisibleTo(relayPanel->parentWidget()));
    screen.sportsData()->setHorn(std::make_shared<WebRelayCue>());
    // The panel is checked after this explicit call, which makes the settings look at the horn
    // again.
    settings->updateHornButton();
    EXPECT_TRUE(relayPanel->isVisibleTo(relayPanel->parentWidget()));

    // The Macros tab edits the screen's macros and saves them.
    editor->selectRow(2);
    SportsMacroEditorController* macros = editor->macroEditorController();
    EXPECT_EQ(editor->currentPropertyView(), macros->view());
    // Taken from the screen, not the editor: the equal count here and the growth by one below show
    // that the tab edits the screen's list and not a copy.
    const qsizetype before = screen.macros().size();
    EXPECT_EQ(macros->numberOfItems(macros->collectionView()), before);
    QFile::remove(file(QStringLiteral("BasketballData.xml")));
    macros->addMacroAction();
    EXPECT_EQ(screen.macros().size(), before + 1);
    TSBackgroundFileWriter::shared().flush(); // written off the main thread
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("BasketballData.xml"))));

    // The Advertisements tab reads the screen's entries and its log path.
    editor->selectRow(3);
    AdvertisementViewController* ads = editor->advertisementEditorController();
    EXPECT_EQ(editor->currentPropertyView(), ads->view());
    ASSERT_TRUE(ads->dataSource());
    EXPECT_EQ(ads->dataSource()->advertisements(), screen.sportsData()->advertisements());
    // The right side is wrapped in an optional, so an editor that has no path at all fails the
    // comparison as well.
    EXPECT_EQ(ads->adLogFilePath(), std::optional<QString>(screen.adLogFilePath()));
    screen.editSettingsButton()->click();
    EXPECT_TRUE(editor->view()->isHidden());
}

TEST_F(SportScreenEditorTest, RefusedAccessLeavesTheEditorClosed)
{
    // An administrator is asked through polkit (here a test authority).
    TSFakePolkitAuthority* authority = TSFakePolkitAuthority::start();
    // Without a private bus nobody could answer the access check, so the test is skipped and not
    // failed.
    if (!authority)
        GTEST_SKIP() << "no private bus can run here";
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("RequireUserAuthentication"));
    authority->setAnswer(TSFakePolkitAuthority::Answer::Refuse);
    screen.editSettingsButton()->click();
    // One click asks once. The refusal leaves the button unchecked and the editor without a
    // record, and the second click raises the count to 2, so a refusal is not remembered.
    EXPECT_EQ(authority->checks(), 1);
    EXPECT_FALSE(screen.editSettingsButton()->isChecked());
    EXPECT_FALSE(screen.editorController()->representedObject());
    authority->setAnswer(TSFakePolkitAuthority::Answer::Grant);
    screen.editSettingsButton()->click();
    EXPECT_EQ(authority->checks(), 2);
    EXPECT_TRUE(screen.editSettingsButton()->isChecked());
    EXPECT_EQ(screen.editorController()->representedObject(), screen.representedObject());
}

TEST_F(SportScreenEditorTest, ZoneEditorNotificationOpensTheZonesTab)
{
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view();
    // No click is made here: the notification alone must open the editor, and the button must
    // follow it to the checked state.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSShowZoneEditorInterface"));
    EXPECT_TRUE(screen.editSettingsButton()->isChecked());
    SportEditorViewController* editor = screen.editorController();
    EXPECT_EQ(editor->lastSelection(), SettingsEditorType::Zones);
    // With no row selected, value(0) gives an invalid index whose row is -1, so the comparison
    // fails without reading past the list.
    EXPECT_EQ(editor->sourceTableView()->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(editor->currentPropertyView(), editor->zoneEditorView());
}

} // namespace
