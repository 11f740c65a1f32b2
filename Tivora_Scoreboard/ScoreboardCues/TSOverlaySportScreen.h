#pragma once

#include <memory>

#include "TSSportMode.h"

class OverlayWindowController;
class TSShapeElement;
class TSSportDeviceDataController;

// The sport screen as the overlay window and its layout reach it: the screen
// implements this, and the layout holds it as a non-owning pointer (the
// implementation is a QObject, so the layout notices when it goes away).
class TSOverlaySportScreen {
public:
    virtual ~TSOverlaySportScreen() = default;
    virtual TSSportMode sportMode() const = 0;
    virtual OverlayWindowController* overlayController() const = 0;
    virtual void setOverlayController(OverlayWindowController* controller) = 0;
    // The screen's decoder, which the overlay's Stat Crew line feeds.
    virtual TSSportDeviceDataController* deviceCommunicationsController() = 0;
    // Binds a slide's element to the screen's game data.
    virtual void bindElement(const std::shared_ptr<TSShapeElement>& element) = 0;
};
