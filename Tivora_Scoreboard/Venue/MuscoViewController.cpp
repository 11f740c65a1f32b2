/*
 * Builds the enable checkbox and the status box and carries changes both ways between them and the
 * controller. A click writes the user default, and enableMusco then reads it to show or hide the
 * box and to connect or disconnect. In the other direction, updateStatus and updateLastSentMessage
 * read the controller's state in queued calls and put it into the widgets. The settings and test
 * panes are made when first asked for with a controller present, and are shown in popovers.
 */
#include "MuscoViewController.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "MuscoController.h"
#include "MuscoSettingsViewController.h"
#include "MuscoTestViewController.h"
#include "TSUserDefaults.h"
#include "VenueImageView.h"
#include "VenuePopover.h"
#include "VenueText.h"

using TSDefaults::defaults;

MuscoViewController::MuscoViewController(QWidget* parent) : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // The accessors make their widgets on the first call, so these two calls create the whole
    // panel.
    stack->addWidget(muscoEnabledButton(), 0, Qt::AlignLeft);
    stack->addWidget(subView(), 0, Qt::AlignLeft);
    // No controller is set yet. The work is queued, so it finds one that is set before the event
    // loop runs it.
    updateLastSentMessage();
}

MuscoViewController::~MuscoViewController() = default;

QCheckBox* MuscoViewController::muscoEnabledButton()
{
    if (!m_muscoEnabledButton) {
        m_muscoEnabledButton = new QCheckBox(VenueText::localized(QStringLiteral("EnableMuscoLabel")), this);
        // Bound to the user default: the click writes it before the action runs.
        m_enabledObservation = defaults().observe(
            MuscoController::kEnabledKey, [this](const QVariant&, const QVariant&) { m_muscoEnabledButton->setChecked(defaults().boolForKey(MuscoController::kEnabledKey)); },
            true);
        // clicked comes from the user's clicks and not from setChecked, so the observer above can
        // set the check mark without starting another write or connect.
        QObject::connect(m_muscoEnabledButton, &QCheckBox::clicked, this, [this](bool checked) {
            defaults().setBool(checked, MuscoController::kEnabledKey);
            enableMusco();
        });
    }
    return m_muscoEnabledButton;
}

VenueImageView* MuscoViewController::channelStatus()
{
    if (!m_channelStatus) {
        m_channelStatus = new VenueImageView(this);
        m_channelStatus->setImageName(QStringLiteral("NSImageNameStatusNone"));
        // A fixed size keeps the text beside it in place when the image changes.
        m_channelStatus->setFixedSize(18, 18);
    }
    return m_channelStatus;
}

QLabel* MuscoViewController::statusLabel()
{
    if (!m_statusLabel)
        m_statusLabel = new QLabel(VenueText::localized(QStringLiteral("Status")), this);
    return m_statusLabel;
}

QLabel* MuscoViewController::timeDate()
{
    // Starts empty and stays so until updateLastSentMessage finds a message.
    if (!m_timeDate)
        m_timeDate = new QLabel(QString(), this);
    return m_timeDate;
}

QPushButton* MuscoViewController::settingsButton()
{
    if (!m_settingsButton) {
        m_settingsButton = new QPushButton(VenueText::localized(QStringLiteral("Settings")), this);
        QObject::connect(m_settingsButton, &QPushButton::clicked, this, [this] { openSettings(m_settingsButton); });
    }
    return m_settingsButton;
}

QPushButton* MuscoViewController::testButton()
{
    if (!m_testButton) {
        m_testButton = new QPushButton(VenueText::localized(QStringLiteral("Test")), this);
        QObject::connect(m_testButton, &QPushButton::clicked, this, [this] { openTest(m_testButton); });
    }
    return m_testButton;
}

