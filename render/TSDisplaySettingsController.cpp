#include "TSDisplaySettingsController.h"

TSDisplaySettingsController& TSDisplaySettingsController::sharedController()
{
    static TSDisplaySettingsController controller;
    return controller;
}
