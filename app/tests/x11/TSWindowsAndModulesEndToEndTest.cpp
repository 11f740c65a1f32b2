// The program's windows and modules as the window manager and the operator
// leave them: the output closed by the window manager turns the toolbar's
// Output off; the windowed Overlay's buttons say where a press puts it and
// it stays closed once its window is closed; its on-air chip follows the
// slide's label; a dialog of the main window stays in front of it when the
// main window is brought in front of an output not kept above; Open Zones… of the no-zone alert shows Settings ▸ Zones in
// front of a module docked in the main window. Real X events on a server
// with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

#include "ModuleLayoutButtonController.h"
#include "OverlayWindowController.h"
#include "PlayerViewController.h"
#include "PlayerWindowController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSNoZoneAlert.h"
#include "TSPresentationDocument.h"
#include "TSRenderWindow.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"

namespace {

using namespace TSXEvents;
using TSTestSupport::waitUntil;

QAction* toolbarItemNamed(TivWindow* main, const QString& name)
{
    if (QToolBar* toolbar = main->findChild<QToolBar*>())
        for (QAction* item : toolbar->actions())
            if (item->objectName() == name)
                return item;
    return nullptr;
}

QWidget* toolbarButtonNamed(TivWindow* main, const QString& name)
{
    QAction* item = toolbarItemNamed(main, name);
    QToolBar* toolbar = main->findChild<QToolBar*>();
    return item && toolbar ? toolbar->widgetForAction(item) : nullptr;
}

// A click on a button once its window has laid it out where it shows it.
bool clickLaidOut(QWidget* button)
{
    if (!button || !waitUntil(
                       [&] {
                           QWidget* top = button->window();
                           return button->isVisible() && !button->size().isEmpty()
                                  && top->rect().contains(button->mapTo(top, button->rect().center()));
                       },
                       5000))
        return false;
    settle(200);
    return click(button);
}

TSRenderWindow* shownOutputWindow() { return TSRendererHelper::instance()->mainOutputWindow(); }

class TSWindowsAndModulesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !windowManagerRuns())
            GTEST_SKIP() << "needs an X server with a window manager";
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        TSUserDefaults::standardUserDefaults().setBool(false, PlayerWindowController::windowedKey);
    }

    void launch()
    {
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(*delegate));
        main = delegate->window();
        ASSERT_TRUE(waitUntilPlaced(main));
        ASSERT_TRUE(activate(main, main->menuBar()));
    }

    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    TivWindow* main = nullptr;
};

TEST_F(TSWindowsAndModulesEndToEnd, TheOutputClosedByTheWindowManagerTurnsTheToolbarsOutputOff)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    QAction* item = toolbarItemNamed(main, QStringLiteral("TSOutput"));
    QWidget* button = toolbarButtonNamed(main, QStringLiteral("TSOutput"));
    ASSERT_TRUE(item && button);
    ASSERT_TRUE(click(button));
    ASSERT_TRUE(waitUntil([&] { return delegate->isOutputActive() && shownOutputWindow() && shownOutputWindow()->isExposed(); }, 10000));
    EXPECT_TRUE(item->isChecked());
    // The window manager's close (Alt+F4 in openbox) on the output with the keyboard.
    ASSERT_TRUE(waitUntil([] { return shownOutputWindow() && QGuiApplication::focusWindow() == shownOutputWindow(); }, 5000))
        << "the output did not get the keyboard";
    ASSERT_TRUE(key(QStringLiteral("alt+F4")));
    ASSERT_TRUE(waitUntil([&] { return !delegate->isOutputActive(); }, 5000)) << "the program still holds the output up";
    EXPECT_FALSE(item->isChecked()) << "the toolbar's Output stayed lit";
    EXPECT_TRUE(waitUntil([] { return !shownOutputWindow() || !shownOutputWindow()->isVisible(); }, 5000));
    // One click opens it again.
    ASSERT_TRUE(activate(main, main->menuBar()));
    ASSERT_TRUE(click(button));
    EXPECT_TRUE(waitUntil([&] { return delegate->isOutputActive() && shownOutputWindow() && shownOutputWindow()->isExposed(); }, 10000));
    EXPECT_TRUE(item->isChecked());
}

