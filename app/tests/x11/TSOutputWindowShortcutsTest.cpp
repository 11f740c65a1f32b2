// The output window on the main window's screen, kept above all other
// windows (the default), opened at launch and from the toolbar: it has the
// keyboard (and has it back when what the menu bar's keys open closes), Escape
// closes it, the menu bar's keys work from it, and what they
// open (the quit question, Preferences) shows in front of it. Escape in the
// recorder's open codec list closes the list only; Escape closes
// Preferences. Real X events on a server with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

// A new installation whose licence is agreed to, on a display a window manager manages.
void freshInstallation()
{
    ASSERT_TRUE(windowManagerRuns()) << "no window manager on this display";
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
}

QAction* toolbarOutputItem(TivWindow* main)
{
    if (QToolBar* toolbar = main->findChild<QToolBar*>())
        for (QAction* item : toolbar->actions())
            if (item->objectName() == QStringLiteral("TSOutput"))
                return item;
    return nullptr;
}

} // namespace

TEST(TSOutputWindowShortcuts, CtrlQF2AndEscapeFromTheOutputWindow)
{
    ASSERT_NO_FATAL_FAILURE(freshInstallation());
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
    QAction* outputItem = toolbarOutputItem(main);
    ASSERT_TRUE(outputItem);
    // The board the program shows two seconds after its template opened
    // (shown by a click before that, it would be shown again then).
    SportViewController* sport = delegate.sportViewController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sport->isScoreboardLive(); }, 30000))
        << "the program did not show the scoreboard in 30 s";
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

