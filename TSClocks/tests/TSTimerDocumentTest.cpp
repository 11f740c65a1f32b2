/*
 * Checks the timer document from its XML to its files: what a new one writes, what reading
 * accepts, how list edits undo and redo, how an unreadable file is set aside and how changes are
 * saved. Small helpers build timers and read documents in memory; the file tests work in a
 * temporary folder that goes when the test ends. The slow-disk test swaps the writer of a shared
 * object and clears it again, so it must not overlap with another test that saves. The last test
 * drives a controller over a document under manual time.
 */
#include "TSTimerDocument.h"

#include "TSClocksController.h"
#include "TSClocksTestSupport.h"
#include "TSTestSupport.h"
#include "TSUndoManager.h"
#include "TSXMLDocument.h"
#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::shared_ptr<TSTimer> namedTimer(const QString& name)
{
    auto timer = TSTimer::init();
    timer->setName(name);
    return timer;
}

std::shared_ptr<TSTimerDocument> readDocument(const QByteArray& data, TSError* error = nullptr)
{
    auto document = std::make_shared<TSTimerDocument>();
    if (!document->readFromData(data, TSTimerDocumentType, error))
        return nullptr;
    return document;
}

QStringList names(const std::shared_ptr<TSTimerDocument>& document)
{
    QStringList result;
    for (const auto& timer : document->timers())
        result.append(timer->name());
    return result;
}

} // namespace

