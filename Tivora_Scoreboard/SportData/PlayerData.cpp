/*
 * Holds one roster player as keyed text values and keeps its full name, statistics record and
 * document link in step with them. The two name halves feed the full name through one helper,
 * whichever setter is used. Values come in by key from XML, by copying from another player or from
 * an imported game player; copying goes through the key interface so that the setters and their
 * side effects still run.
 */
#include "PlayerData.h"

#include "StatCrewGame.h"
#include "TSXMLUtilities.h"

// A fresh UUID lets a new player be told apart before a file or an import supplies an id.
PlayerData::PlayerData() : m_id(TSUUIDString()), m_stats(std::make_shared<RootData>()) {}

PlayerData::~PlayerData() = default;

void PlayerData::registerKeys(TSKeyRegistrar<PlayerData>& keys)
{
    keys.key(QStringLiteral("id"), &PlayerData::id, &PlayerData::setId)
        .key(QStringLiteral("name"), &PlayerData::name, &PlayerData::setName)
        .key(QStringLiteral("first_name"), &PlayerData::first_name, &PlayerData::setFirst_name)
        .key(QStringLiteral("last_name"), &PlayerData::last_name, &PlayerData::setLast_name)
        .key(QStringLiteral("number"), &PlayerData::number, &PlayerData::setNumber)
        .key(QStringLiteral("position"), &PlayerData::position, &PlayerData::setPosition)
        .key(QStringLiteral("games_played"), &PlayerData::games_played, &PlayerData::setGames_played)
        .key(QStringLiteral("games_started"), &PlayerData::games_started, &PlayerData::setGames_started)
        .key(QStringLiteral("player_class"), &PlayerData::player_class, &PlayerData::setPlayer_class)
        .variantKey(
            QStringLiteral("photo_file_path"),
            [](const PlayerData& self) { return self.m_photoFilePath ? QVariant(*self.m_photoFilePath) : QVariant(); },
            [](PlayerData& self, const QVariant& value) {
                // An unset path reads as an invalid QVariant, and writing a value that cannot
                // become text clears the path. An empty string is still a value and is stored as a
                // set path.
                if (value.isValid() && value.canConvert<QString>())
                    self.setPhoto_file_path(value.toString());
                else
                    self.setPhoto_file_path(std::nullopt);
            })
        .key(QStringLiteral("stats"), &PlayerData::stats, &PlayerData::setStats);
}

std::shared_ptr<PlayerData> PlayerData::initWithTSXMLNode(const TSXMLNode& node)
{
    return readFromTSXMLNode<PlayerData>(node);
}

// The base class cannot reach the statistics record, so the link is handed on here.
void PlayerData::setDocument(const std::weak_ptr<TSDocument>& document)
{
    RootData::setDocument(document);
    if (m_stats)
        m_stats->setDocument(document);
}

// The statistics record is left out because updateFrom copies these keys as plain text and treats
// the record separately.
QStringList PlayerData::propertyKeys() const
{
    static const QStringList keys = RootData::propertyKeys()
        + QStringList{QStringLiteral("id"),           QStringLiteral("name"),          QStringLiteral("first_name"),
                      QStringLiteral("last_name"),    QStringLiteral("number"),        QStringLiteral("position"),
                      QStringLiteral("games_played"), QStringLiteral("games_started"), QStringLiteral("player_class"),
                      QStringLiteral("photo_file_path")};
    return keys;
}

void PlayerData::setId(const QString& id) { changeValueForKey(QStringLiteral("id"), m_id, id); }
void PlayerData::setName(const QString& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }

// The half is stored before updateName runs, since that reads the members. With last name "Lee"
// stored, setting "Ann" makes the name "Ann Lee"; with no last name the name stays as it was.
void PlayerData::setFirst_name(const QString& firstName)
{
    changeValueForKey(QStringLiteral("first_name"), m_firstName, firstName);
    updateName();
}

void PlayerData::setLast_name(const QString& lastName)
{
    changeValueForKey(QStringLiteral("last_name"), m_lastName, lastName);
    updateName();
}

// The full name follows the two names only while both are set, so a stored
// name is never replaced by one half with a trailing or leading blank.
void PlayerData::updateName()
{
    if (!m_firstName.isEmpty() && !m_lastName.isEmpty())
        setName(m_firstName + QLatin1Char(' ') + m_lastName);
}

