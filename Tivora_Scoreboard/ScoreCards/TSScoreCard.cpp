/*
 * Holds the state shared by the score cards: keyed texts, two teams and the possession, with
 * strict parsers for XML text and JSON values. Most fields are texts in one store, reached through
 * text, setText and storeText, and a subclass adds a field by registering a key and listing it in
 * properties(). The XML writer and reader walk that list, so a subclass's texts pass through
 * without code of their own. JSON works by explicit names, with encodeJSON and decodeJSON
 * overridden and chained to the base. The mutex is taken again inside nested calls and therefore
 * has to be recursive.
 */
#include "TSScoreCard.h"

#include "TSLocalizedString.h"
#include "TSTeam.h"
#include "TSXMLUtilities.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>
#include <cstdio>
#include <limits>

// Defined once here; other files that log under it declare it.
Q_LOGGING_CATEGORY(lcScoreCards, "scorecards.card")

namespace TSScoreCardText {

// Accepts an optional sign followed by the digits 0 to 9 and nothing else: "+7" is 7 and "-12" is
// -12, while "", "-", " 3" and "3.0" give no value. Callers take no value to mean that the present
// state stays.
std::optional<qint64> integerValue(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype index = 0;
    bool negative = false;
    if (text.at(0) == u'+' || text.at(0) == u'-') {
        negative = text.at(0) == u'-';
        index = 1;
    }
    if (index >= text.size())
        return std::nullopt;
    // Accumulate negatively so that the most negative value fits.
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Checks before multiplying, as signed overflow is undefined. With -922337203685477580
        // accumulated, the digit 8 has that same number as its limit and passes, giving the
        // minimum; the digit 9 has the limit -922337203685477579 and is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart: "-9223372036854775808" is accepted, the same
        // digits without the minus are not.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// Case matters and numbers are not accepted: "True" and "1" give no value, which callers can tell
// apart from false.
std::optional<bool> boolValue(const QString& text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace TSScoreCardText

namespace TSScoreCardJSON {

// Code 1 is a missing key, code 2 a value of the wrong type.
TSError decodingError(const QString& key, bool missing)
{
    const QString description = missing ? QStringLiteral("The key \"%1\" is missing.").arg(key)
                                        : QStringLiteral("The value of \"%1\" has the wrong type.").arg(key);
    return TSError::withDescription(QStringLiteral("TSScoreCardDecodingErrorDomain"), missing ? 1 : 2, description);
}

static bool lookup(const QJsonObject& object, const QString& key, QJsonValue& value, TSError* error)
{
    const auto it = object.constFind(key);
    // A key holding JSON null counts as present, so it passes here and fails the reader's type
    // test with code 2.
    if (it == object.constEnd()) {
        TSSetError(error, decodingError(key, true));
        return false;
    }
    value = it.value();
    return true;
}

bool readString(const QJsonObject& object, const QString& key, QString& out, TSError* error)
{
    QJsonValue value;
    if (!lookup(object, key, value, error))
        return false;
    // No conversion is made, so a number where text is expected is an error. As in the other
    // readers, out is written on success alone.
    if (!value.isString()) {
        TSSetError(error, decodingError(key, false));
        return false;
    }
    out = value.toString();
    return true;
}

bool readInteger(const QJsonObject& object, const QString& key, qint64& out, TSError* error)
{
    QJsonValue value;
    if (!lookup(object, key, value, error))
        return false;
    // A whole number that the 64-bit field holds exactly.
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number) || std::abs(number) > 9007199254740992.0) {
        TSSetError(error, decodingError(key, false));
        return false;
    }
    out = value.toInteger();
    return true;
}

bool readBool(const QJsonObject& object, const QString& key, bool& out, TSError* error)
{
    QJsonValue value;
    if (!lookup(object, key, value, error))
        return false;
    // 0, 1 and "true" are refused; the value must be a JSON boolean.
    if (!value.isBool()) {
        TSSetError(error, decodingError(key, false));
        return false;
    }
    out = value.toBool();
    return true;
}

bool readArray(const QJsonObject& object, const QString& key, QJsonArray& out, TSError* error)
{
    QJsonValue value;
    if (!lookup(object, key, value, error))
        return false;
    if (!value.isArray()) {
        TSSetError(error, decodingError(key, false));
        return false;
    }
    out = value.toArray();
    return true;
}

} // namespace TSScoreCardJSON

// A new team named by the localised text of key (the key itself when the
// tables lack it).
std::shared_ptr<TSTeam> TSScoreCardNamedTeam(const QString& key)
{
    auto team = std::make_shared<TSTeam>();
    team->setName(TSLocalizedString(key));
    return team;
}

TSScoreCard::TSScoreCard()
{
    m_texts.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    // Each new card gets an identifier of its own, which reading from XML or JSON then replaces
    // with the stored one.
    m_texts.insert(QStringLiteral("UUID"), TSUUIDString());
    m_texts.insert(QStringLiteral("period"), QStringLiteral("1"));
    m_teamOne = TSScoreCardNamedTeam(QStringLiteral("TS_HOME"));
    // Team one alone is marked as home here; the baseball card changes the names in its own
    // constructor.
    m_teamOne->setHomeTeam(true);
    m_teamTwo = TSScoreCardNamedTeam(QStringLiteral("TS_VISITOR"));
}

TSScoreCard::~TSScoreCard() = default;

void TSScoreCard::registerKeys(TSKeyRegistrar<TSScoreCard>& keys)
{
    registerTextKeys(keys, {QStringLiteral("period")});
    // "sportMode" and "properties" are registered with a getter and no setter, since both follow
    // from the class of the card.
    keys.variantKey(QStringLiteral("sportMode"),
                    [](const TSScoreCard& card) { return QVariant::fromValue(static_cast<qint64>(card.sportMode())); })
        .key(QStringLiteral("version"), &TSScoreCard::version, &TSScoreCard::setVersion)
        .key(QStringLiteral("UUID"), &TSScoreCard::UUID, &TSScoreCard::setUUID)
        .key(QStringLiteral("possession"), &TSScoreCard::possession, &TSScoreCard::setPossession)
        .key(QStringLiteral("teamOnePossession"), &TSScoreCard::teamOnePossession, &TSScoreCard::setTeamOnePossession)
        .key(QStringLiteral("teamTwoPossession"), &TSScoreCard::teamTwoPossession, &TSScoreCard::setTeamTwoPossession)
        .key(QStringLiteral("teamOne"), &TSScoreCard::teamOne, &TSScoreCard::setTeamOne)
        .key(QStringLiteral("teamTwo"), &TSScoreCard::teamTwo, &TSScoreCard::setTeamTwo)
        .variantKey(QStringLiteral("properties"), [](const TSScoreCard& card) { return QVariant(card.properties()); });
}

std::shared_ptr<TSScoreCard> TSScoreCard::initWithTSXMLNode(const TSXMLNode& node) { return readCard<TSScoreCard>(node); }

std::shared_ptr<TSScoreCard> TSScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSScoreCard>(object, error);
}

