/*
 * Lays tool buttons out in a row from the left and hides those that do not fit, offering them in a
 * menu behind an indicator at the right. The buttons are plain children of the strip, so the child
 * list is both the store and the order. Adding, removing and resizing end in updateView, which
 * compares target frames with the room available and hands the hidden buttons to the indicator.
 * While a removal slides buttons along, their targets are kept in a property, so that layout goes
 * by where they will be, not where they are.
 */
#include "TSToolView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QToolButton>

#include <cmath>

#include "TSImageNamed.h"

namespace {
// In milliseconds and shared by all strips; zero or less makes the buttons jump to their places.
int g_animationDuration = 150;
const char* kTagProperty = "toolTag";
// Holds the end position while a button slides; an invalid value means that its geometry counts.
const char* kTargetProperty = "toolTargetPos";
} // namespace

TSToolViewIndicator::TSToolViewIndicator(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("menuButton"));
    setAlignment(Qt::AlignCenter);
    const QImage image = TSImageNamed(QStringLiteral("openArrows"));
    if (!image.isNull())
        setPixmap(QPixmap::fromImage(image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    setToolTip(tr("More"));
}

// Kept as weak pointers, because a button may be destroyed between this call and the opening of
// the menu.
void TSToolViewIndicator::setHiddenItems(const QList<QAbstractButton*>& items)
{
    m_items.clear();
    for (QAbstractButton* item : items)
        m_items.append(item);
}

void TSToolViewIndicator::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_items.isEmpty())
        return QLabel::mousePressEvent(event);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("toolViewOverflowMenu"));
    for (const QPointer<QAbstractButton>& item : std::as_const(m_items)) {
        if (!item)
            continue;
        QAbstractButton* button = item.data();
        QAction* action = menu.addAction(button->icon(), button->text().isEmpty() ? button->toolTip() : button->text());
        // A hidden button can still be clicked from code, so the entry runs through the same
        // clicked signal as a visible one. With the button as context, the connection goes when
        // the button does.
        connect(action, &QAction::triggered, button, [button] { button->click(); });
    }
    menu.exec(mapToGlobal(QPoint(0, height())));
}

TSToolView::TSToolView(QWidget* parent) : QWidget(parent) { setup(); }

TSToolView::~TSToolView() = default;

void TSToolView::setAnimationDuration(int milliseconds) { g_animationDuration = milliseconds; }

void TSToolView::setup()
{
    m_hiddenItems.clear();
    m_menuButton = new TSToolViewIndicator(this);
    m_menuButton->resize(32, 32);
    m_menuButton->hide();
    placeIndicator();
}

void TSToolView::placeIndicator()
{
    // Flush right and centred vertically: in a strip of 200 x 40 this is (168, 4).
    if (m_menuButton)
        m_menuButton->move(width() - 32, height() / 2 - 16);
}

void TSToolView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeIndicator();
    // The buttons keep their size and y; what is judged anew is which of them fit.
    updateView();
}

// Children come in creation order, which is the order in the strip; raising or lowering a button
// would change it. The indicator is a label and so is not listed. The result is a copy, so callers
// may remove buttons while they loop.
QList<QAbstractButton*> TSToolView::buttons() const
{
    QList<QAbstractButton*> list;
    for (QObject* child : children())
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            list.append(button);
    return list;
}

QRect TSToolView::targetFrame(const QAbstractButton* button) const
{
    const QVariant target = button->property(kTargetProperty);
    return target.isValid() ? QRect(target.toPoint(), button->size()) : button->geometry();
}

QToolButton* TSToolView::addButtonForTitle(const QString& title, const QImage& image, Action action, qint32 type,
                                           qint64 tag)
{
    // Overflowed buttons count as well, so a new one goes after them. With two 40-wide buttons at
    // 0 and 44, x becomes 44 and then 88.
    int x = 0;
    for (QAbstractButton* other : buttons()) {
        const QRect frame = targetFrame(other);
        if (frame.x() >= x)
            x = frame.x() + frame.width() + 4;
    }
    const int h = qMax(0, height() - 8);
    int width = h + 8;

    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("toolButton%1").arg(tag));
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                              .arg(type == 0 ? QStringLiteral("black") : QStringLiteral("white")));
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(QSize(h, h));
    button->setToolTip(title);
    QFont font = button->font();
    if (type == 1) {
        font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
        button->setText(title);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        font.setPointSizeF(font.pointSizeF() * 9.0 / 13.0);
        button->setText(title);
        button->setToolButtonStyle(type == 0 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    }
    button->setFont(font);
    // Measured in the reduced font set above; type 0 shows the icon alone and keeps the base
    // width.
    if (type != 0)
        width += int(std::ceil(QFontMetricsF(font).boundingRect(title).width())) + 4;
    button->setProperty(kTagProperty, tag);
    button->setGeometry(x, 4, width, h);
    QPointer<TSToolView> strip(this);
    // The delegate is looked at on each click, so clearing it later silences buttons already
    // added. An empty action is passed over.
    connect(button, &QToolButton::clicked, this, [strip, button, action] {
        if (strip && strip->m_delegate && action)
            action(button);
    });
    // A child added to a visible parent stays hidden until shown. This comes before updateView,
    // which may hide the button again.
    button->show();
    if (m_menuButton)
        m_menuButton->raise();
    updateView();
    return button;
}

