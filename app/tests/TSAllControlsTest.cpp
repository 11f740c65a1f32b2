// Every window, pane, sheet and popover a user reaches from the main window
// and the basketball screen, with every button and menu item in it
// activated once, on the program's own controllers. The test fails on a
// crash, an abort or an exception.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "SportViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSWalkSupport.h"
#include "TSTestSupport.h"
#include "TSModuleViewController.h"
#include "TivWindow.h"

namespace {

// Closes whatever modal dialog or popup a control opened, as a user would
// dismiss it, so that the next control can be tried.
class Dismisser : public QObject {
public:
    Dismisser()
    {
        m_timer.setInterval(30);
        connect(&m_timer, &QTimer::timeout, this, [] { dismissAll(); });
        m_timer.start();
    }
    static void dismissAll()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

private:
    QTimer m_timer;
};

QString describe(const QObject* object)
{
    QString text = object->objectName();
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        text += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    if (auto* action = qobject_cast<const QAction*>(object))
        text += QStringLiteral(" \"") + action->text() + QLatin1Char('"');
    return text;
}

// Actions that leave the open screen or the program; tried last or apart.
bool leavesTheScreen(const QString& name)
{
    static const QSet<QString> names = {QStringLiteral("quitApplication"), QStringLiteral("showSportsSelector"),
                                        QStringLiteral("newScoreboard"), QStringLiteral("openScoreboard"),
                                        QStringLiteral("duplicateScoreboard")};
    return names.contains(name);
}

class TSAllControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
        // The overlay in a window of its own, so that opening it leaves the
        // sport screen's buttons in view.
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("3_moduleIsWindowed"));
        SportsSettingsDialogs::setShared(&sportsDialogs);
    }
    void TearDown() override { SportsSettingsDialogs::setShared(nullptr); }

    // Clicks every enabled, visible button of the visible top-level windows
    // once; buttons that appear meanwhile (panes, sheets, popovers) are
    // clicked as well.
    int clickEveryButton()
    {
        int clicked = 0;
        for (int round = 0; round < 12; ++round) {
            QList<QPointer<QAbstractButton>> pending;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
                    if (!m_tried.contains(button))
                        pending.append(button);
            }
            if (pending.isEmpty())
                break;
            for (const QPointer<QAbstractButton>& button : pending) {
                if (!button || m_tried.contains(button.data()))
                    continue;
                m_tried.insert(button.data());
                if (!button->isVisible() || !button->isEnabled() || leavesTheScreen(button->objectName()))
                    continue;
                SCOPED_TRACE(describe(button).toStdString());
                button->click();
                ++clicked;
                TSTestSupport::processEventsFor(5);
                Dismisser::dismissAll();
            }
        }
        return clicked;
    }

    // Triggers every enabled item of the menu bar and the toolbars.
    int triggerEveryMenuItem(QWidget* window)
    {
        QList<QAction*> actions;
        for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            for (QAction* top : bar->actions())
                if (QMenu* menu = top->menu())
                    actions += menu->actions();
        for (QToolBar* toolbar : window->findChildren<QToolBar*>())
            actions += toolbar->actions();
        int triggered = 0;
        for (QAction* action : actions) {
            if (action->isSeparator() || action->menu() || !action->isEnabled() || leavesTheScreen(action->objectName()))
                continue;
            SCOPED_TRACE(describe(action).toStdString());
            action->trigger();
            ++triggered;
            TSTestSupport::processEventsFor(5);
            Dismisser::dismissAll();
        }
        return triggered;
    }

    ScriptedDialogs dialogs;
    TSQuietSportsDialogs sportsDialogs;
    QSet<QObject*> m_tried;
};

