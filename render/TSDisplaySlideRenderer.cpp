/*
 * Renders a slide into the engine's layers and draws the same slide as a preview through a
 * QPainter. Layer rendering unwraps the slide from a QVariant, then either builds the whole slide
 * (engine slide, one or more textures per element, trigger, first builds) or, for a later click,
 * only starts that click's builds. Bound elements leave observers in a shared list; each observer
 * carries a boxed texture handle and comes back through renderElement to redraw that texture. An
 * element's observers must be removed before it is rendered anew or discarded, because their boxes
 * name the old texture. Previews use neither textures nor observers.
 */
#include "TSDisplaySlideRenderer.h"

#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSTemplateDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "TSDisplaySlide.h"
#include "TSGeometryFunctions.h"
#include "TSGraphicsContext.h"
#include "TSPaths.h"
#include "TSPropertyList.h"
#include "TSHDSDIController.h"
#include "TSTivImageController.h"
#include "TSMediaCue.h"
#include "TSOutputFunctions.h"
#include "TSRendererHelper.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSTextCrawlerElement.h"
#include "TSTransition.h"
#include "TSImageElement.h"
#include "TSLiveVideoElement.h"
#include "TSVideoElement.h"

#include <typeinfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Gives shared ownership of the slide held in a variant, or null when the variant holds something
// else.
std::shared_ptr<TSDisplaySlide> slideFromVariant(const QVariant& object)
{
    TSDisplaySlide::staticKeyTable(); // values holding slides are known from now on
    const TSObjectRef ref = TSObject::objectFromVariant(object);
    auto* slide = dynamic_cast<TSDisplaySlide*>(ref.object);
    if (!slide)
        return nullptr;
    // The aliasing constructor shares the holder's reference count while pointing at the slide, so
    // the slide lives as long as the returned pointer.
    if (ref.holder)
        return std::shared_ptr<TSDisplaySlide>(ref.holder, slide);
    // Without a holder the variant carried a bare pointer; the result is then null unless some
    // shared_ptr already owns the slide.
    return slide->weak_from_this().lock();
}

// The observers' context: the record's second word is a heap box holding
// the texture handle (the box, not the engine's handle, is what an observer
// frees when its element can no longer be drawn).
std::unique_ptr<TSDynamicObserverContext> contextForTexture(mxTexObjLink* texture)
{
    auto context = std::make_unique<TSDynamicObserverContext>();
    auto** box = static_cast<mxTexObjLink**>(std::malloc(sizeof(mxTexObjLink*)));
    // If the allocation fails the context keeps a null box, which textureInBox turns into a null
    // texture, so a later redraw reports "not drawn" instead of dereferencing it.
    if (box)
        *box = texture;
    context->slideTexture = box;
    return context;
}

mxTexObjLink* textureInBox(void* box) { return box ? *static_cast<mxTexObjLink**>(box) : nullptr; }
} // namespace

void TSDisplaySlideRenderer::registerKeys(TSKeyRegistrar<TSDisplaySlideRenderer>& keys)
{
    // The name must stay equal to the key that renderElementOnLayer puts into a text element's
    // binding, or the binding would no longer find the click count.
    keys.key(QStringLiteral("clickCount"), &TSDisplaySlideRenderer::clickCount, &TSDisplaySlideRenderer::setClickCount);
}

const TSLayoutRendererClass& TSDisplaySlideRenderer::rendererClass()
{
    // The lambda defers creation of the renderer until one is asked for; registering the class
    // does not construct it.
    static const TSLayoutRendererClass c{QStringLiteral("TSDisplaySlideRenderer"),
                                         &TSDisplaySlideRenderer::canRenderDataObject,
                                         [] { return static_cast<TSLayoutRenderer*>(sharedRenderer()); }};
    return c;
}

TSDisplaySlideRenderer* TSDisplaySlideRenderer::sharedRenderer()
{
    static TSDisplaySlideRenderer* renderer = new TSDisplaySlideRenderer; // never released
    return renderer;
}

bool TSDisplaySlideRenderer::canRenderDataObject(const QVariant& object)
{
    // The key table is touched first for the same reason as in slideFromVariant: a variant holding
    // a slide must be recognised before it is unwrapped.
    TSDisplaySlide::staticKeyTable();
    return dynamic_cast<TSDisplaySlide*>(TSObject::objectFromVariant(object).object) != nullptr;
}

