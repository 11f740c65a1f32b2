// The custom sport's editor as the operator meets it on a real X server
// with a window manager: the Number of Teams box takes the keyboard, and
// controls added with + get titles of their own, so that each keeps its
// value on the panel, on the board and after a restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include "CollectionViewController.h"
#include "CustomControlsDocument.h"
#include "CustomEditorViewController.h"
#include "CustomScoreCard.h"
#include "CustomScoreObject.h"
#include "CustomSportViewController.h"
#include "CustomTeamViewController.h"
#include "NumberDisplayController.h"
#include "SportEditorViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDisplaySlide.h"
#include "TSOutputFrameSupport.h"
#include "TSQuietSportsDialogs.h"
#include "TSScoreTextFieldView.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSWalkSupport.h"
#include "TSSettingsRows.h"
#include "TSXEvents.h"
#include "TSXMLDocument.h"

using namespace TSXEvents;

// The settings' questions: "Overwrite current Template" for the offer to
// make the board from the controls; every message kept.
class CustomSportsAnsweringDialogs : public TSQuietSportsDialogs {
public:
    // Both alert forms below add to this list in the order the messages come. It is not emptied
    // between sessions unless a test does so itself.
    QStringList messages;
    // Answers 0 at once and opens nothing, so the caller goes on within the same call and no
    // window takes the keyboard from the test.
    int runAlert(const QString& message, const QString&, const QStringList&) override
    {
        messages << message;
        return 0;
    }
    // The completion runs before this returns, so a caller has its answer already when the next
    // line of its own code runs.
    void beginAlert(const QString& message, const QString&, const QStringList&, std::function<void(int)> completion,
                    QWidget*) override
    {
        messages << message;
        // A caller may pass no completion; calling an empty std::function would throw
        // std::bad_function_call.
        if (completion)
            completion(0);
    }
};

namespace {

// Launches the program and brings its window to a known size and place, ready for X events. Gives
// the screen, or null at the first step that fails, so callers need just one check. It serves a
// first launch and a restart alike.
CustomSportViewController* startCustom(TSAppDelegate& delegate)
{
    if (!delegate.applicationWillFinishLaunching())
        return nullptr;
    // The tile is clicked only while the selector is up and no sport has opened. A session that
    // comes up with its sport already open skips this step.
    if (delegate.sportSelectorWindow() && !delegate.sportViewController()) {
        auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("CustomButton"));
        if (!tile)
            return nullptr;
        tile->click();
    }
    // The cast gives null for no screen at all and for another sport's screen, so the one test
    // below covers both.
    auto* screen = dynamic_cast<CustomSportViewController*>(delegate.sportViewController());
    if (!screen)
        return nullptr;
    QWidget* window = delegate.window();
    window->resize(1600, 1000);
    window->move(0, 0);
    window->show();
    // Clicks are aimed by the window's place: wait until the window manager
    // has placed it where it was asked.
    if (!TSTestSupport::waitUntil([&] { return window->isVisible() && window->size() == QSize(1600, 1000)
                                               && window->geometry().topLeft().x() < 50
                                               && window->geometry().topLeft().y() < 80; },
                                  30000))
        return nullptr;
    settle(100);
    // Key events go to the window that has the focus, so a window that could not be activated
    // counts as a failed start.
    return activate(window, delegate.window()->menuBar()) ? screen : nullptr;
}

// Settings, then its "Custom Controls" row, by clicks; the page or null.
CustomEditorViewController* openCustomControls(CustomSportViewController* screen)
{
    SportEditorViewController* editor = openSettingsRow(screen, QStringLiteral("Custom Controls"));
    if (!editor)
        return nullptr;
    auto* page = dynamic_cast<CustomEditorViewController*>(editor->customEditorPage());
    // The cast proves that the row led to the custom page, and the wait that the page is on the
    // screen and can be clicked. Both failures give the same warning and null.
    if (!page || !TSTestSupport::waitUntil([&] { return page->view()->isVisible(); }, 30000)) {
        qWarning("the click on the Custom Controls row did not show its page after 30 s");
        return nullptr;
    }
    return page;
}

// Looks the value up by key, not by position, and takes the first score that matches. A missing
// team or score gives a text in angle brackets, so that a failed comparison tells it apart from an
// empty value.
QString teamValue(const std::shared_ptr<CustomScoreCard>& card, qsizetype team, const QString& key)
{
    if (!card || team >= card->teams().size())
        return QStringLiteral("<no team>");
    for (const auto& score : card->teams()[team]->scores())
        if (score->key() == key)
            return score->value();
    return QStringLiteral("<no score>");
}

