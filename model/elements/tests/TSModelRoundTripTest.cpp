/*
 * Runs a table of model classes through the same round trips and compares the resulting XML text.
 * An object from the table is written, parsed through the class registry, wrapped in an array and,
 * for display elements, pasted and copied. Comparing whole strings means that an attribute lost on
 * any of these ways shows up without a check of its own. A second table checks that the schema's
 * element and type definitions agree on their names and base types.
 */
#include <gtest/gtest.h>

#include "TSDisplayElement.h"
#include "TSModelTestSupport.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSTransition.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"

#include <functional>

namespace {

struct ModelClass {
    // Serves as the expected XML element name, the key for the registry and, for elements, the
    // expected className.
    const char* name;
    std::function<std::shared_ptr<TSXMLSerializing>()> make;
    // For elements: the pasteboard round trip.
    std::function<std::shared_ptr<TSDisplayElement>(const QVariant&, const QString&)> paste;
};

// Sets many properties to distinctive values, because a value left at its default could be lost in
// reading and still compare equal.
std::shared_ptr<TSShapeElement> fullShape()
{
    auto shape = std::make_shared<TSShapeElement>();
    shape->setBounds(QRectF(12, 34, 560, 78));
    shape->setZOrder(3);
    shape->setRotation(15);
    shape->setDrawingFill(true);
    shape->setFillColor(QColor::fromRgbF(0.25, 0.5, 0.75, 1));
    shape->setDrawingStroke(true);
    shape->setStrokeColor(QColor::fromRgbF(1, 1, 0, 0.5));
    shape->setStrokeWidth(2.5);
    shape->setDrawingShadow(true);
    shape->setShadowBlurRadius(3);
    shape->setBezelRadius(8);
    shape->setDisplayName(QStringLiteral("Home score"));
    shape->setOpacity(0.5);
    // Both types are set because a transition of type -1 is not written and would go untested.
    shape->transitionInObject()->setTransitionType(110);
    shape->transitionOutObject()->setTransitionType(7);
    return shape;
}

// To cover another class, add a row; the loop below needs no change.
const ModelClass modelClasses[] = {
    {"TSRect3D", [] { return TSRect3D::rect3DWithX(1, 2, 3, 4, 5); }, nullptr},
    {"TSTransition",
     [] {
         auto t = TSTransition::blankTransition();
         t->setTransitionType(91);
         t->setTransitionDirection(8);
         t->setMotionEnabled(true);
         t->updateGroupIndex(2, 1, 3);
         return t;
     },
     nullptr},
    {"TSDisplayElement",
     [] {
         auto e = std::make_shared<TSDisplayElement>();
         e->setDisplayName(QStringLiteral("Clock"));
         e->setTypeID(9);
         return e;
     },
     [](const QVariant& list, const QString& type) {
         return TSDisplayElement::initWithPasteboardPropertyList<TSDisplayElement>(list, type);
     }},
    {"TSShapeElement", [] { return fullShape(); },
     [](const QVariant& list, const QString& type) -> std::shared_ptr<TSDisplayElement> {
         return TSShapeElement::initWithPasteboardPropertyList(list, type);
     }},
};

} // namespace