int TSDisplaySlideRenderer::slideScaleMode()
{
    // The general settings' anamorphic output stretches slides (mode 3).
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    return settings && settings->anamorphic() ? 3 : 0;
}

// Goes through the renderer lookup rather than calling this class directly. Both branches pass
// click count 0, which this renderer treats as a request for the whole slide, not for a single
// click's builds. A document with a zero width or height counts as having no size of its own.
void TSDisplaySlideRenderer::renderSlideAtItsSize(const std::shared_ptr<TSDisplaySlide>& slide, int layer)
{
    const QVariant object = QVariant::fromValue(slide);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object);
    if (!renderer)
        return;
    const auto document = slide ? std::dynamic_pointer_cast<TSTemplateDocument>(slide->document()) : nullptr;
    if (document && document->width() > 0 && document->height() > 0)
        renderer->renderDataObject(object, layer, QRectF(0, 0, double(document->width()), double(document->height())),
                                   nullptr, 0);
    else
        renderer->renderDataObject(object, layer, nullptr, 0);
}

void TSDisplaySlideRenderer::renderDataObject(const QVariant& object, int layer, int* screens, int clickCount)
{
    const QSizeF size = OutputDocumentSize();
    renderDataObject(object, layer, QRectF(QPointF(0, 0), size), screens, clickCount);
}

void TSDisplaySlideRenderer::renderDataObject(const QVariant& object, int layer, const QRectF& rect, int* screens,
                                              int clickCount)
{
    if (auto slide = slideFromVariant(object))
        renderSlide(slide, layer, rect, screens, clickCount);
}

// Chooses between drawing everything and merely advancing. Click counts below 1 draw the whole
// slide. So does the click m - 1 if the slide was triggered from the previous one: with a maximum
// of 3, click 2 redraws everything, while click 1 only starts builds on what is already on the
// layer.
void TSDisplaySlideRenderer::renderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer, const QRectF& rect,
                                         int* screens, int clickCount)
{
    if (!slide)
        return;
    // Published before any drawing, so that elements bound to the click count are drawn from the
    // new value. The clamp matters because a negative int cast to quint64 would become a huge
    // count.
    if (layer == 2)
        setClickCount(quint64(std::max(0, clickCount)));
    const QList<std::shared_ptr<TSTransition>> builds = slide->elementBuildArray();
    const qint64 m = slide->maxClickCount();
    if (clickCount < 1 || (clickCount == m - 1 && slide->didTriggerFromPrevious()))
        renderWholeSlide(slide, layer, rect, screens, clickCount, builds);
    else
        startBuilds(*slide, slide.get(), layer, clickCount, builds, true);
}

// The order of steps matters: the engine's slide must exist before textures are added to it, the
// textures must be filled before the slide is triggered, and builds are started on a triggered
// slide.
void TSDisplaySlideRenderer::renderWholeSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer,
                                              const QRectF& rect, int* screens, int clickCount,
                                              const QList<std::shared_ptr<TSTransition>>& builds)
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    QColor background;
    // Background by precedence: transparent if the output ignores background colours, then the
    // slide's own colour if valid, then the output's screen colour, and black as the last resort.
    if (TSHDSDIController::defaultController().ignoreBackgroundColors())
        background = Qt::transparent;
    else if (QColor c = slide->dynamicBackgroundColor(); c.isValid())
        background = c;
    else
        background = OutputScreenColor().value_or(QColor(Qt::black));
    if (layer == 2)
        helper->setSlideColor(background);
    helper->createSlide(slide.get(), layer, screens, int(rect.width()), int(rect.height()), slideScaleMode());
    helper->setTransition(slide->transitionObject().get(), layer);

    // An element rendered again gets new observers; its old ones (on a
    // texture the engine may reuse) go first.
    removeObservingObjectsOfSlide(*slide);
    const TSDisplaySlide::ElementList elements = slide->displayElements();
    // Runs from the last element to the first, so element 0 is added last and ends up in front.
    // The list is a local copy, which lets expandBullets insert elements into the slide during
    // this loop without shifting the indexes.
    for (qsizetype i = elements.size() - 1; i >= 0; --i)
        if (elements[i])
            renderElementOnLayer(slide, elements[i], layer);

    const float clear[4] = {0, 0, 0, 0};
    helper->triggerSlide(*slide, layer, clear);
    startBuilds(*slide, slide.get(), layer, clickCount, builds, false);
}

