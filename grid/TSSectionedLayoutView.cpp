/*
 * Lays the items of a data source out as a grid of tiles or, when m_displayViewType is 1, as table
 * rows, and handles their painting, selection, triggering, drag and drop, and edit commands.
 * Geometry is computed on demand from the cached width, the column count and the source's item
 * counts, and painting, hit testing and partial repaints have to agree on it. Painting takes
 * thumbnails from a cache keyed by item UUID; a miss queues a render on the main queue, which then
 * repaints the tile. A press records the item and starts a gesture, moves turn it into a band
 * selection or a drag, and a release triggers the item. Drag moves store a target, a fine-tune
 * code and an insertion rectangle that painting shows and the drop hands to the data source.
 */
#include "TSSectionedLayoutView.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStaticText>

#include <algorithm>
#include <cmath>

#include "TSDispatchQueue.h"
#include "TSDisplaySlide.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSGraphicsContext.h"
#include "TSKeyEvent.h"
#include "TSLayoutRenderer.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSTableViewOperations.h"
#include "TSUIColor.h"
#include "TSUndoManager.h"

Q_LOGGING_CATEGORY(lcGrid, "grid.layout")

using namespace TSUIColor;

namespace {

bool isZero(const QSizeF& size) { return size.width() == 0 && size.height() == 0; }

// Grows a rectangle outward to whole coordinates so that no part of it is cut off. For example, x
// 1.2 with width 2 runs from 1.2 to 3.2 and becomes 1 to 4, a width of 3. An empty rectangle keeps
// its corner and gets zero size, since flooring and ceiling it could otherwise give it an area.
QRectF integral(const QRectF& r)
{
    if (r.isEmpty())
        return QRectF(r.topLeft(), QSizeF(0, 0));
    const double x0 = std::floor(r.left());
    const double y0 = std::floor(r.top());
    return QRectF(x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0);
}

// Contains with left and top edges in, right and bottom out.
bool containsPoint(const QRectF& r, const QPointF& p)
{
    // The half-open test gives a point on a shared edge to one neighbour, so touching sections or
    // drop zones do not both claim it. QRectF::contains accepts the far edges as well and would
    // not settle this.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

const QColor& cyanColor()
{
    static const QColor c = QColor::fromRgbF(0, 1, 1, 1);
    return c;
}

QColor lightGrayColor() { return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3); }

// The list-mode state gradients, made once.
const QList<QColor>& listGradient(int which)
{
    // Index 0 is used for a triggered row, 1 for a selected row while this view has keyboard
    // focus, and 2 for a selected row without it. The index is not checked, so callers must stay
    // within 0 to 2.
    static const QList<QColor> gradients[3] = {
        {lightestKeyColor(tsHighlightColor()), tsHighlightColor()},
        {lightestKeyColor(tsSelectedControlColor()), tsSelectedControlColor()},
        {lightestKeyColor(tsMediumLightGrayColor()), tsMediumLightGrayColor()},
    };
    return gradients[which];
}

// Runs the gradient from the top edge to the bottom edge, with the first colour at the top. The
// list must hold at least two colours. The clip is intersected with the one already set and undone
// by restore, so the caller's painter state is unchanged.
void fillGradient(QPainter& painter, const QRectF& area, const QList<QColor>& colors)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, colors.at(0));
    gradient.setColorAt(1, colors.at(1));
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillRect(area, gradient);
    painter.restore();
}

} // namespace

TSSectionedLayoutView::TSSectionedLayoutView(QWidget* parent) : QWidget(parent)
{
    // This tells Qt not to erase the background first, so paintEvent must cover the whole dirty
    // rectangle on each of its paths, including the one without a data source.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive while a button is held, which is the only case
    // mouseMoveEvent acts on.
    setMouseTracking(false);
    m_cachedWidth = width();

    QFont system = QApplication::font();
    sectionHeaderAttrs.font = system;
    sectionHeaderAttrs.font.setPixelSize(int(18));
    sectionHeaderAttrs.color = tsLightGrayColor();
    // The text styles are built by copying, so the order counts: the table and badge styles below
    // take over the bold label font because they are copied after it has been set.
    labelAttrs = sectionHeaderAttrs;
    labelAttrs.font = system;
    labelAttrs.font.setPixelSize(int(FONTSIZE));
    labelAttrs.font.setBold(true);
    labelAttrs.color = Qt::white;
    labelTableAttrs = labelAttrs;
    labelTableAttrs.color = Qt::black;
    _badgeAttrs = labelAttrs;
    _badgeAttrs.alignment = Qt::AlignHCenter | Qt::AlignTop;
    durationAttrs.font = system;
    durationAttrs.font.setPixelSize(int(11));
    durationAttrs.font.setStyleHint(QFont::Monospace);
    durationAttrs.color = lightGrayColor();
    durationAttrs.alignment = Qt::AlignHCenter | Qt::AlignTop;
    durationAttrs.elide = Qt::ElideLeft;
}

// Tasks waiting on the main queue capture this view together with a weak reference to m_alive.
// They give up when the flag is gone or false, so it is cleared before anything else is torn down.
TSSectionedLayoutView::~TSSectionedLayoutView()
{
    *m_alive = false;
    _removeCache();
}

// ---------------------------------------------------------------- properties

void TSSectionedLayoutView::setDataSource(TSSectionedLayoutViewDatasource* dataSource)
{
    if (dataSource == m_dataSource)
        return;
    // Casting to void yields the address of the complete object. That lets the two interface
    // pointers be compared even though they have different types and may point at different
    // subobjects of one object.
    const void* previous = m_dataSource ? dynamic_cast<const void*>(m_dataSource) : nullptr;
    const void* delegate = m_triggerDelegate ? dynamic_cast<const void*>(m_triggerDelegate) : nullptr;
    m_dataSource = dataSource;
    // The new source also becomes the trigger delegate if the old source filled both roles, or if
    // neither was set. A delegate that is a separate object stays in place, as does the current
    // one when the new source does not implement the delegate interface.
    if (previous == delegate)
        if (auto* asDelegate = dynamic_cast<TSSectionedLayoutViewTriggerDelegate*>(dataSource))
            m_triggerDelegate = asDelegate;
    // An empty list means every item of the new source. The same pass drops thumbnails whose UUID
    // the new source does not have.
    _cacheSlideForItems({}, nullptr);
}

void TSSectionedLayoutView::setColumns(quint64 columns)
{
    // Zero is refused because the layout divides by the column count and takes indexes modulo it.
    if (columns == 0 || columns == m_columns)
        return;
    m_columns = columns;
    resize();
}

void TSSectionedLayoutView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // The scroll area and its viewport are coloured too, so that the space not covered by this
    // widget matches. An invalid colour means the application's default window colour.
    if (QScrollArea* scroll = enclosingScrollView()) {
        QPalette palette = scroll->palette();
        palette.setColor(QPalette::Window, color.isValid() ? color : QApplication::palette().color(QPalette::Window));
        scroll->setPalette(palette);
        scroll->viewport()->setPalette(palette);
    }
}

void TSSectionedLayoutView::setTargetDropFineTune(quint64 value)
{
    if (value != m_targetDropFineTune)
        m_targetDropFineTune = value;
}

void TSSectionedLayoutView::setDropInsertionRect(const QRectF& rect)
{
    // Sources that do not allow dragging get no insertion bar, and calls made to clear the bar end
    // here too.
    if (!m_dataSource || !m_dataSource->canDrag())
        return;
    // Both the old and the new place are marked for repaint before the field changes, otherwise
    // the old bar would stay on screen. An empty rectangle stays empty after this widening,
    // because its height is still zero, and updateRect skips it.
    updateRect(m_dropInsertionRect.adjusted(-2, 0, 2, 0));
    updateRect(rect.adjusted(-2, 0, 2, 0));
    m_dropInsertionRect = rect;
}

void TSSectionedLayoutView::selectAll()
{
    if (m_dataSource)
        m_dataSource->selectAllIndexPaths();
    update();
}

void TSSectionedLayoutView::deselectAll()
{
    if (m_dataSource)
        m_dataSource->removeAllSelectedIndexPaths();
    update();
}

QScrollArea* TSSectionedLayoutView::enclosingScrollView() const
{
    // Walks up the parents because the direct parent of a widget in a QScrollArea is the viewport,
    // not the scroll area itself. The nearest enclosing area wins.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w))
            return scroll;
    return nullptr;
}

// ---------------------------------------------------------------- geometry

qint64 TSSectionedLayoutView::countInSection(qint64 section) const
{
    if (!m_dataSource)
        return 0;
    // TSNotFound and negative answers become 0, so callers can add up counts and use them as loop
    // bounds without checking again.
    const qint64 n = m_dataSource->numberOfItemsInSection(section);
    return n == TSNotFound || n < 0 ? 0 : n;
}

qint64 TSSectionedLayoutView::totalItemCount() const
{
    if (!m_dataSource)
        return 0;
    const qint64 sections = m_dataSource->numberOfSections();
    if (sections == TSNotFound)
        return 0;
    qint64 total = 0;
    for (qint64 s = 0; s < sections; ++s)
        total += countInSection(s);
    return total;
}

bool TSSectionedLayoutView::isSectionTitled(qint64 section) const
{
    return m_shouldSeparateSections && m_dataSource && !m_dataSource->titleForSection(section).isEmpty();
}

