/*
 * Ties the node handles to libxml2's memory management and sets libxml2 and libxslt up for the
 * whole process. A document's _private points to its TSXMLTree, any other node's _private is null
 * or points to its one TSXMLNodeRef, and each ref holds its tree alive through a shared pointer.
 * Linking or removing a node therefore changes three things together: the sibling links, the doc
 * pointers and the tree of every ref in the subtree. Nodes outside a document live in fragment
 * trees or in a per-thread attribute pool. Parsing runs under an ErrorCollector, cleans the new
 * document, and adoptDocument then gives it an owner.
 */
#include "TSXMLPrivate.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lcXML, "platform.xml", QtInfoMsg)

// ---------------------------------------------------------------- trees

TSXMLTree::TSXMLTree(xmlDocPtr d, bool document) : doc(d), isDocument(document)
{
    // TSXMLTree::of finds the tree through this pointer, so a document must be wrapped in a tree
    // before a ref to any of its nodes is asked for.
    doc->_private = this;
}

namespace {

// Empty scratch documents kept for the next fragments: a serialisation
// makes and drops one for every element and attribute it builds.
thread_local bool t_scratchGone = false; // the keeper below has ended (thread exit)
struct ScratchDocuments {
    std::vector<xmlDocPtr> free;
    ~ScratchDocuments()
    {
        // The flag is a plain bool without a destructor, so a tree that ends later during thread
        // exit can still read it and free its document directly instead of pushing into a
        // destroyed vector.
        t_scratchGone = true;
        for (xmlDocPtr doc : free)
            xmlFreeDoc(doc);
    }
};
thread_local ScratchDocuments t_scratch;
// Upper bound per thread: with 64 documents waiting, the next one released is freed instead of
// kept.
constexpr size_t kScratchKept = 64;

// A scratch document is reused only if nothing of its last use is left in it. Old namespaces, IDs,
// a dictionary or a changed version or encoding would otherwise leak into the next fragment.
bool isBareScratch(xmlDocPtr doc)
{
    return !doc->children && !doc->intSubset && !doc->extSubset && !doc->oldNs && !doc->ids && !doc->refs
           && !doc->dict && !doc->URL && !doc->encoding && doc->version && xmlStrEqual(doc->version, BAD_CAST "1.0");
}

} // namespace

TSXMLTree::~TSXMLTree()
{
    if (isAttributePool) {
        xmlFreeDoc(doc); // its attributes went with their refs
        return;
    }
    // A fragment's root node is not among doc's children, so xmlFreeDoc would not reach it. It
    // goes first, while the document it refers to still exists.
    if (fragment && !fragment->parent)
        xmlFreeNode(fragment);
    if (!isDocument && !t_scratchGone && t_scratch.free.size() < kScratchKept && isBareScratch(doc)) {
        // The tree is ending, so the kept document must not point back to it; the constructor of
        // the next tree sets the pointer again.
        doc->_private = nullptr;
        t_scratch.free.push_back(doc);
        return;
    }
    xmlFreeDoc(doc);
}

std::shared_ptr<TSXMLTree> TSXMLTree::newFragmentTree()
{
    TSXMLPrivate::ensureInitialized();
    xmlDocPtr doc = nullptr;
    if (!t_scratchGone && !t_scratch.free.empty()) {
        doc = t_scratch.free.back();
        t_scratch.free.pop_back();
    } else {
        doc = xmlNewDoc(BAD_CAST "1.0");
    }
    return std::make_shared<TSXMLTree>(doc, false);
}

namespace {
thread_local std::shared_ptr<TSXMLTree> t_attributePool;
}

// One pool per thread, made on first use, for attributes that have no element. It owns no
// attribute: the ref's destructor frees each one that is still parentless. Refs also share
// ownership of the pool tree, so it can outlast the thread's own pointer.
const std::shared_ptr<TSXMLTree>& TSXMLTree::attributePool()
{
    if (!t_attributePool) {
        TSXMLPrivate::ensureInitialized();
        t_attributePool = std::make_shared<TSXMLTree>(xmlNewDoc(BAD_CAST "1.0"), false);
        t_attributePool->isAttributePool = true;
    }
    return t_attributePool;
}

// The node's document must already belong to a live, shared TSXMLTree; neither a missing document
// nor an empty _private is checked here.
std::shared_ptr<TSXMLTree> TSXMLTree::of(xmlNodePtr node)
{
    return static_cast<TSXMLTree*>(node->doc->_private)->shared_from_this();
}

