/*
 * Builds the three volleyball panels: a team's numbers, the serve arrows with the End Set button,
 * and the game panel with its clocks, set scores and horn. The panels keep little state of their
 * own; they read and write values by key through the data source or delegate they are given.
 * Ending a set goes through a separate interface that the data source may also implement. Widgets
 * of the auxiliary panel are made on first use and held by QPointer.
 */
#include "VolleyballPanels.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "GameSetsViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"
#include "TSSportsTabView.h"
#include "TSTheme.h"
#include "TSView.h"

namespace {

using TSLocalized::L;

} // namespace

// ---- team panel

VolleyballTeamViewController::VolleyballTeamViewController(QObject* parent) : TeamViewController(parent) {}

// The controls are destroyed here, before the base class that was given raw pointers to them. The
// destructor stands in this file because unique_ptr needs the full NumberDisplayController type,
// which the header only declares.
VolleyballTeamViewController::~VolleyballTeamViewController() { m_ownedControls.clear(); }

void VolleyballTeamViewController::buildControls()
{
    auto row = [this](const char* key, const char* english, const char* dataKey) {
        auto control = NumberDisplayController::initWithDelegate(this, this, L(key, english), QString::fromLatin1(dataKey), {1}, 1);
        // The raw pointer has to be taken before the move, which leaves control empty.
        addControl(control.get());
        m_ownedControls.push_back(std::move(control));
    };
    row("TS_SCORE", "Score", "score");
    row("TS_SETS_WON", "Sets Won", "sets");
    row("TS_TOL", "T.O.L.", "timeOut");
}

QList<NumberDisplayController*> VolleyballTeamViewController::numberControllers() const
{
    // The pointers come in row order and stay owned by the panel, so the list must not outlive it.
    QList<NumberDisplayController*> list;
    for (const auto& control : m_ownedControls)
        list << control.get();
    return list;
}

// ---- auxiliary panel

void VolleyballAuxViewController::setIsFirstSelected(bool first)
{
    // Sets the flag and the arrows together, making the arrows first if they do not exist yet.
    m_isFirstSelected = first;
    possesionTabView()->setFirstSelected(first);
}

QLabel* VolleyballAuxViewController::titleField()
{
    // A QPointer turns null when its widget is deleted, so the label is simply built again on the
    // next call.
    if (!m_titleField) {
        m_titleField = new QLabel(L("TS_SERVER", "Server"));
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setAlignment(Qt::AlignCenter);
        m_titleField->setFixedHeight(20);
        QPalette palette = m_titleField->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleField->setPalette(palette);
    }
    return m_titleField;
}

TSSportsTabView* VolleyballAuxViewController::possesionTabView()
{
    if (!m_tabView) {
        m_tabView = new TSSportsTabView;
        m_tabView->setObjectName(QStringLiteral("possesionTabView"));
        m_tabView->setFirstLabel(QStringLiteral("<"));
        m_tabView->setSecondLabel(QStringLiteral(">"));
        m_tabView->setFixedSize(100, 40);
        // The selection is set before the action is attached, so building the view cannot write a
        // possession back to the card.
        m_tabView->setFirstSelected(m_isFirstSelected);
        m_tabView->setAction([this](TSSportsTabView* sender) { updateSelectedState(sender); });
    }
    return m_tabView;
}

QPushButton* VolleyballAuxViewController::endButton()
{
    if (!m_endButton) {
        m_endButton = new QPushButton(L("TS_END_SET", "End Set"));
        m_endButton->setObjectName(QStringLiteral("endButton"));
        m_endButton->setFixedSize(100, 40);
        // Despite the slot's name, a click only asks the data source to end the set.
        connect(m_endButton, &QPushButton::clicked, this, &VolleyballAuxViewController::clearScores);
    }
    return m_endButton;
}

