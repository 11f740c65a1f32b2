/*
 * Drives presentation documents through index arithmetic, undoable setters, import clean-up, and
 * saving and reading in current and older formats. The tests on the fixture class register the
 * model's XML classes first, build documents in memory from the slide and group helpers, and
 * compare what comes back. Where a test later looks at the undo stack, its preparing edits run
 * with undo registration off, so that only the edits under test count. Files on disk are opened
 * through the shared controller, which takes the type from the path, while bytes in memory go to
 * readFromData with an explicit type. The last test covers the controller alone.
 */
#include <gtest/gtest.h>

#include "TSDisplaySlide.h"
#include "TSNotificationCenter.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSTestSupport.h"
#include "TSTimeline.h"
#include "TSTransition.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLUtilities.h"
#include "TivDocumentController.h"

#include <QTemporaryDir>
#include <QUrl>

#include "TSTestPaths.h"

namespace {

// The macro must expand to a string literal: it is joined with the slash at compile time, and only
// the file name is appended at run time.
QString fixture(const QString& name) { return QStringLiteral(TS_DOCUMENTS_FIXTURES "/") + name; }

std::shared_ptr<TSDisplaySlide> slide(const QString& label)
{
    auto s = std::make_shared<TSDisplaySlide>();
    s->setLabel(label);
    return s;
}

// Labels are the group's name plus the index, so groupOf("B", 4) holds B0 to B3, and tests can
// read the order of slides back from the labels. Each slide goes in at the current end of the
// list.
std::shared_ptr<TSSlideGrouping> groupOf(const QString& name, int count)
{
    auto group = std::make_shared<TSSlideGrouping>();
    group->setName(name);
    for (int i = 0; i < count; ++i)
        group->insertObjectInSlidesAtIndex(slide(name + QString::number(i)), i);
    return group;
}

// The cast gives null both when the controller returns no document and when it returns one of
// another class, so callers must assert on the pointer before they use it.
std::shared_ptr<TSPresentationDocument> open(const QString& path, TSError* error)
{
    auto& controller = TivDocumentController::sharedDocumentController();
    return std::dynamic_pointer_cast<TSPresentationDocument>(
        controller.makeDocumentWithContentsOfURL(path, controller.typeForContentsOfURL(path), error));
}

// Gives one text per group, such as "Verse(2)", so that a single comparison covers the order, the
// names and the slide counts.
QStringList groupSummary(const TSPresentationDocument& doc)
{
    QStringList result;
    for (const auto& group : doc.groups())
        result.append(QStringLiteral("%1(%2)").arg(group->name()).arg(group->countOfSlides()));
    return result;
}

class TSPresentationDocumentTest : public ::testing::Test {
protected:
    // Reading maps element names to classes through a registry. SetUp runs before each test of the
    // fixture, so a test can run alone or in any order, and the registration is repeated within
    // one process.
    void SetUp() override { TSRegisterModelXMLClasses(); }
};

TEST_F(TSPresentationDocumentTest, NewDocumentOrdersAndLookups)
{
    auto doc = std::make_shared<TSPresentationDocument>();
    // A new document already owns one empty group. This is an ASSERT because first() on the next
    // line may not be called on an empty list.
    ASSERT_EQ(doc->groups().size(), 1);
    EXPECT_EQ(doc->groups().first()->document(), doc);
    EXPECT_TRUE(doc->arrangements().isEmpty());
    EXPECT_EQ(doc->transitionObject()->transitionType(), 0);
    EXPECT_EQ(doc->timeline()->document(), doc);
    // 36 is the length of a UUID's text without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(doc->UUID().size(), 36);
    EXPECT_TRUE(doc->allSlides().isEmpty());

    // Registration is off while the groups are set, so that these edits leave nothing for the undo
    // at the end of the test to take back.
    doc->undoManager()->disableUndoRegistration();
    auto a = groupOf("A", 3), b = groupOf("B", 4);
    doc->setGroups({a, b});
    doc->undoManager()->enableUndoRegistration();
    // The helper made the slides before any document was there, so setGroups must pass the
    // document on to the slides inside the groups too.
    EXPECT_EQ(b->slides().first()->document(), doc);
    // The slide's index comes first and the group's second: slide 2 of group 1 follows the 3
    // slides of A, so 3 + 2 = 5. The index path has the opposite order, group first, so 5 gives
    // {1, 2}.
    EXPECT_EQ(doc->overallSlideIndexForSlide(2, 1, nullptr), 5);
    EXPECT_EQ(doc->indexPathForOverallSlideIndex(5, nullptr), (QList<qsizetype>{1, 2}));
    // With 3 + 4 slides the overall indexes run from 0 to 6. 7 is one past the end and gives an
    // empty path, not the last slide.
    EXPECT_TRUE(doc->indexPathForOverallSlideIndex(7, nullptr).isEmpty());
    EXPECT_EQ(doc->totalSlideCountForArrangement(nullptr), 7);
    EXPECT_FALSE(doc->nextSlideAfter(a->slides().last())); // not the next group's first slide
    EXPECT_EQ(doc->nextSlideAfter(a->slides().first()), a->slides()[1]);

    auto arrangement = TSSongArrangement::arrangementForGroups({b, a, b});
    doc->undoManager()->disableUndoRegistration();
    doc->insertObjectInArrangementsAtIndex(arrangement, 0);
    doc->insertObjectInArrangementsAtIndex(std::make_shared<TSSongArrangement>(), 1);
    doc->undoManager()->enableUndoRegistration();
    QStringList order;
    for (const auto& s : doc->slidesForArrangementUUID(arrangement->uuid()))
        order.append(s->label());
    // A group counts as often as the arrangement names it: B, A, B gives 4 + 3 + 4 = 11 slides,
    // and A0 stands at index 4, right after B0 to B3.
    EXPECT_EQ(order.size(), 11);
    EXPECT_EQ(order.first(), QStringLiteral("B0"));
    EXPECT_EQ(order[4], QStringLiteral("A0"));
    // The id "Master" and a null id both mean that no arrangement applies, so the slides come in
    // the order of the document's groups.
    EXPECT_EQ(doc->slidesForArrangementUUID(QStringLiteral("Master")), doc->allSlides());
    EXPECT_EQ(doc->slidesForArrangementUUID(QString()), doc->allSlides());
    // An id that matches none of the document's groups is left out of the result instead of giving
    // a null entry.
    auto ghost = std::make_shared<TSSongArrangement>();
    ghost->setGroupIDs({QStringLiteral("nothing")});
    EXPECT_TRUE(doc->groupsInArrangement(ghost).isEmpty());

    // A third arrangement is named after the count, undo removes it.
    doc->undoManager()->beginUndoGrouping();
    auto third = doc->newArrangement();
    doc->undoManager()->endUndoGrouping();
    EXPECT_EQ(third->name(), QStringLiteral("New Arrangement 3"));
    // The new arrangement starts with each group of the document once, in document order, and
    // refers to them by id.
    EXPECT_EQ(third->groupIDs(), (QStringList{a->uuid(), b->uuid()}));
    doc->undoManager()->undo();
    EXPECT_EQ(doc->arrangements().size(), 2);
}

TEST_F(TSPresentationDocumentTest, SettersNotesCategoryAndUsage)
{
    auto doc = std::make_shared<TSPresentationDocument>();
    TSUndoManager* undo = doc->undoManager();
    int posted = 0;
    // Naming this document as the object keeps the count to the category changes of this document.
    TSNotificationToken token = TSNotificationCenter::defaultCenter().addObserverForName(
        TSLibraryDocumentCategoryChangedNotification, doc.get(), [&](const TSNotification&) { ++posted; });

    // The three setters share one undo group, so the single undo below takes all of them back. It
    // changes the category again, which posts a second notification: 1 + 1 = 2.
    undo->beginUndoGrouping();
    // Notes keep line breaks and tabs but lose other control characters such as \x01. The song
    // title is held to one line: its line break is dropped and no blank is put in its place,
    // giving "Titlewith break".
    doc->setNotes(QStringLiteral("line one\nline two\ttabbed\x01"));
    doc->setCCLISongTitle(QStringLiteral("Title\nwith break"));
    doc->setCategory(QStringLiteral("Songs"));
    undo->endUndoGrouping();
    EXPECT_EQ(doc->notes(), QStringLiteral("line one\nline two\ttabbed")); // line breaks stay
    EXPECT_EQ(doc->CCLISongTitle(), QStringLiteral("Titlewith break"));
    EXPECT_EQ(posted, 1);
    undo->undo();
    EXPECT_TRUE(doc->notes().isEmpty());
    EXPECT_TRUE(doc->category().isEmpty());
    EXPECT_EQ(posted, 2);

    // Four slides: the third counted trigger updates the last-used date, once.
    doc->undoManager()->disableUndoRegistration();
    doc->setGroups({groupOf("A", 4)});
    doc->undoManager()->enableUndoRegistration();
    doc->incrementClickCount();
    doc->incrementClickCount();
    // The date may be set later from the event loop, not within the call. Letting events run first
    // makes sure that two clicks really leave it unset, and that the check is not merely too
    // early.
    TSTestSupport::processEventsFor(5);
    EXPECT_FALSE(doc->lastDateUsed().isValid());
    doc->incrementClickCount();
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return doc->lastDateUsed().isValid(); }, 2000));
    EXPECT_TRUE(doc->isDocumentEdited());
    // The count starts again from 0 once the date has been updated.
    EXPECT_EQ(doc->clickCount(), 0);
    const QDateTime first = doc->lastDateUsed();
    // Five more clicks are enough to reach three again, so an unchanged date shows that the update
    // is not repeated for this document.
    for (int i = 0; i < 5; ++i)
        doc->incrementClickCount();
    TSTestSupport::processEventsFor(5);
    EXPECT_EQ(doc->lastDateUsed(), first);
}

