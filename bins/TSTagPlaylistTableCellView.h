#pragma once

#include "TSRowViews.h"

// The playlist outline's cell of a tag playlist: drawn as a table cell,
// with the tag's colour dot beside the node's name. The dot is 14 x 14 in
// the cell's leading square, filled with the tag's colour and stroked with
// that colour half-way to black. The name is edited in black.
class TSTagPlaylistTableCellView : public TSPlaylistRowDelegate {
    Q_OBJECT
public:
    // The row's tag colour; rows without it are not tag rows.
    static constexpr int TagColorRole = Qt::UserRole + 43;

    using TSPlaylistRowDelegate::TSPlaylistRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The dot of a cell: the square (2, 0, h, h) shrunk by (h - 14) / 2 on
    // every side.
    static QRectF dotRect(const QRect& cell);
    // Where the name is drawn and edited: after the dot's square.
    static QRect textRect(const QRect& cell);
    static QColor strokeColor(const QColor& tagColor);
};
