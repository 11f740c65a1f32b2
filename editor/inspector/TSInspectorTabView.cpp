/*
 * Sizes the page stack from its surroundings: the width follows the nearest enclosing scroll area,
 * the height follows the current page, and a layout request reports the geometry as changed so the
 * parent layout asks for both again.
 */
#include "TSInspectorTabView.h"

#include <QEvent>
#include <QScrollArea>

TSInspectorTabView::TSInspectorTabView(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("inspectorTabView"));
    updateGeometry();
}

QSize TSInspectorTabView::intrinsicContentSize() const
{
    int width = 0;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            width = scroll->width();
            break;
        }
    return QSize(width, height());
}

QSize TSInspectorTabView::sizeHint() const
{
    // The shown page's height, not the tallest page's.
    const QSize own = currentWidget() ? currentWidget()->sizeHint() : QStackedWidget::sizeHint();
    // Outside a scroll area the width comes back as 0 and the page's own width is used.
    const int width = intrinsicContentSize().width();
    return QSize(width > 0 ? width : own.width(), own.height());
}

bool TSInspectorTabView::event(QEvent* event)
{
    // A page change shows a page of another height.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QStackedWidget::event(event);
}

#include "moc_TSInspectorTabView.cpp"
