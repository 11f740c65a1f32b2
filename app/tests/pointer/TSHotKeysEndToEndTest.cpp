// Hot keys typed on an X server: a letter given to an overlay slide in the
// slide inspector's Hot Key field, typed in the main window and committed
// with Enter, shows that slide; a typed number fires that row of the cue sheet.
#include "TSPointerAppSupport.h"

#include <QLineEdit>

#include "TSCueSheetController.h"
#include "TSDisplaySlide.h"
#include "TSKeyboardInputController.h"
#include "TSPresentationDocument.h"
#include "TSPropCue.h"
#include "TSSlideGrouping.h"
#include "TivWindow.h"
#include "inspector/TSInspectorController.h"

class TSHotKeysEndToEnd : public TSPointerAppTest {};

TEST_F(TSHotKeysEndToEnd, ATypedHotKeyTriggersItsSlide)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    auto doors = std::make_shared<TSDisplaySlide>();
    doors->setLabel(QStringLiteral("Doors"));
    auto sponsor = std::make_shared<TSDisplaySlide>();
    sponsor->setLabel(QStringLiteral("Sponsor"));
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(doors, 0);
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(sponsor, 1);

    // The slide's hot key, typed into the inspector's field.
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(TSXPointer::click(slidePoint(editor, 0)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return editor->editingSlide() == doors; }));
    TSInspectorController* inspector = editor->inspectorController();
    ASSERT_TRUE(TSXPointer::click(inspector->pageSelectorCell(TSInspectorController::SlidePage)->mapToGlobal(QPoint(4, 4))));
    auto* field = inspector->view()->findChild<QLineEdit*>(QStringLiteral("slideHotKeyField"));
    ASSERT_TRUE(field && field->isVisible());
    EXPECT_TRUE(qobject_cast<TSHotKeyTextField*>(field)) << "the program's one-letter field";
    ASSERT_TRUE(TSXPointer::click(field->mapToGlobal(field->rect().center())));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->hasFocus(); }));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("d")));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("Tab")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return doors->hotKey() == QLatin1String("d"); }))
        << doors->hotKey().toStdString() << " / " << field->text().toStdString();
    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(50);

    // "D" then Enter in the main window shows the slide; the other stays down.
    TivWindow* window = delegate.window();
    window->activateWindow();
    window->setFocus();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isActiveWindow(); }));
    EXPECT_FALSE(delegate.overlayWindowController()->isSlideTriggered(doors->UUID()));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("d")));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("KP_Enter")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController()->isSlideTriggered(doors->UUID()); }, 3000));
    EXPECT_FALSE(delegate.overlayWindowController()->isSlideTriggered(sponsor->UUID()));
    // A letter no slide has does nothing.
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("q")));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("KP_Enter")));
    TSTestSupport::processEventsFor(100);
    EXPECT_FALSE(delegate.overlayWindowController()->isSlideTriggered(sponsor->UUID()));

    // A typed number fires that row of the cue sheet: row 1 shows the sponsor.
    TSCueSheetController* sheet = delegate.cueSheetController();
    ASSERT_TRUE(sheet);
    auto prop = std::make_shared<TSPropCue>();
    prop->setPropUUID(sponsor->UUID());
    ASSERT_TRUE(sheet->performCuesImport({prop}, 0));
    window->setFocus();
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("1")));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("KP_Enter")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController()->isSlideTriggered(sponsor->UUID()); }, 3000));
    delegate.applicationWillTerminate();
}
