// The presentation XML for remotes: groups in an arrangement's order, the
// slides' attributes and children, the attachment bits and the thumbnail.
#include <gtest/gtest.h>

#include <QImage>

#include "TSAudioCue.h"
#include "TSColorStringTransformer.h"
#include "TSDisplaySlide.h"
#include "TSMediaCue.h"
#include "TSPresentationDocument.h"
#include "TSSlideGrouping.h"
#include "TSSongArrangement.h"
#include "TSTextElement.h"
#include "TSTimeline.h"
#include "TSTransition.h"
#include "TSUndoManager.h"
#include "TivRemoteXMLSerializer.h"

namespace {

// Makes a slide with a label and, only when the text is not empty, one text element. A slide made
// from a label alone therefore has no elements at all.
std::shared_ptr<TSDisplaySlide> slide(const QString& label, const QString& text = QString())
{
    auto s = std::make_shared<TSDisplaySlide>();
    s->setLabel(label);
    if (!text.isEmpty()) {
        auto element = std::make_shared<TSTextElement>();
        element->replaceTextContentsWithString(text);
        s->addElement(element);
    }
    return s;
}

// Slides go in at indexes 0, 1, 2 and so on, so the group keeps the order of the list. That order
// matters, because the serializer treats a group's first slide differently from the rest.
std::shared_ptr<TSSlideGrouping> group(const QString& name, const QColor& color, const QList<std::shared_ptr<TSDisplaySlide>>& slides)
{
    auto g = std::make_shared<TSSlideGrouping>();
    g->setName(name);
    g->setColor(color);
    for (int i = 0; i < slides.size(); ++i)
        g->insertObjectInSlidesAtIndex(slides[i], i);
    return g;
}

// The behaviour is passed as a bare number so that a test can also try one that maps to no
// attachment bit.
std::shared_ptr<TSMediaCue> mediaCue(quint64 behavior)
{
    auto cue = std::make_shared<TSMediaCue>();
    cue->setBehavior(behavior);
    return cue;
}

// Returns the names in the element's own order. Comparing the whole list checks that order and
// also that no further attribute was written.
QStringList attributeNames(const TSXMLElement& element)
{
    QStringList names;
    for (const TSXMLNode& attribute : element.attributes())
        names.append(attribute.name());
    return names;
}

} // namespace

// Each case sets up one slide and compares the complete mask, so a bit that should not be there
// fails as surely as a missing one.
TEST(TivRemoteXMLSerializer, AttachmentBitsFollowTheCuesAndTheTransition)
{
    auto transition = std::make_shared<TSTransition>();
    transition->setTransitionType(3);
    auto none = std::make_shared<TSTransition>();
    // Type -1 stands for no transition: the object exists on the slide but must not set the
    // transition bit.
    none->setTransitionType(-1);
    const struct {
        const char* name;
        QList<std::shared_ptr<TSCue>> cues;
        std::shared_ptr<TSTransition> transition;
        // The bits add up: in the last case 0x1 and 0x2 for the media, 0x1000 for the audio and
        // 0x4000 for the transition make 0x5003.
        quint64 mask;
    } cases[] = {
        {"nothing", {}, nullptr, 0},
        {"foreground media", {mediaCue(1)}, nullptr, 0x1},
        {"background media", {mediaCue(2)}, nullptr, 0x2},
        {"other behaviour", {mediaCue(3)}, nullptr, 0},
        {"audio", {std::make_shared<TSAudioCue>()}, nullptr, 0x1000},
        {"transition", {}, transition, 0x4000},
        {"no transition", {}, none, 0},
        {"everything", {mediaCue(1), mediaCue(2), std::make_shared<TSAudioCue>()}, transition, 0x5003},
    };
    for (const auto& c : cases) {
        auto s = std::make_shared<TSDisplaySlide>();
        s->setCues(c.cues);
        // Cases with a null transition leave the slide with whatever it was created with, and the
        // "nothing" case shows that this sets no bit.
        if (c.transition)
            s->changeTransition(c.transition);
        EXPECT_EQ(TivRemoteXMLSerializer::attachmentMaskForSlide(s), c.mask) << c.name;
    }
}

