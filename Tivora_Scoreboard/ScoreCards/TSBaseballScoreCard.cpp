/*
 * Keeps a baseball score as text values, a flag for the team in play and one map of inning texts
 * per team. A single key list feeds the defaults, the key registration and properties(), and a
 * second table pairs those keys with their JSON names. The XML form stores the inning maps whole,
 * whereas the JSON form spells out innings 1 to 9 as separate entries. Both readers let the base
 * class read its part before they add their own.
 */
#include "TSBaseballScoreCard.h"

#include "TSLocalizedString.h"
#include "TSTeam.h"
#include "TSXMLCollections.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScoreCards)

static const QStringList& baseballTextKeys()
{
    // A key added here gets the default "0", is registered and appears in properties(). The JSON
    // form needs its own entry in baseballJSONKeys.
    static const QStringList keys = {
        QStringLiteral("score"),       QStringLiteral("inning"),      QStringLiteral("balls"),
        QStringLiteral("strikes"),     QStringLiteral("outs"),        QStringLiteral("hits"),
        QStringLiteral("errors"),      QStringLiteral("teamOneRuns"), QStringLiteral("teamTwoRuns"),
        QStringLiteral("teamOneHits"), QStringLiteral("teamTwoHits"), QStringLiteral("teamOneErrors"),
        QStringLiteral("teamTwoErrors")};
    return keys;
}

static QString inningKey(int team, int inning) { return QStringLiteral("T%1I%2").arg(team).arg(inning); }

QVariantMap TSBaseballScoreCard::newInningScores(int team)
{
    QVariantMap scores;
    // Every inning gets an entry from the start, with a space as its blank text. The map sorts its
    // keys as text, so "T1I10" comes before "T1I2": look innings up through inningKey and do not
    // rely on the map's order.
    for (int inning = 1; inning <= 25; ++inning)
        scores.insert(inningKey(team, inning), QStringLiteral(" "));
    return scores;
}

TSBaseballScoreCard::TSBaseballScoreCard()
{
    for (const QString& key : baseballTextKeys())
        storeText(key, QStringLiteral("0"));
    // Must follow the loop, which has just set "inning" to "0" along with the other keys.
    storeText(QStringLiteral("inning"), QStringLiteral("1"));
    m_teamOneInningScores = newInningScores(1);
    m_teamTwoInningScores = newInningScores(2);
    // Team two bats last: it is the home team.
    teamTwo()->setName(TSLocalizedString(QStringLiteral("TS_HOME")));
    teamTwo()->setHomeTeam(true);
    teamOne()->setName(TSLocalizedString(QStringLiteral("TS_VISITOR")));
}

void TSBaseballScoreCard::registerKeys(TSKeyRegistrar<TSBaseballScoreCard>& keys)
{
    registerTextKeys(keys, baseballTextKeys());
    keys.key(QStringLiteral("teamOneOrTwo"), &TSBaseballScoreCard::teamOneOrTwo, &TSBaseballScoreCard::setTeamOneOrTwo)
        .key(QStringLiteral("teamOneInningScores"), &TSBaseballScoreCard::teamOneInningScores,
             &TSBaseballScoreCard::setTeamOneInningScores)
        .key(QStringLiteral("teamTwoInningScores"), &TSBaseballScoreCard::teamTwoInningScores,
             &TSBaseballScoreCard::setTeamTwoInningScores);
}

std::shared_ptr<TSBaseballScoreCard> TSBaseballScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSBaseballScoreCard>(node);
}

std::shared_ptr<TSBaseballScoreCard> TSBaseballScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSBaseballScoreCard>(object, error);
}

qint64 TSBaseballScoreCard::teamOneOrTwo() const { return readLocked(m_teamOneOrTwo); }

