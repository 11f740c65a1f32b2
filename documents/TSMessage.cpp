/*
 * Stores one message, announces its changes to key-value observers and converts it to and from
 * XML. The setters and the indexed component edits bracket each store with a will-change and a
 * did-change call. Identifier, title and template path are read and stored under m_lock, whereas
 * the component list is edited without it. The component removals all end in
 * removeComponentsAtIndexes. Writing and reading mirror each other: scalar fields are attributes,
 * while the template path and the components are child elements recognised by their ivarName
 * attribute.
 */
#include "TSMessage.h"

#include "TSXMLClassRegistry.h"
#include "TSXMLCollections.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"
#include "TSXMLUtilities.h"

namespace {

// Serves both as the observed key and as the ivarName in the XML, so changing this text also
// changes the stored format.
const QString componentsKey = QStringLiteral("components");

// One component's text as CDATA sections (and carriage returns, which XML
// reading would turn into line feeds inside CDATA, as text nodes).
TSXMLElement componentElement(const QString& component)
{
    // A CDATA section ends at the first "]]>", so that sequence must never sit whole inside one.
    // The component "a]]>b" splits into "a" and "b", which become the sections "a]]" and ">b";
    // joined again on reading they give the original text.
    TSXMLElement element(QStringLiteral("NSString"));
    // Splitting at carriage returns lets each one go out between the sections: "a\rb" becomes a
    // section "a", a text node holding the return, and a section "b".
    const QStringList lines = component.split(QLatin1Char('\r'));
    for (qsizetype line = 0; line < lines.size(); ++line) {
        if (line > 0)
            element.addChild(TSXMLNode::textWithStringValue(QStringLiteral("\r")));
        const QStringList parts = lines[line].split(QStringLiteral("]]>"));
        for (qsizetype part = 0; part < parts.size(); ++part) {
            QString text = parts[part];
            if (part > 0)
                text.prepend(QLatin1Char('>'));
            if (part + 1 < parts.size())
                text.append(QStringLiteral("]]"));
            // Empty pieces are left out, such as those on either side of a lone carriage return. A
            // wholly empty component is the exception: it still gets one empty section.
            if (!text.isEmpty() || (lines.size() == 1 && parts.size() == 1))
                element.addChild(TSXMLNode::cdataWithStringValue(text));
        }
    }
    return element;
}

} // namespace

// A new message has its own identifier from the start; reading XML later replaces it through
// setUuid.
TSMessage::TSMessage() : m_uuid(TSUUIDString()) {}

TSMessage::~TSMessage() = default;

void TSMessage::registerKeys(TSKeyRegistrar<TSMessage>& keys)
{
    using M = TSMessage;
    // These names are the ones the setters announce, so a key renamed here has to be renamed in
    // its setter too.
    keys.key(QStringLiteral("visibleToNetwork"), &M::isVisibleToNetwork, &M::setVisibleToNetwork)
        .key(QStringLiteral("uuid"), &M::uuid, &M::setUuid)
        .key(QStringLiteral("title"), &M::title, &M::setTitle)
        .key(QStringLiteral("timeToRemove"), &M::timeToRemove, &M::setTimeToRemove)
        .key(QStringLiteral("templatePath"), &M::templatePath, &M::setTemplatePath)
        .key(componentsKey, &M::components, &M::setComponents);
}

QString TSMessage::uuid() const
{
    // The copy returned is made while the lock is held, so a setter on another thread cannot
    // change the string halfway through.
    std::lock_guard lock(m_lock);
    return m_uuid;
}

void TSMessage::setUuid(const QString& uuid)
{
    // Both notifications run outside the lock. std::mutex is not recursive, so an observer that
    // calls uuid() in response would deadlock if the lock were still held. The title and template
    // path setters keep the same order.
    willChangeValueForKey(QStringLiteral("uuid"));
    {
        std::lock_guard lock(m_lock);
        m_uuid = uuid;
    }
    didChangeValueForKey(QStringLiteral("uuid"));
}

QString TSMessage::title() const
{
    std::lock_guard lock(m_lock);
    return m_title;
}

