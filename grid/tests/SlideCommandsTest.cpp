// The slide commands of the presentation grid on an editor grid fed by the
// controller: editing and the clipboard, drops, labels and groups, cues and
// the slide-timer dialog, each checked on the document and its undo steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "TSClearCue.h"
#include "TSMessageCue.h"
#include "TSMessage.h"
#include "TSCommModuleCue.h"
#include "TSCueController.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSEditorLayoutView.h"
#include "TSGridPasteboard.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSPresentationDocument.h"
#include "TSPresentationViewController.h"
#include "TSSlideGrouping.h"
#include "TSSlideTimerCue.h"
#include "TSSongArrangement.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimerController.h"
#include "TSTransition.h"
#include "TSTimerCue.h"
#include "TSUndoManager.h"
#include "TSXMLClassRegistry.h"

namespace {

using TSLocalized::L;

std::shared_ptr<TSDisplaySlide> labelled(const QString& label)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    return slide;
}

// Stands in for the slide editor on two sides at once: the controller's delegate and the grid's
// trigger delegate. A triggered path is merely stored and handed back, so nothing else happens on
// a trigger.
struct Editor : TSPresentationViewControllerDelegate, TSSectionedLayoutViewTriggerDelegate {
    // The counters belong to the fixture and are not reset by make(), so tests compare them with
    // "at least" and not with an exact number.
    int updates = 0;
    int arrangementUpdates = 0;
    std::optional<TSIndexPath> triggered;
    bool isActive() const override { return true; }
    bool hasFocus() const override { return true; }
    void updateUI() override { ++updates; }
    bool respondsToUpdateArrangementsUI() const override { return true; }
    void updateArrangementsUI() override { ++arrangementUpdates; }
    std::optional<TSIndexPath> triggeredIndexPath() const override { return triggered; }
    void triggerIndexPath(const TSIndexPath& path) override { triggered = path; }
    bool canTriggerObjectAtIndexPath(const TSIndexPath&) const override { return true; }
    void setTriggeredIndexPath(const std::optional<TSIndexPath>& path) override { triggered = path; }
};

// A presentation of labelled groups shown in an editor grid, as the slide
// editor wires it.
class SlideCommandsTest : public ::testing::Test {
protected:
    // Slides and cues travel over the clipboard and drags as XML text, so the model classes are
    // registered before a test reads any of them back.
    void SetUp() override { TSRegisterModelXMLClasses(); }

    // Builds a fresh document, cue, controller and grid from lists of slide labels, one inner list
    // per group. It can be called several times in a test; pointers taken from the earlier view or
    // document then no longer belong to the current ones.
    void make(const QList<QStringList>& groups, bool withArrangement = false)
    {
        document = std::make_shared<TSPresentationDocument>();
        // Registration is off while the document is filled, so that building it does not count as
        // editing.
        document->undoManager()->disableUndoRegistration();
        document->setWidth(1920);
        document->setHeight(1080);
        QList<std::shared_ptr<TSSlideGrouping>> list;
        for (const QStringList& labels : groups) {
            auto group = std::make_shared<TSSlideGrouping>();
            // The group name is its labels run together: {"a", "b"} becomes "ab".
            group->setName(labels.join(QString()));
            QList<std::shared_ptr<TSDisplaySlide>> slides;
            for (const QString& label : labels)
                slides.append(labelled(label));
            group->setSlides(slides);
            // The link from a slide back to its group is set separately from the group's own list;
            // both directions have to agree.
            for (const auto& slide : slides)
                slide->setGroup(group);
            list.append(group);
        }
        document->setGroups(list);
        cue = std::make_shared<TSDocumentCue>();
        cue->setDocument(document);
        if (withArrangement) {
            // The arrangement refers to the groups by UUID. With one selected, a command that adds
            // or removes a group has to keep both the document's list and this list of IDs in
            // step.
            auto arrangement = TSSongArrangement::arrangementForGroups(list);
            document->setArrangements({arrangement});
            cue->setSelectedArrangementID(arrangement->uuid());
        }
        document->undoManager()->enableUndoRegistration();
        // Leaves an empty undo stack, so the first step a test sees comes from its own command.
        document->undoManager()->removeAllActions();
        controller = std::make_unique<TSPresentationViewController>();
        controller->setRepresentedObject(cue);
        controller->setDelegate(&editor);
        scroll = std::make_unique<QScrollArea>();
        scroll->resize(900, 600);
        // The scroll area takes ownership of the view in setWidget, which is why the fixture keeps
        // a plain pointer to it.
        view = new TSEditorLayoutView;
        scroll->setWidget(view);
        controller->setLayoutView(view);
        view->setDataSource(controller.get());
        view->setTriggerDelegate(&editor);
        scroll->show();
        QApplication::setActiveWindow(scroll.get());
        // This is the view's own resize without arguments, not QWidget's. It comes last, once the
        // data source is in place.
        view->resize();
    }

    // Reads the groups through the controller and not from the document, so tests check the order
    // the controller works with.
    QStringList labelsOf(qsizetype group) const
    {
        QStringList labels;
        for (const auto& slide : controller->currentDocGroups().at(group)->slides())
            labels.append(slide->label());
        return labels;
    }
    QList<QStringList> all() const
    {
        QList<QStringList> groups;
        for (qsizetype g = 0; g < controller->currentDocGroups().size(); ++g)
            groups.append(labelsOf(g));
        return groups;
    }
    // One closed step, and its name.
    QString lastStep()
    {
        // A turn of the event loop closes the open undo group. Calling this between two commands
        // therefore also keeps them from ending up in the same step.
        TSTestSupport::processEventsFor(1);
        return document->undoManager()->undoActionName();
    }
    void select(const QList<TSIndexPath>& paths)
    {
        // Clearing first makes the given paths the whole selection. Their order is kept as passed,
        // which matters where a command goes by the last selected slide.
        controller->removeAllSelectedIndexPaths();
        controller->addSelectedIndexPaths(paths);
    }