namespace {

// A click where the output shows and no other window stands: its top right.
bool clickOutput()
{
    TSRenderWindow* output = outputWindow();
    if (!output)
        return false;
    const QPoint at = output->mapToGlobal(QPoint(output->width() - 20, 20));
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
           && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// In front of the output, as the window manager stacks them, and with the keyboard.
bool inFrontWithTheKeyboard(QWidget* window)
{
    const bool above = aboveOutput(window);
    const bool keyboard = TSTestSupport::waitUntil([&] { return window->isActiveWindow() && focusedWindow() == windowId(window); }, 3000);
    if (!above || !keyboard) {
        QStringList order;
        for (quint64 id : stackingOrder())
            order << QString::number(id, 16);
        // And what Qt holds: its focus window, its active window and modal widget.
        const QWindow* qtFocus = QGuiApplication::focusWindow();
        const QWidget* modal = QApplication::activeModalWidget();
        const QWidget* active = QApplication::activeWindow();
        ADD_FAILURE() << "in front: " << above << ", keyboard: " << keyboard << "; window " << std::hex << windowId(window)
                      << ", output " << (outputWindow() ? quint64(outputWindow()->winId()) : 0) << ", focus " << focusedWindow()
                      << ", stacking " << order.join(QLatin1Char(' ')).toStdString() << "; Qt's focus window "
                      << (qtFocus ? quint64(qtFocus->winId()) : 0) << ", active window "
                      << (active ? quint64(active->winId()) : 0) << ", modal " << (modal ? quint64(modal->winId()) : 0);
    }
    return above && keyboard;
}

} // namespace

// The recorder (opened before the output and after it), Preferences with
// the box ticked while they are open, the quit question and an alert: each
// stands in front of the output kept above all other windows and takes the
// keyboard; Alt+Tab never leaves the keyboard with the main window hidden
// under the output.
TEST(TSOutputWindowStacking, TheProgramsWindowsStayInFrontOfTheOutputKeptAbove)
{
    ASSERT_NO_FATAL_FAILURE(freshInstallation());
    QuitQuestionShown dialogs;
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    auto& display = TSDisplaySettingsController::sharedController();
    ASSERT_TRUE(display.displayAtTopMost()) << "a new installation keeps the output above all other windows";
    TivWindow* main = delegate.window();
    ASSERT_TRUE(activate(main, main->menuBar()));
    settle(300);
    QAction* outputItem = toolbarOutputItem(main);
    ASSERT_TRUE(outputItem);
    QWidget* outputButton = main->findChild<QToolBar*>()->widgetForAction(outputItem);

    // The recorder opened first, then the toolbar's Output: the recorder
    // stays in front, and a click on it gives it the keyboard.
    QAction* recorderItem = menuBarAction(delegate, QStringLiteral("openOutputRecorder"));
    ASSERT_TRUE(recorderItem);
    recorderItem->trigger();
    TSOutputRecorderWindowController* recorder = delegate.outputRecorder();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return recorder->isVisible() && recorder->isActiveWindow(); }, 5000));
    settle(300);
    ASSERT_TRUE(activate(main, main->menuBar()));
    ASSERT_TRUE(click(outputButton));
    ASSERT_TRUE(outputIsUp(delegate)) << "the toolbar's Output opens the output";
    settle(500);
    EXPECT_TRUE(aboveOutput(recorder)) << "the output covers the recorder opened before it";
    ASSERT_TRUE(click(recorder, QPoint(recorder->width() / 2, 6)));
    EXPECT_TRUE(inFrontWithTheKeyboard(recorder)) << "a click on the recorder does not give it the keyboard";
    // A click on the output takes the keyboard there; the recorder stays in front.
    ASSERT_TRUE(clickOutput());
    EXPECT_TRUE(outputHasTheKeyboard());
    settle(200);
    EXPECT_TRUE(aboveOutput(recorder)) << "a click on the output hid the recorder";
    recorder->close();
    settle(200);

    // The recorder opened while the output is up.
    ASSERT_TRUE(outputHasTheKeyboard());
    recorderItem->trigger();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return recorder->isVisible(); }, 5000));
    EXPECT_TRUE(inFrontWithTheKeyboard(recorder)) << "the recorder opened behind the output";
    recorder->close();
    settle(200);

    // Alt+Tab: whichever window takes the keyboard is in front; with the
    // output on top, Escape closes it.
    ASSERT_TRUE(outputHasTheKeyboard());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(key(QStringLiteral("alt+Tab")));
        settle(400);
        EXPECT_TRUE(outputHasTheKeyboard()) << "Alt+Tab gave the keyboard to the main window hidden under the output";
    }
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !delegate.isOutputActive(); }, 3000))
        << "Escape after Alt+Tab did not close the output";
    settle(300);

    // Preferences open over the output; the box unticked there and ticked
    // again puts the output above other programs' windows, not above them.
    ASSERT_TRUE(activate(main, main->menuBar()));
    ASSERT_TRUE(click(outputButton));
    ASSERT_TRUE(outputIsUp(delegate));
    settle(300);
    ASSERT_TRUE(key(QStringLiteral("ctrl+comma")));
    QWidget* preferences = delegate.preferenceController()->preferencesPanel();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isVisible(); }, 5000));
    delegate.preferenceController()->toolbarSelectTabBarItemByIdentifier(QStringLiteral("DisplayTab"));
    settle(300);
    auto* topMost = preferences->findChild<QCheckBox*>(QStringLiteral("displayAtTopMost"));
    ASSERT_TRUE(topMost && topMost->isVisible());
    for (const bool above : {false, true}) {
        SCOPED_TRACE(above ? "ticked" : "unticked");
        ASSERT_TRUE(click(topMost, QPoint(8, topMost->height() / 2))); // on its box
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return display.displayAtTopMost() == above; }, 3000))
            << "the click did not change the box";
        settle(800); // the output is made anew
        EXPECT_TRUE(inFrontWithTheKeyboard(preferences)) << "the box put the output over Preferences";
        ASSERT_TRUE(click(preferences, QPoint(preferences->width() / 2, -10))); // its title bar
        EXPECT_TRUE(inFrontWithTheKeyboard(preferences)) << "the click after the box hit the output";
    }

    // An alert of the main window's, opened over the output, in front with the keyboard.
    {
        QMessageBox alert(QMessageBox::Information, QStringLiteral("Notice"), QStringLiteral("A notice"), QMessageBox::Ok, main);
        alert.open();
        EXPECT_TRUE(inFrontWithTheKeyboard(&alert)) << "an alert opened behind the output";
        ASSERT_TRUE(key(QStringLiteral("Return")));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !alert.isVisible(); }, 3000));
    }
    settle(200);
    preferences->close();

    // The quit question from the output's keys, in front with the keyboard.
    ASSERT_TRUE(outputHasTheKeyboard());
    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.quitAsked && !QApplication::activeModalWidget(); }, 10000))
        << "Ctrl+Q in the output window did not ask to quit";
    EXPECT_TRUE(dialogs.quitInFrontOfOutput) << "the quit question is behind the output window";
    delegate.applicationWillTerminate();
}

