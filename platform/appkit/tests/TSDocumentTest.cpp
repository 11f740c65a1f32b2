/*
 * Exercises the shared document controller and TSDocument against real files in a temporary
 * folder, using a document whose whole contents are one string. The fixture registers two note
 * types and sets a short autosave delay before each test; the tests then open, edit, save, revert
 * and close notes and compare the bytes on disk with the text in memory. The controller lives as
 * long as the process, so a test that opens documents removes or closes them, and any observer it
 * adds is taken off again. Autosaves are awaited by polling, with a time limit, until the document
 * no longer counts as edited.
 */
#include <gtest/gtest.h>

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kNoteType = QStringLiteral("com.example.note");

// A document whose contents are one line of text; "bad" content does not read.
class NoteDocument : public TSDocument {
public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        // The old text is captured before the assignment below, so the step restores what was
        // there. Undoing runs setText again, which registers the opposite step in turn. The step
        // holds a raw this and is usable only while the document lives. Without an undo manager
        // the text changes and nothing is registered.
        if (TSUndoManager* undo = undoManager())
            undo->registerUndo(this, [this, old = m_text] { setText(old); });
        m_text = text;
    }
    QByteArray dataOfType(const QString&, TSError* error) const override
    {
        // This one text makes writing fail on demand. An empty note also yields an empty array, as
        // when new.note is made below, so the error is what tells a failure from an empty note.
        if (m_text == QLatin1String("unwritable")) {
            TSSetError(error, TSError::withDescription(QStringLiteral("test"), 2, QStringLiteral("cannot write")));
            return QByteArray();
        }
        return m_text.toUtf8();
    }
    bool readFromData(const QByteArray& data, const QString&, TSError* error) override
    {
        // A failed read changes m_text before it returns false. That lets the revert test see
        // whether the earlier contents were put back: it expects "outside", and would find "half
        // read" if they were not.
        if (data.startsWith("bad")) {
            TSSetError(error, TSError::withDescription(QStringLiteral("test"), 1, QStringLiteral("bad note")));
            m_text = QStringLiteral("half read");
            return false;
        }
        m_text = QString::fromUtf8(data);
        return true;
    }
    // The autosave tests depend on this: they expect a pending edit to land in the note's own
    // file.
    bool autosavesInPlace() const override { return true; }

private:
    QString m_text;
};

class TSDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with paths in a
        // folder that was never made.
        ASSERT_TRUE(dir.isValid());
        // This runs before each test on the same controller. Registering a type again replaces the
        // earlier entry, so the types do not pile up.
        controller.registerDocumentType(kNoteType, {QStringLiteral("note")}, [] { return std::make_shared<NoteDocument>(); });
        controller.registerDocumentType(QStringLiteral("com.example.note-template"), {QStringLiteral("noteTemplate")},
                                        [] { return std::make_shared<NoteDocument>(); });
        // 50 ms, well inside the 2000 ms the tests wait for an autosave. It also replaces the 30 s
        // delay the revert test leaves behind.
        controller.setAutosavingDelay(0.05);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Works only because the completion runs before the open call returns: the lambda writes to
    // locals and members by reference. The result is null when the open failed or the document is
    // not a NoteDocument; lastError is overwritten by each open, successful or not.
    std::shared_ptr<NoteDocument> open(const QString& file)
    {
        std::shared_ptr<NoteDocument> result;
        controller.openDocumentWithContentsOfURL(file, false, [&](std::shared_ptr<TSDocument> d, bool, const TSError& e) {
            result = std::dynamic_pointer_cast<NoteDocument>(d);
            lastError = e;
        });
        return result;
    }

    // Each test has its own folder, deleted with the fixture, so equal file names in different
    // tests do not meet.
    QTemporaryDir dir;
    // The same object in each test: open documents, observers and the delay carry over unless they
    // are reset.
    TSDocumentController& controller = TSDocumentController::sharedDocumentController();
    TSError lastError;
};

} // namespace