// Picks a rendering path by the element's kind. Videos, live videos, crawlers and bullet-by-bullet
// texts have paths of their own and return early; everything else gets one texture, with observers
// if it is bound to changing values.
void TSDisplaySlideRenderer::renderElementOnLayer(const std::shared_ptr<TSDisplaySlide>& slide,
                                                  const std::shared_ptr<TSDisplayElement>& element, int layer)
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    auto* shape = dynamic_cast<TSShapeElement*>(element.get());
    // A shape without area has nothing to draw, so no texture is requested for it.
    if (shape && (shape->bounds().width() <= 0 || shape->bounds().height() <= 0))
        return;
    TSDisplayElement& e = *element;
    // The typeid comparisons match the exact class only; an object of a derived class falls
    // through to the ordinary path below.
    if (typeid(e) == typeid(TSVideoElement)) {
        auto* video = static_cast<TSVideoElement*>(element.get());
        // Under the video its fill and shadow, over it its stroke.
        if (video->isDrawingFill() || video->isDrawingShadow())
            renderElementForSlideTexture(video, createSlideTexture(video, nullptr, layer), 0);
        // Without a source there is no video to add, yet the fill, shadow and stroke textures are
        // still drawn around its place.
        const QByteArray path = video->source().isEmpty() ? QByteArray() : QFile::encodeName(video->filepath());
        if (!path.isEmpty())
            helper->addSlideVideoForElement(video, path.constData(), layer);
        if (video->isDrawingStroke())
            renderElementForSlideTexture(video, createSlideTexture(video, nullptr, layer), 1);
        return;
    }
    if (typeid(e) == typeid(TSLiveVideoElement)) {
        auto* live = static_cast<TSLiveVideoElement*>(element.get());
        renderElementForSlideTexture(live, createSlideTexture(live, nullptr, layer), 0);
        // Pass 0 is drawn even without a source; the live picture and the pass 1 texture over it
        // are added only when a video source is set.
        if (!live->videoSourceID().isEmpty()) {
            helper->addSlideLiveVideoForElement(live, live->videoSourceID().toUtf8().constData(),
                                                live->audioSourceID().toUtf8().constData(),
                                                int(live->videoFormatIndex()), layer);
            renderElementForSlideTexture(live, createSlideTexture(live, nullptr, layer), 1);
        }
        return;
    }
    if (typeid(e) == typeid(TSTextCrawlerElement)) {
        renderTextCrawler(static_cast<TSTextCrawlerElement*>(element.get()), layer);
        return;
    }
    auto* text = dynamic_cast<TSTextElement*>(element.get());
    if (text && text->revealType() == 1) {
        expandBullets(slide, std::static_pointer_cast<TSTextElement>(element), layer);
        return;
    }
    // The remaining reveal types keep one texture and are redrawn as the click count changes. This
    // replaces the element's dynamic properties with a single binding to this renderer's
    // clickCount key, which the loop further down turns into an observer.
    if (text && text->revealType() != 0) {
        TSObject::registerObjectType<TSDisplaySlideRenderer>();
        text->setDynamicProperties({QVariantMap{{QStringLiteral("object"), QVariant::fromValue(this)},
                                                {QStringLiteral("key"), QStringLiteral("clickCount")}}});
    }
    auto* dynamic = dynamic_cast<TSDynamicElement*>(element.get());
    // Done before the texture is created, so that size and contents come from the prepared
    // element.
    if (dynamic)
        dynamic->prepareDynamicElement();
    mxTexObjLink* texture = createSlideTexture(element.get(), nullptr, layer);
    if (dynamic) {
        for (const QVariant& entry : dynamic->dynamicProperties()) {
            const QVariantMap binding = entry.toMap();
            TSObject* object = TSObject::objectFromVariant(binding.value(QStringLiteral("object"))).object;
            const QString key = binding.value(QStringLiteral("key")).toString();
            // Bindings that resolve to no object or name no key cannot be observed and are
            // skipped; the element is still drawn once.
            if (!object || key.isEmpty())
                continue;
            // Each binding gets its own box, even when several share the texture, because each
            // observer's box is freed separately.
            m_dynamicObservers.push_back(TSDynamicElementObserver::observerWithDelegate(
                this, object, element, key, contextForTexture(texture)));
        }
    }
    renderElementForSlideTexture(element.get(), texture, 0);
}

