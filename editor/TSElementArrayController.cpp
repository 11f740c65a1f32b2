/*
 * Holds the selected indexes of one slide's elements and emits a signal with the old and new sets;
 * swapping the slide empties the set first.
 */
#include "TSElementArrayController.h"

#include "TSDisplaySlide.h"

void TSElementArrayController::setContent(const std::shared_ptr<TSDisplaySlide>& slide)
{
    const TSIndexSet old = m_selectionIndexes;
    m_content = slide;
    m_selectionIndexes.clear();
    emit selectionIndexesChanged(old, m_selectionIndexes, true);
}

void TSElementArrayController::setSelectionIndexes(const TSIndexSet& indexes)
{
    TSIndexSet clean = indexes;
    const auto slide = m_content.lock();
    const qsizetype count = slide ? slide->displayElements().size() : 0;
    // With 3 elements, {1,4,5} loses the 3 indexes from 3 on and becomes {1}.
    if (!clean.isEmpty() && clean.lastIndex() >= count)
        clean.removeRange(count, clean.lastIndex() - count + 1);
    if (clean == m_selectionIndexes)
        return;
    const TSIndexSet old = m_selectionIndexes;
    m_selectionIndexes = clean;
    emit selectionIndexesChanged(old, m_selectionIndexes, false);
}

#include "moc_TSElementArrayController.cpp"
