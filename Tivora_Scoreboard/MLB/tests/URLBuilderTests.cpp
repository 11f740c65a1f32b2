// The data-link dialog with a recording type identifier.
#include "MLBServiceHosts.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "URLBuilderViewController.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using TSDefaults::defaults;

namespace {

// Writes each delegate call down in order, a URL as its text and a cancel as the word "cancel", so
// that one list comparison checks content, order and number of calls.
class RecordingDelegate : public URLBuilderDelegate {
public:
    QStringList calls;
    void urlBuilderDidEnterURL(const QUrl& url) override { calls << url.toString(); }
    void urlBuilderDidCancel() override { calls << QStringLiteral("cancel"); }
};

class URLBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored settings outlive a test, so a league, club or link left by an earlier run would
        // change the links expected below. The box-score host is cleared as well, because one test
        // expects the gd2.mlb.com address.
        for (const char* key : {"leagueID", "homeID", "visitorID", "LastImportURL", "MLBBoxScoreHost"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        builder.setDelegate(&delegate);
        // Takes the place of the real link check. The completion is only stored, so the dialog
        // stays in its testing state until a test calls answer(), which also lets an answer arrive
        // late.
        builder.setIdentifier([this](const QUrl& url, std::function<void(int)> completion) {
            tested << url.toString();
            pending << std::move(completion);
        });
    }
    void TearDown() override
    {
        for (const char* key : {"leagueID", "homeID", "visitorID", "LastImportURL"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
    }
    // index counts the link tests in the order they were asked for, matching tested. In the tests
    // below a type of 0 makes the look Failed, while 1 and 2 make it Passed.
    void answer(int index, int type)
    {
        pending.at(index)(type);
        TSTestSupport::processEventsFor(10);
    }
    static QStringList titles(QComboBox* menu)
    {
        QStringList out;
        for (int i = 0; i < menu->count(); ++i)
            out << menu->itemText(i);
        return out;
    }

    URLBuilderViewController builder;
    RecordingDelegate delegate;
    QStringList tested;
    QList<std::function<void(int)>> pending;
};

} // namespace

TEST_F(URLBuilderTest, MenusStartFromTheInitialParts)
{
    builder.setShowMLBOptions(true);
    builder.view();
    // Years run downwards from the initial one: 2019 to 2009, both ends included, makes 11 items.
    EXPECT_EQ(titles(builder.yearPopUpButton()).first(), QStringLiteral("2019"));
    EXPECT_EQ(titles(builder.yearPopUpButton()).last(), QStringLiteral("2009"));
    EXPECT_EQ(builder.yearPopUpButton()->count(), 11);
    EXPECT_EQ(builder.yearPopUpButton()->currentText(), QStringLiteral("2019"));
    EXPECT_EQ(titles(builder.monthPopUpButton()).first(), QStringLiteral("01"));
    EXPECT_EQ(titles(builder.monthPopUpButton()).last(), QStringLiteral("12"));
    EXPECT_EQ(builder.dayPopUpButton()->count(), 31);
    EXPECT_EQ(builder.dayPopUpButton()->itemText(30), QStringLiteral("31"));
    // None of "01" .. matches the initial "1".
    EXPECT_EQ(builder.monthPopUpButton()->currentIndex(), -1);
    EXPECT_EQ(builder.dayPopUpButton()->currentIndex(), -1);
    EXPECT_EQ(titles(builder.gameNumberPopUpButton()), (QStringList{"1", "2"}));
    EXPECT_FALSE(builder.dateStack()->isHidden());
    EXPECT_TRUE(builder.urlStack()->isHidden());

    // Tab loops between the two club fields.
    QWidget* view = builder.view();
    view->show();
    view->activateWindow();
    builder.homeIDTextField()->setFocus();
    // The second Tab has to come back to the home field, so neither the menus nor the buttons may
    // be part of the loop.
    QTest::keyClick(builder.homeIDTextField(), Qt::Key_Tab);
    EXPECT_EQ(view->focusWidget(), builder.visitorIDTextField());
    QTest::keyClick(builder.visitorIDTextField(), Qt::Key_Tab);
    EXPECT_EQ(view->focusWidget(), builder.homeIDTextField());
    view->hide();

    URLBuilderViewController other;
    MLBURLComponent parts = other.urlComponent();
    // A year that is no number cannot anchor the list, which then runs from 2020 down to 2010.
    // Nothing is selected, since no item reads 20x9.
    parts.year = QStringLiteral("20x9");
    other.setUrlComponent(parts);
    EXPECT_EQ(other.yearPopUpButton()->itemText(0), QStringLiteral("2020"));
    EXPECT_EQ(other.yearPopUpButton()->itemText(10), QStringLiteral("2010"));
    EXPECT_EQ(other.yearPopUpButton()->currentIndex(), -1);
}

// Controls asked for without the view go with the controller.
TEST_F(URLBuilderTest, ControlsMadeWithoutTheViewGoWithTheController)
{
    // A QPointer turns null when its object is deleted, so the checks after the inner scope detect
    // any control that outlives its controller.
    QPointer<QComboBox> year, day;
    QPointer<QLineEdit> home;
    QPointer<QWidget> dates;
    {
        URLBuilderViewController other;
        // The menus are asked for before the stack that takes them in, so they exist for a time
        // without it.
        year = other.yearPopUpButton();
        day = other.dayPopUpButton();
        home = other.homeIDTextField();
        dates = other.dateStack(); // takes the menus it shows
        ASSERT_TRUE(year && day && home && dates);
    }
    EXPECT_FALSE(year);
    EXPECT_FALSE(day);
    EXPECT_FALSE(home);
    EXPECT_FALSE(dates);
}

TEST_F(URLBuilderTest, AMenuChoiceStoresItsTitleAndTestsTheLink)
{
    defaults().setObject(QStringLiteral("aaa"), QStringLiteral("leagueID"));
    builder.setShowMLBOptions(true);
    builder.view();
    builder.viewWillAppear();
    // activated is the signal of a user's choice and is not sent by setCurrentIndex, so the test
    // emits it. Index 6 in the list from 01 to 12 is 07.
    emit builder.monthPopUpButton()->activated(6);
    EXPECT_EQ(builder.urlComponent().month, QStringLiteral("07"));
    ASSERT_EQ(tested.size(), 1);
    // Empty club codes still make a URL; the league is the one shown.
    EXPECT_EQ(tested[0], QStringLiteral("https://gd2.mlb.com/components/game/aaa/year_2019/month_07/day_1/"
                                        "gid_2019_07_1___1/boxscore.xml"));
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Testing);
    // While the answer is outstanding the OK button is shown but disabled; it can be used only
    // after the link has passed.
    EXPECT_TRUE(builder.enterButton()->isVisibleTo(builder.view()));
    EXPECT_FALSE(builder.enterButton()->isEnabled());
    answer(0, 2);
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Passed);
    EXPECT_TRUE(builder.enterButton()->isEnabled());
    EXPECT_FALSE(builder.testButton()->isVisibleTo(builder.view()));

