/*
 * Checks what cues have in common: their attributes, copying, undo, the pasteboard form and the
 * trip through XML. The first tests use the base class or a media cue and fix the rules one at a
 * time; the last runs a table of cue classes through the same steps. In that table a cue is built,
 * written to an element, read back by the factory registered under its element name, then sent
 * through its pasteboard form, and both results are compared with the first element. The registry
 * has to be filled before the factories are looked up.
 */
#include "TSCueTestSupport.h"

#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCommModuleCue.h"
#include "TSPresentationScriptCue.h"
#include "TSSlideTimerCue.h"
#include "TSWebBrowserCue.h"
#include "TSCue.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSLiveDataSlideCue.h"
#include "TSPlayerSlideCue.h"
#include "TSPropCue.h"
#include "TSSlideCue.h"
#include "TSLiveVideoCue.h"
#include "TSMediaCue.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLUtilities.h"
#include "TSVideoElement.h"
#include "TSLiveVideoElement.h"
#include "TSTransition.h"

#include <QRegularExpression>

#include <functional>

namespace {

// The least a cue needs as a parent: a document and a zone that a test can set. Both start empty,
// so a plain Node offers the cue no document.
struct Node : TSCueParentNode {
    std::shared_ptr<TSDocument> doc;
    QString zone;
    std::shared_ptr<TSDocument> document() const override { return doc; }
    QString targetZoneUUID() const override { return zone; }
};

} // namespace

TEST(TSCue, NewCueWritesItsAttributesInOrderAndReadsBack)
{
    TSCue cue;
    // The pattern is anchored at both ends and allows capitals only, so lower-case digits or
    // surrounding braces would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(cue.UUID())
                    .hasMatch());
    EXPECT_TRUE(cue.isValid());
    // A new cue starts disabled, though it counts as valid.
    EXPECT_FALSE(cue.isEnabled());
    EXPECT_EQ(cue.actionType(), 0u);

    const TSXMLElement element = cue.tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSCue"));
    // Comparing the lists checks the order as well as the names, so moving an attribute in the
    // writer fails here.
    EXPECT_EQ(TSAttributeNames(element), (QStringList{"UUID", "displayName", "actionType", "enabled", "timeStamp", "delayTime"}));
    EXPECT_EQ(element.attributeForName("enabled").stringValue(), QStringLiteral("false"));
    EXPECT_EQ(element.attributeForName("timeStamp").stringValue(), QStringLiteral("0.000000"));
    EXPECT_EQ(element.attributeForName("delayTime").stringValue(), QStringLiteral("0.000000"));

    const auto read = TSCue::initWithTSXMLNode(element);
    EXPECT_EQ(read->UUID(), cue.UUID());
    EXPECT_EQ(read->displayName(), QStringLiteral(""));
    // Qt treats a null and an empty string as equal, so the line above cannot tell them apart;
    // this one makes sure that a written empty name is read as empty and not as null.
    EXPECT_FALSE(read->displayName().isNull());
    EXPECT_TRUE(read->isValid());

    // Attributes that are missing do not fall back to what a new cue would have: the UUID stays
    // empty and none is generated.
    const auto bare = TSCue::initWithTSXMLNode(TSCueParse(QStringLiteral("<TSCue actionType=\"3\" enabled=\"true\"/>")));
    EXPECT_EQ(bare->UUID(), QStringLiteral(""));
    EXPECT_EQ(bare->actionType(), 3u);
    EXPECT_TRUE(bare->isEnabled());

    // A text node is not an element and raises. Had nothing been raised, the helper would answer
    // an empty string and the comparison would fail.
    EXPECT_EQ(TSCueRaisedName([] { TSCue::initWithTSXMLNode(TSXMLNode::textWithStringValue("x")); }),
              QStringLiteral("Invalid Node Kind"));
}

TEST(TSCue, CopyHasANewUUIDKeepsItsSettingsAndIsUnlinked)
{
    TSCueTestDocument doc;
    auto cue = std::make_shared<TSCue>();
    // Linked before the settings are made, so the copy can be checked for the document link along
    // with the values.
    cue->setParentDocument(doc.document);
    cue->setDisplayName("Horn");
    cue->setActionType(4);
    cue->setTimeStamp(2.5);
    cue->setDelayTime(1.0);
    cue->setEnabled(true);
    cue->setSelected(true);
    // The node brings no document, so the link checked on the copy below is the cue's own.
    auto node = std::make_shared<Node>();
    cue->setParentNode(node);

    const auto copy = cue->copy();
    EXPECT_NE(copy->UUID(), cue->UUID());
    EXPECT_EQ(copy->displayName(), QStringLiteral("Horn"));
    EXPECT_EQ(copy->actionType(), 4u);
    EXPECT_EQ(copy->timeStamp(), 2.5);
    EXPECT_EQ(copy->delayTime(), 1.0);
    // The copy stays in the same document; what it loses is the selection and the parent node.
    EXPECT_EQ(copy->parentDocument(), doc.document);
    // The enabled flag is the operator's setting: a copy keeps it.
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(copy->isSelected());
    EXPECT_FALSE(copy->parentNode());
}

