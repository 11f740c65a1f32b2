// The cue sheet as the operator reaches it: the left pane of the main window
// below the preview, filled by a drop of a folder, aimed at a zone through
// its row menu, fired with the row's button, kept in the sport's playlist
// file across a restart, edited with Delete and Edit > Undo; File > New
// Document adds a row that opens the document in the slide editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "SportsSettingsDialogs.h"
#include "TSAppTestSupport.h"
#include "TSBasketballWindowSupport.h"
#include "TSDocumentCue.h"
#include "TSEditorController.h"
#include "TSAudioCue.h"
#include "TSCanvasViewController.h"
#include "TSCueInspectorController.h"
#include "TSCueSheetController.h"
#include "TSDocumentSizeControllers.h"
#include "TSDisplaySlide.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSNoZoneAlert.h"
#include "TSPlaylistDocument.h"
#include "TSPresentationDocument.h"
#include "TSPropCue.h"
#include "OverlayWindowController.h"
#include "TSRendererHelper.h"
#include "TSRowViews.h"
#include "TSSlideGrouping.h"
#include "TSTableView.h"
#include "TSTestSupport.h"
#include "TSTextElement.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivDocumentController.h"
#include "TivWindow.h"
#include "TSWalkSupport.h"

namespace {

// Adds up the three channel differences, which leaves room for scaling and blending. Against red,
// (240, 20, 10) gives 15 + 20 + 10 = 45 and passes; black gives 255 and fails.
bool nearColour(const QColor& c, const QColor& want)
{
    return std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 90;
}

// Qt takes a plain function pointer as its message handler, which cannot capture anything, so the
// messages go to a global list.
QStringList gMessages;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { gMessages.append(message); }

// Needs ffmpeg on the search path. -nostdin keeps it from waiting for keys and -y from asking
// before it overwrites. A program that cannot start, runs for over a minute or exits with an error
// gives false.
bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                                        QStringLiteral("-y")} + arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// The helpers act on the sheet through the events a user would cause, so the tests cover the views
// as well as the controller behind them.
class TSCueSheetTest : public TSWalkTest {
protected:
    // The ASSERT macros need a function returning void, and a failed one leaves just that
    // function. A test that cannot go on after a failed helper has to ask HasFatalFailure()
    // itself.
    static void openBasketball(TSAppDelegate& delegate)
    {
        ASSERT_TRUE(delegate.applicationWillFinishLaunching());
        // A restart goes straight to the last sport.
        if (delegate.sportSelectorWindow() && !delegate.sportViewController()) {
            auto* basketball = delegate.sportSelectorWindow()->findChild<QPushButton*>(QStringLiteral("BasketballButton"));
            ASSERT_TRUE(basketball);
            basketball->click();
        }
        ASSERT_TRUE(delegate.sportViewController());
        delegate.window()->show();
        delegate.window()->activateWindow();
        TSTestSupport::processEventsFor(20);
    }

    // Class names in row order, so that one comparison checks the number, the type and the order
    // of the rows.
    static QStringList kinds(TSCueSheetController* sheet)
    {
        QStringList result;
        for (int row = 0; row < sheet->numberOfRows(); ++row)
            result.append(sheet->cueAtRow(row)->className());
        return result;
    }

    // Hovers the row, as the mouse does, and clicks the ▶ it shows.
    static void fireRow(TSTableView* table, int row)
    {
        auto* rowView = qobject_cast<TSCueSheetTableCellView*>(table->indexWidget(table->model()->index(row, 0)));
        ASSERT_TRUE(rowView);
        // The enter event is sent by hand, as the real pointer does not move in a test; without it
        // the button stays hidden and cannot be clicked.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(rowView, &enter);
        ASSERT_FALSE(rowView->fireCueButton()->isHidden());
        QTest::mouseClick(rowView->fireCueButton(), Qt::LeftButton);
    }

    static void drop(TSTableView* table, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        // Four pixels above the lower end of the viewport, which is below the last row while the
        // list is short, so the dropped items are added at the end.
        const QPointF at(table->viewport()->width() / 2.0, table->viewport()->height() - 4.0);
        // A drag is delivered as enter, move and drop, and item views take all three on their
        // viewport. The QMimeData stays on the stack because the events are handled before this
        // function returns.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
        // A window system delivers no drop where the last move was refused, so the helper stops
        // here in that case.
        ASSERT_TRUE(move.isAccepted());
        QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &dropEvent);
    }

    // The name a row shows.
    static QString rowName(TSTableView* table, int row)
    {
        // A row without a cell widget or without the label gives an empty name, so the caller's
        // comparison fails in place of a crash.
        QWidget* cell = table->indexWidget(table->model()->index(row, 0));
        auto* name = cell ? cell->findChild<QLabel*>(QStringLiteral("cueName")) : nullptr;
        return name ? name->text() : QString();
    }

    // A double click where the row's name is drawn.
    static void doubleClickRow(TSTableView* table, int row)
    {
        // Scrolls first, because visualRect() is relative to the viewport and a row out of sight
        // would be clicked outside it.
        table->scrollTo(table->model()->index(row, 0));
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        const QPoint at(cell.left() + 12, cell.center().y());
        // As the window system sends one: a click, then a press that is also a double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        TSTestSupport::processEventsFor(20);
    }
};

} // namespace

