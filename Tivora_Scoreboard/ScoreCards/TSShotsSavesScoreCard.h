/*
 * Gives typed access to four counters that live in the text store of TSScoreCard, so the class has
 * no data members of its own. Getters read under the card's lock and setters notify observers of
 * the key. Subclasses extend the virtual property, encoding and decoding steps.
 */
#pragma once

#include "TSGenericScoreCard.h"

// The two-team card with each team's shots and saves: the base of the
// soccer and lacrosse cards.
class TSShotsSavesScoreCard : public TSGenericScoreCard {
    TS_OBJECT(TSShotsSavesScoreCard, TSGenericScoreCard)
public:
    TSShotsSavesScoreCard();

    static std::shared_ptr<TSShotsSavesScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSShotsSavesScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    // The key literals must match the registered names exactly; a misspelt one would still compile
    // but use a separate store entry.
    QString teamOneShots() const { return text(QStringLiteral("teamOneShots")); }
    void setTeamOneShots(const QString& value) { setText(QStringLiteral("teamOneShots"), value); }
    QString teamTwoShots() const { return text(QStringLiteral("teamTwoShots")); }
    void setTeamTwoShots(const QString& value) { setText(QStringLiteral("teamTwoShots"), value); }
    QString teamOneSaves() const { return text(QStringLiteral("teamOneSaves")); }
    void setTeamOneSaves(const QString& value) { setText(QStringLiteral("teamOneSaves"), value); }
    QString teamTwoSaves() const { return text(QStringLiteral("teamTwoSaves")); }
    void setTeamTwoSaves(const QString& value) { setText(QStringLiteral("teamTwoSaves"), value); }

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;

protected:
    // Protected, yet reached by decodedCard(), which calls it through a TSScoreCard pointer and so
    // lands in the most derived override.
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSShotsSavesScoreCard>& keys);
};
