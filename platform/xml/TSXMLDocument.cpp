/*
 * Creates, reads, edits, writes, transforms and validates XML documents on top of libxml2 and
 * libxslt. The factories for bytes, strings and files all end in read, which parses the data and
 * hands the tree to adoptDocument. Methods working on an existing document fetch the libxml2
 * pointer through docOf and answer a null document with false, an empty value or no action.
 * Failures come back as a null document or false, and where the caller passes an error it is
 * filled from the messages the libraries reported.
 */
#include "TSXMLDocument.h"

#include "TSAtomicFile.h"
#include "TSBackgroundFileWriter.h"
#include "TSXMLPrivate.h"
#include "TSXMLSchema.h"

#include <QFile>
#include <QIODevice>

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <vector>

using namespace TSXMLPrivate;

namespace {

// xmlDoc and xmlNode start with the same fields, so the type can be read through a node pointer
// before the cast. Other node types give null.
xmlDocPtr docOf(void* raw)
{
    auto* node = static_cast<xmlNodePtr>(raw);
    if (!node || (node->type != XML_DOCUMENT_NODE && node->type != XML_HTML_DOCUMENT_NODE))
        return nullptr;
    return reinterpret_cast<xmlDocPtr>(node);
}

// The field owns its string: the old one is freed, and the new one is a copy that libxml2 can free
// with the document. An empty value clears the field.
void setDocString(const xmlChar*& field, const QString& value)
{
    if (field)
        xmlFree(const_cast<xmlChar*>(field));
    field = value.isEmpty() ? nullptr : xmlStrdup(xc(toXml(value)));
}

// Element order that libxslt caches in the input tree goes stale as soon as
// the tree changes; XPath must not sort by it afterwards.
void clearElementOrder(xmlNodePtr node)
{
    // An explicit stack keeps a deeply nested tree from exhausting the call stack. The start node
    // itself is not cleared: it is a document cast to a node, and xmlDoc has no content field.
    std::vector<xmlNodePtr> stack{node};
    while (!stack.empty()) {
        xmlNodePtr n = stack.back();
        stack.pop_back();
        for (xmlNodePtr c = n->children; c; c = c->next) {
            // Elements do not use content for data, so the order number is kept there. In text and
            // comment nodes it is the text itself and must stay.
            if (c->type == XML_ELEMENT_NODE) {
                c->content = nullptr;
                stack.push_back(c);
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------- making

TSXMLDocument TSXMLDocument::read(const QByteArray& data, const QString& path, const char* encoding,
                                  TSXMLNodeOptions options, TSXMLError* error)
{
    ErrorCollector errors;
    // The whitespace argument asks for stripping, hence the negation: without the option, blank
    // text between elements is dropped.
    xmlDocPtr doc = parse(data, path, encoding, !(options & TSXMLNodePreserveWhitespace),
                          options & TSXMLNodePreserveCDATA, errors);
    if (!doc) {
        errors.fill(error, QStringLiteral("The XML data could not be read."), path);
        return TSXMLDocument();
    }
    return TSXMLDocument(adoptDocument(doc, true));
}

// The result of setRootElement is not passed on: an element that is null or already has a parent
// leaves the document without a root.
TSXMLDocument::TSXMLDocument(const TSXMLElement& rootElement) : TSXMLDocument(emptyDocument())
{
    setRootElement(rootElement);
}

TSXMLDocument TSXMLDocument::emptyDocument()
{
    ensureInitialized();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    // Names added to a new document are kept once each (a big tree has a
    // few dozen names over hundreds of thousands of nodes).
    doc->dict = xmlDictCreate();
    auto ref = adoptDocument(doc);
    // xmlDictCreate can return null; names are then not shared, and the tree must not be marked as
    // if they were.
    ref->tree->internsNames = doc->dict != nullptr;
    return TSXMLDocument(ref);
}

TSXMLDocument TSXMLDocument::initWithData(const QByteArray& data, TSXMLNodeOptions options, TSXMLError* error)
{
    return read(data, QString(), nullptr, options, error);
}

TSXMLDocument TSXMLDocument::initWithXMLString(const QString& string, TSXMLNodeOptions options, TSXMLError* error)
{
    // The bytes are UTF-8 now whatever the declaration inside the string says, so the encoding is
    // forced. Text declaring ISO-8859-1 would otherwise be decoded wrongly.
    return read(string.toUtf8(), QString(), "UTF-8", options, error);
}

TSXMLDocument TSXMLDocument::initWithContentsOfFile(const QString& path, TSXMLNodeOptions options, TSXMLError* error)
{
    // The program's own last save of the file, also when its write still waits.
    TSBackgroundFileWriter::shared().flushFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = simpleError(file.errorString(), path);
        return TSXMLDocument();
    }
    return read(file.readAll(), path, nullptr, options, error);
}

// ---------------------------------------------------------------- root and properties

TSXMLElement TSXMLDocument::rootElement() const
{
    xmlDocPtr doc = docOf(raw());
    if (!doc)
        return TSXMLElement();
    // Comments, processing instructions and a DTD may stand before the root, so the first child is
    // not necessarily it.
    for (xmlNodePtr c = doc->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            return wrap(c).toElement();
    }
    return TSXMLElement();
}

bool TSXMLDocument::setRootElement(const TSXMLElement& element)
{
    xmlDocPtr doc = docOf(raw());
    auto* node = static_cast<xmlNodePtr>(element.raw());
    // A root element has its document as parent, so the root of another document is refused here
    // too, and so is this document's current root.
    if (!doc || !node || node->parent)
        return false;
    // Holds on to the element's shared data while linkChild moves the node into this document.
    auto keep = element.d;
    xmlNodePtr old = nullptr;
    for (xmlNodePtr c = doc->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            old = c;
            break;
        }
    }
    // The new root is linked before the old one is removed, so a failed link leaves the document
    // with the root it had.
    if (!linkChild(reinterpret_cast<xmlNodePtr>(doc), node, old))
        return false;
    if (old)
        removeFromParent(old);
    return true;
}

bool TSXMLDocument::addChild(const TSXMLNode& child)
{
    xmlDocPtr doc = docOf(raw());
    auto* node = static_cast<xmlNodePtr>(child.raw());
    if (!doc || !node)
        return false;
    // A document has one root, so an element is accepted only while there is none; replacing it
    // takes setRootElement.
    if (node->type == XML_ELEMENT_NODE)
        return rootElement().isNull() && setRootElement(child.toElement());
    // XML allows no text at the top level; besides the root, only comments and processing
    // instructions are taken.
    if (node->type != XML_COMMENT_NODE && node->type != XML_PI_NODE)
        return false;
    auto keep = child.d;
    return linkChild(reinterpret_cast<xmlNodePtr>(doc), node, nullptr);
}

QString TSXMLDocument::version() const
{
    xmlDocPtr doc = docOf(raw());
    if (!doc)
        return QString();
    return doc->version ? fromXml(doc->version) : QStringLiteral("1.0");
}

void TSXMLDocument::setVersion(const QString& version)
{
    // An XML declaration needs a version, so an empty one becomes 1.0 and does not clear the
    // field.
    if (xmlDocPtr doc = docOf(raw()))
        setDocString(doc->version, version.isEmpty() ? QStringLiteral("1.0") : version);
}

QString TSXMLDocument::characterEncoding() const
{
    xmlDocPtr doc = docOf(raw());
    return doc ? fromXml(doc->encoding) : QString();
}

void TSXMLDocument::setCharacterEncoding(const QString& encoding)
{
    if (xmlDocPtr doc = docOf(raw()))
        setDocString(doc->encoding, encoding);
}

bool TSXMLDocument::isStandalone() const
{
    xmlDocPtr doc = docOf(raw());
    return doc && doc->standalone == 1;
}

void TSXMLDocument::setStandalone(bool standalone)
{
    // In libxml2 -1 means that the declaration says nothing about standalone, while 0 would be an
    // explicit "no". isStandalone reads both as false.
    if (xmlDocPtr doc = docOf(raw()))
        doc->standalone = standalone ? 1 : -1;
}

// ---------------------------------------------------------------- output

QByteArray TSXMLDocument::xmlDataWithOptions(TSXMLNodeOptions options) const
{
    xmlDocPtr doc = docOf(raw());
    return doc ? serializeDocument(doc, options, false) : QByteArray();
}

bool TSXMLDocument::writeToFile(const QString& path, TSXMLNodeOptions options, TSXMLError* error) const
{
    if (isNull()) {
        if (error)
            *error = simpleError(QStringLiteral("No document to write."), path);
        return false;
    }
    // The whole document is built in memory before the file is touched; writeToDevice hands it
    // over in pieces.
    const QByteArray data = xmlDataWithOptions(options);
    QString reason;
    if (!TSAtomicFile::writeData(path, data, &reason)) {
        if (error)
            *error = simpleError(reason, path);
        return false;
    }
    return true;
}

bool TSXMLDocument::writeToDevice(QIODevice& device, TSXMLNodeOptions options) const
{
    xmlDocPtr doc = docOf(raw());
    if (!doc)
        return false;
    // Captures nothing, so it converts to the plain function pointer libxml2 calls, and the device
    // travels as the context. A short write counts as an error: 4096 bytes offered and 1000 taken
    // gives -1, not 1000.
    const auto write = [](void* context, const char* data, int size) {
        return static_cast<QIODevice*>(context)->write(data, size) == size ? size : -1;
    };
    return serializeDocument(doc, options, false, write, &device);
}

// ---------------------------------------------------------------- XSLT

TSXMLDocument TSXMLDocument::objectByApplyingXSLT(const QByteArray& xslt, const QMap<QString, QString>& arguments,
                                                  TSXMLError* error) const
{
    return applyStylesheet(xslt, QString(), arguments, error);
}

TSXMLDocument TSXMLDocument::objectByApplyingXSLTAtPath(const QString& path, const QMap<QString, QString>& arguments,
                                                        TSXMLError* error) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = simpleError(file.errorString(), path);
        return TSXMLDocument();
    }
    return applyStylesheet(file.readAll(), path, arguments, error);
}

// Parses and compiles the stylesheet, prepares a context, passes the parameters and runs the
// transformation; the result is a new document. Each early return has to free what the steps
// before it created.
TSXMLDocument TSXMLDocument::applyStylesheet(const QByteArray& xslt, const QString& path,
                                             const QMap<QString, QString>& arguments, TSXMLError* error) const
{
    xmlDocPtr doc = docOf(raw());
    if (!doc) {
        if (error)
            *error = simpleError(QStringLiteral("No document to transform."), path);
        return TSXMLDocument();
    }
    ErrorCollector errors;
    // Stylesheets keep their whitespace: xsl:text depends on it.
    xmlDocPtr styleDoc = parse(xslt, path, nullptr, false, false, errors);
    if (!styleDoc) {
        errors.fill(error, QStringLiteral("The stylesheet could not be read."), path);
        return TSXMLDocument();
    }
    xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDoc);
    // Once compiled, the stylesheet owns styleDoc, and freeing it frees both, also when it carries
    // errors. If compiling returned null, styleDoc still belongs to this method.
    if (!style || style->errors) {
        if (style)
            xsltFreeStylesheet(style);
        else
            xmlFreeDoc(styleDoc);
        errors.fill(error, QStringLiteral("The stylesheet is not valid XSLT."), path);
        return TSXMLDocument();
    }
    xsltTransformContextPtr context = xsltNewTransformContext(style, doc);
    if (!context) {
        xsltFreeStylesheet(style);
        errors.fill(error, QStringLiteral("Out of memory."), path);
        return TSXMLDocument();
    }
    // Access rules, parse options and the error handler must be in place before the run, because
    // the stylesheet can load further documents during it.
    xsltSetCtxtSecurityPrefs(static_cast<xsltSecurityPrefsPtr>(securityPrefs()), context);
    xsltSetCtxtParseOptions(context, safeParseOptions(XML_PARSE_NONET));
    xsltSetTransformErrorFunc(context, &errors, xsltErrorHandler);

