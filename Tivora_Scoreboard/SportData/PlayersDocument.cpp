/*
 * Keeps one game record, an optional list of groups and the data link settings, and converts them
 * to and from an XML file. Saving builds an element tree and serializes it; reading parses the
 * bytes, checks that the root looks like a players document and then fills the members through the
 * same setters that editing uses. Those setters also hand the records a weak link back to the
 * document. Undo registration is suspended while a tree is read, and the sport classes have to be
 * registered before groups are written or read.
 */
#include "PlayersDocument.h"

#include "GameData.h"
#include "GroupData.h"
#include "SportDataClasses.h"
#include "SportDataRegistration.h"
#include "TSDocumentController.h"
#include "TSXMLCollections.h"
#include "TeamData.h"
#include "TSXMLDocument.h"

#include <QDebug>

namespace {

// These names are written as the ivar attribute and compared again on reading, so changing one
// makes the matching part of existing files go unrecognized.
const QString kGameDataIvar = QStringLiteral("gameData");
const QString kGroupDataIvar = QStringLiteral("groupData");

// The game record class by its element name: a sport's own class when the
// sport's family makes it, else the plain GameData.
std::shared_ptr<GameData> makeGameForElementName(const QString& name)
{
    static const QList<std::pair<QString, TSSportMode>> sports = {
        {QStringLiteral("Tivora_Scoreboard.BaseballGameData"), TSSportMode::Baseball},
        {QStringLiteral("Tivora_Scoreboard.BasketballGameData"), TSSportMode::Basketball},
        {QStringLiteral("Tivora_Scoreboard.FootballGameData"), TSSportMode::Football},
        {QStringLiteral("Tivora_Scoreboard.SoccerGameData"), TSSportMode::Soccer},
        {QStringLiteral("Tivora_Scoreboard.LacrosseGameData"), TSSportMode::Lacrosse},
        {QStringLiteral("Tivora_Scoreboard.VolleyballGameData"), TSSportMode::Volleyball},
    };
    for (const auto& [sportName, mode] : sports) {
        if (sportName != name)
            continue;
        // The factory's result is used only if its class name equals the element name; a null or a
        // different class falls through to the plain record. The function therefore never returns
        // null, and the reader uses the result without a check.
        if (std::shared_ptr<GameData> game = SportDataClasses::makeGameData(mode);
            game && game->qualifiedClassName() == name)
            return game;
    }
    qInfo().noquote() << "*** CustomData object deserialized in PlayerDocument. This is likely an error due to "
                         "missing `elementName`";
    return std::make_shared<GameData>();
}

} // namespace

// Registration is also requested by registerDocumentType, tsXMLElement and
// deserializeWithTSXMLNode, so it has to tolerate repeated calls.
PlayersDocument::PlayersDocument() { TSRegisterSportDataClasses(); }

PlayersDocument::~PlayersDocument() = default;

void PlayersDocument::registerKeys(TSKeyRegistrar<PlayersDocument>& keys)
{
    keys.key(QStringLiteral("gameData"), &PlayersDocument::gameData, &PlayersDocument::setGameData)
        .variantKey(
            QStringLiteral("groupData"),
            [](const PlayersDocument& self) {
                // No list and an empty list are kept apart: the first reads as an invalid
                // QVariant, the second as a list with no items.
                if (!self.m_groupData)
                    return QVariant();
                QVariantList list;
                for (const auto& group : *self.m_groupData)
                    list.append(QVariant::fromValue(group));
                return QVariant(list);
            },
            [](PlayersDocument& self, const QVariant& value) {
                if (!value.isValid() || value.isNull()) {
                    self.setGroupData(std::nullopt);
                    return;
                }
                QList<std::shared_ptr<GroupData>> groups;
                // Items that are not groups are skipped here one by one, whereas reading from XML
                // drops the whole list for a single one.
                for (const QVariant& item : value.toList()) {
                    if (auto group = TSXMLObjectCast<GroupData>(item))
                        groups.append(group);
                }
                self.setGroupData(groups);
            })
        .variantKey(
            QStringLiteral("datalinkURL"),
            [](const PlayersDocument& self) { return self.m_datalinkURL ? QVariant(*self.m_datalinkURL) : QVariant(); },
            [](PlayersDocument& self, const QVariant& value) {
                // Anything that does not give a valid URL clears the link, and that includes an
                // empty URL, which QUrl counts as invalid.
                if (value.isValid() && value.canConvert<QUrl>() && value.toUrl().isValid())
                    self.setDatalinkURL(value.toUrl());
                else
                    self.setDatalinkURL(std::nullopt);
            })
        .key(QStringLiteral("datalinkType"), &PlayersDocument::datalinkType, &PlayersDocument::setDatalinkType);
}

