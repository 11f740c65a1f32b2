// Every sport from the chooser (and water polo, opened as the last-used
// sport) through to the output frame of the real engine: the default
// template's named elements are all bound to the sport's keys, and a score
// changed with the screen's own buttons shows on the output as the screen
// shows it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <functional>

#include "AtBatViewController.h"
#include "BaseballInningViewController.h"
#include "BaseballSportViewController.h"
#include "CustomSportViewController.h"
#include "CustomTeamViewController.h"
#include "GameSetsViewController.h"
#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBundle.h"
#include "TSDaktronicsFrames.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSRendererHelper.h"
#include "TSScoreCard.h"
#include "TSScoreTextFieldView.h"
#include "TSTeam.h"
#include "TSSportDeviceDataController.h"
#include "TSOutputFrameSupport.h"
#include "TSTextAttributes.h"
#include "TSTimer.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "VolleyballSportViewController.h"

namespace {

// The templates' own size: the engine draws a slide's points as output
// pixels, so a smaller output would show only a corner of the board.
constexpr int kFrameWidth = 1920;
// The output settings of both engine tests are set from this pair, and each captured frame must
// have exactly this size before any element's box is looked up in it.
constexpr int kFrameHeight = 1080;

// Names the part of the screen a control is looked for in. Game means the screen outside both team
// panels, which matters because titles may occur in more than one place.
enum class Side { Home, Visitor, Game };

// Finds the widget that holds one side's controls. The custom sport keeps its teams in a list,
// home first, and the other sports have a controller for each side. A team that isn't there gives
// null, also for a custom list that is too short, since QList::value then returns a null pointer.
QWidget* panelView(SportViewController* screen, Side side)
{
    if (auto* custom = dynamic_cast<CustomSportViewController*>(screen)) {
        const auto teams = custom->teamViewControllers();
        if (side != Side::Game)
            return teams.value(side == Side::Home ? 0 : 1) ? teams.value(side == Side::Home ? 0 : 1)->view() : nullptr;
        return screen->view();
    }
    if (side == Side::Home)
        return screen->homeTeamController() ? screen->homeTeamController()->view() : nullptr;
    if (side == Side::Visitor)
        return screen->visitorTeamController() ? screen->visitorTeamController()->view() : nullptr;
    return screen->view();
}

// The number display titled title on that side (for the game, outside both
// team panels): its root view, or null.
QWidget* numberDisplay(SportViewController* screen, Side side, const QString& title)
{
    QWidget* area = panelView(screen, side);
    if (!area)
        return nullptr;
    // Filled only for the game side. The whole screen also contains the team panels, so a search
    // for a game display has to reject the labels that lie inside them.
    QList<QWidget*> teams;
    if (side == Side::Game)
        for (Side team : {Side::Home, Side::Visitor})
            if (QWidget* view = panelView(screen, team))
                teams.append(view);
    for (QLabel* label : area->findChildren<QLabel*>(QStringLiteral("titleField"))) {
        if (label->text() != title)
            continue;
        bool inTeam = false;
        for (QWidget* team : std::as_const(teams))
            inTeam = inTeam || team->isAncestorOf(label);
        // The title label is a direct child of the display's root view, so its parent is the
        // widget in which the buttons and the value field are then looked up.
        if (!inTeam)
            return label->parentWidget();
    }
    return nullptr;
}

// Clicks the display's step button (its text, "+" or "+3") times times.
bool press(SportViewController* screen, Side side, const QString& title, const QString& button, int times = 1)
{
    QWidget* display = numberDisplay(screen, side, title);
    if (!display) {
        // When the title isn't found, the failure lists the titles that are on that side, which
        // shows at once whether a display was renamed or is missing.
        QStringList titles;
        if (QWidget* area = panelView(screen, side))
            for (QLabel* label : area->findChildren<QLabel*>(QStringLiteral("titleField")))
                titles << label->text();
        ADD_FAILURE() << "no " << title.toStdString() << " display; there are " << titles.join(QStringLiteral(", ")).toStdString();
        return false;
    }
    // Buttons are matched by their exact text, so "+" never picks "+3". The clicks go through the
    // real button, and a display without such a button gives false, which the caller's assertion
    // reports.
    for (QPushButton* candidate : display->findChildren<QPushButton*>()) {
        if (candidate->text() != button)
            continue;
        for (int i = 0; i < times; ++i)
            candidate->click();
        return true;
    }
    return false;
}

// What the screen shows in that number display's value field.
QString shownValue(SportViewController* screen, Side side, const QString& title)
{
    QWidget* display = numberDisplay(screen, side, title);
    auto* field = display ? display->findChild<TSScoreTextFieldView*>() : nullptr;
    // A missing display or field gives a text that names the title. No output element shows such a
    // text, so the comparison fails with a readable reason.
    return field ? field->stringValue().trimmed() : QStringLiteral("<no %1>").arg(title);
}

struct Check {
    QString element;                                   // the template element's name
    std::function<QString(SportViewController*)> shown; // what the screen shows for it
};

// One sport's scenario: act works the screen's controls and returns false when one is missing, and
// checks lists what the output must show afterwards.
struct Row {
    const char* sport; // TSSportModeName; the tile is "<sport>Button"
    std::function<bool(SportViewController*)> act;
    QList<Check> checks;
};

// The expected text is read from the screen at the time of checking, not fixed in the table, so
// the check asks that output and screen agree. The lambda keeps the title as a plain pointer,
// which is fine for the string literals passed here.
Check number(const char* element, Side side, const char* title)
{
    return {QString::fromLatin1(element), [side, title](SportViewController* screen) {
                return shownValue(screen, side, QString::fromLatin1(title));
            }};
}

// Expects a fixed text whatever the screen shows. It is used where the value can be worked out by
// hand, or where the screen no longer displays it.
Check literal(const char* element, const char* text)
{
    return {QString::fromLatin1(element), [text](SportViewController*) { return QString::fromLatin1(text); }};
}

// Builds the table for the first test. Each entry makes a few small changes, with different
// amounts for the two sides where both are changed, so that swapped teams would show up as wrong
// values.
QList<Row> rows()
{
    // Covers the sports that share one pattern: home score, visitor score, then one step of the
    // period display. The && chain stops at the first control that is missing, and a null period
    // leaves that step out, as tennis does.
    const auto homeVisitorPeriod = [](const char* home, int homeTimes, const char* visitor, const char* period) {
        return [=](SportViewController* screen) {
            return press(screen, Side::Home, QStringLiteral("Score"), QString::fromLatin1(home), homeTimes) &&
                   press(screen, Side::Visitor, QStringLiteral("Score"), QString::fromLatin1(visitor)) &&
                   (!period || press(screen, Side::Game, QString::fromLatin1(period), QStringLiteral("+")));
        };
    };
    const QList<Check> scoresAndPeriod = {number("teamOneScore", Side::Home, "Score"),
                                          number("teamTwoScore", Side::Visitor, "Score"),
                                          number("period", Side::Game, "Period")};
    return {
        // Reached only as the last-used sport: the program starts on it.
        {"WaterPolo", homeVisitorPeriod("+", 2, "+", "Period"), scoresAndPeriod},
        {"AustralianFootball",
         [](SportViewController* screen) {
             // Two goals and three behinds make 2 x 6 + 3 = 15, which is the literal expected for
             // 1_score below. The same element is also compared with the screen's own score.
             return press(screen, Side::Home, QStringLiteral("Goals"), QStringLiteral("+"), 2) &&
                    press(screen, Side::Home, QStringLiteral("Behinds"), QStringLiteral("+"), 3);
         },
         {number("1_goals", Side::Home, "Goals"), number("1_behinds", Side::Home, "Behinds"),
          number("1_score", Side::Home, "Score"), literal("1_score", "15")}},
        {"Baseball",
         [](SportViewController* screen) {
             auto* baseball = dynamic_cast<BaseballSportViewController*>(screen);
             if (!baseball || !press(screen, Side::Game, QStringLiteral("Runs"), QStringLiteral("+"), 2))
                 return false;
             // The runs display keeps its value when the other side comes to
             // bat: one less makes the home side's 1.
             baseball->inningViewController()->atBatViewController()->cell(1)->click();
             // The display still holds the 2 of the other side, so "-" gives 1 for the side now at
             // bat. Expected are 2 and 1 as runs, the same figures in the first inning's columns,
             // and inning 2 after one step from 1.
             return press(screen, Side::Game, QStringLiteral("Runs"), QStringLiteral("-")) &&
                    press(screen, Side::Game, QStringLiteral("Inning"), QStringLiteral("+"));
         },
         {literal("teamOneRuns", "2"), literal("teamTwoRuns", "1"), number("inning", Side::Game, "Inning"),
          literal("inning", "2"), literal("T1I1", "2"), literal("T2I1", "1")}},
        {"Basketball", homeVisitorPeriod("+2", 1, "+3", "Period"), scoresAndPeriod},
        {"Football", homeVisitorPeriod("+6", 1, "+3", "Quarter"),
         {number("teamOneScore", Side::Home, "Score"), number("teamTwoScore", Side::Visitor, "Score"),
          number("period", Side::Game, "Quarter")}},
        {"Hockey", homeVisitorPeriod("+", 2, "+", "Period"), scoresAndPeriod},
        {"Lacrosse", homeVisitorPeriod("+", 3, "+", "Period"), scoresAndPeriod},
        {"Soccer", homeVisitorPeriod("+", 2, "+", "Half"),
         {number("teamOneScore", Side::Home, "Score"), number("teamTwoScore", Side::Visitor, "Score"),
          number("period", Side::Game, "Half")}},
        {"Tennis", homeVisitorPeriod("+", 2, "+", nullptr),
         {number("teamOneScore", Side::Home, "Score"), number("teamTwoScore", Side::Visitor, "Score")}},
        {"Volleyball",
         [](SportViewController* screen) {
             auto* volleyball = dynamic_cast<VolleyballSportViewController*>(screen);
             if (!volleyball || !press(screen, Side::Home, QStringLiteral("Score"), QStringLiteral("+"), 3))
                 return false;
             // The first set ends 3-1; the second begins, chosen with a
             // click on the set grid's button.
             if (!press(screen, Side::Visitor, QStringLiteral("Score"), QStringLiteral("+")))
                 return false;
             // Choosing set 2 closes the first set, so its 3 and 1 must appear in the teamOneSet1
             // and teamTwoSet1 elements, while the score elements follow whatever the screen shows
             // for the new set.
             QRadioButton* second = volleyball->gameSetsController()->setButton(2);
             if (!second)
                 return false;
             QTest::mouseClick(second, Qt::LeftButton);
             return true;
         },
         {number("teamOneScore", Side::Home, "Score"), number("teamTwoScore", Side::Visitor, "Score"),
          literal("teamOneSet1", "3"), literal("teamTwoSet1", "1"),
          // The board's set is the one the grid has selected.
          {QStringLiteral("period"), [](SportViewController* screen) {
               auto* volleyball = dynamic_cast<VolleyballSportViewController*>(screen);
               // Asks the grid's five buttons in turn and returns the number of the checked one.
               // The text returned when none is checked can't match the output, so that case fails
               // visibly.
               for (int set = 1; volleyball && set <= 5; ++set)
                   if (volleyball->gameSetsController()->setButton(set)->isChecked())
                       return QString::number(set);
               return QStringLiteral("<no set selected>");
           }}}},
        // A new custom sport has no controls yet: its teams' names.
        {"Custom",
         [](SportViewController* screen) {
             QLineEdit* name = panelView(screen, Side::Home) ? panelView(screen, Side::Home)->findChild<QLineEdit*>(QStringLiteral("teamNameTextField")) : nullptr;
             if (!name)
                 return false;
             name->setFocus();
             name->selectAll();
             // The keys replace the selected name, and Return ends the edit as the operator would,
             // so the name travels the same way as real typing.
             QTest::keyClicks(name, QStringLiteral("Rovers"));
             QTest::keyClick(name, Qt::Key_Return);
             return true;
         },
         {literal("1_name", "Rovers")}},
    };
}

// Finds an element by its stored name and returns null if the slide is null, the name is absent or
// the element isn't a text. The first element of that name decides, even when it isn't a text
// element.
std::shared_ptr<TSTextElement> textNamed(const std::shared_ptr<TSDisplaySlide>& slide, const QString& name)
{
    if (slide)
        for (const auto& element : slide->displayElements())
            if (element && element->storedDisplayName() == name)
                return std::dynamic_pointer_cast<TSTextElement>(element);
    return nullptr;
}

// The named elements of the live slide that the screen left unbound.
QStringList unboundNames(const std::shared_ptr<TSDisplaySlide>& slide)
{
    // A named shape with no dynamic properties is one that the sport's keys didn't match. Shapes
    // without a name are decoration as far as this check goes and are passed over.
    QStringList names;
    if (slide)
        for (const auto& element : slide->displayElements())
            if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
                if (!shape->storedDisplayName().isEmpty() && shape->dynamicProperties().isEmpty())
                    names << shape->storedDisplayName();
    return names;
}

// Takes one sport from its live template to a changed output frame. It returns void because
// GoogleTest's fatal assertions require that; such a failure ends this function only, and the
// caller goes on with the next sport.
void proveSport(SportViewController* screen, const Row& row)
{
    ASSERT_TRUE(screen);
    EXPECT_EQ(TSSportModeName(screen->sportMode()).toStdString(), row.sport);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000))
        << "the default template goes to the output";
    // Every named element of the template is one of the sport's keys.
    EXPECT_EQ(unboundNames(screen->currentSlide()).join(QLatin1Char(' ')).toStdString(), "")
        << "template names that are no key of the sport";

    // The first picture has to be taken after the template is live and before the buttons are
    // pressed, or there would be nothing to compare the later picture with.
    const QImage before = settledOutputFrame();
    ASSERT_EQ(before.size(), QSize(kFrameWidth, kFrameHeight));
    // The old texts tell later which elements really changed, since only those can be expected to
    // look different on the output.
    QHash<QString, QString> textsBefore;
    for (const Check& check : row.checks)
        if (const auto element = textNamed(screen->currentSlide(), check.element))
            textsBefore.insert(check.element, element->text());
    ASSERT_TRUE(row.act(screen)) << "the screen's buttons are there";
    for (const Check& check : row.checks) {
        SCOPED_TRACE(check.element.toStdString());
        QString expected;
        std::shared_ptr<TSTextElement> shown;
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                // Both sides are read again on every round: the screen's value and the slide may
                // still be changing, and currentSlide may return another object than before. The
                // last values read are kept outside the lambda for the failure message.
                TSTestSupport::processEventsFor(20);
                expected = check.shown(screen);
                shown = textNamed(screen->currentSlide(), check.element);
                return shown && shown->text() == expected;
            },
            3000))
            << "the output shows " << (shown ? shown->text().toStdString() : std::string("no element")) << ", the screen "
            << expected.toStdString();
    }
    // Taken once all the texts have been waited for, so a single picture serves every check of the
    // row.
    const QImage after = settledOutputFrame();
    // Element bounds are in the template's 1920-wide coordinates. With the present width the
    // factor is 1, and it keeps the boxes in place if kFrameWidth is changed.
    const double scale = double(kFrameWidth) / 1920.0;
    for (const Check& check : row.checks) {
        const auto element = textNamed(screen->currentSlide(), check.element);
        // A value the buttons left as it was (a new set's points) looks the same.
        if (!element || textsBefore.value(check.element) == element->text())
            continue;
        const QRectF b = element->bounds();
        const QRect rect(int(b.x() * scale), int(b.y() * scale), int(b.width() * scale), int(b.height() * scale));
        // One changed pixel inside the element's box is enough here. This shows that the new text
        // reached the drawn frame and not only the slide's model; whether it is drawn whole is the
        // other test's concern.
        EXPECT_GT(changedOutputPixels(before, after, rect), 0) << check.element.toStdString() << " is drawn again";
    }
}

} // namespace