static bool isDocumentNode(xmlNodePtr node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

// This body runs before the tree member is released, so the node still exists even when this is
// the tree's last owner. Document nodes are left alone because their _private holds the tree, not
// a ref. A node that is still null belongs to an attribute that was never built.
TSXMLNodeRef::~TSXMLNodeRef()
{
    if (!node || isDocumentNode(node))
        return;
    node->_private = nullptr;
    // Nothing else owns a parentless pool attribute, so it ends with its ref. Nodes of other trees
    // are freed by their tree.
    if (tree->isAttributePool && !node->parent)
        xmlFreeProp(reinterpret_cast<xmlAttrPtr>(node));
}

// Gives the one ref of a node, making it if needed, so that two handles to the same node share a
// ref. The node keeps a raw pointer that does not own the ref, and the ref's destructor clears it.
// For documents, whose _private is taken by the tree, a weak pointer in the tree plays that part.
std::shared_ptr<TSXMLNodeRef> TSXMLNodeRef::of(xmlNodePtr node)
{
    if (!node)
        return nullptr;
    if (isDocumentNode(node)) {
        auto tree = TSXMLTree::of(node);
        if (!tree->isDocument)
            return nullptr; // the scratch document of a fragment is never shown
        if (auto ref = tree->documentRef.lock())
            return ref;
        auto ref = std::make_shared<TSXMLNodeRef>(node, tree);
        tree->documentRef = ref;
        return ref;
    }
    if (node->_private)
        return static_cast<TSXMLNodeRef*>(node->_private)->shared_from_this();
    auto ref = std::make_shared<TSXMLNodeRef>(node, TSXMLTree::of(node));
    node->_private = ref.get();
    return ref;
}

namespace TSXMLPrivate {

// ---------------------------------------------------------------- set-up

namespace {

// A counter for this thread: while it is above zero, entityLoader refuses every resource. parse
// raises it around the read.
thread_local int t_denyExternal = 0;
thread_local ErrorCollector* t_collector = nullptr;

xmlExternalEntityLoader s_defaultEntityLoader = nullptr;
xsltDocLoaderFunc s_defaultDocLoader = nullptr;
xsltSecurityPrefsPtr s_securityPrefs = nullptr;

constexpr int kUnsafeParseOptions = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID
                                    | XML_PARSE_HUGE | XML_PARSE_XINCLUDE;

// For example, "http:" has a scheme of four characters and gives true, while "file:" gives false.
// "C:/a.xsd" has one letter before the colon and counts as a drive, and "types/a.xsd" stops at the
// slash, so both give false.
bool isNonFileUrl(const char* url)
{
    // "scheme:" with a scheme of two or more letters; "file:" is local.
    const char* p = url;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' || *p == '-'
           || *p == '.')
        ++p;
    if (*p != ':' || p - url < 2)
        return false;
    return qstrnicmp(url, "file:", 5) != 0;
}

// Every external resource libxml2 or libxslt wants goes through here: none
// while a document is parsed, local files only otherwise (stylesheet imports,
// schema includes), never the network.
xmlParserInputPtr entityLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    if (t_denyExternal > 0 || !url || isNonFileUrl(url)) {
        const QString what = QString::fromUtf8(url ? url : (id ? id : "(unnamed)"));
        // Added as a warning, so a refusal alone does not make the operation fail;
        // ErrorCollector::fill shows it only when there is no real error.
        if (t_collector)
            t_collector->add(0, 0, QStringLiteral("Refused to load the external resource %1").arg(what), true);
        qCDebug(lcXML) << "refused external resource" << what;
        return nullptr;
    }
    return xmlNoNetExternalEntityLoader(url, id, context);
}

// libxslt loads stylesheets and document() sources through this. Its default options substitute
// entities and load DTDs; those bits are cleared here and network access is turned off before the
// saved loader runs.
xmlDocPtr docLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* context, xsltLoadType type)
{
    options = (options & ~kUnsafeParseOptions) | XML_PARSE_NONET;
    return s_defaultDocLoader(uri, dict, options, context, type);
}

void genericHandler(void* context, const char* format, ...)
{
    // Longer messages are cut to 2047 bytes plus the terminating zero.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    auto* collector = context ? static_cast<ErrorCollector*>(context) : ErrorCollector::current();
    if (collector)
        collector->addGeneric(buffer);
    else
        qCWarning(lcXML).noquote() << QString::fromUtf8(buffer).trimmed();
}

} // namespace