// The factory uses make_shared because weakSelf needs a shared owner to return a usable link.
void PlayersDocument::registerDocumentType(TSDocumentController& controller)
{
    TSRegisterSportDataClasses();
    controller.registerDocumentType(PlayersDocumentType, {PlayersDocumentExtension},
                                    [] { return std::make_shared<PlayersDocument>(); });
}

std::weak_ptr<TSDocument> PlayersDocument::weakSelf()
{
    // Made by make_shared everywhere; a document on the stack has no weak self.
    return weak_from_this();
}

// The undo step is registered before the change, while m_gameData still holds the old record.
// Undoing calls this setter again, which registers the opposite step and so provides redo.
void PlayersDocument::setGameData(const std::shared_ptr<GameData>& gameData)
{
    if (TSUndoManager* undo = undoManager()) {
        const std::shared_ptr<GameData> previous = m_gameData;
        // The step holds the document weakly, so a waiting undo step does not keep it alive; once
        // the document is gone the step does nothing.
        std::weak_ptr<TSDocument> weak = weakSelf();
        undo->registerUndo(this, [weak, previous] {
            if (auto document = std::dynamic_pointer_cast<PlayersDocument>(weak.lock()))
                document->setGameData(previous);
        });
    }
    changeValueForKey(QStringLiteral("gameData"), m_gameData, gameData);
    if (m_gameData)
        m_gameData->setDocument(weakSelf());
}

// Null entries are dropped first, because the loop below and tsXMLElement use each group without a
// check. A list holding only nulls becomes an empty list, not an unset one.
void PlayersDocument::setGroupData(const std::optional<QList<std::shared_ptr<GroupData>>>& groups)
{
    std::optional<QList<std::shared_ptr<GroupData>>> kept;
    if (groups) {
        kept.emplace();
        for (const auto& group : *groups) {
            if (group)
                kept->append(group);
        }
    }
    willChangeValueForKey(QStringLiteral("groupData"));
    m_groupData = kept;
    didChangeValueForKey(QStringLiteral("groupData"));
    if (m_groupData) {
        for (const auto& group : *m_groupData)
            group->setDocument(weakSelf());
    }
}

void PlayersDocument::setDatalinkURL(const std::optional<QUrl>& url)
{
    changeValueForKey(QStringLiteral("datalinkURL"), m_datalinkURL, url);
}

void PlayersDocument::setDatalinkType(qint64 type) { changeValueForKey(QStringLiteral("datalinkType"), m_datalinkType, type); }

// A node that is not an element gives a new document with its defaults, never null.
std::shared_ptr<PlayersDocument> PlayersDocument::initWithTSXMLNode(const TSXMLNode& node)
{
    auto document = std::make_shared<PlayersDocument>();
    if (node.kind() == TSXMLNodeKind::Element)
        document->deserializeWithTSXMLNode(node);
    return document;
}

// The element name of the game child carries its class and the ivar attribute carries its role;
// deserializeWithTSXMLNode needs both to rebuild the record.
TSXMLElement PlayersDocument::tsXMLElement() const
{
    TSRegisterSportDataClasses(); // groups are written through the class registry
    TSXMLElement element(tsXMLClassName());
    // Written even for an empty document, which lets readFromData recognize such a file by this
    // attribute alone.
    element.addAttribute(TSXMLAttributes::tsAttributeWithNameIntegerValue(QStringLiteral("datalinkType"), m_datalinkType));
    if (m_datalinkURL)
        element.addAttribute(TSXMLAttributes::tsAttributeWithNameStringValue(
            QStringLiteral("datalinkURL"), m_datalinkURL->toString(QUrl::FullyEncoded)));
    if (m_gameData) {
        TSXMLElement game = m_gameData->tsXMLElement();
        game.addAttribute(TSXMLNode::attributeWithName(TSXMLNames::ivarName, kGameDataIvar));
        element.addChild(game);
    }
    // An unset list writes no element, while an empty list writes an element without items, so the
    // difference survives saving.
    if (m_groupData) {
        QVariantList groups;
        for (const auto& group : *m_groupData)
            groups.append(QVariant::fromValue(group));
        element.addChild(SportDataXML::listElement(groups, kGroupDataIvar));
    }
    return element;
}

