// The slide editor's canvas and inspectors as a new user meets them: the
// program starts on a basketball bundle whose overlay slide holds a text
// element; Window > Overlay, Edit opens the editor on it.
//
// The drag: the text element (100, 100, 200, 100) dragged so that its centre
// would come to (963, 500) lands with its centre at x 960, in one undo step
// named "TS_MOVE"; a marquee then takes both elements, and the Edit menu's
// Align > Left Edges and Bring to Front act on them; a double click on the
// picture shows its crop overlay; the pen tool draws a closed path.
//
// The cue inspector: the overlay slide's background video cue (a 4-second
// clip made here, left half red, right half blue), inspected from the slide
// column's context menu, shows red on the left in the preview; a horizontal
// flip reaches the engine and, a second later, the cue's stored thumbnail.
// The transport bar under the main preview follows the background video and
// the devices' transport commands.
// The slide column's Transition… opens the chooser on the slide; a double
// click on a live-video element opens its device sheet; with managed media a
// pasted picture goes into the media folder through the importer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "OverlayWindowController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppSessionTest.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSCommModuleConnectionManager.h"
#include "TSCueInspectorController.h"
#include "TSDispatchQueue.h"
#include "TSEditorLayoutView.h"
#include "TSMediaCue.h"
#include "TSProgressView.h"
#include "TSRendererHelper.h"
#include "TSDisplaySlide.h"
#include "TSEditorController.h"
#include "TSCustomScaleEditor.h"
#include "TSDarkControls.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSLiveVideoController.h"
#include "TSLiveVideoElement.h"
#include "TSBezierPathElement.h"
#include "TSGraphicView.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSPresentationDocument.h"
#include "TSShapeElement.h"
#include "TSSlideGrouping.h"
#include "TSTestSupport.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSTivImageController.h"
#include "TSTransition.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSVideoUIController.h"
#include "TivDocumentController.h"
#include "TivWindow.h"
#include "mxSBRender.h"
#include "mxTexObj.h"
#include "TSQuietSportsDialogs.h"