    // Parameters are quoted as strings, so a value is never run as XPath.
    std::vector<QByteArray> storage;
    std::vector<const char*> parameters;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        storage.push_back(it.key().toUtf8());
        storage.push_back(it.value().toUtf8());
    }
    // Pointers are collected only after storage is complete, so no later push_back can disturb
    // what they point to. The layout is flat: an argument a with value 1 gives "a", "1" and the
    // closing null that libxslt looks for.
    for (const QByteArray& item : storage)
        parameters.push_back(item.constData());
    parameters.push_back(nullptr);

    xmlDocPtr result = nullptr;
    if (xsltQuoteUserParams(context, parameters.data()) == 0)
        result = xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, context);
    // A result alone does not mean success: a stylesheet that stops itself with a terminating
    // xsl:message can leave a partial tree. The state must be read before the context is freed.
    const bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;
    xsltFreeTransformContext(context);
    xsltFreeStylesheet(style);
    // Runs after a failure as well, since the order may have been cached before the transformation
    // stopped.
    clearElementOrder(reinterpret_cast<xmlNodePtr>(doc));
    if (failed) {
        if (result)
            xmlFreeDoc(result);
        errors.fill(error, QStringLiteral("The stylesheet could not be applied."), path);
        return TSXMLDocument();
    }
    return TSXMLDocument(adoptDocument(result));
}

// ---------------------------------------------------------------- schema

bool TSXMLDocument::validateWithSchema(const TSXMLSchema& schema, TSXMLError* error) const
{
    xmlDocPtr doc = docOf(raw());
    if (!doc || schema.isNull()) {
        if (error)
            *error = simpleError(QStringLiteral("No document or no schema to validate with."), QString());
        return false;
    }
    ErrorCollector errors;
    xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema.d->schema);
    if (!context) {
        errors.fill(error, QStringLiteral("Out of memory."));
        return false;
    }
    // The handler writes into the local errors, so it is set before validating, and the context is
    // freed while errors still exists.
    xmlSchemaSetValidStructuredErrors(context, &ErrorCollector::structuredHandler, &errors);
    const int result = xmlSchemaValidateDoc(context, doc);
    xmlSchemaFreeValidCtxt(context);
    // Zero means valid, a positive number is a validation error and -1 an internal one; both of
    // the latter are reported as an invalid document.
    if (result == 0)
        return true;
    errors.fill(error, QStringLiteral("The document is not valid."), fromXml(doc->URL));
    return false;
}
