#pragma once

#include <memory>

#include "TSModuleLayoutWindowController.h"
#include "TSSportMode.h"

class TSOverlaySportScreen;

// The module layout window of the sport's overlay presentation. Attached to
// the open sport screen both ways: slides put up from now on show that
// screen's game data, and the screen puts up and queries overlay slides
// (macros, the time-out overlay) through this window.
class OverlayWindowController : public TSModuleLayoutWindowController {
    Q_OBJECT
public:
    explicit OverlayWindowController(std::shared_ptr<TSModuleLayoutController> layout, QObject* parent = nullptr);
    ~OverlayWindowController() override;

    // Null does nothing: the last link and cue stay.
    void setSportViewControllerWithController(TSOverlaySportScreen* controller);
    TSOverlaySportScreen* sportViewController() const;

    // The scoreboard cue of a sport mode; null for a mode the table lacks.
    static std::shared_ptr<SportsDocumentCue> makeScoreboardCue(TSSportMode mode);

    // The live data link (weak); when it takes Stat Crew serial data, an
    // attached screen's device line feeds it.
    QObject* dataController() const { return m_dataController; }
    void setDataController(QObject* controller) { m_dataController = controller; }

protected:
    // Live-data slide cues on the pasteboard.
    TSPasteboardItem pasteboardItemForSlide(const std::shared_ptr<TSDisplaySlide>& slide) const override;

private:
    QPointer<QObject> m_dataController;
};
