#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "NumberDisplayController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSPlaylistDocument.h"
#include "TSBundle.h"
#include "TSFullDiskSupport.h"
#include "TSQuietSportsDialogs.h"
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

namespace {

// The sport screens' alerts, recorded; panels cancelled.
class TSDamagedFilesSportsDialogs : public TSQuietSportsDialogs {
public:
    int runAlert(const QString& message, const QString& informativeText, const QStringList&) override
    {
        alerts.append(message + QLatin1Char('\n') + informativeText);
        return 0;
    }
    QStringList alerts;
};

enum class StoredFileFolder { Bundle, Settings, Support };

// A stored file of the operator's, and what it holds when damaged: bytes
// that are not the file's format, and a well-formed file of another kind.
struct TSStoredFileRow {
    const char* name;
    StoredFileFolder where;
    QByteArray unreadable;
    QByteArray otherKind;
};

const QByteArray kDamagedAsZones = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TSZoneData/>\n";
const QByteArray kDamagedAsTemplateMap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>5</key>"
                                "<string>Basketball.tiv6</string></dict></plist>\n";
const QByteArray kDamagedAsCard = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tivora_Scoreboard.TSBasketballScoreCard teamOneScore=\"4\"/>\n";

const TSStoredFileRow kStoredFiles[] = {
    {"BasketballScoreCard.xml", StoredFileFolder::Bundle, "<Tivora_Scoreboard.TSBasketballScoreCard teamOneScore=\"4", kDamagedAsTemplateMap},
    {"BasketballData.xml", StoredFileFolder::Bundle, "\x01\x02 not xml", kDamagedAsZones},
    {"BasketballClock.xml", StoredFileFolder::Bundle, "7C1E#12.5,the clock's times,", kDamagedAsZones},
    {"BasketballTimers.xml", StoredFileFolder::Bundle, "<TSTimerDocument><timers", kDamagedAsZones},
    {"BasketballPlayers.sbplyrs", StoredFileFolder::Bundle, "not a players file", kDamagedAsZones},
    {"templateFiles.plist", StoredFileFolder::Bundle, "<plist version=\"1.0\"><dict><key>5</key>",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>5</string></array></plist>\n"},
    {"ZoneData.xml", StoredFileFolder::Bundle, "<TSZoneData><NSMutableArray tsXMLIvarName=\"zones\">", kDamagedAsCard},
    {"Clocks.xml", StoredFileFolder::Bundle, "<clocks", kDamagedAsZones},
    {"commModuleDevices.xml", StoredFileFolder::Bundle, "<devices><device deviceLabel=\"cut", kDamagedAsZones},
    {"GeneralSettings.xml", StoredFileFolder::Settings, "<TSGeneralSettings userDataPath=", kDamagedAsZones},
    {"Messages.xml", StoredFileFolder::Support, "<messages><message", kDamagedAsZones},
};

} // namespace

// Every stored file of the operator's damaged at once, first with bytes
// that are not its format, then with a well-formed file of another kind
// (the template map over the card, the zones file over the sport's settings):
// at the start each one is set aside beside itself, all of them are named in
// one alert with the copy kept, and no copy is ever written over, neither
// while the game runs nor at quit.
TEST(TSDamagedFilesEndToEnd, EveryStoredFileUnreadableOrOfTheWrongKindIsSetAsideAndNamed)
{
    for (const bool otherKind : {false, true}) {
        SCOPED_TRACE(otherKind ? "a file of another kind" : "bytes of no format");
        resetAppState();
        closeDocuments();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        const QString bundle = TSAppDelegate::defaultUserDataPath();
        ASSERT_FALSE(bundle.isEmpty());
        ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
        // Another bundle meanwhile, so that what follows the bundle (the
        // clocks) reads the damaged files when it is chosen again below.
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(
            TSPaths::dataHome() + QStringLiteral("/Games/Elsewhere.tivsb"));
        auto pathOf = [&](const TSStoredFileRow& file) {
            const QString name = QString::fromLatin1(file.name);
            switch (file.where) {
            case StoredFileFolder::Bundle: return bundle + QLatin1Char('/') + name;
            case StoredFileFolder::Settings: return QFileInfo(TSGeneralDataController::sharedController().dataPath()).path() + QLatin1Char('/') + name;
            case StoredFileFolder::Support: return QFileInfo(bundle).path() + QLatin1Char('/') + name;
            }
            return QString();
        };
        auto damage = [&](const TSStoredFileRow& file) {
            // The settings folder outlives a reset: the last pass's copies go.
            for (const QString& copy : QDir(QFileInfo(pathOf(file)).path())
                                           .entryList({QString::fromLatin1(file.name) + QStringLiteral(".unreadable*")}))
                QFile::remove(QFileInfo(pathOf(file)).path() + QLatin1Char('/') + copy);
            return TSTestSupport::writeFile(pathOf(file), otherKind ? file.otherKind : file.unreadable);
        };
        for (const TSStoredFileRow& file : kStoredFiles) {
            if (file.where != StoredFileFolder::Settings) {
                ASSERT_TRUE(damage(file)) << file.name;
            }
        }
        // The bundle chosen again (the settings written), then the settings damaged.
        TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
        for (const TSStoredFileRow& file : kStoredFiles) {
            if (file.where == StoredFileFolder::Settings) {
                ASSERT_TRUE(damage(file)) << file.name;
            }
        }

        ScriptedDialogs dialogs;
        TSDamagedFilesSportsDialogs sportsDialogs;
        SportsSettingsDialogs::setShared(&sportsDialogs);
        {
            TSAppDelegate delegate(&dialogs);
            TSGeneralDataController::sharedController().reloadForTesting();
            ASSERT_EQ(TSGeneralDataController::sharedController().generalSettings()->userDataPath(), bundle);
            ASSERT_TRUE(delegate.applicationWillFinishLaunching());
            ASSERT_TRUE(delegate.sportViewController());
            delegate.window()->show();
            delegate.initCommModule();
            auto allTold = [&] {
                QStringList told;
                for (int i = 0; i < dialogs.alerts.size(); ++i)
                    told << dialogs.alerts.at(i) + QLatin1Char('\n') + dialogs.informativeTexts.value(i);
                return told + sportsDialogs.alerts;
            };
            ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !allTold().isEmpty(); }, 10000));
            // The game runs a while: the clock record is written each second.
            TSTestSupport::processEventsFor(2500);
            const QStringList told = allTold();
            ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n----\n")).toStdString();
            for (const TSStoredFileRow& file : kStoredFiles) {
                SCOPED_TRACE(file.name);
                const QString path = pathOf(file);
                const QByteArray damaged = otherKind ? file.otherKind : file.unreadable;
                const QString name = QString::fromLatin1(file.name);
                EXPECT_TRUE(told.first().contains(QStringLiteral("\u201c%1\u201d").arg(name))) << told.first().toStdString();
                EXPECT_TRUE(told.first().contains(QStringLiteral("\u201c%1.unreadable\u201d").arg(name))) << told.first().toStdString();
                EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), damaged);
                EXPECT_NE(TSTestSupport::readFile(path), damaged);
            }
            delegate.applicationWillTerminate();
        }
        SportsSettingsDialogs::setShared(nullptr);
        for (const TSStoredFileRow& file : kStoredFiles) {
            SCOPED_TRACE(file.name);
            const QString path = pathOf(file);
            EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), otherKind ? file.otherKind : file.unreadable);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".unreadable.2")));
        }
    }
}

