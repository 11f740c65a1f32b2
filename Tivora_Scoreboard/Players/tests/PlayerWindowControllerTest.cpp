/*
 * Checks where the player module is shown, in the main window or in a window of its own, and how
 * that choice and the open state reach the user defaults and the notifications. The fixture joins
 * one content controller and one window controller through attachWindow() and collects the names
 * of posted notifications in order of arrival. The tests then show, close and toggle the module
 * and compare the controller's answers with the stored keys and that list.
 */
#include "PlayerWindowController.h"

#include "TSNotificationCenter.h"
#include "TSUserDefaults.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ContentController : public PlayerContentViewController {
public:
    ~ContentController() override { delete m_view; }
    QWidget* view() override
    {
        if (!m_view)
            m_view = new QWidget;
        return m_view;
    }

private:
    // A QPointer turns null when a parent widget deletes the view first, so the destructor's
    // delete then acts on null instead of freeing the widget twice.
    QPointer<QWidget> m_view;
};

class PlayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The standard defaults are shared by the tests of the process, so a place, open state or
        // frame left by an earlier test would change the starting point of this one.
        defaults().removeObjectForKey(PlayerWindowController::windowedKey);
        defaults().removeObjectForKey(PlayerWindowController::openKey);
        defaults().removeObjectForKey(QStringLiteral("NSWindow Frame PlayerWindow"));
        for (const char* name : {"ShowModuleInMainUI", "CloseModuleInMainUI"}) {
            m_tokens.push_back(TSNotificationCenter::defaultCenter().addObserverForName(
                QString::fromLatin1(name), nullptr, [this](const TSNotification& n) {
                    posted << n.name;
                    // The observer is registered with a null object, so the sender is compared
                    // here.
                    EXPECT_EQ(n.object, &controller);
                }));
        }
    }
    static TSUserDefaults& defaults() { return TSUserDefaults::standardUserDefaults(); }
    PlayerWindow* attachWindow()
    {
        auto* window = new PlayerWindow;
        window->setContentViewController(&content);
        controller.setWindow(window);
        return window;
    }

    ContentController content;
    PlayerWindowController controller;
    QStringList posted;

private:
    // Declared last and so destroyed first, while posted and controller, which the observer
    // lambdas use, still exist.
    std::vector<TSNotificationToken> m_tokens;
};

TEST_F(PlayerWindowTest, FirstWindowIsEightHundredBySixHundredAndStartsInTheMainWindow)
{
    EXPECT_FALSE(controller.isOpen());
    PlayerWindow* window = attachWindow();
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->frameAutosaveName(), QStringLiteral("PlayerWindow"));
    EXPECT_FALSE(controller.isWindowed());
    EXPECT_EQ(defaults().objectForKey(PlayerWindowController::windowedKey), QVariant(false));
    EXPECT_EQ(controller.view(), content.view());
    EXPECT_EQ(PlayerWindowController::mainViewType(), 15);
}

TEST_F(PlayerWindowTest, ASavedFrameIsUsed)
{
    {
        PlayerWindow first;
        first.resize(640, 480);
        // Stored under the key that SetUp() clears. With it in place the attached window takes 640
        // by 480 instead of the 800 by 600 of a first window.
        defaults().setObject(first.saveGeometry(), QStringLiteral("NSWindow Frame PlayerWindow"));
    }
    EXPECT_EQ(attachWindow()->size(), QSize(640, 480));
}

TEST_F(PlayerWindowTest, ShowAndCloseInTheMainWindowPostTheNotifications)
{
    attachWindow();
    controller.showWindow();
    EXPECT_TRUE(controller.isOpen());
    controller.closeWindow();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(defaults().objectForKey(PlayerWindowController::openKey), QVariant(false));
    EXPECT_EQ(posted, (QStringList{"ShowModuleInMainUI", "CloseModuleInMainUI"}));
}

TEST_F(PlayerWindowTest, ToggleMovesTheViewIntoTheWindowAndBack)
{
    PlayerWindow* window = attachWindow();
    controller.toggleWindowed();
    EXPECT_TRUE(controller.isWindowed());
    EXPECT_TRUE(controller.isOpen());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(content.view()->parentWidget(), window);
    // Only the main window's copy is closed; no show is posted, as the view now sits in the
    // separate window.
    EXPECT_EQ(posted, QStringList{"CloseModuleInMainUI"});
    EXPECT_EQ(defaults().objectForKey(PlayerWindowController::windowedKey), QVariant(true));

    controller.toggleWindowed();
    EXPECT_FALSE(controller.isWindowed());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(posted, (QStringList{"CloseModuleInMainUI", "ShowModuleInMainUI"}));
}

TEST_F(PlayerWindowTest, TheCloseBoxClosesTheModuleButKeepsThePlace)
{
    PlayerWindow* window = attachWindow();
    controller.toggleWindowed();
    window->close();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_TRUE(controller.isWindowed());
    // Closing again with the window hidden only clears the open state.
    controller.closeWindow();
    EXPECT_FALSE(controller.isOpen());
}

TEST_F(PlayerWindowTest, AWindowedShowWithoutWindowOrViewDoesNothing)
{
    defaults().setBool(true, PlayerWindowController::windowedKey);
    controller.setWindow(nullptr);
    EXPECT_TRUE(controller.isWindowed());
    controller.showWindow();
    EXPECT_FALSE(controller.isOpen());
    // This window has no content view controller, so the second show has a window but still no
    // view to put in it.
    controller.setWindow(new PlayerWindow);
    controller.showWindow();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_TRUE(posted.isEmpty());
}

} // namespace
