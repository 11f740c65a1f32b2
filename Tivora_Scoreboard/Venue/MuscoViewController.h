#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "TSObject.h"

class MuscoController;
class MuscoSettingsViewController;
class MuscoTestViewController;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class VenueImageView;

// The Musco section of the sport settings pane: a checkbox that switches
// Musco on and off ("MuscoEnabled"), and below it a bordered box with the
// link's status light and text, the time of the last send, and the Settings
// and Test buttons, each opening a popover. Made by the controller, which
// installs the two observations that keep it current.
class MuscoViewController : public QWidget {
    Q_OBJECT
public:
    explicit MuscoViewController(QWidget* parent = nullptr);
    ~MuscoViewController() override;

    MuscoController* connectionController() const { return m_connectionController; }
    void setConnectionController(MuscoController* controller) { m_connectionController = controller; }
    // The observations the controller installs; they end with the panel.
    std::vector<TSObservation>& connectionObservers() { return m_connectionObservers; }

    // Made on first use; none without a controller.
    MuscoSettingsViewController* settingsViewController();
    MuscoTestViewController* testViewController();

    QCheckBox* muscoEnabledButton();
    VenueImageView* channelStatus();
    QLabel* statusLabel();
    QLabel* timeDate();
    QPushButton* settingsButton();
    QPushButton* testButton();
    QFrame* subView();

    // Actions.
    void enableMusco();
    void openSettings(QWidget* sender);
    void openTest(QWidget* sender);

    // Both post their work to the main queue.
    void updateStatus();
    void updateLastSentMessage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<MuscoController> m_connectionController;
    std::vector<TSObservation> m_connectionObservers;
    QPointer<MuscoSettingsViewController> m_settingsViewController;
    QPointer<MuscoTestViewController> m_testViewController;
    QCheckBox* m_muscoEnabledButton = nullptr;
    VenueImageView* m_channelStatus = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_timeDate = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_testButton = nullptr;
    QFrame* m_subView = nullptr;
    TSObservation m_enabledObservation;
};
