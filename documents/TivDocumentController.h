#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "TSError.h"

class TSPresentationDocument;
class TSUndoManager;

// The application's document controller: the open documents, opening by
// path and new untitled documents.
class TivDocumentController {
public:
    static TivDocumentController& sharedDocumentController();

    void setAutosavingDelay(double seconds) { m_autosavingDelay = seconds; }
    double autosavingDelay() const { return m_autosavingDelay; }

    using OpenCompletion =
        std::function<void(std::shared_ptr<TSPresentationDocument> document, bool alreadyOpen, const TSError& error)>;
    // The completion runs before the call returns.
    void openDocumentWithContentsOfURL(const QString& path, bool display, const OpenCompletion& completion);
    std::shared_ptr<TSPresentationDocument> makeUntitledDocumentOfType(const QString& type, TSError* error);
    void addDocument(const std::shared_ptr<TSPresentationDocument>& document);
    void removeDocument(const std::shared_ptr<TSPresentationDocument>& document);
    std::shared_ptr<TSPresentationDocument> documentForURL(const QString& path) const;
    const std::vector<std::shared_ptr<TSPresentationDocument>>& documents() const { return m_documents; }

    // The undo manager of the current document, or null.
    TSUndoManager* currentDocumentsUndoManager() const;
    void setCurrentDocument(const std::shared_ptr<TSPresentationDocument>& document) { m_current = document; }

private:
    double m_autosavingDelay = 0;
    std::vector<std::shared_ptr<TSPresentationDocument>> m_documents;
    std::weak_ptr<TSPresentationDocument> m_current;
};

// The undo manager of the current document, or null.
TSUndoManager* CurrentDocumentUndoManager();
