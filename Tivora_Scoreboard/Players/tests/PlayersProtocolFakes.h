/*
 * Provides in-memory versions of the data source and the delegates that the players views talk to,
 * with public fields that tests fill and read. The UI delegate writes new records into the lists
 * of the source it refers to, then runs afterCreate so that a view can read them back through
 * teams() and groups(). The trigger delegate stands alone and only counts calls and returns a
 * preset answer.
 */
#pragma once

#include "GroupData.h"
#include "PlayerProtocols.h"
#include "PlayersViewsTestSupport.h"
#include "TSDisplaySlide.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace PlayersViewsTesting {

// A data source over a list of teams, groups and template slides; a team
// without groups gets an all-players group.
class FakePlayerDataSource : public PlayerDataSource {
public:
    TSSportMode sportMode() const override { return mode; }
    QList<std::shared_ptr<TeamData>> teams() const override { return teamList; }
    std::optional<QList<std::shared_ptr<TSDisplaySlide>>> templates() const override { return slides; }
    // Groups are matched by the team's dataID and come back in the order of groupList.
    QList<std::shared_ptr<GroupData>> groups(const std::shared_ptr<TeamData>& team) override
    {
        QList<std::shared_ptr<GroupData>> found;
        for (const auto& group : groupList) {
            if (group->teamID() == team->dataID())
                found.append(group);
        }
        if (found.isEmpty()) {
            auto all =
                std::make_shared<GroupData>(QStringLiteral("All Players"), team->dataID(), GroupType::AllPlayers);
            all->setAllPlayers(true);
            QStringList ids;
            for (const auto& player : team->players())
                ids.append(player->id());
            all->setPlayerIDs(ids);
            all->setDocument(document);
            // The made group is stored, so later calls return the same object with any changes
            // made to it. Its player IDs are those of the first call: a player added to the team
            // later is not put in here.
            groupList.append(all);
            found.append(all);
        }
        return found;
    }

    TSSportMode mode = TSSportMode::None;
    QList<std::shared_ptr<TeamData>> teamList;
    QList<std::shared_ptr<GroupData>> groupList;
    // Unset by default, so templates() then returns nullopt and not an empty list.
    std::optional<QList<std::shared_ptr<TSDisplaySlide>>> slides;
    std::weak_ptr<TSDocument> document;
};

// Records the module view's answers; the creating calls make records in the
// fake data source and run afterCreate (the module view's reloadTeams()).
class FakePlayerUIDelegate : public PlayerUIDelegate {
public:
    // Only a reference is kept, so the source must outlive the delegate.
    explicit FakePlayerUIDelegate(FakePlayerDataSource& source) : dataSource(source) {}

    void editTemplates(QObject*) override { ++editTemplatesCalls; }
    void hideInspector() override { ++hideCalls; }
    void showInspector() override { ++showCalls; }
    // Touches neither the groups nor afterCreate, so the caller has to place the player in a group
    // and update its own rows. The list is changed as a copy and handed back through setPlayers().
    std::shared_ptr<PlayerData> newPlayer(const std::shared_ptr<TeamData>& team) override
    {
        auto player = std::make_shared<PlayerData>();
        auto players = team->players();
        players.append(player);
        team->setPlayers(players);
        return player;
    }
    std::shared_ptr<GroupData> newGroup(const std::shared_ptr<TeamData>& team) override
    {
        auto group = std::make_shared<GroupData>(QStringLiteral("New Group"), team->dataID(), GroupType::Custom);
        // Stored before afterCreate runs, so a reload from there already finds the group; the
        // caller gets it only after that reload.
        dataSource.groupList.append(group);
        // Calling an empty std::function throws, so tests that need no reload can leave it unset.
        if (afterCreate)
            afterCreate();
        return group;
    }
    std::shared_ptr<TeamData> newTeam() override
    {
        auto team = std::make_shared<TeamData>();
        team->setTeam_name(QStringLiteral("New Team"));
        dataSource.teamList.append(team);
        if (afterCreate)
            afterCreate();
        return team;
    }
    void deleteGroup(const std::shared_ptr<GroupData>& group) override
    {
        // Removes by pointer, not by name. When the team's last group goes, the next groups() call
        // makes an all-players group in its place.
        dataSource.groupList.removeOne(group);
        ++deleteGroupCalls;
        if (afterCreate)
            afterCreate();
    }
    void updatePlayerCard() override { ++updateCardCalls; }

    FakePlayerDataSource& dataSource;
    std::function<void()> afterCreate;
    int editTemplatesCalls = 0;
    int hideCalls = 0;
    int showCalls = 0;
    int deleteGroupCalls = 0;
    int updateCardCalls = 0;
};

class FakeTriggerDelegate : public PlayerTriggerDelegate {
public:
    std::optional<QString> showPlayerCard() override
    {
        ++showCalls;
        return answer;
    }
    void clearPlayerCard() override { ++clearCalls; }

    // Returned by each showPlayerCard() call as it stands; nullopt until a test sets it.
    std::optional<QString> answer;
    int showCalls = 0;
    int clearCalls = 0;
};

inline std::shared_ptr<TSDisplaySlide> makeTemplate(const QString& label, const QString& uuid)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(label);
    slide->setUUID(uuid);
    return slide;
}

} // namespace PlayersViewsTesting
