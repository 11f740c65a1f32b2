/*
 * Exercises slides through their public calls: writing to XML and reading back, the pasteboard
 * form, undo, replacement of cues, click counting, template changes and path updates. Small
 * helpers make text elements and cues of a test kind; making such a cue also registers its class
 * and replacement rule, so a test can parse one back after making it. The undo tests work on the
 * slide of a test document, whose step() turns the edits in a lambda into one undo step. Each test
 * builds its own slide, so what the tests share is the registrations.
 */
#include "TSAudioCue.h"
#include "TSClearCue.h"
#include "TSCueReplacementRules.h"
#include "TSDisplaySlide.h"
#include "TSMediaCue.h"
#include "../../elements/tests/TSModelTestSupport.h"
#include "TSSlideTimerCue.h"
#include "TSTextElement.h"
#include "TSCueStandIn.h"
#include "TSXMLClassRegistry.h"

#include <gtest/gtest.h>

// A cue kind of a library above the model, with a replacement rule of its own.
TS_CUE_STAND_IN(TSTestTimerCue, "timerUUID", timerUUID)

namespace {

// Registers the class for reading from XML, then the rule that decides whether an added cue
// replaces an existing one. This runs again for every cue that timerCue() makes.
void registerTestTimerCue()
{
    TSTestTimerCue::registerXMLClass();
    TSRegisterCueReplacementRule(
        QStringLiteral("TSTestTimerCue"), [](const TSCue& existing, const TSCue& added) -> std::optional<bool> {
            // No value means that the rule has nothing to say, because the existing cue is of
            // another kind.
            const auto* e = dynamic_cast<const TSTestTimerCue*>(&existing);
            if (!e)
                return std::nullopt;
            // An added cue of another kind gives a null pointer and so false. Two timers match by
            // UUID alone: with "x" on the slide, adding "y" gives false and both stay.
            const auto* n = dynamic_cast<const TSTestTimerCue*>(&added);
            return n && n->timerUUID() == e->timerUUID();
        });
}

// Font and bounds are fixed so that elements differ just in text and name. Without a name the
// display name is left untouched, which the template test relies on for its unnamed element.
std::shared_ptr<TSTextElement> text(const QString& string, const QString& name = QString())
{
    auto element = std::make_shared<TSTextElement>();
    element->setBounds(QRectF(0, 0, 300, 100));
    element->setTextStorage(TSAttributedString(
        string, {{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 20)}}));
    if (!name.isEmpty())
        element->setDisplayName(name);
    return element;
}

// The identifier set here is what timerUUID() returns, and so what the replacement rule compares.
std::shared_ptr<TSTestTimerCue> timerCue(const QString& uuid)
{
    registerTestTimerCue();
    auto cue = std::make_shared<TSTestTimerCue>();
    cue->setIdentifier(uuid);
    return cue;
}

} // namespace

TEST(TSDisplaySlide, NewSlideWritesItsDefaultsAndReadsBackEqual)
{
    TSRegisterModelXMLClasses();
    auto slide = TSDisplaySlide::displaySlide();
    const TSXMLElement xml = slide->tsXMLElement();
    auto attribute = [&](const char* name) { return xml.attributeForName(QLatin1String(name)).stringValue(); };
    EXPECT_EQ(attribute("backgroundColor"), QStringLiteral("0 0 0 1"));
    EXPECT_EQ(attribute("highlightColor"), QStringLiteral("0 0 0 0"));
    EXPECT_EQ(attribute("enabled"), QStringLiteral("true"));
    EXPECT_EQ(attribute("drawingBackgroundColor"), QStringLiteral("false"));
    EXPECT_EQ(attribute("socialItemCount"), QStringLiteral("0"));
    EXPECT_EQ(attribute("UUID"), slide->UUID());
    // Both arrays are written even though the slide is empty, whereas a transition that was not
    // set leaves no element at all.
    EXPECT_EQ(xml.elementsForName(QStringLiteral("array")).size(), 2);
    EXPECT_TRUE(xml.elementsForName(QStringLiteral("TSTransition")).isEmpty());

    const auto read = TSDisplaySlide::initWithTSXMLNode(TSParseElement(xml.xmlString()));
    EXPECT_EQ(read->backgroundColor(), slide->backgroundColor());
    EXPECT_EQ(read->highlightColor().alpha(), 0);
    EXPECT_TRUE(read->isEnabled());
    EXPECT_EQ(read->UUID(), slide->UUID());
    // The count does not survive the round trip: it is written as 0 and read as 1, the same value
    // a slide without the attribute gets.
    EXPECT_EQ(read->socialItemCount(), 1);
    // Null and empty strings compare equal in Qt, so this accepts either.
    EXPECT_EQ(read->label(), QString());

    // Without attributes: no colours, not enabled, a new UUID, one social item.
    const auto bare = TSDisplaySlide::initWithTSXMLNode(TSParseElement(QStringLiteral("<TSDisplaySlide/>")));
    EXPECT_FALSE(bare->backgroundColor().isValid());
    EXPECT_FALSE(bare->isEnabled());
    EXPECT_FALSE(bare->UUID().isEmpty());
    EXPECT_EQ(bare->socialItemCount(), 1);
    QString reason;
    // An array element has to name the member it fills; without that name, reading raises an error
    // instead of skipping the array.
    EXPECT_EQ(TSRaisedName([] { TSDisplaySlide::initWithTSXMLNode(TSParseElement(QStringLiteral(
                                    "<TSDisplaySlide><array/></TSDisplaySlide>"))); }),
              QStringLiteral("Missing ivarName"));
}

