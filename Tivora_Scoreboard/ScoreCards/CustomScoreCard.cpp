/*
 * Keeps the teams and game-wide values of a custom sport as two lists and gives them out in
 * several shapes. outputDictionary makes flat or per-game entries with names from camelCased, and
 * jsonData prints them; encodeJSON and tsXMLElement write the lists as lists, which decodeJSON and
 * deserializeWithTSXMLNode read back. Position matters throughout: a team's place gives its number
 * and, when grouped, its game. Accessors use the locked helpers, while the longer reads take
 * m_mutex themselves.
 */
#include "CustomScoreCard.h"

#include "TSXMLCollections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cstdio>

Q_DECLARE_LOGGING_CATEGORY(lcScoreCards)

CustomScoreCard::CustomScoreCard() = default;

void CustomScoreCard::registerKeys(TSKeyRegistrar<CustomScoreCard>& keys)
{
    // outputDictionary is registered with a getter alone: it can be read by key, but no field
    // stands behind it, and each read builds the dictionary anew.
    keys.key(QStringLiteral("isGrouped"), &CustomScoreCard::isGrouped, &CustomScoreCard::setIsGrouped)
        .key(QStringLiteral("groupedBy"), &CustomScoreCard::groupedBy, &CustomScoreCard::setGroupedBy)
        .key(QStringLiteral("teams"), &CustomScoreCard::teams, &CustomScoreCard::setTeams)
        .key(QStringLiteral("gameProperties"), &CustomScoreCard::gameProperties, &CustomScoreCard::setGameProperties)
        .variantKey(QStringLiteral("outputDictionary"),
                    [](const CustomScoreCard& card) { return QVariant(card.outputDictionary()); });
}

std::shared_ptr<CustomScoreCard> CustomScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<CustomScoreCard>(node);
}

std::shared_ptr<CustomScoreCard> CustomScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<CustomScoreCard>(object, error);
}

// The factories are declared again for this class because static functions are not virtual: the
// inherited ones name CustomScoreCard as the type to build.
std::shared_ptr<AFScoreCard> AFScoreCard::initWithTSXMLNode(const TSXMLNode& node) { return readCard<AFScoreCard>(node); }

std::shared_ptr<AFScoreCard> AFScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<AFScoreCard>(object, error);
}

bool CustomScoreCard::isGrouped() const { return readLocked(m_isGrouped); }
void CustomScoreCard::setIsGrouped(bool grouped) { changeLocked(QStringLiteral("isGrouped"), m_isGrouped, grouped); }
qint64 CustomScoreCard::groupedBy() const { return readLocked(m_groupedBy); }
void CustomScoreCard::setGroupedBy(qint64 groupedBy) { changeLocked(QStringLiteral("groupedBy"), m_groupedBy, groupedBy); }
CustomCollectionObjectList CustomScoreCard::teams() const { return readLocked(m_teams); }
void CustomScoreCard::setTeams(const CustomCollectionObjectList& teams) { changeLocked(QStringLiteral("teams"), m_teams, teams); }
CustomCollectionObjectList CustomScoreCard::gameProperties() const { return readLocked(m_gameProperties); }
void CustomScoreCard::setGameProperties(const CustomCollectionObjectList& gameProperties)
{
    changeLocked(QStringLiteral("gameProperties"), m_gameProperties, gameProperties);
}

QString CustomScoreCard::camelCased(const QString& text)
{
    QString result;
    QString piece;
    // Writes out one piece. previous starts as a null character, which is no letter, so the first
    // letter is raised, as is a letter after a digit; other letters are lowered. "team1Home score"
    // splits into "team1Home" and "score", which become "Team1Home" and "Score"; the final step
    // lowers the first character to give "team1HomeScore".
    const auto flush = [&] {
        QChar previous;
        for (const QChar c : piece) {
            if (c.isLetter())
                result.append(previous.isLetter() ? c.toLower() : c.toUpper());
            else
                result.append(c);
            previous = c;
        }
        piece.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            piece.append(c);
        else
            flush();
    }
    flush();
    if (!result.isEmpty())
        result[0] = result.at(0).toLower();
    return result;
}

