// The editor's selection and arrangement commands on an X server: Ctrl+A on
// the canvas selects every element (in a text being edited it selects the
// text's characters), Edit > Deselect All and the canvas's context menu,
// Edit > Align > Make Natural Size with its undo, and the Format menu's text
// commands passed on to the selected texts only.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "TSColorwellFriendlyTextView.h"
#include "inspector/TSInspectorController.h"
#include "TSRTF.h"
#include "TSDisplaySlide.h"
#include "TSGraphicView.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSShapeElement.h"
#include "TSScrollViews.h"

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
    // A place of the grey area around the slide (the canvas's scroll view
    // outside the canvas), on the screen; made there when the slide fills
    // the view.
    QPoint aroundTheSlide() const
    {
        QWidget* viewport = canvas->parentWidget();
        auto* scroll = viewport ? qobject_cast<TSMagnifyingScrollView*>(viewport->parentWidget()) : nullptr;
        if (!scroll)
            return {};
        if (viewport->width() - canvas->geometry().right() < 40 && viewport->height() - canvas->geometry().bottom() < 40)
            scroll->setMagnification(scroll->magnification() * 0.7);
        TSTestSupport::processEventsFor(50);
        const QRect slide = canvas->geometry();
        if (viewport->width() - slide.right() >= 40)
            return viewport->mapToGlobal(QPoint((slide.right() + viewport->width()) / 2, std::min(slide.center().y(), viewport->height() / 2)));
        return viewport->mapToGlobal(QPoint(std::min(slide.center().x(), viewport->width() / 2), (slide.bottom() + viewport->height()) / 2));
    }
    // A shipped template's text: its RTF names the face "DejaVuSans-Bold".
    static std::shared_ptr<TSTextElement> templateText(const QString& text, const QRectF& bounds)
    {
        TSAttributedString string;
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil"
                               "\\fcharset0 DejaVuSans-Bold;}\n{\\colortbl;\\red190\\green200\\blue215;}\n\\pard\\pardeftab720\\qc"
                               "\\partightenfactor0\n\\f0\\b\\fs68 \\cf1 " + text.toUtf8() + "}";
        if (!TSRTF::read(rtf, &string))
            return nullptr;
        auto element = std::make_shared<TSTextElement>();
        element->setBounds(bounds);
        element->setTextStorage(string);
        return element;
    }
    static QFont fontOf(const std::shared_ptr<TSTextElement>& text)
    {
        return text->textStorage().attributeAtIndex(TSTextAttributeName::font, 0).value<QFont>();
    }
    // The screen's pixels of a widget.
    static QImage onScreen(QWidget* widget)
    {
        const QPoint at = widget->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage().convertToFormat(QImage::Format_RGB32);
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

// After a click on the grey area around the slide the canvas has the keyboard
// and nothing is selected: Ctrl+A and Edit > Select All select every element.
// A click on the slide's empty foot deselects too. In a text being edited,
// Edit > Select All does what Ctrl+A does there: the text's characters.
TEST_F(TSEditorArrangeEndToEnd, SelectAllAfterAClickAroundTheSlideAndInsideAnEditedText)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Game"));
    const auto title = whiteText(QStringLiteral("HOME"), QRectF(100, 100, 600, 120), 60);
    auto box = std::make_shared<TSShapeElement>();
    box->setBounds(QRectF(100, 400, 400, 150));
    box->setDrawingFill(true);
    box->setFillColor(Qt::red);
    for (const auto& element : TSDisplaySlide::ElementList{box, title})
        slide->addElement(element);
    TSEditorController* editor = editOverlaySlide(delegate, slide);
    ASSERT_TRUE(editor);
    canvas = editor->canvasView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    const auto all = QList<std::shared_ptr<TSDisplayElement>>{title, box};
    const QList<std::shared_ptr<TSDisplayElement>> none;
    QAction* selectAll = delegate.action(QStringLiteral("selectAll"));
    ASSERT_TRUE(selectAll);
    const QPoint grey = aroundTheSlide();
    ASSERT_FALSE(grey.isNull()) << "no grey area around the slide";
    ASSERT_FALSE(canvas->rect().contains(canvas->mapFromGlobal(grey)));

    // A selected box, then a click around the slide: nothing selected, the
    // canvas has the keyboard; Ctrl+A selects everything.
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(box)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{box}; }));
    ASSERT_TRUE(TSXPointer::click(grey));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return selected() == none; })) << "the click around the slide deselects";
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return canvas->hasFocus(); })) << "the canvas has the keyboard";
    key("ctrl+a");
    EXPECT_EQ(selected(), all);
    // Again, with Edit > Select All.
    ASSERT_TRUE(TSXPointer::click(grey));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == none; }));
    clickMenu(delegate, "selectAll");
    EXPECT_EQ(selected(), all);

    // The slide's empty foot, and the band below the slide: a click there deselects.
    const QPoint foot = canvas->mapToGlobal(canvas->widgetRectForSlideRect(QRectF(960, 1040, 0, 0)).topLeft().toPoint());
    ASSERT_TRUE(TSXPointer::click(foot));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return selected() == none; })) << "a click on the slide's empty foot deselects";
    QWidget* viewport = canvas->parentWidget();
    if (viewport->height() - canvas->geometry().bottom() > 20) {
        key("ctrl+a");
        ASSERT_EQ(selected(), all);
        ASSERT_TRUE(TSXPointer::click(viewport->mapToGlobal(QPoint(canvas->geometry().center().x(), canvas->geometry().bottom() + 10))));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return selected() == none; })) << "a click on the band below the slide deselects";
    }

    // In the title being edited: Edit > Select All selects its characters,
    // the elements' selection stays.
    ASSERT_TRUE(TSXPointer::doubleClick(globalCentreOf(title)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingGraphic() == title && canvas->editingView(); }));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingView()->hasFocus(); }));
    auto* textView = qobject_cast<TSColorwellFriendlyTextView*>(canvas->editingView());
    ASSERT_TRUE(textView);
    key("End");
    ASSERT_EQ(textView->selectedRanges().value(0).length, 0);
    clickMenu(delegate, "selectAll");
    EXPECT_EQ(textView->selectedRanges().value(0).location, 0);
    EXPECT_EQ(textView->selectedRanges().value(0).length, title->textStorage().length());
    EXPECT_EQ(canvas->editingGraphic(), title) << "still edited";
    EXPECT_EQ(selected(), QList<std::shared_ptr<TSDisplayElement>>{title});
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return textView->hasFocus(); }));
    key("Escape");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !canvas->editingView(); }));
    // Around the slide the editing has ended: Select All selects the elements.
    ASSERT_TRUE(TSXPointer::click(grey));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == none && canvas->hasFocus(); }));
    key("ctrl+a");
    EXPECT_EQ(selected(), all);
    EXPECT_EQ(title->textStorage().string(), QStringLiteral("HOME"));
    delegate.applicationWillTerminate();
}

