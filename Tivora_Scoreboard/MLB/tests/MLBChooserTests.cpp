// The MLB game chooser against the local stand-in of the stats service.
#include "DatePickerViewController.h"
#include "FakeStatsService.h"
#include "MLBDataImporter.h"
#include "MLBServiceHosts.h"
#include "MLBViewController.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

using TSTestSupport::waitUntil;

using TSDefaults::defaults;

namespace {

// Writes each delegate call down as one line of text, so a single list comparison checks which
// calls came, in what order, and that no further call came.
class RecordingDelegate : public MLBViewDelegate {
public:
    QStringList calls;
    void mlbViewDidChooseGame(const QString& gamePk, bool dataEnabled) override
    {
        // The bool is written as 1 or 0: game 565997 with data enabled becomes "game 565997 1".
        calls << QStringLiteral("game %1 %2").arg(gamePk).arg(dataEnabled);
    }
    void mlbViewDidCancel() override { calls << QStringLiteral("cancel"); }
};

class MLBChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeStatsService::trust();
        // A fatal failure in SetUp also keeps the test body from running, so no test goes on
        // without its service.
        ASSERT_TRUE(service.start());
        service.serveImportFixtures();
        service.pointHostsHere();
        // Stored defaults outlive a single test, and a choice left by an earlier one would be
        // restored here as a selection.
        for (const char* key : {"SportID", "TeamID", "GameID"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        defaults().setObject(QStringLiteral("2019-04-07"), QStringLiteral("LastDate"));
        importer.consoleLine = [](const QString&) {};
    }
    void TearDown() override
    {
        // The two host settings are removed as well: they would outlive the service member, which
        // goes with the fixture, and still name its address.
        for (const char* key : {"SportID", "TeamID", "GameID", "LastDate", "MLBStatsServiceHost", "MLBBoxScoreHost"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }
    // The chooser is handed plain pointers to the fixture's importer and delegate, so it has to be
    // destroyed before them. As a local of the test body it is. Two choosers made in one test
    // share both objects.
    std::unique_ptr<MLBViewController> makeChooser()
    {
        auto chooser = std::make_unique<MLBViewController>();
        chooser->setDataController(&importer);
        chooser->setDelegate(&delegate);
        return chooser;
    }
    static QStringList titles(QComboBox* menu)
    {
        QStringList out;
        for (int i = 0; i < menu->count(); ++i)
            out << menu->itemText(i);
        return out;
    }

    // Members are destroyed in reverse order, so the service is still there while the importer
    // that talks to it goes away.
    FakeStatsService service;
    MLBDataImporter importer;
    RecordingDelegate delegate;
};

// Goes through the choices in order. Each answer arrives asynchronously and fills the next menu,
// so the entry count is what shows that it has come: a placeholder plus two sports makes 3, plus
// six clubs 7, plus two games 3.
TEST_F(MLBChooserTest, TheOperatorPicksSportClubDayAndGame)
{
    auto chooser = makeChooser();
    QWidget* view = chooser->view();
    ASSERT_TRUE(waitUntil([&] { return chooser->sportsPopUpButton()->count() == 3; }));
    EXPECT_EQ(titles(chooser->sportsPopUpButton()),
              (QStringList{"Select Sport", "Major League Baseball", "Triple-A"}));
    EXPECT_FALSE(chooser->continueButton()->isEnabled());
    EXPECT_FALSE(chooser->datePicker()->isEnabled());

    chooser->sportsPopUpButton()->setCurrentIndex(1);
    // Qt sends activated for a user's choice only, not for setCurrentIndex, so the test has to
    // emit it after moving the row. The other menus are driven in the same way.
    emit chooser->sportsPopUpButton()->activated(1);
    ASSERT_TRUE(waitUntil([&] { return chooser->teamsPopUpButton()->count() == 7; }));
    EXPECT_EQ(chooser->teamsPopUpButton()->itemText(2), QStringLiteral("Harbor Hawks"));
    // What is stored is the id as text. Row and id are both 1 here; the GameID check further down
    // tells the two apart.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("SportID")), QStringLiteral("1"));

    chooser->teamsPopUpButton()->setCurrentIndex(2);
    emit chooser->teamsPopUpButton()->activated(2);
    // The test has processed no events since the club was chosen, so the schedule answer cannot be
    // in yet and the day must still be locked.
    EXPECT_FALSE(chooser->datePicker()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return chooser->gamesPopUpButton()->count() == 3; }));
    EXPECT_TRUE(chooser->datePicker()->isEnabled());
    EXPECT_EQ(titles(chooser->gamesPopUpButton()),
              (QStringList{"Select Game", "Bears vs Hawks", "Hawks vs Bears (Game 2)"}));

    // "Continue" before a game does nothing.
    chooser->continueButton()->click();
    EXPECT_TRUE(delegate.calls.isEmpty());
    chooser->gamesPopUpButton()->setCurrentIndex(1);
    emit chooser->gamesPopUpButton()->activated(1);
    EXPECT_TRUE(chooser->continueButton()->isEnabled());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("GameID")), QStringLiteral("565997"));
    // The view is not shown in this test, so it gets its size by hand before grab() renders it.
    // The picture stays in the temporary folder and is not compared with anything.
    view->resize(view->sizeHint());
    view->grab().save(QDir::temp().filePath(QStringLiteral("tivora-mlb-chooser.png")));
    chooser->continueButton()->click();
    EXPECT_EQ(delegate.calls, QStringList{"game 565997 1"});
}

