// The volleyball screen in the whole program: reached from the sport chooser,
// and the road of one All American 8000 frame from a pty line to the score
// card, the panels, the card's file and the engine's output frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTest>

#include "BaseballRoadSupport.h"
#include "BasketballRoadSupport.h"
#include "GameSetsViewController.h"
#include "TSAppTestSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSPresentationDocument.h"
#include "TSRendererHelper.h"
#include "TSSlideGrouping.h"
#include "TSSportsTabView.h"
#include "TSTestSupport.h"
#include "TSVolleyballScoreCard.h"
#include "TSXMLDocument.h"
#include "VolleyballSportViewController.h"

namespace {

// The rectangle serves twice: the slide's score element is placed in it, and the pixel comparisons
// measure change inside and outside it. It spans x 160 to 639 and y 120 to 359, and the test
// relies on slide coordinates matching pixels of the rendered frame.
const QRect kScoreRect(160, 120, 480, 240);

// Running scores 10 and 5 in set 3; sets 25-20, 18-25 and 10-5; team one serves.
QByteArray volleyballRoadFrame()
{
    // The two literals join before fromHex reads them, so the closing "5" completes the last byte.
    QByteArray frame = QByteArray::fromHex("FC7200000000000000111001050003010100001225201825100" "5");
    // Zeros fill the frame up to 32 bytes; the missing length is worked out before append changes
    // the size.
    frame.append(QByteArray(32 - frame.size(), '\0'));
    return frame;
}

// Each test prepares its own bundle and then creates the delegate, because the launch depends on
// what the bundle already holds. The fixture only resets the state beforehand and ends the
// application afterwards.
class VolleyballRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Set before a test creates the delegate, so the agreement is already recorded at launch.
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    void TearDown() override
    {
        // The delegate is null when a test stops at an assertion before creating it.
        if (delegate)
            delegate->applicationWillTerminate();
        delegate.reset();
    }
    // Renders first and then fetches the image, so every call returns a newly drawn frame and can
    // be polled inside a wait.
    static QImage renderedFrame()
    {
        TSRendererHelper::instance()->renderFrame();
        return TSRendererHelper::instance()->frameImage();
    }

    // Declared before the delegate, which receives its address, so the dialogs outlive it.
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
};

} // namespace

TEST_F(VolleyballRoadTest, TheChooserOpensTheVolleyballScreenWithItsPanels)
{
    // A bundle of its own, so the screen starts from a fresh card and saves it there.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Chooser.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    // The path has to be set before the launch, otherwise the application would start on another
    // bundle.
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    ASSERT_TRUE(delegate->sportSelectorWindow());
    auto* tile = delegate->sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("VolleyballButton"));
    ASSERT_TRUE(tile);
    tile->click();
    // The cast gives null if the tile opened the screen of another sport.
    auto* screen = dynamic_cast<VolleyballSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(screen) << "the Volleyball tile opens the volleyball screen";
    auto card = screen->volleyballScoreCard();
    ASSERT_TRUE(card);
    QWidget* view = screen->view();
    EXPECT_EQ(view->window(), delegate->window());
    // The base type is spelled out because the getters return different pointer types, which a
    // plain braced list could not deduce.
    for (SportsPanelController* panel : std::initializer_list<SportsPanelController*>{
             screen->homeTeamController(), screen->visitorTeamController(), screen->auxViewController(),
             screen->gameViewController(), screen->gameSetsController()}) {
        ASSERT_TRUE(panel);
        EXPECT_TRUE(view->isAncestorOf(panel->view()));
    }
    // Panel refreshes are queued on the main thread, so the button state is waited for, while the
    // card's current set is checked directly after a click.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->gameSetsController()->setButton(1)->isChecked(); }, 2000))
        << "the screen opens with the current set selected";
    screen->volleyballAuxViewController()->endButton()->click();
    EXPECT_EQ(card->currentSet(), 2);
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->gameSetsController()->setButton(2)->isChecked(); }, 2000));
    screen->gameSetsController()->setButton(1)->click();
    EXPECT_EQ(card->currentSet(), 1);
    QTest::qWait(50);
    delegate->window()->resize(1280, 800);
    QTest::qWait(50);
    // The picture is only for looking at: the result of save is not checked, so a failed write
    // does not fail the test.
    delegate->window()->grab().toImage().save(QDir::temp().filePath(QStringLiteral("tivora-volleyball-screen.png")));
}

