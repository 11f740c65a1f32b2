/*
 * Checks the renderers that turn slides, cues and colours into pictures, by two routes: onto the
 * layers of a running TestEngine, whose composited frames are read back, and through a QPainter
 * into a QImage. Pixels show where something was drawn, and the helper's count of element buffer
 * locks, read before and after a step, shows how many textures that step made. The slide renderer
 * is one shared object that keeps observers for bound keys, so tests that bind a key drop the
 * observers before they end. The helper instance, the thumbnails and the display settings are
 * shared between tests as well.
 */
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSDisplaySettingsController.h"
#include "TSTemplateDocument.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSGraphicsContext.h"
#include "TSLayoutRenderer.h"
#include "TSMediaCue.h"
#include "TSRenderTestSupport.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSImageElement.h"
#include "TSTivImageController.h"
#include "TSLiveVideoElement.h"
#include "TSTransition.h"
#include "TSVideoElement.h"
#include "TSAttributedString.h"
#include "TSPaths.h"
#include "TSPropertyList.h"
#include "TSTestSupport.h"
#include <QFile>

#include <QPainter>

#include <QDir>

#include <gtest/gtest.h>

namespace {
// Near-red passes, such as (250, 10, 5) at alpha 255, so small rounding in the blending does no
// harm. A half-transparent red fails on its alpha.
bool rendererIsRed(QRgb p) { return qRed(p) > 240 && qGreen(p) < 15 && qBlue(p) < 15 && qAlpha(p) > 240; }

// The bounding box of the pixels that differ between two frames.
QRect differingArea(const QImage& a, const QImage& b)
{
    // Starts as a null rectangle, which a union ignores, so equal images give an empty result.
    // Differences at (3, 2) and (7, 5) alone give x 3 to 7 and y 2 to 5, a 5 x 4 area.
    QRect area;
    for (int y = 0; y < a.height(); ++y) {
        // Reading a line as QRgb needs 32-bit pixels. The loops run over the size of the first
        // image, so the second must be at least as large.
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x])
                area |= QRect(x, y, 1, 1);
    }
    return area;
}

// Overrides nothing: the registry test needs only an object whose address it can register and
// find.
class TestRenderer : public TSLayoutRenderer {};
// An entry holds a name, a test of whether it takes an object, and a function that returns its
// shared renderer. The registry hands back the address of the entry itself, so the entry has to
// live as long as the registry may be asked, which a namespace-scope constant does.
const TSLayoutRendererClass testClass{QStringLiteral("TestRenderer"),
                                      [](const QVariant& o) { return o.metaType() == QMetaType::fromType<QString>(); },
                                      [] {
                                          // Made on the first call and kept to the end of the
                                          // program, so each call returns the same pointer and
                                          // nobody has to delete it.
                                          static TestRenderer r;
                                          return static_cast<TSLayoutRenderer*>(&r);
                                      }};
} // namespace

