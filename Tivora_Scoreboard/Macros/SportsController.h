#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "TSSportMode.h"

class SportsDocumentCue;

// What the sport chooser asks of the application.
class SportsControllerDelegate {
public:
    virtual ~SportsControllerDelegate() = default;
    virtual void prepareSportsForMode(TSSportMode mode, std::function<void()> completionHandler) = 0;
    virtual void openItem(const std::shared_ptr<SportsDocumentCue>& item) = 0;
};

// The sport chooser: one button per sport. A button prepares the bundle for
// its sport and then loads the sport's scoreboard.
class SportsController {
public:
    explicit SportsController(SportsControllerDelegate* delegate);
    ~SportsController();

    // The chooser's view, made on first call and owned by the controller.
    QWidget* view();
    // Makes the sport's scoreboard cue and hands it to the delegate's openItem.
    void loadScoreboardTemplateFor(TSSportMode mode);
    // What a sport button does.
    void chooseSport(TSSportMode mode);

private:
    SportsControllerDelegate* m_delegate;
    QPointer<QWidget> m_view;
};
