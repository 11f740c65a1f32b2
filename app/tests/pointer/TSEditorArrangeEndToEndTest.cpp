// The editor's selection and arrangement commands on an X server: Ctrl+A on
// the canvas selects every element (in a text being edited it selects the
// text's characters), Edit > Deselect All and the canvas's context menu,
// Edit > Align > Make Natural Size with its undo, and the Format menu's text
// commands passed on to the selected texts only.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSGraphicView.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSShapeElement.h"

class TSEditorArrangeEndToEnd : public TSPointerCanvasTest {
protected:
    // Clicks the menu bar's menu that holds the item, the submenu on the way
    // when there is one, then the item. False, with the reason, when it cannot be.
    static bool clickMenuItem(TSAppDelegate& delegate, const QString& name, QString* why)
    {
        QMenuBar* bar = delegate.window()->menuBar();
        QAction* item = delegate.action(name);
        QAction* top = nullptr;
        QMenu* submenu = nullptr;
        for (QAction* entry : bar->actions()) {
            if (!entry->menu())
                continue;
            if (entry->menu()->actions().contains(item))
                top = entry;
            for (QAction* inner : entry->menu()->actions())
                if (inner->menu() && inner->menu()->actions().contains(item)) {
                    top = entry;
                    submenu = inner->menu();
                }
        }
        if (!item || !top) {
            *why = QStringLiteral("no menu with ") + name;
            return false;
        }
        if (!TSXPointer::click(bar->mapToGlobal(bar->actionGeometry(top).center())))
            return false;
        QMenu* menu = top->menu();
        if (!TSTestSupport::waitUntil([&] { return menu->isVisible(); }, 3000)) {
            *why = top->text() + QStringLiteral(" did not open");
            return false;
        }
        TSTestSupport::processEventsFor(50);
        if (submenu) {
            if (!TSXPointer::click(menu->mapToGlobal(menu->actionGeometry(submenu->menuAction()).center())))
                return false;
            if (!TSTestSupport::waitUntil([&] { return submenu->isVisible(); }, 3000)) {
                *why = submenu->title() + QStringLiteral(" did not open");
                return false;
            }
            TSTestSupport::processEventsFor(50);
            menu = submenu;
        }
        if (!item->isEnabled()) {
            *why = item->text() + QStringLiteral(" is disabled: ") + item->toolTip();
            for (QMenu* open : {submenu, top->menu()})
                if (open)
                    open->close();
            return false;
        }
        return TSXPointer::click(menu->mapToGlobal(menu->actionGeometry(item).center()));
    }
    void clickMenu(TSAppDelegate& delegate, const char* item)
    {
        QString why;
        ASSERT_TRUE(clickMenuItem(delegate, QString::fromLatin1(item), &why)) << why.toStdString();
        TSTestSupport::processEventsFor(50);
    }
    // A right click on an empty place of the canvas, then the context menu's item.
    void clickContextItem(const QPoint& at, const char* name)
    {
        ASSERT_TRUE(TSXPointer::run(TSXPointer::moveTo(at) << QStringLiteral("click") << QStringLiteral("3")));
        QMenu* context = canvas->contextMenu();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return context->isVisible(); }, 3000)) << "the canvas's context menu did not open";
        QAction* item = context->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(item && item->isEnabled()) << name;
        ASSERT_TRUE(TSXPointer::click(context->mapToGlobal(context->actionGeometry(item).center())));
        TSTestSupport::processEventsFor(50);
    }
    static int underlineOf(const std::shared_ptr<TSTextElement>& text)
    {
        return text->textStorage().attributeAtIndex(TSTextAttributeName::underlineStyle, 0).toInt();
    }

};

