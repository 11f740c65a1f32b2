/*
 * Drives a DataPromptViewController through its public methods and real button clicks, then checks
 * which panel is current and what reached its delegate. The fixture wires the prompt to a
 * recording delegate and collects alerts in a list, so outcomes are compared as plain strings.
 * User defaults are shared by the tests, so a key that one test sets can affect the next unless it
 * is removed.
 */
#include "DataPromptViewController.h"
#include "MLBDataImporter.h"

#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QLabel>
#include <QPushButton>
#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes each request as one line into calls, in order, with keepUpdating shown as 0 or 1. Tests
// set gameData and mode beforehand as the answers the prompt will get.
class RecordingLinkDelegate : public DataLinkDelegate {
public:
    bool gameData = false;
    std::optional<TSSportMode> mode;
    QStringList calls;
    bool hasGameData() const override { return gameData; }
    void createNewDocument(QObject*) override { calls << QStringLiteral("new"); }
    void linkData(const QUrl& url, bool keepUpdating) override
    {
        calls << QStringLiteral("link %1 %2").arg(url.toString()).arg(keepUpdating);
    }
    void linkMLBGame(const QString& gamePk, bool keepUpdating) override
    {
        calls << QStringLiteral("mlb %1 %2").arg(gamePk).arg(keepUpdating);
    }
    void addTeam() override { calls << QStringLiteral("team"); }
    std::optional<TSSportMode> sportMode() const override { return mode; }
};

// findChildren searches the whole subtree, so nested and hidden buttons are counted too.
QStringList buttonTitles(QWidget* panel)
{
    QStringList titles;
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        titles << button->text();
    return titles;
}

// Members are destroyed in reverse order, so delegate, declared first, outlives the prompt that
// points to it.
class DataPromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompt.setDelegate(&delegate);
        prompt.alert = [this](const QString& message, const QString& informative) { alerts << message + " " + informative; };
        // A 1 left over from another test would turn the expected "link ... 0" lines into "link
        // ... 1".
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("PersistentDataKey"));
    }
    RecordingLinkDelegate delegate;
    DataPromptViewController prompt;
    QStringList alerts;
};

TEST_F(DataPromptTest, FirstPanelFollowsTheGameData)
{
    QWidget host;
    host.resize(900, 600);
    prompt.showPrompt(&host);
    EXPECT_EQ(prompt.view()->parentWidget(), &host);
    // The view keeps its own size inside the 900 by 600 host.
    EXPECT_EQ(prompt.view()->size(), QSize(500, 300));
    EXPECT_EQ(prompt.currentPanel(), prompt.optionsSelectorView());
    delegate.gameData = true;
    // Shown again without a close in between: the first panel has to be chosen on each call, not
    // only on the first.
    prompt.showPrompt(&host);
    EXPECT_EQ(prompt.currentPanel(), prompt.documentSelectorView());
    prompt.close();
    // Without a parent the view is no longer deleted along with host.
    EXPECT_FALSE(prompt.view()->parentWidget());
}

TEST_F(DataPromptTest, OptionsDependOnTheSport)
{
    // The lone button of the one-button rows is Add New Team, which is also what a delegate
    // without a sport gets.
    struct Row {
        std::optional<TSSportMode> mode;
        int buttons;
    } rows[] = {
        {TSSportMode::Baseball, 4}, {TSSportMode::Lacrosse, 3},   {TSSportMode::Hockey, 3},
        {TSSportMode::Volleyball, 3}, {TSSportMode::Tennis, 1},   {TSSportMode::WaterPolo, 1},
        {TSSportMode::CustomSport, 1}, {TSSportMode::None, 1},    {std::nullopt, 1},
    };
    for (const Row& row : rows) {
        // The rows share the same checks, so the trace names the failing mode; -1 stands for no
        // mode.
        SCOPED_TRACE(row.mode ? int(*row.mode) : -1);
        RecordingLinkDelegate local;
        local.mode = row.mode;
        // A new prompt for each row keeps a view built for one sport out of the next row.
        DataPromptViewController fresh;
        fresh.setDelegate(&local);
        const QStringList titles = buttonTitles(fresh.optionsSelectorView());
        EXPECT_EQ(titles.size(), row.buttons);
        EXPECT_EQ(titles.first(), QStringLiteral("Add New Team"));
    }
}

