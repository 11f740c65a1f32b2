/*
 * Builds the feed's settings panel on demand and keeps it in step with the user default and the
 * link. Each control is made by its accessor on first use, and view() assembles them. A click on
 * the checkbox stores the default, then shows or hides the status box and connects or disconnects
 * through the controller. Changes of the link come the other way: observers call updateStatus()
 * and updateLastUpdate(), which read the delegate on the main queue.
 */
#include "RabbitConnectionViewController.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ConnectionStatus.h"
#include "VenueText.h"
#include "RabbitConnectionController.h"
#include "RabbitDelegate.h"
#include "RabbitPreferenceViewController.h"
#include "TSMainThread.h"
#include "TSUserDefaults.h"

using TSDefaults::defaults;

namespace {
const QString kHawkeyeEnabled = QStringLiteral("HawkeyeEnabled");
} // namespace

RabbitConnectionViewController::RabbitConnectionViewController(QObject* parent) : QObject(parent) {}

// The observers call back into this object through a bare pointer, so they end before the widgets
// go. The popup and the view are deleted through guarded pointers, which are null if a Qt parent
// has already deleted them.
RabbitConnectionViewController::~RabbitConnectionViewController()
{
    *m_alive = false;
    m_connectionObservers.clear();
    delete m_settingsPopup.data();
    delete m_view.data();
}

// m_view must be assigned before viewDidLoad(), which installs the layout on it. If a parent
// widget deletes the view, the pointers to it and its children turn null and the next call builds
// a new panel.
QWidget* RabbitConnectionViewController::view()
{
    if (!m_view) {
        m_view = loadView();
        viewDidLoad();
    }
    return m_view;
}

QCheckBox* RabbitConnectionViewController::hawkeyeEnabledButton()
{
    if (!m_hawkeyeEnabledButton) {
        m_hawkeyeEnabledButton = new QCheckBox(VenueText::localized(QStringLiteral("EnableHawkEyeLabel")));
        m_hawkeyeEnabledButton->setChecked(defaults().boolForKey(kHawkeyeEnabled));
        // The click writes the user default before the action runs.
        connect(m_hawkeyeEnabledButton, &QCheckBox::clicked, this, [this](bool checked) {
            defaults().setBool(checked, kHawkeyeEnabled);
            enableHawkeye();
        });
        QPointer<QCheckBox> box = m_hawkeyeEnabledButton;
        // Follows changes made elsewhere. setChecked() does not emit clicked, so the box moves
        // without writing the default again or reconnecting. The observation can outlast the box,
        // hence the guarded pointer.
        m_enabledObservation = defaults().observe(kHawkeyeEnabled, [box](const QVariant&, const QVariant&) {
            if (box)
                box->setChecked(defaults().boolForKey(kHawkeyeEnabled));
        });
    }
    return m_hawkeyeEnabledButton;
}

QLabel* RabbitConnectionViewController::channelStatus()
{
    if (!m_channelStatus) {
        m_channelStatus = new QLabel;
        m_channelStatus->setFixedSize(18, 18);
        m_channelStatus->setScaledContents(true);
        // Stands in until the first updateStatus().
        m_channelStatus->setPixmap(QPixmap::fromImage(statusImage(StatusImageName::none)));
    }
    return m_channelStatus;
}

QLabel* RabbitConnectionViewController::statusLabel()
{
    if (!m_statusLabel)
        m_statusLabel = new QLabel(VenueText::localized(QStringLiteral("Status")));
    return m_statusLabel;
}

QLabel* RabbitConnectionViewController::timeDate()
{
    // The dashes stay until the delegate has a date, which takes a first decoded message.
    if (!m_timeDate)
        m_timeDate = new QLabel(VenueText::localized(QStringLiteral("LastUpdate")) + QStringLiteral(": --:--"));
    return m_timeDate;
}

QPushButton* RabbitConnectionViewController::settingsButton()
{
    if (!m_settingsButton) {
        m_settingsButton = new QPushButton(QStringLiteral("Settings"));
        connect(m_settingsButton, &QPushButton::clicked, this, &RabbitConnectionViewController::openSettings);
    }
    return m_settingsButton;
}

