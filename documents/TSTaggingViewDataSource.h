#pragma once

#include <QColor>
#include <QString>

#include "TSIndexSet.h"

// Where the tag grid takes its tags from.
class TSTaggingViewDataSource {
public:
    virtual ~TSTaggingViewDataSource() = default;
    virtual quint64 numberOfTags() const = 0;
    virtual QString tagNameForIndex(quint64 index) const = 0;
    virtual QColor tagColorForIndex(quint64 index) const = 0;
    // Optional: the tags the edited object carries.
    virtual bool respondsToExistingTagIndexes() const { return false; }
    virtual TSIndexSet existingTagIndexes() const { return TSIndexSet(); }
    // Optional: a new tag at the end of the list.
    virtual bool respondsToAddedTagWithName() const { return false; }
    virtual void addedTagWithName(const QString& name) { (void)name; }
};