TEST(TSModelRoundTrip, EveryClassThroughXMLAndThePasteboard)
{
    for (const ModelClass& modelClass : modelClasses) {
        SCOPED_TRACE(modelClass.name);
        const std::shared_ptr<TSXMLSerializing> object = modelClass.make();
        const TSXMLElement element = object->tsXMLElement();
        EXPECT_EQ(element.name(), QString::fromLatin1(modelClass.name));
        // Through the registry, from the text of a pretty-printed document.
        const QString text = TSXMLDocument(element.copy().toElement()).xmlStringWithOptions(TSXMLNodePrettyPrint);
        const TSXMLElement parsed = TSXMLDocument::initWithXMLString(text).rootElement();
        // Looks up the reader by element name and calls it at once. This is how a reader can
        // handle an element whose class it does not know beforehand.
        const QVariant read = TSXMLClassRegistry::sharedRegistry().classNamed(element.name())(parsed);
        const TSObjectRef ref = TSObject::objectFromVariant(read);
        ASSERT_TRUE(ref.object);
        const auto* readBack = dynamic_cast<const TSXMLSerializing*>(ref.object);
        ASSERT_TRUE(readBack);
        // Compares unformatted text on both sides, so the line breaks and indentation of the
        // pretty-printed document must leave no trace in the object.
        EXPECT_EQ(readBack->tsXMLElement().xmlString(), element.xmlString());

        // Inside an array, as collections hold them.
        const QVariantList array = TSXMLCollections::arrayWithTSXMLNode(
            TSXMLCollections::arrayElement({read}));
        ASSERT_EQ(array.size(), 1);
        EXPECT_EQ(dynamic_cast<const TSXMLSerializing*>(TSObject::objectFromVariant(array[0]).object)->tsXMLElement().xmlString(),
                  element.xmlString());

        if (!modelClass.paste)
            continue;
        auto displayElement = std::dynamic_pointer_cast<TSDisplayElement>(object);
        ASSERT_TRUE(displayElement);
        const QString type = displayElement->elementPasteboardType();
        const auto pasted = modelClass.paste(displayElement->pasteboardPropertyListForType(type), type);
        ASSERT_TRUE(pasted);
        // The pointer has the base type, so the name is checked to make sure that a pasted shape
        // is still a shape.
        EXPECT_EQ(pasted->className(), QString::fromLatin1(modelClass.name));
        EXPECT_EQ(pasted->UUID(), displayElement->UUID());
        // Pasting keeps the UUID, so the full text can be compared as it is.
        EXPECT_EQ(pasted->tsXMLElement().xmlString(), element.xmlString());
        // A copy is the same but for its identity.
        const auto copy = displayElement->copy();
        EXPECT_EQ(copy->className(), displayElement->className());
        EXPECT_NE(copy->UUID(), displayElement->UUID());
        TSXMLElement copied = copy->tsXMLElement();
        // The copy's new UUID is replaced by the original's; after that a remaining difference
        // means a property was not copied.
        copied.setAttribute(QStringLiteral("UUID"), displayElement->UUID());
        EXPECT_EQ(copied.xmlString(), element.xmlString());
    }
}

TEST(TSModelRoundTrip, SchemaDescriptionsNameTheirTypes)
{
    // The base is null for a type that extends no other. The shape's type is the one row that
    // builds on another.
    struct Row { const char* name; TSXMLElement element; TSXMLElement type; const char* base; } rows[] = {
        {"TSRect3D", TSRect3D::tsXMLSchemaElementDefinition(), TSRect3D::tsXMLSchemaTypeDefinition(), nullptr},
        {"TSTransition", TSTransition::tsXMLSchemaElementDefinition(), TSTransition::tsXMLSchemaTypeDefinition(), nullptr},
        {"TSDisplayElement", TSDisplayElement::tsXMLSchemaElementDefinition(), TSDisplayElement::tsXMLSchemaTypeDefinition(),
         nullptr},
        {"TSShapeElement", TSShapeElement::tsXMLSchemaElementDefinition(), TSShapeElement::tsXMLSchemaTypeDefinition(),
         "TSDisplayElementType"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSXMLReading::attributeText(row.element, "name"), QString::fromLatin1(row.name));
        // The element definition refers to its type by name, so renaming one without the other
        // would break the schema.
        EXPECT_EQ(TSXMLReading::attributeText(row.element, "type"), TSXMLReading::attributeText(row.type, "name"));
        // For rows without a base this lookup finds nothing, and the check below asks for the
        // absence of xs:complexContent itself.
        const TSXMLElement extension = row.type.firstElementForName("xs:complexContent").firstElementForName("xs:extension");
        if (row.base) {
            ASSERT_FALSE(extension.isNull());
            EXPECT_EQ(TSXMLReading::attributeText(extension, "base"), QString::fromLatin1(row.base));
        } else {
            EXPECT_TRUE(row.type.elementsForName("xs:complexContent").isEmpty());
        }
    }
    const TSXMLElement display = TSDisplayElement::tsXMLSchemaTypeDefinition();
    const TSXMLElement choice = display.firstElementForName("xs:choice");
    // Two is the number of transitions an element can write, one in and one out.
    EXPECT_EQ(TSXMLReading::attributeText(choice, "maxOccurs"), QStringLiteral("2"));
    EXPECT_EQ(TSXMLReading::attributeText(choice.firstElementForName("xs:element"), "ref"), QStringLiteral("TSTransition"));
}
