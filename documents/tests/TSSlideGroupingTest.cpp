/*
 * Checks slide groups and song arrangements on their own and inside a document: edits with undo,
 * ids that are kept or replaced, and the way through XML elements and back. The editing tests take
 * a new document and its first group from Fixture and make each change through step, so that one
 * undo() takes back exactly one change. The reading tests need no document: they parse short XML
 * texts and look at the defaults and the exceptions.
 */
#include <gtest/gtest.h>

#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

namespace {

std::shared_ptr<TSDisplaySlide> groupingSlide(const QString& label)
{
    auto s = std::make_shared<TSDisplaySlide>();
    s->setLabel(label);
    return s;
}

// A presentation whose first group is returned, undo registration on.
struct Fixture {
    Fixture()
    {
        TSRegisterModelXMLClasses();
        doc = std::make_shared<TSPresentationDocument>();
        // This is the very group the document holds, not a copy, so changes made through it are
        // changes to the document and go to its undo manager.
        group = doc->groups().first();
    }
    // Runs the change at once, and what it registers becomes a single undo step. The group is
    // closed only if the change returns normally, so a change passed in here must not throw.
    void step(const std::function<void()>& change)
    {
        doc->undoManager()->beginUndoGrouping();
        change();
        doc->undoManager()->endUndoGrouping();
    }
    std::shared_ptr<TSPresentationDocument> doc;
    std::shared_ptr<TSSlideGrouping> group;
};

} // namespace

TEST(TSSlideGrouping, SlidesKeepTheirUUIDThroughInsertionAndUndo)
{
    Fixture f;
    auto a = groupingSlide("A");
    const QString uuid = a->UUID();
    f.step([&] { f.group->insertObjectInSlidesAtIndex(a, 0); });
    EXPECT_EQ(a->UUID(), uuid);
    // Insertion links both ways: from the slide to its group, and through the group to the
    // document.
    EXPECT_EQ(TSSlideGroupingOfSlide(*a), f.group);
    EXPECT_EQ(a->document(), f.doc);

    f.step([&] { f.group->removeObjectFromSlidesAtIndex(0); });
    EXPECT_EQ(f.group->countOfSlides(), 0);
    f.doc->undoManager()->undo(); // the removal: the same slide comes back
    ASSERT_EQ(f.group->countOfSlides(), 1);
    EXPECT_EQ(f.group->slides().first(), a);
    EXPECT_EQ(a->UUID(), uuid);

    // A slide whose UUID the document already has gets a new one.
    auto twin = groupingSlide("A");
    twin->setUUID(uuid);
    // The group holds one slide, so index 1 is its end. The set has one index for the one slide
    // inserted.
    f.step([&] { f.group->insertSlidesAtIndexes({twin}, TSIndexSet{1}); });
    // The newcomer gives way and the slide that was there first keeps its UUID, so references to
    // it stay valid.
    EXPECT_NE(twin->UUID(), uuid);
    EXPECT_EQ(a->UUID(), uuid);

    // Replacing and undoing restores the former slide at its index.
    auto b = groupingSlide("B");
    f.step([&] { f.group->replaceObjectInSlidesAtIndex(0, b); });
    EXPECT_EQ(f.group->slides().first(), b);
    f.doc->undoManager()->undo();
    EXPECT_EQ(f.group->slides().first(), a);
}

TEST(TSSlideGrouping, HotKeyIsLowerCaseUndoableAndSaved)
{
    Fixture f;
    f.step([&] { f.group->setHotKey(QStringLiteral("A")); });
    EXPECT_EQ(f.group->hotKey(), QStringLiteral("a"));
    f.step([&] { f.group->setHotKey(QStringLiteral("Q")); });
    // Undo restores the stored form "a", not the "A" that was passed in.
    f.doc->undoManager()->undo();
    EXPECT_EQ(f.group->hotKey(), QStringLiteral("a"));

    f.step([&] { f.group->insertObjectInSlidesAtIndex(groupingSlide("Verse"), 0); });
    // Goes through the XML element directly, without a file or a document. The slides keep their
    // UUIDs, and their link must lead to the new group, not to the one that was written.
    const auto read = TSSlideGrouping::initWithTSXMLNode(f.group->tsXMLElement());
    EXPECT_EQ(read->hotKey(), QStringLiteral("a"));
    EXPECT_EQ(read->uuid(), f.group->uuid());
    EXPECT_EQ(read->name(), f.group->name());
    ASSERT_EQ(read->countOfSlides(), 1);
    EXPECT_EQ(read->slides().first()->UUID(), f.group->slides().first()->UUID());
    EXPECT_EQ(TSSlideGroupingOfSlide(*read->slides().first()), read);

    // Copies share uuid and slides, not the document; drag data is the uuid's text.
    const auto copy = f.group->copy();
    EXPECT_EQ(copy->uuid(), f.group->uuid());
    // These lists are equal only if they hold the same slide objects, so a change to a slide made
    // through the copy also shows in the original.
    EXPECT_EQ(copy->slides(), f.group->slides());
    EXPECT_FALSE(copy->document());
    EXPECT_EQ(f.group->dragData(), f.group->uuid().toUtf8());
}

