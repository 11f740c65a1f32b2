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

    QString videoSourceModelName() const { return m_videoSourceModelName; }
    void setVideoSourceModelName(const QString& v) { changeValueForKey(QStringLiteral("videoSourceModelName"), m_videoSourceModelName, v); }
    QString videoSourceID() const { return m_videoSourceID; }
    void setVideoSourceID(const QString& v) { changeValueForKey(QStringLiteral("videoSourceID"), m_videoSourceID, v); }
    QString videoSourceModelID() const { return m_videoSourceModelID; }
    void setVideoSourceModelID(const QString& v) { changeValueForKey(QStringLiteral("videoSourceModelID"), m_videoSourceModelID, v); }
    qint64 videoFormatIndex() const { return m_videoFormatIndex; }
    void setVideoFormatIndex(qint64 v) { changeValueForKey(QStringLiteral("videoFormatIndex"), m_videoFormatIndex, v); }
    QString audioSourceModelName() const { return m_audioSourceModelName; }
    void setAudioSourceModelName(const QString& v) { changeValueForKey(QStringLiteral("audioSourceModelName"), m_audioSourceModelName, v); }
    // The audio input; the empty string for none.
    QString audioSourceID() const { return m_audioSourceID; }
    void setAudioSourceID(const QString& v) { changeValueForKey(QStringLiteral("audioSourceID"), m_audioSourceID, v); }
    QString audioSourceModelID() const { return m_audioSourceModelID; }
    void setAudioSourceModelID(const QString& v) { changeValueForKey(QStringLiteral("audioSourceModelID"), m_audioSourceModelID, v); }
    bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    void setPreserveAspectRatio(bool v) { changeValueForKey(QStringLiteral("preserveAspectRatio"), m_preserveAspectRatio, v); }
    double audioVolume() const { return m_audioVolume; }
    void setAudioVolume(double v) { changeValueForKey(QStringLiteral("audioVolume"), m_audioVolume, v); }
    QString zoneUUID() const { return m_zoneUUID; }
    void setZoneUUID(const QString& v) { changeValueForKey(QStringLiteral("zoneUUID"), m_zoneUUID, v); }

    QString information() const override { return m_videoSourceModelName; }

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

    QString m_videoSourceModelName;
    QString m_videoSourceID;
    QString m_videoSourceModelID;
    qint64 m_videoFormatIndex = 0;
    QString m_audioSourceModelName;
    QString m_audioSourceID;
    QString m_audioSourceModelID;
    bool m_preserveAspectRatio = true;
    double m_audioVolume = 0;
    QString m_zoneUUID = QStringLiteral("");
};
