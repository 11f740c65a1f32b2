/*
 * Builds the window with an application menu whose quit action first closes the windows, then
 * quits.
 */
#include "TSMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

TSMainWindow::TSMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tivora Scoreboard"));
    setMinimumSize(800, 500);
    QMenu* appMenu = menuBar()->addMenu(tr("&Tivora Scoreboard"));
    m_quitAction = appMenu->addAction(tr("Quit Tivora Scoreboard"));
    m_quitAction->setShortcut(QKeySequence::Quit);
    m_quitAction->setMenuRole(QAction::QuitRole);
    connect(m_quitAction, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    // Queued, so quit() runs from the event loop after closeAllWindows has returned.
    connect(m_quitAction, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);
}