TEST_F(TSPresentationDocumentTest, ImportCleanUpAndTemplateDictionary)
{
    auto doc = std::make_shared<TSPresentationDocument>();
    doc->undoManager()->disableUndoRegistration();
    auto group = std::make_shared<TSSlideGrouping>();
    group->addSlides({slide("1"), slide("2"), slide("3")});
    doc->setGroups({group});
    doc->undoManager()->enableUndoRegistration();
    // The shared UUID is set after the slides are in the document, because inserting a slide whose
    // UUID is already taken can itself give that slide a new one, and there would be no duplicates
    // left to clean up.
    const QString shared = group->slides()[0]->UUID();
    group->slides()[1]->setUUID(shared);
    group->slides()[2]->setUUID(shared);
    doc->cleanUpAfterImport();
    const auto slides = doc->allSlides();
    // The first slide in order keeps the UUID and the later ones change. The last comparison of
    // the two new ones matters too: a single replacement given to both would still be a duplicate.
    EXPECT_EQ(slides[0]->UUID(), shared);
    EXPECT_NE(slides[1]->UUID(), shared);
    EXPECT_NE(slides[2]->UUID(), shared);
    EXPECT_NE(slides[1]->UUID(), slides[2]->UUID());
    // Neither the UUID edits nor the clean-up leave an undo step, so undo cannot bring the
    // duplicates back.
    EXPECT_FALSE(doc->undoManager()->canUndo());

    // The template slide itself is not changed by building the dictionary.
    auto templateSlide = slide("T");
    templateSlide->setBackgroundColor(QColor(Qt::red));
    // The written form serves as the reference, so a change to any property that is saved with the
    // slide would show up in the comparison below.
    const QString before = templateSlide->tsXMLElement().xmlString();
    const QVariantMap dictionary = doc->templateDictionaryForTemplateSlide(templateSlide);
    EXPECT_EQ(templateSlide->tsXMLElement().xmlString(), before);
    EXPECT_EQ(dictionary.value(TSPresentationDocument::TSTemplateDictionaryBackgroundColorKey).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(dictionary.contains(TSPresentationDocument::TSTemplateDictionaryDrawingBackgroundColorKey));
    auto plain = slide("P");
    // An invalid colour means that the slide has none. The key is then left out of the dictionary
    // altogether, so a reader tells the two cases apart with contains and not by the value.
    plain->setBackgroundColor(QColor());
    EXPECT_FALSE(doc->templateDictionaryForTemplateSlide(plain).contains(
        TSPresentationDocument::TSTemplateDictionaryBackgroundColorKey));

    // A chord chart that is not set must not add an empty entry to the media paths, where it would
    // look like a file.
    doc->setChordChartPath(QString());
    EXPECT_FALSE(doc->attachedMediaPaths().contains(QString()));
}

TEST_F(TSPresentationDocumentTest, SavedAndReopenedIsEqual)
{
    // The directory and its files are deleted when dir goes out of scope. It is declared first, so
    // it outlives the documents made below.
    QTemporaryDir dir;
    auto doc = std::make_shared<TSPresentationDocument>();
    doc->undoManager()->disableUndoRegistration();
    auto verse = groupOf("Verse", 2), chorus = groupOf("Chorus", 1);
    // Set as "V" but expected as "v" after reading, because the setter stores hot keys in lower
    // case.
    verse->setHotKey(QStringLiteral("V"));
    verse->setColor(QColor(Qt::blue));
    doc->setGroups({verse, chorus});
    // The chorus stands twice on purpose: three groups must come back from an arrangement over
    // two, which would fail if the ids were kept as a set.
    auto arrangement = TSSongArrangement::arrangementForGroups({chorus, verse, chorus});
    doc->setArrangements({arrangement});
    doc->setSelectedArrangementID(arrangement->uuid());
    doc->setDocType(16);
    doc->setUsedCount(7);
    // The characters &, < and > have a meaning in XML, so they must be escaped on writing for the
    // same text to come back.
    doc->setCategory(QStringLiteral("Hymns & <Songs>"));
    // An XML parser turns a raw line break inside an attribute into a blank, so this value checks
    // that the break outlives saving and reading.
    doc->setNotes(QStringLiteral("Key of G\nCapo 2"));
    doc->setCCLIDisplay(true);
    doc->setCCLISongTitle(QStringLiteral("Amazing"));
    doc->setCCLIAuthor(QStringLiteral("Newton"));
    doc->setCCLIArtistCredits(QStringLiteral("Choir"));
    doc->setCCLIPublisher(QStringLiteral("Public"));
    doc->setCCLICopyrightYear(QStringLiteral("1779"));
    doc->setCCLISongNumber(QStringLiteral("22025"));
    doc->setChordChartPath(QStringLiteral("/charts/amazing.pdf"));
    doc->setDataPath(QUrl::fromLocalFile(QStringLiteral("/data/game.xml")));
    doc->setDataEnabled(true);
    doc->setBackgroundColor(QColor(Qt::green));
    doc->setDrawingBackgroundColor(true);
    doc->timeline()->setDuration(90.5);
    doc->timeline()->setLoop(true);
    // One track is a QUrl and the other a plain path string. The list takes both kinds, and both
    // must be written and read.
    doc->timeline()->setMediaTracks({QUrl::fromLocalFile(QStringLiteral("/audio/track.m4a")), QStringLiteral("/audio/b.wav")});
    doc->undoManager()->enableUndoRegistration();

    TSError error;
    ASSERT_TRUE(doc->saveToURL(dir.filePath("Song.tiv6"), TSPresentationDocumentType, &error));
    auto read = open(dir.filePath("Song.tiv6"), &error);
    ASSERT_TRUE(read) << error.localizedDescription().toStdString();
    // (A new slide counts 0 social items and a read one at least 1: the slide's own rule.)
    EXPECT_TRUE(isEquivalent(read->tsXMLElement(), doc->tsXMLElement(), {QStringLiteral("socialItemCount")}))
        << read->tsXMLElement().xmlString().toStdString() << "\n" << doc->tsXMLElement().xmlString().toStdString();
    // The document's own UUID is not part of the file, so each reading makes a new one. The ids of
    // slides, groups and arrangements must survive, since an arrangement finds its groups by id.
    EXPECT_NE(read->UUID(), doc->UUID());
    EXPECT_EQ(groupSummary(*read), (QStringList{"Verse(2)", "Chorus(1)"}));
    EXPECT_EQ(read->groups()[0]->hotKey(), QStringLiteral("v"));
    EXPECT_EQ(read->groups()[0]->slides()[1]->UUID(), verse->slides()[1]->UUID());
    EXPECT_EQ(read->selectedArrangementID(), arrangement->uuid());
    EXPECT_EQ(read->selectedArrangementGroups().size(), 3);
    EXPECT_EQ(read->notes(), QStringLiteral("Key of G\nCapo 2"));
    EXPECT_EQ(read->category(), QStringLiteral("Hymns & <Songs>"));
    EXPECT_TRUE(read->CCLIDisplay());
    EXPECT_EQ(read->CCLISongNumber(), QStringLiteral("22025"));
    EXPECT_EQ(read->CCLIAuthor(), QStringLiteral("Newton"));
    EXPECT_EQ(read->chordChartPath(), QStringLiteral("/charts/amazing.pdf"));
    EXPECT_EQ(read->dataPath(), QUrl::fromLocalFile(QStringLiteral("/data/game.xml")));
    EXPECT_TRUE(read->dataEnabled());
    EXPECT_EQ(read->docType(), 16);
    EXPECT_EQ(read->usedCount(), 7);
    EXPECT_DOUBLE_EQ(read->timeline()->duration(), 90.5);
    EXPECT_TRUE(read->timeline()->loop());
    EXPECT_EQ(read->timeline()->mediaTracks().size(), 2);
    // The timeline and the groups must point to the document that was read, not merely to an equal
    // one.
    EXPECT_EQ(read->timeline()->document(), read);
    EXPECT_EQ(read->groups()[0]->document(), read);
    // Filling a document from a file records no undo steps. Otherwise the first undo after opening
    // would take away part of the file's content.
    EXPECT_FALSE(read->undoManager()->canUndo());

    // Unset values: empty texts, transparent black, no date; a blank transition is not written.
    auto bare = std::make_shared<TSPresentationDocument>();
    bare->setTransitionObject(TSTransition::blankTransition());
    ASSERT_TRUE(bare->saveToURL(dir.filePath("Bare.tiv6"), TSPresentationDocumentType, &error));
    // The bytes are searched because reading cannot show the difference: a document read without
    // this element still has a transition of type 0, as the last check shows.
    EXPECT_FALSE(TSTestSupport::readFile(dir.filePath("Bare.tiv6")).contains("<TSTransition"));
    auto bareRead = open(dir.filePath("Bare.tiv6"), &error);
    ASSERT_TRUE(bareRead);
    // This is a valid colour with alpha 0, which does not compare equal to a default QColor(), as
    // that one is invalid.
    EXPECT_EQ(bareRead->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0));
    EXPECT_FALSE(bareRead->lastDateUsed().isValid());
    EXPECT_TRUE(bareRead->dataPath().isEmpty());
    EXPECT_EQ(bareRead->transitionObject()->transitionType(), 0);
}

