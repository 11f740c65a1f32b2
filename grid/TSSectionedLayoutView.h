#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

#include "TSSectionedLayoutViewProtocols.h"
#include "TSUndoResponder.h"

class QScrollArea;
class TSGraphicsContext;

// A grid of item thumbnails in rows and columns, optionally split into
// titled sections. It owns no items: a data source answers for them and
// owns the selection, a trigger delegate puts items up. One thumbnail per
// item is cached by the item's UUID; the cache is filled off the paint in
// queued tasks on the main thread, one at a time in submission order, so
// that painting only draws cached images. Flipped coordinates (y down).
//
// While it has the focus, Undo and Redo of its window act on its data
// source's undo manager (the media bin's playlist, the shown document).
class TSSectionedLayoutView : public QWidget, public TSUndoResponder {
    Q_OBJECT
public:
    explicit TSSectionedLayoutView(QWidget* parent = nullptr);
    ~TSSectionedLayoutView() override;

    // Layout metrics, read by subclasses; a subclass with metrics of its
    // own sets them in its constructor.
    double ALIGNMENTINSET = 20;
    double TABLEALIGNMENTINSET = 0;
    double FONTSIZE = 12;
    double SLIDE_CONTENTS_INSET_H = 5;
    double SLIDE_CONTENTS_INSET_V = 2;
    double SLIDE_LABEL_HEIGHT = 16;
    double GUTTER = 12;
    double TABLEGUTTER = TABLEALIGNMENTINSET;
    double SECTION_SPACING = GUTTER;
    double MINTABLEROWHEIGHT = 36;
    static constexpr double kHeaderHeight = 24;

    // Text attributes (fonts and colours) of headers, labels and durations.
    struct TextAttributes {
        QFont font;
        QColor color;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
        Qt::TextElideMode elide = Qt::ElideRight;
    };
    TextAttributes sectionHeaderAttrs;
    TextAttributes labelAttrs;
    TextAttributes labelTableAttrs;
    TextAttributes _badgeAttrs;
    TextAttributes durationAttrs;