    std::shared_ptr<TSPresentationDocument> document;
    std::shared_ptr<TSDocumentCue> cue;
    std::unique_ptr<TSPresentationViewController> controller;
    std::unique_ptr<QScrollArea> scroll;
    TSEditorLayoutView* view = nullptr;
    Editor editor;
};

// Sends a right click straight to the grid and returns the menu it brings up, or null when none is
// visible. It takes the first visible menu among the top-level widgets, so a test has to close one
// menu before asking for the next.
QMenu* contextMenuAt(TSEditorLayoutView* view, const QPoint& at)
{
    QApplication::setActiveWindow(view->window());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

TEST_F(SlideCommandsTest, DeleteCutAndTheContextMenu)
{
    make({{"a", "b", "c", "d"}});
    // The grid's context menu on a slide: the four edit items, and the path remembered.
    QMenu* menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{0, 2}).center().toPoint());
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction* a : menu->actions())
        items.append(a->objectName());
    // Just the first four entries are compared, because the slide commands follow them in the same
    // menu.
    EXPECT_EQ(items.mid(0, 4), (QStringList{"TS_CUT", "TS_COPY", "TS_PASTE", "TS_DELETE"}));
    EXPECT_EQ(controller->rightClickIndex(), (TSIndexPath{0, 2}));
    menu->close();
    // On empty space: an empty menu, the remembered path unchanged.
    std::unique_ptr<QMenu> empty(controller->menuForIndexPath(std::nullopt));
    EXPECT_TRUE(empty->actions().isEmpty());
    EXPECT_EQ(controller->rightClickIndex(), (TSIndexPath{0, 2}));

    // Deleting slides 1 and 3 removes exactly those, as one named step.
    select({{0, 3}, {0, 1}});
    // The paths were selected as 3, then 1. Taking out item 1 first would move "d" from 3 to 2, so
    // the result "a", "c" shows that the positions are resolved before they shift.
    controller->delete_();
    EXPECT_EQ(all(), (QList<QStringList>{{"a", "c"}}));
    EXPECT_EQ(lastStep(), L("TS_REMOVE_SLIDES"));
    EXPECT_TRUE(controller->selectedIndexPaths().isEmpty());
    EXPECT_GE(editor.updates, 1);
    // A single undo brings back both slides, which shows that they were removed in one step.
    document->undoManager()->undo();
    EXPECT_EQ(all(), (QList<QStringList>{{"a", "b", "c", "d"}}));

    // Cut with only a right-click path: copied, deleted, one step.
    controller->removeAllSelectedIndexPaths();
    // With nothing selected, the commands fall back on the remembered right-click path. Cutting
    // uses it up, as the check below shows.
    controller->setRightClickIndex(TSIndexPath{0, 0});
    controller->cut();
    EXPECT_EQ(all(), (QList<QStringList>{{"b", "c", "d"}}));
    // The step carries the name of the cut, not that of the deletion it includes.
    EXPECT_EQ(lastStep(), L("TS_CUT"));
    EXPECT_FALSE(controller->rightClickIndex());
    const auto onClipboard = TSGridPasteboard::itemsFromMimeData(QApplication::clipboard()->mimeData());
    ASSERT_EQ(onClipboard.size(), 2) << "one slide and the group entry";
    EXPECT_TRUE(QString::fromUtf8(onClipboard.first().dataByType.value(TSDisplaySlide::pasteboardType())).contains(QStringLiteral("label=\"a\"")));

    // Deleting the only slide of the only group leaves one new empty group.
    make({{"x"}});
    const QString oldGroup = document->groups().first()->uuid();
    select({{0, 0}});
    controller->delete_();
    ASSERT_EQ(document->countOfGroups(), 1);
    EXPECT_EQ(document->groups().first()->countOfSlides(), 0);
    // The UUID was noted before the deletion, so this tells a newly made group from the old one
    // merely emptied.
    EXPECT_NE(document->groups().first()->uuid(), oldGroup);
    // One slide gives the singular name; the two slides deleted above gave the plural one.
    EXPECT_EQ(lastStep(), L("TS_REMOVE_SLIDE"));
}