TEST_F(VolleyballRoadTest, AControllerFrameReachesTheSetsAndEndSetMovesOn)
{
    RoadPty pty;
    ASSERT_TRUE(pty.isOpen());
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Road.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    // With this file in the bundle the launch opens the screen directly, without a chooser click.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "8"));
    // The device list names the slave end of the pty, so the application reads there what the test
    // writes to the other end.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                         allAmerican8000DeviceList(pty.slavePath())));
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    auto* screen = dynamic_cast<VolleyballSportViewController*>(delegate->sportViewController());
    ASSERT_TRUE(screen) << "the volleyball bundle opens the volleyball screen";
    auto card = screen->volleyballScoreCard();
    ASSERT_TRUE(card);
    const QString templatePath = bundle + QStringLiteral("/Volleyball Scoreboard.tiv6");
    TSPresentationDocument presentation;
    ASSERT_TRUE(presentation.objectInGroupsAtIndex(0));
    presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(baseballRoadSlide(QStringLiteral("teamOneScore"), kScoreRect), 0);
    TSError error;
    ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
        << qPrintable(error.localizedDescription());
    screen->setScoreboardTemplatePath(templatePath);
    ASSERT_EQ(screen->templateSlides().size(), 1);
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const auto wrappers = manager->connectionWrappers();
            // The empty check comes first because first() must not be called on an empty list.
            return !wrappers.isEmpty() && wrappers.first()->isConnected();
        },
        5000));
    QImage before;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            before = renderedFrame();
            // Blank takes the frame's size and format, so any difference inside the rectangle
            // means the element has been drawn. Being live alone would not prove that.
            QImage blank(before.size(), before.format());
            blank.fill(Qt::black);
            return screen->isScoreboardLive() && pixelChange(before, blank, kScoreRect).inside > 0;
        },
        20000))
        << "the scoreboard slide is on the output";
    TSTestSupport::processEventsFor(100);
    // The baseline is taken again after things settle, so later differences come from the
    // controller frame.
    before = renderedFrame();

    const QByteArray frame = volleyballRoadFrame();
    // The 32 bytes go out as four pieces of 7 and one of 4, so the receiver has to assemble the
    // frame from partial reads.
    for (qsizetype at = 0; at < frame.size(); at += 7) {
        ASSERT_TRUE(pty.write(frame.mid(at, 7)));
        TSTestSupport::processEventsFor(5);
    }
    // Only this value is waited for; the running scores, current set and other set scores are then
    // expected to be in place.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->setScore(2, 3) == QLatin1String("5"); }, 3000))
        << "set 3 is " << card->setScore(1, 3).toStdString() << "-" << card->setScore(2, 3).toStdString();
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("10"));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("5"));
    EXPECT_EQ(card->currentSet(), 3);
    const QStringList sets = {card->setScore(1, 1), card->setScore(2, 1), card->setScore(1, 2), card->setScore(2, 2),
                              card->setScore(1, 3), card->setScore(2, 3)};
    EXPECT_EQ(sets, (QStringList{"25", "20", "18", "25", "10", "5"}));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->volleyballAuxViewController()->possesionTabView()->firstSelected(); }, 2000))
        << "the \"<\" arrow shows team one serving";

    QImage after;
    PixelChange change;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            after = renderedFrame();
            // The comparison is kept outside the lambda, so the check on outside pixels uses the
            // same render that ended the wait.
            change = pixelChange(before, after, kScoreRect);
            return change.inside > 0;
        },
        3000))
        << "the score element is drawn again";
    EXPECT_EQ(change.outside, 0) << "nothing outside the score element changes";

    screen->volleyballAuxViewController()->endButton()->click();
    EXPECT_EQ(card->currentSet(), 4);
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("0"));
    EXPECT_EQ(card->teamTwoScore(), QStringLiteral("0"));
    // Set 1 (25-20) and set 3 (10-5) go to team one and set 2 (18-25) to team two, which gives
    // 2-1.
    EXPECT_EQ(card->teamOneGamesWon(), QStringLiteral("2"));
    EXPECT_EQ(card->teamTwoGamesWon(), QStringLiteral("1"));
    // The file is read without waiting, so ending a set must save the card before the click
    // returns. The delayed save used for controller changes would come too late.
    const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(bundle + QStringLiteral("/VolleyballScoreCard.xml"));
    ASSERT_FALSE(saved.isNull());
    auto savedCard = TSVolleyballScoreCard::initWithTSXMLNode(saved.rootElement());
    ASSERT_TRUE(savedCard);
    // The frame carried set 3, so a saved 4 can only come from ending the set.
    EXPECT_EQ(savedCard->currentSet(), 4);
}
