/*
 * Exercises the playlist model through its public calls: documents, the tree of nodes and cues,
 * scheduled events, libraries, and hot folders that mirror a directory. Small helpers turn child
 * lists into name lists, so one comparison covers both content and order, and make cues and files
 * to work on. The undo tests switch off grouping by event and open groups by hand, so that one
 * undo() takes back a known step. The XML tests write an object to an element, build a second
 * object from it and compare the two. The hot folder tests share a fixture with a temporary
 * directory, and wait for rescans to finish before they look at the children.
 */
#include <gtest/gtest.h>

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSCueTestSupport.h"
#include "TSDocumentCue.h"
#include "TSEvent.h"
#include "TSHotFolder.h"
#include "TSImageElement.h"
#include "TSLibrary.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSXMLClassRegistry.h"
#include "TivDocumentController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace {

using Child = TSPlaylistNode::Child;

// A child is a node or a cue, and the two casts tell them apart. One that is neither adds nothing,
// so the result can be shorter than the list.
QStringList names(const TSPlaylistNode::ChildList& children)
{
    QStringList result;
    for (const Child& child : children) {
        if (auto node = TSPlaylistNodeCast(child))
            result.append(node->displayName());
        else if (auto cue = TSPlaylistCueCast(child))
            result.append(cue->displayName());
    }
    return result;
}

// For lists already typed as nodes, such as the one flattenedChildren() gives. Entries are
// dereferenced without a check, so the list must hold no null pointer.
QStringList names(const QList<std::shared_ptr<TSPlaylistNode>>& nodes)
{
    QStringList result;
    for (const auto& node : nodes)
        result.append(node->displayName());
    return result;
}

// Gives the direct children as "element:ivar" in the order they were written, for example
// "array:deletions". Comparing this list checks the element names, the ivar names and their order
// at once.
QStringList childElementNames(const TSXMLElement& element)
{
    QStringList result;
    for (const TSXMLElement& child : element.childElements())
        result.append(child.name() + QLatin1Char(':') + child.attributeForName(TSXMLNames::ivarName).stringValue());
    return result;
}

// A plain cue with neither an element nor a file, which is enough where just its name and its
// place in a list matter.
std::shared_ptr<TSCue> namedCue(const QString& name)
{
    auto cue = std::make_shared<TSCue>();
    cue->setDisplayName(name);
    return cue;
}

// Makes the folders on the way, so "sub/b.png" can be written in one call. ASSERT_TRUE returns
// from this helper alone: the test is marked as failed but its next line still runs.
void writeImage(const QString& path, QColor color = Qt::red)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A real picture rather than an empty file, so that code which decodes it finds valid PNG
    // data.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Spins the event loop until done() holds or the time is up.
template <typename F>
bool waitFor(F&& done, int milliseconds = 10000)
{
    // done() is asked before the clock, so a condition that holds from the start returns at once
    // without handling events.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns early when nothing is queued; without the sleep the loop would
        // keep a processor busy while other threads do the work it waits for.
        QThread::msleep(10);
    }
    // Asked once more, so that a condition which came true during the last sleep still counts
    // after the time has run out.
    return done();
}

} // namespace

// Documents.

