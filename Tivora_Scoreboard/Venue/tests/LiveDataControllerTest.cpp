// The live data link: polling a Stat Crew file and a web address, the MLB
// feed's precedence, the settings it reports and the football serial feed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include "FootballSerialParser.h"
#include "GameData.h"
#include "TeamData.h"
#include "GamePack.h"
#include "LiveDataController.h"
#include "LiveDataFileImporter.h"
#include "SportScreenCollaborators.h"
#include "LiveDataTestSupport.h"
#include "TSTestSupport.h"

using LiveDataTestSupport::SaveRecorder;
using LiveDataTestSupport::fixture;
using TSTestSupport::waitUntil;

namespace {

// The MLB client's side: a feed that answers at once with the game asked for.
class BaseballGameData : public GameData {
public:
    // Counts per object, so a test can tell an update of the same game data from a replacement: a
    // freshly made object would start again at 0.
    int packsApplied = 0;
};

// Answers without a network: fetchLiveFeed counts the request and runs the completion before it
// returns, so a test may check the outcome of updateGamePk on the very next line. The failure
// callback is never called, so tests of errors have to use file or web sources instead.
struct FeedRecorder : LiveFeedImporter {
    // Shared, because SetUp moves the recorder into the controller; the fixture keeps a second
    // pointer to the same counter and can go on reading it.
    std::shared_ptr<std::atomic<int>> fetches = std::make_shared<std::atomic<int>>(0);
    void fetchLiveFeed(const QString& gamePk, FeedCompletion completion, FeedFailure) override
    {
        ++*fetches;
        auto pack = std::make_shared<MLB::GamePack>();
        // toLongLong gives 0 for text that is not a number; the tests use 745001, which converts
        // unchanged.
        pack->gamePk = gamePk.toLongLong();
        completion(pack);
    }
    bool isBaseballGameData(const std::shared_ptr<GameData>& game) const override
    {
        // The cast gives null both for a null pointer and for game data of another type, so having
        // no game yet counts as not baseball.
        return std::dynamic_pointer_cast<BaseballGameData>(game) != nullptr;
    }
    std::shared_ptr<GameData> makeBaseballGameData() const override { return std::make_shared<BaseballGameData>(); }
    void updateWithGamePack(const std::shared_ptr<GameData>& game, const MLB::GamePack&) override
    {
        // The cast is unchecked: the game must be one that isBaseballGameData accepts or
        // makeBaseballGameData made.
        std::static_pointer_cast<BaseballGameData>(game)->packsApplied++;
    }
};

// Gives each test its own folder with a basketball game file, and a controller whose feed and save
// delegate record what they are asked. Members are destroyed in reverse order, so the controller,
// declared last, goes before the save recorder it was given by plain address and before the folder
// it may be reading.
class LiveData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("game.xml"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // missing game file.
        ASSERT_TRUE(TSTestSupport::writeFile(path, fixture("basketball.xml")));
        auto recorder = std::make_unique<FeedRecorder>();
        // Taken before the move two lines down, which leaves the local recorder pointer null.
        feedFetches = recorder->fetches;
        controller = std::make_unique<LiveDataController>(nullptr, std::move(recorder));
        controller->setSaveDelegate(&saved);
    }

    QUrl fileURL() const { return QUrl::fromLocalFile(path); }
    // Runs events until the controller's text starts with the prefix, and gives false after 20 s.
    // The text of a new controller, "Last Update: N/A", also starts with "Last Update: ", so it is
    // ruled out by name. The current text counts, however old it is: a test that needs a second
    // update must first change the text, as some do with "seen".
    bool waitForText(const QString& prefix)
    {
        return waitUntil(
            [&] {
                const QString text = controller->lastUpdateDateString();
                return text.startsWith(prefix) && text != LiveDataController::kNoUpdateText;
            },
            20000);
    }

    QTemporaryDir dir;
    QString path;
    SaveRecorder saved;
    std::shared_ptr<std::atomic<int>> feedFetches;
    std::unique_ptr<LiveDataController> controller;
};

TEST_F(LiveData, aNewControllerShowsNoUpdate)
{
    EXPECT_EQ(controller->lastUpdateDateString(), QStringLiteral("Last Update: N/A"));
    EXPECT_FALSE(controller->gameData());
    EXPECT_FALSE(controller->isPolling());
    // The importer exists before the first fetch and names no type until it has read a document.
    EXPECT_EQ(controller->importer()->dataType(), SportsDataType::unidentified);
}