// Every stored document of the sport replaced by well-formed XML of another
// kind (a property list): the sport's template, its overlay, its players'
// templates, its playlist, the media and audio bins' playlists and the
// live-video settings. At the start each is set aside beside itself and
// named with the copy kept, none is read as an empty document, and the
// program goes on with a new one in its place.
TEST(TSDamagedFilesEndToEnd, EveryStoredDocumentOfTheWrongKindIsSetAsideAndNamed)
{
    resetAppState();
    closeDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSAppDelegate::defaultUserDataPath();
    ASSERT_FALSE(bundle.isEmpty());
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "5"));
    const QString settings = QFileInfo(TSGeneralDataController::sharedController().dataPath()).path();
    const QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>5</key>"
                             "<string>Basketball.tiv6</string></dict></plist>\n";
    const QStringList documents = {
        bundle + QStringLiteral("/Basketball.tiv6"),          bundle + QStringLiteral("/BasketballOverlay.tiv6"),
        bundle + QStringLiteral("/BasketballTemplates.tiv6"), bundle + QStringLiteral("/BasketballPlaylist.tiv6pl"),
        bundle + QStringLiteral("/Media.tiv6pl"),             bundle + QStringLiteral("/Audio.tiv6pl"),
        settings + QStringLiteral("/LiveVideoSettings.xml"),
    };
    for (const QString& path : documents)
        ASSERT_TRUE(TSTestSupport::writeFile(path, plist)) << path.toStdString();

    ScriptedDialogs dialogs;
    TSDamagedFilesSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen) << "the sport of the bundle, not the chooser";
        delegate.window()->show();
        auto allTold = [&] {
            QStringList told;
            for (int i = 0; i < dialogs.alerts.size(); ++i)
                told << dialogs.alerts.at(i) + QLatin1Char('\n') + dialogs.informativeTexts.value(i);
            return (told + sportsDialogs.alerts).join(QStringLiteral("\n----\n"));
        };
        auto allNamed = [&] {
            for (const QString& path : documents)
                if (!allTold().contains(QStringLiteral("\u201c%1.unreadable\u201d").arg(QFileInfo(path).fileName())))
                    return false;
            return true;
        };
        EXPECT_TRUE(TSTestSupport::waitUntil(allNamed, 15000)) << allTold().toStdString();
        TSTestSupport::processEventsFor(1000);
        for (const QString& path : documents) {
            SCOPED_TRACE(path.toStdString());
            const QString name = QFileInfo(path).fileName();
            EXPECT_TRUE(allTold().contains(QStringLiteral("\u201c%1\u201d").arg(name))) << allTold().toStdString();
            EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), plist);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".unreadable.2")));
        }
        // The sport's own template took its place: the preview has its slides.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !screen->templateSlides().isEmpty(); }, 5000));
        delegate.applicationWillTerminate();
    }
    SportsSettingsDialogs::setShared(nullptr);
    for (const QString& path : documents) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), plist) << "never written over";
        EXPECT_NE(TSTestSupport::readFile(path), plist);
    }
}

