#pragma once

#include "CustomCollectionObject.h"
#include "TSScoreCard.h"

#include <QVariantMap>

using CustomCollectionObjectList = QList<std::shared_ptr<CustomCollectionObject>>;

// The card of a custom sport: one collection per team and collections of
// game-wide values. Grouped, it holds several games: runs of groupedBy
// teams, game g taking gameProperties collection g.
class CustomScoreCard : public TSScoreCard {
    TS_OBJECT(CustomScoreCard, TSScoreCard)
public:
    CustomScoreCard();

    static std::shared_ptr<CustomScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<CustomScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Custom; }

    bool isGrouped() const;
    void setIsGrouped(bool grouped);
    qint64 groupedBy() const;
    void setGroupedBy(qint64 groupedBy);
    CustomCollectionObjectList teams() const;
    void setTeams(const CustomCollectionObjectList& teams);
    CustomCollectionObjectList gameProperties() const;
    void setGameProperties(const CustomCollectionObjectList& gameProperties);

    // "UUID", "version", "sportMode" and the values under keys made from the
    // value names ("team1Name", "team1Score", "periodNumber"); grouped, one
    // nested dictionary per game ("game1", ...). A group size below 1 counts
    // as not grouped.
    QVariantMap outputDictionary() const;
    // The output dictionary as pretty-printed JSON with sorted keys.
    QByteArray jsonData() const override;
    bool encodeJSON(QJsonObject& object, TSError* error = nullptr) const override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

    // Camel-cases a text: pieces split at every character that is neither a
    // letter nor a digit, each capitalised, joined, the first character
    // lower-cased ("Home Team Score" gives "homeTeamScore").
    static QString camelCased(const QString& text);

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<CustomScoreCard>& keys);

    bool m_isGrouped = false;
    qint64 m_groupedBy = 1;
    CustomCollectionObjectList m_teams;
    CustomCollectionObjectList m_gameProperties;
};

// Australian football: a custom card with its own sport.
class AFScoreCard : public CustomScoreCard {
    TS_OBJECT(AFScoreCard, CustomScoreCard)
public:
    static std::shared_ptr<AFScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<AFScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);
    TSSportMode sportMode() const override { return TSSportMode::AustralianFootball; }
};
