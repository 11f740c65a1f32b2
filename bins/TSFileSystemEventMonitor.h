#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QSocketNotifier;

// One reported change below a watched folder.
class TSFSEvent {
public:
    enum Flag : quint64 {
        MustScanSubDirs = 0x1,
        UserDropped = 0x2,
        KernelDropped = 0x4,
        EventIdsWrapped = 0x8,
        HistoryDone = 0x10,
        RootChanged = 0x20,
        Mount = 0x40,
        Unmount = 0x80,
        ItemCreated = 0x100,
        ItemRemoved = 0x200,
        ItemInodeMetaMod = 0x400,
        ItemRenamed = 0x800,
        ItemModified = 0x1000,
        ItemFinderInfoMod = 0x2000,
        ItemChangeOwner = 0x4000,
        ItemXattrMod = 0x8000,
        ItemIsFile = 0x10000,
        ItemIsDir = 0x20000,
        ItemIsSymlink = 0x40000,
    };

    static std::shared_ptr<TSFSEvent> eventWithPath(const QString& path, quint64 eventID, quint64 flags);

    QString path() const { return m_path; }
    QUrl url() const { return m_url; }
    quint64 flags() const { return m_flags; }
    quint64 eventID() const { return m_eventID; }

    bool flaggedAsRenamed() const { return m_flags & ItemRenamed; }
    bool flaggedAsCreated() const { return m_flags & ItemCreated; }
    bool flaggedAsRemoved() const { return m_flags & ItemRemoved; }
    bool flaggedAsModified() const { return m_flags & (ItemInodeMetaMod | ItemModified | ItemFinderInfoMod); }
    bool flaggedAsFile() const { return m_flags & ItemIsFile; }
    bool flaggedAsDirectory() const { return m_flags & ItemIsDir; }
    bool isHiddenFile() const;
    // The name without its extension ends with "~".
    bool isLikelyTemporary() const;
    bool fileExists() const;

    static QStringList decodeFlagNames(quint64 flags);
    QString description() const;

private:
    QString m_path;
    QUrl m_url;
    quint64 m_flags = 0;
    quint64 m_eventID = 0;
};

using TSFSEventList = QList<std::shared_ptr<TSFSEvent>>;

// Watches registered folders (inotify) and hands the changes directly inside
// them, or of the folders themselves, to each folder's block on the main
// thread, in batches gathered over the latency. Event ids are made up here,
// rising from 1. Main thread only.
class TSFileSystemEventMonitor : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const TSFSEventList& events)>;
    // One event as the stream reports it.
    struct StreamEvent {
        QString path;
        quint64 flags = 0;
        quint64 eventID = 0;
    };

    TSFileSystemEventMonitor();
    ~TSFileSystemEventMonitor() override;
    static TSFileSystemEventMonitor& sharedEventMonitor();

    void startMonitoringDirectories(const QList<QUrl>& directories, const Callback& callback);
    void stopMonitoringDirectories(const QList<QUrl>& directories);
    quint64 lastEventId() const { return m_lastEventId; }
    void setLastEventId(quint64 id) { m_lastEventId = id; }
    bool isStreaming() const { return m_inotify >= 0; }
    QStringList watchedPaths() const { return m_watches.values(); }

    // Seconds over which changes are gathered (3.0).
    double latency() const { return m_latency; }
    void setLatency(double seconds) { m_latency = seconds; }

    // The stream's callback: filters and numbers the events, then hands them on.
    void streamCallback(const QList<StreamEvent>& events);
    void _handleEvents(const TSFSEventList& events);

private:
    void _startMonitoring();
    void _stopMonitoring();
    void readEvents();
    void flush();

    int m_inotify = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, QString> m_watches;
    QHash<QUrl, std::shared_ptr<Callback>> m_callbackLookup;
    QList<StreamEvent> m_pending;
    QTimer m_latencyTimer;
    quint64 m_nextEventId = 1;
    quint64 m_lastEventId = 0;
    double m_latency = 3.0;
};