// Builds the entries of one game. Teams are numbered from 1 within the list passed in, so each
// game of a grouped card starts again at "team1". A null team is skipped but uses up its number:
// if the second of three is null, the keys begin with "team1" and "team3". On equal keys the later
// insert wins, and game values go in last.
static QVariantMap teamScoreDictionary(const CustomCollectionObjectList& teams, const CustomScoreObjectList* gameScores)
{
    QVariantMap dictionary;
    for (qsizetype i = 0; i < teams.size(); ++i) {
        if (!teams[i])
            continue;
        const QString prefix = QStringLiteral("team%1").arg(i + 1);
        dictionary.insert(prefix + QStringLiteral("Name"), teams[i]->name());
        for (const auto& score : teams[i]->scores()) {
            if (score)
                dictionary.insert(CustomScoreCard::camelCased(prefix + score->key()), score->value());
        }
    }
    if (gameScores) {
        for (const auto& score : *gameScores) {
            if (score)
                dictionary.insert(CustomScoreCard::camelCased(score->key()), score->value());
        }
    }
    return dictionary;
}

QVariantMap CustomScoreCard::outputDictionary() const
{
    std::lock_guard lock(m_mutex);
    QVariantMap output;
    output.insert(QStringLiteral("UUID"), UUID());
    output.insert(QStringLiteral("version"), version());
    output.insert(QStringLiteral("sportMode"), TSSportModeName(sportMode()));
    // Gives a copy of one game's values, or nothing when the list is too short or the entry is
    // null. Callers hold the optional in a local variable because teamScoreDictionary takes a
    // pointer into it.
    const auto gameScores = [this](qsizetype game) -> std::optional<CustomScoreObjectList> {
        if (game < m_gameProperties.size() && m_gameProperties[game])
            return m_gameProperties[game]->scores();
        return std::nullopt;
    };
    // Ungrouped, all teams form one game that uses collection 0, and its entries sit directly
    // beside "UUID" and "version". The test on the size also keeps the division further down from
    // having a zero divisor.
    if (!m_isGrouped || m_groupedBy < 1) {
        const auto scores = gameScores(0);
        const QVariantMap entries = teamScoreDictionary(m_teams, scores ? &*scores : nullptr);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            output.insert(it.key(), it.value());
        return output;
    }
    const qsizetype count = m_teams.size();
    const qsizetype size = m_groupedBy;
    // Rounds up so that an incomplete last group still counts: 5 teams in groups of 2 give (5 + 2
    // - 1) / 2 = 3 games, and the third starts at index 4 with min(6, 5) - 4 = 1 team. With no
    // teams there are no games, whatever gameProperties holds.
    const qsizetype games = (count + size - 1) / size;
    for (qsizetype game = 0; game < games; ++game) {
        const qsizetype first = game * size;
        const CustomCollectionObjectList teams = m_teams.mid(first, std::min(first + size, count) - first);
        const auto scores = gameScores(game);
        output.insert(QStringLiteral("game%1").arg(game + 1), teamScoreDictionary(teams, scores ? &*scores : nullptr));
    }
    return output;
}

QByteArray CustomScoreCard::jsonData() const
{
    const QJsonObject object = QJsonObject::fromVariantMap(outputDictionary());
    if (object.isEmpty()) {
        std::printf("Error: Could not encode %s scoreCard\n", qPrintable(TSSportModeName(sportMode())));
        std::fflush(stdout);
        return QByteArray();
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

static QJsonArray collectionsJSON(const CustomCollectionObjectList& collections)
{
    QJsonArray array;
    for (const auto& collection : collections) {
        QJsonObject item;
        if (collection)
            collection->encodeJSON(item);
        array.append(item);
    }
    return array;
}

bool CustomScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSScoreCard::encodeJSON(object, error))
        return false;
    object.insert(QStringLiteral("teams"), collectionsJSON(teams()));
    object.insert(QStringLiteral("gameProperties"), collectionsJSON(gameProperties()));
    return true;
}

