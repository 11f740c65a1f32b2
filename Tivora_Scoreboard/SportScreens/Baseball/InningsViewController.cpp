/*
 * Shows one team's row of the line score and passes the operator's entries back. Reads and writes
 * go through the data source with the row's team index. reloadData fetches the name and the at-bat
 * state, then refreshes the colour, the inning fields and the totals. In the other direction,
 * Return in an editable field calls its action, which hands the text or the runs to the data
 * source. Each inning field's "tag" property ties the two directions together, since it holds the
 * inning the field currently shows.
 */
#include "InningsViewController.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "InningLabelsViewController.h"
#include "TSScoreCard.h"
#include "TSView.h"

namespace {

// Runs are shown read-only and have no action connected, while hits and errors can be typed over.
QLineEdit* totalField(bool editable)
{
    auto* field = new QLineEdit;
    field->setAlignment(Qt::AlignCenter);
    field->setFixedSize(InningLabelsViewController::kTotalWidth, 32);
    field->setReadOnly(!editable);
    QFont font = field->font();
    font.setPointSize(18);
    field->setFont(font);
    return field;
}

} // namespace

InningsViewController::InningsViewController(QObject* parent) : SportsPanelController(parent) {}

QLineEdit* InningsViewController::teamNameTextField()
{
    // Made on first use, so callers may ask for the field before the view is loaded; loadView then
    // places that same field in the row.
    if (!m_teamNameTextField) {
        m_teamNameTextField = new QLineEdit;
        m_teamNameTextField->setObjectName(QStringLiteral("teamNameTextField"));
        m_teamNameTextField->setFont(InningLabelsViewController::teamNameFont());
        // Room for a name of fifteen capitals; a longer one shows its start
        // once typed.
        m_teamNameTextField->setFixedSize(InningLabelsViewController::teamNameWidth(), 32);
        // Return alone sends the name. editingFinished also comes when the focus leaves, and there
        // it just moves the cursor back so the start of a long name shows.
        connect(m_teamNameTextField, &QLineEdit::returnPressed, this, &InningsViewController::setTeamName);
        connect(m_teamNameTextField, &QLineEdit::editingFinished, m_teamNameTextField,
                [field = m_teamNameTextField] { field->setCursorPosition(0); });
    }
    return m_teamNameTextField;
}

QLineEdit* InningsViewController::runsTextField()
{
    if (!m_runsTextField) {
        m_runsTextField = totalField(false);
        m_runsTextField->setObjectName(QStringLiteral("runsTextField"));
    }
    return m_runsTextField;
}

QLineEdit* InningsViewController::hitsTextField()
{
    if (!m_hitsTextField) {
        m_hitsTextField = totalField(true);
        m_hitsTextField->setObjectName(QStringLiteral("hitsTextField"));
        connect(m_hitsTextField, &QLineEdit::returnPressed, this, &InningsViewController::setHits);
    }
    return m_hitsTextField;
}

QLineEdit* InningsViewController::errorsTextField()
{
    if (!m_errorsTextField) {
        m_errorsTextField = totalField(true);
        m_errorsTextField->setObjectName(QStringLiteral("errorsTextField"));
        connect(m_errorsTextField, &QLineEdit::returnPressed, this, &InningsViewController::setErrors);
    }
    return m_errorsTextField;
}

QWidget* InningsViewController::loadView()
{
    auto* root = new TSView;
    root->setObjectName(QStringLiteral("InningsViewController"));
    root->setColorOne(QColor(Qt::darkGray));
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    row->addWidget(teamNameTextField());
    row->addSpacing(2);
    m_stackView = new QHBoxLayout;
    m_stackView->setSpacing(0);
    row->addLayout(m_stackView);
    row->addSpacing(8);
    row->addWidget(runsTextField());
    row->addWidget(hitsTextField());
    row->addWidget(errorsTextField());
    row->addStretch(1);
    return root;
}

void InningsViewController::viewDidLoad()
{
    for (int position = 0; position < 10; ++position) {
        QLineEdit* field = makeInningField();
        // A starting value from 0 to 9; updateInningFields replaces it with the inning number.
        field->setProperty("tag", position);
        m_inningFields.append(field);
        m_stackView->addWidget(field);
    }
}

