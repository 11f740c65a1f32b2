/*
 * Adds slide-specific drawing and thumbnail handling to the sectioned slide grid, plus a variant
 * that fills its scroll area. Tiles and labels are painted by the base, with build steps and the
 * veil laid over a tile and the highlight colour laid under a label. Thumbnails go through the
 * shared layout renderers; when a slide can't be drawn yet, an image of its background video is
 * requested first and the slide's cached image is dropped on arrival, so that it can be made anew.
 * The module variant raises its height to that of the viewport.
 */
#include "TSDocumentLayoutView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSGraphicsContext.h"
#include "TSLayoutRenderer.h"
#include "TSMediaCue.h"
#include "TSTivImageController.h"
#include "TSUIColor.h"
#include "TSVideoElement.h"

using namespace TSUIColor;

TSDocumentLayoutView::TSDocumentLayoutView(QWidget* parent) : TSSectionedSlideLayoutView(parent)
{
    multiClickAttrs.font = attrs.font;
    multiClickAttrs.font.setBold(false);
    multiClickAttrs.font.setPixelSize(int(11));
    multiClickAttrs.alignment = Qt::AlignHCenter | Qt::AlignTop;
}

void TSDocumentLayoutView::drawItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path,
                                          bool highlight)
{
    TSSectionedSlideLayoutView::drawItemInRect(painter, rect, path, highlight);
    // Tiles under 8 units a side get neither steps nor veil.
    if (rect.width() < 8 || rect.height() < 8 || !dataSource())
        return;
    const auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(dataSource()->itemAtIndexPath(path));
    if (!slide)
        return;
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    painter.save();
    if (displayViewType() == 0 && slide->maxClickCount() > 1) {
        // The first click shows the slide itself, so it isn't counted as a step: with
        // maxClickCount 4 and clickCount 2 there are 3 dots, of which 1 is done.
        const qint64 n = slide->maxClickCount() - 1;
        const qint64 done = slide->clickCount() > 0 ? slide->clickCount() - 1 : 0;
        const bool triggered = triggerDelegate() && triggerDelegate()->triggeredIndexPath() == std::optional(path);
        const bool selected = dataSource()->selectedIndexPaths().contains(path);
        const QColor stroke = selected ? QColor(Qt::blue) : triggered ? tsHighlightColor() : tsDarkestGrayColor();
        painter.setPen(QPen(stroke, 1));
        // Each dot takes 14 units. A tile 100 wide holds 7 dots (98); 8 would need 112, so the
        // pill with its text is drawn instead.
        if (double(n) * 14 > w) {
            const QRectF pill(x + w / 2 - 30, y + h - 2, 60, 12);
            QPainterPath path;
            path.addRoundedRect(pill, 6, 6);
            painter.setBrush(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
            painter.drawPath(path);
            // A slide that isn't triggered reads 0, whatever its own click count says.
            const QString text = QStringLiteral("%1 of %2").arg(triggered ? done : 0).arg(n);
            TextAttributes a = multiClickAttrs;
            // The black copy goes first, one unit right of and below the light one, as its shadow.
            a.color = Qt::black;
            drawText(painter, text, QRectF(pill.x() + 2, pill.y(), 60, FONTSIZE + 4), a);
            a.color = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);
            drawText(painter, text, QRectF(pill.x() + 1, pill.y() - 1, 60, FONTSIZE + 4), a);
        } else {
            for (qint64 i = 0; i < n; ++i) {
                // The row is centred and hangs 10 units below the tile. With 3 dots on a tile 100
                // wide, they start at 29, 43 and 57 from its left edge.
                const QRectF dot(x + w / 2 - double(n) * 7 + double(i) * 14, y + h - 2, 12, 12);
                painter.setBrush(triggered && i < done ? QColor(Qt::green) : QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
                painter.drawEllipse(dot);
            }
        }
    }
    // Comes after the dots, so the veil also covers the part of them inside the tile.
    if (!slide->isEnabled()) {
        QPainterPath veil;
        veil.addRoundedRect(rect, 4, 4);
        painter.fillPath(veil, QColor::fromRgbF(0.4, 0.4, 0.4, 0.8));
    }
    painter.restore();
}

void TSDocumentLayoutView::drawLabelInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    if (dataSource())
        if (const auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(dataSource()->itemAtIndexPath(path))) {
            const QColor color = slide->highlightColor();
            if (color.isValid() && color.alpha() > 0) {
                // Filled before the base call, so that the label's text ends up on top.
                QPainterPath back;
                back.addRoundedRect(QRectF(rect.x() - 4, rect.y(), rect.width() + 4, rect.height() - 1), 4, 4);
                painter.fillPath(back, color);
            }
        }
    TSSectionedSlideLayoutView::drawLabelInRect(painter, rect, path);
}

