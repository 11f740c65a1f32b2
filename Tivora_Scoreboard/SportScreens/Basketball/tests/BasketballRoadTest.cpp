// The road of one scoreboard-controller frame through the whole program: the
// application started on a prepared basketball bundle whose device list names
// an All American 8000 on a pty; the frame written to the line reaches the
// basketball score card and is drawn by the engine on the scoreboard slide.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QThread>

#include "BasketballRoadSupport.h"
#include "DecoderTestSupport.h"
#include "DeviceControlledNotifierView.h"
#include "BasketballSportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballScoreCard.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCommModuleConnectionWrapper.h"
#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSportsData.h"
#include "TSPropertyList.h"
#include "SportsController.h"
#include "SportsSettingsDialogs.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSAttributedString.h"
#include "TSTextElement.h"
#include "TSTimer.h"
#include "TSXMLDocument.h"

namespace {

const QRect kScoreRect(160, 120, 480, 240);

std::shared_ptr<TSDisplaySlide> scoreboardSlide()
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto score = std::make_shared<TSTextElement>();
    score->setDisplayName(QStringLiteral("teamOneScore"));
    const QVariantMap attributes{{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 120)},
                                 {TSTextAttributeName::foregroundColor, QColor(Qt::white)}};
    score->setTextStorage(TSAttributedString(QStringLiteral("0"), attributes));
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
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                             allAmerican8000DeviceList(pty.slavePath())));
    }

    // Starts the program and waits until the console's line is open.
    void startProgram()
    {
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        screen = dynamic_cast<BasketballSportViewController*>(delegate->sportViewController());
        ASSERT_TRUE(screen) << "the basketball bundle opens the basketball screen";
        card = screen->basketballScoreCard();
        ASSERT_TRUE(card);
        // The scoreboard presentation the screen shows, from its file; the
        // screen puts its slide up on its own once the template has opened.
        const QString templatePath = bundle + QStringLiteral("/Basketball Scoreboard.tiv6");
        TSPresentationDocument presentation;
        ASSERT_TRUE(presentation.objectInGroupsAtIndex(0));
        presentation.objectInGroupsAtIndex(0)->insertObjectInSlidesAtIndex(scoreboardSlide(), 0);
        TSError error;
        ASSERT_TRUE(presentation.writeToURL(templatePath, TSPresentationDocumentType, &error))
            << qPrintable(error.localizedDescription());
        screen->setScoreboardTemplatePath(templatePath);
        ASSERT_EQ(screen->templateSlides().size(), 1) << "the template's slide is read from its file";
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

    // A frame of the main output. No view shows the output here, so the
    // display link stops compositing once the engine is ready: the test
    // composites the frame itself.
    static QImage renderedFrame()
    {
        TSRendererHelper::instance()->renderFrame();
        return TSRendererHelper::instance()->frameImage();
    }

    RoadPty pty;
    QString bundle;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSAppDelegate> delegate;
    BasketballSportViewController* screen = nullptr;
    std::shared_ptr<TSBasketballScoreCard> card;
};