void PlayerData::setNumber(const QString& number) { changeValueForKey(QStringLiteral("number"), m_number, number); }
void PlayerData::setPosition(const QString& position)
{
    changeValueForKey(QStringLiteral("position"), m_position, position);
}
void PlayerData::setGames_played(const QString& gamesPlayed)
{
    changeValueForKey(QStringLiteral("games_played"), m_gamesPlayed, gamesPlayed);
}
void PlayerData::setGames_started(const QString& gamesStarted)
{
    changeValueForKey(QStringLiteral("games_started"), m_gamesStarted, gamesStarted);
}
void PlayerData::setPlayer_class(const QString& playerClass)
{
    changeValueForKey(QStringLiteral("player_class"), m_playerClass, playerClass);
}
void PlayerData::setPhoto_file_path(const std::optional<QString>& path)
{
    changeValueForKey(QStringLiteral("photo_file_path"), m_photoFilePath, path);
}

// Null is replaced by an empty record, which keeps the promise that stats() is never null.
void PlayerData::setStats(const std::shared_ptr<RootData>& stats)
{
    willChangeValueForKey(QStringLiteral("stats"));
    m_stats = stats ? stats : std::make_shared<RootData>();
    didChangeValueForKey(QStringLiteral("stats"));
}

namespace {

// Only values held as QString are copied, so an unset photo path is skipped. Equal text is not
// written again, which avoids needless change notices.
void takeOver(RootData& target, const RootData& source, const QStringList& keys)
{
    for (const QString& key : keys) {
        const QVariant value = source.valueForKey(key);
        if (value.metaType().id() != QMetaType::QString)
            continue;
        const QString text = value.toString();
        if (!text.isEmpty() && text != target.stringForKey(key))
            target.setValueForKey(key, text);
    }
}

} // namespace

// The key list has name before its two halves, so a half that differs rebuilds the name after it
// was copied: "Jon Lee" taking first name "John" ends as "John Lee". The second pass uses this
// player's own statistics keys, so keys known only to the other record are not copied.
void PlayerData::updateFrom(const PlayerData& other)
{
    takeOver(*this, other, propertyKeys());
    if (m_stats && other.m_stats)
        takeOver(*m_stats, *other.m_stats, m_stats->propertyKeys());
}

void PlayerData::updateDataWithStatCrewPlayer(const StatCrewPlayer& player)
{
    using namespace SportDataText;
    // (An equal id is left alone, so applying the same game again notifies nothing.)
    if (player.number && *player.number != m_id)
        setValueForKey(QStringLiteral("id"), *player.number);

    // The id above keeps the text as given, while the uniform number loses leading zeros: "07"
    // gives id "07" and number "7". Values below 1 stay as written, so "0" and "00" remain
    // different numbers.
    std::optional<QString> number = player.number;
    if (number && !number->isEmpty()) {
        if (const std::optional<qint64> value = wholeNumber(*number); value && *value >= 1)
            number = QString::number(*value);
    }
    updateStringValueForKey(QStringLiteral("number"), number);
    updateStringValueForKey(QStringLiteral("position"), player.position);

    if (!player.name)
        return;
    // Comma, hyphen and apostrophe also begin a word, so "SMITH,JOHN" and
    // "O'BRIEN-LEE" come out as "Smith,John" and "O'Brien-Lee".
    const QString name = capitalized(trimmed(*player.name), QStringLiteral(",-'"));
    // With a comma the last name comes first: "Smith, John" gives first name "John" and last name
    // "Smith". A third part is ignored.
    const QStringList parts = name.split(QLatin1Char(','));
    if (parts.size() >= 2) {
        updateStringValueForKey(QStringLiteral("first_name"), trimmed(parts.at(1)));
        updateStringValueForKey(QStringLiteral("last_name"), trimmed(parts.at(0)));
        return;
    }
    const QStringList words = name.split(QLatin1Char(' '));
    if (words.size() >= 2) {
        updateStringValueForKey(QStringLiteral("first_name"), words.at(0));
        updateStringValueForKey(QStringLiteral("last_name"), words.at(1));
    } else {
        // A lone word counts as the last name. It is written to name as well, because updateName
        // does nothing while the first name is empty, and it is written last so that it replaces a
        // name built from a stored first name. A blank name still yields one empty word, so at(0)
        // is valid.
        updateStringValueForKey(QStringLiteral("last_name"), words.at(0));
        updateStringValueForKey(QStringLiteral("name"), words.at(0));
    }
}