// Runs the set-up once per process, whichever thread comes first; later calls cost only the flag
// check. The loaders and security preferences are global to libxml2 and libxslt, so they also
// apply to other users of these libraries in the process.
void ensureInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        exsltRegisterAll();
        s_defaultEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(entityLoader);
        // Saved before docLoader is installed, because docLoader forwards to it.
        s_defaultDocLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(docLoader);
        s_securityPrefs = xsltNewSecurityPrefs();
        // Stylesheets may not write files, create directories or use the network. Reading local
        // files is not restricted here, so imports still work.
        xsltSetSecurityPrefs(s_securityPrefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(s_securityPrefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(s_securityPrefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(s_securityPrefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(s_securityPrefs);
        xsltSetGenericErrorFunc(nullptr, genericHandler);
    });
}

void* securityPrefs()
{
    ensureInitialized();
    return s_securityPrefs;
}

// Masks out the options that expand entities, load DTDs, lift the size limits or process XInclude,
// and adds NONET. Other bits pass: NOENT | NOCDATA becomes NOCDATA | NONET.
int safeParseOptions(int options)
{
    return (options & ~kUnsafeParseOptions) | XML_PARSE_NONET;
}

// Unlike genericHandler it has no fallback: with a null context the message is dropped.
void xsltErrorHandler(void* context, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (auto* collector = static_cast<ErrorCollector*>(context))
        collector->addGeneric(buffer);
}

// ---------------------------------------------------------------- strings

TSXMLError simpleError(const QString& message, const QString& path)
{
    TSXMLError error;
    error.message = message;
    error.path = path;
    return error;
}

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QByteArray toXml(const QString& text)
{
    return text.toUtf8();
}

// Converts in one pass as long as the text is ASCII, where each UTF-16 unit becomes one byte. The
// first other character abandons that pass and converts the whole text again. The buffer always
// ends with a zero byte, which is all it holds for an empty text.
Utf8::Utf8(const QString& text)
{
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    m_bytes.resize(size + 1);
    char* out = m_bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80) {
            const QByteArray bytes = text.toUtf8();
            m_bytes.resize(bytes.size() + 1);
            // Copies one byte more than the size, since a QByteArray's data is followed by a zero.
            std::memcpy(m_bytes.data(), bytes.constData(), size_t(bytes.size()) + 1);
            return;
        }
        out[i] = char(c);
    }
    out[size] = '\0';
}

// Compares without allocating while text is ASCII; the first other character hands the whole
// comparison to UTF-8. name must not be null.
bool sameName(const xmlChar* name, const QString& text)
{
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80)
            return xmlStrEqual(name, Utf8(text).data());
        // This also stops at the end of a shorter name: for "ab" against "abc", the zero at index
        // 2 differs from 'c', so nothing behind it is read.
        if (name[i] != c)
            return false;
        if (c == 0)
            return true; // compared as C strings
    }
    // Refuses a longer name: "abc" against "ab" matches both characters but has 'c' at index 2.
    return name[size] == 0;
}

QString qualifiedName(xmlNodePtr node)
{
    if (!node->name)
        return QString();
    xmlNsPtr ns = nullptr;
    if (node->type == XML_ELEMENT_NODE)
        ns = node->ns;
    else if (node->type == XML_ATTRIBUTE_NODE)
        ns = reinterpret_cast<xmlAttrPtr>(node)->ns;
    const QString local = fromXml(node->name);
    // A default namespace has no prefix, so its elements answer their local name alone.
    if (ns && ns->prefix)
        return fromXml(ns->prefix) + QLatin1Char(':') + local;
    return local;
}

bool hasQualifiedName(xmlNodePtr node, const QByteArray& name)
{
    if (!node->name)
        return false;
    xmlNsPtr ns = nullptr;
    if (node->type == XML_ELEMENT_NODE)
        ns = node->ns;
    else if (node->type == XML_ATTRIBUTE_NODE)
        ns = reinterpret_cast<xmlAttrPtr>(node)->ns;
    if (!ns || !ns->prefix)
        return xmlStrEqual(node->name, xc(name));
    // Compares prefix, colon and local name piece by piece, so no joined string is built.
    return xmlStrQEqual(ns->prefix, node->name, xc(name));
}

bool hasQualifiedName(xmlNodePtr node, const QString& name)
{
    if (!node->name)
        return false;
    xmlNsPtr ns = nullptr;
    if (node->type == XML_ELEMENT_NODE)
        ns = node->ns;
    else if (node->type == XML_ATTRIBUTE_NODE)
        ns = reinterpret_cast<xmlAttrPtr>(node)->ns;
    if (!ns || !ns->prefix)
        return sameName(node->name, name);
    return xmlStrQEqual(ns->prefix, node->name, Utf8(name).data());
}

// ---------------------------------------------------------------- tree surgery

namespace {

// Calls f on node, its attributes and descendants (not on attribute values),
// walking the tree's own links (f must not change them).
template <typename F>
void forEachInSubtree(xmlNodePtr root, F f)
{
    xmlNodePtr n = root;
    while (n) {
        f(n);
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                f(reinterpret_cast<xmlNodePtr>(a));
        }
        // Entity references are not entered: their children belong to the entity declaration, not
        // to this subtree.
        if ((n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE)
            && n->children) {
            n = n->children;
            continue;
        }
        // Climbs from the last child of a level until an ancestor has a next sibling. It halts at
        // root even if root has siblings, so the walk never leaves the subtree.
        while (n != root && !n->next)
            n = n->parent;
        if (n == root)
            break;
        n = n->next;
    }
}