// Reads the whole list before it assigns out, so a failure at any item leaves out as it was. An
// item that is not an object is reported under the list's key; otherwise error is handed to the
// collection's own reader.
static bool readCollections(const QJsonObject& object, const QString& key, CustomCollectionObjectList& out, TSError* error)
{
    QJsonArray array;
    if (!TSScoreCardJSON::readArray(object, key, array, error))
        return false;
    CustomCollectionObjectList collections;
    for (const QJsonValue& item : array) {
        if (!item.isObject()) {
            TSSetError(error, TSScoreCardJSON::decodingError(key, false));
            return false;
        }
        auto collection = CustomCollectionObject::initWithJSONObject(item.toObject(), error);
        if (!collection)
            return false;
        collections.append(collection);
    }
    out = collections;
    return true;
}

bool CustomScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // Both lists are emptied first, and the reads stop at the first failure. A false result can
    // leave teams filled and gameProperties empty, so the card is complete only after true.
    m_teams.clear();
    m_gameProperties.clear();
    return TSScoreCard::decodeJSON(object, error) && readCollections(object, QStringLiteral("teams"), m_teams, error)
           && readCollections(object, QStringLiteral("gameProperties"), m_gameProperties, error);
}

static TSXMLElement collectionsElement(const CustomCollectionObjectList& collections, const QString& ivar)
{
    QVariantList members;
    for (const auto& collection : collections) {
        if (collection)
            members.append(QVariant::fromValue(collection));
    }
    TSXMLElement element = TSXMLCollections::arrayElement(members);
    // deserializeWithTSXMLNode tells the two lists apart by this attribute, not by the order of
    // the children.
    element.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, ivar));
    return element;
}

TSXMLElement CustomScoreCard::tsXMLElement() const
{
    TSRegisterScoreCardXMLClasses(); // the member classes are known to the array writer
    std::lock_guard lock(m_mutex);
    TSXMLElement element(tsXMLClassName());
    for (const QString& key : properties()) {
        const QVariant value = valueForKey(key);
        if (value.metaType() == QMetaType::fromType<QString>())
            element.addAttribute(TSXMLAttributes::attributeWithName(key, value.toString()));
    }
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameBoolValue(QStringLiteral("isGrouped"), m_isGrouped));
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("groupedBy"), m_groupedBy));
    if (!m_teams.isEmpty())
        element.addChild(collectionsElement(m_teams, QStringLiteral("teams")));
    if (!m_gameProperties.isEmpty())
        element.addChild(collectionsElement(m_gameProperties, QStringLiteral("gameProperties")));
    return element;
}

void CustomScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // The qualified call takes the base class's key list even where a subclass overrides
    // properties(). A key without an attribute keeps its present value.
    for (const QString& key : TSScoreCard::properties()) {
        if (TSXMLReading::hasAttribute(element, key))
            setValueForKey(key, TSXMLReading::attributeText(element, key));
    }
    if (const auto grouped = TSScoreCardText::boolValue(TSXMLReading::attributeText(element, QStringLiteral("isGrouped"))))
        setIsGrouped(*grouped);
    if (const auto size = TSScoreCardText::integerValue(TSXMLReading::attributeText(element, QStringLiteral("groupedBy"))))
        setGroupedBy(*size);
    if (!TSScoreCardOnlyElementChildren(element))
        return;
    TSRegisterScoreCardXMLClasses();
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        if (ivar != QLatin1String("teams") && ivar != QLatin1String("gameProperties"))
            continue;
        QVariantList members;
        try {
            members = TSXMLCollections::arrayWithTSXMLNode(child);
        } catch (const TSXMLException& exception) {
            qCWarning(lcScoreCards) << "unreadable collection list" << ivar << exception.name() << exception.reason();
            continue;
        }
        CustomCollectionObjectList collections;
        bool all = true;
        for (const QVariant& member : members) {
            auto collection = TSXMLObjectCast<CustomCollectionObject>(member);
            if (!collection) {
                // One member of another type rejects the whole list, and the card keeps the list
                // it had. Dropping just that member would move the later ones up and change their
                // team numbers or games.
                all = false;
                break;
            }
            collections.append(collection);
        }
        if (!all)
            continue;
        if (ivar == QLatin1String("teams"))
            setTeams(collections);
        else
            setGameProperties(collections);
    }
}
