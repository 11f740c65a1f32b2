/*
 * Shows and edits a grid of five set scores a side, kept in the data source. updateValue reads the
 * current set and queues show on the main thread, which fills the buttons, team names and fields;
 * a button click or Return in a field writes one value back under its key. saveGameScores copies
 * the running games into the current set, and recalculateSetTotals counts the sets each side
 * leads. Teams 0 and 1 and sets 1 to 5 become keys through setKey and places in the array of ten
 * fields through one shared formula.
 */
#include "GameSetsViewController.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <QRadioButton>

#include "TSElidedLabel.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSScoreCard.h"
#include "TSTheme.h"

namespace {

// setKey picks the word at set - 1 and the result is a storage key, so a change of order or
// spelling would miss the scores stored under the old keys.
const char* const kSetWords[] = {"One", "Two", "Three", "Four", "Five"};

QLabel* whiteLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// A row's team name: the row keeps the room of a short name whatever the
// team is called, so that the grid and the panel's other controls stay put.
TSElidedLabel* teamLabel(const QString& text)
{
    auto* label = new TSElidedLabel(QStringLiteral("Visitor"));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setFullText(text);
    // The short name's room at least: "Home" and "Visitor" whole.
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

} // namespace

GameSetsViewController::GameSetsViewController(QObject* parent)
    : SportsPanelController(parent)
    , m_teamOneLabel(TSLocalizedString(QStringLiteral("TS_HOME"), QString(), QStringLiteral("Home")))
    , m_teamTwoLabel(TSLocalizedString(QStringLiteral("TS_VISITOR"), QString(), QStringLiteral("Visitor")))
{
    m_sets.fill(QStringLiteral(" "));
}

// setKey(1, 3) gives "teamTwoSetThree". Any team but 0 counts as the second, while a set outside 1
// to 5 gives a null string.
QString GameSetsViewController::setKey(int team, int set)
{
    if (set < 1 || set > 5)
        return QString();
    return (team == 0 ? QStringLiteral("teamOneSet") : QStringLiteral("teamTwoSet")) + QLatin1String(kSetWords[set - 1]);
}

QRadioButton* GameSetsViewController::setButton(int set)
{
    // The buttons are made in loadView, so the view has to exist before the array is read.
    view();
    return set >= 1 && set <= 5 ? m_buttons[size_t(set - 1)].data() : nullptr;
}

QLineEdit* GameSetsViewController::setField(int team, int set)
{
    view();
    if ((team != 0 && team != 1) || set < 1 || set > 5)
        return nullptr;
    // Team 1, set 3 is at 1 * 5 + 3 - 1 = 7. loadView, show and updateSetScore rely on the same
    // order, so all have to change together.
    return m_fields[size_t(team * 5 + set - 1)];
}

QLabel* GameSetsViewController::teamOneLabelField()
{
    view();
    return m_teamOneLabelField;
}

QLabel* GameSetsViewController::teamTwoLabelField()
{
    view();
    return m_teamTwoLabelField;
}

QWidget* GameSetsViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("GameSetsViewController"));
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // Column 0 holds the team names and columns 1 to 5 the sets, so the title spans six. It is
    // read only here and has to be set before the view loads.
    grid->addWidget(whiteLabel(title()), 0, 0, 1, 6);
    m_matrix = new QButtonGroup(root);
    m_matrix->setExclusive(true);
    for (int set = 1; set <= 5; ++set) {
        auto* button = new QRadioButton(QString::number(set));
        button->setObjectName(QStringLiteral("setButton%1").arg(set));
        QPalette palette = button->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        button->setPalette(palette);
        m_buttons[size_t(set - 1)] = button;
        // The set number serves as the button's id, which idClicked hands straight to
        // setCurrentSets.
        m_matrix->addButton(button, set);
        grid->addWidget(button, 1, set);
    }
    // idClicked follows a click and not setChecked, so show can mark the current set without
    // writing it back.
    connect(m_matrix, &QButtonGroup::idClicked, this, &GameSetsViewController::setCurrentSets);
    m_teamOneLabelField = teamLabel(m_teamOneLabel);
    m_teamOneLabelField->setObjectName(QStringLiteral("teamOneLabelField"));
    m_teamTwoLabelField = teamLabel(m_teamTwoLabel);
    m_teamTwoLabelField->setObjectName(QStringLiteral("teamTwoLabelField"));
    grid->addWidget(m_teamOneLabelField, 2, 0);
    grid->addWidget(m_teamTwoLabelField, 3, 0);
    for (int team = 0; team < 2; ++team) {
        for (int set = 1; set <= 5; ++set) {
            auto* field = new QLineEdit(QStringLiteral(" "));
            field->setObjectName(setKey(team, set));
            field->setAlignment(Qt::AlignCenter);
            QFont font = field->font();
            font.setPointSize(18);
            field->setFont(font);
            // Room for three digits besides the field's frame and margins.
            const int digits = QFontMetrics(font).horizontalAdvance(QStringLiteral("000"));
            // A measured width of 20 gives the least width, 44, and one of 40 gives 56.
            field->setFixedSize(std::max(44, digits + 16), 32);
            // setText does not emit returnPressed, so filling the fields in show stores nothing.
            // Text typed without Return is not stored either, and the next show replaces it.
            connect(field, &QLineEdit::returnPressed, this, [this, field] { updateSetScore(field); });
            m_fields[size_t(team * 5 + set - 1)] = field;
            grid->addWidget(field, 2 + team, set);
        }
    }
    return root;
}

