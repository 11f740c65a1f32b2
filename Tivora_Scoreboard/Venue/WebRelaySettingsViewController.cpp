#include "WebRelaySettingsViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "VenuePopover.h"
#include "VenueText.h"
#include "WebRelayController.h"
#include "WebRelayCue.h"

WebRelaySettingsViewController::WebRelaySettingsViewController(QWidget* parent) : QWidget(parent)
{
    m_host = new QLineEdit(this);
    m_host->setPlaceholderText(VenueText::localized(QStringLiteral("Host")));
    m_port = new QLineEdit(this);
    m_port->setPlaceholderText(VenueText::localized(QStringLiteral("Port")));
    m_connectButton = new QPushButton(VenueText::localized(QStringLiteral("Connect")), this);
    m_connectButton->setAutoDefault(false);
    QObject::connect(m_connectButton, &QPushButton::clicked, this, &WebRelaySettingsViewController::connectAction);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->addWidget(m_host);
    stack->addWidget(m_port);
    stack->addWidget(m_connectButton, 0, Qt::AlignRight);
    setFixedWidth(300);
}

WebRelaySettingsViewController::~WebRelaySettingsViewController() = default;

void WebRelaySettingsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewWillAppear();
}

void WebRelaySettingsViewController::viewWillAppear()
{
    if (!m_connectionController || !m_connectionController->cue())
        return;
    const std::shared_ptr<WebRelayCue> cue = m_connectionController->cue();
    m_host->setText(cue->hostURL());
    m_port->setText(QString::number(cue->portNumber()));
}

void WebRelaySettingsViewController::connectAction()
{
    if (!m_connectionController)
        return;
    if (const std::shared_ptr<WebRelayCue> cue = m_connectionController->cue()) {
        cue->setHostURL(m_host->text());
        cue->setPortNumber(VenueText::integerValue(m_port->text()));
    }
    m_connectionController->sendRelayRequest(true);
    if (m_popOver)
        m_popOver->close();
}

#include "moc_WebRelaySettingsViewController.cpp"