// Builds the engine's multi-segment object for a crawler. All segments share one height, while
// each has its own width. With no segments the size query is skipped, the widths stay empty, and
// the updater is not started.
void TSDisplaySlideRenderer::renderTextCrawler(TSTextCrawlerElement* crawler, int layer)
{
    const int count = crawler->getNumSegments();
    std::vector<qint32> widths(size_t(std::max(0, count)));
    const int height = count > 0 ? crawler->getSegmentSizes(widths.data()) : 0;
    mxTexObjMS* object = TSRendererHelper::instance()->createMultiSegObj(
        crawler, count, crawler->loopBehavior(), crawler->textCrawlerSpeed(), height, widths.data(), layer,
        crawler->getShadowOffset());
    drawCrawlerSegments(crawler, object, widths, height);
    if (count > 0)
        crawler->startTextCrawlerUpdaterOnLayer(layer);
}

void TSDisplaySlideRenderer::drawCrawlerSegments(TSTextCrawlerElement* crawler, mxTexObjMS* object,
                                                 const std::vector<qint32>& widths, int height)
{
    if (!object)
        return;
    TSRendererHelper* helper = TSRendererHelper::instance();
    for (size_t i = 0; i < widths.size(); ++i) {
        void* buffer = helper->lockMultiSegTex(object, int(i));
        if (buffer)
            renderMSObject(crawler, int(i), widths[i], height, buffer);
        // Unlocked even when the lock gave no buffer, so lock and unlock stay paired for every
        // segment.
        helper->unlockMultiSegTex(object, int(i));
    }
}

