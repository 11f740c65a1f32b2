/*
 * Paints the media bin's grid: a zone-coloured frame, the thumbnail with its marks, and a label
 * naming the zone. The column setting comes from the user defaults and is turned round before it
 * reaches the base. A tile without a cached thumbnail asks for one and repaints when it is ready;
 * making it calls drawing code that may in turn wait for the shared image controller, whose late
 * answer drops the cached image and repaints again.
 */
#include "TSMediaBinLayoutView.h"

#include "TSGeometryFunctions.h"
#include "TSGraphicsContext.h"
#include "TSImageElement.h"
#include "TSImageNamed.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSTaggingController.h"
#include "TSTivImageController.h"
#include "TSUIColor.h"
#include "TSVideoElement.h"
#include "TSZoneController.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

using namespace TSUIColor;

namespace {
const QString columnsKey = QStringLiteral("TivMediaBinColumns");

// Null for other kinds of item, for a cue with no target zone and for a UUID the controller
// doesn't find, so callers must test the result.
std::shared_ptr<TSZoneElement> zoneOfItem(const TSGridItem& item)
{
    QString uuid;
    if (auto media = std::dynamic_pointer_cast<TSMediaCue>(item))
        uuid = media->targetZoneUUID();
    else if (auto live = std::dynamic_pointer_cast<TSLiveVideoCue>(item))
        uuid = live->targetZoneUUID();
    else
        return nullptr;
    if (uuid.isEmpty())
        return nullptr;
    return TSZoneController::sharedController().zoneForUUID(uuid);
}

bool firstMediaBinViewAwoke = false;
} // namespace

TSMediaBinLayoutView::TSMediaBinLayoutView(QWidget* parent) : TSSectionedLayoutView(parent)
{
    setObjectName(QStringLiteral("TSMediaBinLayoutView"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    _labelAttrs.font = bold;
    // The name's strip is as tall as its line, descenders included.
    SLIDE_LABEL_HEIGHT = std::max(SLIDE_LABEL_HEIGHT, std::ceil(QFontMetricsF(bold).height()));
    _labelAttrs.color = QColor::fromRgbF(0.85, 0.85, 0.85, 1);
    _labelAttrs.elide = Qt::ElideRight;
    brokenLinkImage = TSImageNamed(QStringLiteral("brokenLink"));
    setShouldSeparateSections(false);
    setShouldDrawThumbnails(true);
    // Negative stored values become 0 before the unsigned conversion, which would otherwise make
    // them huge.
    m_columnsBinding = TSUserDefaults::standardUserDefaults().observe(
        columnsKey, [this](const QVariant&, const QVariant& value) { setColumns(quint64(std::max<qint64>(value.toLongLong(), 0))); },
        true);
}

TSMediaBinLayoutView::~TSMediaBinLayoutView() = default;

// Null both without a data source and when the source isn't of the media bin's kind.
TSMediaBinLayoutViewDataSource* TSMediaBinLayoutView::mediaDataSource() const
{
    return dynamic_cast<TSMediaBinLayoutViewDataSource*>(dataSource());
}

// The setting works like a tile size: a higher one gives fewer columns. 1 gives 12 columns, 12
// gives 1, anything above 12 counts as 12, and 0 stands for 6, which gives 7.
void TSMediaBinLayoutView::setColumns(quint64 setting)
{
    const quint64 n = std::clamp<quint64>(setting == 0 ? 6 : setting, 1, 12);
    TSSectionedLayoutView::setColumns(13 - n);
}

void TSMediaBinLayoutView::awakeFromNib()
{
    if (firstMediaBinViewAwoke)
        return;
    firstMediaBinViewAwoke = true;
    setBackgroundColor(QColor::fromRgbF(0.1, 0.1, 0.1, 1));
    update();
}

void TSMediaBinLayoutView::resize()
{
    TSSectionedLayoutView::resize();
    updateGeometry();
}

QSize TSMediaBinLayoutView::sizeHint() const
{
    const QScrollArea* scroll = enclosingScrollView();
    const double width = scroll ? scroll->frameGeometry().width() : 0;
    return estimatedSizeWithWidth(width).toSize();
}

QPainterPath TSMediaBinLayoutView::drawFrameForItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path,
                                                          QColor* groupColor)
{
    const TSGridItem item = dataSource() ? dataSource()->itemAtIndexPath(path) : nullptr;
    QColor zone = tsReallyDarkGrayColor();
    if (auto z = zoneOfItem(item))
        zone = z->fillColor();
    // The frame stays opaque even when the zone's fill colour is translucent.
    zone.setAlphaF(1);
    if (groupColor)
        *groupColor = zone;
    QPainterPath frame;
    frame.addRoundedRect(rect, 4, 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Rounds the corners of the gradient; the surrounding save and restore keep this clip from
    // later drawing.
    painter.setClipPath(frame, Qt::IntersectClip);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, tsLightestGrayColor());
    gradient.setColorAt(0.6, blendedColor(tsLightGrayColor(), 0.4, zone));
    gradient.setColorAt(0.8, blendedColor(tsLightGrayColor(), 0.75, zone));
    gradient.setColorAt(1, zone);
    painter.fillRect(rect, gradient);
    painter.restore();
    // Moved in by half a unit, so that the 1-unit pen stays inside the tile. Two corners of radius
    // 4 need 8 units, so smaller outlines are left out.
    const QRectF outline = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    if (outline.width() >= 8 && outline.height() >= 8) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(0.55, 0.55, 0.55, 1), 1));
        painter.drawRoundedRect(outline, 4, 4);
        painter.restore();
    }
    return frame;
}