namespace {

// The menu-bar menu that holds the item, and the item chosen the way the
// menu does it (validated when it opens).
QAction* menuItem(TivWindow* window, const char* name)
{
    for (QAction* top : window->menuBar()->actions()) {
        if (!top->menu())
            continue;
        if (auto* item = top->menu()->findChild<QAction*>(QString::fromLatin1(name))) {
            emit top->menu()->aboutToShow();
            for (QMenu* sub : top->menu()->findChildren<QMenu*>())
                emit sub->aboutToShow();
            return item;
        }
    }
    return nullptr;
}

bool isRed(const QColor& c) { return c.red() > 170 && c.blue() < 90 && c.green() < 90; }
bool isBlue(const QColor& c) { return c.blue() > 170 && c.red() < 90 && c.green() < 90; }

class TSSlideEditorIIEndToEndTest : public TSAppSessionTest {
protected:
    // The basketball bundle's overlay presentation: one slide with a text
    // element at (100, 100, 200, 100), a shape and a picture behind it, and
    // the clip, when one is given, as its background video cue (looping, as
    // the slide column's Media Behavior > Background sets it).
    void writeBasketballOverlay(const QString& backgroundClip = QString())
    {
        const QString bundle = TSAppDelegate::defaultUserDataPath();
        ASSERT_FALSE(bundle.isEmpty());
        ASSERT_TRUE(QDir().mkpath(bundle));
        TSPresentationDocument overlay;
        overlay.undoManager()->disableUndoRegistration();
        overlay.setDocType(16);
        overlay.setWidth(1920);
        overlay.setHeight(1080);
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QStringLiteral("Lower third"));
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString picturePath = bundle + QStringLiteral("/Sponsor.png");
        ASSERT_TRUE(picture.save(picturePath));
        auto image = std::make_shared<TSImageElement>();
        image->setSource(QUrl::fromLocalFile(picturePath));
        image->setBounds(QRectF(1300, 100, 400, 300));
        slide->addElement(image);
        auto shape = std::make_shared<TSShapeElement>();
        shape->setBounds(QRectF(700, 700, 300, 150));
        shape->setDrawingFill(true);
        shape->setFillColor(Qt::darkRed);
        slide->addElement(shape);
        auto text = std::make_shared<TSTextElement>();
        text->setBounds(QRectF(100, 100, 200, 100));
        text->setTextStorage(TSAttributedString(
            QStringLiteral("HOME"), {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 48)},
                                     {TSTextAttributeName::foregroundColor, QColor(Qt::white)}}));
        slide->addElement(text);
        if (!backgroundClip.isEmpty()) {
            auto cue = TSMediaCue::initWithFilePath(backgroundClip);
            ASSERT_TRUE(cue && std::dynamic_pointer_cast<TSVideoElement>(cue->element()));
            std::dynamic_pointer_cast<TSVideoElement>(cue->element())->setPlaybackBehavior(1);
            slide->setBackgroundMediaCue(cue);
        }
        overlay.addScoreboardSlide(slide);
        TSError error;
        ASSERT_TRUE(overlay.writeToURL(bundle + QLatin1Char('/') + TSAppDelegate::overlayFileName(TSSportMode::Basketball),
                                       TSPresentationDocumentType, &error))
            << qPrintable(error.localizedDescription());
    }

    // Chooses basketball, opens Window > Overlay and presses its Edit.
    TSEditorController* openOverlayEditor(TSAppDelegate& delegate)
    {
        auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
        if (!basketball)
            return nullptr;
        basketball->click();
        TivWindow* window = delegate.window();
        window->resize(1600, 1000);
        window->show();
        window->activateWindow();
        if (!TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000))
            return nullptr;
        QAction* overlay = menuItem(window, "openLiveData");
        if (!overlay)
            return nullptr;
        overlay->trigger();
        auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
        if (!edit)
            return nullptr;
        edit->click();
        TSTestSupport::processEventsFor(20);
        return delegate.editorController();
    }

    // Starts the program and opens the overlay editor.
    TSEditorController* launchOverlayEditor(TSAppDelegate& delegate)
    {
        return delegate.applicationWillFinishLaunching() ? openOverlayEditor(delegate) : nullptr;
    }

    // A 4-second clip, red on its left half and blue on its right.
    QString makeHalvesClip()
    {
        const QString path = media.filePath(QStringLiteral("halves.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=red:s=160x180:d=4:r=30"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=blue:s=160x180:d=4:r=30"), QStringLiteral("-filter_complex"),
                      QStringLiteral("[0:v][1:v]hstack=inputs=2"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                      QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), QStringLiteral("--"), path});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return QString();
        return path;
    }

    // The context menu of the slide column at the item's centre.
    static QMenu* slideColumnMenu(TSEditorLayoutView* view, const TSIndexPath& path)
    {
        const QPoint at = view->rectForItemAtIndexPath(path).center().toPoint();
        QApplication::setActiveWindow(view->window());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
                return menu;
        return nullptr;
    }

    QTemporaryDir media;
};

