#pragma once

#include "TSDocument.h"
#include "TSObject.h"

#include <memory>

class TSDisplaySlide;

// The base of all cues. For now the part the slide model uses: the cue's
// slide and parent document (both weak) and where its elements register
// their undo actions.
class TSCue : public TSObject, public std::enable_shared_from_this<TSCue> {
    TS_OBJECT(TSCue, TSObject)
public:
    TSCue();
    ~TSCue() override;

    std::shared_ptr<TSDisplaySlide> slide() const { return m_slide.lock(); }
    // Also makes the slide's document the cue's parent document.
    void setSlide(const std::shared_ptr<TSDisplaySlide>& slide);

    std::shared_ptr<TSDocument> parentDocument() const { return m_parentDocument.lock(); }
    void setParentDocument(const std::shared_ptr<TSDocument>& document) { m_parentDocument = document; }

    // The parent document's undo manager, or null.
    virtual TSUndoManager* undoManager() const;

    // A new cue with the same settings (subclasses copy their own).
    virtual std::shared_ptr<TSCue> copy() const { return std::make_shared<TSCue>(); }

private:
    std::weak_ptr<TSDisplaySlide> m_slide;
    std::weak_ptr<TSDocument> m_parentDocument;
};