// Builds one document whose slides each differ in a single respect, then reads the finished
// element tree back. Most checks depend on which slide is first in its group and on whether the
// group has a colour.
TEST(TivRemoteXMLSerializer, PresentationInArrangementOrderWithSlideAttributes)
{
    auto document = std::make_shared<TSPresentationDocument>();
    // Undo registration is off while the document is put together, so these edits do not become
    // undo steps; it goes on again before anything is serialized.
    document->undoManager()->disableUndoRegistration();
    document->setWidth(1920);
    document->setHeight(1080);
    auto first = slide(QStringLiteral("ignored: first of its group"), QStringLiteral("Amazing grace"));
    auto second = slide(QString(), QStringLiteral("How sweet"));
    second->setNotes(QStringLiteral("slowly"));
    second->setEnabled(false);
    auto third = slide(QStringLiteral("Bridge label"));
    third->setHighlightColor(QColor(0, 0, 255));
    auto transition = std::make_shared<TSTransition>();
    transition->setTransitionType(4);
    third->changeTransition(transition);
    auto clear = slide(QStringLiteral("Clear"));
    // Alpha 0 is how a slide or a group says that it has no colour; the serializer then omits the
    // attribute.
    clear->setHighlightColor(QColor(0, 0, 0, 0));
    auto verse = group(QStringLiteral("Verse"), QColor(255, 0, 0), {first, second});
    // The first slide has neither label nor text, so whatever its element shows must come from the
    // group.
    auto chorus = group(QStringLiteral("Chorus"), QColor(0, 0, 0, 0), {slide(QString()), third, clear});
    document->setGroups({verse, chorus});
    auto arrangement = std::make_shared<TSSongArrangement>();
    // The arrangement lists groups by identifier, and the chorus twice. That makes 3 + 2 + 3 = 8
    // slides from a document that holds five.
    arrangement->setGroupIDs({chorus->uuid(), verse->uuid(), chorus->uuid()});
    document->setArrangements({arrangement});
    document->undoManager()->enableUndoRegistration();

    TivRemoteXMLSerializer serializer;
    const TSXMLElement presentation = serializer.formatPresentation(document, arrangement->uuid(), 0);
    EXPECT_EQ(presentation.name(), QStringLiteral("Presentation"));
    // The names are compared as a list, so both the order and the absence of other attributes are
    // fixed for the remotes.
    EXPECT_EQ(attributeNames(presentation), (QStringList{QStringLiteral("name"), QStringLiteral("hasTimeline")}));
    EXPECT_EQ(presentation.attributeForName(QStringLiteral("hasTimeline")).stringValue(), QStringLiteral("0"));
    const QList<TSXMLElement> groups = presentation.elementsForName(QStringLiteral("SlideGrouping"));
    // Stops the test when the count is wrong, as the lines below index into the list.
    ASSERT_EQ(groups.size(), 3) << "a repeated group appears each time";
    EXPECT_EQ(groups[0].attributeForName(QStringLiteral("name")).stringValue(), QStringLiteral("Chorus"));
    EXPECT_EQ(groups[1].attributeForName(QStringLiteral("name")).stringValue(), QStringLiteral("Verse"));
    EXPECT_EQ(groups[1].attributeForName(QStringLiteral("color")).stringValue(), TSColorStringTransformer::stringFromColor(QColor(255, 0, 0)));

    // Indexes run on through the arrangement.
    QStringList indexes;
    for (const TSXMLElement& g : groups)
        for (const TSXMLElement& s : g.elementsForName(QStringLiteral("Slide")))
            indexes.append(s.attributeForName(QStringLiteral("index")).stringValue());
    // The chorus takes 0 to 2, the verse 3 and 4, and the repeated chorus 5 to 7. A slide's index
    // is its position in the arrangement, so the same slide can carry two of them.
    EXPECT_EQ(indexes.join(','), QStringLiteral("0,1,2,3,4,5,6,7"));

    // Verse: the first slide takes the group's name and colour; the second,
    // without a label, the group's name, and is disabled.
    const QList<TSXMLElement> verseSlides = groups[1].elementsForName(QStringLiteral("Slide"));
    EXPECT_EQ(verseSlides[0].attributeForName(QStringLiteral("label")).stringValue(), QStringLiteral("Verse"));
    EXPECT_EQ(verseSlides[0].attributeForName(QStringLiteral("color")).stringValue(), TSColorStringTransformer::stringFromColor(QColor(255, 0, 0)));
    EXPECT_EQ(verseSlides[0].firstElementForName(QStringLiteral("Text")).stringValue(), QStringLiteral("Amazing grace"));
    // The attribute is written only for a disabled slide; leaving it out means enabled.
    EXPECT_TRUE(verseSlides[0].attributeForName(QStringLiteral("enabled")).isNull());
    EXPECT_EQ(verseSlides[1].attributeForName(QStringLiteral("label")).stringValue(), QStringLiteral("Verse"));
    EXPECT_EQ(verseSlides[1].attributeForName(QStringLiteral("enabled")).stringValue(), QStringLiteral("no"));
    EXPECT_EQ(verseSlides[1].firstElementForName(QStringLiteral("Notes")).stringValue(), QStringLiteral("slowly"));
    EXPECT_TRUE(verseSlides[1].firstElementForName(QStringLiteral("Thumbnail")).isNull()) << "no thumbnail at size 0";

    // Chorus, a group without colour: its first slide has no colour; its own
    // label and colour show on the second; a transparent colour is left out.
    const QList<TSXMLElement> chorusSlides = groups[0].elementsForName(QStringLiteral("Slide"));
    // The exact list also shows that an enabled slide without a transition gets neither "enabled"
    // nor "transitionType", while the attachment mask is written even when nothing is attached.
    EXPECT_EQ(attributeNames(chorusSlides[0]),
              (QStringList{QStringLiteral("index"), QStringLiteral("attachmentMask"), QStringLiteral("label")}));
    EXPECT_EQ(chorusSlides[1].attributeForName(QStringLiteral("label")).stringValue(), QStringLiteral("Bridge label"));
    EXPECT_EQ(chorusSlides[1].attributeForName(QStringLiteral("color")).stringValue(), TSColorStringTransformer::stringFromColor(QColor(0, 0, 255)));
    EXPECT_EQ(chorusSlides[1].attributeForName(QStringLiteral("transitionType")).stringValue(), QStringLiteral("4"));
    // The mask is written in decimal, so 0x4000 appears as "16384".
    EXPECT_EQ(chorusSlides[1].attributeForName(QStringLiteral("attachmentMask")).stringValue(), QString::number(0x4000));
    EXPECT_TRUE(chorusSlides[2].attributeForName(QStringLiteral("color")).isNull());

    // An identifier no arrangement has gives no groups.
    EXPECT_TRUE(serializer.formatPresentation(document, QStringLiteral("nope"), 0).childElements().isEmpty());
    // Time cues give a timeline.
    document->undoManager()->disableUndoRegistration();
    // A timeline is created only when the document has none, so that the next line has one to put
    // its cues in.
    if (!document->timeline())
        document->setTimeline(std::make_shared<TSTimeline>());
    // One cue is enough to turn hasTimeline from the "0" seen earlier into "1".
    document->timeline()->setTimeCues({std::make_shared<TSAudioCue>()});
    EXPECT_EQ(serializer.formatPresentation(document, arrangement->uuid(), 0).attributeForName(QStringLiteral("hasTimeline")).stringValue(),
              QStringLiteral("1"));
}