TEST_F(TSSlideEditorIIEndToEndTest, TheTextDraggedNearTheMiddleSnapsToItInOneMoveStep)
{
    writeBasketballOverlay();
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    TivWindow* window = delegate.window();
    ASSERT_TRUE(editor->backgroundView()->isVisible());
    const auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);
    ASSERT_EQ(slide->displayElements().size(), 3);
    auto text = std::dynamic_pointer_cast<TSTextElement>(slide->displayElements().at(0));
    auto shape = std::dynamic_pointer_cast<TSShapeElement>(slide->displayElements().at(1));
    ASSERT_TRUE(text && shape) << "the bundle's overlay slide";
    ASSERT_EQ(text->bounds(), QRectF(100, 100, 200, 100));
    TSGraphicView* canvas = editor->canvasView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    TSUndoManager* undo = editor->undoManager();
    ASSERT_TRUE(undo);
    TSTestSupport::processEventsFor(5);
    const int stepsBefore = undo->undoCount();

    // The drag, in the canvas's own pixels at the editor's zoom.
    const double m = canvas->currentMagnificationFactor();
    auto widgetPoint = [&](const QPointF& slidePoint) { return (slidePoint * m).toPoint(); };
    const QPoint grab = widgetPoint(QPointF(200, 150));
    const QPointF grabbed = canvas->slidePointForWidgetPoint(QPointF(grab));
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(canvas, widgetPoint(grabbed + (QPointF(963, 500) - grabbed) * (i / 6.0)));
    EXPECT_TRUE(canvas->verticalCenterGuidelineVisible()) << "the middle's guideline shows while the centre is near it";
    window->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-ii-drag.png")));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(963, 500)));
    EXPECT_EQ(text->bounds().center().x(), 960.0);
    EXPECT_NEAR(text->bounds().center().y(), 500.0, 2.0 / m);
    EXPECT_EQ(text->bounds().size(), QSizeF(200, 100));
    EXPECT_FALSE(canvas->verticalCenterGuidelineVisible());
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(undo->undoCount(), stepsBefore + 1);
    EXPECT_EQ(undo->undoActionName(), TSLocalizedString(QStringLiteral("TS_MOVE"), QString(), QString()));

    // A marquee over both, then Edit > Align > Left Edges: the text (front,
    // the reference) stays; Edit > Bring to Front with only the shape.
    const QPoint from = widgetPoint(QPointF(20, 1000));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, widgetPoint(QPointF(500, 700)));
    QTest::mouseMove(canvas, widgetPoint(QPointF(1100, 300)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(1100, 300)));
    ASSERT_EQ(canvas->selectionIndexes(), (TSIndexSet{0, 1}));
    QAction* alignLeft = menuItem(window, "alignLeftEdges");
    ASSERT_TRUE(alignLeft);
    ASSERT_TRUE(alignLeft->isEnabled());
    alignLeft->trigger();
    EXPECT_EQ(shape->bounds().x(), text->bounds().x());
    EXPECT_EQ(text->bounds().center().x(), 960.0);
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(undo->undoActionName(), TSLocalizedString(QStringLiteral("TS_ALIGN_LEFT"), QString(), QString()));

    canvas->changeSelectionIndexes(TSIndexSet(1));
    QAction* front = menuItem(window, "bringToFront");
    ASSERT_TRUE(front && front->isEnabled());
    front->trigger();
    EXPECT_EQ(slide->displayElements().at(0), shape);
    EXPECT_EQ(canvas->selectionIndexes(), TSIndexSet(0));
    QAction* again = menuItem(window, "bringToFront");
    EXPECT_FALSE(again->isEnabled()) << "already at the front";

    // A double click on the picture: its crop overlay, ended by a click beside it.
    auto image = std::dynamic_pointer_cast<TSImageElement>(slide->displayElements().at(2));
    ASSERT_TRUE(image);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(1500, 250)));
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(1500, 250)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(1500, 250)));
    TSTestSupport::processEventsFor(5);
    ASSERT_TRUE(canvas->customScaleEditor()->isEditingElement(image.get()));
    EXPECT_EQ(image->scaleBehavior(), 2);
    EXPECT_EQ(canvas->customScaleEditor()->bounds(), image->bounds()) << "the whole picture fills the frame";
    window->grab().save(QDir::temp().filePath(QStringLiteral("slide-editor-ii-overlay.png")));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(1000, 1000)));
    EXPECT_FALSE(canvas->customScaleEditor()->isEditing());

    // The pen tool: three corners and a double click make a closed path at the front.
    QAbstractButton* pen = editor->toolButton(TSEditorController::PenTool);
    ASSERT_TRUE(pen && pen->isVisible());
    pen->click();
    ASSERT_EQ(canvas->drawingMode(), 1);
    EXPECT_TRUE(pen->isChecked());
    for (const QPointF& p : {QPointF(100, 600), QPointF(400, 600), QPointF(400, 900)})
        QTest::mouseClick(canvas, Qt::LeftButton, {}, widgetPoint(p));
    // A double click: the first click of it adds the fourth corner.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(100, 900)));
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(100, 900)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, widgetPoint(QPointF(100, 900)));
    auto path = std::dynamic_pointer_cast<TSBezierPathElement>(slide->displayElements().at(0));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->points().size(), 4);
    EXPECT_TRUE(path->isClosed());
    EXPECT_EQ(canvas->drawingMode(), 0);
    EXPECT_FALSE(pen->isChecked());

    delegate.action(QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(10);
    QAction* closed = menuItem(window, "alignLeftEdges");
    EXPECT_FALSE(closed->isEnabled()) << "no editor, nothing to align";
    delegate.applicationWillTerminate();
}

