// The sport screens at their widest values, in a main window of a 1280 x 800
// screen: team names of fifteen capitals typed where the operator types
// them, and three-digit scores. Every control keeps its whole face: the
// baseball screen's inning column, its at-bat names and line-score names,
// and the volleyball screen's set grid; a custom sport's team panel of
// fourteen controls keeps every title whole and apart. Every board keeps
// four-digit scores and three-digit sets whole on the output. (The widest
// message: in TSMessagesEndToEndTest.cpp.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>

#include "ClockViewController.h"
#include "CustomControlDescription.h"
#include "CustomControlsDocument.h"
#include "CustomSportViewController.h"
#include "DataPromptViewController.h"
#include "GameControlsViewController.h"
#include "NumberDisplayController.h"
#include "TSTimer.h"
#include "InspectorTabViewController.h"
#include "PlayerInspectorViewController.h"
#include "PlayerGroupViewController.h"
#include "PlayerTabViewController.h"
#include "PlayerViewController.h"
#include "PlayersListViewController.h"
#include "TSDisplaySettingsController.h"
#include "TSDisplaySlide.h"
#include "TSOutputFrameSupport.h"
#include "TSScoreTextFieldView.h"
#include "TSTemplateDocument.h"
#include "CustomTeamViewController.h"
#include "SportViewController.h"
#include "SportsMacroController.h"
#include "TSSportsData.h"
#include "TSSportsMacro.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSPaths.h"
#include "TSTestSupport.h"
#include "TSQuietSportsDialogs.h"
#include "SportsSettingsDialogs.h"
#include "TivWindow.h"