// Stores the value as given, then derives the possession from whether it is 1. With 1,
// m_possession is 0, team one gets 1 and team two gets 0; with any other value, such as 0 or 2,
// m_possession is 1, team one gets 0 and team two gets 1. The lock taken here for m_possession is
// released before the two possession setters run.
void TSBaseballScoreCard::setTeamOneOrTwo(qint64 value)
{
    changeLocked(QStringLiteral("teamOneOrTwo"), m_teamOneOrTwo, value);
    const qint64 possession = value == 1 ? 0 : 1;
    {
        std::lock_guard lock(m_mutex);
        m_possession = possession;
    }
    setTeamOnePossession(value == 1 ? 1 : 0);
    setTeamTwoPossession(possession);
}

QVariantMap TSBaseballScoreCard::teamOneInningScores() const { return readLocked(m_teamOneInningScores); }
void TSBaseballScoreCard::setTeamOneInningScores(const QVariantMap& scores)
{
    changeLocked(QStringLiteral("teamOneInningScores"), m_teamOneInningScores, scores);
}
QVariantMap TSBaseballScoreCard::teamTwoInningScores() const { return readLocked(m_teamTwoInningScores); }
void TSBaseballScoreCard::setTeamTwoInningScores(const QVariantMap& scores)
{
    changeLocked(QStringLiteral("teamTwoInningScores"), m_teamTwoInningScores, scores);
}

// Lists the text keys only. The team flag and the inning maps are not in it, so tsXMLElement adds
// them itself.
QStringList TSBaseballScoreCard::properties() const { return TSScoreCard::properties() + baseballTextKeys(); }

TSXMLElement TSBaseballScoreCard::tsXMLElement() const
{
    std::lock_guard lock(m_mutex);
    TSXMLElement element = TSScoreCard::tsXMLElement();
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("teamOneOrTwo"), m_teamOneOrTwo));
    const std::pair<QString, const QVariantMap*> scores[] = {{QStringLiteral("teamOneInningScores"), &m_teamOneInningScores},
                                                             {QStringLiteral("teamTwoInningScores"), &m_teamTwoInningScores}};
    // Each map becomes a child marked with its field name, by which the reader finds it again. A
    // map that yields a null element is left out.
    for (const auto& [name, map] : scores) {
        TSXMLElement child = TSXMLCollections::dictionaryElement(*map);
        if (child.isNull())
            continue;
        child.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, name));
        element.addChild(child);
    }
    return element;
}

void TSBaseballScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    TSScoreCard::deserializeWithTSXMLNode(node);
    if (const auto value = TSScoreCardText::integerValue(TSXMLReading::attributeText(element, QStringLiteral("teamOneOrTwo"))))
        setTeamOneOrTwo(*value);
    if (!TSScoreCardOnlyElementChildren(element))
        return;
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        QVariantMap* target = ivar == QLatin1String("teamOneInningScores")   ? &m_teamOneInningScores
                              : ivar == QLatin1String("teamTwoInningScores") ? &m_teamTwoInningScores
                                                                             : nullptr;
        if (!target)
            continue;
        try {
            // The map is parsed in full before the lock is taken, so an exception leaves the old
            // scores in place and the loop goes on to the next child. A successful read replaces
            // the whole map: an inning absent from the XML has no entry afterwards.
            QVariantMap scores = TSXMLCollections::dictionaryWithTSXMLNode(child);
            std::lock_guard lock(m_mutex);
            *target = std::move(scores);
        } catch (const TSXMLException& exception) {
            qCWarning(lcScoreCards) << "unreadable line score" << ivar << exception.name() << exception.reason();
        }
    }
}

// The JSON text of an inning: " " when the entry is missing or not text.
static QString inningText(const QVariantMap& scores, const QString& key)
{
    // A missing key gives an invalid variant, whose type is not QString either, so the one test
    // below covers both cases.
    const QVariant value = scores.value(key);
    if (value.metaType() != QMetaType::fromType<QString>())
        return QStringLiteral(" ");
    return value.toString();
}

