/*
 * Keeps the players document in step with its file and the live data link, edits its teams, groups
 * and players with undo, and puts player cards on the output. A file path leads to an opened or a
 * newly made document, which setDocument() installs. A live update supplies missing game data or
 * is merged into what the document has, and in baseball the groups' player lists follow. To show a
 * card, a copy of its template slide is filled from the matching player and rendered;
 * m_currentSlide remembers that copy so that the next card or clear() can take it off.
 */
#include "PlayerController.h"

#include "GameData.h"
#include "GroupData.h"
#include "PlayerCardOutput.h"
#include "PlayerLiveDataLink.h"
#include "PlayerTemplateController.h"
#include "PlayersDocument.h"
#include "SportDataClasses.h"
#include "TSDisplaySlide.h"
#include "TSAtomicFile.h"
#include "TSDocumentController.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSOutputFunctions.h"
#include "TSPresentationDocument.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TeamData.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <functional>
#include <limits>

Q_LOGGING_CATEGORY(lcPlayers, "players.controller")

namespace {

// show() renders on this layer, and show() and clear() remove from it, so these calls must name
// the same one.
constexpr int kPropsLayer = 3;
// bindText() writes this text into the element and also names it in the dynamic properties; both
// must stay the same string.
const QString kToken = QStringLiteral("TStokenTS");

// Joins two separately localized words in a fixed order; with the defaults, TS_NEW and TS_TEAM
// give "New Team".
QString composed(const char* first, const char* firstDefault, const char* second, const char* secondDefault)
{
    return TSLocalizedString(QString::fromLatin1(first), QString(), QString::fromLatin1(firstDefault)) + QLatin1Char(' ')
        + TSLocalizedString(QString::fromLatin1(second), QString(), QString::fromLatin1(secondDefault));
}

TSDocumentController& documentController()
{
    TSDocumentController& controller = TSDocumentController::sharedDocumentController();
    // The document type is registered on first use, so code that opens or makes a players document
    // gets the controller from here.
    if (!controller.isKnownType(PlayersDocumentType))
        PlayersDocument::registerDocumentType(controller);
    return controller;
}

// Tests the stored type, not whether a conversion is possible: a QVariant holding the number 12 is
// not text.
bool isText(const QVariant& value) { return value.metaType().id() == QMetaType::QString; }

// A list of the players document (teams, groups, a team's players) edited
// with undo: an insertion's undo takes the same object out again, a
// removal's puts it back (where it was, or at the end); each registers its
// own inverse, so that Redo repeats the step.
template <typename T>
struct UndoableList {
    using List = QList<std::shared_ptr<T>>;
    // Weak, because undo actions hold copies of this struct; a strong pointer would let the
    // document's own undo manager keep the document alive.
    std::weak_ptr<TSDocument> document;
    std::function<List()> get;
    std::function<void(const List&)> set;

    TSUndoManager* undoManager() const
    {
        const std::shared_ptr<TSDocument> owner = document.lock();
        return owner ? owner->undoManager() : nullptr;
    }

    void insert(const std::shared_ptr<T>& item, qsizetype index, bool putBackAtEnd = false) const
    {
        // Without an undo manager the list still changes, but the step cannot be undone. The
        // action captures a copy of this struct and a shared pointer to the item, so the object
        // lives on while it is out of the list.
        if (TSUndoManager* undo = undoManager())
            undo->registerUndo(document.lock().get(), [list = *this, item, putBackAtEnd] { list.remove(item, putBackAtEnd); });
        List items = get();
        // The index can lie past the end, when the list has shrunk since it was recorded or when
        // remove() asks for the end with the largest number; clamping turns both into an append.
        items.insert(std::clamp<qsizetype>(index, 0, items.size()), item);
        set(items);
    }

