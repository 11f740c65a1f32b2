// One drag step with snapping on a 1920 x 1080 slide of 100 elements in the
// editor canvas at 200 %: the pointer, holding one element, moves so that
// the element's centre comes near the canvas middle (its vertical guideline
// shows and the centre snaps to x 960); then the canvas repaints the
// rectangles the step marked (the element's old and new place and the
// guideline), against a repaint of the whole canvas after the same step.
// The goal is the partial repaint at least five times faster.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSElementArrayController.h"
#include "TSGraphicView.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"

#include <memory>

namespace {

struct Canvas {
    std::shared_ptr<TSDocument> document = std::make_shared<TSDocument>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    TSMagnifyingScrollView scroll;
    TSGraphicView* view = new TSGraphicView;
    TSElementArrayController array;
    std::shared_ptr<TSShapeElement> held;
    QImage image;
    QPointF grab;
    int flip = 0;

    Canvas()
    {
        slide->setDocument(document);
        document->undoManager()->disableUndoRegistration();
        slide->setBackgroundColor(QColor(20, 20, 60));
        slide->setDrawingBackgroundColor(true);
        for (int i = 0; i < 100; ++i) {
            const QRectF bounds(20 + (i % 10) * 188, 20 + (i / 10) * 104, 170, 90);
            if (i % 2) {
                auto text = std::make_shared<TSTextElement>();
                text->setBounds(bounds);
                QFont font = TSTextAttributes::defaultFont();
                font.setPointSizeF(28);
                text->replaceTextContentsWithAttributedString(
                    TSAttributedString(QStringLiteral("Home %1").arg(i), {{TSTextAttributeName::font, font},
                                                                           {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
                slide->addElement(text);
            } else {
                auto shape = std::make_shared<TSShapeElement>();
                shape->setBounds(bounds);
                shape->setDrawingFill(true);
                shape->setFillColor(QColor(200, 40 + i, 40));
                shape->setDrawingStroke(true);
                shape->setStrokeWidth(4);
                shape->setBezelRadius(12);
                slide->addElement(shape);
            }
        }
        scroll.setDocumentView(view);
        view->setFrameWidth(1920);
        view->setFrameHeight(1080);
        scroll.setMagnification(2.0);
        array.setContent(slide);
        view->setDisplayElementsArrayController(&array);
        view->setCurrentSlide(slide);
        held = std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().at(44));
        view->changeSelectionIndexes(TSIndexSet(44));
        image = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
        // The press on the held element's centre starts the drag.
        grab = held->bounds().center();
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        view->takePendingDisplayRegion();
    }
    void send(QEvent::Type type, const QPointF& slidePoint, Qt::MouseButton button)
    {
        const QPointF w = slidePoint * 2.0;
        QMouseEvent event(type, w, view->mapToGlobal(w), button, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    // The element's centre would come to (963, 500) or (966, 512): it snaps
    // to x 960 and moves up and down.
    void step()
    {
        const QPointF centre = flip ? QPointF(966, 512) : QPointF(963, 500);
        flip = 1 - flip;
        send(QEvent::MouseMove, grab + (centre - grab), Qt::NoButton);
    }
    QRegion pendingWidgetRegion()
    {
        QRegion region;
        for (const QRect& r : view->takePendingDisplayRegion())
            region += view->widgetRectForSlideRect(QRectF(r)).toAlignedRect().adjusted(-1, -1, 1, 1);
        return region;
    }
};

Canvas& canvas()
{
    static Canvas c;
    return c;
}

void BM_DragStepDirtyRectangles(benchmark::State& state)
{
    Canvas& c = canvas();
    for (auto _ : state) {
        c.step();
        const QRegion region = c.pendingWidgetRegion();
        c.view->render(&c.image, QPoint(), region, QWidget::RenderFlags());
    }
    state.counters["elementsDrawn"] = c.view->lastDrawnElementCount();
    state.counters["snapped"] = c.view->verticalCenterGuidelineVisible() && c.held->bounds().center().x() == 960;
}
BENCHMARK(BM_DragStepDirtyRectangles)->Unit(benchmark::kMicrosecond);

void BM_DragStepWholeCanvas(benchmark::State& state)
{
    Canvas& c = canvas();
    for (auto _ : state) {
        c.step();
        c.pendingWidgetRegion();
        c.view->render(&c.image, QPoint(), QRegion(c.view->rect()), QWidget::RenderFlags());
    }
    state.counters["elementsDrawn"] = c.view->lastDrawnElementCount();
}
BENCHMARK(BM_DragStepWholeCanvas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
