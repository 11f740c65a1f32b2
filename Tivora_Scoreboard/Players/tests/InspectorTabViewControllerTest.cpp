/*
 * Checks the inspector pane with its team, group and player tabs, and the presenter panel with its
 * show and clear buttons. In the first fixture the pane gets its data source, tab container and
 * delegate in that order; calls then travel from a tab through the container to the fake delegate,
 * whose counters the tests read. The second fixture starts with a bare presenter, so each test
 * loads the view and attaches the delegates it needs. Buttons are pressed for real, while tab
 * state is also changed by direct calls.
 */
#include "ButtonViewController.h"
#include "InspectorTabViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerPresenterViewController.h"
#include "PlayersProtocolFakes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "TSTestSupport.h"

namespace {

using namespace PlayersViewsTesting;

class InspectorTest : public PlayersViewsTest {
protected:
    void SetUp() override
    {
        PlayersViewsTest::SetUp();
        // Set before the tab container is built from this source, because the player tab is
        // expected to show this mode from the start.
        source.mode = TSSportMode::Basketball;
        pane.setDataSource(&source);
        pane.setTabController(new InspectorTabViewController(&source));
        // The delegate comes after the tab container and still has to reach it, and through it the
        // group tab.
        pane.setDelegate(&delegate);
        pane.view()->resize(280, 600);
        pane.view()->show();
    }

    InspectorTabViewController* tabs() { return pane.tabController(); }

    // Sends a real press and release to the middle of the widget, so the button's own mouse
    // handling is tested too.
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Listed in tab order, so the position of the true entry equals the current index: index 2
    // goes with false, false, true.
    QList<bool> marks()
    {
        return {tabs()->teamTabButton()->isSelected(), tabs()->groupTabButton()->isSelected(),
                tabs()->playerTabButton()->isSelected()};
    }

