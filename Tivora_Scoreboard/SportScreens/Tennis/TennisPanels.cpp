/*
 * Fits the shared team, auxiliary and game panels to tennis. The team panel limits its score to a
 * set of values and lifts that limit in tie breaker mode. The auxiliary panel adds a button that
 * passes the tie breaker request to the screen, and leaves the change of mode to it. The game
 * panel creates its sub-panels in the constructor, connects and orders them in init(), and takes
 * its data source separately through setDataSource().
 */
#include "TennisPanels.h"

#include <QBoxLayout>
#include <QPointer>

#include "ButtonViewController.h"
#include "NumberDisplayController.h"
#include "TSLocalizedString.h"
#include "TSSportsData.h"

namespace {

using TSLocalized::L;

// The value 50 is a marker for advantage, which displayString() turns into "Ad".
const QList<qint64> kTennisPoints = {0, 15, 30, 40, 50};

} // namespace

// ---- team panel

void TennisTeamViewController::buildControls()
{
    m_scoreControl = addNumberDisplay("TS_SCORE", "Score", QStringLiteral("score"), {1});
    m_scoreControl->setValueSet(kTennisPoints);
    addNumberDisplay("TS_GAMES", "Games", QStringLiteral("games"), {1});
    addNumberDisplay("TS_SETS", "Sets", QStringLiteral("sets"), {1});
    addNumberDisplay("TS_CHALLENGE", "Challenge", QStringLiteral("timeOut"), {1});
}

// Only the score is translated: 50 under "games" still shows as 50.
QString TennisTeamViewController::displayString(qint64 value, const QString& key)
{
    if (key == QLatin1String("score") && value == 50)
        return QStringLiteral("Ad");
    return QString::number(value);
}

// An empty set lifts the limit. Before buildControls() there is no score control and the call does
// nothing.
void TennisTeamViewController::setTieBreaker(bool on)
{
    if (m_scoreControl)
        m_scoreControl->setValueSet(on ? QList<qint64>() : kTennisPoints);
}

// ---- auxiliary panel

QPushButton* TennisAuxViewController::tieBreakerButton()
{
    if (!m_tieBreakerButton) {
        m_tieBreakerButton = new QPushButton(L("TS_TIE_BREAKER", "Tie Breaker"));
        m_tieBreakerButton->setObjectName(QStringLiteral("tieBreakerButton"));
        m_tieBreakerButton->setCheckable(true);
        m_tieBreakerButton->setFixedSize(100, 40);
        connect(m_tieBreakerButton, &QPushButton::clicked, this, &TennisAuxViewController::enableTieBreaker);
    }
    return m_tieBreakerButton;
}

QWidget* TennisAuxViewController::loadView()
{
    QWidget* root = VolleyballAuxViewController::loadView();
    if (auto* column = qobject_cast<QBoxLayout*>(root->layout())) {
        column->setSpacing(8);
        // Below End Set, above the closing stretch.
        column->insertWidget(column->count() - 1, tieBreakerButton(), 0, Qt::AlignHCenter);
    }
    return root;
}

// The button has already flipped its own checked state when this runs. A data source without the
// tennis interface is passed over.
void TennisAuxViewController::enableTieBreaker()
{
    if (auto* control = dynamic_cast<TennisScoreControlDataSource*>(dataSource()))
        control->toggleTieBreaker();
}

// ---- game panel

TennisGameViewController::TennisGameViewController(QObject* parent)
    : GameControlsViewController(parent)
    , m_gameSetsController(new GameSetsViewController(this))
    , m_radarController(new RadarViewController(this))
    , m_gameClockControl(new GameClockViewController(this))
    , m_timeOutClockControl(new TimeOutClockViewController(this))
{
}

// The order of the addControl() calls is the order in the control list. The panel is returned
// without a data source.
std::unique_ptr<TennisGameViewController> TennisGameViewController::init(GameViewControllerDelegate* delegate)
{
    std::unique_ptr<TennisGameViewController> panel(new TennisGameViewController);
    panel->setDelegate(delegate);
    panel->m_gameSetsController->setDelegate(delegate);
    panel->m_gameClockControl->setDelegate(delegate);
    panel->m_timeOutClockControl->setDelegate(delegate);
    panel->addControl(panel->m_timeOutClockControl);
    panel->m_gameSetsController->setTitle(L("TS_SETS", "Sets"));
    panel->addControl(panel->m_gameSetsController);
    panel->addControl(panel->m_radarController);
    panel->m_gameClockControl->setTitle(L("TS_MATCH_TIME", "Match Time"));
    panel->addControl(panel->m_gameClockControl);
    // release() gives up the smart pointer's ownership, so the horn controller is not deleted at
    // the end of this statement.
    panel->setHornController(ButtonViewController::initWithTitle(L("TS_HORN", "Horn"), panel.get()).release());
    return panel;
}

void TennisGameViewController::setDataSource(GameViewControllerDataSource* dataSource)
{
    GameControlsViewController::setDataSource(dataSource);
    // The cast is only a test; a source without set scores leaves the sub-panel's source
    // unchanged.
    if (dynamic_cast<SetScoreDataSource*>(dataSource))
        m_gameSetsController->setDataSource(dataSource);
    m_radarController->setDataSource(this);
}

// Reads the set scores again on each appearance, as they may have changed while the panel was
// hidden.
void TennisGameViewController::viewWillAppear()
{
    GameControlsViewController::viewWillAppear();
    m_gameSetsController->updateValue();
}

void TennisGameViewController::viewDidLoad()
{
    GameControlsViewController::viewDidLoad();
    // The clock panel names itself after its clock when it loads.
    m_gameClockControl->setTitle(L("TS_MATCH_TIME", "Match Time"));
    const auto data = delegate() ? delegate()->sportsData() : nullptr;
    if (!data)
        return;
    // The guarded pointer lets the callback notice that the panel is gone. The callback also asks
    // the delegate for its data anew instead of holding on to the object observed here.
    QPointer<TennisGameViewController> self(this);
    m_showRadar = data->observe(QStringLiteral("showRadar"),
                                TSKeyValueObservingOption::New | TSKeyValueObservingOption::Initial,
                                [self](const TSKeyValueChange&) {
                                    if (!self || !self->delegate())
                                        return;
                                    if (const auto current = self->delegate()->sportsData())
                                        self->m_radarController->view()->setHidden(!current->showRadar());
                                });
}

void TennisGameViewController::updateSubpanels() { m_gameSetsController->updateValue(); }

#include "moc_TennisPanels.cpp"