// Runs the application three times in one test. The end of a block destroys the delegate and
// stands for quitting; the next delegate is the restart. What carries over is on disk: the
// playlist file, the media folder and, from the second run on, the document library.
TEST_F(TSCueSheetTest, DropAimFireRestartDeleteAndUndo)
{
    // Declared outside the blocks because the cues refer to files in this folder, which must still
    // exist after the restarts.
    QTemporaryDir media;
    const QString folder = media.filePath(QStringLiteral("drop"));
    QDir().mkpath(folder);
    QImage red(64, 36, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QDir(folder).filePath(QStringLiteral("red.png"))));
    // The clips are made on the spot from ffmpeg's built-in sources, half a second each, so the
    // test needs no media files of its own.
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=blue:s=64x36:d=0.5"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QDir(folder).filePath(QStringLiteral("clip.mp4"))}));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=0.5"),
                        QDir(folder).filePath(QStringLiteral("tone.wav"))}));
    // A file of no supported kind, so that the dropped folder holds something the sheet has to
    // pass over.
    QFile notes(QDir(folder).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not media");
    notes.close();

    QString path;
    {
        TSAppDelegate delegate(&dialogs);
        openBasketball(delegate);
        TSCueSheetController* sheet = delegate.cueSheetController();
        ASSERT_TRUE(sheet);
        // Below the preview, in the left pane of the main window.
        QWidget* pane = delegate.window()->findChild<QWidget*>(QStringLiteral("libraryContentSuperView"));
        ASSERT_TRUE(pane);
        EXPECT_TRUE(pane->isAncestorOf(sheet));
        EXPECT_TRUE(sheet->isVisible());
        path = sheet->dataPath();
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("BasketballPlaylist.tiv6pl"));
        // The file exists before anything was added, so the sheet creates it when the sport opens
        // and not at the first edit.
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(sheet->numberOfRows(), 0);
        EXPECT_EQ(sheet->tableView()->model()->rowCount(), 0);

        gMessages.clear();
        // The handler is swapped just for the drop, which is handled before the call returns, so
        // the message is already in the list when the old handler comes back.
        QtMessageHandler previous = qInstallMessageHandler(collect);
        drop(sheet->tableView(), {QUrl::fromLocalFile(folder)});
        qInstallMessageHandler(previous);
        // The files arrive in name order: clip.mp4, red.png, tone.wav, with notes.txt left out.
        // The red picture is therefore row 1, which the steps below rely on.
        EXPECT_EQ(kinds(sheet), (QStringList{QStringLiteral("TSMediaCue"), QStringLiteral("TSMediaCue"), QStringLiteral("TSAudioCue")}));
        EXPECT_EQ(sheet->tableView()->model()->rowCount(), 3);
        EXPECT_TRUE(gMessages.contains(QStringLiteral("ignoring unsupported dragged file path: ") + QDir(folder).filePath(QStringLiteral("notes.txt"))))
            << gMessages.join(QLatin1Char('\n')).toStdString();
        auto redCue = std::dynamic_pointer_cast<TSMediaCue>(sheet->cueAtRow(1));
        ASSERT_TRUE(redCue);
        EXPECT_EQ(redCue->element()->source().toLocalFile(), QDir(folder).filePath(QStringLiteral("red.png")));

        // A zone over the left half of the output, as the zone editor makes one.
        TSRendererHelper::instance()->renderFrame();
        const QSize output = TSRendererHelper::instance()->frameImage().size();
        ASSERT_FALSE(output.isEmpty());
        {
            TSZoneController& zoneController = TSZoneController::sharedController();
            std::shared_ptr<TSZoneElement> left = zoneController.zoneWithRect(QRectF(0, 0, output.width() / 2, output.height()));
            left->setDisplayName(QStringLiteral("Left"));
            // The zone's own fill is a dark green that differs from red by 255 + 120 = 375, far
            // over the limit of nearColour, so a red pixel must come from the picture and not from
            // the zone.
            left->setFillColor(QColor(0, 120, 0));
            zoneController.insertZones({left}, TSIndexSet(0));
        }
        // Aim the red row at a zone through the row menu.
        TSTableView* table = sheet->tableView();
        // The menu acts on the selection, so the row is selected by a click before the menu is
        // requested.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
        ASSERT_EQ(table->selectedRowIndexes(), QList<int>{1});
        std::unique_ptr<QMenu> menu(table->contextualMenu());
        ASSERT_TRUE(menu);
        QStringList titles;
        for (QAction* action : menu->actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // Separators count as entries here; the titles are joined in the message so that a failure
        // shows what the menu held.
        ASSERT_EQ(titles.size(), 4) << titles.join(QLatin1Char(',')).toStdString();
        // The first item opens the cue inspector on the selected cue.
        QAction* inspectorItem = menu->actions().at(0);
        ASSERT_TRUE(inspectorItem->isEnabled());
        inspectorItem->trigger();
        TSCueInspectorController* inspector = TSCueInspectorController::existingInspectorController();
        ASSERT_TRUE(inspector);
        EXPECT_TRUE(inspector->inspectorWindow()->isVisible());
        EXPECT_EQ(inspector->observingCue(), redCue);
        inspector->prepareToQuit();
        QMenu* zones = menu->findChild<QMenu*>(QStringLiteral("cueSheetZoneMenu"));
        ASSERT_TRUE(zones);
        auto& zoneList = TSZoneController::sharedController().zones();
        ASSERT_FALSE(zoneList.isEmpty());
        // One entry per zone, in the order of the zone list, which is why entry 0 and the first
        // zone belong together below.
        ASSERT_EQ(zones->actions().size(), zoneList.size());
        std::shared_ptr<TSZoneElement> zone = zoneList.first();
        zones->actions().at(0)->trigger();
        EXPECT_EQ(redCue->targetZoneUUID(), zone->UUID());
        QWidget* cell = table->indexWidget(table->model()->index(1, 0));
        ASSERT_TRUE(cell);
        auto* zoneLabel = cell->findChild<QLabel*>(QStringLiteral("zoneLabel"));
        ASSERT_TRUE(zoneLabel);
        // A zone without a name is shown as a question mark; this one was named above, so its name
        // is expected.
        EXPECT_EQ(zoneLabel->text(), zone->displayName().isEmpty() ? QStringLiteral("?") : zone->displayName());

        // Hover the row and click its fire button: the zone shows red.
        auto* rowView = qobject_cast<TSCueSheetTableCellView*>(cell);
        ASSERT_TRUE(rowView);
        // Checked before the pointer enters as well as after, as a button that was visible all
        // along would pass the second check alone.
        EXPECT_TRUE(rowView->fireCueButton()->isHidden());
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(rowView, &enter);
        ASSERT_FALSE(rowView->fireCueButton()->isHidden());
        QTest::mouseClick(rowView->fireCueButton(), Qt::LeftButton);
        // The render bridge has the red still as its background, in the zone's engine zone.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] {
            TSTestSupport::processEventsFor(20);
            // Compares the cue object itself, so another cue showing the same file would not do.
            return TSRendererHelper::instance()->currentBackgroundCue() == redCue;
        }, 10000));
        // The output shows the red still inside the zone (the output's left
        // half), once the cue's transition has run; the right half is not red.
        QColor inside, outside;
        QImage frame;
        // Renders and samples again until the transition has brought the picture in. The points
        // are the middles of the two halves: for an output of 1920 by 1080 they are 480, 540 and
        // 1440, 540.
        const bool shown = TSTestSupport::waitUntil([&] {
            TSTestSupport::processEventsFor(20);
            TSRendererHelper::instance()->renderFrame();
            frame = TSRendererHelper::instance()->frameImage();
            // No image yet means another try, not a failure; reading pixels from a null image
            // gives nothing useful.
            if (frame.isNull())
                return false;
            inside = frame.pixelColor(frame.width() / 4, frame.height() / 2);
            outside = frame.pixelColor(frame.width() * 3 / 4, frame.height() / 2);
            return nearColour(inside, Qt::red);
        }, 20000);
        frame.save(QDir::temp().filePath(QStringLiteral("ts-cue-sheet-frame.png")));
        EXPECT_TRUE(shown) << inside.name().toStdString();
        // Without the zone's limits the picture could cover the whole output and the check on the
        // left half would still pass.
        EXPECT_FALSE(nearColour(outside, Qt::red)) << outside.name().toStdString();
        delegate.window()->grab().save(QDir::temp().filePath(QStringLiteral("ts-cue-sheet-window.png")));

        // The edits reach the file by autosave.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] {
            TSTestSupport::processEventsFor(50);
            return readAll(path).count("<TSMediaCue") == 2 && readAll(path).contains(zone->UUID().toUtf8());
        }, 10000));
    }

    // The folder and the path of the new document are declared out here because the third run
    // opens the same file again.
    QTemporaryDir library;
    QString song;
    {
        // Restart: the three rows are back, and Delete with Edit > Undo works on all three at once.
        TSAppDelegate delegate(&dialogs);
        openBasketball(delegate);
        TSCueSheetController* sheet = delegate.cueSheetController();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(kinds(sheet), (QStringList{QStringLiteral("TSMediaCue"), QStringLiteral("TSMediaCue"), QStringLiteral("TSAudioCue")}));
        TSTableView* table = sheet->tableView();
        table->setFocus();
        table->selectAll();
        ASSERT_EQ(table->selectedRowIndexes().size(), 3);
        QTest::keyClick(table, Qt::Key_Delete);
        ASSERT_EQ(sheet->numberOfRows(), 0);
        QAction* undo = menuBarAction(delegate, QStringLiteral("undo"));
        ASSERT_TRUE(undo);
        // The table gets the focus again so that the menu's Undo meets the cue sheet as the
        // focused view.
        table->setFocus();
        undo->trigger();
        // One Undo brings back all three rows in their old order, so deleting several rows is a
        // single step.
        EXPECT_EQ(kinds(sheet), (QStringList{QStringLiteral("TSMediaCue"), QStringLiteral("TSMediaCue"), QStringLiteral("TSAudioCue")}));
        TSTestSupport::processEventsFor(20);
        EXPECT_EQ(table->model()->rowCount(), 3);

        // File > New Document...: the sheet, a name, OK.
        TSAppDelegate::generalSettings()->setSelectedLibraryPath(library.path());
        QAction* newDocument = menuBarAction(delegate, QStringLiteral("newDocument"));
        ASSERT_TRUE(newDocument);
        // The new document goes below the selected row.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
        ASSERT_EQ(table->selectedRowIndexes(), QList<int>{0});
        EXPECT_EQ(newDocument->shortcut(), QKeySequence(QKeySequence::New));
        ASSERT_TRUE(newDocument->isEnabled());
        QStringList posted;
        // Collects the files announced as new documents. The list must stay empty after Cancel and
        // hold exactly one path after the document was created.
        TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
            TSNewScoreboardDocumentDidOpen, nullptr, [&](const TSNotification& n) {
                posted.append(n.userInfo.value(QStringLiteral("URL")).toUrl().toLocalFile());
            });
        // The dialog is looked up by its object name among the window's children after the events
        // have run; the lookup gives null if it did not open. Triggering the action returns at
        // once, so the test can go on to use the dialog.
        auto openSheet = [&] {
            newDocument->trigger();
            TSTestSupport::processEventsFor(20);
            return delegate.window()->findChild<TSTivNewFileViewController*>(QStringLiteral("TSNewFile"));
        };
        // Cancel makes and posts nothing.
        TSTivNewFileViewController* sheetDialog = openSheet();
        ASSERT_TRUE(sheetDialog);
        EXPECT_TRUE(sheetDialog->isVisible());
        auto* cancel = sheetDialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        TSTestSupport::processEventsFor(20);
        EXPECT_TRUE(posted.isEmpty());
        EXPECT_TRUE(QDir(library.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(sheet->numberOfRows(), 3) << "no row";
        sheetDialog = openSheet();
        ASSERT_TRUE(sheetDialog);
        // Whatever the field already holds is selected, so the typed text replaces it instead of
        // being added to it.
        sheetDialog->newNameField()->selectAll();
        QTest::keyClicks(sheetDialog->newNameField(), QStringLiteral("Song"));
        auto* create = sheetDialog->findChild<QPushButton*>(QStringLiteral("createButton"));
        ASSERT_TRUE(create);
        QTest::mouseClick(create, Qt::LeftButton);
        TSTestSupport::processEventsFor(20);
        song = QDir(library.path()).filePath(QStringLiteral("Song.tiv6"));
        ASSERT_EQ(posted, QStringList{song});
        auto made = std::dynamic_pointer_cast<TSPresentationDocument>(
            TivDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(song, TSPresentationDocumentType));
        ASSERT_TRUE(made);
        ASSERT_EQ(made->allSlides().size(), 1);
        QStringList texts;
        for (const auto& element : made->allSlides().first()->displayElements())
            if (auto textElement = std::dynamic_pointer_cast<TSTextElement>(element))
                texts.append(textElement->text());
        // An empty list would make the loop below pass without checking anything.
        EXPECT_FALSE(texts.isEmpty());
        for (const QString& line : texts)
            EXPECT_EQ(line, QStringLiteral("Double-click to edit"));
        // It opens at once in the slide editor, from its file in the library.
        TSEditorController* editor = delegate.editorController();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->editingDocumentCue());
        EXPECT_EQ(editor->editingDocumentCue()->filePath(), song);
        ASSERT_TRUE(editor->editingDocumentCue()->document());
        EXPECT_EQ(editor->editingDocumentCue()->document()->allSlides().size(), 1);
        EXPECT_TRUE(editor->backgroundView()->isVisible());
        // The editor takes the place of the main content and does not open a window of its own.
        EXPECT_EQ(editor->backgroundView()->parentWidget(), delegate.mainContentSuperView());

        // The cue sheet lists it by name below the selected row, selected.
        ASSERT_EQ(kinds(sheet), (QStringList{QStringLiteral("TSMediaCue"), QStringLiteral("TSDocumentCue"), QStringLiteral("TSMediaCue"),
                                             QStringLiteral("TSAudioCue")}));
        EXPECT_EQ(table->selectedRowIndexes(), QList<int>{1});
        EXPECT_EQ(rowName(table, 1), QStringLiteral("Song"));
        // The editor and the sheet share one cue object, not two cues with the same path.
        EXPECT_EQ(editor->editingDocumentCue(), sheet->cueAtRow(1));

        // Window > Editor leaves it; Edit > Undo takes the row away, Redo brings it back.
        QAction* leave = menuBarAction(delegate, QStringLiteral("toggleEditor"));
        ASSERT_TRUE(leave);
        leave->trigger();
        TSTestSupport::processEventsFor(20);
        // Leaving the editor lets go of the cue as well as hiding the view, so a later double
        // click has to open it anew.
        EXPECT_FALSE(editor->editingDocumentCue());
        EXPECT_FALSE(editor->backgroundView()->isVisible());
        table->setFocus();
        // One Undo takes away just the new row, from four back to three; Redo puts it back in row
        // 1 and not at the end.
        undo->trigger();
        EXPECT_EQ(sheet->numberOfRows(), 3);
        QAction* redo = menuBarAction(delegate, QStringLiteral("redo"));
        ASSERT_TRUE(redo);
        table->setFocus();
        redo->trigger();
        TSTestSupport::processEventsFor(20);
        ASSERT_EQ(sheet->numberOfRows(), 4);
        EXPECT_EQ(rowName(table, 1), QStringLiteral("Song"));

        // A double click on its row opens it in the editor again.
        doubleClickRow(table, 1);
        ASSERT_TRUE(editor->editingDocumentCue());
        EXPECT_EQ(editor->editingDocumentCue()->filePath(), song);
        ASSERT_TRUE(editor->editedDocument());
        EXPECT_EQ(editor->editedDocument()->fileURL(), song);
        EXPECT_TRUE(editor->backgroundView()->isVisible());
        leave->trigger();
        TSTestSupport::processEventsFor(20);
        // The third run depends on the saved file, so the block does not end before the document
        // cue is in it. A count of one also shows that Undo and Redo left no second entry behind.
        EXPECT_TRUE(TSTestSupport::waitUntil([&] {
            TSTestSupport::processEventsFor(50);
            return readAll(path).count("<TSDocumentCue") == 1;
        }, 10000));
    }

    // Restart, with no document open: the row is read back from the cue
    // sheet's file and opens its document from the library.
    TivDocumentController& documents = TivDocumentController::sharedDocumentController();
    // The controller is shared and outlives the delegates, so the document may still be open from
    // the second run. Closing it makes the row load the file and not pick up the copy in memory.
    if (const std::shared_ptr<TSDocument> open = documents.documentForURL(song))
        documents.removeDocument(open);
    TSAppDelegate delegate(&dialogs);
    openBasketball(delegate);
    TSCueSheetController* sheet = delegate.cueSheetController();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->numberOfRows(), 4);
    TSTableView* table = sheet->tableView();
    EXPECT_EQ(rowName(table, 1), QStringLiteral("Song"));
    doubleClickRow(table, 1);
    TSEditorController* editor = delegate.editorController();
    ASSERT_TRUE(editor && editor->editingDocumentCue());
    EXPECT_EQ(editor->editingDocumentCue(), sheet->cueAtRow(1));
    ASSERT_TRUE(editor->editedDocument());
    EXPECT_EQ(editor->editedDocument()->fileURL(), song);
    EXPECT_EQ(editor->editingDocumentCue()->document()->allSlides().size(), 1);
    EXPECT_TRUE(editor->backgroundView()->isVisible());
    menuBarAction(delegate, QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(20);

    // Its row menu opens the cue inspector on it, as on every cue.
    {
        std::unique_ptr<QMenu> menu(table->contextualMenu());
        ASSERT_TRUE(menu && !menu->actions().isEmpty());
        menu->actions().at(0)->trigger();
        TSCueInspectorController* inspector = TSCueInspectorController::existingInspectorController();
        ASSERT_TRUE(inspector);
        EXPECT_TRUE(inspector->inspectorWindow()->isVisible());
        inspector->prepareToQuit();
    }

    // A document dropped from the library folder gets a row too; an older
    // format (which the editor would rewrite) and a template do not.
    const QString old = QDir(library.path()).filePath(QStringLiteral("Old.tiv5"));
    const QString templateFile = QDir(library.path()).filePath(QStringLiteral("Plain.tiv6Template"));
    // Both copies have the same bytes as the accepted document, so it is the file name's ending
    // that decides which of the three gets a row.
    ASSERT_TRUE(QFile::copy(song, old));
    ASSERT_TRUE(QFile::copy(song, templateFile));
    drop(table, {QUrl::fromLocalFile(song), QUrl::fromLocalFile(old), QUrl::fromLocalFile(templateFile)});
    // Four rows plus the one accepted file. Row 1 already stands for the same document, so a file
    // may be listed more than once.
    ASSERT_EQ(sheet->numberOfRows(), 5);
    EXPECT_EQ(sheet->cueAtRow(4)->className(), QStringLiteral("TSDocumentCue"));
    EXPECT_EQ(rowName(table, 4), QStringLiteral("Song"));
    EXPECT_EQ(sheet->cueAtRow(4)->valueForKey(QStringLiteral("filePath")).toString(), song);
    doubleClickRow(table, 4);
    // Rows 1 and 4 have the same path, so the cue object is compared to make sure that the clicked
    // row was opened.
    EXPECT_EQ(editor->editingDocumentCue(), sheet->cueAtRow(4));
    menuBarAction(delegate, QStringLiteral("toggleEditor"))->trigger();
    TSTestSupport::processEventsFor(20);

    // A row whose file is gone says so and opens nothing.
    ASSERT_TRUE(QFile::remove(song));
    // The file is gone from disk, but the document could still be reached through the controller
    // or through the cue. Both references are dropped, or the double click would open it from
    // memory.
    documents.removeDocument(documents.documentForURL(song));
    std::dynamic_pointer_cast<TSDocumentCue>(sheet->cueAtRow(1))->setDocument(nullptr);
    // Emptied so that the one alert counted below comes from this double click.
    dialogs.alerts.clear();
    dialogs.informativeTexts.clear();
    doubleClickRow(table, 1);
    EXPECT_FALSE(editor->editingDocumentCue());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    // The two texts are joined because the name may stand in either the alert's title or its
    // explanation.
    EXPECT_TRUE((dialogs.alerts.first() + dialogs.informativeTexts.first()).contains(QStringLiteral("Song")))
        << dialogs.alerts.first().toStdString() << " / " << dialogs.informativeTexts.first().toStdString();
}

