#pragma once

#include <QTimer>

#include <memory>

#include "GameSetsViewController.h"
#include "SportViewController.h"
#include "VolleyballDeviceDataReceiver.h"
#include "VolleyballPanels.h"

class TSVolleyballScoreCard;

// The volleyball operator screen: two team panels (score, sets won, time-outs
// left), the serve and End Set panel between them, and the game panel with
// the set scores, both clocks and the horn. The match is kept set by set in
// the volleyball score card.
//
// Threads: every change of the score card and the panels is made on the main
// thread; controller receivers called elsewhere are queued there in arrival
// order, and remote actions run there and wait for their answer.
class VolleyballSportViewController : public SportViewController,
                                      public VolleyballDeviceDataReceiver,
                                      public SetScoreDataSource,
                                      public VolleyballScoreControlDataSource {
    Q_OBJECT
public:
    explicit VolleyballSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~VolleyballSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Volleyball; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;

    std::shared_ptr<TSVolleyballScoreCard> volleyballScoreCard() const;
    VolleyballGameViewController* volleyballGameViewController() const;
    VolleyballAuxViewController* volleyballAuxViewController() const;
    GameSetsViewController* gameSetsController() const;
    // Set n (1 to 9) of team 0 or 1 from a set key ("teamTwoSetFour"); false for another key.
    static bool parseSetKey(const QString& key, int* team, int* set);
    // The team and game panels, and the serve arrows too.
    void reloadPanels() override;

    // ---- sets
    void updateSetScores();
    void endSet() override;
    void changeCurrentSet(qint64 set);
    void loadSetScores(qint64 set);
    void recalculateSetsWon(qint64 through);
    // The new sets-won text, or "" when the old one is no number.
    QString incrementHomeGamesWon();
    QString decrementHomeGamesWon();
    QString incrementVisitorGamesWon();
    QString decrementVisitorGamesWon();

    // ---- values by key
    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;
    void teamViewSetStringValueForKey(TeamViewController* teamView, const QString& value, const QString& key) override;
    QList<qint64> getIntegerValuesForAllTeams(const QString& key) override;
    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValueForKey(const QString& key) override;
    void setStringValue(const QString& value, const QString& key) override;
    QString getStringValueForKey(const QString& key) override;
    QString setScore(const QString& key) override;

    // ---- web remote and HTTP API
    QString remoteAction(const QString& action, const QString& argument) override;
    using SportViewController::remoteAction;
    QVariantMap scores() const override;

    // ---- scoreboard-controller receivers (any thread)
    void setTeamOneScoreIfNeedsUpdate(const QString& score) override;
    void setTeamTwoScoreIfNeedsUpdate(const QString& score) override;
    // True: team one serves.
    void setTeamPossessionIfNeedsUpdate(bool teamOne) override;
    // No team serves: the serve panel shows neither side.
    void clearTeamPossessionIfNeedsUpdate() override;
    QString setPossession(qint64 possession) override;
    void setPeriodIfNeedsUpdate(const QString& period) override;
    void setCurrentSet(qint64 set) override;
    void setTeamOneGamesWon(const QString& games) override;
    void setTeamTwoGamesWon(const QString& games) override;
    void setTeamOneSetScore(int set, const QString& score) override;
    void setTeamTwoSetScore(int set, const QString& score) override;
    void setPlayerNumberIfNeedsUpdate(int team, int slot, qint64 number) override;
    void setPlayerKillsIfNeedsUpdate(int team, int slot, qint64 kills) override;
    void setPlayerDigsIfNeedsUpdate(int team, int slot, qint64 digs) override;
    void setPlayerAcesIfNeedsUpdate(int team, int slot, qint64 aces) override;
    void setPlayerNumberStringIfNeedsUpdate(int team, int slot, const QString& number) override;
    void setPlayerUserDefine1IfNeedsUpdate(int team, int slot, const QString& value) override;
    void setPlayerUserDefine2IfNeedsUpdate(int team, int slot, const QString& value) override;

private:
    QString remoteActionOnMain(const QString& action, const QString& argument);
    // Controller changes are saved together, a moment after the first of them.
    void scheduleSave();
    // The running scores into the current set's stored score (sets 1 to 5); true when it changed.
    bool storeRunningScoresInSet();
    QString stepGamesWon(int team, int step);
    void setRunningScoreIfNeedsUpdate(int team, const QString& score);
    void setGamesWonIfNeedsUpdate(int team, const QString& games);
    void setSetScoreIfNeedsUpdate(int team, int set, const QString& score);
    // A player's text field, set unless it holds the text already.
    void setPlayerTextIfNeedsUpdate(int team, int slot, const QString& field, const QString& value, int lastSlot);
    // Queued on the main queue: the set scores panel, a team panel, the serve panel.
    void refreshSets();
    void refreshTeam(int team);
    void refreshServe();

};
