/*
 * Turns a command's parameter list into rows of label and value cell, and reads the cells back as
 * text. prepareForCommand() replaces all rows and sets m_rows, which valueCell() and valueAt()
 * then use as their bound. valueEdited() carries no value, so a listener fetches the texts with
 * valueAt(). The buttons only report which one was clicked, through sessionButton().
 */
#include "TSCommModuleParamConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSApplicationCommands.h"

TSCommModuleParamConfig::TSCommModuleParamConfig(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSCommModuleParamConfig"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    m_matrix = new QWidget;
    m_matrix->setObjectName(QStringLiteral("paramSessionMatrix"));
    m_grid = new QGridLayout(m_matrix);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(8);
    m_grid->setColumnStretch(1, 1);
    layout->addWidget(m_matrix);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = new QPushButton(QStringLiteral("OK"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    // Both buttons start hidden; whoever runs a session has to show them through okButton() and
    // cancelButton().
    m_okButton->hide();
    m_cancelButton->hide();
    connect(m_okButton, &QPushButton::clicked, this, [this] { emit sessionButton(1); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { emit sessionButton(0); });
}

void TSCommModuleParamConfig::prepareForCommand(const QVariantMap& command)
{
    m_okButton->hide();
    m_cancelButton->hide();
    // takeAt() hands over the layout item but leaves its widget alive, so both are deleted. Cell
    // pointers obtained from valueCell() earlier are invalid afterwards.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QVariantList params = command.value(TSProtocolCommandKeyParams).toList();
    // Counted here because a QGridLayout does not shrink its own row count when items are taken
    // out.
    m_rows = int(params.size());
    for (int i = 0; i < m_rows; ++i) {
        const QVariantMap param = params[i].toMap();
        QWidget* cell = nullptr;
        const QStringList possible = param.value(TSProtocolCommandKeyParamPossibleValues).toStringList();
        // The presence of the key decides, not its content: an empty list still gives a pop-up,
        // with nothing to choose.
        if (param.contains(TSProtocolCommandKeyParamPossibleValues)) {
            auto* popup = new QComboBox;
            popup->addItems(possible);
            popup->setStyleSheet(QStringLiteral("QComboBox { background: #3a3a3a; color: white; }"));
            // With values A, B, C, a stored "B" selects index 1, while an unlisted "D" gives -1
            // and a blank pop-up. Without a stored value the first item stays selected.
            if (param.contains(TSProtocolCommandKeyParamValue))
                popup->setCurrentIndex(int(possible.indexOf(param.value(TSProtocolCommandKeyParamValue).toString())));
            connect(popup, &QComboBox::activated, this, &TSCommModuleParamConfig::valueEdited);
            cell = popup;
        } else {
            auto* field = new QLineEdit(param.value(TSProtocolCommandKeyParamValue).toString());
            field->setStyleSheet(QStringLiteral("QLineEdit { background: #3a3a3a; color: white; border: 1px solid #777; }"));
            // Reported on Return or loss of focus, not for each key typed.
            connect(field, &QLineEdit::editingFinished, this, &TSCommModuleParamConfig::valueEdited);
            cell = field;
        }
        cell->setObjectName(QStringLiteral("value%1").arg(i));
        auto* label = new QLabel(param.value(TSProtocolCommandKeyParamName).toString());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("QLabel { background: black; color: white; padding: 2px 6px; }"));
        m_grid->addWidget(label, i, 0);
        m_grid->addWidget(cell, i, 1);
    }
    m_matrix->adjustSize();
    const QSize matrix = m_matrix->sizeHint();
    // The 40 covers the left and right layout margins of 20 each: a matrix 200 wide beside a
    // narrower button gives 240.
    resize(std::max(matrix.width(), m_cancelButton->sizeHint().width()) + 40,
           matrix.height() + m_cancelButton->sizeHint().height() + 45);
    update();
}

QWidget* TSCommModuleParamConfig::valueCell(int row) const
{
    // The range check comes first, so a negative or too large row yields null.
    QLayoutItem* item = row >= 0 && row < m_rows ? m_grid->itemAtPosition(row, 1) : nullptr;
    return item ? item->widget() : nullptr;
}

QString TSCommModuleParamConfig::valueAt(int row) const
{
    // qobject_cast passes null through, so a missing row gives an empty string, just like an empty
    // field.
    QWidget* cell = valueCell(row);
    if (auto* popup = qobject_cast<QComboBox*>(cell))
        return popup->currentText();
    if (auto* field = qobject_cast<QLineEdit*>(cell))
        return field->text();
    return QString();
}

#include "moc_TSCommModuleParamConfig.cpp"
