/*
 * Finds the renderer that takes a data object and supplies the default behaviour renderers
 * inherit. A lookup walks the registered classes in order, asks each acceptance test and hands out
 * the shared instance of the first that accepts, so the built-in classes win over later ones. The
 * registry is created on first use and guarded by a mutex. The colour renderer fills rectangles,
 * while the media-cue renderer only recognises its objects.
 */
#include "TSLayoutRenderer.h"

#include <QPainter>

#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSGraphicsContext.h"
#include "TSMediaCue.h"
#include "TSObject.h"

#include <mutex>

namespace {
// The mutex guards the list. The pointers are not owned and are not removed again, so a registered
// class must live as long as the process.
struct Registry {
    std::mutex mutex;
    QList<const TSLayoutRendererClass*> classes;
};

Registry& registry()
{
    static Registry* r = [] {
        auto* made = new Registry;
        // Values holding slides and media cues are known as objects from now on.
        TSDisplaySlide::staticKeyTable();
        TSMediaCue::staticKeyTable();
        // The built-in renderers, in their load order.
        made->classes = {&TSDisplaySlideRenderer::rendererClass(), &TSMediaCueRenderer::rendererClass(),
                         &TSColorRenderer::rendererClass()};
        return made;
    }();
    return *r;
}
} // namespace

TSLayoutRenderer::~TSLayoutRenderer() = default;

void TSLayoutRenderer::registerSubclass(const TSLayoutRendererClass& rendererClass)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Duplicates are recognised by address, not by name, so a renderer must pass the same static
    // object each time.
    for (const TSLayoutRendererClass* c : r.classes)
        if (c == &rendererClass)
            return;
    r.classes.append(&rendererClass);
}

QList<const TSLayoutRendererClass*> TSLayoutRenderer::registeredClasses()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Returns a copy, so the lookup runs the acceptance tests without holding the lock. The mutex
    // is not recursive: a test that registered a class under the lock would hang.
    return r.classes;
}

const TSLayoutRendererClass* TSLayoutRenderer::rendererClassForDataObject(const QVariant& object)
{
    for (const TSLayoutRendererClass* c : registeredClasses())
        if (c->canRenderDataObject && c->canRenderDataObject(object))
            return c;
    return nullptr;
}

TSLayoutRenderer* TSLayoutRenderer::sharedRendererForDataObject(const QVariant& object)
{
    const TSLayoutRendererClass* c = rendererClassForDataObject(object);
    // Null both when no class accepts the object and when the class has no sharedRenderer
    // function.
    return c && c->sharedRenderer ? c->sharedRenderer() : nullptr;
}

// The short forms pass on a null screen list and a click count of 0, so a renderer that overrides
// the long forms serves both.
void TSLayoutRenderer::renderDataObject(const QVariant& object, int layer)
{
    renderDataObject(object, layer, nullptr, 0);
}

void TSLayoutRenderer::renderDataObject(const QVariant& object, int layer, const QRectF& rect)
{
    renderDataObject(object, layer, rect, nullptr, 0);
}

void TSLayoutRenderer::renderDataObject(const QVariant&, int, int*, int) {}
void TSLayoutRenderer::renderDataObject(const QVariant&, int, const QRectF&, int*, int) {}
void TSLayoutRenderer::drawDataObject(const QVariant&, TSGraphicsContext&, const QRectF&, qint64) {}

// Does not forward to the form without a view; a renderer overrides whichever its callers use.
void TSLayoutRenderer::drawDataObject(const QVariant&, TSGraphicsContext&, const QPaintDevice*, const QRectF&, qint64) {}

bool TSLayoutRenderer::canDrawDataObject(const QVariant&, const QRectF&, qint64) { return true; }

TSLayoutRendererImage TSLayoutRenderer::imageForDataObject(const QVariant& object, const QSizeF& size, qint64 hints)
{
    // A size of 100.7 by 50.2 gives a bitmap of 100 by 50, while the result still reports the
    // requested size. Negative sizes become 0.
    const int w = std::max(0, int(size.width())), h = std::max(0, int(size.height()));
    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before drawing.
    bitmap.fill(Qt::transparent);
    // An empty image is null and cannot be painted on. The inner block also ends the painter
    // before the bitmap is returned.
    if (w > 0 && h > 0) {
        QPainter painter(&bitmap);
        TSGraphicsContext context(&painter);
        drawDataObject(object, context, QRectF(0, 0, w, h), hints);
    }
    return {bitmap, size};
}

void TSLayoutRenderer::removeSlide(const QVariant&, int) {}
void TSLayoutRenderer::updateTextCrawler(TSDisplayElement*, int) {}
void TSLayoutRenderer::removeObservingObject(const QVariant&) {}
void TSLayoutRenderer::removeAllObservingObjects() {}

// ---- colours ----

const TSLayoutRendererClass& TSColorRenderer::rendererClass()
{
    static const TSLayoutRendererClass c{QStringLiteral("TSColorRenderer"), &TSColorRenderer::canRenderDataObject,
                                         &TSColorRenderer::sharedRenderer};
    return c;
}

TSLayoutRenderer* TSColorRenderer::sharedRenderer()
{
    static TSColorRenderer* renderer = new TSColorRenderer;
    return renderer;
}

// The type must be exactly QColor; a string such as "red" is refused although QVariant could
// convert it.
bool TSColorRenderer::canRenderDataObject(const QVariant& object) { return object.metaType() == QMetaType::fromType<QColor>(); }

void TSColorRenderer::drawDataObject(const QVariant& object, TSGraphicsContext& context, const QRectF& rect, qint64)
{
    QPainter* painter = context.painter();
    if (!painter)
        return;
    painter->save();
    // A plain fill that replaces what is there.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode copies the colour with its alpha: half-transparent red leaves half-transparent
    // red instead of blending with what was there.
    painter->fillRect(rect, object.value<QColor>());
    painter->restore();
}

// ---- media cues ----

const TSLayoutRendererClass& TSMediaCueRenderer::rendererClass()
{
    static const TSLayoutRendererClass c{QStringLiteral("TSMediaCueRenderer"),
                                         &TSMediaCueRenderer::canRenderDataObject, &TSMediaCueRenderer::sharedRenderer};
    return c;
}

TSLayoutRenderer* TSMediaCueRenderer::sharedRenderer()
{
    static TSMediaCueRenderer* renderer = new TSMediaCueRenderer;
    return renderer;
}

bool TSMediaCueRenderer::canRenderDataObject(const QVariant& object)
{
    // Called for its side effect: it sets up the key table that lets a variant holding a media cue
    // be recognised, even if this test runs before any lookup.
    registry();
    return dynamic_cast<TSMediaCue*>(TSObject::objectFromVariant(object).object) != nullptr;
}
