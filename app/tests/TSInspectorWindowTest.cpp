// The slide editor's inspector as a user meets it: Window > Overlay, Edit;
// the text tool adds a text; the inspector shows the text page for it, the
// build page's Build In chooser gives it a build, listed in the build table,
// and the slide page's contents table lists it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "OverlayWindowController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppSessionTest.h"
#include "TSAppTestSupport.h"
#include "TSCGBackground.h"
#include "TSColorWell.h"
#include "TSBasketballWindowSupport.h"
#include "TSDarkControls.h"
#include "TSDialogTestSupport.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSEditorLayoutView.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TSTransitionController.h"
#include "TSUserDefaults.h"
#include "TSWebPageSnapshotter.h"
#include "TivDocumentController.h"
#include "TivWindowController.h"
#include "TSPresentationDocument.h"
#include "TSTemplateController.h"
#include "TSTemplateDocument.h"
#include "TSUndoManager.h"
#include "TSSlideGrouping.h"
#include <QLabel>
#include <QMenu>
#include "TivWindow.h"
#include "inspector/TSInspectorController.h"
#include "inspector/TSInspectorTabView.h"
#include "inspector/TSSlideBuildController.h"
#include "TSQuietSportsDialogs.h"

namespace {

class TSInspectorWindowTest : public TSAppSessionTest {
protected:
    // Window > Overlay, then its Edit button: the slide editor.
    TSEditorController* openOverlayEditor(TSAppDelegate& delegate)
    {
        if (!delegate.applicationWillFinishLaunching() || !openBasketballInShownWindow(delegate))
            return nullptr;
        if (!TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000))
            return nullptr;
        delegate.action(QStringLiteral("openLiveData"))->trigger();
        auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
        if (!edit)
            return nullptr;
        edit->click();
        TSTestSupport::processEventsFor(20);
        TSEditorController* editor = delegate.editorController();
        return editor && editor->editingSlide() ? editor : nullptr;
    }
};

} // namespace

TEST_F(TSInspectorWindowTest, TheOverlayEditorsInspectorShowsTheTextPageAndGivesATextABuild)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    TivWindow* window = delegate.window();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));

    // Window > Overlay, then its Edit button.
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingSlide());
    TSInspectorController* inspector = editor->inspectorController();
    ASSERT_TRUE(inspector);
    ASSERT_TRUE(inspector->view()->isVisible());
    ASSERT_TRUE(inspector->view()->window() == window);
    const auto slide = editor->editingSlide();

    // The text tool adds a text; a click beside it ends editing, a click on it selects it.
    editor->toolButton(TSEditorController::TextTool)->click();
    TSTestSupport::processEventsFor(5);
    TSGraphicView* canvas = editor->canvasView();
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().value(0));
    ASSERT_TRUE(text);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(text->bounds()).center().toPoint());
    TSTestSupport::processEventsFor(5);
    ASSERT_EQ(editor->elementArrayController()->selectionIndexes(), TSIndexSet(0));
    EXPECT_EQ(inspector->currentTag(), 6);
    EXPECT_TRUE(inspector->showTextProperty());

    // The page selector's text cell shows the text page.
    QAbstractButton* textCell = inspector->pageSelectorCell(TSInspectorController::TextPage);
    ASSERT_TRUE(textCell && textCell->isVisible());
    QTest::mouseClick(textCell, Qt::LeftButton);
    EXPECT_EQ(inspector->tabView()->currentIndex(), int(TSInspectorController::TextPage));
    EXPECT_FALSE(inspector->selectedFontFamily().isEmpty());
    EXPECT_TRUE(inspector->fontColorWell()->isVisible());
    inspector->view()->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-inspector-text.png")));

    // The build page: Build In opens the chooser for the text; a type gives it a build.
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::SlideBuildPage), Qt::LeftButton);
    TSSlideBuildController* builds = editor->slideBuildController();
    ASSERT_TRUE(builds && builds->view()->isVisible());
    ASSERT_TRUE(builds->inPopUpButton()->isEnabled());
    QTest::mouseClick(builds->inPopUpButton(), Qt::LeftButton);
    TSTransitionController* chooser = builds->inTransitionController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return chooser->isVisible(); }, 2000));
    TSTransitionButton* dissolve = nullptr;
    for (TSTransitionButton* cell : chooser->matrixCells())
        if (cell->isEnabled() && cell->property("tag").isValid() && cell->property("tag").toLongLong() == 0)
            dissolve = cell;
    ASSERT_TRUE(dissolve);
    dissolve->click();
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(text->transitionInObject()->transitionType(), 0);
    ASSERT_EQ(slide->elementBuildArray().size(), 1);
    EXPECT_EQ(builds->buildTable()->model()->rowCount(), 1);
    chooser->closeTransitions();
    TSTestSupport::processEventsFor(5);
    inspector->view()->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-inspector-build.png")));

    // The slide page lists the text in its contents table.
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::SlidePage), Qt::LeftButton);
    EXPECT_TRUE(inspector->contentsTable()->isVisible());
    EXPECT_EQ(inspector->contentsTable()->model()->rowCount(), int(slide->displayElements().size()));
    window->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-inspector-window.png")));

    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    delegate.applicationWillTerminate();
}

