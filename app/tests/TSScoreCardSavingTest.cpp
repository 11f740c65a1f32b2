// Score changes while the disk is slow: the operator clicks Fouls + on the
// basketball screen and every save of the card waits a second on the disk.
// The window answers at once, the disk never gets an older card after a newer
// one, the last card is on disk after quit, and a failed save is still shown
// on the screen's save line.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "TSAppTestSupport.h"
#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSBasketballWindowSupport.h"
#include "TSScoreCard.h"
#include "TeamViewController.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"

using TSTestSupport::waitUntil;

namespace {

// The home team's Fouls + button.
QPushButton* homeFoulsPlus(SportViewController* screen)
{
    QWidget* team = screen->homeTeamController() ? screen->homeTeamController()->view() : nullptr;
    if (!team)
        return nullptr;
    for (QLabel* title : team->findChildren<QLabel*>(QStringLiteral("titleField")))
        if (title->text() == QLatin1String("Fouls"))
            for (QPushButton* button : title->parentWidget()->findChildren<QPushButton*>())
                if (button->text() == QLatin1String("+"))
                    return button;
    return nullptr;
}

int homeFouls(const QByteArray& card)
{
    const auto match = QRegularExpression(QStringLiteral("teamOneFouls=\"(\\d+)\"")).match(QString::fromUtf8(card));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A disk that holds every write for a second and keeps the home fouls of
// each score card that reached it, in order; it can be made to fail.
struct SlowDisk {
    std::mutex lock;
    QList<int> cards;
    std::atomic<int> holding{0};
    std::atomic<bool> failing{false};

    TSBackgroundFileWriter::Writer writer()
    {
        return [this](const QString& path, const QByteArray& data, QString* message) {
            ++holding;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            --holding;
            if (failing) {
                // What the checked writer answers on a full disk.
                *message = QStringLiteral("No space left on device");
                return false;
            }
            const bool saved = TSAtomicFile::writeData(path, data, message);
            if (path.endsWith(QLatin1String("BasketballScoreCard.xml"))) {
                std::lock_guard guard(lock);
                cards.append(homeFouls(data));
            }
            return saved;
        };
    }
};

// How long the main thread takes to run a call queued now.
qint64 answerTime()
{
    QElapsedTimer clock;
    clock.start();
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    waitUntil([&] { return answered; }, 5000);
    return clock.elapsed();
}

class TSScoreCardSaving : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        closeAllDocuments();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
        ASSERT_TRUE(TSPaths::makeFolder(bundle));
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    }
    void TearDown() override
    {
        TSBackgroundFileWriter::shared().flush();
        TSBackgroundFileWriter::shared().setWriterForTesting({});
    }
    QString bundle;
};

TEST_F(TSScoreCardSaving, AChangeNeverWaitsForTheDisk)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_NO_FATAL_FAILURE(launchIntoBasketball(delegate));
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    QPushButton* plus = homeFoulsPlus(screen);
    ASSERT_TRUE(plus) << "the home team's Fouls + button";
    TSBackgroundFileWriter::shared().flush();
    SlowDisk disk;
    TSBackgroundFileWriter::shared().setWriterForTesting(disk.writer());
    const QString card = bundle + QStringLiteral("/BasketballScoreCard.xml");

    // Twelve clicks while the disk holds each save for a second.
    qint64 slowestClick = 0;
    qint64 slowestAnswer = 0;
    int clicks = 0;
    for (; clicks < 12; ++clicks) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(plus, Qt::LeftButton);
        slowestClick = std::max(slowestClick, clock.elapsed());
        // Between clicks the card's save falls due and is handed on.
        TSTestSupport::processEventsFor(120);
        if (disk.holding.load() > 0)
            slowestAnswer = std::max(slowestAnswer, answerTime());
    }
    EXPECT_GT(disk.holding.load() + int(TSBackgroundFileWriter::shared().hasPendingWrites()), 0)
        << "saves were still on the disk when the clicks ended";
    EXPECT_LT(slowestClick, 50) << "a click waited for the disk";
    EXPECT_LT(slowestAnswer, 50) << "the window did not answer while a save held the disk";
    EXPECT_EQ(homeFouls(TSXMLDocument(screen->scoreCard()->tsXMLElement()).xmlDataWithOptions(TSXMLNodePrettyPrint)), clicks);

    // A full disk: the next save fails and the screen's save line says so;
    // a good save again clears it.
    ASSERT_TRUE(waitUntil([] { return !TSBackgroundFileWriter::shared().hasPendingWrites(); }, 20000))
        << "waited for the slow disk to take every save";
    disk.failing = true;
    QTest::mouseClick(plus, Qt::LeftButton);
    ++clicks;
    EXPECT_TRUE(waitUntil([&] { return screen->saveStatusText().contains(QLatin1String("ScoreCard")); }, 10000))
        << "waited for the failed save on the save line: " << screen->saveStatusText().toStdString();
    disk.failing = false;
    QTest::mouseClick(plus, Qt::LeftButton);
    ++clicks;
    EXPECT_TRUE(waitUntil([&] { return screen->saveStatusText().isEmpty(); }, 10000))
        << "waited for the save line to clear: " << screen->saveStatusText().toStdString();

    // One more change, then quit at once: the last card is on disk.
    QTest::mouseClick(plus, Qt::LeftButton);
    ++clicks;
    delegate.applicationWillTerminate();
    EXPECT_FALSE(TSBackgroundFileWriter::shared().hasPendingWrites());
    EXPECT_EQ(homeFouls(readAll(card)), clicks);
    std::lock_guard guard(disk.lock);
    ASSERT_FALSE(disk.cards.isEmpty());
    EXPECT_EQ(disk.cards.last(), clicks);
    EXPECT_TRUE(std::is_sorted(disk.cards.begin(), disk.cards.end())) << "an older card reached the disk after a newer one";
    EXPECT_LT(disk.cards.size(), clicks) << "saves that waited were joined into the newest";
}

} // namespace
