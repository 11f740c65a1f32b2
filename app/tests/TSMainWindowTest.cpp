/*
 * Shows the main window, checks its title and picture, then quits through its own action inside a
 * running event loop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTimer>

#include "TSMainWindow.h"

TEST(TSMainWindow, ShowsTitleAndQuitsFromItsMenu)
{
    TSMainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tivora Scoreboard"));
    const QImage shot = window.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 800);

    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    QTimer::singleShot(0, window.quitAction(), &QAction::trigger);
    // If the quit never comes, exec() returns 1 after five seconds instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(window.isVisible());
}
