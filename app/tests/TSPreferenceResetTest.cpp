// Preference reset and revert, from the Preferences window's buttons through
// the application delegate to the user defaults and the settings files.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include "TSAppTestSupport.h"
#include "NetworkCommunicationAPIViewController.h"
#include "NetworkController.h"
#include "TSAPIToken.h"
#include "HTTPServerKeychain.h"
#include "TSAuthorizeAccess.h"
#include "TSMediaFilePaths.h"
#include "TSFakePolkitAuthority.h"
#include "TSPrivateKeychain.h"
#include "TSPropertyList.h"
#include "TSTestSupport.h"
#include "TSXMLDocument.h"
#include "TivDocumentController.h"
#include "TivNetworkController.h"
#include "TivPreferenceController.h"
#include "TivRemoteHTTPServer.h"

using TSDefaults::defaults;

namespace {

const QString kSplit = QStringLiteral("TSMainSplitViewLeftPosition");
const QString kBackup = QStringLiteral("UserDefault_backup.xml");

QVariantMap backupFile()
{
    return TSPropertyList::propertyListWithContentsOfFile(TSAppDelegate::userDefaultBackupPath()).toMap();
}

QString settingInFile(const QString& key)
{
    TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(TSGeneralDataController::sharedController().dataPath());
    return document.isNull() ? QStringLiteral("<unreadable>") : document.rootElement().attributeForName(key).stringValue();
}

class TSPreferenceResetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        QFile::remove(TSAppDelegate::userDefaultBackupPath());
        QDir(TSAppDelegate::userDefaultBackupPath()).removeRecursively();
        for (const auto& doc : std::vector(TivDocumentController::sharedDocumentController().documents()))
            TivDocumentController::sharedDocumentController().removeDocument(doc);
        defaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    void TearDown() override
    {
        QFile::remove(TSAppDelegate::userDefaultBackupPath());
        QDir(TSAppDelegate::userDefaultBackupPath()).removeRecursively();
    }
    static std::shared_ptr<TSGeneralSettings> general() { return TSAppDelegate::generalSettings(); }
};

} // namespace

