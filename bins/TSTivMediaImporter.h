#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class TSError;
class TSNoticeObject;

// Creates a hard link at newPath; where that fails (another file system),
// copies the item instead. True when the link or the copy succeeded.
bool hardLinkItemAtPath(const QString& path, const QString& newPath, TSError* error = nullptr);

// Brings files into the media repository ("Images", "Video", "Audio", "PDF"
// below the media folder) by hard link or copy, or by move, asking on name
// collisions, and reports what happened in a changes dictionary:
//   "movedFiles"       list of {"newPath", "currentPath"} maps
//   "existingFiles"    repository paths used as they are
//   "unsupportedFiles" source paths of no known kind
// Runs on the caller's thread (meant for a background thread); the progress
// panel, the questions and the alerts run on the main thread while it waits.
class TSTivMediaImporter : public QObject {
    Q_OBJECT
public:
    // Collision answers.
    enum Answer { UseExisting = 0, Replace = 1, NewName = 2 };

    TSTivMediaImporter();
    ~TSTivMediaImporter() override;
    static TSTivMediaImporter& sharedImporter();

    // "Images/a.png" and the like; a null string (logged) for other kinds.
    static QString potentialRelativeImportedPathForFile(const QString& path);

    // The answer is the outcome of the last file of the list.
    bool _copyFilesToMediaFolder(const QStringList& files, const QString& prefix, QVariantMap* filesChanged,
                                 bool getUserPermission, bool link);
    bool _copyFilesToMediaFolder(const QStringList& files, const QString& prefix, QVariantMap* filesChanged,
                                 bool getUserPermission)
    {
        return _copyFilesToMediaFolder(files, prefix, filesChanged, getUserPermission, true);
    }
    bool _moveFilesToMediaFolder(const QStringList& files, const QString& prefix, QVariantMap* filesChanged,
                                 bool getUserPermission)
    {
        return _copyFilesToMediaFolder(files, prefix, filesChanged, getUserPermission, false);
    }
    bool copyFilesToMediaFolder(const QStringList& files, QVariantMap* filesChanged, bool getUserPermission)
    {
        return _copyFilesToMediaFolder(files, QString(), filesChanged, getUserPermission, true);
    }
    bool moveFilesToMediaFolder(const QStringList& files, QVariantMap* filesChanged, bool getUserPermission)
    {
        return _copyFilesToMediaFolder(files, QString(), filesChanged, getUserPermission, false);
    }
    // A fresh importer, asking off, on a background thread; the completion
    // runs on the main thread.
    using Completion = std::function<void(bool ok, const QVariantMap& changes)>;
    static void copyFilesToMediaFolder(const QStringList& files, Completion completion);
    static void moveFilesToMediaFolder(const QStringList& files, Completion completion);

    bool doNotWarnOnOverwrite() const { return m_doNotWarnOnOverwrite; }
    void setDoNotWarnOnOverwrite(bool on) { m_doNotWarnOnOverwrite = on; }
    // The collision question (made on first need).
    TSNoticeObject* mediaNoticeObject() const { return m_mediaNoticeObject; }
    // The progress panel (main thread; made on first use).
    QDialog* progressWindow();
    QLabel* progressText() const { return m_progressText; }

private:
    int collisionAnswer(const QString& source);
    void showProgress(bool shown);
    void setProgressText(const QString& text);

    TSNoticeObject* m_mediaNoticeObject = nullptr;
    QPointer<QDialog> m_progressWindow;
    QPointer<QLabel> m_progressText;
    QPointer<QProgressBar> m_progressIndicator;
    std::atomic<bool> m_doNotWarnOnOverwrite{false};
};
