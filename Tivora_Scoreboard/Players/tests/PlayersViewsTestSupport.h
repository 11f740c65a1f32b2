#pragma once

#include "PlayerData.h"
#include "TSDocument.h"
#include "TeamData.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace PlayersViewsTesting {

// A statistics record with a few string keys, as the sport records have.
class TestStats : public RootData {
    TS_OBJECT(TestStats, RootData)
public:
    static QStringList statisticKeys()
    {
        return {QStringLiteral("at_bats"), QStringLiteral("hits"), QStringLiteral("average")};
    }
    QStringList propertyKeys() const override { return RootData::propertyKeys() + statisticKeys(); }

private:
    static void registerKeys(TSKeyRegistrar<TestStats>& keys) { registerStoredStrings(keys, statisticKeys()); }
};

// A players document in memory with one team of players whose records link
// back to it.
class PlayersViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = std::make_shared<TSDocument>();
        document->undoManager()->setGroupsByEvent(false);
        team = std::make_shared<TeamData>();
        team->setTeam_name(QStringLiteral("Lions"));
    }

    std::shared_ptr<PlayerData> addPlayer(const QString& id, const QString& number, const QString& first = QString(),
                                          const QString& last = QString())
    {
        auto player = std::make_shared<PlayerData>();
        player->setId(id);
        player->setNumber(number);
        player->setFirst_name(first);
        player->setLast_name(last);
        player->setStats(std::make_shared<TestStats>());
        auto players = team->players();
        players.append(player);
        team->setPlayers(players);
        team->setDocument(document);
        return player;
    }

    TSUndoManager& undo() { return *document->undoManager(); }

    // Runs one edit as its own undo step.
    template <typename Edit>
    void step(Edit edit)
    {
        undo().beginUndoGrouping();
        edit();
        undo().endUndoGrouping();
    }

    // Types text into a field and ends the edit as the user does.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->editingFinished();
    }

    std::shared_ptr<TSDocument> document;
    std::shared_ptr<TeamData> team;
};

template <typename T>
T* findNamed(QWidget* root, const QString& name)
{
    return root->findChild<T*>(name);
}

} // namespace PlayersViewsTesting
