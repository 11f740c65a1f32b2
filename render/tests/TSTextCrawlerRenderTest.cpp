#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSLayoutRenderer.h"
#include "TSRenderTestSupport.h"
#include "TSTestSupport.h"
#include "TSTextCrawlerElement.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool isText(QRgb p) { return qRed(p) > 160 && qGreen(p) > 160 && qBlue(p) > 160; }

// The rows of the frame that hold text pixels, and how many there are.
struct TextPixels {
    int count = 0;
    int top = -1;
    int bottom = -1;
};

TextPixels textPixels(const QImage& frame)
{
    TextPixels t;
    const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (isText(line[x])) {
                ++t.count;
                if (t.top < 0)
                    t.top = y;
                t.bottom = y;
            }
    }
    return t;
}

std::shared_ptr<TSTextCrawlerElement> makeCrawler(const QString& text, const QRectF& bounds)
{
    auto crawler = std::make_shared<TSTextCrawlerElement>();
    crawler->setBounds(bounds);
    const QVariantMap attributes{{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 40)},
                                 {TSTextAttributeName::foregroundColor, QColor(Qt::white)}};
    crawler->setTextStorage(TSAttributedString(text, attributes));
    // Fast, so that the text is on screen after a few frames.
    crawler->setTextCrawlerSpeed(360);
    return crawler;
}

} // namespace

// A slide with a crawler on the slide layer of the real engine: the crawler
// becomes the engine's ticker, its segments scroll in from the right inside
// its band, and a changed source reaches the ticker when it loops.
TEST(TSDisplaySlideRenderer, TextCrawlerScrollsItsTextInItsBand)
{
    TestEngine engine(QSize(640, 360));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticker.txt"));
    ASSERT_TRUE(TSTestSupport::writeFile(path, "TTTT TT TTTTTT T TTT TTTTT TT TTTT T TTTTTT TTT TT TTTTT T TTTT"));
    auto slide = std::make_shared<TSDisplaySlide>();
    auto crawler = makeCrawler(QStringLiteral("x"), QRectF(0, 260, 640, 60));
    crawler->setSource(QUrl::fromLocalFile(path));
    crawler->setTextCrawlerType(2);
    // One pass after the other (the engine's loop style 1).
    crawler->setLoopBehavior(1);
    slide->addElement(crawler);
    const QRectF band = crawler->bounds();
    ASSERT_GT(band.height(), 30);

    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(slide));
    ASSERT_EQ(renderer, TSDisplaySlideRenderer::sharedRenderer());
    renderer->renderDataObject(QVariant::fromValue(slide), 2, QRectF(0, 0, 640, 360), nullptr, 0);
    EXPECT_TRUE(crawler->isUpdaterRunning());
    EXPECT_EQ(crawler->updaterLayer(), 2);
    // Bound elements get observers; a crawler does not.
    EXPECT_TRUE(TSDisplaySlideRenderer::sharedRenderer()->dynamicObservers().empty());

    const QImage frame = engine.frame(4);
    if (qEnvironmentVariableIsSet("TS_SAVE_FRAMES"))
        frame.save(QDir::temp().filePath(QStringLiteral("ts-crawler-frame.png")));
    const TextPixels lit = textPixels(frame);
    EXPECT_GT(lit.count, 200);
    EXPECT_GE(lit.top, int(band.top()) - 1);
    EXPECT_LE(lit.bottom, int(band.bottom()) + 1);
    // The glyphs stand upright: the bars of the Ts are the fullest rows,
    // at the top of the text.
    int fullest = lit.top, fullestCount = 0;
    for (int y = lit.top; y <= lit.bottom; ++y) {
        int n = 0;
        for (int x = 0; x < frame.width(); ++x)
            n += isText(frame.pixel(x, y));
        if (n > fullestCount) {
            fullestCount = n;
            fullest = y;
        }
    }
    EXPECT_LT(fullest - lit.top, (lit.bottom - lit.top) / 3);

    // The text moves from right to left: the later band matches this one
    // best when shifted left. The crawl follows the clock, so under load one
    // frame can move it far; the text's groups are irregular, so that no
    // shift but the true one matches.
    const QImage later = engine.frame(1);
    int bestShift = 0;
    long bestMismatch = -1;
    for (int d = -40; d <= 200; ++d) {
        long mismatch = 0;
        for (int y = lit.top; y <= lit.bottom; ++y)
            for (int x = 40; x < frame.width() - 200; ++x)
                mismatch += isText(later.pixel(x, y)) != isText(frame.pixel(x + d, y));
        if (bestMismatch < 0 || mismatch < bestMismatch) {
            bestMismatch = mismatch;
            bestShift = d;
        }
    }
    EXPECT_GT(bestShift, 0);

    // A new text in the file: the refresh keeps it for the next loop, when
    // the engine's loop notification hands it to the ticker.
    ASSERT_TRUE(TSTestSupport::writeFile(path, "I"));
    crawler->updateTextCrawler();
    EXPECT_TRUE(crawler->needsUpdate());
    EXPECT_FALSE(crawler->isUpdaterRunning());
    for (int i = 0; i < 60 && crawler->needsUpdate(); ++i) {
        engine.frame(1);
        TSTestSupport::processEventsFor(1);
    }
    EXPECT_FALSE(crawler->needsUpdate());
    EXPECT_TRUE(crawler->isUpdaterRunning());
    // The engine announces a loop ahead of time, so the pass running now
    // ends first; from the next pass on only the short text scrolls.
    bool shortTextShown = false;
    for (int i = 0; i < 60 && !shortTextShown; ++i) {
        const int count = textPixels(engine.frame(1)).count;
        shortTextShown = count > 0 && count < lit.count / 4;
    }
    EXPECT_TRUE(shortTextShown);

    crawler->stopTextCrawlerUpdater();
    renderer->removeSlide(QVariant::fromValue(slide), 2);
}

// Without an engine a crawler is measured and its updater started; nothing
// is drawn and nothing breaks. Another element is not a crawler to update.
TEST(TSDisplaySlideRenderer, TextCrawlerWithoutAnEngine)
{
    TSRendererHelper helper; // never created
    TSRendererHelper::setInstance(&helper);
    auto slide = std::make_shared<TSDisplaySlide>();
    auto crawler = makeCrawler(QStringLiteral("NEWS"), QRectF(0, 0, 320, 40));
    slide->addElement(crawler);
    auto* renderer = TSDisplaySlideRenderer::sharedRenderer();
    renderer->renderDataObject(QVariant::fromValue(slide), 2, nullptr, 0);
    EXPECT_TRUE(crawler->isUpdaterRunning());
    renderer->updateTextCrawler(crawler.get(), 2);
    auto text = std::make_shared<TSTextElement>();
    renderer->updateTextCrawler(text.get(), 2);
    renderer->updateTextCrawler(nullptr, 2);
    crawler->stopTextCrawlerUpdater();
    TSRendererHelper::setInstance(nullptr);
}
