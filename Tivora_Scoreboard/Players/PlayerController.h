#pragma once

#include "PlayerCard.h"
#include "PlayerProtocols.h"
#include "TSObject.h"
#include "TSSportMode.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GameData;
class GroupData;
class PlayerCardOutput;
class PlayerData;
class PlayerLiveDataLink;
class PlayerTemplateController;
class PlayersDocument;
class RootData;
class TSDisplayElement;
class TSDisplaySlide;
class TSTextElement;
class TeamData;

// Owns the players document of one sport screen: opens, creates and closes
// it, merges the live data link's updates into it, makes teams, groups and
// players with undo, keeps a team's default groups in step with the team,
// and puts player cards on the props layer. Main thread only.
class PlayerController : public TSObject, public PlayerDataSource, public std::enable_shared_from_this<PlayerController> {
    TS_OBJECT(PlayerController, TSObject)
public:
    PlayerController();
    ~PlayerController() override;

    // ---- state
    TSSportMode sportMode() const override { return m_sportMode; }
    void setSportMode(TSSportMode mode) { m_sportMode = mode; }
    TriggerDelegate* triggerDelegate() const { return m_triggerDelegate; }
    void setTriggerDelegate(TriggerDelegate* delegate) { m_triggerDelegate = delegate; }
    std::shared_ptr<PlayerTemplateController> templateController() const { return m_templateController.lock(); }
    void setTemplateController(const std::weak_ptr<PlayerTemplateController>& controller);
    std::shared_ptr<PlayerLiveDataLink> liveDataController() const { return m_liveDataController.lock(); }
    // Moves the observation of "lastUpdateDateString"; the current live data
    // is applied at once.
    void setLiveDataController(const std::shared_ptr<PlayerLiveDataLink>& controller);
    // Observable under "document"; setting closes the previous document.
    std::shared_ptr<PlayersDocument> document() const { return m_document; }
    void setDocument(const std::shared_ptr<PlayersDocument>& document);
    std::optional<QString> documentFilePath() const { return m_documentFilePath; }
    // Opens the file (without showing it), or makes a new document there.
    void setDocumentFilePath(const std::optional<QString>& path);
    std::shared_ptr<TSDisplaySlide> currentSlide() const { return m_currentSlide; }

    // ---- PlayerDataSource
    QList<std::shared_ptr<TeamData>> teams() const override;
    std::optional<QList<std::shared_ptr<TSDisplaySlide>>> templates() const override;
    QList<std::shared_ptr<GroupData>> groups(const std::shared_ptr<TeamData>& team) override;

    // ---- edits (undoable through the document's undo manager)
    std::shared_ptr<TeamData> newTeam();
    std::shared_ptr<GroupData> newGroup(const std::shared_ptr<TeamData>& team);
    std::shared_ptr<PlayerData> newPlayer(const std::shared_ptr<TeamData>& team);
    void deleteGroup(const std::shared_ptr<GroupData>& group);
    // The prompt's "New Document": a new document saved at the path, then
    // showOptions (the prompt's options page) is called.
    void createNewDocument(const std::function<void()>& showOptions);

    // ---- player cards
    void show(const PlayerCard& card);
    void clear(const std::optional<PlayerCard>& card);
    // The card's preview image, or none when the card has no template slide.
    std::optional<QImage> previewCard(const PlayerCard& card);
    std::shared_ptr<TSDisplaySlide> templateSlide(const std::optional<QString>& id) const;
    std::shared_ptr<PlayerData> player(const PlayerCard& card) const;
    void fillElement(const std::shared_ptr<TSDisplayElement>& element, const std::shared_ptr<PlayerData>& player,
                     bool asText);
    static void bindText(const std::shared_ptr<TSTextElement>& element, const std::shared_ptr<RootData>& object,
                         const QString& key);

    // ---- internals, open for the module's tests
    std::shared_ptr<PlayerData> makePlayer(TSSportMode mode) const;
    static std::shared_ptr<GameData> makeGameData(TSSportMode mode);
    QList<std::shared_ptr<GroupData>> defaultGroups(const std::shared_ptr<TeamData>& team) const;
    static void updateGroupPlayers(const std::shared_ptr<GroupData>& group, const std::shared_ptr<TeamData>& team);
    void refreshGroups(const std::shared_ptr<GameData>& game);
    void createNewDocument(const QString& reason = QString());
    void liveDataDidUpdate();

    // The player's key list, in the order cards try them.
    static QStringList playerKeys();

private:
    static void registerKeys(TSKeyRegistrar<PlayerController>& keys);
    // A new untitled players document, or null.
    std::shared_ptr<PlayersDocument> makeUntitledDocument() const;
    PlayerCardOutput& output() const;

    TSSportMode m_sportMode = TSSportMode::None;
    TriggerDelegate* m_triggerDelegate = nullptr;
    std::weak_ptr<PlayerTemplateController> m_templateController;
    std::weak_ptr<PlayerLiveDataLink> m_liveDataController;
    TSObservation m_liveDataObservation;
    std::shared_ptr<PlayersDocument> m_document;
    std::optional<QString> m_documentFilePath;
    std::shared_ptr<TSDisplaySlide> m_currentSlide;
};