TEST_F(TSWindowsAndModulesEndToEnd, TheWindowedOverlaysButtonsSayWhereItGoesAndItStaysClosedOnceClosed)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    OverlayWindowController* overlay = delegate->overlayWindowController();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(click(toolbarButtonNamed(main, QStringLiteral("TSOverlay"))));
    QWidget* view = overlay->view();
    ASSERT_TRUE(waitUntil([&] { return view && view->isVisible(); }, 5000));
    auto* toggle = view->findChild<QPushButton*>(QStringLiteral("toggleWindowedButton"));
    auto* close = view->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_TRUE(toggle && close);
    EXPECT_EQ(toggle->text(), QStringLiteral("Windowed"));
    EXPECT_TRUE(close->isVisible());

    ASSERT_TRUE(clickLaidOut(toggle));
    ASSERT_TRUE(waitUntil([&] { return view->window() != main && view->window()->isVisible(); }, 5000));
    QWidget* window = view->window();
    ASSERT_TRUE(waitUntilPlaced(window));
    EXPECT_EQ(toggle->text(), QStringLiteral("Main Window")) << "the button of a windowed overlay";
    EXPECT_FALSE(close->isVisible()) << "the window's close box closes a windowed overlay";

    // Closed by its window's close box (the window manager's close).
    ASSERT_TRUE(activate(window));
    ASSERT_TRUE(key(QStringLiteral("alt+F4")));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
    ASSERT_TRUE(waitUntil([] { return !TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("3_moduleWindowIsOpen")); },
                          5000))
        << "the closed overlay is still recorded open";
    delegate->applicationWillTerminate();
    delegate.reset();

    // The next start leaves it closed.
    ASSERT_NO_FATAL_FAILURE(launch());
    overlay = delegate->overlayWindowController();
    ASSERT_TRUE(overlay);
    TSTestSupport::processEventsFor(500);
    EXPECT_FALSE(overlay->view() && overlay->view()->isVisible()) << "the closed overlay opened again at the start";
    // Opened again from the toolbar, in its window, with its button saying so.
    ASSERT_TRUE(click(toolbarButtonNamed(main, QStringLiteral("TSOverlay"))));
    ASSERT_TRUE(waitUntil([&] { return overlay->view() && overlay->view()->isVisible(); }, 5000));
    EXPECT_NE(overlay->view()->window(), main);
    auto* toggleAgain = overlay->view()->findChild<QPushButton*>(QStringLiteral("toggleWindowedButton"));
    ASSERT_TRUE(toggleAgain);
    EXPECT_EQ(toggleAgain->text(), QStringLiteral("Main Window"));
}

TEST_F(TSWindowsAndModulesEndToEnd, TheOverlaysOnAirChipFollowsTheSlidesLabel)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    OverlayWindowController* overlay = delegate->overlayWindowController();
    ASSERT_TRUE(overlay && overlay->document());
    ASSERT_TRUE(click(toolbarButtonNamed(main, QStringLiteral("TSOverlay"))));
    ASSERT_TRUE(waitUntil([&] { return overlay->view() && overlay->view()->isVisible(); }, 5000));
    const auto slides = overlay->document()->allSlides();
    ASSERT_FALSE(slides.isEmpty());
    const std::shared_ptr<TSDisplaySlide> slide = slides.first();
    slide->setLabel(QStringLiteral("Overlay #2"));
    overlay->triggerIndexPath({0, 0});
    QLabel* chip = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QLabel* label : overlay->view()->findChildren<QLabel*>(QStringLiteral("titleField")))
                if (label->parentWidget() && label->parentWidget()->objectName() == QStringLiteral("ModuleLayoutButtonView")
                    && label->isVisible())
                    chip = label;
            return chip != nullptr;
        },
        5000))
        << "no on-air chip after the trigger";
    EXPECT_EQ(chip->text(), QStringLiteral("Overlay #2"));
    // The label changed as the Slide page changes it.
    slide->setLabel(QStringLiteral("Half Time"));
    EXPECT_TRUE(waitUntil([&] { return chip->text() == QStringLiteral("Half Time"); }, 3000))
        << "the chip still reads " << chip->text().toStdString();
}

