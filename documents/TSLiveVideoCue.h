#pragma once

#include "TSCue.h"
#include "TSLiveVideoElement.h"
#include "TSTransition.h"

#include <QDateTime>

#include <functional>

#include <mutex>

// The cue that shows live video (a camera or capture card) in an output
// zone; its TSLiveVideoElement names the sources, the format and whether the
// picture keeps its proportions. The cue sheet and the media bin fire it
// through the render bridge's live-video trigger.
class TSLiveVideoCue : public TSCue, public TSPlaylistChildItem, public TSUserInputFacilitating {
    TS_OBJECT(TSLiveVideoCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSLiveVideoCue();
    ~TSLiveVideoCue() override;

    // Background (1) or foreground (2), as the media cue's.
    qint32 behavior() const { return m_behavior; }
    void setBehavior(qint32 behavior) { changeValueForKey(QStringLiteral("behavior"), m_behavior, behavior); }
    // The placement codes 0 to 8 of the media cue; 4 centred.
    qint32 alignment() const { return m_alignment; }
    void setAlignment(qint32 alignment) { changeValueForKey(QStringLiteral("alignment"), m_alignment, alignment); }
    std::shared_ptr<TSLiveVideoElement> element() const;
    void setElement(const std::shared_ptr<TSLiveVideoElement>& element);
    QDateTime dateAdded() const;
    void setDateAdded(const QDateTime& date);
    std::shared_ptr<TSTransition> transitionObject() const;
    void setTransitionObject(const std::shared_ptr<TSTransition>& transition);
    QString targetZoneUUID() const { return m_targetZoneUUID; }
    // None is stored as the empty string; undoable ("Target Zone").
    void setTargetZoneUUID(const QString& uuid);
    QString parentZoneUUIDForPasteboard() const;
    void setParentZoneUUIDForPasteboard(const QString& uuid);

    // The editor, the live-video source selector, made by the maker the
    // render library registers; null until one is registered.
    QWidget* inputController() override;
    using InputControllerFactory = std::function<QWidget*(const std::shared_ptr<TSLiveVideoCue>&)>;
    static void setInputControllerFactory(InputControllerFactory factory);

    QString filePath() const override { return QString(); }
    QString iconImageName() const override { return QStringLiteral("TBLiveVideo"); }
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }

    // Copying: a new UUID, copies of the element and the transition.
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSLiveVideoCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.liveVideoCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    TSXMLElement tsXMLElement() const override { return tsXMLElementIncludePropertiesForPasteboard(false); }
    TSXMLElement tsXMLElementIncludePropertiesForPasteboard(bool includeForPasteboard) const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSLiveVideoCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSLiveVideoCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSLiveVideoCue>& keys);
    void _setTargetZoneUUID(const QString& uuid);

    qint32 m_behavior = 1;
    qint32 m_alignment = 4;
    mutable std::mutex m_lock;
    std::shared_ptr<TSLiveVideoElement> m_element;
    QDateTime m_dateAdded;
    std::shared_ptr<TSTransition> m_transitionObject = std::make_shared<TSTransition>();
    QString m_targetZoneUUID = QStringLiteral("");
    QString m_parentZoneUUIDForPasteboard;
};