// The text page's colour well opens the colour panel on screen, in front of
// the main window; a colour typed into the panel's own field colours the
// text.
TEST_F(TSInspectorWindowTest, TheColourWellOpensAShownPanelThatColoursTheText)
{
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    TSInspectorController* inspector = editor->inspectorController();
    editor->toolButton(TSEditorController::TextTool)->click();
    TSTestSupport::processEventsFor(5);
    TSGraphicView* canvas = editor->canvasView();
    auto text = std::dynamic_pointer_cast<TSTextElement>(editor->editingSlide()->displayElements().value(0));
    ASSERT_TRUE(text);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(text->bounds()).center().toPoint());
    TSTestSupport::processEventsFor(5);
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::TextPage), Qt::LeftButton);
    QApplication::setActiveWindow(delegate.window());
    TSTestSupport::processEventsFor(5);

    ASSERT_TRUE(inspector->fontColorWell()->isVisible());
    QTest::mouseClick(inspector->fontColorWell(), Qt::LeftButton);
    QColorDialog* panel = TSDialogTestSupport::visibleColorDialog();
    ASSERT_TRUE(panel) << "no colour panel on screen";
    // It stays up once it has taken the focus from the main window.
    QApplication::setActiveWindow(panel);
    TSTestSupport::processEventsFor(50);
    ASSERT_TRUE(panel->isVisible());
    QLineEdit* html = nullptr;
    for (QLineEdit* field : panel->findChildren<QLineEdit*>())
        if (field->text().startsWith(QLatin1Char('#')))
            html = field;
    ASSERT_TRUE(html);
    html->setFocus();
    html->selectAll();
    QTest::keyClicks(html, QStringLiteral("#ff0000"));
    QTest::keyClick(html, Qt::Key_Return);
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(inspector->fontColorWell()->color(), QColor(255, 0, 0));
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(text->textStorage().attributesAtIndex(0)), QColor(255, 0, 0));
    panel->hide();
    delegate.applicationWillTerminate();
}