TEST(TSLayoutRenderer, RegistryFindsTheRendererOfEachKind)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto cue = std::make_shared<TSMediaCue>();
    const QVariant slideObject = QVariant::fromValue(slide);
    EXPECT_EQ(TSLayoutRenderer::rendererClassForDataObject(slideObject), &TSDisplaySlideRenderer::rendererClass());
    EXPECT_EQ(TSLayoutRenderer::sharedRendererForDataObject(slideObject), TSDisplaySlideRenderer::sharedRenderer());
    EXPECT_EQ(TSLayoutRenderer::sharedRendererForDataObject(slideObject),
              TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(std::make_shared<TSDisplaySlide>())));
    EXPECT_EQ(TSLayoutRenderer::rendererClassForDataObject(QVariant::fromValue(cue)), &TSMediaCueRenderer::rendererClass());
    EXPECT_EQ(TSLayoutRenderer::rendererClassForDataObject(QVariant::fromValue(QColor(Qt::red))),
              &TSColorRenderer::rendererClass());
    // Nobody takes a string or another cue.
    EXPECT_EQ(TSLayoutRenderer::rendererClassForDataObject(QVariant(QStringLiteral("text"))), nullptr);
    // Without a matching class the renderer is null, so a caller has to test it before use. A
    // plain TSCue is refused although a TSMediaCue is accepted.
    EXPECT_EQ(TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(std::make_shared<TSCue>())), nullptr);

    // A later class comes after the built-ins, once.
    TSLayoutRenderer::registerSubclass(testClass);
    TSLayoutRenderer::registerSubclass(testClass);
    const auto classes = TSLayoutRenderer::registeredClasses();
    ASSERT_GE(classes.size(), 4);
    EXPECT_EQ(classes[0], &TSDisplaySlideRenderer::rendererClass());
    EXPECT_EQ(classes[1], &TSMediaCueRenderer::rendererClass());
    EXPECT_EQ(classes[2], &TSColorRenderer::rendererClass());
    EXPECT_EQ(classes.count(&testClass), 1);
    // The same string found no class before the registration, so a lookup sees classes added later
    // and doesn't hold on to an earlier answer.
    EXPECT_EQ(TSLayoutRenderer::rendererClassForDataObject(QVariant(QStringLiteral("text"))), &testClass);

    // Images: a colour of 10.7 x 5.2 is a 10 x 5 bitmap of that colour; a
    // media cue's is transparent.
    const TSLayoutRendererImage swatch =
        TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(QColor(Qt::green)))
            ->imageForDataObject(QVariant::fromValue(QColor(Qt::green)), QSizeF(10.7, 5.2), 0);
    EXPECT_EQ(swatch.bitmap.size(), QSize(10, 5));
    EXPECT_EQ(swatch.size, QSizeF(10.7, 5.2));
    // Pixel (9, 4) is the last one of a 10 x 5 bitmap, so the colour has to reach the far corner.
    // The size field keeps the fractions that the bitmap drops.
    EXPECT_EQ(swatch.bitmap.pixel(9, 4), QColor(Qt::green).rgba());
    const TSLayoutRendererImage empty = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(cue))
                                            ->imageForDataObject(QVariant::fromValue(cue), QSizeF(8, 8), 0);
    EXPECT_EQ(qAlpha(empty.bitmap.pixel(4, 4)), 0);
}

// The road of a score to the output: a slide with a red rectangle and a text
// element bound to "teamOneScore", rendered on the slide layer of the real
// engine; a change of the key redraws that one element's texture.
TEST(TSDisplaySlideRenderer, BoundKeyRedrawsOnlyItsElementOnTheOutput)
{
    TestEngine engine;
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide));
    ASSERT_NE(renderer, nullptr);
    // Each texture drawn takes one lock on its buffer. The count keeps running, so only the
    // difference across a step has meaning: 2 here, for the rectangle and the text.
    const quint64 locksBefore = engine.helper().elementBufferLocks();
    renderer->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    EXPECT_EQ(engine.helper().elementBufferLocks() - locksBefore, 2u);
    EXPECT_EQ(s.score->text(), QStringLiteral("0"));
    auto* slides = TSDisplaySlideRenderer::sharedRenderer();
    EXPECT_EQ(slides->dynamicObservers().size(), 1u);

    const QImage before = engine.frame();
    ASSERT_EQ(before.size(), QSize(1920, 1080));
    // Setting this variable keeps the frame as a picture in the temporary folder for viewing by
    // eye; the checks don't depend on it.
    if (qEnvironmentVariableIsSet("TS_SAVE_FRAMES"))
        before.save(QDir::temp().filePath(QStringLiteral("ts-frame-before.png")));
    // The samples lie just inside and just outside the rectangle: x 98 is out and 101 is in, y 498
    // is in and 502 is out. A shift of a few pixels fails the test, while the blended edge itself
    // is not sampled.
    EXPECT_TRUE(rendererIsRed(before.pixel(300, 350)));
    EXPECT_TRUE(rendererIsRed(before.pixel(101, 201)));
    EXPECT_TRUE(rendererIsRed(before.pixel(498, 498)));
    EXPECT_FALSE(rendererIsRed(before.pixel(98, 350)));
    EXPECT_FALSE(rendererIsRed(before.pixel(300, 502)));
    // The text is drawn somewhere inside its element.
    const QRect scoreArea = s.score->renderBounds().toAlignedRect().adjusted(-2, -2, 2, 2);
    EXPECT_FALSE(differingArea(before.copy(scoreArea), QImage(scoreArea.size(), before.format())).isEmpty());

    const quint64 locks = engine.helper().elementBufferLocks();
    // The setter alone does the redraw, through the observer made by the render: the lock is
    // counted before another frame is asked for. One lock means that the rectangle's texture was
    // left as it was.
    card->setTeamOneScore(QStringLiteral("45"));
    EXPECT_EQ(engine.helper().elementBufferLocks() - locks, 1u);
    EXPECT_EQ(s.score->text(), QStringLiteral("45"));
    const QImage after = engine.frame();
    const QRect changed = differingArea(before, after);
    ASSERT_FALSE(changed.isEmpty());
    // The changed pixels must all lie within the text element. Anything outside would mean that
    // another part of the slide had been drawn anew or moved.
    EXPECT_TRUE(scoreArea.contains(changed)) << changed.x() << "," << changed.y() << " " << changed.width() << "x"
                                             << changed.height();
    EXPECT_TRUE(rendererIsRed(after.pixel(300, 350)));

    // Rendering the slide again keeps one observer per binding; dropping the
    // slide's observers ends the redraws.
    renderer->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    EXPECT_EQ(slides->dynamicObservers().size(), 1u);
    renderer->removeObservingObject(QVariant::fromValue(s.slide));
    EXPECT_TRUE(slides->dynamicObservers().empty());
    // With the observers gone the setter still changes the card, but no texture is touched, so the
    // count must stay exactly where it is.
    const quint64 dropped = engine.helper().elementBufferLocks();
    card->setTeamOneScore(QStringLiteral("46"));
    EXPECT_EQ(engine.helper().elementBufferLocks(), dropped);
}