void TSMessage::setTitle(const QString& title)
{
    willChangeValueForKey(QStringLiteral("title"));
    {
        std::lock_guard lock(m_lock);
        m_title = title;
    }
    didChangeValueForKey(QStringLiteral("title"));
}

std::shared_ptr<TSTemplatePath> TSMessage::templatePath() const
{
    std::lock_guard lock(m_lock);
    return m_templatePath;
}

void TSMessage::setTemplatePath(const std::shared_ptr<TSTemplatePath>& path)
{
    // A null path is accepted; tsXMLElement then writes no templatePath child.
    willChangeValueForKey(QStringLiteral("templatePath"));
    {
        std::lock_guard lock(m_lock);
        m_templatePath = path;
    }
    didChangeValueForKey(QStringLiteral("templatePath"));
}

void TSMessage::setComponents(const QStringList& components)
{
    changeValueForKey(componentsKey, m_components, components);
}

void TSMessage::insertObjectInComponentsAtIndex(const QString& component, qsizetype index)
{
    // An index equal to the size is valid and appends: with three components, 0 to 3 are accepted.
    if (component.isNull() || index < 0 || index > m_components.size())
        return;
    const TSIndexSet indexes = TSIndexSet::fromRange(index, 1);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, componentsKey);
    m_components.insert(index, component);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, componentsKey);
}

void TSMessage::insertComponentsAtIndexes(const QStringList& components, const TSIndexSet& indexes)
{
    // The loop below takes one component for each index, so unequal counts are refused before
    // anything is announced or changed.
    if (components.size() != qsizetype(indexes.count()))
        return;
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, componentsKey);
    qsizetype i = 0;
    // Each index counts positions in the list as already grown by the earlier inserts: putting b
    // and c at 1 and 2 into [a, d] gives [a, b, c, d].
    for (qsizetype index : indexes)
        m_components.insert(qMin(index, m_components.size()), components[i++]);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, componentsKey);
}

void TSMessage::removeComponentsObject(const QString& component)
{
    // Matches are gathered first and removed in one go, so observers hear a single change:
    // removing a from [a, b, a] reports indexes 0 and 2. Without a match nothing is announced.
    TSIndexSet indexes;
    for (qsizetype i = 0; i < m_components.size(); ++i)
        if (m_components[i] == component)
            indexes.addIndex(i);
    if (indexes.count() > 0)
        removeComponentsAtIndexes(indexes);
}

void TSMessage::removeObjectFromComponentsAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_components.size())
        return;
    removeComponentsAtIndexes(TSIndexSet::fromRange(index, 1));
}

void TSMessage::removeComponentsAtIndexes(const TSIndexSet& indexes)
{
    // Only indexes inside the list are kept, so the notification names just the components that
    // really go, and a set with none of them causes no notification.
    TSIndexSet present;
    for (qsizetype index : indexes)
        if (index < m_components.size())
            present.addIndex(index);
    if (present.count() == 0)
        return;
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, present, componentsKey);
    QList<qsizetype> descending(present.begin(), present.end());
    // Removal runs from the highest index down so that the remaining indexes stay valid. Taking 0
    // and 2 out of [a, b, c] removes c, then a; going upwards, index 2 would already lie past the
    // end after the first removal.
    std::sort(descending.rbegin(), descending.rend());
    for (qsizetype index : descending)
        m_components.removeAt(index);
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, present, componentsKey);
}

void TSMessage::removeAllComponents()
{
    if (!m_components.isEmpty())
        removeComponentsAtIndexes(TSIndexSet::fromRange(0, m_components.size()));
}

void TSMessage::replaceObjectAtIndex(qsizetype index, const QString& component)
{
    // Unlike insertion, an index equal to the size is refused, as there is no component there to
    // replace.
    if (index < 0 || index >= m_components.size())
        return;
    const TSIndexSet indexes = TSIndexSet::fromRange(index, 1);
    willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, componentsKey);
    m_components[index] = component;
    didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, indexes, componentsKey);
}

