#include "TSCue.h"

#include "TSDisplaySlide.h"

TSCue::TSCue() = default;

TSCue::~TSCue() = default;

void TSCue::setSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    m_slide = slide;
    m_parentDocument = slide ? slide->document() : nullptr;
}

TSUndoManager* TSCue::undoManager() const
{
    const std::shared_ptr<TSDocument> document = parentDocument();
    return document ? document->undoManager() : nullptr;
}
