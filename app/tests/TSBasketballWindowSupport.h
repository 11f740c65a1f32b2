#pragma once

#include "BasketballSportViewController.h"
#include "TSAppDelegate.h"
#include "TSTestSupport.h"
#include "TSSplitView.h"
#include "TivWindow.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

// Chooses basketball in the sport chooser and shows the main window at
// 1600 x 1000; null when the chooser or the screen is missing.
inline BasketballSportViewController* openBasketballInShownWindow(TSAppDelegate& delegate)
{
    auto* button = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    if (!button)
        return nullptr;
    button->click();
    auto* screen = dynamic_cast<BasketballSportViewController*>(delegate.sportViewController());
    if (!screen)
        return nullptr;
    TivWindow* window = delegate.window();
    window->resize(1600, 1000);
    window->show();
    window->activateWindow();
    TSTestSupport::processEventsFor(10);
    return screen;
}

// Starts the program and, when the sport chooser shows, chooses basketball;
// then shows the main window at its own size.
inline void launchIntoBasketball(TSAppDelegate& delegate)
{
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    if (delegate.sportSelectorWindow() && !delegate.sportViewController()) {
        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        basketball->click();
    }
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();
    delegate.window()->activateWindow();
    TSTestSupport::processEventsFor(20);
}

// The main menu bar's item of that object name.
inline QAction* menuBarAction(TSAppDelegate& delegate, const QString& name)
{
    for (QAction* top : delegate.window()->menuBar()->actions())
        if (top->menu())
            if (QAction* found = top->menu()->findChild<QAction*>(name))
                return found;
    return nullptr;
}

// The media bin's pane opened with Window > Media Bin when it is closed (it
// comes back closed after a restart unless the operator left it open).
inline void openMediaBinPane(TSAppDelegate& delegate)
{
    if (!delegate.mediaSplitView()->isSubviewCollapsed(1))
        return;
    if (QAction* item = menuBarAction(delegate, QStringLiteral("openMediaBin")))
        item->trigger();
    TSTestSupport::processEventsFor(50);
}
