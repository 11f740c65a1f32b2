#include "TSVideoUIController.h"

#include "TSRendererHelper.h"

void TSVideoUIController::play() { TSRendererHelper::instance()->playBackground(); }

void TSVideoUIController::pause() { TSRendererHelper::instance()->pauseBackground(); }

void TSVideoUIController::playPause() { TSRendererHelper::instance()->togglePlayPauseBackground(); }
