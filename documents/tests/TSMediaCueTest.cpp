/*
 * Checks how media, audio and live video cues are built from files, written to XML, read back,
 * copied and undone. Tests on the fixture class read real media files that are generated once for
 * the suite, while the plain tests work on cues in memory with paths that need not exist. In each
 * kind of cue the element holds the media and points back to its cue, and that link has to be
 * right again after a copy or a read. The tagging controller is shared by the whole process, so a
 * test that fills it empties it again.
 */
#include "TSCueTestSupport.h"

#include "TSAudioCue.h"
#include "TSImageElement.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSNotificationCenter.h"
#include "TSTaggingController.h"
#include "TSVideoElement.h"
#include "TSXMLClassRegistry.h"

#include <QFile>

// Fixtures made once: a one-frame movie of 1001 units at time scale 30000
// with the vendor's metadata, a still image, short and long audio.
class TSMediaCueFiles : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture, since encoding files for each test would be
    // slow. The tests must therefore leave the files as they are.
    static void SetUpTestSuite()
    {
        TSRegisterModelXMLClasses();
        files = new TSMediaFixtures;
        // At 30000/1001 frames a second, one frame lasts 1001/30000 of a second, which is exactly
        // 1001 units at the track's time scale of 30000. The use_metadata_tags flag is needed
        // because the mov muxer otherwise leaves out keys it does not know, such as the vendor
        // keys given here.
        movie = files->make("clip.mov", {"-f", "lavfi", "-i", "color=c=red:size=64x48:rate=30000/1001", "-frames:v", "1",
                                         "-c:v", "mpeg4", "-video_track_timescale", "30000", "-movflags",
                                         "use_metadata_tags", "-metadata", "com.tivora.test.product.series=Mini-Movies",
                                         "-metadata", "com.tivora.test.product=", "-metadata",
                                         "com.tivora.test.product.producer=Stock House"});
        still = files->make("Logo 2.png", {"-f", "lavfi", "-i", "color=c=blue:size=32x16", "-frames:v", "1"});
        shortAudio = files->make("horn.wav", {"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "4.9", "-c:a",
                                              "pcm_u8", "-metadata", "artist=The Band"});
        longAudio = files->make("anthem.wav", {"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t", "180", "-c:a", "pcm_u8"});
        // The content is a bare header line without pages, enough for a test that asks just for
        // the class of the element. The QFile closes when this function returns, so the bytes are
        // on disk before a test starts.
        QFile pdf(files->path("menu.pdf"));
        pdf.open(QIODevice::WriteOnly);
        pdf.write("%PDF-1.4\n");
    }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }
    // The prefix is static state of TSMediaCue and has to match the start of the keys written into
    // the movie. It is set before each test because the metadata is looked up while the cue is
    // being made.
    void SetUp() override { TSMediaCue::setVendorMetadataKeyPrefix("com.tivora.test"); }

    // These are static because the test framework builds a new fixture object for each test;
    // ordinary members would be lost between tests.
    static inline TSMediaFixtures* files = nullptr;
    static inline QString movie, still, shortAudio, longAudio;
};

namespace {

// A minimal parent for a cue. It answers whatever document and zone the test puts in, so the zone
// a cue reports for the pasteboard can be traced to its parent.
struct MediaCueNode : TSCueParentNode {
    std::shared_ptr<TSDocument> doc;
    QString zone;
    std::shared_ptr<TSDocument> document() const override { return doc; }
    QString targetZoneUUID() const override { return zone; }
};

} // namespace

