/*
 * Checks how a PlayersDocument saves its game, groups and data link settings as XML, reads them
 * back, reports errors and undoes a change of game. The helpers cover the two directions: rootOf
 * writes a document and parses the bytes for inspection, and read loads bytes into a new document
 * and expects success. Tests of failing input call readFromData themselves to look at the result
 * and the error.
 */
#include "GameData.h"
#include "GroupData.h"
#include "PlayersDocument.h"
#include "TSXMLDocument.h"
#include "TeamData.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A failed write is recorded as a test failure but does not stop the test; the caller then goes on
// with whatever the returned bytes parse to.
TSXMLElement rootOf(const PlayersDocument& document)
{
    TSError error;
    const QByteArray data = document.dataOfType(PlayersDocumentType, &error);
    EXPECT_TRUE(error.isNull());
    return TSXMLDocument::initWithData(data).rootElement();
}

// The document is held by a shared pointer because its teams and groups answer document() with
// one. A caller without interest in the error gets a local one.
std::shared_ptr<PlayersDocument> read(const QByteArray& data, TSError* error = nullptr)
{
    auto document = std::make_shared<PlayersDocument>();
    TSError local;
    EXPECT_TRUE(document->readFromData(data, PlayersDocumentType, error ? error : &local));
    return document;
}

} // namespace

TEST(PlayersDocument, NewDocumentWritesOnlyTheDataLinkType)
{
    PlayersDocument document;
    const TSXMLElement root = rootOf(document);
    EXPECT_EQ(root.name(), QStringLiteral("Tivora_Scoreboard.PlayersDocument"));
    // The data link type is written even at its default of 0, whereas an unset game, group list
    // and link address leave no trace.
    ASSERT_EQ(root.attributes().size(), 1);
    EXPECT_EQ(root.attributeForName(QStringLiteral("datalinkType")).stringValue(), "0");
    EXPECT_TRUE(root.childElements().isEmpty());
    EXPECT_TRUE(document.autosavesInPlace());
}

TEST(PlayersDocument, GameAndGroupsRoundTrip)
{
    auto document = std::make_shared<PlayersDocument>();
    auto game = std::make_shared<GameData>();
    auto team = std::make_shared<TeamData>();
    team->setTeam_name(QStringLiteral("North"));
    auto player = std::make_shared<PlayerData>();
    player->setFirst_name(QStringLiteral("Ann"));
    team->setPlayers({player});
    game->setTeams({team});
    document->setGameData(game);
    auto group = std::make_shared<GroupData>(QStringLiteral("All"), team->dataID(), GroupType::AllPlayers);
    group->setPlayerIDs({player->id()});
    document->setGroupData(QList<std::shared_ptr<GroupData>>{group});
    document->setDatalinkURL(QUrl(QStringLiteral("http://example.com/game.xml")));
    document->setDatalinkType(1);
    // Setting the game and the groups also ties the records inside them to the document, down to a
    // team within the game.
    EXPECT_EQ(team->document(), document);
    EXPECT_EQ(group->document(), document);

    const TSXMLElement root = rootOf(*document);
    const QList<TSXMLElement> children = root.childElements();
    ASSERT_EQ(children.size(), 2);
    const QList<TSXMLNode> gameAttributes = children[0].attributes();
    // The ivar name is appended after the record's own attributes. It tells the reader which
    // property of the document the child belongs to.
    EXPECT_EQ(gameAttributes.last().name(), QStringLiteral("tsXMLIvarName"));
    EXPECT_EQ(gameAttributes.last().stringValue(), QStringLiteral("gameData"));

    TSError error;
    const std::shared_ptr<PlayersDocument> back = read(document->dataOfType(PlayersDocumentType, &error));
    ASSERT_TRUE(back->gameData());
    ASSERT_EQ(back->gameData()->teams().size(), 1);
    EXPECT_EQ(back->gameData()->teams()[0]->team_name(), QStringLiteral("North"));
    // The link to the document is not in the file; reading sets it to the new document.
    EXPECT_EQ(back->gameData()->teams()[0]->document(), back);
    ASSERT_TRUE(back->groupData());
    ASSERT_EQ(back->groupData()->size(), 1);
    EXPECT_EQ(back->groupData()->first()->playerIDs(), QStringList{player->id()});
    EXPECT_EQ(back->datalinkURL(), QUrl(QStringLiteral("http://example.com/game.xml")));
    EXPECT_EQ(back->datalinkType(), 1);
    // Loading fills the same properties a user edit would, but must leave no undo step and no
    // edited mark.
    EXPECT_FALSE(back->undoManager()->canUndo());
    EXPECT_FALSE(back->isDocumentEdited());
}

