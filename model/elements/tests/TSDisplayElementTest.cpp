/*
 * Pins down the behaviour of the base display element: its defaults, its XML form, its undoable
 * setters and its copies. Values go in through setters, key-value coding or XML and are read back
 * through the getters, often after a trip through text. Undo depends on links set beforehand: the
 * element finds its undo manager through a slide or cue, and its transitions find the document
 * through the element as parent. Identity is the recurring theme, since reading and pasting keep a
 * UUID while copying makes a new one.
 */
#include <gtest/gtest.h>

#include "TSCue.h"
#include "TSDisplayElement.h"
#include "TSModelStrings.h"
#include "TSModelTestSupport.h"

TEST(TSDisplayElement, NewElementAndItsXML)
{
    auto element = std::make_shared<TSDisplayElement>();
    EXPECT_EQ(element->opacity(), 1.0);
    EXPECT_EQ(element->storedDisplayName(), QString());
    // The stored name and the shown name differ: with nothing stored, displayName gives a
    // localized placeholder, while storedDisplayName stays empty.
    EXPECT_EQ(element->displayName(), TSModelLocalizedString("TS_NONE"));
    // The textual form of a UUID is 32 hex digits and 4 hyphens, 36 characters.
    EXPECT_EQ(element->UUID().size(), 36);
    EXPECT_EQ(element->transitionInObject()->parentElement(), element.get());
    EXPECT_EQ(element->transitionOutObject()->parentElement(), element.get());
    EXPECT_EQ(element->elementType(), ~quint64(0));
    const TSXMLElement xml = element->tsXMLElement();
    EXPECT_EQ(xml.name(), QStringLiteral("TSDisplayElement"));
    EXPECT_EQ(xml.attributes().size(), 8);
    // A new element does have two transition objects, yet neither is written while its type is -1.
    EXPECT_EQ(xml.childCount(), 0);
    QStringList names;
    for (const TSXMLNode& a : xml.attributes())
        names << a.name();
    // Joining the names checks their order as well as their presence, so reordering the writer's
    // attributes fails here.
    EXPECT_EQ(names.join(','), QStringLiteral("displayName,UUID,typeID,displayDelay,locked,persistent,fromTemplate,opacity"));
}

TEST(TSDisplayElement, NamesWithCharactersXMLForbidsStayReadable)
{
    auto element = std::make_shared<TSDisplayElement>();
    // U+0001 is not a legal character in XML 1.0, so writing it unchanged would give text that a
    // parser rejects. The pasted name shows a space in its place.
    element->setDisplayName(QStringLiteral("Home") + QChar(0x1) + QStringLiteral("Team"));
    const QString text = element->pasteboardPropertyListForType(TSDisplayElement::pasteboardType()).toString();
    const auto pasted =
        TSDisplayElement::initWithPasteboardPropertyList<TSDisplayElement>(text, TSDisplayElement::pasteboardType());
    EXPECT_EQ(pasted->displayName(), QStringLiteral("Home Team"));
    EXPECT_EQ(pasted->UUID(), element->UUID());
}

TEST(TSDisplayElement, ReadingXML)
{
    auto element = TSDisplayElement::initWithTSXMLNode(TSParseElement("<TSDisplayElement UUID=\"\" opacity=\"0.25\"/>"));
    // An empty UUID attribute is treated like a missing one: a new identifier is made, so two
    // elements read this way do not share an identity.
    EXPECT_EQ(element->UUID().size(), 36);
    EXPECT_EQ(element->opacity(), 0.25);
    auto other = TSDisplayElement::initWithTSXMLNode(TSParseElement("<TSDisplayElement/>"));
    // A missing opacity reads as the default 1.0, not as 0, which would make the element
    // invisible.
    EXPECT_EQ(other->opacity(), 1.0);
    EXPECT_NE(other->UUID(), element->UUID());

    // Transitions of a type other than -1 are written and read back with the element as parent.
    element->transitionInObject()->setTransitionType(110);
    const TSXMLElement xml = element->tsXMLElement();
    ASSERT_EQ(xml.childCount(), 1);
    // The child says which property it belongs to through this attribute, as both transitions have
    // the same class.
    EXPECT_EQ(TSXMLReading::attributeText(xml.childElements().at(0), "tsXMLIvarName"), QStringLiteral("transitionInObject"));
    auto read = TSDisplayElement::initWithTSXMLNode(xml);
    EXPECT_EQ(read->UUID(), element->UUID());
    EXPECT_EQ(read->transitionInObject()->transitionType(), 110);
    EXPECT_EQ(read->transitionInObject()->parentElement(), read.get());
    EXPECT_EQ(read->transitionOutObject()->transitionType(), -1);

    // A child without the attribute cannot be assigned to a property and raises an exception,
    // whereas an unknown name is tolerated below.
    EXPECT_EQ(TSRaisedName([] { TSDisplayElement::initWithTSXMLNode(TSParseElement("<TSDisplayElement><x/></TSDisplayElement>")); }),
              QStringLiteral("Missing ivarName"));
    // Unknown ivar names are skipped.
    EXPECT_NO_THROW(TSDisplayElement::initWithTSXMLNode(
        TSParseElement("<TSDisplayElement><x tsXMLIvarName=\"nothing\"/></TSDisplayElement>")));
}

