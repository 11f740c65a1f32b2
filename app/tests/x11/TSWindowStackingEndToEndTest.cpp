// The windows that work beside the main window stay in front of it when the
// operator clicks into the main window, as the window manager stacks them;
// with Preferences in front the application's menu keys still work. Real X
// events on a server with a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSOutputRecorderWindowController.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"
#include "TivPreferenceController.h"

namespace {

using namespace TSXEvents;

// A place in the main window that starts nothing: a panel's title.
QWidget* quietSpot(TivWindow* window)
{
    for (QLabel* title : window->findChildren<QLabel*>(QStringLiteral("titleField")))
        if (title->isVisible() && !title->visibleRegion().isEmpty())
            return title;
    return nullptr;
}

// The scripted answers, but the token's question: the program's own box,
// answered on the keyboard.
class TokenQuestionShown : public ScriptedDialogs {
public:
    int runAlert(const QString& message, const QString& informativeText, const QStringList& buttons) override
    {
        if (message == QStringLiteral("New Authentication Token"))
            return TSAppDialogs::runAlert(message, informativeText, buttons);
        return ScriptedDialogs::runAlert(message, informativeText, buttons);
    }
};

bool shownInFrontOfMain(QWidget* window, TivWindow* main)
{
    return TSTestSupport::waitUntil([&] { return window->isVisible() && isAbove(window, main); }, 3000);
}

} // namespace

TEST(TSWindowStackingEndToEnd, PreferencesAndTheRecorderStayAboveTheMainWindow)
{
    ASSERT_TRUE(windowManagerRuns()) << "no window manager on this display";
    resetAppState();
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // The HTTP API on, so that its token can be made anew.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("networkIsEnabled"));
    TokenQuestionShown dialogs;
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    TivWindow* main = delegate.window();
    ASSERT_TRUE(activate(main, main->menuBar()));
    settle(300);
    QWidget* spot = quietSpot(main);
    ASSERT_TRUE(spot);

    // Preferences from its key; a click on the main window leaves it in front.
    ASSERT_TRUE(key(QStringLiteral("ctrl+comma")));
    QWidget* preferences = delegate.preferenceController()->preferencesPanel();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isVisible(); }, 5000)) << "Ctrl+, opens Preferences";
    settle(300);
    // A window of the program's (its group), so also in front of the output.
    EXPECT_EQ(transientFor(preferences), rootWindow());
    ASSERT_TRUE(click(spot));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return main->isActiveWindow(); }, 3000)) << "the click reached the main window";
    EXPECT_TRUE(shownInFrontOfMain(preferences, main)) << "Preferences fell behind the main window";

    // The recorder too; its Stop button stays where the operator sees it.
    QAction* recorderItem = menuBarAction(delegate, QStringLiteral("openOutputRecorder"));
    ASSERT_TRUE(recorderItem);
    recorderItem->trigger();
    TSOutputRecorderWindowController* recorder = delegate.outputRecorder();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return recorder->isVisible(); }, 5000));
    settle(300);
    EXPECT_EQ(transientFor(recorder), rootWindow());
    ASSERT_TRUE(click(spot));
    EXPECT_TRUE(shownInFrontOfMain(recorder, main)) << "the recorder fell behind the main window";
    EXPECT_TRUE(shownInFrontOfMain(preferences, main));
    recorder->close();
    settle();

    // With Preferences in front, the application's keys: Ctrl+Q asks to quit.
    ASSERT_TRUE(click(preferences, QPoint(preferences->width() / 2, 8)));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return preferences->isActiveWindow(); }, 3000));
    dialogs.alertAnswers = {1}; // Cancel
    const qsizetype asked = dialogs.alerts.size();
    ASSERT_TRUE(key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return dialogs.alerts.size() > asked; }, 3000));
    if (dialogs.alerts.size() > asked) {
        EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Do you really want to quit Tivora Scoreboard?"));
    }

    // Generate New Token's question, answered with Escape, leaves
    // Preferences in front of the main window.
    delegate.preferenceController()->toolbarSelectTabBarItemByIdentifier(TivPreferenceController::networkTabIdentifier());
    settle(300);
    QPushButton* generate = nullptr;
    for (QPushButton* button : preferences->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Generate New Token") && button->isVisible())
            generate = button;
    ASSERT_TRUE(generate);
    ASSERT_TRUE(generate->isEnabled());
    bool asking = false;
    auto* answer = new QTimer(&delegate);
    answer->setInterval(100);
    QObject::connect(answer, &QTimer::timeout, answer, [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && box->isVisible() && box->isActiveWindow()) {
            asking = true;
            answer->stop();
            key(QStringLiteral("Escape"));
        }
    });
    answer->start();
    ASSERT_TRUE(click(generate));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return asking && !QApplication::activeModalWidget(); }, 5000));
    answer->stop();
    settle(300);
    EXPECT_TRUE(shownInFrontOfMain(preferences, main)) << "the question sent Preferences behind the main window";
    preferences->close();
    delegate.applicationWillTerminate();
}
