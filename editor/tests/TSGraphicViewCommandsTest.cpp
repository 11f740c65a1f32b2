/*
 * Drives the canvas view as an operator would, through the clipboard, drops, mouse events on the
 * rulers, double clicks and menu items, and then checks the slide, the selection, the undo name
 * and the stored defaults. Each test builds its own canvas, but the clipboard, the user defaults
 * and the general settings are shared by the whole process. Tests that write ruler defaults
 * therefore remove those keys again at the end. Undo names and deferred additions are read after
 * the event loop has run, and slower work such as reading a video is waited for with a time limit.
 */
#include <gtest/gtest.h>

#include "TSColorwellFriendlyTextView.h"
#include "TSDisplaySlide.h"
#include "TSDocument.h"
#include "TSElementArrayController.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSGraphicView.h"
#include "TSGraphicViewTestCanvas.h"
#include "TSGridPasteboard.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSPropertyList.h"
#include "TSScrollViews.h"
#include "TSShapeElement.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using TSLocalized::L;

namespace {

using Canvas = TSGraphicViewTestCanvas;

// A short video of that size, made by FFmpeg.
QString makeVideo(const QDir& folder, const QSize& size)
{
    // The size is part of the file name, so videos of different sizes can share one folder. A
    // duration of 0.1 s at 10 frames per second is a single frame, enough to carry the size. The
    // yuv420p format needs even widths and heights with libx264, so keep new sizes even.
    const QString path = folder.filePath(QStringLiteral("video-%1x%2.mp4").arg(size.width()).arg(size.height()));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=red:s=%1x%2:d=0.1:r=10").arg(size.width()).arg(size.height()),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("--"), path});
    ffmpeg.waitForFinished(60000);
    // The file is checked along with the exit code; an empty path tells the caller that no video
    // was made, and the test stops there.
    return ffmpeg.exitCode() == 0 && QFile::exists(path) ? path : QString();
}

QMimeData* fileDrop(const QStringList& paths)
{
    // The caller owns the returned object and has to delete it.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

} // namespace

// Pastes of the same copy step by 10 in both directions: from (100, 100) they land at (110, 110),
// (120, 120) and (130, 130). The offset counts from the copied element and grows with each paste.
// A copy made in another canvas starts a new cascade at offset 0.
TEST(TSGraphicViewCommands, CopyThenPastesCascadeAndAForeignCopyLandsInPlace)
{
    Canvas c;
    c.addShape(QRectF(100, 100, 200, 200));
    c.view->changeSelectionIndexes(TSIndexSet(0));
    const QString original = c.at(0)->UUID();
    c.view->copy();
    int pastedPosts = 0;
    auto token = TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("TSElementPasted"), nullptr, [&](const TSNotification&) { ++pastedPosts; });
    for (int step = 1; step <= 3; ++step) {
        c.view->paste();
        ASSERT_EQ(c.slide->displayElements().size(), 1 + step);
        // The newest paste is at index 0, in front of the earlier ones, and is the only selected
        // element.
        EXPECT_EQ(c.at(0)->bounds().topLeft(), QPointF(100 + 10 * step, 100 + 10 * step)) << step;
        EXPECT_NE(c.at(0)->UUID(), original);
        EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
    }
    EXPECT_EQ(pastedPosts, 3);
    QSet<QString> identities;
    for (const auto& element : c.slide->displayElements())
        identities.insert(element->UUID());
    // The original and three pastes make four different UUIDs; a paste that reused one would
    // shrink the set.
    EXPECT_EQ(identities.size(), 4) << "every paste is an element of its own";

    // Copied in another canvas: the first paste here lands in place.
    Canvas other;
    other.addShape(QRectF(400, 300, 50, 50));
    other.view->changeSelectionIndexes(TSIndexSet(0));
    // This replaces the clipboard content that the first canvas put there, so the next paste in
    // the first canvas takes the foreign element.
    other.view->copy();
    c.view->paste();
    EXPECT_EQ(c.at(0)->bounds().topLeft(), QPointF(400, 300));
    c.view->paste();
    EXPECT_EQ(c.at(0)->bounds().topLeft(), QPointF(410, 310));
}