// Where a paste goes depends on what was copied and on the target. A complete group pasted on the
// last slide of a group becomes a group of its own, while loose slides are inserted after the
// selected slide.
TEST_F(SlideCommandsTest, PasteMakesAGroupOrInsertsAfterTheTarget)
{
    make({{"a1", "a2", "a3"}, {"b1", "b2"}}, true);
    select({{0, 0}, {0, 1}, {0, 2}});
    controller->copy();
    // Pasting the whole group on the last slide of B: a new group after B.
    select({{1, 1}});
    controller->paste();
    ASSERT_EQ(controller->currentDocGroups().size(), 3);
    EXPECT_EQ(all(), (QList<QStringList>{{"a1", "a2", "a3"}, {"b1", "b2"}, {"a1", "a2", "a3"}}));
    const auto made = controller->currentDocGroups().at(2);
    // The copy needs a new UUID because arrangements find groups by it; with the old one, the
    // entries for the first and third group could not be told apart. Its slides get new UUIDs as
    // well.
    EXPECT_NE(made->uuid(), controller->currentDocGroups().at(0)->uuid());
    EXPECT_EQ(controller->selectedArrangement()->groupIDs().at(2), made->uuid()) << "also in the selected arrangement";
    // The pointers are compared, so the document and the controller have to hold the very same
    // group object.
    EXPECT_EQ(document->groups().at(2), made);
    EXPECT_NE(made->slides().first()->UUID(), controller->currentDocGroups().at(0)->slides().first()->UUID());
    EXPECT_EQ(lastStep(), L("TS_PASTE_SLIDES"));
    EXPECT_GE(editor.arrangementUpdates, 1);

    // One slide pasted there goes to the end of B.
    select({{0, 1}});
    // One slide out of three is not a complete group, so the same target as before now receives a
    // plain insertion: "a2" lands after "b2".
    controller->copy();
    select({{1, 1}});
    controller->paste();
    EXPECT_EQ(labelsOf(1), (QStringList{"b1", "b2", "a2"}));
    EXPECT_EQ(lastStep(), L("TS_PASTE_SLIDE"));
    // With the second of several selected, the copies follow it.
    select({{2, 1}});
    // The clipboard still holds "a2". The target is item 1 of three, so the copy goes to item 2
    // and "a3" moves on to item 3.
    controller->paste();
    EXPECT_EQ(labelsOf(2), (QStringList{"a1", "a2", "a2", "a3"}));

    // Duplicate: right after the selection.
    select({{1, 0}});
    // "b1" at item 0 is copied to item 1, and "b2" moves from 1 to 2.
    controller->duplicate();
    EXPECT_EQ(labelsOf(1), (QStringList{"b1", "b1", "b2", "a2"}));

    // A pasteboard with a slide that does not read pastes nothing and names an empty step.
    QApplication::clipboard()->setMimeData(TSGridPasteboard::mimeDataForItems(
        {{{{TSDisplaySlide::pasteboardType(), QByteArray("<TSDisplaySlide><oops")}}}}));
    // The XML breaks off in the middle of a tag. The group keeps its four slides from the
    // duplicate step.
    controller->paste();
    EXPECT_EQ(labelsOf(1).size(), 4);

    // Enable and disable act on the selection.
    select({{1, 0}, {1, 1}});
    controller->disableSlide();
    EXPECT_FALSE(controller->slideAtIndexPath({1, 0})->isEnabled());
    EXPECT_FALSE(controller->slideAtIndexPath({1, 1})->isEnabled());
    controller->enableSlide();
    EXPECT_TRUE(controller->slideAtIndexPath({1, 1})->isEnabled());
}

// New slides depend on two hooks, the main view type and the keyboard modifiers. Type 2 yields
// numbered props, type 1 a slide from the default template.
TEST_F(SlideCommandsTest, NewSlideInTheEditorsOfPropsAndSlides)
{
    make({{"p1", "p2"}, {"p3", "p4"}});
    TSPresentationViewController::setMainViewTypeProvider([] { return 2; });
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    TSPresentationViewController::setKeyboardModifiersProvider([&] { return modifiers; });
    select({{1, 0}});
    auto slide = controller->addNewSlide();
    ASSERT_TRUE(slide);
    // The number follows the count of slides in all groups: four exist, so the new one is 5, and
    // the next one after it is 6. It goes right after the selected "p3".
    EXPECT_EQ(slide->label(), QStringLiteral("Prop #5"));
    EXPECT_EQ(labelsOf(1), (QStringList{"p3", "Prop #5", "p4"}));
    // With the Option key: at the top of the last selected slide's group.
    modifiers = Qt::AltModifier;
    // The selection spans both groups. Its last path lies in group 1, so that group gets the new
    // slide at item 0, ahead of "p3".
    select({{0, 1}, {1, 2}});
    controller->addNewSlide();
    EXPECT_EQ(labelsOf(1).first(), QStringLiteral("Prop #6"));
    // The slide editor: the default template's slide, unlabelled, with the placeholder text.
    TSPresentationViewController::setMainViewTypeProvider([] { return 1; });
    modifiers = Qt::NoModifier;
    controller->removeAllSelectedIndexPaths();
    auto fromTemplate = controller->addNewSlide();
    ASSERT_TRUE(fromTemplate);
    EXPECT_TRUE(fromTemplate->label().isEmpty());
    EXPECT_EQ(controller->currentDocGroups().last()->slides().last(), fromTemplate) << "at the end without a selection";
    for (const auto& text : fromTemplate->allTextElements())
        EXPECT_EQ(text->text(), QStringLiteral("Double-click to edit"));
    // The hooks are static and one of them refers to a local variable of this test, so both are
    // cleared before that variable goes away.
    TSPresentationViewController::setMainViewTypeProvider({});
    TSPresentationViewController::setKeyboardModifiersProvider({});
}