    // Properties.
    TSSectionedLayoutViewDatasource* dataSource() const { return m_dataSource; }
    // The same object again does nothing. A data source that is also a
    // trigger delegate becomes the delegate when the delegate was the
    // previous data source. Queues every thumbnail.
    void setDataSource(TSSectionedLayoutViewDatasource* dataSource);
    TSSectionedLayoutViewTriggerDelegate* triggerDelegate() const { return m_triggerDelegate; }
    void setTriggerDelegate(TSSectionedLayoutViewTriggerDelegate* delegate) { m_triggerDelegate = delegate; }
    // 1 in list mode; setColumns ignores 0 and resizes on a change.
    quint64 columns() const { return m_displayViewType == 1 ? 1 : m_columns; }
    quint64 storedColumns() const { return m_columns; }
    void setColumns(quint64 columns);
    bool shouldDrawThumbnails() const { return m_shouldDrawThumbnails; }
    void setShouldDrawThumbnails(bool on) { m_shouldDrawThumbnails = on; }
    bool shouldSeparateSections() const { return m_shouldSeparateSections; }
    void setShouldSeparateSections(bool on) { m_shouldSeparateSections = on; }
    bool outlinesSectionsDuringDrag() const { return m_outlinesSectionsDuringDrag; }
    void setOutlinesSectionsDuringDrag(bool on) { m_outlinesSectionsDuringDrag = on; }
    // 0 grid, 1 list.
    quint64 displayViewType() const { return m_displayViewType; }
    void setDisplayViewType(quint64 type) { m_displayViewType = type; }
    quint64 targetDropFineTune() const { return m_targetDropFineTune; }
    void setTargetDropFineTune(quint64 value);
    QRectF dropInsertionRect() const { return m_dropInsertionRect; }
    void setDropInsertionRect(const QRectF& rect);
    QRectF dropOnRect() const { return m_dropOnRect; }
    void setDropOnRect(const QRectF& rect) { m_dropOnRect = rect; }
    std::optional<TSIndexPath> clickedIndexPath() const { return m_clickedIndexPath; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    double itemGutter() const { return m_displayViewType == 1 ? TABLEGUTTER : GUTTER; }
    double horizontalAlignmentInset() const { return m_displayViewType == 1 ? TABLEALIGNMENTINSET : ALIGNMENTINSET; }
    double cachedWidth() const { return width(); }
    std::optional<TSIndexPath> mouseDownIndexPath() const { return _mouseDownIP; }
    std::optional<TSIndexPath> activeIndexPath() const { return m_activeIP; }
    std::optional<TSIndexPath> targetDropIndexPath() const { return m_targetDropIP; }
    quint64 targetDropOperation() const { return m_targetDropOperation; }

    void selectAll();
    void deselectAll();

    // Geometry.
    virtual QSizeF itemSizeWithWidth(double width) const;
    QSizeF itemSize() const;
    virtual double _heightOfItems(qint64 count, double itemHeight) const;
    virtual double heightForSection(qint64 section, qint64 count, double itemHeight) const;
    virtual QSizeF estimatedSizeWithWidth(double width) const;
    virtual qint64 rowForIndex(qint64 index) const;
    virtual double verticalOriginOfRow(qint64 row, const QRectF& sectionRect, qint64 section, double itemHeight) const;
    virtual double horizontalOriginOfItemAtIndex(qint64 index, const QRectF& sectionRect, double itemWidth) const;
    virtual QRectF rectForSection(qint64 section, qint64 totalSections) const;
    virtual QRectF rectForSectionHeaderInSectionBounds(const QRectF& sectionRect) const;
    virtual QRectF rectForItemAtIndex(qint64 index, qint64 section) const;
    QRectF rectForItemAtIndexPath(const std::optional<TSIndexPath>& path) const;
    virtual QRectF rectForCellAtIndex(qint64 index) const;
    virtual qint64 rowAtPoint(const QPointF& point, const QRectF& sectionRect, const QSizeF& size) const;
    virtual qint64 columnAtPoint(const QPointF& point) const;
    virtual qint64 sectionAtPoint(const QPointF& point, QRectF* boundingRect, const QSizeF& size) const;
    virtual std::optional<TSIndexPath> indexPathForItemAtPoint(const QPointF& point) const;
    virtual QRectF rectForItemAtPoint(const QPointF& point) const;
    bool isMouseInsideItemAtPoint(const QPointF& point) const;
    std::optional<TSIndexPath> targetForDropAtPoint(const QPointF& point) const { return indexPathForItemAtPoint(point); }
    qint64 overallIndexForItemAtIndexPath(const TSIndexPath& path) const;
    std::optional<TSIndexPath> indexPathSansSeparationForItemAtOverallIndex(qint64 overall) const;
    qint64 _overallIndexForIndexPath(const TSIndexPath& path) const;
    bool isSectionTitled(qint64 section) const;
    // Re-lays out: re-renders the thumbnails when the view grows, else
    // redisplays. Nothing without a parent or while nothing is visible.
    virtual void resize();
    using QWidget::resize;
    // The enclosing scroll area, or null.
    QScrollArea* enclosingScrollView() const;

    // Drawing operations, in the order paintEvent uses them.
    virtual void drawSectionHeaderInRect(QPainter& painter, const QRectF& rect, qint64 section);
    virtual void drawItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path, bool highlight);
    virtual QPainterPath drawFrameForItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path,
                                                QColor* groupColor);
    virtual void _drawStateInPath(QPainter& painter, const QPainterPath& path, const TSIndexPath& indexPath);
    virtual void drawSelectionAndTriggeredStatesInFrame(QPainter& painter, const QPainterPath& path,
                                                        const TSIndexPath& indexPath);
    virtual void drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path);
    virtual void drawLabelInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path);
    virtual void drawInsertionPoint(QPainter& painter);
    // Text in a rectangle with the attributes (elided to fit).
    static void drawText(QPainter& painter, const QString& text, const QRectF& rect, const TextAttributes& attrs);

    // Thumbnails.
    virtual bool canDrawRepresentingItem(const TSGridItem& item) const;
    virtual void drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context);
    // Deferred: queued, the completion after it; else now.
    void cacheItem(const TSGridItem& item, bool defer, std::function<void()> completion);
    virtual void _doCacheItem(const TSGridItem& item);
    // Null or empty: every item. The completion after the last.
    void _cacheSlideForItems(const QList<TSGridItem>& items, std::function<void()> completion);
    // Re-renders every thumbnail (entries are overwritten, never removed).
    void invalidateCache();
    void _removeCache();
    QImage cachedImageForItem(const TSGridItem& item) const;
    void removeCachedImageForItem(const TSGridItem& item);
    qsizetype cachedImageCount() const;
    // Marks the items' rectangles (9 points taller, 2 points grown) that are
    // visible for redisplay; an empty list redisplays everything.
    void displayInRectForIndexPaths(const QList<TSIndexPath>& paths);
    void displayInRectForIndexPaths(const QList<TSIndexPath>& paths, const QList<TSGridItem>& invalidatingItems);
    // Work queued for thumbnails and not yet run.
    int pendingCacheTasks() const { return m_pendingTasks; }

    // The UUID of an item (the cache key); empty when it has none.
    static QString uuidOfItem(const TSGridItem& item);
    // The item as the renderers take it.
    static QVariant dataObjectForItem(const TSGridItem& item);
    // The thumbnail hints: 2 (no background media) while Option is held and
    // the general setting does not suppress video start, else 0.
    static qint64 thumbnailHints();

    // Drop fine-tuning for a point near an item rectangle: sets the
    // insertion rectangle and the fine-tune value (1 before, 2 slightly
    // before, 3 slightly after, 4 after).
    void fineTuneDropAtPoint(const QPointF& point, const QRectF& itemRect, bool targetOutOfRange);
    QRectF tempBefore() const { return m_tempBefore; }
    QRectF tempAfter() const { return m_tempAfter; }
    QRectF tempSlightBefore() const { return m_tempSlightBefore; }
    QRectF tempSlightAfter() const { return m_tempSlightAfter; }

    // Edit commands, forwarded to the data source.
    void delete_();
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    TSUndoManager* undoManager() const;
    TSUndoManager* responderUndoManager() const override;

