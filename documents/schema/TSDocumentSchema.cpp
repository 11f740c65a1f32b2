/*
 * Assembles one XML Schema from the descriptions that the model classes give of themselves. A
 * single table lists the classes; schemaData() walks it, adds each class's element and type, and
 * collects the element names those types refer to. Referred names that no listed class defines are
 * then declared with a shared open type, and two simple types for dates close the schema. The
 * table's order is the order of the output and of classNames().
 */
#include "TSDocumentSchema.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSBezierPathElement.h"
#include "TSClearCue.h"
#include "TSClock.h"
#include "TSCommModuleCue.h"
#include "TSCue.h"
#include "TSDisplayElement.h"
#include "TSDisplaySlide.h"
#include "TSDocumentCue.h"
#include "TSEffect.h"
#include "TSEvent.h"
#include "TSFileElement.h"
#include "TSHTMLShapeElement.h"
#include "TSImageElement.h"
#include "TSLibrary.h"
#include "TSLiveVideoCue.h"
#include "TSLiveVideoElement.h"
#include "TSMediaCue.h"
#include "TSMessage.h"
#include "TSMessageCue.h"
#include "TSPlaylistDocument.h"
#include "TSPlaylistNode.h"
#include "TSPoint.h"
#include "TSPresentationDocument.h"
#include "TSPresentationScriptCue.h"
#include "TSPropCue.h"
#include "TSRect3D.h"
#include "TSShapeElement.h"
#include "TSSlideGrouping.h"
#include "TSSlideTimerCue.h"
#include "TSSocialMediaCue.h"
#include "TSSongArrangement.h"
#include "TSTemplateDocument.h"
#include "TSTemplatePath.h"
#include "TSTextCrawlerElement.h"
#include "TSTextElement.h"
#include "TSTimeline.h"
#include "TSTimelineCue.h"
#include "TSTimerCue.h"
#include "TSToken.h"
#include "TSTransition.h"
#include "TSVideoElement.h"
#include "TSWebBrowserCue.h"
#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TSZoneElement.h"

#include <QSet>

#include <functional>