TEST(TSGraphicViewCommands, PasteboardDataOfAnotherClassIsRefused)
{
    Canvas c;
    auto text = std::make_shared<TSTextElement>();
    text->setBounds(QRectF(10, 10, 300, 100));
    const QString shapeType = TSShapeElement::pasteboardType();
    // The same text XML serves two rows: under its own type it yields one element, under the
    // shape's type none. The class found in the data must match the type it was offered under.
    const QString textXML = text->pasteboardPropertyListForType(TSTextElement::pasteboardType()).toString();
    struct Row {
        QString type;
        QByteArray data;
        int pasted;
    };
    const Row rows[] = {
        {TSTextElement::pasteboardType(), textXML.toUtf8(), 1},
        // A text element under the plain shape's type is not that class.
        {shapeType, textXML.toUtf8(), 0},
        {shapeType, QByteArrayLiteral("<TSDocument><x/></TSDocument>"), 0},
        {shapeType, QByteArrayLiteral("not xml at all <"), 0},
    };
    for (const Row& row : rows) {
        auto* data = new QMimeData;
        data->setData(row.type, row.data);
        // Bad input has to end in an empty list, whether it is well-formed XML without a fitting
        // element or no XML at all.
        EXPECT_EQ(TSGraphicView::elementsFromMimeData(data).size(), row.pasted) << row.data.left(40).toStdString();
        delete data;
    }
}

TEST(TSGraphicViewCommands, CutCopiesEverySelectedElementButRemovesOnlyUnlockedOnes)
{
    Canvas c;
    // Added first, the locked shape is at index 1 until the cut removes the one in front of it;
    // then it moves up to index 0.
    auto locked = c.addShape(QRectF(0, 0, 50, 50));
    locked->setLocked(true);
    c.addShape(QRectF(100, 0, 50, 50));
    c.view->changeSelectionIndexes(TSIndexSet{0, 1});
    c.settle();
    ASSERT_TRUE(c.view->validateEditAction(TSEditAction::Cut));
    c.view->performEditAction(TSEditAction::Cut);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 1);
    EXPECT_EQ(c.at(0), locked);
    EXPECT_EQ(c.undo()->undoActionName(), L("TS_CUT"));
    // Both elements reach the clipboard although only one left the slide, so a later paste also
    // brings a copy of the locked one.
    EXPECT_EQ(TSGraphicView::elementsFromMimeData(QGuiApplication::clipboard()->mimeData()).size(), 2);

    c.view->changeSelectionIndexes(TSIndexSet());
    EXPECT_FALSE(c.view->validateEditAction(TSEditAction::Copy));
    EXPECT_FALSE(c.view->validateEditAction(TSEditAction::Delete));
    // Paste depends on the clipboard, which still holds the cut elements, and not on the
    // selection, which is empty here.
    EXPECT_TRUE(c.view->validateEditAction(TSEditAction::Paste));
}