TEST_F(TSMediaCueFiles, MovieGivesAVideoElementWithItsTimingAndVendorMetadata)
{
    const auto cue = TSMediaCue::initWithFilePath(movie);
    ASSERT_TRUE(cue);
    const auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element());
    ASSERT_TRUE(video);
    // The points count units of the time scale and not seconds: 1001 units / 30000 is about 0.033
    // seconds, the length of the single frame.
    EXPECT_EQ(video->endPoint(), 1001.0);
    EXPECT_EQ(video->outPoint(), 1001.0);
    EXPECT_EQ(video->timeScale(), 30000);
    EXPECT_EQ(video->naturalSize(), QSizeF(64, 48));
    EXPECT_NEAR(video->frameRate(), 29.97, 0.01);
    EXPECT_EQ(video->format(), QStringLiteral("MPEG-4 Video"));
    EXPECT_EQ(video->parentCue(), cue);
    // The series key makes it a foreground clip that stops at its end; the
    // empty product name leaves the file name.
    EXPECT_EQ(cue->behavior(), 2u);
    EXPECT_EQ(video->playbackBehavior(), 0u);
    EXPECT_EQ(video->scaleBehavior(), 0);
    EXPECT_EQ(video->manufactureName(), QStringLiteral("Stock House"));
    EXPECT_EQ(cue->displayName(), QStringLiteral("clip"));
    EXPECT_EQ(cue->filePath(), movie);
    EXPECT_EQ(cue->fileExtension(), QStringLiteral("mov"));
}

// The kind of file decides what comes back: a still or a PDF gives an image element, a movie gives
// a video element, and an audio file gives no cue at all.
TEST_F(TSMediaCueFiles, FilesByKind)
{
    const auto image = TSMediaCue::initWithFilePath(still);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->displayName(), QStringLiteral("Logo 2"));
    ASSERT_TRUE(std::dynamic_pointer_cast<TSImageElement>(image->element()));
    EXPECT_FALSE(std::dynamic_pointer_cast<TSVideoElement>(image->element()));
    // A still starts with scale behavior 3, whereas the foreground movie in the test above gets 0.
    EXPECT_EQ(std::static_pointer_cast<TSImageElement>(image->element())->scaleBehavior(), 3);
    const auto pdf = TSMediaCue::initWithFilePath(files->path("menu.pdf"));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSImageElement>(pdf->element()));
    EXPECT_FALSE(TSMediaCue::initWithFilePath(shortAudio));

    // Another kind of file leaves the cue as it was.
    image->updateFilePath(shortAudio);
    EXPECT_EQ(image->displayName(), QStringLiteral("Logo 2"));
    EXPECT_EQ(image->filePath(), still);

    // A broken movie: the element is made, the timing stays empty.
    const QString broken = files->path("broken.mov");
    QFile file(broken);
    file.open(QIODevice::WriteOnly);
    file.write("not a movie");
    // Closing flushes the text to disk; the cue opens the file by its path on the next line.
    file.close();
    const auto bad = TSMediaCue::initWithFilePath(broken);
    ASSERT_TRUE(bad);
    // The content cannot be read, so the class of the element follows from the .mov name. A time
    // scale of 0 is thus a value that can occur, and code that divides by it to get seconds has to
    // allow for that.
    EXPECT_EQ(std::static_pointer_cast<TSVideoElement>(bad->element())->timeScale(), 0);
}

