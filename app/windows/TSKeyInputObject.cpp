/*
 * Shows the typed keys in a small frameless window that does not take the focus from the main
 * window. setInputKeyCode collects the text, colours the panel and has the delegate start a timer;
 * triggerSlide reports the end of the input to the delegate and then fades the window out through
 * shutdown.
 */
#include "TSKeyInputObject.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "TivWindow.h"

TSKeyInputBacking::TSKeyInputBacking(QWidget* parent) : QWidget(parent) { setFixedSize(150, 150); }

void TSKeyInputBacking::setDisplayKey(const QString& key)
{
    m_displayKey = key;
    update();
}

void TSKeyInputBacking::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TSKeyInputBacking::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(panel, 25, 25);
    painter.fillPath(path, m_backgroundColor);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawPath(path);
    QFont font = painter.font();
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The panel is 146 pixels high, and taking 38 off at top and bottom leaves 70 for the 56 pixel
    // font.
    painter.drawText(panel.adjusted(0, 38, 0, -38), Qt::AlignCenter, m_displayKey);
}

TSKeyInputObject::TSKeyInputObject(TivWindow* delegate) : m_delegate(delegate)
{
    m_window = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool
                                        | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->setFixedSize(150, 150);
    m_backing = new TSKeyInputBacking(m_window);
    m_window->setWindowOpacity(0.7);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        m_window->move(area.center() - QPoint(75, 75));
    }
    m_window->show();
    m_window->raise();
}

// The window has no parent and must be deleted here. The timer is bound to the window, so it still
// fires after this object is gone, 50 ms after a fade started just before would end.
TSKeyInputObject::~TSKeyInputObject()
{
    // A fade in progress ends before the window goes.
    if (m_window)
        QTimer::singleShot(350, m_window.data(), &QObject::deleteLater);
}

static bool hasDigit(const QString& s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

void TSKeyInputObject::setInputKeyCode(const QString& key)
{
    const QString upper = key.toUpper();
    // Only the new key is tested for a digit: "1" then "2" gives "12", "a" then gives "A", and "3"
    // after that gives "A3".
    m_inputKeyCode = (!m_inputKeyCode.isEmpty() && hasDigit(upper)) ? m_inputKeyCode + upper : upper;
    const bool number = hasDigit(m_inputKeyCode);
    m_backing->setBackgroundColor(number ? QColor(Qt::magenta) : QColor(255, 128, 0));
    if (m_delegate)
        m_delegate->createNumberCancelTimerWithDuration(number ? 1.0 : 0.5);
    m_backing->setDisplayKey(m_inputKeyCode);
    // The setters only schedule a paint; repaint draws the key at once.
    m_backing->repaint();
}

void TSKeyInputObject::triggerSlide()
{
    // The delegate is told first, because shutdown clears the typed text.
    if (m_delegate)
        m_delegate->endInputTimer(this);
    shutdown();
}

void TSKeyInputObject::shutdown()
{
    m_inputKeyCode.clear();
    if (!m_window)
        return;
    auto* fade = new QPropertyAnimation(m_window, "windowOpacity", m_window);
    fade->setDuration(300);
    fade->setEndValue(0.0);
    // The opacity returns to 1.0 only after hiding, so the window does not flash up again.
    QPointer<QWidget> window = m_window;
    QObject::connect(fade, &QPropertyAnimation::finished, m_window, [window] {
        if (window) {
            window->hide();
            window->setWindowOpacity(1.0);
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_TSKeyInputObject.cpp"
