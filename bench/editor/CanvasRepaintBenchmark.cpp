// One element moved among 100 on a 1920 x 1080 slide in the editor canvas at
// 200 %: the canvas repaints the rectangles the move marked (the element's
// old and new drawing bounds), against a repaint of the whole canvas after
// the same move. The goal is the partial repaint at least ten times faster.
#include "TSBusyCanvas.h"

namespace {

struct Canvas : BusyCanvas {
    std::shared_ptr<TSShapeElement>& moved = selected;
    int direction = 1;

    void step()
    {
        moved->translateByX(3 * direction, 2 * direction);
        direction = -direction;
    }
};

Canvas& canvas()
{
    static Canvas c;
    return c;
}

void BM_MovedElementDirtyRectangles(benchmark::State& state)
{
    Canvas& c = canvas();
    for (auto _ : state) {
        c.step();
        const QRegion region = c.pendingWidgetRegion();
        c.view->render(&c.image, QPoint(), region, QWidget::RenderFlags());
    }
    state.counters["elementsDrawn"] = c.view->lastDrawnElementCount();
}
BENCHMARK(BM_MovedElementDirtyRectangles)->Unit(benchmark::kMicrosecond);

void BM_MovedElementWholeCanvas(benchmark::State& state)
{
    Canvas& c = canvas();
    for (auto _ : state) {
        c.step();
        c.pendingWidgetRegion();
        c.view->render(&c.image, QPoint(), QRegion(c.view->rect()), QWidget::RenderFlags());
    }
    state.counters["elementsDrawn"] = c.view->lastDrawnElementCount();
}
BENCHMARK(BM_MovedElementWholeCanvas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return runCanvasBenchmarks(argc, argv); }