TEST(TSMediaCue, NewCueAndItsXML)
{
    TSRegisterModelXMLClasses();
    auto cue = std::make_shared<TSMediaCue>();
    EXPECT_EQ(cue->displayName(), QStringLiteral("Graphic"));
    EXPECT_EQ(cue->behavior(), 1u);
    EXPECT_EQ(cue->alignment(), 4u);
    EXPECT_EQ(cue->targetZoneUUID(), QStringLiteral(""));
    // A new cue already has a transition object, here with type -1, so the pointer can be used
    // without a null check.
    EXPECT_EQ(cue->transitionObject()->transitionType(), -1);
    EXPECT_TRUE(cue->tags().isEmpty());
    EXPECT_FALSE(cue->nextCue());

    cue->setElement(TSImageElement::elementForSource(QUrl::fromLocalFile("/media/a.png")));
    const TSXMLElement element = cue->tsXMLElement();
    // The order is compared too. The first six attributes are common to cues, and the rest belong
    // to the media cue.
    EXPECT_EQ(TSAttributeNames(element), (QStringList{"UUID", "displayName", "actionType", "enabled", "timeStamp", "delayTime",
                                                      "behavior", "nextCueUUID", "alignment", "dateAdded", "tags",
                                                      "targetZoneUUID"}));
    // The list above shows that these attributes are present. Here they are shown to be empty, so
    // an unset value is written as an empty attribute and not left out.
    for (const char* empty : {"nextCueUUID", "dateAdded", "tags", "targetZoneUUID"})
        EXPECT_EQ(element.attributeForName(empty).stringValue(), QStringLiteral("")) << empty;
    ASSERT_EQ(element.childElements().size(), 1);
    EXPECT_EQ(element.childElements()[0].name(), QStringLiteral("TSImageElement"));
    // The name stored in this attribute tells the reader which member the child fills. Without it
    // the read raises "Missing ivarName", as checked further down.
    EXPECT_EQ(element.childElements()[0].attributeForName(TSXMLNames::ivarName).stringValue(), QStringLiteral("element"));

    auto node = std::make_shared<MediaCueNode>();
    node->zone = "PZ";
    cue->setParentNode(node);
    const TSXMLElement pasteboard = cue->tsXMLElementIncludePropertiesForPasteboard(true);
    // The zone comes from the parent node and not from the cue, whose own zone is still empty.
    // Neither this attribute nor descendantUUID is in the ordinary XML, whose full list is checked
    // above.
    EXPECT_EQ(pasteboard.attributeForName("parentZoneUUIDForPasteboard").stringValue(), QStringLiteral("PZ"));
    EXPECT_FALSE(pasteboard.attributeForName("descendantUUID").isNull());

    const auto bare = TSMediaCue::initWithTSXMLNode(TSCueParse("<TSMediaCue UUID=\"u\"/>"));
    // Reading does not fall back on the values of a new cue: a missing behavior or alignment gives
    // 0, where the constructor sets 1 and 4.
    EXPECT_EQ(bare->behavior(), 0u);
    EXPECT_EQ(bare->alignment(), 0u);
    EXPECT_EQ(bare->targetZoneUUID(), QStringLiteral(""));
    EXPECT_TRUE(bare->nextCueUUID().isNull());
    EXPECT_EQ(TSCueRaisedName([] { TSMediaCue::initWithTSXMLNode(TSCueParse("<TSMediaCue><child/></TSMediaCue>")); }),
              QStringLiteral("Missing ivarName"));
    // A file cannot make the cue build a class of its choosing.
    const auto foreign = TSMediaCue::initWithTSXMLNode(
        TSCueParse("<TSMediaCue><QProcess tsXMLIvarName=\"element\"/></TSMediaCue>"));
    // The unregistered class name is passed over without an exception, so the rest of the cue can
    // still be read.
    EXPECT_FALSE(foreign->element());
}

TEST(TSMediaCue, CopyOwnsItsElementAndTransition)
{
    // The controller outlives each test, so tags left by another one are removed before this cue
    // is tagged.
    TSTaggingController::sharedController().setTags({});
    auto cue = std::make_shared<TSMediaCue>();
    auto element = TSVideoElement::elementForSource(QUrl::fromLocalFile("/media/b.mov"));
    cue->setElement(element);
    cue->setTargetZoneUUID("Z");
    auto tag = std::make_shared<TSTag>("Goal", QColor(Qt::red));
    cue->addTag(tag);
    // The cue passed here is held weakly and is gone after this statement. Its UUID remains as
    // nextCueUUID, which gives the copy something it has to drop.
    cue->setNextCue(std::make_shared<TSMediaCue>());

    const auto copy = std::static_pointer_cast<TSMediaCue>(cue->copy());
    EXPECT_NE(copy->UUID(), cue->UUID());
    // The copy gets a UUID of its own and remembers the cue it was made from as its
    // descendantUUID.
    EXPECT_EQ(copy->descendantUUID(), cue->UUID());
    EXPECT_NE(copy->element(), cue->element());
    EXPECT_EQ(copy->element()->filepath(), QStringLiteral("/media/b.mov"));
    // The copied element has to name the copy as its parent; with the old link, it would still
    // lead to the source cue.
    EXPECT_EQ(copy->element()->parentCue(), copy);
    EXPECT_NE(copy->transitionObject(), cue->transitionObject());
    // The lists hold shared pointers, so equality means the very same tag objects. Tags are shared
    // between the cues, while the element and the transition are duplicated.
    EXPECT_EQ(copy->tags(), cue->tags());
    EXPECT_EQ(copy->targetZoneUUID(), QStringLiteral("Z"));
    EXPECT_TRUE(copy->nextCueUUID().isNull());
    EXPECT_FALSE(copy->nextCue());
}

