// From a bound key's change to the element's texture written and a frame
// composited, against compositing the frame alone, on a 1920 x 1080 slide
// with a red rectangle and a bound score text (real engine, EGL surfaceless;
// on llvmpipe the frame itself dominates). The goal is one frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSDynamicText.h"
#include "TSObject.h"
#include "TSRendererHelper.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"

#include <algorithm>
#include <memory>

#include "../common/FrameAllocations.h"

namespace {

// The source of the text's value: registerKeys ties the key's name to the getter and setter, and
// stringValueForKey answers through that table. The name is spelled again in the setter and in
// Scene's binding, and all of them must agree.
class ScoreCard : public TSObject, public TSDynamicText {
    TS_OBJECT(ScoreCard, TSObject)
public:
    QString teamOneScore() const { return m_score; }
    // Passes the member together with the key's name, so that the key's observers hear of the new
    // value; a plain assignment to m_score would tell nobody.
    void setTeamOneScore(const QString& score) { changeValueForKey(QStringLiteral("teamOneScore"), m_score, score); }
    QString stringValueForKey(const QString& key, const QString&) const override { return valueForKey(key).toString(); }

private:
    static void registerKeys(TSKeyRegistrar<ScoreCard>& keys)
    {
        keys.key(QStringLiteral("teamOneScore"), &ScoreCard::teamOneScore, &ScoreCard::setTeamOneScore);
    }
    QString m_score = QStringLiteral("0");
};

// The set-up shared by the benchmarks. Members are destroyed in reverse order, so the slide and
// card go before the helper declared first. It must be built after the QApplication.
struct Scene {
    TSRendererHelper helper;
    std::shared_ptr<ScoreCard> card = std::make_shared<ScoreCard>();
    std::shared_ptr<TSDisplaySlide> slide = std::make_shared<TSDisplaySlide>();
    int score = 0;

    Scene()
    {
        helper.initialize();
        // Frames are to come from the explicit renderFrame calls, so that each benchmark decides
        // what falls between two of them.
        helper.stopDisplayLink();
        TSRendererHelper::setInstance(&helper);
        TSOutputConfiguration c;
        c.outputSize = QSize(1920, 1080);
        c.screenColor = Qt::black;
        helper.create(c);
        helper.renderFrame();
        ScoreCard::staticKeyTable();
        auto rectangle = std::make_shared<TSShapeElement>();
        rectangle->setBounds(QRectF(100, 200, 400, 300));
        rectangle->setFillColor(Qt::red);
        rectangle->setDrawingFill(true);
        auto text = std::make_shared<TSTextElement>();
        text->setBounds(QRectF(1000, 100, 400, 200));
        text->setTextStorage(TSAttributedString(
            QStringLiteral("TOKEN"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 120)},
                                      {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
        // The token must be the string stored in the text above, since it marks where the card's
        // value goes.
        text->setDynamicProperties({QVariantMap{{QStringLiteral("object"), QVariant::fromValue(card)},
                                                {QStringLiteral("key"), QStringLiteral("teamOneScore")},
                                                {QStringLiteral("token"), QStringLiteral("TOKEN")}}});
        // The text covers x 1000 to 1400 and the rectangle x 100 to 500, so they do not overlap
        // and their order does not show.
        slide->addElement(text);
        slide->addElement(rectangle);
        TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0);
        helper.renderFrame();
        helper.renderFrame();
    }
    ~Scene()
    {
        // Observation ends while the card, slide and helper all still exist. The global instance
        // is cleared next, so that it never points at a helper already shut down.
        TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
        TSRendererHelper::setInstance(nullptr);
        helper.shutdown();
    }
    // Two calls in a row never give the same string, so each one is a real change: 99 gives "99",
    // 100 gives "0", 101 gives "1". The first call gives "1" against the card's initial "0".
    void change() { card->setTeamOneScore(QString::number(++score % 100)); }
};

// Benchmarks are registered before main runs and take only a State, so they reach the scene
// through this pointer. It is set just while they run.
Scene* g_scene = nullptr;

// Heap blocks of a quarter frame or more made per iteration.
void countFrameAllocations(benchmark::State& state, long before)
{
    // The quotient is worked out here, as a plain counter is reported as it stands: 6 blocks over
    // 3 iterations give 2. The max keeps the divisor from being zero.
    state.counters["frameAllocs"] =
        double(frame_allocations::count.load() - before) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_FrameAlone(benchmark::State& state)
{
    const long before = frame_allocations::count.load();
    for (auto _ : state)
        g_scene->helper.renderFrame();
    countFrameAllocations(state, before);
}
BENCHMARK(BM_FrameAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The change alone: the observer redraws the element into its locked buffer.
void BM_KeyChangeTextureWritten(benchmark::State& state)
{
    for (auto _ : state)
        g_scene->change();
    // Outside the timed loop: composites the last change, so that the next benchmark does not
    // start with it.
    g_scene->helper.renderFrame();
}
BENCHMARK(BM_KeyChangeTextureWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

// Set against BM_FrameAlone, this shows what the change adds to a frame; nothing is read back.
void BM_KeyChangeThenFrame(benchmark::State& state)
{
    for (auto _ : state) {
        g_scene->change();
        g_scene->helper.renderFrame();
    }
}
BENCHMARK(BM_KeyChangeThenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame and its read-back into memory.
void BM_FrameAndReadBack(benchmark::State& state)
{
    const long before = frame_allocations::count.load();
    for (auto _ : state) {
        g_scene->helper.renderFrame();
        // constBits gives the pixels without detaching the image, where bits could add a copy to
        // the measured time.
        benchmark::DoNotOptimize(g_scene->helper.frameImage().constBits());
    }
    countFrameAllocations(state, before);
}
BENCHMARK(BM_FrameAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The new score is on the first frame composited after the change: the
// change, that frame and its read-back.
void BM_KeyChangeUntilShown(benchmark::State& state)
{
    const long before = frame_allocations::count.load();
    for (auto _ : state) {
        g_scene->change();
        g_scene->helper.renderFrame();
        benchmark::DoNotOptimize(g_scene->helper.frameImage().constBits());
    }
    countFrameAllocations(state, before);
}
BENCHMARK(BM_KeyChangeUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the QApplication is constructed, so it must be set before that. It
    // replaces the caller's setting, while EGL_PLATFORM below is kept if present.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("EGL_PLATFORM"))
        qputenv("EGL_PLATFORM", "surfaceless");
    // Declared before app and scene, so the folder is removed only after both are gone. The
    // variables below point settings, data and caches into it, away from the user's own.
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Scene scene;
    g_scene = &scene;
    benchmark::RunSpecifiedBenchmarks();
    g_scene = nullptr;
    benchmark::Shutdown();
    return 0;
}
