#pragma once

#include "TSIndexSet.h"
#include "TSSectionedLayoutView.h"
#include "TSUserDefaults.h"

#include <QImage>

// What the media bin's grid asks of its data source beyond the grid's own
// protocol: flat positions of the items in the one section, the selection
// and the triggered position (TSNotFound for none).
class TSMediaBinLayoutViewDataSource : public TSSectionedLayoutViewDatasource {
public:
    virtual qint64 indexOfObject(const TSGridItem& item) const = 0;
    virtual TSIndexSet selectionIndexes() const = 0;
    virtual void setSelectionIndexes(const TSIndexSet& indexes) = 0;
    virtual qint64 triggeredIndex() const = 0;
    virtual void setTriggeredIndex(qint64 index) = 0;
};

// The media bin's thumbnail grid: one tile per media or live-video cue, in
// one unseparated section. A tile has a gradient frame tinted by the cue's
// zone, the thumbnail placed by the element's scale behaviour, alignment and
// flips, the playback-behaviour badge, the transition icon, tag dots, the
// video's duration and a darkened broken-link overlay for a missing file.
// The column setting follows the "TivMediaBinColumns" default (13 - n
// columns).
class TSMediaBinLayoutView : public TSSectionedLayoutView {
    Q_OBJECT
public:
    explicit TSMediaBinLayoutView(QWidget* parent = nullptr);
    ~TSMediaBinLayoutView() override;

    TSMediaBinLayoutViewDataSource* mediaDataSource() const;

    // The bound setting n gives 13 - n columns (n kept within 1 ... 12).
    void setColumns(quint64 setting);
    void awakeFromNib();
    void resize() override;
    using TSSectionedLayoutView::resize;
    QSize sizeHint() const override;

    QPainterPath drawFrameForItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path,
                                        QColor* groupColor) override;
    void drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path) override;
    void drawLabelInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path) override;
    void drawSelectionAndTriggeredStatesInFrame(QPainter& painter, const QPainterPath& path,
                                                const TSIndexPath& indexPath) override;
    void drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context) override;

    // The label as the tile shows it: "[zone] label", the zone alone for an
    // empty label, the label alone without a zone.
    QString displayedLabelAtIndexPath(const TSIndexPath& path) const;
    // The badge square of a tile rectangle, aligned to device pixels.
    static QRectF badgeRectForItemRect(const QRectF& rect);
    static bool showsBadgeForItem(const TSGridItem& item);

    TextAttributes _labelAttrs;
    QImage brokenLinkImage;

private:
    TSObservation m_columnsBinding;
};
