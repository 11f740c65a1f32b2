/*
 * Keeps one maker of editing views for the whole program, replaced by setFactory(); make() returns
 * null while none is registered.
 */
#include "TSTextEditingView.h"

namespace {
TSTextEditingView::Factory& textEditingViewFactory()
{
    static TSTextEditingView::Factory f;
    return f;
}
} // namespace

void TSTextEditingView::setFactory(Factory f)
{
    textEditingViewFactory() = std::move(f);
}

TSTextEditingView* TSTextEditingView::make(TSTextElement* element, const QRectF& frame)
{
    return textEditingViewFactory() ? textEditingViewFactory()(element, frame) : nullptr;
}
