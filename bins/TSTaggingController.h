#pragma once

#include "TSObject.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A media tag: a name and a colour. Two tags are equal when their names are.
class TSTag : public TSObject {
    TS_OBJECT(TSTag, TSObject)
public:
    TSTag() = default;
    TSTag(const QString& name, const QColor& color) : m_name(name), m_color(color) {}
    QString name() const { return m_name; }
    void setName(const QString& name) { changeValueForKey(QStringLiteral("name"), m_name, name); }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { changeValueForKey(QStringLiteral("color"), m_color, color); }
    bool isEqual(const TSTag& other) const { return m_name == other.m_name; }

private:
    static void registerKeys(TSKeyRegistrar<TSTag>& keys)
    {
        keys.key(QStringLiteral("name"), &TSTag::name, &TSTag::setName)
            .key(QStringLiteral("color"), &TSTag::color, &TSTag::setColor);
    }
    QString m_name;
    QColor m_color;
};

// The known media tags, in the order the tag menus show them.
class TSTaggingController {
public:
    static TSTaggingController& sharedController();

    QList<std::shared_ptr<TSTag>> tags() const { return m_tags; }
    void setTags(const QList<std::shared_ptr<TSTag>>& tags) { m_tags = tags; }
    // The known tags whose names are in names, in the controller's order.
    QList<std::shared_ptr<TSTag>> tagsForNames(const QStringList& names) const;

private:
    QList<std::shared_ptr<TSTag>> m_tags;
};