TEST_F(TSAllControlsTest, EveryReachableButtonAndMenuItemRunsWithoutFailing)
{
    Dismisser dismisser;
    TSURLCatcher browser;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());

    // The sport chooser: every sport opens its screen, then the chooser again.
    ASSERT_TRUE(delegate.sportSelectorWindow());
    QStringList sports;
    for (QPushButton* button : delegate.sportSelectorWindow()->findChildren<QPushButton*>())
        if (button->objectName().endsWith(QLatin1String("Button")) && button->isEnabled())
            sports.append(button->objectName());
    EXPECT_GE(sports.size(), 10);
    for (const QString& name : sports) {
        SCOPED_TRACE(name.toStdString());
        auto* button = delegate.sportSelectorWindow()->findChild<QPushButton*>(name);
        ASSERT_TRUE(button);
        button->click();
        TSTestSupport::processEventsFor(10);
        delegate.action(QStringLiteral("showSportsSelector"))->trigger();
        ASSERT_TRUE(delegate.sportSelectorWindow()->isVisible());
    }

    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    ASSERT_TRUE(delegate.sportViewController());
    ASSERT_EQ(delegate.sportViewController()->sportMode(), TSSportMode::Basketball);

    // The screen's buttons, the panes they open (settings, players, the
    // layout popover among them), and everything in the other windows.
    EXPECT_GT(clickEveryButton(), 20);
    // The settings pane's "Layout…" button on its own, as a user presses it.
    delegate.sportViewController()->openSettingsEditor();
    TSTestSupport::processEventsFor(10);
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QPushButton* layout : top->findChildren<QPushButton*>(QStringLiteral("slideSelectorButton")))
            if (layout->isVisible() && layout->isEnabled())
                layout->click();
    Dismisser::dismissAll();

    EXPECT_GT(triggerEveryMenuItem(delegate.window()), 20);
    // The windows the menu items opened (preferences, overlay, output).
    clickEveryButton();

    // Items of Parts not built yet are offered disabled and say why.
    EXPECT_TRUE(delegate.action(QStringLiteral("openTimers"))->isEnabled());
    EXPECT_TRUE(delegate.action(QStringLiteral("openAnnouncements"))->isEnabled());
    for (const char* name : {"sendToBack", "bringForward"}) {
        QAction* action = delegate.action(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
        EXPECT_NE(action->toolTip(), action->text().remove(QLatin1Char('&'))) << name << " has a tool tip of its own";
    }
    // The web remote runs at first start: "Remote" opens the sport's page.
    auto* remote = delegate.sportViewController()->view()->findChild<QPushButton*>(QStringLiteral("remoteButton"));
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->isEnabled());
    EXPECT_FALSE(remote->toolTip().isEmpty());
    EXPECT_FALSE(browser.urls.isEmpty()) << "pressed once among every button";

    // Quit, answered with Cancel: the program stays.
    dialogs.alertAnswers = {1};
    delegate.action(QStringLiteral("quitApplication"))->trigger();
    EXPECT_TRUE(delegate.window()->isVisible());
    delegate.applicationWillTerminate();
}

// Every module and pane of the Window menu shown, hidden and shown again, in
// each place a module can be: attached, closed by its own button, detached and
// closed by its panel's close box.
TEST_F(TSAllControlsTest, EveryModuleShowsHidesAndShowsAgain)
{
    Dismisser dismisser;
    TSURLCatcher browser;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
    ASSERT_TRUE(basketball);
    basketball->click();
    ASSERT_TRUE(delegate.sportViewController());
    delegate.window()->show();
    TSTestSupport::processEventsFor(10);

    for (const char* name : {"openTimers", "openAnnouncements", "openSocialMedia", "openPlayers", "openSettingsEditor",
                             "openLiveData", "openMediaBin", "openAudioBin", "openCuePanel", "toggleEditor"}) {
        SCOPED_TRACE(name);
        QAction* item = menuBarAction(delegate, QString::fromLatin1(name));
        ASSERT_TRUE(item);
        if (!item->isEnabled())
            continue;
        for (int i = 0; i < 5; ++i) {
            item->trigger();
            TSTestSupport::processEventsFor(5);
            Dismisser::dismissAll();
        }
        item->trigger(); // back where it started
        TSTestSupport::processEventsFor(5);
        Dismisser::dismissAll();
    }

    const std::pair<const char*, TSModuleViewController*> modules[] = {
        {"openTimers", delegate.clockModule()},
        {"openAnnouncements", delegate.announcementsController()},
        {"openSocialMedia", delegate.socialMediaModule()}};
    for (const auto& [name, module] : modules) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(module);
        QAction* item = menuBarAction(delegate, QString::fromLatin1(name));
        ASSERT_TRUE(item);
        auto shown = [module = module] { return module->view()->isVisible(); };
        if (shown())
            item->trigger();
        ASSERT_FALSE(shown());
        for (int i = 1; i <= 5; ++i) {
            item->trigger();
            TSTestSupport::processEventsFor(5);
            EXPECT_EQ(shown(), i % 2 == 1) << "after " << i;
        }
        ASSERT_TRUE(shown());
        // Closed with the "×" of its header (attached), then shown again.
        auto* close = module->view()->findChild<QPushButton*>(QStringLiteral("closeButton"));
        ASSERT_TRUE(close);
        if (close->isVisible()) {
            close->click();
            TSTestSupport::processEventsFor(5);
            EXPECT_FALSE(shown());
            item->trigger();
            TSTestSupport::processEventsFor(5);
            EXPECT_TRUE(shown());
        }
        // Detached in its own panel, closed by the panel's close box, shown again.
        auto* windowed = module->view()->findChild<QPushButton*>(QStringLiteral("toggleWindowedButton"));
        ASSERT_TRUE(windowed);
        windowed->click();
        TSTestSupport::processEventsFor(5);
        ASSERT_TRUE(module->isWindowed());
        ASSERT_TRUE(module->detachedModuleWindow());
        EXPECT_TRUE(shown());
        module->detachedModuleWindow()->close();
        TSTestSupport::processEventsFor(5);
        EXPECT_FALSE(shown());
        item->trigger();
        TSTestSupport::processEventsFor(5);
        EXPECT_TRUE(shown());
        item->trigger();
        item->trigger();
        TSTestSupport::processEventsFor(5);
        EXPECT_TRUE(shown());
        // And back in its usual place.
        windowed->click();
        TSTestSupport::processEventsFor(5);
        EXPECT_FALSE(module->isWindowed());
        EXPECT_TRUE(shown());
        item->trigger();
        TSTestSupport::processEventsFor(5);
    }
    delegate.applicationWillTerminate();
}

} // namespace
