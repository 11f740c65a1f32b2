/*
 * Edits a message cue by choosing its message and filling in that message's tokens. Choosing a
 * message stores it in the cue, then its components are parsed into row elements, and each element
 * becomes a cell in the table. Plain token cells write into the cue's values dictionary, while
 * clock cells write straight to the shared clock and observe it for changes. The cue is held
 * weakly, so each step locks it first and does nothing to it once it is gone. The message array
 * must match the pop-up's order, because a chosen index is used directly in both.
 */
#include "TSMessageCueController.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "TSCGBackground.h"
#include "TSClock.h"
#include "TSClockController.h"
#include "TSMessage.h"
#include "TSMessageCue.h"
#include "TSTableView.h"

// Creates the inputs for both kinds of row; the controller's makeCell hides the ones a given row
// has no use for.
TSMessageCueCell::TSMessageCueCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSMessageCueCell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 1, 6, 1);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_durationField = new TSNotifyingTextField(this);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    m_amPMBtn = new QComboBox(this);
    m_amPMBtn->setObjectName(QStringLiteral("amPMBtn"));
    m_amPMBtn->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    m_endField = new TSNotifyingTextField(this);
    m_endField->setObjectName(QStringLiteral("endField"));
    m_tokenInput = new QLineEdit(this);
    m_tokenInput->setObjectName(QStringLiteral("tokenInput"));
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_durationField),
                       static_cast<QWidget*>(m_amPMBtn), static_cast<QWidget*>(m_endField),
                       static_cast<QWidget*>(m_tokenInput)})
        row->addWidget(w);
}

