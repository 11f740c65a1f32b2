/*
 * Adds four text counters to the generic two-team card, all kept in the inherited text store. One
 * key list drives the defaults, the key registration and the property list, so these cannot drift
 * apart; a second list maps JSON names to store keys for both directions. Encoding and decoding
 * run the generic card's step first and stop if it fails.
 */
#include "TSShotsSavesScoreCard.h"

static const QStringList& shotsSavesKeys()
{
    static const QStringList keys = {QStringLiteral("teamOneShots"), QStringLiteral("teamTwoShots"),
                                     QStringLiteral("teamOneSaves"), QStringLiteral("teamTwoSaves")};
    return keys;
}

static const TSScoreCard::TextKeyPairs& shotsSavesJSONKeys()
{
    // JSON name first, store key second: "team1Shots" in JSON is "teamOneShots" in the store. A
    // store key added here must also go into shotsSavesKeys(), or it gets no default and no
    // registration.
    static const TSScoreCard::TextKeyPairs pairs = {
        {QStringLiteral("team1Shots"), QStringLiteral("teamOneShots")},
        {QStringLiteral("team2Shots"), QStringLiteral("teamTwoShots")},
        {QStringLiteral("team1Saves"), QStringLiteral("teamOneSaves")},
        {QStringLiteral("team2Saves"), QStringLiteral("teamTwoSaves")},
    };
    return pairs;
}

TSShotsSavesScoreCard::TSShotsSavesScoreCard()
{
    for (const QString& key : shotsSavesKeys())
        storeText(key, QStringLiteral("0"));
}

void TSShotsSavesScoreCard::registerKeys(TSKeyRegistrar<TSShotsSavesScoreCard>& keys)
{
    registerTextKeys(keys, shotsSavesKeys());
}

std::shared_ptr<TSShotsSavesScoreCard> TSShotsSavesScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSShotsSavesScoreCard>(node);
}

std::shared_ptr<TSShotsSavesScoreCard> TSShotsSavesScoreCard::initWithJSONObject(const QJsonObject& object,
                                                                                 TSError* error)
{
    return decodedCard<TSShotsSavesScoreCard>(object, error);
}

QStringList TSShotsSavesScoreCard::properties() const { return TSGenericScoreCard::properties() + shotsSavesKeys(); }

bool TSShotsSavesScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSGenericScoreCard::encodeJSON(object, error))
        return false;
    encodeTextKeys(object, shotsSavesJSONKeys());
    return true;
}

bool TSShotsSavesScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // The && keeps the first error: when the generic step fails, the shot and save keys are not
    // read, and decodedCard() drops the half-filled card.
    return TSGenericScoreCard::decodeJSON(object, error) && decodeTextKeys(object, shotsSavesJSONKeys(), error);
}