TEST(TSSlideGrouping, ReadingEdgeCases)
{
    TSRegisterModelXMLClasses();
    auto read = [](const char* xml) { return TSXMLDocument::initWithXMLString(QString::fromUtf8(xml)).rootElement(); };
    const auto group = TSSlideGrouping::initWithTSXMLNode(read("<TSSlideGrouping uuid=\"\" name=\"X\"/>"));
    EXPECT_EQ(group->uuid().size(), 36); // a fresh one
    EXPECT_FALSE(group->color().isValid());
    const auto arrangement = TSSongArrangement::initWithTSXMLNode(read("<TSSongArrangement uuid=\"\"/>"));
    // Unlike a group, an arrangement is not given a new id while it is read.
    EXPECT_TRUE(arrangement->uuid().isEmpty());
    // A child that does not name its property is an error for groups and arrangements, whereas a
    // presentation document passes over such a child.
    EXPECT_THROW(TSSlideGrouping::initWithTSXMLNode(read("<TSSlideGrouping><loose/></TSSlideGrouping>")), TSXMLException);
    EXPECT_THROW(TSSongArrangement::initWithTSXMLNode(TSXMLNode::textWithStringValue("x")), TSXMLException);
    // EXPECT_THROW cannot look into the exception, so it is caught by hand to check its name. FAIL
    // is reached only if nothing was thrown.
    try {
        TSSongArrangement::initWithTSXMLNode(read("<TSSongArrangement><loose/></TSSongArrangement>"));
        FAIL();
    } catch (const TSXMLException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("Missing ivarName"));
    }
}

TEST(TSSlideGrouping, GroupsFromLabels)
{
    TSRegisterModelXMLClasses();
    // A group goes on until a slide bears a different label. The first three slides make one
    // group, Chorus the next, and the last Verse starts a group of its own and does not join the
    // first: 3 + 1 + 1 = 5 slides.
    const auto groups = TSSlideGrouping::groupsForSlidesBasedOnLabels(
        {groupingSlide("Verse"), groupingSlide(""), groupingSlide("Verse"), groupingSlide("Chorus"), groupingSlide("Verse")});
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0]->name(), QStringLiteral("Verse"));
    EXPECT_EQ(groups[0]->countOfSlides(), 3);
    EXPECT_EQ(groups[1]->name(), QStringLiteral("Chorus"));
    EXPECT_EQ(groups[1]->countOfSlides(), 1);
    EXPECT_EQ(groups[2]->countOfSlides(), 1);
    EXPECT_TRUE(TSSlideGrouping::groupsForSlidesBasedOnLabels({}).isEmpty());
}

TEST(TSSongArrangement, GroupIDEditsWithUndo)
{
    Fixture f;
    const auto arrangement = TSSongArrangement::arrangementForGroups({});
    // Made without the document, the arrangement has no number in its name, while the document's
    // newArrangement adds one.
    EXPECT_EQ(arrangement->name(), QStringLiteral("New Arrangement"));
    EXPECT_TRUE(arrangement->groupIDs().isEmpty());
    f.step([&] { f.doc->insertObjectInArrangementsAtIndex(arrangement, 0); });
    EXPECT_EQ(arrangement->document(), f.doc);
    f.step([&] { arrangement->addGroupIDs({"B", "A", "B", "A"}); });
    // Removing an id takes out each place where it stands: B, A, B, A without A leaves B, B. Undo
    // must therefore bring back the positions too, not only the ids.
    f.step([&] { arrangement->removeGroupIDsObject(QStringLiteral("A")); });
    EXPECT_EQ(arrangement->groupIDs(), (QStringList{"B", "B"}));
    f.doc->undoManager()->undo();
    EXPECT_EQ(arrangement->groupIDs(), (QStringList{"B", "A", "B", "A"}));
    // The form that takes a list also removes each occurrence of the ids in it.
    f.step([&] { arrangement->removeGroupIDs({"B"}); });
    EXPECT_EQ(arrangement->groupIDs(), (QStringList{"A", "A"}));
    f.step([&] { arrangement->setName(QStringLiteral("Live")); });
    // The setter names its undo step. The name is read while that step is the latest one, before
    // another edit replaces it.
    EXPECT_EQ(f.doc->undoManager()->undoActionName(), QStringLiteral("Set Name"));

    const auto read = TSSongArrangement::initWithTSXMLNode(arrangement->tsXMLElement());
    EXPECT_EQ(read->groupIDs(), arrangement->groupIDs());
    EXPECT_EQ(read->uuid(), arrangement->uuid());
    EXPECT_EQ(read->name(), QStringLiteral("Live"));
}
