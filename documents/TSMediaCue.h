#pragma once

#include "TSCue.h"
#include "TSMediaAsset.h"
#include "TSMediaPathProviding.h"
#include "TSShapeElement.h"
#include "TSTagging.h"
#include "TSTransition.h"
#include "TSUserDefinedCue.h"

#include <QDateTime>
#include <QVariantList>

#include <mutex>
#include <optional>

class TSVideoElement;

// What a new media cue takes from its file, read without touching any model
// object, so on any thread: the file's import type and, for a video, what
// the media framework reads of it.
struct TSMediaFileInfo {
    QString path;
    int type = 0;
    std::optional<TSMediaAsset> asset;

    bool isMedia() const;
    static TSMediaFileInfo read(const QString& path);
};

// The source path after files moved: entries hold "currentPath" (the old
// path of a file, or of a folder that moved) and "newPath" (where it is
// now). A foreign path (backslashes, a drive letter) is normalised first.
// The first entry that matches gives the new path: the path equals
// currentPath or lies inside that folder (the rest of the path is kept), or
// the old path ends with the normalised foreign path. A null string when no
// entry matches.
QString TSRepairedMediaPath(const QString& sourcePath, const QVariantList& entries);

// The cue that shows one media file (an image, a PDF page or a video) in an
// output zone through its element: a TSImageElement for images and PDF
// files, a TSVideoElement for video. It reads the file's metadata, repairs
// its path, links to the cue that follows it and carries media tags.
//
// Behaviour: 1 background media (the default), 2 foreground media; other
// values are kept as they are. Alignment: the placement codes 0 to 8 (three
// rows of three from the lowest y; 4 centred).
class TSMediaCue : public TSCue,
                   public TSPlaylistChildItem,
                   public TSUserDefinedCue,
                   public TSTagging,
                   public TSMediaPathProviding {
    TS_OBJECT(TSMediaCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSMediaCue();
    ~TSMediaCue() override;
    // A cue showing the file; null when the file is no image, PDF or video.
    static std::shared_ptr<TSMediaCue> initWithFilePath(const QString& path);
    // The same from what was read of the file before.
    static std::shared_ptr<TSMediaCue> initWithFileInfo(const TSMediaFileInfo& info);

    std::shared_ptr<TSShapeElement> element() const;
    void setElement(const std::shared_ptr<TSShapeElement>& element);
    QDateTime dateAdded() const;
    void setDateAdded(const QDateTime& date);
    std::shared_ptr<TSTransition> transitionObject() const;
    void setTransitionObject(const std::shared_ptr<TSTransition>& transition);
    quint64 alignment() const { return m_alignment; }
    void setAlignment(quint64 alignment) { changeValueForKey(QStringLiteral("alignment"), m_alignment, alignment); }
    quint64 behavior() const { return m_behavior; }
    // Undoable ("TS_BEHAVIOR").
    void setBehavior(quint64 behavior);
    QString targetZoneUUID() const { return m_targetZoneUUID; }
    // None is stored as the empty string; undoable ("Target Zone").
    void setTargetZoneUUID(const QString& uuid);
    QString parentZoneUUIDForPasteboard() const;
    void setParentZoneUUIDForPasteboard(const QString& uuid);
    QString descendantUUID() const;
    void setDescendantUUID(const QString& uuid);
    // Stored by hot folders and slide imports; not read, copied or written.
    quint64 playbackBehavior() const { return m_playbackBehavior; }
    void setPlaybackBehavior(quint64 behavior) { m_playbackBehavior = behavior; }
    QString storedTagString() const { return m_storedTagString; }

    // The following cue (held weakly) and its UUID.
    std::shared_ptr<TSCue> nextCue() const { return m_nextCue.lock(); }
    void setNextCue(const std::shared_ptr<TSCue>& cue);
    QString nextCueUUID() const;
    void setNextCueUUID(const QString& uuid);

    // Links: the transition records its changes in the cue's document.
    void setParentDocument(const std::shared_ptr<TSDocument>& document) override;

    // Files.
    void updateFilePath(const QString& path) override;
    QString filePath() const override;
    QStringList fileTypes() const override;
    QString fileExtension() const override;
    QString exportedMediaPath() const override;
    bool respondsToUpdateMediaFilePaths() const override { return true; }
    void updateMediaFilePaths(const QVariantList& entries) override;
    QString information() const override;

    // Tags.
    void addTag(const std::shared_ptr<TSTag>& tag) override;
    void removeTag(const std::shared_ptr<TSTag>& tag) override;
    bool isTagged(const std::shared_ptr<TSTag>& tag) const override;
    QList<std::shared_ptr<TSTag>> tags() const override;
    void setTags(const QList<std::shared_ptr<TSTag>>& tags);
    void removeAllTags() override;
    // The tags named in storedTagString, among the known ones.
    void updateTagsFromDeserializedString();

    // Compares display names case- and diacritic-insensitively, digit runs
    // as numbers: -1, 0 or 1.
    int mediaCueSortByName(const TSMediaCue& other) const;

    QString iconImageName() const override;
    QString tableViewIconName() const override;
    bool isSelectable() const override { return true; }
    QString description() const;

    // Copying: a new UUID, the source's UUID as descendantUUID, copies of the
    // element and the transition, the same tags in a new list.
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSMediaCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.mediaCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    TSXMLElement tsXMLElement() const override { return tsXMLElementIncludePropertiesForPasteboard(false); }
    TSXMLElement tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const override;
    void writeTSXMLElement(TSXMLStreamWriter& writer, QLatin1StringView extraName = {},
                           const QString& extraValue = QString()) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSMediaCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSMediaCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // The reverse-DNS prefix of the stock-media vendor whose metadata keys
    // (prefix + ".product", ".product.producer", ".product.producer.url",
    // ".product.series") the cue reads.
    static QString vendorMetadataKeyPrefix();
    static void setVendorMetadataKeyPrefix(const QString& prefix);

private:
    static void registerKeys(TSKeyRegistrar<TSMediaCue>& keys);
    void _setTargetZoneUUID(const QString& uuid);
    void _addTag(const std::shared_ptr<TSTag>& tag);
    void _removeTag(const std::shared_ptr<TSTag>& tag);
    void applyFileInfo(const TSMediaFileInfo& info);
    // The file's metadata and timing into the video element.
    void readMediaProperties(const QString& path, const TSMediaAsset& asset, const std::shared_ptr<TSVideoElement>& element);

    mutable std::mutex m_lock; // the fields read from other threads
    QString m_storedTagString;
    bool m_tagsResolved = true;
    std::shared_ptr<TSShapeElement> m_element;
    QDateTime m_dateAdded;
    std::shared_ptr<TSTransition> m_transitionObject = std::make_shared<TSTransition>();
    quint64 m_alignment = 4;
    quint64 m_behavior = 1;
    QString m_targetZoneUUID = QStringLiteral("");
    QString m_parentZoneUUIDForPasteboard;
    QString m_descendantUUID;
    quint64 m_playbackBehavior = 0;
    QString m_nextCueUUID;
    std::weak_ptr<TSCue> m_nextCue;
    QList<std::shared_ptr<TSTag>> m_tags;
};
