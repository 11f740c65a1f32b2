/*
 * Ties one check box to a message's network visibility in both directions. The message is held
 * weakly, so a cell on screen does not keep it alive.
 */
#include "TSMessagesTableCellView.h"

#include "TSMessage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

TSMessagesTableCellView::TSMessagesTableCellView(const std::shared_ptr<TSMessage>& message, QWidget* parent)
    : QWidget(parent), m_message(message)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 0, 0);
    m_visibleOnNetworkCheckbox = new QCheckBox(this);
    m_visibleOnNetworkCheckbox->setObjectName(QStringLiteral("visibleOnNetworkCheckbox"));
    m_visibleOnNetworkCheckbox->setToolTip(tr("Visible on the network"));
    layout->addWidget(m_visibleOnNetworkCheckbox);
    // Without a message the box stays disabled and nothing is connected, so later code has no null
    // to handle.
    if (!message) {
        m_visibleOnNetworkCheckbox->setEnabled(false);
        return;
    }
    // Set before the connection below, so that showing the stored value is not taken for an edit.
    m_visibleOnNetworkCheckbox->setChecked(message->isVisibleToNetwork());
    connect(m_visibleOnNetworkCheckbox, &QCheckBox::toggled, this, [this](bool checked) {
        if (const auto shown = m_message.lock())
            shown->setVisibleToNetwork(checked);
    });
    m_observation = message->observe(QStringLiteral("visibleToNetwork"), [this](const TSKeyValueChange&) {
        if (const auto shown = m_message.lock()) {
            // Blocks toggled, which would otherwise write the value just read straight back into
            // the message.
            const QSignalBlocker block(m_visibleOnNetworkCheckbox);
            m_visibleOnNetworkCheckbox->setChecked(shown->isVisibleToNetwork());
        }
    });
}

TSMessagesTableCellView::~TSMessagesTableCellView() = default;

#include "moc_TSMessagesTableCellView.cpp"