QSizeF TSSectionedLayoutView::itemSizeWithWidth(double width) const
{
    // A missing data source gives an invalid size of -1 by -1, which the test below turns into
    // zero. A non-zero item size therefore implies a data source, and rectForSection relies on
    // this when it uses m_dataSource unchecked.
    const QSizeF aspect = m_dataSource ? m_dataSource->sizeForRepresentedObject() : QSizeF();
    // A zero (or unusable) aspect lays out nothing.
    if (isZero(aspect) || aspect.width() <= 0 || aspect.height() <= 0)
        return QSizeF(0, 0);
    if (m_displayViewType == 1) {
        const double w = std::ceil(width - 2 * TABLEALIGNMENTINSET);
        // In table mode the column setting works as a row zoom: 3 gives five times
        // MINTABLEROWHEIGHT plus the gutter, and 7 gives one time.
        const double h = (8.0 - double(m_columns)) * MINTABLEROWHEIGHT + TABLEGUTTER;
        return QSizeF(w, h);
    }
    const double cols = double(columns());
    const double u = (width - 2 * ALIGNMENTINSET - GUTTER * cols) / cols;
    const double w = std::ceil(u);
    // The height follows from the unrounded width so that the picture keeps its aspect. With an
    // aspect of 1920 by 1080 and 160 units left after the gutter, the picture part is 90 high; the
    // gutter and the label strip are added to that.
    const double h = std::ceil((u - GUTTER) * aspect.height() / aspect.width() + GUTTER + SLIDE_LABEL_HEIGHT);
    return QSizeF(w, h);
}

QSizeF TSSectionedLayoutView::itemSize() const
{
    return cachedWidth() > 0 ? itemSizeWithWidth(cachedWidth()) : QSizeF(0, 0);
}

double TSSectionedLayoutView::_heightOfItems(qint64 count, double itemHeight) const
{
    const double cols = double(columns());
    // An empty section still takes one row. Seven items in three columns need three rows, and the
    // result is three item heights plus two gutters, as no gutter follows the last row.
    const double rows = std::max(std::ceil(double(count) / cols), 1.0);
    return rows * (itemHeight + itemGutter()) - itemGutter();
}

double TSSectionedLayoutView::heightForSection(qint64 section, qint64 count, double itemHeight) const
{
    return _heightOfItems(count, itemHeight) + (isSectionTitled(section) ? kHeaderHeight : 0);
}

// Computes the size the content needs at a given width, without using the cached width, so callers
// can ask about a width the widget does not have yet. The heights must add up to the positions
// that rectForSection hands out.
QSizeF TSSectionedLayoutView::estimatedSizeWithWidth(double width) const
{
    const QSizeF item = itemSizeWithWidth(width);
    if (isZero(item))
        return QSizeF(0, 0);
    const double g = itemGutter();
    if (m_shouldSeparateSections) {
        const qint64 n = m_dataSource ? m_dataSource->numberOfSections() : 0;
        // With no sections to measure, the present size is returned, so fitToEnclosingScrollView
        // keeps the current height.
        if (n == 0 || n == TSNotFound)
            return QWidget::size();
        double height = 0;
        for (qint64 s = 0; s < n; ++s)
            height += heightForSection(s, countInSection(s), item.height());
        // Spacing lies between sections, so n sections have n - 1 gaps.
        height += double(n - 1) * SECTION_SPACING;
        if (m_displayViewType == 1)
            height += !m_dataSource->titleForSection(0).isEmpty() ? GUTTER : TABLEGUTTER;
        else
            height += 2 * GUTTER;
        return QSizeF(width, height);
    }
    return QSizeF(width, _heightOfItems(totalItemCount(), item.height()) + 2 * g);
}

qint64 TSSectionedLayoutView::rowForIndex(qint64 index) const
{
    return qint64(std::floor(double(index) / double(columns())));
}

// Gives the top of a row. An itemHeight below 1 means that the caller has not measured the item
// and itemSize is asked. With separate sections the row is placed below the section's own top and
// its header; otherwise rows run through the whole view after one leading gutter.
double TSSectionedLayoutView::verticalOriginOfRow(qint64 row, const QRectF& sectionRect, qint64 section,
                                                  double itemHeight) const
{
    if (row == TSNotFound || sectionRect == QRectF())
        return 0;
    const double h = itemHeight < 1 ? itemSize().height() : itemHeight;
    const double g = itemGutter();
    if (!m_shouldSeparateSections)
        return double(row) * (h + g) + g;
    return sectionRect.y() + double(row) * (h + g) + (isSectionTitled(section) ? kHeaderHeight : 0);
}

double TSSectionedLayoutView::horizontalOriginOfItemAtIndex(qint64 index, const QRectF& sectionRect,
                                                            double itemWidth) const
{
    const double w = itemWidth < 1 ? itemSize().width() : itemWidth;
    // The remainder gives a zero-based column, while columnAtPoint counts from 1. With three
    // columns, index 7 falls in column 1 of row 2.
    const qint64 c = index % qint64(columns());
    return sectionRect.x() + horizontalAlignmentInset() + double(c) * (w + itemGutter());
}

// Finds a section by adding up the heights of those before it, so each call asks the data source
// about every earlier section. An out-of-range section or a zero item size yields a null
// rectangle, which callers compare against. Without separate sections the whole widget is the
// section.
QRectF TSSectionedLayoutView::rectForSection(qint64 section, qint64 totalSections) const
{
    const QSizeF item = itemSize();
    if (isZero(item) || totalSections == TSNotFound || section >= totalSections || section < 0)
        return QRectF();
    if (!m_shouldSeparateSections)
        return QRectF(rect());
    // The top margin in table mode depends on whether the first section has a title.
    // estimatedSizeWithWidth makes the same choice, and the two must change together.
    double y = m_displayViewType == 1 ? (!m_dataSource->titleForSection(0).isEmpty() ? GUTTER : TABLEGUTTER) : GUTTER;
    for (qint64 i = 0; i < section; ++i)
        y += heightForSection(i, countInSection(i), item.height()) + SECTION_SPACING;
    const double h = std::trunc(heightForSection(section, countInSection(section), item.height()));
    return QRectF(0, y, width(), h);
}

QRectF TSSectionedLayoutView::rectForSectionHeaderInSectionBounds(const QRectF& sectionRect) const
{
    return QRectF(0, sectionRect.y(), sectionRect.width() / 2, kHeaderHeight);
}

// Gives the place of an item by arithmetic and does not check the index against the section's
// count. Painting walks the tiles on its own, so a change to this layout has to be made in
// paintEvent as well, or clicks and partial repaints would miss the drawn tiles.
QRectF TSSectionedLayoutView::rectForItemAtIndex(qint64 index, qint64 section) const
{
    if (index == TSNotFound || section == TSNotFound || !m_dataSource)
        return QRectF();
    const QSizeF item = itemSize();
    if (isZero(item))
        return QRectF();
    const QRectF sectionRect = rectForSection(section, m_dataSource->numberOfSections());
    if (sectionRect == QRectF())
        return QRectF();
    qint64 i = index;
    // Without separate sections, items flow on from one section to the next, so the position
    // depends on the index over all sections.
    if (!m_shouldSeparateSections)
        i = overallIndexForItemAtIndexPath({section, index});
    const qint64 row = rowForIndex(i);
    const double y = verticalOriginOfRow(row, sectionRect, section, item.height());
    const double x = horizontalOriginOfItemAtIndex(i, sectionRect, item.width());
    return QRectF(x, y, item.width(), item.height());
}

QRectF TSSectionedLayoutView::rectForItemAtIndexPath(const std::optional<TSIndexPath>& path) const
{
    if (!path)
        return QRectF();
    return rectForItemAtIndex(path->item, path->section);
}

QRectF TSSectionedLayoutView::rectForCellAtIndex(qint64 index) const
{
    if (index == TSNotFound)
        return QRectF();
    const QSizeF item = itemSize();
    const double g = itemGutter();
    const qint64 cols = qint64(columns());
    const qint64 c = index % cols;
    const qint64 row = index / cols;
    return QRectF(g + double(c) * (item.width() + g), g / 2 + double(row) * (item.height() + g), item.width(),
                  item.height());
}

qint64 TSSectionedLayoutView::overallIndexForItemAtIndexPath(const TSIndexPath& path) const
{
    qint64 overall = path.item;
    for (qint64 s = 0; s < path.section; ++s)
        overall += countInSection(s);
    return overall;
}

qint64 TSSectionedLayoutView::_overallIndexForIndexPath(const TSIndexPath& path) const
{
    if (!path.isFound())
        return -1;
    // Counts from 1, because the result is the number painted at the start of a table row. A path
    // that is not found gives -1.
    return overallIndexForItemAtIndexPath(path) + 1;
}

// Turns an index over all sections back into a path, the inverse of
// overallIndexForItemAtIndexPath. With sections of 3 and 4 items, index 5 passes the first section
// and becomes item 2 of section 1. Empty sections are stepped over, and an index past the end
// gives no path.
std::optional<TSIndexPath> TSSectionedLayoutView::indexPathSansSeparationForItemAtOverallIndex(qint64 overall) const
{
    if (!m_dataSource || overall < 0)
        return std::nullopt;
    const qint64 sections = m_dataSource->numberOfSections();
    if (sections == TSNotFound)
        return std::nullopt;
    qint64 before = 0;
    for (qint64 s = 0; s < sections; ++s) {
        const qint64 count = countInSection(s);
        if (before + count > overall)
            return TSIndexPath{s, overall - before};
        before += count;
    }
    return std::nullopt;
}