// The custom sport's controls replaced by a property list: the sport starts
// with a new definition, and the list is set aside and named, not read as a
// sport without controls and no word.
TEST(TSDamagedFilesEndToEnd, ACustomSportsControlsOfTheWrongKindAreSetAsideAndNamed)
{
    resetAppState();
    closeDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSAppDelegate::defaultUserDataPath();
    ASSERT_FALSE(bundle.isEmpty());
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "88"));
    const QString controls = bundle + QStringLiteral("/Custom.sbcntrl");
    const QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>numberOfTeams</key>"
                             "<integer>6</integer></dict></plist>\n";
    ASSERT_TRUE(TSTestSupport::writeFile(controls, plist));

    ScriptedDialogs dialogs;
    TSDamagedFilesSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen) << "the custom sport of the bundle, not the chooser";
        EXPECT_EQ(screen->sportMode(), TSSportMode::CustomSport);
        delegate.window()->show();
        auto allTold = [&] {
            QStringList told;
            for (int i = 0; i < dialogs.alerts.size(); ++i)
                told << dialogs.alerts.at(i) + QLatin1Char('\n') + dialogs.informativeTexts.value(i);
            return (told + sportsDialogs.alerts).join(QStringLiteral("\n----\n"));
        };
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] { return allTold().contains(QStringLiteral("\u201cCustom.sbcntrl.unreadable\u201d")); }, 15000))
            << allTold().toStdString();
        EXPECT_TRUE(allTold().contains(QStringLiteral("\u201cCustom.sbcntrl\u201d"))) << allTold().toStdString();
        delegate.applicationWillTerminate();
    }
    SportsSettingsDialogs::setShared(nullptr);
    EXPECT_EQ(TSTestSupport::readFile(controls + QStringLiteral(".unreadable")), plist) << "kept aside byte for byte";
    const QByteArray now = TSTestSupport::readFile(controls);
    EXPECT_TRUE(now.contains("<Tivora_Scoreboard.CustomControlsDocument numberOfTeams=\"2\"")) << now.constData();
}

