/*
 * Declares a card that has no data members of its own: its accessors read and write the base
 * card's keyed text store. The key spelled in an accessor must match the one in registerKeys and
 * properties(), or access by key and the XML would miss the value.
 */
#pragma once

#include "TSGenericScoreCard.h"

// Football: down, yards to go, ball location and the down as an ordinal
// word, all text as entered; none is derived from another.
class TSFootballScoreCard : public TSGenericScoreCard {
    TS_OBJECT(TSFootballScoreCard, TSGenericScoreCard)
public:
    TSFootballScoreCard();

    static std::shared_ptr<TSFootballScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSFootballScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Football; }

    // A key with no stored text reads as an empty string; the constructor fills in all four.
    QString down() const { return text(QStringLiteral("down")); }
    // Changing the down leaves ordinalDown as it was, so a caller that wants both to agree sets
    // both.
    void setDown(const QString& value) { setText(QStringLiteral("down"), value); }
    QString toGo() const { return text(QStringLiteral("toGo")); }
    void setToGo(const QString& value) { setText(QStringLiteral("toGo"), value); }
    QString ballLocation() const { return text(QStringLiteral("ballLocation")); }
    void setBallLocation(const QString& value) { setText(QStringLiteral("ballLocation"), value); }
    QString ordinalDown() const { return text(QStringLiteral("ordinalDown")); }
    void setOrdinalDown(const QString& value) { setText(QStringLiteral("ordinalDown"), value); }

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSFootballScoreCard>& keys);
};
