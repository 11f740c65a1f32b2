#pragma once

// Internal to platform/xml: how handles own libxml2 trees.
//
// Every libxml2 node belongs to exactly one xmlDoc, and every xmlDoc we hand
// out is owned by one TSXMLTree. A TSXMLTree is either a document (its tree is
// the document's) or a fragment (a scratch xmlDoc holding one parentless
// subtree: a node made on its own or removed from its parent).
//
// A handle (TSXMLNode) holds a shared TSXMLNodeRef; there is at most one ref
// per libxml2 node, found through node->_private. The ref keeps the tree of
// the node alive. When a subtree moves to another tree, the refs inside it are
// moved along, so a ref always holds the tree that owns its node. A subtree
// removed from its parent is freed at once when no ref points into it, and
// otherwise moves into a new fragment tree.

#include "TSXMLError.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include "TSXMLSchema.h"

#include <libxml/globals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlerror.h>

#include <memory>

struct TSXMLTree : std::enable_shared_from_this<TSXMLTree> {
    xmlDocPtr doc = nullptr;
    xmlNodePtr fragment = nullptr; // the parentless root of a fragment tree
    bool isDocument = false;
    // The thread's shared home of new standalone attributes: any number of
    // parentless attributes, each freed with its last ref.
    bool isAttributePool = false;
    // A new document of ours: names moved in go into its dictionary.
    bool internsNames = false;
    std::weak_ptr<struct TSXMLNodeRef> documentRef;

    TSXMLTree(xmlDocPtr d, bool document);
    ~TSXMLTree();
    TSXMLTree(const TSXMLTree&) = delete;
    TSXMLTree& operator=(const TSXMLTree&) = delete;

    static std::shared_ptr<TSXMLTree> newFragmentTree();
    static const std::shared_ptr<TSXMLTree>& attributePool();
    static std::shared_ptr<TSXMLTree> of(xmlNodePtr node);
};

struct TSXMLNodeRef : std::enable_shared_from_this<TSXMLNodeRef> {
    xmlNodePtr node;
    std::shared_ptr<TSXMLTree> tree;
    // A new standalone attribute not made yet (a TSXMLPendingAttribute):
    // node and tree are null until it is first used.
    bool pending = false;

    TSXMLNodeRef(xmlNodePtr n, std::shared_ptr<TSXMLTree> t) : node(n), tree(std::move(t)) {}
    ~TSXMLNodeRef();

    static std::shared_ptr<TSXMLNodeRef> of(xmlNodePtr node);
};

// A new attribute is mostly added to an element at once: it is then made in
// the element's own document, without a stop in the attribute pool. Any other
// first use makes it in the pool, as a standalone attribute.
struct TSXMLPendingAttribute : TSXMLNodeRef {
    QString name;
    QString value;
    TSXMLPendingAttribute(QString n, QString v) : TSXMLNodeRef(nullptr, nullptr), name(std::move(n)), value(std::move(v))
    {
        pending = true;
    }
};

struct TSXMLSchema::Private {
    xmlDocPtr document = nullptr; // kept while the compiled schema lives
    xmlSchemaPtr schema = nullptr;
    Private() = default;
    ~Private();
    Private(const Private&) = delete;
    Private& operator=(const Private&) = delete;
};