namespace {

// A kind of file the program stores, by its bytes as the program writes them.
struct TSStoredKind {
    const char* name;
    QByteArray bytes;
};

QByteArray resourceBytes(const QString& name, const QString& extension, const QString& folder = QString())
{
    const QString path = TSBundle::mainBundle().pathForResource(name, extension, folder);
    return path.isEmpty() ? QByteArray() : TSTestSupport::readFile(path);
}

QList<TSStoredKind> storedKinds()
{
    TSError error;
    const QByteArray playlist = TSPlaylistDocument::makeDocument()->dataOfType(TSPlaylistDocumentType, &error);
    return {
        {"slide document", resourceBytes(QStringLiteral("Basketball"), QStringLiteral("tiv6"), QStringLiteral("templates"))},
        {"slide template", resourceBytes(QStringLiteral("Default"), QStringLiteral("tiv6Template"), QStringLiteral("templates"))},
        {"playlist", playlist},
        {"custom controls", resourceBytes(QStringLiteral("AustralianFootball"), QStringLiteral("sbcntrl"))},
        {"score card", kDamagedAsCard},
        {"property list", kDamagedAsTemplateMap},
        {"bytes", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01", 18)},
    };
}

// A stored document and the kind it is.
struct TSStoredDocument {
    const char* name;
    const char* kind;
};

} // namespace

// Every stored document of the sport with every other kind of the program's
// files over it (another document class, a template, a playlist, a custom
// sport's controls, a score card, a property list, bytes of no format): at
// the start each is set aside beside itself with its bytes, named in the one
// alert, and replaced: the sport's shipped template is put back, the others
// start anew. The custom sport's controls likewise.
TEST(TSStoredFiles, ADocumentOfAnotherKindIsSetAsideNamedAndReplaced)
{
    const TSStoredDocument basketball[] = {
        {"Basketball.tiv6", "slide document"},          {"BasketballOverlay.tiv6", "slide document"},
        {"BasketballTemplates.tiv6", "slide document"}, {"BasketballPlaylist.tiv6pl", "playlist"},
        {"Media.tiv6pl", "playlist"},                   {"Audio.tiv6pl", "playlist"},
    };
    const TSStoredDocument custom[] = {{"Custom.sbcntrl", "custom controls"}};
    struct Sport {
        const char* mode;
        QList<TSStoredDocument> documents;
    } sports[] = {{"5", QList<TSStoredDocument>(std::begin(basketball), std::end(basketball))},
                  {"88", QList<TSStoredDocument>(std::begin(custom), std::end(custom))}};
    const QList<TSStoredKind> kinds = storedKinds();
    for (const TSStoredKind& kind : kinds)
        ASSERT_FALSE(kind.bytes.isEmpty()) << kind.name;
    for (const Sport& sport : sports) {
        for (const TSStoredKind& kind : kinds) {
            QList<TSStoredDocument> over;
            for (const TSStoredDocument& document : sport.documents)
                if (QLatin1String(document.kind) != QLatin1String(kind.name))
                    over << document;
            if (over.isEmpty())
                continue;
            SCOPED_TRACE(std::string("sport ") + sport.mode + ", a " + kind.name + " over each");
            resetAppState();
            closeDocuments();
            TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
            const QString bundle = TSAppDelegate::defaultUserDataPath();
            ASSERT_FALSE(bundle.isEmpty());
            TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
            ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), sport.mode));
            auto pathOf = [&](const TSStoredDocument& document) { return bundle + QLatin1Char('/') + QString::fromLatin1(document.name); };
            for (const TSStoredDocument& document : over)
                ASSERT_TRUE(TSTestSupport::writeFile(pathOf(document), kind.bytes)) << document.name;
            // A slide template of the bundle's that is damaged or of another kind.
            const bool templateOver = QLatin1String(sport.mode) == QLatin1String("5") && QLatin1String(kind.name) != QLatin1String("slide template");
            const QString slideTemplate = bundle + QStringLiteral("/Templates/Warm-up.tiv6Template");
            if (templateOver) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(slideTemplate).path()));
                ASSERT_TRUE(TSTestSupport::writeFile(slideTemplate, kind.bytes));
            }

            ScriptedDialogs dialogs;
            TSDamagedFilesSportsDialogs sportsDialogs;
            SportsSettingsDialogs::setShared(&sportsDialogs);
            {
                TSAppDelegate delegate(&dialogs);
                ASSERT_TRUE(delegate.applicationWillFinishLaunching());
                SportViewController* screen = delegate.sportViewController();
                ASSERT_TRUE(screen) << "the sport of the bundle, not the chooser";
                delegate.window()->show();
                auto allTold = [&] {
                    QStringList told;
                    for (int i = 0; i < dialogs.alerts.size(); ++i)
                        told << dialogs.alerts.at(i) + QLatin1Char('\n') + dialogs.informativeTexts.value(i);
                    return (told + sportsDialogs.alerts).join(QStringLiteral("\n----\n"));
                };
                auto allNamed = [&] {
                    for (const TSStoredDocument& document : over)
                        if (!allTold().contains(QStringLiteral("\u201c%1.unreadable\u201d").arg(QString::fromLatin1(document.name))))
                            return false;
                    return true;
                };
                EXPECT_TRUE(TSTestSupport::waitUntil(allNamed, 15000))
                    << "waited for every document to be named: " << allTold().toStdString();
                if (templateOver) {
                    // Named when the Templates menu is built, and left as it is.
                    EXPECT_TRUE(TSTestSupport::waitUntil(
                        [&] { return allTold().contains(QStringLiteral("\u201cWarm-up.tiv6Template\u201d could not be read")); }, 10000))
                        << "waited for the slide template to be named: " << allTold().toStdString();
                    EXPECT_EQ(TSTestSupport::readFile(slideTemplate), kind.bytes);
                }
                for (const TSStoredDocument& document : over) {
                    SCOPED_TRACE(document.name);
                    EXPECT_TRUE(allTold().contains(QStringLiteral("\u201c%1\u201d").arg(QString::fromLatin1(document.name))))
                        << allTold().toStdString();
                    EXPECT_EQ(TSTestSupport::readFile(pathOf(document) + QStringLiteral(".unreadable")), kind.bytes)
                        << "set aside byte for byte";
                }
                if (QLatin1String(sport.mode) == QLatin1String("5")) {
                    // The sport's own template took the board's place.
                    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !screen->templateSlides().isEmpty(); }, 5000))
                        << "waited for the shipped template's slides";
                    EXPECT_EQ(TSTestSupport::readFile(bundle + QStringLiteral("/Basketball.tiv6")),
                              resourceBytes(QStringLiteral("Basketball"), QStringLiteral("tiv6"), QStringLiteral("templates")))
                        << "the shipped template put back";
                } else {
                    EXPECT_EQ(screen->sportMode(), TSSportMode::CustomSport);
                }
                delegate.applicationWillTerminate();
            }
            SportsSettingsDialogs::setShared(nullptr);
            for (const TSStoredDocument& document : over) {
                SCOPED_TRACE(document.name);
                EXPECT_EQ(TSTestSupport::readFile(pathOf(document) + QStringLiteral(".unreadable")), kind.bytes) << "never written over";
                EXPECT_FALSE(QFileInfo::exists(pathOf(document) + QStringLiteral(".unreadable.2")));
                EXPECT_NE(TSTestSupport::readFile(pathOf(document)), kind.bytes) << "not read as an empty one of its kind";
            }
            if (QLatin1String(sport.mode) == QLatin1String("88")) {
                const QByteArray now = TSTestSupport::readFile(bundle + QStringLiteral("/Custom.sbcntrl"));
                EXPECT_TRUE(now.contains("<Tivora_Scoreboard.CustomControlsDocument numberOfTeams=\"2\"")) << now.constData();
            }
        }
    }
}