// "Clear Scoreboard" between two showings of a slide on the slide layer:
// the slide is on the output each time it is shown, and gone after each clear.
TEST(TSDisplaySlideRenderer, ASlideShownClearedAndShownAgainReachesTheOutputEachTime)
{
    TestEngine engine;
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide));
    ASSERT_NE(renderer, nullptr);
    // Waits for the wanted state instead of expecting it at once: up to 60 frames are taken until
    // pixel (300, 350), inside the red rectangle, is red or no longer red. False means that the
    // state never came.
    auto shows = [&](bool red) {
        for (int i = 0; i < 60; ++i)
            if (rendererIsRed(engine.frame(1).pixel(300, 350)) == red)
                return true;
        return false;
    };
    for (int round = 0; round < 10; ++round) {
        // From the second round on, the key changes while the slide is cleared from the output.
        // The render that follows must bring the slide back all the same.
        card->setTeamOneScore(QString::number(round));
        renderer->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
        ASSERT_TRUE(shows(true)) << "round " << round;
        engine.helper().clearSlide();
        ASSERT_TRUE(shows(false)) << "round " << round;
    }
    renderer->removeAllObservingObjects();
}

// A bound key's change is on the first frame composited after it, and that
// frame equals the next one (nothing is left to show late).
TEST(TSDisplaySlideRenderer, BoundKeyChangeIsOnTheNextFrame)
{
    TestEngine engine;
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(QVariant::fromValue(s.slide));
    ASSERT_NE(renderer, nullptr);
    renderer->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    QImage shown = engine.frame(1);
    ASSERT_EQ(shown.size(), QSize(1920, 1080));
    // Each score differs from the one before it, 0 to 45 to 7 to 45. Two equal scores in a row
    // would leave nothing to redraw, and the check for a difference would fail.
    for (const char* score : {"45", "7", "45"}) {
        card->setTeamOneScore(QString::fromLatin1(score));
        const QImage next = engine.frame(1);
        EXPECT_FALSE(differingArea(shown, next).isEmpty()) << score;
        EXPECT_EQ(next, engine.frame(1)) << score;
        EXPECT_TRUE(rendererIsRed(next.pixel(300, 350)));
        shown = next;
    }
    renderer->removeObservingObject(QVariant::fromValue(s.slide));
}

TEST(TSDisplaySlideRenderer, WithoutAnEngineNothingIsMadeAndNothingBreaks)
{
    TSRendererHelper helper; // never created
    // The instance is a plain pointer to this local object, so it has to be set back to null
    // before the test returns, or later code would use a destroyed helper.
    TSRendererHelper::setInstance(&helper);
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    auto* slides = TSDisplaySlideRenderer::sharedRenderer();
    slides->renderDataObject(QVariant::fromValue(s.slide), 2, nullptr, 0);
    EXPECT_EQ(helper.elementBufferLocks(), 0u);
    // The observer's first redraw fails and it drops itself.
    card->setTeamOneScore(QStringLiteral("3"));
    EXPECT_TRUE(slides->dynamicObservers().empty());
    // Layer 1 leaves the click count alone; layer 2 sets it.
    slides->setClickCount(0);
    slides->renderDataObject(QVariant::fromValue(s.slide), 1, nullptr, 0);
    EXPECT_EQ(slides->clickCount(), 0u);
    slides->removeAllObservingObjects();
    TSRendererHelper::setInstance(nullptr);
}

