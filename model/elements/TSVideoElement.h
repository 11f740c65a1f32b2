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

    static QStringList mediaFileTypes();
    static QString mediaTypePresentableName();
    QString elementMediaTypePresentableName() const override { return mediaTypePresentableName(); }
    bool isForRenderingVideo() const override { return true; }

    // Undoable setters ("TS_VOLUME", "TS_PLAY_RATE", "TS_IN_POINT",
    // "TS_OUT_POINT"; the field type without a name).
    double audioVolume() const { return m_audioVolume; }
    void setAudioVolume(double volume);
    double playRate() const { return m_playRate; }
    void setPlayRate(double rate);
    double inPoint() const { return m_inPoint; }
    void setInPoint(double point);
    double outPoint() const { return m_outPoint; }
    void setOutPoint(double point);
    qint64 fieldType() const { return m_fieldType; }
    void setFieldType(qint64 type);
    // Plain setters.
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double rate) { changeValueForKey(QStringLiteral("frameRate"), m_frameRate, rate); }
    double endPoint() const { return m_endPoint; }
    void setEndPoint(double point);
    qint64 timeScale() const { return m_timeScale; }
    void setTimeScale(qint64 scale);
    void setInitialValues();
    bool isMiniMovie() const { return m_isMiniMovie; }
    void setIsMiniMovie(bool mini) { m_isMiniMovie = mini; }
    // The cue transition's duration, recorded by the render bridge when it
    // first triggers the movie; not stored.
    double currentTransitionTime() const { return m_currentTransitionTime; }
    void setCurrentTransitionTime(double seconds) { m_currentTransitionTime = seconds; }

    // In and out points as fractions of the whole movie (0 without a length).
    double inPointAsFraction() const;
    // Undoable, through setInPoint.
    void setInPointAsFraction(double fraction);
    double outPointAsFraction() const;
    // Stored directly: no undo, no notification.
    void setOutPointAsFraction(double fraction);
    // Validation of bound values: an unacceptable value is replaced in
    // place; always true.
    bool validateInPoint(QVariant& value) const;
    bool validateOutPoint(QVariant& value) const;
    bool validateInPointAsFraction(QVariant& value) const;
    bool validateOutPointAsFraction(QVariant& value) const;

    // The played and the whole length as time codes with frames.
    QString durationString() const override;
    QString originalDurationString() const override;
    QString information() const override;
    // The thumbnail frame from the shared image controller.
    void initImage(const QUrl& url) override;
    void updateImages(const QImage& image);
    QStringList keysForValuesAffectingDrawingContents() const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    void copyPropertiesFrom(const TSDisplayElement& other) override;

    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSVideoElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

protected:
    bool streamsTSXMLElement() const override;
    void writeTSXMLAttributes(TSXMLStreamWriter& writer) const override;
    void readTSXMLAttributes(const TSXMLElement& element) override;

private:
    static void registerKeys(TSKeyRegistrar<TSVideoElement>& keys);
    void _setAudioVolume(double volume);
    void _setPlayRate(double rate);
    void _setInPoint(double point);
    void _setOutPoint(double point);

    double m_audioVolume = 1.0;
    double m_playRate = 1.0;
    double m_frameRate = 0;
    double m_inPoint = 0;
    double m_outPoint = 0;
    std::atomic<double> m_endPoint{0};
    std::atomic<qint64> m_timeScale{0};
    qint64 m_fieldType = 0;
    std::atomic<bool> m_isMiniMovie{false};
    std::atomic<double> m_currentTransitionTime{0};
};
