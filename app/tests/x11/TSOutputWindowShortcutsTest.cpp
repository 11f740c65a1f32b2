// The output window on the main window's screen, kept above all other
// windows (the default), opened at launch and from the toolbar: it has the
// keyboard (and has it back when what the menu bar's keys open closes), Escape
// closes it, the menu bar's keys work from it, and what they
// open (the quit question, Preferences) shows in front of it. Escape in the
// recorder's open codec list closes the list only; Escape closes
// Preferences. Real X events on a server with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include "SportViewController.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDisplaySettingsController.h"
#include "TSOutputRecorderWindowController.h"
#include "TSRenderWindow.h"
#include "TSRendererHelper.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"
#include "TivPreferenceController.h"

namespace {

using namespace TSXEvents;

// The quit question is the program's own box, answered on the keyboard once
// it is in front; the other questions are scripted.
class QuitQuestionShown : public ScriptedDialogs {
public:
    bool quitAsked = false;
    bool quitInFrontOfOutput = false;

    int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons) override
    {
        if (message != QStringLiteral("Do you really want to quit Tivora Scoreboard?"))
            return ScriptedDialogs::runAlert(message, informativeText, buttons);
        quitAsked = true;
        QTimer answer;
        answer.setInterval(100);
        int waited = 0;
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            QWidget* box = QApplication::activeModalWidget();
            TSRenderWindow* output = TSRendererHelper::instance()->mainOutputWindow();
            const bool shown = box && box->isVisible() && box->isActiveWindow();
            if (shown && output) {
                const QList<quint64> order = stackingOrder();
                const qsizetype b = order.indexOf(windowId(box)), o = order.indexOf(quint64(output->winId()));
                quitInFrontOfOutput = b >= 0 && o >= 0 && b > o;
            }
            if ((shown && quitInFrontOfOutput) || ++waited > 50) {
                answer.stop();
                if (box)
                    key(QStringLiteral("Escape")); // Cancel
            }
        });
        answer.start();
        return TSAppDialogs::runAlert(message, informativeText, buttons);
    }
};

TSRenderWindow* outputWindow() { return TSRendererHelper::instance()->mainOutputWindow(); }

// The output (or its view) has the keyboard.
bool outputHasTheKeyboard()
{
    return TSTestSupport::waitUntil(
        [] {
            TSRenderWindow* output = outputWindow();
            QWindow* focus = QGuiApplication::focusWindow();
            return output && focus && (focus == output || focus->parent() == output);
        },
        5000);
}

bool outputIsUp(TSAppDelegate& delegate)
{
    return TSTestSupport::waitUntil(
        [&] { return delegate.isOutputActive() && outputWindow() && outputWindow()->isExposed(); }, 10000);
}

bool aboveOutput(const QWidget* window)
{
    return TSTestSupport::waitUntil(
        [&] {
            TSRenderWindow* output = outputWindow();
            if (!output)
                return false;
            const QList<quint64> order = stackingOrder();
            const qsizetype w = order.indexOf(windowId(window)), o = order.indexOf(quint64(output->winId()));
            return w >= 0 && o >= 0 && w > o;
        },
        3000);
}

} // namespace