TEST(TSDisplaySlide, ElementsNotesCuesAndTransitionRoundTrip)
{
    TSRegisterModelXMLClasses();
    auto slide = TSDisplaySlide::displaySlide();
    // The line break and the ampersand both need escaping in XML, so they show whether the notes
    // come back unchanged.
    slide->setNotes(QStringLiteral("line one\nFish & Chips"));
    slide->setLabel(QStringLiteral("Intro"));
    slide->addElement(text(QStringLiteral("back")));
    slide->addElement(text(QStringLiteral("front")));
    slide->addCue(timerCue(QStringLiteral("t-1")));
    auto media = std::make_shared<TSMediaCue>();
    auto image = std::make_shared<TSShapeElement>();
    image->setSource(QUrl::fromLocalFile(QStringLiteral("/tmp/missing-background.png")));
    media->setElement(image);
    slide->addCue(media);
    auto transition = TSTransition::blankTransition();
    transition->setTransitionType(1);
    slide->setTransitionObject(transition);

    // The plain XML leaves descendantUUID out of the media cue and the pasteboard form adds it, so
    // the two outputs are not interchangeable.
    const TSXMLElement plain = slide->tsXMLElement();
    EXPECT_TRUE(plain.firstElementForName(QStringLiteral("TSMediaCue")).attributeForName(QStringLiteral("descendantUUID")).isNull());
    const QVariant pasteboard = slide->pasteboardPropertyListForType(TSDisplaySlide::pasteboardType());
    EXPECT_FALSE(TSParseElement(pasteboard.toString()).firstElementForName(QStringLiteral("TSMediaCue"))
                     .attributeForName(QStringLiteral("descendantUUID")).isNull());

    // The same XML is accepted as a string and as UTF-8 bytes, and both have to give an equal
    // slide.
    for (const QVariant& list : {pasteboard, QVariant(pasteboard.toString().toUtf8())}) {
        const auto read = TSDisplaySlide::initWithPasteboardPropertyList(list, TSDisplaySlide::pasteboardType());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->notes(), slide->notes());
        EXPECT_EQ(read->label(), QStringLiteral("Intro"));
        ASSERT_EQ(read->displayElements().size(), 2);
        // The element added last is in front and has index 0, so "front" comes before "back" after
        // reading too.
        EXPECT_EQ(std::static_pointer_cast<TSTextElement>(read->displayElements()[0])->text(), QStringLiteral("front"));
        EXPECT_EQ(read->displayElements()[0]->slide(), read);
        // Two cues were added but one is listed: the media cue is kept apart from cues() and
        // reached through backgroundMediaCue().
        ASSERT_EQ(read->cues().size(), 1);
        EXPECT_EQ(std::dynamic_pointer_cast<TSTestTimerCue>(read->cues()[0])->timerUUID(), QStringLiteral("t-1"));
        ASSERT_TRUE(read->backgroundMediaCue());
        EXPECT_EQ(read->transitionObject()->transitionType(), 1);
    }
    // A foreign type gives a null slide, while the right type with a value that is neither string
    // nor bytes raises an error.
    EXPECT_FALSE(TSDisplaySlide::initWithPasteboardPropertyList(pasteboard, QStringLiteral("other")));
    EXPECT_EQ(TSRaisedName([&] { TSDisplaySlide::initWithPasteboardPropertyList(QVariant(3), TSDisplaySlide::pasteboardType()); }),
              QStringLiteral("Unknown property list format"));
}