// Null for a row past the end and for a control that is not a number. That makes it usable as a
// wait condition while the panel's rows are still being made; the index must not be negative.
NumberDisplayController* number(CustomTeamViewController* panel, qsizetype index)
{
    const auto controls = panel->controls();
    return index < controls.size() ? dynamic_cast<NumberDisplayController*>(controls[index]) : nullptr;
}


} // namespace

// A new installation; the settings' questions answered and kept.
class CustomSportsEndToEnd : public TSWalkTest {
protected:
    void SetUp() override
    {
        TSWalkTest::SetUp();
        // The address of a member is handed over, so the recorder lives as long as the fixture and
        // outlasts every delegate made in a test's body.
        SportsSettingsDialogs::setShared(&answers);
    }
    CustomSportsAnsweringDialogs answers;
};

// Triple-click and a digit, End and BackSpace and a digit, the arrow keys:
// typed into the box, never into the hot keys' number box.
TEST_F(CustomSportsEndToEnd, NumberOfTeamsTakesTypedDigits)
{
    TSAppDelegate delegate(&dialogs);
    CustomSportViewController* screen = startCustom(delegate);
    ASSERT_TRUE(screen);
    CustomEditorViewController* page = openCustomControls(screen);
    ASSERT_TRUE(page);
    const auto document = screen->document();
    ASSERT_TRUE(document);
    // The steps below count on from this number, so another starting value would make the test
    // meaningless.
    ASSERT_EQ(document->numberOfTeams(), 2);
    QLineEdit* field = page->teamsValue();
    ASSERT_TRUE(field && field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    TivWindow* window = delegate.window();

    // Each step starts from the number the one before left: 2, then 6, 9, 10, 8 and 12. The order
    // matters, and so does the undo check after the loop, which expects the 8 from before the last
    // step.
    struct Step {
        const char* what;
        QStringList keys; // xdotool key names, after the field is clicked
        // Three clicks select the whole text, so the digits replace it. One click only places the
        // caret where it lands, hence End before BackSpace: the 6 is removed and 9 is typed into
        // an empty box, not 69.
        int clicks;
        qint64 teams;
    } steps[] = {
        {"triple-click, 6, Tab", {QStringLiteral("6"), QStringLiteral("Tab")}, 3, 6},
        {"End, BackSpace, 9, Return", {QStringLiteral("End"), QStringLiteral("BackSpace"), QStringLiteral("9"), QStringLiteral("Return")}, 1, 9},
        {"the up arrow", {QStringLiteral("Up")}, 1, 10},
        {"the down arrow twice", {QStringLiteral("Down"), QStringLiteral("Down")}, 1, 8},
        {"triple-click, 12, Return", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Return")}, 3, 12},
    };
    for (const Step& step : steps) {
        // Worked out anew for each step and in screen coordinates, which is what xdotool's
        // mousemove takes.
        const QPoint at = field->mapToGlobal(field->rect().center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        // The clicks follow each other after 60 ms, close enough to count as one triple-click. The
        // last argument is the left mouse button.
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(step.clicks),
                             QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")}));
        // Keys sent before the box has the focus would go to whatever widget has it then.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return field->hasFocus(); }, 3000)) << step.what << ": the box has the keyboard";
        for (const QString& name : step.keys)
            ASSERT_TRUE(key(name));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return document->numberOfTeams() == step.teams; }, 3000))
            << step.what << ": " << document->numberOfTeams() << " teams, the box shows " << field->text().toStdString();
        // Checked apart from the document's number: the box must show what was taken, also after
        // the arrow keys, where nobody typed the digits.
        EXPECT_EQ(field->text(), QString::number(step.teams)) << step.what;
        EXPECT_FALSE(window->keyInputObject()) << step.what << ": no digit reached the hot keys' box";
    }
    // One undo step for each number taken.
    delegate.action(QStringLiteral("undo"))->trigger();
    settle();
    // Undo goes from 12 straight back to 8. The 1 that stood in the box after the first digit must
    // not have become an undo step of its own.
    EXPECT_EQ(document->numberOfTeams(), 8);
    EXPECT_EQ(field->text(), QStringLiteral("8"));

    // Settings closed: the screen has a panel for each team.
    ASSERT_TRUE(click(screen->editSettingsButton()));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return screen->teamViewControllers().size() == 8; }, 5000))
        << screen->teamViewControllers().size() << " panels";
    delegate.applicationWillTerminate();
}