// A second click on a selected text starts its editing with the caret where
// the click was, to be seen on the slide (white text on a see-through slide).
TEST_F(TSEditorArrangeEndToEnd, ASecondClickOnASelectedTextShowsTheCaret)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    slide = std::make_shared<TSDisplaySlide>();
    const auto title = whiteText(QStringLiteral("HOME"), QRectF(100, 100, 600, 120), 60);
    slide->addElement(title);
    TSEditorController* editor = editOverlaySlide(delegate, slide);
    ASSERT_TRUE(editor);
    canvas = editor->canvasView();
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(title)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{title}; }));
    // Not a double click: the second click comes as the operator's does.
    TSTestSupport::processEventsFor(QApplication::doubleClickInterval() + 200);
    ASSERT_TRUE(TSXPointer::click(globalCentreOf(title)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return canvas->editingGraphic() == title && canvas->editingView(); }))
        << "the second click starts the editing";
    auto* textView = qobject_cast<TSColorwellFriendlyTextView*>(canvas->editingView());
    ASSERT_TRUE(textView);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return textView->hasFocus(); })) << "the edited text has the keyboard";
    EXPECT_EQ(textView->selectedRanges().value(0).length, 0) << "a caret, no selection";
    // The caret at the start and at the end: where the two pictures differ
    // is the caret, and it stands out from what is beneath it.
    key("Home");
    TSTestSupport::processEventsFor(100);
    const QImage atStart = onScreen(textView);
    key("End");
    TSTestSupport::processEventsFor(100);
    const QImage atEnd = onScreen(textView);
    ASSERT_EQ(atStart.size(), atEnd.size());
    int contrast = 0, differing = 0;
    for (int y = 0; y < atStart.height(); ++y)
        for (int x = 0; x < atStart.width(); ++x) {
            const QColor a(atStart.pixel(x, y)), b(atEnd.pixel(x, y));
            const int d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            differing += d > 0;
            contrast = std::max(contrast, d);
        }
    EXPECT_GT(differing, 20) << "no caret drawn";
    EXPECT_GE(contrast, 300) << "the caret hardly stands out from what is beneath it";
    key("Escape");
    delegate.applicationWillTerminate();
}