namespace {

// Holds a class's two static description functions as values, so that unrelated classes can sit in
// one list and be walked by one loop.
struct Described {
    QString name;
    std::function<TSXMLElement()> element;
    std::function<TSXMLElement()> type;
};

// T needs both static functions, with no common base class required; a class lacking one fails to
// compile where it is listed. The lambdas put off the calls until the schema is built.
template <typename T>
Described described(const char* name)
{
    return {QString::fromLatin1(name), [] { return T::tsXMLSchemaElementDefinition(); },
            [] { return T::tsXMLSchemaTypeDefinition(); }};
}

// Takes the name from the same token as the type, so the two cannot drift apart.
#define TS_DESCRIBED(Class) described<Class>(#Class)

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. To describe a new class, include its header and add it here; the position decides where
// it stands in the schema.
const QList<Described>& describedClasses()
{
    static const QList<Described> classes{
        // documents and their parts
        TS_DESCRIBED(TSPresentationDocument), TS_DESCRIBED(TSTemplateDocument), TS_DESCRIBED(TSPlaylistDocument),
        TS_DESCRIBED(TSDeletion), TS_DESCRIBED(TSLibrary), TS_DESCRIBED(TSPlaylistNode), TS_DESCRIBED(TSEvent), TS_DESCRIBED(TSSlideGrouping),
        TS_DESCRIBED(TSSongArrangement), TS_DESCRIBED(TSTimeline), TS_DESCRIBED(TSDisplaySlide),
        TS_DESCRIBED(TSTransition), TS_DESCRIBED(TSMessage), TS_DESCRIBED(TSToken), TS_DESCRIBED(TSTemplatePath),
        // elements
        TS_DESCRIBED(TSDisplayElement), TS_DESCRIBED(TSShapeElement), TS_DESCRIBED(TSTextElement),
        TS_DESCRIBED(TSImageElement), TS_DESCRIBED(TSVideoElement), TS_DESCRIBED(TSLiveVideoElement),
        TS_DESCRIBED(TSBezierPathElement), TS_DESCRIBED(TSPoint), TS_DESCRIBED(TSHTMLShapeElement),
        TS_DESCRIBED(TSZoneElement), TS_DESCRIBED(TSFileElement), TS_DESCRIBED(TSTextCrawlerElement),
        TS_DESCRIBED(TSAudioElement), TS_DESCRIBED(TSRect3D),
        // effects
        TS_DESCRIBED(TSEffect), TS_DESCRIBED(TSEffectMode), TS_DESCRIBED(TSEffectVariable),
        TS_DESCRIBED(TSEffectFloatVariable), TS_DESCRIBED(TSEffectColorVariable),
        // cues
        TS_DESCRIBED(TSCue), TS_DESCRIBED(TSMediaCue), TS_DESCRIBED(TSAudioCue), TS_DESCRIBED(TSLiveVideoCue),
        TS_DESCRIBED(TSDocumentCue), TS_DESCRIBED(TSClearCue), TS_DESCRIBED(TSPropCue), TS_DESCRIBED(TSSlideTimerCue),
        TS_DESCRIBED(TSCommModuleCue), TS_DESCRIBED(TSPresentationScriptCue), TS_DESCRIBED(TSWebBrowserCue),
        TS_DESCRIBED(TSMessageCue), TS_DESCRIBED(TSTimelineCue), TS_DESCRIBED(TSTimelineHighlightCue),
        TS_DESCRIBED(TSTimerCue), TS_DESCRIBED(TSClock), TS_DESCRIBED(TSSocialMediaCue),
    };
    return classes;
}

// Sets the attributes in the order given. The name is passed as it stands, "xs:" prefix included,
// so the prefix has to be bound on the root.
TSXMLElement element(const QString& name, const QList<QPair<QString, QString>>& attributes = {})
{
    TSXMLElement made(name);
    for (const auto& [key, value] : attributes)
        made.setAttribute(key, value);
    return made;
}

// Every "ref" and "type"/"base" value below a description.
void collectReferences(const TSXMLElement& node, QSet<QString>& references, QSet<QString>& types)
{
    // A null node means the attribute is absent. For a child such as <xs:element ref="array"/> the
    // set gains "array"; repeats vanish because it is a set.
    if (const TSXMLNode ref = node.attributeForName(QStringLiteral("ref")); !ref.isNull())
        references.insert(ref.stringValue());
    for (const char* key : {"type", "base"})
        if (const TSXMLNode type = node.attributeForName(QString::fromLatin1(key)); !type.isNull())
            types.insert(type.stringValue());
    // Descends to any depth, as references usually sit inside nested sequences and choices; an
    // element without children ends the recursion.
    for (const TSXMLElement& child : node.childElements())
        collectReferences(child, references, types);
}

} // namespace

// Reads the table's names alone and calls none of the description functions.
QStringList TSDocumentSchema::classNames()
{
    QStringList names;
    for (const Described& d : describedClasses())
        names.append(d.name);
    return names;
}

