/*
 * Builds a push button on first use and passes its clicks to a delegate, and draws a flat grey
 * view that works as a toggle or a tab. The button takes its title once, when its view has loaded,
 * so the title must be set before view() is first called. The grey view keeps its selected flag
 * apart from its grey level: mouse events derive the level from the flag, and painting reads just
 * the level.
 */
#include "ButtonViewController.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

QPushButton* ButtonViewController::button()
{
    if (!m_button) {
        m_button = new QPushButton;
        m_button->setObjectName(QStringLiteral("button"));
        connect(m_button, &QPushButton::clicked, this, &ButtonViewController::buttonAction);
    }
    return m_button;
}

QWidget* ButtonViewController::loadView()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 25, 8, 8);
    button()->setFixedHeight(40);
    button()->setMinimumWidth(60);
    layout->addWidget(button());
    return root;
}

void ButtonViewController::viewDidLoad()
{
    if (!title().isNull())
        button()->setText(title());
    // Never narrower than its title needs ("New Batter" beside the counts).
    const QFontMetrics metrics(button()->font());
    // With an average character of 7, a title 70 wide gives 84, while one 20 wide gives 34 and
    // stays at 60.
    button()->setMinimumWidth(std::max(60, metrics.horizontalAdvance(button()->text()) + 2 * metrics.averageCharWidth()));
}

void ButtonViewController::buttonAction()
{
    if (m_delegate)
        m_delegate->buttonPressed(this);
}

ButtonView::ButtonView(std::function<void(bool)> closure, QWidget* parent) : QWidget(parent), m_closure(std::move(closure))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void ButtonView::setBackground(double white)
{
    m_white = white;
    update();
}

void ButtonView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(float(m_white), float(m_white), float(m_white)));
}

void ButtonView::enterEvent(QEnterEvent*) { setBackground(m_selected ? 0.85 : 0.7); }

void ButtonView::leaveEvent(QEvent*) { setBackground(m_selected ? 0.8 : 0.65); }

void ButtonView::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the view and released outside changes nothing.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (m_selectionOnly && m_selected)
        return;
    // With selection only, a click can just switch on; the owner clears the flag through
    // setSelected.
    m_selected = m_selectionOnly ? true : !m_selected;
    setBackground(m_selected ? 0.8 : 0.65);
    if (m_closure)
        m_closure(m_selected);
}

#include "moc_ButtonViewController.cpp"