TEST(TSPlaylistDocument, NewDocumentWritesRootNodeThenEmptyListsAndReadsBack)
{
    auto document = TSPlaylistDocument::makeDocument();
    ASSERT_TRUE(document->rootNode());
    EXPECT_EQ(document->rootNode()->displayName(), QStringLiteral("root"));
    EXPECT_EQ(document->rootNode()->document(), document);

    TSError error;
    const QByteArray data = document->dataOfType(TSPlaylistDocumentType, &error);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_TRUE(data.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>")) << data.left(80).constData();
    const TSXMLElement root = TSXMLDocument::initWithData(data).rootElement();
    EXPECT_EQ(root.name(), QStringLiteral("TSPlaylistDocument"));
    EXPECT_EQ(root.attributeForName(QStringLiteral("versionNumber")).stringValue(), QStringLiteral("600"));
    // The order is part of the format: the root node first, then the two lists, which are written
    // even when they hold nothing.
    EXPECT_EQ(childElementNames(root),
              (QStringList{QStringLiteral("TSPlaylistNode:rootNode"), QStringLiteral("array:deletions"), QStringLiteral("array:tags")}));
    EXPECT_TRUE(root.childElements().at(1).childElements().isEmpty());

    auto read = TSPlaylistDocument::makeDocument();
    ASSERT_TRUE(read->readFromData(data, TSPlaylistDocumentType, &error));
    EXPECT_EQ(read->versionNumber(), 600);
    // makeDocument() gave the second document a root with a UUID of its own, so equal UUIDs show
    // that the root from the file took its place.
    EXPECT_EQ(read->rootNode()->UUID(), document->rootNode()->UUID());
    // The root that was read must be tied to the document that read it, not just stored there.
    EXPECT_EQ(read->rootNode()->document(), read);
}

TEST(TSPlaylistDocument, WritingAnotherTypeFailsAndOddFilesAreHandled)
{
    auto document = TSPlaylistDocument::makeDocument();
    TSError error;
    // A refused type shows in two ways: the returned bytes are empty, and the error carries the
    // code, domain and text checked next.
    EXPECT_TRUE(document->dataOfType(TSPlaylistDocumentTypeVersion5, &error).isEmpty());
    EXPECT_EQ(error.code(), 101);
    EXPECT_EQ(error.domain(), TessmoorErrorDomain);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unable to create data of Type: ") + TSPlaylistDocumentTypeVersion5);

    // No versionNumber reads as 0; no root node keeps the current one; a later root wins.
    const QString uuid = document->rootNode()->UUID();
    // The same document is read into again and again here, so what one read leaves behind is the
    // starting point of the next. The root it was made with survives this read.
    ASSERT_TRUE(document->readFromData("<TSPlaylistDocument/>", TSPlaylistDocumentType, &error));
    EXPECT_EQ(document->versionNumber(), 0);
    EXPECT_EQ(document->rootNode()->UUID(), uuid);
    ASSERT_TRUE(document->readFromData("<TSPlaylistDocument versionNumber=\"600\">"
                                       "<TSPlaylistNode tsXMLIvarName=\"rootNode\" UUID=\"A\"/>"
                                       "<TSPlaylistNode tsXMLIvarName=\"rootNode\" UUID=\"B\"/></TSPlaylistDocument>",
                                       TSPlaylistDocumentType, &error));
    EXPECT_EQ(document->rootNode()->UUID(), QStringLiteral("B"));
    // An unknown type reads nothing and succeeds; broken XML and a bad child fail.
    EXPECT_TRUE(document->readFromData("not xml", QStringLiteral("com.example.other"), &error));
    // The tag is cut off before its closing bracket, so the parser itself fails and no playlist
    // element is looked at.
    EXPECT_FALSE(document->readFromData("<TSPlaylistDocument", TSPlaylistDocumentType, &error));
    // Cleared so that the code 100 checked at the end must come from the stray child and not from
    // the broken XML just above.
    error = TSError();
    EXPECT_FALSE(document->readFromData("<TSPlaylistDocument><TSPlaylistNode tsXMLIvarName=\"rootNode\"><stray/></TSPlaylistNode>"
                                        "</TSPlaylistDocument>",
                                        TSPlaylistDocumentType, &error));
    EXPECT_EQ(error.code(), 100);
}

// Three additions with two different UUIDs leave two records. Adding a UUID again gives it a newer
// date instead of a second entry.
TEST(TSPlaylistDocument, DeletionRecordsKeepOnePerUUID)
{
    auto document = TSPlaylistDocument::makeDocument();
    document->addDeletionsUUID(QStringLiteral("A"));
    const QDateTime first = document->deletions().at(0)->date();
    // More than a second, so that the dates differ even when they are kept in whole seconds.
    QThread::msleep(1100);
    document->addDeletionsUUID(QStringLiteral("B"));
    document->addDeletionsUUID(QStringLiteral("A"));
    ASSERT_EQ(document->deletions().size(), 2);
    EXPECT_GT(document->deletions().at(0)->date(), first);
    // setDeletions() is given "A" twice on purpose. The removal must take out both, not stop at
    // the first match, so three records become one.
    document->setDeletions({TSDeletion::deletionWithUUID(QStringLiteral("A")), TSDeletion::deletionWithUUID(QStringLiteral("A")),
                            TSDeletion::deletionWithUUID(QStringLiteral("B"))});
    document->removeDeletionUUID(QStringLiteral("A"));
    ASSERT_EQ(document->deletions().size(), 1);
    EXPECT_EQ(document->deletions().at(0)->uuid(), QStringLiteral("B"));

    // Goes straight through the element, without bytes or a file, to check that the records alone
    // survive writing and reading.
    const TSXMLElement element = document->tsXMLElement();
    auto read = TSPlaylistDocument::makeDocument();
    read->deserializeWithTSXMLNode(element);
    ASSERT_EQ(read->deletions().size(), 1);
    EXPECT_EQ(read->deletions().at(0)->uuid(), QStringLiteral("B"));
    // Compared in whole seconds, so a fraction of a second lost in the written text does not
    // matter.
    EXPECT_EQ(read->deletions().at(0)->date().toSecsSinceEpoch(), document->deletions().at(0)->date().toSecsSinceEpoch());
}

TEST(TSPlaylistDocument, SavedThroughTheControllerAndOpenedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cues.tiv6pl"));
    TivDocumentController& controller = TivDocumentController::sharedDocumentController();
    // The file does not exist yet in the new folder, so the type has to come from the path and not
    // from any content.
    EXPECT_EQ(controller.typeForContentsOfURL(path), TSPlaylistDocumentType);
    TSError error;
    // Creating also writes: the file is expected on disk before the first save below.
    auto made = std::dynamic_pointer_cast<TSPlaylistDocument>(controller.openOrCreateDocumentAtURL(path, TSPlaylistDocumentType, {}, &error));
    ASSERT_TRUE(made) << error.localizedDescription().toStdString();
    ASSERT_TRUE(QFile::exists(path));
    auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Game"));
    // The playlist joins the tree before its cue is added, so both changes happen inside the
    // document, and its undo manager has something to undo afterwards.
    made->rootNode()->addChild(playlist);
    playlist->addChild(namedCue(QStringLiteral("one")));
    EXPECT_TRUE(made->undoManager()->canUndo());
    ASSERT_TRUE(made->saveDocument(&error));
    // Taken out of the controller first, so the old document is no longer among its documents when
    // the same path is read again.
    controller.removeDocument(made);

    auto reread = std::dynamic_pointer_cast<TSPlaylistDocument>(controller.makeDocumentWithContentsOfURL(path, TSPlaylistDocumentType, &error));
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->rootNode()->countOfChildren(), 1);
    auto node = TSPlaylistNodeCast(reread->rootNode()->childAtIndex(0));
    ASSERT_TRUE(node);
    EXPECT_EQ(names(node->children()), QStringList{QStringLiteral("one")});
    EXPECT_EQ(node->document(), reread);
    // Links back up the tree have to be set by reading as well: the node finds its document, and
    // the cue finds its node.
    EXPECT_EQ(TSPlaylistCueCast(node->childAtIndex(0))->parentNode(), node);
}

// Nodes.

TEST(TSPlaylistNode, DefaultsAndConstructors)
{
    // One millisecond early, so that a node stamped in the same instant still passes.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    TSPlaylistNode node;
    EXPECT_EQ(node.type(), 0u);
    // A null and an empty QString compare equal, so this checks the text alone. Where the
    // difference matters, isNull() is asked instead, as in the rename test.
    EXPECT_EQ(node.displayName(), QString());
    EXPECT_EQ(node.targetZoneUUID(), QString());
    EXPECT_EQ(node.hotFolderType(), 2u);
    EXPECT_FALSE(node.UUID().isEmpty());
    EXPECT_GE(node.modifiedDate(), before);
    // Two nodes built the same way still get different UUIDs.
    EXPECT_NE(TSPlaylistNode().UUID(), node.UUID());
    EXPECT_EQ(TSPlaylistNode::rootNode()->displayName(), QStringLiteral("root"));
    EXPECT_EQ(TSPlaylistNode::groupNodeWithName(QString())->displayName(), QStringLiteral(""));
    // A smart playlist starts with hot folder type 0, while the plain node above starts with 2.
    EXPECT_EQ(TSPlaylistNode::playlistNodeForSmartPlaylistWithName(QStringLiteral("H"))->hotFolderType(), 0u);

    // Among the types listed, 0 and 2 are groups, and 2, 3, 4, 8 and 10 can be dragged. Type 0,
    // the default of a bare node, is thus a group that cannot be moved. Each failure prints the
    // type of its row.
    struct Row {
        quint64 type;
        bool group, draggable;
    } rows[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, false, true}, {4, false, true},
                {5, false, false}, {6, false, false}, {7, false, false}, {8, false, true}, {10, false, true}};
    for (const Row& row : rows) {
        TSPlaylistNode typed(QStringLiteral("n"), row.type);
        EXPECT_EQ(typed.isGroup(), row.group) << row.type;
        EXPECT_EQ(typed.isDraggable(), row.draggable) << row.type;
    }
    EXPECT_TRUE(node.hasEvents() == false);
    EXPECT_EQ(node.schedularIconPosition(), 20);
    // Without events the position reads 20. After 5 is stored and an event is set it reads 0, so
    // neither the default nor the stored 5 is seen on a node with events.
    node.setSchedularIconPosition(5);
    node.setEvents({std::make_shared<TSEvent>()});
    EXPECT_TRUE(node.hasEvents());
    EXPECT_EQ(node.schedularIconPosition(), 0);
}