// The class loop has to finish before the value elements are declared: a class late in the table
// may define an element that an earlier one refers to.
QByteArray TSDocumentSchema::schemaData()
{
    TSXMLElement schema = element(QStringLiteral("xs:schema"), {{QStringLiteral("elementFormDefault"), QStringLiteral("qualified")}});
    // Binds the "xs" prefix that every schema element and built-in type name below is written
    // with.
    schema.addNamespace(QStringLiteral("xs"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    QSet<QString> defined, references, types;
    for (const Described& d : describedClasses()) {
        const TSXMLElement elementDefinition = d.element();
        const TSXMLElement typeDefinition = d.type();
        // A class is added whole or not at all. If it is skipped, its name does not enter the
        // defined set, so a reference to it from another class gets the open value element
        // instead.
        if (elementDefinition.isNull() || typeDefinition.isNull())
            continue;
        // Records the XML element name, which is what a "ref" holds, and not the C++ class name
        // from the table.
        defined.insert(elementDefinition.attributeForName(QStringLiteral("name")).stringValue());
        collectReferences(typeDefinition, references, types);
        schema.addChild(elementDefinition);
        schema.addChild(typeDefinition);
    }

    // The value elements the classes name (collections, strings, numbers,
    // colours, shadows, ...): open content, whose model objects are checked
    // against their own declarations.
    TSXMLElement value = element(QStringLiteral("xs:complexType"),
                                 {{QStringLiteral("name"), QStringLiteral("TSXMLValueType")}, {QStringLiteral("mixed"), QStringLiteral("true")}});
    // With the type's mixed content, this lets a value element hold text and any number of
    // children, none included. Lax processing checks a child against its declaration where one
    // exists and lets it pass otherwise.
    TSXMLElement sequence(QStringLiteral("xs:sequence"));
    sequence.addChild(element(QStringLiteral("xs:any"), {{QStringLiteral("minOccurs"), QStringLiteral("0")},
                                                         {QStringLiteral("maxOccurs"), QStringLiteral("unbounded")},
                                                         {QStringLiteral("processContents"), QStringLiteral("lax")}}));
    value.addChild(sequence);
    // XML Schema wants attribute wildcards after the content model, so this follows the sequence.
    value.addChild(element(QStringLiteral("xs:anyAttribute"), {{QStringLiteral("processContents"), QStringLiteral("lax")}}));
    schema.addChild(value);
    // A set's iteration order can differ from run to run; the sort below makes the output the same
    // each time.
    QStringList values = QStringList(references.begin(), references.end());
    // These names are declared even if no class refers to them.
    for (const char* always : {"array", "dictionary", "NSString", "NSNumber", "NSColor", "NSData", "NSDate", "NSURL",
                               "NSIndexSet", "NSValue", "shadow"})
        values.append(QString::fromLatin1(always));
    // A fixed name may also have been referred to: "array" from both sources would be there twice,
    // and a schema may not declare the same global element twice.
    values.removeDuplicates();
    values.sort();
    // Leaves out names that already have a class's own element, for the same reason: a second
    // global declaration would make the schema invalid.
    for (const QString& name : std::as_const(values))
        if (!defined.contains(name))
            schema.addChild(element(QStringLiteral("xs:element"),
                                    {{QStringLiteral("name"), name}, {QStringLiteral("type"), QStringLiteral("TSXMLValueType")}}));

    // A date-time, or the empty text of a date not set.
    TSXMLElement dateOrEmpty = element(QStringLiteral("xs:simpleType"), {{QStringLiteral("name"), QStringLiteral("dateTime-or-empty")}});
    // A union accepts a value that fits any member. Empty text is no valid xs:dateTime, so a
    // second, unnamed member is nested inside to admit it.
    TSXMLElement unionOf = element(QStringLiteral("xs:union"), {{QStringLiteral("memberTypes"), QStringLiteral("xs:dateTime")}});
    TSXMLElement empty(QStringLiteral("xs:simpleType"));
    TSXMLElement restriction = element(QStringLiteral("xs:restriction"), {{QStringLiteral("base"), QStringLiteral("xs:string")}});
    // Length 0 leaves the empty string as the one value this member takes.
    restriction.addChild(element(QStringLiteral("xs:length"), {{QStringLiteral("value"), QStringLiteral("0")}}));
    empty.addChild(restriction);
    unionOf.addChild(empty);
    dateOrEmpty.addChild(unionOf);
    schema.addChild(dateOrEmpty);

    // A scheduled event's date: "year:month:day:hour:minute:second", or empty.
    TSXMLElement components = element(QStringLiteral("xs:simpleType"), {{QStringLiteral("name"), QStringLiteral("dateComponents-or-empty")}});
    TSXMLElement pattern = element(QStringLiteral("xs:restriction"), {{QStringLiteral("base"), QStringLiteral("xs:string")}});
    // A schema pattern has to match the whole value, so it needs no anchors. "7:1:5:9:30:0" fits
    // as one number and five ":number" groups, "7:1:5" does not, and the closing "?" admits empty
    // text. Only the first number may be negative. Ranges are not checked, so a month of 99
    // passes.
    pattern.addChild(element(QStringLiteral("xs:pattern"), {{QStringLiteral("value"), QStringLiteral("(-?[0-9]+(:[0-9]+){5})?")}}));
    components.addChild(pattern);
    schema.addChild(components);

    // Wrapped in a document last, once the root has all its children, so that the output gets its
    // encoding declaration.
    TSXMLDocument document(schema);
    document.setCharacterEncoding(QStringLiteral("UTF-8"));
    return document.xmlDataWithOptions(TSXMLNodeOptions(TSXMLNodePrettyPrint | TSXMLNodeCompactEmptyElement));
}
