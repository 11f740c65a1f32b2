#pragma once

#include "TSDisplayElementEditorDelegate.h"
#include "TSShapeElement.h"

#include <memory>

class TSImageElement;

// The crop and scale overlay of the editor canvas: while it edits an image
// or video element, its bounds are the element's whole scaled picture
// (shifted by the picture offset), and moving or resizing it on the canvas
// gives the element a new offset and scale; the element's own frame stays
// the crop window. It is never on a slide. It posts
// "TSCustomScaleEditorRedrawCanvas" whenever its picture rectangle was set
// again or its editing ended.
class TSCustomScaleEditor : public TSShapeElement, public TSDisplayElementEditorDelegate {
public:
    static inline const QString redrawCanvasNotification = QStringLiteral("TSCustomScaleEditorRedrawCanvas");

    TSCustomScaleEditor();
    ~TSCustomScaleEditor() override;
    static std::shared_ptr<TSCustomScaleEditor> editor() { return std::make_shared<TSCustomScaleEditor>(); }

    std::shared_ptr<TSImageElement> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<TSImageElement>& delegate);

    // Custom scale on, the element linked to the overlay, the picture
    // rectangle taken. A locked element gives a locked overlay.
    void beginEditingWithDelegate(const std::shared_ptr<TSImageElement>& element);
    void endEditing();

    bool isEditing() const override { return !m_delegate.expired(); }
    bool isEditingElement(const TSDisplayElement* element) const override;
    bool isEditingImage(const TSDisplayElement* element) const { return isEditingElement(element); }
    // The first of the elements being edited, or none.
    std::shared_ptr<TSShapeElement> isEditingAnyOfTheseImages(const QList<std::shared_ptr<TSShapeElement>>& elements) const;

    // The picture rectangle from the element's bounds, offset and scale.
    void reestablishMetrics();
    void postRedrawCanvasNotification();
    // The picture rectangle for bounds b, offset o and scale s.
    static QRectF pictureRect(const QRectF& b, const QPointF& o, const QSizeF& s);

    // While editing, new bounds re-crop the element's picture.
    void setBounds(const QRectF& bounds) override;
    // The picture outside the frame at half strength, then the dashed outline.
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    // White outer squares around black ones (red crosses when locked).
    void drawOverlayHandlesInView(TSGraphicsContext& context, const QPaintDevice* view, double magnification);

private:
    std::weak_ptr<TSImageElement> m_delegate;
};
