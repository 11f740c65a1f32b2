/*
 * Reads and edits a libxml2 element in place, through a handle whose raw() leads to the node.
 * Methods resolve that node first and, on a null handle, change nothing and return a null, empty
 * or false result. Lookups walk libxml2's linked lists and wrap what they find, while changes go
 * mostly through linkChild, linkAttribute and removeFromParent. Replacing a child links the new
 * node before removing the old one, so a refused node leaves the old child in place. Attribute
 * lookup alone keeps state between calls: a per-thread hint of where the last hit was.
 */
#include "TSXMLElement.h"

#include "TSXMLPrivate.h"

using namespace TSXMLPrivate;

namespace {

// The node type is tested before the cast node is handed out, so a handle on another kind of node
// is treated like a null one.
xmlNodePtr elementOf(void* raw)
{
    auto* node = static_cast<xmlNodePtr>(raw);
    return node && node->type == XML_ELEMENT_NODE ? node : nullptr;
}

// Readers ask for an element's attributes mostly in their written order, so
// the search starts after the one found last (kept by position: the element
// may change or go in between), and wraps around. Names within an element
// are unique, so where it starts does not change what it finds.
thread_local const void* t_lastElement = nullptr;
thread_local int t_lastIndex = -1;

// Finds an attribute by its name as written, prefix included, in up to two passes: from the
// starting position to the end, then from the first attribute up to that start. With three
// attributes and a last hit at index 0, the order tried is 1, 2, 0.
xmlAttrPtr findAttribute(xmlNodePtr element, const QString& name)
{
    xmlAttrPtr start = element->properties;
    int index = 0;
    // The address is compared, never followed, so a hint about an element since freed, or about
    // another one now at that address, changes only where the search begins.
    if (t_lastElement == element) {
        for (int i = 0; start && i <= t_lastIndex; ++i) {
            start = start->next;
            ++index;
        }
        // Reached when the last hit was the final attribute, or when attributes have gone since.
        // The search then begins at the front and the second pass has nothing left to visit.
        if (!start) {
            start = element->properties;
            index = 0;
        }
    }
    // Only an ASCII first character can be compared early: from 0x80 up, a UTF-16 unit is not the
    // first byte of the UTF-8 form, so such names go straight to hasQualifiedName.
    const char16_t first = name.isEmpty() ? 0 : name.front().unicode();
    const auto matches = [&](xmlAttrPtr a) {
        // A name that differs in its first byte cannot match (for a prefixed
        // name that byte is the prefix's).
        const xmlChar* lead = a->ns && a->ns->prefix ? a->ns->prefix : a->name;
        if (first < 0x80 && lead && *lead != first)
            return false;
        return hasQualifiedName(reinterpret_cast<xmlNodePtr>(a), name);
    };
    for (xmlAttrPtr a = start; a; a = a->next, ++index) {
        if (matches(a)) {
            t_lastElement = element;
            t_lastIndex = index;
            return a;
        }
    }
    index = 0;
    for (xmlAttrPtr a = element->properties; a && a != start; a = a->next, ++index) {
        if (matches(a)) {
            t_lastElement = element;
            t_lastIndex = index;
            return a;
        }
    }
    return nullptr;
}

bool isShown(xmlNodePtr node)
{
    // Must list the same types as isShownChild behind childCount(), because insertChild checks its
    // index against that count and then looks the index up here.
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE: return true;
    default: return false;
    }
}

// Nodes that are not shown use up no index: among an element, an entity reference and a text,
// index 1 is the text. Past the end the result is null, which insertChild uses for appending.
xmlNodePtr shownChildAt(xmlNodePtr parent, int index)
{
    if (index < 0)
        return nullptr;
    for (xmlNodePtr c = parent->children; c; c = c->next) {
        if (isShown(c) && index-- == 0)
            return c;
    }
    return nullptr;
}

} // namespace

TSXMLElement::TSXMLElement(const QString& name)
{
    if (name.isEmpty())
        return;
    auto tree = TSXMLTree::newFragmentTree();
    // No content is passed, since xmlNewDocNode would interpret entity references in it. The
    // two-argument constructor sets its text through setStringValue instead, so "a&b" stays those
    // three characters.
    xmlNodePtr node = xmlNewDocNode(tree->doc, nullptr, xc(toXml(name)), nullptr);
    if (!node)
        return;
    tree->fragment = node;
    d = TSXMLNodeRef::of(node);
}

TSXMLElement::TSXMLElement(const QString& name, const QString& stringValue) : TSXMLElement(name)
{
    setStringValue(stringValue);
}

QList<TSXMLNode> TSXMLElement::attributes() const
{
    QList<TSXMLNode> result;
    if (xmlNodePtr e = elementOf(raw())) {
        // Namespace declarations do not turn up here: libxml2 keeps them in the element's nsDef
        // list, apart from properties.
        for (xmlAttrPtr a = e->properties; a; a = a->next)
            result.append(wrap(a));
    }
    return result;
}

