#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "TSObject.h"

class QFrame;
class QLabel;
class QPushButton;
class VenueImageView;
class WebRelayController;
class WebRelaySettingsViewController;

// The status panel of a web relay: its status light and text, the time of
// its last answer, a Settings button that opens the host and port popover,
// and a Test button that pulses the relay while it is available. Made by the
// relay controller, which installs the two observations that keep it current.
class WebRelayViewController : public QWidget {
    Q_OBJECT
public:
    explicit WebRelayViewController(QWidget* parent = nullptr);
    ~WebRelayViewController() override;

    WebRelayController* connectionController() const { return m_connectionController; }
    void setConnectionController(WebRelayController* controller) { m_connectionController = controller; }
    std::vector<TSObservation>& connectionObservers() { return m_connectionObservers; }

    // Made on first use, only while there is a controller.
    WebRelaySettingsViewController* settingsViewController();

    VenueImageView* channelStatus() const { return m_channelStatus; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* timeDate() const { return m_timeDate; }
    QPushButton* settingsButton() const { return m_settingsButton; }
    QPushButton* testButton() const { return m_testButton; }
    QFrame* subView() const { return m_subView; }

    // Actions.
    void openSettings(QWidget* sender);
    void openTest();

    // Both post their work to the main queue.
    void updateStatus();
    void updateMessage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<WebRelayController> m_connectionController;
    std::vector<TSObservation> m_connectionObservers;
    QPointer<WebRelaySettingsViewController> m_settingsViewController;
    VenueImageView* m_channelStatus = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_timeDate = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_testButton = nullptr;
    QFrame* m_subView = nullptr;
};
