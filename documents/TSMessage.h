#pragma once

#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSTemplatePath.h"
#include "TSXMLSerializing.h"

#include <QStringList>

#include <memory>
#include <mutex>

// One message of the messages module: a title, the identifier remote
// requests and message cues name it by, its text as a list of components
// (plain text, or token text such as "${Message}"), the template slide it
// is shown on (none: the default one), a removal time in seconds (0 none)
// and whether browsers may see it.
class TSMessage : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSMessage> {
    TS_OBJECT(TSMessage, TSObject)
public:
    TSMessage();
    ~TSMessage() override;

    bool isVisibleToNetwork() const { return m_visibleToNetwork; }
    void setVisibleToNetwork(bool visible) { changeValueForKey(QStringLiteral("visibleToNetwork"), m_visibleToNetwork, visible); }
    QString uuid() const;
    void setUuid(const QString& uuid);
    QString title() const;
    void setTitle(const QString& title);
    qint64 timeToRemove() const { return m_timeToRemove; }
    void setTimeToRemove(qint64 seconds) { changeValueForKey(QStringLiteral("timeToRemove"), m_timeToRemove, seconds); }
    std::shared_ptr<TSTemplatePath> templatePath() const;
    void setTemplatePath(const std::shared_ptr<TSTemplatePath>& path);

    // The components, and their indexed changes (observers of "components"
    // hear each one).
    QStringList components() const { return m_components; }
    void setComponents(const QStringList& components);
    // A null string is ignored.
    void insertObjectInComponentsAtIndex(const QString& component, qsizetype index);
    void insertComponentsAtIndexes(const QStringList& components, const TSIndexSet& indexes);
    // Removes every equal string.
    void removeComponentsObject(const QString& component);
    // An index at or beyond the end is ignored.
    void removeObjectFromComponentsAtIndex(qsizetype index);
    void removeComponentsAtIndexes(const TSIndexSet& indexes);
    void removeAllComponents();
    void replaceObjectAtIndex(qsizetype index, const QString& component);

    QString description() const;

    // Components are written as CDATA, which keeps spaces and line breaks
    // exactly; a "]]>" inside one is split over two sections, and a carriage
    // return is written as a character reference.
    QString tsXMLClassName() const override { return QStringLiteral("TSMessage"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSMessage> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSMessage>& keys);
    mutable std::mutex m_lock;
    bool m_visibleToNetwork = false;
    QString m_uuid;
    QString m_title;
    qint64 m_timeToRemove = 0;
    std::shared_ptr<TSTemplatePath> m_templatePath;
    QStringList m_components;
};
