#pragma once

#include "TSIndexSet.h"

#include <QObject>

#include <memory>

class TSDisplaySlide;

// The selection of the edited slide's elements, shared by the canvas, the
// inspector and the build editor. Every change is announced with the old and
// the new set; a change of the content announces contentChanged with the
// selection emptied (the indexes no longer name the same elements).
class TSElementArrayController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::shared_ptr<TSDisplaySlide> content() const { return m_content.lock(); }
    void setContent(const std::shared_ptr<TSDisplaySlide>& slide);

    TSIndexSet selectionIndexes() const { return m_selectionIndexes; }
    // Indexes beyond the content are dropped. Nothing is announced when the
    // set does not change.
    void setSelectionIndexes(const TSIndexSet& indexes);

signals:
    void selectionIndexesChanged(const TSIndexSet& oldIndexes, const TSIndexSet& newIndexes, bool contentChanged);

private:
    std::weak_ptr<TSDisplaySlide> m_content;
    TSIndexSet m_selectionIndexes;
};