TEST(TSMediaCue, UndoableZoneAndBehaviourAndNextCue)
{
    TSCueTestDocument doc;
    auto cue = std::make_shared<TSMediaCue>();
    cue->setParentDocument(doc.document);
    // The first step gives the zone a value, so that undoing the second has something other than
    // the initial empty string to return to.
    doc.step([&] { cue->setTargetZoneUUID("Z1"); });
    EXPECT_EQ(doc.step([&] { cue->setTargetZoneUUID(QString()); }), QStringLiteral("Target Zone"));
    EXPECT_EQ(cue->targetZoneUUID(), QStringLiteral(""));
    // A null argument is stored as an empty string, and the comparison above could not tell the
    // two apart.
    EXPECT_FALSE(cue->targetZoneUUID().isNull());
    doc.undo()->undo();
    EXPECT_EQ(cue->targetZoneUUID(), QStringLiteral("Z1"));
    doc.step([&] { cue->setBehavior(2); });
    doc.undo()->undo();
    EXPECT_EQ(cue->behavior(), 1u);

    auto next = std::make_shared<TSMediaCue>();
    cue->setNextCue(next);
    EXPECT_EQ(cue->nextCueUUID(), next->UUID());
    // setNextCue fills in nextCueUUID when there is none, as in the call before. An ID that is
    // already set stays, so "kept" survives the second call.
    cue->setNextCueUUID("kept");
    cue->setNextCue(next);
    EXPECT_EQ(cue->nextCueUUID(), QStringLiteral("kept"));
    // This was the last owner of the next cue. The link is weak, so the chain does not keep cues
    // alive, and a caller must expect null.
    next.reset();
    EXPECT_FALSE(cue->nextCue());
}

TEST(TSMediaCue, TagsAddRemoveAndResolveFromTheStoredNames)
{
    TSCueTestDocument doc;
    auto cue = std::make_shared<TSMediaCue>();
    cue->setParentDocument(doc.document);
    // Both observers listen for this cue alone and count into local variables, so a missing or a
    // doubled notification shows up as a wrong number.
    int tagged = 0, untagged = 0;
    auto t1 = TSNotificationCenter::defaultCenter().addObserverForName(TSTaggingDidTag, cue.get(), [&](auto&) { ++tagged; });
    auto t2 = TSNotificationCenter::defaultCenter().addObserverForName(TSTaggingDidUnTag, cue.get(), [&](auto&) { ++untagged; });
    auto goal = std::make_shared<TSTag>("Goal", QColor(Qt::red));
    doc.step([&] { cue->addTag(goal); });
    const int undoCount = doc.undo()->undoCount();
    // Tags are matched by name: a second "Goal" in another colour is refused, with no undo step,
    // no second entry and no notification.
    doc.step([&] { cue->addTag(std::make_shared<TSTag>("Goal", QColor(Qt::blue))); });
    EXPECT_EQ(doc.undo()->undoCount(), undoCount);
    EXPECT_EQ(cue->tags().size(), 1);
    EXPECT_EQ(tagged, 1);
    // Removing a tag that the cue does not have is silent too.
    cue->removeTag(std::make_shared<TSTag>("Other", QColor()));
    EXPECT_EQ(untagged, 0);
    // Undoing the addition takes the tag off and posts the untag notification, so observers stay
    // in step with the cue during undo.
    doc.undo()->undo();
    EXPECT_TRUE(cue->tags().isEmpty());
    EXPECT_EQ(untagged, 1);

    auto sponsor = std::make_shared<TSTag>("Sponsor", QColor(Qt::green));
    // The controller knows "Sponsor" but not "Goal", so just one of the two names in the XML can
    // be resolved.
    TSTaggingController::sharedController().setTags({sponsor});
    const auto read = TSMediaCue::initWithTSXMLNode(TSCueParse("<TSMediaCue tags=\"Goal,Sponsor\"/>"));
    // Reading keeps the names as text. They become tag objects when
    // updateTagsFromDeserializedString is called, which has to happen after the controller has its
    // tags.
    EXPECT_TRUE(read->tags().isEmpty());
    // Unresolved names are written back as they were read.
    EXPECT_EQ(read->tsXMLElement().attributeForName("tags").stringValue(), QStringLiteral("Goal,Sponsor"));
    read->updateTagsFromDeserializedString();
    ASSERT_EQ(read->tags().size(), 1);
    EXPECT_EQ(read->tags()[0], sponsor);
    EXPECT_EQ(read->storedTagString(), QStringLiteral("Goal,Sponsor"));
    // Once resolved, the XML is written from the tag objects, so "Goal" disappears from the output
    // although storedTagString still holds it.
    EXPECT_EQ(read->tsXMLElement().attributeForName("tags").stringValue(), QStringLiteral("Sponsor"));
    TSTaggingController::sharedController().setTags({});
}

