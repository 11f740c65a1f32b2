/*
 * Keeps one player's values and moves them between XML, Stat Crew data and display text. The
 * setters change members through changeValueForKey under the names that registerKeys publishes,
 * and properties() is the shared list of text keys for writing, reading and searching. Stat Crew
 * players are first reduced to an attribute map, and then a single function turns that map into a
 * player. The photo follows from imageSource; XML carries the path and not the picture.
 */
#include "TSPlayer.h"

#include "RootData.h"
#include "StatCrewGame.h"
#include "SportDataRegistration.h"
#include "TSRecordXML.h"
#include "TSTeam.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLUtilities.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

// The members are initialized directly, without the setters. The position starts as an empty
// string and not as absent, but playerTitle treats the two alike.
TSPlayer::TSPlayer()
    : m_playerNumber(QStringLiteral("#")), m_playerFirst(QStringLiteral("First")), m_playerLast(QStringLiteral("Last")),
      m_playerPosition(QStringLiteral("")), m_UUID(TSUUIDString()), m_photo(guestImage())
{
}

void TSPlayer::registerKeys(TSKeyRegistrar<TSPlayer>& keys)
{
    using namespace TSRecordXML;
    // The keys team and playerTitle have no setter here, so they can only be read by key. The
    // dependency list of playerTitle must name each value that playerTitle() puts into its text; a
    // value left out would change the title without the dependency showing it.
    keys.key(QStringLiteral("showStatsInEditor"), &TSPlayer::showStatsInEditor, &TSPlayer::setShowStatsInEditor)
        .key(QStringLiteral("imageSource"), &TSPlayer::imageSource, &TSPlayer::setImageSource)
        .key(QStringLiteral("photo"), &TSPlayer::photo, &TSPlayer::setPhoto)
        .key(QStringLiteral("stats"), &TSPlayer::stats, &TSPlayer::setStats)
        .key(QStringLiteral("slides"), &TSPlayer::slides, &TSPlayer::setSlides)
        .key(QStringLiteral("team"), &TSPlayer::team)
        .key(QStringLiteral("playerTitle"), &TSPlayer::playerTitle)
        .dependsOn(QStringLiteral("playerTitle"), {QStringLiteral("playerNumber"), QStringLiteral("playerFirst"),
                                                   QStringLiteral("playerLast"), QStringLiteral("playerPosition")});
    optionalStringKey(keys, QStringLiteral("playerNumber"), &TSPlayer::playerNumber, &TSPlayer::setPlayerNumber);
    optionalStringKey(keys, QStringLiteral("playerFirst"), &TSPlayer::playerFirst, &TSPlayer::setPlayerFirst);
    optionalStringKey(keys, QStringLiteral("playerLast"), &TSPlayer::playerLast, &TSPlayer::setPlayerLast);
    optionalStringKey(keys, QStringLiteral("playerPosition"), &TSPlayer::playerPosition, &TSPlayer::setPlayerPosition);
    optionalStringKey(keys, QStringLiteral("UUID"), &TSPlayer::UUID, &TSPlayer::setUUID);
}

std::shared_ptr<TSPlayer> TSPlayer::initWithTSXMLNode(const TSXMLNode& node)
{
    auto player = std::make_shared<TSPlayer>();
    player->deserializeWithTSXMLNode(node);
    return player;
}

void TSPlayer::registerXMLClass() { TSXMLClassRegistry::registerModelClass<TSPlayer>(QStringLiteral("TSPlayer")); }

// A key added here is written to XML, read from it and searched. It must also be registered in
// registerKeys, because searchContains fetches the values by name.
QStringList TSPlayer::properties()
{
    return {QStringLiteral("UUID"), QStringLiteral("playerNumber"), QStringLiteral("playerFirst"),
            QStringLiteral("playerLast"), QStringLiteral("playerPosition")};
}