// Tells whether any handle refers into the subtree. removeFromParent uses this to choose between
// freeing the nodes and giving them a tree of their own.
bool hasRefs(xmlNodePtr root)
{
    bool found = false;
    forEachInSubtree(root, [&](xmlNodePtr n) {
        if (n->_private && !isDocumentNode(n))
            found = true;
    });
    return found;
}

// True when the subtree of a scratch document can move to another document
// by its document pointers alone: a scratch document has no dictionary (its
// nodes own their strings), and nothing in the subtree uses or declares a
// namespace or is an ID.
bool movesPlainly(xmlNodePtr root)
{
    if (!root->doc || root->doc->dict)
        return false;
    bool plain = true;
    forEachInSubtree(root, [&](xmlNodePtr n) {
        if (n->type == XML_ELEMENT_NODE) {
            if (n->ns || n->nsDef)
                plain = false;
        } else if (n->type == XML_ATTRIBUTE_NODE) {
            const auto* a = reinterpret_cast<xmlAttrPtr>(n);
            if (a->ns || a->atype == XML_ATTRIBUTE_ID)
                plain = false;
        } else if (n->type != XML_TEXT_NODE && n->type != XML_CDATA_SECTION_NODE && n->type != XML_COMMENT_NODE
                   && n->type != XML_PI_NODE) {
            // Any other kind, such as an entity reference, takes the slower way through
            // xmlDOMWrapAdoptNode.
            plain = false;
        }
    });
    return plain;
}

// Moves such a subtree into doc, its refs to tree, in one walk. A document
// with a dictionary takes the element and attribute names into it.
void movePlainly(xmlNodePtr root, xmlDocPtr doc, const std::shared_ptr<TSXMLTree>& tree)
{
    xmlDictPtr dict = tree->internsNames ? doc->dict : nullptr;
    forEachInSubtree(root, [&](xmlNodePtr n) {
        n->doc = doc;
        if (dict && n->name && (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE)) {
            if (const xmlChar* interned = xmlDictLookup(dict, n->name, -1); interned && interned != n->name) {
                // The old name was allocated for this node alone, as the source document has no
                // dictionary. Only elements and attributes are treated so, because text and
                // comment nodes point to constant names inside libxml2 that must not be freed.
                xmlFree(const_cast<xmlChar*>(n->name));
                n->name = interned;
            }
        }
        // forEachInSubtree does not visit attribute values, so their text nodes get the new
        // document here.
        if (n->type == XML_ATTRIBUTE_NODE)
            for (xmlNodePtr v = n->children; v; v = v->next)
                v->doc = doc;
        if (n->_private)
            static_cast<TSXMLNodeRef*>(n->_private)->tree = tree;
    });
}

void retarget(xmlNodePtr root, const std::shared_ptr<TSXMLTree>& tree)
{
    forEachInSubtree(root, [&](xmlNodePtr n) {
        if (n->_private && !isDocumentNode(n))
            static_cast<TSXMLNodeRef*>(n->_private)->tree = tree;
    });
}

// Namespaces that node's subtree uses but an ancestor declares are declared
// on node itself, under their own prefixes, so that the subtree stands alone.
void declareOuterNamespaces(xmlNodePtr root)
{
    if (root->type != XML_ELEMENT_NODE)
        return;
    std::vector<xmlNsPtr> inner;
    forEachInSubtree(root, [&](xmlNodePtr n) {
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlNsPtr ns = n->nsDef; ns; ns = ns->next)
                inner.push_back(ns);
        }
    });
    auto declared = [&](xmlNsPtr ns) { return std::find(inner.begin(), inner.end(), ns) != inner.end(); };
    auto localFor = [&](xmlNsPtr ns) -> xmlNsPtr {
        for (xmlNsPtr d = root->nsDef; d; d = d->next) {
            // A prefix can be declared only once on an element. If root already binds it to
            // another URI, the result is null and the slot stays as it is, for the adoption in
            // moveToFragment to resolve. If the URI is the same, the declaration is reused, so ten
            // elements using one outer namespace add one declaration.
            if (xmlStrEqual(d->prefix, ns->prefix))
                return xmlStrEqual(d->href, ns->href) ? d : nullptr;
        }
        xmlNsPtr made = xmlNewNs(root, ns->href, ns->prefix); // null for the xml prefix
        if (made)
            inner.push_back(made);
        return made;
    };
    forEachInSubtree(root, [&](xmlNodePtr n) {
        xmlNsPtr* slot = nullptr;
        if (n->type == XML_ELEMENT_NODE)
            slot = &n->ns;
        else if (n->type == XML_ATTRIBUTE_NODE)
            slot = &reinterpret_cast<xmlAttrPtr>(n)->ns;
        if (!slot || !*slot || declared(*slot))
            return;
        if (xmlNsPtr local = localFor(*slot))
            *slot = local;
    });
}

