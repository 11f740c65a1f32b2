/*
 * Tests web-page elements against a real browser view and local test pages: addresses, timers,
 * live snapshots, the page's bridge call and the way to the engine's output. One environment makes
 * the QApplication and installs the view maker before the first test and takes both down after the
 * last. An element starts loading when it is first drawn, so the tests draw it once and then run
 * the event loop until the expected colour shows up in its snapshot or in an engine frame. The
 * tests share the application, the notification center and the slide renderer, so those that add a
 * slide to the renderer take it out again.
 */
#include "TSBezierPathElement.h"
#include "TSDisplaySlide.h"
#include "TSDisplaySlideRenderer.h"
#include "TSGraphicsContext.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSRenderTestSupport.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"
#include "TSWebEngineSnapshotter.h"
#include "TSWebTestSupport.h"
#include "TSXMLClassRegistry.h"
#include "TivDocumentController.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Qt WebEngine's Chromium frees some of its own objects with a sized delete
// of a base type (inside libQt6WebEngineCore, not in this program's code).
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

// The browser needs its application made with shared GL contexts; as root
// (CI) Chromium runs only without its sandbox.
class WebEnvironment : public ::testing::Environment {
public:
    // The order matters: the environment variables and the attributes set by prepareApplication
    // are read when the application and the browser start, so they must be in place before the
    // QApplication is made. install merely stores a factory; no view is made until that factory is
    // called.
    void SetUp() override
    {
        if (::geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // A platform chosen by whoever runs the tests is kept; an unset or empty variable gives
        // offscreen, so no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        TSWebEngineSnapshotter::prepareApplication();
        // QApplication takes argc by reference and keeps using argv, so both must outlive it. They
        // are static because m_app lives on after SetUp returns.
        static int argc = 1;
        static char name[] = "ts_websnapshot_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        TSWebEngineSnapshotter::install();
        TSRegisterModelXMLClasses();
    }
    void TearDown() override
    {
        TSWebPageSnapshotter::setFactory({});
        // Views closed by the tests go before the application and its web profile.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents does not deliver deferred deletions itself, which is why they are asked
        // for by type just before. This pass handles the events that those deletions leave behind.
        QCoreApplication::processEvents();
        // The application ends here rather than when the environment is destroyed. An element
        // freed after this point finds no QCoreApplication instance, and the snapshotter's close
        // then gives up its view without deleting it.
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
};
// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest owns the object and deletes it; the pointer kept here must not be deleted.
const auto* environment = ::testing::AddGlobalTestEnvironment(new WebEnvironment);

// The limits leave room for rounding in drawing, yet the three tests exclude each other. A
// transparent pixel (all zero) and a white one (all 255) pass none of them, so an empty picture is
// not taken for a page.
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isGreen(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

// Draws the element as slide contents into a transparent picture of the size of its bounds.
// Calling it is not just a look at the element: the first drawing also starts loading and the
// timers, and the tests use it for that.
QImage rendered(TSHTMLShapeElement& element)
{
    const QRectF b = element.bounds();
    QImage texture(b.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    texture.fill(Qt::transparent);
    QPainter painter(&texture);
    TSGraphicsContext context(&painter);
    element.renderContentsForSlideSize(context, QSizeF(1920, 1080), TSDrawingHintRenderPass0);
    // The painter is ended by hand because a return value is made before the locals are destroyed;
    // the picture must not leave with a painter still active on it.
    painter.end();
    return texture;
}

// Drawn the way the editor draws it: the first drawing starts loading.
QImage drawnInEditor(TSHTMLShapeElement& element)
{
    const QRectF b = element.bounds();
    // The picture reaches from the view's origin to the far corner of the bounds, so an element
    // away from the origin still fits: bounds at (10, 20) of 64 x 32 would give 74 x 52.
    QImage picture(int(b.right()), int(b.bottom()), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    TSGraphicsContext context(&painter);
    element.drawInView(context, nullptr, 0);
    painter.end();
    return picture;
}

// A page that does not change by itself. Both html and body carry the colour, so the tests that
// recolour it set both.
inline QByteArray redPage()
{
    return "<!DOCTYPE html><html><head><style>html,body{margin:0;height:100%;background:#ff0000}</style></head>"
           "<body></body></html>";
}

// The page's own script, run in the element's web view.
QVariant runInPage(const QString& script)
{
    // Takes the last web view found among the application's widgets. The order of that list is not
    // defined, so a test that uses this must have a single view alive.
    QWebEngineView* view = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* v = qobject_cast<QWebEngineView*>(widget))
            view = v;
    if (!view)
        return {};
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& r) {
        result = r;
        done = true;
    });
    // The script's answer comes back asynchronously through the event loop, so the wait has to let
    // events run. The value is that of the script's last expression; an invalid QVariant also
    // stands for having found no view.
    TSTestSupport::waitUntil([&] { return done; }, 10000);
    return result;
}

} // namespace

TEST(TSHTMLShapeElement, AddressesTimersAndDescription)
{
    TSHTMLShapeElement element;
    EXPECT_TRUE(element.description().contains(QStringLiteral("isLive:NO, reload interval:1000000000.000000")));
    element.setUrlString(QStringLiteral("example.org"));
    EXPECT_EQ(element.urlString(), QStringLiteral("http://example.org"));
    element.setUrlString(QStringLiteral("https://example.org/a"));
    EXPECT_EQ(element.urlString(), QStringLiteral("https://example.org/a"));
    element.setUrlString(QString());
    EXPECT_EQ(element.urlString(), QStringLiteral("http://") + TSHTMLShapeElement::defaultAddress());

    // Code 2: one repeating 30 s timer from the first render drawing, none after.
    TSTestPageServer server(redThenGreenPage());
    auto timed = std::make_shared<TSHTMLShapeElement>();
    timed->setBounds(QRectF(0, 0, 160, 90));
    timed->setUrlString(server.url().toString());
    timed->setRequestInterval(2);
    // Setting the code alone starts nothing: the interval reads 0 until the element is drawn.
    EXPECT_EQ(timed->requestTimerInterval(), 0);
    rendered(*timed);
    EXPECT_EQ(timed->requestTimerInterval(), 30000);
    rendered(*timed);
    EXPECT_EQ(timed->requestTimerInterval(), 30000);
    EXPECT_EQ(timed->liveUpdateTimerInterval(), 0);
    // Codes above 3 schedule nothing.
    auto odd = std::make_shared<TSHTMLShapeElement>();
    odd->setBounds(QRectF(0, 0, 160, 90));
    odd->setRequestInterval(7);
    rendered(*odd);
    EXPECT_EQ(odd->requestTimerInterval(), 0);

    // An element read without an address draws no placeholder and never loads.
    auto bare = TSHTMLShapeElement::initWithTSXMLNode(
        TSXMLDocument::initWithXMLString(QStringLiteral("<TSHTMLShapeElement/>")).rootElement());
    // Unlike setUrlString with a null string, reading a node without an address does not fill in
    // the default one.
    EXPECT_TRUE(bare->urlString().isEmpty());
    bare->setBounds(QRectF(0, 0, 160, 90));
    rendered(*bare);
    // Gives a load that was merely queued the chance to start, so that the check below does not
    // pass by being too early.
    QApplication::processEvents();
    EXPECT_FALSE(bare->hasWebView());
}

TEST(TSHTMLShapeElement, LiveUpdatesFollowThePage)
{
    TSTestPageServer server(redThenGreenPage());
    auto element = std::make_shared<TSHTMLShapeElement>();
    element->setBounds(QRectF(0, 0, 160, 90));
    element->setUrlString(server.url().toString());
    element->setRequiresLiveUpdates(true);
    rendered(*element);
    EXPECT_EQ(element->liveUpdateTimerInterval(), 16);
    // The null check comes first so that red must come from a page snapshot, not from whatever is
    // drawn before there is one. Pixel (80, 45) is the centre of the 160 x 90 element.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] { return !element->lastWebPageRendering().isNull() && isRed(rendered(*element).pixel(80, 45)); }, 20000));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return isGreen(rendered(*element).pixel(80, 45)); }, 10000));

    // Live updates off: both timers stop and the snapshot stays.
    element->setRequiresLiveUpdates(false);
    EXPECT_EQ(element->liveUpdateTimerInterval(), 0);
    EXPECT_EQ(element->requestTimerInterval(), 0);
    EXPECT_FALSE(element->lastWebPageRendering().isNull());
}

// A live page that shows nothing new is not snapshotted again (the ticks
// still announce themselves); a change is followed at once.
TEST(TSHTMLShapeElement, AnUnchangedPageIsNotSnapshottedAgain)
{
    TSTestPageServer server(redPage());
    auto element = std::make_shared<TSHTMLShapeElement>();
    element->setBounds(QRectF(0, 0, 160, 90));
    element->setUrlString(server.url().toString());
    element->setRequiresLiveUpdates(true);
    rendered(*element);
    // The element was drawn once above and is not drawn again, so the snapshot has to arrive
    // through the element's own ticks.
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const QImage r = element->lastWebPageRendering();
            return !r.isNull() && isRed(r.pixel(80, 45));
        },
        20000));
    TSTestSupport::waitUntil([] { return false; }, 1000); // the browser's last frames of the load
    int snapshots = 0, announcements = 0;
    auto snapshotToken = element->observe(QStringLiteral("lastWebPageRendering"), TSKeyValueObservingOption::None,
                                          [&](const TSKeyValueChange&) { ++snapshots; });
    auto announceToken = element->observe(QStringLiteral("drawingContents"), TSKeyValueObservingOption::None,
                                          [&](const TSKeyValueChange&) { ++announcements; });
    // A condition that is never true makes this a plain wait. At 16 ms a tick, 500 ms holds about
    // 31 ticks, so asking for more than 10 leaves room for a slow machine.
    TSTestSupport::waitUntil([] { return false; }, 500);
    // While the view has a frame widget, pictureGeneration moves on when Qt draws a frame or the
    // widget is replaced. A still page therefore keeps its number from tick to tick.
    EXPECT_EQ(snapshots, 0);
    EXPECT_GT(announcements, 10) << "about 60 ticks a second";

    runInPage(QStringLiteral("document.body.style.background='#00ff00';"
                             "document.documentElement.style.background='#00ff00'; true"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return isGreen(element->lastWebPageRendering().pixel(80, 45)); }, 5000));
    EXPECT_GT(snapshots, 0);
    element->setRequiresLiveUpdates(false);
}

