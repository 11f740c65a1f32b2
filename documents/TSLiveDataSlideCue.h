#pragma once

#include "TSCue.h"

#include <mutex>

// A cue that shows one live-data slide, named by its UUID; the live-data
// slide grid makes one when a slide is dragged out, and the cue sheet fires
// it through the live-data window's triggerWithUUID.
// XML: the cue's element with the attribute liveDataUUID.
class TSLiveDataSlideCue : public TSCue, public TSPlaylistChildItem {
    TS_OBJECT(TSLiveDataSlideCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSLiveDataSlideCue();
    ~TSLiveDataSlideCue() override;
    static std::shared_ptr<TSLiveDataSlideCue> initWithTSXMLNode(const TSXMLNode& node)
    {
        return readCue<TSLiveDataSlideCue>(node);
    }
    static std::shared_ptr<TSLiveDataSlideCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSLiveDataSlideCue>(list, type);
    }

    // Safe from any thread.
    QString liveDataUUID() const;
    void setLiveDataUUID(const QString& uuid);

    QString tableViewIconName() const override { return QStringLiteral("TBProps"); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.liveDataSlideCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSLiveDataSlideCue>(); }
    // Copies the slide's UUID too, so that a copy shows the same slide.
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSLiveDataSlideCue>& keys);

    mutable std::mutex m_lock;
    QString m_liveDataUUID;
};
