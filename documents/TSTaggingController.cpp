/*
 * Implements tags, each a name and a colour that announce their changes, and the shared controller
 * that holds the list of them. Edits to the list work on a copy and hand it to replaceTags(),
 * which announces the key change and, except for setTags(), also posts a notification. Nothing
 * here registers undo.
 */
#include "TSTaggingController.h"

#include "TSNotificationCenter.h"
#include "TSXMLClassRegistry.h"
#include "TSXMLConversions.h"
#include "TSXMLSchemaDefinitions.h"

#include <mutex>

void TSTag::setName(const QString& name)
{
    // The value changes before the post, so observers of the notification read the new name. The
    // post happens even if the name is the same as before.
    changeValueForKey(QStringLiteral("name"), m_name, name);
    TSNotificationCenter::defaultCenter().post(TSTaggingDidChangeName, this);
}

void TSTag::setColor(const QColor& color)
{
    changeValueForKey(QStringLiteral("color"), m_color, color);
    TSNotificationCenter::defaultCenter().post(TSTaggingDidChangeColor, this);
}

TSXMLElement TSTag::tsXMLElement() const
{
    TSXMLElement element(className());
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("name"), m_name));
    // Converted to RGB first, since a QColor may hold another colour model such as HSV.
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("color"), TSXMLStringFromColor(m_color.toRgb())));
    return element;
}

std::shared_ptr<TSTag> TSTag::initWithTSXMLNode(const TSXMLNode& node)
{
    using namespace TSXMLReading;
    const TSXMLElement element = requireElement(node, QStringLiteral("TSTag"));
    auto tag = std::make_shared<TSTag>();
    // Writes the fields directly, so reading a tag posts no name or colour notification.
    tag->m_name = attributeString(element, QStringLiteral("name"));
    tag->m_color = TSColorFromXMLString(attributeText(element, QStringLiteral("color")));
    return tag;
}

TSXMLElement TSTag::tsXMLSchemaElementDefinition()
{
    return TSXMLSchemaDefinitions::elementDefinition(QStringLiteral("TSTag"));
}

TSXMLElement TSTag::tsXMLSchemaTypeDefinition()
{
    TSXMLSchemaDefinitions::TypeDefinition type;
    type.className = QStringLiteral("TSTag");
    type.attributes = {{QStringLiteral("name"), QStringLiteral("xs:string"), true},
                       {QStringLiteral("color"), QStringLiteral("xs:string"), true}};
    return type.element();
}

void TSTag::registerXMLClass()
{
    // Both sharedController() and outside callers may call this; the flag keeps the registration
    // to a single run, even across threads.
    static std::once_flag once;
    std::call_once(once, [] { TSXMLClassRegistry::registerModelClass<TSTag>(QStringLiteral("TSTag")); });
}

TSTaggingController& TSTaggingController::sharedController()
{
    // Created on first use, after the tag class has been registered. The object is never deleted,
    // so the returned reference stays valid until the process ends.
    static TSTaggingController* controller = [] {
        TSTag::registerXMLClass();
        return new TSTaggingController;
    }();
    return *controller;
}

void TSTaggingController::replaceTags(const QList<std::shared_ptr<TSTag>>& tags, bool notify)
{
    changeValueForKey(QStringLiteral("tags"), m_tags, tags);
    if (notify)
        TSNotificationCenter::defaultCenter().post(TSTaggingControllerUpdatedTags);
}

// Observers of the "tags" key see this change, but TSTaggingControllerUpdatedTags isn't posted.
void TSTaggingController::setTags(const QList<std::shared_ptr<TSTag>>& tags) { replaceTags(tags, false); }

void TSTaggingController::addTag(const std::shared_ptr<TSTag>& tag)
{
    if (!tag)
        return;
    // Edits a copy so that changeValueForKey() still finds the old list in m_tags. There is no
    // check for duplicates: a tag added twice is listed twice.
    QList<std::shared_ptr<TSTag>> tags = m_tags;
    tags.append(tag);
    replaceTags(tags, true);
}

void TSTaggingController::removeTag(const std::shared_ptr<TSTag>& tag)
{
    if (!tag)
        return;
    QList<std::shared_ptr<TSTag>> tags = m_tags;
    // Compares pointers, so another tag object with the same name stays. The notification is
    // posted even when nothing was removed.
    tags.removeAll(tag);
    replaceTags(tags, true);
}

void TSTaggingController::removeTagsWithName(const QString& name)
{
    // Qt treats a null string as equal to an empty one, so without this check a null name would
    // remove tags with empty names.
    if (name.isNull())
        return;
    QList<std::shared_ptr<TSTag>> tags = m_tags;
    tags.removeIf([&](const std::shared_ptr<TSTag>& tag) { return tag && tag->name() == name; });
    replaceTags(tags, true);
}

QList<std::shared_ptr<TSTag>> TSTaggingController::tagsForNames(const QStringList& names) const
{
    // The result follows the order of the tag list, not of names, and several tags sharing a name
    // are all returned.
    QList<std::shared_ptr<TSTag>> found;
    for (const auto& tag : m_tags)
        if (tag && names.contains(tag->name()))
            found.append(tag);
    return found;
}

QString TSTaggingController::tagNameForIndex(quint64 index) const
{
    // With 3 tags, index 3 gives a null string, as does a null entry. A negative number converted
    // to quint64 becomes huge and fails the same test.
    return index < quint64(m_tags.size()) && m_tags[qsizetype(index)] ? m_tags[qsizetype(index)]->name() : QString();
}

QColor TSTaggingController::tagColorForIndex(quint64 index) const
{
    return index < quint64(m_tags.size()) && m_tags[qsizetype(index)] ? m_tags[qsizetype(index)]->color() : QColor();
}

void TSTaggingController::addedTagWithName(const QString& name)
{
    // The new tag starts out gray, and one with the same name may already be in the list.
    addTag(TSTag::tagWithName(name, QColor(Qt::gray)));
}
