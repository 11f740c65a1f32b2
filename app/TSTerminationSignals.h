#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into the quit path on the event loop: the signal
// handler only writes the signal number into a pipe, a socket notifier reads
// it on the main thread and ends the event loop without asking, so
// QCoreApplication::aboutToQuit runs the termination steps. A second signal
// while those run gets the default action (a hung shutdown stays killable).
// One instance at a time; the destructor puts the previous handlers back.
class TSTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TSTerminationSignals(QObject* parent = nullptr);
    ~TSTerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }
    // A signal came. One during the start, while an alert's own event loop
    // runs, ends that loop only: the caller ends the program once the start
    // returns.
    bool isRequested() const { return m_requested; }

signals:
    // Emitted on the main thread before the event loop is told to end.
    void terminationRequested(int signal);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
