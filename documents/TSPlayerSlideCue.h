#pragma once

#include "TSCue.h"

#include <QImage>
#include <QUrl>

#include <mutex>

// A cue that names a player and his picture. Stored data: nothing fires it.
// The picture is loaded from imageURL on the first icon request and kept;
// a picture that cannot be read is tried again on the next request.
// XML: the cue's element with the attributes playerUUID and imageURL.
class TSPlayerSlideCue : public TSCue, public TSPlaylistChildItem {
    TS_OBJECT(TSPlayerSlideCue, TSCue)
    TS_PLAYLIST_CHILD_ITEM
public:
    TSPlayerSlideCue();
    ~TSPlayerSlideCue() override;
    static std::shared_ptr<TSPlayerSlideCue> initWithTSXMLNode(const TSXMLNode& node) { return readCue<TSPlayerSlideCue>(node); }
    static std::shared_ptr<TSPlayerSlideCue> initWithPasteboardPropertyList(const QVariant& list, const QString& type)
    {
        return TSCue::initWithPasteboardPropertyList<TSPlayerSlideCue>(list, type);
    }

    // Safe from any thread.
    QString playerUUID() const;
    void setPlayerUUID(const QString& uuid);
    QUrl imageURL() const;
    void setImageURL(const QUrl& url);
    QImage image() const;
    void setImage(const QImage& image);

    // The player's picture, or the standard user image without one.
    QImage tableViewIcon() const override;
    QString tableViewIconName() const override { return QStringLiteral("NSUser"); }
    bool isSelectable() const override { return true; }
    QString filePath() const override { return QString(); }

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.playerSlideCue"); }
    QString cuePasteboardType() const override { return pasteboardType(); }

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<TSPlayerSlideCue>(); }
    // Copies the player and the picture's URL too.
    void copyPropertiesFrom(const TSCue& source) override;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSPlayerSlideCue>& keys);

    mutable std::mutex m_lock;
    QString m_playerUUID;
    QUrl m_imageURL;
    mutable QImage m_image;
};