// The canvas is 1920 by 1080. A medium larger than that is scaled by the smaller of the two ratios
// and centred: 4000 by 1000 gives 1920 / 4000 = 0.48, so it is 480 high and starts at y = (1080 -
// 480) / 2 = 300. A smaller one keeps its scale of 1.0: 1280 by 720 starts at (320, 180).
TEST(TSGraphicViewCommands, DroppedMediaFilesAreFittedToTheCanvas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    struct Row {
        QSize natural;
        QRectF bounds;
        double scale;
    };
    const Row rows[] = {
        {{3840, 2160}, {0, 0, 1920, 1080}, 0.5},
        {{1280, 720}, {320, 180, 1280, 720}, 1.0},
        {{4000, 1000}, {0, 300, 1920, 480}, 0.48},
    };
    for (const Row& row : rows) {
        const QString video = makeVideo(dir, row.natural);
        ASSERT_FALSE(video.isEmpty()) << "ffmpeg made no video";
        Canvas c;
        c.settle();
        std::unique_ptr<QMimeData> drop(fileDrop({video}));
        EXPECT_EQ(c.view->dragOperationForMimeData(drop.get(), QPointF(10, 10)), Qt::CopyAction);
        // The drop point (10, 10) has no influence on the bounds; the element is centred whatever
        // the point.
        c.view->concludeDragOperation(drop.get(), QPointF(10, 10));
        // The video is not on the slide as soon as the drop returns, so the test keeps the event
        // loop running until it appears or 20 seconds have passed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.slide->displayElements().size() == 1; }, 20000));
        auto element = std::dynamic_pointer_cast<TSVideoElement>(c.at(0));
        ASSERT_TRUE(element);
        EXPECT_EQ(element->bounds(), row.bounds) << row.natural.width();
        EXPECT_NEAR(element->scaleSize().width(), row.scale, 1e-9);
        EXPECT_NEAR(element->scaleSize().height(), row.scale, 1e-9);
        EXPECT_EQ(element->scaleBehavior(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.undo()->undoActionName(), L("TS_ADD_SLIDE_ELEMENT"));
    }

    // Two pictures and a text file: the pictures at once at the front, in one
    // step, selected; the text file skipped.
    QImage picture(400, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    const QString a = dir.filePath(QStringLiteral("a.png")), b = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(picture.save(a) && picture.save(b));
    const QString note = dir.filePath(QStringLiteral("note.txt"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    Canvas c;
    c.addShape(QRectF(0, 0, 10, 10));
    c.settle();
    // The result is true although one of the three files is skipped, and both pictures share a
    // single undo step.
    EXPECT_TRUE(c.view->addImagesFromContentsOfFiles({a, note, b}));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 3);
    EXPECT_EQ(c.view->selectionIndexes(), (TSIndexSet{0, 1}));
    // The 400 by 200 picture is centred at x = (1920 - 400) / 2 = 760 and y = (1080 - 200) / 2 =
    // 440.
    EXPECT_EQ(c.at(0)->bounds(), QRectF(760, 440, 400, 200)) << "smaller than the canvas: own size, centred";
    EXPECT_EQ(c.undo()->undoCount(), 1);
    EXPECT_EQ(c.undo()->undoActionName(), L("TS_ADD_SLIDE_ELEMENT"));
}

TEST(TSGraphicViewCommands, APastedPictureGoesThroughAPrivateFileIntoPasteBoardImages)
{
    QTemporaryDir repository;
    ASSERT_TRUE(repository.isValid());
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    ASSERT_TRUE(settings);
    // The repository path belongs to the shared settings, so it is kept here and put back at the
    // end; otherwise later tests would store media in a deleted temporary folder.
    const QString savedRepository = settings->mediaRepositoryPath();
    settings->setMediaRepositoryPath(repository.path());

    Canvas c;
    c.settle();
    // This is a path that anyone who knows the slide's UUID could work out; the pasted picture
    // must not leave a file there.
    const QString predictable = QDir::temp().filePath(c.slide->UUID() + QStringLiteral(".png"));
    QImage picture(64, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(picture);
    c.view->performEditAction(TSEditAction::Paste);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 1);
    auto image = std::dynamic_pointer_cast<TSImageElement>(c.at(0));
    ASSERT_TRUE(image);
    const QString stored = image->source().toLocalFile();
    EXPECT_EQ(QFileInfo(stored).absolutePath(), QDir(repository.path()).filePath(QStringLiteral("PasteBoardImages")));
    // Reading the size from the stored file shows that it is a real picture and not just an
    // existing name.
    EXPECT_EQ(QImageReader(stored).size(), QSize(64, 32));
    EXPECT_FALSE(QFile::exists(predictable)) << "nothing named after the slide in the shared folder";
    // Unlike a small picture added from a file, a pasted one is enlarged to fit. The ratios are
    // 1920 / 64 = 30 and 1080 / 32 = 33.75; the smaller one gives 1920 by 960, centred at y = 60.
    EXPECT_EQ(image->bounds(), QRectF(0, 60, 1920, 960));
    EXPECT_EQ(c.undo()->undoActionName(), L("TS_PASTE"));

    // The folder cannot be made (a file is in the way): the element keeps a
    // readable file and the operator is told.
    QFile blocker(QDir(repository.path()).filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The new path leads through a regular file, so no folder can be created there. The clipboard
    // still holds the green picture, and the next paste uses it again.
    settings->setMediaRepositoryPath(QDir(blocker.fileName()).filePath(QStringLiteral("inside")));
    c.view->paste();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 2);
    auto kept = std::dynamic_pointer_cast<TSImageElement>(c.at(0));
    ASSERT_TRUE(kept);
    const QString keptPath = kept->source().toLocalFile();
    EXPECT_EQ(QImageReader(keptPath).size(), QSize(64, 32)) << qPrintable(keptPath);
    // Masking with the two rights for others must leave nothing; the owner's own rights are not
    // checked here.
    EXPECT_EQ(QFileInfo(keptPath).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions())
        << "the kept file is private";
    // The paste returns while the alert is still open, so the alert can be found by its object
    // name among the window's children and closed here.
    auto* alert = c.view->window()->findChild<QMessageBox*>(QStringLiteral("pastedImageAlert"));
    ASSERT_NE(alert, nullptr);
    alert->close();
    QFile::remove(keptPath);
    settings->setMediaRepositoryPath(savedRepository);
}

// Only view type 0 takes the background; 2, 3 and 9 leave the slide as it was and post no update.
// The drag is still answered with a copy operation in all four cases, so the difference shows only
// when the drop is concluded.
TEST(TSGraphicViewCommands, AMediaCueDropSetsTheBackgroundExceptInTheEditorsOfPropsMasksAndTemplates)
{
    QTemporaryDir folder;
    QImage picture(320, 180, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::yellow);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("back.png"));
    ASSERT_TRUE(picture.save(path));
    auto cue = TSMediaCue::initWithFilePath(path);
    ASSERT_TRUE(cue);
    const QString type = TSMediaCue::pasteboardType();
    for (int viewType : {0, 2, 3, 9}) {
        Canvas c;
        // The value is captured by copy, because the provider is stored outside the loop body and
        // may outlive this pass.
        TSGraphicView::setMainViewTypeProvider([viewType] { return viewType; });
        auto* data = new QMimeData;
        data->setData(type, cue->pasteboardPropertyListForType(type).toString().toUtf8());
        int updates = 0;
        auto token = TSNotificationCenter::defaultCenter().addObserverForName(
            QStringLiteral("SlideNeedsUpdate"), nullptr, [&](const TSNotification&) { ++updates; });
        EXPECT_EQ(c.view->dragOperationForMimeData(data, QPointF(5, 5)), Qt::CopyAction);
        c.view->concludeDragOperation(data, QPointF(5, 5));
        if (viewType == 0) {
            ASSERT_TRUE(c.slide->backgroundMediaCue()) << viewType;
            // The slide gets a cue with its own UUID, so the dropped cue and the background remain
            // separate objects.
            EXPECT_NE(c.slide->backgroundMediaCue()->UUID(), cue->UUID()) << "a copy";
            EXPECT_EQ(updates, 1);
        } else {
            EXPECT_FALSE(c.slide->backgroundMediaCue()) << viewType;
            EXPECT_EQ(updates, 0);
        }
        delete data;
    }
}

// The shape covers 100 to 300 in both directions, so (150, 150) hits it and (1000, 800) does not.
// The dropped colour has an alpha of 60, but the fill ends at 255: only red, green and blue are
// taken over.
TEST(TSGraphicViewCommands, AColourDropFillsTheElementUnderItOpaque)
{
    Canvas c;
    auto shape = c.addShape(QRectF(100, 100, 200, 200), Qt::red);
    QMimeData colour;
    colour.setColorData(QColor(0, 255, 0, 60));
    EXPECT_EQ(c.view->dragOperationForMimeData(&colour, QPointF(1000, 800)), Qt::IgnoreAction)
        << "over empty canvas and without a picture";
    EXPECT_NE(c.view->dragOperationForMimeData(&colour, QPointF(150, 150)), Qt::IgnoreAction);
    EXPECT_TRUE(c.view->concludeDragOperation(&colour, QPointF(150, 150)));
    EXPECT_EQ(shape->fillColor(), QColor(0, 255, 0, 255));
}

TEST(TSGraphicViewRulers, AGuideDraggedFromTheTopRulerIsStoredOnlyWhenReleasedOnTheCanvas)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const QString markersKey = QStringLiteral("TSRulerMarkersUserDefaultKey");
    // A list left in the defaults would be loaded as soon as the rulers are shown, and the check
    // for no markers would fail.
    defaults.removeObjectForKey(markersKey);
    Canvas c;
    c.view->makeRulersVisible(true);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("TSLastRulersVisible")));
    QCoreApplication::processEvents();
    TSRulerView* top = c.scroll.horizontalRulerView();
    ASSERT_TRUE(top->isVisible());
    EXPECT_TRUE(c.view->verticalRulerMarkers().isEmpty()) << "no stored list, no markers";
    // Mouse events are sent to the ruler even when the pointer is over the canvas, as in a real
    // drag that began on it. A slide point is therefore mapped from the view to the scroll view's
    // window and from there into ruler coordinates; at a zoom of 1 slide and view units are the
    // same.
    auto toRuler = [&](const QPointF& slidePoint) {
        return top->mapFrom(c.scroll.window(), c.view->mapTo(c.scroll.window(), slidePoint.toPoint()));
    };

    // Released over the ruler: nothing.
    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, QPoint(300, 12));
    QTest::mouseMove(top, QPoint(320, 18));
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, QPoint(320, 18));
    // The press and release at y = 12 and y = 18 both lie within the ruler, so not even an empty
    // list is written.
    EXPECT_FALSE(defaults.objectForKey(markersKey).isValid());
    EXPECT_TRUE(c.view->newRulerMarkerLocation().isNull()) << "the guide is not drawn on";

    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, QPoint(300, 12));
    QTest::mouseMove(top, toRuler(QPointF(300, 150)));
    // During the drag the pending guide has only a y value; x stays 0 even though the pointer is
    // at 300.
    EXPECT_EQ(c.view->newRulerMarkerLocation(), QPointF(0, 150));
    // The release is at 300 while the last move was at 150; the place of the release is the one
    // that gets stored.
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, toRuler(QPointF(300, 300)));
    const QVariantList stored = defaults.arrayForKey(markersKey);
    ASSERT_EQ(stored.size(), 1);
    // Orientation 1 stands for a guide whose marker sits on the vertical ruler, although it was
    // dragged out of the top one.
    EXPECT_EQ(stored.first().toMap().value(QStringLiteral("TSRulerMarkerInfoOrientationKey")).toULongLong(), 1u);
    EXPECT_EQ(stored.first().toMap().value(QStringLiteral("TSRulerMarkerInfoLocationKey")).toDouble(), 300.0);
    ASSERT_EQ(c.view->verticalRulerMarkers().size(), 1);
    EXPECT_EQ(c.view->verticalRulerMarkers().first()->markerLocation(), 300.0);

    // The guideline is drawn across the slide at y 300.
    const QImage grab = c.view->grab().toImage();
    // The pixel at x = 900 is far from the start of the drag, so its colour shows that the line
    // runs across the slide.
    EXPECT_EQ(grab.pixelColor(900, 300), QColor::fromRgbF(0.4f, 0.8f, 1.0f, 1.0f));

    // Hiding keeps the stored list; another canvas showing its rulers gets it back.
    c.view->makeRulersVisible(false);
    EXPECT_EQ(defaults.arrayForKey(markersKey).size(), 1);
    Canvas d;
    d.view->makeRulersVisible(true);
    ASSERT_EQ(d.view->verticalRulerMarkers().size(), 1);
    EXPECT_EQ(d.view->verticalRulerMarkers().first()->markerLocation(), 300.0);
    defaults.removeObjectForKey(markersKey);
    defaults.removeObjectForKey(QStringLiteral("TSLastRulersVisible"));
}

