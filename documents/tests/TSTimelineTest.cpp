#include <gtest/gtest.h>

#include "TSPresentationDocument.h"
#include "TSTimeline.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"

#include <QUrl>

TEST(TSTimeline, NewTimelineXMLAndUndo)
{
    TSRegisterModelXMLClasses();
    auto timeline = std::make_shared<TSTimeline>();
    const QString xml = timeline->tsXMLElement().xmlString();
    EXPECT_EQ(xml, QStringLiteral("<TSTimeline timeOffset=\"0.000000\" duration=\"0.000000\" selectedMediaTrackIndex=\"0\" "
                                  "loop=\"false\"><array tsXMLIvarName=\"timeCues\"></array>"
                                  "<array tsXMLIvarName=\"mediaTracks\"></array></TSTimeline>"));
    timeline->setDuration(12);
    EXPECT_EQ(timeline->duration(), 12);
    timeline->setNilValueForKey(QStringLiteral("duration"));
    EXPECT_EQ(timeline->duration(), 0);

    // Inside a document the edits are undoable and named.
    auto doc = std::make_shared<TSPresentationDocument>();
    auto owned = doc->timeline();
    doc->undoManager()->beginUndoGrouping();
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
        FAIL();
    } catch (const TSXMLException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("Missing ivarName"));
    }
}

TEST(TSTimeline, MediaTracksPathsAndUpdates)
{
    auto timeline = std::make_shared<TSTimeline>();
    timeline->insertMediaTracks({QUrl::fromLocalFile(QStringLiteral("/m/a.wav")), QStringLiteral("/m/b.wav"),
                                 QStringLiteral("file:///m/c.wav")});
    EXPECT_EQ(timeline->attachedMediaPaths(), (QStringList{"/m/a.wav", "/m/b.wav", "/m/c.wav"}));
    // A track whose path is contained in a record's current path moves.
    timeline->updateMediaFilePaths({QVariantMap{{"currentPath", "/old/m/b.wav"}, {"newPath", "/new/b.wav"}}});
    EXPECT_EQ(timeline->objectInMediaTracksAtIndex(1), QVariant(QUrl::fromLocalFile(QStringLiteral("/new/b.wav"))));
    EXPECT_EQ(timeline->objectInMediaTracksAtIndex(0), QVariant(QUrl::fromLocalFile(QStringLiteral("/m/a.wav"))));

    const auto read = TSTimeline::initWithTSXMLNode(timeline->tsXMLElement());
    EXPECT_EQ(read->attachedMediaPaths(), timeline->attachedMediaPaths());
    timeline->removeMediaTracksAtIndexes(TSIndexSet{0, 9});
    EXPECT_EQ(timeline->countOfMediaTracks(), 2);
}
