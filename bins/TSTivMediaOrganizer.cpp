/*
 * Builds the media repository's folders, registers them as search paths and moves a playlist
 * document's outside media into them. Both jobs start from the base path the constructor reads
 * from the import settings, and an empty path turns the set-up off. The set-up settles the
 * repository type first, because the permissions of new folders depend on it. The move collects
 * its paths on the caller's thread, runs the importer on a background thread and returns to the
 * main thread to repoint the cues.
 */
#include "TSTivMediaOrganizer.h"

#include "TSBackgroundWork.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImportHelper.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMainThreadWork.h"
#include "TSPaths.h"
#include "TSPlaylistDocument.h"
#include "TSTivMediaImporter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

TSTivMediaOrganizer::RepositoryQuestion& repositoryQuestion()
{
    static TSTivMediaOrganizer::RepositoryQuestion question;
    return question;
}

// True for "only this user".
bool askRepositoryType()
{
    if (repositoryQuestion())
        return repositoryQuestion()();
    // Stays false when there is no QApplication to show a box, so the answer is then "all users",
    // stored as type 1.
    bool onlyThisUser = false;
    TSRunOnMainUnlessQuitting([&onlyThisUser] {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        QMessageBox box(QMessageBox::Question, QString(), TSLocalizedString(QStringLiteral("TS_DEFAULT_MEDIA_FOLDER")));
        box.setObjectName(QStringLiteral("defaultMediaFolderAlert"));
        QPushButton* all = box.addButton(TSLocalizedString(QStringLiteral("TS_ALL_USERS")), QMessageBox::AcceptRole);
        QPushButton* mine = box.addButton(TSLocalizedString(QStringLiteral("TS_ONLY_THIS_USER")), QMessageBox::RejectRole);
        box.setDefaultButton(all);
        box.exec();
        onlyThisUser = box.clickedButton() == mine;
    });
    return onlyThisUser;
}

} // namespace

void TSTivMediaOrganizer::setRepositoryQuestion(RepositoryQuestion question) { repositoryQuestion() = std::move(question); }

TSTivMediaOrganizer::TSTivMediaOrganizer() : m_basePathForMedia(TSPaths::expandTildeInPath(TSImportHelper::mediaFolder()))
{
    // Keeps an empty setting empty whatever the expansion returned, since setUpMediaRepository
    // takes an empty path as "no repository".
    if (TSImportHelper::mediaFolder().isEmpty())
        m_basePathForMedia.clear();
}

void TSTivMediaOrganizer::setUpMediaRepository()
{
    const QString root = m_basePathForMedia;
    if (root.isEmpty())
        return;
    auto settings = TSGeneralDataController::sharedController().generalSettings();
    if (!QFileInfo::exists(root)) {
        // The question is asked just for a missing root; an existing root keeps its stored type.
        // The answer is stored before the permissions below read it back.
        const quint64 type = askRepositoryType() ? 2 : 1;
        if (settings)
            TSRunOnMainUnlessQuitting([settings, type] { settings->setMediaRepositoryType(type); });
    }
    const QStringList subfolders{QStringLiteral("Video"), QStringLiteral("Audio"), QStringLiteral("Images"), QStringLiteral("PDF")};
    bool complete = QFileInfo(root).isDir();
    for (const QString& sub : subfolders)
        complete = complete && QFileInfo(QDir(root).filePath(sub)).isDir();
    if (!complete) {
        // Only this user: nobody else may read or change the media; shared
        // by all users: every user may add to it.
        const bool onlyThisUser = settings && settings->mediaRepositoryType() == 2;
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        const QFileDevice::Permissions everyone = owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                  | QFileDevice::ExeOther;
        // The root comes first: mkpath on a subfolder would create it as a parent, and the exists
        // check would then skip its permissions.
        QStringList folders{root};
        for (const QString& sub : subfolders)
            folders.append(QDir(root).filePath(sub));
        for (const QString& folder : folders) {
            // Folders that exist keep the permissions they have.
            if (QFileInfo::exists(folder) || !QDir().mkpath(folder))
                continue;
            QFile::setPermissions(folder, onlyThisUser ? owner : everyone);
        }
    }
    if (!settings)
        return;
    // Runs even when the folders were complete, so a path removed from the settings returns. The
    // setter is called just when something was added.
    TSRunOnMainUnlessQuitting([settings, root] {
        QStringList paths = settings->searchPaths();
        bool changed = false;
        for (const char* sub : {"Video", "Audio", "Images", "PDF"}) {
            const QString folder = QDir(root).filePath(QString::fromLatin1(sub));
            if (!paths.contains(folder)) {
                paths.append(folder);
                changed = true;
            }
        }
        if (changed)
            settings->setSearchPaths(paths);
    });
}

void TSTivMediaOrganizer::moveAllImportedMediaFilesToRepository(std::function<void()> done)
{
    auto document = playlistDoc();
    if (!document) {
        if (done)
            dispatchMain(done);
        return;
    }
    const QString root = m_basePathForMedia;
    QStringList kept;
    // With an empty root every non-empty path is kept. A file used by several cues is listed once,
    // as it can be moved just once.
    for (const QString& path : document->allMediaFiles())
        if (!path.isEmpty() && (root.isEmpty() || !path.contains(root)) && !kept.contains(path))
            kept.append(path);
    // A weak pointer lets the document close during a long move; the files are then moved, but no
    // cues are repointed.
    std::weak_ptr<TSPlaylistDocument> weak = document;
    TSBackgroundWork::start([kept, weak, done] {
        TSTivMediaImporter& importer = TSTivMediaImporter::sharedImporter();
        importer.setDoNotWarnOnOverwrite(true);
        QVariantMap changes;
        importer.moveFilesToMediaFolder(kept, &changes, true);
        importer.setDoNotWarnOnOverwrite(false);
        const QVariantList moved = changes.value(QStringLiteral("movedFiles")).toList();
        // done runs even if nothing was moved or the document is gone.
        dispatchMain([weak, moved, done] {
            if (auto doc = weak.lock(); doc && !moved.isEmpty())
                doc->updateMediaPaths(moved);
            if (done)
                done();
        });
    });
}
