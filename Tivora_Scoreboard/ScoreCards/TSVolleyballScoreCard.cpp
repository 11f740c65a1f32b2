/*
 * Holds set scores, games won, player statistics and the current set on top of the generic
 * two-team card. All but the current set are texts in the inherited store, under keys generated by
 * loops, so the same generators must serve defaults, registration, properties and JSON. Changing
 * the current set also rewrites the period, and that change refreshes the set scores, because
 * bound text shows the scores of sets 1 to 5 only once they are over. Reading and writing run the
 * generic card's step first.
 */
#include "TSVolleyballScoreCard.h"

#include "TSXMLConversions.h"

#include <QRegularExpression>

namespace {

struct PlayerKey {
    QString key;
    // Whether the key takes part in properties(); an unlisted key is still registered and has a
    // default.
    bool listed;
};

QList<PlayerKey> volleyballPlayerKeys()
{
    // Built once on first use: 44 home keys and 48 guest keys, 92 in all, of which 88 are listed.
    static const QList<PlayerKey> keys = [] {
        QList<PlayerKey> result;
        const QStringList fields = {QStringLiteral("Number"), QStringLiteral("Kills"), QStringLiteral("Digs"),
                                    QStringLiteral("Aces"), QStringLiteral("UserDefine1"), QStringLiteral("UserDefine2")};
        for (const QString& side : {QStringLiteral("home"), QStringLiteral("guest")}) {
            for (int slot = 1; slot <= 8; ++slot) {
                for (int field = 0; field < fields.size(); ++field) {
                    // Fields 4 and 5 are the two user-defined ones, so new fields must not be
                    // inserted before them without moving this limit.
                    const bool userDefined = field >= 4;
                    // Home players 7 and 8 have no user-defined values; guest
                    // players 7 and 8 have them, but they are not listed.
                    if (userDefined && slot >= 7 && side == QLatin1String("home"))
                        continue;
                    // Side "home", slot 1 and field "Number" give "homePlayer1Number".
                    result.append({QStringLiteral("%1Player%2%3").arg(side).arg(slot).arg(fields[field]),
                                   !(userDefined && slot >= 7)});
                }
            }
        }
        return result;
    }();
    return keys;
}

} // namespace

TSVolleyballScoreCard::TSVolleyballScoreCard()
{
    // Stored without notification. Counters start at "0", while set scores and player values start
    // as the blank value, so that an unplayed set shows nothing.
    storeText(QStringLiteral("teamOneGamesWon"), QStringLiteral("0"));
    storeText(QStringLiteral("teamTwoGamesWon"), QStringLiteral("0"));
    for (int team = 1; team <= 2; ++team) {
        for (int set = 1; set <= 9; ++set)
            storeText(setScoreKey(team, set), QStringLiteral(" "));
    }
    for (const QString& key : playerKeys())
        storeText(key, QStringLiteral(" "));
}

QString TSVolleyballScoreCard::setScoreKey(int team, int set)
{
    // No range check: any team other than 1 counts as team two, so callers must pass valid
    // numbers. Team 2 and set 3 give "teamTwoSet3".
    return QStringLiteral("team%1Set%2").arg(team == 1 ? QStringLiteral("One") : QStringLiteral("Two")).arg(set);
}

QStringList TSVolleyballScoreCard::playerKeys()
{
    QStringList keys;
    for (const PlayerKey& key : volleyballPlayerKeys())
        keys.append(key.key);
    return keys;
}

QStringList TSVolleyballScoreCard::listedPlayerKeys()
{
    QStringList keys;
    for (const PlayerKey& key : volleyballPlayerKeys()) {
        if (key.listed)
            keys.append(key.key);
    }
    return keys;
}

void TSVolleyballScoreCard::registerKeys(TSKeyRegistrar<TSVolleyballScoreCard>& keys)
{
    QStringList texts = {QStringLiteral("teamOneGamesWon"), QStringLiteral("teamTwoGamesWon")};
    for (int team = 1; team <= 2; ++team) {
        for (int set = 1; set <= 9; ++set)
            texts.append(setScoreKey(team, set));
    }
    registerTextKeys(keys, texts + playerKeys());
    // Text (from XML attributes) reads like C's atol: 0 without leading digits.
    keys.variantKey(
        QStringLiteral("currentSet"), [](const TSVolleyballScoreCard& card) { return QVariant(card.currentSet()); },
        [](TSVolleyballScoreCard& card, const QVariant& value) {
            // The split by type is needed because QVariant's own conversion gives 0 for a text
            // such as "3rd", where the atol-like reading gives 3.
            if (value.metaType() == QMetaType::fromType<QString>())
                card.setCurrentSet(TSXMLIntegerValue(value.toString()));
            else
                card.setCurrentSet(value.toLongLong());
        });
    for (int team = 1; team <= 2; ++team) {
        // What stringValueForKey() shows for a set score depends on the current set, and
        // setCurrentSet() always passes through the period. Tying these keys to "period" makes
        // observers read the scores again when play moves to another set.
        for (int set = 1; set <= 6; ++set)
            keys.dependsOn(setScoreKey(team, set), {QStringLiteral("period")});
    }
}

std::shared_ptr<TSVolleyballScoreCard> TSVolleyballScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSVolleyballScoreCard>(node);
}

std::shared_ptr<TSVolleyballScoreCard> TSVolleyballScoreCard::initWithJSONObject(const QJsonObject& object,
                                                                                 TSError* error)
{
    return decodedCard<TSVolleyballScoreCard>(object, error);
}