// The extension is matched whole and without regard to case: "noteTemplate" begins with "note" and
// still gets its own type.
TEST_F(TSDocumentTest, TypeByExtensionAndUnknownFiles)
{
    EXPECT_EQ(controller.typeForContentsOfURL(QStringLiteral("/x/a.note")), kNoteType);
    EXPECT_EQ(controller.typeForContentsOfURL(QStringLiteral("/x/a.NOTE")), kNoteType);
    EXPECT_EQ(controller.typeForContentsOfURL(QStringLiteral("/x/a.noteTemplate")), QStringLiteral("com.example.note-template"));
    TSError error;
    EXPECT_TRUE(controller.typeForContentsOfURL(QStringLiteral("/x/a.txt"), &error).isEmpty());
    EXPECT_FALSE(error.isNull());
    // The name equals an extension but has no dot, so the file has no extension and no type.
    EXPECT_TRUE(controller.typeForContentsOfURL(QStringLiteral("/x/note")).isEmpty());
    EXPECT_FALSE(controller.makeUntitledDocumentOfType(QStringLiteral("com.example.none"), &error));
    // error was already set by the a.txt lookup, so a null check would prove nothing here; the
    // code is compared instead.
    EXPECT_EQ(error.code(), 11);
}

TEST_F(TSDocumentTest, UndoDrivesTheChangeCountAndAutosaveWritesInPlace)
{
    ASSERT_TRUE(TSTestSupport::writeFile(path("a.note"), "one"));
    auto doc = open(path("a.note"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text(), QStringLiteral("one"));
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_FALSE(doc->undoManager()->canUndo()); // reading registers nothing

    // No updateChangeCount call follows this edit: the document has to count the change from the
    // undo manager's group alone.
    doc->undoManager()->beginUndoGrouping();
    doc->setText(QStringLiteral("two"));
    doc->undoManager()->endUndoGrouping();
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(doc->hasAutosavePending());
    // Ending the group only schedules the write; the file keeps its old bytes until the delay has
    // run out.
    EXPECT_EQ(TSTestSupport::readFile(path("a.note")), QByteArray("one"));
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !doc->isDocumentEdited(); }, 2000));
    EXPECT_EQ(TSTestSupport::readFile(path("a.note")), QByteArray("two"));

    doc->undoManager()->undo();
    EXPECT_EQ(doc->text(), QStringLiteral("one"));
    // The count goes 0, 1 with the edit, 0 after the autosave, then -1 with the undo. Anything but
    // 0 means edited, so undoing past a save schedules another write, which puts "one" back in the
    // file.
    EXPECT_EQ(doc->changeCount(), -1); // differs from the file again
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !doc->isDocumentEdited(); }, 2000));
    EXPECT_EQ(TSTestSupport::readFile(path("a.note")), QByteArray("one"));

    // Opening again gives the open document.
    bool alreadyOpen = false;
    controller.openDocumentWithContentsOfURL(path("a.note"), false,
                                             [&](std::shared_ptr<TSDocument> d, bool open, const TSError&) {
                                                 EXPECT_EQ(d, doc);
                                                 alreadyOpen = open;
                                             });
    EXPECT_TRUE(alreadyOpen);
    // The controller holds a shared pointer, so the note would stay open into later tests.
    controller.removeDocument(doc);
}