TEST_F(DataPromptTest, UrlsAreValidatedAsThePatternSays)
{
    // File URLs are judged by whether the file exists, so one row needs a real file; its name has
    // a space to show that the web pattern does not apply to it.
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("any name.txt"));
    ASSERT_TRUE(TSTestSupport::writeFile(existing, "x"));
    struct Row {
        const char* name;
        QUrl url;
        bool valid;
    } rows[] = {
        {"host and file", QUrl(QStringLiteral("http://stats.example/game.xml")), true},
        {"capitals", QUrl(QStringLiteral("HTTP://STATS.EXAMPLE/GAME.XML")), true},
        {"https", QUrl(QStringLiteral("https://a-b.example.com/x/y")), true},
        {"host only", QUrl(QStringLiteral("http://stats")), false},
        {"trailing slash", QUrl(QStringLiteral("http://stats.example/")), false},
        // A port is allowed: the feed may be served on one.
        {"port", QUrl(QStringLiteral("http://stats.example:8080/game.xml")), true},
        {"address and port", QUrl(QStringLiteral("https://127.0.0.1:4443/components/game/boxscore.xml")), true},
        {"port only after host", QUrl(QStringLiteral("http://stats:8080")), false},
        {"query", QUrl(QStringLiteral("http://stats.example/game.xml?id=1")), false},
        {"ftp", QUrl(QStringLiteral("ftp://stats.example/game.xml")), false},
        {"existing file", QUrl::fromLocalFile(existing), true},
        {"missing file", QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.xml"))), false},
    };
    // For web addresses the rows accept either letter case and a port, but refuse a bare host, an
    // empty path, a query and the ftp scheme.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DataPromptViewController::isValidDataURL(row.url), row.valid);
    }
}

TEST_F(DataPromptTest, AValidUrlIsLinkedWithThePersistentChoice)
{
    const QUrl url(QStringLiteral("http://stats.example/game.xml"));
    // Three imports with the key unset, then 2, then 1: only 1 asks for continued updating, so the
    // recorded flags are 0, 0 and 1.
    prompt.importData(url);
    TSUserDefaults::standardUserDefaults().setInteger(2, QStringLiteral("PersistentDataKey"));
    prompt.importData(url);
    TSUserDefaults::standardUserDefaults().setInteger(1, QStringLiteral("PersistentDataKey"));
    prompt.importData(url);
    EXPECT_EQ(delegate.calls, (QStringList{"link http://stats.example/game.xml 0", "link http://stats.example/game.xml 0",
                                           "link http://stats.example/game.xml 1"}));
    prompt.importData(QUrl(QStringLiteral("http://stats")));
    EXPECT_EQ(alerts, QStringList{"Invalid URL http://stats"});
    // The refused URL raised an alert but added no fourth call.
    EXPECT_EQ(delegate.calls.size(), 3);
}

TEST_F(DataPromptTest, TheUrlBuilderDropsUserAndFragmentButKeepsThePort)
{
    // The user, password and #top are gone from the linked URL while :81 stays, and the result
    // still passes validation.
    prompt.urlBuilderDidEnterURL(QUrl(QStringLiteral("http://user:pw@stats.example:81/game.xml#top")));
    EXPECT_EQ(delegate.calls, QStringList{"link http://stats.example:81/game.xml 0"});
}

