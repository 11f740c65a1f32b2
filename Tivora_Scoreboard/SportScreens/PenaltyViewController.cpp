/*
 * Shows one side's penalties in a two-column table and turns the entry fields and buttons into
 * calls on the data source. The widgets are made on first use and then belong to the root view's
 * layouts. No penalty is kept here: reloadPenalties copies the list from the source into the
 * table, while Add and Delete just tell the source, so a change shows after the next reload.
 * Without a source the table is empty and both buttons do nothing.
 */
#include "PenaltyViewController.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "TSLocalizedString.h"
#include "TSPlayerPenalty.h"

namespace {
using TSLocalized::L;

// The editor's width: its list, with Add and Delete side by side below it,
// so that a team panel of five controls fits half the window's width.
constexpr int kTableWidth = 124;
constexpr int kButtonSpacing = 4;

// A button half the list's width, or as wide as its title needs.
void fitUnderTheList(QPushButton* button)
{
    // (124 - 4) / 2 gives 60. A title 30 wide needs 48 and gets 60; one 50 wide needs 68 and gets
    // 68.
    const int half = (kTableWidth - kButtonSpacing) / 2;
    button->setFixedWidth(std::max(half, button->fontMetrics().horizontalAdvance(button->text()) + 18));
}
} // namespace

QLineEdit* PenaltyViewController::numberTextField()
{
    // The QPointer turns null when the root view deletes the field, so a later call makes a new
    // one instead of using a dead pointer.
    if (!m_numberTextField) {
        m_numberTextField = new QLineEdit;
        m_numberTextField->setObjectName(QStringLiteral("numberTextField"));
        m_numberTextField->setPlaceholderText(L("TS_PLAYER", "Player"));
        m_numberTextField->setFixedWidth(50);
    }
    return m_numberTextField;
}

QComboBox* PenaltyViewController::timePopUpButton()
{
    if (!m_timePopUpButton) {
        m_timePopUpButton = new QComboBox;
        m_timePopUpButton->setObjectName(QStringLiteral("timePopUpButton"));
        // Editable, so a time that is not in the list can be typed; addPenalty reads the text, not
        // the index.
        m_timePopUpButton->setEditable(true);
        m_timePopUpButton->addItems({QStringLiteral("0:30"), QStringLiteral("1:00"), QStringLiteral("1:30"),
                                     QStringLiteral("2:00"), QStringLiteral("3:00"), QStringLiteral("4:00"),
                                     QStringLiteral("5:00"), QStringLiteral("10:00")});
        // Index 3, counted from 0, is "2:00"; a change to the order of the list above changes this
        // preset.
        m_timePopUpButton->setCurrentIndex(3);
        m_timePopUpButton->setFixedWidth(70);
    }
    return m_timePopUpButton;
}

QTableWidget* PenaltyViewController::penaltyTableView()
{
    if (!m_penaltyTableView) {
        m_penaltyTableView = new QTableWidget(0, 2);
        m_penaltyTableView->setObjectName(QStringLiteral("penaltyTableView"));
        m_penaltyTableView->setHorizontalHeaderLabels({L("TS_PLAYER", "Player"), L("TS_TIME", "Time")});
        m_penaltyTableView->verticalHeader()->hide();
        m_penaltyTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_penaltyTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_penaltyTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_penaltyTableView->setSelectionMode(QAbstractItemView::SingleSelection);
        // The cells are copies of the source's values, so an edit made in them would be lost at
        // the next reload.
        m_penaltyTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_penaltyTableView->setFixedSize(kTableWidth, 110);
    }
    return m_penaltyTableView;
}

QPushButton* PenaltyViewController::addButton()
{
    if (!m_addButton) {
        m_addButton = new QPushButton(L("TS_ADD", "Add"));
        m_addButton->setObjectName(QStringLiteral("addButton"));
        // Must come after the title is set, since the width is measured from the button's text.
        fitUnderTheList(m_addButton);
        connect(m_addButton, &QPushButton::clicked, this, &PenaltyViewController::addPenalty);
    }
    return m_addButton;
}

QPushButton* PenaltyViewController::deleteButton()
{
    if (!m_deleteButton) {
        m_deleteButton = new QPushButton(L("TS_DELETE", "Delete"));
        m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
        fitUnderTheList(m_deleteButton);
        connect(m_deleteButton, &QPushButton::clicked, this, &PenaltyViewController::deleteSelected);
    }
    return m_deleteButton;
}

void PenaltyViewController::setTitle(const QString& title)
{
    // The base keeps the title even when no label exists yet; loadView then reads it from there.
    SportsPanelController::setTitle(title);
    if (m_titleField)
        m_titleField->setText(title);
}

QWidget* PenaltyViewController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(4);
    m_titleField = new QLabel(title());
    m_titleField->setAlignment(Qt::AlignCenter);
    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleField->setPalette(palette);
    column->addWidget(m_titleField);
    auto* entry = new QHBoxLayout;
    entry->setSpacing(kButtonSpacing);
    entry->addWidget(numberTextField());
    entry->addWidget(timePopUpButton());
    column->addLayout(entry);
    column->addWidget(penaltyTableView());
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addWidget(addButton());
    buttons->addWidget(deleteButton());
    column->addLayout(buttons);
    // Fills the table before it is first shown. It reaches the table through its own getter, as
    // view() would start loadView again at this point.
    reloadPenalties();
    return root;
}

void PenaltyViewController::reloadPenalties()
{
    QTableWidget* table = penaltyTableView();
    const qint64 count = m_dataSource ? m_dataSource->numberOfPenalties() : 0;
    // Shrinking drops the surplus rows with their items; new rows start without items and are
    // filled below.
    table->setRowCount(int(count));
    for (int row = 0; row < count; ++row) {
        const auto penalty = m_dataSource->penaltyAt(row);
        // A null penalty or a missing value leaves a blank cell, but the row stays, so row numbers
        // keep matching the source's indexes.
        const QString number = penalty ? penalty->playerNumber().value_or(QString()) : QString();
        const QString time = penalty ? penalty->timeValue().value_or(QString()) : QString();
        // The table owns its items and deletes the one it replaces, so repeated reloads do not
        // pile them up.
        table->setItem(row, 0, new QTableWidgetItem(number));
        auto* timeItem = new QTableWidgetItem(time);
        timeItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, timeItem);
    }
}

// " 23 " goes on as 23, while "12a" does not convert and goes on as 0. The fields are not cleared
// here.
void PenaltyViewController::addPenalty()
{
    if (!m_dataSource)
        return;
    // A field without a number adds player 0; the time goes on as typed.
    m_dataSource->addPenalty(numberTextField()->text().trimmed().toLongLong(), timePopUpButton()->currentText());
}

void PenaltyViewController::deleteSelected()
{
    if (!m_dataSource)
        return;
    // selectedRows lists just fully selected rows, which is why the table selects by row; single
    // selection leaves one at most.
    const QModelIndexList rows = penaltyTableView()->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The row serves as the source's index because reloadPenalties fills row n from penaltyAt(n).
    m_dataSource->deletePenaltyAt(rows.first().row());
}

#include "moc_PenaltyViewController.cpp"