TEST_F(TSPreferenceResetTest, ResetAndRevertFromThePreferencesWindow)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    dialogs.alerts.clear();
    defaults().setInteger(254, kSplit);
    general()->setBackgroundScaleBehavior(1);
    ASSERT_EQ(settingInFile(QStringLiteral("backgroundScaleBehavior")), QStringLiteral("1"));

    // Application menu, Preferences…, with an administrator required: a
    // refusal opens nothing, a grant opens the window, and within 600 s no
    // second question is asked.
    TSFakePolkitAuthority* authority = TSFakePolkitAuthority::start();
    ASSERT_TRUE(authority) << "no private bus for the polkit authority";
    defaults().setBool(true, QStringLiteral("RequireUserAuthentication"));
    authority->setAnswer(TSFakePolkitAuthority::Answer::Refuse);
    QAction* open = delegate.action(QStringLiteral("openPrefs"));
    ASSERT_TRUE(open);
    open->trigger();
    EXPECT_EQ(authority->checks(), 1);
    TivPreferenceController* preferences = delegate.preferenceController();
    QWidget* panel = preferences->preferencesPanel();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << "a refusal is not a message";
    authority->setAnswer(TSFakePolkitAuthority::Answer::Grant);
    open->trigger();
    EXPECT_EQ(authority->checks(), 2);
    ASSERT_TRUE(panel->isVisible());
    panel->hide();
    authority->setAnswer(TSFakePolkitAuthority::Answer::Refuse);
    open->trigger();
    EXPECT_EQ(authority->checks(), 2) << "remembered";
    ASSERT_TRUE(panel->isVisible());
    QPushButton* reset = panel->findChild<QPushButton*>(QStringLiteral("resetPrefsToDefaults"));
    QPushButton* revert = panel->findChild<QPushButton*>(QStringLiteral("revertPreferences"));
    ASSERT_TRUE(reset && revert);
    EXPECT_EQ(reset->text(), QStringLiteral("Reset Preferences…"));
    EXPECT_EQ(revert->text(), QStringLiteral("Revert Preferences…"));
    EXPECT_TRUE(reset->isVisibleTo(panel));
    EXPECT_FALSE(preferences->hasBackup());
    EXPECT_FALSE(revert->isEnabled()) << "nothing to revert to yet";

    // Cancel does nothing.
    dialogs.alertAnswers = {1};
    reset->click();
    ASSERT_EQ(dialogs.alerts, QStringList{QStringLiteral("Reset all preferences to their defaults?")});
    EXPECT_EQ(defaults().integerForKey(kSplit), 254);
    EXPECT_FALSE(QFileInfo::exists(TSAppDelegate::userDefaultBackupPath()));
    EXPECT_FALSE(preferences->hasBackup());

    // OK: reset, and 0.5 s later the completion alert.
    dialogs.alerts.clear();
    dialogs.alertAnswers = {0};
    reset->click();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(preferences->hasBackup());
    EXPECT_TRUE(revert->isEnabled());
    EXPECT_FALSE(defaults().persistentDomain().contains(kSplit));
    EXPECT_EQ(defaults().integerForKey(kSplit), 0) << "the registered default";
    EXPECT_EQ(QFileInfo(TSAppDelegate::userDefaultBackupPath()).fileName(), kBackup);
    EXPECT_EQ(backupFile().value(kSplit).toInt(), 254);
    EXPECT_EQ(general()->backgroundScaleBehavior(), 3);
    EXPECT_EQ(settingInFile(QStringLiteral("backgroundScaleBehavior")), QStringLiteral("3"));
    QTest::qWait(TSAppDelegate::resetCompleteDelayMs - 200);
    EXPECT_EQ(dialogs.alerts.size(), 1) << "not before 0.5 s";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.alerts.size() == 2; }, 2000));
    EXPECT_EQ(dialogs.alerts[1], QStringLiteral("The preferences were reset to their defaults."));

    // A key set after the reset and not in the backup survives the revert.
    defaults().setInteger(321, QStringLiteral("TSLastMediaSplitViewXPosition"));
    dialogs.alerts.clear();
    dialogs.alertAnswers = {1};
    revert->click();
    EXPECT_EQ(defaults().integerForKey(kSplit), 0) << "cancelled";
    EXPECT_TRUE(preferences->hasBackup());
    dialogs.alertAnswers = {0};
    revert->click();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1], QStringLiteral("Revert the preferences to the values they had before the last reset?"));
    EXPECT_EQ(defaults().integerForKey(kSplit), 254);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSLastMediaSplitViewXPosition")), 321);
    EXPECT_EQ(general()->backgroundScaleBehavior(), 1);
    EXPECT_EQ(settingInFile(QStringLiteral("backgroundScaleBehavior")), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(TSAppDelegate::userDefaultBackupPath()));
    EXPECT_FALSE(preferences->hasBackup());
    EXPECT_FALSE(revert->isEnabled());
    QTest::qWait(50);
    EXPECT_EQ(dialogs.alerts.size(), 2);

    // A look at the window.
    panel->grab().save(QDir::temp().filePath(QStringLiteral("tivora-preferences-reset.png")));
    delegate.applicationWillTerminate();
    general()->setBackgroundScaleBehavior(3);
}

