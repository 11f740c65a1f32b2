// Undo after the slide editor: the overlay template edited (a text added
// and moved with the mouse), the editor left by a toolbar button, a tile of
// the media bin deleted with the Delete key; then Ctrl+Z, or Edit > Undo
// chosen with the mouse, brings the tile back and leaves the template as
// it was. All mouse and keyboard input goes through the X server.
#include "TSPointerAppSupport.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "TSGraphicView.h"
#include "TSMediaBinLayoutTableView.h"
#include "TSMediaBinLayoutView.h"
#include "TSMediaCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSPresentationDocument.h"
#include "TSTextElement.h"
#include "TSUndoManager.h"
#include "TSZoneController.h"
#include "TSZoneElement.h"
#include "TivDocumentController.h"
#include "TivMediaBinController.h"
#include "TivWindow.h"
#include "TivWindowController.h"

namespace {

QPoint globalCentre(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

} // namespace

class TSUndoEndToEnd : public TSPointerAppTest {
protected:
    // A playlist of two pictures in the bin, shown in its grid.
    void addColours(TSAppDelegate& delegate)
    {
        QStringList pictures;
        for (auto [name, colour] : {std::pair{"red", QColor(Qt::red)}, {"blue", QColor(Qt::blue)}}) {
            QImage image(64, 36, QImage::Format_ARGB32);
            image.fill(colour);
            pictures.append(media.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
            ASSERT_TRUE(image.save(pictures.last()));
        }
        TivMediaBinController* bin = delegate.mediaBinController();
        TSPlaylistNode::ChildList cues;
        for (const QString& picture : pictures)
            cues.append(TSMediaCue::initWithFilePath(picture));
        playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Colours"), cues);
        // A zone to play into, so that a click on a tile shows it (and asks nothing).
        auto& zones = TSZoneController::sharedController();
        zone = zones.zoneWithRect(QRectF());
        zone->setDisplayName(QStringLiteral("Output"));
        zones.insertZones({zone}, TSIndexSet(0));
        playlist->setTargetZoneUUID(zone->UUID());
        bin->playlistDoc()->rootNode()->addChild(playlist);
        bin->reloadOutline(false);
        bin->outlineSelectRow(bin->outlineRowForItem(playlist.get()), false);
        bin->outlineViewAction(nullptr);
        ASSERT_EQ(bin->selectedPlaylistNode(), playlist);
        ASSERT_EQ(bin->numberOfItemsInSection(0), 2);
    }

    // The overlay's editor with a text on its slide, moved with the mouse.
    // Answers the text.
    std::shared_ptr<TSTextElement> editTheOverlay(TSAppDelegate& delegate, TSEditorController** editorOut)
    {
        // The overlay in the main window, then its Edit button.
        if (!delegate.overlayWindowController()->view()->isVisible())
            delegate.action(QStringLiteral("openLiveData"))->trigger();
        TSTestSupport::processEventsFor(50);
        auto* edit = delegate.overlayWindowController()->view()->findChild<QPushButton*>(QStringLiteral("editButton"));
        if (!edit || !edit->isVisible() || !TSXPointer::click(globalCentre(edit)))
            return nullptr;
        TSTestSupport::processEventsFor(50);
        TSEditorController* editor = delegate.editorController();
        *editorOut = editor;
        if (!editor || !editor->editingSlide())
            return nullptr;
        editor->toolButton(TSEditorController::TextTool)->click();
        TSTestSupport::processEventsFor(20);
        auto text = std::dynamic_pointer_cast<TSTextElement>(editor->editingSlide()->displayElements().value(0));
        if (!text)
            return nullptr;
        TSGraphicView* canvas = editor->canvasView();
        TSXPointer::click(canvas->mapToGlobal(canvas->widgetRectForSlideRect(QRectF(5, 5, 1, 1)).center().toPoint()));
        const QRectF before = text->bounds();
        const QPoint from = canvas->mapToGlobal(canvas->widgetRectForSlideRect(before).center().toPoint());
        if (!TSXPointer::drag(from, from + QPoint(60, 40)))
            return nullptr;
        if (!TSTestSupport::waitUntil([&] { return text->bounds() != before; }, 3000))
            return nullptr;
        return text;
    }

    // A Ctrl+click on the tile (the bin's grid takes the focus), then Delete.
    void deleteTile(TSAppDelegate& delegate, qint64 item)
    {
        TivMediaBinController* bin = delegate.mediaBinController();
        TSMediaBinLayoutView* grid = bin->layoutView();
        ASSERT_TRUE(grid->isVisible());
        const qint64 count = bin->numberOfItemsInSection(0);
        const QPoint at = grid->rectForItemAtIndexPath(TSIndexPath{0, item}).center().toPoint();
        ASSERT_TRUE(grid->visibleRegion().contains(at)) << "the tile is out of sight";
        // Ctrl+click selects a tile (a plain click plays it).
        QStringList commands = TSXPointer::moveTo(grid->mapToGlobal(at));
        commands << QStringLiteral("keydown") << QStringLiteral("ctrl") << QStringLiteral("click") << QStringLiteral("1")
                 << QStringLiteral("keyup") << QStringLiteral("ctrl");
        ASSERT_TRUE(TSXPointer::run(commands));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin->selectionIndexes().contains(item); }, 3000));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return grid->hasFocus(); }, 3000))
            << "focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << ", active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
            << ", popup: " << (QApplication::activePopupWidget() ? "yes" : "no")
            << ", under the pointer: "
            << (QApplication::widgetAt(grid->mapToGlobal(at)) ? QApplication::widgetAt(grid->mapToGlobal(at))->metaObject()->className() : "none");
        ASSERT_TRUE(TSXPointer::key(QStringLiteral("Delete")));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return bin->numberOfItemsInSection(0) == count - 1; }, 3000))
            << "selected: " << bin->selectionIndexes().count() << ", focus: "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        ASSERT_EQ(playlist->children().size(), count - 1);
        TSTestSupport::processEventsFor(50); // the undo group closes with the event
    }

    void TearDown() override
    {
        auto& zones = TSZoneController::sharedController();
        if (zone && zones.zones().contains(zone))
            zones.removeZonesAtIndexes(TSIndexSet(zones.zones().indexOf(zone)));
        TSPointerAppTest::TearDown();
    }

    QTemporaryDir media;
    std::shared_ptr<TSPlaylistNode> playlist;
    std::shared_ptr<TSZoneElement> zone;
};