TEST(TSMediaCue, PathRepair)
{
    // One entry maps current to moved, and source is the path to be repaired against it.
    struct Row {
        const char* name;
        QString source;
        QString current;
        QString moved;
        QString expected; // null: unchanged
    };
    // In the second row "/Media" is replaced and the rest kept, so "/Media/sub/clip.mov" becomes
    // "/Repo/M/sub/clip.mov". "/Media2" merely shares its first letters and stays. A path with
    // backslashes can match even though its leading folders differ, but "D:/Media/clip.mov", with
    // forward slashes, does not get that treatment.
    const QList<Row> rows = {
        {"same file", "/Media/clip.mov", "/Media/clip.mov", "/Repo/clip.mov", "/Repo/clip.mov"},
        {"moved folder keeps the rest", "/Media/sub/clip.mov", "/Media", "/Repo/M", "/Repo/M/sub/clip.mov"},
        {"folder prefix at a boundary only", "/Media2/clip.mov", "/Media", "/Repo", QString()},
        {"foreign path", "C:\\Media\\clip.mov", "/Users/op/Media/clip.mov", "/Repo/clip.mov", "/Repo/clip.mov"},
        {"doubled slashes", "/Media//clip.mov", "/Media/clip.mov", "/Repo/clip.mov", "/Repo/clip.mov"},
        {"drive-like prefix without backslashes stays", "D:/Media/clip.mov", "/Media/clip.mov", "/Repo/clip.mov", QString()},
        {"no match", "/Other/clip.mov", "/Media/clip.mov", "/Repo/clip.mov", QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QVariantList entries = {QVariantMap{{"currentPath", row.current}, {"newPath", row.moved}}};
        EXPECT_EQ(TSRepairedMediaPath(row.source, entries), row.expected);
    }
    auto cue = std::make_shared<TSMediaCue>();
    cue->setElement(TSImageElement::elementForSource(QUrl::fromLocalFile("/Media/sub/a.png")));
    // The first entry does not fit, and the search goes on to the second: "/Media" gives way to
    // "/Repo" and "/sub/a.png" is kept.
    cue->updateMediaFilePaths({QVariantMap{{"currentPath", "/Nothing"}, {"newPath", "/X"}},
                               QVariantMap{{"currentPath", "/Media"}, {"newPath", "/Repo"}}});
    EXPECT_EQ(cue->filePath(), QStringLiteral("/Repo/sub/a.png"));
}

// Audio.

TEST_F(TSMediaCueFiles, AudioElementFromFilesOfBothLengths)
{
    const auto effect = TSAudioCue::initWithFilePath(shortAudio);
    ASSERT_TRUE(effect);
    const auto element = effect->element();
    // The file lasts 4.9 seconds and the out point is 4.0, so the length is cut to whole seconds
    // and not rounded.
    EXPECT_EQ(element->outPoint(), 4.0);
    // The short file gets audio type 1, and the 180-second one below gets 0. The type is chosen by
    // length; these two files do not show where the limit lies.
    EXPECT_EQ(element->audioType(), 1);
    // The element keeps the full file name, while the cue's own name further down drops the
    // extension.
    EXPECT_EQ(element->displayName(), QStringLiteral("horn.wav"));
    EXPECT_EQ(element->artist(), QStringLiteral("The Band"));
    EXPECT_EQ(element->parentCue(), effect);
    EXPECT_EQ(effect->displayName(), QStringLiteral("horn"));
    EXPECT_EQ(effect->iconImageName(), QStringLiteral("TBVolumeMedium"));

    const auto track = TSAudioCue::initWithFilePath(longAudio);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->element()->outPoint(), 180.0);
    EXPECT_EQ(track->element()->audioType(), 0);
    EXPECT_EQ(track->element()->artist(), QStringLiteral(""));
    EXPECT_EQ(track->element()->duration(), QStringLiteral("00:03:00"));

    // A file of another kind and a path with no file both give a null cue, so the result has to be
    // checked before use.
    EXPECT_FALSE(TSAudioCue::initWithFilePath(movie));
    EXPECT_FALSE(TSAudioCue::initWithFilePath(files->path("missing.wav")));
}

