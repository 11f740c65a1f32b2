// One meter and scrub update: two channels of levels and peaks and a new
// position, painted into a 200 x 20 image, against a plain QPainter filling
// the same rectangles. Goal: at most three times the baseline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "TSAudioLevelView.h"
#include "TSProgressView.h"

namespace {

const QSizeF meterSize(200, 20);

// Two channels and an in/out band; each step moves the levels, peaks and
// position as playback does.
struct MeterAndScrub {
    MeterAndScrub()
    {
        meter.setNumberOfChannels(2);
        scrub.setEnabledBar(true);
        scrub.setType(1);
        scrub.setInValue(0.1);
        scrub.setOutValue(0.9);
    }
    void advance(int step)
    {
        const double level = -60 + (step % 50);
        meter.setLevel(level, 0);
        meter.setPeakLevel(level + 6, 0);
        meter.setLevel(level - 3, 1);
        meter.setPeakLevel(level + 3, 1);
        scrub.setDoubleValue((step % 100) / 100.0);
    }
    TSAudioLevelView meter;
    TSProgressView scrub;
};

void BM_MeterAndScrubUpdate(benchmark::State& state)
{
    MeterAndScrub views;
    TSAudioLevelView& meter = views.meter;
    TSProgressView& scrub = views.scrub;
    QImage image(meterSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        views.advance(step);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        meter.draw(painter, meterSize);
        scrub.draw(painter, meterSize);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        ++step;
    }
}
BENCHMARK(BM_MeterAndScrubUpdate);

void BM_PlainPainterSameRectangles(benchmark::State& state)
{
    MeterAndScrub views;
    TSAudioLevelView& meter = views.meter;
    TSProgressView& scrub = views.scrub;
    QImage image(meterSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        views.advance(step);
        const TSProgressView::Geometry g = scrub.geometryForSize(meterSize);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRectF(0, 0, 200, 10), Qt::darkGray);
        painter.fillRect(QRectF(0, 10, 200, 10), Qt::darkGray);
        for (int i = 0; i < 2; ++i) {
            painter.fillRect(meter.levelRect(i, meterSize), Qt::darkGray);
            painter.fillRect(meter.peakRect(i, meterSize), Qt::gray);
        }
        for (const QRectF& r : {g.track, g.played, g.band, g.playedBand, g.knob})
            painter.fillRect(r, Qt::lightGray);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        ++step;
    }
}
BENCHMARK(BM_PlainPainterSameRectangles);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