TEST(TSCue, SettersAreUndoableInTheLinkedDocument)
{
    TSCueTestDocument doc;
    auto cue = std::make_shared<TSCue>();
    cue->setParentDocument(doc.document);

    // Counts changes in both directions: the setter brings it to 1 and the undo to 2, so an
    // observer also hears of values that undo puts back.
    int notified = 0;
    const TSObservation observation = cue->observe("enabled", [&](const TSKeyValueChange&) { ++notified; });
    EXPECT_EQ(doc.step([&] { cue->setEnabled(true); }), QStringLiteral("Set Enabled"));
    EXPECT_EQ(notified, 1);
    doc.undo()->undo();
    EXPECT_FALSE(cue->isEnabled());
    EXPECT_EQ(notified, 2);

    cue->setTimeStamp(3);
    // 3 minus 5 would be -2, but the time stops at 0. The next step starts from there and gives
    // 1.5, and undoing it returns to 0, not to 3.
    doc.step([&] { cue->updateTimeByInterval(-5.0); });
    EXPECT_EQ(cue->timeStamp(), 0.0);
    doc.step([&] { cue->updateTimeByInterval(1.5); });
    EXPECT_EQ(cue->timeStamp(), 1.5);
    doc.undo()->undo();
    EXPECT_EQ(cue->timeStamp(), 0.0);

    // Through the parent node's document when the cue has no document.
    TSCueTestDocument other;
    // Given no document of its own, the cue has to find the undo manager by asking its node.
    auto nodeCue = std::make_shared<TSCue>();
    auto node = std::make_shared<Node>();
    node->doc = other.document;
    nodeCue->setParentNode(node);
    EXPECT_EQ(nodeCue->undoManager(), other.undo());
    // Unlinked: the value changes, nothing is recorded.
    TSCue alone;
    alone.setDelayTime(4);
    EXPECT_EQ(alone.delayTime(), 4.0);
    EXPECT_EQ(alone.undoManager(), nullptr);
}

TEST(TSCue, PasteboardFormKeepsTheCueAndRefusesOtherData)
{
    TSMediaCue cue;
    cue.setDisplayName("Logo");
    // The media cue has a pasteboard type of its own; asked for the base type, it answers an
    // invalid variant.
    EXPECT_FALSE(cue.pasteboardPropertyListForType(TSCue::pasteboardType()).isValid());
    EXPECT_EQ(cue.writableTypesForPasteboard(), QStringList{TSMediaCue::pasteboardType()});
    const QVariant data = cue.pasteboardPropertyListForType(TSMediaCue::pasteboardType());
    ASSERT_TRUE(data.isValid());
    // The form is handed over as UTF-8 bytes here. Unlike a copy, the cue that comes back keeps
    // its UUID.
    const auto read = TSCue::initWithPasteboardPropertyList<TSMediaCue>(data.toString().toUtf8(), TSMediaCue::pasteboardType());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->UUID(), cue.UUID());
    EXPECT_EQ(read->displayName(), QStringLiteral("Logo"));

    // Good data under another cue's type is refused. The next two lines refuse malformed XML and a
    // variant that holds a number. In each case the answer is an empty pointer, not an exception.
    EXPECT_FALSE(TSCue::initWithPasteboardPropertyList<TSMediaCue>(data, TSAudioCue::pasteboardType()));
    EXPECT_FALSE(TSCue::initWithPasteboardPropertyList<TSMediaCue>(QByteArray("not xml <"), TSMediaCue::pasteboardType()));
    EXPECT_FALSE(TSCue::initWithPasteboardPropertyList<TSMediaCue>(QVariant(7), TSMediaCue::pasteboardType()));
    // A child without ivar name raises in a reader; on the pasteboard it gives no cue.
    EXPECT_FALSE(TSCue::initWithPasteboardPropertyList<TSMediaCue>(QStringLiteral("<TSMediaCue><x/></TSMediaCue>"),
                                                                   TSMediaCue::pasteboardType()));
}

