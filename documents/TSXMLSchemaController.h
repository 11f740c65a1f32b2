#pragma once

#include "TSError.h"

#include <QString>
#include <QUrl>

class TSXMLDocument;

// Validation of the program's documents against the XML Schema of the
// version-6 format, and the repair of presentation files.
//
// The schema from the resources is copied into the user's cache folder
// (owner-only, replaced whenever its content differs from the resource);
// validateDocument() points a document's root at that copy and, with the
// boolean default "validateLibraryDocuments" set, validates against it.
class TSXMLSchemaController {
public:
    // The schema file among the resources.
    explicit TSXMLSchemaController(const QString& schemaBundlePath);
    // The program's own schema: schemas/Tivora6.xsd among the resources.
    static QString defaultSchemaBundlePath();

    QString schemaBundlePath() const { return m_schemaBundlePath; }
    QUrl schemaCacheURL() const { return m_schemaCacheURL; }
    // The cache folder: <caches>/<application identifier>/schemas.
    static QString schemaCacheFolder();

    // Adds the "xsi" namespace and xsi:noNamespaceSchemaLocation (the cached
    // copy) to the root element, then validates when asked to; true when no
    // validation is asked for. False, without an error, for a document
    // without a root element.
    bool validateDocument(TSXMLDocument& document, TSError* error = nullptr) const;

    // Reads a presentation (upgrading a version-4 or version-5 file) and
    // writes it as version 6: "x.tiv5" and "x.tiv4" become "x.tiv6" and the
    // old file goes to the Trash; any other file is rewritten in place. An
    // existing "x.tiv6" beside an older file is never overwritten.
    bool repairPresentationDocumentAtURL(const QString& path, TSError* error = nullptr) const;

    // Refreshes the cached copy from the resource.
    void copySchemaFromBundleToCache() const;

private:
    QString m_schemaBundlePath;
    QUrl m_schemaCacheURL;
};
