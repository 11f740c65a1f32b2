/*
 * Wraps libxml2 nodes of many kinds in one handle type that can create, inspect, rename, move,
 * copy, query and print them. Handles share a ref to the node, so two handles on one node see the
 * same changes, and a null handle yields empty results. New nodes start in a fragment tree of
 * their own, and detaching or copying puts a node into such a tree again. Navigation leaves out
 * what libxml2 stores but callers should not count, such as DTDs and entity declarations. Whole
 * documents are written by serializeDocument, which also chooses the encoding.
 */
#include "TSXMLNode.h"

#include "TSXMLDocument.h"
#include "TSXMLElement.h"
#include "TSXMLPrivate.h"

#include <QHash>

#include <cstring>

#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

using namespace TSXMLPrivate;

namespace {

xmlNodePtr nodeOf(const std::shared_ptr<TSXMLNodeRef>& d)
{
    return nodeOfRef(d.get());
}

bool isDocumentType(xmlElementType type)
{
    return type == XML_DOCUMENT_NODE || type == XML_HTML_DOCUMENT_NODE;
}

// Children as the tree shows them: no DTD, no entity declarations.
bool isShownChild(xmlNodePtr node)
{
    // Attributes end in the default case as well, which is why the sibling methods test for them
    // separately.
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
        return true;
    default:
        return false;
    }
}

// Guards reads of the children field, which means something else on other kinds: an attribute's
// children are the text nodes of its value, and an entity reference's point to the entity
// declaration.
bool hasChildren(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE || isDocumentType(node->type);
}

// Line breaks and tabs become character references because a parser turns literal ones in an
// attribute value into spaces. The value a<b followed by a line feed becomes a&lt;b&#10; and reads
// back unchanged.
QString escapeAttributeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        default: out += c;
        }
    }
    return out;
}

int saveOptions(TSXMLNodeOptions options)
{
    int result = XML_SAVE_AS_XML;
    if (options & TSXMLNodePrettyPrint)
        result |= XML_SAVE_FORMAT;
    // The sense is reversed here: libxml2 writes <a/> by default and needs the flag for <a></a>,
    // so the flag is set when the compact form was not asked for.
    if (!(options & TSXMLNodeCompactEmptyElement))
        result |= XML_SAVE_NO_EMPTY;
    return result;
}

} // namespace

// ---------------------------------------------------------------- factories

namespace {

TSXMLNode makeStandalone(xmlNodePtr (*make)(xmlDocPtr, const QByteArray&, const QByteArray&), const QString& name,
                         const QString& value, TSXMLNode (*wrapper)(void*))
{
    auto tree = TSXMLTree::newFragmentTree();
    // The UTF-8 temporaries live until this call ends, long enough for the libxml2 constructors,
    // which copy their strings.
    xmlNodePtr node = make(tree->doc, toXml(name), toXml(value));
    if (!node)
        return TSXMLNode();
    tree->fragment = node;
    return wrapper(node);
}

} // namespace

TSXMLNode TSXMLNode::wrap(void* node)
{
    return TSXMLNode(TSXMLNodeRef::of(static_cast<xmlNodePtr>(node)));
}

TSXMLNode TSXMLNode::attributeWithName(const QString& name, const QString& stringValue)
{
    if (name.isEmpty())
        return TSXMLNode();
    // This factory does not use makeStandalone; its ref comes ready from newStandaloneAttribute.
    return TSXMLNode(newStandaloneAttribute(name, stringValue));
}

TSXMLNode TSXMLNode::textWithStringValue(const QString& stringValue)
{
    return makeStandalone(
        [](xmlDocPtr doc, const QByteArray&, const QByteArray& v) { return xmlNewDocText(doc, xc(v)); }, QString(),
        stringValue, &TSXMLNode::wrap);
}

