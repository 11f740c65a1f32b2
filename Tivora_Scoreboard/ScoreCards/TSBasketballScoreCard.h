#pragma once

#include "TSGenericScoreCard.h"

// Basketball: team fouls, two bonus lights per team, the last player
// reported, and eight player slots per side with number, fouls and points
// ("homePlayer1Number" ... "guestPlayer8Points", read and written by key).
class TSBasketballScoreCard : public TSGenericScoreCard {
    TS_OBJECT(TSBasketballScoreCard, TSGenericScoreCard)
public:
    TSBasketballScoreCard(); // time-outs "5"

    static std::shared_ptr<TSBasketballScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSBasketballScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Basketball; }

    QString teamOneFouls() const { return text(QStringLiteral("teamOneFouls")); }
    void setTeamOneFouls(const QString& value) { setText(QStringLiteral("teamOneFouls"), value); }
    QString teamTwoFouls() const { return text(QStringLiteral("teamTwoFouls")); }
    void setTeamTwoFouls(const QString& value) { setText(QStringLiteral("teamTwoFouls"), value); }
    // Bonus light (1 or 2) of team (1 or 2): the keys "teamOneBonus1" and so on.
    bool bonus(int team, int light) const;
    void setBonus(int team, int light, bool value);
    static QString bonusKey(int team, int light);
    QString lastPlayerNumber() const { return text(QStringLiteral("lastPlayerNumber")); }
    void setLastPlayerNumber(const QString& value) { setText(QStringLiteral("lastPlayerNumber"), value); }
    QString lastPlayerFoul() const { return text(QStringLiteral("lastPlayerFoul")); }
    void setLastPlayerFoul(const QString& value) { setText(QStringLiteral("lastPlayerFoul"), value); }
    QString lastPlayerPoints() const { return text(QStringLiteral("lastPlayerPoints")); }
    void setLastPlayerPoints(const QString& value) { setText(QStringLiteral("lastPlayerPoints"), value); }

    static QStringList playerKeys();

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSBasketballScoreCard>& keys);

    bool m_bonus[2][2] = {{false, false}, {false, false}};
};
