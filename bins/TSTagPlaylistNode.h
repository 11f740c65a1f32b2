#pragma once

#include "TSPlaylistNode.h"

#include <QColor>
#include <QTimer>
#include <QVariant>

#include <memory>

class TSTag;

// The playlist-outline node of one tag (type 10): a playlist of the media
// cues that carry the tag. Its name is its tag's name; it holds the tag
// weakly. Main thread only.
class TSTagPlaylistNode : public TSPlaylistNode {
    TS_OBJECT(TSTagPlaylistNode, TSPlaylistNode)
public:
    TSTagPlaylistNode();
    ~TSTagPlaylistNode() override;
    static std::shared_ptr<TSTagPlaylistNode> playlistNodeForTag(const std::shared_ptr<TSTag>& tag);

    std::shared_ptr<TSTag> representedTag() const { return m_representedTag.lock(); }
    void setRepresentedTag(const std::shared_ptr<TSTag>& tag) { m_representedTag = tag; }
    bool isSelectable() const override { return true; }
    QString displayName() const override;
    // Renames the tag itself.
    void setDisplayName(const QString& name) override;

    // A colour from the colour panel: the tag takes it at once; the
    // document records one change 3 s after the last of a run of changes.
    void colorPickerAction(const QColor& color);
    void completedColorPickerActionChange(QTimer* timer);
    QTimer* colorPickerActionTimer() const { return m_colorPickerActionTimer; }
    static inline double colorSaveDelay = 3.0;

    // The pasteboard form: the tag's name under the playlist-node type.
    static QStringList writableTypesForPasteboard() { return {TSPlaylistNodePasteboardType}; }
    static QStringList readableTypesForPasteboard() { return writableTypesForPasteboard(); }
    QVariant pasteboardPropertyListForType(const QString& type) const;
    // The first known tag of the name (a node without tag when none); null for other types.
    static std::shared_ptr<TSTagPlaylistNode> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type);

private:
    static void registerKeys(TSKeyRegistrar<TSTagPlaylistNode>&) {}
    std::weak_ptr<TSTag> m_representedTag;
    QTimer* m_colorPickerActionTimer = nullptr;
};