TEST_F(TSPresentationDocumentTest, OlderVersionsAndFlatSlideLists)
{
    TSError error;
    // Version 5, flat: the initial empty group stays in front of A and B.
    auto flat = open(fixture("Flat.tiv5"), &error);
    ASSERT_TRUE(flat) << error.localizedDescription().toStdString();
    // Reading keeps the number found in the file, here 500 for version 5. Writing below puts 600
    // in its place.
    EXPECT_EQ(flat->versionNumber(), 500);
    ASSERT_EQ(flat->groups().size(), 3);
    EXPECT_EQ(flat->groups()[0]->countOfSlides(), 0);
    EXPECT_EQ(flat->groups()[1]->name(), QStringLiteral("A"));
    EXPECT_EQ(flat->groups()[1]->countOfSlides(), 2);
    EXPECT_EQ(flat->groups()[2]->name(), QStringLiteral("B"));
    EXPECT_EQ(flat->groups()[2]->countOfSlides(), 2);
    // The empty group in front adds no slides, so overall index 0 is the first slide of A.
    EXPECT_EQ(flat->allSlides()[0]->UUID(), QStringLiteral("11111111-0000-0000-0000-000000000001"));
    EXPECT_EQ(flat->usedCount(), 3);
    EXPECT_FALSE(flat->undoManager()->canUndo());

    // Version 5 with its list elements.
    auto grouped = open(fixture("Grouped.tiv5"), &error);
    ASSERT_TRUE(grouped) << error.localizedDescription().toStdString();
    // Here the groups in the file take the place of the initial one, so no empty group stands in
    // front, unlike in the flat file.
    EXPECT_EQ(groupSummary(*grouped), (QStringList{"Verse(1)", "Chorus(2)"}));
    EXPECT_EQ(grouped->groups()[0]->color(), QColor::fromRgbF(1, 0, 0, 1));
    ASSERT_EQ(grouped->arrangements().size(), 1);
    // The file's ids are short texts, not UUIDs, and must be kept as they are: the arrangement
    // finds its groups by them, which the next check relies on.
    EXPECT_EQ(grouped->arrangements()[0]->groupIDs(), (QStringList{"G2", "G1", "G2"}));
    EXPECT_EQ(grouped->selectedArrangementGroups().size(), 3);

    // Version 4 runs both stylesheets.
    auto old = open(fixture("Song.tiv4"), &error);
    ASSERT_TRUE(old) << error.localizedDescription().toStdString();
    EXPECT_EQ(old->width(), 1024);
    EXPECT_EQ(old->height(), 768);
    EXPECT_EQ(old->category(), QStringLiteral("Hymns"));
    // mid(1) leaves the first group out of the comparison, so only the groups that come from the
    // file's own slides are named here.
    EXPECT_EQ(groupSummary(*old).mid(1), (QStringList{"Verse(2)", "Chorus(1)"}));
    // Verse takes the overall indexes 0 and 1, so index 2 is the slide of Chorus, provided that
    // the group in front has no slides.
    EXPECT_EQ(old->allSlides()[2]->UUID(), QStringLiteral("C1"));

    // Written back, each is version 6.
    QTemporaryDir dir;
    ASSERT_TRUE(old->saveToURL(dir.filePath("Song.tiv6"), TSPresentationDocumentType, &error));
    const QByteArray written = TSTestSupport::readFile(dir.filePath("Song.tiv6"));
    EXPECT_TRUE(written.contains("versionNumber=\"600\""));
    // Writing must leave the older form behind completely, not just raise the number.
    EXPECT_FALSE(written.contains("documentSize"));
    // The search text ends in a blank, so it matches only where another attribute follows this
    // one.
    EXPECT_FALSE(written.contains("tsXMLIvarName=\"slides\" "));

    // A type the document does not read is refused; so is a broken file.
    auto fresh = std::make_shared<TSPresentationDocument>();
    // These bytes are readable as version 5, so only the type can cause the refusal. The document
    // must then still have just its initial group.
    EXPECT_FALSE(fresh->readFromData(TSTestSupport::readFile(fixture("Flat.tiv5")), QStringLiteral("public.text"), &error));
    EXPECT_EQ(fresh->groups().size(), 1);
    EXPECT_FALSE(fresh->readFromData("<TSPresentationDocument><array tsXMLIvarName=\"groups\"><Bogus/></array>"
                                     "</TSPresentationDocument>",
                                     TSPresentationDocumentType, &error));
    // Both refused reads write to the same error variable, so the code checked here is the one
    // left after the second.
    EXPECT_EQ(error.code(), 100);
}

