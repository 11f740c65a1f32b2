/*
 * Runs the group tab against a real widget view and checks three things: what it writes to the
 * group, what its pop-up and name field show, and what reaches the undo stack. One fake object is
 * both the source of templates and the listener for template changes, so a test edits its list or
 * reads its counter. The tab is loaded, given a group and reloaded through one helper before the
 * controls are looked at. Later edits go through the tab's own methods, a button click or key
 * events sent to the field.
 */
#include "GroupTabViewController.h"
#include "PlayersProtocolFakes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace PlayersViewsTesting;

// The container's side of the group tab: templates and template changes.
class FakeInspector : public GroupDataSource, public InspectorDelegate {
public:
    // Without a value there is no template list at all, which a test gets by resetting slides.
    std::optional<PlayerTemplateList> templates() const override { return slides; }
    void groupTemplateDidChange() override { ++changes; }

    std::optional<PlayerTemplateList> slides;
    // Counts undo and redo as well as the first edit, since each of them has to refresh the card.
    int changes = 0;
};

class GroupTabTest : public PlayersViewsTest {
protected:
    void SetUp() override
    {
        PlayersViewsTest::SetUp();
        // The first and third templates share the label "Starter" but not the UUID, so tests can
        // tell a lookup by title from one by UUID.
        inspector.slides = PlayerTemplateList{makeTemplate(QStringLiteral("Starter"), QStringLiteral("u1")),
                                              makeTemplate(QStringLiteral("Bench"), QStringLiteral("u2")),
                                              makeTemplate(QStringLiteral("Starter"), QStringLiteral("u3"))};
        tab.setDataSource(&inspector);
        tab.setInspectorDelegate(&inspector);
        group = std::make_shared<GroupData>(std::nullopt, team->dataID(), GroupType::Custom);
        // A template edit through the tab needs a group with a document; without one the tab
        // leaves the template ID as it was.
        group->setDocument(document);
    }

    // The group is set on a loaded view, and the reload then brings the controls in line with it.
    // Null is allowed and stands for no group.
    void show(const std::shared_ptr<GroupData>& shown)
    {
        tab.view();
        tab.setGroup(shown);
        tab.reloadGroup();
    }

    // Declared before the tab, which is handed its address, so it is destroyed after the tab.
    FakeInspector inspector;
    GroupTabViewController tab;
    std::shared_ptr<GroupData> group;
};