// One start of the program for the whole road: the shared communication
// modules open the bundle's device list once per process.
TEST_F(BasketballRoadTest, AControllerFrameReachesTheCardAndTheOutput)
{
    startProgram();
    if (HasFatalFailure())
        return;
    QImage before;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            before = renderedFrame();
            QImage blank(before.size(), before.format());
            blank.fill(Qt::black);
            return screen->isScoreboardLive() && pixelChange(before, blank, kScoreRect).inside > 0;
        },
        // The installed default template's refresh comes first, then this
        // template's, each two seconds after its opening.
        20000))
        << "the scoreboard slide is on the output";
    // A frame or two more, so that "before" is the settled slide.
    TSTestSupport::processEventsFor(100);
    before = renderedFrame();

    writeFrameInPieces(allAmerican8000Frame());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOneScore() == QLatin1String("145"); }, 3000))
        << "team one's score is " << card->teamOneScore().toStdString();
    EXPECT_EQ(screen->scores().value(QStringLiteral("teamOneScore")), QStringLiteral("145"));
    EXPECT_EQ(screen->gameClock()->currentTime(), QStringLiteral("12:34"));

    QImage after;
    PixelChange change;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            after = renderedFrame();
            change = pixelChange(before, after, kScoreRect);
            return change.inside > 0;
        },
        3000))
        << "the score element is drawn again";
    EXPECT_EQ(change.outside, 0) << "nothing outside the score element changes";

    // The operator takes the score back: the same console keeps the clock.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("RelinquishBasketballScore"));
    screen->remoteAction(QStringLiteral("decrementHomeScore"), QString());
    ASSERT_EQ(card->teamOneScore(), QStringLiteral("144"));
    QByteArray later = allAmerican8000Frame();
    later[4] = char(0x11); // 11:22
    later[5] = char(0x22);
    writeFrameInPieces(later);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->gameClock()->currentTime() == QLatin1String("11:22"); }, 3000))
        << "the clock follows the console: " << screen->gameClock()->currentTime().toStdString();
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("144")) << "the operator keeps the score";
}

// The game of that frame is kept whole: a quit and a new start show it, and
// no file of the program lies outside the user's own folders.
TEST_F(BasketballRoadTest, TheFramesGameSurvivesAQuitAndRestart)
{
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    startProgram();
    if (HasFatalFailure())
        return;
    writeFrameInPieces(allAmerican8000Frame());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOneScore() == QLatin1String("145"); }, 3000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->gameClock()->currentTime() == QLatin1String("12:34"); }, 3000));
    TSTestSupport::processEventsFor(50);
    QLabel* notice = screen->deviceControlledNotifierView()->deviceControlledNotifierTextField();
    ASSERT_TRUE(notice) << "the screen shows that a device controls it";
    EXPECT_EQ(notice->text(), QStringLiteral("Controlled by Court Console"));
    const QString score = card->teamOneScore(), visitor = card->teamTwoScore();
    const QString fouls = card->teamOneFouls(), visitorFouls = card->teamTwoFouls();
    const QString timeOuts = card->teamOneTimeOuts(), visitorTimeOuts = card->teamTwoTimeOuts();

    delegate->applicationWillTerminate();
    delegate.reset();
    card.reset();
    startProgram();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(card->teamOneScore(), score);
    EXPECT_EQ(card->teamTwoScore(), visitor);
    EXPECT_EQ(card->teamOneFouls(), fouls);
    EXPECT_EQ(card->teamTwoFouls(), visitorFouls);
    EXPECT_EQ(card->teamOneTimeOuts(), timeOuts);
    EXPECT_EQ(card->teamTwoTimeOuts(), visitorTimeOuts);
    // The clock the controller set, too (not the period's start time).
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->gameClock()->currentTime() == QLatin1String("12:34"); }, 3000))
        << "the clock shows " << screen->gameClock()->currentTime().toStdString();

    // Nothing written to the root folder or the working directory meanwhile.
    for (const QString& folder : {QStringLiteral("/"), QDir::currentPath()})
        for (const char* name : {"BasketballScoreCard.xml", "BasketballData.xml", "BasketballTimers.xml", "BasketballClock.xml"}) {
            const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(!file.exists() || file.lastModified() < started) << folder.toStdString() << name;
        }
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/BasketballScoreCard.xml")));
}

