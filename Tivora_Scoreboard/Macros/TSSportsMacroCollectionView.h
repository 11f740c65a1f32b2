#pragma once

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include "TSIndexSet.h"

class MacroEditorCollectionViewItem;
class QMimeData;
class TSSportsMacroCollectionView;

// The macro editor as its grid sees it.
class TSSportsMacroCollectionViewDelegate {
public:
    virtual ~TSSportsMacroCollectionViewDelegate() = default;
    virtual qint64 numberOfItems(TSSportsMacroCollectionView* view) = 0;
    // Fills a new item for the index.
    virtual void configureItem(TSSportsMacroCollectionView* view, MacroEditorCollectionViewItem* item, qint64 index) = 0;
    virtual void selectionDidChange(TSSportsMacroCollectionView* view, const TSIndexSet& selection) = 0;
    // The Delete key.
    virtual void deleteItems(TSSportsMacroCollectionView* view) = 0;
    // Dragging items within the grid.
    virtual bool canDragItems(TSSportsMacroCollectionView* view, const TSIndexSet& indexes) = 0;
    virtual QMimeData* pasteboardWriterForItem(TSSportsMacroCollectionView* view, qint64 index) = 0;
    virtual void draggingSessionWillBegin(TSSportsMacroCollectionView* view, const TSIndexSet& indexes) = 0;
    virtual void draggingSessionEnded(TSSportsMacroCollectionView* view) = 0;
    // The drop position is always on an item. Qt::IgnoreAction refuses.
    virtual Qt::DropAction validateDrop(TSSportsMacroCollectionView* view, const QMimeData* data, qint64 proposedIndex) = 0;
    virtual bool acceptDrop(TSSportsMacroCollectionView* view, const QMimeData* data, qint64 index) = 0;
};

// The macro editor's grid: one section of items in rows that wrap at the
// view's width. Items are selected by clicking (Ctrl or Shift adds), dragged
// to reorder, and deleted with the Delete key.
class TSSportsMacroCollectionView : public QWidget {
    Q_OBJECT
public:
    explicit TSSportsMacroCollectionView(QWidget* parent = nullptr);
    ~TSSportsMacroCollectionView() override;

    void setDelegate(TSSportsMacroCollectionViewDelegate* delegate) { m_delegate = delegate; }
    TSSportsMacroCollectionViewDelegate* delegate() const { return m_delegate; }

    // Flow layout metrics.
    void setItemSize(const QSizeF& size);
    QSizeF itemSize() const { return m_itemSize; }
    void setSectionInset(double inset);
    void setMinimumInteritemSpacing(double spacing);
    void setMinimumLineSpacing(double spacing);
    void registerForDraggedTypes(const QStringList& types) { m_draggedTypes = types; }
    QStringList registeredDraggedTypes() const { return m_draggedTypes; }

    // Rebuilds every item from the delegate; the selection is kept where it fits.
    void reloadData();
    void reloadItems(const TSIndexSet& indexes);
    void insertItems(const TSIndexSet& indexes);
    void deleteItems(const TSIndexSet& indexes);
    // Moves an item in the display only.
    void moveItem(qint64 from, qint64 to);

    qint64 numberOfItems() const { return m_items.size(); }
    MacroEditorCollectionViewItem* itemAtIndex(qint64 index) const;
    qint64 indexOfItem(const MacroEditorCollectionViewItem* item) const;
    QRectF frameForItem(qint64 index) const;
    qint64 indexAt(const QPointF& point) const;

    TSIndexSet selectionIndexes() const { return m_selection; }
    // Selects and tells the delegate.
    void selectItems(const TSIndexSet& indexes, bool scrollToTop = false);
    void setSelectionIndexes(const TSIndexSet& indexes);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int columnsForWidth(double width) const;
    void layoutItems();
    void updateSelectionDisplay();
    bool acceptsData(const QMimeData* data) const;
    // The nearest item to a point, for drops between items.
    qint64 proposedIndexAt(const QPointF& point) const;

    TSSportsMacroCollectionViewDelegate* m_delegate = nullptr;
    QList<MacroEditorCollectionViewItem*> m_items;
    TSIndexSet m_selection;
    QSizeF m_itemSize = QSizeF(136, 126);
    double m_sectionInset = 20;
    double m_interitemSpacing = 8;
    double m_lineSpacing = 8;
    QStringList m_draggedTypes;
    QPointF m_pressPoint;
    qint64 m_pressIndex = -1;
};