qint64 TSSectionedLayoutView::columnAtPoint(const QPointF& point) const
{
    const QSizeF item = itemSize();
    const double a = horizontalAlignmentInset();
    const double g = itemGutter();
    // The result counts from 1, and the boundary lies in the middle of the gutter. With an inset
    // of 10, a gutter of 4 and a width of 100, x = 112 still gives column 1 and x = 113 gives
    // column 2. There is no upper limit here, so callers that need a real column must clamp it.
    return std::max(qint64(std::ceil((point.x() - a + g / 2) / (item.width() + g))), qint64(1));
}

qint64 TSSectionedLayoutView::rowAtPoint(const QPointF& point, const QRectF& sectionRect, const QSizeF& size) const
{
    const double h = isZero(size) ? itemSize().height() : size.height();
    const double g = itemGutter();
    double y = point.y() - horizontalAlignmentInset() / 2;
    if (m_shouldSeparateSections) {
        y -= sectionRect.y();
        // The header band of the section that the rectangle belongs to.
        const qint64 n = m_dataSource ? m_dataSource->numberOfSections() : 0;
        for (qint64 s = 0; n != TSNotFound && s < n; ++s)
            if (rectForSection(s, n) == sectionRect) {
                if (isSectionTitled(s))
                    y -= kHeaderHeight;
                break;
            }
    }
    // Rows count from 0, and points above the first row are pulled into it. With a height of 80
    // and a gutter of 4, a remaining y of 84 gives row 0 and 85 gives row 1.
    return std::max(qint64(std::ceil(y / (h + g))) - 1, qint64(0));
}

// The size serves only as a sign that layout is possible. On a hit, boundingRect receives the
// section's rectangle, and on a miss after the search a null one; the first early return leaves it
// untouched. Points in the spacing between two sections belong to neither.
qint64 TSSectionedLayoutView::sectionAtPoint(const QPointF& point, QRectF* boundingRect, const QSizeF& size) const
{
    const qint64 n = m_dataSource ? m_dataSource->numberOfSections() : 0;
    if (isZero(size) || n == 0 || n == TSNotFound)
        return TSNotFound;
    if (!m_shouldSeparateSections) {
        qCInfo(lcGrid, "%s called when not separating by section", "sectionAtPoint");
        if (boundingRect)
            *boundingRect = QRectF();
        return TSNotFound;
    }
    for (qint64 s = 0; s < n; ++s) {
        const QRectF r = rectForSection(s, n);
        if (containsPoint(r, point)) {
            if (boundingRect)
                *boundingRect = r;
            return s;
        }
    }
    if (boundingRect)
        *boundingRect = QRectF();
    return TSNotFound;
}

// Maps a point to the nearest cell, so a point in a gutter also yields an item. Callers that need
// a true hit, such as the press and release handlers, also test the point against
// rectForItemAtIndexPath.
std::optional<TSIndexPath> TSSectionedLayoutView::indexPathForItemAtPoint(const QPointF& point) const
{
    if (!m_dataSource)
        return std::nullopt;
    const QSizeF item = itemSize();
    if (isZero(item))
        return std::nullopt;
    const qint64 cols = qint64(columns());
    const qint64 c = std::min(cols, columnAtPoint(point));
    if (m_shouldSeparateSections) {
        QRectF sectionRect;
        const qint64 s = sectionAtPoint(point, &sectionRect, item);
        if (s == TSNotFound)
            return std::nullopt;
        const qint64 row = rowAtPoint(point, sectionRect, item);
        // The column counts from 1 and the row from 0, hence the - 1. In three columns, column 2
        // of row 1 is 2 + 3 - 1 = 4, the fifth item.
        const qint64 index = c + row * cols - 1;
        if (index >= countInSection(s))
            return std::nullopt;
        return TSIndexPath{s, index};
    }
    const qint64 row = rowAtPoint(point, QRectF(rect()), item);
    return indexPathSansSeparationForItemAtOverallIndex(c + row * cols - 1);
}

// Gives the cell under a point, drawn in by 3 percent on each side and then widened to whole
// coordinates. A cell of 200 by 100 loses 6 and 3 units per side, which leaves 188 by 94. It is
// pure arithmetic, so a result does not prove that an item exists there.
QRectF TSSectionedLayoutView::rectForItemAtPoint(const QPointF& point) const
{
    const QSizeF item = itemSize();
    if (isZero(item))
        return QRectF();
    const qint64 c = columnAtPoint(point);
    qint64 s = 0;
    QRectF sectionRect = QRectF(rect());
    if (m_shouldSeparateSections) {
        s = sectionAtPoint(point, &sectionRect, item);
        if (s == TSNotFound)
            return QRectF();
    }
    const qint64 row = rowAtPoint(point, sectionRect, item);
    const double y = verticalOriginOfRow(row, sectionRect, s, item.height());
    const double x = (itemGutter() + item.width()) * double(c - 1) + horizontalAlignmentInset();
    const double dx = item.width() * 0.03;
    const double dy = item.height() * 0.03;
    return integral(QRectF(x + dx, y + dy, item.width() - 2 * dx, item.height() - 2 * dy));
}

bool TSSectionedLayoutView::isMouseInsideItemAtPoint(const QPointF& point) const
{
    return rectForItemAtPoint(point).contains(point);
}

// Despite its name this does not change the widget's geometry. If the parent has become wider than
// this view, the thumbnails are rendered anew; otherwise a repaint is enough. Hidden or fully
// covered views do nothing, and showEvent calls this again when the view appears.
void TSSectionedLayoutView::resize()
{
    if (!parentWidget() || visibleRegion().isEmpty())
        return;
    const QSizeF estimated = estimatedSizeWithWidth(parentWidget()->width());
    if (estimated.width() > width())
        invalidateCache();
    else
        update();
}

void TSSectionedLayoutView::fitToEnclosingScrollView()
{
    QScrollArea* scroll = enclosingScrollView();
    if (!scroll)
        return;
    installScrollWatcher();
    const double w = scroll->viewport()->width();
    const QSizeF estimated = estimatedSizeWithWidth(w);
    const QSize target(int(w), int(std::ceil(std::max(estimated.height(), 0.0))));
    // The base class is named because this class declares its own resize without arguments, which
    // hides it. The comparison avoids a needless geometry change when the size already fits.
    if (target != QWidget::size())
        QWidget::resize(target);
}

void TSSectionedLayoutView::installScrollWatcher()
{
    QScrollArea* scroll = enclosingScrollView();
    if (!scroll || static_cast<QObject*>(scroll->viewport()) == m_watchedViewport.data())
        return;
    // The filter is taken off the former viewport first, so that after a change of parent its
    // resizes no longer reach this view.
    if (m_watchedViewport)
        m_watchedViewport->removeEventFilter(this);
    m_watchedViewport = scroll->viewport();
    scroll->viewport()->installEventFilter(this);
}

bool TSSectionedLayoutView::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport's resize is only observed; the event still goes on to its receiver through the
    // base class.
    if (event->type() == QEvent::Resize && m_watchedViewport && watched == m_watchedViewport.data())
        resize();
    return QWidget::eventFilter(watched, event);
}

void TSSectionedLayoutView::resizeEvent(QResizeEvent* event)
{
    // Must come first, because itemSize works from this cached width, and the repaint requested
    // below has to lay out with the new one.
    m_cachedWidth = width();
    QWidget::resizeEvent(event);
    update();
    updateGeometry();
}

void TSSectionedLayoutView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resize();
}

void TSSectionedLayoutView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TSSectionedLayoutView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool TSSectionedLayoutView::isFirstResponder() const { return QWidget::hasFocus(); }

void TSSectionedLayoutView::updateRect(const QRectF& rect)
{
    // toAlignedRect rounds outward, so fractional edges are repainted too.
    if (!rect.isEmpty())
        update(rect.toAlignedRect());
}

// ---------------------------------------------------------------- drawing

