#pragma once

#include "TSSectionedLayoutView.h"

class TSDisplaySlide;

// A grid of slide tiles: over each thumbnail a thin frame, the background
// video's duration, the hot-key badge, the transition icon and a strip of
// icons (background media, chord chart, cues); in list mode also the
// label, text and notes beside the thumbnail.
class TSSectionedSlideLayoutView : public TSSectionedLayoutView {
    Q_OBJECT
public:
    explicit TSSectionedSlideLayoutView(QWidget* parent = nullptr);

    TextAttributes attrs;
    TextAttributes attrsForNotes;

    void drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path) override;
    QRectF drawCueIconsForSlide(QPainter* painter, const std::shared_ptr<TSDisplaySlide>& slide, const QRectF& rect,
                                const std::optional<TSIndexPath>& path);
    // cueIndex < 0 draws and returns the strip region (zero when no cell was
    // used); cueIndex >= 0 draws nothing and returns that cue's cell.
    QRectF drawCueIconsForSlide(QPainter* painter, const std::shared_ptr<TSDisplaySlide>& slide, const QRectF& rect,
                                qint64 cueIndex, const std::optional<TSIndexPath>& path);
    QRectF rectForCueAtIndex(qint64 index, const std::shared_ptr<TSDisplaySlide>& slide, const QRectF& rect);
    void drawHotKey(QPainter& painter, const QString& key, const QRectF& rect);
    // The badge text of the hot-key rule: the group's key on its first slide
    // (first appearance of the group only), else the slide's own; empty for
    // none.
    QString hotKeyForSlide(const std::shared_ptr<TSDisplaySlide>& slide, const std::optional<TSIndexPath>& path) const;
};
