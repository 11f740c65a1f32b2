// A text linked to the game from the editor's Data Link menu, with real
// clicks on an X server: the canvas shows it at once.
#include "TSPointerAppSupport.h"

#include <QFile>
#include <QTimer>
#include <QToolButton>

#include "TSDisplaySlide.h"
#include "TSDocumentLayoutView.h"
#include "TSGraphicView.h"
#include "TSModuleLayoutController.h"
#include "TSTextElement.h"

class TSEditorCanvasTest : public TSPointerAppTest {
protected:
    // The Data Link menu's item of that key and the submenu it is in.
    static QAction* dataLinkItem(QMenu* menu, const QString& key, QMenu** in)
    {
        for (QAction* item : menu->actions()) {
            if (item->menu()) {
                if (QAction* inner = dataLinkItem(item->menu(), key, in))
                    return inner;
            } else if (item->data().toString() == key) {
                *in = menu;
                return item;
            }
        }
        return nullptr;
    }
    static QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
};

// A new text linked to the home score from the Data Link menu shows on the
// canvas from the moment its editing ends: its placeholder while it holds
// no word of its own, also when only spaces were typed over it, never
// nothing; the slide's own text is left as it is. Shown from the overlay's
// tile, only the output's copy is bound: the canvas keeps the placeholder
// and the saved file holds no binding or token.
TEST_F(TSEditorCanvasTest, ALinkedTextShowsItsValueOnTheCanvasAtOnce)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    TSGraphicView* canvas = editor->canvasView();
    const auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);
    const qsizetype before = slide->displayElements().size();
    ASSERT_TRUE(TSXPointer::click(centreOf(editor->toolButton(TSEditorController::TextTool))));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return slide->displayElements().size() == before + 1; }));
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().value(0));
    ASSERT_TRUE(text);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView() && canvas->editingView()->hasFocus(); }));

    // Data Link > Home > Score, clicked while the new text is edited.
    auto* link = editor->backgroundView()->findChild<QToolButton*>(QStringLiteral("liveDataPopUpButton"));
    ASSERT_TRUE(link && link->isVisible());
    QMenu* menu = editor->dataLinkMenu();
    QMenu* home = nullptr;
    QAction* score = dataLinkItem(menu, QStringLiteral("teamOneScore"), &home);
    ASSERT_TRUE(score && home) << "no Home > Score in the Data Link menu";
    // The button's menu runs its own event loop: Home and Score are clicked
    // from inside it once it shows.
    bool chosen = false;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!menu->isVisible())
            return;
        driver.stop();
        if (home != menu) {
            TSXPointer::click(menu->mapToGlobal(menu->actionGeometry(home->menuAction()).center()));
            if (!TSTestSupport::waitUntil([&] { return home->isVisible(); }, 3000)) {
                menu->close();
                return;
            }
        }
        chosen = TSXPointer::click(home->mapToGlobal(home->actionGeometry(score).center()));
    });
    driver.start();
    ASSERT_TRUE(TSXPointer::click(centreOf(link)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !menu->isVisible(); }, 5000));
    ASSERT_TRUE(chosen) << "Home > Score was not clicked";
    EXPECT_EQ(text->storedDisplayName(), QStringLiteral("teamOneScore"));

    // Spaces typed over it, then a click beside it: the canvas shows the
    // placeholder where the text is, the text keeps what was typed.
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TSXPointer::type(QStringLiteral("   ")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return text->textStorage().string() == QLatin1String("   "); }, 5000))
        << "\"" << text->textStorage().string().toStdString() << "\"";
    const QPoint empty = canvas->mapToGlobal(canvas->widgetRectForSlideRect(QRectF(20, 20, 0, 0)).topLeft().toPoint());
    ASSERT_TRUE(TSXPointer::click(empty));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !canvas->editingView(); }));
    EXPECT_EQ(text->textStorage().string(), QStringLiteral("   "));
    // The text's place on the screen holds light pixels of the placeholder
    // on the dark slide.
    const QRect place(canvas->mapToGlobal(canvas->widgetRectForSlideRect(text->bounds()).toAlignedRect().topLeft()),
                      canvas->widgetRectForSlideRect(text->bounds()).toAlignedRect().size());
    auto lightPixels = [&] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
        int light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                light += qGray(shot.pixel(x, y)) > 160;
        return light;
    };
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return lightPixels() > 20; }, 3000))
        << "the linked text is nothing on the canvas (" << lightPixels() << " light pixels)";

    // The overlay's tile clicked with the editor left: the output shows a
    // bound copy, the slide's own text gets no binding and no token.
    const auto overlay = delegate.overlayWindowController();
    const auto document = overlay->document();
    // Window > Editor goes back to the overlay that opened the editor.
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return overlay->layoutView() && overlay->layoutView()->isVisible(); }))
        << "the overlay's tiles did not show";
    document->undoManager()->removeAllActions();
    const TSIndexPath first{0, 0};
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return overlay->slideAtIndexPath(first) == slide; }));
    const QRect tile = overlay->layoutView()->rectForItemAtIndexPath(first).toAlignedRect();
    ASSERT_TRUE(TSXPointer::click(overlay->layoutView()->mapToGlobal(tile.center())));
    const auto& shown = overlay->moduleLayoutController()->activeSlides();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return shown.size() == 1; }, 5000)) << "the tile's slide did not go up";
    ASSERT_NE(shown.first(), slide);
    auto shownText = std::dynamic_pointer_cast<TSTextElement>(shown.first()->displayElements().value(0));
    ASSERT_TRUE(shownText && shownText != text);
    EXPECT_FALSE(shownText->dynamicProperties().isEmpty()) << "the output's copy is not bound to the score";
    EXPECT_EQ(text->textStorage().string(), QStringLiteral("   "));
    EXPECT_TRUE(text->dynamicProperties().isEmpty());
    EXPECT_FALSE(document->undoManager()->canUndo()) << document->undoManager()->undoActionName().toStdString();

    // Back in the editor: the canvas still shows the placeholder.
    ASSERT_EQ(openOverlayEditor(delegate), editor);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->editingSlide() == slide; }));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return lightPixels() > 20; }, 3000))
        << "the linked text is nothing on the canvas after the trigger (" << lightPixels() << " light pixels)";

    // The saved file holds the text as typed, with its link and no binding.
    TSError error;
    ASSERT_TRUE(document->saveDocument(&error)) << error.localizedDescription().toStdString();
    QFile file(document->fileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("TStokenTS"));
    auto stored = std::dynamic_pointer_cast<TSPresentationDocument>(
        TivDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(
            document->fileURL(), TSPresentationDocumentType, &error));
    ASSERT_TRUE(stored) << error.localizedDescription().toStdString();
    std::shared_ptr<TSTextElement> storedText;
    for (const auto& s : stored->allSlides())
        if (s->UUID() == slide->UUID())
            storedText = std::dynamic_pointer_cast<TSTextElement>(s->displayElements().value(0));
    ASSERT_TRUE(storedText);
    EXPECT_EQ(storedText->textStorage().string(), QStringLiteral("   "));
    EXPECT_EQ(storedText->storedDisplayName(), QStringLiteral("teamOneScore"));
    EXPECT_TRUE(storedText->dynamicProperties().isEmpty());
    delegate.applicationWillTerminate();
}