TEST(TSDisplaySlideRenderer, PreviewDrawsTheElementsScaledIntoTheRectangle)
{
    auto card = std::make_shared<TestScoreCard>();
    TestScoreSlide s = TestScoreSlide::make(card);
    auto* slides = TSDisplaySlideRenderer::sharedRenderer();
    EXPECT_TRUE(slides->canDrawDataObject(QVariant::fromValue(s.slide), QRectF(), 0));
    // A tenth of 1920 x 1080 each way. Pixel (30, 35) is therefore the slide's (300, 350), which
    // is red on the output too, and (5, 5) is its (50, 50), outside the rectangle.
    QImage image(192, 108, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the context and then the painter, so the drawing is finished
        // before the pixels are read.
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        slides->drawDataObject(QVariant::fromValue(s.slide), context, QRectF(0, 0, 192, 108),
                               TSDisplaySlideRenderer::NoBackgroundMedia);
    }
    EXPECT_TRUE(rendererIsRed(image.pixel(30, 35)));
    EXPECT_FALSE(rendererIsRed(image.pixel(5, 5)));
}

TEST(TSDisplaySlideRenderer, ElementKindsMakeTheirTexturesAndBulletsExpandOnce)
{
    TestEngine engine(QSize(320, 180));
    auto* slides = TSDisplaySlideRenderer::sharedRenderer();
    struct Row {
        const char* name;
        std::shared_ptr<TSDisplayElement> element;
        quint64 textures;
    };
    auto video = [](bool stroke, bool fill) {
        auto v = std::make_shared<TSVideoElement>();
        v->setBounds(QRectF(10, 10, 100, 50));
        v->setDrawingStroke(stroke);
        v->setDrawingFill(fill);
        return v;
    };
    auto live = std::make_shared<TSLiveVideoElement>();
    live->setBounds(QRectF(10, 10, 100, 50));
    auto empty = std::make_shared<TSShapeElement>();
    empty->setBounds(QRectF(10, 10, 0, 50));
    Row rows[] = {
        {"a plain video makes no texture", video(false, false), 0},
        {"a stroked video: the stroke over it", video(true, false), 1},
        {"filled and stroked: under and over", video(true, true), 2},
        {"live video without a source: one", live, 1},
        {"an element of width 0: nothing", empty, 0},
    };
    for (const Row& row : rows) {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->addElement(row.element);
        // Read anew for each row, so that the textures of earlier rows don't count towards this
        // one.
        const quint64 before = engine.helper().elementBufferLocks();
        slides->renderDataObject(QVariant::fromValue(slide), 2, QRectF(0, 0, 320, 180), nullptr, 0);
        EXPECT_EQ(engine.helper().elementBufferLocks() - before, row.textures) << row.name;
    }

    // Bullets: three clicks at index 2 become three copies at 2 to 4, the
    // element itself at 5; a second render expands nothing.
    auto slide = std::make_shared<TSDisplaySlide>();
    auto bullets = std::make_shared<TSTextElement>();
    bullets->setBounds(QRectF(0, 0, 300, 170));
    bullets->setTextStorage(TSAttributedString(QStringLiteral("one\ntwo\nthree\nfour"),
                                               {{TSTextAttributeName::font,
                                                 TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 20)}}));
    bullets->setRevealType(1);
    // Four lines need three clicks, as one line needs no click of its own. This number decides how
    // many copies the render puts in.
    ASSERT_EQ(bullets->maxClickCount(), 3u);
    auto in = std::make_shared<TSTransition>();
    in->setTransitionType(0);
    in->setGroupIndex(4);
    bullets->setTransitionInObject(in);
    slide->addElement(bullets); // each new element goes in front
    slide->addElement(std::make_shared<TSShapeElement>());
    slide->addElement(std::make_shared<TSShapeElement>());
    // The two shapes added later have taken places 0 and 1 and pushed the bullets back to 2.
    ASSERT_EQ(slide->displayElements().indexOf(bullets), 2);
    // Rendering changes the slide itself: its list grows from 3 elements to 6. Code that holds an
    // index into the list must look the element up again afterwards.
    slides->renderDataObject(QVariant::fromValue(slide), 2, QRectF(0, 0, 320, 180), nullptr, 0);
    ASSERT_EQ(slide->displayElements().size(), 6);
    for (int k = 1; k <= 3; ++k) {
        // Copy k stands at index 1 + k, so the three are at 2, 3 and 4. Their group indices go up
        // from the element's own 4 to 5, 6 and 7, which keeps the builds in order.
        auto copy = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements()[1 + k]);
        ASSERT_TRUE(copy) << k;
        EXPECT_EQ(copy->revealType(), 0) << k;
        EXPECT_EQ(copy->transitionInObject()->groupIndex(), quint64(4 + k)) << k;
        EXPECT_EQ(copy->transitionInObject()->slideBuildAction(), 1) << k;
    }
    EXPECT_EQ(slide->displayElements()[5], bullets);
    // The reveal type is back at 0 here as well as in the copies, so the next render finds no
    // bullets left to expand and the list stays at 6.
    EXPECT_EQ(bullets->revealType(), 0);
    slides->renderDataObject(QVariant::fromValue(slide), 2, QRectF(0, 0, 320, 180), nullptr, 0);
    EXPECT_EQ(slide->displayElements().size(), 6);
    slides->removeAllObservingObjects();
}

