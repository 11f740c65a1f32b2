#include "HockeySportViewController.h"

#include "HockeyPeriodClockGameViewController.h"
#include "TSLacrosseScoreCard.h"

HockeySportViewController::HockeySportViewController(std::shared_ptr<SportsDocumentCue> representedObject)
    : LacrosseSportViewController(std::move(representedObject), TSSportMode::Hockey)
{
    initialize();
    setHasRemote(true);
    createPanels<LacrosseTeamViewController>(HockeyPeriodClockGameViewController::init(this));
}

QList<int> HockeySportViewController::sportDataOptions() const
{
    // horn, clockDuration, timeout, auxClock, musco
    return {1, 5, 6, 11, 4};
}

std::shared_ptr<TSScoreCard> HockeySportViewController::newScoreCard() { return std::make_shared<TSHockeyScoreCard>(); }

std::shared_ptr<TSScoreCard> HockeySportViewController::scoreCardForElement(const TSXMLNode& node)
{
    return TSHockeyScoreCard::initWithTSXMLNode(node);
}

// The base stores a period at the maximum or above as "OT" and reads "OT" as
// the maximum, so the panel steps 1, 2, 3, "OT".
qint64 HockeySportViewController::maxIntegerForKey(const QString& key)
{
    return key == QLatin1String("period") ? 4 : LacrosseSportViewController::maxIntegerForKey(key);
}

HockeyPeriodClockGameViewController* HockeySportViewController::hockeyGameViewController() const
{
    return qobject_cast<HockeyPeriodClockGameViewController*>(gameViewController());
}

#include "moc_HockeySportViewController.cpp"
