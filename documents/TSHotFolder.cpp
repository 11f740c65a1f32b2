/*
 * Watches a folder tree with inotify and brings a playlist node's children in line with the files
 * in it. The monitor gathers changes on its own thread and runs its callback there once per batch.
 * A rescan has two halves: listDirectory reads the folder and the data of files with unknown
 * names, and compareDirectoryListWithChildred merges that listing with the current children,
 * keeping a cue whose file name still occurs and making cues for the rest. The merge hands the
 * result to the delegate node and then lets go of it, so a rescan object serves one merge.
 */
#include "TSHotFolder.h"

#include "TSAudioCue.h"
#include "TSAudioElement.h"
#include "TSFileUtilities.h"
#include "TSGeneralSettings.h"
#include "TSImageElement.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSMediaCue.h"
#include "TSUserDefaults.h"
#include "TSVideoElement.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHotFolder, "documents.hotfolders")

namespace {
// Atomic so that one thread can set the sink while another loads it. The sink is not owned here.
std::atomic<TSHotFolderProgressSink*> gProgressSink{nullptr};

bool ignoredName(const QString& name) { return name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('~')); }

// Expands just the user's own "~" or "~/..."; "~other/Media" is returned unchanged.
QString expandedTilde(const QString& path)
{
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}
} // namespace

// Monitor.

TSHotFolderMonitor::TSHotFolderMonitor(const QString& folder, double latencySeconds, std::function<void()> callback)
    : m_folder(expandedTilde(folder)), m_latencyMs(int(latencySeconds * 1000)), m_callback(std::move(callback))
{
    // Non-blocking because run() reads until the queue is empty; a blocking read would hang there
    // and miss the wake-up.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_fd < 0 || m_wakeFd < 0) {
        qCWarning(lcHotFolder) << "the hot folder cannot be watched:" << m_folder << strerror(errno);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Watches are in place before the thread starts, so addWatches never runs on two threads at
    // once, and changes from here on wait in the queue until run() reads them.
    addWatches();
    m_thread = std::thread([this] { run(); });
}

TSHotFolderMonitor::~TSHotFolderMonitor()
{
    // A quiet folder leaves run() in a poll without a time limit. The write makes that poll
    // return, so the join below can finish; the descriptors are closed after it because run() uses
    // them until it returns.
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // released from its own callback: the loop sees the wake-up and ends
        else
            m_thread.join();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_wakeFd >= 0 && !m_thread.joinable())
        ::close(m_wakeFd);
}

// Walks breadth first, so that when maximumFolders is reached the folders nearest the top are the
// watched ones. It is run again for the whole tree when a folder appears; adding a watch for a
// folder already watched just renews it.
void TSHotFolderMonitor::addWatches()
{
    // Every folder below the watched one, each once (links to folders seen before are skipped).
    const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;
    QSet<QString> seen;
    QList<QPair<QString, int>> pending{{m_folder, 0}};
    int count = 0;
    while (!pending.isEmpty() && count < maximumFolders) {
        const auto [folder, depth] = pending.takeFirst();
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // An empty canonical path means the folder has gone since it was listed. The seen set also
        // ends loops made by links that lead back up the tree.
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        if (inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask) >= 0)
            ++count;
        // The top folder has depth 0. A folder at maximumDepth is watched itself, but its
        // subfolders are not.
        if (depth >= maximumDepth)
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo& entry : entries)
            if (!ignoredName(entry.fileName()))
                pending.append({entry.filePath(), depth + 1});
    }
    if (!pending.isEmpty())
        qCWarning(lcHotFolder) << "the hot folder has more than" << maximumFolders << "folders; the rest are not watched:" << m_folder;
    m_watchCount.store(count);
}