void TSSectionedLayoutView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion dirty = event->region();
    const QRect dirtyRect = event->rect();
    if (!m_dataSource) {
        painter.fillRect(dirtyRect, m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Window));
        return;
    }
    if (m_dataSource->hasFocus() && m_dataSource->shouldDrawActiveFocusHighlight())
        painter.fillRect(dirtyRect, QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
    else
        painter.fillRect(dirtyRect, m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing, true);

    const QSizeF item = itemSize();
    const double a = horizontalAlignmentInset();
    const double g = itemGutter();
    const qint64 sections = m_dataSource->numberOfSections();
    double x = a;
    double y = g;
    // In the flowing layout x and y carry over from one section to the next, which is what joins
    // the sections. With separate sections both are set again from each section's rectangle.
    for (qint64 s = 0; sections != TSNotFound && s < sections && !isZero(item); ++s) {
        const qint64 count = m_dataSource->numberOfItemsInSection(s);
        // An empty section paints neither header nor tiles, although rectForSection still reserves
        // a row for it.
        if (count == 0 || count == TSNotFound)
            continue;
        if (m_shouldSeparateSections) {
            const QRectF sectionRect = rectForSection(s, sections);
            const QRectF header = rectForSectionHeaderInSectionBounds(sectionRect);
            if (dirty.intersects(header.toAlignedRect()))
                drawSectionHeaderInRect(painter, header, s);
            x = sectionRect.x() + a;
            y = sectionRect.y() + (isSectionTitled(s) ? kHeaderHeight : 0);
        }
        for (qint64 i = 0; i < count; ++i) {
            const QRectF r(x, y, item.width(), item.height());
            if (dirty.intersects(r.toAlignedRect()))
                drawItemInRect(painter, r, {s, i}, true);
            // Moves right while another whole tile would still fit, and otherwise starts a new
            // row. The gutter is left out of this test.
            if (width() > x + 2 * item.width()) {
                x += item.width() + g;
            } else {
                x = a;
                y += item.height() + g;
            }
        }
    }

    // Drop feedback: the section-boundary arrow, else the insertion point.
    bool arrow = false;
    if (m_targetDropIP && m_targetDropIP->isFound() && sections != TSNotFound && sections >= 2 && dragSourceIsLocal) {
        const qint64 count = countInSection(m_targetDropIP->section);
        // The arrow replaces the bar when a local drag aims before the first item or after the
        // last item of a section. At such a boundary the bar alone would not show which of the two
        // sections receives the items.
        arrow = (m_targetDropFineTune == 1 && m_targetDropIP->item == 0)
                || (m_targetDropFineTune == 4 && m_targetDropIP->item == count - 1);
        const std::optional<QColor> fill = m_dataSource->colorForSection(m_targetDropIP->section);
        if (arrow && fill) {
            QRectF r = m_dropInsertionRect;
            r.translate(m_targetDropFineTune == 4 ? -g / 2 : g / 2, 0);
            const double c = r.x() + r.width() / 2;
            const double m = r.y() + r.height() / 2;
            const bool vertical = m_displayViewType == 1 || columns() == 1;
            QPolygonF triangle;
            // The triangle points towards the target item and so into its section: backwards for
            // code 4, forwards for code 1. Its base is 50 long. A table or a single column uses up
            // and down, a grid uses left and right.
            if (m_targetDropFineTune == 4 && vertical)
                triangle << QPointF(c - 25, r.bottom()) << QPointF(c + 25, r.bottom()) << QPointF(c, m - 25);
            else if (m_targetDropFineTune == 4)
                triangle << QPointF(r.x(), m - 25) << QPointF(r.x() - 25, m) << QPointF(r.x(), m + 25);
            else if (vertical)
                triangle << QPointF(c - 25, r.y()) << QPointF(c + 25, r.y()) << QPointF(c, m + 25);
            else
                triangle << QPointF(r.right(), m - 25) << QPointF(r.right() + 25, m) << QPointF(r.right(), m + 25);
            painter.setBrush(*fill);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawPolygon(triangle);
        }
    }
    // This is skipped whenever the arrow case applies, even if the section has no colour to draw
    // the arrow with.
    if (!arrow)
        drawInsertionPoint(painter);
    emit didPaint();
}

// Paints one item in layers: the frame, then the trigger, selection and press states, then the
// picture and its text. startDrag passes false for highlight so that the drag preview shows no
// states. Rectangles under 8 units on a side are left out, as the insets would use them up.
void TSSectionedLayoutView::drawItemInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path,
                                           bool highlight)
{
    if (rect.width() < 8 || rect.height() < 8)
        return;
    QColor group;
    const QPainterPath frame = drawFrameForItemInRect(painter, rect, path, &group);
    if (highlight)
        _drawStateInPath(painter, frame, path);
    const QRectF inner = rect.adjusted(SLIDE_CONTENTS_INSET_H, SLIDE_CONTENTS_INSET_V, -SLIDE_CONTENTS_INSET_H,
                                       -SLIDE_CONTENTS_INSET_V);
    if (m_displayViewType == 1) {
        drawText(painter, QStringLiteral("%1.").arg(_overallIndexForIndexPath(path)),
                 QRectF(inner.x(), inner.y(), 30, SLIDE_LABEL_HEIGHT), labelTableAttrs);
        const QSizeF aspect = m_dataSource->sizeForRepresentedObject();
        // The picture takes its width from the row height and the source's aspect. At 1920 by
        // 1080, an inner height of 54 gives a width of 96.
        const double w = aspect.height() > 0 ? aspect.width() / aspect.height() * inner.height() : 0;
        const QRectF contents(inner.x() + 30, inner.y(), w, inner.height());
        drawItemContentsInRect(painter, contents, path);
        if (auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(m_dataSource->itemAtIndexPath(path));
            slide && slide->highlightColor().isValid()) {
            painter.save();
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(slide->highlightColor(), 3));
            painter.drawRect(contents);
            painter.restore();
        }
        return;
    }
    if (inner.width() < 8 || inner.height() < 8)
        return;
    const QRectF contents(inner.x(), inner.y() + 2, inner.width(),
                          inner.height() - (2 * SLIDE_CONTENTS_INSET_V + SLIDE_LABEL_HEIGHT));
    const QRectF label(inner.x() + 4, contents.bottom() + 2, inner.width() - 4, SLIDE_LABEL_HEIGHT);
    drawItemContentsInRect(painter, contents, path);
    drawLabelInRect(painter, label, path);
}

// Paints the background and border and returns the outline, which the state drawing then fills or
// strokes. In table mode the group colour is a strip 33 wide at the left; in the grid it tints the
// lower part of a gradient.
QPainterPath TSSectionedLayoutView::drawFrameForItemInRect(QPainter& painter, const QRectF& rect,
                                                           const TSIndexPath& path, QColor* groupColor)
{
    QColor group = m_dataSource ? m_dataSource->colorForIndexPath(path) : QColor(Qt::black);
    // Black counts as no group colour and becomes a medium grey, just like an invalid colour.
    if (!group.isValid() || group == QColor(Qt::black))
        group = tsMediumGrayColor();
    if (groupColor)
        *groupColor = group;
    QPainterPath frame;
    painter.save();
    if (m_displayViewType == 1) {
        frame.addRect(rect);
        painter.fillRect(rect, tsVeryLightGrayColor());
        painter.fillRect(QRectF(rect.x(), rect.y(), 33, rect.height()), group);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(0.15, 0.15, 0.15, 1), 1));
        painter.drawPath(frame);
        painter.restore();
        return frame;
    }
    frame.addRoundedRect(rect, 4, 4);
    // The gradient frame of a size and group colour is drawn once and kept:
    // building a gradient is the dearest part of a tile.
    const QString key = QStringLiteral("%1x%2:%3:%4")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(group.rgba(), 0, 16)
                            .arg(devicePixelRatioF());
    QImage tile = m_frameImages.value(key);
    if (tile.isNull()) {
        const double ratio = std::max(devicePixelRatioF(), 1.0);
        // One extra unit on each side leaves room for the border, whose stroke lies half outside
        // the outline. The image is therefore drawn one unit up and to the left below.
        const QSizeF size(rect.width() + 2, rect.height() + 2);
        tile = QImage((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        tile.setDevicePixelRatio(ratio);
        tile.fill(Qt::transparent);
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF local(1, 1, rect.width(), rect.height());
        QPainterPath path;
        path.addRoundedRect(local, 4, 4);
        QLinearGradient gradient(local.topLeft(), local.bottomLeft());
        QColor opaque = group;
        opaque.setAlphaF(1);
        gradient.setColorAt(0, tsLightestGrayColor());
        gradient.setColorAt(0.6, blendedColor(lightGrayColor(), 0.4, opaque));
        gradient.setColorAt(0.9, blendedColor(lightGrayColor(), 0.75, opaque));
        gradient.setColorAt(1.0, opaque);
        p.fillPath(path, gradient);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(0.15, 0.15, 0.15, 1), 1));
        p.drawPath(path);
        p.end();
        // A size change makes new keys for each colour, so the store is emptied once it holds more
        // than 64 images; the frames still in use are built again on the next paint.
        if (m_frameImages.size() > 64)
            m_frameImages.clear();
        m_frameImages.insert(key, tile);
    }
    painter.drawImage(rect.topLeft() - QPointF(1, 1), tile);
    painter.restore();
    return frame;
}

void TSSectionedLayoutView::_drawStateInPath(QPainter& painter, const QPainterPath& path, const TSIndexPath& indexPath)
{
    drawSelectionAndTriggeredStatesInFrame(painter, path, indexPath);
    // The pressed item is darkened with 40 percent black after the other states, so the press
    // shows on a selected or triggered item as well.
    if (_mouseDownIP && *_mouseDownIP == indexPath)
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.4));
}

void TSSectionedLayoutView::drawSelectionAndTriggeredStatesInFrame(QPainter& painter, const QPainterPath& path,
                                                                   const TSIndexPath& indexPath)
{
    if (!m_dataSource || (!m_dataSource->hasFocus() && !m_dataSource->isActive()))
        return;
    const QRectF stateArea = rectForItemAtIndexPath(indexPath).translated(33, 0);
    bool triggered = false;
    // The delegate may answer for a single path directly, and that answer wins. With no answer,
    // and only while the source is active, the path is compared with the delegate's one triggered
    // path.
    const std::optional<bool> answer = m_triggerDelegate ? m_triggerDelegate->isIndexPathTriggered(indexPath)
                                                         : std::optional<bool>();
    if (answer)
        triggered = *answer;
    else if (m_triggerDelegate && m_dataSource->isActive())
        triggered = m_triggerDelegate->triggeredIndexPath() == std::optional<TSIndexPath>(indexPath);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (triggered) {
        if (m_displayViewType == 1) {
            fillGradient(painter, stateArea, listGradient(0));
        } else {
            painter.setPen(QPen(tsHighlightColor(), 4));
            painter.drawPath(path);
        }
    }
    // Selection is painted after the triggered state and so lies over it when an item has both. It
    // appears only while the source has focus, and its colour is weaker when this widget is not
    // the one with keyboard focus.
    if (m_dataSource->hasFocus() && m_dataSource->selectedIndexPaths().contains(indexPath)) {
        if (m_displayViewType == 1) {
            fillGradient(painter, stateArea, listGradient(isFirstResponder() ? 1 : 2));
        } else {
            painter.setPen(QPen(isFirstResponder() ? tsSelectedColor() : lightestKeyColor(tsSelectedColor()), 4));
            painter.drawPath(path);
        }
    }
    painter.restore();
}