TEST_F(TSSlideEditorIIEndToEndTest, TheSlideColumnInspectsTheMediaCueAndAFlipReachesEngineAndThumbnail)
{
    const QString clip = makeHalvesClip();
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made the clip";
    writeBasketballOverlay(clip);
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    TSEditorController* editor = openOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);
    auto cue = slide->backgroundMediaCue();
    ASSERT_TRUE(cue);
    ASSERT_TRUE(std::dynamic_pointer_cast<TSVideoElement>(cue->element()));
    TSRendererHelper* engine = TSRendererHelper::instance();
    ASSERT_TRUE(engine && engine->hasEngine());
    // More frames from the test beside the display link's.
    auto drawUntil = [&](auto predicate, int timeoutMs) {
        return TSTestSupport::waitUntil([&] {
            engine->triggerQueue().sync([] {});
            engine->renderFrame();
            return predicate();
        }, timeoutMs);
    };
    auto shown = [&]() -> mxTexObj* {
        mxSBRender* r = engine->getRenderer();
        mxTexObj* object = r ? r->CueInspectorObject() : nullptr;
        if (r)
            engine->releaseRenderer();
        return object;
    };

    // Right-click the slide in the slide column: Cues > Inspect Media Cue.
    QMenu* menu = slideColumnMenu(editor->layoutView(), TSIndexPath{0, 0});
    ASSERT_TRUE(menu);
    auto* inspect = menu->findChild<QAction*>(QStringLiteral("inspectMediaCue"));
    ASSERT_TRUE(inspect);
    ASSERT_TRUE(inspect->isEnabled()) << inspect->toolTip().toStdString();
    inspect->trigger();
    menu->close();
    TSCueInspectorController* inspector = TSCueInspectorController::existingInspectorController();
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->inspectorWindow()->isVisible());
    EXPECT_EQ(inspector->observingCue(), cue);
    EXPECT_TRUE(inspector->isVideoCue());
    EXPECT_TRUE(inspector->renderViewContainer()->isVisible());

    // The preview shows the clip: red on the left, blue on the right.
    QImage preview;
    ASSERT_TRUE(drawUntil([&] {
        preview = engine->ciFrameImage();
        return !preview.isNull() && isRed(preview.pixelColor(preview.width() / 4, preview.height() / 2))
               && isBlue(preview.pixelColor(preview.width() * 3 / 4, preview.height() / 2));
    }, 15000)) << "the inspector's preview shows the clip";
    inspector->inspectorWindow()->grab().save(QDir::temp().filePath(QStringLiteral("cue-inspector.png")));

    // Tick horizontal flip: the engine gets flip mode 2 ...
    inspector->flipHorizontalCheckBox()->click();
    EXPECT_TRUE(std::dynamic_pointer_cast<TSImageElement>(cue->element())->isFlippedHorizontally());
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->flipMode, 2);
    // ... and about one second later the stored thumbnail shows it.
    const qint64 flipped = TSTestSupport::nowMs();
    QImage thumbnail;
    ASSERT_TRUE(drawUntil([&] {
        thumbnail = TSTivImageController::sharedImageController().imageForUUID(cue->UUID());
        return !thumbnail.isNull() && thumbnail.height() == 135 && isBlue(thumbnail.pixelColor(thumbnail.width() / 4, 67));
    }, 15000)) << "the cue's thumbnail, 135 high, blue on the left: " << thumbnail.width() << "x" << thumbnail.height() << " "
                << thumbnail.pixelColor(thumbnail.width() / 4, 67).name().toStdString() << " "
                << thumbnail.pixelColor(thumbnail.width() * 3 / 4, 67).name().toStdString();
    EXPECT_GE(TSTestSupport::nowMs() - flipped, 900);
    EXPECT_TRUE(isRed(thumbnail.pixelColor(thumbnail.width() * 3 / 4, 67)));
    EXPECT_TRUE(QFile::exists(TSTivImageController::thumbnailFolder() + QLatin1Char('/') + cue->UUID() + QStringLiteral(".png")));

    // Quitting closes the inspector.
    delegate.applicationWillTerminate();
    EXPECT_FALSE(inspector->inspectorWindow()->isVisible());
    EXPECT_FALSE(inspector->isWindowOpen());
}

