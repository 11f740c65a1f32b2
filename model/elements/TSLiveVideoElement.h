#pragma once

#include "TSImageElement.h"

// The element that shows a live input (a camera or capture card) on a slide
// or as a live-video cue's element: it names the video and audio capture
// sources, the source's video format, whether the picture keeps its
// proportions, an audio volume and a zone. The render bridge reads them.
class TSLiveVideoElement : public TSImageElement {
    TS_OBJECT(TSLiveVideoElement, TSImageElement)
public:
    TSLiveVideoElement();
    ~TSLiveVideoElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.liveVideoElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    quint64 elementType() const override { return 6; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSLiveVideoElement>(); }

    static QString mediaTypePresentableName();
    QString elementMediaTypePresentableName() const override { return mediaTypePresentableName(); }
    bool isForRenderingVideo() const override { return true; }

    // Undoable setters with fixed action names ("Video Source", "Audio
    // Source", "Video Mode", "Audio Mode", "Video Format", "Preserve Aspect
    // Ratio", "Volume").
    QString videoSourceID() const { return m_videoSourceID; }
    void setVideoSourceID(const QString& v);
    QString videoSourceModelID() const { return m_videoSourceModelID; }
    void setVideoSourceModelID(const QString& v);
    qint64 videoFormatIndex() const { return m_videoFormatIndex; }
    void setVideoFormatIndex(qint64 v);
    // The audio input; the empty string for none.
    QString audioSourceID() const { return m_audioSourceID; }
    void setAudioSourceID(const QString& v);
    QString audioSourceModelID() const { return m_audioSourceModelID; }
    void setAudioSourceModelID(const QString& v);
    bool preserveAspectRatio() const override { return m_preserveAspectRatio; }
    void setPreserveAspectRatio(bool v);
    double audioVolume() const { return m_audioVolume; }
    void setAudioVolume(double v);
    // Plain setters.
    QString videoSourceModelName() const { return m_videoSourceModelName; }
    void setVideoSourceModelName(const QString& v) { changeValueForKey(QStringLiteral("videoSourceModelName"), m_videoSourceModelName, v); }
    QString audioSourceModelName() const { return m_audioSourceModelName; }
    void setAudioSourceModelName(const QString& v) { changeValueForKey(QStringLiteral("audioSourceModelName"), m_audioSourceModelName, v); }
    QString zoneUUID() const;
    void setZoneUUID(const QString& v);

    // The source as the editor hands it over ("TSLiveVideoSource...Key");
    // any other value than a dictionary is ignored.
    QVariantMap sourceDictionary() const;
    void setSource(const QVariant& source) override;
    using TSImageElement::setSource;

    QString information() const override { return m_videoSourceModelName; }
    // The live-video icon.
    void initImage(const QUrl& url) override;
    QImage imageForCanvas() override;
    QImage thumbnailForSize(const QSizeF&, const QVariantMap&) override { return QImage(); }
    QString exportedMediaPath() const override { return QString(); }
    bool respondsToUpdateMediaFilePaths() const override { return false; }
    void updateMediaFilePaths(const QVariantList&) override {}
    // The placeholder: frame, corner marks, icon and source name; only with
    // hint 0x2 (canvas and previews).
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;

    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSLiveVideoElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSLiveVideoElement>& keys);
    void _setVideoSourceID(const QString& v);
    void _setVideoSourceModelID(const QString& v);
    void _setVideoFormatIndex(qint64 v);
    void _setAudioSourceID(const QString& v);
    void _setAudioSourceModelID(const QString& v);
    void _setPreserveAspectRatio(bool v);
    void _setAudioVolume(double v);
    static QImage liveVideoIcon();

    QString m_videoSourceModelName;
    QString m_videoSourceID;
    QString m_videoSourceModelID;
    qint64 m_videoFormatIndex = 0;
    QString m_audioSourceModelName;
    QString m_audioSourceID;
    QString m_audioSourceModelID;
    bool m_preserveAspectRatio = true;
    double m_audioVolume = 0;
    mutable std::mutex m_zoneMutex;
    QString m_zoneUUID = QStringLiteral("");
};