// Shows the cached picture if there is one. Otherwise it paints a slide's background colour as a
// placeholder and queues the render, whose completion repaints this area and finds the picture.
// While the Option key is held the item is drawn live and the cache is neither read nor filled.
void TSSectionedLayoutView::drawItemContentsInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    const TSGridItem item = m_dataSource->itemAtIndexPath(path);
    if (!item)
        return;
    if (TSModifierKeys::isOptionKeyDown()) {
        painter.save();
        // The translate and the clip are undone by restore, so the renderer can draw from the
        // origin without affecting the tiles painted later.
        TSGraphicsContext context(&painter);
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(rect.topLeft());
        drawImageRepresentingItem(item, QRectF(QPointF(0, 0), rect.size()), context);
        painter.restore();
        return;
    }
    const QImage cached = cachedImageForItem(item);
    if (!cached.isNull()) {
        painter.drawImage(rect, cached);
        return;
    }
    const auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(item);
    if (slide)
        painter.fillRect(rect, slide->dynamicBackgroundColor());
    const QRectF dirty = rect;
    // The render finishes after this paint has returned, and the view may be gone by then, so the
    // callback checks the flag before it uses the view.
    std::weak_ptr<bool> alive = m_alive;
    cacheItem(item, true, [this, alive, dirty] {
        if (auto a = alive.lock(); a && *a)
            updateRect(dirty.adjusted(-1, -1, 1, 1));
    });
}

void TSSectionedLayoutView::drawText(QPainter& painter, const QString& text, const QRectF& rect,
                                     const TextAttributes& attrs)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Laid-out texts are kept: labels are drawn on every repaint.
    struct Laid {
        QStaticText text;
        QSizeF size;
    };
    // Shared by all views of this class and not locked, so it must be used from the GUI thread.
    static QHash<QString, Laid> laidOut;
    // The width belongs to the key because the text is shortened to fit it. Colour and alignment
    // are applied while drawing and stay out of it, which lets a label and its shadow share one
    // layout.
    const QString key = text + QChar(0x1f) + QString::number(rect.width()) + QChar(0x1f) + attrs.font.key()
                        + QChar(0x1f) + QString::number(int(attrs.elide));
    auto it = laidOut.find(key);
    if (it == laidOut.end()) {
        // Emptied as a whole beyond 2048 entries. The iterator is taken again from insert
        // afterwards, so it does not point into the cleared table.
        if (laidOut.size() > 2048)
            laidOut.clear();
        const QFontMetricsF metrics(attrs.font);
        QStaticText laid(metrics.elidedText(text, attrs.elide, rect.width()));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), attrs.font);
        it = laidOut.insert(key, {laid, QSizeF(laid.size().width(), metrics.height())});
    }
    QPointF at = rect.topLeft();
    if (attrs.alignment & Qt::AlignHCenter)
        at.rx() += (rect.width() - it->size.width()) / 2;
    else if (attrs.alignment & Qt::AlignRight)
        at.rx() += rect.width() - it->size.width();
    if (attrs.alignment & Qt::AlignVCenter)
        at.ry() += (rect.height() - it->size.height()) / 2;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(attrs.font);
    painter.setPen(attrs.color);
    painter.drawStaticText(at, it->text);
    painter.restore();
}

void TSSectionedLayoutView::drawLabelInRect(QPainter& painter, const QRectF& rect, const TSIndexPath& path)
{
    const QString label = m_dataSource->labelAtIndexPath(path);
    if (label.isEmpty())
        return;
    if (m_displayViewType == 1) {
        drawText(painter, label, rect, labelTableAttrs);
        return;
    }
    TextAttributes shadow = labelAttrs;
    shadow.color = QColor::fromRgbF(0, 0, 0, 0.7);
    // The shadow goes first, one unit lower, so that the white text covers it except at its lower
    // edge. It keeps light labels readable on pale tiles.
    drawText(painter, label, rect.translated(0, 1), shadow);
    drawText(painter, label, rect, labelAttrs);
}

void TSSectionedLayoutView::drawSectionHeaderInRect(QPainter& painter, const QRectF& rect, qint64 section)
{
    const QString title = m_dataSource->titleForSection(section);
    if (title.isEmpty())
        return;
    const QFontMetricsF metrics(sectionHeaderAttrs.font);
    const QRectF text(rect.x() + std::floor(rect.width() * 0.02), rect.y(),
                      std::min(metrics.horizontalAdvance(title) + 1, rect.width()), metrics.height());
    drawText(painter, title, text, sectionHeaderAttrs);
}

void TSSectionedLayoutView::drawInsertionPoint(QPainter& painter)
{
    painter.save();
    // Operation 0 is a drop onto an item and outlines it; any other value is a drop between items
    // and fills the thin bar. The size test skips the outline once _clearDropRects has emptied the
    // rectangle.
    if (m_targetDropOperation == 0) {
        if (m_dropOnRect.width() > 8 && m_dropOnRect.height() > 8) {
            QPainterPath path;
            path.addRoundedRect(m_dropOnRect, 4, 4);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(cyanColor(), 3));
            painter.drawPath(path);
        }
    } else if (m_targetDropIP && m_targetDropIP->item != TSNotFound && m_dropInsertionRect != QRectF()) {
        painter.fillRect(m_dropInsertionRect, cyanColor());
    }
    painter.restore();
}

// ---------------------------------------------------------------- thumbnails

QString TSSectionedLayoutView::uuidOfItem(const TSGridItem& item)
{
    // An empty result means that the item cannot be cached: _doCacheItem and cachedImageForItem
    // both stop on it.
    if (!item)
        return QString();
    if (auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(item))
        return slide->UUID();
    return item->valueForKey(QStringLiteral("UUID")).toString();
}

QVariant TSSectionedLayoutView::dataObjectForItem(const TSGridItem& item)
{
    // A QVariant remembers the static type of what is put in, so a slide is wrapped as a slide
    // pointer and not as the general item type.
    if (auto slide = std::dynamic_pointer_cast<TSDisplaySlide>(item))
        return QVariant::fromValue(slide);
    return QVariant::fromValue(item);
}

qint64 TSSectionedLayoutView::thumbnailHints()
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const bool suppress = settings && settings->suppressAutoStartVideo();
    // Gives 2 only while the Option key is down and the settings do not suppress the automatic
    // start of video; in all other cases 0.
    return !suppress && TSModifierKeys::isOptionKeyDown() ? 2 : 0;
}

bool TSSectionedLayoutView::canDrawRepresentingItem(const TSGridItem&) const { return true; }

void TSSectionedLayoutView::drawImageRepresentingItem(const TSGridItem& item, const QRectF& rect,
                                                      TSGraphicsContext& context)
{
    const QVariant object = dataObjectForItem(item);
    if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object))
        renderer->drawDataObject(object, context, rect, thumbnailHints());
}

