#include "TSDocument.h"

TSDocument::TSDocument()
    : m_undoManager(std::make_shared<TSUndoManager>())
{
}

TSDocument::~TSDocument() = default;

void TSDocument::setUndoManager(std::shared_ptr<TSUndoManager> undoManager) { m_undoManager = std::move(undoManager); }