// A snapshot that fills the element's texture is copied into it rather than
// painted: the copy is the snapshot itself, what painting gives up to its
// rounding. Anything drawn with it (stroke, shadow, opacity, a scaled or
// offset snapshot) is painted.
TEST(TSHTMLShapeElement, ASnapshotThatFillsTheTextureIsCopiedAsPainted)
{
    // Colours and alpha that change from pixel to pixel, premultiplied.
    QImage snapshot(64, 32, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < snapshot.height(); ++y)
        for (int x = 0; x < snapshot.width(); ++x) {
            const int a = (x * 37 + y * 11) % 256;
            // In this format setPixel stores the value as given, so it must be premultiplied
            // beforehand. At (3, 5) alpha is 111 + 55 = 166, and the colour 21, 65, 15 is stored
            // as 14, 42, 10.
            snapshot.setPixel(x, y, qPremultiply(qRgba((x * 7) % 256, (y * 13) % 256, (x * y) % 256, a)));
        }
    // The texture as the slide renderer paints it: rows bottom up.
    auto painted = [](TSHTMLShapeElement& element, QSize size) {
        QImage texture(size, QImage::Format_ARGB32_Premultiplied);
        texture.fill(Qt::transparent);
        QPainter painter(&texture);
        painter.translate(0, size.height());
        painter.scale(1, -1);
        TSGraphicsContext context(&painter);
        element.renderContentsForSlideSize(context, QSizeF(1920, 1080), TSDrawingHintRenderPass0);
        painter.end();
        return texture;
    };
    TSHTMLShapeElement plain;
    // The case that allows the copy: bounds on whole pixels, and bounds, snapshot and texture all
    // 64 x 32. The cases further down each break one condition of it.
    plain.setBounds(QRectF(10, 20, 64, 32));
    plain.setLastWebPageRendering(snapshot);
    const QImage copied = plain.slideTexturePicture(QSize(64, 32));
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied, snapshot);
    // Painting it goes through the smooth scaled drawing, whose rounding
    // moves a channel by at most 2.
    const QImage paintedTexture = painted(plain, QSize(64, 32)).mirrored(false, true);
    int largest = 0;
    for (int y = 0; y < snapshot.height(); ++y)
        for (int x = 0; x < snapshot.width(); ++x) {
            const QRgb a = snapshot.pixel(x, y), b = paintedTexture.pixel(x, y);
            // Keeps the worst difference over all pixels and all four channels, so one number
            // bounds the whole picture.
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    EXPECT_LE(largest, 2);

    // One departure from the copyable element. The texture size has a default, so a case names it
    // only when the size is what it tests; a null picture means that the element has to be
    // painted.
    struct Case {
        const char* name;
        std::function<void(TSHTMLShapeElement&)> change;
        QSize texture = QSize(64, 32);
    };
    const Case painting[] = {
        {"half opacity", [](TSHTMLShapeElement& e) { e.setOpacity(0.5); }},
        {"stroke", [](TSHTMLShapeElement& e) { e.setDrawingStroke(true); }},
        {"shadow", [](TSHTMLShapeElement& e) { e.setDrawingShadow(true); }},
        {"bounds between pixels", [](TSHTMLShapeElement& e) { e.setBounds(QRectF(10.5, 20, 64, 32)); }},
        {"snapshot of another size", [&](TSHTMLShapeElement& e) { e.setLastWebPageRendering(snapshot.scaled(32, 16)); }},
        {"opaque snapshot format", [&](TSHTMLShapeElement& e) {
             // Size and position still match here; the pixel format alone rules out the copy.
             e.setLastWebPageRendering(snapshot.convertToFormat(QImage::Format_RGB32));
         }},
        {"texture of another size", [](TSHTMLShapeElement&) {}, QSize(66, 34)},
    };
    for (const Case& c : painting) {
        // A new element for each case keeps the changes from adding up.
        TSHTMLShapeElement element;
        element.setBounds(QRectF(10, 20, 64, 32));
        element.setLastWebPageRendering(snapshot);
        c.change(element);
        EXPECT_TRUE(element.slideTexturePicture(c.texture).isNull()) << c.name;
    }
}

