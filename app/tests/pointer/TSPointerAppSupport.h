#pragma once
// The program started on an X server for the pointer and key tests, with the
// slide editor opened on the overlay (Window > Overlay, then Edit).

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "OverlayWindowController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSEditorController.h"
#include "TSShapeElement.h"
#include "TSGraphicView.h"
#include "TSDisplaySlide.h"
#include "TSEditorLayoutView.h"
#include "TSElementArrayController.h"
#include "TSPresentationDocument.h"
#include "TSQuietSportsDialogs.h"
#include "TSSlideGrouping.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSXPointer.h"
#include "TivDocumentController.h"
#include "TivWindowController.h"

// The toolbar's button for the item of that identifier.
inline QWidget* toolbarButton(TSAppDelegate& delegate, const QString& identifier)
{
    QToolBar* bar = delegate.windowController()->toolBar();
    for (QAction* item : bar->actions())
        if (item->objectName() == identifier)
            return bar->widgetForAction(item);
    return nullptr;
}

class TSPointerAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = TSXPointer::missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        resetAppState();
        closeAllDocuments();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override
    {
        SportsSettingsDialogs::setShared(nullptr);
        closeAllDocuments();
    }
    static void closeAllDocuments()
    {
        auto& documents = TivDocumentController::sharedDocumentController();
        for (const auto& document : std::vector(documents.documents()))
            documents.removeDocument(document);
    }

    // Basketball in the main window at the top left of the screen; at a
    // restart the sport chosen before, without the sport chooser.
    bool launch(TSAppDelegate& delegate)
    {
        if (!delegate.applicationWillFinishLaunching())
            return false;
        if (delegate.sportSelectorWindow() && !delegate.sportViewController()) {
            if (!openBasketballInShownWindow(delegate))
                return false;
        } else if (delegate.sportViewController()) {
            delegate.window()->resize(1600, 1000);
            delegate.window()->show();
            delegate.window()->activateWindow();
        } else {
            return false;
        }
        QWidget* window = delegate.window();
        window->move(0, 0);
        // Clicks are aimed by the window's place as Qt has it.
        if (!TSTestSupport::waitUntil([&] { return window->geometry().topLeft() == QPoint(0, 0) && TSXPointer::placed(window); },
                                      30000)) {
            ADD_FAILURE() << "the main window was not viewable at the top left of the screen, where Qt has it, after 30 s";
            return false;
        }
        if (!TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000)) {
            ADD_FAILURE() << "no overlay after 5 s";
            return false;
        }
        return true;
    }

    // Window > Overlay, then its Edit button: the slide editor on the overlay.
    TSEditorController* openOverlayEditor(TSAppDelegate& delegate)
    {
        delegate.action(QStringLiteral("openLiveData"))->trigger();
        auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
        if (!edit)
            return nullptr;
        edit->click();
        TSTestSupport::processEventsFor(50);
        TSEditorController* editor = delegate.editorController();
        return editor && editor->editedDocument() ? editor : nullptr;
    }

    // The slide put first in the overlay (its setting up no undo step), and
    // the editor opened on it: Window > Overlay, Edit, a click on its tile.
    TSEditorController* editOverlaySlide(TSAppDelegate& delegate, const std::shared_ptr<TSDisplaySlide>& slide)
    {
        const auto overlay = delegate.overlayWindowController()->document();
        if (!overlay || !overlay->objectInGroupsAtIndex(0))
            return nullptr;
        overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(slide, 0);
        overlay->undoManager()->removeAllActions();
        TSEditorController* editor = openOverlayEditor(delegate);
        if (!editor || !TSXPointer::click(slidePoint(editor, 0))
            || !TSTestSupport::waitUntil([&] { return editor->editingSlide() == slide; }))
            return nullptr;
        return editor;
    }

    // A white text in Helvetica.
    static std::shared_ptr<TSTextElement> whiteText(const QString& text, const QRectF& bounds, double size)
    {
        auto element = std::make_shared<TSTextElement>();
        element->setBounds(bounds);
        element->setTextStorage(TSAttributedString(
            text, {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), size)},
                   {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
        return element;
    }

    // An item of the menu bar's Edit menu ("undo", "redo", ...) with two
    // clicks: Edit, then the item. False, with the reason, when it cannot be.
    static bool clickEditMenuItem(TSAppDelegate& delegate, const QString& name, QString* why)
    {
        QMenuBar* bar = delegate.window()->menuBar();
        QAction* item = delegate.action(name);
        QAction* edit = nullptr;
        for (QAction* top : bar->actions())
            if (top->menu() && top->menu()->actions().contains(item))
                edit = top;
        if (!item || !edit) {
            *why = QStringLiteral("no Edit menu with ") + name;
            return false;
        }
        if (!TSXPointer::click(bar->mapToGlobal(bar->actionGeometry(edit).center())))
            return false;
        QMenu* menu = edit->menu();
        if (!TSTestSupport::waitUntil([&] { return menu->isVisible(); }, 3000)) {
            *why = QStringLiteral("the Edit menu did not open");
            return false;
        }
        TSTestSupport::processEventsFor(50);
        if (!item->isEnabled()) {
            *why = QStringLiteral("Edit > ") + item->text() + QStringLiteral(" is disabled");
            menu->close();
            return false;
        }
        return TSXPointer::click(menu->mapToGlobal(menu->actionGeometry(item).center()));
    }

    // The global point at a height (0 top, 1 bottom) of a slide of the column.
    static QPoint slidePoint(TSEditorController* editor, qint64 item, double down = 0.5)
    {
        auto* column = editor->layoutView();
        const QRectF r = column->rectForItemAtIndexPath(TSIndexPath{0, item});
        return column->mapToGlobal(QPointF(r.center().x(), r.top() + down * r.height()).toPoint());
    }

    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
};

// The slide editor's canvas on one slide: where an element is on the
// screen, what the canvas selects, and keys typed to it.
class TSPointerCanvasTest : public TSPointerAppTest {
protected:
    QPoint globalCentreOf(const std::shared_ptr<TSShapeElement>& element) const
    {
        return canvas->mapToGlobal(canvas->widgetRectForSlideRect(element->bounds()).center().toPoint());
    }
    // The elements the canvas selects.
    QList<std::shared_ptr<TSDisplayElement>> selected() const
    {
        QList<std::shared_ptr<TSDisplayElement>> out;
        for (qsizetype index : canvas->selectionIndexes())
            out.append(slide->displayElements().value(index));
        return out;
    }
    void key(const char* name)
    {
        ASSERT_TRUE(TSXPointer::key(QString::fromLatin1(name))) << name;
        TSTestSupport::processEventsFor(50); // a step's undo group closes with the event
    }

    TSGraphicView* canvas = nullptr;
    std::shared_ptr<TSDisplaySlide> slide;
};