// The text page's three colour wells, each clicked as the user does: the
// Outline Colour well says why it cannot act while the text has no outline
// and opens the panel once it has one; each well's panel writes only its own
// colour, and the panel belongs to the main window, so a click there does not
// drop it behind.
TEST_F(TSInspectorWindowTest, EachColourWellOfTheTextPageSetsItsOwnColour)
{
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    TSInspectorController* inspector = editor->inspectorController();
    editor->toolButton(TSEditorController::TextTool)->click();
    TSTestSupport::processEventsFor(5);
    TSGraphicView* canvas = editor->canvasView();
    auto text = std::dynamic_pointer_cast<TSTextElement>(editor->editingSlide()->displayElements().value(0));
    ASSERT_TRUE(text);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(text->bounds()).center().toPoint());
    TSTestSupport::processEventsFor(5);
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::TextPage), Qt::LeftButton);
    QApplication::setActiveWindow(delegate.window());
    TSTestSupport::processEventsFor(5);

    // Types a colour into the shown panel's own field.
    auto pick = [&](TSColorWell* well, const QString& html) -> QColorDialog* {
        QTest::mouseClick(well, Qt::LeftButton);
        QColorDialog* panel = TSDialogTestSupport::visibleColorDialog(2000);
        if (!panel)
            return nullptr;
        QApplication::setActiveWindow(panel);
        TSTestSupport::processEventsFor(5);
        for (QLineEdit* field : panel->findChildren<QLineEdit*>())
            if (field->text().startsWith(QLatin1Char('#'))) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, html);
                QTest::keyClick(field, Qt::Key_Return);
            }
        TSTestSupport::processEventsFor(5);
        return panel;
    };
    auto attributes = [&] { return text->textStorage().attributesAtIndex(0); };
    auto strokeColor = [&] { return attributes().value(TSTextAttributeName::strokeColor).value<QColor>(); };

    // Without an outline the well cannot act: it says so, and opens nothing.
    TSColorWell* outlineWell = inspector->strokeColorWell();
    ASSERT_TRUE(outlineWell->isVisible());
    EXPECT_FALSE(outlineWell->isEnabled());
    EXPECT_FALSE(outlineWell->toolTip().isEmpty()) << "a well that cannot act says why";
    QTest::mouseClick(outlineWell, Qt::LeftButton);
    TSTestSupport::processEventsFor(5);
    EXPECT_FALSE(TSColorWell::sharedColorPanel()->isVisible());

    // An outline of 3 in the Outline field.
    auto* outline = inspector->view()->findChild<QSpinBox*>(QStringLiteral("outlineField"));
    ASSERT_TRUE(outline);
    outline->setFocus();
    outline->selectAll();
    QTest::keyClicks(outline, QStringLiteral("3"));
    QTest::keyClick(outline, Qt::Key_Return);
    TSTestSupport::processEventsFor(5);
    EXPECT_DOUBLE_EQ(std::abs(attributes().value(TSTextAttributeName::strokeWidth).toDouble()), 3.0);
    ASSERT_TRUE(outlineWell->isEnabled());

    // Colour: red for the text only.
    QColorDialog* panel = pick(inspector->fontColorWell(), QStringLiteral("#ff0000"));
    ASSERT_TRUE(panel) << "the Colour well opens no panel";
    EXPECT_EQ(panel->windowHandle() ? panel->windowHandle()->transientParent() : nullptr,
              delegate.window()->windowHandle())
        << "the panel belongs to the editor's window";
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(attributes()), QColor(255, 0, 0));
    const QColor outlineBefore = strokeColor();
    EXPECT_NE(outlineBefore, QColor(255, 0, 0)) << "the text's Colour well wrote the outline colour";

    // Outline Colour, as the first click with the panel open: green for the outline only.
    QApplication::setActiveWindow(delegate.window());
    ASSERT_TRUE(pick(outlineWell, QStringLiteral("#00ff00"))) << "the Outline Colour well opens no panel";
    EXPECT_EQ(strokeColor(), QColor(0, 255, 0));
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(attributes()), QColor(255, 0, 0));
    EXPECT_EQ(outlineWell->color(), QColor(0, 255, 0));

    // Colour again: blue text, the green outline kept.
    QApplication::setActiveWindow(delegate.window());
    ASSERT_TRUE(pick(inspector->fontColorWell(), QStringLiteral("#0000ff")));
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(attributes()), QColor(0, 0, 255));
    EXPECT_EQ(strokeColor(), QColor(0, 255, 0));
    EXPECT_EQ(outlineWell->color(), QColor(0, 255, 0));
    EXPECT_EQ(inspector->fontColorWell()->color(), QColor(0, 0, 255));

    // Shadow Colour: the shadow's colour, the text's and the outline's kept.
    auto* shadowBox = inspector->view()->findChild<QCheckBox*>(QStringLiteral("textShadowCheckBox"));
    ASSERT_TRUE(shadowBox);
    QTest::mouseClick(shadowBox, Qt::LeftButton, {}, QPoint(8, shadowBox->height() / 2));
    QApplication::setActiveWindow(delegate.window());
    ASSERT_TRUE(attributes().contains(TSTextAttributeName::shadow)) << "the Shadow box gives the text a shadow";
    ASSERT_TRUE(pick(inspector->view()->findChild<TSColorWell*>(QStringLiteral("shadowColorWell")), QStringLiteral("#ffff00")));
    EXPECT_EQ(attributes().value(TSTextAttributeName::shadow).value<TSTextShadow>().color.rgb(), QColor(255, 255, 0).rgb());
    EXPECT_EQ(TSTextAttributes::foregroundColorOf(attributes()), QColor(0, 0, 255));
    EXPECT_EQ(strokeColor(), QColor(0, 255, 0));
    TSColorWell::sharedColorPanel()->hide();
    delegate.applicationWillTerminate();
}