static const TSScoreCard::TextKeyPairs& baseballJSONKeys()
{
    // The JSON name comes first and the card's key second. They differ in one pair: "runs" in JSON
    // is "score" on the card.
    static const TSScoreCard::TextKeyPairs pairs = {
        {QStringLiteral("inning"), QStringLiteral("inning")},
        {QStringLiteral("balls"), QStringLiteral("balls")},
        {QStringLiteral("strikes"), QStringLiteral("strikes")},
        {QStringLiteral("outs"), QStringLiteral("outs")},
        {QStringLiteral("runs"), QStringLiteral("score")},
        {QStringLiteral("hits"), QStringLiteral("hits")},
        {QStringLiteral("errors"), QStringLiteral("errors")},
        {QStringLiteral("teamOneRuns"), QStringLiteral("teamOneRuns")},
        {QStringLiteral("teamOneErrors"), QStringLiteral("teamOneErrors")},
        {QStringLiteral("teamOneHits"), QStringLiteral("teamOneHits")},
        {QStringLiteral("teamTwoRuns"), QStringLiteral("teamTwoRuns")},
        {QStringLiteral("teamTwoErrors"), QStringLiteral("teamTwoErrors")},
        {QStringLiteral("teamTwoHits"), QStringLiteral("teamTwoHits")},
    };
    return pairs;
}

bool TSBaseballScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSScoreCard::encodeJSON(object, error))
        return false;
    encodeTextKeys(object, baseballJSONKeys());
    object.insert(QStringLiteral("topBottom"), teamOneOrTwo() == 1 ? QStringLiteral("B") : QStringLiteral("T"));
    const QVariantMap one = teamOneInningScores();
    const QVariantMap two = teamTwoInningScores();
    // Inning 3 of team one, stored as "T1I3", goes out as "teamOneLineScore3". Entries from the
    // tenth inning on are not written.
    for (int inning = 1; inning <= 9; ++inning) {
        object.insert(QStringLiteral("teamOneLineScore%1").arg(inning), inningText(one, inningKey(1, inning)));
        object.insert(QStringLiteral("teamTwoLineScore%1").arg(inning), inningText(two, inningKey(2, inning)));
    }
    return true;
}

bool TSBaseballScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    using namespace TSScoreCardJSON;
    // Starts from blank maps, so innings 10 to 25, which the JSON does not carry, end up as a
    // space and not as leftovers from before.
    m_teamOneInningScores = newInningScores(1);
    m_teamTwoInningScores = newInningScores(2);
    m_teamOneOrTwo = 0;
    // The teams are those of the base decoding, not renamed.
    if (!TSScoreCard::decodeJSON(object, error) || !decodeTextKeys(object, baseballJSONKeys(), error))
        return false;
    QString topBottom;
    if (!readString(object, QStringLiteral("topBottom"), topBottom, error))
        return false;
    // "B" stands for 1. Other text is read as a number, with 0 when it is none: "T" gives 0 and
    // "2" gives 2. As encodeJSON writes "T" for everything but 1, a stored 2 comes back as 0.
    if (topBottom == QLatin1String("B"))
        m_teamOneOrTwo = 1;
    else
        m_teamOneOrTwo = TSScoreCardText::integerValue(topBottom).value_or(0);
    for (int team = 1; team <= 2; ++team) {
        QVariantMap& scores = team == 1 ? m_teamOneInningScores : m_teamTwoInningScores;
        for (int inning = 1; inning <= 9; ++inning) {
            QString value;
            // For team 2 and inning 4 this reads "teamTwoLineScore4" and stores it under "T2I4". A
            // failure returns at once and leaves the innings read so far in the map.
            if (!readString(object, QStringLiteral("team%1LineScore%2").arg(team == 1 ? "One" : "Two").arg(inning), value, error))
                return false;
            scores.insert(inningKey(team, inning), value);
        }
    }
    return true;
}
