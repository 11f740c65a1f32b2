/*
 * Adds team fouls, bonus lights and player statistics to the two-team card and carries them
 * through keys, XML and JSON. The texts live in the base card's keyed store, while the bonus flags
 * sit in a 2 by 2 array reached through bonus and setBonus. XML gets the fouls and player texts
 * through properties(), which the base writer and reader walk, and the flags are added here as
 * separate attributes. JSON carries the fouls and flags under its own names, such as "team1Fouls",
 * and no player texts.
 */
#include "TSBasketballScoreCard.h"

TSBasketballScoreCard::TSBasketballScoreCard()
{
    storeText(QStringLiteral("teamOneFouls"), QStringLiteral("0"));
    storeText(QStringLiteral("teamTwoFouls"), QStringLiteral("0"));
    for (const char* key : {"lastPlayerNumber", "lastPlayerFoul", "lastPlayerPoints"})
        storeText(QLatin1String(key), QStringLiteral(" "));
    for (const QString& key : playerKeys())
        storeText(key, QStringLiteral(" "));
    // Goes through the setters, not storeText, so that the time-out image flags follow: "5" turns
    // flags 1 to 5 on and leaves 6 and 7 off.
    setTeamOneTimeOuts(QStringLiteral("5"));
    setTeamTwoTimeOuts(QStringLiteral("5"));
}

QString TSBasketballScoreCard::bonusKey(int team, int light)
{
    // Any team other than 1 gives "Two", so callers check the range first; bonusKey(1, 2) is
    // "teamOneBonus2".
    return QStringLiteral("team%1Bonus%2").arg(team == 1 ? QStringLiteral("One") : QStringLiteral("Two")).arg(light);
}

QStringList TSBasketballScoreCard::playerKeys()
{
    // Built once, on the first call: 2 sides x 8 slots x 3 fields = 48 keys, from
    // "homePlayer1Number", "homePlayer1Fouls", "homePlayer1Points" on, all home slots before the
    // guest ones.
    static const QStringList keys = [] {
        QStringList result;
        for (const char* side : {"home", "guest"}) {
            for (int slot = 1; slot <= 8; ++slot) {
                for (const char* field : {"Number", "Fouls", "Points"})
                    result.append(QStringLiteral("%1Player%2%3").arg(QLatin1String(side)).arg(slot).arg(QLatin1String(field)));
            }
        }
        return result;
    }();
    return keys;
}

void TSBasketballScoreCard::registerKeys(TSKeyRegistrar<TSBasketballScoreCard>& keys)
{
    registerTextKeys(keys, QStringList{QStringLiteral("teamOneFouls"), QStringLiteral("teamTwoFouls"),
                                       QStringLiteral("lastPlayerNumber"), QStringLiteral("lastPlayerFoul"),
                                       QStringLiteral("lastPlayerPoints")}
                               + playerKeys());
    for (int team = 1; team <= 2; ++team) {
        for (int light = 1; light <= 2; ++light) {
            // team and light are captured by value, so each key stays bound to its own light after
            // the loops have moved on.
            keys.variantKey(
                bonusKey(team, light), [team, light](const TSBasketballScoreCard& card) { return QVariant(card.bonus(team, light)); },
                [team, light](TSBasketballScoreCard& card, const QVariant& value) { card.setBonus(team, light, value.toBool()); });
        }
    }
}

std::shared_ptr<TSBasketballScoreCard> TSBasketballScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSBasketballScoreCard>(node);
}

std::shared_ptr<TSBasketballScoreCard> TSBasketballScoreCard::initWithJSONObject(const QJsonObject& object,
                                                                                 TSError* error)
{
    return decodedCard<TSBasketballScoreCard>(object, error);
}

bool TSBasketballScoreCard::bonus(int team, int light) const
{
    // Numbers outside 1 to 2 read as false instead of indexing past the array; setBonus ignores
    // them in the same way.
    if (team < 1 || team > 2 || light < 1 || light > 2)
        return false;
    return readLocked(m_bonus[team - 1][light - 1]);
}

void TSBasketballScoreCard::setBonus(int team, int light, bool value)
{
    if (team < 1 || team > 2 || light < 1 || light > 2)
        return;
    changeLocked(bonusKey(team, light), m_bonus[team - 1][light - 1], value);
}

QStringList TSBasketballScoreCard::properties() const
{
    // This list decides which texts reach the XML and in what order. The three last-player texts
    // are registered as keys but not listed, so they are not saved there.
    return TSGenericScoreCard::properties() + QStringList{QStringLiteral("teamOneFouls"), QStringLiteral("teamTwoFouls")}
           + playerKeys();
}

TSXMLElement TSBasketballScoreCard::tsXMLElement() const
{
    // Held over the base element and the flags so that both show one state of the card. The base
    // method locks again on the same thread, so the mutex has to be recursive.
    std::lock_guard lock(m_mutex);
    TSXMLElement element = TSGenericScoreCard::tsXMLElement();
    for (int team = 1; team <= 2; ++team) {
        for (int light = 1; light <= 2; ++light)
            element.addAttribute(TSXMLAttributes::tsAttributeWithNameBoolValue(bonusKey(team, light), bonus(team, light)));
    }
    return element;
}

void TSBasketballScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    TSGenericScoreCard::deserializeWithTSXMLNode(node);
    for (int team = 1; team <= 2; ++team) {
        for (int light = 1; light <= 2; ++light) {
            // Text other than exactly "true" or "false" leaves the light as it is.
            if (const auto value = TSScoreCardText::boolValue(TSXMLReading::attributeText(element, bonusKey(team, light))))
                setBonus(team, light, *value);
        }
    }
}

bool TSBasketballScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSGenericScoreCard::encodeJSON(object, error))
        return false;
    object.insert(QStringLiteral("team1Fouls"), teamOneFouls());
    object.insert(QStringLiteral("team2Fouls"), teamTwoFouls());
    for (int team = 1; team <= 2; ++team) {
        for (int light = 1; light <= 2; ++light)
            object.insert(QStringLiteral("team%1Bonus%2").arg(team).arg(light), bonus(team, light));
    }
    return true;
}

bool TSBasketballScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    if (!TSGenericScoreCard::decodeJSON(object, error))
        return false;
    for (int team = 1; team <= 2; ++team) {
        // Team 2 reads "team2Fouls" into the key "teamTwoFouls". A missing key or wrong type ends
        // the decoding, and what was stored before it stays.
        if (!decodeTextKeys(object, {{QStringLiteral("team%1Fouls").arg(team), team == 1 ? QStringLiteral("teamOneFouls") : QStringLiteral("teamTwoFouls")}}, error))
            return false;
        for (int light = 1; light <= 2; ++light) {
            bool value = false;
            if (!TSScoreCardJSON::readBool(object, QStringLiteral("team%1Bonus%2").arg(team).arg(light), value, error))
                return false;
            // Written straight to the array, so decoding does not go through setBonus.
            m_bonus[team - 1][light - 1] = value;
        }
    }
    return true;
}