TEST(TSGraphicViewEditing, ADoubleClickEditsTheTextInPlaceAtTheZoomAndSelectsTheWord)
{
    // The stored choice has to be hidden before editing starts, since stopEditing() goes back to
    // this value.
    TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("TSLastRulersVisible"));
    Canvas c(2.0);
    auto text = std::make_shared<TSTextElement>();
    text->setBounds(QRectF(100, 100, 800, 200));
    text->replaceTextContentsWithAttributedString(TSAttributedString(QStringLiteral("Home Guest"), {}));
    c.slide->addElement(text);
    // The slide point (110, 120) is multiplied by the zoom of 2 because the event uses widget
    // pixels. It lies inside the text bounds, near the start of the first word.
    QTest::mouseDClick(c.view, Qt::LeftButton, Qt::NoModifier, QPoint(2 * 110, 2 * 120));
    ASSERT_EQ(c.view->editingGraphic(), text);
    auto* editing = dynamic_cast<TSColorwellFriendlyTextView*>(c.view->editingView());
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(editing->parentWidget(), c.view);
    // The editing view's frame is in slide units and its geometry in widget pixels, so the two
    // differ by the zoom factor.
    EXPECT_EQ(editing->geometry().topLeft(), (editing->frame().topLeft() * 2).toPoint()) << "placed at the zoom";
    EXPECT_EQ(c.view->selectionIndexes(), TSIndexSet(0));
    ASSERT_EQ(editing->selectedRanges().size(), 1);
    // The range holds a start and a length: 0 and 4 cover "Home" without the space after it.
    EXPECT_EQ(editing->selectedRanges().first(), (TSTextRange{0, 4})) << "the word under the click";

    // A new zoom moves the editing view with the canvas.
    c.scroll.setMagnification(0.5);
    const QRectF frame = editing->frame();
    // toAlignedRect() rounds outwards to whole pixels, so the widget is not smaller than the
    // scaled frame.
    EXPECT_EQ(editing->geometry(),
              QRectF(frame.x() * 0.5, frame.y() * 0.5, frame.width() * 0.5, frame.height() * 0.5).toAlignedRect());

    // The text editor shows the rulers; ending the editing puts them back as
    // stored (hidden).
    c.scroll.setRulersVisible(true);
    c.view->stopEditing();
    EXPECT_EQ(c.view->editingGraphic(), nullptr);
    EXPECT_FALSE(c.scroll.rulersVisible());
    EXPECT_EQ(text->text(), QStringLiteral("Home Guest"));
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSLastRulersVisible"));
}

