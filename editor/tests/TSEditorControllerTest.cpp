/*
 * Runs a whole slide editor in an off-screen window and checks what its actions do to the edited
 * document, the undo stack, the clipboard and the views. Helpers build small documents from
 * labelled text slides, so comparing a list of labels shows order, insertion and removal at once.
 * The fixture hosts the editor's view, and its enter() opens an object in a fixed order: main view
 * type, triggered path, editor type, object, then queued events. After that the tests act through
 * buttons, menus, key presses and edit actions, or call the controller directly. User defaults,
 * display settings and the clipboard are shared by the process, so the fixture resets the defaults
 * and the output size before a test starts.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "TSCGBackground.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSEditorController.h"
#include "TSEditorLayoutView.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSGridPasteboard.h"
#include "TSImageElement.h"
#include "TSLiveVideoController.h"
#include "TSLiveVideoElement.h"
#include "TSPresentationDocument.h"
#include "TSScrollViews.h"
#include "TSSlideGrouping.h"
#include "TSTemplateDocument.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElementSourceEditorObject.h"
#include "TSTextElement.h"
#include "TSTransitionController.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"

namespace {

namespace TA = TSTextAttributeName;
using namespace TSUIColor;

// Makes a slide holding one text element, so firstTextElement() and displayElements().at(0) both
// reach the given text. The label is separate from the text and is what the tests compare.
std::shared_ptr<TSDisplaySlide> slideWithText(const QString& label, const QString& text)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    auto element = std::make_shared<TSTextElement>();
    element->setBounds(QRectF(100, 100, 800, 200));
    // The run carries its own font, so the text does not depend on a default font.
    element->replaceTextContentsWithAttributedString(
        TSAttributedString(text, {{TA::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 48)}}));
    slide->addElement(element);
    return slide;
}

// Makes a template with one slide per label, in list order, each showing its label as its text. An
// empty list gives a template with no slides.
std::shared_ptr<TSTemplateDocument> templateWithSlides(const QStringList& labels)
{
    auto document = std::make_shared<TSTemplateDocument>();
    // Filling the document must leave no undo steps; otherwise an undo in a test could take back
    // the setup instead of the action under test.
    document->undoManager()->disableUndoRegistration();
    // The same size as the output set in SetUp, which the check of
    // documentSizeMatchesOutputResolution() relies on.
    document->setWidth(1920);
    document->setHeight(1080);
    for (const QString& label : labels)
        document->addSlidesObject(slideWithText(label, label));
    document->undoManager()->enableUndoRegistration();
    return document;
}

// Reads the labels in slide order, so one list comparison catches a wrong position as well as a
// missing or extra slide.
QStringList labels(const std::shared_ptr<TSTemplateDocument>& document)
{
    QStringList result;
    for (const auto& slide : document->slides())
        result << slide->label();
    return result;
}

// Gives each test a fresh editor inside a window of 1400 by 900. Tests normally open something
// with enter() first, since the editor starts with no object from here.
class TSEditorControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied so that values written by an earlier test, such as the stored magnification,
        // cannot decide the outcome of the next.
        TSUserDefaults::standardUserDefaults().setPersistentDomain({});
        TSDisplaySettingsController::sharedController().setOutputWidth(1920);
        TSDisplaySettingsController::sharedController().setOutputHeight(1080);
        // The provider reads the member whenever it is called, so a test changes the main view
        // type by plain assignment. It captures this, which is why TearDown has to remove it
        // before the fixture goes.
        TSEditorController::setMainViewTypeProvider([this] { return mainViewType; });
        editor = std::make_unique<TSEditorController>();
        window.resize(1400, 900);
        // Qt treats the window as shown without putting it on the screen. The isVisible() checks
        // need this, because a child counts as visible only when its ancestors are shown too.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        editor->backgroundView()->setParent(&window);
        editor->backgroundView()->setGeometry(0, 0, 1400, 900);
        window.show();
        // Qt hides a widget when its parent changes, so the view is shown explicitly after being
        // moved into the window.
        editor->backgroundView()->show();
    }
    void TearDown() override
    {
        // The editor goes while the window and the provider still exist; only then is the
        // provider, which points at this fixture, cleared.
        editor.reset();
        TSEditorController::setMainViewTypeProvider(nullptr);
    }
    // Opens an object as the given editor type. The path is set before editObject(), which picks
    // the slide from it: {0, 2} opens the third slide of a template. Processing events at the end
    // lets pending layout settle before geometry and visibility are checked.
    void enter(int type, const std::shared_ptr<TSObject>& object, std::optional<TSIndexPath> path = TSIndexPath{0, 0})
    {
        mainViewType = type;
        editor->setTriggeredIndexPath(path);
        editor->setEditorType(type);
        editor->editObject(object);
        QApplication::processEvents();
    }

    // What the provider reports. It can differ from the editor's own type when a test assigns it
    // without calling enter().
    int mainViewType = 0;
    QWidget window;
    // Declared after the window, so it would also be destroyed before it if TearDown had not
    // already reset it.
    std::unique_ptr<TSEditorController> editor;
};

// The window that took the editor's view may go first (as the main window
// does when the program ends): the editor then finds its views gone.
TEST(TSEditorControllerLifetime, TheWindowHoldingTheViewMayGoFirst)
{
    // Made without the fixture, because the order of destruction is the subject here and the
    // fixture fixes the opposite order.
    auto editor = std::make_unique<TSEditorController>();
    auto* window = new QWidget;
    editor->backgroundView()->setParent(window);
    ASSERT_TRUE(editor->layoutView());
    // Deleting a Qt parent deletes its children, so the background view dies with the window. The
    // editor has to notice this, both in its accessors and in its own destruction below, where a
    // second delete of the view would crash.
    delete window;
    EXPECT_FALSE(editor->backgroundView());
    EXPECT_FALSE(editor->layoutView());
    editor.reset();
}

// Walks one document through a table of editor types. The editor is not remade between rows, so a
// row also proves that state from the previous one is gone: social items are on for 6 and must be
// off again for 9.
TEST_F(TSEditorControllerTest, EditorTypesSetTheBannerTheFlagsAndTheSocialItems)
{
    const struct {
        int type;
        bool banner;
        // Compared only in rows with a banner; the other rows expect an empty title instead.
        QColor color;
        bool canShowAll;
        bool social;
    } table[] = {
        {1, false, QColor(), true, false},         {2, true, tsPropsColor(), true, false},
        {3, true, tsMaskColor(), false, false},    {6, true, tsSocialColor(), false, true},
        {9, true, tsTemplateColor(), false, false}, {15, true, tsMediumGrayColor(), false, false},
        {16, true, tsPropsColor(), false, false},  {42, false, QColor(), true, false},
    };
    // One slide is enough, since the flags depend on the type and not on the content.
    auto document = templateWithSlides({"A"});
    for (const auto& row : table) {
        enter(row.type, document);
        EXPECT_EQ(editor->editorType(), row.type);
        EXPECT_EQ(editor->showEditorBanner(), row.banner) << row.type;
        // The banner takes 32 pixels from the top: type 2 expects the split view at 32, type 1 at
        // 0. Constraint and real geometry are checked separately, so a constraint that was set but
        // never laid out fails.
        EXPECT_EQ(editor->topConstraint(), row.banner ? 32.0 : 0.0) << row.type;
        EXPECT_EQ(editor->editorSplitView()->geometry().top(), row.banner ? 32 : 0) << row.type;
        EXPECT_EQ(editor->editorBannerBackground()->isVisible(), row.banner) << row.type;
        EXPECT_EQ(editor->canShowAll(), row.canShowAll) << row.type;
        EXPECT_EQ(editor->canShowSocialItems(), row.social) << row.type;
        EXPECT_TRUE(editor->canAddSlides());
        if (row.banner)
            EXPECT_EQ(editor->editorBannerBackground()->fillColor(), row.color) << row.type;
        else
            EXPECT_TRUE(editor->editorBannerTitle().isEmpty()) << row.type;
    }
    // Entered again because the table ends with 42, which leaves the title empty.
    enter(3, document);
    EXPECT_EQ(editor->editorBannerTitle(), QStringLiteral("Mask Editor"));

    // The social template: exactly the seven social items.
    enter(6, document);
    QStringList titles;
    for (QAction* item : editor->dataLinkMenu()->actions())
        titles << item->text();
    // The comparison covers order and number. A separator would add an empty string to the list
    // and fail it as well.
    EXPECT_EQ(titles, (QStringList{"Social Text", "Social Name", "Social Screen Name", "Social Date", "Social Image Profile",
                                   "Social Image Media", "Social Custom"}));
    EXPECT_TRUE(editor->dataLinkButton()->isVisible());
}

// Follows the editor through three kinds of object: one it cannot edit, a template, and a cue with
// a presentation. It switches between them in the same editor, so the column's data source has to
// change hands.
TEST_F(TSEditorControllerTest, OpeningATemplateACueOrNothing)
{
    // Nothing that can be edited: the placeholder.
    enter(9, std::make_shared<TSDisplaySlide>());
    // A bare slide is neither a template nor a cue, so the placeholder replaces the split view and
    // no slide is being edited.
    EXPECT_TRUE(editor->noEditorAvailableView()->isVisible());
    EXPECT_FALSE(editor->editorSplitView()->isVisible());
    EXPECT_FALSE(editor->editingSlide());

    // A template document: the controller feeds the column; the path's slide is edited.
    auto document = templateWithSlides({"A", "B", "C"});
    enter(9, document, TSIndexPath{0, 2});
    EXPECT_FALSE(editor->noEditorAvailableView()->isVisible());
    EXPECT_TRUE(editor->editorSplitView()->isVisible());
    EXPECT_EQ(editor->layoutView()->dataSource(), static_cast<TSSectionedLayoutViewDatasource*>(editor.get()));
    EXPECT_EQ(editor->editingTemplateDocument(), document);
    // Item 2 is the third slide, "C". The column's selection and the canvas must agree with it.
    ASSERT_EQ(editor->editingSlide(), document->slides().at(2));
    EXPECT_EQ(editor->canvasView()->currentSlide(), document->slides().at(2));
    EXPECT_EQ(editor->selectedIndexPaths(), (QList<TSIndexPath>{{0, 2}}));
    EXPECT_TRUE(editor->documentSizeMatchesOutputResolution());
    EXPECT_EQ(editor->documentSizePopUpButton()->currentText(), QStringLiteral("1920 x 1080"));
    // A new output colour draws the column's thumbnails, which show it, again.
    for (int i = 0; i < 300 && editor->layoutView()->pendingCacheTasks() > 0; ++i)
        QTest::qWait(10);
    // The wait above, at most 300 rounds of 10 ms, must drain the thumbnails from opening.
    // Otherwise a count above zero after the colour change could be left over work and prove
    // nothing.
    ASSERT_EQ(editor->layoutView()->pendingCacheTasks(), 0);
    TSDisplaySettingsController::sharedController().displaySettings()->setScreenColor(QColor(10, 20, 30));
    EXPECT_GT(editor->layoutView()->pendingCacheTasks(), 0);
    // The settings are shared by the process, so the test colour is not left behind for later
    // tests.
    TSDisplaySettingsController::sharedController().displaySettings()->setScreenColor(Qt::black);

    // A cue of a presentation: the presentation controller feeds the column.
    auto presentation = std::make_shared<TSPresentationDocument>();
    // Deliberately not the output size of 1920 x 1080, so that the size match turns false and the
    // canvas must take its width from this document.
    presentation->setWidth(1280);
    presentation->setHeight(720);
    auto group = std::make_shared<TSSlideGrouping>();
    presentation->insertObjectInGroupsAtIndex(group, 0);
    group->insertObjectInSlidesAtIndex(slideWithText("S0", "score"), 0);
    group->insertObjectInSlidesAtIndex(slideWithText("S1", "145"), 1);
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(presentation);
    // The path means group 0, slide 1, which is "S1".
    enter(1, cue, TSIndexPath{0, 1});
    EXPECT_EQ(editor->layoutView()->dataSource(),
              static_cast<TSSectionedLayoutViewDatasource*>(editor->presentationViewController()));
    EXPECT_EQ(editor->presentationViewController()->representedObject(), cue);
    EXPECT_EQ(editor->editingDocumentCue(), cue);
    ASSERT_TRUE(editor->editingSlide());
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("S1"));
    EXPECT_FALSE(editor->documentSizeMatchesOutputResolution());
    EXPECT_EQ(editor->canvasView()->frameWidth(), 1280u);
    // "Data Link", "None" and a separator from the cue.
    EXPECT_TRUE(editor->dataLinkButton()->isVisibleTo(&window));

    // The edited document is weak: one closed elsewhere leaves nothing to edit.
    enter(9, document);
    // Drops the test's own reference; the check that follows shows that nothing else kept the
    // document alive.
    document.reset();
    EXPECT_FALSE(editor->editingTemplateDocument());
    // These three calls have no expectation of their own: returning without touching the dead
    // document is what is tested.
    editor->addNewSlide();
    editor->paste();
    editor->delete_();
    EXPECT_FALSE(editor->validateColumnEditAction(TSEditAction::Copy));
}

// Checks the order on leaving by looking at the file at two moments, once when the change is
// posted and once when the leave handler runs.
TEST_F(TSEditorControllerTest, LeavingPostsTheChangeThenSavesThenLeaves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Scoreboard.tiv6"));
    auto presentation = std::make_shared<TSPresentationDocument>();
    presentation->setWidth(1920);
    presentation->setHeight(1080);
    auto group = std::make_shared<TSSlideGrouping>();
    presentation->insertObjectInGroupsAtIndex(group, 0);
    group->insertObjectInSlidesAtIndex(slideWithText("S0", "0"), 0);
    TSError error;
    // Saved before the element is named, so the file holds "teamOneScore" only after a second
    // save, the one made on leaving.
    ASSERT_TRUE(presentation->saveToURL(path, TSPresentationDocumentType, &error));
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(presentation);
    enter(1, cue);
    ASSERT_TRUE(editor->editingSlide());
    editor->editingSlide()->firstTextElement()->setDisplayName(QStringLiteral("teamOneScore"));

    QStringList steps;
    // Reads the file anew at every call. A file that cannot be opened gives empty data and so
    // counts as not saved yet.
    auto readFile = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Listens for changes of this presentation alone, so notices from other documents add no step.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSDisplaySlide::TSDocumentDidChange, presentation.get(), [&](const TSNotification&) {
            steps << (readFile().contains("teamOneScore") ? QStringLiteral("posted after saving") : QStringLiteral("posted"));
        });
    editor->setLeaveHandler([&] {
        steps << (readFile().contains("teamOneScore") ? QStringLiteral("left after saving") : QStringLiteral("left"));
    });
    editor->toggleEditor();
    // "posted" without the suffix means the file was still old at that moment. The exact list also
    // fails if either step happens twice.
    EXPECT_EQ(steps, (QStringList{"posted", "left after saving"}));
}

// Another program's clipboard under the slide type: what is no slide is
// skipped, by Paste and by its menu item's check, and nothing is pasted.
TEST_F(TSEditorControllerTest, ClipboardDataThatIsNoSlideIsSkipped)
{
    auto document = templateWithSlides({"S0", "S1"});
    enter(9, document, TSIndexPath{0, 1});
    auto* column = dynamic_cast<TSEditActionTarget*>(editor->layoutView());
    ASSERT_TRUE(column);
    // Broken markup, plain text and no bytes at all, each under the real slide type, so the type
    // alone cannot decide.
    for (const QByteArray& data : {QByteArray("<oops"), QByteArray("not xml at all"), QByteArray()}) {
        SCOPED_TRACE(data.toStdString());
        // Made anew in each round because the clipboard takes ownership of the data it is given.
        auto* mime = new QMimeData;
        mime->setData(TSDisplaySlide::pasteboardType(), data);
        QApplication::clipboard()->setMimeData(mime);
        EXPECT_FALSE(column->validateEditAction(TSEditAction::Paste));
        // Performed although the check just refused it: Paste must hold back by itself, not rely
        // on a disabled menu item.
        column->performEditAction(TSEditAction::Paste);
        EXPECT_EQ(labels(document), (QStringList{"S0", "S1"}));
    }
}

// One document goes through the whole test, so each block starts from the slides the previous one
// left. Keep that in mind when adding or moving a step.
TEST_F(TSEditorControllerTest, SlideColumnPasteDeleteNavigationAndDrops)
{
    auto document = templateWithSlides({"S0", "S1", "S2", "S3", "S4"});
    enter(9, document, TSIndexPath{0, 3});
    TSUndoManager* undo = document->undoManager();

    // Slides A then B on the clipboard, slide 3 selected.
    TSPasteboardItems items;
    for (const char* name : {"A", "B"}) {
        auto slide = slideWithText(QString::fromLatin1(name), QStringLiteral("text"));
        // The slide is written in its own pasteboard form and stored as UTF-8 under the slide
        // type, one item per slide.
        items.append({{{TSDisplaySlide::pasteboardType(),
                        slide->pasteboardPropertyListForType(TSDisplaySlide::pasteboardType()).toString().toUtf8()}}});
    }
    QApplication::clipboard()->setMimeData(TSGridPasteboard::mimeDataForItems(items));
    auto* column = dynamic_cast<TSEditActionTarget*>(editor->layoutView());
    ASSERT_TRUE(column);
    ASSERT_TRUE(column->validateEditAction(TSEditAction::Paste));
    column->performEditAction(TSEditAction::Paste);
    // The pasted slides come out reversed, as when each goes in at the selected index 3: A gives
    // S2, A, S3, then B gives S2, B, A, S3.
    EXPECT_EQ(labels(document), (QStringList{"S0", "S1", "S2", "B", "A", "S3", "S4"}));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Paste"));
    // One undo takes away both pasted slides.
    undo->undo();
    EXPECT_EQ(labels(document), (QStringList{"S0", "S1", "S2", "S3", "S4"}));

    // Copy puts the selected slides on the clipboard; delete edits the slide before.
    editor->triggerIndexPath(TSIndexPath{0, 2});
    column->performEditAction(TSEditAction::Copy);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(TSGridPasteboard::itemsMimeType));
    // Deletes S2 at index 2; editing then falls to index 1, S1, and the column's selection
    // follows.
    column->performEditAction(TSEditAction::Delete);
    EXPECT_EQ(labels(document), (QStringList{"S0", "S1", "S3", "S4"}));
    ASSERT_TRUE(editor->editingSlide());
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("S1"));
    EXPECT_EQ(editor->selectedIndexPaths(), (QList<TSIndexPath>{{0, 1}}));

    // Next and previous stay in the template; past either end nothing happens.
    editor->triggerIndexPath(TSIndexPath{0, 3});
    // Four slides are left, so index 3 is the last and there is nowhere further to go.
    editor->triggerNext();
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("S4"));
    editor->triggerIndexPath(TSIndexPath{0, 0});
    editor->triggerPrevious();
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("S0"));
    editor->triggerNext();
    EXPECT_EQ(editor->editingSlide()->label(), QStringLiteral("S1"));

    // A drop after a target before the selected slide: the slide moves to target + 1.
    editor->triggerIndexPath(TSIndexPath{0, 3}); // S4
    QMimeData drag;
    // The drag is recognised by this type; the plain text drag below carries none of it and is
    // refused with 0.
    drag.setData(TSGridPasteboard::slideInfoDragType, QByteArray("3"));
    TSDraggingInfo info{&drag, editor->layoutView(), QPointF()};
    ASSERT_EQ(editor->viewValidateDrop(editor->layoutView(), info, TSIndexPath{0, 0}, 3), 16);
    ASSERT_TRUE(editor->viewAcceptDrop(editor->layoutView(), info, TSIndexPath{0, 0}, 1, 3));
    // S4 leaves index 3 and, with the target at 0, lands at 0 + 1 = 1; S1 and S3 move back by one.
    EXPECT_EQ(labels(document), (QStringList{"S0", "S4", "S1", "S3"}));
    QMimeData other;
    other.setText(QStringLiteral("x"));
    EXPECT_EQ(editor->viewValidateDrop(editor->layoutView(), TSDraggingInfo{&other, nullptr, QPointF()}, TSIndexPath{0, 0}, 3), 0);
    // Only the main view type changes here. The same drag that was accepted above now gets 0, so
    // the provider is asked at the time of the drop.
    mainViewType = 1;
    EXPECT_EQ(editor->viewValidateDrop(editor->layoutView(), info, TSIndexPath{0, 0}, 3), 0);

    // The context menu's transition item opens the chooser on the slide's transition.
    editor->triggerIndexPath(TSIndexPath{0, 1});
    // The caller owns the menu it is handed, hence the unique_ptr here and below.
    std::unique_ptr<QMenu> menu(editor->menuForIndexPath(TSIndexPath{0, 1}));
    QAction* transition = menu->findChild<QAction*>(QStringLiteral("openTransitionPanel"));
    ASSERT_TRUE(transition);
    ASSERT_TRUE(transition->isEnabled());
    transition->trigger();
    TSTransitionController* chooser = editor->slideTransitionController();
    EXPECT_TRUE(chooser->isVisible());
    ASSERT_EQ(chooser->bindingObject().size(), 1);
    // After the drop, index 1 is S4. The chooser must hold that slide's own transition object, not
    // a copy, for its changes to reach the slide.
    EXPECT_EQ(chooser->bindingObject().first(), document->slides().at(1)->transitionObject());
    EXPECT_TRUE(editor->slideTransitionButton()->isEnabled());
    chooser->closeTransitions();
    std::unique_ptr<QMenu> empty(editor->menuForIndexPath(std::nullopt));
    // With no slide under the pointer the item is still in the menu, but disabled.
    EXPECT_FALSE(empty->findChild<QAction*>(QStringLiteral("openTransitionPanel"))->isEnabled());
}

// Types into the canvas's real text view, so the key handling, the split of the text and the slide
// insertion are tested together.
TEST_F(TSEditorControllerTest, OptionReturnFlowsTheTailAndShiftReturnIsASoftReturn)
{
    auto document = templateWithSlides({});
    // Starts empty because here the labels and the texts must differ, which templateWithSlides
    // cannot give.
    document->undoManager()->disableUndoRegistration();
    document->addSlidesObject(slideWithText(QStringLiteral("S0"), QStringLiteral("abcdef")));
    document->addSlidesObject(slideWithText(QStringLiteral("S1"), QStringLiteral("next")));
    document->undoManager()->enableUndoRegistration();
    enter(9, document, TSIndexPath{0, 0});
    TSGraphicView* canvas = editor->canvasView();
    auto element = std::dynamic_pointer_cast<TSTextElement>(document->slides().at(0)->displayElements().at(0));
    ASSERT_TRUE(element);
    canvas->startEditingGraphic(element, true);
    auto* view = dynamic_cast<TSColorwellFriendlyTextView*>(canvas->editingView());
    ASSERT_TRUE(view);
    // An empty range at 3 is a caret between "abc" and "def".
    view->setSelectedRange(TSTextRange{3, 0});
    QTest::keyClick(view, Qt::Key_Return, Qt::AltModifier);

    // The tail goes to a new slide directly after the first, so the old S1 moves from index 1 to
    // 2.
    ASSERT_EQ(document->countOfSlides(), 3);
    EXPECT_EQ(element->text(), QStringLiteral("abc"));
    const auto copy = document->slides().at(1);
    EXPECT_EQ(copy->firstTextElement()->text(), QStringLiteral("def"));
    EXPECT_EQ(document->slides().at(2)->label(), QStringLiteral("S1"));
    // Editing moves along with the text: both the slide and the edited element are now those of
    // the new slide.
    EXPECT_EQ(editor->editingSlide(), copy);
    EXPECT_EQ(canvas->editingGraphic(), copy->firstTextElement());
    if (auto* edited = dynamic_cast<TSColorwellFriendlyTextView*>(canvas->editingView())) {
        ASSERT_FALSE(edited->selectedRanges().isEmpty());
        // The caret waits before "def", so typing goes on where the text was split.
        EXPECT_EQ(edited->selectedRanges().first(), (TSTextRange{0, 0}));
    }
    TSUndoManager* undo = document->undoManager();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Flow Text"));
    // Editing is in an element of the slide that the undo is about to remove, so it is ended
    // first.
    canvas->stopEditing();
    // A single undo brings back both the slide count and the joined text.
    undo->undo();
    EXPECT_EQ(document->countOfSlides(), 2);
    EXPECT_EQ(element->text(), QStringLiteral("abcdef"));

    // Shift-return: U+2028 in place of the selection.
    editor->triggerIndexPath(TSIndexPath{0, 0});
    canvas->startEditingGraphic(element, true);
    // Fetched again, since the earlier pointer belongs to an editing session that has ended.
    view = dynamic_cast<TSColorwellFriendlyTextView*>(canvas->editingView());
    ASSERT_TRUE(view);
    // Two characters from position 2, "cd", so "abcdef" becomes "ab", the separator and "ef".
    view->setSelectedRange(TSTextRange{2, 2});
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(element->text(), QStringLiteral("ab") + QChar(0x2028) + QStringLiteral("ef"));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Soft Return"));
    EXPECT_EQ(document->countOfSlides(), 2);
}

// Starts from an empty slide and works through the toolbar. Elements stay on the slide from one
// block to the next, as does the stored zoom.
TEST_F(TSEditorControllerTest, ToolsDataLinkZoomAndShow)
{
    auto presentation = std::make_shared<TSPresentationDocument>();
    presentation->setWidth(1920);
    presentation->setHeight(1080);
    auto group = std::make_shared<TSSlideGrouping>();
    presentation->insertObjectInGroupsAtIndex(group, 0);
    group->insertObjectInSlidesAtIndex(std::make_shared<TSDisplaySlide>(), 0);
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setDocument(presentation);
    enter(1, cue);
    auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);

    // The text tool adds one element in one undo step.
    editor->toolButton(TSEditorController::TextTool)->click();
    ASSERT_EQ(slide->displayElements().size(), 1);
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().at(0));
    ASSERT_TRUE(text);
    // A tenth of the slide is left free on each side: 192 of 1920 and 108 of 1080, leaving 1536 by
    // 864.
    EXPECT_EQ(text->bounds(), QRectF(192, 108, 1536, 864));
    // The tool releases its button once the element is added, and the new element is selected,
    // which the data link steps below need.
    EXPECT_FALSE(editor->toolButton(TSEditorController::TextTool)->isChecked());
    ASSERT_FALSE(editor->canvasView()->selectedGraphics().isEmpty());
    EXPECT_TRUE(editor->isEditingObject());

    // Data link: a key names the element, "None" (the empty key) clears it;
    // a title names it when the item has no key.
    QAction* none = nullptr;
    for (QAction* item : editor->dataLinkMenu()->actions())
        if (item->text() == QStringLiteral("None"))
            none = item;
    ASSERT_TRUE(none);
    TSDataLinkMenu::addKeyItem(editor->dataLinkMenu(), QStringLiteral("Home Score"), QStringLiteral("teamOneScore"));
    QAction* titled = editor->dataLinkMenu()->addAction(QStringLiteral("Period"));
    editor->updateDataLinkMenu(nullptr);
    // The key item was added just before "Period", so it is second from the end.
    editor->dataLinkMenu()->actions().at(editor->dataLinkMenu()->actions().size() - 2)->trigger();
    EXPECT_EQ(text->storedDisplayName(), QStringLiteral("teamOneScore"));
    none->trigger();
    EXPECT_TRUE(text->storedDisplayName().isEmpty());
    editor->changeSelectedElementName(titled);
    EXPECT_EQ(text->storedDisplayName(), QStringLiteral("Period"));
    // With nothing selected there is no element to name, so the last name has to survive the next
    // call.
    editor->canvasView()->changeSelectionIndexes(std::nullopt);
    editor->changeSelectedElementNameTo(QStringLiteral("teamTwoScore"));
    EXPECT_EQ(text->storedDisplayName(), QStringLiteral("Period"));

    // Zoom: tag 150 stores 1.5 and is chosen again next time.
    QComboBox* zoom = editor->zoomPopUpButton();
    editor->setMagnificationAction(150);
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("EditorMagnification")), 1.5);
    EXPECT_DOUBLE_EQ(editor->canvasView()->currentMagnificationFactor(), 1.5);
    // Moves the pop-up off 150, so finding 150 after enter() proves that it was restored from the
    // stored 1.5.
    zoom->setCurrentIndex(0);
    enter(1, cue);
    EXPECT_EQ(zoom->currentData().toInt(), 150);

    // Show: type 1 posts the slide; type 9 does nothing.
    QList<QVariant> shown;
    // Accepts the notification from any sender and keeps the slide it carries.
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("SlideShownFromEditor"), nullptr, [&](const TSNotification& n) { shown << n.userInfo.value(QStringLiteral("slide")); });
    editor->showButton()->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].value<std::shared_ptr<TSDisplaySlide>>(), slide);
    editor->setEditorType(9);
    editor->showSelectedSlide();
    EXPECT_EQ(shown.size(), 1);

    // The image tool asks in the home folder first, then in the last folder.
    editor->setEditorType(1);
    QTemporaryDir dir;
    QImage picture(64, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(path));
    QStringList asked;
    // Takes the place of the file dialog. The folder is recorded first, so the size is 1 during
    // the first call, which returns the picture; the second returns an empty path, as a cancel
    // does.
    editor->setMediaFileChooser([&](const QString& directory, const QStringList&) {
        asked << directory;
        return asked.size() == 1 ? path : QString();
    });
    editor->toolButton(TSEditorController::ImageTool)->click();
    editor->toolButton(TSEditorController::ImageTool)->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QDir::homePath());
    // The folder of the picture chosen the first time.
    EXPECT_EQ(asked[1], dir.path());

    // The crawler tool opens the source sheet; a cancel adds nothing.
    const qsizetype before = slide->displayElements().size();
    editor->toolButton(TSEditorController::CrawlerTool)->click();
    TSTextCrawlerElementSourceEditorObject* sheet = editor->textCrawlerSourceEditor();
    ASSERT_TRUE(sheet->inEdit());
    sheet->handleSourceInputChooser(0);
    EXPECT_EQ(slide->displayElements().size(), before);

    // The live-video tool opens the source sheet; its add button puts a new
    // element with the chosen source on the slide, in one undo step; cancel
    // adds nothing.
    auto* liveVideo = editor->toolButton(TSEditorController::LiveVideoTool);
    ASSERT_TRUE(liveVideo->isEnabled());
    liveVideo->click();
    TSLiveVideoSelector* selector = editor->liveVideoSelector();
    ASSERT_TRUE(selector);
    ASSERT_TRUE(selector->window()->isVisible());
    selector->window()->findChild<QPushButton*>(QStringLiteral("closeSheetButton"))->click();
    EXPECT_FALSE(selector->window()->isVisible());
    EXPECT_EQ(slide->displayElements().size(), before);
    liveVideo->click();
    // The sheet is kept after closing, so the pointer taken before is still good to use.
    EXPECT_EQ(editor->liveVideoSelector(), selector) << "made once";
    // The settings go onto the selector's own element, which serves as the pattern for the one
    // that is added.
    selector->liveVideoElement()->setVideoSourceID(QStringLiteral("camera-1"));
    selector->liveVideoElement()->setPreserveAspectRatio(false);
    TSUndoManager* undo = presentation->undoManager();
    // Clears the steps of the blocks above, so that canUndo() being false after one undo proves
    // the addition was a single step.
    undo->removeAllActions();
    selector->window()->findChild<QPushButton*>(QStringLiteral("addNewDeviceButton"))->click();
    EXPECT_FALSE(selector->window()->isVisible());
    ASSERT_EQ(slide->displayElements().size(), before + 1);
    auto added = std::dynamic_pointer_cast<TSLiveVideoElement>(slide->displayElements().at(0));
    ASSERT_TRUE(added);
    // The slide gets an element of its own with the chosen settings, while the selector keeps its
    // pattern.
    EXPECT_NE(added, selector->liveVideoElement());
    EXPECT_EQ(added->videoSourceID(), QStringLiteral("camera-1"));
    EXPECT_FALSE(added->preserveAspectRatio());
    EXPECT_FALSE(liveVideo->isChecked());
    undo->undo();
    EXPECT_EQ(slide->displayElements().size(), before);
    EXPECT_FALSE(undo->canUndo()) << "one step";
}

} // namespace