signals:
    void didPaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Sizes the view to the width of the enclosing scroll area's viewport and
    // the estimated height for it.
    void fitToEnclosingScrollView();
    void startDrag(QMouseEvent* event);
    void _clearDropRects();
    void _ensureSelectionIsCleared();
    // After a drag that started here ends.
    virtual void draggingEnded();
    bool isFirstResponder() const;
    void updateRect(const QRectF& rect);

    QWidget* selectionView = nullptr;
    std::optional<TSIndexPath> _mouseDownIP;
    std::optional<TSIndexPath> m_activeIP;
    std::optional<TSIndexPath> m_targetDropIP;
    QPointF lastDragPoint;
    QPointF lastClickPoint;
    quint64 m_targetDropOperation = 0;
    bool dragSourceIsLocal = false;
    QRectF m_tempBefore, m_tempAfter, m_tempSlightBefore, m_tempSlightAfter;
    QRectF _dragMarginRect;
    bool m_hasGesture = false;

private:
    void installScrollWatcher();
    qint64 countInSection(qint64 section) const;
    qint64 totalItemCount() const;

    mutable QMutex m_slideCacheLock;
    QHash<QString, QImage> m_slideCache;
    QHash<QString, QImage> m_frameImages;
    QSet<QString> m_deferredUUIDs;
    int m_pendingTasks = 0;
    quint64 m_cacheGeneration = 0;
    QColor m_backgroundColor;
    double m_cachedWidth = 0;
    bool m_shouldDrawThumbnails = true;
    bool m_shouldSeparateSections = false;
    bool m_outlinesSectionsDuringDrag = false;
    quint64 m_columns = 7;
    TSSectionedLayoutViewDatasource* m_dataSource = nullptr;
    TSSectionedLayoutViewTriggerDelegate* m_triggerDelegate = nullptr;
    quint64 m_displayViewType = 0;
    quint64 m_targetDropFineTune = 0;
    std::optional<TSIndexPath> m_clickedIndexPath;
    QRectF m_dropInsertionRect;
    QRectF m_dropOnRect;
    // The watched viewport, as a plain object: it is compared while it or
    // its scroll area is being destroyed.
    QPointer<QObject> m_watchedViewport;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