TEST_F(LiveData, switchingOnPollsTheFileAtOnceAndOffStops)
{
    controller->setDataURL(fileURL());
    EXPECT_FALSE(controller->gameData()) << "the plain setter does not fetch";
    int notifications = 0;
    TSObservation watch = controller->observe(QStringLiteral("lastUpdateDateString"), [&](const TSKeyValueChange&) {
        ++notifications;
    });
    controller->setDataEnabled(true);
    EXPECT_TRUE(controller->isPolling());
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    // A lower bound and not an exact count, since the number of changes told during the wait is
    // not what matters here.
    EXPECT_GE(notifications, 1);
    // Fatal, because the next lines go through the pointer.
    ASSERT_TRUE(controller->gameData());
    EXPECT_EQ(controller->gameData()->dataID(), QStringLiteral("BB-0214"));
    EXPECT_EQ(controller->gameData()->teams().size(), 2);
    EXPECT_EQ(controller->importer()->dataType(), SportsDataType::statCrew);
    ASSERT_TRUE(controller->lastUpdated());

    controller->setDataEnabled(false);
    EXPECT_FALSE(controller->isPolling());
}

TEST_F(LiveData, pollingRepeatsOnTheSameGameData)
{
    controller->setDataURL(fileURL());
    controller->setDataEnabled(true);
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    // Holding a shared pointer keeps the first object alive, so a replacement could not be given
    // the same address and pass the comparison at the end.
    const std::shared_ptr<GameData> first = controller->gameData();
    // Copied by value, to be compared with the later time. Only a strictly later one ends the
    // wait, so it takes a second successful poll, and 40 s leaves room for several intervals of 10
    // s.
    const QDateTime firstUpdate = *controller->lastUpdated();
    // The next poll, 10 s on, updates the same object.
    ASSERT_TRUE(waitUntil([&] { return controller->lastUpdated() && *controller->lastUpdated() > firstUpdate; }, 40000));
    EXPECT_EQ(controller->gameData(), first);
}

TEST_F(LiveData, aFailedPollShowsTheErrorUntilTheNextSuccess)
{
    // Polling is never switched on in this test: updateDataURL fetches once by itself, and the
    // later fetches are asked for one at a time, so no timed poll is expected between the steps.
    controller->updateDataURL(fileURL());
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    const std::shared_ptr<GameData> game = controller->gameData();
    const QDateTime updated = *controller->lastUpdated();

    // Cut off in the middle of a tag, so the document cannot be parsed although the file can be
    // read.
    ASSERT_TRUE(TSTestSupport::writeFile(path, "<bbgame><venue"));
    controller->fetchLiveData();
    ASSERT_TRUE(waitForText(QStringLiteral("Erorr Occurred")));
    // A failure changes the text only: the game data and the time of the last good update both
    // stay as they were.
    EXPECT_EQ(controller->gameData(), game);
    EXPECT_EQ(*controller->lastUpdated(), updated);

    ASSERT_TRUE(TSTestSupport::writeFile(path, fixture("basketball.xml")));
    controller->fetchLiveData();
    // The text was the error just before, so the prefix can match only after a new success; no
    // "seen" marker is needed.
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    EXPECT_EQ(controller->gameData(), game);
}

TEST_F(LiveData, unreadableOrForeignSourcesGiveTheErrorText)
{
    struct Row {
        const char* name;
        QByteArray contents; // empty: no file at all
    } rows[] = {
        {"missing", {}},
        {"not a game", "<roster><player/></roster>"},
    };
    for (const Row& row : rows) {
        // A new controller for each row, so that neither the error text nor the game data of the
        // row before can satisfy the checks.
        LiveDataController live;
        const QString file = dir.filePath(QLatin1String(row.name));
        // The "missing" row has no contents, so its file is never written and the address points
        // to nothing.
        if (!row.contents.isEmpty()) {
            ASSERT_TRUE(TSTestSupport::writeFile(file, row.contents));
        }
        live.updateDataURL(QUrl::fromLocalFile(file));
        ASSERT_TRUE(waitUntil([&] { return live.lastUpdateDateString() == LiveDataController::kErrorText; }, 20000))
            << row.name;
        EXPECT_FALSE(live.gameData()) << row.name;
        // A file of no known kind also opens the no-parser alert; it is
        // closed as a user would, and so deletes itself.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* alert = qobject_cast<QMessageBox*>(window))
                alert->close();
        // Objects marked for later deletion go only when their DeferredDelete events are handled.
        // Sending those here makes sure that the sweep after the loop finds an alert only if one
        // was really left open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(window)) << "an alert left open";

    // A game file with a DTD is read without it: its external entity is
    // never loaded, so the game has only what the file itself holds.
    LiveDataController live;
    const QString file = dir.filePath(QStringLiteral("entity.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(
        file, "<!DOCTYPE bbgame [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><bbgame><team name='Home'>&x;</team></bbgame>"));
    live.updateDataURL(QUrl::fromLocalFile(file));
    ASSERT_TRUE(waitUntil([&] { return live.gameData() != nullptr; }, 20000)) << live.lastUpdateDateString().toStdString();
    // The DTD does not stop the import: the one team and its name, an attribute, are still read,
    // while the entity inside the team adds no players.
    ASSERT_EQ(live.gameData()->teams().size(), 1);
    EXPECT_EQ(live.gameData()->teams().first()->team_name(), QStringLiteral("Home"));
    EXPECT_TRUE(live.gameData()->teams().first()->players().isEmpty());
}

TEST_F(LiveData, aWebAddressIsPolled)
{
    QHttpServer server;
    server.route(QStringLiteral("/teamdata.xml"), [] {
        return QHttpServerResponse("application/xml", fixture("soccer.xml"));
    });
    // The server is its parent and deletes it. Port 0 lets the system choose a free port, so
    // serverPort has the real number only after listen, and the base address must be built after
    // that.
    auto* tcp = new QTcpServer(&server);
    ASSERT_TRUE(tcp->listen(QHostAddress::LocalHost, 0));
    server.bind(tcp);
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(tcp->serverPort()));

    // A reference that starts with a slash replaces the whole path, so this gives the server's
    // address followed by /teamdata.xml.
    controller->updateDataURL(base.resolved(QUrl(QStringLiteral("/teamdata.xml"))));
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    ASSERT_TRUE(controller->gameData());
    EXPECT_EQ(controller->gameData()->teams().size(), 2);

    // No route matches this path, so the server answers with an error status instead of a
    // document.
    controller->updateDataURL(base.resolved(QUrl(QStringLiteral("/missing.xml"))));
    ASSERT_TRUE(waitForText(LiveDataController::kErrorText));
    EXPECT_FALSE(controller->gameData()) << "a new address drops the old game";
}