TEST_F(TSWindowsAndModulesEndToEnd, OpenZonesShowsTheZonesInFrontOfADockedPlayersModule)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    SportViewController* screen = delegate->sportViewController();
    ASSERT_TRUE(screen);
    delegate->validateMenuItems();
    QAction* players = menuBarAction(*delegate, QStringLiteral("openPlayers"));
    ASSERT_TRUE(players);
    players->trigger();
    PlayerViewController* module = screen->playerViewController();
    ASSERT_TRUE(module);
    ASSERT_TRUE(waitUntil([&] { return module->view()->isVisible() && module->view()->window() == main; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !screen->view()->isVisible(); }, 3000)) << "the players module took the main window";

    QMessageBox* alert = TSNoZoneAlert::show(main);
    ASSERT_TRUE(alert);
    auto* zones = alert->findChild<QPushButton*>(QStringLiteral("openZonesButton"));
    ASSERT_TRUE(zones);
    ASSERT_TRUE(waitUntilPlaced(alert));
    ASSERT_TRUE(clickLaidOut(zones));
    EXPECT_TRUE(waitUntil([&] { return screen->view()->isVisible() && !module->view()->isVisible(); }, 5000))
        << "Settings ▸ Zones opened under the players module";
    EXPECT_TRUE(waitUntil([&] { return screen->editSettingsButton() && screen->editSettingsButton()->isChecked(); }, 3000))
        << "the Settings were not opened";
}

// With the output not kept above all windows the operator may bring the main
// window in front of it (Alt+Tab, a click): the main window's open dialog
// (here the no-zone alert; the crawler's source sheet alike) comes with it,
// and goes back in front of the output with the output.
TEST_F(TSWindowsAndModulesEndToEnd, AMainWindowsDialogComesInFrontWithTheMainWindowOverTheOutput)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    TSDisplaySettingsController::sharedController().setDisplayAtTopMost(false);
    ASSERT_TRUE(click(toolbarButtonNamed(main, QStringLiteral("TSOutput"))));
    ASSERT_TRUE(waitUntil([&] { return delegate->isOutputActive() && shownOutputWindow() && shownOutputWindow()->isExposed(); },
                          10000));
    const quint64 output = quint64(shownOutputWindow()->winId());
    const auto above = [](quint64 upper, quint64 lower) {
        return waitUntil(
            [&] {
                const QList<quint64> order = stackingOrder();
                const qsizetype u = order.indexOf(upper), l = order.indexOf(lower);
                return u >= 0 && l >= 0 && u > l;
            },
            5000);
    };
    ASSERT_TRUE(above(output, windowId(main))) << "the output opened behind the main window";

    QMessageBox* alert = TSNoZoneAlert::show(main);
    ASSERT_TRUE(alert);
    ASSERT_TRUE(waitUntilPlaced(alert));
    EXPECT_TRUE(above(windowId(alert), output)) << "the alert opened behind the output";

    // The main window brought in front, as Alt+Tab does.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QString::number(windowId(main))}));
    ASSERT_TRUE(above(windowId(main), output)) << "the window manager kept the main window behind the output";
    EXPECT_TRUE(above(windowId(alert), windowId(main))) << "the alert went behind the main window";

    // And the output brought in front again.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QString::number(output)}));
    ASSERT_TRUE(above(output, windowId(main)));
    EXPECT_TRUE(above(windowId(alert), output)) << "the alert stayed behind the output";
    alert->close();
}

} // namespace