// Uses a sheet on its own, without the application around it; the two providers give it a folder
// and a sport name, which is all it needs to find its data file.
TEST_F(TSCueSheetTest, FiringAMessageCueShowsItsMessage)
{
    QTemporaryDir dir;
    TSCueSheetController sheet;
    sheet.setDataPathProviders([&] { return dir.path(); }, [] { return QStringLiteral("Basketball"); });
    sheet.loadDataFile();
    auto cue = std::make_shared<TSMessageCue>();
    cue->setMessageUUID(QStringLiteral("M"));
    // NotFoundRow means that no row was picked as the target. The list is empty, so the cue
    // becomes row 0, the one fired below.
    ASSERT_TRUE(sheet.performCuesImport({cue}, TSCueSheetController::NotFoundRow));
    QStringList fired;
    // The handler is static and refers to a local list, so it is taken out again right after the
    // cue was fired.
    TSMessageCue::setFireHandler([&](const std::shared_ptr<TSMessageCue>& shown) { fired.append(shown->messageUUID()); });
    sheet.fireCueAtRow(0);
    TSMessageCue::setFireHandler({});
    EXPECT_EQ(fired, QStringList{QStringLiteral("M")});
}

TEST_F(TSCueSheetTest, ReorderAndDropRulesWithOneUndoStep)
{
    QTemporaryDir dir;
    TSCueSheetController sheet;
    sheet.setDataPathProviders([&] { return dir.path(); }, [] { return QStringLiteral("Ice Hockey"); });
    // The blank in the sport's name does not appear in the file name.
    EXPECT_EQ(sheet.dataPath(), QDir(dir.path()).filePath(QStringLiteral("IceHockeyPlaylist.tiv6pl")));
    sheet.loadDataFile();
    ASSERT_TRUE(sheet.playlistDoc());
    ASSERT_TRUE(QFile::exists(sheet.dataPath()));
    TSUndoManager* undo = sheet.undoManager();
    // Turned off so that the import and the drag are separate steps; the one undo below must take
    // back the drag and leave the five imported cues.
    undo->setGroupsByEvent(false);
    TSPlaylistNode::ChildList cues;
    for (const char* name : {"c0", "c1", "c2", "c3", "c4"}) {
        auto cue = std::make_shared<TSMediaCue>();
        cue->setDisplayName(QString::fromLatin1(name));
        cues.append(cue);
    }
    ASSERT_TRUE(sheet.performCuesImport(cues, TSCueSheetController::NotFoundRow));
    // Drops the leading c of the names, so the order of c0 to c4 reads as 01234.
    auto order = [&] {
        QString text;
        for (int row = 0; row < sheet.numberOfRows(); ++row)
            text += TSPlaylistCueCast(sheet.cueAtRow(row))->displayName().mid(1);
        return text;
    };
    ASSERT_EQ(order(), QStringLiteral("01234"));
    // With five rows the last valid target is 5, behind the last one; 6 is refused and nothing
    // moves.
    EXPECT_FALSE(sheet.performDragFromIndexes(TSIndexSet{1}, 6));

    QMimeData own;
    // A drag inside the sheet carries its row numbers joined by a bar. The true passed below marks
    // the sheet as the source, and the answer is a move and not a copy.
    own.setData(TSCueSheetTableViewDragIndexesType, "1|3");
    EXPECT_EQ(sheet.validateDrop(&own, true), Qt::MoveAction);
    // Rows 1 and 3 go behind the last row and keep their order: 0, 2, 4 close up and 1, 3 follow.
    // A single undo puts both back.
    ASSERT_TRUE(sheet.acceptDrop(&own, 5, true));
    EXPECT_EQ(order(), QStringLiteral("02413"));
    undo->undo();
    EXPECT_EQ(order(), QStringLiteral("01234"));

    // A cue of another list comes with its playlist's zone; nothing usable is refused.
    auto dragged = std::make_shared<TSMediaCue>();
    dragged->setDisplayName(QStringLiteral("cz"));
    dragged->setParentZoneUUIDForPasteboard(QStringLiteral("ZONE-1"));
    QMimeData cueData;
    // The cue writes its own pasteboard text, so the sheet gets what a real drag would carry. It
    // builds a cue from that text, and as the drag comes from elsewhere the answer is a copy.
    cueData.setData(TSMediaCue::pasteboardType(), dragged->pasteboardPropertyListForType(TSMediaCue::pasteboardType()).toString().toUtf8());
    EXPECT_EQ(sheet.validateDrop(&cueData, false), Qt::CopyAction);
    ASSERT_TRUE(sheet.acceptDrop(&cueData, 0, false));
    auto inserted = std::dynamic_pointer_cast<TSMediaCue>(sheet.cueAtRow(0));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->displayName(), QStringLiteral("cz"));
    QMimeData nothing;
    nothing.setText(QStringLiteral("plain"));
    EXPECT_EQ(sheet.validateDrop(&nothing, false), Qt::IgnoreAction);
    EXPECT_FALSE(sheet.acceptDrop(&nothing, 0, false));
    QMimeData missing;
    // The ending is one of a picture, but there is no such file, so the drop is refused while it
    // is still hovering.
    missing.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png")))});
    EXPECT_EQ(sheet.validateDrop(&missing, false), Qt::IgnoreAction);
}

