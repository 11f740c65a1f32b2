#pragma once

#include <memory>

#include "SportViewController.h"
#include "TennisPanels.h"

class TSTennisScoreCard;

// The tennis operator screen: points (0, 15, 30, 40, "Ad"; free counting in
// tie-breaker mode), games of the current set, the games of sets 1 to 5,
// sets won and the server. The operator ends each game with End Set; the
// screen does not judge games, sets or the match by the rules of tennis.
// Tennis has no web remote.
class TennisSportViewController : public SportViewController,
                                  public SetScoreDataSource,
                                  public TennisScoreControlDataSource {
    Q_OBJECT
public:
    explicit TennisSportViewController(std::shared_ptr<SportsDocumentCue> representedObject);
    ~TennisSportViewController() override;

    TSSportMode sportMode() const override { return TSSportMode::Tennis; }
    QList<int> sportDataOptions() const override;
    std::shared_ptr<TSScoreCard> newScoreCard() override;
    std::shared_ptr<TSScoreCard> scoreCardForElement(const TSXMLNode& node) override;
    void reloadPanels() override;

    std::shared_ptr<TSTennisScoreCard> tennisScoreCard() const;
    TennisAuxViewController* tennisAuxViewController() const;
    TennisGameViewController* tennisGameViewController() const;
    bool tieBreakerEnabled() const { return m_tieBreakerEnabled; }
    void setTieBreakerEnabled(bool on);

    // End of game (End Set): the leader on points wins a game; the games go
    // into the current set and both points start again.
    void endSet() override;
    void toggleTieBreaker() override { setTieBreakerEnabled(!m_tieBreakerEnabled); }
    QString setScore(const QString& key) override;
    void setCurrentSet(qint64 set);
    void updateSetScores();
    QString setPossession(qint64 possession) override;

    void teamViewSetIntValueForKey(TeamViewController* teamView, qint64 value, const QString& key) override;
    qint64 teamViewIntegerValueForKey(TeamViewController* teamView, const QString& key) override;
    QList<qint64> getIntegerValuesForAllTeams(const QString& key) override;
    void setIntegerValue(qint64 value, const QString& key) override;
    qint64 integerValueForKey(const QString& key) override;
    void setStringValue(const QString& value, const QString& key) override;
    QString getStringValueForKey(const QString& key) override;

private:
    void refreshSets();
    void refreshServer();
    bool m_tieBreakerEnabled = false;
};