TEST(PlayersDocument, EmptyGroupListIsKeptAndNoListStaysNone)
{
    PlayersDocument withList;
    withList.setGroupData(QList<std::shared_ptr<GroupData>>());
    TSError error;
    const std::shared_ptr<PlayersDocument> back = read(withList.dataOfType(PlayersDocumentType, &error));
    // The group list is optional: a list without entries is written and comes back as an empty
    // list, while an unset one comes back as none. The two must not be merged.
    ASSERT_TRUE(back->groupData());
    EXPECT_TRUE(back->groupData()->isEmpty());
    PlayersDocument without;
    EXPECT_FALSE(read(without.dataOfType(PlayersDocumentType, &error))->groupData());
}

TEST(PlayersDocument, DataLinkAttributesThatDoNotFitLeaveTheValue)
{
    struct Row {
        const char* name;
        const char* attribute;
        qint64 type;
    } rows[] = {
        {"two", "datalinkType=\"2\"", 2}, {"three", "datalinkType=\"3\"", 1}, {"negative", "datalinkType=\"-1\"", 1},
        {"empty", "datalinkType=\"\"", 1}, {"text", "datalinkType=\"x\"", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto document = std::make_shared<PlayersDocument>();
        // Starting from 1 instead of the default 0 shows whether a value was rejected or merely
        // reset. "2" is taken; "3", "-1", empty and non-numeric text leave the 1.
        document->setDatalinkType(1);
        TSError error;
        ASSERT_TRUE(document->readFromData(
            QByteArray("<Tivora_Scoreboard.PlayersDocument ") + row.attribute + " datalinkURL=\"\"/>",
            PlayersDocumentType, &error));
        EXPECT_EQ(document->datalinkType(), row.type);
        // The empty address in the same element reads as no address, not as an empty one.
        EXPECT_FALSE(document->datalinkURL());
    }
}

TEST(PlayersDocument, HockeyGameReadsAsPlainGameDataUnderAnyRootName)
{
    // The root is called Other and still loads, so the reader goes by the child's ivar name and
    // not by the root's name.
    const QByteArray xml = "<Other><Tivora_Scoreboard.GameData dataID=\"G\" tsXMLIvarName=\"gameData\">"
                           "<array tsXMLIvarName=\"teams\"/></Tivora_Scoreboard.GameData></Other>";
    const std::shared_ptr<PlayersDocument> document = read(xml);
    ASSERT_TRUE(document->gameData());
    EXPECT_EQ(document->gameData()->dataID(), QStringLiteral("G"));
    EXPECT_EQ(document->gameData()->className(), QStringLiteral("GameData"));
}

TEST(PlayersDocument, BadBytesAndWrongTypesAreErrors)
{
    auto document = std::make_shared<PlayersDocument>();
    TSError error;
    EXPECT_FALSE(document->readFromData("not xml <", PlayersDocumentType, &error));
    // Bytes that cannot be parsed make the read fail, with code 1 in the document's own error
    // domain.
    EXPECT_EQ(error.domain(), PlayersDocumentErrorDomain);
    EXPECT_EQ(error.code(), 1);
    TSError typeError;
    // Writing an unknown type gives empty data.
    EXPECT_TRUE(document->dataOfType(QStringLiteral("other"), &typeError).isEmpty());
    EXPECT_EQ(typeError.code(), 0);
    // Reading an unknown type succeeds even with these bytes, so the type decides before their
    // content matters.
    EXPECT_TRUE(document->readFromData("not xml <", QStringLiteral("other"), &error));
}

TEST(PlayersDocument, AnUnknownClassInTheGroupListIsRefused)
{
    auto document = std::make_shared<PlayersDocument>();
    TSError error;
    // One unknown class in the list fails the whole read instead of being skipped, so a damaged
    // list does not load with entries missing.
    EXPECT_FALSE(document->readFromData("<Tivora_Scoreboard.PlayersDocument><array tsXMLIvarName=\"groupData\">"
                                        "<Evil.Class/></array></Tivora_Scoreboard.PlayersDocument>",
                                        PlayersDocumentType, &error));
    EXPECT_EQ(error.code(), 1);
}

TEST(PlayersDocument, ReplacingTheGameCanBeUndoneAndRedone)
{
    auto document = std::make_shared<PlayersDocument>();
    auto first = std::make_shared<GameData>();
    auto second = std::make_shared<GameData>();
    // Grouping by event is turned off so that the two explicit groups stay separate steps. One
    // undo then goes from the second game back to the first, and not to the empty document.
    document->undoManager()->setGroupsByEvent(false);
    document->undoManager()->beginUndoGrouping();
    document->setGameData(first);
    document->undoManager()->endUndoGrouping();
    document->undoManager()->beginUndoGrouping();
    document->setGameData(second);
    document->undoManager()->endUndoGrouping();
    document->undoManager()->undo();
    EXPECT_EQ(document->gameData(), first);
    document->undoManager()->redo();
    EXPECT_EQ(document->gameData(), second);
}