namespace {

const QString kHome = QStringLiteral("WOLVERHAMPTONSS");
const QString kVisitor = QStringLiteral("MMMMMMMMMMMMMMM");

// The widget's whole rectangle lies inside the ancestor's.
bool inside(const QWidget* widget, const QWidget* ancestor)
{
    const QRect r(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    return ancestor->rect().contains(r);
}

std::string where(const QWidget* widget, const QWidget* ancestor)
{
    const QPoint at = widget->mapTo(ancestor, QPoint(0, 0));
    return widget->objectName().toStdString() + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + " " +
           std::to_string(widget->width()) + "x" + std::to_string(widget->height()) + " in " +
           std::to_string(ancestor->width()) + "x" + std::to_string(ancestor->height());
}

// A line edit shows its whole text: it fits the field's text room.
bool showsWhole(const QLineEdit* field)
{
    const int room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right() - 4;
    return field->fontMetrics().horizontalAdvance(field->text()) <= room;
}

// The same by the style's own rule: the text fits the field's contents
// less its frame, its text margins and the line edit's two-pixel margins.
bool showsAllOf(const QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    return field->fontMetrics().horizontalAdvance(field->text()) <= contents.width() - 2 * 2;
}

void typeInto(QLineEdit* field, const QString& text)
{
    ASSERT_TRUE(field);
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    TSTestSupport::processEventsFor(30);
}

// The custom sport's controls file as its editor keeps it: a number control
// of each title for every team.
bool writeCustomTeamControls(TSAppDelegate& delegate, const QStringList& titles)
{
    const QString bundle = TSPaths::expandTildeInPath(delegate.userDataPath());
    auto document = std::make_shared<CustomControlsDocument>();
    document->setNumberOfTeams(2);
    CustomControlDescriptionList controls;
    for (const QString& title : titles) {
        auto control = std::make_shared<CustomControlDescription>();
        control->applyControlType(CustomControlType::number);
        control->setTitle(title);
        control->setMax(999);
        controls << control;
    }
    document->setTeamControls(controls);
    TSError error;
    const bool written = QFileInfo(bundle).isDir() &&
                         document->writeToURL(QDir(bundle).filePath(QStringLiteral("Custom.sbcntrl")),
                                              CustomControlsDocumentType, &error);
    EXPECT_TRUE(written) << bundle.toStdString() << ": " << error.localizedDescription().toStdString();
    return written;
}

// The sports of the chooser's tiles.
QStringList chooserSports(TSAppDelegate& delegate)
{
    delegate.showSportsSelector();
    QStringList sports;
    if (delegate.sportSelectorWindow())
        for (QPushButton* tile : delegate.sportSelectorWindow()->findChildren<QPushButton*>())
            if (tile->objectName().endsWith(QStringLiteral("Button")))
                sports << tile->objectName().chopped(6);
    return sports;
}

SportViewController* choose(TSAppDelegate& delegate, const QString& sport)
{
    if (!delegate.sportSelectorWindow() || !delegate.sportSelectorWindow()->isVisible())
        delegate.showSportsSelector();
    auto* tile = delegate.sportSelectorWindow()->findChild<QPushButton*>(sport + QStringLiteral("Button"));
    if (!tile)
        return nullptr;
    tile->click();
    TivWindow* window = delegate.window();
    // A maximised window on a 1280 x 800 screen, less its title bar and borders.
    window->resize(1272, 764);
    window->show();
    TSTestSupport::processEventsFor(50);
    return delegate.sportViewController();
}

} // namespace

TEST(TSWidestValues, BaseballAndVolleyballKeepFifteenCapitalNamesAndThreeDigitsWhole)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());

    // Baseball: the names typed into the line score's name cells.
    SportViewController* screen = choose(delegate, QStringLiteral("Baseball"));
    ASSERT_TRUE(screen);
    QWidget* view = screen->view();
    QList<QLineEdit*> names = view->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField"));
    ASSERT_EQ(names.size(), 2);
    typeInto(names[0], kVisitor);
    typeInto(names[1], kHome);
    names[1]->clearFocus();
    TSTestSupport::processEventsFor(50);
    for (QLineEdit* name : names) {
        SCOPED_TRACE(name->text().toStdString());
        EXPECT_TRUE(name->text() == kHome || name->text() == kVisitor) << name->text().toStdString();
        EXPECT_TRUE(showsWhole(name)) << "the name's cell shows all of it: " << where(name, view);
        EXPECT_TRUE(inside(name, view)) << where(name, view);
    }
    // The inning column: its + and - buttons and its digit inside the panel, whole.
    QWidget* inning = nullptr;
    for (QWidget* w : view->findChildren<QWidget*>(QStringLiteral("AtBatViewController")))
        inning = w->parentWidget();
    ASSERT_TRUE(inning);
    QWidget* panel = inning;
    while (panel->parentWidget() && panel->parentWidget()->objectName() != QLatin1String("controlView"))
        panel = panel->parentWidget();
    int checked = 0;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(view))
            continue;
        ++checked;
        EXPECT_TRUE(inside(button, panel)) << where(button, panel);
        EXPECT_GE(button->mapTo(panel, QPoint(0, 0)).x(), 2) << "clear of the panel's edge: " << where(button, panel);
        if (!qobject_cast<QRadioButton*>(button)) {
            EXPECT_GE(button->width() + 1, button->sizeHint().width()) << where(button, panel);
        }
    }
    EXPECT_GE(checked, 4) << "the inning's + and -, and the two at-bat cells";
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (w->isVisibleTo(view) && w->inherits("TSScoreTextFieldView")) {
            EXPECT_TRUE(inside(w, panel)) << where(w, panel);
        }
    }
    // The at-bat cells name both teams whole.
    QStringList atBat;
    for (QRadioButton* cell : panel->findChildren<QRadioButton*>()) {
        atBat << cell->text();
        EXPECT_TRUE(inside(cell, panel)) << where(cell, panel);
        EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->text()) + 16, cell->width()) << where(cell, panel);
    }
    atBat.sort();
    EXPECT_EQ(atBat.join(QLatin1Char('|')), QStringList({kVisitor, kHome}).join(QLatin1Char('|')))
        << atBat.join(QLatin1Char('|')).toStdString();

    // Basketball with a macro: its button keeps its whole tile in the window of a 1280 x 800 screen.
    screen = choose(delegate, QStringLiteral("Basketball"));
    ASSERT_TRUE(screen);
    {
        auto macro = std::make_shared<TSSportsMacro>();
        macro->setTitle(QStringLiteral("Half Time"));
        ASSERT_TRUE(screen->sportsData());
        screen->sportsData()->setMacros({macro});
        screen->macroViewController()->refresh();
        // The media bin open below the sport screen, as the operator keeps it.
        openMediaBinPane(delegate);
        TSTestSupport::processEventsFor(50);
        QWidget* macros = screen->view()->findChild<QWidget*>(QStringLiteral("macroView"));
        ASSERT_TRUE(macros);
        EXPECT_GE(macros->height() + 1, macros->minimumSizeHint().height()) << where(macros, screen->view());

    }

    // Volleyball: the same names, a set won 101 to 99.
    screen = choose(delegate, QStringLiteral("Volleyball"));
    ASSERT_TRUE(screen);
    view = screen->view();
    {
        QList<QLineEdit*> teams;
        for (QLineEdit* field : view->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField")))
            if (field->isVisibleTo(view))
                teams << field;
        ASSERT_EQ(teams.size(), 2);
        typeInto(teams[0], kHome);
        typeInto(teams[1], kVisitor);
        teams[1]->clearFocus();
    }
    QLineEdit* first = view->findChild<QLineEdit*>(QStringLiteral("teamOneSetOne"));
    ASSERT_TRUE(first) << "a field of the set grid";
    QWidget* grid = first->parentWidget();
    QList<QLineEdit*> sets;
    for (QLineEdit* field : grid->findChildren<QLineEdit*>())
        if (field->isVisibleTo(view))
            sets << field;
    ASSERT_EQ(sets.size(), 10);
    typeInto(sets[0], QStringLiteral("101"));
    typeInto(sets[5], QStringLiteral("99"));
    sets[5]->clearFocus();
    TSTestSupport::processEventsFor(50);
    // The grid's rows named by the teams, whole or elided with the name in the tool tip.
    int named = 0;
    for (QLabel* label : grid->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(view) || label->text().isEmpty())
            continue;
        const bool whole = label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width() + 1;
        const bool told = label->text().endsWith(QChar(0x2026)) && (label->toolTip() == kHome || label->toolTip() == kVisitor);
        EXPECT_TRUE(whole || told) << label->text().toStdString() << " in " << where(label, grid);
        EXPECT_TRUE(inside(label, view)) << where(label, view);
        named += label->text() == kHome || label->text() == kVisitor || told;
    }
    EXPECT_EQ(named, 2) << "both teams name their rows";
    EXPECT_TRUE(inside(grid, view)) << where(grid, view);
    for (QLineEdit* field : sets) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setText(QStringLiteral("101"));
        EXPECT_TRUE(showsWhole(field)) << "three digits in " << where(field, grid);
        EXPECT_TRUE(inside(field, view)) << where(field, view);
    }
    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}