// Fourteen "Single" controls added with +: "Single", "Single 2", ...,
// "Single 14". Team 1's first and team 2's last take typed values; each
// keeps its own on the panel, the card, the board and after a restart. A
// title typed that another control has is refused and said why.
TEST_F(CustomSportsEndToEnd, EachNewControlGetsATitleOfItsOwnAndKeepsItsValueAfterARestart)
{
    // Held by pointer so that the first session can be destroyed and a second one made within the
    // same test.
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    CustomSportViewController* screen = startCustom(*delegate);
    ASSERT_TRUE(screen);
    CustomEditorViewController* page = openCustomControls(screen);
    ASSERT_TRUE(page);
    CustomEditorTeamViewController* teams = page->customTeamEditorController();
    QToolButton* add = teams->pullDownMenuButton();
    ASSERT_TRUE(add && add->isVisible());

    constexpr int kControls = 14;
    for (int i = 0; i < kControls; ++i) {
        ASSERT_TRUE(chooseFromMenu(add, QStringLiteral("Single"))) << i;
        // The next control is added only when this one is in the document. The count must be
        // exactly i + 1, so the first choice gives 1 and the last gives 14.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->document()->teamControls().size() == i + 1; }, 3000));
    }
    const auto controls = screen->document()->teamControls();
    QStringList titles, keys;
    for (const auto& control : controls) {
        titles << control->title().value_or(QString());
        keys << control->key();
    }
    EXPECT_EQ(titles.first(), QStringLiteral("Single"));
    EXPECT_EQ(titles.at(1), QStringLiteral("Single 2"));
    EXPECT_EQ(titles.last(), QStringLiteral("Single 14"));
    // Equal keys fall together in a set, so its size is 14 only if no two controls share a key.
    // The key is what the card and the board find a value by.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), kControls) << titles.join(QStringLiteral(", ")).toStdString();

    // Typed over another control's title: refused, and said why.
    teams->selectIndex(1);
    settle();
    auto* title = teams->inspectorViewContainer()->findChild<QLineEdit*>(QStringLiteral("titleField"));
    ASSERT_TRUE(title && title->isVisible());
    ASSERT_TRUE(click(title));
    // Everything is selected first so that the title becomes exactly "Single". Typed into the
    // middle or end of "Single 2", it would make a title no other control has, and there would be
    // nothing to refuse.
    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(QStringLiteral("Single")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    QLabel* status = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            // Container and label are looked up again at each poll, so a label made or replaced
            // meanwhile is found. When the wait succeeds, status is the visible one.
            status = teams->inspectorViewContainer()
                         ? teams->inspectorViewContainer()->findChild<QLabel*>(QStringLiteral("titleStatusLabel"))
                         : nullptr;
            return status && status->isVisible();
        },
        3000))
        << "the refusal is said";
    EXPECT_TRUE(status->text().contains(QStringLiteral("\u201cSingle\u201d"))) << status->text().toStdString();
    EXPECT_EQ(controls.at(1)->title(), QStringLiteral("Single 2")) << "the title stays";

    // Settings closed: the board is made from the controls.
    ASSERT_TRUE(click(screen->editSettingsButton()));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->teamViewControllers().size() == 2; }, 5000));
    // A live board is not enough: the typing below needs the panels' rows as well. Row 13 of the
    // second team, the last one typed into, stands for all of them.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return screen->isScoreboardLive() && screen->currentSlide() && number(screen->teamViewControllers()[1], kControls - 1); },
        30000));
    // 123 typed into team 1's first, 77 into team 2's last.
    struct Typed {
        qsizetype team, index;
        // The two ends of the table, with two different numbers: a value that leaks into another
        // row or the other team can be told by its digits.
        const char* value;
    } typed[] = {{0, 0, "123"}, {1, kControls - 1, "77"}};
    for (const Typed& t : typed) {
        NumberDisplayController* control = number(screen->teamViewControllers()[t.team], t.index);
        ASSERT_TRUE(control) << t.team << "/" << t.index;
        TSScoreTextFieldView* field = control->representedObjectValueField();
        ASSERT_TRUE(field);
        // Climbs to the nearest scroll area around the field and scrolls it into view, since a
        // real click reaches only what is visible. Without such an area the climb ends at null and
        // nothing is scrolled.
        QWidget* scroller = field;
        while (scroller && !qobject_cast<QScrollArea*>(scroller))
            scroller = scroller->parentWidget();
        if (auto* area = qobject_cast<QScrollArea*>(scroller))
            area->ensureWidgetVisible(field);
        settle();
        // The helper gives back a description of what went wrong, empty on success, so comparing
        // it with an empty string prints the reason.
        const std::string fault = typeIntoScoreField(field, QString::fromLatin1(t.value));
        ASSERT_EQ(fault, std::string()) << t.team << "/" << t.index;
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return control->integerValue() == QByteArray(t.value).toLongLong(); }, 3000))
            << "typed " << t.value << ", the panel shows " << control->integerValue();
    }
    // Compares the card and the panels for all 14 rows of both teams, in either session. Rows
    // nobody typed into must hold 0, which is how a shared value would show. The caller makes sure
    // that there are two panels.
    auto expectValues = [&](CustomSportViewController* on, const char* when) {
        const auto card = on->customScoreCard();
        for (int i = 0; i < kControls; ++i) {
            // The title is rebuilt from the row and turned into its key: row 0 is "Single", row 13
            // is "Single 14".
            const QString key = CustomControlDescription::keyForTitle(i == 0 ? QStringLiteral("Single") : QStringLiteral("Single %1").arg(i + 1));
            EXPECT_EQ(teamValue(card, 0, key), i == 0 ? QStringLiteral("123") : QStringLiteral("0")) << when << " team 1 " << key.toStdString();
            EXPECT_EQ(teamValue(card, 1, key), i == kControls - 1 ? QStringLiteral("77") : QStringLiteral("0"))
                << when << " team 2 " << key.toStdString();
            NumberDisplayController* one = number(on->teamViewControllers()[0], i);
            NumberDisplayController* two = number(on->teamViewControllers()[1], i);
            ASSERT_TRUE(one && two);
            EXPECT_EQ(one->integerValue(), i == 0 ? 123 : 0) << when << " panel 1 row " << i;
            EXPECT_EQ(two->integerValue(), i == kControls - 1 ? 77 : 0) << when << " panel 2 row " << i;
        }
    };
    expectValues(screen, "typed");

    // The board: each control's element shows its own value, and the
    // output's pixels differ where the values differ.
    auto boardTexts = [](CustomSportViewController* on) {
        // Texts by element name; elements that are not text are passed over. Without a slide the
        // map stays empty, so this can be polled before the board is up.
        QMap<QString, QString> texts;
        const auto slide = on->currentSlide();
        if (slide)
            for (const auto& element : slide->displayElements())
                if (auto text = std::dynamic_pointer_cast<TSTextElement>(element))
                    texts.insert(text->displayName(), text->text());
        return texts;
    };
    auto expectBoard = [&](CustomSportViewController* on, const char* when) {
        const QMap<QString, QString> texts = boardTexts(on);
        for (int i = 0; i < kControls; ++i) {
            const QString key = CustomControlDescription::keyForTitle(i == 0 ? QStringLiteral("Single") : QStringLiteral("Single %1").arg(i + 1));
            // Elements are named by team number and key, such as 1_single. A name that is not on
            // the board gives an empty text, which contains neither number, so a missing element
            // fails the next check.
            const QString one = texts.value(QStringLiteral("1_") + key), two = texts.value(QStringLiteral("2_") + key);
            EXPECT_TRUE(one.contains(i == 0 ? QStringLiteral("123") : QStringLiteral("0"))) << when << " board 1_" << key.toStdString() << ": " << one.toStdString();
            // Needed beside the check for 0, because a text could contain both 0 and 123.
            EXPECT_FALSE(i != 0 && one.contains(QStringLiteral("123"))) << when << " board 1_" << key.toStdString();
            EXPECT_TRUE(two.contains(i == kControls - 1 ? QStringLiteral("77") : QStringLiteral("0"))) << when << " board 2_" << key.toStdString() << ": " << two.toStdString();
            EXPECT_FALSE(i != kControls - 1 && two.contains(QStringLiteral("77"))) << when << " board 2_" << key.toStdString();
        }
    };
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return boardTexts(screen).value(QStringLiteral("1_single")).contains(QStringLiteral("123")); }, 5000))
        << boardTexts(screen).value(QStringLiteral("1_single")).toStdString();
    expectBoard(screen, "typed");
    const QImage before = settledOutputFrame();
    ASSERT_FALSE(before.isNull());

    // Restart.
    delegate->applicationWillTerminate();
    // The first session must be gone before the next is made. Assigning the new delegate directly
    // would construct it while the old one still existed. No pointer taken from the first session
    // is used after this.
    delegate.reset();
    settle(200);
    // The last loop of the test is then about the second session's messages alone.
    answers.messages.clear();
    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    CustomSportViewController* again = startCustom(*delegate);
    ASSERT_TRUE(again);
    // Makes sure of the two panels that expectValues reads by index.
    ASSERT_EQ(again->teamViewControllers().size(), 2);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return again->isScoreboardLive() && again->currentSlide(); }, 30000));
    expectValues(again, "after the restart");
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return boardTexts(again).value(QStringLiteral("1_single")).contains(QStringLiteral("123")); }, 5000));
    expectBoard(again, "after the restart");
    // The output shows the same board as before the restart.
    QImage after;
    EXPECT_TRUE(TSTestSupport::waitUntil(
        [&] {
            after = settledOutputFrame();
            // QImage compares size and pixels, so a single differing pixel keeps the wait going;
            // frames taken before the board is fully up are simply tried again.
            return !after.isNull() && after == before;
        },
        10000))
        << "the output after the restart is the board before it";
    for (const QString& message : std::as_const(answers.messages))
        EXPECT_FALSE(message.contains(QStringLiteral("share a title"))) << "titles of their own: nothing to tell";
    delegate->applicationWillTerminate();
}

