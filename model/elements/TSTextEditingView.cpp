#include "TSTextEditingView.h"

namespace {
TSTextEditingView::Factory& factory()
{
    static TSTextEditingView::Factory f;
    return f;
}
} // namespace

void TSTextEditingView::setFactory(Factory f)
{
    factory() = std::move(f);
}

TSTextEditingView* TSTextEditingView::make(TSTextElement* element, const QRectF& frame)
{
    return factory() ? factory()(element, frame) : nullptr;
}