TEST(TSWidestValues, ACustomSportOfFourteenControlsKeepsEveryTitleWholeAndApart)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    // Fourteen team controls.
    const QStringList titles = {
        QStringLiteral("Score"),          QStringLiteral("Shots on Goal"),   QStringLiteral("Penalty Minutes"),
        QStringLiteral("Power Plays"),    QStringLiteral("Corner Kicks"),    QStringLiteral("Timeouts Left"),
        QStringLiteral("Fouls"),          QStringLiteral("Free Throws"),     QStringLiteral("Yellow Cards"),
        QStringLiteral("Red Cards"),      QStringLiteral("Saves"),           QStringLiteral("Offsides"),
        QStringLiteral("Substitutions"),  QStringLiteral("Challenges Left"),
    };
    ASSERT_TRUE(writeCustomTeamControls(delegate, titles));

    auto* screen = dynamic_cast<CustomSportViewController*>(choose(delegate, QStringLiteral("Custom")));
    ASSERT_TRUE(screen);
    QWidget* view = screen->view();
    TSTestSupport::processEventsFor(100);
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("scrollView"));
    ASSERT_TRUE(scroll);
    const QList<CustomTeamViewController*> teams = screen->teamViewControllers();
    ASSERT_EQ(teams.size(), 2);
    for (CustomTeamViewController* team : teams) {
        QWidget* panel = team->view();
        SCOPED_TRACE(where(panel, view));
        ASSERT_EQ(team->controls().size(), titles.size());
        // The panel fits the screen's width: nothing to scroll sideways to.
        EXPECT_LE(panel->mapTo(scroll->viewport(), QPoint(0, 0)).x() + panel->width(), scroll->viewport()->width())
            << where(panel, scroll->viewport());
        EXPECT_GE(panel->mapTo(scroll->viewport(), QPoint(0, 0)).x(), 0) << where(panel, scroll->viewport());
        QList<QLabel*> shown;
        for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("titleField")))
            if (label->isVisibleTo(view) && titles.contains(label->text()))
                shown << label;
        ASSERT_EQ(shown.size(), titles.size()) << "every control shows its title";
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QLabel* label = shown[i];
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << "the title is cut: " << where(label, panel);
            EXPECT_TRUE(inside(label, panel)) << where(label, panel);
            const QRect a(label->mapTo(panel, QPoint(0, 0)), label->size());
            // The text as drawn (centred in its label) overlaps no other title's.
            const QRect text = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                                                   label->fontMetrics().size(0, label->text()), a);
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QRect b(shown[j]->mapTo(panel, QPoint(0, 0)), shown[j]->size());
                const QRect other = QStyle::alignedRect(Qt::LeftToRight, shown[j]->alignment(),
                                                        shown[j]->fontMetrics().size(0, shown[j]->text()), b);
                EXPECT_FALSE(a.intersects(b)) << "overlaps " << shown[j]->text().toStdString() << ": "
                                              << where(label, panel) << " and " << where(shown[j], panel);
                EXPECT_FALSE(text.adjusted(-4, 0, 4, 0).intersects(other))
                    << "runs into " << shown[j]->text().toStdString();
            }
        }
        // Each control's buttons and value stay inside the panel.
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(view)) {
                EXPECT_TRUE(inside(button, panel)) << where(button, panel);
            }
        }
    }
    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}