TSXMLNode TSXMLElement::attributeForName(const QString& name) const
{
    xmlNodePtr e = elementOf(raw());
    xmlAttrPtr a = e ? findAttribute(e, name) : nullptr;
    return a ? wrap(a) : TSXMLNode();
}

QString TSXMLElement::attributeValueForName(const QString& name) const
{
    xmlNodePtr e = elementOf(raw());
    xmlAttrPtr a = e ? findAttribute(e, name) : nullptr;
    if (!a)
        return QString();
    // Three cases: no child node means an empty value, a single text node is read directly without
    // an extra allocation, and a mixed value (text beside entity references, say) is joined by
    // xmlNodeGetContent, whose result has to be freed.
    xmlNodePtr text = a->children;
    if (!text)
        return QLatin1String("");
    if (!text->next && text->type == XML_TEXT_NODE)
        return text->content ? QString::fromUtf8(reinterpret_cast<const char*>(text->content)) : QLatin1String("");
    xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
    QString result = content ? fromXml(content) : QLatin1String("");
    xmlFree(content);
    return result;
}

bool TSXMLElement::addAttribute(const TSXMLNode& attribute)
{
    xmlNodePtr e = elementOf(raw());
    // A ref with pending set is linked from the ref itself, before raw() is asked for a node.
    if (e && attribute.d && attribute.d->pending) {
        // A second owner of the ref, so that it outlives the call even if the handle's own d is
        // changed during it. The child methods below do the same.
        auto keep = attribute.d;
        return linkPendingAttribute(e, *attribute.d);
    }
    auto* a = static_cast<xmlNodePtr>(attribute.raw());
    if (!e || !a)
        return false;
    auto keep = attribute.d;
    return linkAttribute(e, a);
}

void TSXMLElement::setAttribute(const QString& name, const QString& value)
{
    xmlNodePtr e = elementOf(raw());
    if (!e || name.isEmpty())
        return;
    // An attribute that exists gets a new value and is not replaced, so its place in the order
    // stays.
    if (xmlAttrPtr a = findAttribute(e, name)) {
        const Utf8 text(value);
        setAttributeValue(a, text.data(), text.size());
        return;
    }
    addAttribute(TSXMLNode::attributeWithName(name, value));
}

void TSXMLElement::removeAttributeForName(const QString& name)
{
    xmlNodePtr e = elementOf(raw());
    if (!e)
        return;
    if (xmlAttrPtr a = findAttribute(e, name))
        removeFromParent(reinterpret_cast<xmlNodePtr>(a));
}

QString TSXMLElement::URIForPrefix(const QString& prefix) const
{
    xmlNodePtr e = elementOf(raw());
    if (!e)
        return QString();
    const QByteArray key = toXml(prefix);
    // xmlSearchNs climbs from the element through its ancestors; a null prefix asks for the
    // default namespace. For c in <r xmlns:p="u"><c/></r>, the prefix p gives "u".
    xmlNsPtr ns = xmlSearchNs(e->doc, e, prefix.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(key.constData()));
    return ns && ns->href ? QString::fromUtf8(reinterpret_cast<const char*>(ns->href)) : QString();
}

bool TSXMLElement::addNamespace(const QString& prefix, const QString& URI)
{
    xmlNodePtr e = elementOf(raw());
    if (!e || URI.isEmpty())
        return false;
    const QByteArray key = toXml(prefix), href = toXml(URI);
    // This only adds the declaration. Nodes already in the tree keep the namespace they had, even
    // when their written prefix is the same.
    return xmlNewNs(e, reinterpret_cast<const xmlChar*>(href.constData()),
                    prefix.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(key.constData())) != nullptr;
}

// An empty prefix is refused because a default namespace does not apply to attributes.
// xmlSetNsProp matches by local name and namespace, so it would overlook an attribute merely named
// "p:x" and leave two with the same written name; that is why such a one is removed first.
bool TSXMLElement::setAttributeInNamespace(const QString& prefix, const QString& localName, const QString& value)
{
    xmlNodePtr e = elementOf(raw());
    if (!e || prefix.isEmpty() || localName.isEmpty())
        return false;
    const QByteArray key = toXml(prefix);
    xmlNsPtr ns = xmlSearchNs(e->doc, e, reinterpret_cast<const xmlChar*>(key.constData()));
    if (!ns)
        return false;
    // An attribute of that qualified name without its namespace goes first.
    if (xmlAttrPtr plain = findAttribute(e, prefix + QLatin1Char(':') + localName); plain && plain->ns != ns)
        removeFromParent(reinterpret_cast<xmlNodePtr>(plain));
    const QByteArray name = toXml(localName), text = toXml(value);
    return xmlSetNsProp(e, ns, reinterpret_cast<const xmlChar*>(name.constData()),
                        reinterpret_cast<const xmlChar*>(text.constData())) != nullptr;
}

