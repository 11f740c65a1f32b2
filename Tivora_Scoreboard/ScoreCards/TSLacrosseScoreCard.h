/*
 * Declares the card with two penalty lists and two sports built on it. The subclasses differ in
 * their class and sportMode(), and take the lists, keys, XML and JSON handling from the lacrosse
 * card.
 */
#pragma once

#include "TSShotsSavesScoreCard.h"

// A forward declaration is enough for lists of shared pointers; code that looks inside a penalty
// includes TSPlayerPenalty.h.
class TSPlayerPenalty;

using TSPlayerPenaltyList = QList<std::shared_ptr<TSPlayerPenalty>>;

// Lacrosse: the shots-and-saves card with each team's running penalties.
// The hockey and water polo cards are this card with their own sport.
class TSLacrosseScoreCard : public TSShotsSavesScoreCard {
    TS_OBJECT(TSLacrosseScoreCard, TSShotsSavesScoreCard)
public:
    TSLacrosseScoreCard();

    static std::shared_ptr<TSLacrosseScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSLacrosseScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);

    TSSportMode sportMode() const override { return TSSportMode::Lacrosse; }

    // The penalties in order; the screens add and remove penalties by
    // setting the changed list.
    TSPlayerPenaltyList teamOnePenalties() const;
    void setTeamOnePenalties(const TSPlayerPenaltyList& penalties);
    TSPlayerPenaltyList teamTwoPenalties() const;
    void setTeamTwoPenalties(const TSPlayerPenaltyList& penalties);

    TSXMLElement tsXMLElement() const override;
    // Replaces the lists found in the node and leaves a list that is absent from it unchanged.
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    bool decodeJSON(const QJsonObject& object, TSError* error) override;

private:
    static void registerKeys(TSKeyRegistrar<TSLacrosseScoreCard>& keys);

    // Guarded by the base card's mutex. Entries may be null, and the XML writer skips those.
    TSPlayerPenaltyList m_teamOnePenalties;
    TSPlayerPenaltyList m_teamTwoPenalties;
};

// sportMode() also supplies the sport name that the base card writes to JSON.
class TSHockeyScoreCard : public TSLacrosseScoreCard {
    TS_OBJECT(TSHockeyScoreCard, TSLacrosseScoreCard)
public:
    static std::shared_ptr<TSHockeyScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSHockeyScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);
    TSSportMode sportMode() const override { return TSSportMode::Hockey; }
};

// Adds no state, so a change to the lacrosse card's storage or XML applies here too.
class TSWaterPoloScoreCard : public TSLacrosseScoreCard {
    TS_OBJECT(TSWaterPoloScoreCard, TSLacrosseScoreCard)
public:
    static std::shared_ptr<TSWaterPoloScoreCard> initWithTSXMLNode(const TSXMLNode& node);
    static std::shared_ptr<TSWaterPoloScoreCard> initWithJSONObject(const QJsonObject& object, TSError* error = nullptr);
    TSSportMode sportMode() const override { return TSSportMode::WaterPolo; }
};
