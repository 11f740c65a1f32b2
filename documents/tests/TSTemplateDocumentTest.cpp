/*
 * Exercises template documents from creation through slide edits, undo, saving and reading back.
 * The helpers in the unnamed namespace turn labels into slides and slide lists back into labels,
 * so the order after an edit can be compared as plain text. The editing test starts from a
 * prepared four-slide document with an empty undo stack and wraps its successful edits in undo
 * groups. The file test reads fixtures through the shared document controller, writes into a
 * temporary folder and feeds the result back in. Errors travel through one reused TSError that the
 * failing call fills.
 */
#include <gtest/gtest.h>

#include "TSBundle.h"
#include "TSDisplaySlide.h"
#include "TSOutputFunctions.h"
#include "TSTemplateDocument.h"
#include "TSTestSupport.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TSXMLDocumentTranslation.h"
#include "TivDocumentController.h"

#include <QTemporaryDir>

#include "TSTestPaths.h"

namespace {

// The slash is joined to the macro at compile time, so TS_DOCUMENTS_FIXTURES has to be a string
// literal.
QString templateFixture(const QString& name) { return QStringLiteral(TS_DOCUMENTS_FIXTURES "/") + name; }

std::shared_ptr<TSDisplaySlide> templateSlide(const QString& label, const QString& hotKey = QString())
{
    auto s = std::make_shared<TSDisplaySlide>();
    s->setLabel(label);
    s->setHotKey(hotKey);
    return s;
}

// Keeps list order and repeated labels, so B and its duplicate both show up in a comparison.
QStringList labels(const TSTemplateDocument::SlideList& slides)
{
    QStringList result;
    for (const auto& s : slides)
        result.append(s->label());
    return result;
}

// A document holding slides A B C D, made without undo.
std::shared_ptr<TSTemplateDocument> abcd()
{
    TSRegisterModelXMLClasses();
    auto doc = std::make_shared<TSTemplateDocument>();
    // Filling the list would otherwise be an undoable step of its own. With registration off, the
    // first undo() in a test takes back that test's edit and not the setup. The enable call below
    // has to follow, or later edits would register nothing.
    doc->undoManager()->disableUndoRegistration();
    doc->setSlides({templateSlide("A", "a"), templateSlide("B", "b"), templateSlide("C", "c"), templateSlide("D", "d")});
    doc->undoManager()->enableUndoRegistration();
    return doc;
}

} // namespace