TEST_F(TSUndoEndToEnd, UndoAfterLeavingTheEditorByTheToolbarActsOnTheMediaBin)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    openMediaBinPane(delegate);
    ASSERT_NO_FATAL_FAILURE(addColours(delegate));
    TivMediaBinController* bin = delegate.mediaBinController();
    auto& documents = TivDocumentController::sharedDocumentController();
    const auto overlay = delegate.overlayWindowController()->document();

    struct Road {
        const char* button;
        bool menu; // Edit > Undo with the mouse, else Ctrl+Z
    };
    for (const Road road : {Road{"TSOverlay", false}, Road{"TSOverlay", true}, Road{"TSMediaBin", false}, Road{"TSMediaBin", true}}) {
        SCOPED_TRACE(std::string(road.button) + (road.menu ? ", Edit > Undo" : ", Ctrl+Z"));
        TSEditorController* editor = nullptr;
        const auto text = editTheOverlay(delegate, &editor);
        ASSERT_TRUE(text);
        ASSERT_EQ(documents.currentDocument(), overlay);
        const QRectF moved = text->bounds();
        const qsizetype elements = editor->editingSlide()->displayElements().size();
        const auto slide = editor->editingSlide();

        // Out of the editor by the toolbar button.
        QWidget* button = toolbarButton(delegate, QString::fromLatin1(road.button));
        ASSERT_TRUE(button && button->isVisible());
        ASSERT_TRUE(TSXPointer::click(globalCentre(button)));
        TSTestSupport::processEventsFor(100);
        openMediaBinPane(delegate);
        ASSERT_TRUE(bin->layoutView()->isVisible());
        if (QString::fromLatin1(road.button) == QLatin1String("TSOverlay")) {
            EXPECT_FALSE(editor->backgroundView()->isVisible());
            EXPECT_NE(documents.currentDocument(), overlay) << "the editor's document is still the current one";
        }

        const qint64 before = bin->numberOfItemsInSection(0);
        const QString deletedUUID = std::dynamic_pointer_cast<TSCue>(playlist->children().value(0))->UUID();
        ASSERT_NO_FATAL_FAILURE(deleteTile(delegate, 0));
        if (road.menu) {
            QString why;
            ASSERT_TRUE(clickEditMenuItem(delegate, QStringLiteral("undo"), &why)) << why.toStdString();
        } else {
            ASSERT_TRUE(TSXPointer::key(QStringLiteral("ctrl+z")));
        }
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return bin->numberOfItemsInSection(0) == before; }, 3000))
            << "the deleted tile did not come back";
        ASSERT_EQ(playlist->children().size(), before);
        EXPECT_EQ(std::dynamic_pointer_cast<TSCue>(playlist->children().value(0))->UUID(), deletedUUID);
        // The template is as the editor left it.
        EXPECT_EQ(slide->displayElements().size(), elements);
        EXPECT_TRUE(slide->displayElements().contains(text));
        EXPECT_EQ(text->bounds(), moved);

        // Back to the overlay in the main window for the next road; the
        // text goes, so that the next one is the slide's first again.
        if (editor->backgroundView()->isVisible())
            delegate.action(QStringLiteral("toggleEditor"))->trigger();
        TSTestSupport::processEventsFor(50);
        slide->removeObjectFromDisplayElementsAtIndex(slide->displayElements().indexOf(text));
    }
    delegate.applicationWillTerminate();
}