// With the recorder window in front, Ctrl+Q asks to quit and F2 clears the
// scoreboard: the menu bar's keys work from every window of the program.
TEST(TSOutputWindowShortcuts, CtrlQAndF2FromTheRecorder)
{
    ASSERT_NO_FATAL_FAILURE(freshInstallation());
    ScriptedDialogs dialogs;
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    TivWindow* main = delegate.window();
    ASSERT_TRUE(activate(main, main->menuBar()));
    // The board the program shows two seconds after its template opened
    // (shown by a click before that, it would be shown again then).
    SportViewController* sport = delegate.sportViewController();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sport->isScoreboardLive(); }, 30000))
        << "the program did not show the scoreboard in 30 s";
    QAction* recorderItem = menuBarAction(delegate, QStringLiteral("openOutputRecorder"));
    ASSERT_TRUE(recorderItem);
    recorderItem->trigger();
    TSOutputRecorderWindowController* recorder = delegate.outputRecorder();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return recorder->isVisible() && recorder->isActiveWindow(); }, 5000));
    settle(300);
    // The keys go where the server sends them: to the recorder once the
    // server gives it the keyboard and, after a click into a field, once the
    // field has the focus.
    auto keyboardThere = [&](QWidget* focus) {
        const bool there = TSTestSupport::waitUntil(
            [&] {
                return recorder->isActiveWindow() && focusedWindow() == windowId(recorder)
                       && (focus == recorder || focus->hasFocus());
            },
            5000);
        if (!there)
            ADD_FAILURE() << "waited for the keyboard in " << focus->objectName().toStdString() << ": Qt's active window "
                          << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none")
                          << ", the server's focus " << std::hex << focusedWindow() << ", the recorder " << windowId(recorder);
        return there;
    };
    // Once from the window itself, once from its path field.
    for (QWidget* focus : {static_cast<QWidget*>(recorder), static_cast<QWidget*>(recorder->findChild<QLineEdit*>(QStringLiteral("pathField")))}) {
        ASSERT_TRUE(focus);
        SCOPED_TRACE(focus->objectName().toStdString());
        if (focus != recorder) {
            ASSERT_TRUE(click(focus));
        }
        ASSERT_TRUE(keyboardThere(focus));
        ASSERT_TRUE(key(QStringLiteral("F2")));
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !sport->isScoreboardLive(); }, 3000))
            << "F2 in the recorder did not clear the scoreboard";
        sport->showScoreboardButton()->click();
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return sport->isScoreboardLive(); }, 3000));
        dialogs.alertAnswers = {1}; // Cancel
        const qsizetype asked = dialogs.alerts.size();
        ASSERT_TRUE(keyboardThere(focus));
        ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.alerts.size() > asked; }, 3000))
            << "Ctrl+Q in the recorder did not ask to quit";
        EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Do you really want to quit Tivora Scoreboard?"));
        EXPECT_TRUE(recorder->isVisible());
        settle(200);
    }
    recorder->close();
    delegate.applicationWillTerminate();
}

namespace {

// The window manager's active window and the server's keyboard are the window's.
bool hasTheKeyboardOnTheServer(const QWidget* window, int timeoutMs = 5000)
{
    return TSTestSupport::waitUntil(
        [&] { return activeWindow() == windowId(window) && focusedWindow() == windowId(window); }, timeoutMs);
}

std::string keyboardReport(const QWidget* window)
{
    TSRenderWindow* output = outputWindow();
    return "window " + QString::number(windowId(window), 16).toStdString() + ", output "
           + QString::number(output ? quint64(output->winId()) : 0, 16).toStdString() + ", _NET_ACTIVE_WINDOW "
           + QString::number(activeWindow(), 16).toStdString() + ", X focus "
           + QString::number(focusedWindow(), 16).toStdString();
}

} // namespace

