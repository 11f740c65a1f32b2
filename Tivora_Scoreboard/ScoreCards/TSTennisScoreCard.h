/*
 * Presents the tennis counters as accessors over the text store shared with the volleyball and
 * generic cards, with no fields of its own. Current set, period and single set scores come from
 * the parent class, whose virtual steps are extended here to carry the extra keys.
 */
#pragma once

#include "TSVolleyballScoreCard.h"

// Tennis: the volleyball card with the sets and games won by each side.
class TSTennisScoreCard : public TSVolleyballScoreCard {
    TS_OBJECT(TSTennisScoreCard, TSVolleyballScoreCard)
public:
    TSTennisScoreCard();

    static std::shared_ptr<TSTennisScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSTennisScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Tennis; }

    // The plural matters: the volleyball card blanks keys such as "teamOneSet1" while that set is
    // unfinished, but its pattern does not match "teamOneSets", so this count stays visible.
    QString teamOneSets() const { return text(QStringLiteral("teamOneSets")); }
    void setTeamOneSets(const QString& value) { setText(QStringLiteral("teamOneSets"), value); }
    QString teamTwoSets() const { return text(QStringLiteral("teamTwoSets")); }
    void setTeamTwoSets(const QString& value) { setText(QStringLiteral("teamTwoSets"), value); }
    // Not the inherited teamOneGamesWon(): setting one does not change the other.
    QString teamOneGames() const { return text(QStringLiteral("teamOneGames")); }
    void setTeamOneGames(const QString& value) { setText(QStringLiteral("teamOneGames"), value); }
    QString teamTwoGames() const { return text(QStringLiteral("teamTwoGames")); }
    void setTeamTwoGames(const QString& value) { setText(QStringLiteral("teamTwoGames"), value); }

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSTennisScoreCard>& keys);
};
