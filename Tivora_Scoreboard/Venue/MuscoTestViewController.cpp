/*
 * Builds a one-row pane of label, command pop-up and Send button, and sends the picked command
 * through the controller. Each showing refills the pop-up from commandOptions, with timelineName
 * as an item's title and udpString as its represented object. sendTest reads both back from the
 * selected item, so the command list is not consulted again at sending.
 */
#include "MuscoTestViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>

#include "MuscoAction.h"
#include "MuscoController.h"
#include "VenuePopUpButton.h"
#include "VenueText.h"

MuscoTestViewController::MuscoTestViewController(QWidget* parent) : QWidget(parent)
{
    auto* label = new QLabel(VenueText::localized(QStringLiteral("CommandLabel")) + QLatin1Char(':'), this);
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->addWidget(label, 0, Qt::AlignBaseline);
    stack->addWidget(commandsPopUpButton(), 1, Qt::AlignBaseline);
    stack->addWidget(sendButton(), 0, Qt::AlignBaseline);
}

MuscoTestViewController::~MuscoTestViewController() = default;

// Made on the first call, which is the constructor's; later calls return the same child widget.
VenuePopUpButton* MuscoTestViewController::commandsPopUpButton()
{
    if (!m_commandsPopUpButton) {
        m_commandsPopUpButton = new VenuePopUpButton(this);
        m_commandsPopUpButton->setMenuWillOpen([this] { menuWillOpen(); });
    }
    return m_commandsPopUpButton;
}

QPushButton* MuscoTestViewController::sendButton()
{
    if (!m_sendButton) {
        m_sendButton = new QPushButton(VenueText::localized(QStringLiteral("Send")), this);
        // Qt lets a default button react to Return only inside a dialog, so the shortcuts below
        // cover a pane that is not in one.
        m_sendButton->setDefault(true);
        QObject::connect(m_sendButton, &QPushButton::clicked, this, &MuscoTestViewController::sendTest);
        // Return presses Send.
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            // Fires only while the focus is in this pane or one of its children.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, m_sendButton, &QPushButton::animateClick);
        }
    }
    return m_sendButton;
}

void MuscoTestViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewWillAppear();
}

void MuscoTestViewController::viewWillAppear()
{
    VenuePopUpButton* button = commandsPopUpButton();
    // Emptied before the controller check, so without a controller no old commands stay in the
    // list.
    button->clear();
    if (!m_connectionController)
        return;
    for (const MuscoCommand& command : m_connectionController->commandOptions()) {
        button->addItemWithTitle(command.timelineName, command.udpString);
        button->setItemState(button->count() - 1, false);
    }
}

void MuscoTestViewController::menuWillOpen()
{
    VenuePopUpButton* button = commandsPopUpButton();
    // With titles A, B, A and the first selected, items 0 and 2 are marked; without a selection
    // every mark is cleared.
    const int selected = button->indexOfSelectedItem();
    const QString title = selected >= 0 ? button->itemTitle(selected) : QString();
    for (int i = 0; i < button->count(); ++i)
        button->setItemState(i, selected >= 0 && button->itemTitle(i) == title);
}

void MuscoTestViewController::sendTest()
{
    if (!m_connectionController || m_connectionController->connectionStatus() != MuscoConnectionStatus::available)
        return;
    VenuePopUpButton* button = commandsPopUpButton();
    const int selected = button->indexOfSelectedItem();
    if (selected < 0)
        return;
    const QVariant represented = button->representedObject(selected);
    // An empty text is still a QString and goes on; an item without text data stops here.
    if (represented.typeId() != QMetaType::QString)
        return;
    const MuscoAction action(button->itemTitle(selected), represented.toString());
    if (m_connectionController)
        m_connectionController->send(action.udpString());
}

#include "moc_MuscoTestViewController.cpp"
