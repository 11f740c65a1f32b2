#pragma once

#include "TSObject.h"
#include "TSUndoManager.h"

#include <memory>

// A document: for now the part its model objects use, the undo manager that
// every undoable change of the document's contents registers with.
class TSDocument : public TSObject, public std::enable_shared_from_this<TSDocument> {
    TS_OBJECT(TSDocument, TSObject)
public:
    TSDocument();
    ~TSDocument() override;

    // The document's undo manager; null when the document keeps none.
    TSUndoManager* undoManager() const { return m_undoManager.get(); }
    void setUndoManager(std::shared_ptr<TSUndoManager> undoManager);
    bool hasUndoManager() const { return m_undoManager != nullptr; }

private:
    std::shared_ptr<TSUndoManager> m_undoManager;
};
