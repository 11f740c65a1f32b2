/*
 * Keeps scores and time-out counts as texts and turns each count into a row of seven image flags.
 * The time-out setters store the text and then derive the flags, and key access uses the same
 * setters, so a count read from XML moves the flags too. The flags can also be set one by one, but
 * neither XML nor JSON carries them.
 */
#include "TSGenericScoreCard.h"

static const char* const kNumberWords[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven"};

TSGenericScoreCard::TSGenericScoreCard()
{
    // "0" time-outs agrees with the flags, which all start false.
    for (const char* key : {"teamOneScore", "teamTwoScore", "teamOneTimeOuts", "teamTwoTimeOuts"})
        storeText(QLatin1String(key), QStringLiteral("0"));
}

QString TSGenericScoreCard::timeoutImageKey(int team, int n)
{
    // n indexes the word table and must be 1 to 7; setTimeoutImage checks it before asking for the
    // key. Team 1 with n 3 gives "teamOneTimeoutImageThree".
    return QStringLiteral("team%1TimeoutImage%2")
        .arg(team == 1 ? QStringLiteral("One") : QStringLiteral("Two"), QLatin1String(kNumberWords[n - 1]));
}

void TSGenericScoreCard::registerKeys(TSKeyRegistrar<TSGenericScoreCard>& keys)
{
    registerTextKeys(keys, {QStringLiteral("teamOneScore"), QStringLiteral("teamTwoScore")});
    // Bound to the setters instead of registered as plain text keys: otherwise a write by key
    // would change the count without its images.
    keys.key(QStringLiteral("teamOneTimeOuts"), &TSGenericScoreCard::teamOneTimeOuts, &TSGenericScoreCard::setTeamOneTimeOuts)
        .key(QStringLiteral("teamTwoTimeOuts"), &TSGenericScoreCard::teamTwoTimeOuts, &TSGenericScoreCard::setTeamTwoTimeOuts);
    for (int team = 1; team <= 2; ++team) {
        for (int n = 1; n <= 7; ++n) {
            keys.variantKey(
                timeoutImageKey(team, n),
                [team, n](const TSGenericScoreCard& card) { return QVariant(card.timeoutImage(team, n)); },
                [team, n](TSGenericScoreCard& card, const QVariant& value) { card.setTimeoutImage(team, n, value.toBool()); });
        }
    }
}

std::shared_ptr<TSGenericScoreCard> TSGenericScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSGenericScoreCard>(node);
}

std::shared_ptr<TSGenericScoreCard> TSGenericScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSGenericScoreCard>(object, error);
}

QString TSGenericScoreCard::teamOneScore() const { return text(QStringLiteral("teamOneScore")); }
void TSGenericScoreCard::setTeamOneScore(const QString& score) { setText(QStringLiteral("teamOneScore"), score); }
QString TSGenericScoreCard::teamTwoScore() const { return text(QStringLiteral("teamTwoScore")); }
void TSGenericScoreCard::setTeamTwoScore(const QString& score) { setText(QStringLiteral("teamTwoScore"), score); }
QString TSGenericScoreCard::teamOneTimeOuts() const { return text(QStringLiteral("teamOneTimeOuts")); }
QString TSGenericScoreCard::teamTwoTimeOuts() const { return text(QStringLiteral("teamTwoTimeOuts")); }

void TSGenericScoreCard::setTeamOneTimeOuts(const QString& timeOuts)
{
    setText(QStringLiteral("teamOneTimeOuts"), timeOuts);
    deriveTimeoutImages(1, timeOuts);
}

void TSGenericScoreCard::setTeamTwoTimeOuts(const QString& timeOuts)
{
    setText(QStringLiteral("teamTwoTimeOuts"), timeOuts);
    deriveTimeoutImages(2, timeOuts);
}

void TSGenericScoreCard::deriveTimeoutImages(int team, const QString& timeOuts)
{
    const auto count = TSScoreCardText::integerValue(timeOuts);
    // Text that is not a whole number, such as "" or "two", keeps the flags of the last readable
    // count.
    if (!count)
        return;
    // All seven flags are set, so a lower count also turns images off: "3" gives 1 to 3 on and 4
    // to 7 off. "9" turns all on, and "0" or a negative count turns all off.
    for (int n = 1; n <= 7; ++n)
        setTimeoutImage(team, n, *count >= n);
}

bool TSGenericScoreCard::timeoutImage(int team, int n) const
{
    if (team < 1 || team > 2 || n < 1 || n > 7)
        return false;
    return readLocked(m_timeoutImages[team - 1][n - 1]);
}

void TSGenericScoreCard::setTimeoutImage(int team, int n, bool value)
{
    if (team < 1 || team > 2 || n < 1 || n > 7)
        return;
    changeLocked(timeoutImageKey(team, n), m_timeoutImages[team - 1][n - 1], value);
}

QStringList TSGenericScoreCard::properties() const
{
    // The counts are listed but not the flags, since reading a count back derives them again.
    return TSScoreCard::properties()
           + QStringList{QStringLiteral("teamOneScore"), QStringLiteral("teamTwoScore"), QStringLiteral("teamOneTimeOuts"),
                         QStringLiteral("teamTwoTimeOuts")};
}

static const TSScoreCard::TextKeyPairs& genericJSONKeys()
{
    static const TSScoreCard::TextKeyPairs pairs = {
        {QStringLiteral("team1Score"), QStringLiteral("teamOneScore")},
        {QStringLiteral("team2Score"), QStringLiteral("teamTwoScore")},
        {QStringLiteral("team1TimeOuts"), QStringLiteral("teamOneTimeOuts")},
        {QStringLiteral("team2TimeOuts"), QStringLiteral("teamTwoTimeOuts")},
    };
    return pairs;
}

bool TSGenericScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSScoreCard::encodeJSON(object, error))
        return false;
    encodeTextKeys(object, genericJSONKeys());
    return true;
}

bool TSGenericScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // Cleared before anything can fail, because a subclass constructor may have turned flags on,
    // as the basketball card does with its "5" time-outs.
    m_timeoutImages = {};
    return TSScoreCard::decodeJSON(object, error) && decodeTextKeys(object, genericJSONKeys(), error);
}