TEST_F(TSCueSheetTest, NewDocumentHoldsOneSlideAndNeverReplacesAFile)
{
    QTemporaryDir dir;
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    // The provider is static, so the one in place is kept and put back at the end for the tests
    // that follow.
    const TivDocumentController::TemplateSlideProvider saved = TivDocumentController::userDefaultTemplateSlideProvider();
    // The label and the text differ from what a new document should contain. The checks below, an
    // empty label and the editing hint, thus show that the template was used as a base and both
    // were replaced.
    TivDocumentController::setUserDefaultTemplateSlideProvider([] {
        auto slide = std::make_shared<TSDisplaySlide>();
        slide->setLabel(QStringLiteral("Template"));
        auto text = std::make_shared<TSTextElement>();
        text->replaceTextContentsWithString(QStringLiteral("Title"));
        slide->addElement(text);
        return slide;
    });
    QStringList posted;
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSNewScoreboardDocumentDidOpen, nullptr, [&](const TSNotification& n) {
            posted.append(n.userInfo.value(QStringLiteral("URL")).toUrl().toLocalFile());
        });
    TivDocumentController::NewDocumentOptions options;
    options.name = QStringLiteral("Song");
    options.folder = dir.path();
    options.width = 1280;
    options.height = 720;
    auto document = controller.newDocumentWithOptions(options);
    ASSERT_TRUE(document);
    const QString song = QDir(dir.path()).filePath(QStringLiteral("Song.tiv6"));
    EXPECT_EQ(document->fileURL(), song);
    EXPECT_EQ(posted, QStringList{song});
    // Builds a second document from the file, so the checks are about what was written and not
    // about the object still in memory.
    auto reread = std::dynamic_pointer_cast<TSPresentationDocument>(controller.makeDocumentWithContentsOfURL(song, TSPresentationDocumentType));
    ASSERT_TRUE(reread);
    const auto slides = reread->allSlides();
    ASSERT_EQ(slides.size(), 1);
    EXPECT_EQ(slides.first()->label(), QStringLiteral(""));
    bool found = false;
    for (const auto& element : slides.first()->displayElements())
        if (auto text = std::dynamic_pointer_cast<TSTextElement>(element))
            found = text->text() == QStringLiteral("Double-click to edit");
    EXPECT_TRUE(found);
    EXPECT_EQ(reread->width(), 1280);

    // The same name again never overwrites the first file.
    const QByteArray first = readAll(song);
    auto second = controller.newDocumentWithOptions(options);
    ASSERT_TRUE(second);
    EXPECT_EQ(QFileInfo(second->fileURL()).fileName(), QStringLiteral("Song-1.tiv6"));
    EXPECT_EQ(readAll(song), first);
    TivDocumentController::setUserDefaultTemplateSlideProvider(saved);
    // The controller is shared by the whole test program, so documents opened here are taken out
    // again.
    controller.removeDocument(document);
    controller.removeDocument(second);
}