TEST_F(TSSlideEditorIIEndToEndTest, TheTransportBarUnderThePreviewFollowsTheBackgroundVideoAndTheDevicesCommands)
{
    const QString clip = makeHalvesClip();
    ASSERT_FALSE(clip.isEmpty());
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(delegate.applicationWillFinishLaunching());
    ASSERT_TRUE(openBasketballInShownWindow(delegate));
    TSVideoUIController* bar = delegate.videoController();
    ASSERT_TRUE(bar && bar->view());
    QWidget* preview = delegate.window()->findChild<QWidget*>(QStringLiteral("previewContentSuperView"));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isAncestorOf(bar->view()));
    EXPECT_TRUE(bar->view()->isVisible());
    auto manager = TSCommModuleConnectionManager::sharedConnectionManager();
    EXPECT_EQ(manager->videoController(), bar);
    EXPECT_FALSE(bar->progressView()->isEnabledBar());

    // A background video triggered without auto-start: followed, showing play.
    auto cue = TSMediaCue::initWithFilePath(clip);
    ASSERT_TRUE(cue);
    TSRendererHelper* engine = TSRendererHelper::instance();
    engine->triggerBackground(0, cue, TSTransition::blankTransition(), std::nullopt, false);
    EXPECT_TRUE(bar->isUpdating());
    EXPECT_TRUE(bar->progressView()->isEnabledBar());
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_EQ(bar->playButtonImageName(), QStringLiteral("whitePlay"));

    // The devices' play/pause command reaches the bar and the output.
    manager->interpretTransportTogglePlayPause({});
    TSTestSupport::processEventsFor(20);
    EXPECT_TRUE(bar->isPlaying());
    EXPECT_EQ(bar->playButtonImageName(), QStringLiteral("whitePause"));
    manager->interpretTransportPause({});
    TSTestSupport::processEventsFor(20);
    EXPECT_FALSE(bar->isPlaying());
    // The bar's own button plays the output's video again.
    bar->playButton()->click();
    EXPECT_TRUE(bar->isPlaying());
    delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("main-transport-bar.png")));

    engine->clearBackground();
    EXPECT_FALSE(bar->isUpdating());
    EXPECT_FALSE(bar->progressView()->isEnabledBar());
    delegate.applicationWillTerminate();
}

// The slide column's Transition…: the chooser opens at the slide, and a type
// clicked in it becomes the slide's transition.
TEST_F(TSSlideEditorIIEndToEndTest, TheSlideColumnsTransitionItemOpensTheChooserOnTheSlide)
{
    writeBasketballOverlay();
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = launchOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    auto slide = editor->editingSlide();
    ASSERT_TRUE(slide && slide->transitionObject());
    const qint64 before = slide->transitionObject()->transitionType();
    auto shownChooser = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->findChildren<TSTransitionButton*>().isEmpty())
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_FALSE(shownChooser());

    QMenu* menu = slideColumnMenu(editor->layoutView(), TSIndexPath{0, 0});
    ASSERT_TRUE(menu);
    QAction* transition = menu->findChild<QAction*>(QStringLiteral("openTransitionPanel"));
    ASSERT_TRUE(transition);
    ASSERT_TRUE(transition->isEnabled()) << transition->toolTip().toStdString();
    transition->trigger();
    menu->close();

    // The chooser's popover, below the slide's cell in the column.
    QWidget* popover = nullptr;
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return (popover = shownChooser()) != nullptr; }, 5000));
    const QRect cell = editor->layoutView()->rectForItemAtIndexPath(TSIndexPath{0, 0}).toAlignedRect();
    const QPoint cellBottom = editor->layoutView()->mapToGlobal(QPoint(cell.center().x(), cell.bottom()));
    EXPECT_LE(std::abs(popover->geometry().top() - cellBottom.y()), 40) << "placed at the slide";
    TSTransitionButton* choice = nullptr;
    for (TSTransitionButton* button : popover->findChildren<TSTransitionButton*>())
        if (button->isEnabled() && button->property("tag").toLongLong() == 4 && before != 4)
            choice = button;
    ASSERT_TRUE(choice);
    QTest::mouseClick(choice, Qt::LeftButton);
    EXPECT_EQ(slide->transitionObject()->transitionType(), 4);
    delegate.applicationWillTerminate();
}

// A double click on a live-video element opens its device sheet, which edits
// that element.
TEST_F(TSSlideEditorIIEndToEndTest, ADoubleClickOnALiveVideoElementOpensItsDeviceSheet)
{
    writeBasketballOverlay();
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = launchOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    auto slide = editor->editingSlide();
    ASSERT_TRUE(slide);
    auto live = std::make_shared<TSLiveVideoElement>();
    live->setBounds(QRectF(600, 500, 320, 180));
    slide->addElement(live);
    TSGraphicView* canvas = editor->canvasView();
    ASSERT_TRUE(canvas && canvas->isVisible());
    TSTestSupport::processEventsFor(5);

    const QPoint on = (QPointF(760, 590) * canvas->currentMagnificationFactor()).toPoint();
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, on);
    QPointer<TSLiveVideoSelector> selector = canvas->liveVideoController();
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->liveVideoElement(), live);
    QDialog* sheet = selector->window();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->objectName(), QStringLiteral("liveVideoDeviceSheet"));
    EXPECT_TRUE(sheet->isAncestorOf(selector->videoSourcePopup()));
    EXPECT_EQ(selector->videoSourcePopup()->itemText(0), TSLiveVideoSelector::noVideoSourceTitle());
    // The sheet's own check box edits the element.
    const bool aspect = live->preserveAspectRatio();
    selector->aspectRatioCheckbox()->click();
    EXPECT_NE(live->preserveAspectRatio(), aspect);
    sheet->findChild<QPushButton*>(QStringLiteral("closeSheetButton"))->click();
    EXPECT_FALSE(sheet->isVisible());

    // Again: a new selector on the same element.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, on);
    ASSERT_TRUE(canvas->liveVideoController());
    EXPECT_FALSE(selector) << "the first selector went with its sheet";
    EXPECT_EQ(canvas->liveVideoController()->liveVideoElement(), live);
    EXPECT_TRUE(canvas->liveVideoController()->window()->isVisible());
    canvas->liveVideoController()->window()->findChild<QPushButton*>(QStringLiteral("closeSheetButton"))->click();
    delegate.applicationWillTerminate();
}

