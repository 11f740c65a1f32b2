// The social-media cue: identity, duration, XML, undo, slides, pasteboard and
// its input view as the cue palette opens it.

#include "TSDisplaySlide.h"
#include "TSSocialMediaCue.h"
#include "TSSocialMediaCueController.h"
#include "TSUndoManager.h"
#include "TSXMLClassRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// A document that only carries the undo manager the cue records in.
std::shared_ptr<TSDocument> documentWithUndo()
{
    // The tests hold the returned document to their end, because they use its undo manager through
    // a raw pointer.
    auto document = std::make_shared<TSDocument>();
    document->setUndoManager(std::make_shared<TSUndoManager>());
    return document;
}

} // namespace

TEST(TSSocialMediaCue, NewCuesAndTheirXMLForm)
{
    TSSocialMediaCue first;
    TSSocialMediaCue second;
    EXPECT_EQ(first.displayName(), QStringLiteral("Social Media"));
    EXPECT_EQ(first.durationTime(), 0);
    EXPECT_FALSE(first.socialCueUUID().isEmpty());
    // Each new cue draws its own identifier; slides use it to decide whether two cues are the
    // same, as the slide test below shows.
    EXPECT_NE(first.socialCueUUID(), second.socialCueUUID());
    EXPECT_EQ(TSSocialMediaCue::pasteboardType(), QStringLiteral("com.tessmoor.pasteboardType.socialCue"));
    EXPECT_TRUE(first.filePath().isNull());
    EXPECT_TRUE(first.isSelectable());
    EXPECT_EQ(first.iconImageName(), QStringLiteral("TBSocialMedia"));

    // The text is read leniently: "abc" and an empty text give 0 instead of an error, and "-3"
    // stays negative, so reading does not clamp the value.
    const std::pair<const char*, qint64> durations[] = {{"15", 15}, {"abc", 0}, {"", 0}, {"-3", -3}};
    for (const auto& [text, value] : durations) {
        // The element is built by hand because the duration setter takes a number and could not
        // produce a text such as "abc".
        TSXMLElement element(QStringLiteral("TSSocialMediaCue"));
        element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("UUID"), QStringLiteral("U1")));
        element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("socialCueUUID"), QStringLiteral("S1")));
        element.addAttribute(TSXMLNode::attributeWithName(QStringLiteral("durationTime"), QString::fromLatin1(text)));
        const auto cue = TSSocialMediaCue::initWithTSXMLNode(element);
        EXPECT_EQ(cue->durationTime(), value) << text;
        EXPECT_EQ(cue->socialCueUUID(), QStringLiteral("S1"));
    }

    auto cue = std::make_shared<TSSocialMediaCue>();
    cue->setDurationTime(42);
    // The delay is set besides the duration to check that both values survive the round trip, not
    // just the duration.
    cue->setDelayTime(1.5);
    const TSXMLElement element = cue->tsXMLElement();
    EXPECT_EQ(element.name(), QStringLiteral("TSSocialMediaCue"));
    EXPECT_EQ(TSXMLReading::attributeText(element, QStringLiteral("durationTime")), QStringLiteral("42"));
    // Reading restores both identifiers, socialCueUUID and UUID. This differs from copy(), which
    // keeps the first and renews the second.
    const auto back = TSSocialMediaCue::initWithTSXMLNode(element);
    EXPECT_EQ(back->socialCueUUID(), cue->socialCueUUID());
    EXPECT_EQ(back->durationTime(), 42);
    EXPECT_EQ(back->UUID(), cue->UUID());
    EXPECT_DOUBLE_EQ(back->delayTime(), 1.5);

    // The pasteboard carries it under its own type only.
    const QVariant data = cue->pasteboardPropertyListForType(TSSocialMediaCue::pasteboardType());
    const auto pasted = TSSocialMediaCue::initWithPasteboardPropertyList(data, TSSocialMediaCue::pasteboardType());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->socialCueUUID(), cue->socialCueUUID());
    // The same data offered under another pasteboard type is refused with a null pointer, so
    // callers have to check the result.
    EXPECT_EQ(TSSocialMediaCue::initWithPasteboardPropertyList(data, QStringLiteral("com.tessmoor.pasteboardType.cue")), nullptr);

    // The registry makes it by name, as slides read it.
    EXPECT_TRUE(TSXMLClassRegistry::sharedRegistry().isRegistered(QStringLiteral("TSSocialMediaCue")));
    // The registry hands out a function that makes the object from an element. This test registers
    // nothing itself, so the entry must already exist by the time it is looked up.
    const QVariant made = TSXMLClassRegistry::sharedRegistry().classNamed(QStringLiteral("TSSocialMediaCue"))(element);
    EXPECT_NE(TSXMLObjectCast<TSSocialMediaCue>(made), nullptr);

    const TSXMLElement schema = TSSocialMediaCue::tsXMLSchemaTypeDefinition();
    EXPECT_TRUE(schema.xmlString().contains(QStringLiteral("TSCueType")));
    EXPECT_TRUE(schema.xmlString().contains(QStringLiteral("durationTime")));
}