TEST_F(TSPreferenceResetTest, WhatTheBackupHoldsAndWhatARevertChanges)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    const QVariant registered = defaults().objectForKey(QStringLiteral("TivAudioTransitionTime"));
    ASSERT_TRUE(registered.isValid());
    ASSERT_FALSE(defaults().persistentDomain().contains(QStringLiteral("TivAudioTransitionTime")));

    // Only keys of the persistent domain go into the backup; a registered
    // key stays where it is.
    defaults().setInteger(254, kSplit);
    defaults().setObject(QStringLiteral("GeneralTab"), QStringLiteral("TSLastPrefSelection"));
    ASSERT_TRUE(delegate.resetPrefsToDefaults());
    QVariantMap first = backupFile();
    EXPECT_EQ(first.value(kSplit).toInt(), 254);
    EXPECT_TRUE(first.contains(QStringLiteral("TSDidAgreeToEULA")));
    EXPECT_FALSE(first.contains(QStringLiteral("TivAudioTransitionTime")));
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("TivAudioTransitionTime")), registered);
    // What is left is what the running parts store again at once (the web
    // remote's port, a template controller's selection, once a test before
    // this one in the process made them): none of the keys set here.
    const QStringList storedAgain = defaults().persistentDomain().keys();
    for (const QString& key : {kSplit, QStringLiteral("TSLastPrefSelection"), QStringLiteral("TSDidAgreeToEULA")})
        EXPECT_FALSE(storedAgain.contains(key)) << qPrintable(key);

    // A second reset replaces the backup with the keys set since the first.
    defaults().setInteger(300, QStringLiteral("TSLastAudionSplitViewXPosition"));
    ASSERT_TRUE(delegate.resetPrefsToDefaults());
    QStringList expected = storedAgain;
    expected.append(QStringLiteral("TSLastAudionSplitViewXPosition"));
    expected.sort();
    QStringList backedUp = backupFile().keys();
    backedUp.sort();
    EXPECT_EQ(backedUp, expected);
    delegate.revertPreferences();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("TSLastAudionSplitViewXPosition")), 300);
    EXPECT_EQ(defaults().integerForKey(kSplit), 0) << "the first backup was replaced";

    // Revert without a backup file: the stores still reload from their own
    // backups, no default changes, nothing is reported.
    general()->setBackgroundScaleBehavior(2);
    TSGeneralDataController::sharedController().saveDataBackup();
    general()->setBackgroundScaleBehavior(0);
    defaults().setInteger(77, kSplit);
    const QVariantMap before = defaults().persistentDomain();
    delegate.revertPreferences();
    EXPECT_EQ(defaults().persistentDomain(), before);
    EXPECT_EQ(general()->backgroundScaleBehavior(), 2);
    // Only the two completion alerts of the resets above.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.alerts.size() >= 2; }, 10000))
        << "waited for the two resets' completion alerts";
    EXPECT_EQ(dialogs.alerts.size(), 2);
    general()->setBackgroundScaleBehavior(3);

    // A window made while a backup exists starts with hasBackup.
    ASSERT_TRUE(delegate.resetPrefsToDefaults());
    TivPreferenceController fresh(&dialogs);
    EXPECT_TRUE(fresh.hasBackup());
    EXPECT_TRUE(fresh.revertButton()->isEnabled());
}

TEST_F(TSPreferenceResetTest, ABackupThatCannotBeWrittenChangesNothing)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    TivPreferenceController* preferences = delegate.preferenceController();
    defaults().setInteger(254, kSplit);
    general()->setBackgroundScaleBehavior(1);
    // A folder in the backup file's place: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(TSAppDelegate::userDefaultBackupPath()));
    dialogs.alertAnswers = {0};
    preferences->resetButton()->click();
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[1], QStringLiteral("The preferences could not be reset."));
    EXPECT_EQ(defaults().integerForKey(kSplit), 254);
    EXPECT_EQ(general()->backgroundScaleBehavior(), 1);
    EXPECT_FALSE(preferences->hasBackup());
    QTest::qWait(TSAppDelegate::resetCompleteDelayMs + 100);
    EXPECT_EQ(dialogs.alerts.size(), 2) << "no completion alert";
    QDir(TSAppDelegate::userDefaultBackupPath()).removeRecursively();

    // A settings store whose backup cannot be made keeps its settings; the
    // rest is reset and the operator is told which store was left.
    auto& store = TSGeneralDataController::sharedController();
    QFile::remove(store.backupPath());
    ASSERT_TRUE(QDir().mkpath(store.backupPath()));
    dialogs.alerts.clear();
    ASSERT_TRUE(delegate.resetPrefsToDefaults());
    ASSERT_GE(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0], QStringLiteral("Some settings could not be reset."));
    EXPECT_EQ(general()->backgroundScaleBehavior(), 1);
    EXPECT_EQ(settingInFile(QStringLiteral("backgroundScaleBehavior")), QStringLiteral("1"));
    EXPECT_FALSE(defaults().persistentDomain().contains(kSplit));
    QDir(store.backupPath()).removeRecursively();
    general()->setBackgroundScaleBehavior(3);
    QTest::qWait(TSAppDelegate::resetCompleteDelayMs + 100);
}

