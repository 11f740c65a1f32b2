// One drag step with snapping on a 1920 x 1080 slide of 100 elements in the
// editor canvas at 200 %: the pointer, holding one element, moves so that
// the element's centre comes near the canvas middle (its vertical guideline
// shows and the centre snaps to x 960); then the canvas repaints the
// rectangles the step marked (the element's old and new place and the
// guideline), against a repaint of the whole canvas after the same step.
// The goal is the partial repaint at least five times faster.
#include <QMouseEvent>

#include "TSBusyCanvas.h"

namespace {

struct Canvas : BusyCanvas {
    std::shared_ptr<TSShapeElement>& held = selected;
    QPointF grab;
    int flip = 0;

    Canvas()
    {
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

int main(int argc, char** argv) { return runCanvasBenchmarks(argc, argv); }
