#pragma once

#include "TSGenericScoreCard.h"

// Volleyball: the set in play, sets won, each team's points in sets 1 to 9
// and eight player slots per side ("homePlayer3Kills", "guestPlayer8Aces",
// read and written by key). Sets 1 to 5 show " " on slides until finished.
class TSVolleyballScoreCard : public TSGenericScoreCard {
    TS_OBJECT(TSVolleyballScoreCard, TSGenericScoreCard)
public:
    TSVolleyballScoreCard();

    static std::shared_ptr<TSVolleyballScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSVolleyballScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Volleyball; }

    qint64 currentSet() const;
    // Also sets period to the number's decimal text.
    void setCurrentSet(qint64 set);
    QString teamOneGamesWon() const;
    void setTeamOneGamesWon(const QString& value);
    QString teamTwoGamesWon() const;
    void setTeamTwoGamesWon(const QString& value);
    // Points of team (1 or 2) in set (1 to 9); the keys "teamOneSet3" and so on.
    QString setScore(int team, int set) const;
    void setSetScore(int team, int set, const QString& value);
    static QString setScoreKey(int team, int set);

    // Every player key, in declaration order; the listed ones are in properties().
    static QStringList playerKeys();

    QStringList properties() const override;
    QString stringValueForKey(const QString& key, const QString& format = QString()) const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSVolleyballScoreCard>& keys);
    static QStringList listedPlayerKeys();

    qint64 m_currentSet = 1;
};