TEST_F(TSPresentationDocumentTest, FilesChooseOnlyTheDocumentsObjectProperties)
{
    // A child of a named class may fill only the document's own object
    // properties; a file can never set its path, for instance.
    auto doc = std::make_shared<TSPresentationDocument>();
    TSError error;
    // The read as a whole succeeds: children that may not be filled, and one without a class name,
    // are passed over and do not make the file invalid.
    ASSERT_TRUE(doc->readFromData("<TSPresentationDocument width=\"10\" height=\"20\">"
                                  "<fileURL tsXMLClassName=\"NSString\">/etc/passwd</fileURL>"
                                  "<category tsXMLClassName=\"NSString\">Hacked</category>"
                                  "<loose/>"
                                  "</TSPresentationDocument>",
                                  TSPresentationDocumentType, &error))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(doc->fileURL().isEmpty());
    EXPECT_TRUE(doc->category().isEmpty());
    // The root's attributes are still taken, so passing over a child does not end the reading.
    EXPECT_EQ(doc->width(), 10);
    // A root of another of the program's classes is another kind of file,
    // whatever it carries: a playlist, a template, a property list.
    for (const char* root : {"TSPlaylistDocument", "TSTemplateDocument", "plist"}) {
        auto other = std::make_shared<TSPresentationDocument>();
        // The bytes carry the attributes that let a root of an unknown name be read, so the
        // refusal can rest only on the root's name.
        const QByteArray bytes = QByteArray("<") + root + " versionNumber=\"600\" width=\"10\" height=\"20\"/>";
        EXPECT_FALSE(other->readFromData(bytes, TSPresentationDocumentType, &error)) << root;
        // The name of the root may stand in the description or in the reason, so both are joined
        // before the search.
        const QString said = error.localizedDescription() + QLatin1Char(' ') + error.localizedFailureReason();
        EXPECT_TRUE(said.contains(QString::fromLatin1(root))) << said.toStdString();
        auto slides = std::make_shared<TSTemplateDocument>();
        // A template document must refuse the same bytes, except when the root is its own class.
        if (QLatin1String(root) != QLatin1String("TSTemplateDocument")) {
            EXPECT_FALSE(slides->readFromData(bytes, TSTemplateDocumentType, &error)) << root;
        }
    }
    // A root of another name is read when it carries the document's own
    // attributes, and refused when it does not (a page of another program).
    EXPECT_TRUE(std::make_shared<TSPresentationDocument>()->readFromData(
        "<Anything versionNumber=\"600\" width=\"10\" height=\"20\"/>", TSPresentationDocumentType, &error))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(std::make_shared<TSPresentationDocument>()->readFromData("<html><body/></html>", TSPresentationDocumentType, &error));
    // External entities are never loaded.
    EXPECT_FALSE(doc->readFromData("<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                                  "<TSPresentationDocument category=\"&x;\"/>",
                                  TSPresentationDocumentType, &error));
    EXPECT_TRUE(doc->category().isEmpty());
}

