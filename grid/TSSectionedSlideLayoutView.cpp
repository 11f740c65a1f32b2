/*
 * Draws what lies over and beside a slide's thumbnail once the base class has painted the tile.
 * drawItemContentsInRect runs for each tile: frame, video duration and icon strip, then in list
 * mode (displayViewType 1) the hot key, slide transition, label, text and notes. The strip comes
 * from one layout walk, drawCueIconsForSlide, which both paints the icons and measures them. Its
 * returned region tells the list mode how much width is left for the label and text, and
 * rectForCueAtIndex uses the same walk without a painter to find one cue's cell.
 */
#include "TSSectionedSlideLayoutView.h"

#include <QFileIconProvider>
#include <QPainter>

#include <cmath>

#include "TSCue.h"
#include "TSDisplaySlide.h"
#include "TSImageNamed.h"
#include "TSImageTransformers.h"
#include "TSMediaCue.h"
#include "TSMediaCueTransitionImageTransformer.h"
#include "TSShapeElement.h"
#include "TSSlideGrouping.h"
#include "TSSlideTimerCue.h"
#include "TSTransition.h"
#include "TSVideoElement.h"

namespace {

// A type without a picture gives a null image, because QVariant::value returns a default QImage
// when it holds none. drawImage then skips it.
QImage transitionImage(qint64 type)
{
    TSTransitionImageTransformer transformer;
    return transformer.transformedValue(QVariant::fromValue(type)).value<QImage>();
}

QImage mediaTransitionImage(qint64 type)
{
    TSMediaCueTransitionImageTransformer transformer;
    return transformer.transformedValue(QVariant::fromValue(type)).value<QImage>();
}

void drawImage(QPainter* painter, const QRectF& rect, const QImage& image)
{
    if (painter && !image.isNull())
        painter->drawImage(rect, image);
}

} // namespace

TSSectionedSlideLayoutView::TSSectionedSlideLayoutView(QWidget* parent) : TSSectionedLayoutView(parent)
{
    // The base constructor has already run, so labelTableAttrs can be copied from here. Notes take
    // the finished attrs and differ in weight alone.
    attrs.font = labelTableAttrs.font;
    attrs.font.setBold(false);
    attrs.font.setPixelSize(int(FONTSIZE));
    attrs.color = Qt::black;
    attrsForNotes = attrs;
    attrsForNotes.font.setBold(true);
}