// On the engine the copied snapshot stands upright and follows each new one.
TEST(TSWebPageEndToEnd, SnapshotsReachTheOutputUpright)
{
    auto halves = [](QColor top, QColor bottom) {
        QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
        picture.fill(top);
        // The unnamed painter is destroyed at the end of this statement, so the picture is no
        // longer being painted on when it is returned.
        QPainter(&picture).fillRect(0, 50, 200, 50, bottom);
        return picture;
    };
    auto slide = std::make_shared<TSDisplaySlide>();
    auto web = std::make_shared<TSHTMLShapeElement>();
    web->setBounds(QRectF(100, 200, 200, 100));
    web->setLastWebPageRendering(halves(Qt::red, Qt::blue));
    slide->addElement(web);
    TestEngine engine;
    TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(slide), 2, QRectF(0, 0, 1920, 1080),
                                                              nullptr, 0);
    QImage frame = engine.frame();
    // The element covers x 100 to 300 and y 200 to 300, so y 225 and 275 are the middles of its
    // upper and lower halves. Different colours in the two halves make an upside-down picture
    // fail.
    EXPECT_TRUE(isRed(frame.pixel(200, 225)));
    EXPECT_TRUE(isBlue(frame.pixel(200, 275)));
    // Both halves change colour, so a frame still showing the old snapshot fails both checks.
    web->setLastWebPageRendering(halves(Qt::green, Qt::red));
    frame = engine.frame();
    EXPECT_TRUE(isGreen(frame.pixel(200, 225)));
    EXPECT_TRUE(isRed(frame.pixel(200, 275)));
    // The renderer is shared by the whole program and outlives this test; without this clean-up
    // the slide would stay in it for the tests that follow.
    TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
    TSDisplaySlideRenderer::sharedRenderer()->removeSlide(QVariant::fromValue(slide), 2);
}

