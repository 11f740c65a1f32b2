#pragma once

#include <QString>

#include <memory>
#include <optional>

class PlayerCue;
class TSDocument;
class TSPresentationDocument;

// The player-card template document of one sport screen: installed from the
// application's "PlayerProfiles" template when the sport has none, opened,
// or made new with one default card slide; kept open and handed to the
// player cue that carries it to the slide editor. Main thread only.
class PlayerTemplateController {
public:
    PlayerTemplateController();
    ~PlayerTemplateController();
    PlayerTemplateController(const PlayerTemplateController&) = delete;
    PlayerTemplateController& operator=(const PlayerTemplateController&) = delete;

    // The open template document (held weakly; the document controller keeps it).
    std::shared_ptr<TSPresentationDocument> document() const { return m_document.lock(); }
    PlayerCue& playerCue() const { return *m_playerCue; }
    std::shared_ptr<PlayerCue> sharedPlayerCue() const { return m_playerCue; }
    std::optional<QString> documentFilePath() const { return m_documentFilePath; }
    void setDocumentFilePath(const std::optional<QString>& path) { m_documentFilePath = path; }

    // Makes sure the template document is open.
    void openDocument();
    void adoptDocument(const std::shared_ptr<TSDocument>& document);
    void createDocument();
    static void addDefaultSlide(const std::shared_ptr<TSPresentationDocument>& document);

    // The resource copied to a sport's template path: "PlayerProfiles.tiv6".
    static QString defaultTemplatePath();

private:
    void keepDocument(const std::shared_ptr<TSPresentationDocument>& document);

    std::weak_ptr<TSPresentationDocument> m_document;
    std::shared_ptr<PlayerCue> m_playerCue;
    std::optional<QString> m_documentFilePath;
};
