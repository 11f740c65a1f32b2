#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class TSOverlaySportScreen;
class TSDisplaySlide;
class TSLayoutRenderer;
class TSPresentationDocument;

// The kind of a module layout; it decides the engine layer and the title.
enum class TSControllerType : int {
    slide = 0,
    overlay = 1,
    mask = 2,
    liveData = 3,
    prop = 4,
};

// The case for a raw value, none outside 0 to 4.
std::optional<TSControllerType> TSControllerTypeFromRawValue(qint64 value);

// Not called by anything yet; a place for a props or mask renderer to hook in.
class TSPropsMaskRendererDelegate {
public:
    virtual ~TSPropsMaskRendererDelegate() = default;
    virtual void willRenderSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer) = 0;
    virtual void didRemoveSlide(const std::shared_ptr<TSDisplaySlide>& slide, int layer) = 0;
    virtual void didClearSlides() = 0;
};

// The model side of a module layout window: the document whose slides are
// offered, the kind of module (which engine layer slides go to) and the
// slides that are up, in the order triggered. Slides go up through the
// layout-renderer registry; with a sport screen attached they are bound to
// its game data first. Main thread only.
class TSModuleLayoutController {
public:
    using SlideList = QList<std::shared_ptr<TSDisplaySlide>>;
    // How a renderer is found for a data object (the registry by default).
    using RendererLookup = std::function<TSLayoutRenderer*(const QVariant&)>;

    // Type liveData, no observer.
    TSModuleLayoutController();
    // A type outside 0 to 4 is taken as liveData. Forgets its slides when the
    // props layer is cleared.
    explicit TSModuleLayoutController(int type);
    ~TSModuleLayoutController();
    TSModuleLayoutController(const TSModuleLayoutController&) = delete;
    TSModuleLayoutController& operator=(const TSModuleLayoutController&) = delete;

    TSControllerType type() const { return m_type; }
    // The engine layer of a controller type: mask 4, slide 2, the others 3.
    static int layerForType(TSControllerType type);
    int layer() const { return layerForType(m_type); }

    std::shared_ptr<TSPresentationDocument> document() const { return m_document; }
    void setDocument(const std::shared_ptr<TSPresentationDocument>& document) { m_document = document; }
    // The document's slides; empty without a document.
    SlideList slides() const;
    const SlideList& activeSlides() const { return m_activeSlides; }

    TSOverlaySportScreen* sportViewController() const;
    void setSportViewController(TSOverlaySportScreen* screen);

    TSPropsMaskRendererDelegate* rendererDelegate() const { return m_rendererDelegate; }
    void setRendererDelegate(TSPropsMaskRendererDelegate* delegate) { m_rendererDelegate = delegate; }

    // Puts the slide up: appended to activeSlides, bound to the attached
    // screen, given the document's transition when its own asks for it (type
    // -1), then rendered on the layer in (0, 0, document width x height).
    void trigger(const std::shared_ptr<TSDisplaySlide>& slide);
    // Takes down the first active slide with the same UUID.
    void untrigger(const std::shared_ptr<TSDisplaySlide>& slide);
    // Stops observing the active slides and forgets them; no engine call.
    void clearActiveSlides();
    void stopObservingActiveSlides();
    void clearAllNotification();
    // A new slide labelled "Slide <n + 1>"; null without a document. It is not
    // added to the document.
    std::shared_ptr<TSDisplaySlide> addSlide();

    static void setRendererLookup(RendererLookup lookup);

private:
    static TSLayoutRenderer* rendererFor(const std::shared_ptr<TSDisplaySlide>& slide);

    TSControllerType m_type = TSControllerType::liveData;
    TSPropsMaskRendererDelegate* m_rendererDelegate = nullptr;
    SlideList m_activeSlides;
    QPointer<QObject> m_sportViewController;
    std::shared_ptr<TSPresentationDocument> m_document;
    bool m_observing = false;
};
