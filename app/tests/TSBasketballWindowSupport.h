#pragma once

#include "BasketballSportViewController.h"
#include "TSAppDelegate.h"
#include "TSTestSupport.h"
#include "TivWindow.h"

#include <QPushButton>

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
