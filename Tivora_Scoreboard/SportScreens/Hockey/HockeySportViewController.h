#pragma once

#include "LacrosseSportViewController.h"

class HockeyPeriodClockGameViewController;

// The hockey operator screen: the lacrosse screen with the hockey card, its
// own game panel and three periods and overtime ("OT" stands at period 4).
class HockeySportViewController : public LacrosseSportViewController {
    Q_OBJECT
public:
    explicit HockeySportViewController(std::shared_ptr<SportsDocumentCue> representedObject);

    TSSportMode sportMode() const override { return TSSportMode::Hockey; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    qint64 maxIntegerForKey(const QString& key) override;
    HockeyPeriodClockGameViewController* hockeyGameViewController() const;
};
