/*
 * Picks from the shared tag list those whose exact, case-sensitive name is asked for; null entries
 * and unknown names are skipped silently.
 */
#include "TSTaggingController.h"

TSTaggingController& TSTaggingController::sharedController()
{
    static TSTaggingController controller;
    return controller;
}

QList<std::shared_ptr<TSTag>> TSTaggingController::tagsForNames(const QStringList& names) const
{
    QList<std::shared_ptr<TSTag>> found;
    for (const auto& tag : m_tags)
        if (tag && names.contains(tag->name()))
            found.append(tag);
    return found;
}
