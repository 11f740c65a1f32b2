/*
 * Exercises the timeline and its cues, both free-standing and inside a presentation document. A
 * free-standing timeline serves for the XML form and the media paths, while one owned by a
 * document reaches that document's undo manager, so its edits can be undone. The cue test builds
 * on itself: each step starts from the state the previous undo or redo left, down to the file
 * saved at the end, so its steps cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSTimelineCue.h"
#include "TivDocumentController.h"
#include "TSTimeline.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

#include <QTemporaryDir>
#include <QUrl>

TEST(TSTimeline, NewTimelineXMLAndUndo)
{
    TSRegisterModelXMLClasses();
    auto timeline = std::make_shared<TSTimeline>();
    const QString xml = timeline->tsXMLElement().xmlString();
    // Compares the whole text, which fixes the attribute order, the six decimals for times and the
    // empty arrays, which are written as open and close tags rather than left out.
    EXPECT_EQ(xml, QStringLiteral("<TSTimeline timeOffset=\"0.000000\" duration=\"0.000000\" selectedMediaTrackIndex=\"0\" "
                                  "loop=\"false\"><array tsXMLIvarName=\"timeCues\"></array>"
                                  "<array tsXMLIvarName=\"mediaTracks\"></array></TSTimeline>"));
    timeline->setDuration(12);
    EXPECT_EQ(timeline->duration(), 12);
    // A number cannot hold nil, so setting nil for the key resets the duration to 0.
    timeline->setNilValueForKey(QStringLiteral("duration"));
    EXPECT_EQ(timeline->duration(), 0);

    // Inside a document the edits are undoable and named.
    auto doc = std::make_shared<TSPresentationDocument>();
    auto owned = doc->timeline();
    doc->undoManager()->beginUndoGrouping();
    // Both setters run in one group, so the single undo() below has to restore the loop flag and
    // the offset together.
    owned->setLoop(true);
    owned->setTimeOffset(2.5);
    doc->undoManager()->endUndoGrouping();
    EXPECT_FALSE(doc->undoManager()->undoActionName().isEmpty());
    doc->undoManager()->undo();
    EXPECT_FALSE(owned->loop());
    EXPECT_EQ(owned->timeOffset(), 0);

    // A child without a property or class name fails the read.
    const TSXMLElement bad = TSXMLDocument::initWithXMLString(QStringLiteral("<TSTimeline><x/></TSTimeline>")).rootElement();
    try {
        TSTimeline::initWithTSXMLNode(bad);
        // Reached when the read did not throw; it fails the test and returns.
        FAIL();
    } catch (const TSXMLException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("Missing ivarName"));
    }
}

TEST(TSTimeline, MediaTracksPathsAndUpdates)
{
    auto timeline = std::make_shared<TSTimeline>();
    // A track can be given as a URL, a plain path or a file URL in text. All three are reported as
    // plain local paths.
    timeline->insertMediaTracks({QUrl::fromLocalFile(QStringLiteral("/m/a.wav")), QStringLiteral("/m/b.wav"),
                                 QStringLiteral("file:///m/c.wav")});
    EXPECT_EQ(timeline->attachedMediaPaths(), (QStringList{"/m/a.wav", "/m/b.wav", "/m/c.wav"}));
    // A moved file, and a moved folder; a path that merely contains the
    // track's path is another file and changes nothing.
    timeline->updateMediaFilePaths({QVariantMap{{"currentPath", "/old/m/b.wav"}, {"newPath", "/new/x.wav"}},
                                    QVariantMap{{"currentPath", "/m/b.wav"}, {"newPath", "/new/b.wav"}},
                                    QVariantMap{{"currentPath", "/m/"}, {"newPath", "/library/m"}}});
    EXPECT_EQ(timeline->attachedMediaPaths(), (QStringList{"/library/m/a.wav", "/new/b.wav", "/library/m/c.wav"}));
    EXPECT_EQ(timeline->objectInMediaTracksAtIndex(1).toUrl(), QUrl::fromLocalFile(QStringLiteral("/new/b.wav")));
    const auto read = TSTimeline::initWithTSXMLNode(timeline->tsXMLElement());
    EXPECT_EQ(read->attachedMediaPaths(), timeline->attachedMediaPaths());
    // Index 9 lies past the three tracks and is skipped, while index 0 is still removed.
    timeline->removeMediaTracksAtIndexes(TSIndexSet{0, 9});
    EXPECT_EQ(timeline->countOfMediaTracks(), 2);
}

TEST(TSTimelineCue, HighlightsFollowTheTimeStampThroughUndo)
{
    TSRegisterModelXMLClasses();
    auto doc = std::make_shared<TSPresentationDocument>();
    auto slide = std::make_shared<TSDisplaySlide>();
    // Slide, cue and first time stamp are set up without undo, so the undo calls below count from
    // the first group of highlights.
    doc->undoManager()->disableUndoRegistration();
    doc->addScoreboardSlide(slide);
    auto cue = TSTimelineCue::initWithRepresentedObject(slide);
    EXPECT_EQ(cue->representedObjectUUID(), slide->UUID());
    doc->timeline()->insertTimeCues({cue});
    // Set while the cue has no highlights, so there is nothing to shift yet.
    cue->setTimeStamp(10);
    doc->undoManager()->enableUndoRegistration();
    EXPECT_EQ(cue->parentDocument(), doc);

    doc->undoManager()->beginUndoGrouping();
    cue->addHighlightTimesObject(11);
    cue->addHighlightTimesObject(15);
    doc->undoManager()->endUndoGrouping();
    doc->undoManager()->beginUndoGrouping();
    // Highlights hold absolute times and move with the cue: 10 to 12 is a shift of 2, so 11 and 15
    // become 13 and 17.
    cue->setTimeStamp(12);
    doc->undoManager()->endUndoGrouping();
    EXPECT_EQ(cue->highlightTimes(), (QList<double>{13, 17}));
    // The stamp and the highlights must come back together and the shift must be reversed once;
    // reversing it twice would leave 9 and 13.
    doc->undoManager()->undo();
    EXPECT_EQ(cue->timeStamp(), 10);
    EXPECT_EQ(cue->highlightTimes(), (QList<double>{11, 15}));
    doc->undoManager()->redo();
    EXPECT_EQ(cue->highlightTimes(), (QList<double>{13, 17}));
    // This takes back the redone time change; the next one removes both highlights, which were
    // added in one group.
    doc->undoManager()->undo();
    doc->undoManager()->undo(); // the two highlights
    EXPECT_TRUE(cue->highlightTimes().isEmpty());

    cue->insertHighlightTimesAtIndexes({1, 2, 3, 4}, TSIndexSet::fromRange(0, 4));
    // The indexes refer to the list before removal: 1 and 2 take out the values 2 and 3, and 9 is
    // skipped.
    cue->removeHighlightTimesAtIndexes(TSIndexSet{1, 2, 9});
    EXPECT_EQ(cue->highlightTimes(), (QList<double>{1, 4}));
    cue->removeObjectFromHighlightTimesAtIndex(5); // beyond the list: nothing

    // XML: the cue, its highlights and a highlight cue come back; a read cue
    // stands for no slide, so deleting slides leaves it.
    auto highlight = TSTimelineHighlightCue::highlightCueAtIndex(3, 42.5);
    doc->undoManager()->beginUndoGrouping();
    doc->timeline()->insertTimeCues({highlight});
    doc->undoManager()->endUndoGrouping();
    const auto read = TSTimeline::initWithTSXMLNode(doc->timeline()->tsXMLElement());
    ASSERT_EQ(read->countOfTimeCues(), 2);
    // The casts check that each element came back as its own cue class, in the order the cues were
    // inserted.
    auto readCue = std::dynamic_pointer_cast<TSTimelineCue>(read->objectInTimeCuesAtIndex(0));
    ASSERT_TRUE(readCue);
    EXPECT_EQ(readCue->UUID(), cue->UUID());
    EXPECT_EQ(readCue->timeStamp(), 10);
    EXPECT_EQ(readCue->highlightTimes(), (QList<double>{1, 4}));
    EXPECT_EQ(readCue->representedObjectUUID(), slide->UUID());
    auto readHighlight = std::dynamic_pointer_cast<TSTimelineHighlightCue>(read->objectInTimeCuesAtIndex(1));
    ASSERT_TRUE(readHighlight);
    EXPECT_EQ(readHighlight->highlightIndex(), 3u);
    EXPECT_EQ(readHighlight->timeStamp(), 42.5);
    // The read cue carries the slide's UUID, as checked above, and still stays. A matching UUID
    // alone is therefore not enough for removal.
    read->removeCuesAssociatedToSlides({slide});
    EXPECT_EQ(read->countOfTimeCues(), 2);
    doc->undoManager()->beginUndoGrouping();
    // Here the cue was made from the slide itself, so it goes, while the highlight cue remains.
    doc->timeline()->removeCuesAssociatedToSlides({slide});
    doc->undoManager()->endUndoGrouping();
    EXPECT_EQ(doc->timeline()->countOfTimeCues(), 1);
    doc->undoManager()->undo(); // the cue of a deleted slide comes back with the slide
    ASSERT_EQ(doc->timeline()->countOfTimeCues(), 2);
    EXPECT_EQ(doc->timeline()->objectInTimeCuesAtIndex(0), cue);
    // Removes the slide's cue again, so the file saved below holds one cue, the highlight cue. The
    // count after reopening depends on this.
    doc->undoManager()->redo();

    // Saved with the presentation and read back.
    QTemporaryDir dir;
    TSError error;
    ASSERT_TRUE(doc->saveToURL(dir.filePath("T.tiv6"), TSPresentationDocumentType, &error));
    auto reopened = std::dynamic_pointer_cast<TSPresentationDocument>(
        TivDocumentController::sharedDocumentController().makeDocumentWithContentsOfURL(dir.filePath("T.tiv6"),
                                                                                       TSPresentationDocumentType, &error));
    ASSERT_TRUE(reopened) << error.localizedDescription().toStdString();
    ASSERT_EQ(reopened->timeline()->countOfTimeCues(), 1);
    // Reading has to link the cue to the reopened document, as inserting did for the first one.
    EXPECT_EQ(reopened->timeline()->objectInTimeCuesAtIndex(0)->parentDocument(), reopened);
}