// A prop cue fired from its row's button shows that overlay slide; the
// overlay window of every opened sport is the sheet's props window.
TEST_F(TSCueSheetTest, APropCueFiredFromItsRowShowsTheOverlaySlide)
{
    // Earlier tests leave their sheets' playlists open; their files are gone.
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    // A copy of the list, since the loop removes documents from the one it was taken from.
    const auto open = controller.documents();
    for (const auto& document : open)
        if (std::dynamic_pointer_cast<TSPlaylistDocument>(document))
            controller.removeDocument(document);
    TSAppDelegate delegate(&dialogs);
    openBasketball(delegate);
    TSCueSheetController* sheet = delegate.cueSheetController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return delegate.overlayWindowController() != nullptr; }, 5000));
    OverlayWindowController* overlay = delegate.overlayWindowController();
    EXPECT_EQ(sheet->propsController(), overlay);
    const auto document = overlay->document();
    ASSERT_TRUE(document && !document->allSlides().isEmpty());
    const QString uuid = document->allSlides().first()->UUID();
    // Checked beforehand, so that the same question answered with true at the end can be put down
    // to the button.
    ASSERT_FALSE(overlay->isSlideTriggered(uuid));

    auto prop = std::make_shared<TSPropCue>();
    prop->setPropUUID(uuid);
    ASSERT_TRUE(sheet->performCuesImport({prop}, 0));
    ASSERT_EQ(sheet->numberOfRows(), 1);
    fireRow(sheet->tableView(), 0);
    // A failed check inside the helper ends just the helper, so the test asks here before it waits
    // for a slide that was never fired.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        TSTestSupport::processEventsFor(20);
        return overlay->isSlideTriggered(uuid);
    }, 5000));
    // Takes the prop cue out of the sheet again, so the playlist does not keep a reference to this
    // overlay's slide.
    sheet->tableView()->selectAll();
    sheet->deleteSelection();
}

