#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TSAtomicFile.h"
#include "TSCue.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSLibrary.h"
#include "TSNotificationCenter.h"
#include "TSPaths.h"
#include "TSPreferenceDataController.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"

namespace {

// A store over the general settings in a folder of its own, so that damaged
// files never reach the shared settings file other tests read.
class FolderStore : public TSPreferenceDataController {
public:
    explicit FolderStore(const QString& path) : m_path(path) {}
    QString dataPath() const override { return m_path; }
    const TSXMLSerializing* dataObject() const override { return settings.get(); }
    void createNewFile() override { settings = TSGeneralSettings::settings(); }
    void updateDataWithXMLDoc(const TSXMLDocument& document) override
    {
        settings = TSGeneralSettings::settingsWithTSXMLNode(document.rootElement());
    }
    void setDefaultData() override { settings = TSGeneralSettings::settings(); }
    std::shared_ptr<TSGeneralSettings> settings;

private:
    QString m_path;
};

// Records what the store shows to the user.
struct PresentedErrors {
    PresentedErrors()
    {
        TSPreferenceDataController::setErrorPresenter([this](const TSError& error) { errors.append(error); });
    }
    ~PresentedErrors() { TSPreferenceDataController::setErrorPresenter({}); }
    QList<TSError> errors;
};

TSXMLElement readRoot(const QString& path)
{
    return TSXMLDocument::initWithContentsOfFile(path).rootElement();
}

const QStringList kAllKeys = {
    "logoFilePath",        "preserveLogoAspectRatio", "libraries",         "searchPaths",
    "userDataType",        "userDataPath",            "mediaRepositoryType", "mediaRepositoryPath",
    "manageMedia",         "enableCCLIDisplay",       "ccliDisplayType",   "ccliLicense",
    "selectedLibraryName", "selectedLibraryPath",     "anamorphic",        "suppressAutoStartVideo",
    "backgroundScaleBehavior", "foregroundScaleBehavior", "defaultTeamLayout"};

} // namespace

TEST(TSGeneralSettings, NewFileHoldsEveryDefaultAndEachChangeIsWrittenAtOnce)
{
    auto& store = TSGeneralDataController::sharedController();
    QFile::remove(store.dataPath());
    store.reloadForTesting();
    const auto settings = store.generalSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->allKeys(), kAllKeys);
    EXPECT_EQ(store.dataPath(), TSPaths::preferencesFolder() + QStringLiteral("/GeneralSettings.xml"));

    // The defaults of every key.
    EXPECT_EQ(settings->logoFilePath(), QString());
    EXPECT_TRUE(settings->preserveLogoAspectRatio());
    ASSERT_EQ(settings->libraries().size(), 1);
    EXPECT_EQ(settings->libraries().first()->path(), QStringLiteral("~/Documents/Tivora-Scoreboard"));
    EXPECT_EQ(settings->selectedLibraryName(), settings->libraries().first()->name());
    EXPECT_EQ(settings->selectedLibraryPath(), QStringLiteral("~/Documents/Tivora-Scoreboard"));
    ASSERT_EQ(settings->searchPaths().size(), 3);
    EXPECT_EQ(settings->searchPaths().mid(0, 2), QStringList({"~/Pictures", "~/Movies"}));
    EXPECT_EQ(settings->userDataType(), 1u);
    EXPECT_EQ(settings->userDataPath(), QString());
    EXPECT_EQ(settings->mediaRepositoryType(), 0u);
    EXPECT_EQ(settings->mediaRepositoryPath(), QStringLiteral("/Users/Shared/Tessmoor Media"));
    EXPECT_FALSE(settings->manageMedia());
    EXPECT_FALSE(settings->enableCCLIDisplay());
    EXPECT_EQ(settings->ccliDisplayType(), 0u);
    EXPECT_EQ(settings->ccliLicense(), QString());
    EXPECT_FALSE(settings->anamorphic());
    EXPECT_FALSE(settings->suppressAutoStartVideo());
    EXPECT_EQ(settings->backgroundScaleBehavior(), 3);
    EXPECT_EQ(settings->foregroundScaleBehavior(), 0);
    EXPECT_EQ(settings->defaultTeamLayout(), 0);

    // The file: declared, pretty-printed, attributes in their order.
    const QByteArray bytes = TSTestSupport::readFile(store.dataPath());
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>")) << bytes.toStdString();
    const TSXMLElement root = readRoot(store.dataPath());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root.name(), QStringLiteral("TSGeneralSettings"));
    QStringList attributes;
    for (const TSXMLNode& attribute : root.attributes())
        attributes.append(attribute.name());
    EXPECT_EQ(attributes, QStringList({"logoFilePath", "preserveLogoAspectRatio", "userDataType", "userDataPath",
                                       "mediaRepositoryType", "mediaRepositoryPath", "manageMedia",
                                       "backgroundScaleBehavior", "foregroundScaleBehavior", "defaultTeamLayout",
                                       "anamorphic"}));
    EXPECT_EQ(root.attributeForName(QStringLiteral("anamorphic")).stringValue(), QStringLiteral("false"));
    EXPECT_EQ(root.attributeForName(QStringLiteral("backgroundScaleBehavior")).stringValue(), QStringLiteral("3"));

    // One change, and the file has it.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Now.tivsb");
    settings->setUserDataPath(bundle);
    EXPECT_EQ(readRoot(store.dataPath()).attributeForName(QStringLiteral("userDataPath")).stringValue(), bundle);
    settings->setValueForKey(QStringLiteral("defaultTeamLayout"), 2);
    EXPECT_EQ(readRoot(store.dataPath()).attributeForName(QStringLiteral("defaultTeamLayout")).stringValue(), QStringLiteral("2"));
    EXPECT_EQ(settings->templateFilesPath(), bundle + QStringLiteral("/templateFiles.plist"));

    // Read again as at the next start.
    settings->setUserDataPath(QStringLiteral("~/Elsewhere.tivsb"));
    store.reloadForTesting();
    EXPECT_EQ(store.generalSettings(), settings) << "the one settings object stays";
    EXPECT_EQ(settings->userDataPath(), QStringLiteral("~/Elsewhere.tivsb"));
    EXPECT_EQ(settings->defaultTeamLayout(), 2);
    // The anamorphic choice is written at once and read back.
    settings->setAnamorphic(true);
    EXPECT_EQ(readRoot(store.dataPath()).attributeForName(QStringLiteral("anamorphic")).stringValue(), QStringLiteral("true"));
    store.reloadForTesting();
    EXPECT_TRUE(settings->anamorphic());
    settings->setAnamorphic(false);
    settings->setDefaultTeamLayout(0);
    settings->setUserDataPath(QString());
}

