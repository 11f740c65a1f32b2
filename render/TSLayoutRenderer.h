#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

class QPaintDevice;
class TSDisplayElement;
class TSDynamicElementObserver;
class TSGraphicsContext;
class TSLayoutRenderer;

// A renderer class as the registry knows it: its name, its acceptance test
// and its shared instance.
struct TSLayoutRendererClass {
    QString name;
    bool (*canRenderDataObject)(const QVariant& object);
    TSLayoutRenderer* (*sharedRenderer)();
};

// An image of a data object: the bitmap (the size truncated to whole
// pixels) and the size it was asked for.
struct TSLayoutRendererImage {
    QImage bitmap;
    QSizeF size;
};

// The base and the registry of the renderers that turn a data object into
// output: engine objects on one of the engine's layers, or a drawing into a
// graphics context. Callers never name a concrete renderer: they ask for
// sharedRendererForDataObject() and use this interface; null means no
// renderer takes the object.
//
// A data object is a QVariant holding a std::shared_ptr of a model object
// (a slide, a media cue) or a QColor. Layers are the engine's 0 to 4; a
// screen list is the engine's list of four screen entries or null.
class TSLayoutRenderer {
public:
    virtual ~TSLayoutRenderer();

    // The registry: an ordered list of classes, each at most once. The
    // built-in renderers stand in it first: the slide renderer, the
    // media-cue renderer, the colour renderer.
    static void registerSubclass(const TSLayoutRendererClass& rendererClass);
    static QList<const TSLayoutRendererClass*> registeredClasses();
    // The first registered class that accepts the object, else null.
    static const TSLayoutRendererClass* rendererClassForDataObject(const QVariant& object);
    static TSLayoutRenderer* sharedRendererForDataObject(const QVariant& object);

    virtual void renderDataObject(const QVariant& object, int layer);
    virtual void renderDataObject(const QVariant& object, int layer, const QRectF& rect);
    virtual void renderDataObject(const QVariant& object, int layer, int* screens, int clickCount);
    virtual void renderDataObject(const QVariant& object, int layer, const QRectF& rect, int* screens, int clickCount);
    virtual void drawDataObject(const QVariant& object, TSGraphicsContext& context, const QRectF& rect, qint64 hints);
    virtual void drawDataObject(const QVariant& object, TSGraphicsContext& context, const QPaintDevice* view,
                                const QRectF& rect, qint64 hints);
    virtual bool canDrawDataObject(const QVariant& object, const QRectF& rect, qint64 hints);
    // The object drawn (drawDataObject) into a new transparent bitmap.
    TSLayoutRendererImage imageForDataObject(const QVariant& object, const QSizeF& size, qint64 hints);
    virtual void removeSlide(const QVariant& object, int layer);
    virtual void updateTextCrawler(TSDisplayElement* element, int layer);
    // A slide, an element or an observer.
    virtual void removeObservingObject(const QVariant& object);
    virtual void removeAllObservingObjects();
};

// Draws colours as filled swatches.
class TSColorRenderer : public TSLayoutRenderer {
public:
    static const TSLayoutRendererClass& rendererClass();
    static TSLayoutRenderer* sharedRenderer();
    static bool canRenderDataObject(const QVariant& object);
    using TSLayoutRenderer::drawDataObject;
    void drawDataObject(const QVariant& object, TSGraphicsContext& context, const QRectF& rect, qint64 hints) override;
};

// Answers for media cues and renders nothing of its own.
class TSMediaCueRenderer : public TSLayoutRenderer {
public:
    static const TSLayoutRendererClass& rendererClass();
    static TSLayoutRenderer* sharedRenderer();
    static bool canRenderDataObject(const QVariant& object);
};
