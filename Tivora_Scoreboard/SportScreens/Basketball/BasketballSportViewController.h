#pragma once

#include <memory>

#include "BasketballDeviceDataReceiver.h"
#include "SportViewController.h"

class BasketballTeamViewController;
class TSBasketballScoreCard;

// The basketball operator screen: the base screen's clocks, scores and slide
// output, plus team fouls, two bonus lights a side, the last player charged
// with a foul and eight player slots a side that a controller can deliver.
//
// Every change of the score card is made on the main thread: decoder
// receivers called elsewhere hop there first, remote actions run there and
// wait for their answer.
class BasketballSportViewController : public SportViewController, public BasketballDeviceDataReceiver {
    Q_OBJECT
public:
    explicit BasketballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~BasketballSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Basketball; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    void bindSportElement(const std::shared_ptr<TSShapeElement>& element) override;
    QVariantMap scores() const override;
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;

    // Team panels: "fouls", "bonus1" and "bonus2" here, the rest in the base.
    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;

    // The card when it is a basketball card.
    std::shared_ptr<TSBasketballScoreCard> basketballScoreCard() const;

    // Bonus level after the change: "0", "1" or "2"; "" for another level.
    QString toggleHomeBonus(qint64 level);
    QString toggleVisitorBonus(qint64 level);
    // The fouls text after the change; "" when it holds no number.
    QString incrementHomeFouls();
    QString decrementHomeFouls();
    QString incrementVisitorFouls();
    QString decrementVisitorFouls();

    // BasketballDeviceDataReceiver.
    void setTeamOneFoulsIfNeedsUpdate(qint64 fouls) override;
    void setTeamTwoFoulsIfNeedsUpdate(qint64 fouls) override;
    void setTeamOneFoulsStringIfNeedsUpdate(const QString& fouls) override;
    void setTeamTwoFoulsStringIfNeedsUpdate(const QString& fouls) override;
    void setTeamOneBonus1IfNeedsUpdate(bool on) override;
    void setTeamOneBonus2IfNeedsUpdate(bool on) override;
    void setTeamTwoBonus1IfNeedsUpdate(bool on) override;
    void setTeamTwoBonus2IfNeedsUpdate(bool on) override;
    void setPlayerNumber(int slot, const QString& value, int team) override;
    void setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 number) override;
    void setPlayerPointsIfNeedsUpdate(int team, int slot, qint64 points) override;
    void setPlayerFoulsIfNeedsUpdate(int team, int slot, qint64 fouls) override;
    void setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& number) override;
    void setPlayerPointsStringIfNeedsUpdate(int team, int slot, const QString& points) override;
    void setPlayerFoulsStringIfNeedsUpdate(int team, int slot, const QString& fouls) override;
    void setLastPlayerNumber(const QString& number, const QString& foul) override;
    void setLastPlayerNumber(const QString& number, const QString& foul, const QString& points) override;
    // Sets number and foul count unless both already hold these texts.
    void setLastPlayerWithNumber(const QString& number, const QString& foul);

private:
    QString remoteActionOnMain(const QString& action, const QString& argument);
    QString toggleBonus(int team, qint64 level);
    QString stepFouls(int team, int step);
    TeamViewController* panelOfTeam(int team) const;
    // Queues the panel's refresh on the main queue.
    void refreshPanel(int team);
    void setFoulsIfNeedsUpdate(int team, qint64 fouls);
    void setFoulsStringIfNeedsUpdate(int team, const QString& fouls);
    void setBonusIfNeedsUpdate(int team, int light, bool on);
    void setPlayerFieldIfNeedsUpdate(int team, int slot, const QString& field, const QString& value);
};