QString TSScoreCard::text(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    // A key that was never stored gives an empty string.
    return m_texts.value(key);
}

void TSScoreCard::setText(const QString& key, const QString& value)
{
    // The two calls must enclose the store so that observers see the old value before it and the
    // new one after it. The notification is sent even when the text is equal. The lock is taken
    // inside storeText, so this method does not hold it while observers run.
    willChangeValueForKey(key);
    storeText(key, value);
    didChangeValueForKey(key);
}

// Stores without notifying, for constructors and decoding; a change to a card in use goes through
// setText.
void TSScoreCard::storeText(const QString& key, const QString& value)
{
    std::lock_guard lock(m_mutex);
    m_texts.insert(key, value);
}

QString TSScoreCard::version() const { return text(QStringLiteral("version")); }
void TSScoreCard::setVersion(const QString& version) { setText(QStringLiteral("version"), version); }
QString TSScoreCard::UUID() const { return text(QStringLiteral("UUID")); }
void TSScoreCard::setUUID(const QString& uuid) { setText(QStringLiteral("UUID"), uuid); }
QString TSScoreCard::period() const { return text(QStringLiteral("period")); }
void TSScoreCard::setPeriod(const QString& period) { setText(QStringLiteral("period"), period); }

qint64 TSScoreCard::possession() const { return readLocked(m_possession); }