QWidget* VolleyballAuxViewController::loadView()
{
    auto* root = new TSView;
    root->setObjectName(QStringLiteral("VolleyballAuxViewController"));
    root->setColorOne(TSTheme::panelColor());
    root->setColorTwo(TSTheme::panelShadeColor());
    root->setBorderColor(Qt::lightGray);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(8);
    column->addSpacing(30);
    column->addWidget(titleField());
    auto* stack = new QVBoxLayout;
    stack->setSpacing(20);
    stack->addWidget(possesionTabView(), 0, Qt::AlignHCenter);
    stack->addWidget(endButton(), 0, Qt::AlignHCenter);
    column->addLayout(stack);
    column->addStretch(1);
    // Filled in last, so the arrows show the current server from the start.
    updateValue();
    return root;
}

void VolleyballAuxViewController::updateValue()
{
    if (!m_dataSource)
        return;
    const qint64 serve = m_dataSource->integerValueForKey(QStringLiteral("possession"));
    // A negative possession means nobody serves, 0 selects the first arrow and a higher value the
    // second.
    if (serve < 0) {
        // A false flag therefore stands for the second side or for no server; it cannot tell the
        // two apart.
        m_isFirstSelected = false;
        possesionTabView()->setNoneSelected();
    } else {
        setIsFirstSelected(serve == 0);
    }
}

void VolleyballAuxViewController::updateSelectedState(TSSportsTabView* sender)
{
    // Without a sender the last known side is written again.
    if (sender)
        m_isFirstSelected = sender->firstSelected();
    if (m_dataSource)
        m_dataSource->setIntegerValue(m_isFirstSelected ? 0 : 1, QStringLiteral("possession"));
}

void VolleyballAuxViewController::clearScores()
{
    // The data source is asked whether it also implements the set interface. If it does not, or is
    // null, the cast gives null and the click does nothing.
    if (auto* control = dynamic_cast<VolleyballScoreControlDataSource*>(m_dataSource))
        control->endSet();
}

// ---- game panel

VolleyballGameViewController::VolleyballGameViewController(QObject* parent)
    : GameControlsViewController(parent)
    , m_gameClockControl(new GameClockViewController(this))
    , m_gameSetsController(new GameSetsViewController(this))
    , m_timeOutClockControl(new TimeOutClockViewController(this))
{
}

std::unique_ptr<VolleyballGameViewController> VolleyballGameViewController::init(GameViewControllerDelegate* delegate)
{
    // The constructor is private, which rules out make_unique here.
    std::unique_ptr<VolleyballGameViewController> panel(new VolleyballGameViewController);
    panel->setDelegate(delegate);
    panel->m_gameClockControl->setDelegate(delegate);
    panel->m_gameSetsController->setDelegate(delegate);
    panel->m_timeOutClockControl->setDelegate(delegate);
    panel->addControl(panel->m_timeOutClockControl);
    panel->m_gameSetsController->setTitle(L("TS_SETS", "Sets"));
    panel->addControl(panel->m_gameSetsController);
    panel->m_gameClockControl->setTitle(L("TS_GAME_CLOCK", "Game Clock"));
    panel->addControl(panel->m_gameClockControl);
    panel->setHornController(ButtonViewController::initWithTitle(L("TS_HORN", "Horn"), panel.get()).release());
    return panel;
}

void VolleyballGameViewController::viewWillAppear()
{
    GameControlsViewController::viewWillAppear();
    // The card may have changed while the panel was hidden, so the set scores are read again.
    m_gameSetsController->updateValue();
}

void VolleyballGameViewController::setDataSource(GameViewControllerDataSource* dataSource)
{
    GameControlsViewController::setDataSource(dataSource);
    // A source without set scores is not given to the sets panel, which then keeps the source it
    // had.
    if (dynamic_cast<SetScoreDataSource*>(dataSource))
        m_gameSetsController->setDataSource(dataSource);
}

#include "moc_VolleyballPanels.cpp"