// Drawing uses this answer twice, to cut the badge's place out of the picture and to draw the
// badge.
bool TSMediaBinLayoutView::showsBadgeForItem(const TSGridItem& item)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
    if (!media)
        return false;
    auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
    if (!element)
        return false;
    // A still shows the badge only for "next"; a video always.
    if (!std::dynamic_pointer_cast<TSVideoElement>(element))
        return element->playbackBehavior() == 2;
    return true;
}

// The badge sticks out 2 units past the tile's right and top edges, and is snapped outwards to
// whole units. For a tile at (10, 20.5) sized 100 × 80, the raw top 18.5 and bottom 36.5 become 18
// and 37, giving (94, 18, 18, 19).
QRectF TSMediaBinLayoutView::badgeRectForItemRect(const QRectF& rect)
{
    const QRectF b(rect.x() + rect.width() - 16, rect.y() - 2, 18, 18);
    const double x = std::floor(b.x());
    const double y = std::floor(b.y());
    const double bottom = std::ceil(b.bottom());
    const double w = std::ceil(b.width());
    return QRectF(x, y, w, bottom - y);
}

// Layers are painted from the bottom up: picture, outline, badge, transition icon, tags, duration
// and last the broken-link veil. The order matters because several of them share the lower
// corners.
void TSMediaBinLayoutView::drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    if (!dataSource())
        return;
    const TSGridItem item = dataSource()->itemAtIndexPath(path);
    // A live video cue shows just its icon, with none of the marks below.
    if (std::dynamic_pointer_cast<TSLiveVideoCue>(item)) {
        const QImage icon = TSImageNamed(QStringLiteral("Tiv6LiveVideoIcon"));
        if (!icon.isNull())
            painter.drawImage(AspectFitRect(icon.size(), rect), icon);
        return;
    }
    auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
    if (!media)
        return;
    auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
    const bool badge = showsBadgeForItem(item);
    const QRectF b = badgeRectForItemRect(rect);
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath outline;
    outline.addRect(rect);
    QPainterPath badgePath;
    if (badge) {
        badgePath.addRoundedRect(b, 4, 4);
        outline.addPath(badgePath);
        QPainterPath clip;
        clip.addRect(rect);
        clip.addPath(badgePath);
        // With the odd-even rule the area where tile and badge overlap counts twice and drops out,
        // so the picture leaves the badge's place free.
        clip.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    const QImage cached = cachedImageForItem(item);
    if (!cached.isNull()) {
        painter.drawImage(rect, cached);
    } else {
        QPointer<TSMediaBinLayoutView> self(this);
        // Grown by 2 units to take in the badge's overhang.
        const QRect dirty = rect.toAlignedRect().adjusted(-2, -2, 2, 2);
        cacheItem(item, true, [self, dirty] {
            if (self)
                self->update(dirty);
        });
    }
    // Replaces the odd-even clip, so the line around the badge can be drawn. The outer half of the
    // 2-unit pen falls outside the tile and is cut off.
    painter.setClipRect(rect);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPath(outline);
    painter.restore();

    if (badge && element) {
        const QImage image = ImageForPlaybackBehavior(quint32(element->playbackBehavior()));
        if (!image.isNull())
            painter.drawImage(b.adjusted(2, 2, -2, -2), image);
    }
    const auto transition = media->transitionObject();
    // Tiles lower than 40 units have no room for this icon or for the duration; a transition type
    // of -1 has no icon.
    if (h >= 40 && transition && transition->transitionType() != -1) {
        const QImage icon = TSImageNamed(TSMediaCueTransitionImageTransformer::imageNameForType(qint32(transition->transitionType())));
        if (!icon.isNull())
            painter.drawImage(QRectF(x + w - 24, y + h - 18, 24, 18), icon);
    }
    const auto tags = media->tags();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Tags run leftwards from the lower right corner in steps of 20/3, about 6.7 units, so the
    // 10-unit dots overlap. A null tag still uses up its step and leaves a gap.
    for (int i = 0; i < tags.size(); ++i) {
        if (!tags[i])
            continue;
        const QColor color = tags[i]->color();
        painter.setBrush(color);
        painter.setPen(QPen(blendedColor(color, 0.5, Qt::black), 1));
        painter.drawEllipse(QRectF(x + w - 12 - i * 20.0 / 3, y + h - 12, 10, 10));
    }
    painter.restore();
    if (auto video = std::dynamic_pointer_cast<TSVideoElement>(element); video && h >= 40) {
        const QString duration = video->durationString();
        if (!duration.isEmpty()) {
            const QFontMetricsF metrics(durationAttrs.font);
            const double tw = metrics.horizontalAdvance(duration);
            const double th = metrics.height();
            // The box is 4 units wider than the text but never wider than the tile: text of 30
            // gives 34, or 28 on a tile 28 wide.
            const QRectF box(x, y + h - th, std::min(tw + 4, w), th);
            painter.fillRect(box, QColor::fromRgbF(0, 0, 0, 0.7));
            drawText(painter, duration, box.adjusted(2, 0, 0, 0), durationAttrs);
        }
    }
    // Painted last, so it dims everything already drawn within the tile. The icon is added only
    // when it is lower than the tile.
    if (element && element->elementSourceNotFound()) {
        painter.fillRect(rect, QColor::fromRgbF(0, 0, 0, 0.6));
        if (!brokenLinkImage.isNull() && brokenLinkImage.height() < h)
            painter.drawImage(CenteredRectForSize(brokenLinkImage.size(), rect), brokenLinkImage);
    }
}