// Consoles send numbers right-justified with blanks (" 5") or zero-padded
// ("05"), and many blank a zero. A Daktronics console on the line: the
// panels show the numbers, and a cell of blanks reads 0.
TEST_F(BasketballRoadTest, RightJustifiedNumbersOfADaktronicsConsoleReachThePanels)
{
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/commModuleDevices.xml"),
                                         allAmerican8000DeviceList(pty.slavePath(), QStringLiteral("TSProtocolParserDaktronics"))));
    startProgram();
    if (HasFatalFailure())
        return;
    auto panel = [&](int side, const char* key) {
        return screen->teamViewIntegerValueForKey(side == 0 ? screen->homeTeamController() : screen->visitorTeamController(),
                                                  QString::fromLatin1(key));
    };
    // One number of time-outs on a new game: the settings record's, in the
    // panels, the card and its file alike.
    const qint64 timeOuts = screen->sportsData()->timeOuts();
    EXPECT_EQ(card->teamOneTimeOuts(), QString::number(timeOuts));
    EXPECT_EQ(panel(1, "timeOut"), timeOuts);
    {
        const TSXMLDocument saved = TSXMLDocument::initWithContentsOfFile(bundle + QStringLiteral("/BasketballScoreCard.xml"));
        auto file = saved.isNull() ? nullptr : TSBasketballScoreCard::initWithTSXMLNode(saved.rootElement());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->teamTwoTimeOuts(), QString::number(timeOuts));
    }
    struct Row {
        const char* name;
        int start;
        QByteArray text;
        int homeFouls, guestFouls, homeTimeOuts;
    };
    const Row rows[] = {
        {"fouls and time-outs right-justified", 121, QByteArray(" 4"), -1, -1, 4},
        {"", 235, QByteArray(" 5 7"), 5, 7, 4},
        {"zero-padded", 235, QByteArray("0603"), 6, 3, 4},
        {"", 121, QByteArray("02"), 6, 3, 2},
        {"blank cells read 0", 235, QByteArray("    "), 0, 0, 2},
        {"", 121, QByteArray("  "), 0, 0, 0},
        {"right-justified again", 235, QByteArray(" 8 9"), 8, 9, 0},
    };
    for (const Row& row : rows) {
        writeFrameInPieces(DecoderTest::daktronicsRTDLine(row.start, row.text));
        if (row.homeFouls >= 0) {
            EXPECT_TRUE(TSTestSupport::waitUntil([&] { return panel(0, "fouls") == row.homeFouls && panel(1, "fouls") == row.guestFouls; }, 3000))
                << row.name << ": fouls " << panel(0, "fouls") << " and " << panel(1, "fouls");
        }
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return panel(0, "timeOut") == row.homeTimeOuts; }, 3000))
            << row.name << ": time-outs " << panel(0, "timeOut");
        TSTestSupport::processEventsFor(50);
    }
    EXPECT_EQ(card->teamOneFouls(), QStringLiteral("8")) << "the card holds the number without its blanks";
    EXPECT_EQ(card->teamOneTimeOuts(), QStringLiteral("0")) << "and the number as the panel shows it";

    // The time-out clock: eight blanks leave the time the console set.
    writeFrameInPieces(DecoderTest::daktronicsRTDLine(31, "    0:45"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->timeOutClock()->currentTime() == QLatin1String("0:45"); }, 3000))
        << screen->timeOutClock()->currentTime().toStdString();
    writeFrameInPieces(DecoderTest::daktronicsRTDLine(31, "        "));
    TSTestSupport::processEventsFor(300);
    EXPECT_EQ(screen->timeOutClock()->currentTime(), QStringLiteral("0:45"));
}

// A kill -9 after a controller changed the score: the card file already
// holds the frame's score (as when the panels change it), so the next start
// shows it before any new frame. The file as the kill leaves it is the file
// on disk while the program runs; it is put back after the quit.
TEST_F(BasketballRoadTest, TheFramesScoreIsOnDiskBeforeAnyQuit)
{
    startProgram();
    if (HasFatalFailure())
        return;
    const QString cardFile = bundle + QStringLiteral("/BasketballScoreCard.xml");
    writeFrameInPieces(allAmerican8000Frame());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return card->teamOneScore() == QLatin1String("145"); }, 3000));
    QByteArray onDisk;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            QFile file(cardFile);
            onDisk = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const TSXMLDocument document = TSXMLDocument::initWithData(onDisk);
            auto saved = document.isNull() ? nullptr : TSBasketballScoreCard::initWithTSXMLNode(document.rootElement());
            return saved && saved->teamOneScore() == QLatin1String("145");
        },
        30000))
        << "the card file holds the controller's score within thirty seconds";

    delegate->applicationWillTerminate();
    delegate.reset();
    card.reset();
    ASSERT_TRUE(TSTestSupport::writeFile(cardFile, onDisk));
    startProgram();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(card->teamOneScore(), QStringLiteral("145"));
}


