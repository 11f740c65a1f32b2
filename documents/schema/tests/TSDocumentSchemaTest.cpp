// The document schema the build writes: current with the classes'
// descriptions, and every kind of document the program writes validates
// against it through the schema controller, while broken ones do not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TSAudioCue.h"
#include "TSBezierPathElement.h"
#include "TSBundle.h"
#include "TSClearCue.h"
#include "TSCommModuleCue.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSDocumentSchema.h"
#include "TSEvent.h"
#include "TSFileElement.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSMediaCue.h"
#include "TSMessageCue.h"
#include "TSPaths.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSPoint.h"
#include "TSPresentationDocument.h"
#include "TSPresentationScriptCue.h"
#include "TSPropCue.h"
#include "TSShapeElement.h"
#include "TSSlideGrouping.h"
#include "TSSlideTimerCue.h"
#include "TSSongArrangement.h"
#include "TSTemplateDocument.h"
#include "TSTestPaths.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSTimeline.h"
#include "TSTimelineCue.h"
#include "TSTimerCue.h"
#include "TSTransition.h"
#include "TSUndoManager.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"
#include "TSWebBrowserCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLDocument.h"
#include "TSXMLSchema.h"
#include "TSXMLSchemaController.h"
#include "TivDocumentController.h"

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing file
// shows up in the caller's comparison and not here.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// gtest builds a new fixture object for each test, so the controller and the folder path are not
// carried over from one test to the next. The user default and the files on disk outlive the
// object, which is why TearDown clears both.
class TSDocumentSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the registry that leads from an element name to the class that reads it.
        TSRegisterModelXMLClasses();
        // The returned reference is dropped: the call is made for its effect alone, before a test
        // makes a document.
        TivDocumentController::sharedDocumentController();
        TSUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("validateLibraryDocuments"));
        folder = TSPaths::dataHome() + QStringLiteral("/schema-documents");
        // Clears what a run that ended before TearDown may have left behind; a folder that does
        // not exist yet does no harm.
        QDir(folder).removeRecursively();
        // A fatal failure here makes gtest skip the test body, so no test writes into a missing
        // folder. TearDown still runs.
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override
    {
        // The key is removed, not set to false, so later tests in the same process find the
        // setting absent.
        TSUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("validateLibraryDocuments"));
        QDir(folder).removeRecursively();
    }
    // The file as the program wrote it, validated as the controller does.
    ::testing::AssertionResult validates(const QString& path)
    {
        // The answer is an AssertionResult, so a failing EXPECT_TRUE prints the reader's or the
        // schema's own message. A file that cannot be parsed fails too: a test that expects a
        // refusal by the schema has to hand in well-formed XML.
        TSXMLError problem;
        TSXMLDocument document = TSXMLDocument::initWithContentsOfFile(path, TSXMLNodeOptionsNone, &problem);
        if (document.isNull())
            return ::testing::AssertionFailure() << "unreadable: " << problem.description().toStdString();
        TSError error;
        if (!controller.validateDocument(document, &error))
            return ::testing::AssertionFailure() << path.toStdString() << ": " << error.localizedDescription().toStdString();
        return ::testing::AssertionSuccess();
    }
    // Given the same path that the first test compares with the classes, so the documents are held
    // against that very schema. Being a member, it is built before SetUp runs.
    TSXMLSchemaController controller{TSXMLSchemaController::defaultSchemaBundlePath()};
    // Empty until SetUp fills it in.
    QString folder;
};