// An empty key and no key are different requests. The empty one clears the key, fetches nothing
// and stops polling even though data stays enabled; std::nullopt, in the next test, turns to the
// file instead.
TEST_F(LiveData, anEmptyGamePkClearsAndFetchesNothing)
{
    controller->setDataEnabled(true);
    // The plain setter only stores the key: the fetch count is still 0 at the end, although data
    // is enabled.
    controller->setGamePk(QStringLiteral("745001"));
    controller->updateGamePk(QString());
    EXPECT_EQ(controller->gamePk(), std::nullopt);
    EXPECT_FALSE(controller->isPolling());
    EXPECT_TRUE(controller->dataEnabled());
    ASSERT_EQ(saved.gamePks.size(), 1);
    // The delegate is given the empty string as it was passed, while the controller itself holds
    // no key. An optional holding an empty string does not equal std::nullopt, so the two cases
    // stay apart in what is saved.
    EXPECT_EQ(saved.gamePks[0], std::optional<QString>(QString()));
    EXPECT_EQ(*feedFetches, 0);
}

TEST_F(LiveData, noGamePkFallsBackToTheFile)
{
    // Both sources are set with the plain setters, which fetch nothing, so the text is still the
    // initial one and the wait below can end only with the file's own update.
    controller->setDataURL(fileURL());
    controller->setGamePk(QStringLiteral("745001"));
    controller->updateGamePk(std::nullopt);
    EXPECT_EQ(controller->gamePk(), std::nullopt);
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    EXPECT_EQ(controller->gameData()->dataID(), QStringLiteral("BB-0214"));
    // One entry for two changes of the key: updateGamePk tells the delegate, setGamePk does not.
    ASSERT_EQ(saved.gamePks.size(), 1);
    EXPECT_EQ(saved.gamePks[0], std::nullopt);
}

TEST_F(LiveData, theGamePkWinsOverTheURL)
{
    controller->updateDataURL(fileURL());
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    ASSERT_FALSE(std::dynamic_pointer_cast<BaseballGameData>(controller->gameData()));
    // The file has already left a "Last Update: " text. Overwriting it makes the later wait depend
    // on the feed's update.
    controller->setLastUpdateDateString(QStringLiteral("seen"));

    controller->updateGamePk(QStringLiteral("745001"));
    // No wait is needed, since the recorder completes inside the call.
    EXPECT_EQ(*feedFetches, 1);
    auto baseball = std::dynamic_pointer_cast<BaseballGameData>(controller->gameData());
    ASSERT_TRUE(baseball) << "another sport's data is replaced by baseball data";
    EXPECT_EQ(baseball->dataID(), QStringLiteral("745001"));
    EXPECT_EQ(baseball->packsApplied, 1);
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));

    // Polls while both are set ask the feed only.
    controller->setDataEnabled(true);
    // Switching on polls at once, taking the count from 1 to 2 before the call returns. The count
    // of packs on the same object also goes from 1 to 2, so baseball data already in place is
    // updated and not made again.
    EXPECT_EQ(*feedFetches, 2);
    EXPECT_EQ(baseball->packsApplied, 2);
    EXPECT_EQ(controller->dataURL(), std::optional<QUrl>(fileURL()));
}

