#pragma once

#include "TSObject.h"
#include "TSTaggingViewDataSource.h"
#include "TSXMLSerializing.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

inline const QString TSTaggingDidChangeName = QStringLiteral("TSTaggingDidChangeName");
inline const QString TSTaggingDidChangeColor = QStringLiteral("TSTaggingDidChangeColor");
inline const QString TSTaggingControllerUpdatedTags = QStringLiteral("TSTaggingControllerUpdatedTags");

// A media tag: a name and a colour. Setting either posts its change
// notification with the tag as object. In XML a "TSTag" element with the
// attributes "name" and "color" ("r g b a").
class TSTag : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSTag, TSObject)
public:
    TSTag() = default;
    TSTag(const QString& name, const QColor& color) : m_name(name), m_color(color) {}
    static std::shared_ptr<TSTag> tagWithName(const QString& name, const QColor& color)
    {
        return std::make_shared<TSTag>(name, color);
    }
    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Same name (the cues' tag lists match tags by name).
    bool isEqual(const TSTag& other) const { return m_name == other.m_name; }

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    // Throws "Invalid Node Kind" for a node that is not an element.
    static std::shared_ptr<TSTag> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSTag>& keys)
    {
        keys.key(QStringLiteral("name"), &TSTag::name, &TSTag::setName)
            .key(QStringLiteral("color"), &TSTag::color, &TSTag::setColor);
    }
    QString m_name;
    QColor m_color;
};

// Every known media tag, in order of addition; observable under "tags".
// The tag grid's data source. Main thread only.
class TSTaggingController : public TSObject, public TSTaggingViewDataSource {
    TS_OBJECT(TSTaggingController, TSObject)
public:
    static TSTaggingController& sharedController();

    QList<std::shared_ptr<TSTag>> tags() const { return m_tags; }
    // Replaces the list (a "tags" change, no notification).
    void setTags(const QList<std::shared_ptr<TSTag>>& tags);
    // Each posts "TSTaggingControllerUpdatedTags"; null is ignored.
    void addTag(const std::shared_ptr<TSTag>& tag);
    // Every entry of that tag object.
    void removeTag(const std::shared_ptr<TSTag>& tag);
    void removeTagsWithName(const QString& name);
    // The known tags whose names are in names, in the controller's order.
    QList<std::shared_ptr<TSTag>> tagsForNames(const QStringList& names) const;

    quint64 numberOfTags() const override { return quint64(m_tags.size()); }
    QString tagNameForIndex(quint64 index) const override;
    QColor tagColorForIndex(quint64 index) const override;
    bool respondsToAddedTagWithName() const override { return true; }
    // A gray tag of that name at the end.
    void addedTagWithName(const QString& name) override;

private:
    static void registerKeys(TSKeyRegistrar<TSTaggingController>& keys)
    {
        keys.key(QStringLiteral("tags"), &TSTaggingController::tags, &TSTaggingController::setTags);
    }
    void replaceTags(const QList<std::shared_ptr<TSTag>>& tags, bool notify);
    QList<std::shared_ptr<TSTag>> m_tags;
};
