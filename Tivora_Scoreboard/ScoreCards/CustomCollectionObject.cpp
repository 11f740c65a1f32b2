/*
 * Holds a named list of custom scores that can be reached by key and read from or written to JSON
 * and XML. Getters copy under the mutex, and setters announce a change only while the mutex is
 * free. The JSON reader is strict and answers null at the first bad entry, while the XML reader
 * skips what it cannot use and keeps the values already there.
 */
#include "CustomCollectionObject.h"

#include "TSLocalizedString.h"
#include "TSScoreCard.h"
#include "TSXMLCollections.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcScoreCards)

CustomCollectionObject::CustomCollectionObject() : m_name(TSLocalizedString(QStringLiteral("TS_TEAM"))) {}

void CustomCollectionObject::registerKeys(TSKeyRegistrar<CustomCollectionObject>& keys)
{
    keys.key(QStringLiteral("name"), &CustomCollectionObject::name, &CustomCollectionObject::setName)
        .key(QStringLiteral("scores"), &CustomCollectionObject::scores, &CustomCollectionObject::setScores);
}

// Never answers null: a node that is not an element gives an object with the default name and no
// scores.
std::shared_ptr<CustomCollectionObject> CustomCollectionObject::initWithTSXMLNode(const TSXMLNode& node)
{
    auto object = std::make_shared<CustomCollectionObject>();
    if (node.kind() == TSXMLNodeKind::Element)
        object->deserializeWithTSXMLNode(node);
    return object;
}

std::shared_ptr<CustomCollectionObject> CustomCollectionObject::initWithJSONObject(const QJsonObject& json, TSError* error)
{
    auto object = std::make_shared<CustomCollectionObject>();
    QString name;
    QJsonArray scores;
    if (!TSScoreCardJSON::readString(json, QStringLiteral("name"), name, error)
        || !TSScoreCardJSON::readArray(json, QStringLiteral("scores"), scores, error))
        return nullptr;
    for (const QJsonValue& item : scores) {
        if (!item.isObject()) {
            TSSetError(error, TSScoreCardJSON::decodingError(QStringLiteral("scores"), false));
            return nullptr;
        }
        auto score = CustomScoreObject::initWithJSONObject(item.toObject(), error);
        if (!score)
            return nullptr;
        // Written straight to the field, without lock or notification, because no one else can
        // hold this object yet.
        object->m_scores.append(score);
    }
    object->m_name = name;
    return object;
}

QString CustomCollectionObject::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void CustomCollectionObject::setName(const QString& name)
{
    // Both notifications run outside the lock, so an observer that calls name() from either one
    // does not meet a mutex held by this setter.
    willChangeValueForKey(QStringLiteral("name"));
    {
        std::lock_guard lock(m_mutex);
        m_name = name;
    }
    didChangeValueForKey(QStringLiteral("name"));
}

CustomScoreObjectList CustomCollectionObject::scores() const
{
    std::lock_guard lock(m_mutex);
    // The list is a copy, but the score objects in it are shared with this collection.
    return m_scores;
}

void CustomCollectionObject::setScores(const CustomScoreObjectList& scores)
{
    willChangeValueForKey(QStringLiteral("scores"));
    {
        std::lock_guard lock(m_mutex);
        m_scores = scores;
    }
    didChangeValueForKey(QStringLiteral("scores"));
}

QString CustomCollectionObject::stringValueForKey(const QString& key, const QString& format) const
{
    Q_UNUSED(format);
    // Unknown keys are caught before valueForKey() is asked, and a single space is answered
    // instead.
    if (!keyTable().find(key))
        return QStringLiteral(" ");
    const QVariant value = valueForKey(key);
    // Only a value that is exactly a QString is passed on, so "scores" also gives a space. An
    // empty name stays empty.
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QStringLiteral(" ");
}

void CustomCollectionObject::encodeJSON(QJsonObject& object) const
{
    QJsonArray scores;
    for (const auto& score : this->scores()) {
        QJsonObject item;
        score->encodeJSON(item);
        scores.append(item);
    }
    object.insert(QStringLiteral("name"), name());
    object.insert(QStringLiteral("scores"), scores);
}

TSXMLElement CustomCollectionObject::tsXMLElement() const
{
    TSRegisterScoreCardXMLClasses(); // the member classes are known to the array writer
    TSXMLElement element(tsXMLClassName());
    element.addAttribute(TSXMLAttributes::attributeWithName(QStringLiteral("name"), name()));
    QVariantList members;
    for (const auto& score : scores())
        members.append(QVariant::fromValue(score));
    TSXMLElement child = TSXMLCollections::arrayElement(members);
    // Labels the array with the member it belongs to; deserializeWithTSXMLNode() looks for this
    // same label.
    child.addAttribute(TSXMLAttributes::attributeWithName(TSXMLNames::ivarName, QStringLiteral("scores")));
    element.addChild(child);
    return element;
}

void CustomCollectionObject::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // Without the attribute the current name stays as it is.
    if (TSXMLReading::hasAttribute(element, QStringLiteral("name")))
        setValueForKey(QStringLiteral("name"), TSXMLReading::attributeText(element, QStringLiteral("name")));
    // The name has been taken over by this point, so an element with other kinds of children loses
    // only its scores.
    if (!TSScoreCardOnlyElementChildren(element))
        return;
    TSRegisterScoreCardXMLClasses();
    for (const TSXMLElement& child : element.childElements()) {
        if (TSXMLReading::attributeText(child, TSXMLNames::ivarName) != QLatin1String("scores"))
            continue;
        QVariantList members;
        try {
            members = TSXMLCollections::arrayWithTSXMLNode(child);
        } catch (const TSXMLException& exception) {
            qCWarning(lcScoreCards) << "unreadable score list" << exception.name() << exception.reason();
            // Skips just this list; the scores set so far remain.
            continue;
        }
        CustomScoreObjectList scores;
        // A list is taken whole or not at all: if the second of three members is not a
        // CustomScoreObject, none of the three is stored. An empty list passes and clears the
        // scores. With several readable lists the last one wins.
        bool all = true;
        for (const QVariant& member : members) {
            auto score = TSXMLObjectCast<CustomScoreObject>(member);
            if (!score) {
                all = false;
                break;
            }
            scores.append(score);
        }
        if (all)
            setScores(scores);
    }
}
