#pragma once

#include "TSAudioElement.h"
#include "TSCue.h"
#include "TSMediaPathProviding.h"
#include "TSUserDefinedCue.h"

#include <mutex>

// The cue that plays one audio file, a music track or a sound effect,
// through its TSAudioElement; the audio bin plays it.
class TSAudioCue : public TSCue, public TSPlaylistChildItem, public TSUserDefinedCue, public TSMediaPathProviding {
    TS_OBJECT(TSAudioCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSAudioCue();
    ~TSAudioCue() override;
    // A cue playing the file; null when it is no existing audio file.
    static std::shared_ptr<TSAudioCue> initWithFilePath(const QString& path);

    std::shared_ptr<TSAudioElement> element() const;
    void setElement(const std::shared_ptr<TSAudioElement>& element);

    void updateFilePath(const QString& path) override;
    QString filePath() const override;
    QStringList fileTypes() const override;
    QString exportedMediaPath() const override;
    bool respondsToUpdateMediaFilePaths() const override { return true; }
    void updateMediaFilePaths(const QVariantList& entries) override;

    QString iconImageName() const override;
    QString tableViewIconName() const override { return iconImageName(); }
    bool isSelectable() const override { return true; }

    // Copying: a new UUID and a copy of the element of its own (a change
    // through one cue never shows in the other).
    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSAudioCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.audioCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSAudioCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSAudioCue>(node); }
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSAudioCue>& keys);
    mutable std::mutex m_lock;
    std::shared_ptr<TSAudioElement> m_element;
};