// Reset Preferences… gives what a first start has: the web remote stays on,
// the bundle is the program's own, and the search folders are the first
// start's, whatever the operator had chosen.
TEST_F(TSPreferenceResetTest, ResetGivesTheValuesOfAFirstStart)
{
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    TivNetworkController& remote = TivNetworkController::sharedNetworkController();
    ASSERT_TRUE(remote.httpServer().isRunning());
    const QString firstBundle = general()->userDataPath();
    const QStringList firstSearchPaths = general()->searchPaths();
    const QStringList firstFolders = TSMediaSearchFolders();
    ASSERT_FALSE(firstBundle.isEmpty());

    // The operator's own choices.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Other.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    general()->setUserDataPath(bundle);
    general()->setManageMedia(true);
    general()->addSearchPath(TSPaths::dataHome());
    ASSERT_NE(general()->searchPaths(), firstSearchPaths);

    delegate.action(QStringLiteral("openPrefs"))->trigger();
    QWidget* panel = delegate.preferenceController()->preferencesPanel();
    ASSERT_TRUE(panel->isVisible());
    QPushButton* reset = panel->findChild<QPushButton*>(QStringLiteral("resetPrefsToDefaults"));
    ASSERT_TRUE(reset);
    dialogs.alertAnswers = {0};
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_TRUE(delegate.preferenceController()->hasBackup());

    EXPECT_TRUE(remote.httpServer().isRunning()) << "the web remote stays on";
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("HTTPServerEnabled")));
    EXPECT_EQ(general()->userDataPath(), firstBundle);
    EXPECT_FALSE(general()->manageMedia());
    EXPECT_EQ(general()->searchPaths(), firstSearchPaths);
    EXPECT_EQ(TSMediaSearchFolders(), firstFolders);
    EXPECT_EQ(settingInFile(QStringLiteral("userDataPath")), firstBundle);
    delegate.applicationWillTerminate();
}

// Reset Preferences… takes the web remote back to a new installation's: its
// user and password go (the password out of the keyring too), it answers this
// computer only and listens on a new free port. Revert brings the user and the
// port back; the password has to be typed again.
TEST_F(TSPreferenceResetTest, ResetTakesTheWebRemotesUserPasswordAndPortBack)
{
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service for the test";
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    TivNetworkController& remote = TivNetworkController::sharedNetworkController();
    ASSERT_TRUE(remote.httpServer().isRunning());
    delegate.action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* preferences = delegate.preferenceController();
    preferences->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::networkTabIdentifier());
    QWidget* panel = preferences->preferencesPanel();
    ASSERT_TRUE(panel->isVisible());
    auto* view = panel->findChild<QWidget*>(QStringLiteral("generalNetworkPreferencesView"));
    ASSERT_TRUE(view);
    auto* user = view->findChild<QLineEdit*>(QStringLiteral("httpServerUserField"));
    auto* password = view->findChild<QLineEdit*>(QStringLiteral("httpServerPasswordField"));
    auto* port = view->findChild<QLineEdit*>(QStringLiteral("httpServerPortField"));
    ASSERT_TRUE(user && password && port);
    auto type = [](QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    const quint16 chosen = TSTestSupport::claimPort();
    ASSERT_NE(chosen, 0);
    type(port, QString::number(chosen));
    type(user, QStringLiteral("coach"));
    type(password, QStringLiteral("whistle"));
    ASSERT_EQ(remote.httpServer().listeningPort(), chosen);
    ASSERT_FALSE(remote.httpServer().isLoopbackOnly()) << "with a password it answers other devices";
    auto stored = [] {
        std::optional<QString> secret;
        bool answered = false;
        HTTPServerKeychain::passwordForHTTPServerWithUsername(QStringLiteral("coach"), nullptr,
                                                              [&](std::optional<QString> value, bool) {
                                                                  secret = value;
                                                                  answered = true;
                                                              });
        TSTestSupport::waitUntil([&] { return answered; }, 10000);
        return secret;
    };
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return stored() == QStringLiteral("whistle"); }, 10000));
    // Taken: the typed dots go, and the field says that a password is set.
    EXPECT_TRUE(password->text().isEmpty()) << "the typed password stays in the field";
    EXPECT_EQ(password->placeholderText(), QStringLiteral("Set (type a new one to change it)"));

    QPushButton* reset = panel->findChild<QPushButton*>(QStringLiteral("resetPrefsToDefaults"));
    ASSERT_TRUE(reset);
    dialogs.alertAnswers = {0};
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_TRUE(preferences->hasBackup());
    EXPECT_TRUE(remote.httpServer().isRunning());
    EXPECT_TRUE(remote.httpServer().isLoopbackOnly()) << "without a password it answers this computer only";
    EXPECT_NE(remote.httpServer().listeningPort(), chosen) << "a new installation takes any free port";
    EXPECT_EQ(port->text(), QString::number(remote.httpServer().listeningPort()));
    EXPECT_TRUE(user->text().isEmpty());
    EXPECT_TRUE(password->placeholderText().isEmpty()) << "no password is said to be set";
    EXPECT_FALSE(remote.servingHTTPUser().has_value());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !stored().has_value(); }, 10000)) << "the password stayed in the keyring";

    // Revert: the user and the port again, the password to be typed again.
    QPushButton* revert = panel->findChild<QPushButton*>(QStringLiteral("revertPreferences"));
    ASSERT_TRUE(revert && revert->isEnabled());
    dialogs.alertAnswers = {0, 0};
    QTest::mouseClick(revert, Qt::LeftButton);
    EXPECT_EQ(user->text(), QStringLiteral("coach"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return remote.httpServer().listeningPort() == chosen; }, 5000));
    EXPECT_TRUE(remote.httpServer().isLoopbackOnly());
    // What happened is said: the backup has no password (the keyring ran all along).
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return dialogs.alerts.contains(QStringLiteral("The web remote's password is not in the backup.")); }, 10000))
        << dialogs.alerts.join(QStringLiteral(" | ")).toStdString();
    for (const QString& alert : std::as_const(dialogs.alerts))
        EXPECT_FALSE(alert.contains(QStringLiteral("could not be read from the keyring"))) << alert.toStdString();
    auto* note = view->findChild<QLabel*>(QStringLiteral("webRemoteKeychainNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains(QStringLiteral("the backup does not keep"))) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains(QStringLiteral("keyring"))) << note->text().toStdString();
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->placeholderText(), QStringLiteral("None set"));
    delegate.applicationWillTerminate();
}

