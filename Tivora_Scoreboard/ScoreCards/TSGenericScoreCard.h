#pragma once

#include "TSScoreCard.h"

#include <array>

// The two-team card: a score and a time-out count per team, and seven
// time-out image flags per team that follow the count.
class TSGenericScoreCard : public TSScoreCard {
    TS_OBJECT(TSGenericScoreCard, TSScoreCard)
public:
    TSGenericScoreCard();

    static std::shared_ptr<TSGenericScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSGenericScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    QString teamOneScore() const;
    void setTeamOneScore(const QString& score);
    QString teamTwoScore() const;
    void setTeamTwoScore(const QString& score);
    // Also sets the team's seven image flags when the text is a whole number.
    QString teamOneTimeOuts() const;
    void setTeamOneTimeOuts(const QString& timeOuts);
    QString teamTwoTimeOuts() const;
    void setTeamTwoTimeOuts(const QString& timeOuts);

    // Flag n (1 to 7) of team (1 or 2): "teamOneTimeoutImageThree" and so on.
    bool timeoutImage(int team, int n) const;
    void setTimeoutImage(int team, int n, bool value);
    // The key of that flag.
    static QString timeoutImageKey(int team, int n);

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSGenericScoreCard>& keys);
    void deriveTimeoutImages(int team, const QString& timeOuts);

    std::array<std::array<bool, 7>, 2> m_timeoutImages{};
};