TEST(TSDisplaySlide, UndoableSettersAndElementOperations)
{
    TSModelTestDocument doc;
    auto& slide = doc.slide;
    EXPECT_EQ(doc.step([&] { slide->setHotKey(QStringLiteral("F5")); }), QStringLiteral("Set Hot Key"));
    // The hot key is stored in lower case, whatever case it was set in.
    EXPECT_EQ(slide->hotKey(), QStringLiteral("f5"));
    doc.step([&] { slide->setLabel(QStringLiteral("Before")); });
    doc.step([&] { slide->setLabel(QString()); });
    EXPECT_EQ(slide->label(), QStringLiteral(""));
    // A null label is stored as an empty string. The comparison above cannot tell the two apart,
    // hence the separate check.
    EXPECT_FALSE(slide->label().isNull());
    doc.undo()->undo();
    EXPECT_EQ(slide->label(), QStringLiteral("Before"));
    doc.undo()->redo();
    EXPECT_EQ(slide->label(), QStringLiteral(""));

    auto first = text(QStringLiteral("a"));
    auto second = text(QStringLiteral("b"));
    // Declared before the observation, so it is destroyed after it and the callback never appends
    // to a dead list.
    QList<TSKeyValueChangeKind> changes;
    TSObservation observation = slide->observe(QStringLiteral("displayElements"), [&](const TSKeyValueChange& change) {
        changes.append(change.kind);
    });
    doc.step([&] { slide->addElement(first); });
    doc.step([&] { slide->addElement(second); });
    EXPECT_EQ(slide->displayElements().first(), second);
    // A slide with elements but no builds counts 1, against 0 for an empty slide. The tests of
    // builds and export stages below start from this 1.
    EXPECT_EQ(slide->maxClickCount(), 1);
    doc.undo()->undo();
    // Undoing the second insertion also clears that element's link to its slide.
    EXPECT_EQ(slide->displayElements(), TSDisplaySlide::ElementList{first});
    EXPECT_FALSE(second->slide());
    auto third = text(QStringLiteral("c"));
    slide->replaceObjectInDisplayElementsAtIndex(0, third);
    EXPECT_FALSE(first->slide());
    EXPECT_EQ(third->slide(), slide);
    // Two insertions, the removal made by undo, then one replacement: swapping an element is
    // reported as a single change, not as a removal and an insertion.
    EXPECT_EQ(changes, (QList<TSKeyValueChangeKind>{TSKeyValueChangeKind::Insertion, TSKeyValueChangeKind::Insertion,
                                                   TSKeyValueChangeKind::Removal, TSKeyValueChangeKind::Replacement}));
    // With an empty type the UUID alone decides; a null UUID finds nothing.
    EXPECT_EQ(slide->elementOfType({}, third->UUID()), third);
    EXPECT_FALSE(slide->elementOfType({}, QString()));

    // A copy has its own UUID and elements and leaves no undo step.
    slide->addElement(text(QStringLiteral("d")));
    // Counted after the last addElement, so that a difference could come from copy() alone.
    const int steps = doc.undo()->undoCount();
    const auto copy = slide->copy();
    EXPECT_NE(copy->UUID(), slide->UUID());
    ASSERT_EQ(copy->displayElements().size(), 2);
    EXPECT_NE(copy->displayElements()[0], slide->displayElements()[0]);
    EXPECT_EQ(copy->displayElements()[0]->slide(), copy);
    EXPECT_EQ(copy->label(), slide->label());
    EXPECT_EQ(doc.undo()->undoCount(), steps);
}

