#pragma once

#include "TSShotsSavesScoreCard.h"

// Soccer: corner kicks and the extra-time text ("+2").
class TSSoccerScoreCard : public TSShotsSavesScoreCard {
    TS_OBJECT(TSSoccerScoreCard, TSShotsSavesScoreCard)
public:
    TSSoccerScoreCard();

    static std::shared_ptr<TSSoccerScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSSoccerScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Soccer; }

    QString teamOneCornerKick() const { return text(QStringLiteral("teamOneCornerKick")); }
    void setTeamOneCornerKick(const QString& value) { setText(QStringLiteral("teamOneCornerKick"), value); }
    QString teamTwoCornerKick() const { return text(QStringLiteral("teamTwoCornerKick")); }
    void setTeamTwoCornerKick(const QString& value) { setText(QStringLiteral("teamTwoCornerKick"), value); }
    QString extraTime() const { return text(QStringLiteral("extraTime")); }
    // Stores the display form: "+" before a plain whole number ("2" gives
    // "+2"), a signed whole number unchanged ("+2" stays "+2"), " " for an
    // empty or any other text.
    void setExtraTime(const QString& value);
    static QString extraTimeDisplayText(const QString& value);

    QStringList properties() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSSoccerScoreCard>& keys);
};