void TSDisplaySlideRenderer::renderMSObject(TSTextCrawlerElement* crawler, int segment, int width, int height,
                                            void* buffer)
{
    // Rejects empty sizes before a QImage is laid over the buffer. The image does not own the
    // memory, so the buffer must stay locked until this method returns.
    if (!crawler || !buffer || width <= 0 || height <= 0)
        return;
    // The engine's segment buffer: premultiplied BGRA rows, the bottom row first.
    QImage bitmap(static_cast<uchar*>(buffer), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    // Flips the y axis, since QImage takes the first row in memory as the top while the engine
    // takes it as the bottom. With a height of 100, logical y 0 maps to 100, the end of the
    // buffer, and y 100 maps to 0.
    painter.translate(0, height);
    painter.scale(1, -1);
    TSGraphicsContext context(&painter);
    crawler->renderContentsForSlideSeg(context, segment, 16);
}

// Measures the segments anew, because their number and widths may differ from the last time, and
// redraws them all between the helper's start and finish calls. Finish is called even if start
// returned no object.
void TSDisplaySlideRenderer::updateTextCrawler(TSDisplayElement* element, int layer)
{
    if (!element || typeid(*element) != typeid(TSTextCrawlerElement))
        return;
    auto* crawler = static_cast<TSTextCrawlerElement*>(element);
    const int count = crawler->getNumSegments();
    std::vector<qint32> widths(size_t(std::max(0, count)));
    const int height = count > 0 ? crawler->getSegmentSizes(widths.data()) : 0;
    TSRendererHelper* helper = TSRendererHelper::instance();
    mxTexObjMS* object = helper->updateMultiSegObjStart(crawler, count, crawler->loopBehavior(),
                                                        crawler->textCrawlerSpeed(), height, widths.data(), layer);
    drawCrawlerSegments(crawler, object, widths, height);
    helper->updateMultiSegObjFinish(crawler, layer);
}

void TSDisplaySlideRenderer::expandBullets(const std::shared_ptr<TSDisplaySlide>& slide,
                                           const std::shared_ptr<TSTextElement>& element, int layer)
{
    // One copy per click, each showing one bullet more, inserted in front of
    // the element; neither they nor the element are expanded again.
    const qsizetype index = slide ? slide->displayElements().indexOf(element) : -1;
    // Taken before the reveal type is reset below, while the element is still in its
    // bullet-by-bullet state.
    const quint64 bullets = element->maxClickCount();
    element->silentlySetRevealType(0);
    TSDisplaySlide::ElementList copies;
    for (quint64 k = 1; k <= bullets; ++k) {
        auto copy = std::static_pointer_cast<TSTextElement>(element->copy());
        // The incoming transition is the element's own, else the slide's if the element has none
        // or its type is -1, else a default one. It is copied, since the group index changed below
        // must not alter the shared original.
        std::shared_ptr<TSTransition> in = element->transitionInObject();
        if (!in || in->transitionType() == -1)
            in = slide ? slide->transitionObject() : nullptr;
        auto inCopy = in ? in->copy() : std::make_shared<TSTransition>();
        auto outCopy = element->transitionOutObject() ? element->transitionOutObject()->copy()
                                                      : std::make_shared<TSTransition>();
        // Shifts each copy to its own click. With three bullets and an original group of 0, the
        // copies' incoming transitions get groups 1, 2 and 3, so startBuilds finds one copy per
        // click. The outgoing group stays unchanged.
        inCopy->updateGroupIndex(inCopy->groupIndex() + k, inCopy->orderIndex(), 1);
        outCopy->updateGroupIndex(outCopy->groupIndex(), outCopy->orderIndex(), 2);
        copy->silentlySetRevealType(0);
        copy->setBulletStateIndex(qint64(k));
        copy->silentlySetTransitionIn(inCopy, outCopy);
        renderElementForSlideTexture(copy.get(), createSlideTexture(copy.get(), nullptr, layer), 0);
        copies.append(copy);
    }
    // Inserted only after the loop and as one block at the element's former index, so the copies
    // stay in bullet order ahead of the element. An element not found in the slide (index -1)
    // still has its copies rendered, but the slide's list is left alone.
    if (slide && index >= 0 && !copies.isEmpty())
        slide->silentlyInsertDisplayElements(copies, TSIndexSet::fromRange(index, copies.size()));
    element->setBulletStateIndex(0);
    renderElementForSlideTexture(element.get(), createSlideTexture(element.get(), nullptr, layer), 0);
}

// Starts the builds whose group equals the click count. The first match in the list is the entry,
// and the chain behind it is followed while the group stays the same. Example for click 2: A
// (group 2, action 1) and B (group 2, action 2) start with delay 0, C (group 2, action 3) with its
// own delay, and D (group 3) ends the walk.
void TSDisplaySlideRenderer::startBuilds(const TSDisplaySlide& slide, void* slideHandle, int layer, int clickCount,
                                         const QList<std::shared_ptr<TSTransition>>& builds, bool onClick)
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    (void)slide;
    const quint64 group = quint64(std::max(0, clickCount));
    // On a click the entry must be a build of action 1; when the slide has just been drawn it must
    // be any other action, since action 1 waits for a click. Type -1 never serves as an entry.
    auto starts = [&](const TSTransition& t) {
        return t.transitionType() != -1 && t.groupIndex() == group
               && (onClick ? t.slideBuildAction() == 1 : t.slideBuildAction() != 1);
    };
    std::shared_ptr<TSTransition> entry;
    for (const auto& t : builds)
        if (t && starts(*t)) {
            entry = t;
            break;
        }
    if (!entry)
        return;
    auto trigger = [&](const TSTransition& t, double delay) {
        helper->triggerSlideElement(t.parentElement(), slideHandle, layer, t.transitionIn(), delay);
    };
    // Only action 3 uses its delay. On a click the entry has action 1 and therefore starts at
    // once.
    trigger(*entry, !onClick && entry->slideBuildAction() == 3 ? entry->slideBuildDelay() : 0);
    for (auto t = entry->nextObject(); t && t->groupIndex() == group; t = t->nextObject()) {
        const int action = t->slideBuildAction();
        if (onClick) {
            // Another action 1 build in the same group is passed over here, but the walk continues
            // behind it.
            if (action == 2)
                trigger(*t, 0);
            else if (action == 3)
                trigger(*t, t->slideBuildDelay());
        } else if (action != 1) {
            trigger(*t, action == 3 ? t->slideBuildDelay() : 0);
        }
    }
}

