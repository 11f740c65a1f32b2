#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

class TSCue;
class TSDisplaySlide;
class TSUndoManager;

// The file an audio cue plays, with its playback settings. Audio type: 0 an
// audio track, 1 a sound effect (a file shorter than 10 seconds starts as
// one). Loop behaviour at the end of the track: 0 fade out and stop, 1 loop,
// 2 the next cue of the playlist. In and out points are seconds.
class TSAudioElement : public TSObject,
                       public TSXMLSerializing,
                       public TSCopying,
                       public std::enable_shared_from_this<TSAudioElement> {
    TS_OBJECT(TSAudioElement, TSObject)
public:
    TSAudioElement();
    ~TSAudioElement() override;

    // A new element for the file, its values read from it; null when no file
    // exists at the URL's path.
    static std::shared_ptr<TSAudioElement> elementForSource(const QUrl& source);
    static QStringList mediaFileTypes();
    static QString mediaTypePresentableName();

    qint32 audioType() const { return m_audioType; }
    void setAudioType(qint32 type);
    double volume() const { return m_volume; }
    void setVolume(double volume);
    double playRate() const { return m_playRate; }
    void setPlayRate(double rate);
    double inPoint() const { return m_inPoint; }
    void setInPoint(double seconds);
    double outPoint() const { return m_outPoint; }
    void setOutPoint(double seconds);
    quint64 loopBehavior() const { return m_loopBehavior; }
    void setLoopBehavior(quint64 behavior);
    QString artist() const { return m_artist; }
    void setArtist(const QString& artist);
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }

    QUrl source() const { return m_source; }
    // A URL, or a path string; a missing file is looked for in the media
    // folders. Anything else clears the source. No undo.
    void setSource(const QVariant& source);
    void setSource(const QUrl& source) { setSource(QVariant(source)); }
    // Reads the duration, name and artist from the file.
    void setInitialValues();

    // The played length as "HH:MM:SS" (hours modulo 24).
    QString duration() const;
    QString exportedMediaPath() const;
    quint64 elementType() const { return 5; }
    QString description() const;

    std::shared_ptr<TSDisplaySlide> slide() const { return m_slide.lock(); }
    void setSlide(const std::shared_ptr<TSDisplaySlide>& slide) { m_slide = slide; }
    std::shared_ptr<TSCue> parentCue() const { return m_parentCue.lock(); }
    void setParentCue(const std::shared_ptr<TSCue>& cue) { m_parentCue = cue; }
    // The slide document's undo manager, else the parent cue's, else null.
    TSUndoManager* undoManager() const;

    std::shared_ptr<TSAudioElement> copy() const;
    std::shared_ptr<TSObject> copyObject() const override { return copy(); }
    void copyPropertiesFrom(const TSAudioElement& other);

    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSAudioElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSAudioElement>& keys);
    void _setAudioType(qint32 type);
    void _setVolume(double volume);
    void _setPlayRate(double rate);
    void _setInPoint(double seconds);
    void _setOutPoint(double seconds);
    void _setLoopBehavior(quint64 behavior);
    void _setArtist(const QString& artist);

    qint32 m_audioType = 0;
    double m_volume = 1.0;
    double m_playRate = 1.0;
    QString m_displayName = QStringLiteral("");
    QString m_artist = QStringLiteral("");
    QUrl m_source;
    double m_inPoint = 0;
    double m_outPoint = 0;
    quint64 m_loopBehavior = 0;
    std::weak_ptr<TSDisplaySlide> m_slide;
    std::weak_ptr<TSCue> m_parentCue;
};
