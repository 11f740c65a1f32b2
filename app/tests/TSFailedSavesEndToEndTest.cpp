#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include <vector>

#include "NumberDisplayController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSAtomicFile.h"
#include "TSFullDiskSupport.h"
#include "TSScoreCard.h"
#include "TSSportsData.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"
#include "TeamViewController.h"
#include "TivDocumentController.h"

namespace {

// The "+" of the team's score: what the operator clicks.
QPushButton* failedSavesScoreButton(TeamViewController* team)
{
    for (UpdateControlValueProtocol* control : team ? team->controls() : QList<UpdateControlValueProtocol*>()) {
        auto* number = dynamic_cast<NumberDisplayController*>(control);
        if (number && number->key() == QLatin1String("score") && !number->increaseButtons().isEmpty())
            return number->increaseButtons().first();
    }
    return nullptr;
}

// The bytes the screen writes for the object now.
QByteArray failedSavesFormOf(const TSXMLSerializing& object)
{
    return TSXMLDocument(object.tsXMLElement()).xmlDataWithOptions(TSXMLNodePrettyPrint);
}

// Takes every free descriptor under a lowered limit, until given back.
class UsedUpDescriptors {
public:
    UsedUpDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_limit);
        rlimit lower = m_limit;
        lower.rlim_cur = rlim_t(openCount() + 32);
        setrlimit(RLIMIT_NOFILE, &lower);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                break;
            m_taken.push_back(fd);
        }
    }
    ~UsedUpDescriptors() { giveBack(); }
    void giveBack()
    {
        for (int fd : m_taken)
            ::close(fd);
        m_taken.clear();
        setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    bool usedUp() const { return !m_taken.empty() && ::open("/dev/null", O_RDONLY | O_CLOEXEC) < 0 && errno == EMFILE; }

private:
    static int openCount() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }
    rlimit m_limit {};
    std::vector<int> m_taken;
};

} // namespace

// The game's files on a disk of their own: the disk full, then freed; then
// every descriptor used up, then given back. Each time the changes made
// meanwhile fail and are told under the panels; once the disk or the
// descriptors are there again, the newest state of every failed file is
// written without any further change by the operator, and the line goes.
TEST(TSFailedSaves, AFailedSaveIsWrittenAgainOnceItCan)
{
    if (!TSFullDisk::isInPrivateNamespace()) {
        TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(8192);
        return;
    }
    const QString disk = TSFullDisk::mountPoint();
    resetAppState();
    for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
        TivDocumentController::sharedDocumentController().removeDocument(doc);
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Home.tivsb");
    ASSERT_TRUE(bundle.startsWith(disk));
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    const QString dataFile = bundle + QStringLiteral("/BasketballData.xml");
    const QString cardFile = bundle + QStringLiteral("/BasketballScoreCard.xml");

    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->sportMode(), TSSportMode::Basketball);
    delegate.window()->show();
    QPushButton* plus = failedSavesScoreButton(screen->homeTeamController());
    ASSERT_TRUE(plus);
    QLabel* status = screen->view()->findChild<QLabel*>(QStringLiteral("saveStatusLabel"));
    ASSERT_TRUE(status);
    plus->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return TSTestSupport::readFile(cardFile) == failedSavesFormOf(*screen->scoreCard()); }, 5000));
    ASSERT_TRUE(status->isHidden()) << status->text().toStdString();

    auto everyFileWritten = [&] {
        return TSTestSupport::readFile(cardFile) == failedSavesFormOf(*screen->scoreCard()) &&
               TSTestSupport::readFile(dataFile) == failedSavesFormOf(*screen->sportsData()) && status->isHidden() &&
               TSAtomicFile::failedSaves().isEmpty();
    };
    auto told = [&] { return status->text().toStdString() + " / " + QStringList(TSAtomicFile::failedSaves().keys()).join(' ').toStdString(); };

    // The disk full: two scores and a setting refused and told.
    ASSERT_GT(TSFullDisk::fill(disk), 0);
    plus->click();
    plus->click();
    screen->sportsData()->setTimeOuts(9);
    screen->saveSportsData();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return status->isVisible(); }, 5000));
    EXPECT_TRUE(status->text().contains(QStringLiteral("No space left on device"))) << told();
    EXPECT_TRUE(TSAtomicFile::failedSaves().contains(QDir::cleanPath(cardFile))) << told();
    EXPECT_TRUE(TSAtomicFile::failedSaves().contains(QDir::cleanPath(dataFile))) << told();
    EXPECT_NE(TSTestSupport::readFile(cardFile), failedSavesFormOf(*screen->scoreCard()));
    // Room again, and nothing else done.
    ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
    EXPECT_TRUE(TSTestSupport::waitUntil(everyFileWritten, 20000)) << told();
    EXPECT_TRUE(TSTestSupport::readFile(dataFile).contains("timeOuts=\"9\"")) << TSTestSupport::readFile(dataFile).constData();

    // Every descriptor used up: a score refused and told; given back, written.
    {
        UsedUpDescriptors used;
        ASSERT_TRUE(used.usedUp());
        plus->click();
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return status->isVisible(); }, 5000)) << told();
        EXPECT_TRUE(status->text().contains(QStringLiteral("Too many open files"))) << told();
        used.giveBack();
    }
    EXPECT_TRUE(TSTestSupport::waitUntil(everyFileWritten, 20000)) << told();
    // Once written, nothing is written again.
    const QByteArray card = TSTestSupport::readFile(cardFile);
    TSTestSupport::processEventsFor(4000);
    EXPECT_EQ(TSTestSupport::readFile(cardFile), card);
    EXPECT_TRUE(status->isHidden()) << told();
    delegate.applicationWillTerminate();
}
