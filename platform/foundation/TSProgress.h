#pragma once

// A unit-count progress that any thread may update, with a per-thread
// current progress and observers of its changes.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TSProgress : public std::enable_shared_from_this<TSProgress> {
public:
    // Runs on the thread that made the change, outside the progress's lock.
    using Observer = std::function<void()>;

    static std::shared_ptr<TSProgress> progressWithTotalUnitCount(qint64 totalUnitCount);
    explicit TSProgress(qint64 totalUnitCount = 0);
    TSProgress(const TSProgress&) = delete;
    TSProgress& operator=(const TSProgress&) = delete;

    qint64 totalUnitCount() const;
    void setTotalUnitCount(qint64 count);
    qint64 completedUnitCount() const;
    void setCompletedUnitCount(qint64 count);
    // completed / total, 0 while the total is not positive.
    double fractionCompleted() const;
    // A negative total or completed count, or both zero.
    bool isIndeterminate() const;
    bool isFinished() const;

    QString localizedDescription() const;
    void setLocalizedDescription(const QString& description);

    bool isCancelled() const { return m_cancelled.load(); }
    void cancel();

    // The calling thread's current progress (null when none).
    static std::shared_ptr<TSProgress> currentProgress();
    void becomeCurrent();
    // Ends this progress being current on the calling thread (the previous
    // one becomes current again).
    void resignCurrent();

    // Returns an identifier for removeObserver; initial calls it at once.
    int addObserver(Observer observer, bool initial = false);
    void removeObserver(int identifier);

private:
    void changed();

    mutable std::mutex m_mutex;
    qint64 m_total = 0;
    qint64 m_completed = 0;
    QString m_description;
    std::atomic<bool> m_cancelled{false};
    std::vector<std::pair<int, std::shared_ptr<Observer>>> m_observers;
    int m_nextObserver = 1;
};