// The Text page's B and I for a shipped template's text (DejaVuSans, Bold)
// and for Helvetica: there, and they do what Format > Bold and Italic do.
TEST_F(TSEditorArrangeEndToEnd, BoldAndItalicOfTheTextPageTakeTheTemplatesFontsAndHelvetica)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    slide = std::make_shared<TSDisplaySlide>();
    const auto shipped = templateText(QStringLiteral("BONUS"), QRectF(100, 100, 600, 120));
    ASSERT_TRUE(shipped);
    ASSERT_TRUE(fontOf(shipped).bold());
    const auto helvetica = whiteText(QStringLiteral("HOME"), QRectF(100, 500, 600, 120), 60);
    for (const auto& element : TSDisplaySlide::ElementList{shipped, helvetica})
        slide->addElement(element);
    TSEditorController* editor = editOverlaySlide(delegate, slide);
    ASSERT_TRUE(editor);
    canvas = editor->canvasView();
    TSInspectorController* inspector = editor->inspectorController();
    ASSERT_TRUE(inspector);
    struct Row {
        const char* name;
        std::shared_ptr<TSTextElement> text;
        bool bold;
    };
    for (const Row& row : {Row{"the template's DejaVuSans, Bold", shipped, true}, Row{"Helvetica", helvetica, false}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(TSXPointer::click(globalCentreOf(row.text)));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return selected() == QList<std::shared_ptr<TSDisplayElement>>{row.text}; }));
        QAbstractButton* page = inspector->pageSelectorCell(TSInspectorController::TextPage);
        ASSERT_TRUE(page);
        if (!page->isChecked()) {
            ASSERT_TRUE(TSXPointer::click(page->mapToGlobal(page->rect().center())));
        }
        QAbstractButton* bold = inspector->boldButton();
        QAbstractButton* italic = inspector->italicButton();
        ASSERT_TRUE(bold && italic);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bold->isVisible(); }));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bold->isEnabled(); })) << "B greyed";
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return italic->isEnabled(); })) << "I greyed";
        ASSERT_EQ(fontOf(row.text).bold(), row.bold);
        const QString family = fontOf(row.text).family();
        ASSERT_TRUE(TSXPointer::click(bold->mapToGlobal(bold->rect().center())));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return fontOf(row.text).bold() != row.bold; })) << "B changes the text";
        EXPECT_EQ(fontOf(row.text).family(), family) << "the family stays";
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return italic->isEnabled(); }));
        ASSERT_TRUE(TSXPointer::click(italic->mapToGlobal(italic->rect().center())));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return fontOf(row.text).italic(); })) << "I changes the text";
        // What Format > Bold does: the weight back.
        clickMenu(delegate, "formatBold");
        EXPECT_EQ(fontOf(row.text).bold(), row.bold);
    }
    delegate.applicationWillTerminate();
}
