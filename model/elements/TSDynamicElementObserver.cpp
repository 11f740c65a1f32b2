/*
 * Ties one key of a model object to the redrawing of one element. observerWithDelegate fills in
 * the fields and starts observing; a change then updates the element, if it is dynamic, and asks
 * the delegate to draw it. When drawing fails, the observer stops itself, takes the texture block
 * out of the context, leaves the delegate's list and frees the block last.
 */
#include "TSDynamicElementObserver.h"

#include "TSDisplayElement.h"

#include <cstdlib>

std::unique_ptr<TSDynamicElementObserver>
TSDynamicElementObserver::observerWithDelegate(TSDynamicElementObserverDelegate* delegate, TSObject* object,
                                               const std::shared_ptr<TSDisplayElement>& element, const QString& key,
                                               std::unique_ptr<TSDynamicObserverContext> context)
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<TSDynamicElementObserver> observer(new TSDynamicElementObserver);
    observer->m_delegate = delegate;
    observer->m_object = object;
    observer->m_element = element;
    observer->m_key = key;
    observer->m_context = std::move(context);
    observer->startObserving();
    return observer;
}

TSDynamicElementObserver::~TSDynamicElementObserver()
{
    // Released without being stopped: stop here rather than leave a
    // dangling observation behind.
    stopObserving();
}

void TSDynamicElementObserver::startObserving()
{
    // A stopped observer is never started again.
    if (m_started || !m_object)
        return;
    m_started = true;
    m_observation = m_object->observe(m_key, TSKeyValueObservingOption::None,
                                      [this](const TSKeyValueChange& change) { observeValueForKeyPath(change.keyPath); });
}

void TSDynamicElementObserver::stopObserving()
{
    m_observation.invalidate();
}

void TSDynamicElementObserver::observeValueForKeyPath(const QString&)
{
    if (!m_element)
        return;
    if (auto* dynamic = dynamic_cast<TSDynamicElement*>(m_element.get()))
        dynamic->updateDynamicElement();
    void* texture = m_context ? m_context->slideTexture : nullptr;
    // True means failure here: a successful draw answers false and ends the method with
    // observation still running.
    if (!m_delegate || !m_delegate->renderElement(m_element.get(), texture, 0))
        return;
    // The element can no longer be drawn.
    std::shared_ptr<TSDisplayElement> element = m_element; // this may be destroyed by the delegate
    TSDynamicObserverContext* context = m_context.get();
    stopObserving();
    void* slideTexture = nullptr;
    if (context) {
        // Taken out of the context before removeObservingObject, which may destroy the context
        // together with the observer; the local pointer keeps the block reachable for free() at
        // the end.
        slideTexture = context->slideTexture;
        context->slideTexture = nullptr;
    }
    TSDynamicElementObserverDelegate* delegate = m_delegate;
    delegate->removeObservingObject(this);
    if (auto* dynamic = dynamic_cast<TSDynamicElement*>(element.get()); dynamic && dynamic->respondsToStopLiveUpdates())
        dynamic->stopLiveUpdates();
    std::free(slideTexture);
}