// Two choosers run one after the other on the same defaults: the first restores all three choices
// and cancels, the second shows what the cancel left behind.
TEST_F(MLBChooserTest, StoredChoicesAreRestoredWithoutAClickAndCancelForgetsTheGame)
{
    defaults().setObject(QStringLiteral("1"), QStringLiteral("SportID"));
    defaults().setObject(QStringLiteral("147"), QStringLiteral("TeamID"));
    defaults().setObject(QStringLiteral("565999"), QStringLiteral("GameID"));
    {
        auto chooser = makeChooser();
        chooser->view();
        // The button needs a chosen game, the last link of the chain, so this one wait covers the
        // sports, clubs and games answers.
        ASSERT_TRUE(waitUntil([&] { return chooser->continueButton()->isEnabled(); }));
        EXPECT_EQ(chooser->sportsPopUpButton()->currentText(), QStringLiteral("Major League Baseball"));
        EXPECT_EQ(chooser->teamsPopUpButton()->currentText(), QStringLiteral("Harbor Hawks"));
        EXPECT_EQ(chooser->gamesPopUpButton()->currentText(), QStringLiteral("Hawks vs Bears (Game 2)"));
        EXPECT_EQ(chooser->gameID(), QStringLiteral("565999"));
        chooser->cancelButton()->click();
        EXPECT_EQ(delegate.calls, QStringList{"cancel"});
        EXPECT_FALSE(defaults().objectForKey(QStringLiteral("GameID")).isValid());
        EXPECT_FALSE(chooser->continueButton()->isEnabled());
    }
    // The next load restores sport and club only.
    auto chooser = makeChooser();
    chooser->view();
    ASSERT_TRUE(waitUntil([&] { return chooser->gamesPopUpButton()->count() == 3; }));
    EXPECT_EQ(chooser->teamsPopUpButton()->currentText(), QStringLiteral("Harbor Hawks"));
    // Row 0 is the "Select Game" placeholder.
    EXPECT_EQ(chooser->gamesPopUpButton()->currentIndex(), 0);
    EXPECT_FALSE(chooser->continueButton()->isEnabled());
}

TEST_F(MLBChooserTest, AClubOfAnotherSportIsNotSelectedAndAskedNothing)
{
    defaults().setObject(QStringLiteral("1"), QStringLiteral("SportID"));
    defaults().setObject(QStringLiteral("999"), QStringLiteral("TeamID"));
    auto chooser = makeChooser();
    chooser->view();
    ASSERT_TRUE(waitUntil([&] { return chooser->teamsPopUpButton()->count() == 7; }));
    // A request that must not happen cannot be waited for. Events run a little longer so that a
    // wrongly sent one has time to reach the service before the list is searched.
    TSTestSupport::processEventsFor(100);
    EXPECT_EQ(chooser->teamsPopUpButton()->currentIndex(), 0);
    for (const QString& target : service.requests())
        EXPECT_FALSE(target.startsWith(QStringLiteral("/api/v1/schedule"))) << target.toStdString();
}