namespace {

// What every pane of the Preferences window shows, control by control (each
// named by its pane and the object names on its way there): check boxes and
// radio buttons, pop-ups, number boxes, text fields (quoted) and sliders.
QMap<QString, QString> shownByThePanes(TivPreferenceController* preferences)
{
    QMap<QString, QString> shown;
    QTabWidget* tabs = preferences->tabView();
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        auto nameOf = [&](QWidget* w) {
            QStringList path;
            for (QWidget* at = w; at && at != page; at = at->parentWidget())
                if (!at->objectName().isEmpty())
                    path.prepend(at->objectName());
            return tabs->tabText(i) + QLatin1Char('/') + path.join(QLatin1Char('/'));
        };
        QMap<QString, int> seen;
        auto put = [&](QWidget* w, const QString& value) {
            QString name = nameOf(w);
            if (const int n = seen[name]++)
                name += QLatin1Char('#') + QString::number(n);
            shown.insert(name, value);
        };
        for (QAbstractButton* box : page->findChildren<QAbstractButton*>())
            if (box->isCheckable())
                put(box, box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        for (QComboBox* popUp : page->findChildren<QComboBox*>())
            put(popUp, popUp->currentText());
        for (QAbstractSpinBox* number : page->findChildren<QAbstractSpinBox*>())
            put(number, number->text());
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            if (!qobject_cast<QAbstractSpinBox*>(field->parentWidget()) && !qobject_cast<QComboBox*>(field->parentWidget()))
                put(field, QStringLiteral("\"") + field->text() + QStringLiteral("\""));
        for (QAbstractSlider* slider : page->findChildren<QAbstractSlider*>())
            if (!qobject_cast<QScrollBar*>(slider))
                put(slider, QString::number(slider->value()));
    }
    return shown;
}

// The differences between two views of the panes, one line each.
QStringList differences(const QMap<QString, QString>& shown, const QMap<QString, QString>& stored)
{
    QStringList lines;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (shown.value(it.key(), QStringLiteral("<missing>")) != it.value())
            lines << it.key() + QStringLiteral(": shows ") + shown.value(it.key(), QStringLiteral("<missing>")) +
                         QStringLiteral(", stored ") + it.value();
    return lines;
}

} // namespace

