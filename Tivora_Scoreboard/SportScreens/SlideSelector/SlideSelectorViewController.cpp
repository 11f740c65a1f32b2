/*
 * Turns title and image pairs into a scrolling column of buttons and reports a click as a
 * notification. Order matters: makeSlideButtons, then setButtonArray, then view, because the
 * column and the scroll height are worked out once from the array and then cached. The view holds
 * the scroll area, which holds the column, which holds the buttons, so deletion of the view takes
 * all of them along.
 */
#include "SlideSelectorViewController.h"

#include <QObject>
#include <QPixmap>
#include <QScrollArea>

#include "TSScrollViews.h"
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

#include "TSNotificationCenter.h"

namespace {
const char* const kTag = "tsTag";
}

SlideSelectorViewController::~SlideSelectorViewController()
{
    // Buttons never placed in a view are still ours; the others go with it.
    for (QToolButton* button : std::as_const(m_buttonArray))
        if (button && !button->parent())
            delete button;
    // Once view() has run, the outer widget owns the scroll area and the column, so only the
    // outermost widget is deleted.
    if (m_view)
        delete m_view.data();
    else if (m_stackView)
        delete m_stackView.data();
    else if (m_scrollView)
        delete m_scrollView.data();
}

QList<QToolButton*> SlideSelectorViewController::makeSlideButtons(const QList<QPair<QString, QImage>>& entries)
{
    QList<QToolButton*> buttons;
    int tag = 0;
    for (const auto& [title, image] : entries) {
        auto* button = new QToolButton;
        const QPixmap picture = QPixmap::fromImage(image);
        // The title keeps 24 of the 120 pixels of height, which leaves the picture a box of 160 by
        // 96. An 80 by 45 image is therefore shown at 160 by 90.
        button->setIcon(picture);
        // Scaled proportionally into the button, above the title.
        button->setIconSize(picture.size().scaled(QSize(buttonWidth, buttonHeight - 24), Qt::KeepAspectRatio));
        button->setText(title);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedSize(buttonWidth, buttonHeight);
        button->setProperty(kTag, tag++);
        // The button is its own connection context and selectSlide is static, so a click needs no
        // selector object and the connection ends with the button.
        QObject::connect(button, &QToolButton::clicked, button, [button] { selectSlide(button); });
        buttons << button;
    }
    return buttons;
}

void SlideSelectorViewController::setButtonArray(const QList<QToolButton*>& buttons) { m_buttonArray = buttons; }

QWidget* SlideSelectorViewController::stackView()
{
    if (!m_stackView) {
        auto* stack = new QWidget;
        stack->setObjectName(QStringLiteral("stackView"));
        auto* column = new QVBoxLayout(stack);
        column->setSpacing(spacing);
        column->setContentsMargins(16, 16, 16, 16);
        if (m_buttonArray.isEmpty())
            column->addWidget(new QWidget);
        // The layout gives each button a parent, and from then on the destructor's loop passes
        // over it.
        for (QToolButton* button : std::as_const(m_buttonArray))
            column->addWidget(button);
        column->addStretch();
        m_stackView = stack;
    }
    return m_stackView;
}

QScrollArea* SlideSelectorViewController::scrollView()
{
    if (!m_scrollView) {
        // The buttons stay at the top while they are fewer than fill it.
        auto* scroll = new FlippedClipView;
        scroll->setObjectName(QStringLiteral("scrollView"));
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        m_scrollView = scroll;
    }
    return m_scrollView;
}

QWidget* SlideSelectorViewController::view()
{
    if (m_view)
        return m_view;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("slideSelector"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(8, 8, 8, 8);
    QScrollArea* scroll = scrollView();
    // A row counts as 120 + 2 * 8 = 136 pixels. Two buttons give 272, five would give 680 and are
    // held to 600, and an empty array gives a height of 0.
    const int rowHeight = buttonHeight + 2 * spacing;
    scroll->setFixedHeight(std::min<int>(int(m_buttonArray.size()) * rowHeight, maximumHeight));
    // The column starts at the top and scrolls vertically.
    scroll->setWidget(stackView());
    // The 32 covers the column's 16-pixel margins on both sides. The horizontal scroll bar is off,
    // so an area narrower than this could cut off the buttons with no way to reach the hidden
    // part.
    scroll->setMinimumWidth(buttonWidth + 32 + scroll->verticalScrollBar()->sizeHint().width());
    layout->addWidget(scroll);
    m_view = view;
    return view;
}

void SlideSelectorViewController::selectSlide(const QToolButton* sender)
{
    if (!sender)
        return;
    // A button without the tag property would post 0, the same index as the first slide, since an
    // invalid QVariant converts to 0.
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSSportsSlideSelectionDidChange"), sender,
                                               {{QStringLiteral("index"), sender->property(kTag).toInt()}});
}