    // The delegate is built from the source and the pane uses both, so this order of declaration
    // keeps them alive until the pane is gone.
    FakePlayerDataSource source;
    FakePlayerUIDelegate delegate{source};
    PlayerInspectorViewController pane;
};

TEST_F(InspectorTest, TheTeamTabShowsFirstAndAClickSelectsAnother)
{
    EXPECT_EQ(tabs()->tabView()->currentIndex(), 0);
    EXPECT_EQ(marks(), (QList<bool>{true, false, false}));
    // A selected tab button has the lighter background, 0.8; once another tab is chosen it drops
    // to 0.65.
    EXPECT_EQ(tabs()->teamTabButton()->backgroundWhite(), 0.8);
    EXPECT_EQ(tabs()->playerTabViewController()->sportMode(), TSSportMode::Basketball);

    // Clicking the tab that is already selected must leave it selected rather than toggle it off.
    click(tabs()->teamTabButton());
    EXPECT_EQ(tabs()->tabView()->currentIndex(), 0);
    EXPECT_EQ(marks(), (QList<bool>{true, false, false}));

    click(tabs()->playerTabButton());
    EXPECT_EQ(tabs()->tabView()->currentIndex(), 2);
    EXPECT_EQ(marks(), (QList<bool>{false, false, true}));
    EXPECT_EQ(tabs()->teamTabButton()->backgroundWhite(), 0.65);

    // Selecting by index has to move the button marks as well, not just the page.
    tabs()->selectTab(1);
    EXPECT_EQ(tabs()->tabView()->currentIndex(), 1);
    EXPECT_EQ(marks(), (QList<bool>{false, true, false}));
}

TEST_F(InspectorTest, ShowingATeamEmptiesTheGroupAndPlayerTabs)
{
    const auto player = addPlayer(QStringLiteral("p1"), QStringLiteral("1"));
    PlayerTabViewController* playerTab = tabs()->playerTabViewController();
    // Sets up all three ties to the player (the tab's own reference, the object controller's
    // content and the observation), since showing a team must cut each of them.
    playerTab->setPlayer(player);
    playerTab->objectController()->setContent(player);
    playerTab->startObserving(player);
    auto group = std::make_shared<GroupData>(QStringLiteral("Starters"), team->dataID(), GroupType::Custom);
    tabs()->groupTabViewController()->setGroup(group);

    pane.showTeam(team);
    EXPECT_EQ(tabs()->teamTabViewController()->team(), team);
    EXPECT_EQ(tabs()->teamTabViewController()->nameTextField()->text(), QStringLiteral("Lions"));
    EXPECT_EQ(tabs()->groupTabViewController()->group(), nullptr);
    EXPECT_EQ(playerTab->player(), nullptr);
    EXPECT_EQ(playerTab->objectController()->content(), nullptr);
    // The former player is no longer followed.
    step([&] { player->setName(QStringLiteral("Changed")); });
    // While a player is observed, a change to it can be recorded for undo; an empty stack here
    // shows that the observation has ended.
    EXPECT_FALSE(undo().canUndo());

    pane.showTeam(nullptr);
    EXPECT_TRUE(tabs()->teamTabViewController()->nameTextField()->text().isEmpty());
}

TEST_F(InspectorTest, ThePanesDelegateReachesTheContainerAndTheGroupTab)
{
    EXPECT_EQ(tabs()->delegate(), &delegate);
    EXPECT_EQ(tabs()->groupTabViewController()->delegate(), &delegate);
    tabs()->groupTabViewController()->editTemplates(nullptr);
    EXPECT_EQ(delegate.editTemplatesCalls, 1);

    click(pane.hideButton());
    EXPECT_EQ(delegate.hideCalls, 1);
    pane.open();
    EXPECT_EQ(delegate.showCalls, 1);
    EXPECT_EQ(pane.view()->width(), 280);
}

TEST_F(InspectorTest, ATemplateChangeRefreshesTheCardAndTemplatesComeFromTheDataSource)
{
    EXPECT_FALSE(tabs()->templates().has_value());
    // The container was already in use when the list arrived, so it must ask the data source on
    // each call and not keep an early answer.
    source.slides = QList<std::shared_ptr<TSDisplaySlide>>{makeTemplate(QStringLiteral("Card"), QStringLiteral("u1"))};
    ASSERT_TRUE(tabs()->templates().has_value());
    EXPECT_EQ(tabs()->templates()->size(), 1);

    auto group = std::make_shared<GroupData>(QStringLiteral("Starters"), team->dataID(), GroupType::Custom);
    group->setDocument(document);
    GroupTabViewController* groupTab = tabs()->groupTabViewController();
    groupTab->setGroup(group);
    groupTab->reloadGroup();
    // The change goes from the group tab to the container, which asks the delegate to update the
    // card, once per edit.
    step([&] { groupTab->setTemplateID(QStringLiteral("u1")); });
    EXPECT_EQ(delegate.updateCardCalls, 1);

    // With neither a data source nor a delegate, the container answers no templates and the
    // notification must pass without a crash.
    InspectorTabViewController lone(nullptr);
    EXPECT_FALSE(lone.templates().has_value());
    lone.groupTemplateDidChange();
}

class PresenterTest : public ::testing::Test {
protected:
    // Declared before the presenter, which is given its address in some tests, so it outlives it.
    FakeTriggerDelegate trigger;
    PlayerPresenterViewController presenter;
};

TEST_F(PresenterTest, AfterLoadingOnlyTheNoticeShows)
{
    presenter.view();
    // isHidden is used because the view itself is never shown: isVisible would be false for every
    // child and prove nothing.
    EXPECT_TRUE(presenter.playerView()->isHidden());
    EXPECT_TRUE(presenter.showInspectorButton()->isHidden());
    EXPECT_FALSE(presenter.noSelectionLabel()->isHidden());
    EXPECT_FALSE(presenter.showPlayerCard());
    EXPECT_EQ(presenter.noSelectionLabel()->text(), QStringLiteral("No player has been selected."));
}

TEST_F(PresenterTest, ARefusedCardShowsItsReasonUntilItIsCleared)
{
    presenter.view();
    presenter.setTriggerDelegate(&trigger);
    trigger.answer = QStringLiteral("No Template selected for Group");
    presenter.showButton()->click();
    EXPECT_EQ(trigger.showCalls, 1);
    // The text the trigger delegate answers is the reason for the refusal, and it is shown
    // unchanged.
    EXPECT_EQ(presenter.messageTextField()->text(), QStringLiteral("No Template selected for Group"));
    // Red, dark enough to read on the panel's light grey.
    const QColor colour = presenter.messageTextField()->palette().color(QPalette::WindowText);
    EXPECT_TRUE(colour.red() >= 128 && colour.green() < 64 && colour.blue() < 64) << qPrintable(colour.name());
    // The message goes away by itself; the wait ends as soon as the field is empty and gives up
    // after 20000 ms.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return presenter.messageTextField()->text().isEmpty(); }, 20000));

    // No answer means the card was accepted, so no message may appear.
    trigger.answer.reset();
    presenter.showButton()->click();
    EXPECT_TRUE(presenter.messageTextField()->text().isEmpty());
}

TEST_F(PresenterTest, ClearAndInspectorButtonsGoToTheirDelegates)
{
    presenter.view();
    // These two clicks come before any trigger delegate is set and must do nothing, which is why
    // the count below is 1 and not 2.
    presenter.clearButton()->click();
    presenter.showButton()->click();
    presenter.setTriggerDelegate(&trigger);
    presenter.clearButton()->click();
    EXPECT_EQ(trigger.clearCalls, 1);

    FakePlayerDataSource source;
    FakePlayerUIDelegate delegate(source);
    presenter.setDelegate(&delegate);
    presenter.showInspectorButton()->click();
    EXPECT_EQ(delegate.showCalls, 1);

    auto* status = new QLabel(QStringLiteral("Last update"));
    presenter.addStatusView(status);
    // Being the parent, the footer also owns the label in Qt, so the test does not delete it.
    EXPECT_EQ(status->parentWidget(), presenter.footerView());
}

} // namespace