void GameSetsViewController::updateValue()
{
    if (!m_dataSource)
        return;
    const qint64 currentSet = m_dataSource->integerValueForKey(QStringLiteral("currentSet"));
    // The queued call may run after this object is gone; the QPointer is null by then and the call
    // does nothing.
    QPointer<GameSetsViewController> self(this);
    dispatchMain([self, currentSet] {
        if (self)
            self->show(currentSet);
    });
}

void GameSetsViewController::show(qint64 currentSet)
{
    // The data source may have been cleared while the call was waiting, so it is checked again.
    if (!m_dataSource)
        return;
    view();
    // A current set outside 1 to 5 has no button, and the one checked before stays checked.
    if (QRadioButton* button = setButton(int(currentSet)))
        button->setChecked(true);
    m_teamOneLabel = m_dataSource->getStringValueForKey(QStringLiteral("homeTeamName"));
    // The cast holds only because loadView makes both name fields with teamLabel; a plain QLabel
    // there would be undefined behaviour.
    static_cast<TSElidedLabel*>(m_teamOneLabelField.data())->setFullText(m_teamOneLabel);
    m_teamTwoLabel = m_dataSource->getStringValueForKey(QStringLiteral("visitorTeamName"));
    static_cast<TSElidedLabel*>(m_teamTwoLabelField.data())->setFullText(m_teamTwoLabel);
    for (int team = 0; team < 2; ++team) {
        for (int set = 1; set <= 5; ++set) {
            const size_t index = size_t(team * 5 + set - 1);
            // A data source that is not a SetScoreDataSource leaves m_setScores null, and the
            // fields are then emptied.
            m_sets[index] = m_setScores ? m_setScores->setScore(setKey(team, set)) : QString();
            QLineEdit* field = m_fields[index];
            field->setText(m_sets[index]);
            // Finished sets orange, the current and later ones in the field's own text colour.
            QPalette palette = field->palette();
            palette.setColor(QPalette::Base, TSTheme::fieldColor());
            // With set 3 current, sets 1 and 2 turn orange; with 0 or 1 none does.
            palette.setColor(QPalette::Text, set < currentSet ? QColor(255, 149, 0) : TSTheme::textColor());
            field->setPalette(palette);
        }
    }
}

void GameSetsViewController::setCurrentSets(int set)
{
    if (m_dataSource)
        m_dataSource->setIntegerValue(set, QStringLiteral("currentSet"));
}

void GameSetsViewController::updateSetScore(QLineEdit* sender)
{
    if (!m_dataSource || !sender)
        return;
    for (size_t index = 0; index < m_fields.size(); ++index) {
        if (m_fields[index] == sender) {
            // Index 7 leads back to team 7 / 5 = 1 and set 7 % 5 + 1 = 3.
            m_dataSource->setStringValue(sender->text(), setKey(int(index / 5), int(index % 5) + 1));
            return;
        }
    }
}

void GameSetsViewController::saveGameScores()
{
    if (!m_dataSource)
        return;
    const QList<qint64> games = m_dataSource->getIntegerValuesForAllTeams(QStringLiteral("games"));
    // Both sides are read below, and at(1) needs a second entry.
    if (games.size() < 2)
        return;
    const qint64 currentSet = m_dataSource->integerValueForKey(QStringLiteral("currentSet"));
    if (currentSet >= 1 && currentSet <= 5) {
        m_dataSource->setStringValue(QString::number(games.at(0)), setKey(0, int(currentSet)));
        m_dataSource->setStringValue(QString::number(games.at(1)), setKey(1, int(currentSet)));
    }
    // The refresh comes after the writes so that show picks up the new scores.
    updateValue();
}

// With set 3 current and scores of 6-4, 3-6 and 2-1 the totals are 2 and 1. While the current set
// is below 2 the loop does not run and both totals are stored as 0.
void GameSetsViewController::recalculateSetTotals()
{
    if (!m_dataSource)
        return;
    const qint64 currentSet = m_dataSource->integerValueForKey(QStringLiteral("currentSet"));
    qint64 one = 0;
    qint64 two = 0;
    // The set in play counts for its current leader; never past the fifth set.
    for (int set = 1; currentSet >= 2 && set <= std::min<qint64>(currentSet, 5); ++set) {
        const auto a = TSScoreCardText::integerValue(m_dataSource->getStringValueForKey(setKey(0, set)));
        const auto b = TSScoreCardText::integerValue(m_dataSource->getStringValueForKey(setKey(1, set)));
        // A set counts only when both scores read as numbers, and a tie counts for neither side.
        if (!a || !b)
            continue;
        if (*a > *b)
            ++one;
        else if (*b > *a)
            ++two;
    }
    m_dataSource->setIntegerValue(one, QStringLiteral("teamOneSetTotal"));
    m_dataSource->setIntegerValue(two, QStringLiteral("teamTwoSetTotal"));
}

#include "moc_GameSetsViewController.cpp"
