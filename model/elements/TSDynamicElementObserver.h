#pragma once

#include "TSDynamicElement.h"
#include "TSObject.h"

#include <QString>

#include <memory>

class TSDisplayElement;
class TSDynamicElementObserver;

// What a dynamic observer asks of the renderer that owns it (the slide
// renderer of the render bridge).
class TSDynamicElementObserverDelegate {
public:
    virtual ~TSDynamicElementObserverDelegate() = default;
    // Draws the element into its pixel buffer for slideTexture; true when
    // the buffer could not be locked or has no area.
    virtual bool renderElement(TSDisplayElement* element, void* slideTexture, int renderPass) = 0;
    // Stops the observer and drops it from the renderer's list.
    virtual void removeObservingObject(TSDynamicElementObserver* observer) = 0;
};

// The record the renderer hands an observer: the second pointer is the
// element's slide texture, a heap block released with free() when the
// element can no longer be drawn.
struct TSDynamicObserverContext {
    void* first = nullptr;
    void* slideTexture = nullptr;
};

// Watches one bound key of a model object for one element: a change updates
// the element and has the renderer draw it again. Observation ends with
// stopObserving() and, at the latest, when the observer is destroyed.
class TSDynamicElementObserver {
public:
    static inline const QString TSDynamicObservationContext = QStringLiteral("TSDynamicObservationContext");

    // Starts observing at once. The delegate and the object are not owned;
    // the element is kept; the context record is owned (may be null).
    static std::unique_ptr<TSDynamicElementObserver>
    observerWithDelegate(TSDynamicElementObserverDelegate* delegate, TSObject* object,
                         const std::shared_ptr<TSDisplayElement>& element, const QString& key,
                         std::unique_ptr<TSDynamicObserverContext> context);
    ~TSDynamicElementObserver();
    TSDynamicElementObserver(const TSDynamicElementObserver&) = delete;
    TSDynamicElementObserver& operator=(const TSDynamicElementObserver&) = delete;

    std::shared_ptr<TSDisplayElement> element() const { return m_element; }
    QString key() const { return m_key; }
    TSObject* observingObject() const { return m_object; }
    bool isObserving() const { return m_observation.isValid(); }
    TSDynamicObserverContext* observerContext() const { return m_context.get(); }

    void startObserving();
    void stopObserving();
    // A change of the bound key.
    void observeValueForKeyPath(const QString& keyPath);

private:
    TSDynamicElementObserver() = default;
    TSDynamicElementObserverDelegate* m_delegate = nullptr;
    TSObject* m_object = nullptr;
    std::shared_ptr<TSDisplayElement> m_element;
    QString m_key;
    std::unique_ptr<TSDynamicObserverContext> m_context;
    TSObservation m_observation;
    bool m_started = false;
};