// Takes the slide off the engine's layer; its observers are removed separately through
// removeObservingObject.
void TSDisplaySlideRenderer::removeSlide(const QVariant& object, int layer)
{
    if (auto slide = slideFromVariant(object))
        TSRendererHelper::instance()->removeSlide(slide.get(), layer);
}

// The unnamed second parameter is ignored; the helper is handed null in its place.
mxTexObjLink* TSDisplaySlideRenderer::createSlideTexture(TSDisplayElement* element, void*, int layer)
{
    return TSRendererHelper::instance()->createSlideTextureForElement(element, nullptr, layer);
}

int TSDisplaySlideRenderer::renderElementForSlideTexture(TSDisplayElement* element, mxTexObjLink* texture,
                                                         int renderPass)
{
    TSRendererHelper* helper = TSRendererHelper::instance();
    auto* shape = dynamic_cast<TSShapeElement*>(element);
    const QRectF renderBounds = shape ? shape->renderBounds() : QRectF();
    const QPoint shadowOffset = shape ? shape->shadowOffset() : QPoint();
    const QRectF tight = shape ? shape->tightBounds() : QRectF();
    // Starting values only: the lock receives pointers to both and may change them, so everything
    // below uses the values as they stand after the call. Elements that are not shapes start from
    // 0 x 0.
    int width = int(tight.width()), height = int(tight.height());
    void* pixels = texture ? helper->lockElementBuffer(texture, &width, &height) : nullptr;
    if (!pixels || width <= 0 || height <= 0) {
        if (texture)
            helper->unlockElementBuffer(texture);
        return 1;
    }
    // From here the texture is known to be non-null, because pixels are only obtained from one.
    helper->setElementOffset(texture, QPointF(shadowOffset));
    // The engine's buffer: premultiplied BGRA rows, the bottom row first.
    if (const QImage picture = element ? element->slideTexturePicture(QSize(width, height)) : QImage();
        picture.size() == QSize(width, height) && picture.format() == QImage::Format_ARGB32_Premultiplied) {
        // A texture that is one picture is copied rather than painted.
        const size_t row = size_t(width) * 4;
        // Rows are copied in reverse to match the engine's order: with a height of 1080, picture
        // row 0 goes to buffer row 1079. Size and format were checked for an exact match above, so
        // each row is exactly width * 4 bytes.
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uchar*>(pixels) + size_t(height - 1 - y) * row, picture.constScanLine(y), row);
        helper->unlockElementBuffer(texture);
        return 0;
    }
    QImage bitmap(static_cast<uchar*>(pixels), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    // Cleared first, as a redraw may find the previous contents in the buffer and painting would
    // blend over them.
    bitmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the buffer is unlocked; it must not write to the
        // memory after that.
        QPainter painter(&bitmap);
        painter.translate(0, height);
        painter.scale(1, -1);
        TSGraphicsContext context(&painter);
        if (element)
            element->renderContentsForSlideSize(context, renderBounds.size(),
                                                renderPass == 1 ? TSDrawingHintRenderPass1 : TSDrawingHintRenderPass0);
    }
    helper->unlockElementBuffer(texture);
    return 0;
}

// Called by observers with their boxed handle. The result is true when nothing could be drawn,
// including when the box is null, and false after a successful redraw.
bool TSDisplaySlideRenderer::renderElement(TSDisplayElement* element, void* slideTexture, int renderPass)
{
    return renderElementForSlideTexture(element, textureInBox(slideTexture), renderPass) != 0;
}

// Removes one observer; an unknown pointer is ignored, since it is only compared and not
// dereferenced until found.
void TSDisplaySlideRenderer::removeObservingObject(TSDynamicElementObserver* observer)
{
    for (auto it = m_dynamicObservers.begin(); it != m_dynamicObservers.end(); ++it) {
        if (it->get() != observer)
            continue;
        // Observation stops before the box is freed, so no change can trigger a redraw through a
        // dangling box.
        observer->stopObserving();
        if (TSDynamicObserverContext* c = observer->observerContext()) {
            std::free(c->slideTexture);
            c->slideTexture = nullptr;
        }
        // Released here; an observer that asks for its own removal touches
        // nothing of itself afterwards.
        std::unique_ptr<TSDynamicElementObserver> released = std::move(*it);
        // The entry leaves the list before the observer is destroyed at the end of the scope, so
        // the list never holds a pointer to a destroyed observer.
        m_dynamicObservers.erase(it);
        return;
    }
}

