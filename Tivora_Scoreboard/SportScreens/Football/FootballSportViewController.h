#pragma once

#include <memory>

#include "FootballDeviceDataReceiver.h"
#include "FootballPanels.h"
#include "SportViewController.h"

class TSFootballScoreCard;

// The football operator screen: down, yards to go, ball location and the
// down as an ordinal word, a period that runs into overtime, the location
// panel between the team panels and its edit popover.
//
// Threads: every change of the card and the panels is made on the main
// thread; receivers called elsewhere are queued there in arrival order, and
// remote actions run there and wait for their answer.
class FootballSportViewController : public SportViewController, public FootballDeviceDataReceiver {
    Q_OBJECT
public:
    explicit FootballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~FootballSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Football; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    void reloadPanels() override;
    void bindSportElement(const std::shared_ptr<TSShapeElement>& element) override;
    QVariantMap scores() const override;
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;
    QString incrementPeriod() override;
    QString decrementPeriod() override;

    std::shared_ptr<TSFootballScoreCard> footballScoreCard() const;
    FootballLocationViewController* locationViewController() const;
    FootballGameControlsViewController* footballGameViewController() const;
    // "1st" ... "4th"; "" for a down outside 1 to 4.
    static QString ordinalForDown(qint64 down);

    // The texts after the change; "" when the old one is no number.
    QString incrementDown();
    QString decrementDown();
    QString incrementToGo();
    QString decrementToGo();

    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;

    // FootballDeviceDataReceiver (any thread).
    void setDownIfNeedsUpdate(const QString& down) override;
    void setToGoIfNeedsUpdate(const QString& toGo) override;
    void setBallLocationIfNeedsUpdate(const QString& ballOn) override;

private:
    QString remoteActionOnMain(const QString& action, const QString& argument);
    void setOrdinal(qint64 down);
    QString step(const QString& key, int step, qint64 floor);
    void refreshLocation();
    void setTextIfNeedsUpdate(const QString& key, const QString& value);
};