// Gives an already unlinked node a fragment tree of its own. After return only the refs in the
// subtree hold that tree, so there must be at least one; otherwise the tree would end here and
// free the node.
void moveToFragment(xmlNodePtr node)
{
    auto keepSource = TSXMLTree::of(node); // alive until the refs have moved
    auto fragment = TSXMLTree::newFragmentTree();
    // Adoption also sorts out names held in the source dictionary and namespaces declared outside
    // the subtree, which changing the doc pointers alone would not do.
    if (xmlDOMWrapAdoptNode(nullptr, node->doc, node, fragment->doc, nullptr, 0) != 0) {
        qCWarning(lcXML) << "could not move a removed node into its own tree";
        xmlSetTreeDoc(node, fragment->doc);
    }
    if (node->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(fragment->doc, node);
    fragment->fragment = node;
    retarget(node, fragment);
}

} // namespace

// Where an attribute goes: before `before`, else after `last` (null: at the
// end, found by a walk).
struct AttributePlace {
    xmlAttrPtr before = nullptr;
    xmlAttrPtr last = nullptr;
};
// Removes element's attribute of added's name, if any, and tells its place.
AttributePlace removeSameNamed(xmlNodePtr element, xmlAttrPtr added);
// Links a parentless attribute of element's document into element at place.
void insertAttribute(xmlNodePtr element, xmlAttrPtr attr, AttributePlace place);

// Without refs the subtree is freed at once, so the caller must not use node afterwards. With refs
// it lives on in a fragment tree.
void removeFromParent(xmlNodePtr node)
{
    if (!node->parent)
        return;
    if (!hasRefs(node)) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
        return;
    }
    declareOuterNamespaces(node); // while the ancestors are still there
    xmlUnlinkNode(node);
    moveToFragment(node);
}

// Moves the root of a fragment tree under parent, in front of before or at the end when before is
// null; before must be a child of parent. Anything else, such as a node that still has a parent,
// gives false and leaves the tree unchanged.
bool linkChild(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr before)
{
    if (node->parent || node->type == XML_ATTRIBUTE_NODE || isDocumentNode(node))
        return false;
    auto source = TSXMLTree::of(node);
    auto target = TSXMLTree::of(parent);
    if (source == target || source->fragment != node)
        return false; // the parent is inside the node's own subtree
    const bool toDocument = isDocumentNode(parent);
    const bool plain = movesPlainly(node);
    if (!plain && xmlDOMWrapAdoptNode(nullptr, node->doc, node, parent->doc, toDocument ? nullptr : parent, 0) != 0)
        return false;
    if (plain)
        movePlainly(node, parent->doc, target);
    // The source tree gives the node up before it is released on return, so its destructor does
    // not treat the node as its own.
    source->fragment = nullptr;
    node->parent = parent;
    // Linked by hand because xmlAddChild merges a text node into a neighbouring one and frees it,
    // which would leave the ref pointing at freed memory. Putting X before B in A, B sets A's next
    // and B's prev to X; parent->last changes only when appending.
    if (before) {
        node->next = before;
        node->prev = before->prev;
        if (before->prev)
            before->prev->next = node;
        else
            parent->children = node;
        before->prev = node;
    } else {
        node->next = nullptr;
        node->prev = parent->last;
        if (parent->last)
            parent->last->next = node;
        else
            parent->children = node;
        parent->last = node;
    }
    if (!plain) {
        // A document cannot carry namespace declarations, so a root element gets the ones it needs
        // on itself.
        if (toDocument && node->type == XML_ELEMENT_NODE)
            xmlReconciliateNs(parent->doc, node);
        retarget(node, target);
    }
    return true;
}

bool linkAttribute(xmlNodePtr element, xmlNodePtr attribute)
{
    if (attribute->parent || attribute->type != XML_ATTRIBUTE_NODE || element->type != XML_ELEMENT_NODE)
        return false;
    auto* sourceTree = static_cast<TSXMLTree*>(attribute->doc->_private);
    // A fragment tree lives on only through the attribute's ref, which moves
    // to the target below; the pool lives on by itself.
    std::shared_ptr<TSXMLTree> source = sourceTree->isAttributePool ? nullptr : sourceTree->shared_from_this();
    auto target = TSXMLTree::of(element);
    if (sourceTree == target.get() || (!sourceTree->isAttributePool && sourceTree->fragment != attribute))
        return false;
    AttributePlace place = removeSameNamed(element, reinterpret_cast<xmlAttrPtr>(attribute));
    const bool plain = movesPlainly(attribute);
    if (!plain && xmlDOMWrapAdoptNode(nullptr, attribute->doc, attribute, element->doc, element, 0) != 0)
        return false;
    if (plain)
        movePlainly(attribute, element->doc, target);
    if (source)
        source->fragment = nullptr;
    insertAttribute(element, reinterpret_cast<xmlAttrPtr>(attribute), place);
    if (!plain)
        retarget(attribute, target);
    return true;
}

