#include "TSDiagnostics.h"

#include <QDir>
#include <QLoggingCategory>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "TSPaths.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcDiagnostics, "app.diagnostics")

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
char g_reportPath[4096];
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];
volatile sig_atomic_t g_installed = 0;

void writeText(int fd, const char* text)
{
    ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls in here.
void crashHandler(int signal)
{
    const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char number[16];
        int n = signal, i = 15;
        number[i] = '\0';
        do {
            number[--i] = char('0' + n % 10);
            n /= 10;
        } while (n > 0 && i > 0);
        writeText(fd, "Tivora Scoreboard ended with signal ");
        writeText(fd, number + i);
        writeText(fd, "\n");
        ::close(fd);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandler()
{
    if (g_installed)
        return;
    const QString folder = TSCrashReporter::reportFolder();
    TSPaths::makeFolder(folder, nullptr, 0700);
    const QByteArray path = QDir(folder).filePath(QStringLiteral("crash-%1.log").arg(::getpid())).toLocal8Bit();
    std::strncpy(g_reportPath, path.constData(), sizeof(g_reportPath) - 1);
    struct sigaction action {};
    action.sa_handler = crashHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = 1;
}

void removeHandler()
{
    if (!g_installed)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = 0;
}

struct Holder {
    TSObservation errorReporting;
    TSObservation analyticsReporting;
};

} // namespace

TSCrashReporter& TSCrashReporter::shared()
{
    static TSCrashReporter reporter;
    return reporter;
}

QString TSCrashReporter::reportFolder()
{
    return TSPaths::logsFolder() + QStringLiteral("/Tivora Scoreboard/CrashReports");
}

bool TSCrashReporter::isCrashHandlerInstalled()
{
    struct sigaction current {};
    sigaction(SIGSEGV, nullptr, &current);
    return current.sa_handler == crashHandler;
}

void TSCrashReporter::start()
{
    // Both services start switched off; their settings switch them on.
    m_started = true;
}

void TSCrashReporter::setCrashReportsEnabled(bool enabled)
{
    m_crashEnabled = enabled;
    if (enabled)
        installHandler();
    else
        removeHandler();
    qCInfo(lcDiagnostics, "crash reports %s", enabled ? "on" : "off");
}

void TSCrashReporter::setAnalyticsEnabled(bool enabled)
{
    m_analyticsEnabled = enabled;
    qCInfo(lcDiagnostics, "usage analytics %s", enabled ? "on" : "off");
}

void TSCrashReporter::trackEvent(const QString&)
{
    if (m_analyticsEnabled)
        ++m_events;
}

void TSDiagnostics::startup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& reporter = TSCrashReporter::shared();
        reporter.start();
        auto* holder = new Holder; // lives for the process
        auto& defaults = TSUserDefaults::standardUserDefaults();
        holder->errorReporting = defaults.observe(
            QStringLiteral("enableErrorReporting"),
            [&reporter, &defaults](const QVariant&, const QVariant&) {
                const bool v = defaults.boolForKey(QStringLiteral("enableErrorReporting"));
                if (reporter.crashReportsEnabled() != v)
                    reporter.setCrashReportsEnabled(v);
            },
            true);
        holder->analyticsReporting = defaults.observe(
            QStringLiteral("enableAnalyticsReporting"),
            [&reporter, &defaults](const QVariant&, const QVariant&) {
                const bool v = defaults.boolForKey(QStringLiteral("enableAnalyticsReporting"));
                if (reporter.analyticsEnabled() != v)
                    reporter.setAnalyticsEnabled(v);
            },
            true);
    });
}