// Renders one thumbnail at the present item size and stores it under the item's UUID, replacing an
// older one. An item without a UUID or a layout without room for a picture leaves the cache as it
// is.
void TSSectionedLayoutView::_doCacheItem(const TSGridItem& item)
{
    const QString uuid = uuidOfItem(item);
    if (uuid.isEmpty())
        return;
    const QSizeF size = itemSize();
    const double w = size.width();
    const double c = size.height() - (GUTTER / 2 + SLIDE_LABEL_HEIGHT);
    if (w < 1 || c < 1)
        return;
    QSizeF imageSize(w, c);
    if (m_displayViewType == 1) {
        const QSizeF aspect = m_dataSource ? m_dataSource->sizeForRepresentedObject() : QSizeF();
        if (aspect.height() <= 0)
            return;
        imageSize = QSizeF(aspect.width() / aspect.height() * (c - 2 * SLIDE_CONTENTS_INSET_V), c);
    }
    const double ratio = std::max(devicePixelRatioF(), 1.0);
    // The image is made in device pixels and then given the ratio, so that drawing still uses
    // logical units. A picture of 160 by 90 at ratio 2 holds 320 by 180 pixels.
    QImage image(QSize(int(std::ceil(imageSize.width() * ratio)), int(std::ceil(imageSize.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        TSGraphicsContext context(&painter);
        drawImageRepresentingItem(item, QRectF(QPointF(0, 0), imageSize), context);
    }
    // The lock is taken after rendering and covers just the insertion. The inner scope above has
    // ended the painter by now, so the image is finished when it enters the cache.
    QMutexLocker lock(&m_slideCacheLock);
    m_slideCache.insert(uuid, image);
}

// Renders one item at once or on a later turn of the main queue. If the same UUID is already
// waiting, the call returns and its completion is dropped, leaving the completion of the first
// request to run.
void TSSectionedLayoutView::cacheItem(const TSGridItem& item, bool defer, std::function<void()> completion)
{
    if (!defer) {
        _doCacheItem(item);
        if (completion)
            completion();
        return;
    }
    // One queued task per item at a time; a paint that finds no entry again
    // does not queue it twice.
    const QString uuid = uuidOfItem(item);
    if (!uuid.isEmpty()) {
        if (m_deferredUUIDs.contains(uuid))
            return;
        m_deferredUUIDs.insert(uuid);
    }
    ++m_pendingTasks;
    std::weak_ptr<bool> alive = m_alive;
    TSDispatchQueue::main().async([this, alive, item, uuid, completion = std::move(completion)] {
        auto a = alive.lock();
        if (!a || !*a)
            return;
        // Nothing may touch the members before the flag has been checked. The UUID is released
        // before rendering so that a later miss can queue the item again.
        --m_pendingTasks;
        m_deferredUUIDs.remove(uuid);
        _doCacheItem(item);
        if (completion)
            completion();
    });
}

void TSSectionedLayoutView::_cacheSlideForItems(const QList<TSGridItem>& items, std::function<void()> completion)
{
    QList<TSGridItem> list = items;
    // An empty list stands for all items of the data source, so an empty argument is not a request
    // to do nothing.
    if (list.isEmpty() && m_dataSource) {
        const qint64 sections = m_dataSource->numberOfSections();
        for (qint64 s = 0; sections != TSNotFound && s < sections; ++s) {
            const qint64 count = countInSection(s);
            for (qint64 i = 0; i < count; ++i) {
                TSGridItem item = m_dataSource->itemAtIndexPath({s, i});
                if (!item) {
                    qCWarning(lcGrid, "Could not cache object for item at indexPath:(%lld, %lld)", s, i);
                    continue;
                }
                list.append(item);
            }
        }
    }
    // The completion is not called when there is nothing to render. invalidateCache therefore also
    // asks for a repaint itself.
    if (list.isEmpty())
        return;
    // A pass over every item also drops the entries of items that are gone,
    // so that the cache does not grow over a long show.
    if (items.isEmpty()) {
        QSet<QString> current;
        for (const TSGridItem& item : list)
            current.insert(uuidOfItem(item));
        QMutexLocker lock(&m_slideCacheLock);
        for (auto it = m_slideCache.begin(); it != m_slideCache.end();)
            it = current.contains(it.key()) ? std::next(it) : m_slideCache.erase(it);
    }
    // One task per item keeps the event loop turning between thumbnails;
    // the tasks run in order, and a newer batch makes the older one's
    // remaining tasks stop.
    const quint64 generation = ++m_cacheGeneration;
    std::weak_ptr<bool> alive = m_alive;
    for (const TSGridItem& item : list) {
        ++m_pendingTasks;
        TSDispatchQueue::main().async([this, alive, item, generation] {
            auto a = alive.lock();
            if (!a || !*a)
                return;
            --m_pendingTasks;
            // Any later batch raises the counter, even a batch of a few items, and the rest of
            // this one is then skipped. Items left without a picture are rendered when a paint
            // misses them.
            if (generation == m_cacheGeneration)
                cacheItem(item, false, nullptr);
        });
    }
    if (completion) {
        ++m_pendingTasks;
        // Queued behind the batch's tasks, so it runs after them. It does not look at the
        // generation and runs even if the batch was overtaken by a newer one.
        TSDispatchQueue::main().async([this, alive, completion = std::move(completion)] {
            auto a = alive.lock();
            if (!a || !*a)
                return;
            --m_pendingTasks;
            completion();
        });
    }
}

void TSSectionedLayoutView::invalidateCache()
{
    std::weak_ptr<bool> alive = m_alive;
    _cacheSlideForItems({}, [this, alive] {
        if (auto a = alive.lock(); a && *a)
            update();
    });
    update();
}

void TSSectionedLayoutView::_removeCache()
{
    QMutexLocker lock(&m_slideCacheLock);
    m_slideCache.clear();
}

QImage TSSectionedLayoutView::cachedImageForItem(const TSGridItem& item) const
{
    const QString uuid = uuidOfItem(item);
    if (uuid.isEmpty())
        return QImage();
    QMutexLocker lock(&m_slideCacheLock);
    return m_slideCache.value(uuid);
}

void TSSectionedLayoutView::removeCachedImageForItem(const TSGridItem& item)
{
    const QString uuid = uuidOfItem(item);
    QMutexLocker lock(&m_slideCacheLock);
    m_slideCache.remove(uuid);
}

qsizetype TSSectionedLayoutView::cachedImageCount() const
{
    QMutexLocker lock(&m_slideCacheLock);
    return m_slideCache.size();
}

void TSSectionedLayoutView::displayInRectForIndexPaths(const QList<TSIndexPath>& paths)
{
    // An empty list repaints the whole view. A caller that wants nothing repainted must pass a
    // path that is not found, as contextMenuEvent does.
    if (paths.isEmpty()) {
        update();
        return;
    }
    const QRectF visible = visibleRegion().boundingRect();
    for (const TSIndexPath& path : paths) {
        if (!path.isFound())
            continue;
        QRectF r = rectForItemAtIndexPath(path);
        r.setHeight(r.height() + 9);
        // Items outside the visible part are skipped, and the small margin takes in the 4-wide
        // state border, half of which lies outside the tile.
        if (r.intersects(visible))
            updateRect(r.adjusted(-2, -2, 2, 2));
    }
}

void TSSectionedLayoutView::displayInRectForIndexPaths(const QList<TSIndexPath>& paths,
                                                       const QList<TSGridItem>& invalidatingItems)
{
    if (invalidatingItems.isEmpty()) {
        displayInRectForIndexPaths(paths);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    // The repaint waits for the new thumbnails, because painting earlier would show the old ones
    // from the cache.
    _cacheSlideForItems(invalidatingItems, [this, alive, paths] {
        if (auto a = alive.lock(); a && *a)
            displayInRectForIndexPaths(paths);
    });
}

// ---------------------------------------------------------------- mouse

void TSSectionedLayoutView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF p = event->position();
    // A square of 10 by 10 around the press. Moves inside it are ignored, so a slightly unsteady
    // click does not become a drag.
    _dragMarginRect = QRectF(p.x() - 5, p.y() - 5, 10, 10);
    m_clickedIndexPath = indexPathForItemAtPoint(p);
    _mouseDownIP.reset();
    m_targetDropIP.reset();
    // A view may be left from an earlier press that never reached its release, so it is removed
    // before a new one is made.
    delete selectionView;
    selectionView = new QWidget(this);
    selectionView->setObjectName(QStringLiteral("TSSelectionView"));
    selectionView->setAttribute(Qt::WA_TransparentForMouseEvents);
    selectionView->setStyleSheet(QStringLiteral("background: rgba(80, 130, 220, 60); border: 1px solid rgb(80, 130, 220);"));
    selectionView->setGeometry(QRect());
    m_hasGesture = true;
    if (!m_dataSource) {
        lastDragPoint = lastClickPoint = p;
        return;
    }
    if (m_clickedIndexPath && rectForItemAtIndexPath(m_clickedIndexPath).contains(p)) {
        // lastClickPoint still holds the previous press here, because it is updated at the end of
        // this method. It is the start of the range chosen with Shift and Command together.
        const std::optional<TSIndexPath> anchor = indexPathForItemAtPoint(lastClickPoint);
        const bool shift = TSModifierKeys::wasShiftKeyDown(event);
        const bool command = TSModifierKeys::wasCommandKeyDown(event);
        if (shift || command) {
            // With a modifier, a selected item is deselected and an unselected one is added; both
            // modifiers together select the range from the previous press. Since _mouseDownIP
            // stays empty in this branch, neither a trigger nor a drag follows.
            if (m_dataSource->selectedIndexPaths().contains(*m_clickedIndexPath))
                m_dataSource->removeIndexPath(*m_clickedIndexPath);
            else if (shift && command) {
                if (anchor && m_dataSource->respondsToSelectRangeOfPaths())
                    m_dataSource->selectRangeOfPaths(*anchor, *m_clickedIndexPath);
            } else {
                m_dataSource->addSelectedIndexPath(m_clickedIndexPath);
            }
        } else {
            // A plain press does not select yet. The release triggers this item, or a move beyond
            // the margin selects it and begins a drag.
            _mouseDownIP = m_clickedIndexPath;
        }
        displayInRectForIndexPaths({*m_clickedIndexPath});
    } else {
        // The selected paths have to be read for repainting before they are removed, since
        // afterwards the source no longer names them.
        displayInRectForIndexPaths(m_dataSource->selectedIndexPaths());
        m_dataSource->removeAllSelectedIndexPaths();
    }
    lastDragPoint = lastClickPoint = p;
}

void TSSectionedLayoutView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_dataSource || !m_hasGesture) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    QPointF p = event->position();
    const bool shift = TSModifierKeys::wasShiftKeyDown(event);
    const bool command = TSModifierKeys::wasCommandKeyDown(event);
    if (shift || command) {
        // The old selection is marked for repaint before it is cleared. Shift alone replaces the
        // selection with the band, while Command adds the band to it.
        displayInRectForIndexPaths(m_dataSource->selectedIndexPaths());
        if (!command)
            m_dataSource->removeAllSelectedIndexPaths();
        // lastDragPoint does not change during the gesture, so the band runs from the press to the
        // pointer. Its sides are at least 2 because integral would reduce an empty band to zero
        // size.
        QRectF band = QRectF(lastDragPoint, p).normalized();
        band.setWidth(std::max(band.width(), 2.0));
        band.setHeight(std::max(band.height(), 2.0));
        band = integral(band).intersected(QRectF(rect()));
        if (selectionView)
            selectionView->setGeometry(band.toAlignedRect());
        // A corner that hits no item falls back to the first item of the first section or the last
        // item of the last one.
        std::optional<TSIndexPath> first = indexPathForItemAtPoint(band.topLeft());
        if (!first)
            first = TSIndexPath{0, 0};
        std::optional<TSIndexPath> last = indexPathForItemAtPoint(band.bottomRight());
        const qint64 sections = m_dataSource->numberOfSections();
        if (!last && sections != TSNotFound && sections > 0)
            last = TSIndexPath{sections - 1, std::max(countInSection(sections - 1) - 1, qint64(0))};
        QList<TSIndexPath> paths;
        if (last) {
            const qint64 from = overallIndexForItemAtIndexPath(*first);
            const qint64 to = overallIndexForItemAtIndexPath(*last);
            // Selects in reading order between the two corners and not by the shape of the band.
            // In four columns, corners on items 1 and 6 select 1 to 6, including items 3 and 4
            // outside the band's columns.
            for (qint64 o = std::min(from, to); o <= std::max(from, to); ++o)
                if (auto path = indexPathSansSeparationForItemAtOverallIndex(o))
                    paths.append(*path);
        }
        m_dataSource->addSelectedIndexPaths(paths);
        displayInRectForIndexPaths(m_dataSource->selectedIndexPaths());
        return;
    }
    if (_dragMarginRect.contains(p))
        return;
    // The first move out of the margin is taken where the pointer left it:
    // on a busy machine the window system hands over one move from further
    // along for the many it merged, maybe already past the pressed item,
    // and a drag begun inside the item would be lost.
    if (!_dragMarginRect.isEmpty()) {
        const QPointF centre = _dragMarginRect.center();
        const QPointF way = p - centre;
        const double half = _dragMarginRect.width() / 2;
        const double reach = std::max(std::fabs(way.x()), std::fabs(way.y()));
        // Scales the way back to the edge of the margin. With the press at (100, 100) and a move
        // to (140, 120), the reach is 40 and the factor 5 / 40, which gives (105, 102.5).
        if (reach > half)
            p = centre + way * (half / reach);
    }
    // An empty rectangle contains no point, so later moves of the same gesture pass the margin
    // test above and are not pulled back.
    _dragMarginRect = QRectF();
    delete selectionView;
    selectionView = nullptr;
    if (QScrollArea* scroll = enclosingScrollView())
        scroll->ensureVisible(int(p.x()), int(p.y()), 10, 10);
    const std::optional<TSIndexPath> under = indexPathForItemAtPoint(p);
    if (under) {
        m_dataSource->addSelectedIndexPath(under);
        displayInRectForIndexPaths({*under});
        displayInRectForIndexPaths(m_dataSource->selectedIndexPaths());
        // _mouseDownIP is empty after a press with a modifier or beside an item, and startDrag
        // resets it, so a gesture starts at most one drag.
        if (_mouseDownIP && rectForItemAtIndexPath(m_clickedIndexPath).contains(p))
            startDrag(event);
    }
}

void TSSectionedLayoutView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_hasGesture) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_hasGesture = false;
    delete selectionView;
    selectionView = nullptr;
    const QPointF p = event->position();
    const std::optional<TSIndexPath> r = indexPathForItemAtPoint(p);
    // Counts as a click when the release lies within the very item that was pressed; a release in
    // the gutter beside it does not.
    const bool same = r && rectForItemAtIndexPath(r).contains(p) && r == _mouseDownIP;
    QList<TSIndexPath> redisplay;
    if (_mouseDownIP)
        redisplay.append(*_mouseDownIP);
    if (r && !same)
        redisplay.append(*r);
    // The item triggered before is repainted to lose its mark. This has to be read before
    // m_activeIP is replaced further down.
    if (m_activeIP && m_activeIP != _mouseDownIP)
        redisplay.append(*m_activeIP);
    const bool shift = TSModifierKeys::wasShiftKeyDown(event);
    const bool command = TSModifierKeys::wasCommandKeyDown(event);
    if (!shift && !command && m_dataSource) {
        if (same) {
            if (m_triggerDelegate) {
                m_triggerDelegate->prepareForRecord();
                if (m_triggerDelegate->respondsToTriggerIndexPathWithBackground()) {
                    m_triggerDelegate->setDidTriggerFromPrevious(false);
                    const auto settings = TSGeneralDataController::sharedController().generalSettings();
                    const bool suppress = settings && settings->suppressAutoStartVideo();
                    // The second argument is true when automatic video start is suppressed,
                    // whatever the keys. Otherwise it is true unless the Option key was held at
                    // the release.
                    m_triggerDelegate->triggerIndexPathWithBackground(
                        *r, suppress ? true : !TSModifierKeys::wasOptionKeyDown(event));
                } else {
                    m_triggerDelegate->triggerIndexPath(*r);
                }
            }
            m_activeIP = r;
        } else if (_mouseDownIP) {
            // A press that ended away from its item without becoming a drag clears the selection.
            // Every item is repainted, as any of them may have been selected.
            m_dataSource->removeAllSelectedIndexPaths();
            const qint64 sections = m_dataSource->numberOfSections();
            for (qint64 s = 0; sections != TSNotFound && s < sections; ++s)
                for (qint64 i = 0; i < countInSection(s); ++i)
                    redisplay.append({s, i});
        }
    }
    _mouseDownIP.reset();
    lastDragPoint = QPointF();
    if (!redisplay.isEmpty())
        displayInRectForIndexPaths(redisplay);
}

