#pragma once

#include <QString>

// The crash and usage reporter. Nothing leaves the machine: the crash
// service writes a report into the logs folder when the program dies of a
// fatal signal (version, signal, crashing thread and its stack, named from
// the dynamic symbol table); the usage service only counts what it is told
// while on.
class TSCrashReporter {
public:
    static TSCrashReporter& shared();

    bool isStarted() const { return m_started; }
    void start();
    bool crashReportsEnabled() const { return m_crashEnabled; }
    void setCrashReportsEnabled(bool enabled);
    bool analyticsEnabled() const { return m_analyticsEnabled; }
    void setAnalyticsEnabled(bool enabled);
    // A usage event; counted only while analytics is on.
    void trackEvent(const QString& name);
    int trackedEventCount() const { return m_events; }
    // Whether the fatal-signal handler is in place.
    static bool isCrashHandlerInstalled();
    // Where crash reports go: "<logs>/Tivora Scoreboard/CrashReports".
    static QString reportFolder();

private:
    TSCrashReporter() = default;
    bool m_started = false;
    bool m_crashEnabled = false;
    bool m_analyticsEnabled = false;
    int m_events = 0;
};

// Starts crash and usage reporting once per process and keeps each service
// following its user default ("enableErrorReporting",
// "enableAnalyticsReporting") from the start and while the program runs.
class TSDiagnostics {
public:
    static void startup();
};
