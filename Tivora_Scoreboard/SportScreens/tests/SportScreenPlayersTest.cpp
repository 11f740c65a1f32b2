// The sport screen's players module follows the screen's live data link.
#include "SportScreenTestSupport.h"

#include "BasketballSportViewController.h"
#include "GameData.h"
#include "LiveDataController.h"
#include "PlayerController.h"
#include "PlayersDocument.h"
#include "TSDocumentController.h"
#include "TSTestSupport.h"
#include "TivDocumentController.h"
#include "TSTestPaths.h"

using TSTestSupport::waitUntil;

namespace {

// Puts the document controllers in place around the bundle fixture, so that a screen can open its
// players document and no document is left for the next test.
class SportScreenPlayersTest : public SportScreenTest {
protected:
    void SetUp() override
    {
        SportScreenTest::SetUp();
        // Called for its effect alone; the returned controller isn't used here.
        TivDocumentController::sharedDocumentController();
    }
    void TearDown() override
    {
        TSDocumentController& controller = TSDocumentController::sharedDocumentController();
        // A copy of the list, so removing documents in the loop doesn't disturb the iteration.
        const auto documents = controller.documents();
        for (const auto& document : documents)
            controller.removeDocument(document);
        SportScreenTest::TearDown();
    }
};

TEST_F(SportScreenPlayersTest, ThePlayersFollowTheScreensLiveDataUntilTheScreenGoesAway)
{
    const QString game = file(QStringLiteral("game.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(
        game, TSTestSupport::readFile(QStringLiteral(TS_STATCREW_FIXTURES "/basketball.xml"))));
    BasketballSportViewController screen(cue(TSSportMode::Basketball));
    screen.view();
    // Both controllers are held here, so they can still be asked after the screen has let go of
    // them.
    const std::shared_ptr<PlayerController> players = screen.playerController();
    const std::shared_ptr<LiveDataController> live = screen.liveDataController();
    EXPECT_EQ(players->liveDataController(), live);
    ASSERT_TRUE(players->document());
    EXPECT_EQ(players->documentFilePath(), file(QStringLiteral("BasketballPlayers.sbplyrs")));

    live->updateDataURL(QUrl::fromLocalFile(game));
    // The game data arrives through the event loop, so the test polls for up to 20 seconds.
    ASSERT_TRUE(waitUntil([&] { return players->document()->gameData() != nullptr; }, 20000));
    EXPECT_EQ(players->document()->gameData(), live->gameData());
    EXPECT_EQ(players->teams().size(), 2);

    // A replaced link is followed from then on.
    auto other = std::make_shared<LiveDataController>();
    screen.setLiveDataController(other);
    EXPECT_EQ(players->liveDataController(), other);

    // Leaving the sport cuts the link and drops the document, though this test still holds the
    // players controller.
    screen.exitSport();
    EXPECT_FALSE(players->liveDataController());
    EXPECT_FALSE(players->document());
}

} // namespace