TEST_F(GroupTabTest, ANewGroupTakesTheFirstTemplateWithoutUndo)
{
    show(group);
    // The group started without a template ID, and the reload alone gave it u1, the first in the
    // list.
    EXPECT_EQ(group->templateID(), std::optional<QString>(QStringLiteral("u1")));
    EXPECT_EQ(tab.templatePopupButton()->currentText(), QStringLiteral("Starter"));
    EXPECT_EQ(tab.templatePopupButton()->count(), 3);
    // The automatic choice is no user edit, so there must be nothing to undo after merely showing
    // a group.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(GroupTabTest, WithoutTemplatesTheGroupKeepsNoneAndThePopUpAsksForOne)
{
    inspector.slides.reset();
    show(group);
    EXPECT_FALSE(group->templateID().has_value());
    EXPECT_EQ(tab.templatePopupButton()->currentIndex(), -1);
    EXPECT_EQ(tab.templatePopupButton()->placeholderText(), QStringLiteral("Select a Template"));
}

TEST_F(GroupTabTest, ATemplateOfASharedLabelSelectsTheFirstItemOfThatTitle)
{
    group->setTemplateID(QStringLiteral("u3"));
    show(group);
    // u3 is third in the list, but its title "Starter" already stands at index 0, and the pop-up
    // selects by title.
    EXPECT_EQ(tab.templatePopupButton()->currentIndex(), 0);
    // Two templates are called "Starter", yet only one matches the group, so a shared label is not
    // enough here.
    EXPECT_EQ(tab.templatesMatchingGroup(*inspector.slides).size(), 1);
    EXPECT_EQ(GroupTabViewController::templateWithUUID(QStringLiteral("u2"), *inspector.slides)->label(),
              QStringLiteral("Bench"));
    EXPECT_EQ(GroupTabViewController::templateWithUUID(QStringLiteral("nope"), *inspector.slides), nullptr);

    // A template that is gone asks for one.
    group->setTemplateID(QStringLiteral("gone"));
    // The ID was set on the group directly, so the pop-up is brought up to date by a reload.
    tab.reloadGroup();
    EXPECT_EQ(tab.templatePopupButton()->currentIndex(), -1);
}

TEST_F(GroupTabTest, ChoosingATemplateIsUndoneAndRedoneWithACardRefreshEachTime)
{
    show(group);
    step([&] { tab.selectTemplate(QStringLiteral("u2")); });
    EXPECT_EQ(group->templateID(), std::optional<QString>(QStringLiteral("u2")));
    EXPECT_EQ(tab.templatePopupButton()->currentText(), QStringLiteral("Bench"));
    EXPECT_EQ(inspector.changes, 1);

    undo().undo();
    EXPECT_EQ(group->templateID(), std::optional<QString>(QStringLiteral("u1")));
    EXPECT_EQ(tab.templatePopupButton()->currentIndex(), 0);
    // One selection, one undo and one redo give the counts 1, 2 and 3: going back must refresh the
    // card just as the edit did.
    EXPECT_EQ(inspector.changes, 2);
    undo().redo();
    EXPECT_EQ(group->templateID(), std::optional<QString>(QStringLiteral("u2")));
    EXPECT_EQ(inspector.changes, 3);

    // A represented object that is not text is ignored.
    tab.selectTemplate(QVariant());
    EXPECT_EQ(group->templateID(), std::optional<QString>(QStringLiteral("u2")));
}

TEST_F(GroupTabTest, RenamingANamelessGroupUndoesToEmptyText)
{
    show(group);
    tab.groupNameTextField()->setText(QStringLiteral("Starters"));
    step([&] { tab.updateNameAction(); });
    EXPECT_EQ(group->name(), std::optional<QString>(QStringLiteral("Starters")));
    undo().undo();
    // The name began as no value, but undo leaves an empty string, so the round trip does not
    // restore the missing name exactly.
    EXPECT_EQ(group->name(), std::optional<QString>(QString()));
    EXPECT_TRUE(tab.groupNameTextField()->text().isEmpty());
    undo().redo();
    EXPECT_EQ(tab.groupNameTextField()->text(), QStringLiteral("Starters"));
}

TEST_F(GroupTabTest, TabInTheNameFieldRenames)
{
    show(group);
    tab.groupNameTextField()->setText(QStringLiteral("Bench"));
    QKeyEvent tabKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the name can be checked at once and the
    // event may live on the stack.
    QApplication::sendEvent(tab.groupNameTextField(), &tabKey);
    EXPECT_EQ(group->name(), std::optional<QString>(QStringLiteral("Bench")));
}

// The field sends events to the tab's filter while it is destroyed, when it
// is no longer a line edit (the sanitizer build checks the casts).
TEST_F(GroupTabTest, TheNameFieldCanGoWhileTheTabWatchesIt)
{
    show(group);
    QWidget* view = tab.view();
    view->show();
    QLineEdit* field = tab.groupNameTextField();
    field->setFocus();
    delete field;
    // The old pointer dangles after the delete, so the field is asked for again; the tab must
    // answer a working one that still reacts to Tab.
    QLineEdit* again = tab.groupNameTextField();
    ASSERT_NE(again, nullptr);
    again->setText(QStringLiteral("Bench"));
    QKeyEvent tabKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(again, &tabKey);
    EXPECT_EQ(group->name(), std::optional<QString>(QStringLiteral("Bench")));
    view->hide();
}

TEST_F(GroupTabTest, WithoutGroupOnlyTheEditButtonStaysEnabled)
{
    FakePlayerDataSource source;
    FakePlayerUIDelegate delegate(source);
    tab.setDelegate(&delegate);
    show(nullptr);
    EXPECT_FALSE(tab.groupNameTextField()->isEnabled());
    EXPECT_FALSE(tab.templatePopupButton()->isEnabled());
    EXPECT_TRUE(tab.templateEditButton()->isEnabled());
    tab.templateEditButton()->click();
    EXPECT_EQ(delegate.editTemplatesCalls, 1);

    // Edits without group or document are ignored.
    tab.setGroupName(QStringLiteral("x"));
    auto loose = std::make_shared<GroupData>();
    tab.setGroup(loose);
    tab.setTemplateID(QStringLiteral("u2"));
    EXPECT_FALSE(loose->templateID().has_value());
    // Unlike the template, the zone is taken even though this group has no document.
    tab.selectZone(QStringLiteral("zone-1"));
    EXPECT_EQ(loose->zoneID(), std::optional<QString>(QStringLiteral("zone-1")));
}

TEST_F(GroupTabTest, TheMenuIsRebuiltBeforeItOpens)
{
    show(group);
    inspector.slides->append(makeTemplate(QStringLiteral("Closer"), QStringLiteral("u4")));
    // Appending to the source does not touch the pop-up by itself. The update raises it from 3 to
    // 4 items, puts the new one at index 3 and keeps the selection at 0.
    tab.menuNeedsUpdate();
    EXPECT_EQ(tab.templatePopupButton()->count(), 4);
    EXPECT_EQ(tab.templatePopupButton()->itemText(3), QStringLiteral("Closer"));
    EXPECT_EQ(tab.templatePopupButton()->currentIndex(), 0);
}

} // namespace