QLineEdit* InningsViewController::makeInningField()
{
    auto* field = new QLineEdit;
    field->setAlignment(Qt::AlignCenter);
    field->setFixedSize(InningLabelsViewController::kColumnWidth, 32);
    QFont font = field->font();
    font.setPointSize(18);
    field->setFont(font);
    field->setAutoFillBackground(true);
    connect(field, &QLineEdit::returnPressed, this, [this, field] { inningsTextFieldAction(field); });
    return field;
}

void InningsViewController::reloadData()
{
    if (!m_dataSource)
        return;
    view();
    teamNameTextField()->setText(m_dataSource->string(QStringLiteral("name"), m_teamIndex).value_or(QString()));
    teamNameTextField()->setCursorPosition(0);
    // Read before the two calls below, which both colour by it.
    m_isAtBat = m_dataSource->isAtBat(this);
    updateRowColor();
    updateInningFields();
    updateTotals();
}

void InningsViewController::updateRowColor()
{
    if (auto* root = qobject_cast<TSView*>(view()))
        root->setColorOne(m_isAtBat ? greenColor() : QColor(Qt::darkGray));
}

void InningsViewController::updateInningFields()
{
    if (!m_dataSource)
        return;
    view();
    const qint64 n = m_dataSource->numberOfInnings();
    const qint64 current = m_dataSource->currentInning();
    const qint64 offset = TSInningColumnOffset(n, current);
    for (int k = 1; k <= m_inningFields.size(); ++k) {
        QLineEdit* field = m_inningFields.at(k - 1);
        // Fields past the last inning keep their old tag and text while hidden, and get fresh ones
        // when they are shown again.
        if (k > n) {
            field->setHidden(true);
            continue;
        }
        field->setHidden(false);
        const qint64 inning = k + offset;
        // The action reads the inning from here, so it must follow the offset: with an offset of
        // 2, field 1 gets tag 3 and Return in it sets the runs of inning 3.
        field->setProperty("tag", inning);
        const qint64 r = m_dataSource->runs(inning, m_teamIndex);
        // A negative count marks an inning without a score, shown blank; 0 is a real score and
        // shows as 0.
        field->setText(r < 0 ? QStringLiteral(" ") : QString::number(r));
        QPalette palette = field->palette();
        // Orange needs both the side at bat and the current inning; setting white otherwise clears
        // the colour left from an earlier refresh.
        palette.setColor(QPalette::Base, m_isAtBat && inning == current ? QColor(255, 149, 0) : QColor(Qt::white));
        palette.setColor(QPalette::Text, Qt::black); // on the light field, whatever the theme
        field->setPalette(palette);
    }
}

void InningsViewController::updateTotals()
{
    if (!m_dataSource)
        return;
    // A value the data source does not have empties the field rather than leaving the old text.
    runsTextField()->setText(m_dataSource->string(QStringLiteral("runs"), m_teamIndex).value_or(QString()));
    hitsTextField()->setText(m_dataSource->string(QStringLiteral("hits"), m_teamIndex).value_or(QString()));
    errorsTextField()->setText(m_dataSource->string(QStringLiteral("errors"), m_teamIndex).value_or(QString()));
}

void InningsViewController::setTeamName()
{
    if (m_dataSource)
        m_dataSource->setString(teamNameTextField()->text(), QStringLiteral("name"), m_teamIndex);
}

void InningsViewController::setHits()
{
    if (m_dataSource)
        m_dataSource->setString(hitsTextField()->text(), QStringLiteral("hits"), m_teamIndex);
}

void InningsViewController::setErrors()
{
    if (m_dataSource)
        m_dataSource->setString(errorsTextField()->text(), QStringLiteral("errors"), m_teamIndex);
}

void InningsViewController::inningsTextFieldAction(QLineEdit* sender)
{
    if (!m_dataSource || !sender)
        return;
    // Text that is no whole number is sent as 0 runs.
    const qint64 runs = TSScoreCardText::integerValue(sender->text().trimmed()).value_or(0);
    // The tag is the inning number by now, not the field's position in the row.
    m_dataSource->setRuns(runs, sender->property("tag").toLongLong(), m_teamIndex);
}

#include "moc_InningsViewController.cpp"