// Where the browser engine cannot run (as root without the sandbox switch),
// the Web tool says why and adds no element that would never show its page.
TEST_F(TSInspectorWindowTest, TheWebToolSaysWhyWhenNoWebPageCanBeShown)
{
    TSWebPageSnapshotter::setUnavailableReasonProvider([] { return QStringLiteral("No browser engine here."); });
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    const auto before = editor->editingSlide()->displayElements().size();
    QString shown;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->objectName() == QStringLiteral("webUnavailableAlert")) {
            shown = box->text() + QLatin1Char('|') + box->informativeText();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    answer.start();
    QTest::mouseClick(editor->toolButton(TSEditorController::HTMLTool), Qt::LeftButton);
    TSTestSupport::processEventsFor(20);
    answer.stop();
    TSWebPageSnapshotter::setUnavailableReasonProvider({});
    EXPECT_TRUE(shown.contains(QStringLiteral("No browser engine here."))) << shown.toStdString();
    EXPECT_EQ(editor->editingSlide()->displayElements().size(), before);
    EXPECT_TRUE(delegate.window()->isVisible()) << "the program runs on";
    delegate.applicationWillTerminate();
}

// The Document page names the document the editor edits, whose undo manager
// is then the current one; leaving the editor empties both.
TEST_F(TSInspectorWindowTest, TheDocumentPageShowsTheEditedDocumentAndItsUndoIsCurrent)
{
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    const auto document = editor->editedDocument();
    ASSERT_TRUE(document);
    TSInspectorController* inspector = editor->inspectorController();
    ASSERT_TRUE(inspector);
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::DocumentPage), Qt::LeftButton);
    EXPECT_EQ(inspector->tabView()->currentIndex(), int(TSInspectorController::DocumentPage));
    auto* page = inspector->view()->findChild<QLabel*>(QStringLiteral("documentImageView"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->text().startsWith(document->displayName())) << page->text().toStdString();
    EXPECT_FALSE(document->displayName().isEmpty());
    EXPECT_TRUE(page->text().contains(QStringLiteral("%1 × %2").arg(document->width()).arg(document->height())));
    EXPECT_EQ(CurrentDocumentUndoManager(), document->undoManager());

    // Another size chosen in the editor's size pop-up (a key on it): the page
    // shows the new size at once, no other page chosen in between.
    auto* sizes = editor->backgroundView()->findChild<QComboBox*>(QStringLiteral("documentSizePopupButton"));
    ASSERT_TRUE(sizes);
    const QSize before(int(document->width()), int(document->height()));
    sizes->setFocus();
    // Up the list: the sizes of the table (the custom size, last, asks first).
    for (int step = 0; step < sizes->count() && QSize(int(document->width()), int(document->height())) == before; ++step) {
        if (sizes->currentIndex() <= 0)
            break;
        QTest::keyClick(sizes, Qt::Key_Up);
    }
    const QSize after(int(document->width()), int(document->height()));
    ASSERT_NE(after, before) << "the pop-up resized the document";
    EXPECT_EQ(inspector->tabView()->currentIndex(), int(TSInspectorController::DocumentPage));
    EXPECT_TRUE(page->text().contains(QStringLiteral("%1 × %2").arg(after.width()).arg(after.height())))
        << page->text().toStdString();
    EXPECT_FALSE(page->text().contains(QStringLiteral("%1 × %2").arg(before.width()).arg(before.height())));

    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    EXPECT_FALSE(TivDocumentController::sharedDocumentController().currentDocument());
    EXPECT_EQ(CurrentDocumentUndoManager(), nullptr);
    EXPECT_TRUE(page->text().isEmpty()) << page->text().toStdString();
    delegate.applicationWillTerminate();
}