TEST(TSTemplateDocument, NewDocumentAndErrors)
{
    auto doc = std::make_shared<TSTemplateDocument>();
    EXPECT_EQ(doc->versionNumber(), 600);
    EXPECT_TRUE(doc->slides().isEmpty());
    const QSizeF output = OutputDocumentSize();
    // The document keeps whole numbers while the output size is a QSizeF, so the expected value is
    // cut to qint64 first; lastDocumentSize() is compared uncut.
    EXPECT_EQ(doc->width(), qint64(output.width()));
    EXPECT_EQ(doc->height(), qint64(output.height()));
    EXPECT_EQ(doc->lastDocumentSize(), output);
    EXPECT_TRUE(doc->documentSizeDescription().isEmpty());
    EXPECT_TRUE(doc->autosavesInPlace());

    // The program's own error texts when the table has none for the code.
    const TSError five = TSErrorWithCode(5);
    EXPECT_EQ(five.domain(), TessmoorErrorDomain);
    EXPECT_EQ(five.localizedDescription(),
              QStringLiteral("Tivora Scoreboard could not complete the operation because an unknown error occurred. (error 5)"));
    EXPECT_EQ(five.localizedFailureReason(), QStringLiteral("An unknown error occurred."));
    TSError error;
    EXPECT_FALSE(TivDocumentController::sharedDocumentController().makeUntitledDocumentOfType(QStringLiteral("no.such.type"), &error));
    EXPECT_EQ(error.code(), 5);

    // A missing stylesheet: code 100 with the reason; the document is left alone.
    const TSXMLDocument xml = TSXMLDocument::initWithXMLString(QStringLiteral("<TSTemplateDocument/>"));
    // The XML itself parses, so the null result comes from the stylesheet lookup. The reason has
    // to name the file looked for, with the .xsl ending added to the name passed in.
    EXPECT_TRUE(translatedDocumentUsingXSLFile(xml, QStringLiteral("Tiv9ToTiv6"), &error).isNull());
    EXPECT_EQ(error.code(), 100);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to deserialize XML"));
    EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("Tiv9ToTiv6.xsl")));
    // A name that carries a folder path ends in the same code 100 as a missing stylesheet.
    EXPECT_TRUE(translatedDocumentUsingXSLFile(xml, QStringLiteral("../transforms/Tiv5ToTiv6"), &error).isNull());
    EXPECT_EQ(error.code(), 100);

    // A type it does not read is a failure, not an empty success.
    EXPECT_FALSE(doc->readFromData("<TSTemplateDocument width=\"5\"/>", QStringLiteral("com.example.other"), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(doc->width(), qint64(output.width()));
    // Bytes that are no XML: the parser's error.
    EXPECT_FALSE(doc->readFromData("<TSTemplateDocument", TSTemplateDocumentType, &error));
    EXPECT_EQ(error.domain(), TSXMLParserErrorDomain);
}

// Each successful edit sits in its own undo group, so a single undo() takes back the whole edit,
// however many slides it touched, and the next step starts again from A B C D.
TEST(TSTemplateDocument, DuplicateMoveCopyAndRemoveWithUndo)
{
    auto doc = abcd();
    TSUndoManager* undo = doc->undoManager();
    const QString uuidB = doc->slides()[1]->UUID();

    undo->beginUndoGrouping();
    // Indexes 1 and 3 pick B and D. The duplicates go to the end in the same order, landing at 4
    // and 5, rather than beside their originals.
    doc->duplicateSlidesAtIndexes(TSIndexSet{1, 3});
    undo->endUndoGrouping();
    EXPECT_EQ(labels(doc->slides()), (QStringList{"A", "B", "C", "D", "B", "D"}));
    // Compares pointers: a duplicate must be a separate slide with a UUID of its own, or editing
    // one would change both.
    EXPECT_NE(doc->slides()[4], doc->slides()[1]);
    EXPECT_NE(doc->slides()[4]->UUID(), uuidB);
    EXPECT_EQ(doc->slides()[4]->hotKey(), QStringLiteral("b")); // duplicates keep the hot key
    EXPECT_EQ(doc->slides()[4]->document(), doc);
    undo->undo();
    EXPECT_EQ(labels(doc->slides()), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(doc->slides()[1]->UUID(), uuidB);

    undo->beginUndoGrouping();
    // The target index counts positions after the slide has been taken out: without A the list is
    // B C D, and index 2 there lies between C and D.
    doc->moveSlidesAtIndexes(TSIndexSet{0}, TSIndexSet{2});
    undo->endUndoGrouping();
    EXPECT_EQ(labels(doc->slides()), (QStringList{"B", "C", "A", "D"}));
    undo->undo();
    EXPECT_EQ(labels(doc->slides()), (QStringList{"A", "B", "C", "D"}));

    undo->beginUndoGrouping();
    // Index 4 equals the count of slides, which is a valid place to insert and means the end.
    doc->copySlidesAtIndexes(TSIndexSet{0}, TSIndexSet{4});
    undo->endUndoGrouping();
    ASSERT_EQ(doc->countOfSlides(), 5);
    EXPECT_EQ(doc->slides()[4]->label(), QStringLiteral("A"));
    EXPECT_TRUE(doc->slides()[4]->hotKey().isEmpty()); // copies lose the hot key
    undo->undo();
    EXPECT_EQ(doc->countOfSlides(), 4);

    // Removing takes the document away; undo brings the same slides back.
    const auto c = doc->slides()[2];
    undo->beginUndoGrouping();
    doc->removeSlidesAtIndexes(TSIndexSet{0, 2});
    undo->endUndoGrouping();
    EXPECT_EQ(labels(doc->slides()), (QStringList{"B", "D"}));
    EXPECT_FALSE(c->document());
    undo->undo();
    EXPECT_EQ(doc->slides()[2], c);
    EXPECT_EQ(c->document(), doc);

    // Nothing to do registers nothing; indexes outside the list are refused.
    const int steps = undo->undoCount();
    auto empty = std::make_shared<TSTemplateDocument>();
    // Undo registration was never turned off for this document, so canUndo() would reveal a step
    // registered by either call.
    empty->removeSlidesAtIndexes(TSIndexSet{0});
    empty->insertSlidesAtIndexes({}, TSIndexSet{0});
    EXPECT_FALSE(empty->undoManager()->canUndo());
    // Valid slide indexes here are 0 to 3, and the insert below may go no further than 4. Both
    // calls must leave the list and the undo count alone.
    doc->moveSlidesAtIndexes(TSIndexSet{7}, TSIndexSet{0});
    doc->insertSlidesAtIndexes({templateSlide("X")}, TSIndexSet{9});
    EXPECT_EQ(doc->countOfSlides(), 4);
    EXPECT_EQ(undo->undoCount(), steps);
}

// The version number in memory is the one the file was stored with. Reading leaves it at 500, and
// saving writes 600 and moves the open document to 600 as well.
TEST(TSTemplateDocument, StoredVersionIsKeptUntilWrittenAndVersion5Upgrades)
{
    TSRegisterModelXMLClasses();
    auto& controller = TivDocumentController::sharedDocumentController();
    TSError error;
    // The cast gives null both when the read failed and when another document class came back, so
    // the assertion below covers both cases.
    auto doc = std::dynamic_pointer_cast<TSTemplateDocument>(
        controller.makeDocumentWithContentsOfURL(templateFixture("Stored500.tiv6Template"), TSTemplateDocumentType, &error));
    ASSERT_TRUE(doc) << error.localizedDescription().toStdString();
    EXPECT_EQ(doc->versionNumber(), 500);
    EXPECT_EQ(labels(doc->slides()), QStringList{"Only"});
    EXPECT_EQ(doc->documentSizeDescription(), QStringLiteral("1920 x 1080"));
    EXPECT_FALSE(doc->undoManager()->canUndo());

    QTemporaryDir dir;
    ASSERT_TRUE(doc->saveToURL(dir.filePath("Saved.tiv6Template"), TSTemplateDocumentType, &error));
    const QByteArray written = TSTestSupport::readFile(dir.filePath("Saved.tiv6Template"));
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>")) << written.constData();
    // Matches the written bytes, so a change in attribute order or spacing fails here even if the
    // XML means the same.
    EXPECT_TRUE(written.contains("versionNumber=\"600\" docType=\"0\" width=\"1920\" height=\"1080\""));
    EXPECT_EQ(doc->versionNumber(), 600);
    auto again = std::dynamic_pointer_cast<TSTemplateDocument>(
        controller.makeDocumentWithContentsOfURL(dir.filePath("Saved.tiv6Template"), TSTemplateDocumentType, &error));
    ASSERT_TRUE(again);
    // Saving and reading keep a slide's UUID, unlike duplicating, which gives a new one.
    EXPECT_EQ(again->slides()[0]->UUID(), QStringLiteral("T1"));

    // A version-5 template goes through the stylesheet.
    auto old = std::dynamic_pointer_cast<TSTemplateDocument>(
        controller.makeDocumentWithContentsOfURL(templateFixture("Old.tiv5Template"),
                                                 controller.typeForContentsOfURL(templateFixture("Old.tiv5Template")), &error));
    ASSERT_TRUE(old) << error.localizedDescription().toStdString();
    EXPECT_EQ(labels(old->slides()), (QStringList{"T1", "T2"}));
    EXPECT_EQ(old->docType(), 2);
    EXPECT_EQ(old->width(), 800);
    // The upgrade alone does not raise the number to 600; as with the stored file above, the
    // document reports 500 after reading.
    EXPECT_EQ(old->versionNumber(), 500);

    // A malformed child ends the read with code 100 and leaves a revert's document as it was.
    ASSERT_TRUE(TSTestSupport::writeFile(dir.filePath("Bad.tiv6Template"),
                                         "<TSTemplateDocument width=\"3\"><array tsXMLIvarName=\"slides\"><NoSuchClass/></array>"
                                         "</TSTemplateDocument>"));
    // The bad file gives width 3 ahead of the unknown child. Finding 1920 and the old slide
    // afterwards shows that the values read before the failure were not kept.
    EXPECT_FALSE(again->revertToContentsOfURL(dir.filePath("Bad.tiv6Template"), TSTemplateDocumentType, &error));
    EXPECT_EQ(error.code(), 100);
    EXPECT_EQ(again->width(), 1920);
    EXPECT_EQ(labels(again->slides()), QStringList{"Only"});
}
