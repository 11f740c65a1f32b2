/*
 * Builds the score panel and translates between its line-score rows and the game's data source.
 * The rows and the header see the panel as their data source and ask by short key and team, which
 * scoreKey turns into the stored name. Inning scores take another path, through a second interface
 * that the same data source may implement. The control flag suppresses the at-bat marking, and
 * settings from the delegate decide how many innings there are and whether the radar and clock are
 * visible.
 */
#include "BaseballScoreViewController.h"

#include <QVBoxLayout>

#include "ButtonViewController.h"
#include "ClockViewController.h"
#include "InningLabelsViewController.h"
#include "InningsViewController.h"
#include "RadarViewController.h"
#include "TSLocalizedString.h"
#include "TSSportsData.h"
#include "TSView.h"

namespace {

// The header and the two team rows as one control of the panel.
class LineScoreBlock : public SportsPanelController {
public:
    // The list holds plain pointers to controllers created by the score panel; the block lays out
    // their views and never deletes them.
    LineScoreBlock(QList<SportsPanelController*> rows) : m_rows(std::move(rows)) {}

protected:
    QWidget* loadView() override
    {
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("lineScore"));
        auto* stack = new QVBoxLayout(root);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // Left alignment keeps a row at its own width instead of stretching it, so the header and
        // the two rows share one left edge.
        for (SportsPanelController* row : std::as_const(m_rows))
            stack->addWidget(row->view(), 0, Qt::AlignLeft);
        stack->addSpacing(8);
        stack->addStretch(1);
        return root;
    }

private:
    QList<SportsPanelController*> m_rows;
};

// Each result must begin with "home", because scoreKey swaps those four letters to get the
// visitor's key.
const char* homeKey(const QString& key)
{
    if (key == QLatin1String("name"))
        return "homeTeamName";
    if (key == QLatin1String("runs"))
        return "homeTeamRuns";
    if (key == QLatin1String("hits"))
        return "homeTeamHits";
    if (key == QLatin1String("errors"))
        return "homeTeamErrors";
    return nullptr;
}

// "name" with team 1 is "visitorTeamName" and so on; null for other keys or teams.
std::optional<QString> scoreKey(const QString& key, qint64 team)
{
    const char* home = homeKey(key);
    if (!home || (team != 0 && team != 1))
        return std::nullopt;
    QString name = QString::fromLatin1(home);
    // Only the first four characters are replaced: "homeTeamRuns" becomes "visitorTeamRuns".
    if (team == 1)
        name.replace(0, 4, QStringLiteral("visitor"));
    return name;
}

} // namespace

// The child controllers are created here, not in init, so that they exist when setDataSource wires
// them.
BaseballScoreViewController::BaseballScoreViewController(QObject* parent)
    : GameControlsViewController(parent)
    , m_labels(new InningLabelsViewController(this))
    , m_teamOne(new InningsViewController(this))
    , m_teamTwo(new InningsViewController(this))
    , m_radar(new RadarViewController(this))
    , m_gameClock(new GameClockViewController(this))
{
}

BaseballScoreViewController::~BaseballScoreViewController() = default;

std::unique_ptr<BaseballScoreViewController> BaseballScoreViewController::init(GameViewControllerDelegate* delegate,
                                                                              GameViewControllerDataSource* dataSource)
{
    std::unique_ptr<BaseballScoreViewController> panel(new BaseballScoreViewController);
    panel->setDelegate(delegate);
    // This also connects the rows, header and radar to the panel, through the override of
    // setDataSource.
    panel->setDataSource(dataSource);
    // The header and rows join the panel as one control, so they stay together above the clock and
    // the radar.
    panel->addControl(new LineScoreBlock({panel->m_labels, panel->m_teamOne, panel->m_teamTwo}));
    panel->m_gameClock->setTitle(TSLocalizedString(QStringLiteral("TS_GAME_CLOCK"), QString(), QStringLiteral("Game Clock")));
    // The clock gets the game's delegate directly, while the rows go through the panel.
    panel->m_gameClock->setDelegate(delegate);
    panel->addControl(panel->m_gameClock);
    panel->addControl(panel->m_radar);
    auto horn = ButtonViewController::initWithTitle(TSLocalizedString(QStringLiteral("TS_HORN"), QString(), QStringLiteral("Horn")),
                                                    panel.get());
    panel->setHornController(horn.release());
    return panel;
}

void BaseballScoreViewController::setDataSource(GameViewControllerDataSource* dataSource)
{
    GameControlsViewController::setDataSource(dataSource);
    connectChildren();
}

