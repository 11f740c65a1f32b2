#pragma once

#include "TSAttributedString.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>

class QWidget;
class TSAttributeConverter;
class TSTextElement;
class TSUndoManager;

// The text view a text element is edited in, laid over the element on the
// editor's canvas. The view edits the element's own text storage through
// the element; the slide editor registers the maker (editor/
// TSColorwellFriendlyTextView), so that the model links no widgets.
class TSTextEditingView {
public:
    virtual ~TSTextEditingView() = default;
    virtual QWidget* widget() = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void setMinMaxSize(const QSizeF& minimum, const QSizeF& maximum) = 0;
    virtual QList<TSTextRange> selectedRanges() const = 0;
    virtual void setSelectedRange(TSTextRange range) = 0;
    virtual void selectAll() = 0;
    virtual QVariantMap typingAttributes() const = 0;
    virtual void setTypingAttributes(const QVariantMap& attributes) = 0;
    // Applies the change to the selection, with an undo step of its own.
    virtual void changeAttributes(const TSAttributeConverter& converter) = 0;
    virtual void setInsertionPointColor(const QColor& color) = 0;
    virtual QColor insertionPointColor() const = 0;
    virtual void setNeedsDisplay() = 0;
    // Ends the view: hidden now, deleted once control returns to the event
    // loop (the view may be ending from inside its own event handler).
    virtual void release() = 0;
    // Expires when the view is destroyed (its holder on the canvas may
    // delete it first).
    std::weak_ptr<void> lifetimeToken() const { return m_lifetime; }

    // The view belongs to the widget tree it is put in; the element only
    // keeps a guarded pointer.
    using Factory = std::function<TSTextEditingView*(TSTextElement* element, const QRectF& frame)>;
    static void setFactory(Factory factory);
    static TSTextEditingView* make(TSTextElement* element, const QRectF& frame);

private:
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