TEST(TSDisplaySlide, CueReplacementRules)
{
    TSModelTestDocument doc;
    auto& slide = doc.slide;
    auto timer1 = std::make_shared<TSSlideTimerCue>();
    auto timer2 = std::make_shared<TSSlideTimerCue>();
    doc.step([&] { slide->addCue(timer1); });
    doc.step([&] { slide->addCue(timer2); });
    // A second slide timer takes the place of the first, so the list does not grow.
    EXPECT_EQ(slide->cues(), TSDisplaySlide::CueList{timer2});
    // Undo brings the replaced cue back in the same step.
    doc.undo()->undo();
    EXPECT_EQ(slide->cues(), TSDisplaySlide::CueList{timer1});

    auto audio1 = std::make_shared<TSAudioCue>();
    auto audio2 = std::make_shared<TSAudioCue>();
    // The track differs from the other two audio cues by its element with audio type 1, which
    // keeps it from replacing them or being replaced.
    auto track = std::make_shared<TSAudioCue>();
    track->setElement(std::make_shared<TSAudioElement>());
    track->element()->setAudioType(1);
    slide->addCue(audio1);
    slide->addCue(audio2);
    slide->addCue(track);
    slide->addCue(timerCue(QStringLiteral("x")));
    slide->addCue(timerCue(QStringLiteral("y")));
    auto clear = std::make_shared<TSClearCue>();
    clear->setActionType(2);
    slide->addCue(clear);
    // Left are timer1, audio2, track, the timers x and y, and clear. Just audio1 has gone,
    // replaced by audio2.
    EXPECT_EQ(slide->cues().size(), 6);
    EXPECT_FALSE(slide->cues().contains(audio1));
    EXPECT_TRUE(slide->cues().contains(track));

    auto media = std::make_shared<TSMediaCue>();
    slide->addCue(media);
    EXPECT_EQ(slide->backgroundMediaCue(), media);
    // Still 6, since the media cue is not counted among cues(); it does not push out the clear cue
    // either, as the removal below brings the count to 5.
    EXPECT_EQ(slide->cues().size(), 6);
    EXPECT_EQ(media->slide(), slide);
    slide->removeCue(clear);
    EXPECT_EQ(slide->cues().size(), 5);
    slide->removeCuesWithClass([](const TSCue& cue) { return dynamic_cast<const TSTestTimerCue*>(&cue) != nullptr; });
    // The predicate takes out x and y, leaving timer1, audio2 and track.
    EXPECT_EQ(slide->cues().size(), 3);
}

TEST(TSDisplaySlide, ClickCountsAndBuildOrder)
{
    auto slide = TSDisplaySlide::displaySlide();
    EXPECT_EQ(slide->maxClickCount(), 0);
    // At one click for each line after the first, these reveals would add up to 2 + 3 + 4 = 9. The
    // expected 7 shows that the clicks are not simply summed.
    struct Row { QString lines; qint32 action; } rows[] = {{"a\nb\nc", 1}, {"a\nb\nc\nd", 2}, {"a\nb\nc\nd\ne", 0}};
    TSDisplaySlide::ElementList elements;
    for (const Row& row : rows) {
        auto element = text(row.lines);
        element->setRevealType(1);
        auto in = TSTransition::blankTransition();
        in->setSlideBuildAction(row.action);
        element->setTransitionInObject(in);
        elements.append(element);
    }
    slide->silentlyInsertDisplayElements(elements, TSIndexSet());
    EXPECT_EQ(slide->numberOfClicksForSlide(), 7u);

    // Two click steps in groups 2 and 1 chain in group order.
    auto slide2 = TSDisplaySlide::displaySlide();
    auto a = text(QStringLiteral("a"));
    auto b = text(QStringLiteral("b"));
    auto inA = TSTransition::blankTransition();
    inA->setTransitionType(0);
    inA->setSlideBuildAction(1);
    inA->setGroupIndex(2);
    // Copied after type and action are set, so the two transitions differ in group index alone.
    auto inB = inA->copy();
    inB->setGroupIndex(1);
    a->setTransitionInObject(inA);
    b->setTransitionInObject(inB);
    slide2->silentlyInsertDisplayElements({a, b}, TSIndexSet());
    // Element a is inserted first but has group 2, so the build of b, in group 1, has to come out
    // ahead of it. The links between the steps must follow that same order.
    const auto order = slide2->elementBuildArray();
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order[0]->groupIndex(), 1u);
    EXPECT_EQ(order[0]->nextObject(), order[1]);
    EXPECT_EQ(order[1]->previousObject(), order[0]);
    // The 1 of a slide without builds plus one for each of the two click steps.
    EXPECT_EQ(slide2->maxClickCount(), 3);
}

