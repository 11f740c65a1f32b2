#pragma once

#include <QString>

#include <functional>
#include <memory>

class TSPlaylistDocument;

// The managed media repository: makes its folders ("Video", "Audio",
// "Images", "PDF") and registers them as search paths, and moves the media of
// a whole playlist document into it.
class TSTivMediaOrganizer {
public:
    TSTivMediaOrganizer();

    QString basePathForMedia() const { return m_basePathForMedia; }
    void setBasePathForMedia(const QString& path) { m_basePathForMedia = path; }
    std::shared_ptr<TSPlaylistDocument> playlistDoc() const { return m_playlistDoc.lock(); }
    void setPlaylistDoc(const std::shared_ptr<TSPlaylistDocument>& document) { m_playlistDoc = document; }

    // Any thread; the question of a missing root is asked on the main thread.
    void setUpMediaRepository();
    // Moves every media file outside the repository into it off the main
    // thread (collisions keep the repository's file), then repoints the cues
    // on the main thread; done (when given) runs on the main thread afterwards.
    void moveAllImportedMediaFilesToRepository(std::function<void()> done = {});

    // Answers the missing-root question instead of the alert (tests): true
    // for "only this user".
    using RepositoryQuestion = std::function<bool()>;
    static void setRepositoryQuestion(RepositoryQuestion question);

private:
    QString m_basePathForMedia;
    std::weak_ptr<TSPlaylistDocument> m_playlistDoc;
};