    // Nothing when item is not in the list.
    void remove(const std::shared_ptr<T>& item, bool putBackAtEnd = false) const
    {
        List items = get();
        // Shared pointers are compared, so this finds the same object and not one with equal
        // contents. The position is looked up anew because the list can change between an
        // insertion and its undo.
        const qsizetype index = items.indexOf(item);
        if (index < 0)
            return;
        if (TSUndoManager* undo = undoManager())
            undo->registerUndo(document.lock().get(), [list = *this, item, index, putBackAtEnd] {
                // Taking B out of A, B, C records index 1, and undo gives A, B, C again. With
                // putBackAtEnd the largest number is clamped to 2, the size of the remaining list,
                // and undo gives A, C, B.
                list.insert(item, putBackAtEnd ? std::numeric_limits<qsizetype>::max() : index, putBackAtEnd);
            });
        items.removeAt(index);
        set(items);
    }
};

// The list that owner keeps under get and set (a game's teams, a team's players).
template <typename T, typename Owner>
UndoableList<T> listOf(const std::shared_ptr<PlayersDocument>& document, const std::shared_ptr<Owner>& owner,
                       QList<std::shared_ptr<T>> (Owner::*get)() const, void (Owner::*set)(const QList<std::shared_ptr<T>>&))
{
    // Undo actions keep these functions, so the owner is held weakly. Once it is gone, get returns
    // an empty list and set does nothing, and a late remove() finds no item.
    const std::weak_ptr<Owner> weak = owner;
    return {document,
            [weak, get] {
                const auto kept = weak.lock();
                return kept ? (kept.get()->*get)() : QList<std::shared_ptr<T>>();
            },
            [weak, set](const QList<std::shared_ptr<T>>& items) {
                if (const auto kept = weak.lock())
                    (kept.get()->*set)(items);
            }};
}

UndoableList<GroupData> groupsOf(const std::shared_ptr<PlayersDocument>& document)
{
    const std::weak_ptr<PlayersDocument> weak = document;
    return {document,
            [weak] {
                // A document without a group list reads as an empty one here.
                const auto owner = weak.lock();
                return owner ? owner->groupData().value_or(QList<std::shared_ptr<GroupData>>())
                             : QList<std::shared_ptr<GroupData>>();
            },
            [weak](const QList<std::shared_ptr<GroupData>>& groups) {
                if (const auto owner = weak.lock())
                    owner->setGroupData(groups);
            }};
}


// The integer player identifiers of a baseball team's list ("batters",
// "pitchers") as decimal texts; none when the team has no such list.
std::optional<QStringList> identifierList(const TeamData& team, const QString& key)
{
    // A missing list gives nullopt and an empty list gives an empty result: updateGroupPlayers()
    // leaves the group alone for the first and empties it for the second.
    const QVariant value = team.valueForKey(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    QStringList ids;
    // Player identifiers are compared as text, so the integer 42 becomes "42"; an item that does
    // not convert to a number becomes "0".
    for (const QVariant& item : value.toList())
        ids.append(QString::number(item.toLongLong()));
    return ids;
}

} // namespace

PlayerController::PlayerController() = default;

PlayerController::~PlayerController() = default;

void PlayerController::registerKeys(TSKeyRegistrar<PlayerController>& keys)
{
    // Notification is manual for this key because setDocument() sends the will-change and
    // did-change calls itself, and only when the document differs.
    keys.key(QStringLiteral("document"), &PlayerController::document, &PlayerController::setDocument)
        .manualNotification(QStringLiteral("document"));
}

QStringList PlayerController::playerKeys() { return PlayerData().propertyKeys(); }

// Asked anew on each use, so an output set with PlayerCardOutput::setShared() takes effect at the
// next call.
PlayerCardOutput& PlayerController::output() const { return *PlayerCardOutput::shared(); }

void PlayerController::setTemplateController(const std::weak_ptr<PlayerTemplateController>& controller)
{
    m_templateController = controller;
}

// ---- the document

void PlayerController::setDocument(const std::shared_ptr<PlayersDocument>& document)
{
    if (m_document == document)
        return;
    willChangeValueForKey(QStringLiteral("document"));
    if (m_document) {
        // The old document leaves the document controller before it is replaced. Without a shared
        // controller there is nothing to remove it from.
        if (TSDocumentController* controller = TSDocumentController::existingSharedController())
            controller->removeDocument(m_document);
    }
    m_document = document;
    didChangeValueForKey(QStringLiteral("document"));
}

void PlayerController::setDocumentFilePath(const std::optional<QString>& path)
{
    m_documentFilePath = path;
    // A missing path is stored too, but the current document stays in use.
    if (!path)
        return;
    // A file that fails to open, or that opens as another kind of document, leads to a new
    // document; the error text goes along as the reason for setting the file aside.
    documentController().openDocumentWithContentsOfURL(
        *path, false, [this](std::shared_ptr<TSDocument> document, bool, const TSError& error) {
            if (auto players = std::dynamic_pointer_cast<PlayersDocument>(document))
                setDocument(players);
            else
                createNewDocument(error.localizedDescription());
        });
}

// Returns null when no document could be made or it is not a PlayersDocument; the callers then
// keep the current one.
std::shared_ptr<PlayersDocument> PlayerController::makeUntitledDocument() const
{
    TSError error;
    std::shared_ptr<TSDocument> document = documentController().makeUntitledDocumentOfType(PlayersDocumentType, &error);
    return std::dynamic_pointer_cast<PlayersDocument>(document);
}

void PlayerController::createNewDocument(const QString& reason)
{
    const std::shared_ptr<PlayerLiveDataLink> live = liveDataController();
    // Polling pauses during the exchange and resumes at the end only if data is enabled, even when
    // no new document could be made.
    if (live)
        live->stopPolling();
    if (std::shared_ptr<PlayersDocument> document = makeUntitledDocument(); document && m_documentFilePath) {
        const QString path = *m_documentFilePath;
        // A file that exists but could not be opened is never written over:
        // it is set aside first, and the new document takes its place.
        bool writable = true;
        if (QFileInfo::exists(path) && TSAtomicFile::setAsideUnreadableFile(path, reason).isEmpty()) {
            qCWarning(lcPlayers, "%s cannot be opened nor set aside; a new document is used without a file",
                      qPrintable(path));
            writable = false;
        }
        if (writable) {
            // Only a saved document joins the document controller. After a failed save it is still
            // installed below, so the module has a document to work with.
            TSError error;
            if (document->saveToURL(path, PlayersDocumentType, &error))
                documentController().addDocument(document);
            else
                qCWarning(lcPlayers, "Could not save %s: %s", qPrintable(path), qPrintable(error.localizedDescription()));
        }
        setDocument(document);
    }
    if (live && live->dataEnabled())
        live->startPolling();
}

void PlayerController::createNewDocument(const std::function<void()>& showOptions)
{
    if (const std::shared_ptr<PlayerLiveDataLink> live = liveDataController())
        live->stopPolling();
    // Without a path the current document stays and showOptions is not called.
    if (!m_documentFilePath)
        return;
    if (std::shared_ptr<PlayersDocument> document = makeUntitledDocument()) {
        // The operator asked for a new document in place of the current one.
        TSError error;
        if (document->saveToURL(*m_documentFilePath, PlayersDocumentType, &error))
            documentController().addDocument(document);
        else
            qCWarning(lcPlayers, "Could not save %s: %s", qPrintable(*m_documentFilePath),
                      qPrintable(error.localizedDescription()));
        setDocument(document);
    }
    if (showOptions)
        showOptions();
}

// ---- live data

void PlayerController::setLiveDataController(const std::shared_ptr<PlayerLiveDataLink>& controller)
{
    // The old link's observation ends first, so that its updates no longer arrive here.
    m_liveDataObservation.invalidate();
    m_liveDataController = controller;
    if (!controller)
        return;
    m_liveDataObservation = controller->observeLastUpdateDateString([this] { liveDataDidUpdate(); });
    // An import that finished before the observation began sends no notice, so its data is taken
    // up at once.
    liveDataDidUpdate();
}

void PlayerController::liveDataDidUpdate()
{
    const std::shared_ptr<PlayerLiveDataLink> live = liveDataController();
    if (!live)
        return;
    const std::shared_ptr<GameData> liveGame = live->gameData();
    if (!liveGame || !m_document)
        return;
    const std::shared_ptr<GameData> own = m_document->gameData();
    if (!own) {
        // A document without game data takes the link's own object, not a copy. Later updates that
        // bring the same object stop at the identity check below, as there is nothing to merge.
        m_document->setGameData(liveGame);
        m_document->setDatalinkURL(live->dataURL());
        m_document->setDatalinkType(live->dataType());
        return;
    }
    if (own == liveGame)
        return;
    own->updateFrom(*liveGame);
    // Must follow the merge, because the groups' player lists are read from the updated teams.
    refreshGroups(own);
    m_document->updateChangeCount(TSDocumentChangeType::ChangeDone);
}

// ---- data source

QList<std::shared_ptr<TeamData>> PlayerController::teams() const
{
    if (!m_document || !m_document->gameData())
        return {};
    return m_document->gameData()->teams();
}

std::optional<QList<std::shared_ptr<TSDisplaySlide>>> PlayerController::templates() const
{
    const std::shared_ptr<PlayerTemplateController> controller = templateController();
    if (!controller)
        return std::nullopt;
    const std::shared_ptr<TSPresentationDocument> document = controller->document();
    if (!document)
        return std::nullopt;
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    for (const auto& slide : document->allSlides()) {
        // One null slide voids the whole result, so templateSlide() can use the slides without
        // testing them.
        if (!slide)
            return std::nullopt;
        slides.append(slide);
    }
    return slides;
}

// Reading can write: a team with no group in the document gets three default groups, which are
// appended to the document's list and counted as a change, but not as an undo step. The next call
// finds them there. A team whose last group was deleted gets the defaults again in the same way.
QList<std::shared_ptr<GroupData>> PlayerController::groups(const std::shared_ptr<TeamData>& team)
{
    if (!team)
        return {};
    QList<std::shared_ptr<GroupData>> found;
    if (m_document) {
        for (const auto& group : m_document->groupData().value_or(QList<std::shared_ptr<GroupData>>())) {
            if (group->teamID() && *group->teamID() == team->dataID())
                found.append(group);
        }
    }
    if (!found.isEmpty())
        return found;
    const QList<std::shared_ptr<GroupData>> defaults = defaultGroups(team);
    if (m_document) {
        QList<std::shared_ptr<GroupData>> all = m_document->groupData().value_or(QList<std::shared_ptr<GroupData>>());
        all.append(defaults);
        m_document->setGroupData(all);
        m_document->updateChangeCount(TSDocumentChangeType::ChangeDone);
    }
    return defaults;
}

// Makes the groups without storing them; groups() does that. All Players takes the team's present
// roster. In baseball the other two are filled from the team's identifier lists, while in other
// sports Offense and Defense are given no players here.
QList<std::shared_ptr<GroupData>> PlayerController::defaultGroups(const std::shared_ptr<TeamData>& team) const
{
    const QString teamID = team->dataID();
    auto all = std::make_shared<GroupData>(TSLocalizedString(QStringLiteral("TS_ALL_PLAYERS"), QString(),
                                                             QStringLiteral("All Players")),
                                           teamID, GroupType::AllPlayers);
    QStringList ids;
    for (const auto& player : team->players())
        ids.append(player->id());
    all->setPlayerIDs(ids);
    all->setAllPlayers(true);
    QList<std::shared_ptr<GroupData>> groups{all};
    if (m_sportMode == TSSportMode::Baseball) {
        auto batters = std::make_shared<GroupData>(
            TSLocalizedString(QStringLiteral("TS_BATTERS"), QString(), QStringLiteral("Batters")), teamID,
            GroupType::Offense);
        auto pitchers = std::make_shared<GroupData>(
            TSLocalizedString(QStringLiteral("TS_PITCHERS"), QString(), QStringLiteral("Pitchers")), teamID,
            GroupType::Defense);
        updateGroupPlayers(batters, team);
        updateGroupPlayers(pitchers, team);
        groups << batters << pitchers;
    } else {
        groups << std::make_shared<GroupData>(
            TSLocalizedString(QStringLiteral("TS_OFFENSE"), QString(), QStringLiteral("Offense")), teamID,
            GroupType::Offense);
        groups << std::make_shared<GroupData>(
            TSLocalizedString(QStringLiteral("TS_DEFENSE"), QString(), QStringLiteral("Defense")), teamID,
            GroupType::Defense);
    }
    return groups;
}

// Sets the group's players from the team by group type: the whole roster for AllPlayers, the
// "batters" list for Offense, the "pitchers" list for Defense. Groups of other types are left as
// they are.
void PlayerController::updateGroupPlayers(const std::shared_ptr<GroupData>& group, const std::shared_ptr<TeamData>& team)
{
    if (!group || !team)
        return;
    std::optional<QStringList> ids;
    switch (group->type()) {
    case GroupType::AllPlayers: {
        QStringList all;
        for (const auto& player : team->players())
            all.append(player->id());
        group->setPlayerIDs(all);
        return;
    }
    case GroupType::Offense:
        ids = identifierList(*team, QStringLiteral("batters"));
        break;
    case GroupType::Defense:
        ids = identifierList(*team, QStringLiteral("pitchers"));
        break;
    default:
        return;
    }
    // Written only when the list differs, order included, so an update without news does not touch
    // the group.
    if (ids && *ids != group->playerIDs())
        group->setPlayerIDs(*ids);
}

void PlayerController::refreshGroups(const std::shared_ptr<GameData>& game)
{
    if (m_sportMode != TSSportMode::Baseball || !game)
        return;
    for (const auto& team : game->teams()) {
        // Going through groups() also creates the default groups of a team that has none, so a
        // live update can add groups to the document.
        for (const auto& group : groups(team))
            updateGroupPlayers(group, team);
    }
}

// ---- edits

std::shared_ptr<PlayerData> PlayerController::makePlayer(TSSportMode mode) const
{
    std::shared_ptr<PlayerData> player = SportDataClasses::makePlayerData(mode);
    if (m_document)
        player->setDocument(std::weak_ptr<TSDocument>(m_document));
    return player;
}

std::shared_ptr<GameData> PlayerController::makeGameData(TSSportMode mode) { return SportDataClasses::makeGameData(mode); }

std::shared_ptr<TeamData> PlayerController::newTeam()
{
    if (!m_document)
        return nullptr;
    // Made outside undo: undoing the new team takes the team out but leaves the game data in the
    // document.
    if (!m_document->gameData())
        m_document->setGameData(makeGameData(m_sportMode));
    const std::shared_ptr<GameData> game = m_document->gameData();
    auto team = std::make_shared<TeamData>();
    team->setTeam_name(composed("TS_NEW", "New", "TS_TEAM", "Team"));
    listOf(m_document, game, &GameData::teams, &GameData::setTeams).insert(team, game->teams().size());
    team->setDocument(std::weak_ptr<TSDocument>(m_document));
    return team;
}

std::shared_ptr<GroupData> PlayerController::newGroup(const std::shared_ptr<TeamData>& team)
{
    if (!m_document)
        return nullptr;
    // The list must exist before the insertion, because the size read below dereferences the
    // optional.
    if (!m_document->groupData())
        m_document->setGroupData(QList<std::shared_ptr<GroupData>>());
    auto group = std::make_shared<GroupData>();
    group->setName(composed("TS_NEW", "New", "TS_GROUP", "Group"));
    group->setIsOpen(true);
    if (team)
        group->setTeamID(team->dataID());
    groupsOf(m_document).insert(group, m_document->groupData()->size());
    group->setDocument(std::weak_ptr<TSDocument>(m_document));
    return group;
}

void PlayerController::deleteGroup(const std::shared_ptr<GroupData>& group)
{
    if (!m_document || !group)
        return;
    // Undo puts the group back at the end of the list.
    groupsOf(m_document).remove(group, true);
}

std::shared_ptr<PlayerData> PlayerController::newPlayer(const std::shared_ptr<TeamData>& team)
{
    if (!m_document || !team)
        return nullptr;
    std::shared_ptr<PlayerData> player = makePlayer(m_sportMode);
    // The current size as index appends the player; with 9 players the new one gets index 9, and
    // redo puts it back there.
    listOf(m_document, team, &TeamData::players, &TeamData::setPlayers).insert(player, team->players().size());
    return player;
}

// ---- player cards

std::shared_ptr<TSDisplaySlide> PlayerController::templateSlide(const std::optional<QString>& id) const
{
    if (!id)
        return nullptr;
    const std::optional<QList<std::shared_ptr<TSDisplaySlide>>> slides = templates();
    if (!slides)
        return nullptr;
    for (const auto& slide : *slides) {
        if (slide->UUID() == *id) {
            // Cards are filled in a copy so that the template stays unchanged. The copy carries
            // the template's UUID because clear() compares the shown slide's UUID with the card's
            // template ID.
            std::shared_ptr<TSDisplaySlide> copy = slide->copy();
            copy->setUUID(*id);
            return copy;
        }
    }
    return nullptr;
}

std::shared_ptr<PlayerData> PlayerController::player(const PlayerCard& card) const
{
    if (!card.playerID || !card.teamID)
        return nullptr;
    for (const auto& team : teams()) {
        if (team->dataID() != *card.teamID)
            continue;
        for (const auto& player : team->players()) {
            if (player->id() == *card.playerID)
                return player;
        }
        // Only the first team with the card's team ID is searched; a player with the same ID in
        // another team is not taken.
        return nullptr;
    }
    return nullptr;
}

void PlayerController::bindText(const std::shared_ptr<TSTextElement>& element, const std::shared_ptr<RootData>& object,
                                const QString& key)
{
    if (!element || !object)
        return;
    // The element is given the object and the key rather than the present value, so the output can
    // follow later changes.
    element->setDynamicProperties({QVariantMap{
        {QStringLiteral("object"), QVariant::fromValue(object)},
        {QStringLiteral("token"), kToken},
        {QStringLiteral("key"), key},
    }});
    TSAttributedString storage = element->textStorage();
    // The token replaces the whole text, whatever its length. The text is edited in a local
    // variable and must be set back to take effect.
    storage.replaceCharacters(TSTextRange{0, storage.length()}, kToken);
    element->setTextStorage(storage);
}

void PlayerController::fillElement(const std::shared_ptr<TSDisplayElement>& element,
                                   const std::shared_ptr<PlayerData>& player, bool asText)
{
    if (!element || !player)
        return;
    if (auto text = std::dynamic_pointer_cast<TSTextElement>(element)) {
        // The stored display name chooses the value: first a player property of that name, then,
        // for a name made of "stats." and a key, that property of the player's stats. Without a
        // match, or when the value is not text, the element keeps its template text.
        const QString name = text->storedDisplayName();
        if (name.isEmpty())
            return;
        for (const QString& key : player->propertyKeys()) {
            if (name != key)
                continue;
            const QVariant value = player->valueForKey(key);
            if (isText(value)) {
                if (asText)
                    text->replaceTextContentsWithString(value.toString());
                else
                    bindText(text, player, key);
            }
            return;
        }
        const std::shared_ptr<RootData> stats = player->stats();
        if (!stats)
            return;
        for (const QString& key : stats->propertyKeys()) {
            if (name != QStringLiteral("stats.") + key)
                continue;
            const QVariant value = stats->valueForKey(key);
            if (isText(value)) {
                if (asText)
                    text->replaceTextContentsWithString(value.toString());
                else
                    bindText(text, stats, key);
            }
            return;
        }
        return;
    }
    if (auto image = std::dynamic_pointer_cast<TSImageElement>(element)) {
        // Among image elements only the one named for the player's photo is filled; without a path
        // held as text it keeps the template's image.
        if (image->storedDisplayName() != QLatin1String("photo_file_path"))
            return;
        const QVariant path = player->valueForKey(QStringLiteral("photo_file_path"));
        if (isText(path))
            image->setSource(QUrl::fromLocalFile(path.toString()));
    }
}

void PlayerController::show(const PlayerCard& card)
{
    // Without a template nothing changes, and a card already shown stays up.
    const std::shared_ptr<TSDisplaySlide> slide = templateSlide(card.templateID);
    if (!slide)
        return;
    // A copy with transition type -1 takes the template document's transition, if there is one;
    // other slides keep their own.
    if (slide->transitionObject() && slide->transitionObject()->transitionType() == -1) {
        if (const std::shared_ptr<PlayerTemplateController> controller = templateController()) {
            if (const std::shared_ptr<TSPresentationDocument> document = controller->document();
                document && document->transitionObject())
                slide->setTemporaryTransitionObject(document->transitionObject());
        }
    }
    // Must come before m_currentSlide is replaced, since the old slide itself is needed to find
    // its renderer.
    if (m_currentSlide)
        output().removeSlide(m_currentSlide, kPropsLayer);
    m_currentSlide = slide;
    // Values and triggers are bound before the slide is rendered. When no player matches, the card
    // goes out with its template content.
    if (const std::shared_ptr<PlayerData> found = player(card)) {
        for (const auto& element : slide->allSlideElements())
            fillElement(element, found, false);
    }
    if (m_triggerDelegate) {
        for (const auto& element : slide->displayElements()) {
            if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
                m_triggerDelegate->bindElement(shape);
        }
    }
    output().renderSlide(slide, kPropsLayer);
}

void PlayerController::clear(const std::optional<PlayerCard>& card)
{
    // No card has been shown from here, so there is no single slide to remove and the props are
    // cleared as a whole.
    if (!m_currentSlide) {
        output().clearProps();
        return;
    }
    const std::optional<QString> templateID = card ? card->templateID : std::nullopt;
    const QString uuid = m_currentSlide->UUID();
    // A null UUID counts as no template and so equals a missing card or template ID. On a match
    // just this slide is removed; if the shown slide has "A" and the card names "B", the props are
    // cleared instead.
    const std::optional<QString> current = uuid.isNull() ? std::nullopt : std::optional<QString>(uuid);
    if (current == templateID)
        output().removeSlide(m_currentSlide, kPropsLayer);
    else
        output().clearProps();
}

// Fills its own copy with plain text instead of bindings and leaves m_currentSlide and the layer
// alone. A result of nullopt means that the template was not found, a null image that drawSlide()
// had no renderer.
std::optional<QImage> PlayerController::previewCard(const PlayerCard& card)
{
    const std::shared_ptr<TSDisplaySlide> slide = templateSlide(card.templateID);
    if (!slide)
        return std::nullopt;
    if (const std::shared_ptr<PlayerData> found = player(card)) {
        for (const auto& element : slide->allSlideElements())
            fillElement(element, found, true);
    }
    return output().drawSlide(slide, OutputDocumentSize());
}
