#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One sample of a soak run, taken every interval.
struct SoakSample {
    double seconds = 0;         // since the drive began
    double residentMB = 0;      // resident memory of the process
    int fileDescriptors = 0;
    int threads = 0;
    double frameMedianMs = 0;   // the output's frame time over the interval
    double frameWorstMs = 0;
    qint64 frames = 0;          // output frames in the interval
    qint64 skipped = 0;         // refreshes skipped in the interval
    bool recording = false;     // the recorder ran during the interval
    bool recorderStarted = false; // the recorder started during the interval
    bool reconnected = false;   // a device was unplugged during the interval
    QString homeSent, homeCard, homeShown;
    QString visitorSent, visitorCard, visitorShown;
    double scoreLatencyMs = -1; // from the last send until the output showed it; -1 never
    int warnings = 0;           // warnings and errors logged in the interval
    int unexpectedWarnings = 0; // of those, the ones the run did not cause
    qint64 remoteRequests = 0, remoteFailures = 0;
    qint64 apiRequests = 0, apiFailures = 0;
    qint64 controllerFrames = 0, datagrams = 0;
    int driveFaults = 0;        // a message not shown or not cleared, a recording not written
};

// The CSV, the plot and the verdict of a run.
class SoakReport {
public:
    // The header line and one line a sample.
    static QString csvHeader();
    static QString csvLine(const SoakSample& sample);
    // Memory, threads and file descriptors, and frame times over time.
    static bool writePlot(const QList<SoakSample>& samples, const QString& path);
    // The goals checked over the samples: empty when all hold; each failure
    // names the goal and the figures.
    static QStringList failures(const QList<SoakSample>& samples, double warmUpSeconds);
    // The measured figures in one line.
    static QString summary(const QList<SoakSample>& samples, double warmUpSeconds);
};