// Every cue class: written, read back by its element name through the
// class registry, and written again to the same element; and through its
// pasteboard form.
TEST(TSCue, EveryCueClassRoundTripsThroughXMLAndThePasteboard)
{
    // Without this the lookup by element name further down would depend on another test having
    // filled the registry.
    TSRegisterModelXMLClasses();
    // One cue class and its expectations: the element name, a maker, a reader for the pasteboard
    // form and the pasteboard type. The reader is a function because it is a template instance for
    // some classes and a static method of their own for others, and a table needs one common type.
    struct Row {
        const char* name;
        std::function<std::shared_ptr<TSCue>()> make;
        std::function<std::shared_ptr<TSCue>(const QVariant&, const QString&)> paste;
        QString type;
    };
    // Sets the element, the transition and the cue's own fields to recognisable values, so that
    // one the reader drops shows up as a difference between the two elements.
    auto media = [] {
        auto cue = std::make_shared<TSMediaCue>();
        auto element = TSVideoElement::elementForSource(QUrl::fromLocalFile("/media/clip.mov"));
        element->setTimeScale(600);
        element->setOutPoint(1200);
        cue->setElement(element);
        cue->setBehavior(2);
        cue->setAlignment(7);
        cue->setTargetZoneUUID("Z1");
        cue->setNextCueUUID("N1");
        // A fixed whole second in UTC: neither a fraction of a second nor the local time zone can
        // make the second writing differ from the first.
        cue->setDateAdded(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
        auto transition = TSTransition::defaultTransition();
        cue->setTransitionObject(transition);
        return std::static_pointer_cast<TSCue>(cue);
    };
    // The settings under test sit in the audio element, so the round trip has to carry the nested
    // element as well as the cue.
    auto audio = [] {
        auto cue = std::make_shared<TSAudioCue>();
        auto element = std::make_shared<TSAudioElement>();
        element->setSource(QUrl::fromLocalFile("/audio/horn.wav"));
        element->setVolume(0.5);
        element->setOutPoint(3);
        element->setAudioType(1);
        cue->setElement(element);
        return std::static_pointer_cast<TSCue>(cue);
    };
    auto live = [] {
        auto cue = std::make_shared<TSLiveVideoCue>();
        auto element = std::make_shared<TSLiveVideoElement>();
        element->setVideoSourceID("cam-1");
        element->setAudioSourceID("");
        element->setVideoFormatIndex(2);
        cue->setElement(element);
        cue->setTargetZoneUUID("Z2");
        return std::static_pointer_cast<TSCue>(cue);
    };
    // Several classes, such as TSCommModuleCue and TSSlideTimerCue, are expected to share the type
    // of TSCue. The type alone does not tell them apart, so each row names the class that reads
    // its data.
    const QList<Row> rows = {
        {"TSCue", [] { auto c = std::make_shared<TSCue>(); c->setDisplayName("Base"); c->setDelayTime(1.25); return c; },
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSCue>(d, t); },
         TSCue::pasteboardType()},
        {"TSMediaCue", media,
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSMediaCue>(d, t); },
         TSMediaCue::pasteboardType()},
        {"TSAudioCue", audio,
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSAudioCue>(d, t); },
         TSAudioCue::pasteboardType()},
        {"TSLiveVideoCue", live,
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSLiveVideoCue>(d, t); },
         TSLiveVideoCue::pasteboardType()},
        {"TSClearCue", [] { return std::static_pointer_cast<TSCue>(TSClearCue::cueWithAction(5)); },
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSClearCue>(d, t); },
         TSClearCue::pasteboardType()},
        {"TSCommModuleCue",
         [] {
             // The command nests a map in a list in a map and mixes a number with strings, so the
             // dictionary form has to survive at more than one level.
             const QVariantMap command{{"TSProtocolCommandKeyDisplayName", "Horn"}, {"TSProtocolCommandKeyIndex", 2},
                                       {"TSProtocolCommandKeyParams",
                                        QVariantList{QVariantMap{{"TSProtocolCommandKeyParamName", "relay"},
                                                                 {"TSProtocolCommandKeyParamValue", "3"}}}}};
             return std::static_pointer_cast<TSCue>(TSCommModuleCue::cueForDevice("GC-100", "id-7", command));
         },
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSCommModuleCue>(d, t); },
         TSCue::pasteboardType()},
        {"TSSlideTimerCue",
         [] {
             auto c = std::make_shared<TSSlideTimerCue>();
             c->setDuration(5);
             c->setLoopToBeginning(true);
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSSlideTimerCue>(d, t); },
         TSCue::pasteboardType()},
        {"TSPresentationScriptCue",
         [] {
             auto c = TSPresentationScriptCue::initWithFilePath("/scripts/intro.scpt");
             c->setAction(3);
             // A number as value: the parameters have to be written the same way again after they
             // were read.
             c->setParameters({{"speed", 2}});
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) {
             return TSCue::initWithPasteboardPropertyList<TSPresentationScriptCue>(d, t);
         },
         TSCue::pasteboardType()},
        {"TSWebBrowserCue",
         [] {
             auto c = std::make_shared<TSWebBrowserCue>();
             c->setUrl(QUrl("https://example.org/scores"));
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSCue::initWithPasteboardPropertyList<TSWebBrowserCue>(d, t); },
         TSWebBrowserCue::pasteboardType()},
        {"TSDocumentCue",
         [] {
             // The space in the file name has to survive both the XML and the pasteboard.
             auto c = TSDocumentCue::initWithFilePath("/games/Basketball Scoreboard.tiv6");
             c->setSelectedArrangementID("A-1");
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSDocumentCue::initWithPasteboardPropertyList(d, t); },
         TSCue::pasteboardType()},
        {"TSPropCue",
         [] {
             auto c = std::make_shared<TSPropCue>();
             c->setPropUUID("P-7");
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSPropCue::initWithPasteboardPropertyList(d, t); },
         TSPropCue::pasteboardType()},
        {"TSLiveDataSlideCue",
         [] {
             auto c = std::make_shared<TSLiveDataSlideCue>();
             // The row sets this ID next to the inherited display name, so a field of the subclass
             // and one of the base class are both at stake.
             c->setLiveDataUUID("L-3");
             c->setDisplayName("Leaders");
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSLiveDataSlideCue::initWithPasteboardPropertyList(d, t); },
         TSLiveDataSlideCue::pasteboardType()},
        {"TSPlayerSlideCue",
         [] {
             auto c = std::make_shared<TSPlayerSlideCue>();
             c->setPlayerUUID("PL-23");
             c->setImageURL(QUrl::fromLocalFile("/photos/23.png"));
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSPlayerSlideCue::initWithPasteboardPropertyList(d, t); },
         TSPlayerSlideCue::pasteboardType()},
        {"TSSlideCue",
         [] {
             auto c = std::make_shared<TSSlideCue>();
             c->setWidth(1920);
             c->setHeight(1080);
             // A whole slide travels inside the cue, so this row covers the slide's writer and
             // reader too.
             auto slide = std::make_shared<TSDisplaySlide>();
             slide->setLabel("Intro");
             // Left at 0, the slide would write 0 first and 1 after being read, and the comparison
             // of the two elements would fail.
             slide->setSocialItemCount(1); // a slide reads 0 as 1
             c->setTargetSlide(slide);
             return std::static_pointer_cast<TSCue>(c);
         },
         [](const QVariant& d, const QString& t) { return TSSlideCue::initWithPasteboardPropertyList(d, t); },
         TSCue::pasteboardType()},
    };
    for (const Row& row : rows) {
        // Adds the class name to failures inside the loop, which would otherwise all point to the
        // same lines.
        SCOPED_TRACE(row.name);
        const auto cue = row.make();
        // A new TSCue is disabled, so true is the value that shows whether the flag was really
        // carried through.
        cue->setEnabled(true);
        // Taken after the last change to the cue, since both the reading and the pasted cue are
        // compared with it.
        const TSXMLElement written = cue->tsXMLElement();
        EXPECT_EQ(written.name(), QString::fromLatin1(row.name));
        // Looks up the reader by the name found in the element and not by the class the row has in
        // mind, so a class missing from the registry is noticed.
        const auto factory = TSXMLClassRegistry::sharedRegistry().classNamed(written.name());
        // An assertion leaves the whole test, so the rows after a class without a factory are not
        // run.
        ASSERT_TRUE(factory);
        // The element goes through its text form and is parsed anew, so escaping is tested as
        // well. The factory's result is then cast to the common cue type.
        const auto read = TSXMLObjectCast<TSCue>(factory(TSCueParse(written.xmlString())));
        ASSERT_TRUE(read);
        // Tells a cue of the right class from one that was read as some other kind of cue.
        EXPECT_EQ(read->className(), cue->className());
        EXPECT_TRUE(isEquivalent(read->tsXMLElement(), written)) << read->tsXMLElement().xmlString().toStdString()
                                                                << "\n" << written.xmlString().toStdString();

        EXPECT_EQ(cue->cuePasteboardType(), row.type);
        // Asks for the form under the type the row expects, and the reader below gets that same
        // type, since one that does not match gives no cue.
        const QVariant data = cue->pasteboardPropertyListForType(row.type);
        const auto pasted = row.paste(data.toString().toUtf8(), row.type);
        ASSERT_TRUE(pasted);
        // Pasting restores the same cue, UUID included, so the whole element can be compared with
        // the first one; a copy would differ in that attribute.
        EXPECT_EQ(pasted->UUID(), cue->UUID());
        EXPECT_TRUE(isEquivalent(pasted->tsXMLElement(), written));
    }
}