TEST(TSPlaylistNode, InsertAndRemoveBoundsWithUndo)
{
    auto document = TSPlaylistDocument::makeDocument();
    TSUndoManager* undo = document->undoManager();
    // With grouping by event, changes made in one pass of the event loop would share a group, and
    // one undo() would take back several of them. Now the groups are the ones opened here.
    undo->setGroupsByEvent(false);
    auto playlist = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"));
    // Attached before the first change, so that the playlist has a document, and with it the undo
    // manager whose steps are counted below.
    document->rootNode()->addChildSilently(playlist);
    EXPECT_EQ(playlist->document(), document);

    undo->beginUndoGrouping();
    playlist->insertChild(namedCue(QStringLiteral("a")), 0);
    undo->endUndoGrouping();
    undo->beginUndoGrouping();
    // Index 99 lies far past the end. The cue is appended, not refused, so it lands at index 1.
    playlist->insertChild(namedCue(QStringLiteral("b")), 99);
    undo->endUndoGrouping();
    EXPECT_EQ(names(playlist->children()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(TSPlaylistCueCast(playlist->childAtIndex(1))->parentNode(), playlist);
    EXPECT_EQ(TSPlaylistCueCast(playlist->childAtIndex(1))->parentDocument(), document);

    // With two children, index 2 is out of range. The set {1, 2} is refused as a whole, although 1
    // alone would fit: "b" stays, and no empty step is left on the undo stack.
    const int steps = undo->undoCount();
    playlist->removeChildAtIndex(2);
    playlist->removeChildrenAtIndexes(TSIndexSet{1, 2});
    EXPECT_EQ(undo->undoCount(), steps);
    EXPECT_EQ(playlist->countOfChildren(), 2);

    const Child b = playlist->childAtIndex(1);
    undo->beginUndoGrouping();
    playlist->removeChildAtIndex(1);
    undo->endUndoGrouping();
    // The steps so far are insert a, insert b, remove b. The first undo brings back the very same
    // cue object at index 1; the second takes back its insertion and leaves "a".
    undo->undo();
    EXPECT_EQ(playlist->childAtIndex(1), b);
    undo->undo();
    EXPECT_EQ(names(playlist->children()), QStringList{QStringLiteral("a")});

    // Several items; a set insertion whose indexes do not fit appends.
    playlist->addChildren({namedCue(QStringLiteral("c")), namedCue(QStringLiteral("d")), namedCue(QStringLiteral("e"))});
    playlist->insertChildren({namedCue(QStringLiteral("x"))}, TSIndexSet(40));
    EXPECT_EQ(names(playlist->children()).join(QString()), QStringLiteral("acdex"));
    undo->beginUndoGrouping();
    // The target index counts in the list before the move. In "acdex", 0 and 2 are a and d, and 4
    // is the place before x. Taking out two items ahead of it turns 4 into 2 in "cex", which gives
    // "ceadx".
    playlist->moveChildrenAtIndexes(TSIndexSet{0, 2}, 4);
    undo->endUndoGrouping();
    EXPECT_EQ(names(playlist->children()).join(QString()), QStringLiteral("ceadx"));
    undo->undo();
    EXPECT_EQ(names(playlist->children()).join(QString()), QStringLiteral("acdex"));
}

TEST(TSPlaylistNode, TagPlaylistKeepsTheChildsParentAndFlattenedChildrenSkipGroups)
{
    auto owner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Owner"));
    auto cue = namedCue(QStringLiteral("c"));
    owner->addChild(cue);
    // A tag playlist lists cues that belong to other playlists. Adding one must not claim it as a
    // child of its own, or the cue would lose its owner.
    TSPlaylistNode tags(QStringLiteral("Tag"), TSPlaylistNode::TagPlaylistType);
    tags.addChild(cue);
    EXPECT_EQ(cue->parentNode(), owner);

    auto root = TSPlaylistNode::rootNode();
    auto a = TSPlaylistNode::groupNodeWithName(QStringLiteral("A"));
    auto b = TSPlaylistNode::playlistNodeWithName(QStringLiteral("B"));
    auto c = TSPlaylistNode::playlistNodeWithName(QStringLiteral("C"));
    a->addChild(b);
    root->addChildren({a, c});
    // Asked of the root, the group A is passed over and its playlist B takes its place. Asked of A
    // itself, the list begins with A, so the node asked can be part of its own result.
    EXPECT_EQ(names(root->flattenedChildren()), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(names(a->flattenedChildren()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The path holds the index at each level below the root: A is child 0 and B is child 0 of A,
    // which gives {0, 0}. C is child 1 of the root, and the root has an empty path.
    EXPECT_EQ(b->indexPath(), (QList<qint64>{0, 0}));
    EXPECT_EQ(c->indexPath(), QList<qint64>{1});
    EXPECT_TRUE(root->indexPath().isEmpty());
    EXPECT_TRUE(b->isDescendantOfItem(a.get()));
    EXPECT_FALSE(a->isDescendantOfItem(b.get()));
    // Looks at direct children alone: B is a grandchild of the root, so it is not found, although
    // isDescendantOfItem() would accept that distance.
    EXPECT_EQ(root->indexOfChild(b.get()), TSPlaylistNode::NotFound);
}

TEST(TSPlaylistNode, RenamePostsOldAndNewNames)
{
    auto node = TSPlaylistNode::playlistNodeWithName(QString());
    QVariantMap info;
    // The observer is tied to this node and stores the details in info. They are read right after
    // the rename with no turn of the event loop, so the notice has to be delivered before
    // setDisplayName() returns.
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSPlaylistNameChanged, node.get(), [&](const TSNotification& n) { info = n.userInfo; });
    node->setDisplayName(QStringLiteral("Game"));
    EXPECT_EQ(info.value(QStringLiteral("old")).toString(), QStringLiteral(""));
    // A missing key would also read as empty text, so validity is checked too: an unnamed node
    // must still report its old name.
    EXPECT_TRUE(info.value(QStringLiteral("old")).isValid());
    EXPECT_EQ(info.value(QStringLiteral("new")).toString(), QStringLiteral("Game"));
    node->setTargetZoneUUID(QString());
    // A null string is stored as an empty one that is not null.
    EXPECT_FALSE(node->targetZoneUUID().isNull());
}

TEST(TSPlaylistNode, EventsUndoRestoresEveryEventAtItsPosition)
{
    auto document = TSPlaylistDocument::makeDocument();
    TSUndoManager* undo = document->undoManager();
    undo->setGroupsByEvent(false);
    auto node = TSPlaylistNode::playlistNodeWithName(QStringLiteral("P"));
    document->rootNode()->addChildSilently(node);
    QList<std::shared_ptr<TSEvent>> events;
    for (const char* name : {"e1", "e2", "e3"}) {
        auto event = std::make_shared<TSEvent>();
        event->setName(QString::fromLatin1(name));
        events.append(event);
        // Index 99 is past the end and appends, so the events stand in the order e1, e2, e3.
        node->insertObjectInEventsAtIndex(event, 99);
    }
    EXPECT_EQ(node->events(), events);
    // Insertion also tells the event which node it belongs to.
    EXPECT_EQ(events.at(0)->playlistParent(), node);
    undo->beginUndoGrouping();
    node->removeAllEvents();
    undo->endUndoGrouping();
    EXPECT_TRUE(node->events().isEmpty());
    // One undo must restore the three events together, because they were removed inside a single
    // group.
    undo->undo();
    EXPECT_EQ(node->events(), events);
    undo->beginUndoGrouping();
    // Index 7 does not exist and is passed over, while 0 and 2 are removed and e2 stays. This is
    // unlike removeChildrenAtIndexes(), which refuses a whole set when one index is out of range.
    node->removeEventsAtIndexes(TSIndexSet{0, 2, 7});
    undo->endUndoGrouping();
    EXPECT_EQ(node->events(), QList<std::shared_ptr<TSEvent>>{events.at(1)});
    // e1 and e3 have to return to places 0 and 2. Appending them would give e2, e1, e3 and fail
    // the comparison.
    undo->undo();
    EXPECT_EQ(node->events(), events);
}

TEST(TSPlaylistNode, XMLRoundTripKeepsFieldsChildrenAndEvents)
{
    // Children and events are made from their element names, so their classes must be registered
    // before the node is read.
    TSRegisterPlaylistXMLClasses();
    auto node = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Game"));
    node->setTargetZoneUUID(QStringLiteral("ZONE"));
    node->setIsExpanded(true);
    node->setHotFolderType(1);
    auto inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Inner"));
    auto cue = namedCue(QStringLiteral("cue"));
    node->addChildren({cue, inner, namedCue(QStringLiteral("second"))});
    auto event = std::make_shared<TSEvent>();
    event->setName(QStringLiteral("Tip-off"));
    event->setRepeatType(TSEvent::RepeatWeekly);
    // The event names its cue by UUID and not by pointer. After reading, that UUID has to lead to
    // the cue that was read along with it.
    event->setDocumentCueUUID(cue->UUID());
    node->insertObjectInEventsAtIndex(event, 0);
    node->insertObjectInEventsAtIndex(std::make_shared<TSEvent>(), 1);
    // A date long past: reading must keep it, not stamp the node with the time of reading.
    const QDateTime stored(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // Set after the other changes, so that none of them can put a newer date over it.
    node->setModifiedDate(stored);

    const TSXMLElement element = node->tsXMLElement();
    QStringList attributes;
    for (const TSXMLNode& attribute : element.attributes())
        attributes.append(attribute.name());
    // The names are compared as one string, so their order is fixed as well. smartDirectoryURL is
    // written even though this node has no folder.
    EXPECT_EQ(attributes.join(QLatin1Char(' ')),
              QStringLiteral("displayName UUID smartDirectoryURL modifiedDate type isExpanded hotFolderType targetZoneUUID"));
    EXPECT_EQ(childElementNames(element), (QStringList{QStringLiteral("array:children"), QStringLiteral("array:events")}));

    auto read = TSPlaylistNode::initWithTSXMLNode(element);
    EXPECT_EQ(read->displayName(), node->displayName());
    EXPECT_EQ(read->UUID(), node->UUID());
    EXPECT_EQ(read->type(), 3u);
    EXPECT_EQ(read->hotFolderType(), 1u);
    EXPECT_TRUE(read->isExpanded());
    EXPECT_EQ(read->targetZoneUUID(), QStringLiteral("ZONE"));
    EXPECT_EQ(read->modifiedDate().toSecsSinceEpoch(), stored.toSecsSinceEpoch());
    // Cues and nodes share one list, and a playlist between two cues keeps its place there.
    EXPECT_EQ(names(read->children()), (QStringList{QStringLiteral("cue"), QStringLiteral("Inner"), QStringLiteral("second")}));
    EXPECT_EQ(TSPlaylistNodeCast(read->childAtIndex(1))->parent(), read);
    ASSERT_EQ(read->events().size(), 2);
    EXPECT_EQ(read->events().at(0)->name(), QStringLiteral("Tip-off"));
    EXPECT_EQ(read->events().at(0)->repeatType(), TSEvent::RepeatWeekly);
    // Compares pointers: the event must find the cue inside the new tree, not the original that is
    // still alive in this test.
    EXPECT_EQ(read->events().at(0)->documentCue(), TSPlaylistCueCast(read->childAtIndex(0)));
    EXPECT_EQ(read->events().at(0)->date(), event->date());

    // Missing attributes, a stray list and a child without ivar or class name.
    auto bare = TSPlaylistNode::initWithTSXMLNode(
        TSCueParse(QStringLiteral("<TSPlaylistNode><array tsXMLIvarName=\"other\"><TSCue/></array></TSPlaylistNode>")));
    EXPECT_EQ(bare->type(), 0u);
    EXPECT_FALSE(bare->isExpanded());
    EXPECT_EQ(bare->displayName(), QStringLiteral(""));
    // The array is named "other", so it is passed over together with the cue inside it, and this
    // is not an error.
    EXPECT_EQ(bare->countOfChildren(), 0);
    // A child element without an ivar name raises an exception at this level. Reading a whole
    // document reports such a child as a failure with code 100 instead.
    EXPECT_EQ(TSCueRaisedName([] { TSPlaylistNode::initWithTSXMLNode(TSCueParse(QStringLiteral("<TSPlaylistNode><x/></TSPlaylistNode>"))); }),
              QStringLiteral("Missing ivarName"));
}

namespace {
// The name is set after the path, so nothing the path setter does can replace it. With no name
// given, the cue keeps whatever name it has by then.
std::shared_ptr<TSDocumentCue> presentationCue(const QString& path, const QString& name = QString())
{
    auto cue = std::make_shared<TSDocumentCue>();
    cue->setFilePath(path);
    if (!name.isEmpty())
        cue->setDisplayName(name);
    return cue;
}

// Leaves an empty file, which is enough for checks that ask just whether a presentation exists.
// The file is closed when the function returns.
void touchFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}
} // namespace

TEST(TSPlaylistNode, PresentationCuesAreRemovedByPathAndFoundAgainInTheirFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("old"));
    const QString moved = dir.filePath(QStringLiteral("moved"));
    touchFile(old + QStringLiteral("/Kept.tiv6"));
    touchFile(moved + QStringLiteral("/Moved.tiv6"));

    // Removal by path reaches nested playlists; the paths are compared standardised.
    auto root = TSPlaylistNode::rootNode();
    auto group = TSPlaylistNode::groupNodeWithName(QStringLiteral("Group"));
    auto inner = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Inner"));
    auto gone = old + QStringLiteral("/Gone.tiv6");
    inner->addChildren({presentationCue(gone, QStringLiteral("a")), presentationCue(gone, QStringLiteral("b")),
                        presentationCue(old + QStringLiteral("/Kept.tiv6"), QStringLiteral("kept")), namedCue(QStringLiteral("plain"))});
    group->addChild(inner);
    // "/old/./Gone.tiv6" and "/old/sub/../Gone.tiv6" both reduce to "/old/Gone.tiv6", so this cue
    // goes as well. There is no folder "sub" on disk, so the paths cannot be matched by looking
    // them up.
    root->addChildren({group, presentationCue(old + QStringLiteral("/./Gone.tiv6"), QStringLiteral("top"))});
    root->removeDescendantDocumentCuesWithPaths({old + QStringLiteral("/sub/../Gone.tiv6")});
    EXPECT_EQ(names(inner->children()), (QStringList{QStringLiteral("kept"), QStringLiteral("plain")}));
    EXPECT_EQ(names(root->children()), QStringList{QStringLiteral("Group")});

    // A missing presentation found under its name in the folder is pointed
    // there; one that is nowhere is dropped; existing ones stay as they are.
    auto list = TSPlaylistNode::playlistNodeWithName(QStringLiteral("List"));
    // The cue asks for "Moved.tiv6Template" while the folder holds "Moved.tiv6". The search
    // therefore goes by the name without its extension and settles on the presentation file.
    auto movedCue = presentationCue(old + QStringLiteral("/Moved.tiv6Template"), QStringLiteral("moved"));
    auto keptCue = presentationCue(old + QStringLiteral("/Kept.tiv6"), QStringLiteral("kept"));
    list->addChildren({presentationCue(old + QStringLiteral("/Nowhere.tiv6"), QStringLiteral("nowhere")), movedCue,
                       namedCue(QStringLiteral("plain")), keptCue});
    // Four cues are checked: "nowhere" is dropped, "moved" gets a new path, "plain" has no path to
    // check and stays, and "kept" still exists at its old place, so it is not sought in the new
    // folder.
    list->ensureFilePathsAreValidForPath(moved);
    EXPECT_EQ(names(list->children()), (QStringList{QStringLiteral("moved"), QStringLiteral("plain"), QStringLiteral("kept")}));
    EXPECT_EQ(movedCue->filePath(), moved + QStringLiteral("/Moved.tiv6"));
    EXPECT_EQ(keptCue->filePath(), old + QStringLiteral("/Kept.tiv6"));
}

TEST(TSPlaylistNode, ChangedFilesRerootCuesAndCueNamesLoseFoldersAndExtensions)
{
    auto image = std::make_shared<TSImageElement>();
    image->setSource(QUrl::fromLocalFile(QStringLiteral("/old/Images/logo.png")));
    auto media = std::make_shared<TSMediaCue>();
    media->setElement(image);
    // A drive path from another system is matched by its file name.
    auto windowsImage = std::make_shared<TSImageElement>();
    // The change below names "D:/x/clip.png". Drive, folder and separators all differ, so the
    // match rests on "clip.png" alone.
    windowsImage->setSource(QUrl::fromLocalFile(QStringLiteral("C:\\Media\\clip.png")));
    auto windows = std::make_shared<TSMediaCue>();
    windows->setElement(windowsImage);
    auto sound = std::make_shared<TSAudioElement>();
    sound->setSource(QUrl::fromLocalFile(QStringLiteral("/old/Audio/horn.wav")));
    auto audio = std::make_shared<TSAudioCue>();
    audio->setElement(sound);
    auto unmatched = std::make_shared<TSImageElement>();
    unmatched->setSource(QUrl::fromLocalFile(QStringLiteral("/old/Images/other.png")));
    auto stays = std::make_shared<TSMediaCue>();
    stays->setElement(unmatched);
    auto document = presentationCue(QStringLiteral("/old/Game.tiv6"), QStringLiteral("Game"));

    auto list = TSPlaylistNode::playlistNodeWithName(QStringLiteral("List"));
    auto group = TSPlaylistNode::groupNodeWithName(QStringLiteral("Group"));
    auto nested = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Nested"));
    // The audio cue sits in a playlist inside a group inside the list, to show that the changes
    // reach down through both kinds of node.
    nested->addChild(audio);
    group->addChild(nested);
    list->addChildren({media, windows, stays, document, group});

    // Each change maps a currentPath to a newPath. The last one has no newPath, so its image must
    // keep the source it has.
    const QVariantList changes{
        QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("/old/Images/logo.png")}, {QStringLiteral("newPath"), QStringLiteral("/new/Images/logo.png")}},
        QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("D:/x/clip.png")}, {QStringLiteral("newPath"), QStringLiteral("/new/Images/clip.png")}},
        QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("/old/Audio/horn.wav")}, {QStringLiteral("newPath"), QStringLiteral("/new/Audio/horn.wav")}},
        QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("/old/Game.tiv6")}, {QStringLiteral("newPath"), QStringLiteral("/new/Game.tiv6")}},
        QVariantMap{{QStringLiteral("currentPath"), QStringLiteral("/old/Images/other.png")}}};
    // The new sources come from the newPath of the matching change, which here also holds the
    // subfolder, and not from the folder in the first argument with a file name added.
    list->changeDocumentPathTo(QStringLiteral("/new"), changes);
    EXPECT_EQ(image->source(), QUrl::fromLocalFile(QStringLiteral("/new/Images/logo.png")));
    EXPECT_EQ(windowsImage->source(), QUrl::fromLocalFile(QStringLiteral("/new/Images/clip.png")));
    EXPECT_EQ(sound->source(), QUrl::fromLocalFile(QStringLiteral("/new/Audio/horn.wav")));
    EXPECT_EQ(unmatched->source(), QUrl::fromLocalFile(QStringLiteral("/old/Images/other.png"))) << "a change without newPath";
    EXPECT_EQ(document->filePath(), QStringLiteral("/new/Game.tiv6"));
    EXPECT_EQ(media->parentNode(), list) << "the cue stays in its playlist";

    // Cue names: folders and the last extension go; a node child is left alone.
    auto names_ = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Names"));
    // Just the last extension goes, so "logo.final.png" keeps "logo.final". The folder has to be
    // cut before the dot is sought: otherwise "folder.v2/clip" would lose "v2/clip" and end as
    // "folder".
    const struct {
        const char* before;
        const char* after;
    } rows[] = {{"/Media/Video/intro.mov", "intro"}, {"logo.final.png", "logo.final"}, {"Half Time", "Half Time"},
                {"folder.v2/clip", "clip"}, {"", ""}};
    // Kept apart from the playlist, so that cues[i] still belongs to rows[i] when the results are
    // compared.
    QList<std::shared_ptr<TSCue>> cues;
    for (const auto& row : rows)
        cues.append(namedCue(QString::fromUtf8(row.before)));
    for (const auto& cue : cues)
        names_->addChild(cue);
    // Added last, so its index equals the number of cues. Its name has a dot, which would be cut
    // if nodes were treated like cues.
    names_->addChild(TSPlaylistNode::playlistNodeWithName(QStringLiteral("child.list")));
    names_->cleanupCueDisplayNames();
    for (qsizetype i = 0; i < cues.size(); ++i)
        EXPECT_EQ(cues[i]->displayName(), QString::fromUtf8(rows[i].after)) << rows[i].before;
    EXPECT_EQ(TSPlaylistNodeCast(names_->childAtIndex(cues.size()))->displayName(), QStringLiteral("child.list"));
}