TEST(TSGeneralSettings, ReadingTakesAbsentAttributesAsZeroAndKeepsNegativeScaleBehaviours)
{
    struct Row {
        const char* xml;
        qint32 background;
        bool preserve;
        QString repository;
        QStringList searchPaths;
    };
    const QStringList defaults = TSGeneralSettings().searchPaths();
    const Row rows[] = {
        {"<TSGeneralSettings/>", 0, false, QString(), defaults},
        {"<TSGeneralSettings backgroundScaleBehavior=\"4294967295\" preserveLogoAspectRatio=\"true\" "
         "mediaRepositoryPath=\"/m\"/>",
         -1, true, QStringLiteral("/m"), defaults},
        {"<TSGeneralSettings><array tsXMLIvarName=\"other\"><NSString>x</NSString></array>"
         "<array tsXMLIvarName=\"searchPaths\"><NSString>/a</NSString><NSString>~/b</NSString></array></TSGeneralSettings>",
         0, false, QString(), {"/a", "~/b"}},
    };
    for (const Row& row : rows) {
        const TSXMLDocument document = TSXMLDocument::initWithXMLString(QString::fromUtf8(row.xml));
        ASSERT_FALSE(document.isNull()) << row.xml;
        const auto settings = TSGeneralSettings::settingsWithTSXMLNode(document.rootElement());
        EXPECT_EQ(settings->backgroundScaleBehavior(), row.background) << row.xml;
        EXPECT_EQ(settings->preserveLogoAspectRatio(), row.preserve) << row.xml;
        EXPECT_EQ(settings->mediaRepositoryPath(), row.repository) << row.xml;
        EXPECT_EQ(settings->searchPaths(), row.searchPaths) << row.xml;
    }
    TSGeneralSettings negative;
    negative.setForegroundScaleBehavior(-2);
    const TSXMLElement element = negative.tsXMLElement();
    EXPECT_EQ(element.attributeForName(QStringLiteral("foregroundScaleBehavior")).stringValue(), QStringLiteral("4294967294"));
    EXPECT_EQ(TSGeneralSettings::settingsWithTSXMLNode(element)->foregroundScaleBehavior(), -2);
    EXPECT_TRUE(negative.description().startsWith(QStringLiteral("\rlogoFilePath = \r")));
    EXPECT_TRUE(negative.description().contains(QStringLiteral("foregroundScaleBehavior = -2\r")));
}

