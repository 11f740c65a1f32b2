#include "TSModuleLayoutController.h"

#include "TSClockController.h"
#include "TSMessageCue.h"
#include "TSTimerCue.h"

#include "TSOverlaySportScreen.h"
#include "TSDisplaySlide.h"
#include "TSLayoutRenderer.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSShapeElement.h"
#include "TSTransition.h"

namespace {
TSModuleLayoutController::RendererLookup& rendererLookup()
{
    static TSModuleLayoutController::RendererLookup lookup;
    return lookup;
}
} // namespace

std::optional<TSControllerType> TSControllerTypeFromRawValue(qint64 value)
{
    if (value < 0 || value > 4)
        return std::nullopt;
    return static_cast<TSControllerType>(value);
}

TSModuleLayoutController::TSModuleLayoutController() = default;

TSModuleLayoutController::TSModuleLayoutController(int type)
    : m_type(TSControllerTypeFromRawValue(type).value_or(TSControllerType::liveData))
{
    m_observing = true;
    TSNotificationCenter::defaultCenter().addObserver(this, QStringLiteral("TSClearPropsNotification"), nullptr,
                                                      [this](const TSNotification&) { clearAllNotification(); });
}

TSModuleLayoutController::~TSModuleLayoutController()
{
    if (m_observing)
        TSNotificationCenter::defaultCenter().removeObserver(this);
}

int TSModuleLayoutController::layerForType(TSControllerType type)
{
    switch (type) {
    case TSControllerType::slide: return 2;
    case TSControllerType::mask: return 4;
    case TSControllerType::overlay:
    case TSControllerType::liveData:
    case TSControllerType::prop: return 3;
    }
    return 3;
}

TSModuleLayoutController::SlideList TSModuleLayoutController::slides() const
{
    return m_document ? m_document->slides() : SlideList();
}

TSOverlaySportScreen* TSModuleLayoutController::sportViewController() const
{
    return dynamic_cast<TSOverlaySportScreen*>(m_sportViewController.data());
}

void TSModuleLayoutController::setSportViewController(TSOverlaySportScreen* screen)
{
    m_sportViewController = dynamic_cast<QObject*>(screen);
}

void TSModuleLayoutController::setRendererLookup(RendererLookup lookup) { rendererLookup() = std::move(lookup); }

TSLayoutRenderer* TSModuleLayoutController::rendererFor(const std::shared_ptr<TSDisplaySlide>& slide)
{
    const QVariant object = QVariant::fromValue(slide);
    if (const auto& lookup = rendererLookup())
        return lookup(object);
    return TSLayoutRenderer::sharedRendererForDataObject(object);
}

void TSModuleLayoutController::trigger(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (!slide)
        return;
    m_activeSlides.append(slide);
    if (TSOverlaySportScreen* screen = sportViewController())
        for (const auto& element : slide->displayElements())
            if (auto shape = std::dynamic_pointer_cast<TSShapeElement>(element))
                screen->bindElement(shape);
    // The slide's timer cues start, stop or reset their clocks; its message
    // cues show their messages.
    for (const auto& cue : slide->cues()) {
        if (auto timerCue = std::dynamic_pointer_cast<TSTimerCue>(cue))
            TSClockController::sharedController().timerCueDidFire(timerCue);
        else if (auto messageCue = std::dynamic_pointer_cast<TSMessageCue>(cue))
            TSMessageCue::fire(messageCue);
    }
    if (!m_document)
        return;
    if (const auto transition = slide->transitionObject(); transition && transition->transitionType() == -1)
        slide->changeTransition(m_document->transitionObject());
    if (TSLayoutRenderer* renderer = rendererFor(slide))
        renderer->renderDataObject(QVariant::fromValue(slide), layer(),
                                   QRectF(0, 0, qreal(m_document->width()), qreal(m_document->height())));
}

void TSModuleLayoutController::untrigger(const std::shared_ptr<TSDisplaySlide>& slide)
{
    if (!slide)
        return;
    const QString uuid = slide->UUID();
    const auto found = std::find_if(m_activeSlides.begin(), m_activeSlides.end(),
                                    [&](const auto& active) { return active && active->UUID() == uuid; });
    if (found == m_activeSlides.end())
        return;
    const std::shared_ptr<TSDisplaySlide> active = *found;
    TSLayoutRenderer* renderer = rendererFor(active);
    if (renderer)
        renderer->removeObservingObject(QVariant::fromValue(active));
    m_activeSlides.erase(found);
    if (renderer)
        renderer->removeSlide(QVariant::fromValue(active), layer());
}

void TSModuleLayoutController::stopObservingActiveSlides()
{
    for (const auto& slide : std::as_const(m_activeSlides))
        if (TSLayoutRenderer* renderer = rendererFor(slide))
            renderer->removeObservingObject(QVariant::fromValue(slide));
}

void TSModuleLayoutController::clearActiveSlides()
{
    stopObservingActiveSlides();
    m_activeSlides.clear();
}

void TSModuleLayoutController::clearAllNotification()
{
    stopObservingActiveSlides();
    clearActiveSlides();
}

std::shared_ptr<TSDisplaySlide> TSModuleLayoutController::addSlide()
{
    if (!m_document)
        return nullptr;
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Slide ") + QString::number(slides().size() + 1));
    return slide;
}
