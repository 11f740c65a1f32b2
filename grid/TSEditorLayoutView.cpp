/*
 * Shows slides as a single unsectioned column sized from the scroll area's viewport width, and
 * turns navigation keys into trigger calls on the delegate.
 */
#include "TSEditorLayoutView.h"

#include <QKeyEvent>
#include <QScrollArea>

#include "TSKeyEvent.h"

TSEditorLayoutView::TSEditorLayoutView(QWidget* parent) : TSDocumentLayoutView(parent)
{
    setShouldSeparateSections(false);
    setColumns(1);
}

void TSEditorLayoutView::resize()
{
    if (!parentWidget())
        return;
    // The base sizes the view before it is fitted to the scroll area; the layout is then told that
    // the size hint may differ.
    TSDocumentLayoutView::resize();
    fitToEnclosingScrollView();
    updateGeometry();
}

QSizeF TSEditorLayoutView::intrinsicContentSize() const
{
    const QScrollArea* scroll = enclosingScrollView();
    return estimatedSizeWithWidth(scroll ? scroll->viewport()->width() : 0);
}

QSize TSEditorLayoutView::sizeHint() const { return intrinsicContentSize().toSize(); }

void TSEditorLayoutView::keyPressEvent(QKeyEvent* event)
{
    // Handled keys return at once, so the base doesn't act on them too. With Alt held, or without
    // a delegate, every key goes to the base.
    if (!(event->modifiers() & Qt::AltModifier) && triggerDelegate()) {
        switch (TSKeyCodeForQtKey(event->key())) {
        case 49:
        case 124:
        case 125: triggerDelegate()->triggerNext(); return;
        case 123:
        case 126: triggerDelegate()->triggerPrevious(); return;
        default: break;
        }
    }
    TSDocumentLayoutView::keyPressEvent(event);
}

#include "moc_TSEditorLayoutView.cpp"