QList<TSXMLElement> TSXMLElement::childElements() const
{
    QList<TSXMLElement> result;
    if (xmlNodePtr e = elementOf(raw())) {
        for (xmlNodePtr c = e->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE)
                result.append(wrap(c).toElement());
        }
    }
    return result;
}

QList<TSXMLElement> TSXMLElement::elementsForName(const QString& name) const
{
    QList<TSXMLElement> result;
    // The name is converted to UTF-8 once, ahead of the loop, and compared with direct children
    // only, not deeper descendants.
    const QByteArray key = toXml(name);
    if (xmlNodePtr e = elementOf(raw())) {
        for (xmlNodePtr c = e->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && hasQualifiedName(c, key))
                result.append(wrap(c).toElement());
        }
    }
    return result;
}

TSXMLElement TSXMLElement::firstElementForName(const QString& name) const
{
    const QByteArray key = toXml(name);
    if (xmlNodePtr e = elementOf(raw())) {
        for (xmlNodePtr c = e->children; c; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && hasQualifiedName(c, key))
                return wrap(c).toElement();
        }
    }
    return TSXMLElement();
}

bool TSXMLElement::addChild(const TSXMLNode& child)
{
    xmlNodePtr e = elementOf(raw());
    auto* c = static_cast<xmlNodePtr>(child.raw());
    if (!e || !c)
        return false;
    auto keep = child.d;
    return linkChild(e, c, nullptr);
}

bool TSXMLElement::insertChild(const TSXMLNode& child, int index)
{
    xmlNodePtr e = elementOf(raw());
    auto* c = static_cast<xmlNodePtr>(child.raw());
    // An index equal to childCount() is allowed: shownChildAt then finds nothing, and linkChild
    // gets the same null position as from addChild.
    if (!e || !c || index < 0 || index > childCount())
        return false;
    auto keep = child.d;
    return linkChild(e, c, shownChildAt(e, index));
}

bool TSXMLElement::replaceChildAtIndex(int index, const TSXMLNode& child)
{
    xmlNodePtr e = elementOf(raw());
    auto* c = static_cast<xmlNodePtr>(child.raw());
    xmlNodePtr old = e ? shownChildAt(e, index) : nullptr;
    if (!old || !c)
        return false;
    auto keep = child.d;
    // The new node goes in front of the old one while the old one still marks the place. Removing
    // first would lose both the position and the old child if linkChild refused.
    if (!linkChild(e, c, old))
        return false;
    removeFromParent(old);
    return true;
}

void TSXMLElement::removeChildAtIndex(int index)
{
    xmlNodePtr e = elementOf(raw());
    if (xmlNodePtr old = e ? shownChildAt(e, index) : nullptr)
        removeFromParent(old);
}

bool TSXMLElement::removeChild(const TSXMLNode& child)
{
    xmlNodePtr e = elementOf(raw());
    auto* c = static_cast<xmlNodePtr>(child.raw());
    // An attribute's parent is its element too, so the parent test alone would let attributes
    // through.
    if (!e || !c || c->parent != e || c->type == XML_ATTRIBUTE_NODE)
        return false;
    auto keep = child.d;
    removeFromParent(c);
    return true;
}

bool TSXMLElement::replaceChild(const TSXMLNode& oldChild, const TSXMLNode& newChild)
{
    xmlNodePtr e = elementOf(raw());
    auto* old = static_cast<xmlNodePtr>(oldChild.raw());
    auto* c = static_cast<xmlNodePtr>(newChild.raw());
    if (!e || !old || !c || old->parent != e || old->type == XML_ATTRIBUTE_NODE)
        return false;
    auto keepOld = oldChild.d;
    auto keepNew = newChild.d;
    if (!linkChild(e, c, old))
        return false;
    removeFromParent(old);
    return true;
}

bool TSXMLElement::setChildren(const QList<TSXMLNode>& children)
{
    xmlNodePtr e = elementOf(raw());
    if (!e)
        return false;
    // The whole list is checked before anything is removed, so a null, attached, attribute or
    // document node leaves the element unchanged. Present children of this element count as
    // attached.
    for (const TSXMLNode& child : children) {
        auto* c = static_cast<xmlNodePtr>(child.raw());
        if (!c || c->parent || c->type == XML_ATTRIBUTE_NODE || c->type == XML_DOCUMENT_NODE)
            return false;
    }
    // Empties the raw list, which also takes out nodes that childCount() does not count.
    while (e->children)
        removeFromParent(e->children);
    bool ok = true;
    // addChild stands left of && so that it still runs for later nodes after a refusal. A node
    // listed twice is refused the second time: the result is false, with the first link kept.
    for (const TSXMLNode& child : children)
        ok = addChild(child) && ok;
    return ok;
}