TEST(TSSocialMediaCue, UndoCopyAndOneCuePerIdentifierOnASlide)
{
    auto document = documentWithUndo();
    auto cue = std::make_shared<TSSocialMediaCue>();
    // The document has to be set before the change, since the cue records its undo step in that
    // document's undo manager.
    cue->setParentDocument(document);
    TSUndoManager* undo = document->undoManager();
    // Opening and closing the group by hand gives a finished step that undo() can take back at
    // once.
    undo->beginUndoGrouping();
    cue->setDurationTime(30);
    undo->endUndoGrouping();
    // The undo action is named after the property that was changed.
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("durationTime"));
    undo->undo();
    EXPECT_EQ(cue->durationTime(), 0);

    cue->setDurationTime(12);
    // The copy stands for the same social cue but is an object of its own: socialCueUUID and
    // duration are taken over, and UUID is new.
    const auto copy = std::dynamic_pointer_cast<TSSocialMediaCue>(cue->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->socialCueUUID(), cue->socialCueUUID());
    EXPECT_EQ(copy->durationTime(), 12);
    EXPECT_NE(copy->UUID(), cue->UUID());

    auto slide = std::make_shared<TSDisplaySlide>();
    slide->addCue(cue);
    slide->addCue(copy);
    auto other = std::make_shared<TSSocialMediaCue>();
    slide->addCue(other);
    // Three cues were added and two remain. The copy carries the same socialCueUUID as the first
    // cue and takes its place at index 0; the third has its own identifier and is appended.
    ASSERT_EQ(slide->cues().size(), 2);
    EXPECT_EQ(slide->cues()[0], copy);
    EXPECT_EQ(slide->cues()[1], other);
}

TEST(TSSocialMediaCue, InputViewSetsTheDurationAsThePaletteOpensIt)
{
    // The cue makes its editor through what is registered here, so this has to come before
    // inputController() is called.
    TSSocialMediaCueController::registerInputController();
    auto document = documentWithUndo();
    auto cue = std::make_shared<TSSocialMediaCue>();
    cue->setParentDocument(document);
    cue->setDurationTime(20);
    // Setting the duration to 20 may itself have been recorded. With the list emptied, the action
    // name checked below can only come from the Done button.
    document->undoManager()->removeAllActions();
    // The palette asks the cue for its editor and shows it in a popover.
    std::unique_ptr<QWidget> popover(cue->inputController());
    ASSERT_NE(popover, nullptr);
    auto* controller = qobject_cast<TSSocialMediaCueController*>(popover.get());
    ASSERT_NE(controller, nullptr);
    popover->show();
    EXPECT_EQ(controller->durationSlider()->value(), 20);
    EXPECT_EQ(controller->durationTextField()->text(), QStringLiteral("20"));
    // Moving the slider rewrites the text field.
    controller->durationSlider()->setValue(45);
    EXPECT_EQ(controller->durationTextField()->text(), QStringLiteral("45"));
    // Done takes the 50 typed last, not the 45 the slider was set to before.
    controller->durationTextField()->setText(QStringLiteral("50"));
    controller->doneButton()->click();
    EXPECT_EQ(cue->durationTime(), 50);
    // Done hides the popover but must not delete it, as the unique_ptr still owns it and it is
    // read here after the click.
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("durationTime"));
    // A text that is no number stores 0.
    std::unique_ptr<QWidget> again(cue->inputController());
    auto* second = qobject_cast<TSSocialMediaCueController*>(again.get());
    // The cue holds 50 at this point, so the 0 at the end shows that the unreadable text really
    // was stored as 0 and not skipped.
    second->durationTextField()->setText(QStringLiteral("soon"));
    second->doneAction();
    EXPECT_EQ(cue->durationTime(), 0);
}
