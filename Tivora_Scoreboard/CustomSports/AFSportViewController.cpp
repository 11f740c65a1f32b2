/*
 * Keeps an Australian football team's score in step with its goals and behinds while automatic
 * totals are on. A change of a team value is stored by the base controller first; then the total
 * is written to the team's "score" object, the panels on the screens are refreshed and the card is
 * saved. Team panels and the card's teams are matched by position. The game clock is not held here
 * but looked up in the first game panel when asked for.
 */
#include "CustomSportViewController.h"

#include "ClockViewController.h"
#include "CustomCollectionObject.h"
#include "CustomGameViewController.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "CustomTeamViewController.h"
#include "TSSportsData.h"

#include <limits>

AFSportViewController::AFSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : CustomSportViewController(std::move(representedObject), TSSportMode::AustralianFootball)
{
    // Called from this body because virtual calls made while the base constructor runs would not
    // reach the overrides of this class.
    initialize();
    finishCreation();
}

std::shared_ptr<TSScoreCard> AFSportViewController::newScoreCard() { return std::make_shared<AFScoreCard>(); }

// The card read back is an Australian football card again, so the output
// keeps naming its sport after a restart.
std::shared_ptr<TSScoreCard> AFSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return AFScoreCard::initWithTSXMLNode(node);
}

std::shared_ptr<TSTimer> AFSportViewController::gameClock() const
{
    const QList<CustomGameViewController*> games = gamesViewControllers();
    if (games.isEmpty())
        return nullptr;
    // The meta-object must match exactly, so a control of a class derived from ClockViewController
    // is passed over, which qobject_cast would have accepted. The exact match is also what
    // justifies the static_cast.
    for (SportsPanelController* control : games.first()->controls())
        if (control->metaObject() == &ClockViewController::staticMetaObject)
            return static_cast<ClockViewController*>(control)->clock();
    return nullptr;
}

// A clock handed in is dropped: gameClock() reads the one that belongs to the panel's control.
void AFSportViewController::setGameClock(const std::shared_ptr<TSTimer>&) {}

QString AFSportViewController::computedTeamKeyReason(const QString& key) const
{
    const auto data = sportsData();
    if (key != QLatin1String("score") || !data || !data->autoCalculateTotals())
        return QString();
    return tr("With automatic totals on, the score follows the goals and behinds.");
}

void AFSportViewController::setAutoCalculateTotals(bool on)
{
    // The base goes first, so that the panels rebuilt below meet the new setting.
    CustomSportViewController::setAutoCalculateTotals(on);
    // The score's steps and field follow the setting.
    for (CustomTeamViewController* panel : teamViewControllers())
        if (panel)
            panel->reconfigureControls();
}

void AFSportViewController::teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key)
{
    // Stored first, so that the goals and behinds read back below include this change. With 10
    // goals and 4 behinds the score becomes 64, which also replaces a score set by hand.
    CustomSportViewController::teamViewSetIntValueForKey(teamView, value, key);
    const auto data = sportsData();
    const auto card = customScoreCard();
    auto* panel = qobject_cast<CustomTeamViewController*>(teamView);
    if (!data || !data->autoCalculateTotals() || !card || !panel)
        return;
    const qsizetype index = teamViewControllers().indexOf(panel);
    const CustomCollectionObjectList teams = card->teams();
    if (index < 0 || index >= teams.size() || !teams[index])
        return;
    std::shared_ptr<CustomScoreObject> score;
    for (const auto& s : teams[index]->scores())
        if (s && s->key() == QLatin1String("score")) {
            score = s;
            break;
        }
    if (!score)
        return;
    const qint64 goals = teamViewIntegerValueForKey(panel, QStringLiteral("goals"));
    const qint64 behinds = teamViewIntegerValueForKey(panel, QStringLiteral("behinds"));
    qint64 points = 0;
    qint64 total = 0;
    // An overflow is pinned to the end of the range. The sign of goals picks the end in both
    // cases: a sum can overflow only when both parts have the same sign, and points has the sign
    // of goals.
    if (__builtin_mul_overflow(goals, 6, &points) || __builtin_add_overflow(points, behinds, &total))
        total = (goals < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    score->setValue(QString::number(total));
    // The index is captured and not the panel, since the panel is looked up again on the screen
    // being visited.
    TSSportScreenDispatch(this, [index](SportViewController* screen) {
        if (CustomTeamViewController* shown = static_cast<AFSportViewController*>(screen)->teamViewController(index))
            shown->reconfigureControls();
    });
    saveScoreCard();
}