// The screen's alerts, recorded instead of shown.
class RecordedAlerts : public SportsSettingsDialogs {
public:
    RecordedAlerts() { SportsSettingsDialogs::setShared(this); }
    ~RecordedAlerts() override { SportsSettingsDialogs::setShared(nullptr); }
    int runAlert(const QString& message, const QString& informativeText, const QStringList&) override
    {
        alerts << message + QLatin1Char('\n') + informativeText;
        return 0;
    }
    QStringList alerts;
};


// The sport's template in the bundle cut short or turned to random bytes: the
// start sets it aside (numbered beside an earlier copy), names it in the one
// alert of the files set aside and shows the default template installed in
// its place.
TEST_F(BasketballRoadTest, ADamagedTemplateIsSetAsideAndTheDefaultInstalled)
{
    const QString resource = SportsController::defaultTemplatePath(TSSportMode::Basketball);
    ASSERT_FALSE(resource.isEmpty());
    const QByteArray original = TSTestSupport::readFile(resource);
    QByteArray random(4096, '\0');
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    struct Row {
        const char* name;
        QString file; // the template the bundle names for the sport
        QByteArray damaged;
        QByteArray earlierCopy;
        const char* aside;
    };
    // Each row its own file: the documents opened stay open for the process.
    const Row rows[] = {
        {"cut short", QFileInfo(resource).fileName(), original.left(original.size() / 3), {}, ".unreadable"},
        {"random bytes, beside an earlier copy", QStringLiteral("Court.tiv6"), random, "earlier", ".unreadable.2"},
    };
    for (const Row& row : rows) {
        const QString path = bundle + QLatin1Char('/') + row.file;
        ASSERT_TRUE(TSPropertyList::writePropertyListToFile(QVariantMap{{QStringLiteral("5"), row.file}},
                                                            SportsController::templateFilesPath(bundle)));
        ASSERT_TRUE(TSTestSupport::writeFile(path, row.damaged)) << row.name;
        if (!row.earlierCopy.isEmpty()) {
            ASSERT_TRUE(TSTestSupport::writeFile(path + QStringLiteral(".unreadable"), row.earlierCopy));
        }
        // Told in the one alert of the files set aside, no sport alert besides.
        RecordedAlerts recorded;
        dialogs.alerts.clear();
        dialogs.informativeTexts.clear();
        delegate = std::make_unique<TSAppDelegate>(&dialogs);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching()) << row.name;
        SportViewController* sport = delegate->sportViewController();
        ASSERT_TRUE(sport) << row.name;
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, 5000)) << row.name;
        ASSERT_EQ(dialogs.alerts.size(), 1) << row.name;
        const QString told = dialogs.alerts.first() + QLatin1Char('\n') + dialogs.informativeTexts.first();
        EXPECT_TRUE(told.contains(QStringLiteral("\u201c%1\u201d").arg(row.file))) << told.toStdString();
        EXPECT_TRUE(told.contains(row.file + QLatin1String(row.aside))) << told.toStdString();
        EXPECT_TRUE(recorded.alerts.isEmpty()) << recorded.alerts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(TSTestSupport::readFile(path + QLatin1String(row.aside)), row.damaged) << row.name;
        if (!row.earlierCopy.isEmpty()) {
            EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), row.earlierCopy) << "kept";
        }
        EXPECT_EQ(TSTestSupport::readFile(path), original) << row.name << ": the default is installed";
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !sport->templateSlides().isEmpty(); }, 5000))
            << row.name << ": the default template's slides are shown";
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}

} // namespace
