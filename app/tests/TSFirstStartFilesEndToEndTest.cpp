// A first start in a fresh home: no scoreboard bundle, no ~/Documents, the
// support folder on a small file system of its own. What the operator saves
// lands in its folder (made when missing, never the working folder) and is
// there at the next start; the shipped templates, refused by a full disk,
// are whole once there is room again, and an earlier install's empty or cut
// files are mended.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "MuscoController.h"
#include "MuscoSettingsViewController.h"
#include "MuscoTableViewController.h"
#include "MuscoViewController.h"
#include "SportViewController.h"
#include "SportsController.h"
#include "SportsMacroController.h"
#include "TSAppTestSupport.h"
#include "TSBundle.h"
#include "TSCommunicationsPrefController.h"
#include "TSCustomStringMappingController.h"
#include "TSFullDiskSupport.h"
#include "TSTestSupport.h"
#include "TivPreferenceController.h"

using TSDefaults::defaults;

namespace first_start_test {

// The shipped file of the templates zip, by its name inside the zip.
QByteArray shippedFile(const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/unzip"),
                {QStringLiteral("-p"), TSBundle::mainBundle().pathForResource(QStringLiteral("DefaultTemplates"), QStringLiteral("zip")),
                 QStringLiteral("DefaultTemplates/Scoreboard/") + name});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

struct Shipped {
    const char* zipName;  // below DefaultTemplates/Scoreboard
    const char* installed; // below the support folder
};
const Shipped kShipped[] = {
    {"Lower Third.tiv6Template", "Templates/Lower Third.tiv6Template"},
    {"Title.tiv6Template", "Templates/Title.tiv6Template"},
    {"Template Images/Backdrop.png", "Template Images/Backdrop.png"},
};

QString supportFolder() { return TSPaths::expandTildeInPath(defaults().stringForKey(QStringLiteral("TivAppSupport"))); }

// Every file below folder that is empty.
QStringList emptyFilesBelow(const QString& folder)
{
    QStringList empty;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).size() == 0)
            empty << path;
    }
    return empty;
}

} // namespace first_start_test

using namespace first_start_test;