TEST(TivDocumentController, TypesAndDocumentNames)
{
    auto& controller = TivDocumentController::sharedDocumentController();
    // The base class and the subclass must share one instance, so that code which knows only the
    // base class still reaches this controller's types.
    EXPECT_EQ(&controller, &TSDocumentController::sharedDocumentController());
    EXPECT_EQ(controller.defaultType(), TSPresentationDocumentType);
    // The type follows from the suffix in the path alone.
    EXPECT_EQ(controller.typeForContentsOfURL(QStringLiteral("a.tiv4")), TSPresentationDocumentTypeVersion4);
    EXPECT_EQ(controller.typeForContentsOfURL(QStringLiteral("a.tiv6Template")), TSTemplateDocumentType);
    // A suffix the program knows is not doubled, while a foreign one is kept in front: "Song.txt"
    // gives "Song.txt.tiv6". Each slash becomes a hyphen, so that a name stays a single file name:
    // "../../etc/x" has three slashes and gives "..-..-etc-x.tiv6". A name of two dots alone falls
    // back to "Untitled".
    const struct {
        const char* name;
        const char* file;
    } rows[] = {
        {"Song", "Song.tiv6"},       {"Song.tiv6", "Song.tiv6"}, {"Song.txt", "Song.txt.tiv6"},
        {"../../etc/x", "..-..-etc-x.tiv6"}, {"a/b", "a-b.tiv6"},  {"..", "Untitled.tiv6"},
        {"", "Untitled.tiv6"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TivDocumentController::uniqueDocumentPathWithName(QString::fromUtf8(row.name)), QString::fromUtf8(row.file))
            << row.name;
}

} // namespace
