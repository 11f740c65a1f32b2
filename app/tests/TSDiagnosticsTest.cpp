/*
 * Switches the crash and analytics services through two user defaults, then checks the report a
 * crash leaves on disk. The first test reads the state of the one shared reporter, so it needs a
 * process in which startup() has not yet run. The second lets a death-test child crash in two ways
 * and parses the file left behind, since the child's memory is gone by then.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <thread>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "TSPaths.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"
#include "TSDiagnostics.h"

TEST(TSDiagnostics, ServicesFollowTheirSettingsFromTheStart)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    // The two settings get opposite values, so a service that read the other one's key would fail
    // the checks below.
    defaults.setBool(false, QStringLiteral("enableErrorReporting"));
    defaults.setBool(true, QStringLiteral("enableAnalyticsReporting"));
    auto& reporter = TSCrashReporter::shared();
    EXPECT_FALSE(reporter.isStarted());
    TSDiagnostics::startup();
    EXPECT_TRUE(reporter.isStarted());
    EXPECT_FALSE(reporter.crashReportsEnabled());
    EXPECT_FALSE(TSCrashReporter::isCrashHandlerInstalled());
    EXPECT_TRUE(reporter.analyticsEnabled());

    // The next changes go to the defaults alone; the services must follow without another
    // startup().
    defaults.setBool(true, QStringLiteral("enableErrorReporting"));
    EXPECT_TRUE(TSCrashReporter::isCrashHandlerInstalled());
    defaults.setBool(false, QStringLiteral("enableAnalyticsReporting"));
    EXPECT_FALSE(reporter.analyticsEnabled());
    reporter.trackEvent(QStringLiteral("start"));
    EXPECT_EQ(reporter.trackedEventCount(), 0);

    TSDiagnostics::startup(); // once per process
    defaults.setBool(false, QStringLiteral("enableErrorReporting"));
    EXPECT_FALSE(TSCrashReporter::isCrashHandlerInstalled());
}

// Crashes that the reports must name; outside any anonymous namespace so the
// test executable's dynamic symbol table (ENABLE_EXPORTS) carries them.
// The null write is the point: the sanitizer build leaves it to the signal.
[[gnu::noinline]] __attribute__((no_sanitize("null"))) void tsDiagnosticsCrashWithANullWrite()
{
    // Both levels are volatile: the pointer is loaded at run time, so the compiler cannot act on
    // knowing it is null, and the store cannot be dropped.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 42;
}

[[gnu::noinline]] void tsDiagnosticsAbortInAWorker()
{
    // Through a pointer the compiler cannot see as no-return, and not as a
    // tail call, so the call's return address stays inside this function.
    void (*volatile stop)() = std::abort;
    stop();
    asm volatile("");
}

namespace {

// Gives an empty path for no report and also for two or more, so a leftover file fails the test
// just as a missing one does.
QString onlyReport()
{
    QDir folder(TSCrashReporter::reportFolder());
    const QStringList reports = folder.entryList({QStringLiteral("crash-*.log")});
    return reports.size() == 1 ? folder.filePath(reports.first()) : QString();
}

} // namespace

TEST(TSDiagnostics, CrashLeavesAReportWithVersionSignalThreadAndStack)
{
    struct Row {
        const char* name;
        int signal;
        void (*crash)();
        const char* function;
        const char* thread;
    };
    const Row rows[] = {
        {"null write on the main thread", SIGSEGV, tsDiagnosticsCrashWithANullWrite,
         "tsDiagnosticsCrashWithANullWrite", "(main thread)"},
        {"abort on a worker", SIGABRT,
         [] {
             // abort() ends the whole process from this thread, so join() does not return.
             std::thread worker([] {
                 ::prctl(PR_SET_NAME, "TSCrashWorker");
                 tsDiagnosticsAbortInAWorker();
             });
             worker.join();
         },
         "tsDiagnosticsAbortInAWorker", "\"TSCrashWorker\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the report of the row before, as onlyReport() accepts exactly one file.
        QDir(TSCrashReporter::reportFolder()).removeRecursively();
        // The block runs in a child process, so the parent survives. KilledBySignal demands death
        // by the signal itself: a handler that wrote the report and then exited normally would
        // fail here. The empty pattern accepts any error output.
        EXPECT_EXIT(
            {
                TSCrashReporter::shared().setCrashReportsEnabled(true);
                row.crash();
            },
            ::testing::KilledBySignal(row.signal), "");
        const QString path = onlyReport();
        ASSERT_FALSE(path.isEmpty());
        const QString report = QString::fromUtf8(TSTestSupport::readFile(path));
        EXPECT_TRUE(report.startsWith(QLatin1String("Tivora Scoreboard crash report\n"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("\nVersion: \\d+\\.\\d+\\.\\d+\n"))))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("\nTime: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\n"))))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("\nSignal: %1 (%2)\n")
                                        .arg(row.signal)
                                        .arg(QLatin1String(row.signal == SIGSEGV ? "SIGSEGV" : "SIGABRT"))))
            << report.toStdString();
        // Keeps the rest of one line: "Thread: 4711 (main thread)" gives "4711 (main thread)".
        // Without the marker the result is empty and the check fails.
        const QString thread = report.section(QStringLiteral("\nThread: "), 1).section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(thread.contains(QRegularExpression(QStringLiteral("^\\d+ "))) && thread.contains(QLatin1String(row.thread)))
            << thread.toStdString();
        // The stack names the function that crashed, below the handler.
        const QString stack = report.section(QStringLiteral("\nStack:\n"), 1);
        EXPECT_TRUE(stack.contains(QLatin1String(row.function))) << stack.toStdString();
    }
}