// Parts missing from the element leave the current values alone, so reading into a document
// already in use does not reset it first.
void PlayersDocument::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    TSRegisterSportDataClasses();
    TSUndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    // The destructor turns undo registration back on at every exit, including when the list reader
    // throws. A plain call at the end would be skipped then and leave undo off.
    struct Resume {
        TSUndoManager* undo;
        ~Resume()
        {
            if (undo)
                undo->enableUndoRegistration();
        }
    } resume{undo};

    if (const TSXMLNode attribute = element.attributeForName(QStringLiteral("datalinkType")); !attribute.isNull()) {
        // Only 0, 1 and 2 are accepted; for "3" or text that is no number the current type stays.
        if (const std::optional<qint64> type = SportDataText::wholeNumber(attribute.stringValue());
            type && *type >= 0 && *type <= 2)
            setDatalinkType(*type);
    }
    if (const TSXMLNode attribute = element.attributeForName(QStringLiteral("datalinkURL")); !attribute.isNull()) {
        // Strict parsing rejects malformed text instead of repairing it, which suits the fully
        // encoded form that tsXMLElement writes. An attribute that is present but empty or invalid
        // clears the link.
        const QUrl url(attribute.stringValue(), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            setDatalinkURL(url);
        else
            setDatalinkURL(std::nullopt);
    }
    // Comments and other non-element nodes are passed over (as in the records),
    // so a hand-edited file keeps its teams and groups.
    for (const TSXMLElement& child : element.childElements()) {
        const TSXMLNode ivar = child.attributeForName(TSXMLNames::ivarName);
        if (ivar.isNull())
            continue;
        const QString name = ivar.stringValue();
        if (name == kGameDataIvar) {
            std::shared_ptr<GameData> game = makeGameForElementName(child.name());
            // The record is filled before it is set, so observers of gameData see it complete.
            game->deserializeWithTSXMLNode(child);
            setGameData(game);
        } else if (name == kGroupDataIvar) {
            const QVariantList items = TSXMLCollections::arrayWithTSXMLNode(child);
            QList<std::shared_ptr<GroupData>> groups;
            // One foreign item discards the list: two groups and one other object leave groupData
            // unset, not a list of two.
            bool allGroups = true;
            for (const QVariant& item : items) {
                if (auto group = TSXMLObjectCast<GroupData>(item))
                    groups.append(group);
                else
                    allGroups = false;
            }
            if (allGroups)
                setGroupData(groups);
            else
                setGroupData(std::nullopt);
        }
    }
}

QByteArray PlayersDocument::dataOfType(const QString& typeName, TSError* error) const
{
    // The error pointer may be null, so it is tested before use; the empty result marks the
    // failure either way.
    if (typeName != PlayersDocumentType) {
        if (error)
            *error = TSError(PlayersDocumentErrorDomain, qint64(PlayersDocumentError::InvalidTypeName));
        return QByteArray();
    }
    TSXMLDocument document(tsXMLElement());
    document.setVersion(QStringLiteral("1.0"));
    document.setCharacterEncoding(QStringLiteral("utf-8"));
    document.setStandalone(true);
    return document.xmlDataWithOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement
                                       | TSXMLDocumentIncludeContentTypeDeclaration);
}

bool PlayersDocument::readFromData(const QByteArray& data, const QString& typeName, TSError* error)
{
    if (typeName != PlayersDocumentType)
        return true;
    auto fail = [error] {
        if (error)
            *error = TSError(PlayersDocumentErrorDomain, qint64(PlayersDocumentError::UnableToReadFromData));
        return false;
    };
    TSXMLError xmlError;
    const TSXMLDocument document = TSXMLDocument::initWithData(data, TSXMLNodeOptionsNone, &xmlError);
    if (document.isNull())
        return fail();
    const TSXMLElement root = document.rootElement();
    if (root.isNull())
        return true;
    // The root may have any name; a file that holds nothing of a players
    // document under another name (another kind of file) is not read as an
    // empty list of players.
    bool ours = root.name() == tsXMLClassName() || root.name() == tsXMLClassName().section(QLatin1Char('.'), -1)
                || !root.attributeForName(QStringLiteral("datalinkType")).isNull()
                || !root.attributeForName(QStringLiteral("datalinkURL")).isNull();
    // One child with a known ivar is enough, whatever the root is called. For the attributes above
    // presence alone counts: a root with datalinkType "9" is accepted, and the 9 is then ignored
    // during reading.
    for (const TSXMLElement& child : root.childElements()) {
        const QString ivar = TSXMLReading::attributeText(child, TSXMLNames::ivarName);
        ours = ours || ivar == kGameDataIvar || ivar == kGroupDataIvar;
    }
    if (!ours) {
        qWarning().noquote() << "Players document not readable: it holds" << root.name();
        return fail();
    }
    // A file naming a class the program does not know is refused (the list
    // reader throws); the document machinery keeps what the document held.
    try {
        deserializeWithTSXMLNode(root);
    } catch (const TSXMLException& exception) {
        qWarning().noquote() << "Players document not readable:" << exception.reason();
        return fail();
    }
    return true;
}