TEST_F(LiveData, fromAGameToAFileKeepsTheBaseballData)
{
    controller->updateGamePk(QStringLiteral("745001"));
    auto baseball = std::dynamic_pointer_cast<BaseballGameData>(controller->gameData());
    ASSERT_TRUE(baseball);
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    controller->setLastUpdateDateString(QStringLiteral("seen"));

    controller->updateDataURL(fileURL());
    EXPECT_EQ(controller->gamePk(), std::nullopt);
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: "))) << "the file updates the baseball data";
    EXPECT_EQ(controller->gameData(), baseball);
    // The file is a basketball game, yet its two teams go into the object the feed made, because
    // only the source changed.
    EXPECT_EQ(baseball->teams().size(), 2);
    ASSERT_EQ(saved.urls.size(), 1);
    EXPECT_EQ(saved.urls[0], std::optional<QUrl>(fileURL()));
    // Only the first updateGamePk is recorded: the key that updateDataURL cleared on the way is
    // not reported as a change of its own.
    ASSERT_EQ(saved.gamePks.size(), 1);
}

TEST_F(LiveData, anotherURLDropsTheGameData)
{
    controller->updateDataURL(fileURL());
    ASSERT_TRUE(waitForText(QStringLiteral("Last Update: ")));
    ASSERT_TRUE(controller->gameData());
    const QString other = dir.filePath(QStringLiteral("other.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(other, fixture("lacrosse.xml")));
    // Replacing one address by another drops the game at once, before any fetch, so teams from two
    // files never mix. The explicit fetch below is needed because this setter does not start one.
    controller->setDataURL(QUrl::fromLocalFile(other));
    EXPECT_FALSE(controller->gameData());
    controller->fetchLiveData();
    ASSERT_TRUE(waitUntil([&] { return controller->gameData() != nullptr; }, 20000));
}

TEST_F(LiveData, footballFramesMakeAndUpdateFootballData)
{
    // A block of the exact size the parser expects, zero except for the first and last byte and
    // the two names.
    QByteArray frame(FootballSerialParser::kBlockSize, '\0');
    frame[0] = 0x02;
    frame[FootballSerialParser::kBlockSize - 1] = 0x03;
    // Each replaced length equals the length of its text, 4 for HOME and 8 for VISITORS. Any other
    // length would move the bytes behind it and change the size of the block.
    frame.replace(1895, 4, "HOME");
    frame.replace(1874, 8, "VISITORS");
    const QString before = controller->lastUpdateDateString();

    // The frame is handed over from a second thread, and the game data may appear only once the
    // main thread has run its events, hence the wait. Joining first keeps the captured frame valid
    // and the calls from overlapping.
    std::thread decoder([&] { controller->parseFootballData(frame); });
    decoder.join();
    ASSERT_TRUE(waitUntil([&] { return controller->gameData() != nullptr; }));
    const std::shared_ptr<GameData> game = controller->gameData();
    EXPECT_EQ(game->teams().size(), 2);
    controller->parseFootballData(frame);
    EXPECT_EQ(controller->gameData(), game);
    EXPECT_EQ(game->teams().size(), 2) << "the same teams are updated, not added";

    // Input that is not a block leaves the current game data in place.
    controller->parseFootballData("not a frame");
    EXPECT_EQ(controller->gameData(), game);
    // Each frame is an update, told as a file poll's is: the time, on the
    // main thread, to the observers of the text.
    EXPECT_EQ(before, LiveDataController::kNoUpdateText);
    EXPECT_TRUE(waitUntil([&] {
        return controller->lastUpdated() && controller->lastUpdateDateString().startsWith(QStringLiteral("Last Update: "))
               && controller->lastUpdateDateString() != before;
    })) << controller->lastUpdateDateString().toStdString();
}

TEST(LiveDataFileImporter, identifiesDocumentsByTheirLastListedElement)
{
    struct Row {
        const char* name;
        QByteArray document;
        SportsDataType type;
    } rows[] = {
        {"stat crew", "<bbgame/>", SportsDataType::statCrew},
        {"box score", "<boxscore game_id='1'/>", SportsDataType::mlb},
        {"later element wins", "<fbgame><boxscore/></fbgame>", SportsDataType::mlb},
        {"case matters", "<BBGAME/>", SportsDataType::unidentified},
        {"malformed", "<boxscore><", SportsDataType::unidentified},
        {"nothing listed", "<roster/>", SportsDataType::unidentified},
    };
    // Static and given plain bytes, so no file or controller is needed. For
    // <fbgame><boxscore/></fbgame> the first element would give statCrew, then boxscore replaces
    // it with mlb. In the malformed row boxscore is seen as well, but the parse error makes the
    // answer unidentified.
    for (const Row& row : rows)
        EXPECT_EQ(LiveDataFileImporter::identify(row.document), row.type) << row.name;
}

} // namespace