void TSSectionedSlideLayoutView::drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    // The base class paints first; the frame, duration and icons below must land on top of it.
    TSSectionedLayoutView::drawItemContentsInRect(painter, rect, path);
    // The thin frame: four one-point bands (no stroker on every repaint).
    const QRectF r = rect;
    painter.fillRect(QRectF(r.x(), r.y(), r.width(), 1), Qt::black);
    // QRectF::bottom() is y + height, so the band lies inside the tile: y 10 and height 90 give a
    // band from 99 to 100.
    painter.fillRect(QRectF(r.x(), r.bottom() - 1, r.width(), 1), Qt::black);
    painter.fillRect(QRectF(r.x(), r.y(), 1, r.height()), Qt::black);
    painter.fillRect(QRectF(r.right() - 1, r.y(), 1, r.height()), Qt::black);

    // An item that is not a slide keeps the base drawing and the frame and gets nothing more.
    const auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(dataSource()->itemAtIndexPath(path));
    if (!slide)
        return;
    QString duration;
    if (const auto cue = slide->backgroundMediaCue())
        if (std::dynamic_pointer_cast<TSVideoElement>(cue->element()))
            duration = cue->element()->durationString();
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (displayViewType() == 0 && !duration.isEmpty()) {
        // The band hugs the bottom left corner and is at most 80 wide; a tile of width 60 gets a
        // band of 60.
        const QRectF box(x, y + h - 14, std::min(w, 80.0), 14);
        painter.fillRect(box, QColor::fromRgbF(0, 0, 0, 0.7));
        drawText(painter, duration, box.translated(0, 1), durationAttrs);
    }
    // Drawn in both modes, but the returned width matters to the list mode alone. It is zero when
    // the slide has no icons, which leaves the text the full width.
    const QRectF strip = drawCueIconsForSlide(&painter, slide, rect, path);
    if (displayViewType() != 1)
        return;
    const double I = SLIDE_CONTENTS_INSET_V;
    // In list mode the strip omits the hot key and the slide's transition, so they are drawn on
    // the thumbnail here.
    drawHotKey(painter, hotKeyForSlide(slide, path), QRectF(x + I, y + I, 18, 18));
    if (const auto transition = slide->transitionObject(); transition && transition->transitionType() != -1)
        drawImage(&painter, QRectF(x + w - 24, y + h - 18, 24, 18), transitionImage(transition->transitionType()));
    QString label = dataSource()->labelAtIndexPath(path);
    if (!duration.isEmpty())
        label = QStringLiteral("%1, %2").arg(label, duration);
    const double X = x + w + 2 * SLIDE_CONTENTS_INSET_H;
    const double W = width() - X - strip.width();
    // Without a label the line height is zero and the text starts level with the top of the
    // thumbnail.
    const double LH = label.isEmpty() ? 0 : FONTSIZE + SLIDE_CONTENTS_INSET_H;
    drawText(painter, label, QRectF(X, y, W, LH), labelTableAttrs);
    const QString notes = dataSource()->notesAtIndexPath(path);
    // Text and notes share what remains after 120 points, the least width of a list strip. In a
    // view 800 wide with X at 200, N is 240: text runs from 200 to 440 and notes from 440 to 680.
    const double N = (width() - X - 120) * 0.5;
    // Narrow views can make a box zero or negative in size, and such a block is left out. The clip
    // cuts off wrapped text that runs past the bottom of its box.
    auto drawBlock = [&](const QString& text, const QRectF& box, const TextAttributes& a) {
        if (text.isEmpty() || box.width() <= 0 || box.height() <= 0)
            return;
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.setFont(a.font);
        painter.setPen(a.color);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter.restore();
    };
    if (!notes.isEmpty())
        drawBlock(QStringLiteral("Notes: %1").arg(notes), QRectF(X + N, y + LH, N, h - LH), attrsForNotes);
    drawBlock(slide->stringFromAllTextKeepingLineBreak(), QRectF(X, y + LH, notes.isEmpty() ? W : N, h - LH), attrs);
}

QString TSSectionedSlideLayoutView::hotKeyForSlide(const std::shared_ptr<TSDisplaySlide>& slide,
                                                   const std::optional<TSIndexPath>& path) const
{
    const auto group = slide ? std::dynamic_pointer_cast<TSSlideGrouping>(slide->group()) : nullptr;
    if (!group || !dataSource())
        return QString();
    // Counted over the groups up to the slide's section: only the first
    // appearance of the group in the arrangement shows a badge.
    const qint64 section = path ? path->section : 0;
    const auto groups = dataSource()->groupsForArrangement();
    int groupCount = 0;
    int slideCount = 0;
    // Sections and groups share their index. For an arrangement A, B, A, a slide of A in section 0
    // counts its group once and may show a badge; in section 2 it counts it twice and shows none.
    for (qint64 s = 0; s <= section && s < groups.size(); ++s) {
        const auto g = std::dynamic_pointer_cast<TSSlideGrouping>(groups.at(s));
        if (!g || g->uuid() != group->uuid())
            continue;
        ++groupCount;
        for (const auto& other : g->slides())
            if (other && other->UUID() == slide->UUID())
                ++slideCount;
    }
    // A slide that its group lists twice, or does not list at all, gets no badge either.
    if (groupCount != 1 || slideCount != 1)
        return QString();
    // The first slide is matched by pointer, while the count above goes by UUID; a copy of the
    // first slide therefore falls through to its own key.
    const auto slides = group->slides();
    if (!group->hotKey().isEmpty() && !slides.isEmpty() && slides.first() == slide)
        return group->hotKey();
    return slide->hotKey();
}