// Every sport's macro strip, with eight macros of long names and the media
// bin open below the screen: the strip is never squeezed (each row of tiles
// whole), and scrolling the screen shows it whole.
TEST(TSWidestValues, EverySportsMacroStripKeepsItsTilesWhole)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    const QStringList sports = chooserSports(delegate);
    ASSERT_GE(sports.size(), 10) << sports.join(QLatin1Char(' ')).toStdString();
    for (const QString& sport : sports) {
        SCOPED_TRACE(sport.toStdString());
        SportViewController* screen = choose(delegate, sport);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->sportsData());
        QList<std::shared_ptr<TSSportsMacro>> macros;
        for (int i = 1; i <= 8; ++i) {
            auto macro = std::make_shared<TSSportsMacro>();
            macro->setTitle(QStringLiteral("Half Time Sponsor Message Number %1").arg(i));
            macros << macro;
        }
        screen->sportsData()->setMacros(macros);
        screen->macroViewController()->refresh();
        openMediaBinPane(delegate);
        TSTestSupport::processEventsFor(50);
        QWidget* strip = screen->view()->findChild<QWidget*>(QStringLiteral("macroView"));
        ASSERT_TRUE(strip);
        auto* scroll = screen->view()->findChild<QScrollArea*>(QStringLiteral("scrollView"));
        ASSERT_TRUE(scroll && scroll->widget());
        EXPECT_GE(strip->height() + 1, strip->minimumSizeHint().height()) << where(strip, screen->view());
        EXPECT_GE(strip->height() + 1, strip->heightForWidth(strip->width())) << "a row of tiles cut: " << where(strip, screen->view());
        // Reachable whole: inside what the screen scrolls.
        EXPECT_TRUE(inside(strip, scroll->widget())) << where(strip, scroll->widget());
        scroll->ensureWidgetVisible(strip, 0, 0);
        TSTestSupport::processEventsFor(20);
        const QRect seen = strip->visibleRegion().boundingRect();
        EXPECT_GE(seen.height() + 1, std::min(strip->height(), scroll->viewport()->height()))
            << "scrolled to, the strip shows " << seen.height() << " px of " << strip->height();
    }
    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}