// Runs the whole table in one application session, so each sport is also opened on top of the one
// before it. Output size and last-used sport are set before the delegate exists, because the
// program reads them when it starts.
TEST(TSSportOutputsEndToEnd, EverySportsButtonsReachItsOwnTemplateOnTheOutput)
{
    QElapsedTimer timer;
    timer.start();
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(kFrameWidth);
    TSDisplaySettingsController::sharedController().setOutputHeight(kFrameHeight);
    const QList<Row> table = rows();

    // No sport's default template is left out of the table.
    QSet<QString> sports;
    for (const Row& row : table)
        sports.insert(QString::fromLatin1(row.sport));
    const QString baseball = TSBundle::mainBundle().pathForResource(QStringLiteral("Baseball"), QStringLiteral("tiv6"),
                                                                    QStringLiteral("templates"));
    ASSERT_FALSE(baseball.isEmpty());
    QSet<QString> templates;
    for (const QFileInfo& file : QDir(QFileInfo(baseball).path()).entryInfoList({QStringLiteral("*.tiv6")}, QDir::Files))
        templates.insert(file.completeBaseName());
    // Compares the table with the template files on disk as sets, so a template added without a
    // row fails here, and so does a row without a template. It relies on the files being named
    // after the sports, as in Baseball.tiv6.
    EXPECT_EQ(sports, templates);

    // A bundle last used for water polo, which has no tile: the program
    // opens it at start-up. The chooser's sports follow in the same run.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Outputs.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    // 10 is the stored number of water polo, so the start opens that sport by itself. This is also
    // why water polo has to be the first row: the tiles clicked later replace it.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "10"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    for (const Row& row : table) {
        SCOPED_TRACE(row.sport);
        if (QLatin1String(row.sport) == QLatin1String("WaterPolo")) {
            proveSport(delegate.sportViewController(), row);
            continue;
        }
        // The chooser may already be open or may have closed after the last choice; it is only
        // asked for when it isn't visible.
        if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
            delegate.showSportsSelector();
        ASSERT_TRUE(delegate.sportSelectorWindow());
        auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QString::fromLatin1(row.sport) +
                                                                             QStringLiteral("Button"));
        ASSERT_TRUE(tile);
        tile->click();
        // The controller is fetched after the click, because choosing a tile changes which sport's
        // screen the delegate returns.
        proveSport(delegate.sportViewController(), row);
    }
    delegate.applicationWillTerminate();
    std::printf("[ sport outputs ] %lld ms\n", static_cast<long long>(timer.elapsed()));
}

