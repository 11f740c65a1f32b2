// Repainting a slide grid of 100 tiles (1920 x 1080 slides with a text
// element each) from its warm thumbnail cache, against the same repaint
// that renders every thumbnail first; and the redisplay of one tile against
// a repaint of the whole grid. Goals: at least 10x and 20x faster.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include "TSDisplaySlide.h"
#include "TSDocumentLayoutView.h"
#include "TSTextElement.h"

#include <memory>

namespace {

// Serves the view both as data source and as trigger delegate. It reports no selection and ignores
// changes to it, and it names item 3 as the triggered one, so these answers stay the same from one
// repaint to the next.
class Source : public TSSectionedLayoutViewDatasource, public TSSectionedLayoutViewTriggerDelegate {
public:
    QList<std::shared_ptr<TSDisplaySlide>> slides;
    qint64 numberOfItemsInSection(qint64 s) const override { return s == 0 ? slides.size() : TSNotFound; }
    qint64 numberOfSections() const override { return 1; }
    QString notesAtIndexPath(const TSIndexPath&) const override { return {}; }
    // value() gives a null pointer for an index outside the list, so such a path yields an empty
    // label.
    QString labelAtIndexPath(const TSIndexPath& p) const override { return slides.value(p.item) ? slides.value(p.item)->label() : QString(); }
    TSGridItem itemAtIndexPath(const TSIndexPath& p) const override { return slides.value(p.item); }
    bool isActive() const override { return true; }
    bool hasFocus() const override { return true; }
    bool shouldDrawActiveFocusHighlight() const override { return false; }
    bool canDrag() const override { return true; }
    QSizeF sizeForRepresentedObject() const override { return QSizeF(1920, 1080); }
    QList<TSIndexPath> selectedIndexPaths() const override { return {}; }
    void addSelectedIndexPath(const std::optional<TSIndexPath>&) override {}
    void addSelectedIndexPaths(const QList<TSIndexPath>&) override {}
    void removeIndexPath(const TSIndexPath&) override {}
    void removeAllSelectedIndexPaths() override {}
    void selectAllIndexPaths() override {}
    std::optional<TSIndexPath> triggeredIndexPath() const override { return TSIndexPath{0, 3}; }
    void triggerIndexPath(const TSIndexPath&) override {}
    bool canTriggerObjectAtIndexPath(const TSIndexPath&) const override { return true; }
};

// The scroll area takes ownership of the view in setWidget(). source is declared before scroll and
// therefore destroyed after it, which matters because the view is given its address.
struct Scene {
    Source source;
    QScrollArea scroll;
    TSModuleLayoutView* view = new TSModuleLayoutView;
    QImage canvas;
    Scene()
    {
        for (int i = 0; i < 100; ++i) {
            auto slide = std::make_shared<TSDisplaySlide>();
            slide->setLabel(QStringLiteral("Slide %1").arg(i + 1));
            // 37 and 360 share no factor, so the 100 slides get 100 different hues; slide index 10
            // gets 370 % 360 = 10.
            slide->setBackgroundColor(QColor::fromHsv((i * 37) % 360, 180, 160));
            slide->setDrawingBackgroundColor(true);
            auto text = std::make_shared<TSTextElement>();
            text->replaceTextContentsWithString(QStringLiteral("HOME %1 - AWAY %2").arg(i).arg(100 - i));
            text->setBounds(QRectF(200, 400, 1500, 300));
            slide->addElement(text);
            source.slides.append(slide);
        }
        scroll.resize(1600, 1200);
        scroll.setWidget(view);
        view->setColumns(10);
        view->setDataSource(&source);
        view->setTriggerDelegate(&source);
        scroll.show();
        view->resize();
        // Runs the event loop until no cache task is pending, so the first timed repaint finds its
        // thumbnails ready.
        while (view->pendingCacheTasks() > 0)
            QCoreApplication::processEvents();
        canvas = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    }
    // QWidget::render() takes an empty region as the whole widget, so a call without an argument
    // repaints the full grid.
    void repaint(const QRegion& region = QRegion())
    {
        QPainter painter(&canvas);
        view->render(&painter, QPoint(), region);
    }
};

// Benchmark functions receive only their state, so they reach the scene through this pointer.
// main() sets it just for the run.
Scene* g_scene = nullptr;

void BM_RepaintFromWarmCache(benchmark::State& state)
{
    for (auto _ : state)
        g_scene->repaint();
}
// UseRealTime() goes by the wall clock, so time spent waiting for other threads counts too.
BENCHMARK(BM_RepaintFromWarmCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepaintRenderingEveryThumbnail(benchmark::State& state)
{
    for (auto _ : state) {
        // Each pass sends all slides through cacheItem() again, so the measured time is that work
        // plus one repaint.
        for (const auto& slide : g_scene->source.slides)
            g_scene->view->cacheItem(slide, false, nullptr);
        g_scene->repaint();
    }
}
BENCHMARK(BM_RepaintRenderingEveryThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedisplayOneTile(benchmark::State& state)
{
    QRectF tile = g_scene->view->rectForItemAtIndexPath(TSIndexPath{0, 42});
    // The region reaches 9 further down than the item's rectangle, then 2 more on every side: 11
    // below and 2 elsewhere. It is worked out before the loop, so only the repaint is timed.
    tile.setHeight(tile.height() + 9);
    const QRegion region(tile.adjusted(-2, -2, 2, 2).toAlignedRect());
    for (auto _ : state)
        g_scene->repaint(region);
}
BENCHMARK(BM_RedisplayOneTile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Does the same work as BM_RepaintFromWarmCache, but reports microseconds to compare directly with
// BM_RedisplayOneTile.
void BM_RepaintWholeGrid(benchmark::State& state)
{
    for (auto _ : state)
        g_scene->repaint();
}
BENCHMARK(BM_RepaintWholeGrid)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Widgets need a living QApplication, so the scene is built after it and, being declared
    // later, destroyed before it.
    Scene scene;
    g_scene = &scene;
    benchmark::RunSpecifiedBenchmarks();
    g_scene = nullptr;
    benchmark::Shutdown();
    return 0;
}
