#include "WebRelayViewController.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ConnectionStatus.h"
#include "VenueImageView.h"
#include "VenuePopover.h"
#include "VenueText.h"
#include "WebRelayController.h"
#include "WebRelaySettingsViewController.h"

namespace {

QString imageName(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::unavailable:
        return QStringLiteral("NSImageNameStatusUnavailable");
    case ConnectionStatus::available:
        return QStringLiteral("NSImageNameStatusAvailable");
    case ConnectionStatus::none:
        break;
    }
    return QStringLiteral("NSImageNameStatusNone");
}

} // namespace

WebRelayViewController::WebRelayViewController(QWidget* parent) : QWidget(parent)
{
    m_channelStatus = new VenueImageView;
    m_channelStatus->setImageName(QStringLiteral("NSImageNameStatusNone"));
    m_channelStatus->setFixedSize(18, 18);
    m_statusLabel = new QLabel(VenueText::localized(QStringLiteral("Status")));
    m_timeDate = new QLabel(QString());
    m_settingsButton = new QPushButton(VenueText::localized(QStringLiteral("Settings")));
    QObject::connect(m_settingsButton, &QPushButton::clicked, this, [this] { openSettings(m_settingsButton); });
    m_testButton = new QPushButton(VenueText::localized(QStringLiteral("Test")));
    m_testButton->setEnabled(false);
    QObject::connect(m_testButton, &QPushButton::clicked, this, &WebRelayViewController::openTest);

    m_subView = new QFrame(this);
    m_subView->setMinimumWidth(460);
    auto* status = new QHBoxLayout;
    status->setSpacing(0);
    status->addWidget(m_channelStatus, 0, Qt::AlignVCenter);
    status->addSpacing(8);
    status->addWidget(m_statusLabel, 0, Qt::AlignVCenter);
    status->addSpacing(20);
    status->addWidget(m_timeDate, 0, Qt::AlignVCenter);
    status->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addWidget(m_settingsButton);
    buttons->addWidget(m_testButton);
    buttons->addStretch();
    auto* box = new QVBoxLayout(m_subView);
    box->setContentsMargins(20, 0, 0, 20);
    box->setSpacing(8);
    box->addLayout(status);
    box->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_subView);
    updateMessage();
}

WebRelayViewController::~WebRelayViewController() = default;

WebRelaySettingsViewController* WebRelayViewController::settingsViewController()
{
    if (!m_settingsViewController && m_connectionController) {
        auto* pane = new WebRelaySettingsViewController(this);
        pane->hide();
        pane->setConnectionController(m_connectionController);
        m_settingsViewController = pane;
    }
    return m_settingsViewController;
}

void WebRelayViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateStatus();
}

void WebRelayViewController::openSettings(QWidget* sender)
{
    WebRelaySettingsViewController* pane = settingsViewController();
    if (!pane)
        return;
    pane->setPopOver(VenuePopover::show(pane, sender));
}

void WebRelayViewController::openTest()
{
    if (m_connectionController)
        m_connectionController->sendRelayRequest(false);
}

void WebRelayViewController::updateStatus()
{
    QMetaObject::invokeMethod(this, [this] {
        if (!m_connectionController) {
            m_channelStatus->setImageName(QString());
            m_statusLabel->setText(QStringLiteral("Unknown"));
            m_testButton->setEnabled(false);
            return;
        }
        const ConnectionStatus status = m_connectionController->connectionStatus();
        m_channelStatus->setImageName(imageName(status));
        m_statusLabel->setText(connectionStatusTitle(status));
        m_testButton->setEnabled(status == ConnectionStatus::available);
    }, Qt::QueuedConnection);
}

void WebRelayViewController::updateMessage()
{
    QMetaObject::invokeMethod(this, [this] {
        if (!m_connectionController)
            return;
        if (const std::optional<QString> message = m_connectionController->message())
            m_timeDate->setText(VenueText::localized(QStringLiteral("LastSentMessage")) + QStringLiteral(": ") + *message);
    }, Qt::QueuedConnection);
}

#include "moc_WebRelayViewController.cpp"
