/*
 * Gives a test a working canvas that can be filled with shapes and clicked. The constructor joins
 * document, slide, array controller and view; shapes then go into the slide, and clicks are given
 * in slide coordinates and scaled to the view by the current magnification. Undo checks read the
 * document's own undo manager.
 */
#pragma once

// A 1920 x 1080 canvas in its scroll view, shown offscreen, over a slide of
// its own document.

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSUndoManager.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

struct TSGraphicViewTestCanvas {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    TSMagnifyingScrollView scroll;
    TSGraphicView* view = new TSGraphicView;
    TSElementArrayController array;

    explicit TSGraphicViewTestCanvas(double magnification = 1.0)
    {
        TSColorwellFriendlyTextView::install();
        slide->setDocument(document);
        scroll.setDocumentView(view);
        view->setFrameWidth(1920);
        view->setFrameHeight(1080);
        scroll.setMagnification(magnification);
        array.setContent(slide);
        view->setDisplayElementsArrayController(&array);
        view->setCurrentSlide(slide);
        scroll.resize(1000, 700);
        scroll.setAttribute(Qt::WA_DontShowOnScreen);
        scroll.show();
    }
    // The provider is static, so one set by a test would outlast this canvas and reach the next
    // test.
    ~TSGraphicViewTestCanvas() { TSGraphicView::setMainViewTypeProvider(nullptr); }

    TSUndoManager* undo() const { return document->undoManager(); }
    // Settles the automatic undo group and forgets what the setup did.
    void settle()
    {
        QCoreApplication::processEvents();
        undo()->removeAllActions();
    }
    // Added at the front (index 0).
    std::shared_ptr<TSShapeElement> addShape(const QRectF& bounds, const QColor& color = Qt::red)
    {
        auto shape = std::make_shared<TSShapeElement>();
        shape->setBounds(bounds);
        shape->setDrawingFill(true);
        shape->setFillColor(color);
        slide->addElement(shape);
        return shape;
    }
    void press(const QPointF& slidePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const double m = scroll.magnification();
        // At a magnification of 0.5 the slide point (960, 540) is clicked at (480, 270) in the
        // view.
        QTest::mouseClick(view, Qt::LeftButton, modifiers, (slidePoint * m).toPoint());
    }
    std::shared_ptr<TSShapeElement> at(qsizetype index) const
    {
        // Gives null both for an index outside the list and for an element that is not a shape.
        return std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().value(index));
    }
};
