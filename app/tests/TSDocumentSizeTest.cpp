/*
 * Resizes presentation documents by menu tag, first in memory and then as batches of files, and
 * compares the outcome with a fixed starting size of 1024 x 768. Helpers build documents, write
 * them to a temporary folder and read them back through a fresh object, so that the state on disk
 * and the state of an open document are judged apart. The batch call blocks while its windows
 * show, so the tests queue zero timers beforehand to press buttons or watch from inside it.
 * Display output, document controller and progress window are shared by the process, and what a
 * test changes there it puts back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "TSDisplaySettingsController.h"
#include "TSDocumentController.h"
#include "TSDocumentSizeControllers.h"
#include "TSModalProgressController.h"
#include "TSPresentationDocument.h"
#include "TSUndoManager.h"

namespace {

// A presentation document with an undo manager of its own.
std::shared_ptr<TSPresentationDocument> makeDocument()
{
    // The starting size is set with undo registration off, so a new document has nothing to undo
    // and a later canUndo() speaks only of the resize under test. Grouping by event is off because
    // these tests do not return to the event loop between steps.
    auto document = std::make_shared<TSPresentationDocument>();
    auto manager = std::make_shared<TSUndoManager>();
    manager->setGroupsByEvent(false);
    document->setUndoManager(manager);
    document->undoManager()->disableUndoRegistration();
    document->setWidth(1024);
    document->setHeight(768);
    document->undoManager()->enableUndoRegistration();
    return document;
}

// Flattens a menu to text and tag pairs. A separator becomes "-", and an item without a tag
// property reads as 0, the same number the output size entry carries, so tag 0 alone does not
// identify an entry.
QList<QPair<QString, int>> items(QMenu* menu)
{
    QList<QPair<QString, int>> list;
    for (QAction* item : menu->actions())
        list.append({item->isSeparator() ? QStringLiteral("-") : item->text(), item->property("tag").toInt()});
    return list;
}

// Sets the shared display's output size for one scope. The old values are read before they are
// overwritten and go back in the destructor, which also runs when an ASSERT leaves the test early.
struct Output {
    Output(int w, int h)
    {
        auto& display = TSDisplaySettingsController::sharedController();
        oldW = display.outputWidth();
        oldH = display.outputHeight();
        display.setOutputWidth(w);
        display.setOutputHeight(h);
    }
    ~Output()
    {
        auto& display = TSDisplaySettingsController::sharedController();
        display.setOutputWidth(oldW);
        display.setOutputHeight(oldH);
    }
    qint64 oldW, oldH;
};

// Uses EXPECT because an ASSERT cannot return from a function with a result; the path comes back
// even if writing failed.
QString writeDocument(const QDir& dir, const QString& name)
{
    auto document = makeDocument();
    TSError error;
    const QString path = dir.filePath(name);
    EXPECT_TRUE(document->writeToURL(path, TSPresentationDocumentType, &error));
    return path;
}

// A failed read gives the invalid size -1 x -1, which equals none of the sizes expected here.
QSize sizeOnDisk(const QString& path)
{
    TSPresentationDocument document;
    TSError error;
    if (!document.readFromURL(path, TSPresentationDocumentType, &error))
        return QSize();
    return QSize(int(document.width()), int(document.height()));
}

// A folder nothing can be written into, not even by the superuser, while it lives.
struct ImmutableFolder {
    explicit ImmutableFolder(const QString& path)
    {
        // The flags are read first so that the destructor can restore exactly these. If the folder
        // cannot be opened, or the file system or the user's rights refuse the flag, set stays
        // false and the caller has to check it.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            return;
        int immutable = flags | FS_IMMUTABLE_FL;
        set = ::ioctl(fd, FS_IOC_SETFLAGS, &immutable) == 0;
    }
    ~ImmutableFolder()
    {
        // The flag has to go before the temporary folder is deleted, or its entries could not be
        // removed.
        if (set)
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    int flags = 0;
    bool set = false;
};

} // namespace

TEST(TSTivCustomFileSizeController, MenuGainsTheOutputSizeWhenItIsNotInTheTable)
{
    {
        // 1920 x 1080 is already in the table as tag 19, so no entry is added: four sizes, a
        // separator and the custom entry with tag -1 make six.
        Output output(1920, 1080);
        std::unique_ptr<QMenu> menu(TSTivCustomFileSizeController::resizeMenu(nullptr));
        const auto list = items(menu.get());
        ASSERT_EQ(list.size(), 6);
        EXPECT_EQ(list[3], (QPair<QString, int>{QStringLiteral("1920 x 1080"), 19}));
        EXPECT_EQ(list[4].first, QStringLiteral("-"));
        EXPECT_EQ(list[5].second, -1);
        TSTivNewFileViewController sheet;
        EXPECT_EQ(sheet.docSizePopUp()->currentText(), QStringLiteral("1920 x 1080"));
        EXPECT_EQ(sheet.width(), QStringLiteral("1920"));
    }
    // The first Output has left its scope by now, so this one saves the original size, not 1920 x
    // 1080. As 1366 x 768 is not in the table, it is added at index 4 with tag 0, which makes
    // seven items.
    Output output(1366, 768);
    std::unique_ptr<QMenu> menu(TSTivCustomFileSizeController::resizeMenu(nullptr));
    const auto list = items(menu.get());
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[4], (QPair<QString, int>{QStringLiteral("1366 x 768"), 0}));
    const auto document = makeDocument();
    TSTivCustomFileSizeController sizes;
    // Tag 0 stands for the current output size, so the document becomes 1366 x 768.
    sizes.changeSizeToSelectionTag(0, document.get());
    EXPECT_EQ(document->width(), 1366);
    EXPECT_EQ(document->height(), 768);
    // One undo step restores both.
    document->undoManager()->undo();
    EXPECT_EQ(document->width(), 1024);
    EXPECT_EQ(document->height(), 768);
    EXPECT_FALSE(document->undoManager()->canUndo());
    // A tag outside the table changes nothing and registers nothing.
    sizes.changeSizeToSelectionTag(7, document.get());
    EXPECT_EQ(document->width(), 1024);
    EXPECT_FALSE(document->undoManager()->canUndo());
    // A custom size of 0 is refused.
    sizes.widthField()->setText(QStringLiteral("0"));
    sizes.changeSizeToSelectionTag(-1, document.get());
    EXPECT_EQ(document->width(), 1024);
    sizes.widthField()->setText(QStringLiteral("640"));
    sizes.heightField()->setText(QStringLiteral("480"));
    sizes.changeSizeToSelectionTag(-1, document.get());
    EXPECT_EQ(document->width(), 640);
    EXPECT_EQ(document->height(), 480);
}

TEST(TSTivNewFileViewController, SizeChoicesCustomEntryAndCategories)
{
    Output output(1280, 720);
    TSTivNewFileViewController sheet;
    EXPECT_EQ(sheet.name(), QStringLiteral("Untitled"));
    sheet.newNameField()->clear();
    // A cleared field must give a null string, which is stricter than an empty one.
    EXPECT_TRUE(sheet.name().isNull());
    QComboBox* sizes = sheet.docSizePopUp();
    const int small = sizes->findText(QStringLiteral("800 x 600"));
    // Qt emits activated for a user's choice and not for setCurrentIndex(), so the test emits it
    // by hand with the index of the entry.
    emit sizes->activated(small);
    EXPECT_EQ(sheet.width(), QStringLiteral("800"));
    EXPECT_EQ(sheet.height(), QStringLiteral("600"));
    EXPECT_FALSE(sheet.customSelected());
    // The last entry is the custom one. Choosing it keeps the 800 of the size before as a value to
    // edit.
    emit sizes->activated(sizes->count() - 1);
    EXPECT_TRUE(sheet.customSelected());
    EXPECT_EQ(sheet.width(), QStringLiteral("800"));
    // A new category is offered and chosen.
    sheet.newCategory();
    sheet.newCategoryTextField()->setText(QStringLiteral("Hockey"));
    sheet.addNewCategory();
    EXPECT_EQ(sheet.category(), QStringLiteral("Hockey"));
    EXPECT_FALSE(sheet.newCategoryWindow()->isVisible());
    sheet.continueNewFileFromModal(1);
    EXPECT_EQ(sheet.result(), 1);
}

TEST(TSTivCustomFileSizeController, ResizesFilesOnDiskAndOpenDocumentsUnderTheProgressWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString first = writeDocument(folder, QStringLiteral("One.tiv6"));
    const QString second = writeDocument(folder, QStringLiteral("Two.tiv6"));
    // Stands in the middle of the batch: it must be passed over with its bytes unchanged, and the
    // files after it must still be resized.
    const QString broken = folder.filePath(QStringLiteral("Broken.tiv6"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a document");
    }
    // One of the files is open: it is resized undoably and left unsaved.
    TSDocumentController& controller = TSDocumentController::sharedDocumentController();
    auto open = makeDocument();
    const QString openPath = folder.filePath(QStringLiteral("Open.tiv6"));
    TSError error;
    ASSERT_TRUE(open->saveToURL(openPath, TSPresentationDocumentType, &error));
    controller.addDocument(open);

    TSModalProgressController* progress = TSModalProgressController::sharedModalController();
    bool shown = false;
    QTimer watch;
    // A zero timer fires on each pass of the event loop. It can see the sheet only if the batch
    // lets events run while the window is up; once true, shown stays true.
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || progress->sheet()->isVisible(); });
    watch.start(0);
    // Of the four paths the broken one does not count, so three are resized to tag 19, 1920 x
    // 1080.
    const int resized = TSTivCustomFileSizeController::resizeDocumentsForPaths({first, broken, openPath, second}, 19);
    controller.removeDocument(open);

    EXPECT_EQ(resized, 3);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(progress->sheet()->isVisible());
    EXPECT_TRUE(progress->isIndeterminate());
    EXPECT_EQ(sizeOnDisk(first), QSize(1920, 1080));
    EXPECT_EQ(sizeOnDisk(second), QSize(1920, 1080));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a document"));
    EXPECT_EQ(open->width(), 1920);
    EXPECT_EQ(open->height(), 1080);
    // The open document has the new size in memory while its file keeps the old one, because the
    // batch leaves saving to the user.
    EXPECT_EQ(sizeOnDisk(openPath), QSize(1024, 768));
    ASSERT_TRUE(open->undoManager()->canUndo());
    open->undoManager()->undo();
    EXPECT_EQ(open->width(), 1024);
    EXPECT_EQ(open->height(), 768);
}

TEST(TSTivCustomFileSizeController, CancelStopsTheBatchBeforeTheNextFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString first = writeDocument(folder, QStringLiteral("One.tiv6"));
    const QString second = writeDocument(folder, QStringLiteral("Two.tiv6"));
    TSModalProgressController* progress = TSModalProgressController::sharedModalController();
    // The operator presses cancel once the window shows.
    QTimer::singleShot(0, progress->cancelButton(), [progress] { progress->cancelButton()->click(); });
    EXPECT_EQ(TSTivCustomFileSizeController::resizeDocumentsForPaths({first, second}, 12), 0);
    EXPECT_EQ(sizeOnDisk(first), QSize(1024, 768));
    EXPECT_EQ(sizeOnDisk(second), QSize(1024, 768));
    EXPECT_FALSE(progress->sheet()->isVisible());
}

TEST(TSTivCustomFileSizeController, AFileThatCannotBeWrittenBackIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeDocument(QDir(dir.path()), QStringLiteral("One.tiv6"));
    TSDocumentController& controller = TSDocumentController::sharedDocumentController();
    QList<TSError> reported;
    // The presenter holds a reference to the local list, so it is cleared on both ways out of this
    // test, the skip included.
    controller.setErrorPresenter([&](const TSError& error) { reported.append(error); });
    int resized = -1;
    {
        // The flag sits on the folder, not on the file: it stops entries from being created,
        // renamed or removed there. The inner scope lifts it again before the file is read back.
        ImmutableFolder locked(dir.path());
        if (!locked.set) {
            controller.setErrorPresenter({});
            GTEST_SKIP() << "the folder cannot be made unwritable here";
        }
        resized = TSTivCustomFileSizeController::resizeDocumentsForPaths({path}, 8);
    }
    controller.setErrorPresenter({});
    EXPECT_EQ(resized, 0);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_FALSE(reported.first().isNull());
    EXPECT_EQ(sizeOnDisk(path), QSize(1024, 768));
}

TEST(TSTivCustomFileSizeController, CustomSizeAskedFirstAndACancelledSheetChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeDocument(QDir(dir.path()), QStringLiteral("One.tiv6"));
    // With tag -1 the call opens a sheet of its own and waits for it, so no pointer exists
    // beforehand. The timer finds the visible sheet among the top-level windows and closes it with
    // 0, which cancels.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<TSTivCustomFileSizeController*>(window); sheet && sheet->isVisible())
                sheet->closeSheet(0);
    });
    EXPECT_EQ(TSTivCustomFileSizeController::resizeDocumentsForPaths({path}, -1), 0);
    EXPECT_EQ(sizeOnDisk(path), QSize(1024, 768));
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<TSTivCustomFileSizeController*>(window); sheet && sheet->isVisible()) {
                sheet->widthField()->setText(QStringLiteral("1366"));
                sheet->heightField()->setText(QStringLiteral("768"));
                // Closing with 1 accepts the sheet, so both fields have to be filled before this
                // call.
                sheet->closeSheet(1);
            }
    });
    EXPECT_EQ(TSTivCustomFileSizeController::resizeDocumentsForPaths({path}, -1), 1);
    EXPECT_EQ(sizeOnDisk(path), QSize(1366, 768));
}