QFrame* MuscoViewController::subView()
{
    if (!m_subView) {
        m_subView = new QFrame(this);
        m_subView->setObjectName(QStringLiteral("MuscoStatusBox"));
        // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule
        // would draw the border around the labels inside as well.
        m_subView->setStyleSheet(QStringLiteral("QFrame#MuscoStatusBox { border: 1px solid lightgray; }"));
        m_subView->setMinimumWidth(460);
        auto* status = new QHBoxLayout;
        status->setSpacing(0);
        status->addWidget(channelStatus(), 0, Qt::AlignVCenter);
        status->addSpacing(8);
        status->addWidget(statusLabel(), 0, Qt::AlignVCenter);
        status->addSpacing(20);
        status->addWidget(timeDate(), 0, Qt::AlignVCenter);
        status->addStretch();
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(20);
        buttons->addWidget(settingsButton(), 0, Qt::AlignVCenter);
        buttons->addWidget(testButton(), 0, Qt::AlignVCenter);
        buttons->addStretch();
        // The two rows were made without a parent; adding them to this layout gives them an owner
        // and moves their widgets into the frame.
        auto* box = new QVBoxLayout(m_subView);
        box->setContentsMargins(20, 8, 0, 20);
        box->setSpacing(8);
        box->addLayout(status);
        box->addLayout(buttons);
    }
    return m_subView;
}

MuscoSettingsViewController* MuscoViewController::settingsViewController()
{
    // Without a controller this returns null and tries again at the next call. The QPointer turns
    // null if the pane is destroyed, so a new one is then made.
    if (!m_settingsViewController && m_connectionController) {
        auto* pane = new MuscoSettingsViewController(this);
        // Hidden at first, so that the new child does not appear inside this panel before a
        // popover shows it.
        pane->hide();
        pane->setConnectionController(m_connectionController);
        // The callback holds a guarded pointer, so a status change that arrives after the pane is
        // gone does nothing.
        QPointer<MuscoSettingsViewController> guard(pane);
        pane->connectionObservers().push_back(m_connectionController->observe(
            QStringLiteral("connectionStatus"), TSKeyValueObservingOption::New, [guard](const TSKeyValueChange& change) {
                if (guard)
                    guard->updateConnectButton(static_cast<MuscoConnectionStatus>(change.newValue.toInt()));
            }));
        m_settingsViewController = pane;
    }
    return m_settingsViewController;
}

MuscoTestViewController* MuscoViewController::testViewController()
{
    // Made like the settings pane but without an observation, because the test pane asks for the
    // connection status itself when it sends.
    if (!m_testViewController && m_connectionController) {
        auto* pane = new MuscoTestViewController(this);
        pane->hide();
        pane->setConnectionController(m_connectionController);
        m_testViewController = pane;
    }
    return m_testViewController;
}

void MuscoViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reads the status afresh at each showing, so the panel does not depend on a change being
    // observed first.
    updateStatus();
}

void MuscoViewController::updateStatus()
{
    // Status and controller are read when the queued call runs, not when it is posted, so several
    // calls in a row all show the latest state. Qt drops the call if the panel is destroyed before
    // then.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_connectionController) {
            channelStatus()->setImageName(QString());
            statusLabel()->setText(QStringLiteral("Unknown"));
            testButton()->setEnabled(false);
            return;
        }
        const MuscoConnectionStatus status = m_connectionController->connectionStatus();
        channelStatus()->setImageName(MuscoConnectionStatusInfo::imageName(status));
        statusLabel()->setText(MuscoConnectionStatusInfo::title(status));
        // sendTest checks the status again, since it can change while the test popover is open.
        testButton()->setEnabled(status == MuscoConnectionStatus::available);
    }, Qt::QueuedConnection);
}

void MuscoViewController::updateLastSentMessage()
{
    QMetaObject::invokeMethod(this, [this] {
        if (!m_connectionController)
            return;
        // With no message, the text already shown is left alone.
        const std::optional<QString> message = m_connectionController->message();
        if (message)
            timeDate()->setText(VenueText::localized(QStringLiteral("LastSentMessage")) + QStringLiteral(": ") + *message);
    }, Qt::QueuedConnection);
}

void MuscoViewController::enableMusco()
{
    // The default decides, not the check mark, so it must be written before this is called.
    const bool enabled = defaults().boolForKey(MuscoController::kEnabledKey);
    // The box follows the default even when there is no controller to connect.
    subView()->setHidden(!enabled);
    if (!m_connectionController)
        return;
    if (enabled)
        m_connectionController->connect();
    else
        m_connectionController->disconnect();
}

// The pane is asked for at each opening, so one destroyed in the meantime is made anew.
void MuscoViewController::openSettings(QWidget* sender) { VenuePopover::show(settingsViewController(), sender); }

void MuscoViewController::openTest(QWidget* sender) { VenuePopover::show(testViewController(), sender); }

#include "moc_MuscoViewController.cpp"
