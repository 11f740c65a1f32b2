#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "TSObject.h"
#include "TSTextFields.h"

class QStandardItemModel;
class TSCGBackground;
class TSClock;
class TSClockController;
class TSContentAwareTableView;
class TSMessage;
class TSMessageCue;

// One row of the message cue's form: a token's name and input, or a clock's
// name, duration and (by its type) end time or AM/PM choice.
class TSMessageCueCell : public QWidget {
    Q_OBJECT
public:
    explicit TSMessageCueCell(QWidget* parent = nullptr);
    QLineEdit* name() const { return m_name; }
    TSNotifyingTextField* durationField() const { return m_durationField; }
    QComboBox* amPMBtn() const { return m_amPMBtn; }
    TSNotifyingTextField* endField() const { return m_endField; }
    QLineEdit* tokenInput() const { return m_tokenInput; }

private:
    QLineEdit* m_name = nullptr;
    TSNotifyingTextField* m_durationField = nullptr;
    QComboBox* m_amPMBtn = nullptr;
    TSNotifyingTextField* m_endField = nullptr;
    QLineEdit* m_tokenInput = nullptr;
};

// The message cue's editor: a pop-up of the messages module's messages and
// one row per token of the chosen message's text. A new cue takes the first
// message. Token inputs write the cue's values; clock rows edit the clock.
class TSMessageCueController : public QWidget {
    Q_OBJECT
public:
    // One row: a token name, or a clock.
    struct TokenElement {
        QString name;
        std::shared_ptr<TSClock> clock;
    };

    TSMessageCueController(const std::shared_ptr<TSMessageCue>& cue, TSClockController& clocks, QWidget* parent = nullptr);
    ~TSMessageCueController() override;

    std::shared_ptr<TSMessageCue> representedObject() const { return m_cue.lock(); }
    QComboBox* popUpButton() const { return m_popUpButton; }
    TSContentAwareTableView* elementTable() const { return m_elementTable; }
    QList<std::shared_ptr<TSMessage>> messageArray() const { return m_messageArray; }
    QList<TokenElement> tokenElements() const { return m_tokenElements; }

    void updatePopUpButton();
    void selectPropFromMenu(int tag);
    void adjustEditableFormForTokens();
    QStringList currentPossibleClocks() const;
    int numberOfRows() const { return int(m_tokenElements.size()); }
    // The row's view (built on reload).
    TSMessageCueCell* cellForRow(int row) const;
    // An input of a row finished editing.
    void controlTextDidEndEditing(int row, const QString& text);
    void close();

private:
    void reloadData();
    TSMessageCueCell* makeCell(int row);

    std::weak_ptr<TSMessageCue> m_cue;
    TSClockController& m_clocks;
    QList<std::shared_ptr<TSMessage>> m_messageArray;
    QList<TokenElement> m_tokenElements;
    QComboBox* m_popUpButton = nullptr;
    TSCGBackground* m_formContainer = nullptr;
    TSContentAwareTableView* m_elementTable = nullptr;
    QStandardItemModel* m_model = nullptr;
    QList<QPointer<TSMessageCueCell>> m_cells;
    std::vector<TSObservation> m_observations;
};