TEST(TSDisplayElement, UndoableSetters)
{
    TSModelTestDocument doc;
    auto element = std::make_shared<TSDisplayElement>();
    // The slide link gives the element a document, and with it the undo manager that the steps
    // below rely on.
    element->setSlide(doc.slide);
    EXPECT_EQ(element->transitionInObject()->document(), doc.document);
    // A row holds a property key, the value to set and the action name expected on the undo stack.
    // A new undoable property can be covered by adding a row.
    struct Row { const char* key; QVariant value; const char* action; } rows[] = {
        {"persistent", true, "Set Persistence"},
        {"locked", true, "Set Locked State"},
        {"displayName", QStringLiteral("Score"), "Set Display Name"},
        {"displayDelay", 1.5, "Set Display Delay"},
        {"opacity", 0.5, "Set Opacity"},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        const QVariant before = element->valueForKey(key);
        int notified = 0;
        TSObservation observation = element->observe(key, [&](const TSKeyValueChange&) { ++notified; });
        EXPECT_EQ(doc.step([&] { element->setValueForKey(key, row.value); }), QString::fromLatin1(row.action));
        // The count is checked before undo and redo run, so it covers the one assignment.
        EXPECT_EQ(notified, 1) << row.key;
        EXPECT_EQ(element->valueForKey(key), row.value) << row.key;
        doc.undo()->undo();
        EXPECT_EQ(element->valueForKey(key), before) << row.key;
        doc.undo()->redo();
        EXPECT_EQ(element->valueForKey(key), row.value) << row.key;
    }
    EXPECT_EQ(element->storedDisplayName(), QStringLiteral("Score"));

    auto transition = TSTransition::blankTransition();
    transition->setTransitionType(7);
    // Keeps the old transition object, because undo has to bring back that very object and not an
    // equal one.
    const auto old = element->transitionOutObject();
    EXPECT_EQ(doc.step([&] { element->setTransitionOutObject(transition); }), QStringLiteral("Set Transition Out"));
    EXPECT_EQ(transition->parentElement(), element.get());
    // The transition got no document of its own; it reaches one through its new parent element.
    EXPECT_EQ(transition->document(), doc.document);
    doc.undo()->undo();
    EXPECT_EQ(element->transitionOutObject(), old);
    EXPECT_EQ(doc.step([&] { element->setTransitionInObject(transition); }), QStringLiteral("Set Transition In"));

    // An invalid QVariant sets the number to 0, not to the default 1.0, and still counts as a
    // named undoable step.
    EXPECT_EQ(doc.step([&] { element->setValueForKey("opacity", QVariant()); }), QStringLiteral("Set Opacity"));
    EXPECT_EQ(element->opacity(), 0.0);

    const QString before = element->UUID();
    element->setUUID(QStringLiteral(""));
    // Setting an empty or a null string generates a new identifier, so the element is not left
    // without one.
    EXPECT_EQ(element->UUID().size(), 36);
    EXPECT_NE(element->UUID(), before);
    element->setUUID(QString());
    EXPECT_EQ(element->UUID().size(), 36);
}

