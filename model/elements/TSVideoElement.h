#pragma once

#include "TSImageElement.h"

// The element that shows a movie file, on a slide or as a media cue's
// element. It does not play the movie: the render bridge reads its timing
// and settings. In, out and end points count units of 1 / timeScale second;
// the media cue fills them from the file.
class TSVideoElement : public TSImageElement {
    TS_OBJECT(TSVideoElement, TSImageElement)
public:
    TSVideoElement();
    ~TSVideoElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.videoElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    quint64 elementType() const override { return 3; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSVideoElement>(); }
    // A new element showing the movie, stretched (scale behaviour 3).
    static std::shared_ptr<TSVideoElement> elementForSource(const QUrl& source);

    double audioVolume() const { return m_audioVolume; }
    void setAudioVolume(double volume) { changeValueForKey(QStringLiteral("audioVolume"), m_audioVolume, volume); }
    double playRate() const { return m_playRate; }
    void setPlayRate(double rate) { changeValueForKey(QStringLiteral("playRate"), m_playRate, rate); }
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double rate) { changeValueForKey(QStringLiteral("frameRate"), m_frameRate, rate); }
    double inPoint() const { return m_inPoint; }
    void setInPoint(double point) { changeValueForKey(QStringLiteral("inPoint"), m_inPoint, point); }
    double outPoint() const { return m_outPoint; }
    void setOutPoint(double point) { changeValueForKey(QStringLiteral("outPoint"), m_outPoint, point); }
    double endPoint() const { return m_endPoint; }
    void setEndPoint(double point) { changeValueForKey(QStringLiteral("endPoint"), m_endPoint, point); }
    qint64 timeScale() const { return m_timeScale; }
    void setTimeScale(qint64 scale) { changeValueForKey(QStringLiteral("timeScale"), m_timeScale, scale); }
    qint64 fieldType() const { return m_fieldType; }
    void setFieldType(qint64 type) { changeValueForKey(QStringLiteral("fieldType"), m_fieldType, type); }

    // The played length as "HH:MM:SS"; "" while the time scale is unknown.
    QString durationString() const override;
    // "<extension> <duration> <format> <width> x <height> <frame rate> fps".
    QString information() const override;

    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSVideoElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSVideoElement>& keys);

    double m_audioVolume = 1.0;
    double m_playRate = 1.0;
    double m_frameRate = 0;
    double m_inPoint = 0;
    double m_outPoint = 0;
    std::atomic<double> m_endPoint{0};
    std::atomic<qint64> m_timeScale{0};
    qint64 m_fieldType = 0;
};