// A page is snapshotted once it is painted; its own script reaches the
// element as window.TSHTMLShapeElement, whose only method is
// pageIsDoneLoading, and only "complete" takes a new snapshot.
TEST(TSHTMLShapeElement, PagesTellTheElementWhenTheyAreReady)
{
    TSTestPageServer server(redPage());
    auto element = std::make_shared<TSHTMLShapeElement>();
    element->setBounds(QRectF(0, 0, 160, 90));
    element->setUrlString(server.url().toString());
    int announced = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSHTMLShapeElement::didChangeNotification, nullptr, [&](const TSNotification&) { ++announced; });
    drawnInEditor(*element);
    ASSERT_TRUE(TSTestSupport::waitUntil(
        [&] {
            const QImage r = element->lastWebPageRendering();
            return !r.isNull() && isRed(r.pixel(80, 45));
        },
        20000))
        << "the painted page, not the empty view";
    // Snapshots that still belong to the load must be over before announcements are compared, or
    // they would be counted as answers to the script.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !element->isSettling(); }, 20000));

    // The page turns green and reports a state other than complete in one script. Its last
    // expression lists the object's keys, which shows that the page sees the one method and not
    // the web channel's own object.
    EXPECT_EQ(runInPage(QStringLiteral("document.body.style.background='#00ff00';"
                                       "document.documentElement.style.background='#00ff00';"
                                       "window.TSHTMLShapeElement.pageIsDoneLoading('later');"
                                       "Object.keys(window.TSHTMLShapeElement).join(',')")),
              QVariant(QStringLiteral("pageIsDoneLoading")));
    const int before = announced;
    TSTestSupport::waitUntil([] { return false; }, 700);
    EXPECT_EQ(announced, before) << "anything but complete changes nothing";
    // The page itself is green by now, so red here shows that the old snapshot was kept.
    EXPECT_TRUE(isRed(element->lastWebPageRendering().pixel(80, 45)));

    // The call goes over the web channel to TSWebPageBridge, which passes the text on to the
    // snapshotter's client.
    runInPage(QStringLiteral("TSHTMLShapeElement.pageIsDoneLoading('complete'); true"));
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return isGreen(element->lastWebPageRendering().pixel(80, 45)); }, 10000));
    EXPECT_GT(announced, before);
}