// Checks the raw image first and then the same image inside a slide's element.
TEST(TivRemoteXMLSerializer, ThumbnailIsAJpegOfTheSlideScaledToTheLargerSide)
{
    auto document = std::make_shared<TSPresentationDocument>();
    document->undoManager()->disableUndoRegistration();
    document->setWidth(1920);
    document->setHeight(1080);
    auto s = slide(QStringLiteral("One"), QStringLiteral("Hello"));
    // imageDataForSlide() is handed only the slide. Placing it in a group of this document ties it
    // to the 1920 by 1080 size that the thumbnail's shape is checked against.
    document->setGroups({group(QStringLiteral("G"), QColor(Qt::red), {s})});
    TivRemoteXMLSerializer serializer;
    // A size of zero or below asks for no image and gives empty data.
    EXPECT_TRUE(serializer.imageDataForSlide(s, 0).isEmpty());
    EXPECT_TRUE(serializer.imageDataForSlide(s, -5).isEmpty());
    const QByteArray jpeg = serializer.imageDataForSlide(s, 160);
    ASSERT_FALSE(jpeg.isEmpty());
    // FF D8 are the two bytes every JPEG file starts with.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8")) << "JPEG";
    const QImage image = QImage::fromData(jpeg, "JPEG");
    // The requested 160 goes to the larger side, here the width. The height follows from the
    // document's shape: 1080 * 160 / 1920 = 90.
    EXPECT_EQ(image.size(), QSize(160, 90));
    const TSXMLElement element = serializer.formatSlide(s, 7, 160);
    // The XML carries the image as base64 text. Decoded, it has to match byte for byte, so drawing
    // and compressing the same slide twice must give the same data.
    EXPECT_EQ(QByteArray::fromBase64(element.firstElementForName(QStringLiteral("Thumbnail")).stringValue().toLatin1()), jpeg);
}