QImage TSPlayer::guestImage()
{
    // Drawn at the first call and kept; later calls return the same image, whose pixels QImage
    // shares until a holder modifies its copy.
    static const QImage image = [] {
        QImage guest(128, 128, QImage::Format_ARGB32_Premultiplied);
        guest.fill(Qt::transparent);
        QPainter painter(&guest);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(160, 160, 160));
        painter.drawEllipse(QRectF(40, 16, 48, 48));
        // QPainter counts angles in sixteenths of a degree, so 180 * 16 is a half turn from three
        // o'clock over the top. Of the box from y 72 to 168 only the upper half is filled, y 72 to
        // 120, which fits the height of 128 and lies below the circle that ends at y 64.
        painter.drawChord(QRectF(16, 72, 96, 96), 0, 180 * 16);
        return guest;
    }();
    return image;
}

void TSPlayer::setShowStatsInEditor(bool show)
{
    changeValueForKey(QStringLiteral("showStatsInEditor"), m_showStatsInEditor, show);
}
void TSPlayer::setPlayerNumber(const std::optional<QString>& number)
{
    changeValueForKey(QStringLiteral("playerNumber"), m_playerNumber, number);
}
void TSPlayer::setPlayerFirst(const std::optional<QString>& first)
{
    changeValueForKey(QStringLiteral("playerFirst"), m_playerFirst, first);
}
void TSPlayer::setPlayerLast(const std::optional<QString>& last)
{
    changeValueForKey(QStringLiteral("playerLast"), m_playerLast, last);
}
void TSPlayer::setPlayerPosition(const std::optional<QString>& position)
{
    changeValueForKey(QStringLiteral("playerPosition"), m_playerPosition, position);
}
void TSPlayer::setUUID(const std::optional<QString>& uuid) { changeValueForKey(QStringLiteral("UUID"), m_UUID, uuid); }

// The location changes first and the photo second, so the new imageSource is already in place when
// the photo changes. The image stays null for a URL that is not local, a missing file, a
// directory, a file over the limit or unreadable data, and that null image replaces the earlier
// photo. An empty URL therefore clears the photo too; the guest image does not come back.
void TSPlayer::setImageSource(const QUrl& url)
{
    changeValueForKey(QStringLiteral("imageSource"), m_imageSource, url);
    QImage image;
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        // The size is checked before a reader is made, so a larger file is not decoded; a file of
        // exactly the maximum size is still read.
        if (info.isFile() && info.size() <= maximumPhotoFileSize) {
            QImageReader reader(info.filePath());
            image = reader.read();
        }
    }
    setPhoto(image);
}

// Leaves imageSource as it is, so the path written to XML does not depend on a photo set here.
void TSPlayer::setPhoto(const QImage& photo) { changeValueForKey(QStringLiteral("photo"), m_photo, photo); }

// Null entries are dropped, and addStatsObject refuses them as well. That keeps m_stats free of
// null pointers, which description, allStats and the text export rely on when they dereference
// each entry unchecked.
void TSPlayer::setStats(const QList<std::shared_ptr<TSPlayerStatistic>>& stats)
{
    QList<std::shared_ptr<TSPlayerStatistic>> kept;
    for (const auto& statistic : stats) {
        if (statistic)
            kept.append(statistic);
    }
    changeValueForKey(QStringLiteral("stats"), m_stats, kept);
}

void TSPlayer::addStatsObject(const std::shared_ptr<TSPlayerStatistic>& statistic)
{
    if (!statistic)
        return;
    // The new entry lands at the old size: with three statistics the index is 3. It is taken
    // before the append, and both notices use it, one before the list changes and one after.
    const TSIndexSet index(m_stats.size());
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, index, QStringLiteral("stats"));
    m_stats.append(statistic);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, index, QStringLiteral("stats"));
}

void TSPlayer::setSlides(const QVariantList& slides) { changeValueForKey(QStringLiteral("slides"), m_slides, slides); }

// All four texts are put in by one arg call, so a "%1" inside a name is not replaced again. Absent
// values count as empty: without a number the title begins "# John Smith".
QString TSPlayer::playerTitle() const
{
    const QString position = m_playerPosition.value_or(QString());
    const QString positionPart = position.isEmpty() ? QString() : QStringLiteral("(%1)").arg(position);
    return QStringLiteral("#%1 %2 %3 %4")
        .arg(m_playerNumber.value_or(QString()), m_playerFirst.value_or(QString()), m_playerLast.value_or(QString()),
             positionPart);
}