// Templates > <template> > its slide applies the template to the slides
// selected in the editor, as one undo step; without an editor the item is
// off and says what it needs.
TEST_F(TSInspectorWindowTest, ATemplateItemAppliesItsSlideToTheSelectedSlides)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    auto& templates = TSTemplateController::sharedTemplateController();
    const QString folder = templates.userTemplateDirectory();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        auto document = std::make_shared<TSTemplateDocument>();
        document->undoManager()->disableUndoRegistration();
        document->setWidth(1920);
        document->setHeight(1080);
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setBackgroundColor(Qt::darkBlue);
        slide->setDrawingBackgroundColor(true);
        auto title = std::make_shared<TSTextElement>();
        title->setDisplayName(QStringLiteral("Sponsor"));
        title->replaceTextContentsWithString(QStringLiteral("Harbor Bank"));
        slide->addElement(title);
        document->setSlides({slide});
        TSError error;
        ASSERT_TRUE(document->writeToURL(folder + QStringLiteral("/Sponsors.tiv6Template"), TSTemplateDocumentType, &error));
    }
    templates.generateAllMenus();
    // Opens the Sponsors submenu of the toolbar's menu as the mouse does.
    auto sponsorsItem = [&]() -> QAction* {
        QAction* toolbar = delegate.windowController()->toolbarItem(QStringLiteral("TSTemplate"));
        if (!toolbar || !toolbar->menu())
            return nullptr;
        for (QAction* item : toolbar->menu()->actions())
            if (item->menu() && item->text() == QLatin1String("Sponsors")) {
                item->menu()->popup(delegate.window()->mapToGlobal(QPoint(40, 40)));
                TSTestSupport::waitUntil([&] { return item->menu()->isVisible(); });
                return item->menu()->actions().value(0);
            }
        return nullptr;
    };
    QAction* apply = sponsorsItem();
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->text(), QStringLiteral("Template 1"));
    EXPECT_FALSE(apply->isEnabled()) << "no editor is open";
    EXPECT_FALSE(apply->toolTip().isEmpty());
    EXPECT_FALSE(apply->toolTip().contains(QStringLiteral("not available")));
    qobject_cast<QMenu*>(apply->parent())->close();

    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    // Three plain slides at the top of the overlay.
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    for (int i = 0; i < 3; ++i) {
        auto plain = std::make_shared<TSDisplaySlide>();
        plain->setLabel(QStringLiteral("Plain %1").arg(i));
        plain->setBackgroundColor(Qt::darkGreen);
        overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(plain, 0);
    }
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editedDocument());
    const auto document = std::dynamic_pointer_cast<TSPresentationDocument>(editor->editedDocument());
    ASSERT_TRUE(document);
    // The first two slides, picked with the mouse (Shift adds a slide to the
    // selection, or takes a selected one off).
    auto* grid = editor->layoutView();
    const QList<TSIndexPath> picked{{0, 0}, {0, 1}};
    for (const TSIndexPath& path : picked)
        if (!grid->dataSource()->selectedIndexPaths().contains(path))
            QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, grid->rectForItemAtIndexPath(path).center().toPoint());
    ASSERT_EQ(grid->dataSource()->selectedIndexPaths().size(), 2);
    const auto first = editor->slideAtIndexPath({0, 0});
    const auto second = editor->slideAtIndexPath({0, 1});
    const auto third = editor->slideAtIndexPath({0, 2});
    const QColor before = third->backgroundColor();
    const QColor firstBefore = first->backgroundColor();

    apply = sponsorsItem();
    ASSERT_TRUE(apply && apply->isEnabled()) << apply->toolTip().toStdString();
    auto* menu = qobject_cast<QMenu*>(apply->parent());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(apply).center());
    TSTestSupport::processEventsFor(10);
    auto sponsorText = [](const std::shared_ptr<TSDisplaySlide>& slide) -> std::shared_ptr<TSTextElement> {
        for (const auto& element : slide->displayElements())
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(element))
                if (text->displayName() == QLatin1String("Sponsor"))
                    return text;
        return nullptr;
    };
    for (const auto& slide : {first, second}) {
        EXPECT_EQ(slide->backgroundColor(), QColor(Qt::darkBlue));
        ASSERT_TRUE(sponsorText(slide));
        EXPECT_EQ(sponsorText(slide)->text(), QStringLiteral(" ")) << "a template gives its texts' look, not their words";
    }
    EXPECT_NE(sponsorText(first), sponsorText(second)) << "each slide has elements of its own";
    EXPECT_EQ(third->backgroundColor(), before) << "a slide not selected is left alone";
    // One step undoes it on both slides.
    document->undoManager()->undo();
    EXPECT_EQ(first->backgroundColor(), firstBefore);
    EXPECT_EQ(firstBefore, QColor(Qt::darkGreen));
    EXPECT_FALSE(sponsorText(first));
    EXPECT_FALSE(sponsorText(second));
    delegate.applicationWillTerminate();
    QFile::remove(folder + QStringLiteral("/Sponsors.tiv6Template"));
}

