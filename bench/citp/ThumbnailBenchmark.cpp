// A GETh for "PNG " thumbnails of 128 x 128 of 50 media, answered by the
// media-server peer (selection, drawing, encoding and the EThn bytes), against
// encoding the same 50 images at that size with QImage alone.

#include "TSMSEXMessage.h"
#include "TSProtocolParserCITP.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kMedia = 50;

// The seed picks both colours and the text, so no two media have the same picture. Seed 10 gives
// the hues 370 % 360 = 10 and 910 % 360 = 190. As 37 and 360 have no common factor, the first hue
// differs for all 50 seeds.
QImage picture(int seed)
{
    // The size the thumbnail cache keeps for a 200 x 100 still.
    QImage image(270, 135, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 270, 135);
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 91) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Media %1").arg(seed));
    return image;
}

// Stands in for the application behind the peer. The pictures are drawn once in the constructor,
// so painting them is not part of the measured time.
class MediaList : public TSProtocolParserDelegate {
public:
    MediaList()
    {
        for (int i = 0; i < kMedia; ++i)
            items.append(QVariantMap{{TSApplicationCommandQueryMediaFileName, QStringLiteral("media %1").arg(i)},
                                     {TSApplicationCommandQueryMediaThumbnail, picture(i)}});
    }
    QVariant executeApplicationCommand(const QString& command, const TSCommandParams&) override
    {
        // Whatever was asked for, the answer is the whole list, and picking from it is left to the
        // peer. Other commands get an invalid QVariant.
        if (command == TSApplicationCommandQueryMedia)
            return QVariantMap{{TSApplicationCommandQueryMediaArray, items}};
        return {};
    }
    QVariantList items;
};

void BM_PeerAnswersGETh(benchmark::State& state)
{
    auto media = std::make_shared<MediaList>();
    auto peer = std::make_shared<TSProtocolParserCITP>();
    peer->setDelegate(media);
    TSMSEXGEThMessage geth;
    geth.setMSEXVersion(1, 2);
    // The format is a cookie of four characters, so the trailing space belongs to it.
    geth.setThumbnailFormat(TSCITPCookie("PNG "));
    geth.setThumbnailWidth(128);
    geth.setThumbnailHeight(128);
    for (auto _ : state)
        peer->sendResponsesForMSEXGETh(geth, QStringLiteral("127.0.0.1:1"));
    // One request stands for 50 pictures. Both benchmarks count this way, so their items per
    // second compare picture with picture.
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_PeerAnswersGETh)->Unit(benchmark::kMillisecond);

void BM_QImageEncodesAlone(benchmark::State& state)
{
    QList<QImage> images;
    // Scaling and conversion are done before the timed loop, which leaves the encoding alone in
    // it. The 270 x 135 pictures are squeezed to 128 x 128 without keeping their proportions.
    for (int i = 0; i < kMedia; ++i)
        images.append(picture(i).scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32));
    for (auto _ : state) {
        for (const QImage& image : images) {
            // A new array for each picture, so the growth of the output buffer is paid for every
            // time.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_QImageEncodesAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed before the first picture is made, because drawing text with QPainter requires a
    // QGuiApplication.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