// Removes the first button with the tag; a further one with the same tag stays.
void TSToolView::removeButtonWithTag(qint64 tag)
{
    for (QAbstractButton* button : buttons())
        if (button->property(kTagProperty).toLongLong() == tag) {
            removeButton(button);
            return;
        }
}

void TSToolView::removeButton(QAbstractButton* button)
{
    if (!button || button->parentWidget() != this)
        return;
    // The button lives on until deleteLater acts, so its weak pointer would not be null yet and
    // would keep the indicator shown.
    m_hiddenItems.removeAll(QPointer<QAbstractButton>(button));
    button->hide();
    // Taken out of the child list at once, so the new layout skips it; the deferred delete lets a
    // button be removed from within its own click.
    button->setParent(nullptr);
    button->deleteLater();
    resetButtonPositions();
}

void TSToolView::removeAllButtons()
{
    // The indicator stays: buttons added later can overflow again.
    for (QAbstractButton* button : buttons()) {
        button->hide();
        button->setParent(nullptr);
        button->deleteLater();
    }
    m_hiddenItems.clear();
    updateView();
}

bool TSToolView::isButtonActiveForTag(qint64 tag) const
{
    for (QAbstractButton* button : buttons())
        if (button->property(kTagProperty).toLongLong() == tag)
            return true;
    return false;
}

// Closes the gaps from the left, counting hidden buttons too. The target is stored before the
// animation starts, so updateView at the end already judges the final places. Hidden buttons are
// moved at once, as nobody would see them slide.
void TSToolView::resetButtonPositions()
{
    int x = 0;
    for (QAbstractButton* button : buttons()) {
        const QPoint target(x, button->y());
        button->setProperty(kTargetProperty, target);
        if (g_animationDuration > 0 && !button->isHidden() && button->pos() != target) {
            auto* move = new QPropertyAnimation(button, "pos", button);
            move->setDuration(g_animationDuration);
            move->setEndValue(target);
            connect(move, &QPropertyAnimation::finished, button, [button] { button->setProperty(kTargetProperty, QVariant()); });
            move->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            button->move(target);
            button->setProperty(kTargetProperty, QVariant());
        }
        x += button->width() + 4;
    }
    updateView();
}

void TSToolView::updateView()
{
    // The indicator's room is taken off even while it is hidden, so showing it does not alter the
    // limit.
    const int limit = width() - (m_menuButton ? m_menuButton->width() : 0) - 4;
    for (QAbstractButton* button : buttons()) {
        const QRect frame = targetFrame(button);
        const bool tracked = m_hiddenItems.contains(QPointer<QAbstractButton>(button));
        if (frame.x() + frame.width() > limit) {
            button->hide();
            if (!tracked)
                m_hiddenItems.append(button);
        } else if (tracked) {
            // Reached for buttons on the list alone; one that fits but was hidden by other code is
            // left as it is.
            button->show();
            m_hiddenItems.removeAll(QPointer<QAbstractButton>(button));
        }
    }
    // Drops entries whose button was destroyed elsewhere, so they do not keep the indicator up.
    m_hiddenItems.removeAll(QPointer<QAbstractButton>());
    if (m_menuButton) {
        m_menuButton->setVisible(!m_hiddenItems.isEmpty());
        m_menuButton->setHiddenItems(hiddenItems());
    }
}

QList<QAbstractButton*> TSToolView::hiddenItems() const
{
    QList<QAbstractButton*> list;
    for (const QPointer<QAbstractButton>& item : m_hiddenItems)
        if (item)
            list.append(item.data());
    return list;
}

// Replaces the list without hiding or showing anything; the next updateView shows the listed
// buttons that fit.
void TSToolView::setHiddenItems(const QList<QAbstractButton*>& items)
{
    m_hiddenItems.clear();
    for (QAbstractButton* item : items)
        m_hiddenItems.append(item);
    if (m_menuButton)
        m_menuButton->setHiddenItems(items);
}

#include "moc_TSToolView.cpp"