TEST(TSGraphicViewCommands, MenuItemsAreEnabledByTheSelection)
{
    Canvas c;
    c.addShape(QRectF(0, 0, 50, 50));   // 2
    c.addShape(QRectF(0, 0, 50, 80));   // 1
    c.addShape(QRectF(0, 0, 100, 100)); // 0: square, no natural size
    struct Row {
        const char* item;
        TSIndexSet selection;
        bool enabled;
    };
    // A stacking command is enabled when at least one selected element can still move: {0, 2} can
    // go backward because the front element has room, while {0, 1} is already on top. Alignment
    // needs two elements. Natural size needs one that is not square, so adding the 50 by 80 shape
    // to the square enables it. An unknown item stays enabled.
    const Row rows[] = {
        {"copy", {}, false},
        {"delete", {1}, true},
        {"bringForward", {0, 1}, false},
        {"bringToFront", {1}, true},
        {"sendToBack", {2}, false},
        {"sendBackward", {0, 2}, true},
        {"alignLeftEdges", {1}, false},
        {"makeSameWidth", {0, 1}, true},
        {"makeNaturalSize", {0}, false},
        {"makeNaturalSize", {0, 1}, true},
        {"somethingElse", {}, true},
    };
    for (const Row& row : rows) {
        c.view->changeSelectionIndexes(row.selection);
        QAction item;
        // The view recognises a menu item by its object name, so the visible text can be
        // translated or changed freely.
        item.setObjectName(QString::fromLatin1(row.item));
        EXPECT_EQ(c.view->validateMenuItem(&item), row.enabled) << row.item;
    }
    QAction rulers;
    rulers.setObjectName(QStringLiteral("showOrHideRulers"));
    EXPECT_TRUE(c.view->validateMenuItem(&rulers));
    EXPECT_EQ(rulers.text(), L("TS_SHOW_RULER"));
    c.view->makeRulersVisible(true);
    // Called for its side effect: validation also sets the item's title to match the present state
    // of the rulers.
    c.view->validateMenuItem(&rulers);
    EXPECT_EQ(rulers.text(), L("TS_HIDE_RULER"));
    c.view->makeRulersVisible(false);
    TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TSLastRulersVisible"));
}

