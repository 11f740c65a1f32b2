/*
 * Links an overlay layout window to a sport screen and chooses the matching scoreboard cue.
 * Attaching a screen stores it in the layout, points the screen back at this window, connects its
 * device line to a serial receiver if one is set, and finally installs a new cue for the screen's
 * mode. The data controller should therefore be set before a screen is attached, since a later
 * change does not redo the link.
 */
#include "OverlayWindowController.h"

#include "CustomScoreboardCue.h"
#include "SportsDocumentCue.h"
#include "StatCrewSerialReceiver.h"
#include "TSDisplaySlide.h"
#include "TSLiveDataSlideCue.h"
#include "TSModuleLayoutController.h"
#include "TSOverlaySportScreen.h"
#include "TSSportDeviceDataController.h"

OverlayWindowController::OverlayWindowController(std::shared_ptr<TSModuleLayoutController> layout, QObject* parent)
    : TSModuleLayoutWindowController(std::move(layout), parent)
{
}

OverlayWindowController::~OverlayWindowController() = default;

std::shared_ptr<SportsDocumentCue> OverlayWindowController::makeScoreboardCue(TSSportMode mode)
{
    return SportsDocumentCue::cueForSportMode(mode);
}

TSOverlaySportScreen* OverlayWindowController::sportViewController() const
{
    // The link is stored in the layout, not here, so without a layout there is no screen.
    return moduleLayoutController() ? moduleLayoutController()->sportViewController() : nullptr;
}

void OverlayWindowController::setSportViewControllerWithController(TSOverlaySportScreen* controller)
{
    TSModuleLayoutController* layout = moduleLayoutController();
    if (!layout || !controller)
        return;
    const TSSportMode mode = controller->sportMode();
    layout->setSportViewController(controller);
    // Set only when it differs, so a screen that already points here is not told again.
    if (controller->overlayController() != this)
        controller->setOverlayController(this);
    // The cast gives null when no data controller is set or it is of another class, and the device
    // line is then left as it was.
    if (auto* receiver = dynamic_cast<StatCrewSerialReceiver*>(m_dataController.data()))
        if (TSSportDeviceDataController* device = controller->deviceCommunicationsController())
            device->setLiveDataController(receiver);
    // For a mode without a cue, the window keeps its previous document cue although the new screen
    // is already attached.
    if (auto cue = makeScoreboardCue(mode)) {
        cue->setDocument(layout->document());
        // A custom sport's keys come from its screen, as for the scoreboard
        // template's cue.
        if (auto custom = std::dynamic_pointer_cast<CustomScoreboardCue>(cue))
            custom->setCustomMenuDataSource(dynamic_cast<CustomMenuDataSource*>(controller));
        setDocumentCue(cue);
    }
}

TSPasteboardItem OverlayWindowController::pasteboardItemForSlide(const std::shared_ptr<TSDisplaySlide>& slide) const
{
    // The slide must not be null. The item carries a cue naming the slide by UUID and label, not
    // the slide's content.
    auto cue = std::make_shared<TSLiveDataSlideCue>();
    cue->setLiveDataUUID(slide->UUID());
    cue->setDisplayName(slide->label());
    TSPasteboardItem item;
    const QString type = cue->cuePasteboardType();
    item.dataByType.insert(type, cue->pasteboardPropertyListForType(type).toString().toUtf8());
    return item;
}

#include "moc_OverlayWindowController.cpp"