// The operator's screen at its widest values, in the window of a 1280 x 800
// screen: fifteen of the widest capital in the baseball line score's name
// cells and in football's name fields, three-digit set scores in the volleyball set grid, "123" in every
// value box of a custom sport of fourteen controls, and a goalie's 60:00 in
// the lacrosse Player tab. Each shows all of its text.
TEST(TSWidestValues, ScreenCellsKeepFifteenCapitalsAndThreeDigitsWhole)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    const QString widest = QStringLiteral("WWWWWWWWWWWWWWW");

    // Baseball: the line score's name cells.
    SportViewController* screen = choose(delegate, QStringLiteral("Baseball"));
    ASSERT_TRUE(screen);
    QWidget* view = screen->view();
    const QList<QLineEdit*> names = view->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField"));
    ASSERT_EQ(names.size(), 2);
    for (QLineEdit* name : names)
        typeInto(name, widest);
    names.last()->clearFocus();
    TSTestSupport::processEventsFor(50);
    for (QLineEdit* name : names) {
        EXPECT_EQ(name->text(), widest);
        EXPECT_TRUE(showsAllOf(name)) << "the name's cell shows all of it: " << where(name, view);
        EXPECT_TRUE(inside(name, view)) << where(name, view);
    }

    // Football: the home and visitor panels' name fields, beside the
    // location panel.
    screen = choose(delegate, QStringLiteral("Football"));
    ASSERT_TRUE(screen);
    view = screen->view();
    {
        QList<QLineEdit*> teams;
        for (QLineEdit* field : view->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField")))
            if (field->isVisibleTo(view))
                teams << field;
        ASSERT_EQ(teams.size(), 2);
        for (QLineEdit* name : teams)
            typeInto(name, widest);
        teams.last()->clearFocus();
        TSTestSupport::processEventsFor(50);
        for (QLineEdit* name : teams) {
            EXPECT_EQ(name->text(), widest);
            EXPECT_TRUE(showsAllOf(name)) << "football's name field shows all of it: " << where(name, view) << " needs "
                                          << name->fontMetrics().horizontalAdvance(name->text()) << " font "
                                          << name->font().pointSize() << " view " << view->width();
            EXPECT_TRUE(inside(name, view)) << where(name, view);
        }
    }

    // Volleyball: every cell of the set grid at three digits.
    screen = choose(delegate, QStringLiteral("Volleyball"));
    ASSERT_TRUE(screen);
    view = screen->view();
    QLineEdit* first = view->findChild<QLineEdit*>(QStringLiteral("teamOneSetOne"));
    ASSERT_TRUE(first);
    QList<QLineEdit*> sets;
    for (QLineEdit* field : first->parentWidget()->findChildren<QLineEdit*>())
        if (field->isVisibleTo(view))
            sets << field;
    ASSERT_EQ(sets.size(), 10);
    for (QLineEdit* field : sets)
        typeInto(field, QStringLiteral("999"));
    sets.last()->clearFocus();
    TSTestSupport::processEventsFor(50);
    for (QLineEdit* field : sets) {
        EXPECT_EQ(field->text(), QStringLiteral("999")) << field->objectName().toStdString();
        EXPECT_TRUE(showsAllOf(field)) << where(field, view);
    }

    // A custom sport of fourteen controls: "123" typed into each value box.
    QStringList titles;
    for (int i = 1; i <= 14; ++i)
        titles << QStringLiteral("Count %1").arg(i);
    ASSERT_TRUE(writeCustomTeamControls(delegate, titles));
    auto* custom = dynamic_cast<CustomSportViewController*>(choose(delegate, QStringLiteral("Custom")));
    ASSERT_TRUE(custom);
    TSTestSupport::processEventsFor(100);
    int boxes = 0;
    for (CustomTeamViewController* team : custom->teamViewControllers()) {
        for (TSScoreTextFieldView* box : team->view()->findChildren<TSScoreTextFieldView*>()) {
            if (!box->isVisibleTo(custom->view()))
                continue;
            QTest::mouseClick(box, Qt::LeftButton);
            ASSERT_TRUE(box->popOver() && box->popOver()->textField());
            QLineEdit* typed = box->popOver()->textField();
            typed->selectAll();
            QTest::keyClicks(typed, QStringLiteral("123"));
            QTest::keyClick(typed, Qt::Key_Return);
            TSTestSupport::processEventsFor(20);
            ++boxes;
        }
    }
    EXPECT_EQ(boxes, 2 * titles.size());
    TSTestSupport::processEventsFor(50);
    for (CustomTeamViewController* team : custom->teamViewControllers())
        for (TSScoreTextFieldView* box : team->view()->findChildren<TSScoreTextFieldView*>()) {
            if (!box->isVisibleTo(custom->view()))
                continue;
            EXPECT_EQ(box->text(), QStringLiteral("123"));
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->contentsRect().width())
                << "the value box cuts its value: " << where(box, team->view());
        }

    // Lacrosse: Window > Players, a new team and player, the Player tab's
    // Goalie Minutes, at a desktop's 12-point type.
    screen = choose(delegate, QStringLiteral("Lacrosse"));
    ASSERT_TRUE(screen);
    const QFont type = QApplication::font();
    QFont desktop = type;
    desktop.setPointSize(12);
    QApplication::setFont(desktop);
    delegate.validateMenuItems();
    delegate.action(QStringLiteral("openPlayers"))->trigger();
    PlayerViewController* module = screen->playerViewController();
    ASSERT_TRUE(module);
    DataPromptViewController* prompt = module->dataPromptViewController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return prompt->view()->isVisible(); }));
    QPushButton* addTeam = nullptr;
    for (QPushButton* button : prompt->view()->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Add New Team") && button->isVisibleTo(prompt->view()))
            addTeam = button;
    ASSERT_TRUE(addTeam);
    addTeam->click();
    PlayersListViewController* list = module->playersListViewController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->selectedTeam() != nullptr; }));
    // The list's + button, then Add Player in its menu.
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    QMenu* menu = list->addMenu();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return menu->isVisible(); }));
    QAction* addPlayer = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("Add Player"))
            addPlayer = action;
    ASSERT_TRUE(addPlayer);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(addPlayer).center());
    PlayerGroupViewController* table = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] {
        table = nullptr;
        for (PlayerGroupViewController* shown : list->groupTables())
            if (!table && shown->numberOfRows() > 0 && shown->playersTableView()->isVisible())
                table = shown;
        return table != nullptr;
    })) << "the new player is listed";
    QTableView* rows = table->playersTableView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->selectedPlayer() != nullptr; }));
    PlayerTabViewController* tab = module->inspectorViewController()->tabController()->playerTabViewController();
    ASSERT_TRUE(tab && tab->player());
    auto* minutes = tab->view()->findChild<QLineEdit*>(QStringLiteral("stats.goalie_minutes"));
    ASSERT_TRUE(minutes);
    ASSERT_TRUE(minutes->isEnabled());
    typeInto(minutes, QStringLiteral("60:00"));
    minutes->clearFocus();
    TSTestSupport::processEventsFor(50);
    EXPECT_EQ(minutes->text(), QStringLiteral("60:00"));
    EXPECT_TRUE(showsAllOf(minutes)) << where(minutes, tab->view());
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("tivora-widest-player-tab.png")));
    QApplication::setFont(type);

    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}