TEST(TSGraphicViewCommands, AVideoThatCannotBeReadIsNotAddedAndTheOperatorIsTold)
{
    QTemporaryDir folder;
    const QString broken = QDir(folder.path()).filePath(QStringLiteral("broken.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .mp4 but the content is 4096 equal bytes, so the failure comes from reading
    // the file and not from its extension.
    file.write(QByteArray(4096, 'x'));
    file.close();
    Canvas c;
    // False here means that no picture was added; whether the video can be read is found out
    // later, which is why the alert is waited for.
    EXPECT_FALSE(c.view->addImagesFromContentsOfFiles({broken})) << "no picture among them";
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        alert = c.view->window()->findChild<QMessageBox*>(QStringLiteral("unreadableVideoAlert"));
        return alert != nullptr;
    }, 10000));
    EXPECT_TRUE(alert->text().contains(QStringLiteral("broken.mp4")));
    alert->close();
    EXPECT_TRUE(c.slide->displayElements().isEmpty());
}

TEST(TSGraphicViewCommands, MediaRecordsDropTheirPathsAsFiles)
{
    QTemporaryDir folder;
    QImage picture(3840, 1080, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(picture.save(path));
    Canvas c;
    QMimeData data;
    // The data is a property list with an array of records. The second record has no path and must
    // be passed over without stopping the first from being added.
    data.setData(QStringLiteral("imedia.metadata"),
                 TSPropertyList::dataWithPropertyList(QVariantList{QVariantMap{{QStringLiteral("path"), path}},
                                                                    QVariantMap{{QStringLiteral("name"), 1}}}));
    EXPECT_TRUE(c.view->concludeDragOperation(&data, QPointF(5, 5)));
    QCoreApplication::processEvents();
    ASSERT_EQ(c.slide->displayElements().size(), 1);
    // The scale is 1920 / 3840 = 0.5, which makes the height 540 and y = (1080 - 540) / 2 = 270.
    EXPECT_EQ(c.at(0)->bounds(), QRectF(0, 270, 1920, 540)) << "wider than the canvas: fitted";
}

TEST(TSGraphicViewRulers, AMarkerDraggedOffItsRulerIsForgotten)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const QString markersKey = QStringLiteral("TSRulerMarkersUserDefaultKey");
    // Two stored entries, one for each orientation; the second has text where a number belongs, so
    // only the marker at 200 may appear.
    defaults.setObject(QVariantList{QVariantMap{{QStringLiteral("TSRulerMarkerInfoOrientationKey"), 1},
                                                {QStringLiteral("TSRulerMarkerInfoLocationKey"), 200.0}},
                                    QVariantMap{{QStringLiteral("TSRulerMarkerInfoOrientationKey"), 0},
                                                {QStringLiteral("TSRulerMarkerInfoLocationKey"), QStringLiteral("nonsense")}}},
                       markersKey);
    Canvas c;
    c.view->makeRulersVisible(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.view->horizontalRulerMarkers().isEmpty()) << "a damaged entry is skipped";
    ASSERT_EQ(c.view->verticalRulerMarkers().size(), 1);
    TSRulerView* left = c.scroll.verticalRulerView();
    // Converts a slide position into a place along the ruler widget, so that the press hits the
    // marker itself.
    const double along = left->positionForLocation(200);
    const QPoint onMarker(TSRulerView::ruleThickness() - 4, int(along));

    // Moved along the ruler: stored at its new place.
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, onMarker);
    QTest::mouseMove(left, onMarker + QPoint(0, 50));
    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, onMarker + QPoint(0, 50));
    // Moving the marker by 50 pixels at a zoom of 1 takes it from 200 to 250. The list is written
    // anew from the markers in use, so the damaged entry is gone as well.
    ASSERT_EQ(defaults.arrayForKey(markersKey).size(), 1);
    EXPECT_EQ(defaults.arrayForKey(markersKey).first().toMap().value(QStringLiteral("TSRulerMarkerInfoLocationKey")).toDouble(),
              250.0);

    // Dragged off: the marker, its guideline and its entry go.
    const QPoint moved(onMarker.x(), int(left->positionForLocation(250)));
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, moved);
    // An x of -40 is outside the ruler's left edge; the release there removes the marker instead
    // of moving it.
    QTest::mouseMove(left, QPoint(-40, moved.y()));
    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, QPoint(-40, moved.y()));
    EXPECT_TRUE(c.view->verticalRulerMarkers().isEmpty());
    EXPECT_TRUE(defaults.arrayForKey(markersKey).isEmpty());
    EXPECT_TRUE(c.view->newRulerMarkerLocation().isNull());
    const QImage grab = c.view->grab().toImage();
    // The colour is checked at the marker's last place, y = 250, to show that the canvas was
    // redrawn without the line.
    EXPECT_NE(grab.pixelColor(900, 250), QColor::fromRgbF(0.4f, 0.8f, 1.0f, 1.0f)) << "no guideline left";
    defaults.removeObjectForKey(markersKey);
    defaults.removeObjectForKey(QStringLiteral("TSLastRulersVisible"));
}

