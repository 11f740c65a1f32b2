#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class SportViewController;
class TSModuleLayoutController;

// The overlay window of the open sport: the module layout of its overlay
// presentation in a window of its own.
class OverlayWindowController {
public:
    explicit OverlayWindowController(std::shared_ptr<TSModuleLayoutController> layout);
    ~OverlayWindowController();

    TSModuleLayoutController* moduleLayoutController() const { return m_layout.get(); }
    void setSportViewControllerWithController(SportViewController* controller) { m_sportViewController = controller; }
    SportViewController* sportViewController() const { return m_sportViewController; }
    bool isShowingWindow() const;
    void showWindow();
    void closeWindow();

private:
    std::shared_ptr<TSModuleLayoutController> m_layout;
    SportViewController* m_sportViewController = nullptr;
    QPointer<QWidget> m_window;
};
