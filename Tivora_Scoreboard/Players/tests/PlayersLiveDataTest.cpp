// The players module fed by a real live data link reading a Stat Crew file.
#include "PlayersTestSupport.h"

#include "DataPromptViewController.h"
#include "LiveDataController.h"
#include "PlayerPresenterViewController.h"
#include "PlayerViewController.h"
#include "PlayersListViewController.h"
#include "SportScreenCollaborators.h"
#include "LiveDataTestSupport.h"
#include "TSTestSupport.h"
#include "TeamData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using LiveDataTestSupport::SaveRecorder;
using LiveDataTestSupport::fixture;
using TSTestSupport::waitUntil;

namespace {

// Keeps the live data link and the players controller apart after set-up. Each test chooses when
// setLiveDataController() joins them, before or after the first import, since the two orders take
// different paths into the document.
class PlayersLiveDataTest : public PlayersTest {
protected:
    void SetUp() override
    {
        PlayersTest::SetUp();
        gameFile = path(QStringLiteral("game.xml"));
        // A failed assertion here ends the set-up, and the test body is then not run, so tests can
        // rely on the game file and the document.
        ASSERT_TRUE(TSTestSupport::writeFile(gameFile, fixture("basketball.xml")));
        live = std::make_shared<LiveDataController>();
        live->setSaveDelegate(&saved);
        players = std::make_shared<PlayerController>();
        players->setSportMode(TSSportMode::Basketball);
        players->setDocumentFilePath(path(QStringLiteral("BasketballPlayers.sbplyrs")));
        ASSERT_TRUE(players->document());
    }
    void TearDown() override
    {
        // The module was built on the players controller, so it goes first; the controller then
        // lets go of the link before the base fixture cleans up.
        module.reset();
        players->setLiveDataController(nullptr);
        PlayersTest::TearDown();
    }

    QUrl gameURL() const { return QUrl::fromLocalFile(gameFile); }
    // The prefix marks an update line, and the comparison rules out the text shown before a first
    // import. A line set by hand with the same prefix would pass at once, so this wait suits only
    // the first import. Callers must assert the result, as the wait can run out.
    bool waitForImport()
    {
        // Until the import's line is published, not only its data read.
        return waitUntil(
            [&] {
                const QString line = live->lastUpdateDateString();
                return line.startsWith(QStringLiteral("Last Update: ")) && line != LiveDataController::kNoUpdateText;
            },
            20000);
    }
    static QStringList itemTexts(QComboBox* box)
    {
        QStringList texts;
        for (int index = 0; index < box->count(); ++index)
            texts << box->itemText(index);
        return texts;
    }

