#pragma once

#include <QPointer>
#include <QWidget>

#include "VenuePopover.h"

class QLineEdit;
class QPushButton;
class WebRelayController;

// The popover content of a web relay's Settings button: the relay's host and
// port, and Connect, which stores them in the relay cue, runs a connection
// check and closes the popover. The sport settings record keeps the cue.
class WebRelaySettingsViewController : public QWidget {
    Q_OBJECT
public:
    explicit WebRelaySettingsViewController(QWidget* parent = nullptr);
    ~WebRelaySettingsViewController() override;

    WebRelayController* connectionController() const { return m_connectionController; }
    void setConnectionController(WebRelayController* controller) { m_connectionController = controller; }
    VenuePopover* popOver() const { return m_popOver; }
    void setPopOver(VenuePopover* popover) { m_popOver = popover; }

    QLineEdit* host() const { return m_host; }
    QLineEdit* port() const { return m_port; }
    QPushButton* connectButton() const { return m_connectButton; }

    // Fills the fields from the cue.
    void viewWillAppear();
    void connectAction();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<WebRelayController> m_connectionController;
    QPointer<VenuePopover> m_popOver;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_connectButton = nullptr;
};
