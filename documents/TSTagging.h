/*
 * Declares the interface for adding, removing and querying the tags of an object, together with
 * two string constants.
 */
#pragma once

#include "TSTaggingController.h"

#include <QList>

#include <memory>

// Objects that carry media tags.
class TSTagging {
public:
    // Virtual, so that an implementing object can be destroyed through a TSTagging pointer.
    virtual ~TSTagging() = default;
    virtual void addTag(const std::shared_ptr<TSTag>& tag) = 0;
    virtual void removeTag(const std::shared_ptr<TSTag>& tag) = 0;
    virtual bool isTagged(const std::shared_ptr<TSTag>& tag) const = 0;
    virtual QList<std::shared_ptr<TSTag>> tags() const = 0;
    virtual void removeAllTags() = 0;
};

inline const QString TSTaggingDidTag = QStringLiteral("TSTaggingDidTag");
inline const QString TSTaggingDidUnTag = QStringLiteral("TSTaggingDidUnTag");