QString TSMessage::description() const
{
    // The local pointer keeps the path alive until the text is built, even if another thread sets
    // a different one meanwhile.
    const auto path = templatePath();
    return QString::asprintf("<TSMessage: %p> title:", static_cast<const void*>(this)) + title()
        + QStringLiteral(", components:(") + m_components.join(QStringLiteral(", ")) + QStringLiteral(") template:")
        + (path ? path->description() : QStringLiteral("(null)"));
}

TSXMLElement TSMessage::tsXMLElement() const
{
    using namespace TSXMLAttributes;
    TSXMLElement element(QStringLiteral("TSMessage"));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("title"), title()));
    element.addAttribute(tsAttributeWithNameStringValue(QStringLiteral("uuid"), uuid()));
    element.addAttribute(tsAttributeWithNameIntegerValue(QStringLiteral("timeToRemove"), m_timeToRemove));
    element.addAttribute(tsAttributeWithNameBoolValue(QStringLiteral("visibleToNetwork"), m_visibleToNetwork));
    if (const auto path = templatePath()) {
        TSXMLElement child = path->tsXMLElement();
        child.addAttribute(attributeWithName(TSXMLNames::ivarName, QStringLiteral("templatePath")));
        element.addChild(child);
    }
    // The array is written even when there are no components, whereas a missing template path
    // leaves out its child.
    TSXMLElement array(QStringLiteral("array"));
    array.addAttribute(attributeWithName(TSXMLNames::ivarName, componentsKey));
    for (const QString& component : m_components)
        array.addChild(componentElement(component));
    element.addChild(array);
    return element;
}

void TSMessage::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, QStringLiteral("TSMessage"));
    // Title and identifier pass through their setters and notify observers; the time, the
    // visibility and the components are stored directly, without a notification.
    setTitle(attributeString(element, QStringLiteral("title")));
    setUuid(attributeString(element, QStringLiteral("uuid")));
    m_timeToRemove = TSXMLIntegerValue(attributeText(element, QStringLiteral("timeToRemove")));
    m_visibleToNetwork = TSXMLBoolValue(attributeText(element, QStringLiteral("visibleToNetwork")));
    // Children are told apart by ivarName, not by position. An unknown name is skipped, but a
    // child without the attribute throws, and by then the attributes above have already been
    // stored.
    for (const TSXMLElement& child : element.childElements()) {
        const QString ivarName = attributeText(child, TSXMLNames::ivarName);
        if (ivarName.isNull())
            throw TSXMLException(QStringLiteral("Missing ivarName"),
                                 QStringLiteral("Unable to init object from child node with no %1 attribute. XML: %2")
                                     .arg(TSXMLNames::ivarName, child.xmlStringWithOptions(TSXMLNodePrettyPrint)));
        if (ivarName == componentsKey) {
            QStringList components;
            // Values that are not strings are dropped; the strings keep their order.
            for (const QVariant& value : TSXMLCollections::arrayWithTSXMLNode(child))
                if (value.metaType().id() == QMetaType::QString)
                    components.append(value.toString());
            m_components = components;
        } else if (ivarName == QLatin1String("templatePath")) {
            setTemplatePath(TSTemplatePath::initWithTSXMLNode(child));
        }
    }
}

std::shared_ptr<TSMessage> TSMessage::initWithTSXMLNode(const TSXMLNode& node)
{
    // If reading throws, the half-filled message is destroyed here and the caller receives only
    // the exception.
    auto message = std::make_shared<TSMessage>();
    message->deserializeWithTSXMLNode(node);
    return message;
}

TSXMLElement TSMessage::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSMessage"));
}

TSXMLElement TSMessage::tsXMLSchemaTypeDefinition()
{
    // The attributes and child references match what tsXMLElement writes, so a field added there
    // needs an entry here for the schema to describe it.
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSMessage");
    type.childReferences = {QStringLiteral("TSTemplatePath"), QStringLiteral("array")};
    type.attributes = {{QStringLiteral("title"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("uuid"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("visibleToNetwork"), QStringLiteral("xs:boolean"), true},
                       {QStringLiteral("timeToRemove"), QStringLiteral("xs:integer"), true}};
    return type.element();
}

void TSMessage::registerXMLClass()
{
    TSXMLClassRegistry::registerModelClass<TSMessage>(QStringLiteral("TSMessage"));
}