    QString gameFile;
    // Declared before the link, which is given its address, so the recorder is destroyed after the
    // fixture's link.
    SaveRecorder saved;
    std::shared_ptr<LiveDataController> live;
    std::shared_ptr<PlayerController> players;
    std::unique_ptr<PlayerViewController> module;
};

TEST_F(PlayersLiveDataTest, ALinkedStatCrewFileFillsTheDocumentTheListAndTheLastUpdateLine)
{
    // The link is joined while it has neither a file nor data, so the module starts with its stack
    // hidden and the no-update text.
    players->setLiveDataController(live);
    module = std::make_unique<PlayerViewController>(players);
    module->view();
    EXPECT_TRUE(module->stackView()->isHidden());
    QPushButton* status = module->persistentDataLinkStatusView();
    EXPECT_EQ(status->text(), LiveDataController::kNoUpdateText);

    // False leaves persistent data off, yet the file is still read once: the wait below depends on
    // that single import.
    module->linkData(gameURL(), false);
    EXPECT_FALSE(module->stackView()->isHidden());
    EXPECT_FALSE(live->dataEnabled());
    EXPECT_EQ(saved.enabled, QList<bool>{false});
    EXPECT_EQ(saved.urls, QList<std::optional<QUrl>>{gameURL()});

    ASSERT_TRUE(waitUntil([&] { return players->document()->gameData() != nullptr; }, 20000));
    // The first import becomes the document's own game data, with its source.
    EXPECT_EQ(players->document()->gameData(), live->gameData());
    EXPECT_EQ(players->document()->datalinkURL(), gameURL());
    EXPECT_EQ(players->document()->datalinkType(), 1);
    // No further wait comes between the data reaching the document and this check, so the line
    // must be published by then.
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Last Update: ")));
    EXPECT_NE(status->text(), LiveDataController::kNoUpdateText);
    // The names come in the order of the teams in the pop-up button, not sorted: Northvale State
    // stands before Harbor City College.
    EXPECT_EQ(itemTexts(module->playersListViewController()->teamPopUpButton()),
              (QStringList{"Northvale State", "Harbor City College"}));
}

TEST_F(PlayersLiveDataTest, TheCurrentDataIsAppliedAtOnceAndLaterImportsReachTheDocument)
{
    // The players controller is not linked yet, so this import reaches the link alone. That lets
    // the test see the data move over when the link is set.
    live->updateDataURL(gameURL());
    ASSERT_TRUE(waitForImport());
    ASSERT_TRUE(live->gameData());

    // Setting the link applies what it holds without waiting for a poll.
    players->setLiveDataController(live);
    ASSERT_EQ(players->document()->gameData(), live->gameData());
    module = std::make_unique<PlayerViewController>(players);
    module->view();
    EXPECT_FALSE(module->stackView()->isHidden());
    // The same box is read again after the second import, so the rename has to show up in the
    // existing widget.
    QComboBox* teams = module->playersListViewController()->teamPopUpButton();
    ASSERT_EQ(teams->count(), 2);

    // The next import changes the same records; the list follows the rename.
    QByteArray renamed = fixture("basketball.xml");
    // QByteArray::replace() leaves the bytes as they are when the text is not found, so the
    // fixture file must contain exactly this attribute or the rename checks fail.
    renamed.replace("name=\"Northvale State\"", "name=\"Northvale Tech\"");
    ASSERT_TRUE(TSTestSupport::writeFile(gameFile, renamed));
    // (a marker line, as two imports may fall in the same second)
    const QString marker = QStringLiteral("Last Update: before");
    live->setLastUpdateDateString(marker);
    QPushButton* status = module->persistentDataLinkStatusView();
    EXPECT_EQ(status->text(), marker);
    live->fetchLiveData();
    // waitForImport() would return at once here, because the marker itself begins with the prefix;
    // any text other than the marker shows that the import has been published.
    ASSERT_TRUE(waitUntil([&] { return status->text() != marker; }, 20000));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Last Update: ")));
    EXPECT_EQ(players->document()->gameData(), live->gameData());
    EXPECT_EQ(players->teams().first()->team_name(), QStringLiteral("Northvale Tech"));
    EXPECT_EQ(teams->itemText(0), QStringLiteral("Northvale Tech"));

    // Without the link the document keeps what it has.
    players->setLiveDataController(nullptr);
    EXPECT_FALSE(players->liveDataController());
    EXPECT_EQ(players->teams().size(), 2);
}

TEST_F(PlayersLiveDataTest, TheKeepPersistentSwitchStartsAndStopsPollingAndIsReported)
{
    live->setDataURL(gameURL());
    module = std::make_unique<PlayerViewController>(players);
    module->view()->show();
    QPushButton* status = module->persistentDataLinkStatusView();
    // showPersistentPopover() works as a toggle, so this may be called only while the popover is
    // closed; otherwise it would close it and give null. The returned box belongs to the popover
    // and must be fetched again after each reopening.
    auto openCheckBox = [&]() -> QCheckBox* {
        module->showPersistentPopover(status);
        return module->popover() ? module->popover()->findChild<QCheckBox*>() : nullptr;
    };

    // Without a link the box starts off and changes nothing.
    QCheckBox* check = openCheckBox();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("Keep persistent data"));
    EXPECT_FALSE(check->isChecked());
    check->click();
    EXPECT_FALSE(live->dataEnabled());
    EXPECT_TRUE(saved.enabled.isEmpty());
    // A second click on the status button closes the popover.
    module->showPersistentPopover(status);
    EXPECT_FALSE(module->popover());

    players->setLiveDataController(live);
    check = openCheckBox();
    ASSERT_TRUE(check);
    // The earlier click had no link to act on, so the new box starts from the link's own state,
    // which is still off.
    EXPECT_FALSE(check->isChecked());
    check->click();
    EXPECT_TRUE(live->dataEnabled());
    EXPECT_TRUE(live->isPolling());
    check->click();
    EXPECT_FALSE(live->dataEnabled());
    EXPECT_FALSE(live->isPolling());
    // One entry for each of the two clicks made with the link; the click without it left no
    // record.
    EXPECT_EQ(saved.enabled, (QList<bool>{true, false}));
    // Closes the popover, so that the next openCheckBox() opens a new one and its box takes up the
    // state set on the link in between.
    module->showPersistentPopover(status);

    live->setDataEnabled(true);
    check = openCheckBox();
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isChecked());
}

TEST_F(PlayersLiveDataTest, ASecondClickOnTheStatusButtonOnlyClosesThePopover)
{
    players->newTeam();
    module = std::make_unique<PlayerViewController>(players);
    QWidget* view = module->view();
    view->resize(1000, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QPushButton* status = module->persistentDataLinkStatusView();
    // The window handle exists only once the widget has a native window, hence the wait for
    // exposure before it.
    QWindow* window = view->windowHandle();
    // The view is the top-level widget, so a point in its coordinates is also a point in the
    // window.
    const QPoint centre = status->mapTo(view, status->rect().center());

    // Clicks are sent to the window and not straight to the button, so they take Qt's normal route
    // past an open popup. A popover closed by the press and opened again by the same click would
    // fail the last check.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(waitUntil([&] { return module->popover() && module->popover()->isVisible(); }, 5000));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    // Gives a popover that reopens from a queued event time to appear before the check.
    TSTestSupport::processEventsFor(50);
    // Passes both when the popover is gone and when it exists but is hidden.
    EXPECT_FALSE(module->popover() && module->popover()->isVisible());
}

} // namespace