TEST(TSAudioCue, ElementXMLUndoAndCopies)
{
    TSRegisterModelXMLClasses();
    TSAudioElement fresh;
    const TSXMLElement written = fresh.tsXMLElement();
    EXPECT_EQ(TSAttributeNames(written), (QStringList{"source", "volume", "playRate", "loopBehavior", "audioType", "inPoint",
                                                      "outPoint", "displayName", "artist"}));
    EXPECT_EQ(written.attributeForName("volume").stringValue(), QStringLiteral("1.000000"));
    // A missing volume or play rate reads as full volume and normal speed.
    const auto read = TSAudioElement::initWithTSXMLNode(TSCueParse("<TSAudioElement source=\"file:///a.wav\"/>"));
    EXPECT_EQ(read->volume(), 1.0);
    EXPECT_EQ(read->playRate(), 1.0);
    EXPECT_EQ(read->loopBehavior(), 0u);
    // An explicit 0 is kept. The default of 1.0 depends on the attribute being absent and not on
    // its value, otherwise a muted element would come back at full volume.
    EXPECT_EQ(TSAudioElement::initWithTSXMLNode(TSCueParse("<TSAudioElement volume=\"0\"/>"))->volume(), 0.0);

    TSAudioElement timed;
    // 3725.5 seconds are 3600 + 120 + 5.5, which reads 01:02:05: the half second is cut off.
    timed.setOutPoint(3725.5);
    EXPECT_EQ(timed.duration(), QStringLiteral("01:02:05"));
    // A plain path without a scheme is taken as a local file and becomes a file URL.
    timed.setSource(QVariant(QStringLiteral("/plain/path.wav")));
    EXPECT_EQ(timed.source(), QUrl::fromLocalFile("/plain/path.wav"));

    TSCueTestDocument doc;
    auto cue = std::make_shared<TSAudioCue>();
    cue->setParentDocument(doc.document);
    auto element = std::make_shared<TSAudioElement>();
    // An element has no document of its own and reaches the undo manager through its cue. Both
    // links are therefore set before the volume is changed in a step.
    element->setParentCue(cue);
    cue->setElement(element);
    int notified = 0;
    const TSObservation observation = element->observe("volume", [&](const TSKeyValueChange&) { ++notified; });
    doc.step([&] { element->setVolume(0.25); });
    EXPECT_EQ(doc.undo()->undoCount(), 1);
    doc.undo()->undo();
    EXPECT_EQ(element->volume(), 1.0);
    // One notification comes from the change and one from its undo, so a view that observes the
    // volume follows both.
    EXPECT_EQ(notified, 2);

    // A copy has an element of its own.
    const auto copy = std::static_pointer_cast<TSAudioCue>(cue->copy());
    EXPECT_NE(copy->UUID(), cue->UUID());
    ASSERT_TRUE(copy->element());
    EXPECT_NE(copy->element(), cue->element());
    // A change to the copy's volume would reach the source cue if the two still shared an element.
    copy->element()->setVolume(0.1);
    EXPECT_EQ(cue->element()->volume(), 1.0);

    const TSXMLElement cueElement = cue->tsXMLElement();
    ASSERT_EQ(cueElement.childElements().size(), 1);
    EXPECT_EQ(cueElement.childElements()[0].name(), QStringLiteral("TSAudioElement"));
    const auto readCue = TSAudioCue::initWithTSXMLNode(cueElement);
    ASSERT_TRUE(readCue->element());
    // The parent link is not part of the XML attributes, so the reader has to set it. Without it,
    // later edits to the element would not find the cue's document.
    EXPECT_EQ(readCue->element()->parentCue(), readCue);
}

