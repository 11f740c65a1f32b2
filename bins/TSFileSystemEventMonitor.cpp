/*
 * Turns Linux inotify records into TSFSEvent batches for the callbacks registered per folder.
 * readEvents drains the descriptor into m_pending and starts the latency timer; when that fires,
 * flush sends the gathered records through streamCallback, which drops old and unwanted ones, and
 * on to _handleEvents, which routes the rest by folder. Registering folders tears the stream down
 * and builds it again from m_callbackLookup, while the event counters carry on across restarts.
 */
#include "TSFileSystemEventMonitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

// ---------------------------------------------------------------- events

std::shared_ptr<TSFSEvent> TSFSEvent::eventWithPath(const QString& path, quint64 eventID, quint64 flags)
{
    auto event = std::make_shared<TSFSEvent>();
    event->m_path = QDir::cleanPath(path);
    event->m_url = QUrl::fromLocalFile(path);
    event->m_eventID = eventID;
    event->m_flags = flags;
    return event;
}

bool TSFSEvent::isHiddenFile() const { return QFileInfo(m_path).fileName().startsWith(QLatin1Char('.')); }

bool TSFSEvent::isLikelyTemporary() const
{
    const QString name = QFileInfo(m_path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // With dot > 0 a name whose only dot comes first stays whole: ".cache~" is tested as it
    // stands, while "take~.wav" is tested as "take~". Both count as temporary.
    const QString base = dot > 0 ? name.left(dot) : name;
    return base.endsWith(QLatin1Char('~'));
}

bool TSFSEvent::fileExists() const { return QFileInfo::exists(m_path); }

QStringList TSFSEvent::decodeFlagNames(quint64 flags)
{
    // The position in this table is the bit number, so the order must follow the Flag enum:
    // 0x10100 has bits 8 and 16 set and gives "ItemCreated" and "ItemIsFile". Bits beyond the
    // table are ignored.
    static const char* const names[] = {"MustScanSubDirs", "UserDropped", "KernelDropped", "EventIdsWrapped",
                                        "HistoryDone", "RootChanged", "Mount", "Unmount", "ItemCreated",
                                        "ItemRemoved", "ItemInodeMetaMod", "ItemRenamed", "ItemModified",
                                        "ItemFinderInfoMod", "ItemChangeOwner", "ItemXattrMod", "ItemIsFile",
                                        "ItemIsDir", "ItemIsSymlink"};
    QStringList list;
    for (int bit = 0; bit < int(std::size(names)); ++bit)
        if (flags & (quint64(1) << bit))
            list.append(QString::fromLatin1(names[bit]));
    return list;
}

QString TSFSEvent::description() const
{
    // The path and the flag names go into one arg call, which fills both places in a single pass,
    // so a "%4" inside a file name is not taken for a placeholder.
    return QStringLiteral("<TSFSEvent %1 FSEvent:%2 %3 %4>")
        .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16))
        .arg(m_eventID)
        .arg(m_path, decodeFlagNames(m_flags).join(QLatin1Char(',')));
}

// ---------------------------------------------------------------- monitor

TSFileSystemEventMonitor::TSFileSystemEventMonitor()
{
    m_latencyTimer.setSingleShot(true);
    connect(&m_latencyTimer, &QTimer::timeout, this, &TSFileSystemEventMonitor::flush);
}

TSFileSystemEventMonitor::~TSFileSystemEventMonitor() { _stopMonitoring(); }

TSFileSystemEventMonitor& TSFileSystemEventMonitor::sharedEventMonitor()
{
    // Created on first use and not deleted, so the destructor does not run for this instance.
    static TSFileSystemEventMonitor* monitor = new TSFileSystemEventMonitor;
    return *monitor;
}

void TSFileSystemEventMonitor::startMonitoringDirectories(const QList<QUrl>& directories, const Callback& callback)
{
    _stopMonitoring();
    // The folders of one call share a single Callback object. _handleEvents compares these
    // pointers to decide which events belong in one batch, so a copy per folder would split the
    // batches. Registering a folder again replaces its block.
    auto shared = std::make_shared<Callback>(callback);
    for (const QUrl& directory : directories)
        m_callbackLookup.insert(directory.adjusted(QUrl::StripTrailingSlash), shared);
    _startMonitoring();
}

void TSFileSystemEventMonitor::stopMonitoringDirectories(const QList<QUrl>& directories)
{
    _stopMonitoring();
    for (const QUrl& directory : directories)
        m_callbackLookup.remove(directory.adjusted(QUrl::StripTrailingSlash));
}

void TSFileSystemEventMonitor::_startMonitoring()
{
    // Only folders that exist now get a watch. If none does, m_inotify stays -1 and isStreaming()
    // answers false, though the callbacks remain registered for the next start.
    QStringList paths;
    for (auto it = m_callbackLookup.constBegin(); it != m_callbackLookup.constEnd(); ++it)
        if (QFileInfo(it.key().toLocalFile()).isDir())
            paths.append(it.key().toLocalFile());
    if (paths.isEmpty())
        return;
    // IN_NONBLOCK is what ends the loop in readEvents: once the queue is empty, read fails instead
    // of holding up the main thread.
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0) {
        qWarning("could not start watching folders: %s", strerror(errno));
        return;
    }
    const uint32_t mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
                          | IN_DELETE_SELF | IN_MOVE_SELF | IN_CLOSE_WRITE;
    for (const QString& path : paths) {
        const int wd = inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), mask);
        if (wd >= 0)
            m_watches.insert(wd, QDir::cleanPath(path));
    }
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSFileSystemEventMonitor::readEvents);
}