// Ctrl+Z and Ctrl+Shift+Z typed with the Slide page's Label field focused:
// an applied label is taken back and brought again (the field showing the
// slide's label), typing not applied yet is undone and redone in the field.
class TSSlideLabelKeys : public TSPointerAppTest {};

TEST_F(TSSlideLabelKeys, CtrlZAndCtrlShiftZInTheLabelFieldUndoAndRedo)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    const auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);
    TSUndoManager* undo = delegate.overlayWindowController()->document()->undoManager();
    TSInspectorController* inspector = editor->inspectorController();
    QAbstractButton* page = inspector->pageSelectorCell(TSInspectorController::SlidePage);
    ASSERT_TRUE(TSXPointer::click(page->mapToGlobal(QPoint(4, 4))));
    auto* field = inspector->view()->findChild<QComboBox*>(QStringLiteral("slideLabelField"));
    ASSERT_TRUE(field && field->isVisible() && field->lineEdit());
    const QString before = slide->label();
    undo->removeAllActions();
    auto key = [](const char* name) {
        ASSERT_TRUE(TSXPointer::key(QString::fromLatin1(name))) << name;
        TSTestSupport::processEventsFor(50);
    };
    ASSERT_TRUE(TSXPointer::click(field->mapToGlobal(field->lineEdit()->geometry().center())));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    key("ctrl+a");
    ASSERT_TRUE(TSXPointer::type(QStringLiteral("Halftime")));
    key("Return");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return slide->label() == QLatin1String("Halftime"); }));
    ASSERT_TRUE(field->lineEdit()->hasFocus());

    // The applied label: Ctrl+Z takes it back, Ctrl+Shift+Z brings it again,
    // the field following the slide each time and keeping the keyboard.
    key("ctrl+z");
    EXPECT_EQ(slide->label(), before);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return field->currentText() == before; })) << field->currentText().toStdString();
    key("ctrl+shift+z");
    EXPECT_EQ(slide->label(), QStringLiteral("Halftime"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return field->currentText() == QLatin1String("Halftime"); }))
        << field->currentText().toStdString();
    EXPECT_TRUE(field->lineEdit()->hasFocus());

    // Typing not applied yet: the keys work in the field, the slide keeps its label.
    ASSERT_TRUE(TSXPointer::type(QStringLiteral(" 2")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->currentText() == QLatin1String("Halftime 2"); }));
    key("ctrl+z");
    EXPECT_NE(field->currentText(), QStringLiteral("Halftime 2"));
    EXPECT_EQ(slide->label(), QStringLiteral("Halftime"));
    key("ctrl+shift+z");
    EXPECT_EQ(field->currentText(), QStringLiteral("Halftime 2"));
    EXPECT_EQ(slide->label(), QStringLiteral("Halftime"));
    key("Return");
    EXPECT_EQ(slide->label(), QStringLiteral("Halftime 2"));
    key("ctrl+z");
    EXPECT_EQ(slide->label(), QStringLiteral("Halftime"));
    delegate.applicationWillTerminate();
}
