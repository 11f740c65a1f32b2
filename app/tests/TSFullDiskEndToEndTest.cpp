#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "NumberDisplayController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSFullDiskSupport.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"
#include "TeamViewController.h"
#include "TivDocumentController.h"

namespace {

// Every file below folder with its contents, the filler left out.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() != QLatin1String("filler"))
            files.insert(path.mid(folder.size() + 1), TSTestSupport::readFile(path));
    }
    return files;
}

// The "+" of the team's score: what the operator clicks.
QPushButton* scoreButton(TeamViewController* team)
{
    for (UpdateControlValueProtocol* control : team ? team->controls() : QList<UpdateControlValueProtocol*>()) {
        auto* number = dynamic_cast<NumberDisplayController*>(control);
        if (number && number->key() == QLatin1String("score") && !number->increaseButtons().isEmpty())
            return number->increaseButtons().first();
    }
    return nullptr;
}

void closeDocuments()
{
    for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
        TivDocumentController::sharedDocumentController().removeDocument(doc);
}

} // namespace

// The support folder and the bundle on a tmpfs of their own, filled while the
// game runs: a score change is refused by the disk and told under the panels;
// at quit every file there is the last good one or a whole new one, never
// empty, and the next start has the sport's settings as they were.
TEST(TSFullDiskEndToEnd, TheGameOnAFullDiskKeepsItsLastGoodFilesAndTellsTheOperator)
{
    if (!TSFullDisk::isInPrivateNamespace()) {
        TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(8192);
        return;
    }
    const QString disk = TSFullDisk::mountPoint();
    resetAppState();
    closeDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(bundle.startsWith(disk));
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    const QString dataFile = bundle + QStringLiteral("/BasketballData.xml");
    const QString cardFile = bundle + QStringLiteral("/BasketballScoreCard.xml");

    QMap<QString, QByteArray> lastGood;
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->sportMode(), TSSportMode::Basketball);
        delegate.window()->show();
        // The operator's own setting and a first score, saved while there is room.
        screen->sportsData()->setTimeOuts(7);
        screen->saveSportsData();
        QPushButton* plus = scoreButton(screen->homeTeamController());
        ASSERT_TRUE(plus);
        const QByteArray newCard = TSTestSupport::readFile(cardFile);
        plus->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return TSTestSupport::readFile(cardFile) != newCard; }, 5000));
        TSTestSupport::processEventsFor(300);
        QLabel* status = screen->view()->findChild<QLabel*>(QStringLiteral("saveStatusLabel"));
        ASSERT_TRUE(status);
        ASSERT_TRUE(status->isHidden()) << status->text().toStdString();

        lastGood = filesBelow(disk);
        ASSERT_TRUE(lastGood.contains(dataFile.mid(disk.size() + 1)));
        ASSERT_TRUE(lastGood.value(dataFile.mid(disk.size() + 1)).contains("7"));
        ASSERT_GT(TSFullDisk::fill(disk), 0);

        // The disk refuses the change: the operator is told under the panels.
        plus->click();
        plus->click();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status->isVisible(); }, 5000));
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("The game could not be saved (ScoreCard)")))
            << status->text().toStdString();
        EXPECT_TRUE(status->text().contains(QStringLiteral("No space left on device"))) << status->text().toStdString();

        // Quit from the menu, confirmed.
        auto terminate = QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate,
                                          &TSAppDelegate::applicationWillTerminate);
        dialogs.alertAnswers = {0};
        QTimer::singleShot(0, delegate.action(QStringLiteral("quitApplication")), &QAction::trigger);
        QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(1); });
        EXPECT_EQ(QApplication::exec(), 0);
        QObject::disconnect(terminate);
    }

    // Each file is the last good one or a whole new one; nothing new and
    // nothing half-written is left.
    const QMap<QString, QByteArray> after = filesBelow(disk);
    for (auto it = lastGood.cbegin(); it != lastGood.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(after.contains(it.key()));
        const QByteArray now = after.value(it.key());
        EXPECT_FALSE(now.isEmpty());
        if (now != it.value() && it.key().endsWith(QLatin1String(".xml")) && !it.key().endsWith(QLatin1String("Clock.xml"))) {
            EXPECT_FALSE(TSXMLDocument::initWithData(now).isNull()) << now.toStdString();
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        EXPECT_TRUE(lastGood.contains(it.key())) << "new on the full disk: " << it.key().toStdString();
        EXPECT_FALSE(it.value().isEmpty()) << "empty: " << it.key().toStdString();
    }
    EXPECT_EQ(after.value(dataFile.mid(disk.size() + 1)), lastGood.value(dataFile.mid(disk.size() + 1)));
    EXPECT_EQ(after.value(cardFile.mid(disk.size() + 1)), lastGood.value(cardFile.mid(disk.size() + 1)));

    // The next start, the disk still full: the sport's settings as they were.
    closeDocuments();
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen && screen->sportsData());
    EXPECT_EQ(screen->sportsData()->timeOuts(), 7);
    EXPECT_EQ(TSTestSupport::readFile(dataFile), lastGood.value(dataFile.mid(disk.size() + 1)));
    delegate.applicationWillTerminate();
}

// A damaged score card and players file at start: each is set aside, never
// overwritten, and the operator is told which file and which copy was kept.
TEST(TSDamagedFilesEndToEnd, ADamagedScoreCardOrPlayersFileIsSetAsideAndTheOperatorIsTold)
{
    resetAppState();
    closeDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Damaged.tivsb");
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    const QString card = bundle + QStringLiteral("/BasketballScoreCard.xml");
    const QString players = bundle + QStringLiteral("/BasketballPlayers.sbplyrs");
    ASSERT_TRUE(TSTestSupport::writeFile(card, "<TSBasketballScoreCard teamOneScore=\"4"));
    ASSERT_TRUE(TSTestSupport::writeFile(card + QStringLiteral(".unreadable"), "an earlier copy"));
    ASSERT_TRUE(TSTestSupport::writeFile(players, "not a players file"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, 5000));
    TSTestSupport::processEventsFor(100);
    const QString told = (dialogs.alerts + dialogs.informativeTexts).join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(QStringLiteral("“BasketballScoreCard.xml”"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("“BasketballScoreCard.xml.unreadable.2”"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("“BasketballPlayers.sbplyrs”"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("“BasketballPlayers.sbplyrs.unreadable”"))) << told.toStdString();
    EXPECT_EQ(TSTestSupport::readFile(card + QStringLiteral(".unreadable")), "an earlier copy");
    EXPECT_EQ(TSTestSupport::readFile(card + QStringLiteral(".unreadable.2")), "<TSBasketballScoreCard teamOneScore=\"4");
    EXPECT_EQ(TSTestSupport::readFile(players + QStringLiteral(".unreadable")), "not a players file");
    // New files with the defaults took their places.
    EXPECT_FALSE(TSXMLDocument::initWithContentsOfFile(card).isNull());
    EXPECT_TRUE(QFileInfo(players).size() > 0);
    delegate.applicationWillTerminate();
}