// The first change of a batch fixes the time of the callback and later ones don't postpone it.
// With a latency of 500 ms, changes at 0, 200 and 400 ms give one callback at about 500 ms; a
// change at 600 ms starts the next batch, due at about 1100 ms.
void TSHotFolderMonitor::run()
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> batchEnd;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        int timeout = -1;
        // The remaining time is rounded down to whole milliseconds, so poll can return slightly
        // early; the check at the end of the loop then lets it go round again. Without a batch, -1
        // waits until something happens.
        if (batchEnd)
            timeout = std::max<int>(0, int(std::chrono::duration_cast<std::chrono::milliseconds>(*batchEnd - Clock::now()).count()));
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        // Checked before the folder events, so a batch still waiting at shutdown is dropped
        // without a callback.
        if (fds[1].revents & POLLIN)
            return;
        if (fds[0].revents & POLLIN) {
            bool folderAdded = false;
            for (;;) {
                const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
                if (length <= 0)
                    break;
                for (char* p = buffer; p < buffer + length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(p);
                    // inotify does not cover subfolders by itself, so a folder created or moved in
                    // needs watches of its own.
                    if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                        folderAdded = true;
                    // Records vary in length: the fixed header is followed by len bytes of name,
                    // padding included.
                    p += sizeof(inotify_event) + event->len;
                }
            }
            // Done after the queue is drained, so many new folders cost a single walk.
            if (folderAdded)
                addWatches();
            if (!batchEnd)
                batchEnd = Clock::now() + std::chrono::milliseconds(m_latencyMs);
        }
        if (batchEnd && Clock::now() >= *batchEnd) {
            batchEnd.reset();
            // Changes made while the callback runs stay queued and start the next batch.
            if (m_callback)
                m_callback();
        }
    }
}

// Progress.

TSHotFolderProgressSink::~TSHotFolderProgressSink() = default;
TSHotFolderProgressSink* TSHotFolderProgressSink::shared() { return gProgressSink.load(); }
void TSHotFolderProgressSink::setShared(TSHotFolderProgressSink* sink) { gProgressSink.store(sink); }

// Rescan.

