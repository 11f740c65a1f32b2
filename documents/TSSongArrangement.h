#pragma once

#include "TSDocument.h"
#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TSSlideGrouping;

// A named, coloured playing order of a presentation's groups: the groups'
// uuids, in order, repetitions allowed. Setters and list edits are undoable on
// the document's undo manager; without a document nothing is registered.
class TSSongArrangement : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSSongArrangement> {
    TS_OBJECT(TSSongArrangement, TSObject)
public:
    TSSongArrangement();
    ~TSSongArrangement() override;
    static std::shared_ptr<TSSongArrangement> initWithTSXMLNode(const TSXMLNode& node);
    // "New Arrangement" with the groups' uuids in order (none for an empty list).
    static std::shared_ptr<TSSongArrangement> arrangementForGroups(const QList<std::shared_ptr<TSSlideGrouping>>& groups);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString uuid() const { return m_uuid; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<TSDocument>& document) { m_document = document; }
    TSUndoManager* undoManager() const;

    QStringList groupIDs() const { return m_groupIDs; }
    void setGroupIDs(const QStringList& groupIDs);
    qsizetype countOfGroupIDs() const { return m_groupIDs.size(); }
    void insertObjectInGroupIDsAtIndex(const QString& groupID, qsizetype index);
    void insertGroupIDsAtIndexes(const QStringList& groupIDs, const TSIndexSet& indexes);
    void removeObjectFromGroupIDsAtIndex(qsizetype index);
    void removeGroupIDsAtIndexes(const TSIndexSet& indexes);
    void replaceObjectInGroupIDsAtIndex(qsizetype index, const QString& groupID);
    void replaceGroupIDsAtIndexesWithGroupIDs(const TSIndexSet& indexes, const QStringList& groupIDs);
    void addGroupIDsObject(const QString& groupID);
    void addGroupIDs(const QStringList& groupIDs);
    // Every occurrence, first occurrence first.
    void removeGroupIDsObject(const QString& groupID);
    // One removal of all entries the list contains.
    void removeGroupIDs(const QStringList& groupIDs);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSSongArrangement>& keys);
    void _setName(const QString& name);
    void _setColor(const QColor& color);
    void _setGroupIDs(const QStringList& groupIDs);
    void _insertGroupIDsAtIndexes(const QStringList& groupIDs, const TSIndexSet& indexes);
    void _removeGroupIDsAtIndexes(const TSIndexSet& indexes);
    void _replaceGroupIDsAtIndexesWithGroupIDs(const TSIndexSet& indexes, const QStringList& groupIDs);

    QString m_name;
    QString m_uuid;
    QColor m_color;
    std::weak_ptr<TSDocument> m_document;
    QStringList m_groupIDs;
};
