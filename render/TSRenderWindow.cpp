#include "TSRenderWindow.h"

#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include "RenderView.h"
#include "TSDisplaySettingsController.h"

namespace {
constexpr int topMostLevel = 1000;

int settingsLevel()
{
    return TSDisplaySettingsController::sharedController().displayAtTopMost() ? topMostLevel : 0;
}
} // namespace

TSRenderWindow::TSRenderWindow(const QRect& frame, RenderView* contentView) : m_contentView(contentView)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(frame);
    if (m_contentView) {
        m_contentView->setParent(this);
        m_contentView->setGeometry(0, 0, frame.width(), frame.height());
        m_contentView->setVisible(true);
    }
    // First the opposite level, the right one a moment later: window
    // managers only restack a window whose level really changes.
    const int level = settingsLevel();
    applyLevel(level == topMostLevel ? 0 : topMostLevel);
    QPointer<TSRenderWindow> guard(this);
    QTimer::singleShot(300, this, [guard] {
        if (guard)
            guard->applyLevel(settingsLevel());
    });
    m_levelToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSDisplaySettingsController::outputWindowLevelSettingChangeNotification, nullptr,
        [guard](const TSNotification&) {
            if (guard)
                guard->outputWindowLevelSettingChangedNotification();
        });
}

TSRenderWindow::~TSRenderWindow()
{
    // The view belongs to the bridge, not to the window.
    if (m_contentView)
        m_contentView->setParent(nullptr);
}

void TSRenderWindow::outputWindowLevelSettingChangedNotification() { applyLevel(settingsLevel()); }

void TSRenderWindow::applyLevel(int level)
{
    m_level = level;
    Qt::WindowFlags f = flags() & ~Qt::WindowStaysOnTopHint;
    if (level == topMostLevel)
        f |= Qt::WindowStaysOnTopHint;
    if (f == flags())
        return;
    if (!handle()) {
        setFlags(f);
        return;
    }
    // On X11 a window whose stays-on-top hint changes is made again at its
    // next show, and its child windows go with the old one unannounced: the
    // view's surface would vanish under the thread that presents into it.
    // The window is made again here instead, through Qt, so that the view is
    // told first and lets go of its surface before it goes (its surface is
    // made again with the window).
    const bool shown = isVisible();
    const bool hadKeyboard = isActive();
    destroy();
    setFlags(f);
    // The view shows again with the window (Qt hid it with its surface).
    if (m_contentView) {
        m_contentView->setGeometry(0, 0, width(), height());
        m_contentView->setVisible(true);
    }
    if (shown) {
        // The window made anew takes the keyboard only back: it stays
        // where the operator is (Preferences, where the box was ticked).
        setProperty("_q_showWithoutActivating", !hadKeyboard);
        show();
        setProperty("_q_showWithoutActivating", QVariant());
    }
}

void TSRenderWindow::resizeEvent(QResizeEvent* event)
{
    if (m_contentView)
        m_contentView->setGeometry(0, 0, event->size().width(), event->size().height());
    QWindow::resizeEvent(event);
}

bool TSRenderWindow::event(QEvent* event)
{
    // The window manager's close (a close box, Alt+F4) closes the output as
    // Escape does, so that the program's state and toolbar follow.
    if (event->type() == QEvent::Close && event->spontaneous() && m_contentView) {
        event->ignore();
        if (isVisible())
            m_contentView->toggleOutputWindow();
        return true;
    }
    return QWindow::event(event);
}

void TSRenderWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_contentView) {
        m_contentView->toggleOutputWindow();
        return;
    }
    QWindow::keyPressEvent(event);
}

#include "moc_TSRenderWindow.cpp"