namespace {
class TSSlideInspectorTest : public TSInspectorWindowTest {
protected:
    static QStringList rowNames(const TSInspectorController* inspector)
    {
        QStringList names;
        const QAbstractItemModel* model = inspector->contentsTable()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->data(model->index(row, 0), Qt::DisplayRole).toString());
        return names;
    }
    // What the window shows of a rectangle of the layout view, as the
    // backing store holds it.
    static QImage shown(QWidget* view, const QRect& rect)
    {
        QWidget* window = view->window();
        const QRect inWindow(view->mapTo(window, rect.topLeft()), rect.size());
        return window->screen()->grabWindow(window->winId(), inWindow.x(), inWindow.y(), inWindow.width(), inWindow.height()).toImage();
    }
};
} // namespace

// The Slide page's Elements list names every element: a shape and a new text
// by their kind, a text by its words as soon as they are typed; a hot key
// typed there is the slide's and shows on its tile while the field still has
// the keyboard.
TEST_F(TSSlideInspectorTest, TheElementsListNamesEveryElementOfTheSlide)
{
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    TSInspectorController* inspector = editor->inspectorController();
    TSGraphicView* canvas = editor->canvasView();
    const auto slide = editor->editingSlide();
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::SlidePage), Qt::LeftButton);
    ASSERT_TRUE(inspector->contentsTable()->isVisible());

    // A shape, then a text, from the tool buttons; a click beside them ends
    // the text's editing.
    editor->toolButton(TSEditorController::ShapeTool)->click();
    TSTestSupport::processEventsFor(5);
    editor->toolButton(TSEditorController::TextTool)->click();
    TSTestSupport::processEventsFor(5);
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().value(0));
    auto shape = std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().value(1));
    ASSERT_TRUE(text && shape && !std::dynamic_pointer_cast<TSTextElement>(shape));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return rowNames(inspector).size() == slide->displayElements().size(); }));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return rowNames(inspector).value(0) == QLatin1String("Text"); }))
        << rowNames(inspector).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(rowNames(inspector).value(1), QStringLiteral("Shape"));
    for (const QString& name : rowNames(inspector)) {
        EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_NE(name, QStringLiteral("None"));
    }

    // Words typed into the text name its row when the editing ends.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(text->bounds()).center().toPoint());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView() && canvas->editingGraphic() == text; }));
    QTest::keyClicks(canvas->editingView(), QStringLiteral("HOME"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return rowNames(inspector).value(0) == QLatin1String("HOME"); }))
        << rowNames(inspector).join(QStringLiteral(", ")).toStdString();

    // The hot key: typed into its field, the slide has it and its tile shows
    // the badge, the field keeping the keyboard.
    auto* hotKey = inspector->view()->findChild<QLineEdit*>(QStringLiteral("slideHotKeyField"));
    ASSERT_TRUE(hotKey && hotKey->isVisible());
    QTest::mouseClick(hotKey, Qt::LeftButton);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return hotKey->hasFocus(); }));
    hotKey->selectAll();
    QTest::keyClick(hotKey, Qt::Key_Backspace);
    TSTestSupport::processEventsFor(20);
    ASSERT_TRUE(slide->hotKey().isEmpty());
    auto* grid = editor->layoutView();
    ASSERT_FALSE(editor->selectedIndexPaths().isEmpty());
    const QRect tile = grid->rectForItemAtIndexPath(editor->selectedIndexPaths().first()).toAlignedRect();
    ASSERT_FALSE(tile.isEmpty());
    const QRect badge(tile.topLeft(), QSize(std::min(tile.width(), 40), std::min(tile.height(), 40)));
    TSTestSupport::processEventsFor(20);
    const QImage before = shown(grid, badge);
    QTest::keyClicks(hotKey, QStringLiteral("h"));
    EXPECT_EQ(slide->hotKey(), QStringLiteral("h"));
    EXPECT_TRUE(hotKey->hasFocus());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shown(grid, badge) != before; }, 3000))
        << "the tile's badge did not show while the field has the keyboard";
    delegate.applicationWillTerminate();
}