namespace {

// The board's bound texts, named by the keys they show.
QList<std::shared_ptr<TSTextElement>> boundTexts(const std::shared_ptr<TSDisplaySlide>& slide)
{
    QList<std::shared_ptr<TSTextElement>> texts;
    if (slide)
        for (const auto& element : slide->displayElements())
            if (auto text = std::dynamic_pointer_cast<TSTextElement>(element))
                if (!text->storedDisplayName().isEmpty() && !text->dynamicProperties().isEmpty())
                    texts << text;
    return texts;
}

// One output size: every sport's board with both scores at 2210, as a
// controller sends them, and each set of a set grid typed as 101; every
// bound text is drawn whole.
void checkEveryBoard(const QSize& output)
{
    SCOPED_TRACE(std::to_string(output.width()) + "x" + std::to_string(output.height()));
    resetAppState();
    // The documents of a run before, whose files are gone.
    closeAllDocuments();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSDisplaySettingsController::sharedController().setOutputWidth(output.width());
    TSDisplaySettingsController::sharedController().setOutputHeight(output.height());
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    const QStringList sports = chooserSports(delegate);
    ASSERT_GE(sports.size(), 10) << sports.join(QLatin1Char(' ')).toStdString();
    const QString score = QStringLiteral("2210");
    const QString set = QStringLiteral("101");
    for (const QString& sport : sports) {
        SCOPED_TRACE(sport.toStdString());
        SportViewController* screen = choose(delegate, sport);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return screen->isScoreboardLive() && screen->currentSlide(); }, 10000));
        TSRendererHelper::instance()->stopDisplayLink();
        // The board's set rows show the ended sets: the fifth set is played.
        if (auto* fifth = screen->view()->findChild<QRadioButton*>(QStringLiteral("setButton5")))
            fifth->click();
        screen->setTeamOneScoreIfNeedsUpdate(score);
        screen->setTeamTwoScoreIfNeedsUpdate(score);
        int typedSets = 0;
        for (const char* team : {"teamOne", "teamTwo"})
            for (const char* number : {"One", "Two", "Three", "Four", "Five"})
                if (auto* field = screen->view()->findChild<QLineEdit*>(QLatin1String(team) + QStringLiteral("Set") +
                                                                         QLatin1String(number));
                    field && field->isVisibleTo(screen->view())) {
                    typeInto(field, set);
                    ++typedSets;
                }
        // The custom sport's new board binds no score, Australian football's
        // is its goals' and behinds'; tennis scores are points.
        const bool scored = sport != QLatin1String("Custom") && sport != QLatin1String("Tennis") &&
                            sport != QLatin1String("AustralianFootball");
        int scores = 0;
        int setsShown = 0;
        TSTestSupport::waitUntil(
            [&] {
                TSTestSupport::processEventsFor(20);
                scores = 0;
                setsShown = 0;
                for (const auto& text : boundTexts(screen->currentSlide())) {
                    scores += text->text() == score;
                    setsShown += text->text() == set;
                }
                return (!scored || scores >= 2) && setsShown >= std::min(typedSets, 8);
            },
            3000);
        if (scored) {
            EXPECT_GE(scores, 2) << "both scores on the board";
        }
        EXPECT_GE(setsShown, std::min(typedSets, 8)) << "the ended sets on the board";
        // The board is drawn at its template's size (else the output's), fitted to the output.
        const auto document = std::dynamic_pointer_cast<TSTemplateDocument>(screen->currentSlide()->document());
        const double scale = document && document->width() > 0 ? output.width() / double(document->width()) : 1.0;
        // The home team's panel is drawn (the board has faded in).
        QImage frame;
        EXPECT_TRUE(TSTestSupport::waitUntil(
            [&] {
                frame = settledOutputFrame();
                return frame.size() == output && frame.pixel(int(60 * scale), int(500 * scale)) != frame.pixel(5, 5);
            },
            10000));
        ASSERT_EQ(frame.size(), output);
        int checked = 0;
        for (const auto& text : boundTexts(screen->currentSlide())) {
            if (text->text().trimmed().isEmpty())
                continue;
            SCOPED_TRACE(text->storedDisplayName().toStdString());
            EXPECT_EQ(drawnWhole(frame, text, scale), "");
            // Drawn smaller only as much as it must: a four-digit score
            // still fills most of its panel's width.
            if (text->text() == score) {
                EXPECT_GE(text->boundTextScale(), 0.5);
            }
            ++checked;
        }
        EXPECT_GE(checked, 2);
        if (::testing::Test::HasFailure())
            frame.save(QStringLiteral("%1/widest-board-%2-%3.png").arg(QDir::tempPath(), sport).arg(output.width()));
    }
    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}

} // namespace