TEST_F(TSEditorArrangeEndToEnd, SelectAllDeselectAllAndNaturalSizeFromTheMenuAndTheKeys)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    // A title, a wide box and a picture, on the left half of the slide.
    slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Game"));
    const auto title = whiteText(QStringLiteral("HOME"), QRectF(100, 100, 600, 120), 60);
    auto box = std::make_shared<TSShapeElement>();
    box->setBounds(QRectF(100, 400, 400, 150));
    box->setDrawingFill(true);
    box->setFillColor(Qt::red);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString picturePath = folder.filePath(QStringLiteral("Sponsor.png"));
    ASSERT_TRUE(picture.save(picturePath));
    auto image = std::make_shared<TSImageElement>();
    image->setSource(QUrl::fromLocalFile(picturePath));
    image->setBounds(QRectF(100, 700, 300, 200));
    for (const auto& element : TSDisplaySlide::ElementList{image, box, title})
        slide->addElement(element);
    TSEditorController* editor = editOverlaySlide(delegate, slide);
    ASSERT_TRUE(editor);
    canvas = editor->canvasView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    TSUndoManager* undo = delegate.overlayWindowController()->document()->undoManager();
    const QPoint empty = canvas->mapToGlobal(canvas->widgetRectForSlideRect(QRectF(1500, 300, 0, 0)).topLeft().toPoint());
    const auto all = QList<std::shared_ptr<TSDisplayElement>>{title, box, image};
    const QList<std::shared_ptr<TSDisplayElement>> none;

    // Ctrl+A with the canvas's keyboard selects every element; Deselect All
    // from the Edit menu none.
    ASSERT_TRUE(TSXPointer::click(empty));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->hasFocus(); })) << "the canvas did not take the keyboard";
    EXPECT_EQ(selected(), none);
    key("ctrl+a");
    EXPECT_EQ(selected(), all);
    EXPECT_EQ(editor->elementArrayController()->selectionIndexes().count(), 3);
    clickMenu(delegate, "deselectAll");
    EXPECT_EQ(selected(), none);
    // Edit > Select All, then the context menu's Deselect All and Select All.
    clickMenu(delegate, "selectAll");
    EXPECT_EQ(selected(), all);
    clickContextItem(empty, "deselectAll");
    EXPECT_EQ(selected(), none);
    clickContextItem(empty, "selectAll");
    EXPECT_EQ(selected(), all);
    key("ctrl+shift+a");
    EXPECT_EQ(selected(), none);

    // Make Natural Size is there for the wide box only: the box becomes
    // square on its shorter side; Ctrl+Z gives it its width back.
    {
        QString why;
        EXPECT_FALSE(clickMenuItem(delegate, QStringLiteral("makeNaturalSize"), &why)) << "enabled with nothing selected";
        TSTestSupport::processEventsFor(50);
    }
    undo->removeAllActions();
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(box)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{box}; }));
    clickMenu(delegate, "makeNaturalSize");
    EXPECT_EQ(box->bounds(), QRectF(100, 400, 150, 150));
    EXPECT_EQ(undo->undoActionName(), TSLocalized::L(QStringLiteral("TS_NATURAL_SIZE")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->hasFocus(); }));
    key("ctrl+z");
    EXPECT_EQ(box->bounds(), QRectF(100, 400, 400, 150));
    key("ctrl+shift+z");
    EXPECT_EQ(box->bounds(), QRectF(100, 400, 150, 150));
    key("ctrl+z");
    EXPECT_EQ(box->bounds(), QRectF(100, 400, 400, 150));

    // In a text being edited Ctrl+A selects the text's characters and the
    // elements' selection stays; Escape ends the editing.
    ASSERT_TRUE(TSXPointer::doubleClick(globalCentreOf(title)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingGraphic() == title && canvas->editingView(); }))
        << "the title is not edited";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView()->hasFocus(); }));
    auto* textView = qobject_cast<TSColorwellFriendlyTextView*>(canvas->editingView());
    ASSERT_TRUE(textView);
    key("End");
    EXPECT_FALSE(delegate.action(QStringLiteral("selectAll"))->isEnabled()) << "Select All takes the text's Ctrl+A";
    key("ctrl+a");
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{title});
    EXPECT_EQ(textView->selectedRanges().value(0).location, 0);
    EXPECT_EQ(textView->selectedRanges().value(0).length, title->textStorage().length());
    key("Escape");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !canvas->editingView() && canvas->hasFocus(); }));
    EXPECT_EQ(title->textStorage().string(), QStringLiteral("HOME"));

    // A text and the picture selected: Format > Underline underlines the
    // text, the picture takes no text attribute; one Ctrl+Z takes it back.
    const QString pictureBefore = image->tsXMLElement().xmlString();
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(title)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{title}; }));
    ASSERT_TRUE(TSXPointer::run(TSXPointer::moveTo(globalCentreOf(image))
                                << QStringLiteral("keydown") << QStringLiteral("shift") << QStringLiteral("click")
                                << QStringLiteral("1") << QStringLiteral("keyup") << QStringLiteral("shift")));
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{title, image}; }))
        << "selected: " << canvas->selectionIndexes().count();
    ASSERT_EQ(underlineOf(title), 0);
    undo->removeAllActions();
    clickMenu(delegate, "formatUnderline");
    EXPECT_EQ(underlineOf(title), 1);
    EXPECT_EQ(image->tsXMLElement().xmlString(), pictureBefore);
    EXPECT_EQ(undo->undoCount(), 1);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->hasFocus(); }));
    key("ctrl+z");
    EXPECT_EQ(underlineOf(title), 0);
    // Format > Center: the text only again.
    clickMenu(delegate, "formatAlignCenter");
    EXPECT_EQ(title->textStorage().attributeAtIndex(TSTextAttributeName::paragraphStyle, 0).value<TSParagraphStyle>().alignment,
              TSTextAlignment::Center);
    EXPECT_EQ(image->tsXMLElement().xmlString(), pictureBefore);
    delegate.applicationWillTerminate();
}
