// The road of one scoreboard-controller frame through the whole program: the
// application started on a prepared basketball bundle whose device list names
// an All American 8000 on a pty; the frame written to the line reaches the
// basketball score card and is drawn by the engine on the scoreboard slide.
#include <gtest/gtest.h>

#include <QDir>
#include <QThread>

#include "BasketballRoadSupport.h"
#include "BasketballSportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballScoreCard.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySlide.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSTimer.h"

namespace {

const QRect kScoreRect(160, 120, 480, 240);

std::shared_ptr<TSDisplaySlide> scoreboardSlide()
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto score = std::make_shared<TSTextElement>();
    score->setDisplayName(QStringLiteral("teamOneScore"));
    score->replaceTextContentsWithString(QStringLiteral("0"));
    score->setBounds(QRectF(kScoreRect));
    slide->addElement(score);
    return slide;
}

class BasketballRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        auto& defaults = TSUserDefaults::standardUserDefaults();
        defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        defaults.setBool(false, QStringLiteral("RelinquishBasketballScore"));
        ASSERT_TRUE(pty.isOpen());
        bundle = TSPaths::dataHome() + QStringLiteral("/Games/Road.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSAppGeneralSettings::sharedSettings().setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                             allAmerican8000DeviceList(pty.slavePath())));
    }

    // Starts the program and waits until the screen shows the scoreboard and
    // the console's line is open.
    void startProgram()
    {
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        screen = dynamic_cast<BasketballSportViewController*>(delegate->sportViewController());
        ASSERT_TRUE(screen) << "the basketball bundle opens the basketball screen";
        card = screen->basketballScoreCard();
        ASSERT_TRUE(card);
        screen->setScoreboardTemplate({scoreboardSlide()});
        screen->showScoreboard();
        ASSERT_TRUE(screen->isScoreboardLive());
        auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
        ASSERT_TRUE(TSTestSupport::waitUntil(
            [&] {
                const auto wrappers = manager->connectionWrappers();
                return !wrappers.isEmpty() && wrappers.first()->isConnected();
            },
            5000))
            << "the console's line opens";
    }

    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
        TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("RelinquishBasketballScore"));
    }

    // Writes the frame in pieces, as a slow line delivers it.
    void writeFrameInPieces(const QByteArray& frame)
    {
        for (qsizetype at = 0; at < frame.size(); at += 7) {
            ASSERT_TRUE(pty.write(frame.mid(at, 7)));
            TSTestSupport::processEventsFor(5);
        }
    }

    QImage renderedFrame()
    {
        TSRendererHelper* helper = TSRendererHelper::instance();
        helper->renderFrame();
        return helper->frameImage();
    }

    RoadPty pty;
    QString bundle;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    BasketballSportViewController* screen = nullptr;
    std::shared_ptr<TSBasketballScoreCard> card;
};

} // namespace

TEST_F(BasketballRoadTest, AControllerFrameReachesTheCardAndTheOutput)
{
    startProgram();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !renderedFrame().isNull(); }, 3000));
    const QImage before = renderedFrame();

    writeFrameInPieces(allAmerican8000Frame());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOneScore() == QLatin1String("145"); }, 3000))
        << "team one's score is " << card->teamOneScore().toStdString();
    EXPECT_EQ(screen->valueForKeyPath(QStringLiteral("scoreCard.teamOneScore")).toString(), QStringLiteral("145"));

    QImage after;
    PixelChange change;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            after = renderedFrame();
            change = pixelChange(before, after, kScoreRect);
            return change.inside > 0;
        },
        3000))
        << "the score element is drawn again";
    EXPECT_EQ(change.outside, 0) << "nothing outside the score element changes";
}

TEST_F(BasketballRoadTest, ARelinquishedScoreStaysWhileTheClockFollows)
{
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("RelinquishBasketballScore"));
    startProgram();
    if (HasFatalFailure())
        return;
    const QString clockBefore = screen->gameClock() ? screen->gameClock()->currentTime() : QString();
    writeFrameInPieces(allAmerican8000Frame());
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return screen->gameClock() && screen->gameClock()->currentTime() != clockBefore; }, 3000))
        << "the clock follows the console";
    TSTestSupport::processEventsFor(50);
    EXPECT_NE(card->teamOneScore(), QStringLiteral("145")) << "the operator keeps the score";
}
