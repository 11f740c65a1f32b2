/*
 * Adds sets and games for each side to the volleyball card, using the inherited text store. The
 * JSON form shares two names with the volleyball form, which makes the order of the steps matter:
 * the volleyball step runs first and the tennis step then works on the same names. The blanking of
 * unfinished set scores and the current set are inherited unchanged.
 */
#include "TSTennisScoreCard.h"

static const QStringList& tennisKeys()
{
    // "teamOneGames" is a different store key from the inherited "teamOneGamesWon", so both values
    // exist side by side in one card.
    static const QStringList keys = {QStringLiteral("teamOneSets"), QStringLiteral("teamTwoSets"),
                                     QStringLiteral("teamOneGames"), QStringLiteral("teamTwoGames")};
    return keys;
}

// "team1Games" and "team2Games" replace the games won of the volleyball form.
static const TSScoreCard::TextKeyPairs& tennisJSONKeys()
{
    static const TSScoreCard::TextKeyPairs pairs = {
        {QStringLiteral("team1Sets"), QStringLiteral("teamOneSets")},
        {QStringLiteral("team2Sets"), QStringLiteral("teamTwoSets")},
        {QStringLiteral("team1Games"), QStringLiteral("teamOneGames")},
        {QStringLiteral("team2Games"), QStringLiteral("teamTwoGames")},
    };
    return pairs;
}

TSTennisScoreCard::TSTennisScoreCard()
{
    for (const QString& key : tennisKeys())
        storeText(key, QStringLiteral("0"));
}

void TSTennisScoreCard::registerKeys(TSKeyRegistrar<TSTennisScoreCard>& keys) { registerTextKeys(keys, tennisKeys()); }

std::shared_ptr<TSTennisScoreCard> TSTennisScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSTennisScoreCard>(node);
}

std::shared_ptr<TSTennisScoreCard> TSTennisScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSTennisScoreCard>(object, error);
}

QStringList TSTennisScoreCard::properties() const { return TSVolleyballScoreCard::properties() + tennisKeys(); }

bool TSTennisScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSVolleyballScoreCard::encodeJSON(object, error))
        return false;
    // Must follow the volleyball step, because a JSON object holds one value per name. With
    // "teamOneGamesWon" at "1" and "teamOneGames" at "4", "team1Games" ends as "4"; in the other
    // order it would end as "1".
    encodeTextKeys(object, tennisJSONKeys());
    return true;
}

bool TSTennisScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // Both steps read "team1Games" and "team2Games", so the inherited games-won keys receive the
    // same texts as the games keys.
    return TSVolleyballScoreCard::decodeJSON(object, error) && decodeTextKeys(object, tennisJSONKeys(), error);
}