void TSSectionedSlideLayoutView::drawHotKey(QPainter& painter, const QString& key, const QRectF& rect)
{
    if (key.isEmpty())
        return;
    // Only the corner of the rectangle is used. The badge is always 20 by 20: a black rounded
    // square with an orange one of 18 inside it, which leaves a one-point rim.
    const QPointF p = rect.topLeft();
    painter.save();
    QPainterPath outer;
    outer.addRoundedRect(QRectF(p, QSizeF(20, 20)), 3, 3);
    painter.fillPath(outer, Qt::black);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(p + QPointF(1, 1), QSizeF(18, 18)), 3, 3);
    painter.fillPath(inner, QColor(255, 165, 0));
    TextAttributes a;
    a.font = attrs.font;
    a.font.setBold(false);
    a.color = Qt::black;
    a.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    painter.restore();
    drawText(painter, key.toUpper(), QRectF(p + QPointF(1, 1), QSizeF(18, 18)), a);
}

QRectF TSSectionedSlideLayoutView::drawCueIconsForSlide(QPainter* painter, const std::shared_ptr<TSDisplaySlide>& slide,
                                                        const QRectF& rect, const std::optional<TSIndexPath>& path)
{
    return drawCueIconsForSlide(painter, slide, rect, -1, path);
}

// Needs an index of at least 0; a negative one returns the strip region. So does an index that is
// past the last cue or holds a null cue.
QRectF TSSectionedSlideLayoutView::rectForCueAtIndex(qint64 index, const std::shared_ptr<TSDisplaySlide>& slide,
                                                     const QRectF& rect)
{
    return drawCueIconsForSlide(nullptr, slide, rect, index, std::nullopt);
}