TEST(TSDisplaySlideRenderer, PreviewWaitsForTheBackgroundThumbnail)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto cue = std::make_shared<TSMediaCue>();
    auto picture = std::make_shared<TSImageElement>();
    picture->setSource(QUrl::fromLocalFile(QStringLiteral("/nonexistent/picture.png")));
    cue->setElement(picture);
    slide->setBackgroundMediaCue(cue);
    auto* slides = TSDisplaySlideRenderer::sharedRenderer();
    const QVariant object = QVariant::fromValue(slide);
    // Leaving out the background media also leaves out the wait for its thumbnail, so the slide
    // can be drawn at once.
    EXPECT_TRUE(slides->canDrawDataObject(object, QRectF(), TSDisplaySlideRenderer::NoBackgroundMedia));
    EXPECT_FALSE(slides->canDrawDataObject(object, QRectF(), 0)); // no thumbnail yet
    EXPECT_TRUE(picture->elementSourceNotFound());
    QImage green(16, 9, QImage::Format_ARGB32_Premultiplied);
    green.fill(Qt::green);
    // Thumbnails are filed under the cue's UUID. One found there is enough for drawing, even
    // though the picture's own file is still missing.
    TSTivImageController::sharedImageController().setImageForUUID(cue->UUID(), green);
    EXPECT_TRUE(slides->canDrawDataObject(object, QRectF(), 0));

    // The missing file darkens the picture by 60 %.
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        slides->drawDataObject(object, context, QRectF(0, 0, 160, 90), 0);
    }
    const QRgb p = image.pixel(80, 45);
    EXPECT_EQ(qRed(p), 0);
    // Full green at 40 % is 255 x 0.4 = 102; the margin of 3 allows for rounding. The 16 x 9
    // thumbnail fills 160 x 90 without bands, so the middle pixel is surely on it.
    EXPECT_NEAR(qGreen(p), 102, 3);
}