// Every sport's board with both scores at four digits from a controller and
// the sets of its set grid at three, on a 1920 x 1080 and a 1280 x 720
// output: each value is drawn whole, on one line inside its box.
TEST(TSWidestValues, EveryBoardKeepsFourDigitScoresAndThreeDigitSetsWhole)
{
    const QString size = qEnvironmentVariable("TS_WIDEST_BOARD_OUTPUT");
    if (!size.isEmpty()) {
        const QStringList sides = size.split(QLatin1Char('x'));
        ASSERT_EQ(sides.size(), 2) << size.toStdString();
        checkEveryBoard(QSize(sides[0].toInt(), sides[1].toInt()));
        return;
    }
    checkEveryBoard(QSize(1920, 1080));
    // The other output size in an application of its own, as a start with
    // that setting is: this test again, in a child process.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TS_WIDEST_BOARD_OUTPUT"), QStringLiteral("1280x720"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TSWidestValues.EveryBoardKeepsFourDigitScoresAndThreeDigitSetsWhole")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(240000));
    const QByteArray log = child.readAll();
    QByteArray failures;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("Failure") || line.contains("Which is") || line.contains("TSWidestValuesTest.cpp"))
            failures += line + '\n';
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "at 1280 x 720:\n" << failures.toStdString();
}

namespace {

// Where each shown control of the panel lies, by its place among them.
struct Placed {
    QString name;
    QRect rect;
};

QList<Placed> placesIn(QWidget* panel)
{
    QList<Placed> places;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(panel) || w->isWindow())
            continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w) &&
            !w->inherits("TSScoreTextFieldView"))
            continue;
        const QString text = qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString();
        places.append({w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className()) +
                           (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text)),
                       QRect(w->mapTo(panel, QPoint(0, 0)), w->size())});
    }
    return places;
}

// What moved between the two looks, or empty.
std::string moved(const QList<Placed>& before, const QList<Placed>& after)
{
    if (before.size() != after.size())
        return std::to_string(before.size()) + " controls, then " + std::to_string(after.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i].rect != after[i].rect) {
            const QRect& a = before[i].rect;
            const QRect& b = after[i].rect;
            return before[i].name.toStdString() + " from " + std::to_string(a.x()) + "," + std::to_string(a.y()) + " " +
                   std::to_string(a.width()) + "x" + std::to_string(a.height()) + " to " + std::to_string(b.x()) + "," +
                   std::to_string(b.y()) + " " + std::to_string(b.width()) + "x" + std::to_string(b.height());
        }
    return {};
}

// The team names typed where the operator types them (the shown name
// fields), or sent as a controller sends them where the screen shows none.
void nameTheTeams(SportViewController* screen, const QString& home, const QString& visitor)
{
    QList<QLineEdit*> fields;
    for (QLineEdit* field : screen->view()->findChildren<QLineEdit*>(QStringLiteral("teamNameTextField")))
        if (field->isVisibleTo(screen->view()))
            fields << field;
    if (fields.size() < 2) {
        screen->setTeamOneNameIfNeedsUpdate(home);
        screen->setTeamTwoNameIfNeedsUpdate(visitor);
    }
    const QStringList names{home, visitor};
    for (qsizetype i = 0; i < std::min<qsizetype>(fields.size(), 2); ++i) {
        typeInto(fields[i], names[i]);
        fields[i]->clearFocus();
    }
    TSTestSupport::processEventsFor(50);
}

} // namespace

