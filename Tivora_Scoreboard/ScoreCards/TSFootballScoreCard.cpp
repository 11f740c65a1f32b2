/*
 * Gives the football card its starting texts and connects its four keys to key access, XML and
 * JSON. The texts live in the base card's store, so the XML reader and writer are inherited and
 * follow properties(). JSON goes through one table of name pairs, used for both directions.
 */
#include "TSFootballScoreCard.h"

static const TSScoreCard::TextKeyPairs& footballJSONKeys()
{
    // Each pair is the JSON name, then the card's key. "ordinalDown" has no pair, so encoding
    // omits it and decoding leaves it unchanged.
    static const TSScoreCard::TextKeyPairs pairs = {
        {QStringLiteral("down"), QStringLiteral("down")},
        {QStringLiteral("toGo"), QStringLiteral("toGo")},
        {QStringLiteral("ballLocation"), QStringLiteral("ballLocation")},
    };
    return pairs;
}

TSFootballScoreCard::TSFootballScoreCard()
{
    storeText(QStringLiteral("down"), QStringLiteral("1"));
    storeText(QStringLiteral("toGo"), QStringLiteral("10"));
    storeText(QStringLiteral("ballLocation"), QString(""));
    storeText(QStringLiteral("ordinalDown"), QStringLiteral("1st"));
}

void TSFootballScoreCard::registerKeys(TSKeyRegistrar<TSFootballScoreCard>& keys)
{
    registerTextKeys(keys, {QStringLiteral("down"), QStringLiteral("ordinalDown"), QStringLiteral("toGo"),
                            QStringLiteral("ballLocation")});
}

std::shared_ptr<TSFootballScoreCard> TSFootballScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSFootballScoreCard>(node);
}

std::shared_ptr<TSFootballScoreCard> TSFootballScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSFootballScoreCard>(object, error);
}

QStringList TSFootballScoreCard::properties() const
{
    // The base list comes first; dropping a name here would drop it from the XML as well.
    return TSGenericScoreCard::properties()
           + QStringList{QStringLiteral("down"), QStringLiteral("ordinalDown"), QStringLiteral("toGo"),
                         QStringLiteral("ballLocation")};
}

bool TSFootballScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSGenericScoreCard::encodeJSON(object, error))
        return false;
    encodeTextKeys(object, footballJSONKeys());
    return true;
}

bool TSFootballScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // The base fields are decoded first, and a failure there skips the football texts. All three
    // names must be present as strings.
    return TSGenericScoreCard::decodeJSON(object, error) && decodeTextKeys(object, footballJSONKeys(), error);
}