void TSScoreCard::setPossession(qint64 possession)
{
    changeLocked(QStringLiteral("possession"), m_possession, possession);
    // A negative value means neither team: both flags become 0. Otherwise 0 gives team one the
    // flag (1 and 0) and 1 gives it to team two (0 and 1).
    if (possession < 0) {
        setTeamOnePossession(0);
        setTeamTwoPossession(0);
    } else {
        setTeamOnePossession(possession == 1 ? 0 : 1);
        setTeamTwoPossession(possession);
    }
}

qint64 TSScoreCard::teamOnePossession() const { return readLocked(m_teamOnePossession); }
void TSScoreCard::setTeamOnePossession(qint64 value) { changeLocked(QStringLiteral("teamOnePossession"), m_teamOnePossession, value); }
qint64 TSScoreCard::teamTwoPossession() const { return readLocked(m_teamTwoPossession); }
void TSScoreCard::setTeamTwoPossession(qint64 value) { changeLocked(QStringLiteral("teamTwoPossession"), m_teamTwoPossession, value); }

std::shared_ptr<TSTeam> TSScoreCard::teamOne() const { return readLocked(m_teamOne); }
void TSScoreCard::setTeamOne(const std::shared_ptr<TSTeam>& team) { changeLocked(QStringLiteral("teamOne"), m_teamOne, team); }
std::shared_ptr<TSTeam> TSScoreCard::teamTwo() const { return readLocked(m_teamTwo); }
void TSScoreCard::setTeamTwo(const std::shared_ptr<TSTeam>& team) { changeLocked(QStringLiteral("teamTwo"), m_teamTwo, team); }

QStringList TSScoreCard::properties() const
{
    // The order here is the order of the XML attributes. A name added to this list must also be a
    // registered key, because reading and writing go through key access.
    return {QStringLiteral("version"), QStringLiteral("UUID"), QStringLiteral("period")};
}

QString TSScoreCard::stringValueForKey(const QString& key, const QString& format) const
{
    Q_UNUSED(format);
    // Unknown keys are caught before valueForKey is asked. They give a single space, as do values
    // that are not text, such as "possession".
    if (!keyTable().find(key))
        return QStringLiteral(" ");
    const QVariant value = valueForKey(key);
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return QStringLiteral(" ");
}

QByteArray TSScoreCard::jsonData() const
{
    QJsonObject object;
    bool encoded;
    {
        // Held over the whole encoding, so fields set by another thread cannot mix old and new
        // state. It is released before the text is built or the error printed.
        std::lock_guard lock(m_mutex);
        encoded = encodeJSON(object);
    }
    if (!encoded) {
        std::printf("Error: Could not encode %s scoreCard\n", qPrintable(TSSportModeName(sportMode())));
        std::fflush(stdout);
        // An empty array is the caller's sign of failure.
        return QByteArray();
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void TSScoreCard::encodeBaseJSON(QJsonObject& object) const
{
    // Written as a name here, while the key "sportMode" gives the number. decodeJSON does not read
    // it back: the class is chosen by the caller.
    object.insert(QStringLiteral("sportMode"), TSSportModeName(sportMode()));
    object.insert(QStringLiteral("version"), version());
    // The JSON name is lower case, unlike the key and XML attribute "UUID".
    object.insert(QStringLiteral("uuid"), UUID());
    object.insert(QStringLiteral("period"), period());
    object.insert(QStringLiteral("possession"), possession());
}

void TSScoreCard::encodeTextKeys(QJsonObject& object, const TextKeyPairs& pairs) const
{
    for (const auto& [json, key] : pairs)
        object.insert(json, text(key));
}

bool TSScoreCard::decodeTextKeys(const QJsonObject& object, const TextKeyPairs& pairs, TSError* error)
{
    for (const auto& [json, key] : pairs) {
        QString value;
        // Every pair is required. The first bad one ends the loop, and texts stored before it
        // stay, so after a failure the card is partly filled.
        if (!TSScoreCardJSON::readString(object, json, value, error))
            return false;
        storeText(key, value);
    }
    return true;
}

bool TSScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    Q_UNUSED(error);
    encodeBaseJSON(object);
    return true;
}

bool TSScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    using namespace TSScoreCardJSON;
    // The teams are not part of the JSON, so new ones take the place of those the constructor
    // named.
    m_teamOne = std::make_shared<TSTeam>();
    m_teamTwo = std::make_shared<TSTeam>();
    m_possession = m_teamOnePossession = m_teamTwoPossession = 0;
    QString version, uuid, period;
    qint64 possession = 0;
    // All four values are read into locals first, so a failure leaves the stored texts untouched,
    // though the teams and possession are already reset.
    if (!readString(object, QStringLiteral("version"), version, error)
        || !readString(object, QStringLiteral("uuid"), uuid, error)
        || !readString(object, QStringLiteral("period"), period, error)
        || !readInteger(object, QStringLiteral("possession"), possession, error))
        return false;
    storeText(QStringLiteral("version"), version);
    storeText(QStringLiteral("UUID"), uuid);
    storeText(QStringLiteral("period"), period);
    m_possession = possession;
    return true;
}