TEST(MLBChooserDate, IsWrittenMonthDayYearInAsciiDigits)
{
    // Month and day are padded to two digits, so 4 becomes 04. The importer tests hand
    // fetchSchedule a day in this same form.
    EXPECT_EQ(MLBViewController::dateText(QDate(2024, 12, 30)), QStringLiteral("12/30/2024"));
    EXPECT_EQ(MLBViewController::dateText(QDate(2019, 4, 7)), QStringLiteral("04/07/2019"));
}

// No service answers (a port nobody listens on): the chooser says so itself,
// with the reason, instead of showing three empty lists; it goes once the
// service answers.
TEST_F(MLBChooserTest, SaysInTheChooserWhenNoServiceIsReachable)
{
    // Replaces the address that SetUp stored, and must do so before the chooser loads anything.
    defaults().setObject(QStringLiteral("127.0.0.1:1"), MLBServiceHosts::kStatsServiceHostKey);
    auto chooser = makeChooser();
    QWidget* view = chooser->view();
    auto* note = view->findChild<QLabel*>(QStringLiteral("serviceStatusField"));
    ASSERT_TRUE(note);
    // A child widget counts as visible only while its window is shown. Without this call the wait
    // below could not succeed.
    view->show();
    ASSERT_TRUE(waitUntil([&] { return note->isVisible(); }, 10000));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("The game service could not be reached: "))) << note->text().toStdString();
    // Only the presence of a reason is checked, by length, not its wording.
    EXPECT_GT(note->text().size(), QStringLiteral("The game service could not be reached: ").size()) << "with the reason";
    EXPECT_EQ(chooser->sportsPopUpButton()->count(), 0);

    service.pointHostsHere();
    // A new chooser starts its own load with the host just restored, while the first keeps its
    // failed state.
    auto answered = makeChooser();
    QWidget* other = answered->view();
    other->show();
    ASSERT_TRUE(waitUntil([&] { return answered->sportsPopUpButton()->count() == 3; }));
    // Its window is shown, so a false here means that the note itself is hidden.
    EXPECT_FALSE(other->findChild<QLabel*>(QStringLiteral("serviceStatusField"))->isVisible());
}

// A service whose error names a long address: the note wraps inside the
// chooser's column, none of its lines cut.
TEST_F(MLBChooserTest, ALongReasonWrapsInsideTheChooser)
{
    service.setAnswer(QStringLiteral("/api/v1/sports"),
                      FakeStatsService::Answer{500, "moved to https://stats.example/api/v1/sports?season=2019&sportId=1"
                                                    "&hydrate=team,venue,league,division"});
    auto chooser = makeChooser();
    QWidget* view = chooser->view();
    auto* note = view->findChild<QLabel*>(QStringLiteral("serviceStatusField"));
    ASSERT_TRUE(note);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return note->isVisible(); }, 10000));
    TSTestSupport::processEventsFor(5);
    // U+200B is a zero-width space, a place where a line may break inside an address that has no
    // blanks. Such marks would split the path searched for, so they are taken out of this copy;
    // the label keeps its own text.
    const QString shown = note->text().remove(QChar(0x200B));
    EXPECT_TRUE(shown.contains(QStringLiteral("/api/v1/sports"))) << shown.toStdString();
    // Lays the text out at the note's width with practically unlimited height. A result wider than
    // the note means that some piece found no place to break.
    const QRect needed = note->fontMetrics().boundingRect(QRect(0, 0, note->width(), 100000), Qt::TextWordWrap, note->text());
    EXPECT_LE(needed.width(), note->width()) << "a line runs out of the chooser: " << shown.toStdString();
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note's last lines are cut";
    EXPECT_FALSE(note->toolTip().isEmpty());
}
} // namespace
