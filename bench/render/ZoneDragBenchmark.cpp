// One drag step of one zone among 32 on a 1920 x 1080 zone canvas: the zone
// moves and the canvas redraws what the move marked (its old and new
// drawing bounds), against the same step followed by a redraw of the whole
// canvas. The goal is at most a quarter of the whole redraw.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "TSCanvasView.h"
#include "TSShapeElement.h"
#include "TSZoneElement.h"

#include <memory>

namespace {

// Serves the canvas as both data source and selection delegate, so the selected index and the
// element list it refers to are kept in one place.
class Zones : public TSCanvasDataSource, public TSCanvasSelectionDelegate {
public:
    Zones()
    {
        for (int i = 0; i < 32; ++i) {
            auto zone = std::make_shared<TSZoneElement>();
            // Eight columns by four rows: i = 10 is column 2, row 1, at (492, 300). The last zone
            // ends at (1872, 1020), inside the canvas, and the gaps of 36 and 60 are wider than a
            // drag step, so zones never touch.
            zone->setBounds(QRectF(20 + (i % 8) * 236, 40 + (i / 8) * 260, 200, 200));
            zone->setDisplayName(QStringLiteral("Zone %1").arg(i + 1));
            zone->setStrokeWidth(1.0);
            zone->setFillColor(QColor(128, 0, 128));
            zone->setDrawingFill(true);
            zone->setDrawingStroke(true);
            m_elements.append(zone);
        }
    }
    QSizeF canvasSize() const override { return QSizeF(1920, 1080); }
    QList<std::shared_ptr<TSShapeElement>> canvasElements() const override { return m_elements; }
    QColor canvasColor() const override { return Qt::black; }
    QImage canvasBackgroundImage() override { return QImage(); }
    void deleteSelection(QObject*) override {}
    TSUndoManager* undoManager() const override { return nullptr; }
    TSIndexSet selectionIndexes() const override { return m_selection; }
    void setSelectionIndexes(const TSIndexSet& indexes) override { m_selection = indexes; }
    void addSelectionIndexes(const TSIndexSet& indexes) override { m_selection.addIndexes(indexes); }
    void removeSelectionIndexes(const TSIndexSet& indexes) override { m_selection.removeIndexes(indexes); }
    void removeAllSelectionIndexes() override { m_selection.clear(); }

private:
    QList<std::shared_ptr<TSShapeElement>> m_elements;
    // Index 10 is the zone named "Zone 11", the one each step drags.
    TSIndexSet m_selection{10};
};

// The view is given a pointer to zones, so zones is declared first and outlives it.
struct Canvas {
    Zones zones;
    TSCanvasView view;
    QImage image{1920, 1080, QImage::Format_ARGB32_Premultiplied};
    int direction = 1;
    Canvas()
    {
        view.resize(1920, 1080);
        view.setBoundsSize(QSizeF(1920, 1080));
        view.setDataSource(&zones);
        view.setSelectionDelegate(&zones);
        // Drops what the set-up marked; otherwise the first measured step would redraw that as
        // well.
        view.takePendingDisplayRegion();
    }
    void step()
    {
        // Steps alternate, (492, 300) to (495, 302) and back, so the zone stays in place however
        // many iterations run.
        view.moveSelectedGraphicsByX(3 * direction, 2 * direction);
        direction = -direction;
    }
};

Canvas& canvas()
{
    // Built on the first call, which comes from a running benchmark and so after main has made the
    // QApplication. Both benchmarks share it.
    static Canvas c;
    return c;
}

void BM_DragStepDirtyRectangles(benchmark::State& state)
{
    Canvas& c = canvas();
    for (auto _ : state) {
        c.step();
        QPainter painter(&c.image);
        // Taking the region also empties it, so each step draws only its own marks. Save and
        // restore keep one rectangle's clip from reaching the next.
        for (const QRect& r : c.view.takePendingDisplayRegion()) {
            painter.save();
            painter.setClipRect(r);
            c.view.drawRect(painter, QRectF(r));
            painter.restore();
        }
    }
}
BENCHMARK(BM_DragStepDirtyRectangles)->Unit(benchmark::kMicrosecond);

void BM_DragStepWholeCanvas(benchmark::State& state)
{
    Canvas& c = canvas();
    for (auto _ : state) {
        c.step();
        // Taken and discarded, so that marks do not pile up over the iterations and the step costs
        // the same as in the other benchmark.
        c.view.takePendingDisplayRegion();
        QPainter painter(&c.image);
        c.view.drawRect(painter, c.view.bounds());
    }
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