TEST(TSGeneralSettings, DamagedFileIsSetAsideAndTheBackupRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("GeneralSettings.xml"));
    PresentedErrors shown;
    {
        FolderStore store(path);
        EXPECT_EQ(store.backupPath(), folder.filePath(QStringLiteral("GeneralSettings_backup.xml")));
        store.loadData();
        ASSERT_TRUE(QFileInfo::exists(path)) << "a missing file is made with defaults at once";
        store.settings->setUserDataPath(QStringLiteral("/games/Kept.tivsb"));
        ASSERT_TRUE(store.saveData());
        store.saveDataBackup();
        ASSERT_TRUE(QFileInfo::exists(store.backupPath()));
    }
    const QByteArray damaged("<TSGeneralSettings userDataPath=\"/games/Cut");
    ASSERT_TRUE(TSTestSupport::writeFile(path, damaged));

    // Told with the other files set aside (the application's one alert),
    // not in an alert of its own.
    QStringList told;
    const TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSAtomicFile::setAsideNotification, nullptr,
        [&](const TSNotification& notification) { told << notification.userInfo.value(QStringLiteral("path")).toString(); });
    FolderStore store(path);
    store.loadData();
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), damaged) << "the damaged file is kept aside";
    ASSERT_TRUE(store.settings) << "the store always has settings";
    EXPECT_EQ(store.settings->userDataPath(), QStringLiteral("/games/Kept.tivsb")) << "read from the backup";
    EXPECT_EQ(readRoot(path).attributeForName(QStringLiteral("userDataPath")).stringValue(), QStringLiteral("/games/Kept.tivsb"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !told.isEmpty(); }, 2000));
    EXPECT_EQ(told, QStringList{path});
    EXPECT_TRUE(shown.errors.isEmpty());

    // Damaged again, with no backup: defaults, and the file aside once more.
    QFile::remove(store.backupPath());
    ASSERT_TRUE(TSTestSupport::writeFile(path, "not xml"));
    FolderStore fresh(path);
    fresh.loadData();
    ASSERT_TRUE(fresh.settings);
    EXPECT_EQ(fresh.settings->userDataPath(), QString());
    // Numbered beside the first copy, which is kept.
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), damaged);
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable.2")), QByteArray("not xml"));
    EXPECT_FALSE(readRoot(path).isNull());
}

TEST(TSGeneralSettings, ResetKeepsABackupThatRevertRestores)
{
    auto& store = TSGeneralDataController::sharedController();
    const auto settings = store.generalSettings();
    QFile::remove(store.backupPath());
    settings->setUserDataPath(QStringLiteral("/games/Before.tivsb"));
    settings->setBackgroundScaleBehavior(1);
    store.resetToDefaults();
    EXPECT_TRUE(QFileInfo::exists(store.backupPath()));
    EXPECT_EQ(settings->userDataPath(), QString());
    EXPECT_EQ(settings->backgroundScaleBehavior(), 3);
    EXPECT_EQ(readRoot(store.dataPath()).attributeForName(QStringLiteral("userDataPath")).stringValue(), QString());

    store.reloadFromBackup();
    EXPECT_EQ(store.generalSettings(), settings);
    EXPECT_EQ(settings->userDataPath(), QStringLiteral("/games/Before.tivsb"));
    EXPECT_EQ(settings->backgroundScaleBehavior(), 1);
    EXPECT_FALSE(QFileInfo::exists(store.backupPath()));
    EXPECT_EQ(readRoot(store.dataPath()).attributeForName(QStringLiteral("userDataPath")).stringValue(),
              QStringLiteral("/games/Before.tivsb"));
    settings->setUserDataPath(QStringLiteral("/games/After.tivsb"));
    store.reloadFromBackup();
    EXPECT_EQ(settings->userDataPath(), QStringLiteral("/games/After.tivsb")) << "no backup, no change";
    settings->setUserDataPath(QString());
    settings->setBackgroundScaleBehavior(3);
}

TEST(TSGeneralSettings, AFailedSaveIsShownOnceUntilASaveSucceeds)
{
    QTemporaryDir folder;
    // The settings folder's place is taken by a file: nothing can be written.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(TSTestSupport::writeFile(blocked, "a file"));
    PresentedErrors shown;
    FolderStore store(blocked + QStringLiteral("/GeneralSettings.xml"));
    store.loadData();
    ASSERT_TRUE(store.settings);
    EXPECT_FALSE(store.saveData());
    EXPECT_FALSE(store.lastSaveError().isNull());
    EXPECT_EQ(shown.errors.size(), 1) << "one alert for a run of failures";

    FolderStore good(folder.filePath(QStringLiteral("fine/GeneralSettings.xml")));
    good.loadData();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("fine/GeneralSettings.xml")))) << "the folder is made";
    EXPECT_EQ(shown.errors.size(), 1);
}

