#pragma once

#include "TSMediaCue.h"
#include "TSPlaylistNode.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Watches a folder and its subfolders with inotify (one watch per folder,
// names beginning "." or "~" skipped, links followed once, at most
// maximumFolders folders) and calls back once per batch of events, at most
// once per latency: the first event of a batch starts the wait, and every
// event that comes before the wait ends joins the batch. The callback runs
// on the monitor's own thread.
class TSHotFolderMonitor {
public:
    static constexpr int maximumFolders = 4096;
    static constexpr int maximumDepth = 32;

    TSHotFolderMonitor(const QString& folder, double latencySeconds, std::function<void()> callback);
    ~TSHotFolderMonitor();
    TSHotFolderMonitor(const TSHotFolderMonitor&) = delete;
    TSHotFolderMonitor& operator=(const TSHotFolderMonitor&) = delete;

    bool isRunning() const { return m_fd >= 0; }
    QString folder() const { return m_folder; }
    int watchCount() const { return m_watchCount.load(); }

private:
    void run();
    void addWatches();

    QString m_folder;
    int m_latencyMs;
    std::function<void()> m_callback;
    int m_fd = -1;
    int m_wakeFd = -1;
    std::atomic<int> m_watchCount{0};
    std::thread m_thread;
};

// Where the first rescan of a new hot folder reports its progress (the
// application's modal progress sheet). Calls come from the rescan thread;
// an implementation posts them to its own thread and never waits.
class TSHotFolderProgressSink {
public:
    virtual ~TSHotFolderProgressSink();
    virtual void beginSession() = 0;
    virtual void setProgress(double progress) = 0;
    virtual void setMessage(const QString& message) = 0;
    virtual bool cancel() const = 0;
    virtual void endSession() = 0;
    static TSHotFolderProgressSink* shared();
    static void setShared(TSHotFolderProgressSink* sink);
};

// What a rescan's listing found, as plain data: the folder's files in
// listing order (those handled before a cancel), how many the folder listed,
// and what a new cue needs for each file no child had a name for when the
// rescan started (read on the rescan thread).
struct TSHotFolderListing {
    QStringList files;
    qsizetype fileCount = 0;
    QHash<QString, TSMediaFileInfo> newFiles; // by path
};

// One rescan of a hot folder: the listing reads the folder and its new files
// and touches no model object, so it runs on the rescan thread; the
// comparison then, on the main thread, makes the new files' media cues,
// drops children whose file is gone, and replaces the node's children when
// anything changed.
class TSSmartPlaylistObject {
public:
    explicit TSSmartPlaylistObject(const QString& directory) : m_fileDirectory(directory) {}

    std::shared_ptr<TSPlaylistNode> delegate() const { return m_delegate; }
    void setDelegate(const std::shared_ptr<TSPlaylistNode>& node) { m_delegate = node; }

    // The folder's listing against the names the children had; with a
    // progress sink, reports each file and stops at a cancel.
    TSHotFolderListing listDirectory(const QStringList& childNames, TSHotFolderProgressSink* progress = nullptr) const;
    // On the thread that owns the node (the main thread): the children
    // against the listing.
    void compareDirectoryListWithChildred(const TSPlaylistNode::ChildList& children, const TSHotFolderListing& listing);
    // Both on the calling thread.
    void compareDirectoryListWithChildred(const TSPlaylistNode::ChildList& children);
    // The decoded file names of the children's sources.
    static QStringList filesFromChildren(const TSPlaylistNode::ChildList& children);
    // A new media cue for an image or video file, else null; its settings
    // are made before it joins the node, so they are no step to undo.
    TSPlaylistNode::Child mediaCueForFilePath(const QString& path) const;
    TSPlaylistNode::Child mediaCueForFileInfo(const TSMediaFileInfo& info) const;

private:
    QString m_fileDirectory;
    std::shared_ptr<TSPlaylistNode> m_delegate;
};