// A drop instruction of 1 puts the slides before the target and 4 after it; 2 and 3, passed
// directly to the move below, mean slightly before and slightly after. Without a modifier the
// slides move, with Alt they are copied.
TEST_F(SlideCommandsTest, DropsMoveOrCopySlidesAndWholeGroups)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    TSPresentationViewController::setKeyboardModifiersProvider([&] { return modifiers; });
    // The drag the grid starts carries the slides; the drop reads it back.
    auto drop = [&](const QList<TSIndexPath>& selection, const TSIndexPath& target, int instruction) {
        select(selection);
        // The data is built by the same calls that serve a real drag, so writing and reading the
        // slides are tested together. It has to live until the drop is accepted, because the
        // dragging info holds just a pointer to it.
        std::unique_ptr<QMimeData> data(TSGridPasteboard::mimeDataForItems(controller->draggingItemsForIndexPaths(selection)));
        const TSDraggingInfo info{data.get(), view, QPointF()};
        EXPECT_NE(controller->viewValidateDrop(view, info, target, 1), 0);
        return controller->viewAcceptDrop(view, info, target, 1, instruction);
    };
    struct Case {
        const char* name;
        TSIndexPath from, to;
        int instruction;
        QStringList result;
    };
    // Moving forward shifts the target: once "a" is taken out, "d" sits at 2 and "a" goes in
    // there, giving b, c, a, d. Moving "d" back after "a" needs no such correction and ends at
    // item 1.
    const Case cases[] = {
        {"a before d", {0, 0}, {0, 3}, 1, {"b", "c", "a", "d"}},
        {"d after a", {0, 3}, {0, 0}, 4, {"a", "d", "b", "c"}},
        {"b after c", {0, 1}, {0, 2}, 4, {"a", "c", "b", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts over for each case, so that the moves do not build on each other.
        make({{"a", "b", "c", "d"}});
        ASSERT_TRUE(drop({c.from}, c.to, c.instruction));
        EXPECT_EQ(labelsOf(0), c.result);
        EXPECT_EQ(lastStep(), L("TS_MOVE_SLIDE"));
    }

    // With Option: copies, the source stays; a copy's media cue descends from the source's.
    make({{"a", "b", "c", "d"}});
    auto media = std::make_shared<TSMediaCue>();
    controller->slideAtIndexPath({0, 0})->setBackgroundMediaCue(media);
    modifiers = Qt::AltModifier;
    // The source stays at item 0, so nothing shifts before the insertion: the copy takes item 3
    // and "d" moves to 4.
    ASSERT_TRUE(drop({{0, 0}}, {0, 3}, 1));
    EXPECT_EQ(labelsOf(0), (QStringList{"a", "b", "c", "a", "d"}));
    // The media cue is copied along with the slide, and the copy remembers the UUID of the cue it
    // came from.
    EXPECT_EQ(controller->slideAtIndexPath({0, 3})->backgroundMediaCue()->descendantUUID(), media->UUID());
    EXPECT_NE(controller->slideAtIndexPath({0, 3})->UUID(), controller->slideAtIndexPath({0, 0})->UUID());
    EXPECT_EQ(lastStep(), L("TS_COPY_SLIDE"));
    modifiers = Qt::NoModifier;

    // A whole group dropped slightly before a slide moves as a group: one path, item 0.
    make({{"a", "b"}, {"c", "d"}, {"e"}});
    select({{1, 0}, {1, 1}});
    // Both slides of the second group are moved, so the group itself changes place. The result is
    // one path for the group and not one for each slide.
    const auto moved = controller->moveSlidesAtIndexPaths({{1, 0}, {1, 1}}, 0, controller->currentDocGroups().at(0), 0, false, 2);
    EXPECT_EQ(moved, (QList<TSIndexPath>{{0, 0}}));
    EXPECT_EQ(all(), (QList<QStringList>{{"c", "d"}, {"a", "b"}, {"e"}}));

    // Slightly after a slide in the middle of a group: no new group, inserted there.
    make({{"a", "b", "c"}, {"x", "y"}});
    // "x" ends up at item 1, between "a" and "b". Its old group stays because "y" is still in it.
    controller->moveSlidesAtIndexPaths({{1, 0}}, 1, controller->currentDocGroups().at(0), 0, false, 3);
    EXPECT_EQ(all(), (QList<QStringList>{{"a", "x", "b", "c"}, {"y"}}));

    // The last slide of a group moved out removes the group and its arrangement entry.
    make({{"a", "b"}, {"x"}}, true);
    // Noted before the drop, since the group can no longer be reached through the controller
    // afterwards.
    const QString gone = controller->currentDocGroups().at(1)->uuid();
    drop({{1, 0}}, {0, 0}, 1);
    EXPECT_EQ(all(), (QList<QStringList>{{"x", "a", "b"}}));
    EXPECT_FALSE(controller->selectedArrangement()->groupIDs().contains(gone));

    // A cue dropped on a slide joins the slide's cues as one undo step; on
    // no slide, or as data that is no cue, it is refused.
    make({{"a"}});
    const auto clear = TSClearCue::cueWithAction(3);
    QMimeData cueOnly;
    cueOnly.setData(TSClearCue::pasteboardType(), clear->pasteboardPropertyListForType(TSClearCue::pasteboardType()).toString().toUtf8());
    // A drag is accepted without any path, before it is over a slide; with a path, the slide has
    // to exist. Item 5 of a group with one slide is refused here, and again when the drop itself
    // is tried.
    EXPECT_NE(controller->viewValidateDrop(view, {&cueOnly, nullptr, {}}, std::nullopt, 1), 0) << "the drag enters";
    EXPECT_NE(controller->viewValidateDrop(view, {&cueOnly, nullptr, {}}, TSIndexPath{0, 0}, 0), 0);
    EXPECT_EQ(controller->viewValidateDrop(view, {&cueOnly, nullptr, {}}, TSIndexPath{0, 5}, 0), 0);
    EXPECT_FALSE(controller->viewAcceptDrop(view, {&cueOnly, nullptr, {}}, TSIndexPath{0, 5}, 0, 0));
    ASSERT_TRUE(controller->viewAcceptDrop(view, {&cueOnly, nullptr, {}}, TSIndexPath{0, 0}, 0, 1));
    // Holding the slide itself lets the same object be checked after the undo.
    const auto target = controller->slideAtIndexPath({0, 0});
    ASSERT_EQ(target->cues().size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSClearCue>(target->cues().first()));
    EXPECT_NE(target->cues().first(), clear) << "the dropped copy, not the dragged cue";
    document->undoManager()->undo();
    EXPECT_TRUE(target->cues().isEmpty());
    QMimeData broken;
    broken.setData(TSClearCue::pasteboardType(), "<notACue");
    // Unreadable data under a valid cue type makes the drop return false, and the slide's cues
    // stay as they were.
    EXPECT_FALSE(controller->viewAcceptDrop(view, {&broken, nullptr, {}}, TSIndexPath{0, 0}, 0, 1));
    EXPECT_TRUE(target->cues().isEmpty());
    TSPresentationViewController::setKeyboardModifiersProvider({});
}

TEST_F(SlideCommandsTest, LabelsColoursAndGroups)
{
    // Slides 1 to 5 form the first group. Labelling item 2 splits it there: 1 and 2 stay, and 3, 4
    // and 5 become a new group carrying the label.
    make({{"1", "2", "3", "4", "5"}, {"6"}}, true);
    controller->setRightClickIndex(TSIndexPath{0, 2});
    controller->setGroupLabel(QVariantMap{{"label", "Chorus"}, {"color", "1 0 0 1"}, {"HotKey", "C"}});
    EXPECT_EQ(all(), (QList<QStringList>{{"1", "2"}, {"3", "4", "5"}, {"6"}}));
    const auto chorus = controller->currentDocGroups().at(1);
    EXPECT_EQ(chorus->name(), QStringLiteral("Chorus"));
    // The colour arrives as text with red, green, blue and alpha from 0 to 1, so "1 0 0 1" is
    // opaque red. The hot key is stored in lower case.
    EXPECT_EQ(chorus->color(), QColor(Qt::red));
    EXPECT_EQ(chorus->hotKey(), QStringLiteral("c"));
    // The new group goes into the arrangement at the place of the split, not at the end.
    EXPECT_EQ(controller->selectedArrangement()->groupIDs().at(1), chorus->uuid());
    EXPECT_FALSE(controller->rightClickIndex());
    // On a group's first slide: renamed, not split; without a dictionary all is cleared.
    controller->setRightClickIndex(TSIndexPath{1, 0});
    controller->setGroupLabel(QVariant());
    EXPECT_EQ(controller->currentDocGroups().size(), 3);
    // Read through the pointer taken earlier, so the existing group object was changed and not
    // replaced.
    EXPECT_TRUE(chorus->name().isEmpty());
    EXPECT_EQ(chorus->color(), QColor(Qt::transparent));

    // "None" is the clear colour, for slides and groups.
    select({{0, 0}});
    controller->setColorOfSelectedSlides(QStringLiteral("Blue"), Qt::blue);
    EXPECT_EQ(controller->slideAtIndexPath({0, 0})->highlightColor(), QColor(Qt::blue));
    // The name decides here: blue is passed along, yet "None" gives the clear colour.
    controller->setColorOfSelectedSlides(QStringLiteral("None"), Qt::blue);
    EXPECT_EQ(controller->slideAtIndexPath({0, 0})->highlightColor(), QColor(Qt::transparent));
    // Transparent is a valid colour with alpha 0, which differs from a default QColor that is not
    // valid at all.
    EXPECT_TRUE(controller->slideAtIndexPath({0, 0})->highlightColor().isValid());
    // No right-click path is set any more, so the group is found through the selected slide.
    controller->setGroupColor(QStringLiteral("None"), Qt::green);
    EXPECT_EQ(controller->currentDocGroups().at(0)->color(), QColor(Qt::transparent));
    controller->setLabelOfSelectedSlides(QVariantMap{{"label", "Intro"}, {"color", "0 1 0 1"}});
    EXPECT_EQ(controller->slideAtIndexPath({0, 0})->label(), QStringLiteral("Intro"));
    EXPECT_EQ(controller->slideAtIndexPath({0, 0})->highlightColor(), QColor(Qt::green));

    // Ungrouping the second group moves its slides to the end of the first.
    controller->ungroup(controller->slideAtIndexPath({1, 1}));
    EXPECT_EQ(all(), (QList<QStringList>{{"Intro", "2", "3", "4", "5"}, {"6"}}));
    EXPECT_EQ(lastStep(), L("TS_UNGOUP"));
    // The pointer held by the test keeps the removed group alive, so its UUID can still be looked
    // up in the arrangement.
    EXPECT_FALSE(controller->selectedArrangement()->groupIDs().contains(chorus->uuid()));
}

TEST_F(SlideCommandsTest, CuesOnSlides)
{
    make({{"a", "b"}});
    auto a = controller->slideAtIndexPath({0, 0});
    auto b = controller->slideAtIndexPath({0, 1});
    auto media = std::make_shared<TSMediaCue>();
    media->setBehavior(1);
    a->setBackgroundMediaCue(media);
    // Behaviour tags other than 1 and 2 change nothing.
    for (int tag : {0, 3})
        controller->chooseMediaCueBehaviorContextualMenu(tag, {a});
    // The cue started with behaviour 1, so any effect of the tags 0 and 3 would show here.
    EXPECT_EQ(media->behavior(), 1u);
    controller->chooseMediaCueBehaviorContextualMenu(2, {a});
    EXPECT_EQ(media->behavior(), 2u);

    // Clear cues on every target slide; removing all cues is one step.
    select({{0, 0}, {0, 1}});
    controller->addClearCue(1);
    EXPECT_EQ(a->cues().size(), 1);
    EXPECT_EQ(b->cues().size(), 1);
    // Closes the step that added the clear cues. Otherwise the removal could join it and the count
    // below would not go up.
    TSTestSupport::processEventsFor(1);
    const int steps = document->undoManager()->undoCount();
    // A null slide stands for the current target slides, here both selected ones.
    controller->removeCues(nullptr);
    EXPECT_TRUE(a->cues().isEmpty());
    EXPECT_TRUE(b->cues().isEmpty());
    EXPECT_FALSE(a->backgroundMediaCue());
    EXPECT_EQ(lastStep(), L("TS_REMOVE_CUES"));
    // Two slides lose their clear cues and one also its background media, yet the count goes up by
    // exactly one.
    EXPECT_EQ(document->undoManager()->undoCount(), steps + 1);

    // The go-to-next timer counts only for one targeted slide.
    for (const auto& slide : {a, b}) {
        auto timer = std::make_shared<TSSlideTimerCue>();
        timer->setDuration(5);
        slide->addCue(timer);
    }
    // Both slides have a timer, but both are selected too, so there is no single slide the answer
    // could be about.
    EXPECT_FALSE(controller->goToNextTimerActive());
    select({{0, 0}});
    EXPECT_TRUE(controller->goToNextTimerActive());
}

// Tests the dialog twice: first on its own, with a delegate collecting what it sends, then through
// the controller's command, where the result has to reach the slide.
TEST_F(SlideCommandsTest, SlideTimerDialogShowsAndAppliesTheTimer)
{
    make({{"a", "b"}});
    auto a = controller->slideAtIndexPath({0, 0});
    auto timer = std::make_shared<TSSlideTimerCue>();
    timer->setDuration(7.5);
    timer->setLoopToBeginning(true);
    a->addCue(timer);
    select({{0, 0}});

    // Opened from the command, it shows the slide's timer; done unchanged sends it back.
    QString field;
    bool box = false;
    QStringList results;
    TSTimerController dialog(controller.get());
    dialog.setDelegate([&](const QString& result) { results.append(result); });
    EXPECT_EQ(dialog.slideTimerDurationField()->text(), QStringLiteral("7.500000"));
    EXPECT_TRUE(dialog.slideTimerShouldGoToBeginningCheckbox()->isChecked());
    dialog.done();
    // The result is one string: "checkbox", then 1 for the ticked box, then the text of the field.
    // So "checkbox1" and "7.500000" run together without a separator.
    EXPECT_EQ(results, QStringList{"checkbox17.500000"});
    dialog.cancel();
    EXPECT_EQ(results.size(), 1) << "cancel sends nothing";

    // Through the command: a new duration is applied to the slide's timer.
    QTimer::singleShot(20, [&] {
        // The command blocks while the dialog is open, so this code is scheduled beforehand and
        // runs inside the dialog's event loop. It notes what the dialog shows, changes it and
        // presses the button that lets the command return.
        auto* running = controller->runningTimerDialog();
        ASSERT_TRUE(running);
        field = running->slideTimerDurationField()->text();
        box = running->slideTimerShouldGoToBeginningCheckbox()->isChecked();
        running->slideTimerDurationField()->setText(QStringLiteral("3"));
        running->slideTimerShouldGoToBeginningCheckbox()->setChecked(false);
        running->window()->findChild<QPushButton*>(QStringLiteral("doneButton"))->click();
    });
    controller->addSlideTimerCue();
    EXPECT_EQ(field, QStringLiteral("7.500000"));
    EXPECT_TRUE(box);
    // The pointer from the start of the test sees the new values, so the slide's existing timer
    // was changed and not swapped for another.
    EXPECT_DOUBLE_EQ(timer->duration(), 3.0);
    EXPECT_FALSE(timer->loopToBeginning());

    // Cancel through the command leaves the slide as it is; two slides open it empty.
    select({{0, 0}, {0, 1}});
    QTimer::singleShot(20, [&] {
        auto* running = controller->runningTimerDialog();
        ASSERT_TRUE(running);
        field = running->slideTimerDurationField()->text();
        box = running->slideTimerShouldGoToBeginningCheckbox()->isChecked();
        running->window()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    controller->addSlideTimerCue();
    // With two slides targeted the dialog does not take over the timer of the first one, although
    // that slide has a duration of 3.
    EXPECT_TRUE(field.isEmpty());
    EXPECT_FALSE(box);
    EXPECT_DOUBLE_EQ(timer->duration(), 3.0);
    EXPECT_TRUE(controller->slideAtIndexPath({0, 1})->cues().isEmpty());
}

TEST_F(SlideCommandsTest, TheContextMenuReachesTheSlideCommands)
{
    make({{"a", "b"}, {"c"}});
    // The search by object name also goes down into submenus, so an entry is found wherever it
    // sits in the menu.
    auto itemIn = [](QMenu* menu, const QString& name) { return menu->findChild<QAction*>(name); };
    // Holds as long as the slides keep their places. After a split or a merge the positions are
    // worked out anew.
    const QPoint onB = view->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint();

    QMenu* menu = contextMenuAt(view, onB);
    ASSERT_TRUE(menu);
    itemIn(menu, QStringLiteral("slideColorRed"))->trigger();
    EXPECT_EQ(controller->slideAtIndexPath({0, 1})->highlightColor(), QColor(Qt::red));
    menu->close();

    // The menu is opened again for each command, because opening it on a slide is what sets the
    // target the command works on.
    menu = contextMenuAt(view, onB);
    itemIn(menu, QStringLiteral("addClearCue0"))->trigger();
    EXPECT_EQ(controller->slideAtIndexPath({0, 1})->cues().size(), 1);
    menu->close();

    menu = contextMenuAt(view, onB);
    itemIn(menu, QStringLiteral("setGroupLabel"))->trigger();
    // "b" is the second slide of its group, so setting a label splits the group in front of it.
    // That makes "c" group 2, which the paths below rely on.
    EXPECT_EQ(all(), (QList<QStringList>{{"a"}, {"b"}, {"c"}}));
    menu->close();

    // The commands of the slide editor's cue parts are shown disabled with a reason.
    menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{2, 0}).center().toPoint());
    for (const char* name : {"inspectMediaCue", "handleAddCommModuleCue", "openTransitionPanel"}) {
        QAction* action = itemIn(menu, QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        // The entries depend on hooks that this test does not install; the tests further down
        // install them and find the same entries enabled.
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    QTimer::singleShot(20, [&] {
        // Scheduled before the entry is triggered, since triggering it does not return until the
        // dialog is closed.
        ASSERT_TRUE(controller->runningTimerDialog());
        controller->runningTimerDialog()->slideTimerDurationField()->setText(QStringLiteral("2.5"));
        controller->runningTimerDialog()->window()->findChild<QPushButton*>(QStringLiteral("doneButton"))->click();
    });
    itemIn(menu, QStringLiteral("addSlideTimerCue"))->trigger();
    menu->close();
    ASSERT_EQ(controller->slideAtIndexPath({2, 0})->cues().size(), 1);
    auto timer = std::dynamic_pointer_cast<TSSlideTimerCue>(controller->slideAtIndexPath({2, 0})->cues().first());
    ASSERT_TRUE(timer);
    EXPECT_DOUBLE_EQ(timer->duration(), 2.5);

    menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{2, 0}).center().toPoint());
    itemIn(menu, QStringLiteral("ungroup"))->trigger();
    // "c" joins the end of the group before it, which is "b" and not the first group.
    EXPECT_EQ(all(), (QList<QStringList>{{"a"}, {"b", "c"}}));
    menu->close();

    menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
    itemIn(menu, QStringLiteral("TS_DELETE"))->trigger();
    // Group "a" loses its one slide and disappears. No empty group takes its place, because
    // another group is left.
    EXPECT_EQ(all(), (QList<QStringList>{{"b", "c"}}));
    menu->close();
}

// Transition… hands the target slides' transitions and the cell's rectangle
// to the chooser; its changes redraw the grid.
TEST_F(SlideCommandsTest, TheTransitionItemOpensTheChooserOnTheTargetSlides)
{
    make({{"a", "b"}, {"c"}});
    // Filled by the opener below, so the test can see what it was called with. No real chooser is
    // shown.
    QList<std::shared_ptr<TSTransition>> given;
    QWidget* anchor = nullptr;
    QRectF at;
    std::function<void()> changed;
    TSPresentationViewController::setTransitionPanelOpener(
        [&](const QList<std::shared_ptr<TSTransition>>& transitions, QWidget* grid, const QRectF& rect, std::function<void()> onChange) {
            given = transitions;
            anchor = grid;
            at = rect;
            changed = std::move(onChange);
        });
    // The opener refers to local variables of this test. The destructor removes it even when a
    // failed ASSERT leaves the test early, and as this object is declared after those variables,
    // it goes before they do.
    struct Unregister {
        ~Unregister() { TSPresentationViewController::setTransitionPanelOpener(nullptr); }
    } unregister;

    // The right-clicked slide alone.
    const QRectF onB = view->rectForItemAtIndexPath(TSIndexPath{0, 1});
    QMenu* menu = contextMenuAt(view, onB.center().toPoint());
    ASSERT_TRUE(menu);
    QAction* transition = menu->findChild<QAction*>(QStringLiteral("openTransitionPanel"));
    ASSERT_TRUE(transition && transition->isEnabled());
    transition->trigger();
    menu->close();
    ASSERT_EQ(given.size(), 1);
    // The same transition object as the slide's, not a copy, so a change made in the chooser
    // reaches the slide directly.
    EXPECT_EQ(given.first(), controller->slideAtIndexPath({0, 1})->transitionObject());
    EXPECT_EQ(anchor, view);
    EXPECT_EQ(at, onB);
    EXPECT_FALSE(controller->rightClickIndex()) << "the right-click slide is cleared";
    ASSERT_TRUE(changed);
    // Plays the chooser reporting a change. The call has to go through; whether the grid repaints
    // is not checked here.
    changed();

    // A selection of two: both transitions, at the last selected slide.
    select({{0, 0}, {1, 0}});
    controller->openTransitionPanel();
    // The transitions come in the order of the selection, while the rectangle is that of the last
    // path, {1, 0}.
    ASSERT_EQ(given.size(), 2);
    EXPECT_EQ(given.at(1), controller->slideAtIndexPath({1, 0})->transitionObject());
    EXPECT_EQ(at, view->rectForItemAtIndexPath(TSIndexPath{1, 0}));

    // Without the chooser the item says why it is off.
    TSPresentationViewController::setTransitionPanelOpener(nullptr);
    menu = contextMenuAt(view, onB.center().toPoint());
    transition = menu->findChild<QAction*>(QStringLiteral("openTransitionPanel"));
    EXPECT_FALSE(transition->isEnabled());
    EXPECT_FALSE(transition->toolTip().isEmpty());
    menu->close();
}

// The slide column's cue items: a media cue from a chosen file, the input
// view of a cue of the slide next to its icon, and a device's command.
TEST_F(SlideCommandsTest, TheCueItemsAddAndEditCuesOfTheSlide)
{
    make({{"a", "b"}});
    auto itemIn = [](QMenu* menu, const QString& name) { return menu->findChild<QAction*>(name); };
    const QPoint onB = view->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint();
    const QString picture = QDir::temp().filePath(QStringLiteral("slide-commands-cue.png"));
    QImage blue(32, 18, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(picture));

    // A cancelled panel leaves the slide; a chosen file becomes its media.
    QString answer;
    // Replaces the file panel with a function that returns whatever "answer" holds at that moment.
    // Assigning the variable is therefore enough to switch from a cancelled panel to a chosen
    // file.
    TSCueController::setOpenPanel([&](const QString&, const QStringList&) { return answer; });
    QMenu* menu = contextMenuAt(view, onB);
    ASSERT_TRUE(menu);
    itemIn(menu, QStringLiteral("addMediaCue"))->trigger();
    menu->close();
    EXPECT_FALSE(controller->slideAtIndexPath({0, 1})->backgroundMediaCue());
    answer = picture;
    menu = contextMenuAt(view, onB);
    QAction* addMedia = itemIn(menu, QStringLiteral("addMediaCue"));
    ASSERT_TRUE(addMedia->isEnabled());
    addMedia->trigger();
    menu->close();
    const auto media = controller->slideAtIndexPath({0, 1})->backgroundMediaCue();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->filePath(), picture);
    EXPECT_FALSE(controller->rightClickIndex());
    TSCueController::setOpenPanel({});

    // Edit Cue lists the slide's cues that have an input view, and none else.
    auto timer = std::make_shared<TSTimerCue>();
    controller->slideAtIndexPath({0, 1})->addCue(TSClearCue::cueWithAction(0));
    controller->slideAtIndexPath({0, 1})->addCue(timer);
    menu = contextMenuAt(view, onB);
    QMenu* edit = menu->findChild<QMenu*>(QStringLiteral("editCueMenu"));
    ASSERT_TRUE(edit);
    // The slide now has two cues in its list, a clear cue and a timer cue. Only the timer has an
    // input view, so one entry remains.
    ASSERT_EQ(edit->actions().size(), 1);
    EXPECT_EQ(edit->actions().first()->text(), QStringLiteral("Timer"));
    menu->close();
    menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
    EXPECT_FALSE(menu->findChild<QMenu*>(QStringLiteral("editCueMenu"))->isEnabled()) << "a slide without such cues";
    menu->close();

    // Add Message Cue lists the module's messages; one adds its cue to the slide.
    {
        TSMessageCue::setMessageListProvider({});
        menu = contextMenuAt(view, onB);
        // Without a provider the submenu is still there, but disabled.
        EXPECT_FALSE(menu->findChild<QMenu*>(QStringLiteral("messageCueMenu"))->isEnabled()) << "no messages";
        menu->close();
        auto doors = std::make_shared<TSMessage>();
        doors->setTitle(QStringLiteral("Doors"));
        auto parking = std::make_shared<TSMessage>();
        parking->setTitle(QStringLiteral("Parking"));
        // The list is asked for while the menu is being built, so the menu has to be opened again
        // to show the two messages.
        TSMessageCue::setMessageListProvider([&] { return TSMessageCue::MessageList{doors, parking}; });
        menu = contextMenuAt(view, onB);
        QMenu* messages = menu->findChild<QMenu*>(QStringLiteral("messageCueMenu"));
        ASSERT_TRUE(messages && messages->isEnabled());
        ASSERT_EQ(messages->actions().size(), 2);
        EXPECT_EQ(messages->actions().at(1)->text(), QStringLiteral("Parking"));
        // The slide already carries the clear and timer cues, so the growth is checked and not a
        // fixed number.
        const auto before = controller->slideAtIndexPath({0, 1})->cues().size();
        messages->actions().at(1)->trigger();
        menu->close();
        const auto cues = controller->slideAtIndexPath({0, 1})->cues();
        ASSERT_EQ(cues.size(), before + 1);
        auto added = std::dynamic_pointer_cast<TSMessageCue>(cues.last());
        ASSERT_TRUE(added);
        // The cue refers to its message by UUID. Choosing the second entry and comparing with
        // "parking" shows that the entry and the message belong together.
        EXPECT_EQ(added->messageUUID(), parking->uuid());
        EXPECT_FALSE(controller->rightClickIndex());
        TSMessageCue::setMessageListProvider({});
    }

    // A device's command adds its cue to the slide.
    std::shared_ptr<TSCue> made = TSCommModuleCue::cueForDevice(QStringLiteral("Relay"), QStringLiteral("R1"),
                                                                {{QStringLiteral("name"), QStringLiteral("On")}});
    // The provider builds the device menu and is given a function to call with the chosen cue.
    // That function is copied into the connection, because the entry is triggered long after the
    // provider has returned.
    TSPresentationViewController::setCommCueMenuProvider([&](TSPresentationViewController::CommCueChosen chosen) {
        auto* commands = new QMenu;
        QAction* on = commands->addAction(QStringLiteral("On"));
        on->setObjectName(QStringLiteral("commandOn"));
        QObject::connect(on, &QAction::triggered, [chosen, &made] { chosen(made); });
        return commands;
    });
    menu = contextMenuAt(view, onB);
    QAction* comm = itemIn(menu, QStringLiteral("handleAddCommModuleCue"));
    ASSERT_TRUE(comm && comm->menu() && comm->isEnabled());
    comm->menu()->findChild<QAction*>(QStringLiteral("commandOn"))->trigger();
    menu->close();
    // Pointers are compared, so the cue handed over by the menu is itself on the slide, not a
    // copy.
    EXPECT_TRUE(controller->slideAtIndexPath({0, 1})->cues().contains(made));
    EXPECT_FALSE(controller->rightClickIndex());
    TSPresentationViewController::setCommCueMenuProvider({});
    // Windows with these names may still be open from the commands above. Closing them keeps them
    // from reaching into the next test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TSControllerMissingAlert") || w->objectName() == QLatin1String("TSCueInputPopover"))
            w->close();
}

