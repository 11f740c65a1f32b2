/*
 * Draws a macro's picture, or a dashed drop box with a caption when there is none, and builds the
 * macro's context menu. The macro is the represented object of the base class, which holds it
 * weakly, so it is looked up afresh and may be null. Painting of pictures and the handling of
 * drops are left to the base class; menu choices go to the menu target.
 */
#include "TSSportsMacroImageView.h"

#include "TSCue.h"
#include "TSLocalizedString.h"
#include "TSSportsMacro.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

TSSportsMacroImageView::TSSportsMacroImageView(QWidget* parent) : TSSportsImageView(parent)
{
    setText(TSLocalizedString(QStringLiteral("TS_DROP")));
    setAcceptDrops(true);
}

void TSSportsMacroImageView::setText(const QString& text)
{
    m_textSize = QSizeF();
    m_text = text;
    // The same pixel size as in paintEvent, which centres the caption by the size measured here;
    // change both together.
    QFont font = this->font();
    font.setPixelSize(16);
    m_textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    update();
}

std::shared_ptr<TSSportsMacro> TSSportsMacroImageView::macro() const
{
    return std::dynamic_pointer_cast<TSSportsMacro>(representedObject());
}

void TSSportsMacroImageView::setDrawActive(bool active)
{
    m_drawActive = active;
    update();
}

void TSSportsMacroImageView::paintEvent(QPaintEvent* event)
{
    if (!image().isNull()) {
        TSSportsImageView::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.fillRect(bounds, QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    QPainterPath box;
    box.addRoundedRect(bounds.adjusted(2, 2, -2, -2), 8, 8);
    // At rest the box has the same gray as the background, so just its dashed outline stands out;
    // an active drag darkens it to 0.5.
    const float gray = m_drawActive ? 0.5f : 0.7f;
    painter.fillPath(box, QColor::fromRgbF(gray, gray, gray));
    QPen pen(m_lineColor, 2);
    pen.setDashPattern({4.0, 2.0}); // 8 on, 4 off at width 2
    painter.strokePath(box, pen);

    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0.45f, 0.45f, 0.45f, 1));
    const QRectF textRect((bounds.width() - m_textSize.width()) * 0.5, (bounds.height() - m_textSize.height()) * 0.5,
                          m_textSize.width(), m_textSize.height());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextDontClip, m_text);
}

// Takes any drag without asking the delegate, whose validateDrop is consulted on the drop, through
// the base class.
void TSSportsMacroImageView::dragEnterEvent(QDragEnterEvent* event)
{
    setDrawActive(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TSSportsMacroImageView::dragLeaveEvent(QDragLeaveEvent*) { setDrawActive(false); }

void TSSportsMacroImageView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here as well.
    setDrawActive(false);
    TSSportsImageView::dropEvent(event);
}

void TSSportsMacroImageView::mousePressEvent(QMouseEvent* event)
{
    // A click on the picture selects the grid item.
    event->ignore();
}

QMenu* TSSportsMacroImageView::menuForEvent()
{
    auto* menu = new QMenu(QStringLiteral("Menu"));
    const std::shared_ptr<TSSportsMacro> macro = this->macro();
    TSSportsMacroImageViewMenuTarget* target = m_menuTarget;
    const bool folder = macro && macro->directoryPath() && !macro->directoryPath()->isEmpty();
    // A media cue or a non-empty folder counts as content to remove. With neither, or without a
    // macro, the first entry offers live video instead.
    const bool removes = macro && (macro->mediaCue() || folder);
    QAction* first = menu->addAction(TSLocalizedString(removes ? QStringLiteral("TS_REMOVE_MEDIA_CUE")
                                                               : QStringLiteral("TS_LIVE_VIDEO")));
    first->setObjectName(removes ? QStringLiteral("removeMediaContent") : QStringLiteral("addLiveVideo"));
    std::weak_ptr<TSSportsMacro> weak = macro;
    // The menu can outlive the macro, so the action holds it weakly and does nothing once it is
    // gone. The target is a plain pointer taken when the menu is built and must stay valid while
    // the menu is open.
    QObject::connect(first, &QAction::triggered, menu, [target, weak, removes] {
        auto item = weak.lock();
        if (!target || !item)
            return;
        if (removes)
            target->removeMediaContent(item);
        else
            target->addLiveVideo(item);
    });
    QAction* remove = menu->addAction(TSLocalizedString(QStringLiteral("TS_DELETE")));
    remove->setObjectName(QStringLiteral("deleteMacro"));
    QObject::connect(remove, &QAction::triggered, menu, [target, weak] {
        if (auto item = weak.lock(); target && item)
            target->deleteMacro(item);
    });
    return menu;
}

void TSSportsMacroImageView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent();
    // popup returns at once, so the menu can't be deleted here; it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_TSSportsMacroImageView.cpp"
