/*
 * Paints and edits a playlist row that shows a tag's colour dot followed by its name. paint has
 * the base delegate lay down the background, then draws the elided name and, if the index yields a
 * valid colour, the dot. Both places derive from the cell rectangle alone, and the editor is put
 * in textRect too, so the name is edited where it was drawn.
 */
#include "TSTagPlaylistTableCellView.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>

QRectF TSTagPlaylistTableCellView::dotRect(const QRect& cell)
{
    // The inset is the same on all sides, so the dot stays 14 x 14 at other row heights too. For
    // the cell (0, 0, 100, 20) the inset is 3 and the dot is (5, 3, 14, 14).
    const double h = cell.height();
    const double inset = (h - 14) / 2;
    return QRectF(cell.left() + 2, cell.top(), h, h).adjusted(inset, inset, -inset, -inset);
}

QRect TSTagPlaylistTableCellView::textRect(const QRect& cell)
{
    // In a 100 x 20 cell leading is 2 + 20 + 2 = 24, which leaves 100 - 24 - 2 = 74 for the text.
    // A cell narrower than that gives width 0, not a negative one.
    const int leading = 2 + cell.height() + 2;
    return QRect(cell.left() + leading, cell.top(), std::max(0, cell.width() - leading - 2), cell.height());
}

QColor TSTagPlaylistTableCellView::strokeColor(const QColor& tagColor)
{
    QColor c = tagColor.toRgb();
    return QColor::fromRgbF(c.redF() / 2, c.greenF() / 2, c.blueF() / 2, c.alphaF());
}

void TSTagPlaylistTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintBackground(painter, option, index);
    // The matching restore keeps pen, font, brush and antialiasing from leaking into the next
    // cell.
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    painter->setPen(selected ? selectedTextColor(view && view->hasFocus()) : option.palette.text().color());
    painter->setFont(option.font);
    const QRect text = textRect(option.rect);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    const QColor color = index.data(TagColorRole).value<QColor>();
    if (color.isValid()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(color);
        painter->setPen(QPen(strokeColor(color), 1));
        painter->drawEllipse(dotRect(option.rect));
    }
    painter->restore();
}

QWidget* TSTagPlaylistTableCellView::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const
{
    QWidget* editor = TSPlaylistRowDelegate::createEditor(parent, option, index);
    // Another editor type, or null, fails the cast and is returned unchanged.
    if (auto* field = qobject_cast<QLineEdit*>(editor)) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        field->setPalette(palette);
    }
    return editor;
}

void TSTagPlaylistTableCellView::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const
{
    if (editor)
        editor->setGeometry(textRect(option.rect));
}

#include "moc_TSTagPlaylistTableCellView.cpp"