QStringList TSSmartPlaylistObject::filesFromChildren(const TSPlaylistNode::ChildList& children)
{
    QStringList names;
    for (const TSPlaylistNode::Child& child : children) {
        QUrl source;
        if (auto media = std::dynamic_pointer_cast<TSMediaCue>(child)) {
            if (auto element = media->element())
                source = element->source();
        } else if (auto audio = std::dynamic_pointer_cast<TSAudioCue>(child)) {
            if (auto element = audio->element())
                source = element->source();
        }
        if (source.isEmpty())
            continue;
        // A source that is not a local file has its path decoded, so "Logo%20A.png" compares equal
        // to the file "Logo A.png".
        const QString path = source.isLocalFile() ? source.toLocalFile() : QUrl::fromPercentEncoding(source.path().toUtf8());
        const QString name = QFileInfo(path).fileName();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

TSPlaylistNode::Child TSSmartPlaylistObject::mediaCueForFilePath(const QString& path) const
{
    return mediaCueForFileInfo(TSMediaFileInfo::read(path));
}

TSPlaylistNode::Child TSSmartPlaylistObject::mediaCueForFileInfo(const TSMediaFileInfo& info) const
{
    std::shared_ptr<TSMediaCue> cue = TSMediaCue::initWithFileInfo(info);
    // No cue could be made for the file; callers must expect null and leave the file out.
    if (!cue)
        return nullptr;
    const std::shared_ptr<TSGeneralSettings> settings = TSGeneralSettings::settings();
    auto image = std::dynamic_pointer_cast<TSImageElement>(cue->element());
    if (m_delegate && m_delegate->hotFolderType() == 1) {
        cue->setBehavior(2);
        if (image && settings)
            image->setScaleBehavior(settings->foregroundScaleBehavior());
        if (auto video = std::dynamic_pointer_cast<TSVideoElement>(cue->element())) {
            cue->setPlaybackBehavior(1);
            video->setPlaybackBehavior(0);
        }
    } else if (image && settings) {
        image->setScaleBehavior(settings->backgroundScaleBehavior());
    }
    // Joined last: the settings above reach no document's undo manager.
    cue->setParentNode(m_delegate);
    return cue;
}

// Works from names and touches no cue. File data is read here just for names the children don't
// have, so the merge can build those cues without reading the files again.
TSHotFolderListing TSSmartPlaylistObject::listDirectory(const QStringList& childNames, TSHotFolderProgressSink* progress) const
{
    TSHotFolderListing listing;
    const QStringList files = FilesInDirectoryRecursively(expandedTilde(m_fileDirectory));
    listing.fileCount = files.size();
    if (progress)
        dispatchMain([] { TSUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("InitialSmartFolder")); });
    const QSet<QString> known(childNames.begin(), childNames.end());
    const qsizetype count = files.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString& file = files.at(i);
        const QString name = QFileInfo(file).fileName();
        if (progress) {
            // For the third of 12 files this is 0.25. An empty folder skips the loop, so there is
            // no division by zero.
            progress->setProgress(double(i + 1) / double(count));
            progress->setMessage(TSLocalizedString(QStringLiteral("TS_IMPORTING"), QString(), QStringLiteral("Importing %1 of %2"))
                                     .arg(i + 1)
                                     .arg(count) +
                                 QStringLiteral(" - %1").arg(name));
            // Leaves before the current file is added: files then ends with the previous one,
            // while fileCount keeps the full number.
            if (progress->cancel())
                break;
        }
        listing.files.append(file);
        // Files are known by name without folder, so a file moved to another subfolder keeps its
        // cue. The second test keeps a repeated path from being read twice.
        if (!known.contains(name) && !listing.newFiles.contains(file))
            listing.newFiles.insert(file, TSMediaFileInfo::read(file));
    }
    if (progress)
        progress->setProgress(1);
    return listing;
}

void TSSmartPlaylistObject::compareDirectoryListWithChildred(const TSPlaylistNode::ChildList& children)
{
    compareDirectoryListWithChildred(children, listDirectory(filesFromChildren(children)));
}

// The new list follows the order of the listing. Reused children are the same objects, so what the
// user set on them survives; children whose file is not listed drop out.
void TSSmartPlaylistObject::compareDirectoryListWithChildred(const TSPlaylistNode::ChildList& children, const TSHotFolderListing& listing)
{
    const QStringList names = filesFromChildren(children);
    // Catches removals, which the loop below can't see: children for A, B and C against files A
    // and B bring no new file, but 3 differs from 2.
    bool changed = names.size() != listing.fileCount;
    // The children that gave each name, so that a lookup is one hash probe.
    QHash<QString, TSPlaylistNode::Child> byName;
    for (const TSPlaylistNode::Child& child : children) {
        const QStringList one = filesFromChildren({child});
        // When several children share a name, the first one is kept for it.
        if (!one.isEmpty() && !byName.contains(one.first()))
            byName.insert(one.first(), child);
    }
    TSPlaylistNode::ChildList list;
    for (const QString& file : listing.files) {
        auto found = byName.constFind(QFileInfo(file).fileName());
        if (found != byName.constEnd()) {
            list.append(found.value());
            continue;
        }
        changed = true;
        // A file whose child went while the folder was listed is read here.
        auto info = listing.newFiles.constFind(file);
        TSPlaylistNode::Child cue = info != listing.newFiles.constEnd() ? mediaCueForFileInfo(info.value()) : mediaCueForFilePath(file);
        if (cue)
            list.append(cue);
    }
    // An unchanged folder leaves the node alone.
    if (changed && m_delegate)
        m_delegate->updateChildrenWithArray(list);
    // Released last, because making cues above still needs the node. This happens without changes
    // too, so a later merge needs the delegate set again.
    m_delegate.reset();
}