TEST(TSDisplaySlideRenderer, PreviewPlacesTheBackgroundByScaleAlignmentAndFlip)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto cue = std::make_shared<TSMediaCue>();
    // No source is set, and the picture is expected at full strength: darkened as in the test
    // above, its red would be about 102 and would read as 'w' below.
    auto picture = std::make_shared<TSImageElement>();
    cue->setElement(picture);
    slide->setBackgroundMediaCue(cue);
    slide->setBackgroundColor(QColor(Qt::white));
    // A square picture, red on its left half and blue on its right.
    QImage square(20, 20, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            square.setPixel(x, y, qRgb(0, 0, 255));
    TSTivImageController::sharedImageController().setImageForUUID(cue->UUID(), square);
    auto draw = [&] {
        QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TSGraphicsContext context(&painter);
        TSDisplaySlideRenderer::sharedRenderer()->drawDataObject(QVariant::fromValue(slide), context,
                                                                QRectF(0, 0, 160, 90), 0);
        return image;
    };
    // Gives 'r' or 'b' only for a clear red or blue. Everything else is 'w', which here stands for
    // the parts that the picture doesn't cover.
    auto colour = [](QRgb p) { return qRed(p) > 200 && qBlue(p) < 60 ? 'r' : qBlue(p) > 200 && qRed(p) < 60 ? 'b' : 'w'; };
    // The seam between red and blue lies in the middle of the placed picture, and the letters
    // follow from it. Centred, the seam is at 80, so 70 is red while 20 and 130 are outside. At
    // the left it is at 45, at the right at 115. Stretched over 160 it is at 80 again, but now 20
    // and 130 are covered too.
    struct Row {
        qint32 scale;
        quint64 alignment;
        bool flipped;
        const char* at20_70_130; // the colours at x = 20, 70 and 130
    } rows[] = {
        {0, 4, false, "wrw"}, // fitted 90 x 90, centred: x 35 to 125
        {0, 3, false, "rbw"}, // fitted, at the left: x 0 to 90
        {0, 5, false, "wrb"}, // fitted, at the right: x 70 to 160
        {0, 3, true, "brw"},  // mirrored about its vertical axis
        {3, 4, false, "rrb"}, // stretched over the rectangle
    };
    for (const Row& row : rows) {
        // All rows use the same picture, cue and slide, so each row sets all three values; one
        // left out would carry over from the row before. Scale and flip belong to the picture, the
        // alignment to the cue.
        picture->setScaleBehavior(row.scale);
        cue->setAlignment(row.alignment);
        picture->setFlippedHorizontally(row.flipped);
        const QImage image = draw();
        const std::string seen{colour(image.pixel(20, 45)), colour(image.pixel(70, 45)), colour(image.pixel(130, 45))};
        EXPECT_EQ(seen, row.at20_70_130) << row.scale << " " << row.alignment << " " << row.flipped;
    }
}

TEST(TSDisplaySlideRenderer, AnamorphicOutputStretchesSlides)
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    // The order matters: the loop ends on false, which leaves the shared setting switched off for
    // the tests that follow.
    for (bool anamorphic : {true, false}) {
        settings->setAnamorphic(anamorphic);
        // The same numbers as in the placement rows above, where 3 stretches the picture over the
        // rectangle and 0 fits it.
        EXPECT_EQ(TSDisplaySlideRenderer::slideScaleMode(), anamorphic ? 3 : 0);
    }
}

// A thumbnail shows the whole slide of a document of its own size, fitted to
// the picture as the output fits it: a 1920 x 1080 board with a red corner at
// its bottom right, drawn for a 1280 x 800 output, shows that corner above
// the lower band, and bands of the screen colour above and below.
TEST(TSDisplaySlideRenderer, AThumbnailFitsTheWholeSlideOfADocumentOfAnotherSize)
{
    auto& display = TSDisplaySettingsController::sharedController();
    // The display settings are shared by the whole program, so the old output size is kept here
    // and put back at the end.
    const qint64 width = display.outputWidth(), height = display.outputHeight();
    display.setOutputWidth(1280);
    display.setOutputHeight(800);
    auto document = std::make_shared<TSTemplateDocument>();
    document->setWidth(1920);
    document->setHeight(1080);
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setDocument(document);
    slide->setBackgroundColor(QColor(0, 0, 255));
    slide->setDrawingBackgroundColor(true);
    auto corner = std::make_shared<TSShapeElement>();
    // Ends at 1720 + 200 = 1920 and 880 + 200 = 1080, exactly the document's corner. Measured
    // against the 1280 x 800 output instead, it would lie wholly outside the picture.
    corner->setBounds(QRectF(1720, 880, 200, 200));
    corner->setDrawingFill(true);
    corner->setFillColor(QColor(255, 0, 0));
    slide->insertDisplayElements({corner}, TSIndexSet::fromRange(0, 1));
    const QImage picture =
        TSDisplaySlideRenderer::sharedRenderer()->imageForDataObject(QVariant::fromValue(slide), QSizeF(320, 200), 0).bitmap;
    ASSERT_EQ(picture.size(), QSize(320, 200));
    // 1920 x 1080 fitted into 320 x 200: 320 x 180 with bands of 10.
    EXPECT_TRUE(rendererIsRed(picture.pixel(315, 185))) << "the slide's bottom-right corner";
    EXPECT_FALSE(rendererIsRed(picture.pixel(315, 195))) << "the band below the slide";
    EXPECT_FALSE(rendererIsRed(picture.pixel(200, 120))) << "the slide's middle";
    EXPECT_EQ(qBlue(picture.pixel(160, 100)), 255) << "the slide's own background";
    EXPECT_NE(qBlue(picture.pixel(160, 4)), 255) << "the band above the slide";
    display.setOutputWidth(width);
    display.setOutputHeight(height);
}