// Settings changed in the panes (the API on, its authentication and HTTPS
// ticked, the web remote off, the communications' 8-character names), then
// Reset Preferences…: every pane shows what is stored, there and after the
// window is closed and opened again, as a new start of the program shows it.
TEST_F(TSPreferenceResetTest, EveryPaneShowsWhatIsStoredAfterAReset)
{
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service for the test";
    auto dialogs = std::make_unique<ScriptedDialogs>();
    auto delegate = std::make_unique<TSAppDelegate>(dialogs.get());
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    delegate->action(QStringLiteral("openPrefs"))->trigger();
    TivPreferenceController* preferences = delegate->preferenceController();
    QWidget* panel = preferences->preferencesPanel();
    ASSERT_TRUE(panel->isVisible());
    const QMap<QString, QString> fresh = shownByThePanes(preferences);
    ASSERT_FALSE(fresh.isEmpty());

    // The API pane: on, then its two boxes (authentication once a token is there).
    preferences->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::networkTabIdentifier());
    NetworkCommunicationAPIViewController* api = preferences->networkCommunicationAPIViewController();
    ASSERT_TRUE(api);
    if (!api->enableButton()->isChecked())
        api->enableButton()->click();
    ASSERT_TRUE(defaults().boolForKey(QStringLiteral("networkIsEnabled")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return TSAPITokenStore::sharedStore().token().has_value(); }, 10000));
    api->useAuthenticationCheckBox()->click();
    ASSERT_TRUE(defaults().boolForKey(QStringLiteral("apiRequiresAuthentication")));
    api->useHTTPSCheckBox()->click();
    ASSERT_TRUE(defaults().boolForKey(QStringLiteral("apiShouldUseHTTPSConnection")));
    // The web remote off.
    auto* remote = panel->findChild<QCheckBox*>(QStringLiteral("enableNetworkButton"));
    ASSERT_TRUE(remote && remote->isChecked());
    remote->click();
    ASSERT_FALSE(defaults().boolForKey(QStringLiteral("HTTPServerEnabled")));
    // The communications' 8-character names.
    preferences->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::communicationsTabIdentifier());
    auto* names = panel->findChild<QCheckBox*>(QStringLiteral("use8CharFilenamesCheckbox"));
    ASSERT_TRUE(names);
    const bool namesBefore = names->isChecked();
    names->click();
    ASSERT_NE(names->isChecked(), namesBefore);
    EXPECT_FALSE(differences(shownByThePanes(preferences), fresh).isEmpty()) << "the panes show the changes";

    QPushButton* reset = panel->findChild<QPushButton*>(QStringLiteral("resetPrefsToDefaults"));
    ASSERT_TRUE(reset);
    dialogs->alertAnswers = {0};
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_TRUE(preferences->hasBackup());
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("apiRequiresAuthentication")));
    TSTestSupport::processEventsFor(100);
    const QMap<QString, QString> afterReset = shownByThePanes(preferences);
    // Closed and opened again.
    panel->close();
    delegate->action(QStringLiteral("openPrefs"))->trigger();
    ASSERT_TRUE(panel->isVisible());
    const QMap<QString, QString> reopened = shownByThePanes(preferences);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dialogs->alerts.size() >= 2; }, 3000)) << "the reset's completion";
    delegate->applicationWillTerminate();
    delegate.reset();

    // What is stored, as the next start shows it.
    dialogs = std::make_unique<ScriptedDialogs>();
    delegate = std::make_unique<TSAppDelegate>(dialogs.get());
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    delegate->action(QStringLiteral("openPrefs"))->trigger();
    ASSERT_TRUE(delegate->preferenceController()->preferencesPanel()->isVisible());
    TSTestSupport::processEventsFor(100);
    const QMap<QString, QString> stored = shownByThePanes(delegate->preferenceController());
    EXPECT_TRUE(differences(afterReset, stored).isEmpty()) << differences(afterReset, stored).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(differences(reopened, stored).isEmpty()) << "reopened: " << differences(reopened, stored).join(QLatin1Char('\n')).toStdString();
    // The boxes and choices as at a first start (the fields hold the API's
    // token, which a reset keeps, and the port each start takes).
    QMap<QString, QString> choices = fresh;
    choices.removeIf([](const auto& entry) { return entry.value().startsWith(QLatin1Char('"')); });
    EXPECT_TRUE(differences(stored, choices).isEmpty()) << "a reset gives a first start's values: "
                                                        << differences(stored, choices).join(QLatin1Char('\n')).toStdString();
    delegate->applicationWillTerminate();
}
