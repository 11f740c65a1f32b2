#pragma once

// The one progress window of the program: a message, a bar that can follow a
// TSProgress, and a cancel button. Any thread may drive it; the views change
// on the main thread only. Calls from the main thread change the views at
// once; calls from other threads are queued in order and never wait for the
// main thread (which may itself be waiting for that worker).

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class TSProgress;

class TSModalProgressController : public QObject {
    Q_OBJECT
public:
    static TSModalProgressController* sharedModalController();

    void beginSession();
    void endSession();
    void cancelSession();

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    void setIndeterminate(bool indeterminate);
    void setProgress(double progress);

    void bindToProgress(const std::shared_ptr<TSProgress>& progress);
    void unbindFromProgress(const std::shared_ptr<TSProgress>& progress);
    std::shared_ptr<TSProgress> boundProgress() const;

    bool cancel() const { return m_cancel.load(); }
    void setCancel(bool cancel) { m_cancel.store(cancel); }

    // The views (main thread only; made on first use).
    QDialog* sheet();
    QPushButton* cancelButton();
    QProgressBar* progressIndicator();
    QLabel* messageField();
    // The bar's value, 0.0 to 1.0.
    double progressValue();
    bool isIndeterminate();

private:
    TSModalProgressController();
    ~TSModalProgressController() override;
    void ensureViews();
    void onMain(std::function<void()> work);
    void detachProgress();
    void progressChanged(quint64 generation);
    void applyIndeterminate(bool indeterminate);

    std::unique_ptr<QDialog> m_sheet;
    QProgressBar* m_progInd = nullptr;
    QLabel* m_progText = nullptr;
    QPushButton* m_cancelBut = nullptr;

    mutable std::mutex m_bindingMutex;
    std::weak_ptr<TSProgress> m_boundProgress;
    int m_observer = 0;
    quint64 m_generation = 0;

    std::atomic<bool> m_cancel{false};
};