TEST(TSGraphicViewRulers, ANewDocumentShowsTheRulersAsLastChosen)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("TSLastRulersVisible");
    // With no stored value the rulers have to stay hidden, which is the first case checked.
    defaults.removeObjectForKey(key);
    Canvas c;
    c.view->prepareToDisplayNewDocument();
    EXPECT_FALSE(c.scroll.rulersVisible()) << "rulers start hidden";
    defaults.setBool(true, key);
    c.view->prepareToDisplayNewDocument();
    EXPECT_TRUE(c.scroll.rulersVisible());
    // Showing the rulers must also set them up: the unit is pixels and the view is the client they
    // measure.
    EXPECT_EQ(c.scroll.horizontalRulerView()->measurementUnits(), QStringLiteral("Pixels"));
    EXPECT_EQ(c.scroll.verticalRulerView()->client(), c.view);
    defaults.setBool(false, key);
    c.view->prepareToDisplayNewDocument();
    EXPECT_FALSE(c.scroll.rulersVisible());

    // The canvas's context menu toggles them, titled by their state.
    QMenu* menu = c.view->contextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* item = menu->findChild<QAction*>(QStringLiteral("showOrHideRulers"));
    ASSERT_NE(item, nullptr);
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(100, 100), c.view->mapToGlobal(QPoint(100, 100)));
    // The title is brought up to date when the menu opens, so the event is sent again after the
    // toggle before the new title is read.
    QCoreApplication::sendEvent(c.view, &open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(item->text(), L("TS_SHOW_RULER"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    menu->hide();
    EXPECT_TRUE(c.scroll.rulersVisible());
    // The menu item changes both the visible rulers and the stored choice, so the next document
    // opens in the same state.
    EXPECT_TRUE(defaults.boolForKey(key));
    QCoreApplication::sendEvent(c.view, &open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(item->text(), L("TS_HIDE_RULER"));
    item->trigger();
    menu->hide();
    EXPECT_FALSE(c.scroll.rulersVisible());
    defaults.removeObjectForKey(key);
}

// Indexes name elements only until the list changes: the canvas (and the
// inspector's list with it) keeps the elements it selected.
TEST(TSGraphicViewCommands, TheSelectionKeepsItsElementsWhenTheListChanges)
{
    using List = TSDisplaySlide::ElementList;
    // Each change starts from a list with b and d selected. Inserting at index 2 gives a, b, new,
    // c, d, so the indexes become {1, 4} for the same two elements. Replacing d leaves only b
    // selected, as the newcomer does not inherit the selection. Reversing gives d, c, b, a, hence
    // the expected order 3, 1.
    struct Row {
        const char* name;
        std::function<void(TSDisplaySlide&, const List&)> change; // the list is a, b, c, d
        std::vector<int> selectedAfter;                          // of a, b, c, d (0 to 3), in list order
    } rows[] = {
        {"one inserted in front", [](TSDisplaySlide& s, const List&) { s.addElement(std::make_shared<TSShapeElement>()); }, {1, 3}},
        {"one inserted between", [](TSDisplaySlide& s, const List&) {
             s.insertDisplayElements({std::make_shared<TSShapeElement>()}, TSIndexSet(2));
         }, {1, 3}},
        {"an unselected one removed", [](TSDisplaySlide& s, const List& e) { s.removeDisplayElementsInArray({e[0]}); }, {1, 3}},
        {"a selected one removed", [](TSDisplaySlide& s, const List& e) { s.removeDisplayElementsInArray({e[1]}); }, {3}},
        {"a selected one replaced", [](TSDisplaySlide& s, const List&) {
             s.replaceObjectInDisplayElementsAtIndex(3, std::make_shared<TSShapeElement>());
         }, {1}},
        {"the list reversed", [](TSDisplaySlide& s, const List& e) { s.setDisplayElements({e[3], e[2], e[1], e[0]}); }, {3, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSGraphicViewTestCanvas canvas;
        for (int i = 0; i < 4; ++i)
            canvas.addShape(QRectF(100 + 200 * i, 100, 100, 100));
        // The elements are kept from before the change, so the numbers in selectedAfter still
        // refer to a, b, c and d once their positions have shifted.
        const List elements = canvas.slide->displayElements();
        canvas.settle();
        canvas.view->changeSelectionIndexes(TSIndexSet{1, 3});
        row.change(*canvas.slide, elements);
        List expected;
        for (int i : row.selectedAfter)
            expected.append(elements[i]);
        List selected;
        // The indexes are turned back into elements and compared as objects; comparing bare
        // numbers would miss a selection that slid onto a neighbour.
        for (qsizetype index : canvas.view->selectionIndexes())
            selected.append(canvas.slide->displayElements().value(index));
        EXPECT_EQ(selected, expected);
        // The array controller has to follow every change too, or the list and the canvas would
        // show different selections.
        EXPECT_EQ(canvas.array.selectionIndexes(), canvas.view->selectionIndexes());
    }
}