// A player 12 John Smith with the statistics Goals 3 and Assists 1 gives "12 John Smith", a
// carriage return, then "(", the lines "    Goals: 3," and "    Assists: 1", and ")". With no
// statistics the list is just the two brackets on separate lines.
QString TSPlayer::description() const
{
    QStringList entries;
    for (const auto& statistic : m_stats)
        entries.append(QStringLiteral("    ") + statistic->statisticName().value_or(QString()) + QStringLiteral(": ")
                       + statistic->valueDisplayString());
    const QString list = entries.isEmpty() ? QStringLiteral("(\n)") : QStringLiteral("(\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
    return QStringLiteral("%1 %2 %3\r%4")
        .arg(m_playerNumber.value_or(QString()), m_playerFirst.value_or(QString()), m_playerLast.value_or(QString()),
             list);
}

// Goes one level deep: children of children are not added. Although the method is const, it
// changes the child objects, setting isLast anew for each one at every call; three children get
// false, false, true. The flag on the top-level statistics is not touched here.
QList<std::shared_ptr<TSPlayerStatistic>> TSPlayer::allStats() const
{
    QList<std::shared_ptr<TSPlayerStatistic>> all;
    for (const auto& statistic : m_stats) {
        all.append(statistic);
        const QList<std::shared_ptr<TSPlayerStatistic>> children = statistic->statisticValues();
        for (qsizetype i = 0; i < children.size(); ++i) {
            children.at(i)->setIsLast(i == children.size() - 1);
            all.append(children.at(i));
        }
    }
    return all;
}

// The statistics write in list order through one shared cursor, and the caller owns the returned
// document.
std::unique_ptr<QTextDocument> TSPlayer::playerAttributedStatisticsWithAttributes(const QVariantMap& attributes) const
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    for (const auto& statistic : m_stats)
        statistic->appendAttributedStatistics(cursor, attributes);
    return document;
}

bool TSPlayer::searchContains(const QString& text) const
{
    // Every string contains the empty string, so without this test an empty search would match any
    // player with a text value.
    if (text.isEmpty())
        return false;
    const QString search = text.toLower();
    // Each property is searched on its own: "john" finds a John Smith, but "john smith" does not
    // when the names are stored separately. The UUID is among the properties, so part of an
    // identifier matches too.
    for (const QString& key : properties()) {
        const QVariant value = valueForKey(key);
        if (value.metaType().id() == QMetaType::QString && value.toString().toLower().contains(search))
            return true;
    }
    return false;
}

// The comparison is exact and case-sensitive, so "Fr" comes back unchanged.
QString TSPlayer::convertFromAbr(const QString& abbreviation)
{
    if (abbreviation == QLatin1String("FR"))
        return QStringLiteral("Freshman");
    if (abbreviation == QLatin1String("SO"))
        return QStringLiteral("Sophomore");
    if (abbreviation == QLatin1String("JR"))
        return QStringLiteral("Junior");
    if (abbreviation == QLatin1String("SR"))
        return QStringLiteral("Senior");
    return abbreviation;
}