TEST_F(DataPromptTest, TheLinkButtonsOpenTheRealDialogs)
{
    // Set before the options panel is first asked for, because its buttons depend on the sport.
    delegate.mode = TSSportMode::Baseball;
    QWidget host;
    host.resize(900, 600);
    prompt.showPrompt(&host);
    auto button = [&](const QString& title) -> QPushButton* {
        for (QPushButton* b : prompt.optionsSelectorView()->findChildren<QPushButton*>())
            if (b->text() == title)
                return b;
        return nullptr;
    };
    // Ends the test here if the title is missing, as the click below would go through a null
    // pointer.
    ASSERT_TRUE(button(QStringLiteral("Link to StatCrew URL...")));
    button(QStringLiteral("Link to StatCrew URL..."))->click();
    URLBuilderViewController* builder = prompt.selectorViewController();
    EXPECT_EQ(prompt.currentPanel(), builder->view());
    EXPECT_FALSE(builder->showMLBOptions());
    // isHidden reports the widget's own hide state. The host is never shown, so isVisible would be
    // false for both stacks and tell nothing.
    EXPECT_TRUE(builder->dateStack()->isHidden());
    EXPECT_FALSE(builder->urlStack()->isHidden());
    // The date parts come from today, the year from the calendar year.
    EXPECT_EQ(builder->urlComponent().year, QString::number(QDate::currentDate().year()));
    // The month has two digits, so March is "03".
    EXPECT_EQ(builder->urlComponent().month, QDate::currentDate().toString(QStringLiteral("MM")));
    builder->cancelButton()->click();
    EXPECT_EQ(prompt.currentPanel(), prompt.optionsSelectorView());

    // Nothing listens on this host: the chooser asks and shows empty menus.
    TSUserDefaults::standardUserDefaults().setObject(QStringLiteral("127.0.0.1:1"), QStringLiteral("MLBStatsServiceHost"));
    // Replaced before the click so that the chooser's requests print nothing into the test output.
    prompt.mlbDataController()->consoleLine = [](const QString&) {};
    button(QStringLiteral("Link to MLB URL..."))->click();
    MLBViewController* chooser = prompt.mlbSelector();
    EXPECT_EQ(prompt.currentPanel(), chooser->view());
    EXPECT_EQ(chooser->dataController(), prompt.mlbDataController());
    // The prompt is compared as its MLBViewDelegate base, whose address may differ from that of
    // the whole object.
    EXPECT_EQ(chooser->delegate(), static_cast<MLBViewDelegate*>(&prompt));
    ASSERT_TRUE(chooser->datePicker());
    // Opening the chooser must leave exactly one observer registered.
    EXPECT_TRUE(chooser->dataObservers() && chooser->dataObservers()->size() == 1);
    chooser->cancelButton()->click();
    EXPECT_EQ(prompt.currentPanel(), prompt.optionsSelectorView());
    // SetUp clears only PersistentDataKey, so the unreachable host has to be removed here or later
    // tests would use it.
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("MLBStatsServiceHost"));
}

TEST_F(DataPromptTest, AChosenFileKeepsItsFolderEvenWhenInvalid)
{
    QTemporaryDir folder;
    // The file is never created, so the choice fails validation: the folder is stored as a file
    // URL all the same, one alert appears and nothing is linked.
    prompt.chooseFile(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.xml"))));
    EXPECT_EQ(TSUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("LastDataImportDirectory")).toString(),
              QUrl::fromLocalFile(folder.path()).toString());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(DataPromptTest, ChoicesReachTheDelegateAndCancelReturnsToOptions)
{
    prompt.newDocument(nullptr);
    prompt.addNewTeam();
    prompt.mlbViewDidChooseGame(QStringLiteral("716463"), true);
    EXPECT_EQ(delegate.calls, (QStringList{"new", "team", "mlb 716463 1"}));
    prompt.showResponse(QStringLiteral("Import Failed"));
    EXPECT_FALSE(prompt.responseField()->isHidden());
    // Cancelling has to clear the earlier response as well as hide it, so an old failure text does
    // not come back with the field.
    prompt.urlBuilderDidCancel();
    EXPECT_EQ(prompt.currentPanel(), prompt.optionsSelectorView());
    EXPECT_TRUE(prompt.responseField()->text().isEmpty());
    EXPECT_TRUE(prompt.responseField()->isHidden());

    // A prompt without a delegate must get through the same requests. The URL is a valid one, so
    // importData passes validation and reaches the point where it would call the delegate.
    DataPromptViewController alone;
    alone.newDocument(nullptr);
    alone.addNewTeam();
    alone.importData(QUrl(QStringLiteral("http://stats.example/game.xml")));
    // The panel can be switched although this prompt was never shown in a host.
    alone.showDocumentSelector();
    EXPECT_EQ(alone.currentPanel(), alone.documentSelectorView());
}

} // namespace
