#pragma once

#include "LacrosseSportViewController.h"
#include "LacrosseTeamViewController.h"

class HockeyPeriodClockGameViewController;

// A water polo side: score, shots, the penalty list and time-outs left.
class WaterPoloTeamViewController : public LacrosseTeamViewController {
    Q_OBJECT
public:
    explicit WaterPoloTeamViewController(QObject* parent = nullptr) : LacrosseTeamViewController(parent) {}
    void buildControls() override;
};

// The water polo operator screen: the lacrosse screen with the water polo
// card, its own team panels, the hockey game panel and no web remote.
class WaterPoloSportViewController : public LacrosseSportViewController {
    Q_OBJECT
public:
    explicit WaterPoloSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);

    TSSportMode sportMode() const override { return TSSportMode::WaterPolo; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    HockeyPeriodClockGameViewController* hockeyGameViewController() const;
};
