#pragma once

#include "TSError.h"
#include "TSXMLDocument.h"

#include <QString>

class TSBundle;

// The document transformed by the bundle's stylesheet "<name>.xsl" (in the
// resources' "transforms" folder), with no stylesheet parameters; document is
// not changed. A stylesheet that cannot be found or read gives a null
// document and the code-100 error whose failure reason says why; a transform
// that yields nothing gives a null document and the XSLT processor's error.
TSXMLDocument translatedDocumentUsingXSLFile(const TSXMLDocument& document, const QString& name, TSError* error);
TSXMLDocument translatedDocumentUsingXSLFile(const TSXMLDocument& document, const QString& name, const TSBundle& bundle,
                                             TSError* error);

// The upgrade steps, one per format version.
inline const QString TSUpgradeTiv4ToTiv5 = QStringLiteral("Tiv4ToTiv5");
inline const QString TSUpgradeTiv5ToTiv6 = QStringLiteral("Tiv5ToTiv6");