// A file written before titles were kept apart, with three controls called
// "Single": read as it is (they share one value), named once.
TEST_F(CustomSportsEndToEnd, AFileWithTwoControlsOfOneTitleIsReadAndNamedOnce)
{
    auto delegate = std::make_unique<TSAppDelegate>(&dialogs);
    ASSERT_TRUE(startCustom(*delegate));
    // This session serves to learn where the program keeps its files. It is ended before the file
    // is written, so that nothing it saves on the way out can replace that file.
    const QString bundle = TSPaths::expandTildeInPath(TSGeneralDataController::sharedController().generalSettings()->userDataPath());
    delegate->applicationWillTerminate();
    delegate.reset();

    auto file = std::make_shared<CustomControlsDocument>();
    file->setNumberOfTeams(2);
    CustomControlDescriptionList list;
    // Built directly, not through the page, where + would give each control a title of its own.
    // "Fouls" stands between the equal titles to show that a title used once is not named.
    for (const char* title : {"Single", "Fouls", "Single", "Single"}) {
        auto control = std::make_shared<CustomControlDescription>();
        control->applyControlType(CustomControlType::number);
        control->setTitle(QString::fromLatin1(title));
        control->setValues(QStringLiteral("1"));
        list << control;
    }
    file->setTeamControls(list);
    TSError error;
    const QString path = bundle + QStringLiteral("/Custom.sbcntrl");
    ASSERT_TRUE(file->writeToURL(path, CustomControlsDocumentType, &error)) << error.localizedDescription().toStdString();
    // Kept as bytes, so that the comparison at the end notices any rewriting, even one with the
    // same meaning.
    const QByteArray written = TSTestSupport::readFile(path);

    delegate = std::make_unique<TSAppDelegate>(&dialogs);
    CustomSportViewController* screen = startCustom(*delegate);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->document()->teamControls().size(), 4) << "read as before";
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            return std::any_of(answers.messages.cbegin(), answers.messages.cend(),
                               [](const QString& m) { return m.contains(QStringLiteral("share a title")); });
        },
        3000));
    // The messages were not cleared between the sessions, so the count below covers both launches.
    QStringList told;
    for (const QString& message : std::as_const(answers.messages))
        if (message.contains(QStringLiteral("share a title")))
            told << message;
    ASSERT_EQ(told.size(), 1) << "told once";
    // Three controls share the title, yet the message must quote it once, not once for each
    // control.
    EXPECT_EQ(told.first().count(QStringLiteral("\u201cSingle\u201d")), 1) << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("Fouls")));
    // Gives a late save time to happen before the file is compared. The comparison comes before
    // the program is ended, so it covers opening the file and not what is written at the end.
    settle(300);
    EXPECT_EQ(TSTestSupport::readFile(path), written) << "the file is left as it was";
    delegate->applicationWillTerminate();
}