// Accepts a slide (the observers of all its elements), an element, or an observer pointer, tried
// in that order; other values do nothing.
void TSDisplaySlideRenderer::removeObservingObject(const QVariant& object)
{
    const TSObjectRef ref = TSObject::objectFromVariant(object);
    if (auto* slide = dynamic_cast<TSDisplaySlide*>(ref.object)) {
        removeObservingObjectsOfSlide(*slide);
        return;
    }
    if (auto* element = dynamic_cast<TSDisplayElement*>(ref.object)) {
        removeObservingObjectsOfElement(element);
        return;
    }
    if (object.canConvert<TSDynamicElementObserver*>())
        removeObservingObject(object.value<TSDynamicElementObserver*>());
}

void TSDisplaySlideRenderer::removeObservingObjectsOfSlide(const TSDisplaySlide& slide)
{
    for (const auto& element : slide.allSlideElements())
        removeObservingObjectsOfElement(element.get());
}

void TSDisplaySlideRenderer::removeObservingObjectsOfElement(const TSDisplayElement* element)
{
    // Observers to keep are moved into a new list, and the assignment at the end destroys those
    // left behind. This avoids erasing from the vector while iterating, and handles an element
    // with several bindings in one pass.
    std::vector<std::unique_ptr<TSDynamicElementObserver>> kept;
    for (auto& observer : m_dynamicObservers) {
        if (observer->element().get() == element) {
            observer->stopObserving();
            if (TSDynamicObserverContext* c = observer->observerContext()) {
                std::free(c->slideTexture);
                c->slideTexture = nullptr;
            }
        } else {
            kept.push_back(std::move(observer));
        }
    }
    m_dynamicObservers = std::move(kept);
}

// All observers are stopped and their boxes freed before clear destroys them.
void TSDisplaySlideRenderer::removeAllObservingObjects()
{
    for (auto& observer : m_dynamicObservers) {
        observer->stopObserving();
        if (TSDynamicObserverContext* c = observer->observerContext()) {
            std::free(c->slideTexture);
            c->slideTexture = nullptr;
        }
    }
    m_dynamicObservers.clear();
}

// Says whether a preview can be drawn now: it cannot while a wanted background picture is not yet
// available from the image controller. With background media excluded or no cue set, there is
// nothing to wait for.
bool TSDisplaySlideRenderer::canDrawDataObject(const QVariant& object, const QRectF&, qint64 hints)
{
    auto slide = slideFromVariant(object);
    if ((hints & NoBackgroundMedia) || !slide || !slide->backgroundMediaCue())
        return true;
    const auto cue = slide->backgroundMediaCue();
    const auto element = cue->element();
    // A side effect the drawing relies on: the flag set here decides whether drawDataObject
    // darkens the background, and the file is not checked again there.
    if (element)
        element->setElementSourceNotFound(!QFileInfo::exists(element->filepath()));
    return !TSTivImageController::sharedImageController().imageForUUID(cue->UUID()).isNull();
}

void TSDisplaySlideRenderer::drawDataObject(const QVariant& object, TSGraphicsContext& context, const QRectF& rect,
                                            qint64 hints)
{
    drawDataObject(object, context, nullptr, rect, hints);
}