TSXMLNode TSXMLNode::cdataWithStringValue(const QString& stringValue)
{
    // xmlNewCDataBlock takes a length in bytes, hence the size of the UTF-8 form and not of the
    // QString: "é" counts as 2.
    return makeStandalone(
        [](xmlDocPtr doc, const QByteArray&, const QByteArray& v) { return xmlNewCDataBlock(doc, xc(v), int(v.size())); },
        QString(), stringValue, &TSXMLNode::wrap);
}

TSXMLNode TSXMLNode::commentWithStringValue(const QString& stringValue)
{
    return makeStandalone(
        [](xmlDocPtr doc, const QByteArray&, const QByteArray& v) { return xmlNewDocComment(doc, xc(v)); }, QString(),
        stringValue, &TSXMLNode::wrap);
}

TSXMLNode TSXMLNode::processingInstructionWithName(const QString& name, const QString& stringValue)
{
    if (name.isEmpty())
        return TSXMLNode();
    return makeStandalone(
        [](xmlDocPtr doc, const QByteArray& n, const QByteArray& v) { return xmlNewDocPI(doc, xc(n), xc(v)); }, name,
        stringValue, &TSXMLNode::wrap);
}

// ---------------------------------------------------------------- basics

void* TSXMLNode::raw() const
{
    return nodeOf(d);
}

// Compares identity, not content: a copy() differs from its original, and two null handles are
// equal. qHash uses the same pointer, and has to keep doing so for handles to work as hash keys.
bool TSXMLNode::operator==(const TSXMLNode& other) const
{
    return nodeOf(d) == nodeOf(other.d);
}

size_t qHash(const TSXMLNode& node, size_t seed)
{
    return qHash(reinterpret_cast<quintptr>(nodeOf(node.d)), seed);
}

TSXMLNodeKind TSXMLNode::kind() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n)
        return TSXMLNodeKind::Invalid;
    switch (n->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return TSXMLNodeKind::Document;
    case XML_ELEMENT_NODE: return TSXMLNodeKind::Element;
    case XML_ATTRIBUTE_NODE: return TSXMLNodeKind::Attribute;
    case XML_NAMESPACE_DECL: return TSXMLNodeKind::Namespace;
    case XML_PI_NODE: return TSXMLNodeKind::ProcessingInstruction;
    case XML_COMMENT_NODE: return TSXMLNodeKind::Comment;
    case XML_TEXT_NODE:
    // CDATA sections count as text here; isCDATA() tells the two apart.
    case XML_CDATA_SECTION_NODE: return TSXMLNodeKind::Text;
    case XML_DTD_NODE: return TSXMLNodeKind::DTD;
    default: return TSXMLNodeKind::Invalid;
    }
}

bool TSXMLNode::isCDATA() const
{
    xmlNodePtr n = nodeOf(d);
    return n && n->type == XML_CDATA_SECTION_NODE;
}

QString TSXMLNode::name() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n)
        return QString();
    switch (n->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return qualifiedName(n);
    case XML_PI_NODE: return fromXml(n->name);
    default: return QString();
    }
}

void TSXMLNode::setName(const QString& name)
{
    xmlNodePtr n = nodeOf(d);
    if (!n || name.isEmpty())
        return;
    if (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_PI_NODE) {
        xmlNodeSetName(n, xc(toXml(name)));
        // If the old namespace stayed, its prefix would be written once more in front: p:a renamed
        // to q:b would come out as p:q:b. Afterwards prefix() gives "q", but URI() is empty,
        // because no namespace is bound to the node.
        if (n->type != XML_PI_NODE) {
            // The new name is taken as written, prefix included.
            if (n->type == XML_ELEMENT_NODE)
                n->ns = nullptr;
            else
                reinterpret_cast<xmlAttrPtr>(n)->ns = nullptr;
        }
    }
}

// Splits the written name at its first colon and does not consult the namespace: "p:a" has the
// colon at 1 and gives "a". A name without a colon is returned whole.
QString TSXMLNode::localName() const
{
    const QString full = name();
    const int colon = full.indexOf(QLatin1Char(':'));
    return colon < 0 ? full : full.mid(colon + 1);
}