// The row's ▶ on a new bundle, which has no zone: the window says why
// nothing shows and offers the zones page.
TEST_F(TSCueSheetTest, FiringMediaWithoutAZoneSaysSoAndOffersTheZones)
{
    QTemporaryDir media;
    QImage red(64, 36, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString picture = media.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(picture));
    TSAppDelegate delegate(&dialogs);
    openBasketball(delegate);
    // The case depends on an empty zone list; with a zone present the media would have a place to
    // show and no alert would be due.
    ASSERT_TRUE(TSZoneController::sharedController().zones().isEmpty());
    TSCueSheetController* sheet = delegate.cueSheetController();
    ASSERT_TRUE(sheet);
    drop(sheet->tableView(), {QUrl::fromLocalFile(picture)});
    ASSERT_EQ(sheet->numberOfRows(), 1);
    fireRow(sheet->tableView(), 0);
    ASSERT_FALSE(HasFatalFailure());
    // The alert is looked up while it is open, which works because firing the row does not wait
    // for an answer.
    QMessageBox* alert = TSNoZoneAlert::visibleAlert();
    ASSERT_TRUE(alert) << "only the log said so";
    EXPECT_EQ(alert->parentWidget(), delegate.window()) << "in the main window";
    auto* openZones = alert->findChild<QPushButton*>(QStringLiteral("openZonesButton"));
    ASSERT_TRUE(openZones);
    // The alert's button must lead to the zone page itself, so the page is reached through the
    // sport's editor and has to be visible, not just created.
    QTest::mouseClick(openZones, Qt::LeftButton);
    TSTestSupport::processEventsFor(20);
    TSCanvasViewController* page = delegate.sportViewController()->editorController()->zoneEditorController();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->view()->isVisible());
    TSTestSupport::processEventsFor(1500);
}
