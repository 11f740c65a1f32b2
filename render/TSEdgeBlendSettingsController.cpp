#include "TSEdgeBlendSettingsController.h"

TSEdgeBlendSettingsController& TSEdgeBlendSettingsController::sharedController()
{
    static TSEdgeBlendSettingsController controller;
    return controller;
}
