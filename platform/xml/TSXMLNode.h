#pragma once

#include "TSXMLError.h"

#include <QList>
#include <QString>

#include <memory>

struct TSXMLNodeRef;
class TSXMLElement;
class TSXMLDocument;

// Node kinds; the numbers are printed in reader failure messages.
enum class TSXMLNodeKind {
    Invalid = 0,
    Document = 1,
    Element = 2,
    Attribute = 3,
    Namespace = 4,
    ProcessingInstruction = 5,
    Comment = 6,
    Text = 7, // CDATA sections too (isCDATA())
    DTD = 8,
};

// Input and output options, with the platform's bit values.
using TSXMLNodeOptions = quint32;
enum : quint32 {
    TSXMLNodeOptionsNone = 0,
    TSXMLNodeExpandEmptyElement = 1u << 1, // <a></a> (the default)
    TSXMLNodeCompactEmptyElement = 1u << 2, // <a/>
    TSXMLNodePrettyPrint = 1u << 17,
    TSXMLDocumentIncludeContentTypeDeclaration = 1u << 18, // HTML only; accepted and ignored
    TSXMLNodePreserveCDATA = 1u << 24, // reading: keep CDATA sections as such
    TSXMLNodePreserveWhitespace = 1u << 25, // reading: keep whitespace-only text
};

// A handle to a node of an XML tree. Handles are cheap to copy and share the
// node (like object pointers); a default-constructed handle is null and every
// operation on it does nothing and answers empty values. A handle keeps the
// tree that holds its node alive; a node removed from its parent lives on as
// long as a handle refers to it.
//
// Trees are not thread-safe: one tree is used by one thread at a time.
class TSXMLNode {
public:
    TSXMLNode() = default;

    // Standalone nodes, not in any document.
    static TSXMLNode attributeWithName(const QString& name, const QString& stringValue);
    static TSXMLNode textWithStringValue(const QString& stringValue);
    // A CDATA section; the text must not hold "]]>" (split it first).
    static TSXMLNode cdataWithStringValue(const QString& stringValue);
    static TSXMLNode commentWithStringValue(const QString& stringValue);
    static TSXMLNode processingInstructionWithName(const QString& name, const QString& stringValue);

    bool isNull() const { return !d; }
    explicit operator bool() const { return !isNull(); }
    bool operator==(const TSXMLNode& other) const;
    bool operator!=(const TSXMLNode& other) const { return !(*this == other); }

    TSXMLNodeKind kind() const;
    bool isCDATA() const;

    // Elements and attributes: the qualified name; processing instructions:
    // the target; other kinds: empty.
    QString name() const;
    void setName(const QString& name);
    QString localName() const;
    QString prefix() const;
    QString URI() const; // namespace URI, empty when none

    // Elements: the text of all descendants in document order; documents:
    // the root element's; attributes, text, comments, processing
    // instructions: their own text.
    QString stringValue() const;
    // Elements: replaces all children by one text node (none for empty text).
    void setStringValue(const QString& value);

    // The parent: the element of an attribute, the document of a root
    // element, null for a node that is in no tree.
    TSXMLNode parent() const;
    TSXMLDocument rootDocument() const; // null for a node outside documents
    int childCount() const;
    QList<TSXMLNode> children() const;
    TSXMLNode childAtIndex(int index) const;
    // Position among the parent's children (attributes: among the element's
    // attributes); 0 without parent.
    int index() const;
    TSXMLNode previousSibling() const;
    TSXMLNode nextSibling() const;

    // Removes the node from its parent; it stays valid as a standalone node.
    void detach();
    // A deep copy outside any document.
    TSXMLNode copy() const;

    TSXMLElement toElement() const; // null when not an element
    TSXMLDocument toDocument() const; // null when not a document

    // The node as XML text (documents: with the XML declaration); options:
    // TSXMLNodePrettyPrint, TSXMLNodeCompactEmptyElement.
    QString xmlString() const { return xmlStringWithOptions(TSXMLNodeOptionsNone); }
    QString xmlStringWithOptions(TSXMLNodeOptions options) const;

    // XPath 1.0 from this node as the context node. Node sets only: another
    // result type, a bad expression or a failed evaluation give an empty
    // list and fill error.
    QList<TSXMLNode> nodesForXPath(const QString& xpath, TSXMLError* error = nullptr) const;

protected:
    explicit TSXMLNode(std::shared_ptr<TSXMLNodeRef> ref) : d(std::move(ref)) {}
    void* raw() const; // the libxml2 node, null for a null handle
    static TSXMLNode wrap(void* node);

    std::shared_ptr<TSXMLNodeRef> d;

    friend class TSXMLElement;
    friend class TSXMLDocument;
    friend class TSXMLSchema;
    friend class TSXMLStreamWriter;
    friend size_t qHash(const TSXMLNode& node, size_t seed);
};

size_t qHash(const TSXMLNode& node, size_t seed = 0);
