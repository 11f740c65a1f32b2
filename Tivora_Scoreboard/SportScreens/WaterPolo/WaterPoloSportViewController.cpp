/*
 * Adapts the lacrosse operator screen to water polo by replacing its card factories, data options
 * and panels. The constructor passes the mode to the lacrosse base, initializes, turns the remote
 * off and then creates the panels.
 */
#include "WaterPoloSportViewController.h"

#include "HockeyPeriodClockGameViewController.h"
#include "TSLacrosseScoreCard.h"

void WaterPoloTeamViewController::buildControls()
{
    addNumberDisplay("TS_SCORE", "Score", QStringLiteral("score"), {1});
    addNumberDisplay("TS_SHOTS", "Shots", QStringLiteral("shots"), {1});
    addPenaltyEditor();
    addNumberDisplay("TS_TOL", "T.O.L.", QStringLiteral("timeOut"), {1});
}

WaterPoloSportViewController::WaterPoloSportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : LacrosseSportViewController(std::move(representedObject), TSSportMode::WaterPolo)
{
    // Called from this constructor's body, where virtual calls already reach the water polo
    // overrides; during the base constructor they would still reach the lacrosse ones.
    initialize();
    setHasRemote(false);
    createPanels<WaterPoloTeamViewController>(HockeyPeriodClockGameViewController::init(this));
}

QList<int> WaterPoloSportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, auxClock, liveData, musco
    return {1, 5, 6, 11, 7, 4};
}

std::shared_ptr<TSScoreCard> WaterPoloSportViewController::newScoreCard()
{
    return std::make_shared<TSWaterPoloScoreCard>();
}

std::shared_ptr<TSScoreCard> WaterPoloSportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSWaterPoloScoreCard::initWithTSXMLNode(node);
}

HockeyPeriodClockGameViewController* WaterPoloSportViewController::hockeyGameViewController() const
{
    // Gives null when the game panel is of another type, so callers must check.
    return qobject_cast<HockeyPeriodClockGameViewController*>(gameViewController());
}

#include "moc_WaterPoloSportViewController.cpp"
