/*
 * Lays out, paints and handles a clickable grid of tag dots above a strip with a label, a plus
 * button and, on demand, a text field. Places are computed anew from the widget's size and the
 * data source's tag count, and painting, hovering and clicking share one cell enumeration, so they
 * agree. A press stores the cell; a release on the same cell opens the field or switches the tag,
 * through a callback if one is set, else through the delegate. updateSize has to run when the tag
 * count changes, since the cells hang from the widget's height.
 */
#include "TSTaggingView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
QColor blendedToBlack(const QColor& color)
{
    const QColor c = color.toRgb();
    return QColor::fromRgbF(c.redF() * 0.5f, c.greenF() * 0.5f, c.blueF() * 0.5f, c.alphaF());
}
} // namespace

TSTaggingView::TSTaggingView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("taggingView"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // An empty frame gives width 0, which makes layoutWidth fall back to m_maxWidth until
    // updateSize sets a real size.
    setGeometry(frame.toRect());
}

double TSTaggingView::layoutWidth() const { return width() > 0 ? width() : m_maxWidth; }

// A column takes 22 points between margins of 16. At width 200 this is ceil(168 / 22) = 8 columns,
// and the last dot ends at 20 + 22 * 7 + 14 = 188. The minimum of 1 keeps rows from dividing by
// zero in a narrow view.
int TSTaggingView::columns() const { return std::max(1, int(std::ceil((layoutWidth() - 16 - 16) / 22))); }

int TSTaggingView::rows() const
{
    const quint64 n = m_dataSource ? m_dataSource->numberOfTags() : 0;
    return int(std::ceil(double(n) / columns()));
}

void TSTaggingView::updateSize()
{
    const int w = int(layoutWidth());
    // Nine tags in 8 columns need 2 rows, so 22 * 2 + 32 = 76 points.
    const int h = 22 * rows() + 32;
    setGeometry(x(), y(), w, h);
    // An earlier fixed size limits what setGeometry can do, so it is setFixedSize that brings in a
    // changed height.
    setFixedSize(w, h);
    update();
}

void TSTaggingView::enumerateGridCellsWithBlock(const std::function<void(quint64, const QRectF&, bool&)>& block) const
{
    const quint64 n = m_dataSource ? m_dataSource->numberOfTags() : 0;
    const int cols = columns();
    const double h = height();
    bool stop = false;
    for (quint64 i = 0; i < n && !stop; ++i) {
        // Row 0 is the top one although y grows upwards: at height 76 its dots start at y = 54 and
        // those of row 1 at y = 32, clear of the strip, which ends at 24.
        const int c = int(i % quint64(cols)), r = int(i / quint64(cols));
        block(i, QRectF(20 + 22 * c, h - 22 - 22 * r, 14, 14), stop);
    }
}

QRectF TSTaggingView::textFieldFrame() const { return QRectF(16, 2, layoutWidth() - 32, 22); }

QRectF TSTaggingView::additionCellFrame() const { return QRectF(layoutWidth() - 34, 6, 14, 14); }

quint64 TSTaggingView::gridCellAtPoint(const QPointF& point) const
{
    // The strip is tested first, and the whole of it stands for the plus. Clicks then count only
    // the bare dot, while trackingIndexAt accepts 4 points more around it, so a point in that
    // margin hovers but does not click.
    if (additionCellFrame().united(textFieldFrame()).contains(point))
        return AdditionIndex;
    quint64 found = NotFound;
    enumerateGridCellsWithBlock([&](quint64 index, const QRectF& cell, bool& stop) {
        if (cell.contains(point)) {
            found = index;
            stop = true;
        }
    });
    return found;
}

// The tracking areas: each cell grown by 4, and the "+" with the label strip.
quint64 TSTaggingView::trackingIndexAt(const QPointF& point) const
{
    if (additionCellFrame().united(textFieldFrame()).contains(point))
        return AdditionIndex;
    quint64 found = NotFound;
    enumerateGridCellsWithBlock([&](quint64 index, const QRectF& cell, bool& stop) {
        // Dots of 14 at a pitch of 22, grown by 4 on each side, meet edge to edge, so the hover
        // does not drop out between neighbours. On a shared edge the lower index wins, because the
        // enumeration stops there.
        if (cell.adjusted(-4, -4, 4, 4).contains(point)) {
            found = index;
            stop = true;
        }
    });
    return found;
}

void TSTaggingView::setHoverIndex(quint64 index)
{
    if (m_hoverIndex == index)
        return;
    m_hoverIndex = index;
    update();
}

bool TSTaggingView::isTagged(quint64 index) const
{
    // The callback wins over the data source. It takes a non-const view, hence the const_cast.
    if (m_isTaggedCallback)
        return m_isTaggedCallback(const_cast<TSTaggingView*>(this), index);
    if (m_dataSource && m_dataSource->respondsToExistingTagIndexes())
        return m_dataSource->existingTagIndexes().contains(qsizetype(index));
    return false;
}

QString TSTaggingView::labelText() const
{
    const quint64 n = m_dataSource ? m_dataSource->numberOfTags() : 0;
    if (m_hoverIndex == NotFound && n == 0)
        return QStringLiteral("No Tags");
    if (m_hoverIndex == AdditionIndex)
        return QStringLiteral("Add Custom Tag...");
    // NotFound and AdditionIndex lie far above a real count, so this test shuts them out, along
    // with an index left over from a longer list.
    if (m_hoverIndex < n && m_dataSource) {
        const QString name = m_dataSource->tagNameForIndex(m_hoverIndex);
        // The two-argument arg fills both places in one pass, so a tag name that contains %1 is
        // kept as it is.
        if (!name.isNull())
            return QStringLiteral("%1 Tag \"%2\"").arg(isTagged(m_hoverIndex) ? QStringLiteral("Remove") : QStringLiteral("Add"), name);
    }
    return QString();
}

void TSTaggingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    enumerateGridCellsWithBlock([&](quint64 index, const QRectF& bottomLeftCell, bool&) {
        p.save();
        const QRectF cell = toQt(bottomLeftCell);
        const bool tagged = isTagged(index);
        const bool hovered = index == m_hoverIndex;
        const QRectF ring = cell.adjusted(-3, -3, 3, 3);
        const QColor gray = QColor::fromRgbF(0.5, 0.5, 0.5, 1.0);
        p.setPen(QPen(gray, 1));
        p.setBrush(Qt::NoBrush);
        if (tagged)
            p.drawEllipse(ring);
        if (hovered) {
            p.setBrush(QColor::fromRgbF(0.5, 0.5, 0.5, 0.6));
            p.drawEllipse(ring);
        }
        const QColor color = m_dataSource ? m_dataSource->tagColorForIndex(index) : QColor();
        const QColor blended = blendedToBlack(color);
        p.setBrush(color);
        p.setPen(QPen(blended, 1));
        p.drawEllipse(cell);
        // The plus turned by 45 degrees becomes a cross, telling that a click would remove the
        // tag.
        if (tagged && hovered) {
            p.translate(cell.center());
            p.rotate(45);
            p.drawLine(QPointF(0, -4), QPointF(0, 4));
            p.drawLine(QPointF(-4, 0), QPointF(4, 0));
        }
        p.restore();
    });
    const QString label = labelText();
    // Label and text field share the strip, so the label gives way while the field is open.
    if (!label.isEmpty() && !m_textField) {
        QFont font = p.font();
        font.setBold(true);
        font.setPointSizeF(11);
        p.setFont(font);
        p.setPen(Qt::darkGray);
        p.drawText(toQt(textFieldFrame()), Qt::AlignCenter, label);
    }
    const bool hoverPlus = m_hoverIndex == AdditionIndex;
    const QRectF plus = toQt(additionCellFrame());
    const QColor stroke = hoverPlus ? QColor(Qt::lightGray) : QColor(Qt::white);
    p.setBrush(hoverPlus ? QColor::fromRgbF(0.3, 0.3, 0.3, 1.0) : QColor(Qt::gray));
    p.setPen(QPen(stroke, 1));
    p.drawEllipse(plus);
    const QPointF c = plus.center();
    p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
}

void TSTaggingView::mouseMoveEvent(QMouseEvent* event)
{
    setHoverIndex(trackingIndexAt(fromQt(event->position())));
    QWidget::mouseMoveEvent(event);
}

void TSTaggingView::leaveEvent(QEvent* event)
{
    setHoverIndex(NotFound);
    QWidget::leaveEvent(event);
}

void TSTaggingView::mousePressEvent(QMouseEvent* event)
{
    const quint64 cell = gridCellAtPoint(fromQt(event->position()));
    if (cell != NotFound)
        m_mouseDownIndex = cell;
    removeEditFields();
    event->accept();
}

void TSTaggingView::mouseReleaseEvent(QMouseEvent* event)
{
    const quint64 cell = gridCellAtPoint(fromQt(event->position()));
    // Press and release must hit the same cell, so dragging off a dot cancels the click.
    if (cell != NotFound && cell == m_mouseDownIndex) {
        if (cell == AdditionIndex) {
            addEditFields();
        } else {
            if (isTagged(cell)) {
                if (m_unTagCallback)
                    m_unTagCallback(this, cell);
                else if (m_delegate)
                    m_delegate->taggingViewUnTagIndex(this, cell);
            } else {
                if (m_tagCallback)
                    m_tagCallback(this, cell);
                else if (m_delegate)
                    m_delegate->taggingViewTagIndex(this, cell);
            }
            // The call may have changed the tagged state, so the dots are redrawn. The view is
            // still used after the callback and has to outlive it.
            update();
        }
    }
    m_mouseDownIndex = NotFound;
    event->accept();
}

void TSTaggingView::addEditFields()
{
    if (m_textField)
        return;
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("newTagField"));
    m_textField->setGeometry(toQt(textFieldFrame()).toRect());
    connect(m_textField, &QLineEdit::returnPressed, this, &TSTaggingView::textFieldAction);
    m_textField->show();
    m_textField->setFocus(Qt::OtherFocusReason);
    update();
}

void TSTaggingView::removeEditFields()
{
    if (!m_textField)
        return;
    QLineEdit* field = m_textField;
    // m_textField is cleared before the field is hidden, so whatever the hiding sets off finds no
    // open field. textFieldAction gets here from the field's own returnPressed signal, which is
    // why deleteLater is needed: deleting at once would destroy the sender while it is still
    // emitting.
    m_textField = nullptr;
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    update();
}

void TSTaggingView::textFieldAction()
{
    if (!m_textField)
        return;
    const QString text = m_textField->text();
    if (m_dataSource && m_dataSource->respondsToAddedTagWithName()) {
        m_dataSource->addedTagWithName(text);
        // The new tag may start a new row, as the ninth does at width 200.
        updateSize();
    }
    removeEditFields();
    // The count is read after the addition, so n - 1 is the new tag if the source appends it.
    // Returning on 0 keeps the unsigned n - 1 from wrapping to a huge index.
    const quint64 n = m_dataSource ? m_dataSource->numberOfTags() : 0;
    if (n == 0)
        return;
    if (m_tagCallback)
        m_tagCallback(this, n - 1);
    else if (m_delegate)
        m_delegate->taggingViewTagIndex(this, n - 1);
}

#include "moc_TSTaggingView.cpp"