TEST(TSOutputWindowShortcuts, CtrlQF2AndEscapeFromTheOutputWindow)
{
    ASSERT_TRUE(windowManagerRuns()) << "no window manager on this display";
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // A first run chooses the sport; the next one opens the output at launch.
    {
        ScriptedDialogs first;
        TSAppDelegate delegate(&first);
        launchIntoBasketball(delegate);
        delegate.applicationWillTerminate();
    }
    auto& display = TSDisplaySettingsController::sharedController();
    ASSERT_TRUE(display.displaySettings());
    display.displaySettings()->setShowOutputAtLaunch(true);
    ASSERT_TRUE(display.displayAtTopMost()) << "a new installation keeps the output above all other windows";

    QuitQuestionShown dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(delegate.sportViewController());
    TivWindow* main = delegate.window();
    ASSERT_TRUE(outputIsUp(delegate)) << "the output opens at launch";

    // Opened at launch: in front, with the keyboard, no click needed. Ctrl+,
    // opens Preferences in front of it; once they are closed Escape closes it.
    ASSERT_TRUE(outputHasTheKeyboard()) << "the output opened at launch has no keyboard";
    settle(300);
    EXPECT_TRUE(outputHasTheKeyboard()) << "the main window took the keyboard back from the output opened at launch";
    QWidget* preferences = delegate.preferenceController()->preferencesPanel();
    ASSERT_TRUE(key(QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isVisible(); }, 5000))
        << "Ctrl+, in the output opened at launch did not open Preferences";
    EXPECT_TRUE(aboveOutput(preferences)) << "Preferences opened behind the output opened at launch";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isActiveWindow(); }, 3000));
    settle(300);
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !preferences->isVisible(); }, 3000)) << "Escape did not close Preferences";
    EXPECT_TRUE(delegate.isOutputActive()) << "Escape in Preferences closed the output too";
    ASSERT_TRUE(outputHasTheKeyboard()) << "the output did not get the keyboard back from Preferences";
    settle(300);
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !delegate.isOutputActive(); }, 3000))
        << "Escape did not close the output opened at launch";
    settle(300);

    // Opened by the toolbar's button.
    ASSERT_TRUE(activate(main, main->menuBar()));
    QToolBar* toolbar = main->findChild<QToolBar*>();
    ASSERT_TRUE(toolbar);
    QAction* outputItem = nullptr;
    for (QAction* item : toolbar->actions())
        if (item->objectName() == QStringLiteral("TSOutput"))
            outputItem = item;
    ASSERT_TRUE(outputItem);
    SportViewController* sport = delegate.sportViewController();
    if (!sport->isScoreboardLive())
        sport->showScoreboardButton()->click();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sport->isScoreboardLive(); }, 3000));
    ASSERT_TRUE(click(toolbar->widgetForAction(outputItem)));
    ASSERT_TRUE(outputIsUp(delegate)) << "the toolbar's Output opens the output";
    EXPECT_TRUE(outputHasTheKeyboard()) << "the output opened by the toolbar has no keyboard";
    settle(300);

    // F2 clears the scoreboard from the output window.
    ASSERT_TRUE(key(QStringLiteral("F2")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !sport->isScoreboardLive(); }, 3000))
        << "F2 in the output window did not clear the scoreboard";
    EXPECT_TRUE(delegate.isOutputActive());

    // Ctrl+Q asks to quit, in front of the output; Cancel keeps the program.
    ASSERT_TRUE(outputHasTheKeyboard());
    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.quitAsked && !QApplication::activeModalWidget(); }, 10000))
        << "Ctrl+Q in the output window did not ask to quit";
    EXPECT_TRUE(dialogs.quitInFrontOfOutput) << "the quit question is behind the output window";
    EXPECT_TRUE(delegate.isOutputActive());
    settle(300);

    // Ctrl+, opens Preferences in front of the output; Escape closes them.
    ASSERT_TRUE(outputHasTheKeyboard()) << "the output did not get the keyboard back from the quit question";
    ASSERT_TRUE(key(QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isVisible(); }, 5000))
        << "Ctrl+, in the output window did not open Preferences";
    EXPECT_TRUE(aboveOutput(preferences)) << "Preferences opened behind the output window";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isActiveWindow(); }, 3000));
    // The pane says what the box does on one screen.
    delegate.preferenceController()->toolbarSelectTabBarItemByIdentifier(QStringLiteral("DisplayTab"));
    settle(200);
    auto* note = preferences->findChild<QLabel*>(QStringLiteral("displayAtTopMostNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("Escape")));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !preferences->isVisible(); }, 3000)) << "Escape did not close Preferences";
    EXPECT_TRUE(delegate.isOutputActive()) << "Escape in Preferences closed the output too";
    settle(300);

    // Escape in the output closes it.
    ASSERT_TRUE(outputHasTheKeyboard()) << "the output did not get the keyboard back from Preferences";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !delegate.isOutputActive(); }, 3000))
        << "Escape did not close the output opened by the toolbar";
    settle(300);

    // The recorder: Escape in its open codec list closes the list only.
    ASSERT_TRUE(activate(main, main->menuBar()));
    QAction* recorderItem = menuBarAction(delegate, QStringLiteral("openOutputRecorder"));
    ASSERT_TRUE(recorderItem);
    recorderItem->trigger();
    TSOutputRecorderWindowController* recorder = delegate.outputRecorder();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return recorder->isVisible() && recorder->isActiveWindow(); }, 5000));
    settle(300);
    ASSERT_TRUE(click(recorder->codecsList()));
    ASSERT_TRUE(TSTestSupport::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 3000))
        << "the codec list did not open";
    settle(200);
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
    settle(300);
    EXPECT_TRUE(recorder->isVisible()) << "Escape in the open codec list closed the recorder";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return recorder->isActiveWindow(); }, 3000));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !recorder->isVisible(); }, 3000)) << "Escape did not close the recorder";

    delegate.applicationWillTerminate();
}