// A _lastSportsMode that names no sport: the chooser comes, and the file is
// set aside and named, not deleted without a word.
TEST(TSDamagedFilesEndToEnd, ALastSportThatNamesNoSportIsSetAsideAndNamed)
{
    resetAppState();
    closeDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    const QString bundle = TSAppDelegate::defaultUserDataPath();
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    const QString last = bundle + QStringLiteral("/_lastSportsMode");
    ASSERT_TRUE(TSTestSupport::writeFile(last, "<plist/>"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    EXPECT_FALSE(delegate.sportViewController()) << "the chooser";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, 5000));
    const QString told = (dialogs.alerts + dialogs.informativeTexts).join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(QStringLiteral("\u201c_lastSportsMode\u201d"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\u201c_lastSportsMode.unreadable\u201d"))) << told.toStdString();
    EXPECT_EQ(TSTestSupport::readFile(last + QStringLiteral(".unreadable")), "<plist/>");
    delegate.applicationWillTerminate();
}

// Hockey chosen for the first time in the sport chooser while the bundle's
// disk is full: the operator gets one message, the screen works (clocks with
// their names, the sport's template on the preview), and the disk holds no
// empty file afterwards.
TEST(TSFullDiskEndToEnd, ASportFirstChosenOnAFullDiskIsUsableAndLeavesNoEmptyFile)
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
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);

    ScriptedDialogs dialogs;
    TSDamagedFilesSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    {
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_FALSE(delegate.sportViewController()) << "the chooser first";
        auto* hockey = delegate.sportsController()->view()->findChild<QPushButton*>(QStringLiteral("HockeyButton"));
        ASSERT_TRUE(hockey);
        TSTestSupport::processEventsFor(300);
        const int toldBefore = int(dialogs.alerts.size() + sportsDialogs.alerts.size());
        ASSERT_GT(TSFullDisk::fill(disk), 0);

        hockey->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.sportViewController() != nullptr; }, 10000));
        SportViewController* screen = delegate.sportViewController();
        ASSERT_EQ(screen->sportMode(), TSSportMode::Hockey);
        TSTestSupport::processEventsFor(2500);
        QStringList told = sportsDialogs.alerts;
        for (int i = 0; i < dialogs.alerts.size(); ++i)
            told << dialogs.alerts.at(i) + QLatin1Char('\n') + dialogs.informativeTexts.value(i);
        EXPECT_LE(told.size() - toldBefore, 1) << told.join(QStringLiteral("\n----\n")).toStdString();
        // The full disk is said under the panels.
        QLabel* status = screen->view()->findChild<QLabel*>(QStringLiteral("saveStatusLabel"));
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->isVisible());
        EXPECT_TRUE(status->text().contains(QStringLiteral("No space left on device"))) << status->text().toStdString();
        // The clocks have their names, not the string table's keys.
        for (QLabel* label : screen->view()->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().startsWith(QLatin1String("TS_"))) << label->text().toStdString();
        EXPECT_FALSE(screen->templateSlides().isEmpty()) << "the sport's template is shown";
        delegate.applicationWillTerminate();
    }
    SportsSettingsDialogs::setShared(nullptr);
    const QMap<QString, QByteArray> after = filesBelow(disk);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << "empty: " << it.key().toStdString();
}