QString TSXMLNode::prefix() const
{
    const QString full = name();
    const int colon = full.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : full.left(colon);
}

QString TSXMLNode::URI() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n)
        return QString();
    xmlNsPtr ns = nullptr;
    if (n->type == XML_ELEMENT_NODE)
        ns = n->ns;
    else if (n->type == XML_ATTRIBUTE_NODE)
        ns = reinterpret_cast<xmlAttrPtr>(n)->ns;
    // Depends on the bound namespace alone, so an element in a default namespace has a URI
    // although its prefix() is null.
    return ns ? fromXml(ns->href) : QString();
}

QString TSXMLNode::stringValue() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || n->type == XML_NAMESPACE_DECL || n->type == XML_DTD_NODE)
        return QString();
    // For an element this joins the text of all its descendants: <a>x<b>y</b></a> gives "xy". The
    // returned string is a copy that must be freed.
    xmlChar* content = xmlNodeGetContent(n);
    QString result = fromXml(content);
    xmlFree(content);
    // Keeps null apart from empty: a null result is left for a null handle, a namespace or a DTD.
    if (result.isNull())
        result = QLatin1String("");
    return result;
}

void TSXMLNode::setStringValue(const QString& value)
{
    xmlNodePtr n = nodeOf(d);
    if (!n)
        return;
    const QByteArray bytes = toXml(value);
    switch (n->type) {
    // The text goes in as a node of its own, since xmlNodeSetContent on an element would interpret
    // entity references in it. An empty value leaves the element without children. The kinds that
    // do use xmlNodeSetContent below store the string as it is.
    case XML_ELEMENT_NODE: {
        while (n->children)
            removeFromParent(n->children);
        if (!bytes.isEmpty()) {
            auto tree = TSXMLTree::newFragmentTree();
            xmlNodePtr text = xmlNewDocText(tree->doc, xc(bytes));
            tree->fragment = text;
            linkChild(n, text, nullptr);
        }
        break;
    }
    case XML_ATTRIBUTE_NODE: setAttributeValue(reinterpret_cast<xmlAttrPtr>(n), bytes); break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContent(n, xc(bytes)); break;
    default: break;
    }
}

// ---------------------------------------------------------------- structure

TSXMLNode TSXMLNode::parent() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !n->parent)
        return TSXMLNode();
    return wrap(n->parent);
}

TSXMLDocument TSXMLNode::rootDocument() const
{
    xmlNodePtr n = nodeOf(d);
    // A standalone node also has an n->doc, the scratch document of its fragment tree; the
    // isDocument test keeps that one from being handed out.
    if (!n || !d->tree->isDocument)
        return TSXMLDocument();
    return TSXMLDocument(TSXMLNodeRef::of(reinterpret_cast<xmlNodePtr>(n->doc)));
}

int TSXMLNode::childCount() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !hasChildren(n))
        return 0;
    int count = 0;
    // The count is made anew on each call, so a loop over childAtIndex() walks the list again for
    // every step; children() walks it once.
    for (xmlNodePtr c = n->children; c; c = c->next)
        count += isShownChild(c) ? 1 : 0;
    return count;
}

QList<TSXMLNode> TSXMLNode::children() const
{
    QList<TSXMLNode> result;
    xmlNodePtr n = nodeOf(d);
    if (!n || !hasChildren(n))
        return result;
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (isShownChild(c))
            result.append(wrap(c));
    }
    return result;
}

TSXMLNode TSXMLNode::childAtIndex(int index) const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !hasChildren(n) || index < 0)
        return TSXMLNode();
    for (xmlNodePtr c = n->children; c; c = c->next) {
        // The index is lowered only at shown nodes, because && skips index-- for the others.
        if (isShownChild(c) && index-- == 0)
            return wrap(c);
    }
    return TSXMLNode();
}

