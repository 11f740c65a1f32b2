/*
 * Moves the players module between its own top-level window and the main window, and keeps its
 * place, open state and window geometry in the user defaults. One content widget serves both
 * places: showing it windowed first posts CloseModuleInMainUI and then reparents the widget into
 * the window, while showing it in the main window hides the window and posts ShowModuleInMainUI.
 * The window's close box arrives through the windowWillClose signal and closing in code goes
 * through closeWindow(); both end in setIsOpen(false).
 */
#include "PlayerWindowController.h"

#include "TSNotificationCenter.h"
#include "TSUserDefaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString frameKey(const QString& name) { return QStringLiteral("NSWindow Frame ") + name; }

} // namespace

PlayerWindow::PlayerWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

PlayerWindow::~PlayerWindow() = default;

void PlayerWindow::setContentViewController(PlayerContentViewController* controller)
{
    m_contentViewController = controller;
    setContentView(controller ? controller->view() : nullptr);
}

void PlayerWindow::setContentView(QWidget* view)
{
    // Detaches the old view only while it is still a child of this window; once another parent has
    // taken it, it is left there. A detached view has no parent, so the window no longer deletes
    // it.
    if (m_contentView && m_contentView != view && m_contentView->parentWidget() == this) {
        layout()->removeWidget(m_contentView);
        m_contentView->setParent(nullptr);
    }
    m_contentView = view;
    if (view) {
        view->setParent(this);
        layout()->addWidget(view);
        view->show();
    }
}

QMenuBar* PlayerWindow::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        layout()->setMenuBar(m_menuBar);
    }
    return m_menuBar;
}

void PlayerWindow::closeEvent(QCloseEvent* event)
{
    // hide() sends no close event, so orderOut() saves the geometry itself under the same key.
    if (!m_frameAutosaveName.isEmpty())
        TSUserDefaults::standardUserDefaults().setObject(saveGeometry(), frameKey(m_frameAutosaveName));
    emit windowWillClose();
    QWidget::closeEvent(event);
}

PlayerWindowController::PlayerWindowController(QObject* parent) : QObject(parent) {}

PlayerWindowController::~PlayerWindowController()
{
    if (m_window)
        delete m_window.data();
}

void PlayerWindowController::setIsWindowed(bool windowed)
{
    m_isWindowed = windowed;
    TSUserDefaults::standardUserDefaults().setBool(windowed, windowedKey);
}

void PlayerWindowController::setIsOpen(bool open)
{
    m_isOpen = open;
    TSUserDefaults::standardUserDefaults().setBool(open, openKey);
}

void PlayerWindowController::setWindow(PlayerWindow* window)
{
    if (m_window && m_window != window)
        m_window->deleteLater();
    m_window = window;
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    if (window) {
        window->setFrameAutosaveName(autosaveName);
        const QVariant saved = defaults.objectForKey(frameKey(autosaveName));
        // With no saved geometry, or data that restoreGeometry() rejects, the window is centred:
        // an available area of 1920 x 1040 at (0, 0) has its centre at (959, 519), which puts an
        // 800 x 600 frame at (560, 220).
        if (!saved.isValid() || !window->restoreGeometry(saved.toByteArray())) {
            window->resize(800, 600);
            if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
                QRect frame = window->frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                window->move(frame.topLeft());
            }
        }
        connect(window, &PlayerWindow::windowWillClose, this, &PlayerWindowController::windowWillClose);
    }
    // Restores the remembered place without showing anything; showWindow() acts on it later.
    setIsWindowed(defaults.boolForKey(windowedKey));
}

QWidget* PlayerWindowController::view() const
{
    if (!m_window || !m_window->contentViewController())
        return nullptr;
    return m_window->contentViewController()->view();
}

void PlayerWindowController::orderOut()
{
    if (m_window && m_window->isVisible()) {
        TSUserDefaults::standardUserDefaults().setObject(m_window->saveGeometry(), frameKey(autosaveName));
        m_window->hide();
    }
}

void PlayerWindowController::showWindow(QObject*)
{
    TSNotificationCenter& center = TSNotificationCenter::defaultCenter();
    if (m_isWindowed) {
        QWidget* content = view();
        // Returns before the post, so without a window or view the main window and the open state
        // stay as they were.
        if (!m_window || !content)
            return;
        center.post(QStringLiteral("CloseModuleInMainUI"), this);
        m_window->setContentView(content);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        setIsOpen(true);
        return;
    }
    orderOut();
    center.post(QStringLiteral("ShowModuleInMainUI"), this);
    setIsOpen(true);
}

void PlayerWindowController::closeWindow(QObject*)
{
    if (m_isWindowed)
        orderOut();
    else
        TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseModuleInMainUI"), this);
    setIsOpen(false);
}

void PlayerWindowController::toggleWindowed(QObject* sender)
{
    // The flag has to flip first, since showWindow() picks the place from it. A closed module is
    // opened by this too.
    setIsWindowed(!m_isWindowed);
    showWindow(sender);
}

void PlayerWindowController::windowWillClose() { setIsOpen(false); }

#include "moc_PlayerWindowController.cpp"