void TSFileSystemEventMonitor::_stopMonitoring()
{
    // The notifier goes before the descriptor is closed, so it never listens on a closed or reused
    // number. Closing the descriptor also removes its watches in the kernel. Changes still waiting
    // in m_pending are discarded, not delivered.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_inotify >= 0)
        ::close(m_inotify);
    m_inotify = -1;
    m_watches.clear();
    m_pending.clear();
    m_latencyTimer.stop();
}

void TSFileSystemEventMonitor::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Records vary in length, since len bytes of name follow the fixed part. The offset
            // moves on before any continue below, otherwise a skipped record would be read again
            // forever.
            offset += ssize_t(sizeof(inotify_event) + event->len);
            const QString folder = m_watches.value(event->wd);
            if (folder.isEmpty())
                continue;
            if (event->mask & IN_Q_OVERFLOW) {
                m_pending.append({folder, TSFSEvent::MustScanSubDirs | TSFSEvent::KernelDropped, m_nextEventId++});
                continue;
            }
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            quint64 flags = 0;
            if (event->mask & IN_CREATE)
                flags |= TSFSEvent::ItemCreated;
            if (event->mask & (IN_DELETE | IN_DELETE_SELF))
                flags |= TSFSEvent::ItemRemoved;
            if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE))
                flags |= TSFSEvent::ItemModified;
            if (event->mask & IN_ATTRIB)
                flags |= TSFSEvent::ItemInodeMetaMod;
            if (event->mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF))
                flags |= TSFSEvent::ItemRenamed;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))
                flags |= TSFSEvent::RootChanged;
            // A record without a name concerns the watched folder itself, hence a directory.
            // Creating "a.wav" in "/media" gives the path "/media/a.wav" with ItemCreated and
            // ItemIsFile.
            flags |= (event->mask & IN_ISDIR) || name.isEmpty() ? TSFSEvent::ItemIsDir : TSFSEvent::ItemIsFile;
            m_pending.append({name.isEmpty() ? folder : folder + QLatin1Char('/') + name, flags, m_nextEventId++});
        }
    }
    // A running timer is not restarted, so a steady flow of changes cannot put off delivery: with
    // a latency of 3.0 the batch goes out about 3000 ms after its first event.
    if (!m_pending.isEmpty() && !m_latencyTimer.isActive())
        m_latencyTimer.start(int(m_latency * 1000));
}

void TSFileSystemEventMonitor::flush()
{
    // m_pending is emptied before the callbacks run, so a callback may stop or restart the monitor
    // without touching the list being delivered.
    const QList<StreamEvent> events = std::exchange(m_pending, {});
    if (!events.isEmpty())
        streamCallback(events);
}

void TSFileSystemEventMonitor::streamCallback(const QList<StreamEvent>& raw)
{
    TSFSEventList events;
    for (const StreamEvent& e : raw) {
        if (e.flags & TSFSEvent::EventIdsWrapped)
            m_lastEventId = 0;
        if (QFileInfo(e.path).fileName() == QLatin1String(".DS_Store"))
            continue;
        // Ids must rise: with m_lastEventId at 5, events 5 and 6 yield only 6. An event flagged
        // with nothing but HistoryDone is a marker and is not passed on, yet its id still counts
        // below.
        if (e.flags != TSFSEvent::HistoryDone && e.eventID > m_lastEventId)
            events.append(TSFSEvent::eventWithPath(e.path, e.eventID, e.flags));
        if (e.eventID > m_lastEventId)
            m_lastEventId = e.eventID;
    }
    if (!events.isEmpty())
        _handleEvents(events);
}

// Looks up the parent folder first and the path itself second, so a change of a watched folder
// goes to its parent's block if that is registered too. Order is kept by batching only consecutive
// events: blocks A, A, B, A make three calls, with two, one and one events. Holding the block as a
// shared pointer keeps it alive even if it unregisters itself while running.
void TSFileSystemEventMonitor::_handleEvents(const TSFSEventList& events)
{
    TSFSEventList batch;
    std::shared_ptr<Callback> current;
    for (const auto& event : events) {
        const QUrl url = event->url().adjusted(QUrl::StripTrailingSlash);
        std::shared_ptr<Callback> block = m_callbackLookup.value(url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
        if (!block)
            block = m_callbackLookup.value(url);
        if (!block)
            continue;
        if (!current)
            current = block;
        if (block != current) {
            (*current)(batch);
            batch.clear();
        }
        current = block;
        batch.append(event);
    }
    if (current && !batch.isEmpty())
        (*current)(batch);
}

#include "moc_TSFileSystemEventMonitor.cpp"
