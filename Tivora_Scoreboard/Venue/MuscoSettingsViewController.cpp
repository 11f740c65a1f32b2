/*
 * Lays out the command table, two text fields tied to user defaults, and the Reset and Connect
 * buttons. Each child widget is made by its accessor on first use, so the accessors can be called
 * in any order. Text travels both ways: the end of an edit runs commitField() into the defaults,
 * and a change of a default runs showDefault() into the field. connectAction() stores both fields
 * first, because the controller's connect() takes host and port from the defaults and not from
 * this pane.
 */
#include "MuscoSettingsViewController.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "MuscoController.h"
#include "MuscoTableViewController.h"
#include "TSUserDefaults.h"
#include "VenueText.h"

using TSDefaults::defaults;

namespace {

const QString hostKey = QStringLiteral("MuscoHost");
const QString portKey = QStringLiteral("MuscoPort");

} // namespace

MuscoSettingsViewController::MuscoSettingsViewController(QWidget* parent) : QWidget(parent)
{
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(resetButton());
    buttons->addWidget(connectButton());
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->addWidget(tableViewController());
    stack->addWidget(host());
    stack->addWidget(port());
    stack->addLayout(buttons);
    stack->setAlignment(buttons, Qt::AlignRight);
    setFixedWidth(300);
}

MuscoSettingsViewController::~MuscoSettingsViewController() = default;

void MuscoSettingsViewController::setConnectionController(MuscoController* controller)
{
    m_connectionController = controller;
    tableViewController()->setConnectionController(controller);
    connectButton()->setText(VenueText::localized(controller && controller->connectionUDP() ? QStringLiteral("Disconnect")
                                                                                           : QStringLiteral("Connect")));
}

MuscoTableViewController* MuscoSettingsViewController::tableViewController()
{
    if (!m_tableViewController) {
        m_tableViewController = new MuscoTableViewController(this);
        // Still null when the constructor makes the table; setConnectionController() passes the
        // controller on later.
        m_tableViewController->setConnectionController(m_connectionController);
    }
    return m_tableViewController;
}

QLineEdit* MuscoSettingsViewController::host()
{
    if (!m_host) {
        m_host = new QLineEdit(this);
        m_host->setPlaceholderText(VenueText::localized(QStringLiteral("Host")));
        showDefault(m_host, hostKey);
        QObject::connect(m_host, &QLineEdit::editingFinished, this, [this] { commitField(m_host, hostKey); });
        // Shows changes made elsewhere, such as those of resetValues(). The observation is a
        // member, so it ends before the base class deletes the field that its callback uses.
        m_hostObservation = defaults().observe(hostKey, [this](const QVariant&, const QVariant&) { showDefault(m_host, hostKey); });
    }
    return m_host;
}

QLineEdit* MuscoSettingsViewController::port()
{
    if (!m_port) {
        m_port = new QLineEdit(this);
        m_port->setPlaceholderText(VenueText::localized(QStringLiteral("Port")));
        showDefault(m_port, portKey);
        QObject::connect(m_port, &QLineEdit::editingFinished, this, [this] { commitField(m_port, portKey); });
        m_portObservation = defaults().observe(portKey, [this](const QVariant&, const QVariant&) { showDefault(m_port, portKey); });
    }
    return m_port;
}

QPushButton* MuscoSettingsViewController::resetButton()
{
    if (!m_resetButton) {
        m_resetButton = new QPushButton(VenueText::localized(QStringLiteral("Reset")), this);
        // In a dialog, an auto-default button would be pressed by Return, which here should just
        // end the editing of a field.
        m_resetButton->setAutoDefault(false);
        QObject::connect(m_resetButton, &QPushButton::clicked, this, &MuscoSettingsViewController::resetValues);
    }
    return m_resetButton;
}

QPushButton* MuscoSettingsViewController::connectButton()
{
    if (!m_connectButton) {
        const bool linked = m_connectionController && m_connectionController->connectionUDP();
        m_connectButton = new QPushButton(VenueText::localized(linked ? QStringLiteral("Disconnect") : QStringLiteral("Connect")), this);
        m_connectButton->setAutoDefault(false);
        QObject::connect(m_connectButton, &QPushButton::clicked, this, &MuscoSettingsViewController::connectAction);
    }
    return m_connectButton;
}

void MuscoSettingsViewController::showDefault(QLineEdit* field, const QString& key)
{
    const QVariant value = defaults().objectForKey(key);
    const QString text = value.isValid() ? value.toString() : QString();
    // A commit comes back here through the observation with the same text. Setting it again would
    // move the cursor and clear the undo history.
    if (field->text() != text)
        field->setText(text);
}

void MuscoSettingsViewController::commitField(QLineEdit* field, const QString& key)
{
    const QVariant stored = defaults().objectForKey(key);
    const QString text = field->text();
    // editingFinished can come twice for one edit, on Return and on loss of focus; an unchanged
    // text is not written again.
    if (stored.isValid() && stored.toString() == text)
        return;
    // An emptied field removes its key instead of storing an empty text. With no stored value
    // there is nothing to do.
    if (text.isEmpty()) {
        if (stored.isValid())
            defaults().removeObjectForKey(key);
        return;
    }
    // The port is stored as text too, for example "8080"; no number is checked at this point.
    defaults().setObject(text, key);
}

void MuscoSettingsViewController::updateConnectButton(MuscoConnectionStatus)
{
    if (!m_connectionController)
        return;
    // The argument is ignored: the status is read from the controller now and captured by value,
    // so the posted call shows the status of this moment.
    const MuscoConnectionStatus current = m_connectionController->connectionStatus();
    QMetaObject::invokeMethod(this, [this, current] {
        connectButton()->setText(VenueText::localized(current == MuscoConnectionStatus::available ? QStringLiteral("Disconnect")
                                                                                                  : QStringLiteral("Connect")));
    }, Qt::QueuedConnection);
}

void MuscoSettingsViewController::resetValues()
{
    // Removing the host and port keys also empties the two fields through their observations.
    // "MuscoVersion" has no field here but is reset with them.
    for (const QString& key : {hostKey, portKey, QStringLiteral("MuscoVersion")})
        defaults().removeObjectForKey(key);
    if (m_connectionController)
        m_connectionController->disconnect();
}

void MuscoSettingsViewController::connectAction()
{
    // Ends editing: a field being edited stores its text.
    commitField(host(), hostKey);
    commitField(port(), portKey);
    // Tests the status, not whether a link exists: a link that is not available leads to a new
    // connect(), which replaces it.
    if (m_connectionController && m_connectionController->connectionStatus() == MuscoConnectionStatus::available) {
        m_connectionController->disconnect();
        return;
    }
    if (host()->text().isEmpty())
        return;
    // An empty port or one that reads as 0 or less stops here. connect() makes its own checks as
    // well and opens nothing while Musco is disabled.
    if (VenueText::integerValue(port()->text()) <= 0)
        return;
    if (m_connectionController)
        m_connectionController->connect();
}

#include "moc_MuscoSettingsViewController.cpp"