bool TSDocumentLayoutView::canDrawRepresentingItem(const TSGridItem& item) const
{
    const QVariant object = dataObjectForItem(item);
    TSLayoutRenderer* renderer = TSDisplaySlideRenderer::sharedRenderer();
    return renderer && renderer->canDrawDataObject(object, QRectF(), 0);
}

void TSDocumentLayoutView::_doCacheItem(const TSGridItem& item)
{
    if (canDrawRepresentingItem(item)) {
        TSSectionedSlideLayoutView::_doCacheItem(item);
        return;
    }
    // A slide the renderer cannot draw yet: its background media's
    // thumbnail is made first, and the tile is rebuilt once it exists.
    const auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(item);
    // Slides without a background video stop here and get no cached image from this call.
    const auto cue = slide ? slide->backgroundMediaCue() : nullptr;
    const auto video = cue ? std::dynamic_pointer_cast<TSVideoElement>(cue->element()) : nullptr;
    if (!video)
        return;
    // The view may be gone when the image arrives, hence the guarded pointer; the captured item
    // keeps the slide alive until then.
    QPointer<TSDocumentLayoutView> self(this);
    TSTivImageController::sharedImageController().imageWithSizeForVideoElement(
        QSizeF(), video.get(), [self, item](const QImage&) {
            if (self)
                self->removeCachedImageForItem(item);
        });
}

qint64 TSDocumentLayoutView::documentThumbnailHints() const
{
    if (m_displayType == 3)
        return 4;
    return thumbnailHints();
}

void TSDocumentLayoutView::drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect,
                                                     TSGraphicsContext& context)
{
    // The renderer is picked by the kind of data object; with none for it, nothing is drawn.
    const QVariant object = dataObjectForItem(item);
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object))
        renderer->drawDataObject(object, context, this, rect, documentThumbnailHints());
}

void TSDocumentLayoutView::mousePressEvent(QMouseEvent* event)
{
    // Focus moves first, so the base handles the press with this grid's controller already asked
    // to take focus.
    if (triggerDelegate())
        triggerDelegate()->makeFocusedViewController();
    TSSectionedSlideLayoutView::mousePressEvent(event);
}

// ---------------------------------------------------------------- module view

TSModuleLayoutView::TSModuleLayoutView(QWidget* parent) : TSDocumentLayoutView(parent) {}

QSizeF TSModuleLayoutView::estimatedSizeWithWidth(double width) const
{
    QSizeF size = TSDocumentLayoutView::estimatedSizeWithWidth(width);
    const QScrollArea* scroll = enclosingScrollView();
    const double minimum = scroll ? scroll->viewport()->height() : 0;
    // Contents 300 tall in a viewport of 500 give 500; contents of 800 stay at 800. Without a
    // scroll area the contents alone decide.
    size.setHeight(std::max(size.height(), minimum));
    return size;
}

void TSModuleLayoutView::resize()
{
    if (!parentWidget())
        return;
    TSDocumentLayoutView::resize();
    fitToEnclosingScrollView();
    // The size hint depends on the viewport, so layouts are told to ask for it again.
    updateGeometry();
}

QSize TSModuleLayoutView::sizeHint() const
{
    const QScrollArea* scroll = enclosingScrollView();
    return estimatedSizeWithWidth(scroll ? scroll->viewport()->width() : 0).toSize();
}

#include "moc_TSDocumentLayoutView.cpp"
