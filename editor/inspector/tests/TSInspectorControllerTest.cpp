/*
 * Drives a real inspector over an off-screen canvas and checks what selections, controls and drags
 * do to its flags, to the elements and to the undo stack. Elements enter the slide through the
 * fixture, selections go through the element array controller that canvas and inspector share, and
 * the checks then read the inspector's accessors or the elements themselves. Part of the response
 * is queued, so the event loop has to run before such results are read. The standard user defaults
 * and the colour panel are shared by the whole process, so tests that change them put them back
 * for the next one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "TSBezierPathElement.h"
#include "TSCGBackground.h"
#include "TSColorWell.h"
#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSLiveVideoElement.h"
#include "TSLocalizedString.h"
#include "TSScrollViews.h"
#include "TSTemplateDocument.h"
#include "TSTextAttributes.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "inspector/TSInspectorController.h"
#include "inspector/TSInspectorTabView.h"

namespace {

namespace TA = TSTextAttributeName;

// A width of 0 leaves the stroke key out instead of storing a zero, so such a text has no outline
// attribute at all. Other widths are stored with their sign: -3 here is what the text page later
// reports as an outline of 3.
QVariantMap textAttributes(double strokeWidth = 0)
{
    QVariantMap attributes{{TA::font, TSTextAttributes::fontWithName(QStringLiteral("DejaVu Sans"), 24)},
                           {TA::foregroundColor, QColor(Qt::yellow)}};
    if (strokeWidth != 0)
        attributes.insert(TA::strokeWidth, strokeWidth);
    return attributes;
}

// The attributes cover the whole string, so the tests can read them back at index 0 and take that
// as the style of the complete text.
std::shared_ptr<TSTextElement> textElement(const QString& text, const QVariantMap& attributes = textAttributes())
{
    auto element = std::make_shared<TSTextElement>();
    element->setBounds(QRectF(100, 100, 400, 100));
    element->replaceTextContentsWithAttributedString(TSAttributedString(text, attributes));
    return element;
}

// A canvas over a slide of a template document, the inspector sharing its
// element array controller.
struct InspectorFixture {
    // Members are destroyed in reverse order, so the inspector, declared last, goes before the
    // array controller and the scroll view it works with. Keep it last when adding members.
    std::shared_ptr<TSTemplateDocument> document = std::make_shared<TSTemplateDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    TSMagnifyingScrollView scroll;
    TSGraphicView* canvas = new TSGraphicView;
    TSElementArrayController array;
    std::unique_ptr<TSInspectorController> inspector;

    // The order matters: the slide gets its document and the canvas its size, array controller and
    // slide before the inspector is created, so the inspector starts on a canvas that is already
    // complete.
    InspectorFixture()
    {
        // The defaults are emptied before anything is built because the inspector reads settings,
        // such as the remembered page, while it is being constructed. A value left by an earlier
        // test would change the starting state.
        TSUserDefaults::standardUserDefaults().setPersistentDomain({});
        TSColorwellFriendlyTextView::install();
        document->setWidth(1920);
        document->setHeight(1080);
        document->addSlidesObject(slide);
        scroll.setDocumentView(canvas);
        canvas->setFrameWidth(1920);
        canvas->setFrameHeight(1080);
        array.setContent(slide);
        canvas->setDisplayElementsArrayController(&array);
        canvas->setCurrentSlide(slide);
        scroll.resize(900, 600);
        // The attribute must be set before show(): the widgets then count as visible and get their
        // layout and show events without a window appearing on the screen.
        scroll.setAttribute(Qt::WA_DontShowOnScreen);
        scroll.show();
        inspector = std::make_unique<TSInspectorController>(&array, canvas);
        inspector->view()->resize(320, 700);
        inspector->view()->setAttribute(Qt::WA_DontShowOnScreen);
        inspector->view()->show();
    }
    ~InspectorFixture()
    {
        // The inspector goes first, so whatever it might write to the defaults on its way out is
        // wiped by the next line as well.
        inspector.reset();
        TSUserDefaults::standardUserDefaults().setPersistentDomain({});
    }
    TSUndoManager* undo() const { return document->undoManager(); }
    // Runs queued work now. The second pass picks up what the handlers of the first may have left
    // for a later turn of the loop, for example a refresh scheduled in answer to a selection
    // change.
    void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The elements at the front, first one at index 0.
    void setElements(const QList<std::shared_ptr<TSDisplayElement>>& elements)
    {
        // The index set has one index for each element: five elements take indexes 0 to 4 and push
        // back anything the slide already holds. Tests can therefore select by position in the
        // list they passed.
        slide->insertDisplayElements(elements, TSIndexSet::fromRange(0, elements.size()));
        settle();
        // Clearing comes after settling, so neither the insertion nor any step registered by
        // queued work remains. A later undo() or canUndo() then speaks only of what the test
        // itself did.
        undo()->removeAllActions();
    }
    void select(const TSIndexSet& indexes)
    {
        // The selection is set on the shared array controller rather than on the inspector, so the
        // inspector has to learn of it the way it does in the running program.
        array.setSelectionIndexes(indexes);
        settle();
    }
    QStringList names() const
    {
        QStringList result;
        for (const auto& element : slide->displayElements())
            result << element->storedDisplayName();
        return result;
    }
};

// Returns the element as its base type, so it can be named and appended in one expression. The
// name is what names() later reads to check the order.
std::shared_ptr<TSDisplayElement> named(std::shared_ptr<TSDisplayElement> element, const QString& name)
{
    element->setDisplayName(name);
    return element;
}

} // namespace

TEST(TSInspectorController, TheLowestCommonClassOfTheSelectionGivesTheTag)
{
    // The casts to the base type let elements of different classes stand together in the braced
    // lists of the table below.
    auto text = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSTextElement>()); };
    auto crawler = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSTextCrawlerElement>()); };
    auto image = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSImageElement>()); };
    auto video = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSVideoElement>()); };
    auto live = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSLiveVideoElement>()); };
    auto shape = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSShapeElement>()); };
    auto web = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSHTMLShapeElement>()); };
    auto path = [] { return std::static_pointer_cast<TSDisplayElement>(std::make_shared<TSBezierPathElement>()); };
    // A mixed selection can have a tag that neither element has alone: video is 3 and live video
    // is 4, but together they give 2, the same as image and video. Adding a text to an image
    // widens the common class further, to the shape's 1. The path gives -1, the same as an empty
    // selection, and not the shape's tag.
    const struct {
        const char* name;
        QList<std::shared_ptr<TSDisplayElement>> elements;
        qint32 tag;
    } rows[] = {
        {"text and crawler", {text(), crawler()}, 6},
        {"crawler", {crawler()}, 7},
        {"image and text", {image(), text()}, 1},
        {"image and video", {image(), video()}, 2},
        {"video", {video()}, 3},
        {"video and live video", {video(), live()}, 2},
        {"live video", {live()}, 4},
        {"web page", {web()}, 9},
        {"shape", {shape()}, 1},
        {"path (no page of its own)", {path()}, -1},
        {"nothing", {}, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TSInspectorController::tagForElements(row.elements), row.tag) << row.name;
    // isNull() is stricter than isEmpty(): no classes must give a null string, not just one
    // without characters.
    EXPECT_TRUE(TSInspectorController::nameOfLowestCommonAncestorOfNamedClasses({}).isNull());
    EXPECT_EQ(TSInspectorController::nameOfLowestCommonAncestorOfNamedClasses(
                  {QStringLiteral("TSVideoElement"), QStringLiteral("TSTextCrawlerElement")}),
              QStringLiteral("TSShapeElement"));
}

// The steps build on each other: the pop-up's setting and the elements' scale behaviour carry over
// from one selection to the next, so moving a step can change what the later ones start from.
TEST(TSInspectorController, TheSelectionDecidesGroupsPageAndChangeSource)
{
    InspectorFixture f;
    auto text = textElement(QStringLiteral("Home"));
    auto crawler = std::make_shared<TSTextCrawlerElement>();
    auto image = std::make_shared<TSImageElement>();
    auto video = std::make_shared<TSVideoElement>();
    auto live = std::make_shared<TSLiveVideoElement>();
    f.setElements({text, crawler, image, video, live});
    TSInspectorController& c = *f.inspector;

    // Image and text: their common class is the shape.
    f.select({0, 2});
    EXPECT_EQ(c.currentTag(), 1);
    EXPECT_FALSE(c.showScalingProperty());
    EXPECT_FALSE(c.showVideoProperty());
    EXPECT_FALSE(c.showTextProperty());
    EXPECT_TRUE(c.showChangeSource());
    EXPECT_FALSE(c.enableScalingProperty());

    // A crawler alone shows the crawler group; a video after it hides it again.
    f.select(TSIndexSet(1));
    EXPECT_EQ(c.currentTag(), 7);
    EXPECT_TRUE(c.showTextProperty());
    EXPECT_TRUE(c.showTextCrawlProperty());
    c.showProperties();
    EXPECT_EQ(c.tabView()->currentIndex(), int(TSInspectorController::TextPage));
    f.select(TSIndexSet(3));
    EXPECT_EQ(c.currentTag(), 3);
    EXPECT_FALSE(c.showTextCrawlProperty());
    EXPECT_TRUE(c.showScalingProperty());
    EXPECT_TRUE(c.showVideoProperty());
    EXPECT_FALSE(c.enableScalingProperty()) << "the scale pop-up is not on custom";
    c.showProperties();
    EXPECT_EQ(c.tabView()->currentIndex(), int(TSInspectorController::ImageVideoPage));
    // The row is looked up by its stored value 2, as row number and value need not agree.
    // QComboBox emits activated only for a user's choice, so the update is called directly on the
    // next line.
    c.scaleBehaviorPopUp()->setCurrentIndex(c.scaleBehaviorPopUp()->findData(2));
    c.showOrHideImageCustomizationWidgets();
    EXPECT_TRUE(c.enableScalingProperty());

    // A video of custom scale enables the scaling controls as it is selected.
    f.select({});
    // The value changes while nothing is selected. The tag then goes from -1 back to 3, so the
    // enabled state has to come from selecting the video and not from an edit of the current
    // selection.
    video->setScaleBehavior(2);
    f.select(TSIndexSet(3));
    EXPECT_TRUE(c.enableScalingProperty());
    EXPECT_EQ(c.scaleBehaviorPopUp()->currentData().toInt(), 2);

    // Live video: scaling is on whatever the pop-up says.
    live->setScaleBehavior(0);
    f.select(TSIndexSet(4));
    EXPECT_EQ(c.currentTag(), 4);
    EXPECT_TRUE(c.showScalingProperty());
    EXPECT_TRUE(c.enableScalingProperty());

    // A selection of the same tag changes no flag.
    f.select({0, 2});
    int changes = 0;
    // The vector keeps the observations alive past the loop. It is declared after the counter the
    // callbacks refer to, so it is also destroyed before it.
    std::vector<TSObservation> observations;
    for (const char* key : {"currentTag", "showScalingProperty", "showChangeSource", "enableScalingProperty"})
        observations.push_back(c.observe(QString::fromLatin1(key), [&](const TSKeyValueChange&) { ++changes; }));
    // Text with image and crawler with video both have the shape's tag 1. The count must stay 0,
    // which also requires that observing a key does not itself call back with the starting value.
    f.select({1, 3});
    EXPECT_EQ(c.currentTag(), 1);
    EXPECT_EQ(changes, 0);

    // Nothing selected: the slide page.
    f.select({});
    EXPECT_EQ(c.currentTag(), -1);
    c.showProperties();
    EXPECT_EQ(c.tabView()->currentIndex(), int(TSInspectorController::SlidePage));
}

TEST(TSInspectorController, TheURLFieldWritesToEachSelectedWebElement)
{
    InspectorFixture f;
    auto first = std::make_shared<TSHTMLShapeElement>();
    auto second = std::make_shared<TSHTMLShapeElement>();
    f.setElements({first, second});
    TSInspectorController& c = *f.inspector;
    f.select(TSIndexSet(0));
    EXPECT_TRUE(c.showHTMLElementProperty());
    EXPECT_EQ(c.urlFieldDelegate(), first);
    // Moving on to another web element keeps the field working, for that one.
    f.select(TSIndexSet(1));
    EXPECT_EQ(c.urlFieldDelegate(), second);
    // setText() does not emit editingFinished, so the signal is sent by hand to stand for the user
    // leaving the field. The text has no scheme, and the element must receive it with http put in
    // front.
    c.urlField()->setText(QStringLiteral("example.org/scores"));
    emit c.urlField()->editingFinished();
    EXPECT_EQ(second->urlString(), QStringLiteral("http://example.org/scores"));
    EXPECT_NE(first->urlString(), second->urlString());
    f.select({});
    EXPECT_FALSE(c.urlFieldDelegate());
}

TEST(TSInspectorController, TheTextPageFollowsTheEditedTextsAttributes)
{
    InspectorFixture f;
    // The paragraph style, kern and stroke width differ from those of the plain text, so the page
    // cannot pass by still showing defaults or the values of the other element.
    TSParagraphStyle natural;
    natural.alignment = TSTextAlignment::Natural;
    natural.lineSpacing = 4;
    QVariantMap attributes = textAttributes(-3);
    attributes.insert(TA::paragraphStyle, QVariant::fromValue(natural));
    attributes.insert(TA::kern, 1.5);
    auto outlined = textElement(QStringLiteral("Guests"), attributes);
    auto plain = textElement(QStringLiteral("Home"));
    f.setElements({outlined, plain});
    TSInspectorController& c = *f.inspector;

    // The canvas announces the selected text's font and attributes.
    f.select(TSIndexSet(0));
    EXPECT_EQ(c.fontOutline(), 3);
    EXPECT_TRUE(c.isStrokeColorWellEnabled());
    EXPECT_TRUE(c.strokeColorWell()->isEnabled());
    EXPECT_EQ(c.fontColor(), QColor(Qt::yellow));
    EXPECT_EQ(c.fontStrokeColor(), QColor(Qt::yellow)) << "no stroke colour: the text colour";
    EXPECT_EQ(c.alignmentControl()->checkedId(), 0) << "natural alignment selects the first segment";
    EXPECT_DOUBLE_EQ(c.kerning(), 1.5);
    EXPECT_DOUBLE_EQ(c.leading(), 4);
    EXPECT_EQ(c.selectedFontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(c.fontSize(), 24);
    f.select(TSIndexSet(1));
    EXPECT_EQ(c.fontOutline(), 0);
    EXPECT_FALSE(c.isStrokeColorWellEnabled());

    // An outline typed on the page strokes the text; the colour well colours it.
    auto* outline = c.view()->findChild<QSpinBox*>(QStringLiteral("outlineField"));
    // The field is found by its object name, so renaming the widget breaks this test. The
    // assertion stops the test before a null pointer is used.
    ASSERT_TRUE(outline);
    // setValue() alone emits valueChanged but not editingFinished, so the end of typing is
    // signalled separately. The 5 shown on the page is stored in the text as -5, the reverse of
    // the way -3 was read as 3 above.
    outline->setValue(5);
    emit outline->editingFinished();
    EXPECT_DOUBLE_EQ(plain->attributesAtIndex(0).value(TA::strokeWidth).toDouble(), -5);
    EXPECT_EQ(c.fontOutline(), 5);
    EXPECT_TRUE(c.isStrokeColorWellEnabled());
    c.fontColorWell()->setColor(Qt::cyan);
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(plain->attributesAtIndex(0)), QColor(Qt::cyan));
    EXPECT_EQ(c.fontColor(), QColor(Qt::cyan));
    // The third segment aligns right, and the control shows it.
    c.alignmentControl()->button(2)->click();
    EXPECT_EQ(TSTextAttributes::paragraphStyleOf(plain->attributesAtIndex(0)).alignment, TSTextAlignment::Right);
    EXPECT_EQ(c.alignmentControl()->checkedId(), 2);
}

TEST(TSInspectorController, TheFacesOfTheFamilyAreListedAndAFaceCanBeChosen)
{
    // The test needs a real bold face to choose, so it is skipped before the fixture is built on
    // machines whose font database has none.
    if (!QFontDatabase::styles(QStringLiteral("DejaVu Sans")).contains(QStringLiteral("Bold")))
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    InspectorFixture f;
    auto text = textElement(QStringLiteral("Score"));
    f.setElements({text});
    TSInspectorController& c = *f.inspector;
    f.select(TSIndexSet(0));
    // The member list comes with the family.
    ASSERT_FALSE(c.fontMembers().isEmpty());
    EXPECT_EQ(c.postscriptNameForFace(QStringLiteral("Bold")), QStringLiteral("DejaVuSans-Bold"));
    EXPECT_TRUE(c.postscriptNameForFace(QStringLiteral("No Such Face")).isNull());
    EXPECT_FALSE(c.selectedFontMember().isEmpty());

    // The first argument says which list the choice came from: 1 takes the name as a face of the
    // current family, 0 takes it as a family. Any other tag, such as the 7 below, must leave the
    // text alone even when the name is a usable family.
    c.changeFontAction(1, QStringLiteral("Bold"));
    EXPECT_TRUE(TSTextAttributes::fontOf(text->attributesAtIndex(0)).bold());
    // Only the bit of value 2 is tested, so other traits of the font may be set without failing
    // the check.
    EXPECT_EQ(c.fontTraits() & 2, 2u);
    f.settle();
    EXPECT_EQ(c.boldButton()->property("tag").toULongLong(), 4u) << "a bold font offers to remove bold";

    // An unknown sender tag changes nothing.
    const QVariantMap before = text->attributesAtIndex(0);
    c.changeFontAction(7, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(TSTextAttributes::equal(text->attributesAtIndex(0), before));
    c.changeFontAction(0, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(TSTextAttributes::fontOf(text->attributesAtIndex(0)).family(), QStringLiteral("DejaVu Serif"));
}

TEST(TSInspectorController, TheContentsTableReordersAndDeletesElements)
{
    InspectorFixture f;
    QList<std::shared_ptr<TSDisplayElement>> elements;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        elements.append(named(std::make_shared<TSShapeElement>(), QString::fromLatin1(name)));
    f.setElements(elements);
    TSInspectorController& c = *f.inspector;
    EXPECT_EQ(c.contentsTable()->model()->rowCount(), 6);
    EXPECT_EQ(c.contentsTable()->model()->index(2, 0).data().toString(), QStringLiteral("C"));

    // Rows 0 and 5 dropped at 3 come to rows 2 and 3, in one step named "TS_MOVE";
    // the selected A and C stay selected where they are then.
    f.canvas->setSelectionIndexes(TSIndexSet{0, 2});
    EXPECT_EQ(c.validateDrop(3, TSInspectorController::DropOn), int(Qt::IgnoreAction));
    EXPECT_EQ(c.validateDrop(3, TSInspectorController::DropAbove), int(Qt::MoveAction));
    QAbstractItemModel* model = c.contentsTable()->model();
    // mimeData() hands a new object to the caller, so the test has to delete it, here through the
    // unique_ptr.
    std::unique_ptr<QMimeData> drag(model->mimeData({model->index(0, 0), model->index(5, 0)}));
    EXPECT_TRUE(drag->hasFormat(TSInspectorController::localReorderDragType));
    // Qt describes a drop on a row as row -1 with that row as parent, and a drop between rows as a
    // row number with an invalid parent. The first must be refused; the second, used on the next
    // line, is accepted.
    EXPECT_FALSE(model->canDropMimeData(drag.get(), Qt::MoveAction, -1, 0, model->index(3, 0))) << "on a row";
    ASSERT_TRUE(model->dropMimeData(drag.get(), Qt::MoveAction, 3, 0, QModelIndex()));
    f.settle();
    // Traced: taking out A and F leaves B, C, D, E. One of the two stood above position 3, so the
    // insertion point becomes 2, and A and F go in between C and D. The selected C is then at row
    // 1 and A at row 2.
    EXPECT_EQ(f.names(), (QStringList{"B", "C", "A", "F", "D", "E"}));
    EXPECT_EQ(f.canvas->selectionIndexes(), (TSIndexSet{1, 2}));
    EXPECT_EQ(f.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_MOVE")));
    f.undo()->undo();
    EXPECT_EQ(f.names(), (QStringList{"A", "B", "C", "D", "E", "F"}));
    // The last row dropped at the end stays where it is.
    c.performContentsTableViewDragReorder(TSIndexSet(5), 6, TSInspectorController::DropAbove);
    // Row 5 taken out leaves five rows, and the drop position 6 shifts down by one to 5, which is
    // the end again. Position 6 is valid here because it equals the row count.
    EXPECT_EQ(f.names(), (QStringList{"A", "B", "C", "D", "E", "F"}));
    f.settle();
    f.undo()->removeAllActions();

    // Delete: a locked element stays and names no step; another goes.
    auto* table = c.contentsTable();
    // Locking comes before the undo stack is cleared. Otherwise a step of its own could make the
    // canUndo() check below fail although the refused deletion registered nothing.
    f.slide->displayElements().at(1)->setLocked(true);
    f.settle();
    f.undo()->removeAllActions();
    table->selectionModel()->select(table->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    c.deleteSelectedContentsRow();
    EXPECT_EQ(f.slide->displayElements().size(), 6);
    EXPECT_FALSE(f.undo()->canUndo());
    table->selectionModel()->select(table->model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    c.deleteSelectedContentsRow();
    EXPECT_EQ(f.names(), (QStringList{"A", "B", "D", "E", "F"}));
    EXPECT_EQ(f.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_DELETE")));

    // A drag that ends in the trash deletes its elements; one that moves does not.
    c.draggingSessionWillBegin({3, 4});
    // The end of a drag clears the remembered rows whatever the operation was, so a later drag
    // cannot act on old ones. Only the delete operation also removes the elements.
    c.draggingSessionEnded(TSInspectorController::DragOperationMove);
    EXPECT_EQ(f.slide->displayElements().size(), 5);
    EXPECT_TRUE(c.draggedRowIndexes().isEmpty());
    // With C gone the rows are A, B, D, E, F, so 1, 3 and 4 are B, E and F. The locked B is passed
    // over without stopping the deletion of the other two.
    c.draggingSessionWillBegin({1, 3, 4});
    c.draggingSessionEnded(TSInspectorController::DragOperationDelete);
    EXPECT_EQ(f.names(), (QStringList{"A", "B", "D"})) << "the locked B stays";
    f.settle();
    EXPECT_EQ(c.contentsTable()->model()->rowCount(), 3);
}

TEST(TSInspectorController, PercentFieldsSlideLabelsAndStyleCopy)
{
    InspectorFixture f;
    // The outline, alignment and shadow set here all differ from what the other texts start with,
    // so the style copy further down shows in each of them.
    auto first = textElement(QStringLiteral("Home"), textAttributes(-3));
    first->setVerticalAlignment(1);
    first->setDrawingShadow(true);
    first->setShadowLength(7);
    auto second = textElement(QStringLiteral("Guests"));
    auto shape = std::make_shared<TSShapeElement>();
    f.setElements({first, second, shape});
    auto other = std::make_shared<TSDisplaySlide>();
    // This second slide is in the document but not on the canvas, so its text can be reached only
    // through the document.
    f.document->addSlidesObject(other);
    auto third = textElement(QStringLiteral("Period"));
    other->insertDisplayElements({third}, TSIndexSet::fromRange(0, 1));
    f.settle();
    f.undo()->removeAllActions();
    TSInspectorController& c = *f.inspector;

    // "50" reads as 50 % once the sign is added; letters beep and stay.
    QLineEdit field;
    // The method returns true both times, so the return value does not tell whether the text could
    // be read. Only the field's contents show it: the sign is added to a number, and letters stay
    // as typed.
    EXPECT_TRUE(c.controlDidFailToFormatString(&field, QStringLiteral("50")));
    EXPECT_EQ(field.text(), QStringLiteral("50%"));
    field.setText(QStringLiteral("abc"));
    EXPECT_TRUE(c.controlDidFailToFormatString(&field, QStringLiteral("abc")));
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
    f.select(TSIndexSet(2));
    auto* opacity = c.view()->findChild<QLineEdit*>(QStringLiteral("opacityField"));
    ASSERT_TRUE(opacity);
    // The page shows percent and the element stores a fraction: 40 becomes 0.4, and the field is
    // rewritten with the sign. Undo returns to 1.0, shown as 100%.
    opacity->setText(QStringLiteral("40"));
    emit opacity->editingFinished();
    EXPECT_DOUBLE_EQ(shape->opacity(), 0.4);
    EXPECT_EQ(opacity->text(), QStringLiteral("40%"));
    // Undo puts the value back, and the field follows.
    f.settle();
    f.undo()->undo();
    f.settle();
    EXPECT_DOUBLE_EQ(shape->opacity(), 1.0);
    EXPECT_EQ(opacity->text(), QStringLiteral("100%"));

    // A slide label's colour becomes the highlight colour; an unknown label changes nothing.
    TSUserDefaults::standardUserDefaults().setObject(
        QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Intro")}, {QStringLiteral("color"), QStringLiteral("1 0 0 1")}}},
        TSInspectorController::slideLabelsKey);
    // The label's stored colour is a string of four numbers, so "1 0 0 1" gives full red with no
    // green or blue, and opaque. Labels are matched by name, and one that is not found keeps the
    // colour already set.
    c.updateSlideHighlightColor(QStringLiteral("Intro"));
    EXPECT_EQ(f.slide->highlightColor(), QColor(Qt::red));
    c.updateSlideHighlightColor(QStringLiteral("Nobody"));
    EXPECT_EQ(f.slide->highlightColor(), QColor(Qt::red));

    // The first selected text's style goes to every text of the document, in one step.
    f.undo()->removeAllActions();
    // The selection mixes a shape and a text, so the source has to be picked by class. The shape
    // is passed over and the text at index 0 supplies the style.
    f.select({2, 0});
    c.applyStyleOfSelectedTextElement();
    // Neither text is selected, and they lie on different slides, which shows that the copy
    // reaches the whole document. A single undo below must take it back on the slide that is not
    // displayed too.
    for (const auto& text : {second, third}) {
        EXPECT_EQ(text->verticalAlignment(), 1);
        EXPECT_TRUE(text->isDrawingShadow());
        EXPECT_NEAR(text->shadowLength(), 7, 1e-4);
        EXPECT_DOUBLE_EQ(text->textAttributes().value(TA::strokeWidth).toDouble(), -3);
    }
    EXPECT_EQ(f.undo()->undoActionName(), TSLocalizedString(QStringLiteral("TS_FONT_ATTRIBUTES")));
    f.undo()->undo();
    EXPECT_EQ(third->verticalAlignment(), 0);
    EXPECT_FALSE(third->isDrawingShadow());
    // Without a text among the selection nothing changes.
    f.select(TSIndexSet(2));
    c.applyStyleOfSelectedTextElement();
    EXPECT_EQ(third->verticalAlignment(), 0);
}

TEST(TSInspectorController, ANewMediaFileAndTheColourWells)
{
    InspectorFixture f;
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("logo.png"));
    // A real picture is written to disk, so the chosen path names a PNG that can be loaded. The
    // temporary folder removes it again at the end of the test.
    QImage pixels(8, 8, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::green);
    ASSERT_TRUE(pixels.save(png));
    auto image = std::make_shared<TSImageElement>();
    auto text = textElement(QStringLiteral("Home"));
    f.setElements({image, text});
    TSInspectorController& c = *f.inspector;

    TSInspectorController::OpenPanelRequest asked;
    QStringList answer;
    c.setOpenPanel([&](const TSInspectorController::OpenPanelRequest& request) {
        asked = request;
        return answer;
    });
    f.select(TSIndexSet(0));
    c.requestNewSource();
    EXPECT_TRUE(asked.fileTypes.contains(QStringLiteral("png")));
    EXPECT_TRUE(image->source().isEmpty()) << "a cancelled panel changes nothing";
    answer = {png};
    c.requestNewSource();
    EXPECT_EQ(image->source().toLocalFile(), png);
    EXPECT_EQ(TSImageElement::mediaDirectory(image->className()), QFileInfo(png).absolutePath());

    // A well opening while text is edited on the text page keeps the editing; elsewhere it ends it.
    f.canvas->startEditingGraphic(text, true);
    f.settle();
    ASSERT_TRUE(f.canvas->editingView());
    c.tabView()->setCurrentIndex(TSInspectorController::TextPage);
    c.fontColorWell()->click();
    EXPECT_TRUE(f.canvas->editingView());
    // The colour panel is shared by all wells and would stay open, so it is hidden after each
    // click.
    TSColorWell::sharedColorPanel()->hide();
    c.tabView()->setCurrentIndex(TSInspectorController::ObjectPage);
    TSColorWell elsewhere;
    // The notification is posted directly with a well outside the inspector's view as its sender.
    // The object page is already in front, so only the sender can be the reason that editing goes
    // on; the inspector's own well, clicked next, ends it.
    TSNotificationCenter::defaultCenter().post(TSInspectorController::colorWellWillActivateNotification, &elsewhere);
    EXPECT_TRUE(f.canvas->editingView()) << "a well of another window";
    c.fontColorWell()->click();
    TSColorWell::sharedColorPanel()->hide();
    EXPECT_FALSE(f.canvas->editingView());
}

// The fixture is not used here because it empties the defaults before it creates the inspector,
// which would erase the remembered page this test sets first.
TEST(TSInspectorController, ThePageSelectorStartsOnTheRememberedPageAndKeepsTheChoice)
{
    TSUserDefaults::standardUserDefaults().setPersistentDomain({});
    TSUserDefaults::standardUserDefaults().setInteger(2, TSInspectorController::selectedInspectorKey);
    TSElementArrayController array;
    // The inspector is built without a canvas, so its constructor and the page selector have to
    // work with a null one.
    TSInspectorController inspector(&array, nullptr);
    EXPECT_TRUE(inspector.pageSelectorCell(2)->isChecked());
    EXPECT_EQ(inspector.tabView()->currentIndex(), 2);
    EXPECT_EQ(inspector.tabView()->count(), 6);
    // A real mouse click takes the whole path: the cell changes the page, and the page number is
    // written to the defaults for the next inspector to start on.
    QTest::mouseClick(inspector.pageSelectorCell(4), Qt::LeftButton);
    EXPECT_EQ(inspector.tabView()->currentIndex(), 4);
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().integerForKey(TSInspectorController::selectedInspectorKey), 4);
    TSUserDefaults::standardUserDefaults().setPersistentDomain({});
}

// Fallback texts are UTF-8: an ellipsis or a quote read as Latin-1 would show as "â€¦".
TEST(TSInspectorController, EveryTextOfThePagesReadsAsWritten)
{
    InspectorFixture f;
    QStringList texts;
    // findChildren() searches the whole widget tree, so texts on pages that are not in front are
    // collected as well.
    for (const QAbstractButton* button : f.inspector->view()->findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QLabel* label : f.inspector->view()->findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* box : f.inspector->view()->findChildren<QGroupBox*>())
        texts << box->title();
    for (const QComboBox* combo : f.inspector->view()->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    // Without this check an empty collection would let the loop below pass without testing a
    // single text.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        // An ellipsis is the bytes E2 80 A6 in UTF-8, and read as Latin-1 the first one turns into
        // U+00E2. U+FFFD is what a decoder puts in place of bytes it cannot read. A text that
        // rightly contains U+00E2 would fail here too.
        EXPECT_FALSE(text.contains(QChar(0x00e2))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QChar(0xfffd))) << qPrintable(text);
    }
    const auto* editSource = f.inspector->view()->findChild<QAbstractButton*>(QStringLiteral("editCrawlerSourceButton"));
    ASSERT_TRUE(editSource);
    // The ellipsis is written as an escape, so the expected text does not depend on the encoding
    // in which this source is read.
    EXPECT_EQ(editSource->text(), QStringLiteral("Edit Source\u2026"));
}