TEST(TSDisplayElement, UndoManagerComesFromTheSlideElseTheCue)
{
    TSModelTestDocument doc;
    auto cueDocument = std::make_shared<TSDocument>();
    auto cue = std::make_shared<TSCue>();
    cue->setParentDocument(cueDocument);
    auto element = std::make_shared<TSDisplayElement>();
    element->setParentCue(cue);
    EXPECT_EQ(element->undoManager(), cueDocument->undoManager());
    element->setSlide(doc.slide);
    // Once a slide is set it takes precedence, although the cue is still linked.
    EXPECT_EQ(element->undoManager(), doc.undo());
    // A slide whose document keeps no undo manager: nothing is registered.
    doc.document->setUndoManager(nullptr);
    element->setLocked(true);
    EXPECT_TRUE(element->isLocked());
    // The locked flag changes all the same, and the cue's manager stays empty: it does not stand
    // in for the slide's missing one.
    EXPECT_EQ(cueDocument->undoManager()->undoCount(), 0);
    // Links are weak.
    doc.slide.reset();
    EXPECT_FALSE(element->slide());
}

TEST(TSDisplayElement, CopyAndPasteboard)
{
    auto element = std::make_shared<TSDisplayElement>();
    element->setDisplayName(QStringLiteral("Clock"));
    element->setLocked(true);
    element->setTypeID(4);
    element->setOpacity(0.75);
    element->transitionInObject()->setTransitionType(101);
    const auto copy = element->copy();
    // The copy gets a new identity, but the values and the transition types carry over.
    EXPECT_NE(copy->UUID(), element->UUID());
    EXPECT_EQ(copy->displayName(), QStringLiteral("Clock"));
    EXPECT_TRUE(copy->isLocked());
    EXPECT_EQ(copy->typeID(), 4);
    EXPECT_EQ(copy->opacity(), 0.75);
    // Sharing the transition would let an edit of the copy change the original, and its single
    // parent link could not point to both elements.
    EXPECT_NE(copy->transitionInObject(), element->transitionInObject());
    EXPECT_EQ(copy->transitionInObject()->transitionType(), 101);
    EXPECT_EQ(copy->transitionInObject()->parentElement(), copy.get());
    EXPECT_FALSE(copy->slide());
    // An unnamed element's copy stays unnamed: a slide copied to the output
    // must not gain elements named after the shown placeholder ("None").
    const auto unnamed = std::make_shared<TSDisplayElement>()->copy();
    EXPECT_EQ(unnamed->storedDisplayName(), QString());
    EXPECT_EQ(unnamed->displayName(), QStringLiteral("None"));

    const QString type = TSDisplayElement::pasteboardType();
    EXPECT_EQ(type, QStringLiteral("com.tessmoor.pasteboardType.displayElement"));
    EXPECT_EQ(element->writableTypesForPasteboard(), QStringList{type});
    EXPECT_EQ(TSDisplayElement::writingOptionsForType(type), 512);
    const QVariant list = element->pasteboardPropertyListForType(type);
    // An unsupported type gives an invalid QVariant rather than an exception; reading with such a
    // type below likewise returns null.
    EXPECT_FALSE(element->pasteboardPropertyListForType(QStringLiteral("other")).isValid());
    // The same XML is accepted as a string and as UTF-8 bytes.
    for (const QVariant& form : {list, QVariant(list.toString().toUtf8())}) {
        const auto pasted = TSDisplayElement::initWithPasteboardPropertyList<TSDisplayElement>(form, type);
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->UUID(), element->UUID());
    }
    EXPECT_FALSE(TSDisplayElement::initWithPasteboardPropertyList<TSDisplayElement>(list, QStringLiteral("other")));
    QString reason;
    // A number is neither text nor bytes, so it raises, and the reason text is handed back through
    // the second argument.
    EXPECT_EQ(TSRaisedName([] { TSDisplayElement::initWithPasteboardPropertyList<TSDisplayElement>(QVariant(3), TSDisplayElement::pasteboardType()); },
                           &reason),
              QStringLiteral("Unknown property list format"));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("TSDisplayElement doesn't know how to handle property list of type")));
    // Malformed XML passes the format check, being a string, and fails afterwards because parsing
    // yields no usable node.
    EXPECT_EQ(TSRaisedName([] { TSDisplayElement::initWithPasteboardPropertyList<TSDisplayElement>(QVariant(QStringLiteral("<oops")), TSDisplayElement::pasteboardType()); },
                           &reason),
              QStringLiteral("Invalid Node Kind"));
    EXPECT_EQ(reason, QStringLiteral("Unable to init TSDisplayElement from node kind 0"));
}
