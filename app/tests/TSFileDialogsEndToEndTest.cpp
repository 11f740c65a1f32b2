// File dialogs as the user meets them: the dialog Qt shows here, a path
// entered into its name field and its Open button pressed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include "DataPromptViewController.h"
#include "GameData.h"
#include "PlayerController.h"
#include "PlayerViewController.h"
#include "PlayersDocument.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDialogTestSupport.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TeamData.h"

using TSTestSupport::waitUntil;

namespace {

// A Stat Crew basketball game as the scoring software writes it.
const QByteArray statCrewGame = R"(<?xml version="1.0" encoding="UTF-8"?>
<bbgame source="TAS For Windows" version="4.21.1" generated="02/14/2026">
  <venue gameid="BB-0214" visid="NVS" visname="Northvale State" homeid="HCC" homename="Harbor City College" date="02/14/2026"/>
  <status period="2" clock="04:12" running="T"/>
  <team vh="V" id="NVS" name="Northvale State" record="12-9" code="101">
    <player uni="3" code="3" name="Reyes, Tomas" gp="1" gs="1" pos="G"><stats fgm="7" fga="14" tp="19"/></player>
    <player uni="21" code="21" name="Okafor, Daniel" pos="F"><stats fgm="5" fga="9" tp="12"/></player>
  </team>
  <team vh="H" id="HCC" name="Harbor City College" record="15-6" code="202">
    <player uni="10" code="10" name="Lindqvist, Erik" gp="1" gs="1" pos="C"><stats fgm="9" fga="12" tp="20"/></player>
  </team>
</bbgame>
)";

// Matches the exact text and takes the first hit. isVisibleTo(panel) asks whether the button would
// show if panel did, so a hidden page's button is passed over even while panel itself is off
// screen. With no match the result is null, which callers check before clicking.
QPushButton* buttonTitled(QWidget* panel, const QString& title)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == title && button->isVisibleTo(panel))
            return button;
    return nullptr;
}

class TSFileDialogsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        // Set after the reset, so that whatever resetAppState() does to the defaults, the flag is
        // true when the test starts its delegate.
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    }
    // The delegate keeps to this object by address. As a fixture member it is built anew for each
    // test and outlives the delegate, a local of the test body.
    ScriptedDialogs dialogs;
};

TEST_F(TSFileDialogsEndToEndTest, PlayersImportAStatCrewFileTypedIntoTheDialog)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The games subfolder gives the remembered directory a known ending, whatever name the
    // temporary folder gets.
    const QString game = scratch.filePath(QStringLiteral("games/bb0214.xml"));
    ASSERT_TRUE(TSTestSupport::writeFile(game, statCrewGame));

    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    SportViewController* screen = delegate.sportViewController();
    ASSERT_TRUE(screen);
    delegate.window()->show();
    // Done before the trigger below, because QAction::trigger() does nothing while the action is
    // disabled.
    delegate.validateMenuItems();
    QAction* players = menuBarAction(delegate, QStringLiteral("openPlayers"));
    ASSERT_TRUE(players);
    players->trigger();
    PlayerViewController* module = screen->playerViewController();
    ASSERT_TRUE(module);
    DataPromptViewController* prompt = module->dataPromptViewController();
    ASSERT_TRUE(waitUntil([&] { return prompt->view()->isVisible(); }));
    QPushButton* import = buttonTitled(prompt->optionsSelectorView(), QStringLiteral("Import StatCrew XML File..."));
    ASSERT_TRUE(import);
    import->click();

    // click() has already returned with the dialog still open, so the test can look it up and
    // drive it from here.
    QFileDialog* panel = TSDialogTestSupport::visibleFileDialog(QStringLiteral("statCrewFilePanel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select a File"));
    // Canonical paths resolve symbolic links, so two spellings of one folder can't pass as
    // different folders.
    EXPECT_NE(QDir(panel->directory()).canonicalPath(), QDir::current().canonicalPath()) << "not the working folder";
    ASSERT_TRUE(TSDialogTestSupport::chooseInFileDialog(panel, game));
    EXPECT_FALSE(panel->isVisible()) << "the Open button closes the dialog";
    EXPECT_TRUE(TSUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("LastDataImportDirectory")).endsWith(QLatin1String("/games")));

    const std::shared_ptr<PlayerController> controller = screen->playerController();
    // Reads the controller's document afresh on every call and gives an empty list while the
    // document or its game data is still null, so it can be polled during the import.
    auto teams = [&] {
        QStringList names;
        if (controller->document() && controller->document()->gameData())
            for (const auto& team : controller->document()->gameData()->teams())
                names << team->team_name();
        return names;
    };
    // The teams may arrive after the dialog has closed, hence the wait of up to 20000 ms. Success
    // also means the document and its game data exist, which the loop below relies on.
    ASSERT_TRUE(waitUntil([&] { return teams().size() == 2; }, 20000)) << teams().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(teams().contains(QStringLiteral("Northvale State")));
    EXPECT_TRUE(teams().contains(QStringLiteral("Harbor City College")));
    int roster = 0;
    for (const auto& team : controller->document()->gameData()->teams())
        roster += int(team->players().size());
    // Two visiting players and one home player make 3; extra roster entries would not fail the
    // test.
    EXPECT_GE(roster, 3);
    // The sport's players file holds them.
    ASSERT_TRUE(controller->documentFilePath().has_value());
    const QString file = *controller->documentFilePath();
    // Polled as well, since the file may be written later than the teams appear in memory.
    // Lindqvist is the home team's one player.
    EXPECT_TRUE(waitUntil([&] { return TSTestSupport::readFile(file).contains("Lindqvist"); }, 15000)) << file.toStdString();

    // The next time the dialog opens in the folder of the file chosen.
    module->openPrompt();
    // The existing-document step is optional here: without a visible button the test goes straight
    // to the import options.
    if (QPushButton* keep = buttonTitled(prompt->documentSelectorView(), QStringLiteral("Use Existing Document")))
        keep->click();
    import = buttonTitled(prompt->optionsSelectorView(), QStringLiteral("Import StatCrew XML File..."));
    ASSERT_TRUE(import);
    import->click();
    panel = TSDialogTestSupport::visibleFileDialog(QStringLiteral("statCrewFilePanel"));
    ASSERT_TRUE(panel);
    // QFileInfo::canonicalPath() is the folder holding the file, here the one ending in /games,
    // not the file's own path.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QFileInfo(game).canonicalPath());
    // Closes the dialog without a choice, so no second import begins before the delegate
    // terminates.
    panel->reject();
    delegate.applicationWillTerminate();
}

} // namespace
