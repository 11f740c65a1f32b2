#pragma once

#include "TSXMLNode.h"

// An element handle. Children and attributes keep document order. A node can
// be added only when it has no parent (detach or copy it first); adding a
// node that has a parent, a document, or an element into its own subtree is
// refused and returns false.
class TSXMLElement : public TSXMLNode {
public:
    TSXMLElement() = default;
    // A new standalone element <name/>, or <name>stringValue</name>.
    explicit TSXMLElement(const QString& name);
    TSXMLElement(const QString& name, const QString& stringValue);

    // Attributes in document order.
    QList<TSXMLNode> attributes() const;
    TSXMLNode attributeForName(const QString& name) const;
    // The named attribute's text: a null string when there is no such
    // attribute, an empty one for an empty value.
    QString attributeValueForName(const QString& name) const;
    // Adds a standalone attribute node; one of the same name is replaced in
    // its place.
    bool addAttribute(const TSXMLNode& attribute);
    // Sets the value of the named attribute, adding it at the end if absent.
    void setAttribute(const QString& name, const QString& value);
    void removeAttributeForName(const QString& name);
    // Namespaces: the URI bound to prefix here or on an ancestor (empty when
    // none), and a new declaration of prefix on this element (false when the
    // element declares that prefix already).
    QString URIForPrefix(const QString& prefix) const;
    bool addNamespace(const QString& prefix, const QString& URI);
    // Sets the attribute localName in the namespace bound to prefix,
    // replacing one of the same name; false when prefix is bound to nothing.
    bool setAttributeInNamespace(const QString& prefix, const QString& localName, const QString& value);

    // Child elements (all, or those of a name), in document order.
    QList<TSXMLElement> childElements() const;
    QList<TSXMLElement> elementsForName(const QString& name) const;
    TSXMLElement firstElementForName(const QString& name) const;

    bool addChild(const TSXMLNode& child);
    bool insertChild(const TSXMLNode& child, int index);
    bool replaceChildAtIndex(int index, const TSXMLNode& child);
    void removeChildAtIndex(int index);
    bool removeChild(const TSXMLNode& child); // false when not a child
    bool replaceChild(const TSXMLNode& oldChild, const TSXMLNode& newChild);
    bool setChildren(const QList<TSXMLNode>& children);

private:
    using TSXMLNode::TSXMLNode;
    friend class TSXMLNode;
    friend class TSXMLDocument;
};