// Live video.

TEST(TSLiveVideoCue, DefaultsXMLCopiesAndZoneUndo)
{
    TSRegisterModelXMLClasses();
    auto cue = std::make_shared<TSLiveVideoCue>();
    EXPECT_EQ(cue->displayName(), QStringLiteral("Live Video"));
    EXPECT_EQ(cue->behavior(), 1);
    EXPECT_EQ(cue->alignment(), 4);
    EXPECT_FALSE(cue->element());
    EXPECT_TRUE(cue->filePath().isNull());
    EXPECT_EQ(cue->transitionObject()->transitionType(), -1);

    auto element = std::make_shared<TSLiveVideoElement>();
    element->setVideoSourceID("cam");
    cue->setElement(element);
    const TSXMLElement written = cue->tsXMLElement();
    EXPECT_EQ(written.attributeForName("behavior").stringValue(), QStringLiteral("1"));
    EXPECT_EQ(written.attributeForName("alignment").stringValue(), QStringLiteral("4"));
    EXPECT_EQ(written.attributeForName("dateAdded").stringValue(), QStringLiteral(""));
    ASSERT_EQ(written.childElements().size(), 1);
    EXPECT_TRUE(written.attributeForName("parentZoneUUIDForPasteboard").isNull());
    // The cue has no parent node here, and the pasteboard form still carries the attribute.
    // Readers can count on it being present but not on its having a value.
    EXPECT_FALSE(cue->tsXMLElementIncludePropertiesForPasteboard(true).attributeForName("parentZoneUUIDForPasteboard").isNull());
    // Asked for the media cue's pasteboard type, a live video cue answers an invalid variant, so
    // it is not pasted as a media cue.
    EXPECT_FALSE(cue->pasteboardPropertyListForType(TSMediaCue::pasteboardType()).isValid());

    const auto bare = TSLiveVideoCue::initWithTSXMLNode(TSCueParse("<TSLiveVideoCue/>"));
    EXPECT_EQ(bare->targetZoneUUID(), QStringLiteral(""));
    // As with the media cue, a missing behavior reads as 0 and not as the 1 of a new cue.
    EXPECT_EQ(bare->behavior(), 0);
    const auto read = TSLiveVideoCue::initWithTSXMLNode(written);
    ASSERT_TRUE(read->element());
    EXPECT_EQ(read->element()->videoSourceID(), QStringLiteral("cam"));
    EXPECT_EQ(read->element()->parentCue(), read);

    // The zone is set while the cue has no document, so it leaves no step in the undo manager used
    // below. It is also the value that the undo at the end returns to.
    cue->setTargetZoneUUID("Z");
    const auto copy = std::static_pointer_cast<TSLiveVideoCue>(cue->copy());
    EXPECT_NE(copy->UUID(), cue->UUID());
    EXPECT_NE(copy->element(), cue->element());
    EXPECT_EQ(copy->element()->videoSourceID(), QStringLiteral("cam"));
    EXPECT_NE(copy->transitionObject(), cue->transitionObject());
    EXPECT_EQ(copy->targetZoneUUID(), QStringLiteral("Z"));
    EXPECT_TRUE(copy->parentZoneUUIDForPasteboard().isNull());

    TSCueTestDocument doc;
    cue->setParentDocument(doc.document);
    // Clearing the zone with a null string is a step like any other and stores an empty string.
    // The undo then brings back "Z".
    EXPECT_EQ(doc.step([&] { cue->setTargetZoneUUID(QString()); }), QStringLiteral("Target Zone"));
    EXPECT_EQ(cue->targetZoneUUID(), QStringLiteral(""));
    doc.undo()->undo();
    EXPECT_EQ(cue->targetZoneUUID(), QStringLiteral("Z"));
}