void TSSectionedLayoutView::startDrag(QMouseEvent* event)
{
    (void)event;
    if (!_mouseDownIP || !m_dataSource)
        return;
    // Drags the whole selection, not just the pressed item; mouseMoveEvent has added the item
    // under the pointer to it just before. Paths for which the source offers no dragging item are
    // left out.
    const QList<TSIndexPath> paths = m_dataSource->selectedIndexPaths();
    const QSizeF item = itemSize();
    const QSize imageSize(int(item.width()) + 2, int(item.height()) + 2);
    TSPasteboardItems items;
    QImage preview;
    int imaged = 0;
    for (const TSIndexPath& path : paths) {
        const TSPasteboardItems one = m_dataSource->draggingItemsForIndexPaths({path});
        if (one.isEmpty())
            continue;
        items.append(one.first());
        if (imaged < 4) {
            // The first four items stack, each 4 points up and to the left.
            if (preview.isNull()) {
                preview = QImage(imageSize + QSize(12, 12), QImage::Format_ARGB32_Premultiplied);
                preview.fill(Qt::transparent);
            }
            QPainter painter(&preview);
            // Offsets run 12, 8, 4 and 0, which is why the preview is 12 larger than one item.
            // Later items are painted over earlier ones, so the fourth lies on top.
            const int offset = 12 - 4 * imaged;
            painter.fillRect(QRect(QPoint(offset, offset), imageSize),
                             m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Window));
            painter.translate(offset, offset);
            drawItemInRect(painter, QRectF(QPointF(0, 0), item), path, false);
            ++imaged;
        }
    }
    // Cleared before the drag runs, because dragMoveEvent refuses a target equal to _mouseDownIP
    // and would otherwise compare against a finished press.
    _mouseDownIP.reset();
    if (items.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(TSGridPasteboard::mimeDataForItems(items));
    if (!preview.isNull())
        drag->setPixmap(QPixmap::fromImage(preview));
    // Returns when the drag is over, whether it was dropped or cancelled. This view's own drag and
    // drop handlers run meanwhile, and draggingEnded then clears what is left.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    draggingEnded();
}

// ---------------------------------------------------------------- drops

void TSSectionedLayoutView::fineTuneDropAtPoint(const QPointF& point, const QRectF& itemRect, bool targetOutOfRange)
{
    (void)targetOutOfRange;
    const double half = itemGutter() / 2;
    // Half a gutter is added on each side so that the rectangles of neighbouring items meet and no
    // gap without a zone is left between them.
    const QRectF R = itemRect.adjusted(-half, -half, half, half);
    const bool horizontal = m_displayViewType == 0 && columns() > 1;
    QRectF beforeBar, afterBar;
    double coordinate, lo, hi;
    // Splits the item into zones of 10, 40, 40 and 10 percent with the codes 2, 1, 4 and 3. With a
    // length of 100 from x = 0, x = 5 gives 2, 30 gives 1, 70 gives 4 and 95 gives 3. A grid with
    // several columns splits along x, anything else along y.
    if (horizontal) {
        const double L = R.width();
        const double t = 0.1 * L;
        beforeBar = QRectF(R.x() - 1.5, R.y(), 3, R.height());
        afterBar = QRectF(R.x() - 1.5 + L, R.y(), 3, R.height());
        m_tempSlightBefore = QRectF(R.x(), R.y(), t, R.height());
        m_tempBefore = QRectF(R.x() + t, R.y(), 0.5 * L - t, R.height());
        m_tempAfter = QRectF(R.x() + 0.5 * L, R.y(), 0.4 * L, R.height());
        m_tempSlightAfter = QRectF(R.x() + 0.9 * L, R.y(), 0.1 * L, R.height());
        coordinate = point.x();
        lo = R.x() + t;
        hi = R.x() + 0.9 * L;
    } else {
        const double L = R.height();
        const double t = 0.1 * L;
        const double T = R.y() - 1.5;
        beforeBar = QRectF(R.x(), T, R.width(), 3);
        afterBar = QRectF(R.x(), T + L, R.width(), 3);
        m_tempSlightBefore = QRectF(R.x(), T, R.width(), t);
        m_tempBefore = QRectF(R.x(), T + t, R.width(), 0.5 * L - t);
        m_tempAfter = QRectF(R.x(), T + 0.5 * L, R.width(), 0.4 * L);
        m_tempSlightAfter = QRectF(R.x(), T + 0.9 * L, R.width(), 0.1 * L);
        coordinate = point.y();
        lo = T + t;
        hi = T + 0.9 * L;
    }
    auto in = [&](const QRectF& zone) { return containsPoint(zone, point); };
    if (in(m_tempBefore)) {
        setDropInsertionRect(beforeBar);
        setTargetDropFineTune(1);
    } else if (in(m_tempSlightBefore)) {
        setDropInsertionRect(beforeBar);
        setTargetDropFineTune(2);
    } else if (in(m_tempAfter)) {
        setDropInsertionRect(afterBar);
        setTargetDropFineTune(4);
    } else if (in(m_tempSlightAfter)) {
        setDropInsertionRect(afterBar);
        setTargetDropFineTune(3);
    } else if (coordinate > hi) {
        setDropInsertionRect(afterBar);
        setTargetDropFineTune(3);
    } else if (coordinate < lo) {
        setDropInsertionRect(beforeBar);
        setTargetDropFineTune(2);
    }
}

