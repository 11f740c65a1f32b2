// Every sport from the chooser (and water polo, opened as the last-used
// sport) through to the output frame of the real engine: the default
// template's named elements are all bound to the sport's keys, and a score
// changed with the screen's own buttons shows on the output as the screen
// shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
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
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSRendererHelper.h"
#include "TSScoreTextFieldView.h"
#include "TSOutputFrameSupport.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "VolleyballSportViewController.h"

namespace {

// The templates' own size: the engine draws a slide's points as output
// pixels, so a smaller output would show only a corner of the board.
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;

enum class Side { Home, Visitor, Game };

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
        QStringList titles;
        if (QWidget* area = panelView(screen, side))
            for (QLabel* label : area->findChildren<QLabel*>(QStringLiteral("titleField")))
                titles << label->text();
        ADD_FAILURE() << "no " << title.toStdString() << " display; there are " << titles.join(QStringLiteral(", ")).toStdString();
        return false;
    }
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
    return field ? field->stringValue().trimmed() : QStringLiteral("<no %1>").arg(title);
}

struct Check {
    QString element;                                   // the template element's name
    std::function<QString(SportViewController*)> shown; // what the screen shows for it
};

struct Row {
    const char* sport; // TSSportModeName; the tile is "<sport>Button"
    std::function<bool(SportViewController*)> act;
    QList<Check> checks;
};

Check number(const char* element, Side side, const char* title)
{
    return {QString::fromLatin1(element), [side, title](SportViewController* screen) {
                return shownValue(screen, side, QString::fromLatin1(title));
            }};
}

Check literal(const char* element, const char* text)
{
    return {QString::fromLatin1(element), [text](SportViewController*) { return QString::fromLatin1(text); }};
}

QList<Row> rows()
{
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
             // The first set ends 3-1; the second begins.
             if (!press(screen, Side::Visitor, QStringLiteral("Score"), QStringLiteral("+")))
                 return false;
             volleyball->gameSetsController()->setButton(2)->click();
             return true;
         },
         {number("teamOneScore", Side::Home, "Score"), number("teamTwoScore", Side::Visitor, "Score"),
          literal("teamOneSet1", "3"), literal("teamTwoSet1", "1")}},
        // A new custom sport has no controls yet: its teams' names.
        {"Custom",
         [](SportViewController* screen) {
             QLineEdit* name = panelView(screen, Side::Home) ? panelView(screen, Side::Home)->findChild<QLineEdit*>(QStringLiteral("teamNameTextField")) : nullptr;
             if (!name)
                 return false;
             name->setFocus();
             name->selectAll();
             QTest::keyClicks(name, QStringLiteral("Rovers"));
             QTest::keyClick(name, Qt::Key_Return);
             return true;
         },
         {literal("1_name", "Rovers")}},
    };
}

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
    QStringList names;
    if (slide)
        for (const auto& element : slide->displayElements())
            if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
                if (!shape->storedDisplayName().isEmpty() && shape->dynamicProperties().isEmpty())
                    names << shape->storedDisplayName();
    return names;
}

void proveSport(SportViewController* screen, const Row& row)
{
    ASSERT_TRUE(screen);
    EXPECT_EQ(TSSportModeName(screen->sportMode()).toStdString(), row.sport);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000))
        << "the default template goes to the output";
    // Every named element of the template is one of the sport's keys.
    EXPECT_EQ(unboundNames(screen->currentSlide()).join(QLatin1Char(' ')).toStdString(), "")
        << "template names that are no key of the sport";

    const QImage before = settledOutputFrame();
    ASSERT_EQ(before.size(), QSize(kFrameWidth, kFrameHeight));
    ASSERT_TRUE(row.act(screen)) << "the screen's buttons are there";
    for (const Check& check : row.checks) {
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
            << "the output shows " << (shown ? shown->text().toStdString() : std::string("no element")) << ", the screen "
            << expected.toStdString();
    }
    const QImage after = settledOutputFrame();
    const double scale = double(kFrameWidth) / 1920.0;
    for (const Check& check : row.checks) {
        const auto element = textNamed(screen->currentSlide(), check.element);
        if (!element)
            continue;
        const QRectF b = element->bounds();
        const QRect rect(int(b.x() * scale), int(b.y() * scale), int(b.width() * scale), int(b.height() * scale));
        EXPECT_GT(changedOutputPixels(before, after, rect), 0) << check.element.toStdString() << " is drawn again";
    }
}

} // namespace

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
    EXPECT_EQ(sports, templates);

    // A bundle last used for water polo, which has no tile: the program
    // opens it at start-up. The chooser's sports follow in the same run.
    const QString bundle = TSPaths::dataHome() + QStringLiteral("/Games/Outputs.tivsb");
    ASSERT_TRUE(TSPaths::makeFolder(bundle));
    TSGeneralDataController::sharedController().generalSettings()->setUserDataPath(bundle);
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
        if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
            delegate.showSportsSelector();
        ASSERT_TRUE(delegate.sportSelectorWindow());
        auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(QString::fromLatin1(row.sport) +
                                                                             QStringLiteral("Button"));
        ASSERT_TRUE(tile);
        tile->click();
        proveSport(delegate.sportViewController(), row);
    }
    delegate.applicationWillTerminate();
    std::printf("[ sport outputs ] %lld ms\n", static_cast<long long>(timer.elapsed()));
}