TEST(TSTimerDocument, NewDocumentFile)
{
    auto document = std::make_shared<TSTimerDocument>();
    const QByteArray data = document->dataOfType(TSTimerDocumentType);
    const TSXMLDocument xml = TSXMLDocument::initWithData(data);
    const TSXMLElement root = xml.rootElement();
    EXPECT_EQ(root.name(), QStringLiteral("TSClocks.TSTimerDocument"));
    EXPECT_EQ(root.attributeForName(QStringLiteral("systemClockTimeStyle")).stringValue(), QStringLiteral("1"));
    EXPECT_EQ(root.attributeForName(QStringLiteral("systemClockDateStyle")).stringValue(), QStringLiteral("1"));
    ASSERT_EQ(root.childElements().size(), 1);
    EXPECT_EQ(root.childElements().first().name(), QStringLiteral("array"));
    EXPECT_EQ(root.childElements().first().attributeForName(QStringLiteral("tsXMLIvarName")).stringValue(),
              QStringLiteral("timers"));
    EXPECT_EQ(root.childElements().first().childCount(), 0);
    EXPECT_TRUE(data.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>"));

    TSError error;
    // Another type name gives no data, and the reader refuses it too.
    EXPECT_TRUE(document->dataOfType(QStringLiteral("public.xml"), &error).isEmpty());
    EXPECT_EQ(error.code(), int(TSTimerDocumentError::invalidTypeName));
    EXPECT_FALSE(document->readFromData(data, QStringLiteral("public.xml"), &error));
    EXPECT_FALSE(document->readFromData("<not xml", TSTimerDocumentType, &error));
    // The same error object held invalidTypeName before, so this also shows that it is
    // overwritten.
    EXPECT_EQ(error.code(), int(TSTimerDocumentError::unableToReadFromData));
}

TEST(TSTimerDocument, RoundTripKeepsOrderAndReadsWithoutUndo)
{
    auto document = std::make_shared<TSTimerDocument>();
    document->addTimer(namedTimer(QStringLiteral("Game Clock")));
    document->addTimer(namedTimer(QStringLiteral("Shot Clock")));
    document->setSystemClockTimeStyle(3);

    const auto read = readDocument(document->dataOfType(TSTimerDocumentType));
    ASSERT_TRUE(read);
    EXPECT_EQ(names(read), (QStringList{"Game Clock", "Shot Clock"}));
    EXPECT_EQ(read->systemClockTimeStyle(), 3u);
    // A timer that was read has the new document as its parent, as an added one does.
    EXPECT_EQ(read->timers().first()->parent(), read);
    // Queued work runs first, so an undo action registered late would be caught too.
    QCoreApplication::processEvents();
    EXPECT_FALSE(read->undoManager()->canUndo());
}

TEST(TSTimerDocument, ReadingRules)
{
    const QByteArray styles = "<TSClocks.TSTimerDocument systemClockTimeStyle=\"abc\"/>";
    const auto styled = readDocument(styles);
    ASSERT_TRUE(styled);
    // An unreadable style becomes 2, while the missing date style below keeps the 1 of a new
    // document.
    EXPECT_EQ(styled->systemClockTimeStyle(), 2u);
    EXPECT_EQ(styled->systemClockDateStyle(), 1u);

    // A comment beside the timers does not hide them; other classes in the
    // list are skipped.
    const QByteArray mixed = "<TSClocks.TSTimerDocument systemClockTimeStyle=\"1\" systemClockDateStyle=\"1\">"
                             "<!-- edited by hand -->"
                             "<array tsXMLIvarName=\"timers\">"
                             "<TSClocks.TSTimer name=\"A\" uuid=\"U1\"/>"
                             "<TSClocks.TSTimeFormatter hourFormat=\"1\"/>"
                             "<TSClocks.TSTimer name=\"B\" uuid=\"U2\"/>"
                             "</array></TSClocks.TSTimerDocument>";
    // The formatter between A and B is a class the program knows, so only that entry is dropped
    // and the timers keep their order.
    const auto read = readDocument(mixed);
    ASSERT_TRUE(read);
    EXPECT_EQ(names(read), (QStringList{"A", "B"}));

    // A class the program does not know makes the file unreadable.
    TSError error;
    EXPECT_FALSE(readDocument("<TSClocks.TSTimerDocument><array tsXMLIvarName=\"timers\"><NSTask/></array>"
                              "</TSClocks.TSTimerDocument>",
                              &error));
    EXPECT_EQ(error.code(), int(TSTimerDocumentError::unableToReadFromData));
}

TEST(TSTimerDocument, ListEditsAndUndo)
{
    auto document = std::make_shared<TSTimerDocument>();
    TSUndoManager* undo = document->undoManager();
    // With grouping by event on, the edits of this test could fall into one undo step, since they
    // are made in one event; each step is therefore marked by hand.
    undo->setGroupsByEvent(false);
    const auto a = namedTimer(QStringLiteral("A"));
    const auto b = namedTimer(QStringLiteral("B"));
    const auto c = namedTimer(QStringLiteral("C"));
    int insertions = 0;
    TSObservation observation = document->observe(QStringLiteral("timers"), [&](const TSKeyValueChange& change) {
        if (change.kind == TSKeyValueChangeKind::Insertion)
            ++insertions;
    });
    undo->beginUndoGrouping();
    document->addTimer(a);
    document->addTimer(b);
    undo->endUndoGrouping();
    // A and B are added in one group but announced one by one, hence two insertions.
    EXPECT_EQ(insertions, 2);
    EXPECT_EQ(a->parent(), document);

    undo->beginUndoGrouping();
    document->insertTimer(c, 99); // outside the list: appended, no undo
    undo->endUndoGrouping();
    EXPECT_EQ(names(document), (QStringList{"A", "B", "C"}));

    NotificationRecorder removals({TSClocksNotificationTimerWillBeRemoved}, a.get());
    undo->beginUndoGrouping();
    document->removeTimer(a);
    undo->endUndoGrouping();
    EXPECT_EQ(removals.names().size(), 1);
    undo->undo();
    // A returns to the front, where it was, not to the end.
    EXPECT_EQ(names(document), (QStringList{"A", "B", "C"}));
    undo->redo();
    EXPECT_EQ(names(document), (QStringList{"B", "C"}));

    // The last timer removed, undone and redone: the redo is kept.
    undo->beginUndoGrouping();
    // C sits at index 1 of two, so its undo inserts at index 1 of a list that holds one timer,
    // which is the very end. That insert must still register its redo, unlike the one at 99 above,
    // or the redo below would have nothing to do.
    document->removeTimer(c);
    undo->endUndoGrouping();
    undo->undo();
    EXPECT_EQ(names(document), (QStringList{"B", "C"}));
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(names(document), QStringList{"B"});

    const int count = undo->undoCount();
    document->removeTimer(namedTimer(QStringLiteral("X")));
    // Removing a timer the document does not hold registers nothing.
    EXPECT_EQ(undo->undoCount(), count);
}

TEST(TSTimerDocument, OpenOrCreateSetsAnUnreadableFileAside)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("BasketballTimers.xml"));

    // The space in the name is dropped and "Timers.xml" is added.
    EXPECT_EQ(TSTimerDocument::timersFilePath(folder.path(), QStringLiteral("Ice Hockey")),
              folder.path() + QStringLiteral("/IceHockeyTimers.xml"));

    // Missing: a new document is written at once.
    auto created = TSTimerDocument::openOrCreate(path);
    ASSERT_TRUE(created);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(created->timers().isEmpty());

    // Unreadable: kept as .unreadable, a new one takes its place.
    ASSERT_TRUE(TSTestSupport::writeFile(path, "<TSClocks.TSTimerDocument><array"));
    // The text is cut off inside a tag, so it cannot be parsed; the open still succeeds with a
    // fresh document.
    auto replaced = TSTimerDocument::openOrCreate(path);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), QByteArray("<TSClocks.TSTimerDocument><array"));
    EXPECT_TRUE(TSTimerDocument::initWithContentsOfFile(path, TSTimerDocumentType));
    // Damaged again: both copies are kept.
    ASSERT_TRUE(TSTestSupport::writeFile(path, "<array"));
    ASSERT_TRUE(TSTimerDocument::openOrCreate(path));
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable")), QByteArray("<TSClocks.TSTimerDocument><array"));
    // The second copy takes a numbered name, so the first is not overwritten.
    EXPECT_EQ(TSTestSupport::readFile(path + QStringLiteral(".unreadable.2")), QByteArray("<array"));
}