QRectF TSSectionedSlideLayoutView::drawCueIconsForSlide(QPainter* painter, const std::shared_ptr<TSDisplaySlide>& slide,
                                                        const QRectF& rect, qint64 k,
                                                        const std::optional<TSIndexPath>& path)
{
    if (!slide)
        return QRectF();
    // When measuring, nothing is painted, but every step of the layout below still runs so that
    // the cells advance.
    const bool draw = k < 0 && painter;
    const double I = SLIDE_CONTENTS_INSET_V;
    const bool list = displayViewType() == 1;
    QRectF Q = rect.adjusted(1, 1, -1, -1);
    // Rounded outwards to whole units: a left edge of 10.4 and a right edge of 50.2 become 10 and
    // 51.
    Q = QRectF(std::floor(Q.x()), std::floor(Q.y()), std::ceil(Q.right()) - std::floor(Q.x()),
               std::ceil(Q.bottom()) - std::floor(Q.y()));
    QRectF C(0, 0, 18, 18);
    QRectF T;
    const auto cues = slide->cues();
    if (list) {
        // The division is between integers: 9 cues give 4 * 32 = 128, while 7 give 96 and fall
        // back to 120. The strip is then set against the right edge of the view.
        Q.setWidth(std::max(120.0, double(cues.size() / 2) * 32));
        Q.moveLeft(width() - SLIDE_CONTENTS_INSET_H - Q.width());
        T = QRectF(Q.right() - I - 24, Q.y() + I, 24, 18);
        C.moveTopLeft(QPointF(Q.right() - I - 18, Q.y() + I));
    } else {
        T = QRectF(Q.right() - 24, Q.bottom() - 18, 24, 18);
        C.moveTopLeft(QPointF(Q.x() + I, Q.y() + I));
    }
    bool used = false;
    // Moves C to the next free cell: rightwards in a grid, leftwards in a list, then down a row
    // when the row is full. When no further row fits, the region grows and the icons go on in the
    // top row. In a grid region from 0 to 100 with an inset of 2, cells start at 2, 24, 46 and 68;
    // the next, 90, is beyond the limit of 78 and wraps.
    auto advance = [&] {
        used = true;
        if (!list) {
            const double next = C.x() + 2 * I + C.width();
            if (next > Q.right() - (2 * I + C.width())) {
                const double y2 = C.y() + C.height() + 2 * I;
                if (y2 + C.height() <= Q.bottom()) {
                    C.moveTopLeft(QPointF(Q.x() + I, y2));
                } else {
                    Q.setWidth(Q.width() + C.width() + I);
                    C.moveTopLeft(QPointF(next, Q.y() + I));
                }
            } else {
                C.moveLeft(next);
            }
        } else {
            const double next = C.x() - (18 + 2 * I);
            if (next < Q.x() + 2 * I) {
                const double y2 = C.y() + C.height() + 2 * I;
                if (y2 + C.height() <= Q.bottom()) {
                    C.moveTopLeft(QPointF(Q.right() - I - 18, y2));
                } else {
                    Q.setWidth(Q.width() + I + 18);
                    C.moveTopLeft(QPointF(next, Q.y() + I));
                }
            } else {
                C.moveLeft(next);
            }
        }
    };
    // Shifts the media transition left of the slide's own transition icon; stays 0 when that icon
    // is not drawn here.
    double O = 0;
    if (!list) {
        const QString key = hotKeyForSlide(slide, path);
        if (!key.isEmpty()) {
            if (draw)
                drawHotKey(*painter, key, C);
            advance();
        }
        if (const auto transition = slide->transitionObject(); transition && transition->transitionType() != -1) {
            if (draw)
                drawImage(painter, T, transitionImage(transition->transitionType()));
            O = 2 * I + 24;
        }
    }
    if (const auto media = slide->backgroundMediaCue()) {
        if (const auto transition = media->transitionObject(); transition && transition->transitionType() != -1) {
            T.moveLeft(T.x() - O);
            if (draw)
                drawImage(painter, T, mediaTransitionImage(transition->transitionType()));
            if (list) {
                C = QRectF(T.x() - 2 * I, C.y(), 24, C.height());
                advance();
            }
        }
        if (draw)
            drawImage(painter, C, media->iconImage());
        advance();
    }
    if (!slide->chordChartPath().isEmpty()) {
        if (draw) {
            static QFileIconProvider provider;
            const QIcon icon = provider.icon(QFileInfo(slide->chordChartPath()));
            drawImage(painter, C, icon.pixmap(18, 18).toImage());
        }
        advance();
    }
    bool invalid = false;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const auto& cue = cues.at(i);
        if (!cue)
            continue;
        // A timer's icon is wider than a cell. In a list, cells run leftwards, so C is first moved
        // left to make room: with an inset of 2, x 100, width 18 and an icon of 40, it starts at
        // 74.
        if (const auto timer = std::dynamic_pointer_cast<TSSlideTimerCue>(cue)) {
            const double wide = timer->iconSize().width();
            if (list)
                C.moveLeft(C.x() + C.width() - 2 * I - wide);
            C.setWidth(wide);
        } else {
            // Undoes the width a timer before it may have left.
            C.setWidth(18);
        }
        // Returned after the width is set, so a timer answers with its full cell. Null cues take
        // no cell but keep their index in cues().
        if (k == i)
            return C;
        if (draw)
            drawImage(painter, C, cue->iconImage());
        advance();
        if (!cue->isValid())
            invalid = true;
    }
    // One caution mark stands after the last cue however many are invalid; it takes no cell of its
    // own.
    if (draw && invalid)
        drawImage(painter, C, TSImageNamed(QStringLiteral("NSCaution")));
    // Transition icons in a grid's corner do not count as use, so a slide with only those returns
    // the empty region.
    return used ? Q : QRectF();
}

#include "moc_TSSectionedSlideLayoutView.cpp"
