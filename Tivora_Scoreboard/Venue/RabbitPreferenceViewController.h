#pragma once

#include <QObject>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "TSObject.h"

class QLabel;
class RabbitConnectionController;

// The settings of the Hawk-Eye feed: URI scheme, user, password, host, port,
// virtual host and venue queue of the broker. The fields other than the
// password are bound to their user defaults (URIScheme, URIUser, URIHost,
// URIPort, URIVirtualHost, URIVenueQueueName); the password lives only in the
// keychain. Reset forgets all of them; Connect stores them, hands them to the
// feed and connects, or disconnects while connected.
class RabbitPreferenceViewController : public QObject {
    Q_OBJECT
public:
    explicit RabbitPreferenceViewController(QObject* parent = nullptr);
    ~RabbitPreferenceViewController() override;

    RabbitConnectionController* connectionController() const { return m_connectionController; }
    void setConnectionController(RabbitConnectionController* controller) { m_connectionController = controller; }

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    // Actions.
    void selectScheme() {}
    void resetValues();
    void connectAction();

    QComboBox* scheme();
    QLineEdit* userTextField();
    QLineEdit* passwordTextField();
    QLineEdit* host();
    QLineEdit* port();
    QLineEdit* virtualHost();
    QLineEdit* venueQueueName();
    QPushButton* resetButton();
    QPushButton* connectButton();
    // Under the buttons: why Connect did not connect (a setting is missing).
    QLabel* messageLabel();

private:
    QWidget* loadView();
    void viewDidLoad();
    QLineEdit* boundField(QPointer<QLineEdit>& field, const QString& key, const QString& placeholderKey);

    QPointer<RabbitConnectionController> m_connectionController;
    QPointer<QWidget> m_view;
    QPointer<QComboBox> m_scheme;
    QPointer<QLineEdit> m_userTextField;
    QPointer<QLineEdit> m_passwordTextField;
    QPointer<QLineEdit> m_host;
    QPointer<QLineEdit> m_port;
    QPointer<QLineEdit> m_virtualHost;
    QPointer<QLineEdit> m_venueQueueName;
    QPointer<QPushButton> m_resetButton;
    QPointer<QPushButton> m_connectButton;
    QPointer<QLabel> m_messageLabel;
    std::vector<TSObservation> m_bindings;
};