TEST(TSTimerDocument, AutosavesChangesInPlace)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("HockeyTimers.xml"));
    auto document = TSTimerDocument::openOrCreate(path);
    ASSERT_TRUE(document);
    document->setAutosaveDelay(10);
    document->addTimer(namedTimer(QStringLiteral("Period")));
    // The edit marks the document at once; the mark goes when the autosave takes the change.
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !document->isDocumentEdited(); }, 2000));
    TSError error;
    const auto reopened = TSTimerDocument::initWithContentsOfFile(path, TSTimerDocumentType, &error);
    ASSERT_TRUE(reopened) << error.localizedDescription().toStdString();
    EXPECT_EQ(names(reopened), QStringList{"Period"});
}

// The autosave of a change waits on a slow disk off the main thread; a
// failed one leaves the document edited, so the next save tries again.
TEST(TSTimerDocument, TheAutosaveLeavesTheMainThreadAndAFailureIsTriedAgain)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("HockeyTimers.xml"));
    auto document = TSTimerDocument::openOrCreate(path);
    ASSERT_TRUE(document);
    document->setAutosaveDelay(0);
    // Atomic because the writer below runs on another thread than the test.
    std::atomic<bool> failing{true};
    std::atomic<int> writes{0};
    TSBackgroundFileWriter::shared().setWriterForTesting([&](const QString& file, const QByteArray& data, QString* message) {
        // Longer than the 250 allowed below: a write on the main thread would push the elapsed
        // time to at least 300.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++writes;
        if (failing) {
            *message = QStringLiteral("No space left on device");
            return false;
        }
        return TSAtomicFile::writeData(file, data, message);
    });
    document->addTimer(namedTimer(QStringLiteral("Period")));
    QElapsedTimer clock;
    clock.start();
    // The mark clears when the write is handed over, not when it ends, so a document that is not
    // marked as edited may still have its write under way.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return !document->isDocumentEdited(); }, 2000)) << "waited for the autosave";
    EXPECT_LT(clock.elapsed(), 250) << "the main thread waited for the disk";
    // The failed write marks the document as edited again, which is what makes the next save try.
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return document->isDocumentEdited(); }, 5000)) << "waited for the failure";
    failing = false;
    TSError error;
    // This save writes without the installed writer, as the count of 1 at the end shows.
    EXPECT_TRUE(document->autosaveIfNeeded(&error)) << error.localizedDescription().toStdString();
    // The writer refers to local variables of this test, so it has to go before they do.
    TSBackgroundFileWriter::shared().setWriterForTesting({});
    const auto reopened = TSTimerDocument::initWithContentsOfFile(path, TSTimerDocumentType, &error);
    ASSERT_TRUE(reopened) << error.localizedDescription().toStdString();
    EXPECT_EQ(names(reopened), QStringList{"Period"});
    EXPECT_EQ(writes.load(), 1) << "one autosave reached the slow disk";
}

// A separate name for the fixture, so its tests report under their own suite.
class TSClocksControllerTime : public ManualTime {};

TEST_F(TSClocksControllerTime, BulkOperations)
{
    auto document = std::make_shared<TSTimerDocument>();
    TSClocksController controller(document);
    const auto game = namedTimer(QStringLiteral("Game"));
    const auto shot = namedTimer(QStringLiteral("Shot"));
    controller.addTimer(game);
    controller.addTimer(shot);
    EXPECT_EQ(controller.timer(shot->uuid()), shot);
    EXPECT_EQ(controller.timer(QStringLiteral("nobody")), nullptr);

    NotificationRecorder gameEvents({TSTimerEventStartNotification, TSTimerEventStopNotification,
                                     TSTimerEventResetNotification},
                                    game.get());
    controller.startAllTimers();
    // A running timer is not started again, so the second call adds no event.
    controller.startAllTimers();
    EXPECT_EQ(gameEvents.names(), QStringList{TSTimerEventStartNotification});
    advance(5.0);
    // Shot is stopped before the reset while Game still runs, so the reset meets a timer in each
    // state; for Game it posts a stop and then the reset.
    controller.stopTimer(shot->uuid());
    controller.resetAllTimers();
    EXPECT_EQ(gameEvents.names(), (QStringList{TSTimerEventStartNotification, TSTimerEventStopNotification,
                                               TSTimerEventResetNotification}));
    EXPECT_FALSE(shot->isRunning());
    EXPECT_FALSE(shot->activeSettings());

    // One call changes the saved style and the live clock together.
    controller.setSystemClockTimeStyle(2);
    EXPECT_EQ(document->systemClockTimeStyle(), 2u);
    EXPECT_EQ(controller.systemClock().timeStyle(), 2u);
    controller.removeTimer(game->uuid());
    EXPECT_EQ(controller.timers(), QList<std::shared_ptr<TSTimer>>{shot});
}