TEST(TSLibrary, SyncFieldsKeysXMLAndDefaults)
{
    auto standard = TSLibrary::library();
    EXPECT_EQ(standard->name(), QStringLiteral("Default"));
    // The tilde stays in the stored path; the library does not expand it here.
    EXPECT_EQ(standard->path(), QStringLiteral("~/Documents/Tivora-Scoreboard"));
    // The sync ID is optional. Having none is a state of its own, distinct from 0.
    EXPECT_FALSE(standard->syncID().has_value());
    EXPECT_EQ(standard->syncLibraryName(), QString());
    EXPECT_EQ(TSLibrary::allKeys(), (QStringList{QStringLiteral("name"), QStringLiteral("path"), QStringLiteral("syncID"),
                                                 QStringLiteral("syncLibraryName")}));
    EXPECT_EQ(TSLibrary::properties(), TSLibrary::allKeys());

    auto synced = TSLibrary::libraryWithName(QStringLiteral("Away"), QStringLiteral("~/Away"), 42, QStringLiteral("Road"));
    EXPECT_EQ(synced->valueForKey(QStringLiteral("syncID")).toLongLong(), 42);
    // The parts are set off by carriage returns, with one at the start and one at the end as well.
    EXPECT_EQ(synced->description(), QStringLiteral("\rname = Away\rpath = ~/Away\rsyncID = 42\rsyncLibraryName = Road\r"));
    // An invalid QVariant clears the optional, so a sync ID can be removed through the key as well
    // as set. The setter then gives it a value again for the XML check.
    synced->setValueForKey(QStringLiteral("syncID"), QVariant());
    EXPECT_FALSE(synced->syncID().has_value());
    synced->setSyncID(7);

    // Joins the attributes as name=value in written order, so one comparison covers names, values,
    // order and anything missing.
    auto attributes = [](const TSXMLElement& element) {
        QStringList result;
        for (const TSXMLNode& attribute : element.attributes())
            result.append(attribute.name() + QLatin1Char('=') + attribute.stringValue());
        return result.join(QLatin1Char(' '));
    };
    const TSXMLElement written = synced->tsXMLElement();
    EXPECT_EQ(written.name(), QStringLiteral("TSLibrary"));
    EXPECT_EQ(attributes(written), QStringLiteral("name=Away path=~/Away syncID=7 syncLibraryName=Road"));
    // The two empty fields are treated differently: a missing sync ID leaves its attribute out,
    // while an empty sync library name is written as an empty attribute.
    EXPECT_EQ(attributes(TSLibrary::libraryWithName(QStringLiteral("Home"), QStringLiteral("/h"))->tsXMLElement()),
              QStringLiteral("name=Home path=/h syncLibraryName=")) << "no sync ID, an empty sync library name";

    TSRegisterModelXMLClasses();
    // The registry hands back a function that makes an object from an element, and it is called
    // here at once. The model classes must be registered first, or the name would not be known.
    const auto read = TSXMLObjectCast<TSLibrary>(TSXMLClassRegistry::sharedRegistry().classNamed(QStringLiteral("TSLibrary"))(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Away"));
    EXPECT_EQ(read->path(), QStringLiteral("~/Away"));
    EXPECT_EQ(read->syncID(), std::optional<qint64>(7));
    EXPECT_EQ(read->syncLibraryName(), QStringLiteral("Road"));

    // An element without attributes gives empty fields and not the standard ones: the name is
    // empty here and not "Default". Just a node that is no element at all falls back to the
    // default library.
    const auto bare = TSLibrary::initWithTSXMLNode(TSCueParse(QStringLiteral("<TSLibrary/>")));
    EXPECT_EQ(bare->name(), QString());
    EXPECT_EQ(bare->path(), QString());
    EXPECT_FALSE(bare->syncID().has_value());
    EXPECT_EQ(bare->syncLibraryName(), QString());
    const auto notElement = TSLibrary::initWithTSXMLNode(TSXMLNode());
    EXPECT_EQ(notElement->name(), QStringLiteral("Default")) << "no exception: the default library";
}

TEST(TSPlaylistNode, PasteboardKeepsTheUUIDAndTildeFoldersExpand)
{
    auto node = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Copied"));
    node->addChild(namedCue(QStringLiteral("c")));
    EXPECT_EQ(TSPlaylistNode::writableTypesForPasteboard(),
              (QStringList{QStringLiteral("com.tessmoor.pasteboardType.playlistNode"), QStringLiteral("com.tessmoor.tivora6.playlist.bundle")}));
    // The bundle type is among the types on offer, but the node has no value for it when asked
    // directly.
    EXPECT_FALSE(node->pasteboardPropertyListForType(TSPlaylistBundlePasteboardType).isValid());
    const QVariant text = node->pasteboardPropertyListForType(TSPlaylistNodePasteboardType);
    auto pasted = TSPlaylistNode::initWithPasteboardPropertyList(text, TSPlaylistNodePasteboardType);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->UUID(), node->UUID());
    EXPECT_EQ(pasted->countOfChildren(), 1);
    // Text that does not parse and a type that cannot be read both give a null pointer, so a
    // caller has to check the result.
    EXPECT_FALSE(TSPlaylistNode::initWithPasteboardPropertyList(QStringLiteral("<broken"), TSPlaylistNodePasteboardType));
    EXPECT_FALSE(TSPlaylistNode::initWithPasteboardPropertyList(text, TSPlaylistBundlePasteboardType));

    // The copy is shallow: it keeps the UUID and holds the same child objects. Changing a cue
    // through the copy therefore changes it in the original too.
    auto copy = node->copy();
    EXPECT_EQ(copy->UUID(), node->UUID());
    EXPECT_EQ(copy->childAtIndex(0), node->childAtIndex(0));

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME belongs to the whole process, so it is put back as soon as the node is made, before
    // anything is checked.
    qputenv("HOME", home.path().toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("Hot"));
    auto hot = TSPlaylistNode::initWithTSXMLNode(
        TSCueParse(QStringLiteral("<TSPlaylistNode type=\"4\" smartDirectoryURL=\"~/Hot\"/>")));
    qputenv("HOME", oldHome);
    // Still the temporary folder although HOME is restored by now: the tilde is expanded while the
    // node is read, not when the URL is asked for.
    EXPECT_EQ(hot->smartDirectoryURL().toLocalFile(), QDir(home.path()).filePath(QStringLiteral("Hot")));
    EXPECT_TRUE(hot->isMonitoringDirectory());
    // Reading the node also started watching the folder. Its rescans must end before the temporary
    // home is deleted at the close of the test.
    hot->waitForRescans();
}

// Events.

TEST(TSEvent, OccurrencesByRule)
{
    // Taken once, so that the dates below share one day even when midnight passes during the test.
    const QDate today = QDate::currentDate();
    auto at = [&](int daysFromToday, int hour) { return QDateTime(today.addDays(daysFromToday), QTime(hour, 0)); };
    TSEvent daily;
    daily.setRepeatType(TSEvent::RepeatDaily);
    daily.setDate(at(-5, 10));
    struct Row {
        // The event began five days ago at 10:00. Asked at 9, the next is today and the last was
        // yesterday; asked at 11, the next is tomorrow. Asked at exactly 10, both answers are
        // today, so the moment asked about counts in both directions.
        int askedHour;
        QDateTime next, last;
    } rows[] = {{9, at(0, 10), at(-1, 10)}, {11, at(1, 10), at(0, 10)}, {10, at(0, 10), at(0, 10)}};
    for (const Row& row : rows) {
        EXPECT_EQ(daily.nextOccuringDateSinceDate(at(0, row.askedHour)), row.next) << row.askedHour;
        EXPECT_EQ(daily.lastOccuringDateSinceDate(at(0, row.askedHour)), row.last) << row.askedHour;
    }

    // A Monday at 10:00, asked on a later Wednesday.
    const QDate monday(2024, 1, 1);
    TSEvent weekly;
    weekly.setRepeatType(TSEvent::RepeatWeekly);
    weekly.setDate(QDateTime(monday, QTime(10, 0)));
    // Sixteen days after Monday 1 January is Wednesday the 17th. The Mondays around it are the
    // 15th and the 22nd, 14 and 21 days after the start.
    const QDateTime wednesday(monday.addDays(16), QTime(12, 0));
    EXPECT_EQ(weekly.lastOccuringDateSinceDate(wednesday), QDateTime(monday.addDays(14), QTime(10, 0)));
    EXPECT_EQ(weekly.nextOccuringDateSinceDate(wednesday), QDateTime(monday.addDays(21), QTime(10, 0)));

    // The event starts in three days. Whatever the rule, the next date is the start itself and
    // there is no last one: repeats do not reach back before the start.
    for (qint32 rule : {0, 1, 2}) {
        TSEvent event;
        event.setRepeatType(rule);
        event.setDate(at(3, 8));
        EXPECT_EQ(event.nextOccuringDateSinceDate(at(0, 8)), at(3, 8)) << rule;
        EXPECT_FALSE(event.lastOccuringDateSinceDate(at(0, 8)).isValid()) << rule;
    }
    // Without a repeat rule the event has one date. Once that is past, there is no next date, and
    // the last is the date itself.
    TSEvent once;
    once.setDate(at(-2, 8));
    EXPECT_FALSE(once.nextOccuringDateSinceDate(at(0, 8)).isValid());
    EXPECT_EQ(once.lastOccuringDateSinceDate(at(0, 8)), at(-2, 8));
}

TEST(TSEvent, DateTextAndDefaults)
{
    TSEvent event;
    EXPECT_EQ(event.name(), QStringLiteral("New Event"));
    EXPECT_EQ(event.repeatType(), 0);
    // A new event starts on a full minute.
    EXPECT_EQ(event.date().time().second(), 0);
    event.setDate(QDateTime(QDate(2019, 3, 7), QTime(18, 5, 0)));
    // Year, month, day, hour, minute and second without leading zeros: 7 March at 18:05 gives
    // "3:7:18:5:0".
    EXPECT_EQ(event.serializedTime(), QStringLiteral("2019:3:7:18:5:0"));
    EXPECT_EQ(TSEvent::deserializedTimeFromString(QStringLiteral("2019:3:7:18:5:0")), event.date());
    // Five fields instead of six, or fields that are not numbers, give an invalid date and not a
    // partly filled one.
    EXPECT_FALSE(TSEvent::deserializedTimeFromString(QStringLiteral("2019:3:7:18:5")).isValid());
    EXPECT_FALSE(TSEvent::deserializedTimeFromString(QStringLiteral("a:b:c:d:e:f")).isValid());

    // Counts how often the event asks for its timer to be set again.
    struct Delegate : TSEventDelegate {
        int calls = 0;
        void eventTimerNeedsUpdate(TSEvent*) override { ++calls; }
    } delegate;
    event.setDelegate(&delegate);
    // Setting the date it already has is no change, so the delegate is not called. The new repeat
    // type is one, and calls it once.
    event.setDate(event.date());
    EXPECT_EQ(delegate.calls, 0);
    event.setRepeatType(1);
    EXPECT_EQ(delegate.calls, 1);
}

// Hot folders.

class TSHotFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSRegisterPlaylistXMLClasses();
        // Shortened from the 3.0 that TearDown puts back, so the tests that wait for the monitor
        // finish quickly.
        TSPlaylistNode::setHotFolderLatency(0.1);
        // Switches off the reporting of a first rescan. The progress test turns it on again for
        // itself.
        TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("InitialSmartFolder"));
    }
    // The latency is shared by the nodes of the whole process, so it must not stay short for the
    // tests that follow.
    void TearDown() override { TSPlaylistNode::setHotFolderLatency(3.0); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The type is set before the directory, because setting the directory starts the rescan, and
    // the cues made there depend on the type. On return the listing is complete.
    std::shared_ptr<TSPlaylistNode> hotFolder(quint64 hotFolderType = 0)
    {
        auto node = TSPlaylistNode::playlistNodeForSmartPlaylistWithName(QStringLiteral("Hot"));
        node->setHotFolderType(hotFolderType);
        node->setSmartDirectoryURL(QUrl::fromLocalFile(m_dir.path()));
        node->waitForRescans();
        return node;
    }

    // File names without their folders, in the order of the children: "sub/b.png" appears as
    // "b.png".
    static QStringList fileNames(const std::shared_ptr<TSPlaylistNode>& node)
    {
        return TSSmartPlaylistObject::filesFromChildren(node->children());
    }

    // The test framework builds a new fixture object for each test, so each starts with an empty
    // directory, which is deleted along with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(TSHotFolderTest, ListsMediaSkippingHiddenNamesAndKeepsCuesWhenUnchanged)
{
    writeImage(path(QStringLiteral("a.png")));
    writeImage(path(QStringLiteral("sub/b.png")));
    writeImage(path(QStringLiteral(".hidden.png")));
    writeImage(path(QStringLiteral("~temp.png")));
    writeImage(path(QStringLiteral(".secret/c.png")));
    writeImage(path(QStringLiteral("~old/d.png")));
    QFile notes(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    auto node = hotFolder();
    // A leading dot or tilde hides a file, and on a folder it hides the contents as well. The
    // plain subfolder is searched, and the text file gets no cue.
    EXPECT_EQ(fileNames(node), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    EXPECT_EQ(TSPlaylistCueCast(node->childAtIndex(0))->parentNode(), node);

    // notes.txt counts as a file, so every rescan replaces; cut it to see an unchanged rescan.
    QFile::remove(path(QStringLiteral("notes.txt")));
    node->runSmartFolderDirectoryListComparison();
    node->waitForRescans();
    // Kept as a pointer, to tell later whether the cue itself survived or was made anew from the
    // same file.
    const Child first = node->childAtIndex(0);
    std::atomic<int> replaced{0};
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSCurrentMediaPlaylistDidChange, node.get(), [&](const TSNotification&) { ++replaced; });
    // The order of the children alone differs from the listing: nothing is replaced.
    node->updateChildrenWithArray({node->childAtIndex(1), node->childAtIndex(0)});
    // The reordering just above may post the same notice, so the count starts again right before
    // the rescan under test.
    replaced = 0;
    node->runSmartFolderDirectoryListComparison();
    node->waitForRescans();
    EXPECT_EQ(replaced.load(), 0);
    // After the swap the first cue sits at index 1, and the rescan did not put it back.
    EXPECT_EQ(node->childAtIndex(1), first);

    // A new file joins at its place in the listing, existing cues are kept; a removed one goes.
    writeImage(path(QStringLiteral("0.png")));
    QFile::remove(path(QStringLiteral("sub/b.png")));
    node->runSmartFolderDirectoryListComparison();
    node->waitForRescans();
    // One file added and one removed are taken in together, so a single notice is posted.
    EXPECT_EQ(replaced.load(), 1);
    EXPECT_EQ(fileNames(node), (QStringList{QStringLiteral("0.png"), QStringLiteral("a.png")}));
    // The same object as before, so what was set on a cue is not lost when other files in the
    // folder come and go.
    EXPECT_EQ(node->childAtIndex(1), first);

    // A folder that has gone empties the playlist.
    QDir(m_dir.path()).removeRecursively();
    node->runSmartFolderDirectoryListComparison();
    node->waitForRescans();
    EXPECT_EQ(node->countOfChildren(), 0);
}

TEST_F(TSHotFolderTest, ForegroundHotFolderSetsTheVideoBehaviours)
{
    TSMediaFixtures media;
    // A real clip, 0.2 seconds of plain blue at 64 by 36, made outside the hot folder and copied
    // in when finished, before a node looks at the folder.
    const QString clip = media.make(QStringLiteral("clip.mp4"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                                 QStringLiteral("color=c=blue:s=64x36:d=0.2"), QStringLiteral("-pix_fmt"),
                                                                 QStringLiteral("yuv420p")});
    ASSERT_TRUE(QFile::copy(clip, path(QStringLiteral("clip.mp4"))));
    writeImage(path(QStringLiteral("still.png")));

    // Type 1 gives the video cue behaviours of its own; types 0 and 2 share the other branch.
    for (quint64 type : {quint64(1), quint64(0), quint64(2)}) {
        auto node = hotFolder(type);
        ASSERT_EQ(node->countOfChildren(), 2) << type;
        // "clip.mp4" is listed before "still.png", so the video is child 0.
        auto video = std::dynamic_pointer_cast<TSMediaCue>(node->childAtIndex(0));
        ASSERT_TRUE(video);
        auto element = std::dynamic_pointer_cast<TSVideoElement>(video->element());
        ASSERT_TRUE(element);
        if (type == 1) {
            EXPECT_EQ(video->behavior(), 2u);
            EXPECT_EQ(video->playbackBehavior(), 1u);
            EXPECT_EQ(element->playbackBehavior(), 0u);
        } else {
            EXPECT_EQ(video->behavior(), 1u) << type;
            EXPECT_EQ(video->playbackBehavior(), 0u) << type;
        }
    }
}

TEST_F(TSHotFolderTest, MonitorRescansAfterAFileArrives)
{
    writeImage(path(QStringLiteral("a.png")));
    auto node = hotFolder();
    ASSERT_EQ(node->countOfChildren(), 1);
    ASSERT_TRUE(node->isMonitoringDirectory());
    // Nobody asks for a rescan here. The monitor must notice the file by itself, two folders deep
    // in folders that did not exist when watching began.
    writeImage(path(QStringLiteral("deep/er/b.png")));
    EXPECT_TRUE(waitFor([&] { return node->countOfChildren() == 2; }));
    // The count can reach 2 while a rescan is still at work, so it is left to finish before the
    // names are compared.
    node->waitForRescans();
    EXPECT_EQ(fileNames(node), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    // A file in a folder made after the start is seen as well.
    writeImage(path(QStringLiteral("deep/er/c.png")));
    EXPECT_TRUE(waitFor([&] { return node->countOfChildren() == 3; }));
    node->waitForRescans();
}

TEST_F(TSHotFolderTest, FirstRescanReportsProgressAndCanBeCancelled)
{
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"})
        writeImage(path(QString::fromLatin1(name)));
    // The counters are atomic, so they stay right whichever thread the rescan reports from.
    struct Sink : TSHotFolderProgressSink {
        std::atomic<int> begun{0}, ended{0}, messages{0};
        int cancelAfter = 2;
        void beginSession() override { ++begun; }
        void setProgress(double) override {}
        void setMessage(const QString&) override { ++messages; }
        // Becomes true with the third message. Messages 1 and 2 pass, the third stops the rescan
        // before its file is added, and two of the four images end up in the playlist.
        bool cancel() const override { return messages.load() > cancelAfter; }
        void endSession() override { ++ended; }
    } sink;
    TSHotFolderProgressSink::setShared(&sink);
    // Set before the node is made, since its first rescan starts as soon as it gets the directory.
    TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("InitialSmartFolder"));
    auto node = hotFolder();
    // The sink is a local object registered by its address, so it has to be withdrawn before the
    // test ends. hotFolder() has already waited for the rescans that report to it.
    TSHotFolderProgressSink::setShared(nullptr);
    EXPECT_EQ(sink.begun.load(), 1);
    // Even a cancelled session has to be ended, exactly once.
    EXPECT_EQ(sink.ended.load(), 1);
    EXPECT_EQ(node->countOfChildren(), 2);
    // The flag is cleared although the rescan was cancelled. That may happen in a later turn of
    // the event loop, so it is waited for.
    EXPECT_TRUE(waitFor([] { return !TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("InitialSmartFolder")); }));
}