// The recorder open with the keyboard, then the toolbar's Output: the
// recorder keeps the keyboard (typed text reaches its field, Escape closes
// it, not the output), and keeps it through the quit question it asked.
TEST(TSOutputWindowShortcuts, TheRecorderKeepsTheKeyboardWhenTheOutputOpensAndAfterItsQuestion)
{
    ASSERT_NO_FATAL_FAILURE(freshInstallation());
    QuitQuestionShown dialogs;
    TSAppDelegate delegate(&dialogs);
    launchIntoBasketball(delegate);
    ASSERT_TRUE(TSDisplaySettingsController::sharedController().displayAtTopMost());
    TivWindow* main = delegate.window();
    ASSERT_TRUE(activate(main, main->menuBar())) << "the main window did not become active";
    QAction* outputItem = toolbarOutputItem(main);
    ASSERT_TRUE(outputItem);
    QWidget* outputButton = main->findChild<QToolBar*>()->widgetForAction(outputItem);

    // Output > Output Recorder..., a click into its path field.
    QAction* recorderItem = menuBarAction(delegate, QStringLiteral("openOutputRecorder"));
    ASSERT_TRUE(recorderItem);
    recorderItem->trigger();
    TSOutputRecorderWindowController* recorder = delegate.outputRecorder();
    ASSERT_TRUE(hasTheKeyboardOnTheServer(recorder)) << "the recorder opened without the keyboard: " << keyboardReport(recorder);
    auto* path = recorder->findChild<QLineEdit*>(QStringLiteral("pathField"));
    ASSERT_TRUE(path);
    ASSERT_TRUE(click(path));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return path->hasFocus(); }, 3000)) << "the click did not focus the path field";

    // The toolbar's Output, clicked in the main window.
    ASSERT_TRUE(activate(main, main->menuBar())) << "the main window did not become active";
    ASSERT_TRUE(click(outputButton));
    ASSERT_TRUE(outputIsUp(delegate)) << "the toolbar's Output opens the output";
    EXPECT_TRUE(aboveOutput(recorder)) << "the output covers the recorder";
    ASSERT_TRUE(hasTheKeyboardOnTheServer(recorder)) << "the output took the keyboard from the recorder: " << keyboardReport(recorder);
    // Still so once the window manager has done with the output's opening.
    settle(500);
    ASSERT_TRUE(hasTheKeyboardOnTheServer(recorder)) << "the output took the keyboard later: " << keyboardReport(recorder);
    const QString before = path->text();
    ASSERT_TRUE(type(QStringLiteral("xyz")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return path->text() == before + QStringLiteral("xyz"); }, 3000))
        << "the typed text did not reach the path field: " << path->text().toStdString();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(key(QStringLiteral("BackSpace")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return path->text() == before; }, 3000));

    // Ctrl+Q, Escape on its question: the keyboard back in the recorder.
    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.quitAsked && !QApplication::activeModalWidget(); }, 10000))
        << "Ctrl+Q in the recorder did not ask to quit, or the question stayed open";
    EXPECT_TRUE(dialogs.quitInFrontOfOutput) << "the quit question is behind the output window";
    ASSERT_TRUE(delegate.isOutputActive());
    ASSERT_TRUE(hasTheKeyboardOnTheServer(recorder)) << "the question gave the keyboard to another window: " << keyboardReport(recorder);
    settle(300);
    ASSERT_TRUE(hasTheKeyboardOnTheServer(recorder)) << "the keyboard left the recorder after the question: " << keyboardReport(recorder);

    // Escape closes the recorder, not the output; the next one the output.
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !recorder->isVisible(); }, 3000)) << "Escape did not close the recorder";
    EXPECT_TRUE(delegate.isOutputActive()) << "Escape in the recorder closed the output";
    ASSERT_TRUE(outputHasTheKeyboard()) << "the output did not get the keyboard from the closed recorder";
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return focusedWindow() == quint64(outputWindow()->winId()); }, 5000))
        << "the server's keyboard is not the output's";
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return !delegate.isOutputActive(); }, 3000))
        << "Escape did not close the output";
    delegate.applicationWillTerminate();
}
