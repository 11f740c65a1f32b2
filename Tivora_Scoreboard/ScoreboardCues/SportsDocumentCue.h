#pragma once

#include <QString>

#include <memory>

#include "TSSportMode.h"

class TSPresentationDocument;

// The scoreboard cue of a sport: what opens the sport's screen. It names the
// sport's scoreboard template and holds the template document once open.
class SportsDocumentCue {
public:
    explicit SportsDocumentCue(TSSportMode mode) : m_sportMode(mode) {}
    virtual ~SportsDocumentCue() = default;
    TSSportMode sportMode() const { return m_sportMode; }

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    std::shared_ptr<TSPresentationDocument> document() const { return m_document; }
    void setDocument(const std::shared_ptr<TSPresentationDocument>& document) { m_document = document; }

private:
    TSSportMode m_sportMode;
    QString m_filePath;
    std::shared_ptr<TSPresentationDocument> m_document;
};
