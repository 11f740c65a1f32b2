// Hot keys typed on an X server: a letter given to an overlay slide in the
// slide inspector's Hot Key field, typed in the main window and committed
// with Enter, shows that slide; a typed number fires that row of the cue sheet.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "CustomControlsDocument.h"
#include "CustomSportViewController.h"
#include "SportEditorViewController.h"
#include "TSCueSheetController.h"
#include "TSNotificationCenter.h"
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

// The main Return commits a typed hot key as the keypad's Enter does; keys
// typed into a field stay in it: the custom sport's Number of Teams stepper
// takes typed digits, and nothing of them reaches the hot keys.
TEST_F(TSHotKeysEndToEnd, ReturnFiresAndTypedFieldsKeepTheirDigits)
{
    // The program started into the custom sport.
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportSelectorWindow());
    auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("CustomButton"));
    ASSERT_TRUE(tile);
    tile->click();
    auto* custom = dynamic_cast<CustomSportViewController*>(delegate.sportViewController());
    ASSERT_TRUE(custom);
    delegate.window()->resize(1600, 1000);
    delegate.window()->move(0, 0);
    delegate.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.window()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    const auto overlay = delegate.overlayWindowController()->document();
    ASSERT_TRUE(overlay && overlay->objectInGroupsAtIndex(0));
    auto doors = std::make_shared<TSDisplaySlide>();
    doors->setLabel(QStringLiteral("Doors"));
    doors->setHotKey(QStringLiteral("d"));
    auto sponsor = std::make_shared<TSDisplaySlide>();
    sponsor->setLabel(QStringLiteral("Sponsor"));
    sponsor->setHotKey(QStringLiteral("s"));
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(doors, 0);
    overlay->objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(sponsor, 1);
    TSNotificationCenter::defaultCenter().post(QStringLiteral("HotKeyDidChange"));

    TivWindow* window = delegate.window();
    window->activateWindow();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return window->isActiveWindow(); }));
    window->setFocus();
    ASSERT_FALSE(TivWindow::isTextField(QApplication::focusWidget()));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("d")));
    ASSERT_TRUE(window->keyInputObject()) << "the typed key shows";
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("Return")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController()->isSlideTriggered(doors->UUID()); }, 3000))
        << "Return fires the typed hot key";
    EXPECT_FALSE(window->keyInputObject());
    EXPECT_FALSE(delegate.overlayWindowController()->isSlideTriggered(sponsor->UUID()));

    // The custom sport's Settings: the Number of Teams stepper, clicked, takes typed digits.
    ASSERT_TRUE(TSXPointer::click(custom->editSettingsButton()->mapToGlobal(custom->editSettingsButton()->rect().center())));
    SportEditorViewController* editor = custom->editorController();
    ASSERT_TRUE(editor);
    editor->selectRow(int(editor->tabs().indexOf(SettingsEditorType::Custom)));
    TSTestSupport::processEventsFor(20);
    auto* stepper = window->findChild<QSpinBox*>(QStringLiteral("teamStepper"));
    auto* shown = window->findChild<QLineEdit*>(QStringLiteral("teamsValue"));
    ASSERT_TRUE(stepper && shown && stepper->isVisible());
    const QString before = shown->text();
    // The up arrow: one more team, and the box has the keyboard.
    QStyleOptionSpinBox option;
    option.initFrom(stepper);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.buttonSymbols = stepper->buttonSymbols();
    const QRect arrow = stepper->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, stepper);
    ASSERT_TRUE(TSXPointer::click(stepper->mapToGlobal(arrow.center())));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return stepper->hasFocus(); }, 3000));
    EXPECT_EQ(shown->text().toInt(), before.toInt() + 1);
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("1")));
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("2")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return shown->text() == QLatin1String("12"); }, 3000))
        << "the box shows " << shown->text().toStdString();
    EXPECT_FALSE(window->keyInputObject()) << "no digit reached the hot keys";
    // Return takes the number, and fires nothing.
    ASSERT_TRUE(TSXPointer::key(QStringLiteral("Return")));
    TSTestSupport::processEventsFor(100);
    EXPECT_EQ(custom->document() ? custom->document()->numberOfTeams() : -1, 12);
    EXPECT_FALSE(window->keyInputObject());
    EXPECT_FALSE(delegate.overlayWindowController()->isSlideTriggered(sponsor->UUID()));
    delegate.applicationWillTerminate();
}
