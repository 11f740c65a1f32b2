#pragma once

#include "TSSportMode.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class GroupData;
class PlayerData;
class QObject;
class TeamData;
class TSDisplaySlide;
class TSShapeElement;

// The players module's data questions, answered by the players controller
// for the players list and the inspector.
class PlayerDataSource {
public:
    virtual ~PlayerDataSource() = default;
    virtual TSSportMode sportMode() const = 0;
    // The teams of the document's game data; empty without either.
    virtual QList<std::shared_ptr<TeamData>> teams() const = 0;
    // The card template slides; none without a template document.
    virtual std::optional<QList<std::shared_ptr<TSDisplaySlide>>> templates() const = 0;
    // The team's groups; a team without any gets its default groups.
    virtual QList<std::shared_ptr<GroupData>> groups(const std::shared_ptr<TeamData>& team) = 0;
};

// What the panes of the players module ask of the module view.
class PlayerUIDelegate {
public:
    virtual ~PlayerUIDelegate() = default;
    virtual void editTemplates(QObject* sender) = 0;
    virtual void hideInspector() = 0;
    virtual void showInspector() = 0;
    virtual std::shared_ptr<PlayerData> newPlayer(const std::shared_ptr<TeamData>& team) = 0;
    virtual std::shared_ptr<GroupData> newGroup(const std::shared_ptr<TeamData>& team) = 0;
    virtual std::shared_ptr<TeamData> newTeam() = 0;
    virtual void deleteGroup(const std::shared_ptr<GroupData>& group) = 0;
    virtual void updatePlayerCard() = 0;
};

// The card presenter's show and clear buttons.
class PlayerTriggerDelegate {
public:
    virtual ~PlayerTriggerDelegate() = default;
    // None when the card was shown, else the reason it was refused.
    virtual std::optional<QString> showPlayerCard() = 0;
    virtual void clearPlayerCard() = 0;
};

// The sport screen's binding of slide elements to the game state.
class TriggerDelegate {
public:
    virtual ~TriggerDelegate() = default;
    virtual void bindElement(const std::shared_ptr<TSShapeElement>& element) = 0;
};

// What the players module view asks of the sport screen that hosts it.
class PlayerViewControllerDelegate {
public:
    virtual ~PlayerViewControllerDelegate() = default;
    virtual void closePlayers(QObject* sender) = 0;
    virtual void toggleWindowed(QObject* sender) = 0;
    virtual TSSportMode sportMode() const = 0;
};

// The data source prompt's choices, carried out by the players module view.
class DataLinkDelegate {
public:
    virtual ~DataLinkDelegate() = default;
    virtual bool hasGameData() const = 0;
    virtual void createNewDocument(QObject* sender) = 0;
    virtual void linkData(const QUrl& url, bool keepUpdating) = 0;
    virtual void linkMLBGame(const QString& gamePk, bool keepUpdating) = 0;
    virtual void addTeam() = 0;
    virtual std::optional<TSSportMode> sportMode() const = 0;
};