TEST_F(SlideCommandsTest, InspectMediaCueHandsTheTargetSlidesMediaCuesToTheInspector)
{
    make({{"a", "b"}});
    auto itemIn = [](QMenu* menu, const QString& name) { return menu->findChild<QAction*>(name); };
    // Hides the fixture's member of the same name, which is the document cue; below this line
    // "cue" means the media cue.
    auto cue = std::make_shared<TSMediaCue>();
    controller->slideAtIndexPath({0, 1})->setBackgroundMediaCue(cue);
    QList<std::shared_ptr<TSCue>> inspected;
    // Installed before the first menu is opened. The disabled entry on slide "a" is therefore down
    // to its missing media cue and not to a missing handler.
    TSPresentationViewController::setCueInspectHandler([&](const QList<std::shared_ptr<TSCue>>& cues) { inspected = cues; });

    // A slide without a media cue: the item is there, disabled.
    QMenu* menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{0, 0}).center().toPoint());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(itemIn(menu, QStringLiteral("inspectMediaCue")));
    EXPECT_FALSE(itemIn(menu, QStringLiteral("inspectMediaCue"))->isEnabled());
    menu->close();

    menu = contextMenuAt(view, view->rectForItemAtIndexPath(TSIndexPath{0, 1}).center().toPoint());
    ASSERT_TRUE(menu);
    QAction* inspect = itemIn(menu, QStringLiteral("inspectMediaCue"));
    ASSERT_TRUE(inspect);
    EXPECT_TRUE(inspect->isEnabled());
    inspect->trigger();
    menu->close();
    // The handler gets a list of plain cues. It holds the media cue of the right-clicked slide as
    // the same object, and nothing else.
    EXPECT_EQ(inspected, (QList<std::shared_ptr<TSCue>>{cue}));
    TSPresentationViewController::setCueInspectHandler(nullptr);
}