namespace TSXMLPrivate {

void ensureInitialized();
void* securityPrefs(); // the XSLT security preferences (xsltSecurityPrefsPtr)
int safeParseOptions(int options); // strips DTD loading, entity substitution, network
void xsltErrorHandler(void* collector, const char* format, ...); // for xsltSetTransformErrorFunc

TSXMLError simpleError(const QString& message, const QString& path);

QString fromXml(const xmlChar* text);
QByteArray toXml(const QString& text);
inline const xmlChar* xc(const QByteArray& bytes) { return reinterpret_cast<const xmlChar*>(bytes.constData()); }

// A string as NUL-terminated UTF-8 on the stack (the heap for long text).
class Utf8 {
public:
    explicit Utf8(const QString& text);
    const xmlChar* data() const { return reinterpret_cast<const xmlChar*>(m_bytes.constData()); }
    qsizetype size() const { return m_bytes.size() - 1; }

private:
    QVarLengthArray<char, 256> m_bytes;
};

// Whether a libxml2 name (UTF-8) is the string, without converting either.
bool sameName(const xmlChar* name, const QString& text);

// The qualified name of an element or attribute ("prefix:local").
QString qualifiedName(xmlNodePtr node);
bool hasQualifiedName(xmlNodePtr node, const QByteArray& name); // name in UTF-8
bool hasQualifiedName(xmlNodePtr node, const QString& name);

// Unlinks node from its parent; frees it when nothing refers into it, else
// moves it into a fresh fragment tree.
void removeFromParent(xmlNodePtr node);

// Links a parentless node (the root of its fragment tree) under parent before
// `before` (null: at the end). Not for attributes.
bool linkChild(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before);

// Links a parentless attribute into element, replacing one of the same name in
// its place.
bool linkAttribute(xmlNodePtr element, xmlNodePtr attribute);

// Sets an attribute's value as plain text (no entity parsing).
void setAttributeValue(xmlAttrPtr attribute, const QByteArray& value);
void setAttributeValue(xmlAttrPtr attribute, const xmlChar* value, qsizetype size);

// A new parentless attribute, made when first used (see TSXMLPendingAttribute).
std::shared_ptr<TSXMLNodeRef> newStandaloneAttribute(const QString& name, const QString& value);

// Makes a pending attribute in the thread's attribute pool; the node, null
// when it could not be made.
xmlNodePtr makePendingAttribute(TSXMLNodeRef& ref);

// Makes a pending attribute inside element, replacing one of the same name in
// its place.
bool linkPendingAttribute(xmlNodePtr element, TSXMLNodeRef& ref);

// The node of a handle's ref, made first when pending.
inline xmlNodePtr nodeOfRef(TSXMLNodeRef* ref)
{
    if (!ref)
        return nullptr;
    if (ref->pending)
        return makePendingAttribute(*ref);
    return ref->node;
}

// Clears node->_private on a tree that libxml2 copied from ours.
void clearPrivate(xmlNodePtr node);

// Collects libxml2, libxslt and schema errors raised on this thread while the
// collector lives; the first error is the main one.
class ErrorCollector {
public:
    ErrorCollector();
    ~ErrorCollector();
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    void add(int line, int column, const QString& message, bool isWarning = false, int code = 0);
    void addGeneric(const char* text); // printf-style pieces, joined until a line ends
    bool hasErrors() const { return !m_error.issues.isEmpty(); }
    // Fills error (if given) with what was collected, or with fallback when
    // nothing was.
    void fill(TSXMLError* error, const QString& fallback, const QString& path = QString());

    static ErrorCollector* current();
    static void structuredHandler(void* collector, xmlErrorPtr error);

private:
    TSXMLError m_error;
    QList<TSXMLIssue> m_warnings;
    QString m_pending;
    int m_pendingLine = 0;
    ErrorCollector* m_previous = nullptr;
    xmlStructuredErrorFunc m_previousStructured = nullptr;
    void* m_previousStructuredContext = nullptr;
};

// Parses data with the safe options: no network, no DTD loading, no entity
// substitution, default size limits, no external resource of any kind.
xmlDocPtr parse(const QByteArray& data, const QString& baseUrl, const char* encoding, bool dropWhitespace,
                bool keepCDATA, ErrorCollector& errors);

// The document as bytes with its XML declaration, in its declared encoding
// unless forceUtf8.
QByteArray serializeDocument(xmlDocPtr doc, quint32 options, bool forceUtf8);
// The same bytes, handed to write in pieces as they are made; false when
// write refused a piece (it answers -1).
bool serializeDocument(xmlDocPtr doc, quint32 options, bool forceUtf8, xmlOutputWriteCallback write, void* context);

// Pretty printing indents by four spaces; libxml2 takes the indentation from
// a per-thread setting when a save context is made.
class IndentScope {
public:
    IndentScope() : m_saved(xmlTreeIndentString) { xmlTreeIndentString = "    "; }
    ~IndentScope() { xmlTreeIndentString = m_saved; }
    IndentScope(const IndentScope&) = delete;
    IndentScope& operator=(const IndentScope&) = delete;

private:
    const char* m_saved;
};

// Turns a parsed or transformed xmlDoc into a document tree. A document
// fresh from the parser has no node->_private set and skips that walk.
std::shared_ptr<TSXMLNodeRef> adoptDocument(xmlDocPtr doc, bool freshlyParsed = false);

} // namespace TSXMLPrivate