// ---- The widest value of every bound field, drawn whole

namespace {

// Types text into the value field of the number display titled title, as
// the operator does: a click opens the field's popover, Return ends it.
bool typeValue(SportViewController* screen, Side side, const QString& title, const QString& text)
{
    QWidget* display = numberDisplay(screen, side, title);
    auto* field = display ? display->findChild<TSScoreTextFieldView*>() : nullptr;
    if (!field) {
        QStringList titles;
        if (QWidget* area = panelView(screen, side))
            for (QLabel* label : area->findChildren<QLabel*>(QStringLiteral("titleField")))
                titles << label->text();
        ADD_FAILURE() << "no " << title.toStdString() << " field; there are " << titles.join(QStringLiteral(", ")).toStdString();
        return false;
    }
    // The click has to come first, since the popover with the line edit exists only once the field
    // has been opened. Selecting all then makes the typed text replace the old value instead of
    // adding to it.
    QTest::mouseClick(field, Qt::LeftButton);
    if (!field->popOver())
        return false;
    QLineEdit* edit = field->popOver()->textField();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

// Adds a penalty with the team panel's penalty editor: player number and a
// time from its list.
bool addPenalty(SportViewController* screen, Side side, const QString& number, const QString& time)
{
    QWidget* area = panelView(screen, side);
    auto* numberField = area ? area->findChild<QLineEdit*>(QStringLiteral("numberTextField")) : nullptr;
    auto* timeField = area ? area->findChild<QComboBox*>(QStringLiteral("timePopUpButton")) : nullptr;
    auto* add = area ? area->findChild<QPushButton*>(QStringLiteral("addButton")) : nullptr;
    // findText gives -1 for a time that isn't in the list. Stopping here keeps setCurrentIndex
    // from clearing the selection and adding a penalty without a time.
    if (!numberField || !timeField || !add || timeField->findText(time) < 0) {
        ADD_FAILURE() << "no penalty editor with " << time.toStdString();
        return false;
    }
    numberField->setText(number);
    timeField->setCurrentIndex(timeField->findText(time));
    add->click();
    return true;
}

// The game clock at a hundred minutes: the duration the settings give it,
// then reset, as the clock panel's reset button does.
bool hundredMinuteClock(SportViewController* screen)
{
    const std::shared_ptr<TSTimer> clock = std::dynamic_pointer_cast<TSTimer>(screen->gameClock());
    if (!clock)
        return false;
    // The time is given in seconds, 100 x 60 = 6000. The reset is what brings the clock to its new
    // starting time; setting the duration alone is not relied upon.
    clock->setFromTime(100 * 60);
    clock->reset();
    return true;
}

using Step = std::function<bool(SportViewController*)>;

// Baseball's at-bat switch: the home side comes to bat.
bool homeAtBat(SportViewController* screen)
{
    // Returns false on any other sport's screen, so a step placed in the wrong row fails the row's
    // assertion instead of being ignored.
    auto* baseball = dynamic_cast<BaseballSportViewController*>(screen);
    if (!baseball)
        return false;
    baseball->inningViewController()->atBatViewController()->cell(1)->click();
    return true;
}

// Joins steps into one that runs them in order and stops at the first that fails. Order matters to
// the callers: baseball, for example, types the visitors' figures, switches the side at bat and
// then types the home side's.
Step all(QList<Step> steps)
{
    // The list is copied into the returned function, because the table is built first and the
    // steps run much later.
    return [steps](SportViewController* screen) {
        for (const Step& step : steps)
            if (!step(screen))
                return false;
        return true;
    };
}

Step typed(Side side, const char* title, const char* text)
{
    return [=](SportViewController* screen) {
        return typeValue(screen, side, QString::fromLatin1(title), QString::fromLatin1(text));
    };
}

Step bothTyped(const char* title, const char* text)
{
    return all({typed(Side::Home, title, text), typed(Side::Visitor, title, text)});
}

// Presses a button once. Basketball needs it because its visitor score of 102 is reached by +3
// from a typed 99.
Step pressed(Side side, const char* title, const char* button)
{
    return [=](SportViewController* screen) {
        return press(screen, side, QString::fromLatin1(title), QString::fromLatin1(button));
    };
}

// Types the team names into the two line edits of that name on the screen
// (both teams' name fields, wherever the sport keeps them): the first takes
// the widest name, the second a real name of as many letters in one word.
Step named(const char* field, const QStringList& names)
{
    return [=](SportViewController* screen) {
        const QList<QLineEdit*> edits = screen->view()->findChildren<QLineEdit*>(QString::fromLatin1(field));
        // Fewer than two fields means that one team couldn't be renamed, and the failure gives the
        // number that was found.
        if (edits.size() < 2) {
            ADD_FAILURE() << edits.size() << " " << field << " fields";
            return false;
        }
        for (qsizetype i = 0; i < edits.size(); ++i) {
            QLineEdit* edit = edits.at(i);
            edit->setFocus();
            edit->selectAll();
            // Fields beyond the given names get the last name again, so the list of names must not
            // be empty. The order of the fields is that of the widget tree, not necessarily home
            // first, which is why the checks accept either order.
            QTest::keyClicks(edit, names.value(i, names.last()));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        return true;
    };
}

// Adds two equal penalties to each team, enough to fill the four slots that penaltySlots looks at.
// As all four are alike, it doesn't matter which penalty lands in which slot.
Step penalties(const char* number, const char* time)
{
    return [=](SportViewController* screen) {
        return addPenalty(screen, Side::Home, QString::fromLatin1(number), QString::fromLatin1(time)) &&
               addPenalty(screen, Side::Home, QString::fromLatin1(number), QString::fromLatin1(time)) &&
               addPenalty(screen, Side::Visitor, QString::fromLatin1(number), QString::fromLatin1(time)) &&
               addPenalty(screen, Side::Visitor, QString::fromLatin1(number), QString::fromLatin1(time));
    };
}

// Each set's figure as the screen keeps it: the set chosen with its button,
// then the step that makes its value (tennis's games, volleyball's points,
// saved into the set when the next one is chosen).
Step eachSet(int sets, Step inSet)
{
    return [=](SportViewController* screen) {
        for (int set = 1; set <= sets; ++set) {
            auto* button = screen->view()->findChild<QRadioButton*>(QStringLiteral("setButton%1").arg(set));
            // The value is entered before the button is clicked as well as after it. The first
            // entry gives the outgoing set its figure before it is left, the second gives one to
            // the set just chosen, so none of them is stored with an old value.
            if (!button || !inSet(screen)) {
                ADD_FAILURE() << "no set " << set;
                return false;
            }
            button->click();
            TSTestSupport::processEventsFor(20);
            if (!inSet(screen))
                return false;
        }
        return true;
    };
}

Step daktronics(int start, const char* cells)
{
    return [=](SportViewController* screen) {
        TSSportDeviceDataController* decoder = screen->deviceCommunicationsController();
        // Feeds a complete frame to the decoder as if it had come from the console, which sets a
        // value without any screen control. A screen without a decoder gives false. The cells are
        // passed on with their leading blank.
        return decoder && decoder->handleDaktronicsSerialMessage(daktronicsRTDFrame(start, QByteArray(cells)));
    };
}

// Fifteen of the typeface's widest capital, and a real fifteen-letter name
// that must not break inside its one word.
const QStringList kNames = {QStringLiteral("WWWWWWWWWWWWWWW"), QStringLiteral("WOLLONGONGHAWKS")};

// The element keeps whatever text the screen gave it; the check is that it
// is drawn whole (the penalty slots, the inning labels and the set scores
// follow rules of their own screens).
Check drawn(const char* element)
{
    // An empty function marks the check as having no text to compare. The test's first loop passes
    // over it, and only the later look at the drawn frame applies.
    return {QString::fromLatin1(element), {}};
}

// Expects the same fixed text in both teams' elements.
QList<Check> both(const char* one, const char* two, const char* text)
{
    return {literal(one, text), literal(two, text)};
}

// Each team shows one of the two names, the two teams different ones.
QList<Check> namesAnd(const QList<Check>& checks, const char* one = "teamOneName", const char* two = "teamTwoName")
{
    const QString first = QString::fromLatin1(one);
    const auto shownBy = [](SportViewController* screen, const QString& element) {
        const auto shown = textNamed(screen->currentSlide(), element);
        return shown ? shown->text() : QString();
    };
    // The first element decides what is expected of both. If it shows WOLLONGONGHAWKS, the second
    // must show the row of W; otherwise the first must show the W name and the second the other.
    // Two equal names therefore fail, as does a name that is neither of them.
    return QList<Check>{{first,
                         [=](SportViewController* screen) {
                             return shownBy(screen, first) == kNames.at(1) ? kNames.at(1) : kNames.at(0);
                         }},
                        {QString::fromLatin1(two),
                         [=](SportViewController* screen) {
                             return shownBy(screen, first) == kNames.at(1) ? kNames.at(0) : kNames.at(1);
                         }}} +
           checks;
}

// Does the work of literal for names and values put together at run time. It keeps a QString of
// its own, where literal keeps only a pointer that would not outlive a temporary string.
Check text(const QString& element, const QString& value)
{
    return {element, [value](SportViewController*) { return value; }};
}

// Builds the checks for the four slots from their prefixes, so T1P1 becomes T1P1Number with 99 and
// T1P1Time with 10:00.
QList<Check> penaltySlots()
{
    QList<Check> checks;
    for (const char* slot : {"T1P1", "T1P2", "T2P1", "T2P2"})
        checks << text(QLatin1String(slot) + QStringLiteral("Number"), QStringLiteral("99"))
               << text(QLatin1String(slot) + QStringLiteral("Time"), QStringLiteral("10:00"));
    return checks;
}

// Names the elements team by team and set by set, from teamOneSet1 up to teamTwoSet4 for four
// sets, all with the same expected value.
QList<Check> setSlots(int sets, const char* value)
{
    QList<Check> checks;
    for (const char* team : {"teamOne", "teamTwo"})
        for (int set = 1; set <= sets; ++set)
            checks << text(QStringLiteral("%1Set%2").arg(QLatin1String(team)).arg(set), QString::fromLatin1(value));
    return checks;
}

// Builds the table for the second test. The values are chosen for their width and need not make a
// sensible game, so each row mainly types long numbers and lists which elements must show them.
QList<Row> widestRows()
{
    // Shared by water polo, hockey and lacrosse; the last two add saves to it. Names, two scores,
    // shots, a period, four penalties and the long clock are set in this order.
    const Step hockeyLike = all({named("teamNameTextField", kNames), bothTyped("Score", "99"), bothTyped("Shots", "999"),
                                 typed(Side::Game, "Period", "9"), penalties("99", "10:00"), hundredMinuteClock});
    const QList<Check> hockeyChecks =
        namesAnd(both("teamOneScore", "teamTwoScore", "99") + both("teamOneShots", "teamTwoShots", "999") +
                 QList<Check>{number("period", Side::Game, "Period"), drawn("clock")} + penaltySlots());
    return {
        // The last-used sport: the program starts on it.
        {"WaterPolo", hockeyLike, hockeyChecks},
        {"Basketball",
         // 145 from the console, 102 as the panel's +3 makes it from 99.
         all({named("teamNameTextField", kNames), daktronics(107, " 145"), typed(Side::Visitor, "Score", "99"),
              pressed(Side::Visitor, "Score", "+3"), bothTyped("Fouls", "99"), typed(Side::Game, "Period", "9"),
              hundredMinuteClock}),
         namesAnd({literal("teamOneScore", "145"), literal("teamTwoScore", "102"), literal("teamOneFouls", "99"),
                   literal("teamTwoFouls", "99"), number("period", Side::Game, "Period"), drawn("clock"),
                   drawn("teamOneTimeOuts"), drawn("teamTwoTimeOuts")})},
        {"Hockey", all({hockeyLike, bothTyped("Saves", "999")}),
         hockeyChecks + both("teamOneSaves", "teamTwoSaves", "999")},
        {"Lacrosse", all({hockeyLike, bothTyped("Saves", "999")}),
         hockeyChecks + both("teamOneSaves", "teamTwoSaves", "999")},
        {"Soccer",
         all({named("teamNameTextField", kNames), bothTyped("Score", "99"), bothTyped("Shots", "999"),
              bothTyped("Saves", "999"), bothTyped("Corner Kicks", "99"), typed(Side::Game, "Half", "9"),
              typed(Side::Game, "Extra Time", "15"),
              hundredMinuteClock}),
         namesAnd(both("teamOneScore", "teamTwoScore", "99") + both("teamOneShots", "teamTwoShots", "999") +
                  both("teamOneSaves", "teamTwoSaves", "999") + both("teamOneCornerKick", "teamTwoCornerKick", "99") +
                  QList<Check>{number("period", Side::Game, "Half"), drawn("clock"), drawn("extraTime")})},
        {"Football",
         all({named("teamNameTextField", kNames), bothTyped("Score", "199"), typed(Side::Game, "Quarter", "9"),
              typed(Side::Game, "Down", "9"), typed(Side::Game, "To Go", "99"), typed(Side::Game, "Ball On", "99"),
              hundredMinuteClock}),
         namesAnd(both("teamOneScore", "teamTwoScore", "199") +
                  QList<Check>{number("period", Side::Game, "Quarter"), number("down", Side::Game, "Down"),
                               number("toGo", Side::Game, "To Go"), number("ballLocation", Side::Game, "Ball On"),
                               drawn("clock"), drawn("teamOneTimeOuts"), drawn("teamTwoTimeOuts")})},
        {"Baseball",
         // The runs, hits and errors displays are the batting side's: the
         // visitors' first, then the home side's after the at-bat switch.
         all({named("teamNameTextField", kNames), typed(Side::Game, "Inning", "18"), typed(Side::Game, "Runs", "99"),
              typed(Side::Game, "Hits", "99"), typed(Side::Game, "Error", "99"), homeAtBat,
              typed(Side::Game, "Runs", "99"), typed(Side::Game, "Hits", "99"), typed(Side::Game, "Error", "99"),
              typed(Side::Game, "Balls", "9"), typed(Side::Game, "Strikes", "9"), typed(Side::Game, "Outs", "9")}),
         namesAnd(both("teamOneHits", "teamTwoHits", "99") + both("teamOneErrors", "teamTwoErrors", "99") +
                  QList<Check>{drawn("teamOneRuns"), drawn("teamTwoRuns"), number("inning", Side::Game, "Inning"),
                               number("balls", Side::Game, "Balls"), number("strikes", Side::Game, "Strikes"),
                               number("outs", Side::Game, "Outs"), drawn("ILabel1"), drawn("ILabel9")})},
        {"Tennis",
         all({named("teamNameTextField", kNames), bothTyped("Score", "50"), bothTyped("Games", "99"),
              bothTyped("Sets", "9"), eachSet(5, bothTyped("Games", "99"))}),
         namesAnd(both("teamOneScore", "teamTwoScore", "Ad") + both("teamOneGames", "teamTwoGames", "99") +
                  QList<Check>{number("teamOneSets", Side::Home, "Sets")} + setSlots(4, "99"))},
        {"Volleyball",
         all({named("teamNameTextField", kNames), eachSet(5, bothTyped("Score", "99"))}),
         namesAnd(both("teamOneScore", "teamTwoScore", "99") + setSlots(4, "99") +
                  QList<Check>{drawn("teamOneGamesWon"), drawn("teamOneTimeOuts"), literal("period", "5")})},
        {"AustralianFootball",
         all({named("teamNameTextField", kNames), bothTyped("Goals", "99"), bothTyped("Behinds", "99"),
              hundredMinuteClock}),
         namesAnd(both("1_goals", "2_goals", "99") + both("1_behinds", "2_behinds", "99") +
                      QList<Check>{number("1_score", Side::Home, "Score"), literal("1_score", "693"), drawn("1_game_clock")},
                  "1_name", "2_name")},
        {"Custom", named("teamNameTextField", kNames), namesAnd({}, "1_name", "2_name")},
    };
}

} // namespace

// Each bound field at the widest value it takes in its sport, set with the
// screen's own controls (basketball's 145 from a console frame), is drawn
// whole on the output: one line, inside its box, as wide as the text alone.
TEST(TSSportOutputsEndToEnd, EverySportsWidestValuesReachTheOutputWhole)
{
    // Goes through the sports in one session like the test before it, but checks in two passes:
    // first that every text has reached the slide, then that one settled frame shows each of them
    // whole.
    QElapsedTimer timer;
    timer.start();
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(kFrameWidth);
    TSDisplaySettingsController::sharedController().setOutputHeight(kFrameHeight);
    const QList<Row> table = widestRows();
    QSet<QString> sports;
    for (const Row& row : table)
        sports.insert(QString::fromLatin1(row.sport));
    // The table must cover eleven different sports; a row entered twice would lower the number,
    // because the set keeps each name once.
    EXPECT_EQ(sports.size(), 11);

    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Widest.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
    // Starts the program on water polo again, which is the first row here too and is the only one
    // not chosen by a tile.
    ASSERT_TRUE(TSTestSupport::writeFile(bundle + QStringLiteral("/_lastSportsMode"), "10"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    for (const Row& row : table) {
        SCOPED_TRACE(row.sport);
        if (QLatin1String(row.sport) != QLatin1String("WaterPolo")) {
            if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
                delegate.showSportsSelector();
            ASSERT_TRUE(delegate.sportSelectorWindow());
            auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QString::fromLatin1(row.sport) +
                                                                                 QStringLiteral("Button"));
            ASSERT_TRUE(tile);
            tile->click();
        }
        SportViewController* screen = delegate.sportViewController();
        ASSERT_TRUE(screen);
        // The controls are used only after the template is live, since the elements to be checked
        // belong to the slide on the output.
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
        ASSERT_TRUE(row.act(screen)) << "the screen's controls are there";
        for (const Check& check : row.checks) {
            // Entries made by drawn have no function, and calling an empty std::function would
            // throw.
            if (!check.shown)
                continue;
            SCOPED_TRACE(check.element.toStdString());
            QString expected;
            std::shared_ptr<TSTextElement> shown;
            EXPECT_TRUE(TSTestSupport::waitUntil(
                [&] {
                    TSTestSupport::processEventsFor(20);
                    expected = check.shown(screen);
                    shown = textNamed(screen->currentSlide(), check.element);
                    return shown && shown->text() == expected;
                },
                3000))
                << "the output's text is " << (shown ? shown->text().toStdString() : std::string("no element"))
                << ", the screen's " << expected.toStdString();
        }
        // Taken after the text checks, so the frame belongs to the final values and not to a state
        // in between.
        const QImage frame = settledOutputFrame();
        ASSERT_EQ(frame.size(), QSize(kFrameWidth, kFrameHeight));
        for (const Check& check : row.checks) {
            // Unlike in the loop above, a missing element ends the test here, because without its
            // box nothing can be measured.
            const auto element = textNamed(screen->currentSlide(), check.element);
            ASSERT_TRUE(element) << check.element.toStdString();
            // drawnWhole answers with an empty text when all is well; anything else is shown in
            // the failure as the description of what went wrong.
            EXPECT_EQ(drawnWhole(frame, element), "") << check.element.toStdString();
        }
        // HasFailure covers the whole test so far, so once one sport has failed the frames of the
        // sports after it are saved as well. Each picture carries the sport's name, and a later
        // run overwrites it.
        if (HasFailure())
            frame.save(QStringLiteral("%1/widest-%2.png").arg(QDir::tempPath(), QLatin1String(row.sport)));
    }
    delegate.applicationWillTerminate();
    std::printf("[ widest values ] %lld ms\n", static_cast<long long>(timer.elapsed()));
}

// ---- Each sport's own game

namespace {

// Returns both names in sorted order, so a comparison doesn't depend on which side took which
// name. A missing card or team gives an empty list, while a team without a name counts as an empty
// string.
QStringList teamNames(SportViewController* screen)
{
    const auto card = screen ? screen->scoreCard() : nullptr;
    if (!card || !card->teamOne() || !card->teamTwo())
        return {};
    QStringList names{card->teamOne()->name().value_or(QString()), card->teamTwo()->name().value_or(QString())};
    names.sort();
    return names;
}

// Opens a sport through the chooser and returns its screen only if the delegate really shows that
// sport afterwards. A missing tile or another sport's screen gives null, which the tests assert
// on.
SportViewController* chooseSport(TSAppDelegate& delegate, const char* sport)
{
    if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
        delegate.showSportsSelector();
    if (!delegate.sportSelectorWindow())
        return nullptr;
    auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QString::fromLatin1(sport) + QStringLiteral("Button"));
    if (!tile)
        return nullptr;
    tile->click();
    SportViewController* screen = delegate.sportViewController();
    return screen && TSSportModeName(screen->sportMode()) == QLatin1String(sport) ? screen : nullptr;
}

} // namespace

// The team names typed in a team panel are the names a new game of another
// sport starts with (its first opening here); a game under way keeps its
// own, and baseball, Australian football and custom start with theirs.
TEST(TSSportOutputsEndToEnd, ANewGameStartsWithTheNamesLastTypedAndAGameKeepsItsOwn)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    SportViewController* basketball = chooseSport(delegate, "Basketball");
    ASSERT_TRUE(basketball);
    ASSERT_TRUE(named("teamNameTextField", {QStringLiteral("RIVERTON"), QStringLiteral("HARBOUR")})(basketball));
    // Written in alphabetical order, because teamNames sorts what it returns; the names were typed
    // the other way round.
    const QStringList typed{QStringLiteral("HARBOUR"), QStringLiteral("RIVERTON")};
    ASSERT_EQ(teamNames(basketball), typed);

    for (const char* sport : {"Hockey", "Soccer", "Tennis", "Volleyball", "Football", "Lacrosse"}) {
        SCOPED_TRACE(sport);
        SportViewController* screen = chooseSport(delegate, sport);
        ASSERT_TRUE(screen);
        EXPECT_EQ(teamNames(screen), typed) << "a new game starts with the names typed last";
    }
    for (const char* sport : {"Baseball", "AustralianFootball"}) {
        SCOPED_TRACE(sport);
        SportViewController* screen = chooseSport(delegate, sport);
        ASSERT_TRUE(screen);
        // Both sports are opened after the names were typed, so they have had the chance to take
        // them over and must not have done so.
        EXPECT_NE(teamNames(screen), typed) << "this sport starts with its own names";
    }

    // Renamed on hockey: basketball's game, under way, keeps its names, and
    // hockey keeps the new ones.
    SportViewController* hockey = chooseSport(delegate, "Hockey");
    ASSERT_TRUE(hockey);
    ASSERT_TRUE(named("teamNameTextField", {QStringLiteral("NORTH"), QStringLiteral("SOUTH")})(hockey));
    // Each return goes through the chooser and fetches the screen again, so the names must come
    // from the sport's own game and not from a pointer kept from the earlier visit.
    basketball = chooseSport(delegate, "Basketball");
    ASSERT_TRUE(basketball);
    EXPECT_EQ(teamNames(basketball), typed);
    hockey = chooseSport(delegate, "Hockey");
    ASSERT_TRUE(hockey);
    EXPECT_EQ(teamNames(hockey), (QStringList{QStringLiteral("NORTH"), QStringLiteral("SOUTH")}));
    delegate.applicationWillTerminate();
}