std::shared_ptr<TSPlayer> TSPlayer::statCrewPlayerWithAttributes(const QMap<QString, QString>& attributes)
{
    auto player = std::make_shared<TSPlayer>();
    const auto part = [](const QString& text) { return SportDataText::capitalized(text).trimmed(); };
    const auto nameIt = attributes.constFind(QStringLiteral("name"));
    if (nameIt != attributes.constEnd()) {
        // split gives at least one piece even for an empty name, so first() and last() are valid
        // below. "Smith, John" has two pieces and gives first name John and last name Smith, the
        // blank being trimmed. With more commas only the outer pieces count: "Smith, Jr., John"
        // gives the same result.
        const QStringList pieces = nameIt->split(QLatin1Char(','));
        if (pieces.size() == 1) {
            // Without a comma the words are in natural order. "John van Smith" keeps John and
            // Smith and drops the middle word; "Smith" alone becomes the last name with an empty
            // first name.
            const QStringList words = nameIt->split(QLatin1Char(' '));
            player->setPlayerFirst(words.size() > 1 ? part(words.first()) : QString());
            player->setPlayerLast(part(words.last()));
        } else {
            player->setPlayerFirst(part(pieces.last()));
            player->setPlayerLast(part(pieces.first()));
        }
    } else {
        // These values replace the placeholders "First" and "Last" of the constructor: the first
        // name becomes empty and the last name absent.
        player->setPlayerFirst(QString());
        player->setPlayerLast(std::nullopt);
    }
    const auto uni = attributes.constFind(QStringLiteral("uni"));
    player->setPlayerNumber(uni != attributes.constEnd() ? std::optional<QString>(*uni) : std::nullopt);
    // The first attribute that is present decides, even when its value is empty, and the later
    // ones are then not looked at. With none of the three the position stays the constructor's
    // empty string.
    for (const char* key : {"startpos", "opos", "dpos"}) {
        const auto it = attributes.constFind(QString::fromLatin1(key));
        if (it != attributes.constEnd()) {
            player->setPlayerPosition(*it);
            break;
        }
    }
    return player;
}

// Only values that are present go into the map, so a missing name or number takes the same path as
// a missing attribute. The position is passed as "startpos", the first name looked up.
std::shared_ptr<TSPlayer> TSPlayer::playerWithStatCrewTeam(const StatCrewPlayer& statCrewPlayer)
{
    QMap<QString, QString> attributes;
    if (statCrewPlayer.name)
        attributes.insert(QStringLiteral("name"), *statCrewPlayer.name);
    if (statCrewPlayer.number)
        attributes.insert(QStringLiteral("uni"), *statCrewPlayer.number);
    if (statCrewPlayer.position)
        attributes.insert(QStringLiteral("startpos"), *statCrewPlayer.position);
    return statCrewPlayerWithAttributes(attributes);
}

TSXMLElement TSPlayer::tsXMLElement() const
{
    TSXMLElement element(tsXMLClassName());
    TSRecordXML::writeStringKeys(element, *this, properties());
    // A local file is written as a plain path, which the reader turns back into a URL with
    // fromLocalFile.
    if (!m_imageSource.isEmpty()) {
        const QString path = m_imageSource.isLocalFile() ? m_imageSource.toLocalFile() : m_imageSource.path();
        element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(QStringLiteral("imageSource"), path));
    }
    // Empty lists get no child element, so a player without statistics and slides is written with
    // attributes alone.
    if (!m_stats.isEmpty())
        element.addChild(TSRecordXML::listElement(TSRecordXML::variantList(m_stats), QStringLiteral("stats")));
    if (!m_slides.isEmpty())
        element.addChild(TSRecordXML::listElement(m_slides, QStringLiteral("slides")));
    return element;
}

void TSPlayer::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // The class names must be registered before the lists below are read, since their items are
    // created by class name. Repeated calls cost little because the work is done once.
    TSRegisterSportDataClasses();
    const TSXMLElement element = TSXMLReading::requireElement(node, className());
    TSRecordXML::readStringKeys(*this, element, properties());
    const QString imageSource = TSXMLReading::attributeText(element, QStringLiteral("imageSource"));
    // setImageSource would replace the photo even for an empty location, so it is skipped here and
    // a new player keeps the guest image.
    if (!imageSource.isEmpty())
        setImageSource(QUrl::fromLocalFile(imageSource));
    // Each list replaces what the player held, so a later child of the same name wins over an
    // earlier one. The result tells the visitor whether the name was handled here.
    TSXMLReading::visitChildren(this, element, [this](const QString& ivarName, const TSXMLElement& child) {
        if (ivarName == QLatin1String("stats")) {
            setStats(TSRecordXML::objectsOfClass<TSPlayerStatistic>(TSRecordXML::readList(child)));
            return true;
        }
        if (ivarName == QLatin1String("slides")) {
            setSlides(TSRecordXML::readList(child));
            return true;
        }
        return false;
    });
}