// The bin's list: a row Ctrl+clicked (selected, not played) and deleted
// with the Delete key; with the list in front, Ctrl+Z and Edit > Undo bring
// it back, Ctrl+Shift+Z and Edit > Redo delete it again.
class TSMediaBinListUndo : public TSUndoEndToEnd {};

TEST_F(TSMediaBinListUndo, ADeleteInTheListIsUndoneFromTheList)
{
    TSAppDelegate delegate(&dialogs);
    ASSERT_TRUE(launch(delegate));
    openMediaBinPane(delegate);
    ASSERT_NO_FATAL_FAILURE(addColours(delegate));
    TivMediaBinController* bin = delegate.mediaBinController();
    auto* listSwitch = bin->playlistView()->findChild<QToolButton*>(QStringLiteral("mediaBinSelectedView"));
    ASSERT_TRUE(listSwitch && listSwitch->isVisible());
    if (!bin->isListMode()) {
        ASSERT_TRUE(TSXPointer::click(globalCentre(listSwitch)));
    }
    TSMediaBinLayoutTableView* list = bin->layoutTableView();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->isVisible() && list->model()->rowCount() == 2; }, 3000));

    const QString first = std::dynamic_pointer_cast<TSCue>(playlist->children().value(0))->UUID();
    auto rowsAre = [&](qsizetype count) {
        return TSTestSupport::waitUntil(
            [&] { return playlist->children().size() == count && list->model()->rowCount() == count; }, 3000);
    };
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "Edit menu" : "keys");
        // Ctrl+click selects the first row (a plain click plays it).
        const QPoint at = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(0, 1)).center());
        QStringList commands = TSXPointer::moveTo(at);
        commands << QStringLiteral("keydown") << QStringLiteral("ctrl") << QStringLiteral("click") << QStringLiteral("1")
                 << QStringLiteral("keyup") << QStringLiteral("ctrl");
        ASSERT_TRUE(TSXPointer::run(commands));
        ASSERT_TRUE(TSTestSupport::waitUntil([&] { return list->hasFocus() && list->selectedRow() == 0; }, 3000))
            << "focus: " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        ASSERT_TRUE(TSXPointer::key(QStringLiteral("Delete")));
        ASSERT_TRUE(rowsAre(1)) << "the row was not deleted";
        TSTestSupport::processEventsFor(50); // the undo group closes with the event
        QString why;
        auto undo = [&](const QString& item, const QString& keys) {
            return menu ? clickEditMenuItem(delegate, item, &why) : TSXPointer::key(keys);
        };
        ASSERT_TRUE(undo(QStringLiteral("undo"), QStringLiteral("ctrl+z"))) << why.toStdString();
        EXPECT_TRUE(rowsAre(2)) << "the deleted row did not come back";
        EXPECT_EQ(std::dynamic_pointer_cast<TSCue>(playlist->children().value(0))->UUID(), first);
        TSTestSupport::processEventsFor(50);
        ASSERT_TRUE(undo(QStringLiteral("redo"), QStringLiteral("ctrl+shift+z"))) << why.toStdString();
        EXPECT_TRUE(rowsAre(1)) << "Redo did not delete the row again";
        TSTestSupport::processEventsFor(50);
        // Back for the next road.
        ASSERT_TRUE(undo(QStringLiteral("undo"), QStringLiteral("ctrl+z"))) << why.toStdString();
        ASSERT_TRUE(rowsAre(2));
        EXPECT_EQ(std::dynamic_pointer_cast<TSCue>(playlist->children().value(0))->UUID(), first);
    }
    if (const QByteArray shots = qgetenv("TS_TEST_SCREENSHOTS"); !shots.isEmpty())
        delegate.window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/media-bin-list.png"));
    delegate.applicationWillTerminate();
}
