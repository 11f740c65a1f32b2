#pragma once

#include "TSCueStandIn.h"
#include "TSMediaPathProviding.h"

#include <QUrl>

// The audio element an audio cue plays: audioType 0 for an ordinary audio
// cue, other values for audio tracks.
class TSAudioElement : public TSObject {
    TS_OBJECT(TSAudioElement, TSObject)
public:
    qint32 audioType() const { return m_audioType; }
    void setAudioType(qint32 type) { m_audioType = type; }
    QUrl source() const { return m_source; }
    void setSource(const QUrl& source) { m_source = source; }

private:
    qint32 m_audioType = 0;
    QUrl m_source;
};

class TSAudioCue : public TSCueStandIn<TSAudioCue>, public TSMediaPathProviding {
    TS_OBJECT(TSAudioCue, TSCue)
public:
    TSAudioCue() : m_element(std::make_shared<TSAudioElement>()) {}
    std::shared_ptr<TSAudioElement> element() const { return m_element; }
    static QString identifierKey() { return QStringLiteral("audioType"); }
    QString identifier() const { return QString::number(m_element->audioType()); }
    void setIdentifier(const QString& value) { m_element->setAudioType(value.toInt()); }
    QString exportedMediaPath() const override
    {
        return m_element->source().isEmpty() ? QString() : m_element->source().toLocalFile();
    }

private:
    std::shared_ptr<TSAudioElement> m_element;
};
