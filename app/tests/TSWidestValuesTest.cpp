// The sport screens at their widest values, in a main window of a 1280 x 800
// screen: team names of fifteen capitals typed where the operator types
// them, and three-digit scores. Every control keeps its whole face: the
// baseball screen's inning column, its at-bat names and line-score names,
// and the volleyball screen's set grid; a custom sport's team panel of
// fourteen controls keeps every title whole and apart. (The widest
// message: in TSMessagesEndToEndTest.cpp.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include "CustomControlDescription.h"
#include "CustomControlsDocument.h"
#include "CustomSportViewController.h"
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
    const QString bundle = TSPaths::expandTildeInPath(delegate.userDataPath());
    ASSERT_TRUE(QFileInfo(bundle).isDir()) << bundle.toStdString();

    // The sport's controls file as its editor keeps it: fourteen team controls.
    const QStringList titles = {
        QStringLiteral("Score"),          QStringLiteral("Shots on Goal"),   QStringLiteral("Penalty Minutes"),
        QStringLiteral("Power Plays"),    QStringLiteral("Corner Kicks"),    QStringLiteral("Timeouts Left"),
        QStringLiteral("Fouls"),          QStringLiteral("Free Throws"),     QStringLiteral("Yellow Cards"),
        QStringLiteral("Red Cards"),      QStringLiteral("Saves"),           QStringLiteral("Offsides"),
        QStringLiteral("Substitutions"),  QStringLiteral("Challenges Left"),
    };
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
    ASSERT_TRUE(document->writeToURL(QDir(bundle).filePath(QStringLiteral("Custom.sbcntrl")), CustomControlsDocumentType, &error))
        << error.localizedDescription().toStdString();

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
    delegate.showSportsSelector();
    ASSERT_TRUE(delegate.sportSelectorWindow());
    QStringList sports;
    for (QPushButton* tile : delegate.sportSelectorWindow()->findChildren<QPushButton*>())
        if (tile->objectName().endsWith(QStringLiteral("Button")))
            sports << tile->objectName().chopped(6);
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
