#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "MuscoConnectionStatus.h"
#include "TSObject.h"

class MuscoController;
class MuscoTableViewController;
class QLineEdit;
class QPushButton;

// The Settings popover of the Musco panel: the command table, the host and
// port of the lighting controller (kept in "MuscoHost" and "MuscoPort") and
// the Reset and Connect buttons.
class MuscoSettingsViewController : public QWidget {
    Q_OBJECT
public:
    explicit MuscoSettingsViewController(QWidget* parent = nullptr);
    ~MuscoSettingsViewController() override;

    MuscoController* connectionController() const { return m_connectionController; }
    void setConnectionController(MuscoController* controller);
    // The observation installed by the Musco panel; it ends with this pane.
    std::vector<TSObservation>& connectionObservers() { return m_connectionObservers; }

    MuscoTableViewController* tableViewController();
    QLineEdit* host();
    QLineEdit* port();
    QPushButton* resetButton();
    QPushButton* connectButton();

    // Actions.
    void resetValues();
    void connectAction();

    // Titles the Connect button after the status (posted to the main queue).
    void updateConnectButton(MuscoConnectionStatus status);

private:
    // Writes a field's text to its user default when it differs (the end of
    // an edit).
    void commitField(QLineEdit* field, const QString& key);
    void showDefault(QLineEdit* field, const QString& key);

    QPointer<MuscoController> m_connectionController;
    std::vector<TSObservation> m_connectionObservers;
    MuscoTableViewController* m_tableViewController = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_connectButton = nullptr;
    TSObservation m_hostObservation;
    TSObservation m_portObservation;
};