// Builds new objects at each call, so the presentation and the template that both use it share no
// element or cue.
std::shared_ptr<TSDisplaySlide> richSlide()
{
    auto slide = std::make_shared<TSDisplaySlide>();
    slide->setLabel(QStringLiteral("Every kind"));
    auto text = std::make_shared<TSTextElement>();
    text->replaceTextContentsWithString(QStringLiteral("Hello"));
    auto bezier = std::make_shared<TSBezierPathElement>();
    // Two default points, so that the bezier element is not written with an empty point list.
    bezier->setPoints({std::make_shared<TSPoint>(), std::make_shared<TSPoint>()});
    // The list names its element type because the braces mix pointers to different classes, which
    // have just the base class in common.
    for (const std::shared_ptr<TSDisplayElement>& element :
         QList<std::shared_ptr<TSDisplayElement>>{text, std::make_shared<TSShapeElement>(), std::make_shared<TSImageElement>(),
                                                  std::make_shared<TSVideoElement>(), std::make_shared<TSLiveVideoElement>(),
                                                  bezier, std::make_shared<TSHTMLShapeElement>(),
                                                  std::make_shared<TSTextCrawlerElement>(), std::make_shared<TSFileElement>()})
        slide->addElement(element);
    auto transition = std::make_shared<TSTransition>();
    transition->setTransitionType(2);
    slide->setTransitionObject(transition);
    // TSTimelineCue and TSDocumentCue are not in this list; the timeline and the playlist of the
    // validating test carry them.
    slide->setCues({std::make_shared<TSMediaCue>(), std::make_shared<TSAudioCue>(), std::make_shared<TSLiveVideoCue>(),
                    std::make_shared<TSClearCue>(), std::make_shared<TSPropCue>(), std::make_shared<TSSlideTimerCue>(),
                    std::make_shared<TSCommModuleCue>(), std::make_shared<TSMessageCue>(), std::make_shared<TSTimerCue>(),
                    std::make_shared<TSWebBrowserCue>(), std::make_shared<TSPresentationScriptCue>()});
    return slide;
}

} // namespace

TEST_F(TSDocumentSchemaTest, TheWrittenSchemaIsCurrentAndCompiles)
{
    const QString path = TSXMLSchemaController::defaultSchemaBundlePath();
    ASSERT_FALSE(path.isEmpty());
    // The comparison is byte for byte, so even a change of order or spacing in the generated text
    // fails here until the schema file is written again.
    EXPECT_EQ(contents(path), TSDocumentSchema::schemaData()) << "the build writes the schema from the classes";
    TSXMLError error;
    // Equal bytes say nothing about whether the text is a usable schema, so it is compiled as
    // well.
    EXPECT_FALSE(TSXMLSchema::initWithContentsOfFile(path, &error).isNull()) << error.description().toStdString();
    const QString schema = QString::fromUtf8(contents(path));
    // One arg call fills both places of the marker: for a class named TSCue the text sought has
    // the name TSCue and the type TSCueType. The match is literal, so a different attribute order
    // would fail.
    for (const QString& name : TSDocumentSchema::classNames())
        EXPECT_TRUE(schema.contains(QStringLiteral("<xs:element name=\"%1\" type=\"%1Type\"/>").arg(name))) << name.toStdString();
}