QString TSScoreCard::tsXMLClassName() const { return QStringLiteral("Tivora_Scoreboard.") + className(); }

TSXMLElement TSScoreCard::tsXMLElement() const
{
    // version(), possession() and the like lock again below, and subclasses call this with the
    // lock already held.
    std::lock_guard lock(m_mutex);
    TSXMLElement element(tsXMLClassName());
    // properties() is virtual, so this loop also writes the texts of a subclass. Values of another
    // type are passed over and need code of their own.
    for (const QString& key : properties()) {
        const QVariant value = valueForKey(key);
        if (value.metaType() == QMetaType::fromType<QString>())
            element.addAttribute(TSXMLAttributes::attributeWithName(key, value.toString()));
    }
    // Written apart from the loop because it is a number, not a text.
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("possession"), possession()));
    const std::pair<QString, std::shared_ptr<TSTeam>> teams[] = {{QStringLiteral("teamOne"), m_teamOne},
                                                                 {QStringLiteral("teamTwo"), m_teamTwo}};
    for (const auto& [name, team] : teams) {
        if (!team)
            continue;
        TSXMLElement child = team->tsXMLElement();
        // The reader finds the team by this name, not by its position.
        child.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, name));
        element.addChild(child);
    }
    return element;
}

// True for an element without children; one text or comment node makes it false.
static bool onlyElementChildren(const TSXMLElement& element)
{
    const QList<TSXMLNode> children = element.children();
    for (const TSXMLNode& child : children) {
        if (child.kind() != TSXMLNodeKind::Element)
            return false;
    }
    return true;
}

void TSScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    for (const QString& key : properties()) {
        // An absent attribute leaves the present value. Setting by key runs the registered setter,
        // so "teamOneTimeOuts" with "3" also updates that team's image flags.
        if (TSXMLReading::hasAttribute(element, key))
            setValueForKey(key, TSXMLReading::attributeText(element, key));
    }
    if (const auto value = TSScoreCardText::integerValue(TSXMLReading::attributeText(element, QStringLiteral("possession"))))
        setPossession(*value);
    // The attributes above are already applied at this point; mixed content costs the card its
    // teams alone.
    if (!onlyElementChildren(element))
        return;
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        if (ivar != QLatin1String("teamOne") && ivar != QLatin1String("teamTwo"))
            continue;
        std::shared_ptr<TSTeam> team;
        try {
            team = TSTeam::initWithTSXMLNode(child);
        } catch (const TSXMLException& exception) {
            qCWarning(lcScoreCards) << "unreadable team" << ivar << exception.name() << exception.reason();
            // The card keeps the team it has, and the loop goes on to the other one.
            continue;
        }
        if (!team)
            continue;
        if (ivar == QLatin1String("teamOne"))
            setTeamOne(team);
        else
            setTeamTwo(team);
    }
}

// Gives subclasses in other files the same test, so their child lists are skipped under the same
// condition as the teams.
bool TSScoreCardOnlyElementChildren(const TSXMLElement& element) { return onlyElementChildren(element); }
