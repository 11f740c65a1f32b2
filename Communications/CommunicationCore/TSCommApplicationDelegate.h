#pragma once

#include <QString>

class SportViewController;

// What the connection manager needs of the application delegate.
class TSCommApplicationDelegate {
public:
    virtual ~TSCommApplicationDelegate() = default;
    // The sport screen with focus, or none; asked on the thread a frame
    // arrives on.
    virtual SportViewController* viewControllerWithFocus() = 0;
    // Clears all layers and shows the logo cue as the background.
    virtual void gotoLogo() = 0;
    // The scoreboard bundle (the general settings' user-data path).
    virtual QString userDataPath() const = 0;
};