qint64 TSVolleyballScoreCard::currentSet() const { return readLocked(m_currentSet); }

void TSVolleyballScoreCard::setCurrentSet(qint64 set)
{
    // The number must be stored before the period changes: observers of the set scores are
    // notified through the period and compare against the current set. Observers of "currentSet"
    // itself run earlier and still see the old period. Setting 4 makes the period "4".
    changeLocked(QStringLiteral("currentSet"), m_currentSet, set);
    setPeriod(QString::number(set));
}

QString TSVolleyballScoreCard::teamOneGamesWon() const { return text(QStringLiteral("teamOneGamesWon")); }
void TSVolleyballScoreCard::setTeamOneGamesWon(const QString& value) { setText(QStringLiteral("teamOneGamesWon"), value); }
QString TSVolleyballScoreCard::teamTwoGamesWon() const { return text(QStringLiteral("teamTwoGamesWon")); }
void TSVolleyballScoreCard::setTeamTwoGamesWon(const QString& value) { setText(QStringLiteral("teamTwoGamesWon"), value); }

QString TSVolleyballScoreCard::setScore(int team, int set) const
{
    // Out-of-range numbers give a null string, not the blank value " ". The stored score is
    // returned even for a set that bound text still hides.
    if (team < 1 || team > 2 || set < 1 || set > 9)
        return QString();
    return text(setScoreKey(team, set));
}

void TSVolleyballScoreCard::setSetScore(int team, int set, const QString& value)
{
    if (team < 1 || team > 2 || set < 1 || set > 9)
        return;
    // Writes through the registered key, which exists for sets 1 to 9 of both teams; other numbers
    // were ignored above.
    setValueForKey(setScoreKey(team, set), value);
}

QStringList TSVolleyballScoreCard::properties() const
{
    QStringList keys = TSGenericScoreCard::properties();
    keys << QStringLiteral("teamOneGamesWon") << QStringLiteral("teamTwoGamesWon") << QStringLiteral("currentSet");
    for (int team = 1; team <= 2; ++team) {
        // Sets 7 to 9 are registered and carried in JSON but are not among the properties.
        for (int set = 1; set <= 6; ++set)
            keys.append(setScoreKey(team, set));
    }
    return keys + listedPlayerKeys();
}

QString TSVolleyballScoreCard::stringValueForKey(const QString& key, const QString& format) const
{
    static const QRegularExpression unfinishedSet(QStringLiteral("^team(One|Two)Set([1-5])$"));
    const QRegularExpressionMatch match = unfinishedSet.match(key);
    // The set in play is blank too, not just later ones: with current set 3, sets 1 and 2 show
    // their scores and 3, 4 and 5 give " ". A current set of 6 or more hides nothing, and sets 6
    // to 9 never match the pattern.
    if (match.hasMatch() && match.captured(2).toInt() >= currentSet())
        return QStringLiteral(" ");
    return TSGenericScoreCard::stringValueForKey(key, format);
}

TSXMLElement TSVolleyballScoreCard::tsXMLElement() const
{
    // Held over both steps so that the inherited attributes and the current set belong to one
    // snapshot. The base encoding takes the same lock again, which works because the mutex is
    // recursive.
    std::lock_guard lock(m_mutex);
    TSXMLElement element = TSGenericScoreCard::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("currentSet"), m_currentSet));
    return element;
}

void TSVolleyballScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    TSGenericScoreCard::deserializeWithTSXMLNode(node);
    // Runs after the generic reading so that the period finally agrees with the current set: "3"
    // leaves the period at "3", whatever the period attribute said. Text that is not entirely a
    // whole number skips this step.
    if (const auto set = TSScoreCardText::integerValue(TSXMLReading::attributeText(element, QStringLiteral("currentSet"))))
        setCurrentSet(*set);
}

static const TSScoreCard::TextKeyPairs& volleyballJSONKeys()
{
    static const TSScoreCard::TextKeyPairs pairs = [] {
        // The order is also the decoding order: 2 games-won keys, then 18 set scores, each
        // required. Player values are not part of the JSON form.
        TSScoreCard::TextKeyPairs result = {{QStringLiteral("team1Games"), QStringLiteral("teamOneGamesWon")},
                                            {QStringLiteral("team2Games"), QStringLiteral("teamTwoGamesWon")}};
        for (int team = 1; team <= 2; ++team) {
            for (int set = 1; set <= 9; ++set)
                result.append({QStringLiteral("team%1Set%2").arg(team).arg(set), TSVolleyballScoreCard::setScoreKey(team, set)});
        }
        return result;
    }();
    return pairs;
}

bool TSVolleyballScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSGenericScoreCard::encodeJSON(object, error))
        return false;
    object.insert(QStringLiteral("currentSet"), currentSet());
    encodeTextKeys(object, volleyballJSONKeys());
    return true;
}

bool TSVolleyballScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    if (!TSGenericScoreCard::decodeJSON(object, error))
        return false;
    qint64 set = 1;
    if (!TSScoreCardJSON::readInteger(object, QStringLiteral("currentSet"), set, error))
        return false;
    // Assigned directly, not through setCurrentSet(), so nobody is notified and the period keeps
    // what the generic decoding gave it. A failed read returns before this point, so the starting
    // value 1 is not stored in its place.
    m_currentSet = set;
    return decodeTextKeys(object, volleyballJSONKeys(), error);
}
