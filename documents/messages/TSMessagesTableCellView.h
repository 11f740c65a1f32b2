#pragma once

#include "TSObject.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class TSMessage;

// A cell of the message list: the check box by which the operator shows a
// message to the network (its "visibleToNetwork"); it follows the message
// when the value changes elsewhere.
class TSMessagesTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit TSMessagesTableCellView(const std::shared_ptr<TSMessage>& message, QWidget* parent = nullptr);
    ~TSMessagesTableCellView() override;

    QCheckBox* visibleOnNetworkCheckbox() const { return m_visibleOnNetworkCheckbox; }
    std::shared_ptr<TSMessage> message() const { return m_message.lock(); }

private:
    std::weak_ptr<TSMessage> m_message;
    QCheckBox* m_visibleOnNetworkCheckbox = nullptr;
    TSObservation m_observation;
};
