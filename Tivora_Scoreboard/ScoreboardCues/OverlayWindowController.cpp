#include "OverlayWindowController.h"

#include "SportViewController.h"
#include "SportsDocumentCue.h"
#include "TSModuleLayoutController.h"

OverlayWindowController::OverlayWindowController(std::shared_ptr<TSModuleLayoutController> layout, QObject* parent)
    : TSModuleLayoutWindowController(std::move(layout), parent)
{
}

OverlayWindowController::~OverlayWindowController() = default;

std::shared_ptr<SportsDocumentCue> OverlayWindowController::makeScoreboardCue(TSSportMode mode)
{
    return SportsDocumentCue::cueForSportMode(mode);
}

SportViewController* OverlayWindowController::sportViewController() const
{
    return moduleLayoutController() ? moduleLayoutController()->sportViewController() : nullptr;
}

void OverlayWindowController::setSportViewControllerWithController(SportViewController* controller)
{
    TSModuleLayoutController* layout = moduleLayoutController();
    if (!layout || !controller)
        return;
    const TSSportMode mode = controller->sportMode();
    layout->setSportViewController(controller);
    if (controller->overlayController() != this)
        controller->setOverlayController(this);
    if (auto cue = makeScoreboardCue(mode)) {
        cue->setDocument(layout->document());
        setDocumentCue(cue);
    }
}