void TSSectionedLayoutView::_clearDropRects()
{
    // The outline's area is marked for repaint before the rectangle is forgotten; the bar's area
    // is handled inside setDropInsertionRect.
    updateRect(m_dropOnRect.adjusted(-2, -2, 2, 2));
    m_dropOnRect = QRectF();
    setDropInsertionRect(QRectF());
}

void TSSectionedLayoutView::_ensureSelectionIsCleared()
{
    if (m_dataSource && !m_dataSource->selectedIndexPaths().isEmpty())
        m_dataSource->removeAllSelectedIndexPaths();
}

void TSSectionedLayoutView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_dataSource) {
        event->ignore();
        return;
    }
    const TSDraggingInfo info{event->mimeData(), event->source(), event->position()};
    // No target is known on entry, so the source is asked in general terms, without a path and
    // with operation 1.
    const int result = m_dataSource->viewValidateDrop(this, info, std::nullopt, 1);
    if (result == 0)
        event->ignore();
    else
        event->acceptProposedAction();
}

void TSSectionedLayoutView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_dataSource) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    // lastDragPoint is set while a drag from this view runs and is null otherwise. The test
    // refuses a drop on the spot where the drag began and does not affect drags from elsewhere.
    if (lastDragPoint != QPointF() && rectForItemAtPoint(lastDragPoint).contains(p)) {
        _clearDropRects();
        event->ignore();
        return;
    }
    updateRect(rectForItemAtIndexPath(m_targetDropIP).adjusted(-2, -2, 2, 2));
    std::optional<TSIndexPath> target = targetForDropAtPoint(p);
    bool outOfRange = false;
    if (!target) {
        // With no target under the pointer, the last item of the first section is used.
        target = TSIndexPath{0, std::max(countInSection(0) - 1, qint64(0))};
        outOfRange = true;
    }
    if (target == _mouseDownIP) {
        event->ignore();
        return;
    }
    m_dropOnRect = rectForItemAtIndexPath(target);
    // Has to run before the operation is worked out below, which reads the fine-tune code set
    // here.
    fineTuneDropAtPoint(p, m_dropOnRect, outOfRange);
    m_targetDropIP = target;
    dragSourceIsLocal = event->source() == this;
    // A drag from elsewhere over the inner zones, codes 1 and 4, is a drop onto the item. Near an
    // edge, or for a drag from this view, it is an insertion.
    m_targetDropOperation = (!dragSourceIsLocal && (m_targetDropFineTune == 1 || m_targetDropFineTune == 4)) ? 0 : 1;
    const TSDraggingInfo info{event->mimeData(), event->source(), p};
    const int result = m_dataSource->viewValidateDrop(this, info, target, int(m_targetDropOperation));
    if (result == 0) {
        // A refused target is stored as a path that is not found, so painting draws neither the
        // bar nor the arrow for it.
        m_targetDropIP = TSIndexPath{TSNotFound, TSNotFound};
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
    update();
}

void TSSectionedLayoutView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_targetDropIP.reset();
    _clearDropRects();
    QWidget::dragLeaveEvent(event);
}

void TSSectionedLayoutView::dropEvent(QDropEvent* event)
{
    // Both paths are empty when no target was recorded, so that drop is refused too.
    if (!m_dataSource || m_targetDropIP == _mouseDownIP) {
        event->ignore();
        return;
    }
    const TSDraggingInfo info{event->mimeData(), event->source(), event->position()};
    const bool accepted = m_dataSource->viewAcceptDrop(this, info, m_targetDropIP, int(m_targetDropOperation),
                                                       int(m_targetDropFineTune));
    if (accepted) {
        setFocus(Qt::OtherFocusReason);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    _ensureSelectionIsCleared();
    // The area is worked out before the two paths are reset below, since it is derived from them.
    // An empty path gives a null rectangle, which adds nothing to the union.
    updateRect(rectForItemAtIndexPath(_mouseDownIP).united(rectForItemAtIndexPath(m_targetDropIP)).adjusted(-10, -10, 10, 10));
    _clearDropRects();
    m_targetDropIP.reset();
    _mouseDownIP.reset();
}

// Called after every drag that startDrag ran. It resets the gesture as well, because the release
// that ends a drag may not reach mouseReleaseEvent.
void TSSectionedLayoutView::draggingEnded()
{
    _ensureSelectionIsCleared();
    _clearDropRects();
    lastDragPoint = QPointF();
    m_hasGesture = false;
    update();
    if (_mouseDownIP || m_targetDropIP) {
        _mouseDownIP.reset();
        m_targetDropIP.reset();
        resize();
    }
}

// ---------------------------------------------------------------- keys and commands

void TSSectionedLayoutView::keyPressEvent(QKeyEvent* event)
{
    const bool modifierOnly = event->key() == Qt::Key_Alt || event->key() == Qt::Key_Shift
                              || event->key() == Qt::Key_Control || event->key() == Qt::Key_Meta;
    // Checked before the other keys, so Alt with an arrow key ends here and is not sent on as
    // navigation. Pressing a modifier by itself does not close the editor.
    if ((event->modifiers() & Qt::AltModifier) && !modifierOnly) {
        TSNotificationCenter::defaultCenter().post(QStringLiteral("CloseEditor"));
        QWidget::keyPressEvent(event);
        return;
    }
    const int code = TSKeyCodeForQtKey(event->key());
    if (code >= 123 && code <= 126) {
        TSKeyEvent key{event->key(), code, event->modifiers()};
        // The key data lives on this method's stack, so observers must use it during the call and
        // not keep the pointer.
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSNavKeyDownNotification"), &key);
        return;
    }
    if (code == 51 || code == 117) {
        if (m_dataSource && m_dataSource->respondsToEditCommands())
            m_dataSource->delete_();
        resize();
        return;
    }
    // matches follows the platform's own shortcuts, so no key combinations are fixed here.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSSectionedLayoutView::contextMenuEvent(QContextMenuEvent* event)
{
    // While no window of the application is active, the first click only brings this window to the
    // front and opens no menu.
    if (!QApplication::activeWindow() && window()) {
        window()->activateWindow();
        return;
    }
    if (!m_dataSource)
        return;
    const QPointF p = event->pos();
    m_clickedIndexPath = indexPathForItemAtPoint(p);
    const QList<TSIndexPath> previous = m_dataSource->selectedIndexPaths();
    // A click inside the selection keeps it, so the menu applies to all selected items. A click
    // elsewhere selects the clicked item alone, or nothing if there is none.
    if (!m_clickedIndexPath || !previous.contains(*m_clickedIndexPath)) {
        m_dataSource->removeAllSelectedIndexPaths();
        if (m_clickedIndexPath)
            m_dataSource->addSelectedIndexPath(m_clickedIndexPath);
        // With nothing selected before, a path that is not found is passed, since an empty list
        // would repaint the whole view. The clicked item is repainted by the next step.
        displayInRectForIndexPaths(previous.isEmpty() ? QList<TSIndexPath>{TSIndexPath{TSNotFound, TSNotFound}} : previous);
    }
    updateRect(rectForItemAtPoint(p));
    QMenu* menu = m_dataSource->menuForIndexPath(m_clickedIndexPath);
    if (!menu)
        return;
    // The menu deletes itself once closed, so the data source must supply a menu that it does not
    // reuse.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TSSectionedLayoutView::delete_()
{
    if (m_dataSource && m_dataSource->respondsToEditCommands())
        m_dataSource->delete_();
    // The number of items may have changed, so the layout is checked and repainted; cut and paste
    // do the same, while copy changes nothing.
    resize();
}

void TSSectionedLayoutView::copy()
{
    if (m_dataSource && m_dataSource->respondsToEditCommands())
        m_dataSource->copy();
}

void TSSectionedLayoutView::cut()
{
    if (m_dataSource && m_dataSource->respondsToEditCommands())
        m_dataSource->cut();
    resize();
}

void TSSectionedLayoutView::paste()
{
    if (m_dataSource && m_dataSource->respondsToEditCommands())
        m_dataSource->paste();
    resize();
}

TSUndoManager* TSSectionedLayoutView::undoManager() const { return m_dataSource ? m_dataSource->undoManager() : nullptr; }

TSUndoManager* TSSectionedLayoutView::responderUndoManager() const
{
    // Gives the manager out only while this view is its window's focus widget, so that another
    // focused widget's undo is not mixed with this one.
    return window()->focusWidget() == this ? undoManager() : nullptr;
}

void TSSectionedLayoutView::undo()
{
    TSUndoManager* manager = undoManager();
    // Without a data source there is no manager and nothing happens. A request that arrives while
    // an undo is running is ignored, so the two do not nest.
    if (manager && !manager->isUndoing() && manager->canUndo())
        manager->undo();
}

void TSSectionedLayoutView::redo()
{
    TSUndoManager* manager = undoManager();
    if (manager && !manager->isUndoing() && manager->canRedo())
        manager->redo();
}

#include "moc_TSSectionedLayoutView.cpp"