// For a shown child this is the number childAtIndex() takes: b in <a><!--x--><b/></a> gives 1.
// Attributes are counted among the attributes instead. A node without a parent gives 0, the same
// as a first child.
int TSXMLNode::index() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !n->parent)
        return 0;
    int position = 0;
    if (n->type == XML_ATTRIBUTE_NODE) {
        for (xmlAttrPtr a = n->parent->properties; a && reinterpret_cast<xmlNodePtr>(a) != n; a = a->next)
            ++position;
        return position;
    }
    for (xmlNodePtr c = n->prev; c; c = c->prev)
        position += isShownChild(c) ? 1 : 0;
    return position;
}

TSXMLNode TSXMLNode::previousSibling() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !n->parent)
        return TSXMLNode();
    for (xmlNodePtr c = n->prev; c; c = c->prev) {
        // Attributes are linked only to attributes, so any neighbour will do for them;
        // isShownChild would reject them all.
        if (n->type == XML_ATTRIBUTE_NODE || isShownChild(c))
            return wrap(c);
    }
    return TSXMLNode();
}

TSXMLNode TSXMLNode::nextSibling() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !n->parent)
        return TSXMLNode();
    for (xmlNodePtr c = n->next; c; c = c->next) {
        if (n->type == XML_ATTRIBUTE_NODE || isShownChild(c))
            return wrap(c);
    }
    return TSXMLNode();
}

void TSXMLNode::detach()
{
    xmlNodePtr n = nodeOf(d);
    // Documents and nodes that already stand alone are left as they are.
    if (!n || !n->parent || isDocumentType(n->type))
        return;
    auto keep = d; // removeFromParent moves this node's ref to its new tree
    removeFromParent(n);
}

TSXMLNode TSXMLNode::copy() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n)
        return TSXMLNode();
    if (isDocumentType(n->type)) {
        // The 1 asks for a recursive copy. The copied document gets a tree of its own through
        // adoptDocument, not a fragment tree.
        xmlDocPtr copied = xmlCopyDoc(reinterpret_cast<xmlDocPtr>(n), 1);
        if (!copied)
            return TSXMLNode();
        return TSXMLNode(adoptDocument(copied));
    }
    if (n->type == XML_NAMESPACE_DECL || n->type == XML_DTD_NODE)
        return TSXMLNode();
    auto tree = TSXMLTree::newFragmentTree();
    xmlNodePtr copied = n->type == XML_ATTRIBUTE_NODE
                            ? reinterpret_cast<xmlNodePtr>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(n)))
                            : xmlDocCopyNode(n, n->doc, 1);
    if (!copied)
        return TSXMLNode();
    clearPrivate(copied);
    // The copy was made beside the original; move it into its own tree.
    if (xmlDOMWrapAdoptNode(nullptr, n->doc, copied, tree->doc, nullptr, 0) != 0)
        xmlSetTreeDoc(copied, tree->doc);
    // A copied element may use a prefix declared on an ancestor that did not come along, so the
    // declaration has to be on the copy: p:a copied out of <r xmlns:p="u"> needs its own
    // xmlns:p="u".
    if (copied->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(tree->doc, copied);
    tree->fragment = copied;
    return wrap(copied);
}

// The result shares this handle's ref, so it is the same node and not a copy. Another kind of node
// gives a null element, on which further calls have no effect.
TSXMLElement TSXMLNode::toElement() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || n->type != XML_ELEMENT_NODE)
        return TSXMLElement();
    return TSXMLElement(d);
}

TSXMLDocument TSXMLNode::toDocument() const
{
    xmlNodePtr n = nodeOf(d);
    if (!n || !isDocumentType(n->type))
        return TSXMLDocument();
    return TSXMLDocument(d);
}

// ---------------------------------------------------------------- output

