#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

#include "TSTableView.h"
#include "TSTextFields.h"

class TivMediaBinController;

// The media bin's list: one row per displayed item. Up and Down go to the
// bin, Delete and Forward Delete delete the selected rows, Shift+Ctrl click
// extends the selection from the last selected row to the clicked one; the
// triggered row is drawn with the active gradient. No grid lines. While it
// has the focus, Undo and Redo act on the bin's undo manager.
class TSMediaBinLayoutTableView : public TSTableView {
    Q_OBJECT
public:
    explicit TSMediaBinLayoutTableView(TivMediaBinController* bin, QWidget* parent = nullptr);
    TivMediaBinController* dataSource() const { return m_bin; }
    // The row views' "active" state: the row of the triggered item.
    bool isRowActive(int row) const;
    void setActiveRow(int row);
    int activeRow() const { return m_activeRow; }
    int selectedRow() const;
    TSUndoManager* responderUndoManager() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<TivMediaBinController> m_bin;
    int m_activeRow = -1;
};

// Draws a row of the list: the active gradient under the triggered row, the
// selected gradient under selected ones.
class TSMediaBinTableRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TSMediaBinTableRowDelegate(TSMediaBinLayoutTableView* table);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TSMediaBinLayoutTableView* m_table;
};

// The media bin's playlist outline: Delete and Forward Delete delete the
// selected playlists, Up and Down step through the rows (wrapping); drags
// and drops go to the library's outline rules.
class TSMediaBinOutlineView : public TSPlaylistOutlineView {
    Q_OBJECT
public:
    explicit TSMediaBinOutlineView(TivMediaBinController* bin, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<TivMediaBinController> m_bin;
};