TEST_F(TSDocumentTest, RevertKeepsEditsMadeWithinTheAutosaveDelay)
{
    // Far longer than the test takes, so the timer cannot write the edit; whatever reaches the
    // file was written by the revert.
    controller.setAutosavingDelay(30);
    ASSERT_TRUE(TSTestSupport::writeFile(path("b.note"), "saved"));
    auto doc = open(path("b.note"));
    ASSERT_TRUE(doc);
    doc->setText(QStringLiteral("edited"));
    // The edit was made without an undo group, so the change is counted by hand to make the
    // autosave pending.
    doc->updateChangeCount(TSDocumentChangeType::ChangeDone);
    ASSERT_TRUE(doc->hasAutosavePending());
    TSError error;
    // The pending edit is written before the file is read back. Reading first would return "saved"
    // and lose the edit.
    ASSERT_TRUE(doc->revertToContentsOfURL(doc->fileURL(), kNoteType, &error));
    EXPECT_EQ(doc->text(), QStringLiteral("edited"));
    EXPECT_EQ(TSTestSupport::readFile(path("b.note")), QByteArray("edited"));
    EXPECT_FALSE(doc->isDocumentEdited());

    // A file changed behind the document's back is read.
    ASSERT_TRUE(TSTestSupport::writeFile(path("b.note"), "outside"));
    // The first revert left no pending edit, so nothing is written over "outside" before it is
    // read.
    ASSERT_TRUE(doc->revertToContentsOfURL(doc->fileURL(), kNoteType, &error));
    EXPECT_EQ(doc->text(), QStringLiteral("outside"));

    // A failed revert leaves the contents as they were.
    ASSERT_TRUE(TSTestSupport::writeFile(path("b.note"), "bad bytes"));
    EXPECT_FALSE(doc->revertToContentsOfURL(doc->fileURL(), kNoteType, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("bad note"));
    EXPECT_EQ(doc->text(), QStringLiteral("outside"));
    controller.removeDocument(doc);
}

TEST_F(TSDocumentTest, UnreadableFilesAreSetAsideNeverReplaced)
{
    ASSERT_TRUE(TSTestSupport::writeFile(path("c.note"), "bad data"));
    EXPECT_FALSE(open(path("c.note")));
    EXPECT_EQ(lastError.localizedDescription(), QStringLiteral("bad note"));
    EXPECT_EQ(TSTestSupport::readFile(path("c.note")), QByteArray("bad data")); // opening leaves it alone

    // The plain set-aside name is taken beforehand, so the bad file has to go to
    // "c.note.unreadable.2" and the older one keeps its bytes.
    ASSERT_TRUE(TSTestSupport::writeFile(path("c.note.unreadable"), "older"));
    TSError error;
    auto doc = controller.openOrCreateDocumentAtURL(path("c.note"), kNoteType,
                                                    [](TSDocument& d) { static_cast<NoteDocument&>(d).setText("fresh"); }, &error);
    ASSERT_TRUE(doc) << error.localizedDescription().toStdString();
    // The prepare callback calls setText, which registers a step whenever there is an undo
    // manager, yet the new document must start with nothing to undo.
    EXPECT_FALSE(doc->undoManager()->canUndo());
    EXPECT_EQ(TSTestSupport::readFile(path("c.note")), QByteArray("fresh"));
    EXPECT_EQ(TSTestSupport::readFile(path("c.note.unreadable")), QByteArray("older"));
    EXPECT_EQ(TSTestSupport::readFile(path("c.note.unreadable.2")), QByteArray("bad data"));
    EXPECT_EQ(controller.openOrCreateDocumentAtURL(path("c.note"), kNoteType), doc);
    // Once removed, the note is no longer found among the open documents, so the call further down
    // has to read "fresh" from disk.
    controller.removeDocument(doc);

    // A missing file is made; a good one is read.
    auto made = controller.openOrCreateDocumentAtURL(path("new.note"), kNoteType);
    // No prepare callback is given, so the file is made from an empty note.
    ASSERT_TRUE(made);
    EXPECT_TRUE(QFile::exists(path("new.note")));
    controller.removeDocument(made);
    auto read = controller.openOrCreateDocumentAtURL(path("c.note"), kNoteType);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::static_pointer_cast<NoteDocument>(read)->text(), QStringLiteral("fresh"));
    controller.removeDocument(read);
}