TEST_F(TSDocumentSchemaTest, EveryDocumentTheProgramWritesValidates)
{
    // A presentation with every element and slide cue kind, groups, an
    // arrangement and a timeline.
    auto presentation = std::make_shared<TSPresentationDocument>();
    // Filling a document goes through the same undoable setters an editor uses; with registration
    // off, none of these steps is recorded.
    presentation->undoManager()->disableUndoRegistration();
    auto group = std::make_shared<TSSlideGrouping>();
    group->setName(QStringLiteral("Verse"));
    group->insertObjectInSlidesAtIndex(richSlide(), 0);
    presentation->setGroups({group});
    // Made from the same group object that the document has just been given, so the arrangement
    // refers to a group that is in the file.
    presentation->setArrangements({TSSongArrangement::arrangementForGroups({group})});
    auto timeline = std::make_shared<TSTimeline>();
    timeline->setTimeCues({std::make_shared<TSTimelineCue>()});
    presentation->setTimeline(timeline);
    TSError error;
    const QString presentationPath = folder + QStringLiteral("/Every.tiv6");
    // Writing is asserted and validating merely expected: without a file there is nothing to
    // validate, while one invalid kind should not keep the other kinds from being checked.
    ASSERT_TRUE(presentation->writeToURL(presentationPath, TSPresentationDocumentType, &error));
    EXPECT_TRUE(validates(presentationPath));

    // A template document.
    auto templates = std::make_shared<TSTemplateDocument>();
    templates->undoManager()->disableUndoRegistration();
    templates->insertObjectInSlidesAtIndex(richSlide(), 0);
    const QString templatePath = folder + QStringLiteral("/Every.tiv6Template");
    ASSERT_TRUE(templates->writeToURL(templatePath, TSTemplateDocumentType, &error));
    EXPECT_TRUE(validates(templatePath));

    // A playlist with a group, a playlist, cues and a scheduled event.
    auto playlist = std::make_shared<TSPlaylistDocument>();
    playlist->undoManager()->disableUndoRegistration();
    auto root = TSPlaylistNode::rootNode();
    auto list = TSPlaylistNode::playlistNodeWithName(QStringLiteral("Show"), {std::make_shared<TSMediaCue>(), std::make_shared<TSDocumentCue>()});
    list->setEvents({std::make_shared<TSEvent>()});
    auto folderNode = TSPlaylistNode::groupNodeWithName(QStringLiteral("Folder"));
    // The tree is root, then Folder, then Show with its two cues and the event. The document is
    // handed the root alone and reaches the rest through it.
    folderNode->addChild(list);
    root->addChild(folderNode);
    playlist->setRootNode(root);
    const QString playlistPath = folder + QStringLiteral("/Every.") + TSPlaylistFileExtension;
    ASSERT_TRUE(playlist->writeToURL(playlistPath, TSPlaylistDocumentType, &error));
    EXPECT_TRUE(validates(playlistPath));

    // The documents the program ships, read and written again.
    const QString templatesFolder = TSBundle::mainBundle().resourcePath() + QStringLiteral("/templates");
    const QStringList shipped = QDir(templatesFolder).entryList({QStringLiteral("*.tiv6"), QStringLiteral("*.tiv6Template")}, QDir::Files);
    // With an empty list the loop below would run zero times and the test would pass without
    // having looked at a shipped document.
    ASSERT_FALSE(shipped.isEmpty());
    auto& documents = TivDocumentController::sharedDocumentController();
    for (const QString& name : shipped) {
        const QString source = templatesFolder + QLatin1Char('/') + name;
        // The type found for the source is used for reading and for writing, so the copy is the
        // same kind of document as its original.
        const QString type = documents.typeForContentsOfURL(source);
        const auto document = documents.makeDocumentWithContentsOfURL(source, type, &error);
        ASSERT_TRUE(document) << name.toStdString();
        // The copy goes to the test's own folder, which leaves the shipped file untouched; keeping
        // the name keeps the extension.
        const QString copy = folder + QLatin1Char('/') + name;
        ASSERT_TRUE(document->writeToURL(copy, type, &error)) << name.toStdString();
        EXPECT_TRUE(validates(copy));
    }
}

TEST_F(TSDocumentSchemaTest, BrokenDocumentsDoNotValidate)
{
    auto presentation = std::make_shared<TSPresentationDocument>();
    presentation->undoManager()->disableUndoRegistration();
    // One group with one plain slide is enough to make the writer put out the four pieces of text
    // that the cases below replace.
    auto group = std::make_shared<TSSlideGrouping>();
    group->insertObjectInSlidesAtIndex(std::make_shared<TSDisplaySlide>(), 0);
    presentation->setGroups({group});
    const QString path = folder + QStringLiteral("/Broken.tiv6");
    TSError error;
    ASSERT_TRUE(presentation->writeToURL(path, TSPresentationDocumentType, &error));
    // The unbroken file has to pass first, or the refusals below would prove nothing about the
    // changes made to it.
    ASSERT_TRUE(validates(path));
    const QByteArray good = contents(path);
    // Each replacement leaves the XML well-formed, so the refusal comes from the schema and not
    // from the parser. The space after the grouping's name in the last case limits the match to a
    // start tag with attributes and leaves room for the planted one.
    const struct {
        const char* name;
        QByteArray from, to;
    } cases[] = {
        {"a required attribute missing", "versionNumber=\"600\"", ""},
        {"a number that is none", "usedCount=\"0\"", "usedCount=\"many\""},
        {"a boolean that is none", "enabled=\"true\"", "enabled=\"perhaps\""},
        {"an attribute no class writes", "<TSSlideGrouping ", "<TSSlideGrouping planted=\"1\" "},
    };
    for (const auto& c : cases) {
        // Every case starts from the good bytes, so the breaks do not add up.
        QByteArray broken = good;
        // If the writer stopped putting out this text, the replacement would change nothing; the
        // assertion reports that as a stale case.
        ASSERT_TRUE(broken.contains(c.from)) << c.name;
        // Replaces every occurrence in the file, not just the first.
        broken.replace(c.from, c.to);
        QFile file(path);
        // The old content has to go: the first case is shorter than the good file, and a leftover
        // tail would spoil the XML.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
        // Closing flushes the bytes before validates opens the same path on its own.
        file.close();
        EXPECT_FALSE(validates(path)) << c.name;
    }
}
