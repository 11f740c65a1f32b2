/*
 * Shows which team has possession on a two-sided switch and writes the operator's choice back to
 * the data source. updateValue carries the stored value to the switch; a flip comes back through
 * updateSelectedState, which records the new side and stores it. The caption and the switch are
 * made on first use, so title and labels can be set before the view exists; viewDidLoad then puts
 * both into the view, which owns them from there on.
 */
#include "GamePossessionViewController.h"

#include <QLabel>
#include <QVBoxLayout>

#include "TSSportsTabView.h"

GamePossessionViewController::GamePossessionViewController(QObject* parent) : SportsPanelController(parent) {}

// The caption and the switch are made before the view when set first.
GamePossessionViewController::~GamePossessionViewController()
{
    // A caption with a parent is deleted by that parent, so only one that never reached a view is
    // deleted here. If the view went first, the QPointer is already null.
    if (m_titleField && !m_titleField->parent())
        delete m_titleField.data();
    if (m_possessionView && !m_possessionView->parent())
        delete m_possessionView.data();
}

QLabel* GamePossessionViewController::titleField()
{
    if (!m_titleField) {
        // Only a null title gives the placeholder "Label"; an empty title that is not null stays
        // empty.
        m_titleField = new QLabel(title().isNull() ? QStringLiteral("Label") : title());
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setAlignment(Qt::AlignCenter);
        m_titleField->setStyleSheet(QStringLiteral("color: white;"));
    }
    return m_titleField;
}

TSSportsTabView* GamePossessionViewController::possessionView()
{
    if (!m_possessionView) {
        m_possessionView = new TSSportsTabView;
        m_possessionView->setObjectName(QStringLiteral("possessionView"));
        m_possessionView->setFirstLabel(QStringLiteral("<"));
        m_possessionView->setSecondLabel(QStringLiteral(">"));
        m_possessionView->setAction([this](TSSportsTabView* sender) { updateSelectedState(sender); });
    }
    return m_possessionView;
}

void GamePossessionViewController::setTitle(const QString& title)
{
    SportsPanelController::setTitle(title);
    titleField()->setText(title);
}

void GamePossessionViewController::setTeamOneLabel(const QString& label)
{
    m_teamOneLabel = label;
    possessionView()->setFirstLabel(label);
}

void GamePossessionViewController::setTeamTwoLabel(const QString& label)
{
    m_teamTwoLabel = label;
    possessionView()->setSecondLabel(label);
}

void GamePossessionViewController::setFirstSelected(bool first)
{
    m_isFirstSelected = first;
    possessionView()->setFirstSelected(first);
}

QWidget* GamePossessionViewController::loadView() { return new QWidget; }

void GamePossessionViewController::viewDidLoad()
{
    QWidget* root = view();
    root->setFixedWidth(100);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(titleField(), 0, Qt::AlignHCenter);
    possessionView()->setFixedHeight(40);
    column->addWidget(possessionView());
    column->addStretch(1);
}

void GamePossessionViewController::updateValue()
{
    if (!m_dataSource)
        return;
    // No team in possession (a console's blank possession cells): neither
    // side shows, as neither lamp on the board lights.
    const qint64 value = m_dataSource->integerValueForKey(m_key);
    // A stored -1 shows neither side, 0 the first, and 1 or 2 the second. isFirstSelected() is
    // false both for no team and for the second, so it cannot tell the two apart.
    if (value < 0) {
        m_isFirstSelected = false;
        possessionView()->setNoneSelected();
    } else {
        setFirstSelected(value == 0);
    }
}

void GamePossessionViewController::updateSelectedState(TSSportsTabView* sender)
{
    // Without a sender the switch itself is asked, so such a call stores the side it shows now.
    setFirstSelected(sender ? sender->firstSelected() : possessionView()->firstSelected());
    if (m_dataSource)
        m_dataSource->setIntegerValue(m_isFirstSelected ? 0 : 1, m_key);
}

std::unique_ptr<GamePossessionViewController> GamePossessionViewController::copy() const
{
    auto other = std::make_unique<GamePossessionViewController>();
    other->setDelegate(m_delegate);
    other->setDataSource(m_dataSource);
    // Passing on a null title would make the copy's caption at once and blank it; left alone, the
    // caption starts as "Label".
    if (!title().isNull())
        other->setTitle(title());
    other->setKey(m_key);
    return other;
}

#include "moc_GamePossessionViewController.cpp"