TEST(TSWebPageEndToEnd, SavedPresentationRendersOnTheEngine)
{
    QTemporaryDir dir;
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    {
        // The block ends the painter before the picture is saved.
        QPainter p(&picture);
        p.fillRect(100, 0, 100, 100, Qt::blue);
    }
    const QString picturePath = dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(picture.save(picturePath));
    TSTestPageServer server(redThenGreenPage());

    auto slide = std::make_shared<TSDisplaySlide>();
    auto image = std::make_shared<TSImageElement>();
    image->setSource(QUrl::fromLocalFile(picturePath));
    // The 200 x 100 picture is fitted into a square of 100: it shrinks to 100 x 50 and stands
    // centred at y 25 to 75. So (25, 50) is red, (75, 50) is blue and (50, 10) lies above it.
    image->setBounds(QRectF(0, 0, 100, 100));
    image->setScaleBehavior(0);
    auto triangle = TSBezierPathElement::path();
    // At y 250 the triangle is 150 wide, from x 325 to 475, so the point (400, 250) checked later
    // is well inside.
    triangle->setPoints({std::make_shared<TSPoint>(QPointF(300, 300)), std::make_shared<TSPoint>(QPointF(400, 100)),
                         std::make_shared<TSPoint>(QPointF(500, 300))});
    triangle->setShouldClose(true);
    triangle->setDrawingFill(true);
    triangle->setFillColor(Qt::green);
    auto web = std::make_shared<TSHTMLShapeElement>();
    web->setBounds(QRectF(800, 200, 320, 180));
    web->setUrlString(server.url().toString());
    web->setRequiresLiveUpdates(true);
    slide->addElement(web);
    slide->addElement(triangle);
    slide->addElement(image);

    auto document = std::make_shared<TSPresentationDocument>();
    document->groups().first()->insertObjectInSlidesAtIndex(slide, 0);
    const QString path = dir.filePath(QStringLiteral("Web.tiv6"));
    TSError error;
    ASSERT_TRUE(document->saveToURL(path, TSPresentationDocumentType, &error)) << error.localizedDescription().toStdString();
    auto& controller = TivDocumentController::sharedDocumentController();
    // The cast gives null both when reading fails and when another kind of document comes back;
    // the next line catches either.
    auto read = std::dynamic_pointer_cast<TSPresentationDocument>(
        controller.makeDocumentWithContentsOfURL(path, controller.typeForContentsOfURL(path), &error));
    ASSERT_TRUE(read);
    // These counts are asserted, not just expected, because first() on an empty list is not
    // allowed.
    ASSERT_EQ(read->allSlides().size(), 1);
    const auto readSlide = read->allSlides().first();
    ASSERT_EQ(readSlide->displayElements().size(), 3);

    TestEngine engine;
    // The slide that was read is drawn, not the one built above. The page can appear and change
    // colour only if its address and live-update setting survived saving.
    TSDisplaySlideRenderer::sharedRenderer()->renderDataObject(QVariant::fromValue(readSlide), 2, QRectF(0, 0, 1920, 1080),
                                                              nullptr, 0);
    QImage frame;
    // The frame that passed the test stays in frame, so the checks after a successful wait look at
    // that very frame and not at a later one.
    auto frameWhere = [&](auto test, int timeoutMs) {
        return TSTestSupport::waitUntil(
            [&] {
                frame = engine.frame(1);
                return test(frame);
            },
            timeoutMs);
    };
    ASSERT_TRUE(frameWhere([](const QImage& f) { return isRed(f.pixel(960, 290)); }, 25000)) << "the page, red";
    EXPECT_TRUE(isRed(frame.pixel(25, 50)));
    EXPECT_TRUE(isBlue(frame.pixel(75, 50)));
    EXPECT_FALSE(isRed(frame.pixel(50, 10))) << "outside the fitted picture";
    EXPECT_TRUE(isGreen(frame.pixel(400, 250))) << "inside the triangle";
    // A deep copy keeps the red frame while the next wait overwrites frame. Of the points compared
    // later, (790, 290) lies just 10 pixels left of the web element, which starts at x 800.
    const QImage before = frame.copy();
    ASSERT_TRUE(frameWhere([](const QImage& f) { return isGreen(f.pixel(960, 290)); }, 10000)) << "the page, green";
    // Nothing outside the web element changed.
    for (QPoint p : {QPoint(25, 50), QPoint(75, 50), QPoint(400, 250), QPoint(1500, 800), QPoint(790, 290)})
        EXPECT_EQ(frame.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    // Updates are stopped first, so that the live page no longer drives the element while the
    // renderer lets go of the slide.
    readSlide->stopAllHTMlElementUpdates();
    TSDisplaySlideRenderer::sharedRenderer()->removeAllObservingObjects();
    TSDisplaySlideRenderer::sharedRenderer()->removeSlide(QVariant::fromValue(readSlide), 2);
}