TSMessageCueController::TSMessageCueController(const std::shared_ptr<TSMessageCue>& cue, TSClockController& clocks,
                                               QWidget* parent)
    : QWidget(parent), m_cue(cue), m_clocks(clocks)
{
    setObjectName(QStringLiteral("TSMessageCueController"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Message:"), this));
    m_popUpButton = new QComboBox(this);
    m_popUpButton->setObjectName(QStringLiteral("popUpButton"));
    // The activated signal comes only from a user's choice, not from setCurrentIndex, so filling
    // the pop-up in code doesn't change the cue by itself.
    connect(m_popUpButton, &QComboBox::activated, this, [this](int index) { selectPropFromMenu(index); });
    top->addWidget(m_popUpButton, 1);
    column->addLayout(top);
    m_formContainer = new TSCGBackground(this);
    m_formContainer->setObjectName(QStringLiteral("formContainer"));
    auto* form = new QVBoxLayout(m_formContainer);
    form->setContentsMargins(0, 0, 0, 0);
    m_elementTable = new TSContentAwareTableView(m_formContainer);
    m_elementTable->setObjectName(QStringLiteral("elementTable"));
    m_model = new QStandardItemModel(this);
    m_elementTable->setModel(m_model);
    m_elementTable->horizontalHeader()->hide();
    m_elementTable->verticalHeader()->hide();
    m_elementTable->horizontalHeader()->setStretchLastSection(true);
    m_elementTable->verticalHeader()->setDefaultSectionSize(28);
    m_elementTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_elementTable->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    form->addWidget(m_elementTable);
    column->addWidget(m_formContainer, 1);
    resize(420, 220);
    updatePopUpButton();
}

TSMessageCueController::~TSMessageCueController() = default;

void TSMessageCueController::updatePopUpButton()
{
    m_messageArray = TSMessageCue::allMessages();
    m_popUpButton->clear();
    const auto cue = m_cue.lock();
    if (!cue)
        return;
    bool takeFirst = false;
    int chosen = -1;
    for (int i = 0; i < m_messageArray.size(); ++i) {
        m_popUpButton->addItem(m_messageArray[i]->title(), i);
        // An empty UUID marks a cue with no message yet, which takes index 0 if the list has any
        // entry. Otherwise the loop looks for the matching UUID, and with no match the index stays
        // -1.
        if (cue->messageUUID().isEmpty()) {
            takeFirst = takeFirst || i == 0;
            continue;
        }
        if (m_messageArray[i]->uuid() == cue->messageUUID())
            chosen = i;
    }
    if (takeFirst)
        chosen = 0;
    // A UUID naming no listed message keeps it and shows no form.
    m_popUpButton->setCurrentIndex(chosen);
    // Called directly because setting the index in code doesn't emit activated. For a new cue this
    // is also what stores the first message in it.
    if (chosen >= 0)
        selectPropFromMenu(chosen);
}

void TSMessageCueController::selectPropFromMenu(int tag)
{
    const auto cue = m_cue.lock();
    if (!cue || tag < 0 || tag >= m_messageArray.size())
        return;
    cue->setMessage(m_messageArray[tag]);
    m_tokenElements.clear();
    adjustEditableFormForTokens();
}

QStringList TSMessageCueController::currentPossibleClocks() const
{
    QStringList names;
    // Gives three names per clock, so a clock called "Service" yields "Service: H:MM:SS",
    // "Service: H:MM" and "Service: MMM:SS". Tokens are compared with these as whole strings, so
    // the spacing after the colon matters.
    for (const auto& clock : m_clocks.clocks())
        for (const char* format : {"%1: H:MM:SS", "%1: H:MM", "%1: MMM:SS"})
            names.append(QString::fromLatin1(format).arg(clock->name()));
    return names;
}

void TSMessageCueController::adjustEditableFormForTokens()
{
    m_tokenElements.clear();
    const auto cue = m_cue.lock();
    const auto message = cue ? cue->message() : nullptr;
    if (message) {
        const QStringList possibleClocks = currentPossibleClocks();
        for (const QString& component : message->components()) {
            // Components without the token opening are plain text and need no input.
            if (!component.contains(QStringLiteral("${")))
                continue;
            QString name = component;
            name.remove(QStringLiteral("${"));
            name.remove(QLatin1Char('}'));
            // The time of day, in any of its formats, takes no value.
            if (name.section(QLatin1Char(':'), 0, 0) == QLatin1String("Clock"))
                continue;
            // For example, "${Service: H:MM}" is stripped to "Service: H:MM", found among the
            // possible names, and cut at the first colon to "Service" to find its clock. A token
            // such as "${Name}" matches nothing here and becomes a text row keyed "Name".
            if (possibleClocks.contains(name)) {
                const QString clockName = name.section(QLatin1Char(':'), 0, 0);
                for (const auto& clock : m_clocks.clocks())
                    if (clock->name() == clockName) {
                        m_tokenElements.append({QString(), clock});
                        break;
                    }
                continue;
            }
            m_tokenElements.append({name, nullptr});
        }
    }
    reloadData();
}

void TSMessageCueController::reloadData()
{
    // Drops the previous rows' clock observations before their cells are replaced; their callbacks
    // also keep the clocks alive.
    m_observations.clear();
    m_cells.clear();
    m_model->clear();
    // Clearing the model also resets its row and column counts, so both are set again before
    // indexes are asked for.
    m_model->setRowCount(int(m_tokenElements.size()));
    m_model->setColumnCount(1);
    for (int row = 0; row < m_tokenElements.size(); ++row) {
        TSMessageCueCell* cell = makeCell(row);
        // The table takes ownership of the cell, which is why makeCell gives it no parent and
        // m_cells holds only guarded pointers.
        m_elementTable->setIndexWidget(m_model->index(row, 0), cell);
        m_cells.append(cell);
    }
}

TSMessageCueCell* TSMessageCueController::cellForRow(int row) const
{
    // Null for a row out of range, and also for a cell the table has already destroyed.
    return row >= 0 && row < m_cells.size() ? m_cells[row].data() : nullptr;
}

TSMessageCueCell* TSMessageCueController::makeCell(int row)
{
    auto* cell = new TSMessageCueCell;
    const TokenElement& element = m_tokenElements[row];
    if (element.clock) {
        cell->setObjectName(QStringLiteral("TimerCell"));
        const std::shared_ptr<TSClock> clock = element.clock;
        const quint64 type = clock->type();
        cell->tokenInput()->hide();
        // Type 0 shows neither extra field, type 1 shows the AM/PM choice, and other types show
        // the end time.
        cell->endField()->setVisible(type != 0 && type != 1);
        cell->amPMBtn()->setVisible(type == 1);
        // These fields edit the clock itself, not the cue.
        cell->name()->setText(clock->name());
        cell->durationField()->setText(clock->duration());
        cell->endField()->setText(clock->endTime());
        // The cell is the connection's context, so the connection ends with it; the captured
        // shared pointer keeps the clock valid until then.
        connect(cell->name(), &QLineEdit::editingFinished, cell,
                [clock, cell] { clock->setName(cell->name()->text()); });
        connect(cell->durationField(), &QLineEdit::editingFinished, cell,
                [clock, cell] { clock->setDuration(cell->durationField()->text()); });
        connect(cell->endField(), &QLineEdit::editingFinished, cell,
                [clock, cell] { clock->setEndTime(cell->endField()->text()); });
        QPointer<TSMessageCueCell> guard(cell);
        m_observations.push_back(clock->observe(QStringLiteral("duration"), [guard, clock](const TSKeyValueChange&) {
            // A field with focus is left alone so that an update doesn't overwrite what the
            // operator is typing. Setting text in code doesn't emit editingFinished, so the new
            // value isn't sent back to the clock.
            if (guard && !guard->durationField()->hasFocus())
                guard->durationField()->setText(clock->duration());
        }));
        m_observations.push_back(clock->observe(QStringLiteral("endTime"), [guard, clock](const TSKeyValueChange&) {
            if (guard && !guard->endField()->hasFocus())
                guard->endField()->setText(clock->endTime());
        }));
        return cell;
    }
    cell->setObjectName(QStringLiteral("TokenCell"));
    cell->durationField()->hide();
    cell->amPMBtn()->hide();
    cell->endField()->hide();
    // The name is the key in the cue's values, so it is shown but can't be edited here.
    cell->name()->setReadOnly(true);
    cell->name()->setText(element.name);
    const auto cue = m_cue.lock();
    if (cue && cue->valuesDictionary()) {
        QVariantMap& values = *cue->valuesDictionary();
        // Building the row already adds an empty entry for a missing token, so the cue has a key
        // for each text row even if nothing is typed. An existing value is kept.
        if (!values.contains(element.name))
            values.insert(element.name, QString(""));
        cell->tokenInput()->setText(values.value(element.name).toString());
    }
    cell->tokenInput()->setProperty("tag", row);
    connect(cell->tokenInput(), &QLineEdit::editingFinished, this,
            [this, cell, row] { controlTextDidEndEditing(row, cell->tokenInput()->text()); });
    return cell;
}

void TSMessageCueController::controlTextDidEndEditing(int row, const QString& text)
{
    // Clock rows are refused because their fields write to the clock. Text rows of the same name
    // share one entry, so the last one edited wins.
    if (row < 0 || row >= m_tokenElements.size() || m_tokenElements[row].clock)
        return;
    const auto cue = m_cue.lock();
    if (cue && cue->valuesDictionary())
        cue->valuesDictionary()->insert(m_tokenElements[row].name, text);
}

void TSMessageCueController::close()
{
    // Hides the top-level window that contains the editor, not just the editor; nothing is
    // deleted, so the form and its rows remain.
    if (QWidget* w = window())
        w->hide();
}

#include "moc_TSMessageCueController.cpp"
