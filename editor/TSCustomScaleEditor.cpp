/*
 * Overlays an image element's whole scaled picture on the canvas and turns changes of that
 * rectangle into a new crop of the element. beginEditingWithDelegate() links element and overlay
 * both ways, and reestablishMetrics() derives the overlay's rectangle from the element. In the
 * other direction, setBounds() reports a new rectangle to the element. The overlay holds the
 * element weakly, so an element that goes away simply ends the editing.
 */
#include "TSCustomScaleEditor.h"

#include "TSGraphicsContext.h"
#include "TSImageElement.h"
#include "TSNotificationCenter.h"

#include <QPainter>
#include <QPainterPath>

TSCustomScaleEditor::TSCustomScaleEditor() = default;

TSCustomScaleEditor::~TSCustomScaleEditor()
{
    // The element may have been given another editor since, so its link is cleared only while it
    // still points here.
    if (auto element = m_delegate.lock(); element && element->editor() == this)
        element->setEditor(nullptr);
}

void TSCustomScaleEditor::setDelegate(const std::shared_ptr<TSImageElement>& delegate) { m_delegate = delegate; }

bool TSCustomScaleEditor::isEditingElement(const TSDisplayElement* element) const
{
    const auto edited = m_delegate.lock();
    return edited && element && edited.get() == element;
}

std::shared_ptr<TSShapeElement> TSCustomScaleEditor::isEditingAnyOfTheseImages(
    const QList<std::shared_ptr<TSShapeElement>>& elements) const
{
    for (const auto& element : elements)
        if (isEditingElement(element.get()))
            return element;
    return nullptr;
}

void TSCustomScaleEditor::beginEditingWithDelegate(const std::shared_ptr<TSImageElement>& element)
{
    if (!element)
        return;
    if (auto previous = m_delegate.lock(); previous && previous != element && previous->editor() == this)
        previous->setEditor(nullptr);
    // The delegate is stored before the metrics are taken, since reestablishMetrics() reads the
    // element from it.
    m_delegate = element;
    element->setScaleBehavior(2);
    element->setEditor(this);
    setLocked(element->isLocked());
    reestablishMetrics();
}

void TSCustomScaleEditor::endEditing()
{
    if (auto element = m_delegate.lock(); element && element->editor() == this)
        element->setEditor(nullptr);
    // Cleared before the post, so that observers of the redraw already find the editing over.
    m_delegate.reset();
    postRedrawCanvasNotification();
}

QRectF TSCustomScaleEditor::pictureRect(const QRectF& b, const QPointF& o, const QSizeF& s)
{
    // The picture is centred on b and then shifted by o in units of b. For b at (100, 100) sized
    // 200 x 100, offset (0.1, 0) and scale (2, 2), the size is 400 x 200 and the origin is (100 +
    // 20 - 100, 100 + 0 - 50) = (20, 50).
    const QSizeF size(s.width() * b.width(), s.height() * b.height());
    const QPointF origin = b.topLeft() + QPointF(o.x() * b.width(), o.y() * b.height())
                           - QPointF(size.width() - b.width(), size.height() - b.height()) / 2;
    return QRectF(origin, size);
}

void TSCustomScaleEditor::reestablishMetrics()
{
    const auto element = m_delegate.lock();
    // The overlay's own geometry (the base setter): the element is not re-cropped.
    if (element) {
        TSShapeElement::setBounds(pictureRect(element->bounds(), element->imageOffset(), element->scaleSize()));
        TSShapeElement::setRotation(element->rotation());
    } else {
        TSShapeElement::setBounds(QRectF());
        TSShapeElement::setRotation(0);
    }
    postRedrawCanvasNotification();
}

void TSCustomScaleEditor::postRedrawCanvasNotification()
{
    TSNotificationCenter::defaultCenter().post(redrawCanvasNotification, this);
}

void TSCustomScaleEditor::setBounds(const QRectF& bounds)
{
    TSShapeElement::setBounds(bounds);
    if (auto element = m_delegate.lock())
        element->customScaleEditorBoundsHaveChanged(bounds);
}

void TSCustomScaleEditor::drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints)
{
    const QPainterPath outline = bezierPathForDrawing();
    if (outline.isEmpty())
        return;
    QPainter* painter = context.painter();
    if (auto element = m_delegate.lock()) {
        context.saveGState();
        const QRectF frame = element->bounds();
        QPainterPath clip;
        // The clip is a ring of 1000 units around the frame with the frame itself cut out, so the
        // part inside the crop window is not painted again. It is mapped by the element's rotation
        // to turn with the frame.
        clip.addRect(frame.adjusted(-1000, -1000, 1000, 1000));
        QPainterPath hole;
        hole.addRect(frame);
        painter->setClipPath(element->rotationAffineTransform().map(clip.subtracted(hole)), Qt::IntersectClip);
        element->drawInView(context, view, hints | TSDrawingHintHalfStrength | TSDrawingHintBeyondBounds);
        context.restoreGState();
    }
    context.saveGState();
    applyRotation(context);
    QPen black(Qt::black, 1.0);
    black.setDashPattern({3, 2});
    black.setDashOffset(0);
    painter->setPen(black);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    QPen white(QColor::fromRgbF(1, 1, 1, 0.5), 1.0);
    // The offset starts the white pattern inside its gap, so its dashes do not begin where the
    // black ones do and the outline shows on dark and light pictures.
    white.setDashPattern({2, 3});
    white.setDashOffset(3);
    painter->setPen(white);
    painter->drawPath(outline);
    context.restoreGState();
}

void TSCustomScaleEditor::drawOverlayHandlesInView(TSGraphicsContext& context, const QPaintDevice* view, double magnification)
{
    QPainter* painter = context.painter();
    context.saveGState();
    for (const QPointF& point : handlePoints()) {
        const QRectF r = boundsOfHandlePoint(point, view, magnification);
        const double s = currentHandleStrokeWidth();
        if (isLocked()) {
            painter->setPen(QPen(Qt::red, 2 * s));
            painter->drawLine(r.topLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomLeft());
        } else {
            // The white square is larger by s on each side, which leaves a white rim once the
            // black one covers its middle.
            painter->fillRect(r.adjusted(-s, -s, s, s), Qt::white);
            painter->fillRect(r, Qt::black);
        }
    }
    context.restoreGState();
}