// Every sport's game panel, in the window of a 1280 x 800 screen: each
// number control set in turn to each value it takes (its period's "OT"
// too) and to its widest, each clock to the widest times ("1:39:50"), as
// the operator and a controller set them; no control of the panel moves or
// changes its size. And no control of the whole screen moves when the team
// names change from four capitals to fifteen.
TEST(TSScreenHoldsStill, NoControlMovesWhenAValueChanges)
{
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    TSQuietSportsDialogs sportsDialogs;
    SportsSettingsDialogs::setShared(&sportsDialogs);
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    const QStringList sports = chooserSports(delegate);
    ASSERT_GE(sports.size(), 10) << sports.join(QLatin1Char(' ')).toStdString();
    int panels = 0;
    for (const QString& sport : sports) {
        SCOPED_TRACE(sport.toStdString());
        SportViewController* screen = choose(delegate, sport);
        ASSERT_TRUE(screen);
        {
            nameTheTeams(screen, QStringLiteral("HOME"), QStringLiteral("AWAY"));
            const QList<Placed> named = placesIn(screen->view());
            ASSERT_FALSE(named.isEmpty());
            const QString wide(15, QLatin1Char('W'));
            nameTheTeams(screen, wide, wide);
            EXPECT_EQ(moved(named, placesIn(screen->view())), "") << "with team names of fifteen capitals";
            nameTheTeams(screen, QStringLiteral("HOME"), QStringLiteral("AWAY"));
            EXPECT_EQ(moved(named, placesIn(screen->view())), "") << "with the names of four capitals again";
        }
        GameControlsViewController* game = screen->gameViewController();
        if (!game)
            continue;
        QWidget* panel = game->view();
        TSTestSupport::processEventsFor(50);
        ASSERT_TRUE(panel->isVisible());
        ++panels;
        const QList<Placed> still = placesIn(panel);
        ASSERT_FALSE(still.isEmpty());
        int set = 0;
        // The panel's controls, and those inside them (baseball's counts).
        QList<SportsPanelController*> controls = game->controls();
        for (SportsPanelController* inner : game->findChildren<SportsPanelController*>())
            if (!controls.contains(inner))
                controls << inner;
        for (SportsPanelController* control : controls) {
            if (auto* number = qobject_cast<NumberDisplayController*>(control)) {
                if (!number->view()->isVisibleTo(panel) || !number->isOperatorEditable())
                    continue;
                const qint64 was = number->integerValue();
                const qint64 low = number->minIntegerValue();
                const qint64 high = number->maxIntegerValue() > low ? number->maxIntegerValue() : low + 999;
                QList<qint64> values;
                for (qint64 v = low; v <= std::min(high, low + 30); ++v)
                    values << v;
                values << high;
                for (const qint64 v : values) {
                    number->setStringValue(QString::number(v));
                    TSTestSupport::processEventsFor(5);
                    const std::string change = moved(still, placesIn(panel));
                    EXPECT_EQ(change, "") << number->key().toStdString() << " at " << v << " (shown "
                                          << number->representedObjectValueField()->text().toStdString() << ")";
                    ++set;
                    if (!change.empty())
                        break;
                }
                number->setStringValue(QString::number(was));
            } else if (auto* clock = qobject_cast<GameClockViewController*>(control)) {
                if (!clock->view()->isVisibleTo(panel))
                    continue;
                const auto timer = clock->displayedClock();
                if (!timer)
                    continue;
                const QString was = clock->clockTimeField()->text();
                for (const QString& time : {QStringLiteral("1:39:50"), QStringLiteral("9:59:59"), QStringLiteral("59:59"),
                                            QStringLiteral("0:00")}) {
                    const QString before = clock->clockTimeField()->text();
                    timer->setCurrentTimeFrom(time);
                    TSTestSupport::waitUntil([&] { return clock->clockTimeField()->text() != before; }, 1000);
                    TSTestSupport::processEventsFor(5);
                    const std::string change = moved(still, placesIn(panel));
                    EXPECT_EQ(change, "") << clock->objectName().toStdString() << " at " << time.toStdString()
                                          << " (shown " << clock->clockTimeField()->text().toStdString() << ")";
                    ++set;
                    if (!change.empty())
                        break;
                }
                timer->setCurrentTimeFrom(was);
            }
        }
        // Baseball's is its line score, whose cells are typed (above).
        if (sport != QLatin1String("Baseball")) {
            EXPECT_GT(set, 0) << "the panel's values were set";
        }
        TSTestSupport::processEventsFor(20);
    }
    EXPECT_GE(panels, 8) << "the sports with a game panel";
    delegate.applicationWillTerminate();
    SportsSettingsDialogs::setShared(nullptr);
}
