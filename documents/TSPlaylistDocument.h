#pragma once

#include "TSDocument.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class TSPlaylistNode;

inline const QString TSPlaylistDocumentType = QStringLiteral("com.tessmoor.tivora6.playlist.presentation");
inline const QString TSPlaylistDocumentTypeVersion5 = QStringLiteral("com.tessmoor.tivora5.playlist.presentation");
inline const QString TSPlaylistDocumentTypeVersion4 = QStringLiteral("com.tessmoor.tivora4.playlist.presentation");
inline const QString TSPlaylistFileExtension = QStringLiteral("tiv6pl");

// The record of a removed playlist node: its UUID and when it was removed.
class TSDeletion : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSDeletion, TSObject)
public:
    TSDeletion() = default;
    static std::shared_ptr<TSDeletion> deletionWithUUID(const QString& uuid);
    static std::shared_ptr<TSDeletion> deletionWithUUID(const QString& uuid, const QDateTime& date);
    static std::shared_ptr<TSDeletion> initWithTSXMLNode(const TSXMLNode& node);

    QString uuid() const;
    void setUuid(const QString& uuid);
    QDateTime date() const;
    void setDate(const QDateTime& date);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    mutable std::mutex m_mutex;
    QString m_uuid;
    QDateTime m_date;
};

// A document holding one playlist tree: the root node with its libraries,
// groups, playlists and cues, the tree's media tags and the records of
// removed nodes. Files (tiv6pl) hold the root element TSPlaylistDocument
// with versionNumber, then the root node's element, the "deletions" list and
// the "tags" list; version-5 and version-4 files are upgraded on reading.
class TSPlaylistDocument : public TSDocument, public TSXMLSerializing {
    TS_OBJECT(TSPlaylistDocument, TSDocument)
public:
    using DeletionList = QList<std::shared_ptr<TSDeletion>>;

    // Version 600, an empty root node named "root", empty lists, its own undo manager.
    TSPlaylistDocument();
    ~TSPlaylistDocument() override;
    // A document made and set up for use (the root's document link needs the shared pointer).
    static std::shared_ptr<TSPlaylistDocument> makeDocument();
    static std::shared_ptr<TSPlaylistDocument> initWithTSXMLNode(const TSXMLNode& node);

    qint64 versionNumber() const { return m_versionNumber; }
    void setVersionNumber(qint64 number) { m_versionNumber = number; }
    std::shared_ptr<TSPlaylistNode> rootNode() const;
    // Undoable ("Set Root Node").
    void setRootNode(const std::shared_ptr<TSPlaylistNode>& node);
    QVariantList tags() const { return m_tags; }
    void setTags(const QVariantList& tags) { m_tags = tags; }
    DeletionList deletions() const;
    void setDeletions(const DeletionList& deletions);

    // Records a removal: the record of that UUID gets the current date, or a new one is appended.
    void addDeletionsUUID(const QString& uuid);
    void removeDeletionUUID(const QString& uuid);
    void insertDeletions(const DeletionList& deletions, const TSIndexSet& indexes);
    void removeObjectFromDeletionsAtIndex(qsizetype index);
    void removeDeletionsAtIndexes(const TSIndexSet& indexes);

    // Media file paths used by the tree (hot folders skipped, duplicates kept).
    QStringList allMediaFiles() const;
    static QStringList fileListFromObject(const QList<std::shared_ptr<TSPlaylistNode>>& nodes);
    // Passes moved-file records ("currentPath", "newPath") to every media cue.
    void updateMediaPaths(const QVariantList& changes);
    // Points every document cue into the folder.
    void updateChildrenWithPath(const QString& folder);

    QByteArray dataOfType(const QString& typeName, TSError* error) const override;
    // dataOfType's bytes, written to the file as they are made.
    bool writeToURL(const QString& path, const QString& typeName, TSError* error) const override;
    bool readFromData(const QByteArray& data, const QString& typeName, TSError* error) override;
    bool autosavesInPlace() const override { return true; }
    QString description() const;

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                           const QString& extraValue = QString()) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    void fillTSXMLElement(TSXMLElement& element) const;
    // The file form of the current type as an XML document; null (error set)
    // for any other type.
    TSXMLDocument fileXMLDocument(const QString& typeName, TSError* error) const;
    void _setRootNode(const std::shared_ptr<TSPlaylistNode>& node);
    void attachRoot() const;

    qint64 m_versionNumber = 600;
    std::shared_ptr<TSPlaylistNode> m_rootNode;
    QVariantList m_tags;
    mutable std::mutex m_deletionsMutex;
    DeletionList m_deletions;
};

// Registers the playlist classes for XML reading (once).
void TSRegisterPlaylistXMLClasses();