TEST(TSFirstStartFiles, EveryOperatorFileIsSavedInItsFolderOnAFreshHome)
{
    if (!TSFullDisk::isInPrivateNamespace()) {
        TSFULLDISK_RUN_IN_PRIVATE_NAMESPACE(4096);
        return;
    }
    const QString disk = TSFullDisk::mountPoint();
    // A fresh account: its home has no Documents folder; the program runs
    // in a working folder of its own, which must stay empty.
    QTemporaryDir home;
    QTemporaryDir working;
    ASSERT_TRUE(home.isValid() && working.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString previousWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    const QString musco = home.filePath(QStringLiteral("Documents/MuscoComands.json"));
    ASSERT_EQ(MuscoController::defaultDocumentPath(), musco);
    ASSERT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Documents"))));

    resetAppState();
    closeAllDocuments();
    defaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ASSERT_TRUE(TSGeneralDataController::sharedController().generalSettings()->userDataPath().isEmpty());
    const QString support = supportFolder();
    ASSERT_TRUE(support.startsWith(disk)) << support.toStdString();

    // The first start: no bundle yet. The operator maps a text and adds a
    // lighting command.
    QString bundle;
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        bundle = TSPaths::expandTildeInPath(TSGeneralDataController::sharedController().generalSettings()->userDataPath());
        ASSERT_FALSE(bundle.isEmpty());
        ASSERT_TRUE(QFileInfo(bundle).isDir());

        // Preferences > Communications > String Mapping... > +, a text, Save.
        QAction* prefs = delegate.action(QStringLiteral("openPrefs"));
        ASSERT_TRUE(prefs);
        prefs->trigger();
        TivPreferenceController* preferences = delegate.preferenceController();
        preferences->tabView()->setCurrentWidget(preferences->pageForIdentifier(TivPreferenceController::communicationsTabIdentifier()));
        TSCommunicationsPrefController* pane = preferences->communicationsPrefController();
        ASSERT_TRUE(pane && pane->prefsView()->isVisible());
        ASSERT_TRUE(pane->stringMappingButton()->isEnabled());
        pane->stringMappingButton()->click();
        TSCustomStringMappingController* mapping = delegate.mappingController();
        QDialog* sheet = mapping->configWindow(nullptr);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sheet->isVisible(); }));
        sheet->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        QTableWidget* table = mapping->table();
        ASSERT_EQ(table->rowCount(), 1);
        table->item(0, 0)->setText(QStringLiteral("LIGHTS"));
        auto* action = qobject_cast<QComboBox*>(table->cellWidget(0, 1));
        ASSERT_TRUE(action);
        action->setCurrentIndex(0);
        emit action->activated(0);
        sheet->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), 1);
        const QByteArray saved = TSTestSupport::readFile(bundle + QStringLiteral("/customStringMapping.xml"));
        EXPECT_TRUE(saved.contains(">LIGHTS<")) << saved.toStdString();

        // Basketball from the chooser, then the sport screen's lighting
        // settings: + adds a command, saved at once.
        ASSERT_FALSE(delegate.sportViewController()) << "the chooser first";
        auto* basketball = delegate.sportsController()->view()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        ASSERT_TRUE(basketball);
        basketball->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.sportViewController() != nullptr; }, 10000));
        SportViewController* screen = delegate.sportViewController();
        MuscoController* lights = screen->macroViewController()->muscoController();
        ASSERT_TRUE(lights);
        MuscoTableViewController* commands = lights->connectionViewController()->settingsViewController()->tableViewController();
        ASSERT_TRUE(commands);
        commands->addButton()->click();
        EXPECT_TRUE(QFileInfo::exists(musco));
        EXPECT_EQ(TSTestSupport::readFile(musco), QByteArray(R"([{"timelineName":"Name","udpString":"Action"}])"));
        delegate.applicationWillTerminate();
    }
    EXPECT_TRUE(QDir(working.path()).isEmpty()) << "written into the working folder";

    // The next start reads both back.
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        ASSERT_EQ(delegate.mappingController()->numberOfRows(), 1);
        EXPECT_EQ(delegate.mappingController()->objectValue(QStringLiteral("string"), 0).toString(), QStringLiteral("LIGHTS"));
        EXPECT_EQ(delegate.mappingController()->data().first().value(QStringLiteral("command")).toString(),
                  TSCustomStringMappingController::commandNames().first());
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen) << "the sport chosen last";
        MuscoController* lights = screen->macroViewController()->muscoController();
        ASSERT_EQ(lights->commandOptions().size(), 1);
        EXPECT_EQ(lights->commandOptions().first().timelineName, QStringLiteral("Name"));
        delegate.applicationWillTerminate();
    }

    // A new templates folder on a full disk: nothing is installed empty,
    // and the install is not marked done.
    for (const QString& folder : {QStringLiteral("Templates"), QStringLiteral("Template Images")})
        ASSERT_TRUE(QDir(support + QLatin1Char('/') + folder).removeRecursively());
    ASSERT_GT(TSFullDisk::fill(disk), 0);
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.applicationWillTerminate();
    }
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")));
    EXPECT_EQ(emptyFilesBelow(support), QStringList()) << "empty files on the full disk";
    for (const Shipped& file : kShipped) {
        const QString path = support + QLatin1Char('/') + QString::fromUtf8(file.installed);
        EXPECT_TRUE(!QFileInfo::exists(path) || TSTestSupport::readFile(path) == shippedFile(QString::fromUtf8(file.zipName)))
            << file.installed;
    }

    // Room again: the next start installs them whole.
    ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.applicationWillTerminate();
    }
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("TSDefaultTempaltesInstalled")));
    for (const Shipped& file : kShipped) {
        const QByteArray shipped = shippedFile(QString::fromUtf8(file.zipName));
        ASSERT_FALSE(shipped.isEmpty());
        EXPECT_EQ(TSTestSupport::readFile(support + QLatin1Char('/') + QString::fromUtf8(file.installed)), shipped) << file.installed;
    }

    // Files an earlier install left empty or cut are mended at the next
    // start; one the operator changed, and one removed, stay as they are.
    const QString title = support + QStringLiteral("/Templates/Title.tiv6Template");
    const QString lowerThird = support + QStringLiteral("/Templates/Lower Third.tiv6Template");
    const QString backdrop = support + QStringLiteral("/Template Images/Backdrop.png");
    ASSERT_TRUE(TSTestSupport::writeFile(title, QByteArray()));
    ASSERT_TRUE(TSTestSupport::writeFile(lowerThird, shippedFile(QStringLiteral("Lower Third.tiv6Template")).left(100)));
    ASSERT_TRUE(TSTestSupport::writeFile(backdrop, "mine"));
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.applicationWillTerminate();
    }
    EXPECT_EQ(TSTestSupport::readFile(title), shippedFile(QStringLiteral("Title.tiv6Template")));
    EXPECT_EQ(TSTestSupport::readFile(lowerThird), shippedFile(QStringLiteral("Lower Third.tiv6Template")));
    EXPECT_EQ(TSTestSupport::readFile(backdrop), QByteArray("mine"));
    ASSERT_TRUE(QFile::remove(title));
    {
        ScriptedDialogs dialogs;
        TSAppDelegate delegate(&dialogs);
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        delegate.applicationWillTerminate();
    }
    EXPECT_FALSE(QFileInfo::exists(title)) << "a shipped template the operator removed came back";
    EXPECT_TRUE(QDir(working.path()).isEmpty()) << "written into the working folder";
    QDir::setCurrent(previousWorking);
}