QFrame* RabbitConnectionViewController::subView()
{
    if (!m_subView) {
        m_subView = new QFrame;
        m_subView->setObjectName(QStringLiteral("HawkEyeStatusBox"));
        // The rule names this one object because QLabel is a QFrame too; a plain QFrame selector
        // would draw a border around the labels inside as well.
        m_subView->setStyleSheet(QStringLiteral("QFrame#HawkEyeStatusBox { border: 1px solid lightgrey; }"));
        m_subView->setMinimumWidth(460);
        auto* grid = new QGridLayout(m_subView);
        grid->setContentsMargins(20, 8, 20, 20);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);
        grid->addWidget(channelStatus(), 0, 0);
        grid->addWidget(statusLabel(), 0, 1);
        // A fixed gap of 12 pixels between the status text and the time; the empty fourth column
        // below takes the spare width, so the row stays on the left.
        grid->addItem(new QSpacerItem(12, 1), 0, 2);
        grid->addWidget(timeDate(), 0, 3);
        grid->setColumnStretch(4, 1);
        grid->addWidget(settingsButton(), 1, 0, 1, 2, Qt::AlignLeft);
    }
    return m_subView;
}

QWidget* RabbitConnectionViewController::loadView() { return new QWidget; }

void RabbitConnectionViewController::viewDidLoad()
{
    auto* stack = new QVBoxLayout(m_view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(hawkeyeEnabledButton(), 0, Qt::AlignLeft);
    stack->addWidget(subView(), 0, Qt::AlignLeft);
    // The same rule as in enableHawkeye(), applied here without touching the connection.
    subView()->setHidden(!defaults().boolForKey(kHawkeyeEnabled));
}

void RabbitConnectionViewController::viewWillAppear() { updateStatus(); }

// Goes by the stored default, not by the checkbox, so the default must be written before this is
// called. connect() tests the same default and would do nothing while it is still off.
void RabbitConnectionViewController::enableHawkeye()
{
    const bool on = defaults().boolForKey(kHawkeyeEnabled);
    subView()->setHidden(!on);
    if (!m_connectionController)
        return;
    if (on)
        m_connectionController->connect();
    else
        m_connectionController->disconnect();
}

void RabbitConnectionViewController::openSettings()
{
    if (!m_connectionController)
        return;
    if (!m_settingsPopup) {
        m_settingsPopup = new QFrame(nullptr, Qt::Popup);
        auto* layout = new QVBoxLayout(m_settingsPopup);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the popup the parent of the settings view. The popup is kept and shown
        // again later, so the fields keep their contents between openings.
        layout->addWidget(m_connectionController->settingsViewController()->view());
    }
    QWidget* button = settingsButton();
    // Puts the popup's top left corner at the button's bottom left: a button at (100, 200) on the
    // screen with a height of 24 opens it at (100, 224).
    m_settingsPopup->move(button->mapToGlobal(QPoint(0, button->height())));
    m_settingsPopup->show();
}

// The block may run after the panel is destroyed; the weak pointer no longer resolves then. Light
// and text come from one reading of the status, so they agree with each other.
void RabbitConnectionViewController::updateStatus()
{
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        if (!alive.lock() || !m_connectionDelegate)
            return;
        const ConnectionStatus status = m_connectionDelegate->connectionStatus();
        channelStatus()->setPixmap(QPixmap::fromImage(connectionStatusImage(status)));
        statusLabel()->setText(connectionStatusTitle(status));
    });
}

void RabbitConnectionViewController::updateLastUpdate()
{
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        // Without a date the label keeps its present text.
        if (!alive.lock() || !m_connectionDelegate || !m_connectionDelegate->date())
            return;
        timeDate()->setText(VenueText::localized(QStringLiteral("LastUpdate")) + QStringLiteral(": ") +
                            *m_connectionDelegate->date());
    });
}

#include "moc_RabbitConnectionViewController.cpp"