TEST(TSGeneralSettings, ManagedMediaLibrariesAndSearchPaths)
{
    TSGeneralSettings settings;
    settings.setMediaRepositoryPath(QStringLiteral("/media/repo"));
    int searchPathChanges = 0;
    auto token = settings.observe(QStringLiteral("searchPaths"), [&](const TSKeyValueChange&) { ++searchPathChanges; });
    const QStringList before = settings.searchPaths();
    settings.setManageMedia(true);
    settings.setManageMedia(true);
    // The repository's folders, formed once in the process, appended once.
    const QStringList added = settings.searchPaths().mid(before.size());
    ASSERT_EQ(added.size(), 3);
    EXPECT_TRUE(added[0].endsWith(QLatin1String("/Video")) && added[1].endsWith(QLatin1String("/Images")) &&
                added[2].endsWith(QLatin1String("/Audio")));
    settings.setManageMedia(false);
    EXPECT_EQ(settings.searchPaths(), before);
    EXPECT_EQ(searchPathChanges, 3);

    settings.addSearchPath(QStringLiteral("/x"));
    settings.removeSearchPathsAtIndexes(TSIndexSet(0));
    EXPECT_EQ(settings.searchPaths().first(), QStringLiteral("~/Movies"));
    EXPECT_EQ(settings.searchPaths().last(), QStringLiteral("/x"));

    settings.addLibrary(std::make_shared<TSLibrary>(QStringLiteral("Away"), QDir::homePath() + QStringLiteral("/Away")));
    ASSERT_TRUE(settings.libraryWithPath(QStringLiteral("~/Away")));
    EXPECT_EQ(settings.libraryWithPath(QStringLiteral("~/Away"))->name(), QStringLiteral("Away"));
    EXPECT_FALSE(settings.libraryWithPath(QStringLiteral("~/Nowhere")));
    settings.removeLibrariesAtIndexes(TSIndexSet(0));
    EXPECT_EQ(settings.selectedLibraryName(), QStringLiteral("Away")) << "the first remaining one is selected";
    settings.removeLibrariesAtIndexes(TSIndexSet(0));
    ASSERT_EQ(settings.libraries().size(), 1) << "a new default library replaces the last one";
    EXPECT_EQ(settings.selectedLibraryPath(), QStringLiteral("~/Documents/Tivora-Scoreboard"));
}

TEST(TSGeneralSettings, LogoCueIsMadeLaterAndClearedAtOnce)
{
    int made = 0;
    TSGeneralSettings::setLogoCueFactory([&](const QString&) {
        ++made;
        return std::shared_ptr<TSCue>();
    });
    TSGeneralSettings settings;
    settings.setLogoFilePath(QStringLiteral("/logos/one.png"));
    settings.setLogoFilePath(QStringLiteral("/logos/two.png"));
    EXPECT_EQ(made, 0) << "not before the main queue runs";
    TSTestSupport::processEventsFor(20);
    EXPECT_EQ(made, 1) << "only the latest path";
    settings.setLogoFilePath(QString());
    EXPECT_FALSE(settings.logoCue());
    TSGeneralSettings::setLogoCueFactory({});
}

TEST(TSGeneralSettings, PlaylistRenameStaysInsideThePlaylistsFolder)
{
    QTemporaryDir bundle;
    auto& store = TSGeneralDataController::sharedController();
    store.generalSettings()->setUserDataPath(bundle.path());
    ASSERT_TRUE(TSTestSupport::writeFile(bundle.filePath(QStringLiteral("Playlists/Old.tiv6pl")), "list"));
    EXPECT_TRUE(store.renamePlaylistName(QStringLiteral("Old"), QStringLiteral("../Escaped")));
    EXPECT_FALSE(QFileInfo::exists(bundle.filePath(QStringLiteral("Escaped.tiv6pl"))));
    EXPECT_TRUE(store.renamePlaylistName(QStringLiteral("Old"), QStringLiteral("New")));
    EXPECT_TRUE(QFileInfo::exists(bundle.filePath(QStringLiteral("Playlists/New.tiv6pl"))));
    ASSERT_TRUE(TSTestSupport::writeFile(bundle.filePath(QStringLiteral("Playlists/Other.tiv6pl")), "other"));
    PresentedErrors shown;
    EXPECT_FALSE(store.renamePlaylistName(QStringLiteral("New"), QStringLiteral("Other"))) << "never over another playlist";
    EXPECT_EQ(shown.errors.size(), 1);
    EXPECT_EQ(TSTestSupport::readFile(bundle.filePath(QStringLiteral("Playlists/Other.tiv6pl"))), QByteArray("other"));
    store.generalSettings()->setUserDataPath(QString());
}