// The Elements list's names after the editor is left (the file written) and
// the program started again: an unnamed shape and picture still by their
// kind, a text by its words, a data-linked text by its key; in the file the
// unnamed ones keep the name they are written with.
TEST_F(TSSlideInspectorTest, TheElementsListNamesSurviveASaveAndARestart)
{
    QString path;
    QString slideUUID;
    const QTemporaryDir pictures;
    const QStringList expected{QStringLiteral("teamOneScore"), QStringLiteral("HELLO WORLD"), QStringLiteral("Image"),
                               QStringLiteral("Shape")};
    {
        TSAppDelegate delegate(&dialogs);
        TSEditorController* editor = openOverlayEditor(delegate);
        ASSERT_TRUE(editor);
        TSInspectorController* inspector = editor->inspectorController();
        TSGraphicView* canvas = editor->canvasView();
        const auto slide = editor->editingSlide();
        ASSERT_TRUE(slide->displayElements().isEmpty());
        slideUUID = slide->UUID();
        QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::SlidePage), Qt::LeftButton);
        const QPoint beside = canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint();

        // A shape and a picture from their tools, a text with words, and a
        // text bound to the home score from the data-link menu.
        editor->toolButton(TSEditorController::ShapeTool)->click();
        TSTestSupport::processEventsFor(5);
        ASSERT_TRUE(pictures.isValid());
        const QString picture = pictures.filePath(QStringLiteral("crest.png"));
        QImage crest(64, 48, QImage::Format_RGB32);
        crest.fill(Qt::darkGreen);
        ASSERT_TRUE(crest.save(picture));
        editor->setMediaFileChooser([&](const QString&, const QStringList&) { return picture; });
        editor->toolButton(TSEditorController::ImageTool)->click();
        TSTestSupport::processEventsFor(5);
        ASSERT_EQ(slide->displayElements().size(), 2) << "the picture tool added the chosen picture";
        for (const char* words : {"HELLO WORLD", "0"}) {
            editor->toolButton(TSEditorController::TextTool)->click();
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView(); }));
            QTest::keyClicks(canvas->editingView(), QString::fromLatin1(words));
            QTest::mouseClick(canvas, Qt::LeftButton, {}, beside);
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !canvas->editingView(); }));
        }
        ASSERT_EQ(slide->displayElements().size(), 4);
        auto linked = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().value(0));
        ASSERT_TRUE(linked);
        auto* homeScore = [&]() -> QAction* {
            std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
                for (QAction* item : menu->actions()) {
                    if (item->menu()) {
                        if (QAction* found = find(item->menu()))
                            return found;
                    } else if (item->data().toString() == QLatin1String("teamOneScore")) {
                        return item;
                    }
                }
                return nullptr;
            };
            return find(editor->dataLinkMenu());
        }();
        ASSERT_TRUE(homeScore) << "the basketball cue's keys are in the menu";
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(linked->bounds()).center().toPoint());
        ASSERT_EQ(canvas->selectedGraphics().size(), 1);
        homeScore->trigger();
        ASSERT_EQ(linked->storedDisplayName(), QStringLiteral("teamOneScore"));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return rowNames(inspector) == expected; }))
            << rowNames(inspector).join(QStringLiteral(", ")).toStdString();

        // Window > Editor: the editor is left and the file written.
        ASSERT_TRUE(editor->editedDocument());
        path = editor->editedDocument()->fileURL();
        ASSERT_FALSE(path.isEmpty());
        delegate.action(QStringLiteral("toggleEditor"))->trigger();
        TSTestSupport::processEventsFor(10);
        ASSERT_FALSE(editor->editingSlide());
        delegate.applicationWillTerminate();
    }

    // The file read back: the unnamed shape and picture carry the name an
    // unnamed element is written with, the texts theirs.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString xml = QString::fromUtf8(file.readAll());
    for (const char* element : {"TSShapeElement", "TSImageElement"}) {
        const QRegularExpression written(QStringLiteral("<%1 [^>]*displayName=\"([^\"]*)\"").arg(QLatin1String(element)));
        const QRegularExpressionMatch match = written.match(xml);
        ASSERT_TRUE(match.hasMatch()) << element;
        EXPECT_EQ(match.captured(1), QStringLiteral("None")) << element;
    }
    EXPECT_TRUE(xml.contains(QStringLiteral("displayName=\"teamOneScore\"")));

    // A restart (the sport comes back by itself): the same slide lists the
    // same names.
    TSAppDelegate delegate(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
    delegate.window()->resize(1600, 1000);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    delegate.action(QStringLiteral("openLiveData"))->trigger();
    auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
    ASSERT_TRUE(edit);
    edit->click();
    TSTestSupport::processEventsFor(20);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingSlide());
    const auto slide = editor->editingSlide();
    ASSERT_EQ(slide->UUID(), slideUUID);
    ASSERT_EQ(slide->displayElements().size(), 4);
    TSInspectorController* inspector = editor->inspectorController();
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::SlidePage), Qt::LeftButton);
    ASSERT_TRUE(inspector->contentsTable()->isVisible());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return rowNames(inspector) == expected; }))
        << rowNames(inspector).join(QStringLiteral(", ")).toStdString();
    // An element named "None" is an unnamed one.
    slide->displayElements().value(1)->setDisplayName(QStringLiteral("None"));
    EXPECT_EQ(rowNames(inspector).value(1), QStringLiteral("HELLO WORLD"));
    delegate.applicationWillTerminate();
}

