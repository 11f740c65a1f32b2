// The game-data file importer on real files: box scores and Stat Crew games
// into game data, the no-parser alert, updates kept out of undo, and the
// type learning of the URL builder.
#include "BaseballData.h"
#include "BasketballData.h"
#include "FootballData.h"
#include "LiveDataFileImporter.h"
#include "LiveDataTestSupport.h"
#include "PlayersDocument.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using LiveDataTestSupport::fixture;
using TSTestSupport::waitUntil;

namespace {

// Turns the importer's callbacks into plain calls: import, update and identify each start the work
// and run events until the answer is there. The no-parser alert is replaced by a recorder, so a
// test can count alerts and no dialog waits for a user.
class FileImporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        importer.noParserAlert = [this](const QString& message, const QString& informative) {
            alerts << message + QStringLiteral(" | ") + informative;
        };
    }
    QUrl file(const QString& name, const QByteArray& contents)
    {
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can be used only in
        // functions that return void.
        EXPECT_TRUE(TSTestSupport::writeFile(path, contents));
        return QUrl::fromLocalFile(path);
    }
    QUrl boxScore() { return file(QStringLiteral("boxscore.xml"), TSTestSupport::readFile(QStringLiteral(MLBDATA_FIXTURES_DIR "/boxscore_extra_innings.xml"))); }
    std::shared_ptr<GameData> import(const QUrl& url)
    {
        // A separate flag is needed, since a null result is a valid answer and cannot show whether
        // the callback has run.
        bool done = false;
        std::shared_ptr<GameData> result;
        importer.importGameData(url, [&](std::shared_ptr<GameData> game) {
            result = game;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, 10000));
        return result;
    }
    std::optional<bool> update(const std::shared_ptr<GameData>& game, const QUrl& url)
    {
        // Starts empty to keep "no answer yet" apart from an answer of false. After a timeout it
        // is still empty and equals neither true nor false, so the caller's comparison fails too.
        std::optional<bool> answer;
        importer.updateGameData(game, url, [&](bool recognised) { answer = recognised; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10000));
        return answer;
    }
    int identify(const QUrl& url)
    {
        // -1 is outside the answers, where 0 already means an unidentified document.
        int type = -1;
        importer.identify(url, [&](int found) { type = found; });
        EXPECT_TRUE(waitUntil([&] { return type >= 0; }, 10000));
        return type;
    }

    QTemporaryDir dir;
    LiveDataFileImporter importer;
    QStringList alerts;
};

} // namespace

TEST_F(FileImporter, BoxScoresAndStatCrewGamesBecomeGameDataOfTheirSport)
{
    auto basketball = std::dynamic_pointer_cast<BasketballGameData>(import(file(QStringLiteral("bb.xml"), fixture("basketball.xml"))));
    ASSERT_TRUE(basketball);
    EXPECT_EQ(basketball->dataID(), QStringLiteral("BB-0214"));

    auto baseball = std::dynamic_pointer_cast<BaseballGameData>(import(boxScore()));
    ASSERT_TRUE(baseball);
    EXPECT_EQ(baseball->dataID(), QStringLiteral("2026/04/12/rivmlb-oakmlb-1"));
    EXPECT_EQ(baseball->teams().size(), 2);
    // The type is that of the latest import: the basketball file came first, the box score last.
    EXPECT_EQ(importer.dataType(), SportsDataType::mlb);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(FileImporter, ADocumentOfNoKnownKindAlertsOncePerAddress)
{
    const QUrl roster = file(QStringLiteral("roster.xml"), "<roster><player/></roster>");
    EXPECT_FALSE(import(roster));
    EXPECT_FALSE(import(roster));
    ASSERT_EQ(alerts.size(), 1);
    // The message carries the file name and the informative text the full address; the fixture
    // joins them with " | ".
    EXPECT_EQ(alerts[0], QStringLiteral("No Parser roster.xml | ") + roster.toString(QUrl::FullyEncoded));
    // Unreadable: no alert at all; an update of an unknown kind answers no, silently.
    EXPECT_FALSE(import(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.xml")))));
    EXPECT_EQ(update(std::make_shared<BaseballGameData>(), roster), false);
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(FileImporter, UpdatesApplyToTheirSportOnlyAndStayOutOfUndo)
{
    // A box score changes no football data, but counts as recognised.
    auto football = std::make_shared<FootballGameData>();
    // The answer tells whether the document's kind is known, not whether anything was changed.
    EXPECT_EQ(update(football, boxScore()), true);
    EXPECT_TRUE(football->teams().isEmpty());

    auto document = std::make_shared<PlayersDocument>();
    auto baseball = std::make_shared<BaseballGameData>();
    // Gives the game a document, whose undo manager the observer below looks at.
    baseball->setDocument(document);
    QList<bool> registering;
    // Samples the undo state at the moment the teams change. Looking only afterwards would miss
    // it, as registration is on again once the update is done.
    const TSObservation observation = baseball->observe(QStringLiteral("teams"), [&](const TSKeyValueChange&) {
        registering << document->undoManager()->isUndoRegistrationEnabled();
    });
    const QString ownID = baseball->dataID();
    EXPECT_EQ(update(baseball, boxScore()), true);
    EXPECT_EQ(baseball->teams().size(), 2);
    // Without this check an observer that was never called would pass the next one, since an empty
    // list contains no true.
    EXPECT_FALSE(registering.isEmpty());
    EXPECT_FALSE(registering.contains(true));
    EXPECT_TRUE(document->undoManager()->isUndoRegistrationEnabled());
    EXPECT_EQ(baseball->dataID(), ownID) << "an update keeps the game's own id";
}

TEST_F(FileImporter, IdentifyAnswersTheRawTypeOfTheDocument)
{
    // The raw numbers in use here are 2 for a box score, 1 for a Stat Crew game and 0 for anything
    // unidentified, which includes a file that is not there.
    EXPECT_EQ(identify(boxScore()), 2);
    EXPECT_EQ(identify(file(QStringLiteral("fb.xml"), "<fbgame><venue/></fbgame>")), 1);
    EXPECT_EQ(identify(file(QStringLiteral("late.xml"), "<fbgame><boxscore/></fbgame>")), 2);
    EXPECT_EQ(identify(file(QStringLiteral("caps.xml"), "<BOXSCORE/>")), 0);
    EXPECT_EQ(identify(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.xml")))), 0);
    EXPECT_TRUE(alerts.isEmpty());
}
