/*
 * Compiles a W3C XML Schema from bytes; both public entry points end in make. It parses the bytes
 * into an xmlDoc, compiles that into an xmlSchema and hands both over in one shared Private. A
 * failure at any step fills the caller's error, if given, and returns a null schema.
 */
#include "TSXMLSchema.h"

#include "TSXMLPrivate.h"

#include <QFile>

using namespace TSXMLPrivate;

// The compiled schema can still point into the document, so it is freed first.
TSXMLSchema::Private::~Private()
{
    if (schema)
        xmlSchemaFree(schema);
    if (document)
        xmlFreeDoc(document);
}

TSXMLSchema TSXMLSchema::initWithContentsOfFile(const QString& path, TSXMLError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = simpleError(file.errorString(), path);
        return TSXMLSchema();
    }
    return make(file.readAll(), path, error);
}

TSXMLSchema TSXMLSchema::initWithData(const QByteArray& data, TSXMLError* error)
{
    return make(data, QString(), error);
}

TSXMLSchema TSXMLSchema::make(const QByteArray& data, const QString& path, TSXMLError* error)
{
    ErrorCollector errors;
    // Owns the document from here on, so each early return below frees it through ~Private.
    auto d = std::make_shared<Private>();
    d->document = parse(data, path, nullptr, true, false, errors);
    if (!d->document) {
        errors.fill(error, QStringLiteral("The schema could not be read."), path);
        return TSXMLSchema();
    }
    xmlSchemaParserCtxtPtr context = xmlSchemaNewDocParserCtxt(d->document);
    if (!context) {
        errors.fill(error, QStringLiteral("Out of memory."), path);
        return TSXMLSchema();
    }
    xmlSchemaSetParserStructuredErrors(context, &ErrorCollector::structuredHandler, &errors);
    d->schema = xmlSchemaParse(context);
    xmlSchemaFreeParserCtxt(context);
    if (!d->schema) {
        errors.fill(error, QStringLiteral("The schema is not a valid XML schema."), path);
        return TSXMLSchema();
    }
    TSXMLSchema schema;
    schema.d = std::move(d);
    return schema;
}

