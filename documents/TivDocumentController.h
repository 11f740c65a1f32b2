#pragma once

#include "TSDocumentController.h"

#include <QString>

#include <memory>

class TSPresentationDocument;
class TSUndoManager;

// The application's document controller: presentation documents (tiv6, and
// tiv5 and tiv4 read through the upgrade stylesheets) by default, and
// template documents (tiv6Template, tiv5Template).
class TivDocumentController : public TSDocumentController {
public:
    TivDocumentController();
    ~TivDocumentController() override;
    static TivDocumentController& sharedDocumentController();

    QString defaultType() const override;
    // A failure is the error of code 5.
    std::shared_ptr<TSDocument> makeUntitledDocumentOfType(const QString& typeName, TSError* error = nullptr) override;
    // This program keeps no document library.
    QString libraryDirectory() const { return QString(); }
    // A file name for a new document from a typed name: ".tiv6" appended
    // unless present. Folder separators become "-", and a name that is empty
    // or only dots becomes "Untitled", so the name can never reach outside
    // the folder it is placed in.
    static QString uniqueDocumentPathWithName(const QString& name);
};

// The undo manager of the current document, or null.
TSUndoManager* CurrentDocumentUndoManager();