TEST_F(TSDocumentTest, SavingIsAtomicAndFailuresKeepTheOldFile)
{
    auto doc = std::static_pointer_cast<NoteDocument>(controller.makeUntitledDocumentOfType(kNoteType));
    ASSERT_TRUE(doc);
    TSError error;
    // A document never saved has no path to save to; saveToURL below gives it one.
    EXPECT_FALSE(doc->saveDocument(&error)); // untitled
    doc->setText(QStringLiteral("v1"));
    ASSERT_TRUE(doc->saveToURL(path("d.note"), kNoteType, &error));
    EXPECT_EQ(doc->fileURL(), QFileInfo(path("d.note")).absoluteFilePath());
    EXPECT_EQ(doc->displayName(), QStringLiteral("d.note"));

    // A write that fails leaves the old file whole.
    ASSERT_TRUE(TSTestSupport::writeFile(path("e.note"), "old"));
    doc->setText(QStringLiteral("unwritable"));
    // dataOfType fails on this text. Neither the target file nor the document's own path may
    // change, so the document still belongs to d.note.
    EXPECT_FALSE(doc->saveToURL(path("e.note"), kNoteType, &error));
    EXPECT_EQ(TSTestSupport::readFile(path("e.note")), QByteArray("old"));
    EXPECT_EQ(doc->fileURL(), QFileInfo(path("d.note")).absoluteFilePath());
    EXPECT_FALSE(doc->writeToURL(path("e.note/inside.note"), kNoteType, &error)); // no such folder
    EXPECT_FALSE(error.isNull());

    TSDocument plain;
    EXPECT_FALSE(plain.readFromData("x", kNoteType, &error)); // no reader: a failure, never success
}

// As the program ends: every open document closed while the application
// still runs, an edit waiting for its autosave written first, the undo
// steps (and what they hold, such as a deleted element) freed with the
// documents, none left open or current.
TEST_F(TSDocumentTest, ClosingEveryDocumentWritesPendingEditsAndFreesThemWithTheirUndoSteps)
{
    // An hour, so the timer cannot fire and only closeAllDocuments can write the edit.
    controller.setAutosavingDelay(3600);
    ASSERT_TRUE(TSTestSupport::writeFile(path("edited.note"), "one"));
    ASSERT_TRUE(TSTestSupport::writeFile(path("current.note"), "two"));
    // Only weak pointers are kept, which leaves the controller as the owner. A strong one held
    // here would keep the document alive past the close and fail the expiry checks.
    std::weak_ptr<NoteDocument> edited = open(path("edited.note"));
    std::weak_ptr<NoteDocument> current = open(path("current.note"));
    ASSERT_FALSE(edited.expired() || current.expired());
    edited.lock()->undoManager()->beginUndoGrouping();
    edited.lock()->setText(QStringLiteral("three"));
    edited.lock()->undoManager()->endUndoGrouping();
    ASSERT_TRUE(edited.lock()->hasAutosavePending());
    // An undo step that holds an object the document no longer shows.
    auto held = std::make_shared<QString>(QStringLiteral("deleted element"));
    std::weak_ptr<QString> heldByUndo = held;
    {
        // The strong pointer ends with this block, before the close.
        auto document = current.lock();
        document->undoManager()->beginUndoGrouping();
        // The step does nothing when run; its captured copy of the pointer is what matters,
        // because it keeps the string alive as long as the step exists.
        document->undoManager()->registerUndo(document.get(), [held] { (void)held; });
        document->undoManager()->endUndoGrouping();
        controller.setCurrentDocument(document);
    }
    // The undo step is now the string's last owner, so heldByUndo expires only if the close frees
    // the step.
    held.reset();
    int currentChanges = 0;
    // Added after setCurrentDocument, so the count covers only the change made by closing: exactly
    // 1.
    const int token = controller.addCurrentDocumentObserver([&] { ++currentChanges; });

    controller.closeAllDocuments();
    // The observer refers to a local of this test and must be gone before the test returns.
    controller.removeCurrentDocumentObserver(token);
    controller.setAutosavingDelay(0.05);
    EXPECT_EQ(TSTestSupport::readFile(path("edited.note")), QByteArray("three"));
    EXPECT_EQ(TSTestSupport::readFile(path("current.note")), QByteArray("two"));
    EXPECT_TRUE(controller.documents().empty());
    EXPECT_EQ(controller.currentDocument(), nullptr);
    EXPECT_EQ(currentChanges, 1);
    EXPECT_TRUE(edited.expired());
    EXPECT_TRUE(current.expired());
    EXPECT_TRUE(heldByUndo.expired());
}