void BaseballScoreViewController::connectChildren()
{
    if (!m_labels)
        return;
    // The children are given the panel, not the game's data source, so that keys are translated
    // and the control flag is respected.
    m_labels->setDataSource(this);
    m_teamOne->setDataSource(this);
    m_teamTwo->setDataSource(this);
    // The index picks the team in calls back to the panel: 1 leads to the visitor keys. The first
    // row keeps its starting index.
    m_teamTwo->setTeamIndex(1);
    m_radar->setDataSource(this);
}

void BaseballScoreViewController::viewDidLoad()
{
    GameControlsViewController::viewDidLoad();
    reloadSubpanels();
}

void BaseballScoreViewController::viewWillAppear()
{
    // Loads the view before the base class and the code below work with it.
    view();
    GameControlsViewController::viewWillAppear();
    if (!delegate())
        return;
    // Without settings both parts keep their current visibility.
    if (const auto settings = delegate()->sportsData()) {
        m_radar->view()->setHidden(!settings->showRadar());
        m_gameClock->view()->setHidden(!settings->showClock());
    }
}

qint64 BaseballScoreViewController::numberOfInnings()
{
    const auto settings = delegate() ? delegate()->sportsData() : nullptr;
    // With no delegate or no settings the line score falls back to 10 innings.
    return settings ? settings->innings() : 10;
}

qint64 BaseballScoreViewController::currentInning()
{
    return dataSource() ? dataSource()->integerValueForKey(QStringLiteral("inning")) : 0;
}

bool BaseballScoreViewController::isAtBat(InningsViewController* row)
{
    if (!dataSource() || m_isControlled)
        return false;
    const qint64 atBat = dataSource()->integerValueForKey(QStringLiteral("atBat"));
    // A stored side other than 0 or 1 marks neither row.
    return (row == m_teamOne && atBat == 0) || (row == m_teamTwo && atBat == 1);
}

void BaseballScoreViewController::setString(const QString& value, const QString& key, qint64 team)
{
    // Runs are derived from the inning cells and cannot be written here.
    if (!dataSource() || key == QLatin1String("runs"))
        return;
    // An unknown key or a team outside 0 and 1 gives no name, and the write is ignored.
    if (const auto name = scoreKey(key, team))
        dataSource()->setStringValue(value, *name);
}

std::optional<QString> BaseballScoreViewController::string(const QString& key, qint64 team)
{
    const auto name = scoreKey(key, team);
    if (!dataSource() || !name)
        return std::nullopt;
    return dataSource()->getStringValueForKey(*name);
}

void BaseballScoreViewController::setRuns(qint64 runs, qint64 inning, qint64 team)
{
    // Inning scores are an extra ability of the data source, found by a cast; without it, or
    // without a data source, nothing is stored.
    auto* scores = dynamic_cast<BaseBallInningScoreDataSource*>(dataSource());
    if (!scores)
        return;
    scores->setInningScore(runs, inning, team);
    // Totals are refreshed after the score is stored, since they would otherwise still show the
    // old sum.
    updateTotals();
}

qint64 BaseballScoreViewController::runs(qint64 inning, qint64 team)
{
    auto* scores = dynamic_cast<BaseBallInningScoreDataSource*>(dataSource());
    // The fallback is 0, which differs from the -1 that stands for a blank inning.
    return scores ? scores->inningScore(inning, team) : 0;
}

void BaseballScoreViewController::setAtBat(qint64 team)
{
    // While controlled, both flags become false whatever team is passed. The flags are set on both
    // rows before either is redrawn.
    m_teamOne->setIsAtBat(!m_isControlled && team == 0);
    m_teamTwo->setIsAtBat(!m_isControlled && team == 1);
    for (InningsViewController* row : {m_teamOne, m_teamTwo}) {
        row->updateRowColor();
        row->updateInningFields();
    }
}

void BaseballScoreViewController::reloadInningLabels() { m_labels->updateInningLabels(); }

void BaseballScoreViewController::updateInningFields()
{
    m_teamOne->updateInningFields();
    m_teamTwo->updateInningFields();
}

void BaseballScoreViewController::updateTotals()
{
    m_teamOne->updateTotals();
    m_teamTwo->updateTotals();
}

void BaseballScoreViewController::reloadSubpanels()
{
    m_teamOne->reloadData();
    m_teamTwo->reloadData();
}

void BaseballScoreViewController::updateControls()
{
    reloadInningLabels();
    reloadSubpanels();
    updateInningFields();
    updateTotals();
    // The radar is refreshed separately, because it is not one of the two team rows that the calls
    // above reload.
    m_radar->updateValue();
}

void BaseballScoreViewController::setControlled(bool controlled)
{
    // The flag must change before setAtBat, which reads it: when it is true, both rows lose their
    // at-bat mark.
    m_isControlled = controlled;
    setAtBat(0);
}

#include "moc_BaseballScoreViewController.cpp"