// Names match when local name and prefix are equal; the namespace URI is not compared. Comparing
// pointers first is a shortcut for names from the same dictionary, and the first letter rules out
// most others.
AttributePlace removeSameNamed(xmlNodePtr element, xmlAttrPtr added)
{
    const xmlChar* prefix = added->ns ? added->ns->prefix : nullptr;
    AttributePlace place;
    const xmlChar* name = added->name;
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        const bool named = a->name == name || (a->name && name && a->name[0] == name[0] && xmlStrEqual(a->name, name));
        const xmlChar* aPrefix = a->ns ? a->ns->prefix : nullptr;
        if (named && xmlStrEqual(aPrefix, prefix)) {
            // The next attribute is noted before the removal, which may free a. Replacing b in a,
            // b, c gives before = c, so the new one takes b's position. If c is replaced, both
            // pointers are null and insertAttribute walks to the end.
            place.before = a->next;
            place.last = nullptr;
            removeFromParent(reinterpret_cast<xmlNodePtr>(a));
            break;
        }
        place.last = a;
    }
    return place;
}

void insertAttribute(xmlNodePtr element, xmlAttrPtr attr, AttributePlace place)
{
    xmlAttrPtr before = place.before;
    xmlAttrPtr last = place.last;
    attr->parent = element;
    if (before) {
        attr->next = before;
        attr->prev = before->prev;
        if (before->prev)
            before->prev->next = attr;
        else
            element->properties = attr;
        before->prev = attr;
    } else {
        attr->next = nullptr;
        if (!last) {
            last = element->properties;
            while (last && last->next)
                last = last->next;
        }
        attr->prev = last;
        if (last)
            last->next = attr;
        else
            element->properties = attr;
    }
}

void setAttributeValue(xmlAttrPtr attribute, const QByteArray& value)
{
    setAttributeValue(attribute, xc(value), value.size());
}

// Replaces the value by a single text node, or by none for size 0. value must be followed by a
// zero byte, since the ID table reads it as a C string.
void setAttributeValue(xmlAttrPtr attribute, const xmlChar* value, qsizetype size)
{
    // Document IDs are looked up by value, so the old entry goes before the value changes and a
    // new one is added at the end.
    const bool isId = attribute->atype == XML_ATTRIBUTE_ID && attribute->doc;
    if (isId)
        xmlRemoveID(attribute->doc, attribute);
    if (attribute->children)
        xmlFreeNodeList(attribute->children);
    attribute->children = attribute->last = nullptr;
    if (size > 0) {
        // The value ends at an embedded zero byte, as libxml2 strings cannot hold one.
        const qsizetype length = qsizetype(qstrnlen(reinterpret_cast<const char*>(value), size_t(size)));
        xmlNodePtr text;
        // On a 64-bit platform the limit is 16: up to 15 bytes and their zero fit into two
        // pointer-sized fields starting at properties, which a text node does not use. A value of
        // 16 bytes gets its own allocation.
        if (length < qsizetype(2 * sizeof(void*))) {
            // Short text lives inside the node, the way libxml2's parser
            // keeps it when asked to be compact; libxml2 never frees it.
            text = xmlNewDocText(attribute->doc, nullptr);
            auto* inside = reinterpret_cast<xmlChar*>(&text->properties);
            std::memcpy(inside, value, size_t(length));
            inside[length] = 0;
            text->content = inside;
        } else {
            text = xmlNewDocTextLen(attribute->doc, value, int(length));
        }
        text->parent = reinterpret_cast<xmlNodePtr>(attribute);
        attribute->children = attribute->last = text;
    }
    if (isId)
        xmlAddID(nullptr, attribute->doc, value, attribute);
}

// Keeps just the two strings; no libxml2 node exists yet. linkPendingAttribute can then build it
// directly in the element's document, which saves a move between documents, and
// makePendingAttribute builds it in the pool.
std::shared_ptr<TSXMLNodeRef> newStandaloneAttribute(const QString& name, const QString& value)
{
    return std::make_shared<TSXMLPendingAttribute>(name, value);
}

namespace {

// The pending attribute as a parentless node of doc (names go into its
// dictionary when it has one), or null.
xmlAttrPtr makeAttributeIn(xmlDocPtr doc, TSXMLPendingAttribute& pending)
{
    xmlAttrPtr attribute = xmlNewDocProp(doc, Utf8(pending.name).data(), nullptr);
    if (!attribute)
        return nullptr;
    const Utf8 text(pending.value);
    setAttributeValue(attribute, text.data(), text.size());
    return attribute;
}

// Ends the pending state and ties ref and attribute to each other. If no attribute could be made,
// the strings are dropped all the same and the node stays null.
void settle(TSXMLNodeRef& ref, xmlAttrPtr attribute, std::shared_ptr<TSXMLTree> tree)
{
    auto& pending = static_cast<TSXMLPendingAttribute&>(ref);
    pending.pending = false;
    pending.name = QString();
    pending.value = QString();
    if (!attribute)
        return;
    ref.node = reinterpret_cast<xmlNodePtr>(attribute);
    ref.tree = std::move(tree);
    attribute->_private = &ref;
}

} // namespace

