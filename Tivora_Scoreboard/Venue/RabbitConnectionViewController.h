#pragma once

#include <QObject>
#include <QPointer>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "TSObject.h"

class RabbitConnectionController;
class RabbitDelegate;

// The Hawk-Eye panel of the sport settings pane: the checkbox that switches
// the feed (user default HawkeyeEnabled) and, while it is on, a box with the
// link's status light and text, the time of the last message and the button
// that opens the feed's settings in a popup.
class RabbitConnectionViewController : public QObject {
    Q_OBJECT
public:
    explicit RabbitConnectionViewController(QObject* parent = nullptr);
    ~RabbitConnectionViewController() override;

    RabbitDelegate* connectionDelegate() const { return m_connectionDelegate; }
    void setConnectionDelegate(RabbitDelegate* delegate) { m_connectionDelegate = delegate; }
    RabbitConnectionController* connectionController() const { return m_connectionController; }
    void setConnectionController(RabbitConnectionController* controller) { m_connectionController = controller; }
    // The observations of the delegate that keep the panel current; they end
    // with the panel.
    void setConnectionObservers(std::vector<TSObservation> observers) { m_connectionObservers = std::move(observers); }

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Run right before the view is shown.
    void viewWillAppear();

    // Actions.
    void enableHawkeye();
    void openSettings();
    // Both update the controls on the main queue.
    void updateStatus();
    void updateLastUpdate();

    QCheckBox* hawkeyeEnabledButton();
    QLabel* channelStatus();
    QPushButton* settingsButton();
    QLabel* timeDate();
    QLabel* statusLabel();
    QFrame* subView();
    QWidget* settingsPopup() const { return m_settingsPopup; }

private:
    QWidget* loadView();
    void viewDidLoad();

    RabbitDelegate* m_connectionDelegate = nullptr;
    QPointer<RabbitConnectionController> m_connectionController;
    std::vector<TSObservation> m_connectionObservers;
    TSObservation m_enabledObservation;
    QPointer<QWidget> m_view;
    QPointer<QCheckBox> m_hawkeyeEnabledButton;
    QPointer<QLabel> m_channelStatus;
    QPointer<QPushButton> m_settingsButton;
    QPointer<QLabel> m_timeDate;
    QPointer<QLabel> m_statusLabel;
    QPointer<QFrame> m_subView;
    QPointer<QWidget> m_settingsPopup;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