void TSDisplaySlideRenderer::drawDataObject(const QVariant& object, TSGraphicsContext& context,
                                            const QPaintDevice* view, const QRectF& rect, qint64 hints)
{
    auto slide = slideFromVariant(object);
    QPainter* painter = context.painter();
    if (!slide || !painter)
        return;
    // A slide of a document with a size of its own is drawn at that size and
    // fitted to the rectangle, as the output shows a slide rendered at its
    // size (stretched with the anamorphic setting); others at the output's.
    const auto owner = std::dynamic_pointer_cast<TSTemplateDocument>(slide->document());
    const bool ownSize = owner && owner->width() > 0 && owner->height() > 0;
    const QSizeF document = ownSize ? QSizeF(double(owner->width()), double(owner->height()))
                                    : QSizeF(double(OutputWidth()), double(OutputHeight()));
    // With a 1024 x 768 document in a 1920 x 1080 rectangle, the fitted area is 1440 x 1080. In
    // stretched mode, for an empty rectangle, or without an own size, the area is the whole
    // rectangle.
    const QRectF area = ownSize && slideScaleMode() != 3 && !rect.isEmpty() ? AspectFitRect(document, rect) : rect;
    if (hints & TransparentBackground) {
        painter->save();
        // Painting a transparent colour in the normal mode would leave the pixels as they are; the
        // Clear mode actually erases them.
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->fillRect(rect, Qt::transparent);
        painter->restore();
    } else {
        painter->fillRect(rect, QColor(128, 128, 128));
    }
    QColor background;
    // TransparentBackground takes precedence if both background hints are set.
    if (hints & TransparentBackground)
        background = Qt::transparent;
    else if (hints & CheckerboardBackground)
        background = QColor(204, 204, 204);
    else if (QColor c = slide->dynamicBackgroundColor(); c.isValid())
        background = c;
    else
        background = OutputScreenColor().value_or(QColor(Qt::black));
    // Clip and transform changes from here on are undone by the restoreGState at the end. The
    // painter is fetched again after the state is saved.
    context.saveGState();
    painter = context.painter();
    painter->setClipRect(rect);
    // Fills the bars beside a fitted slide with the screen colour; skipped for transparent
    // previews so that the bars stay clear.
    if (area != rect && !(hints & TransparentBackground))
        painter->fillRect(rect, OutputScreenColor().value_or(QColor(Qt::black)));
    painter->setClipRect(area);
    painter->fillRect(area, background);
    if (!(hints & NoBackgroundMedia) && slide->backgroundMediaCue()) {
        const auto cue = slide->backgroundMediaCue();
        const auto element = cue->element();
        const auto* image = dynamic_cast<const TSImageElement*>(element.get());
        QImage picture;
        // Videos are excluded because their file cannot be read as a still picture. If loading
        // fails, the picture is null and the image controller's one is used instead.
        if ((hints & BackgroundElementImage) && image && !dynamic_cast<const TSVideoElement*>(image))
            picture = QImage(image->filepath()); // the element's own picture
        if (picture.isNull())
            picture = TSTivImageController::sharedImageController().imageForUUID(cue->UUID());
        QRectF target = area;
        if (!picture.isNull()) {
            // Fitted (0), filled (1) or stretched over the rectangle, then
            // placed by the cue's alignment and mirrored as the element is.
            const int behaviour = image ? int(image->scaleBehavior()) : 2;
            if (behaviour == 0)
                target = AspectFitRect(picture.size(), area);
            else if (behaviour == 1)
                target = AspectFillRect(picture.size(), area);
            target = AlignRectInRect(int(cue->alignment()), target, area);
            const bool horizontal = image && image->isFlippedHorizontally();
            const bool vertical = image && image->isFlippedVertically();
            painter->drawImage(target, horizontal || vertical ? picture.mirrored(horizontal, vertical) : picture);
        }
        // A missing file is marked over the picture.
        if (element && element->elementSourceNotFound())
            painter->fillRect(target, QColor(0, 0, 0, 153));
    }
    if (document.width() > 0 && document.height() > 0) {
        // Maps document coordinates onto the area, so elements draw with their own positions. A
        // 1920 x 1080 document in a 480 x 270 area is scaled by 0.25 both ways. A document without
        // size is skipped to avoid dividing by zero.
        painter->translate(area.topLeft());
        painter->scale(area.width() / document.width(), area.height() / document.height());
    }
    const TSDisplaySlide::ElementList elements = slide->displayElements();
    // Back to front, as in renderWholeSlide, so the preview stacks the elements like the output.
    for (qsizetype i = elements.size() - 1; i >= 0; --i)
        if (elements[i])
            elements[i]->drawInView(context, view, 3);
    context.restoreGState();
}