TEST(TSDisplaySlide, TextQueriesTemplatesAndMediaPaths)
{
    auto slide = TSDisplaySlide::displaySlide();
    slide->silentlyInsertDisplayElements({text(QStringLiteral("a\nb"), QStringLiteral("Title")),
                                          text(TSTextElement::placeholderText),
                                          text(QStringLiteral("c"), QStringLiteral("Body"))},
                                         TSIndexSet());
    // Texts are joined by a carriage return and the placeholder is left out. Line breaks inside a
    // text become spaces here and are kept in the other form.
    EXPECT_EQ(slide->stringFromAllText(), QStringLiteral("a b\rc"));
    EXPECT_EQ(slide->stringFromAllTextKeepingLineBreak(), QStringLiteral("a\nb\rc"));

    // Template texts go to the slide texts of the same name; an unnamed one
    // takes the first left; leftovers are appended.
    auto templateTitle = text(QStringLiteral("T"), QStringLiteral("Title"));
    // Each named template gets its own bounds, which later show which slide text received it.
    templateTitle->setBounds(QRectF(1, 1, 100, 100));
    auto templateBody = text(QStringLiteral("B"), QStringLiteral("Body"));
    templateBody->setBounds(QRectF(2, 2, 100, 100));
    auto templateExtra = text(QStringLiteral("E"), QStringLiteral("Extra"));
    auto templateExtra2 = text(QStringLiteral("F"), QStringLiteral("Extra2"));
    // Body is listed before Title on purpose: matching has to go by name, not position. Title and
    // Body take texts 0 and 2, the unnamed placeholder at 1 takes Extra, and Extra2 is left over
    // and becomes text 3.
    QVariantMap dictionary{
        {TSDisplaySlide::TSTemplateDictionaryTextElementArrayKey,
         QVariantList{QVariant::fromValue(templateBody), QVariant::fromValue(templateTitle),
                      QVariant::fromValue(templateExtra), QVariant::fromValue(templateExtra2)}},
        {TSDisplaySlide::TSTemplateDictionaryBackgroundColorKey, QColor(Qt::blue)},
        {TSDisplaySlide::TSTemplateDictionaryDrawingBackgroundColorKey, true}};
    slide->refactorUsingTemplateDictionary(dictionary);
    const auto texts = slide->allTextElements();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0]->bounds(), QRectF(1, 1, 100, 100));
    EXPECT_EQ(texts[2]->bounds(), QRectF(2, 2, 100, 100));
    EXPECT_EQ(texts[3]->text(), QStringLiteral("F"));
    EXPECT_EQ(slide->backgroundColor(), QColor(Qt::blue));
    EXPECT_TRUE(slide->drawingBackgroundColor());

    // Chord-chart paths written on another system still match.
    TSModelTestDocument doc;
    doc.slide->setChordChartPath(QStringLiteral("C:\\Charts\\Songs\\amazing.pdf"));
    // The roots and separators differ, but both paths end in the components Charts, Songs and
    // amazing.pdf.
    doc.slide->updateMediaFilePaths({QVariantMap{{"currentPath", "/Volumes/Old/Charts/Songs/amazing.pdf"},
                                                 {"newPath", "/home/op/Charts/amazing.pdf"}}});
    EXPECT_EQ(doc.slide->chordChartPath(), QStringLiteral("/home/op/Charts/amazing.pdf"));
    EXPECT_EQ(doc.slide->attachedMediaPaths(), QStringList{QStringLiteral("/home/op/Charts/amazing.pdf")});
    // A path that only contains the chart's name as part of another name does not match.
    doc.slide->setChordChartPath(QStringLiteral("/a/song.pdf"));
    // The first path contains "/a/song.pdf" but goes on with ".bak"; the second ends in "song.pdf"
    // only as part of "longsong.pdf". Matching therefore has to compare whole path components.
    doc.slide->updateMediaFilePaths({QVariantMap{{"currentPath", "/x/b/a/song.pdf.bak"}, {"newPath", "/wrong"}},
                                     QVariantMap{{"currentPath", "/x/longsong.pdf"}, {"newPath", "/wrong"}}});
    EXPECT_EQ(doc.slide->chordChartPath(), QStringLiteral("/a/song.pdf"));

    // Export stages: click count 3 with reveals needing 1, 4 and 2 clicks.
    auto exportSlide = TSDisplaySlide::displaySlide();
    TSDisplaySlide::ElementList reveals;
    for (const QString& lines : {QStringLiteral("a\nb"), QStringLiteral("a\nb\nc\nd\ne"), QStringLiteral("a\nb\nc")}) {
        auto element = text(lines);
        element->setRevealType(1);
        reveals.append(element);
    }
    exportSlide->silentlyInsertDisplayElements(reveals, TSIndexSet());
    exportSlide->setClickCount(3);
    const TSXMLElement exported = exportSlide->lwk2SlideXML();
    QStringList stages;
    for (const TSXMLElement& frame : exported.firstElementForName(QStringLiteral("elements")).childElements())
        stages << frame.firstElementForName(QStringLiteral("text-reveal")).attributeForName(QStringLiteral("stage")).stringValue();
    // The stages add up to 2, one less than the click count. The first reveal takes the one click
    // it needs, the second gets one of its four, and nothing is left for the third.
    EXPECT_EQ(stages, (QStringList{"1", "1", "0"}));
}