// ref must be a TSXMLPendingAttribute that has not been settled; the cast is not checked. Returns
// null when libxml2 could not make the attribute.
xmlNodePtr makePendingAttribute(TSXMLNodeRef& ref)
{
    const std::shared_ptr<TSXMLTree>& pool = TSXMLTree::attributePool();
    xmlAttrPtr attribute = makeAttributeIn(pool->doc, static_cast<TSXMLPendingAttribute&>(ref));
    settle(ref, attribute, pool);
    return ref.node;
}

bool linkPendingAttribute(xmlNodePtr element, TSXMLNodeRef& ref)
{
    if (element->type != XML_ELEMENT_NODE)
        return false;
    xmlAttrPtr attribute = makeAttributeIn(element->doc, static_cast<TSXMLPendingAttribute&>(ref));
    if (!attribute) {
        makePendingAttribute(ref);
        return false;
    }
    // The old attribute of that name goes before the new one is linked, so the element never holds
    // both.
    const AttributePlace place = removeSameNamed(element, attribute);
    insertAttribute(element, attribute, place);
    settle(ref, attribute, TSXMLTree::of(element));
    return true;
}

void clearPrivate(xmlNodePtr node)
{
    forEachInSubtree(node, [](xmlNodePtr n) {
        if (!isDocumentNode(n))
            n->_private = nullptr;
    });
}

// ---------------------------------------------------------------- errors

ErrorCollector::ErrorCollector()
{
    ensureInitialized();
    m_previous = t_collector;
    m_previousStructured = xmlStructuredError;
    m_previousStructuredContext = xmlStructuredErrorContext;
    t_collector = this;
    xmlSetStructuredErrorFunc(this, &ErrorCollector::structuredHandler);
}

ErrorCollector::~ErrorCollector()
{
    t_collector = m_previous;
    xmlSetStructuredErrorFunc(m_previousStructuredContext, m_previousStructured);
}

ErrorCollector* ErrorCollector::current()
{
    return t_collector;
}

// The first error supplies the summary message, line, column and code; later ones are only added
// to the issues. Warnings are kept apart and do not touch the summary.
void ErrorCollector::add(int line, int column, const QString& message, bool isWarning, int code)
{
    TSXMLIssue issue{line, column, message.trimmed()};
    if (isWarning) {
        m_warnings.append(issue);
        return;
    }
    if (m_error.issues.isEmpty()) {
        m_error.message = issue.message;
        m_error.line = line;
        m_error.column = column;
        m_error.code = code;
    }
    m_error.issues.append(issue);
}