// With managed media a picture pasted with Edit > Paste is copied into the
// media folder; pasted again, the importer asks, and Keep Both keeps both.
TEST_F(TSSlideEditorIIEndToEndTest, APastedPictureGoesIntoTheManagedMediaFolderAskingOnAClash)
{
    writeBasketballOverlay();
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    ASSERT_TRUE(settings);
    TSAppDelegate delegate(&dialogs);
    TSEditorController* editor = launchOverlayEditor(delegate);
    ASSERT_TRUE(editor);
    settings = TSGeneralDataController::sharedController().generalSettings();
    settings->setManageMedia(true);
    const QString repository = TSPaths::expandTildeInPath(settings->mediaRepositoryPath());
    ASSERT_FALSE(repository.isEmpty());
    auto slide = editor->editingSlide();
    TSGraphicView* canvas = editor->canvasView();
    ASSERT_TRUE(slide && canvas);
    const qsizetype count = slide->displayElements().size();
    TivWindow* window = delegate.window();
    QApplication::setActiveWindow(window);
    canvas->setFocus(Qt::OtherFocusReason);
    TSTestSupport::processEventsFor(5);

    QImage picture(64, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(picture);
    auto pasteFromTheEditMenu = [&] {
        QAction* paste = menuItem(window, "paste");
        ASSERT_TRUE(paste);
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        TSTestSupport::processEventsFor(5);
    };
    pasteFromTheEditMenu();
    ASSERT_EQ(slide->displayElements().size(), count + 1);
    auto first = std::dynamic_pointer_cast<TSImageElement>(slide->displayElements().at(0));
    ASSERT_TRUE(first);
    const QString firstFile = first->source().toLocalFile();
    EXPECT_EQ(firstFile, QDir(repository).filePath(QStringLiteral("Images/") + slide->UUID() + QStringLiteral(".png")));
    EXPECT_EQ(QImage(firstFile).size(), QSize(64, 32));
    EXPECT_FALSE(QDir(repository).exists(QStringLiteral("PasteBoardImages")));

    // The same name again: the importer's question, answered Keep Both.
    QString asked;
    QTimer answering;
    answering.setInterval(20);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* keepBoth = w->isVisible() ? w->findChild<QPushButton*>(QStringLiteral("newVersionButton")) : nullptr;
            if (!keepBoth || !keepBoth->isVisible())
                continue;
            if (auto* notice = w->findChild<QWidget*>(QStringLiteral("noticeField")))
                asked = notice->property("text").toString().isEmpty() ? notice->property("plainText").toString()
                                                                       : notice->property("text").toString();
            keepBoth->click();
        }
    });
    answering.start();
    pasteFromTheEditMenu();
    answering.stop();
    EXPECT_FALSE(asked.isEmpty()) << "the importer asked";
    ASSERT_EQ(slide->displayElements().size(), count + 2);
    auto second = std::dynamic_pointer_cast<TSImageElement>(slide->displayElements().at(0));
    ASSERT_TRUE(second);
    const QString secondFile = second->source().toLocalFile();
    EXPECT_NE(secondFile, firstFile);
    EXPECT_EQ(QFileInfo(secondFile).absolutePath(), QFileInfo(firstFile).absolutePath());
    EXPECT_TRUE(QFile::exists(firstFile));
    EXPECT_EQ(QImage(secondFile).size(), QSize(64, 32));
    settings->setManageMedia(false);
    delegate.applicationWillTerminate();
}

} // namespace