    // Typing: idle again, OK hidden; a late answer no longer sets the look.
    emit builder.dayPopUpButton()->activated(8);
    builder.homeIDTextField()->setText(QStringLiteral("har"));
    // setText does not send textEdited, which Qt reserves for the user's typing, so the signal is
    // emitted by hand.
    emit builder.homeIDTextField()->textEdited(QStringLiteral("har"));
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Idle);
    EXPECT_FALSE(builder.enterButton()->isVisibleTo(builder.view()));
    // Answers the test that was started before the typing. Its result belongs to an outdated link
    // and must leave the look Idle.
    answer(1, 2);
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Idle);
    // Leaving the field stores the club code and starts the third test. The visitor comes first in
    // the link and is empty, hence the double underscore before har.
    emit builder.homeIDTextField()->editingFinished();
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("homeID")), QStringLiteral("har"));
    ASSERT_EQ(tested.size(), 3);
    EXPECT_TRUE(tested[2].contains(QStringLiteral("gid_2019_07_09__har_1"))) << tested[2].toStdString();
    answer(2, 0);
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Failed);
    EXPECT_FALSE(builder.enterButton()->isVisibleTo(builder.view()));
    EXPECT_TRUE(builder.testButton()->isVisibleTo(builder.view()));
}

TEST_F(URLBuilderTest, ThePlainFormTestsAndHandsOnTheTypedURL)
{
    // The stored link has to be in place before the form is built, since it is what the text field
    // is expected to show.
    defaults().setObject(QStringLiteral("https://stats.example/game.xml"), QStringLiteral("LastImportURL"));
    builder.view();
    builder.updateOptionVisibility();
    EXPECT_TRUE(builder.dateStack()->isHidden());
    EXPECT_FALSE(builder.urlStack()->isHidden());
    EXPECT_EQ(builder.urlTextField()->text(), QStringLiteral("https://stats.example/game.xml"));
    // Not a URL: nothing is tested.
    builder.urlTextField()->setText(QStringLiteral("::not a url"));
    builder.testButton()->click();
    EXPECT_TRUE(tested.isEmpty());
    builder.urlTextField()->setText(QStringLiteral("https://127.0.0.1:4443/game.xml"));
    builder.testButton()->click();
    ASSERT_EQ(tested, QStringList{"https://127.0.0.1:4443/game.xml"});
    answer(0, 1);
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Passed);
    // Leaves a picture of the form in the temporary directory; no check depends on it.
    builder.view()->resize(560, 200);
    builder.view()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-url-builder.png")));
    builder.enterButton()->click();
    builder.cancelButton()->click();
    EXPECT_EQ(delegate.calls, (QStringList{"https://127.0.0.1:4443/game.xml", "cancel"}));
    // Showing the dialog again drops the earlier result, so a link has to be tested anew.
    builder.viewWillAppear();
    EXPECT_EQ(builder.look(), URLBuilderViewController::Look::Idle);
}
