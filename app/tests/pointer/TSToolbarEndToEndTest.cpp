// The toolbar's Overlay and Media buttons, clicked with the mouse: one click
// shows the view, the next hides it again, from a fresh start and after the
// slide editor. All mouse input goes through the X server.
#include "TSPointerAppSupport.h"

#include "TSSplitView.h"

#include <QApplication>

namespace {

bool clickButton(TSAppDelegate& delegate, const char* identifier)
{
    QWidget* button = toolbarButton(delegate, QString::fromLatin1(identifier));
    return button && button->isVisible() && TSXPointer::click(button->mapToGlobal(button->rect().center()));
}

// What the operator sees of the view: shown, of some size, and what is at
// its middle is the view's.
bool seen(QWidget* view)
{
    if (!view || !view->isVisible() || view->height() <= 40)
        return false;
    QWidget* at = QApplication::widgetAt(view->mapToGlobal(view->rect().center()));
    return at && (at == view || view->isAncestorOf(at));
}

QWidget* overlayView(TSAppDelegate& delegate)
{
    return delegate.overlayWindowController() ? delegate.overlayWindowController()->view() : nullptr;
}

QWidget* mediaBinView(TSAppDelegate& delegate)
{
    TSSplitView* split = delegate.mediaSplitView();
    return split && !split->isSubviewCollapsed(1) ? split->widget(1) : nullptr;
}

} // namespace

class TSToolbarEndToEnd : public TSPointerAppTest {
protected:
    // Each button: one click shows its view, the next hides it.
    void clickEachTwice(TSAppDelegate& delegate)
    {
        struct Button {
            const char* identifier;
            QWidget* (*view)(TSAppDelegate&);
        };
        for (const Button button : {Button{"TSOverlay", overlayView}, Button{"TSMediaBin", mediaBinView}}) {
            SCOPED_TRACE(button.identifier);
            ASSERT_FALSE(seen(button.view(delegate))) << "shown before the click";
            ASSERT_TRUE(clickButton(delegate, button.identifier));
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return seen(button.view(delegate)); }, 3000))
                << "one click did not show the view";
            TSTestSupport::processEventsFor(200);
            ASSERT_TRUE(clickButton(delegate, button.identifier));
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !seen(button.view(delegate)); }, 3000))
                << "the next click did not hide the view";
            TSTestSupport::processEventsFor(200);
        }
    }
};

TEST_F(TSToolbarEndToEnd, OneClickOnOverlayOrMediaShowsItsView)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    TSTestSupport::processEventsFor(300);
    {
        SCOPED_TRACE("from a fresh start");
        clickEachTwice(delegate);
    }
    // The slide editor on the overlay, left again with Window ▸ Editor.
    ASSERT_TRUE(openOverlayEditor(delegate));
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(100);
    if (seen(overlayView(delegate))) {
        ASSERT_TRUE(clickButton(delegate, "TSOverlay"));
    }
    TSTestSupport::processEventsFor(200);
    {
        SCOPED_TRACE("after the editor");
        clickEachTwice(delegate);
    }
    delegate.applicationWillTerminate();
}

// The media bin open under the slide editor at the quit: after the restart
// each click on Media turns what the operator sees, the bin, over.
TEST_F(TSToolbarEndToEnd, MediaAfterARestartWithTheEditorOverTheBin)
{
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(launch(delegate));
        ASSERT_TRUE(clickButton(delegate, "TSMediaBin"));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return seen(mediaBinView(delegate)); }, 5000))
            << "one click did not show the bin";
        TSEditorController* editor = openOverlayEditor(delegate);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->layoutView() && editor->layoutView()->isVisible(); }, 5000))
            << "the editor did not show";
        delegate.applicationWillTerminate();
    }
    closeAllDocuments();
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    TSTestSupport::processEventsFor(300);
    bool shown = seen(mediaBinView(delegate));
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE("click " + std::to_string(click + 1) + (shown ? ", the bin shown before" : ", the bin hidden before"));
        ASSERT_TRUE(clickButton(delegate, "TSMediaBin"));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return seen(mediaBinView(delegate)) != shown; }, 5000))
            << "the click did not " << (shown ? "hide" : "show") << " the bin";
        shown = !shown;
        TSTestSupport::processEventsFor(200);
    }
    delegate.applicationWillTerminate();
}
