#pragma once

#include <memory>

#include "SoccerDeviceDataReceiver.h"
#include "SoccerPanels.h"
#include "SportViewController.h"

class TSSoccerScoreCard;

// The soccer operator screen: shots, saves and corner kicks per side, the
// extra time, and a game clock that counts up with its own display format
// and a start and an end time.
//
// Threads: every change of the card and the panels is made on the main
// thread; receivers called elsewhere are queued there in arrival order, and
// remote actions run there and wait for their answer.
class SoccerSportViewController : public SportViewController, public SoccerDeviceDataReceiver {
    Q_OBJECT
public:
    explicit SoccerSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~SoccerSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Soccer; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    std::shared_ptr<TSSportsData> newSportsData() override;
    // The game clock's formatter from the settings' clock format.
    void applyGameClockFormat() override;
    QVariantMap scores() const override;
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;
    // "<start>_<end>": the start and, when given, the end of the game clock.
    void setGameClockTimes(const QString& times) override;

    std::shared_ptr<TSSoccerScoreCard> soccerScoreCard() const;
    SoccerGameViewController* soccerGameViewController() const;
    void setExtraTime(const QString& extraTime);

    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValueForKey(const QString& key) override;
    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;

    // SoccerDeviceDataReceiver (any thread).
    void setTeamOneShotsOnGoalIfNeedsUpdate(qint64 shots) override;
    void setTeamTwoShotsOnGoalIfNeedsUpdate(qint64 shots) override;
    void setTeamOneSavesIfNeedsUpdate(qint64 saves) override;
    void setTeamTwoSavesIfNeedsUpdate(qint64 saves) override;
    void setTeamOneCornerKickIfNeedsUpdate(qint64 corners) override;
    void setTeamTwoCornerKickIfNeedsUpdate(qint64 corners) override;

private:
    QString remoteActionOnMain(const QString& action, const QString& argument);
    void matchGameClockToSettings();
    void setValueIfNeedsUpdate(int side, const QString& field, const QString& key, qint64 value);
};
