#pragma once

#include "TSDynamicElementObserver.h"
#include "TSLayoutRenderer.h"
#include "TSObject.h"

#include <memory>
#include <vector>

class TSDisplaySlide;
class TSTransition;
class mxTexObjLink;
class mxTexObjMS;
class TSTextCrawlerElement;

// The registered renderer of slides. It renders a slide onto one of the
// engine's layers through the render bridge: one texture per drawn element,
// drawn by the element itself straight into the engine's locked buffer; it
// triggers the slide and starts the builds of the click, advances the builds
// click by click, and keeps bound (dynamic) elements current: a change of a
// bound key redraws only that element's texture. It also draws slide
// previews. One thread at a time uses it; observers redraw on the thread
// that changed the bound value.
//
// The sport screens render their overlay slide with
//     renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0)
// and, when they hide it, clear the slide and call
//     removeObservingObject(QVariant::fromValue(slide)).
class TSDisplaySlideRenderer : public TSLayoutRenderer, public TSObject, public TSDynamicElementObserverDelegate {
    TS_OBJECT(TSDisplaySlideRenderer, TSObject)
public:
    // Drawing hints of the previews.
    enum PreviewHint : qint64 {
        NoBackgroundMedia = 2,
        CheckerboardBackground = 4,
        TransparentBackground = 8,
        BackgroundElementImage = 16,
    };

    static const TSLayoutRendererClass& rendererClass();
    static TSDisplaySlideRenderer* sharedRenderer();
    static bool canRenderDataObject(const QVariant& object);
    // The engine's scale mode of slides: 3 (stretched) when the general
    // settings ask for anamorphic output, else 0.
    static int slideScaleMode();
    // Puts a slide on a layer of the output through its renderer. A
    // template's slide is drawn at the template's size, for which its
    // elements are placed, and the engine fits it to the output; any other
    // at the output's size.
    static void renderSlideAtItsSize(const std::shared_ptr<TSDisplaySlide>& slide, int layer);

    using TSLayoutRenderer::drawDataObject;
    using TSLayoutRenderer::renderDataObject;
    // In the rectangle (0, 0, slide size) at the output's document size.
    void renderDataObject(const QVariant& object, int layer, int* screens, int clickCount) override;
    void renderDataObject(const QVariant& object, int layer, const QRectF& rect, int* screens, int clickCount) override;
    void renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer, const QRectF& rect, int* screens,
                     int clickCount);
    void removeSlide(const QVariant& object, int layer) override;

    // The element's texture on the layer (no source pixels).
    mxTexObjLink* createSlideTexture(TSDisplayElement* element, void* slideTexture, int layer);
    // Draws the element into its texture: 0 drawn, 1 not drawn (no buffer or
    // an empty one; the texture is unlocked on every path).
    int renderElementForSlideTexture(TSDisplayElement* element, mxTexObjLink* texture, int renderPass);

    // Text crawlers: the engine's ticker object from the crawler's segments.
    // Draws one segment into its locked buffer (width x height, premultiplied
    // BGRA, bottom row first).
    void renderMSObject(TSTextCrawlerElement* crawler, int segment, int width, int height, void* buffer);
    // Redraws every segment of a crawler already on the layer; other
    // elements are ignored.
    void updateTextCrawler(TSDisplayElement* element, int layer) override;

    // Observers.
    bool renderElement(TSDisplayElement* element, void* slideTexture, int renderPass) override;
    void removeObservingObject(TSDynamicElementObserver* observer) override;
    void removeObservingObject(const QVariant& object) override;
    void removeObservingObjectsOfSlide(const TSDisplaySlide& slide);
    void removeObservingObjectsOfElement(const TSDisplayElement* element);
    void removeAllObservingObjects() override;
    const std::vector<std::unique_ptr<TSDynamicElementObserver>>& dynamicObservers() const { return m_dynamicObservers; }

    // Previews.
    bool canDrawDataObject(const QVariant& object, const QRectF& rect, qint64 hints) override;
    void drawDataObject(const QVariant& object, TSGraphicsContext& context, const QRectF& rect, qint64 hints) override;
    void drawDataObject(const QVariant& object, TSGraphicsContext& context, const QPaintDevice* view,
                        const QRectF& rect, qint64 hints) override;

    // The click count of the last render on the slide layer (observable).
    quint64 clickCount() const { return m_clickCount; }
    void setClickCount(quint64 count) { changeValueForKey(QStringLiteral("clickCount"), m_clickCount, count); }

private:
    TSDisplaySlideRenderer() = default;
    static void registerKeys(TSKeyRegistrar<TSDisplaySlideRenderer>& keys);
    void renderWholeSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer, const QRectF& rect, int* screens,
                          int clickCount, const QList<std::shared_ptr<TSTransition>>& builds);
    void renderElementOnLayer(const std::shared_ptr<TSDisplaySlide>& slide,
                              const std::shared_ptr<TSDisplayElement>& element, int layer);
    void renderTextCrawler(TSTextCrawlerElement* crawler, int layer);
    void drawCrawlerSegments(TSTextCrawlerElement* crawler, mxTexObjMS* object, const std::vector<qint32>& widths,
                             int height);
    void expandBullets(const std::shared_ptr<TSDisplaySlide>& slide, const std::shared_ptr<class TSTextElement>& element,
                       int layer);
    void startBuilds(const TSDisplaySlide& slide, void* slideHandle, int layer, int clickCount,
                     const QList<std::shared_ptr<TSTransition>>& builds, bool onClick);

    std::vector<std::unique_ptr<TSDynamicElementObserver>> m_dynamicObservers;
    quint64 m_clickCount = 0;
};