QString TSMediaBinLayoutView::displayedLabelAtIndexPath(const TSIndexPath& path) const
{
    if (!dataSource())
        return QString();
    QString label = dataSource()->labelAtIndexPath(path);
    // Zone "Left" with label "Intro" reads "[Left] Intro"; without a label the zone's name stands
    // alone.
    if (auto zone = zoneOfItem(dataSource()->itemAtIndexPath(path)))
        label = label.isEmpty() ? zone->displayName() : QStringLiteral("[%1] %2").arg(zone->displayName(), label);
    return label;
}

void TSMediaBinLayoutView::drawLabelInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    const QString label = displayedLabelAtIndexPath(path);
    if (label.isEmpty())
        return;
    // A black copy one unit right and down is drawn first, as a shadow that keeps the name
    // readable.
    TextAttributes shadow = _labelAttrs;
    shadow.color = Qt::black;
    drawText(painter, label, rect.translated(1, 1), shadow);
    drawText(painter, label, rect, _labelAttrs);
}

void TSMediaBinLayoutView::drawSelectionAndTriggeredStatesInFrame(QPainter& painter, const QPainterPath& path,
                                                                  const TSIndexPath& indexPath)
{
    TSMediaBinLayoutViewDataSource* source = mediaDataSource();
    if (!source)
        return;
    QColor color;
    // Triggered wins over selected when an item is both. Only the item index is compared; the
    // section plays no part.
    if (indexPath.item == source->triggeredIndex())
        color = tsHighlightColor();
    else if (source->selectionIndexes().contains(qsizetype(indexPath.item)))
        color = isFirstResponder() ? tsSelectedColor() : lightestKeyColor(tsSelectedColor());
    if (!color.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the frame's path, so 2 of its 4 units fall on either side.
    painter.setPen(QPen(color, 4));
    painter.drawPath(path);
    painter.restore();
}

void TSMediaBinLayoutView::drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect, TSGraphicsContext& context)
{
    auto media = std::dynamic_pointer_cast<TSMediaCue>(item);
    if (!media)
        return;
    TSTivImageController& images = TSTivImageController::sharedImageController();
    // An image already held under the cue's UUID is used first; otherwise one is requested, which
    // may be returned at once or arrive through the callback.
    QImage image = images.imageForUUID(media->UUID());
    if (image.isNull()) {
        QPointer<TSMediaBinLayoutView> self(this);
        // The pending request must not keep a removed cue alive, so the callback holds it weakly
        // and does nothing once the cue or the view is gone.
        std::weak_ptr<TSMediaCue> weakCue = media;
        image = images.imageWithSizeForCue(QSizeF(), media, [self, weakCue](const QImage& arrived) {
            auto cue = weakCue.lock();
            if (!self || !cue || arrived.isNull())
                return;
            // The cached thumbnail was made without the picture, so it has to go before the
            // repaint.
            self->removeCachedImageForItem(cue);
            self->update();
        });
        if (image.isNull())
            return;
    }
    auto element = std::dynamic_pointer_cast<TSImageElement>(media->element());
    const qint32 scale = element ? element->scaleBehavior() : 0;
    // For a 200 × 100 picture in a 100 × 100 tile, 0 gives 100 × 50, 1 gives 200 × 100, and any
    // other value stretches it to 100 × 100.
    QRectF target = scale == 0 ? AspectFitRect(image.size(), rect) : scale == 1 ? AspectFillRect(image.size(), rect) : rect;
    target = AlignRectInRect(int(media->alignment()), target, rect);
    // Mirrored in place, so that the placement keeps the picture's proportions.
    if (element && (element->isFlippedHorizontally() || element->isFlippedVertically()))
        image = image.mirrored(element->isFlippedHorizontally(), element->isFlippedVertically());
    QPainter* painter = context.painter();
    if (!painter)
        return;
    painter->save();
    // A filling picture can be larger than the tile, so the excess is cut here.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawImage(target, image);
    painter->restore();
}

#include "moc_TSMediaBinLayoutView.cpp"
