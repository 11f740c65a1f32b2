#include "TivDocumentController.h"

#include <QFileInfo>

#include <algorithm>

#include "TSPresentationDocument.h"

TivDocumentController& TivDocumentController::sharedDocumentController()
{
    static TivDocumentController controller;
    return controller;
}

void TivDocumentController::openDocumentWithContentsOfURL(const QString& path, bool, const OpenCompletion& completion)
{
    if (auto open = documentForURL(path)) {
        completion(open, true, {});
        return;
    }
    TSError error;
    auto document = TSPresentationDocument::initWithContentsOfURL(path, TSPresentationDocumentType, &error);
    if (document)
        addDocument(document);
    completion(document, false, error);
}

std::shared_ptr<TSPresentationDocument> TivDocumentController::makeUntitledDocumentOfType(const QString& type,
                                                                                          TSError* error)
{
    if (type != TSPresentationDocumentType) {
        TSSetError(error, TSError::withDescription(QStringLiteral("TivDocumentController"), 1,
                                                   QStringLiteral("Unknown document type %1.").arg(type)));
        return nullptr;
    }
    return std::make_shared<TSPresentationDocument>();
}

void TivDocumentController::addDocument(const std::shared_ptr<TSPresentationDocument>& document)
{
    if (document && std::find(m_documents.begin(), m_documents.end(), document) == m_documents.end())
        m_documents.push_back(document);
}

void TivDocumentController::removeDocument(const std::shared_ptr<TSPresentationDocument>& document)
{
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
}

std::shared_ptr<TSPresentationDocument> TivDocumentController::documentForURL(const QString& path) const
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& document : m_documents)
        if (!document->fileURL().isEmpty() && QFileInfo(document->fileURL()).absoluteFilePath() == wanted)
            return document;
    return nullptr;
}

TSUndoManager* TivDocumentController::currentDocumentsUndoManager() const
{
    auto current = m_current.lock();
    return current ? current->undoManager() : nullptr;
}

TSUndoManager* CurrentDocumentUndoManager()
{
    return TivDocumentController::sharedDocumentController().currentDocumentsUndoManager();
}