QString TSXMLNode::xmlStringWithOptions(TSXMLNodeOptions options) const
{
    xmlNodePtr n = nodeOf(d);
    if (!n)
        return QString();
    if (isDocumentType(n->type)) // text is Unicode: declared as UTF-8
        return QString::fromUtf8(serializeDocument(reinterpret_cast<xmlDocPtr>(n), options, true));
    switch (n->type) {
    case XML_ATTRIBUTE_NODE:
        // Gives the attribute as it would stand in a tag, for example a="x &amp; y" for the value
        // x & y.
        return qualifiedName(n) + QLatin1String("=\"") + escapeAttributeValue(stringValue()) + QLatin1Char('"');
    case XML_NAMESPACE_DECL:
    case XML_DTD_NODE: return QString();
    default: break;
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save;
    {
        // The inner block ends IndentScope as soon as the save context exists; the context has to
        // be made inside it.
        IndentScope indent;
        save = xmlSaveToBuffer(buffer, "UTF-8", saveOptions(options));
    }
    if (!save) {
        xmlBufferFree(buffer);
        return QString();
    }
    xmlSaveTree(save, n);
    // Closing flushes the pending output into the buffer, so the content may be read only after
    // this, and the buffer freed only once the text has been copied out.
    xmlSaveClose(save);
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// ---------------------------------------------------------------- XPath

QList<TSXMLNode> TSXMLNode::nodesForXPath(const QString& xpath, TSXMLError* error) const
{
    QList<TSXMLNode> result;
    xmlNodePtr n = nodeOf(d);
    if (!n) {
        if (error)
            *error = simpleError(QStringLiteral("No node to query."), QString());
        return result;
    }
    ErrorCollector errors;
    xmlXPathContextPtr context = xmlXPathNewContext(n->doc);
    if (!context) {
        errors.fill(error, QStringLiteral("Out of memory."));
        return result;
    }
    // The conditional covers the whole chain of || tests. Relative expressions start from this
    // node.
    context->node = n->type == XML_ATTRIBUTE_NODE || isShownChild(n) || isDocumentType(n->type) ? n : nullptr;
    if (n->type == XML_ELEMENT_NODE) {
        // Registers the prefixes in scope at the element, so expressions can use them as the file
        // does. A default namespace has no prefix and is skipped: in XPath 1.0 a bare name means
        // no namespace, so "a" does not find the a in <r xmlns="u"><a/></r>, while
        // *[local-name()='a'] does.
        if (xmlNsPtr* namespaces = xmlGetNsList(n->doc, n)) {
            for (xmlNsPtr* ns = namespaces; *ns; ++ns) {
                if ((*ns)->prefix)
                    xmlXPathRegisterNs(context, (*ns)->prefix, (*ns)->href);
            }
            // Only the array is freed; the declarations it points to belong to the tree.
            xmlFree(namespaces);
        }
    }
    xmlXPathObjectPtr value = xmlXPathEvalExpression(xc(toXml(xpath)), context);
    if (!value) {
        // Null means that evaluation failed, for instance on a syntax error or an unknown prefix.
        // An expression such as count(*) does evaluate, but to a number, and is reported below.
        // Selecting nothing is not an error and gives an empty list.
        errors.fill(error, QStringLiteral("The XPath expression %1 could not be evaluated.").arg(xpath));
    } else if (value->type != XPATH_NODESET) {
        errors.add(0, 0, QStringLiteral("The XPath expression %1 does not select nodes.").arg(xpath));
        errors.fill(error, QString());
    } else if (value->nodesetval) {
        for (int i = 0; i < value->nodesetval->nodeNr; ++i) {
            xmlNodePtr found = value->nodesetval->nodeTab[i];
            // Namespace nodes in a result are copies that belong to the node set and go when it is
            // freed, so a handle to one would be left dangling.
            if (!found || found->type == XML_NAMESPACE_DECL)
                continue;
            TSXMLNode node = wrap(found);
            if (!node.isNull()) // the scratch document of a standalone tree is never shown
                result.append(node);
        }
    }
    // Frees the node set but not the selected nodes, which the tree owns and the handles in result
    // refer to.
    if (value)
        xmlXPathFreeObject(value);
    xmlXPathFreeContext(context);
    return result;
}

// ---------------------------------------------------------------- documents

namespace {

// Whether a reader finds the markup of a document written in this encoding:
// the encoding writes the XML declaration's and the markup's characters as
// ASCII (ISO-8859-x, Shift_JIS...), or it is UTF-16, which readers detect.
// UTF-7 and EBCDIC are neither: a document written in them cannot be read back.
bool markupSurvives(xmlCharEncodingHandlerPtr handler, const QByteArray& folded)
{
    // UTF-16 would fail the byte comparison below, so it is let through by name; "UTF-16LE"
    // arrives here folded to "utf16le".
    if (folded.startsWith("utf16"))
        return true;
    static const char probe[] = "<?xml version=\"1.0\" encoding='x'?><a b=\"c\">&amp;</a>\n";
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    xmlBufferCCat(in, probe);
    const int written = xmlCharEncOutFunc(handler, out, in);
    // The encoded probe must equal its ASCII bytes exactly, in length too; the -1 leaves out the
    // terminating zero. An encoding with four bytes per character already fails on length.
    const bool same = written >= 0 && xmlBufferLength(out) == int(sizeof(probe) - 1)
                      && std::memcmp(xmlBufferContent(out), probe, sizeof(probe) - 1) == 0;
    xmlBufferFree(in);
    xmlBufferFree(out);
    return same;
}

} // namespace

bool TSXMLPrivate::serializeDocument(xmlDocPtr doc, quint32 options, bool forceUtf8, xmlOutputWriteCallback write,
                                     void* context)
{
    // UTF-8 is what remains when no encoding is declared, when libxml2 has no handler for it, or
    // when its markup would not survive. With ISO-8859-1 declared, forceUtf8 gives UTF-8, and
    // without it ISO-8859-1 is kept.
    QByteArray encoding("UTF-8");
    if (doc->encoding) {
        const QByteArray declared(reinterpret_cast<const char*>(doc->encoding));
        const QByteArray folded = declared.toLower().replace('-', "").replace('_', "");
        // Folding makes "UTF-8", "utf8" and "UTF_8" alike. The declared spelling is kept even
        // under forceUtf8, as it names the same encoding.
        if (folded == "utf8") {
            encoding = declared;
        } else if (!forceUtf8) {
            if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(declared.constData())) {
                if (markupSurvives(handler, folded))
                    encoding = declared;
                // This handler served only for the test and is closed here; the save context is
                // given the encoding by name.
                xmlCharEncCloseFunc(handler);
            }
        }
    }
    xmlSaveCtxtPtr save;
    {
        IndentScope indent;
        // The null is the close callback: the target behind context stays open and remains the
        // caller's.
        save = xmlSaveToIO(write, nullptr, context, encoding.constData(), saveOptions(options));
    }
    if (!save)
        return false;
    const bool saved = xmlSaveDoc(save, doc) >= 0;
    // The close stands first so that it runs even after a failed save: it frees the context and
    // flushes the rest, and a write refused only at that point still makes the result false.
    return xmlSaveClose(save) >= 0 && saved;
}

QByteArray TSXMLPrivate::serializeDocument(xmlDocPtr doc, quint32 options, bool forceUtf8)
{
    // Written straight into the result, without a second whole copy.
    QByteArray bytes;
    // Captures nothing, so that it converts to libxml2's plain callback type; the target array
    // comes in through context. Returning size reports that all bytes were taken.
    const auto write = [](void* context, const char* data, int size) {
        static_cast<QByteArray*>(context)->append(data, size);
        return size;
    };
    serializeDocument(doc, options, forceUtf8, write, &bytes);
    return bytes;
}