// Two texts selected on the canvas: the Text page's Underline and centre
// buttons change both through the canvas, each in one undo step.
TEST_F(TSSlideInspectorTest, TheTextPageChangesEverySelectedText)
{
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    TSInspectorController* inspector = editor->inspectorController();
    TSGraphicView* canvas = editor->canvasView();
    const auto slide = editor->editingSlide();
    QList<std::shared_ptr<TSTextElement>> texts;
    for (const char* words : {"HOME", "GUESTS"}) {
        editor->toolButton(TSEditorController::TextTool)->click();
        TSTestSupport::processEventsFor(5);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView(); }));
        QTest::keyClicks(canvas->editingView(), QString::fromLatin1(words));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint());
        auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().value(0));
        ASSERT_TRUE(text && text->textStorage().string() == QLatin1String(words));
        text->setBounds(QRectF(100, texts.isEmpty() ? 100 : 400, 600, 150));
        texts.append(text);
    }
    TSUndoManager* undo = canvas->undoManager();
    ASSERT_TRUE(undo);
    // Ctrl+A on the canvas selects both.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    TSTestSupport::processEventsFor(20);
    ASSERT_GE(canvas->selectionIndexes().count(), 2);
    canvas->setSelectionIndexes(TSIndexSet::fromRange(0, 2));
    TSTestSupport::processEventsFor(20);
    QTest::mouseClick(inspector->pageSelectorCell(TSInspectorController::TextPage), Qt::LeftButton);
    ASSERT_TRUE(inspector->underlineButton()->isEnabled());
    const qsizetype steps = undo->undoCount();
    QTest::mouseClick(inspector->underlineButton(), Qt::LeftButton);
    TSTestSupport::processEventsFor(20);
    for (const auto& text : texts)
        EXPECT_EQ(text->textStorage().attributeAtIndex(TSTextAttributeName::underlineStyle, 0).toInt(), 1)
            << text->textStorage().string().toStdString();
    EXPECT_EQ(undo->undoCount(), steps + 1);
    auto* centre = inspector->view()->findChild<QAbstractButton*>(QStringLiteral("alignCenterSegment"));
    ASSERT_TRUE(centre);
    QTest::mouseClick(centre, Qt::LeftButton);
    TSTestSupport::processEventsFor(20);
    for (const auto& text : texts)
        EXPECT_EQ(text->textStorage().attributeAtIndex(TSTextAttributeName::paragraphStyle, 0).value<TSParagraphStyle>().alignment,
                  TSTextAlignment::Center);
    EXPECT_EQ(undo->undoCount(), steps + 2);
    undo->undo();
    undo->undo();
    for (const auto& text : texts)
        EXPECT_EQ(text->textStorage().attributeAtIndex(TSTextAttributeName::underlineStyle, 0).toInt(), 0);
    delegate.applicationWillTerminate();
}