void ErrorCollector::addGeneric(const char* text)
{
    // libxslt may send one message in several pieces, so text is gathered until a line is
    // complete.
    m_pending += QString::fromUtf8(text);
    int end;
    while ((end = m_pending.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        // libxslt names the place on a line of its own, before the reason.
        static const QRegularExpression place(QStringLiteral("^(?:runtime|compilation) error: .*?line (\\d+)"));
        const auto match = place.match(line);
        if (match.hasMatch()) {
            m_pendingLine = match.captured(1).toInt();
            continue;
        }
        add(m_pendingLine, 0, line);
        m_pendingLine = 0;
    }
}

void ErrorCollector::structuredHandler(void* collector, xmlErrorPtr error)
{
    if (!collector || !error)
        return;
    auto* self = static_cast<ErrorCollector*>(collector);
    // int2 holds a column for parser and namespace errors; in other domains it can mean something
    // else, so the column is given as 0.
    const int column = error->domain == XML_FROM_PARSER || error->domain == XML_FROM_NAMESPACE ? error->int2 : 0;
    QString message = QString::fromUtf8(error->message ? error->message : "unknown XML error");
    self->add(error->line, column, message, error->level == XML_ERR_WARNING, error->code);
}

void ErrorCollector::fill(TSXMLError* error, const QString& fallback, const QString& path)
{
    // Flushes a last message that came without a line break; without this it would be lost.
    if (!m_pending.trimmed().isEmpty())
        addGeneric("\n");
    if (!error)
        return;
    *error = m_error;
    // With no errors, the first warning becomes the summary, so a refused resource is named
    // instead of the general fallback text.
    if (error->issues.isEmpty() && !m_warnings.isEmpty()) {
        error->issues = m_warnings;
        error->message = m_warnings.first().message;
        error->line = m_warnings.first().line;
        error->column = m_warnings.first().column;
    }
    if (error->message.isEmpty())
        error->message = fallback;
    error->path = path;
}

// ---------------------------------------------------------------- parsing

namespace {

// Counts just the four XML whitespace characters, so a no-break space is content. Null text is
// blank.
bool isBlank(const xmlChar* text)
{
    if (!text)
        return true;
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// The next sibling is read first because the current node may be freed.
void dropEntityReferences(xmlNodePtr parent)
{
    for (xmlNodePtr c = parent->children; c;) {
        xmlNodePtr next = c->next;
        if (c->type == XML_ENTITY_REF_NODE) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
}

// Entity references go (they are never expanded), then whitespace-only text
// beside other nodes, then the DTD.
void cleanParsedTree(xmlDocPtr doc, bool dropWhitespace)
{
    // A stack of its own instead of recursion, so deeply nested input cannot exhaust the call
    // stack.
    std::vector<xmlNodePtr> stack{reinterpret_cast<xmlNodePtr>(doc)};
    while (!stack.empty()) {
        xmlNodePtr n = stack.back();
        stack.pop_back();
        if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = n->properties; a; a = a->next)
                dropEntityReferences(reinterpret_cast<xmlNodePtr>(a));
        }
        // Done before the check for other nodes, so that a removed reference does not make
        // whitespace beside it look dispensable.
        dropEntityReferences(n);
        bool hasOther = false;
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE)
                hasOther = true;
        }
        for (xmlNodePtr c = n->children; c;) {
            xmlNodePtr next = c->next;
            // For <a> <b/> </a> both blanks go; in <a> </a> the blank is the only content and
            // stays. CDATA sections are never dropped, even when blank.
            if (dropWhitespace && hasOther && c->type == XML_TEXT_NODE && isBlank(c->content)) {
                xmlUnlinkNode(c);
                xmlFreeNode(c);
            } else if (c->type == XML_ELEMENT_NODE) {
                stack.push_back(c);
            }
            c = next;
        }
    }
    // The DTD goes last, because entity references point into its declarations until they are
    // removed.
    if (xmlDtdPtr dtd = doc->intSubset) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(dtd));
        doc->intSubset = nullptr;
        xmlFreeDtd(dtd);
    }
}

} // namespace

// Returns a document the caller owns, usually to be passed to adoptDocument, or null with at least
// one error in errors.
xmlDocPtr parse(const QByteArray& data, const QString& baseUrl, const char* encoding, bool dropWhitespace,
                bool keepCDATA, ErrorCollector& errors)
{
    ensureInitialized();
    // libxml2 takes the length as an int, so larger data would be cut by the conversion below.
    if (data.size() > INT_MAX) {
        errors.add(0, 0, QStringLiteral("The XML data is too large."));
        return nullptr;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        errors.add(0, 0, QStringLiteral("Out of memory."));
        return nullptr;
    }
    // Names go into the document's dictionary and short text into its
    // node: a big file holds few names and many short values.
    int options = XML_PARSE_NONET | XML_PARSE_COMPACT;
    if (!keepCDATA)
        options |= XML_PARSE_NOCDATA;
    const QByteArray url = baseUrl.isEmpty() ? QByteArray() : QFile::encodeName(baseUrl);
    ++t_denyExternal;
    xmlDocPtr doc = xmlCtxtReadMemory(context, data.constData(), int(data.size()),
                                      url.isEmpty() ? nullptr : url.constData(), encoding, options);
    --t_denyExternal;
    // Read before the context is freed. A document that is not well-formed is dropped whole, so no
    // partial tree is returned.
    const bool wellFormed = context->wellFormed;
    xmlFreeParserCtxt(context);
    if (doc && !wellFormed) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc) {
        // A general message is added only if libxml2 reported nothing more exact.
        if (!errors.hasErrors())
            errors.add(1, 1, data.isEmpty() ? QStringLiteral("Document is empty")
                                            : QStringLiteral("The XML data could not be read."));
        return nullptr;
    }
    cleanParsedTree(doc, dropWhitespace);
    return doc;
}

// Takes ownership of doc, which must not be null. The tree's constructor registers itself in doc,
// TSXMLNodeRef::of finds it there, and the returned ref keeps it alive; dropping that ref with no
// other holders frees the document.
std::shared_ptr<TSXMLNodeRef> adoptDocument(xmlDocPtr doc, bool freshlyParsed)
{
    // A document that was not just parsed may carry values in _private that TSXMLNodeRef::of would
    // take for refs, so they are cleared first.
    if (!freshlyParsed)
        clearPrivate(reinterpret_cast<xmlNodePtr>(doc));
    auto tree = std::make_shared<TSXMLTree>(doc, true);
    return TSXMLNodeRef::of(reinterpret_cast<xmlNodePtr>(doc));
}

} // namespace TSXMLPrivate
