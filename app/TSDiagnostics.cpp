/*
 * Writes a crash report from inside a fatal-signal handler and counts usage events, each service
 * switched by a user default. startup() observes both settings and calls the reporter's setter
 * when a value differs from the current state. Switching crash reports on puts what the handler
 * needs into static storage (report path, alternate stack) before the handlers go in, because the
 * handler must not allocate or use Qt. On a crash the handler writes the report piece by piece
 * through writeText, then gives the signal its default action so that the process still dies of
 * it.
 */
#include "TSDiagnostics.h"

#include <QDir>
#include <QLoggingCategory>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "TSPaths.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcDiagnostics, "app.diagnostics")

namespace {

// Shares its index with g_previous, so that each signal gets its own former action back.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Filled at installation, so the handler has no string to build.
char g_reportPath[4096];
struct sigaction g_previous[std::size(kSignals)];
volatile sig_atomic_t g_installed = 0;
volatile sig_atomic_t g_crashing = 0;
// Room for the handler when the crash is a stack overflow of the main thread.
alignas(16) char g_alternateStack[64 * 1024];

// A failed or short write is dropped: a crashing process has no better place to report it.
void writeText(int fd, const char* text)
{
    ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

// Fills the buffer from its end, lowest digit first, and pads with zeros up to width: 7 with width
// 2 stores '7', then '0', and writes "07". The largest 64-bit value has 20 digits, so it fits with
// its terminator.
void writeNumber(int fd, unsigned long long value, int width = 0)
{
    char digits[24];
    int i = sizeof(digits);
    digits[--i] = '\0';
    do {
        digits[--i] = char('0' + value % 10);
        value /= 10;
    } while ((value > 0 || int(sizeof(digits)) - 1 - i < width) && i > 0);
    writeText(fd, digits + i);
}

// Literals only, because strsignal() is not async-signal-safe.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

// UTC "YYYY-MM-DD hh:mm:ss" by arithmetic alone (days to civil date).
void writeTime(int fd)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long long seconds = now.tv_sec;
    long long days = seconds / 86400;
    const long long rest = seconds % 86400;
    // Moves day 0 from 1970-01-01 to 0000-03-01. Years then start in March and a leap day falls at
    // the end of its year. For 1970-01-01 the steps below give era 4, dayOfEra 135080, yearOfEra
    // 369, dayOfYear 306 and mp 10, hence day 1, month 1 and year 369 + 1600 + 1 = 1970.
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they add one.
    const long long year = yearOfEra + era * 400 + (month <= 2);
    writeNumber(fd, year, 4);
    writeText(fd, "-");
    writeNumber(fd, month, 2);
    writeText(fd, "-");
    writeNumber(fd, day, 2);
    writeText(fd, " ");
    writeNumber(fd, rest / 3600, 2);
    writeText(fd, ":");
    writeNumber(fd, rest / 60 % 60, 2);
    writeText(fd, ":");
    writeNumber(fd, rest % 60, 2);
    writeText(fd, " UTC");
}

// The crashing thread: its id and the name the kernel keeps for it.
void writeThread(int fd)
{
    const long tid = ::syscall(SYS_gettid);
    writeNumber(fd, static_cast<unsigned long long>(tid));
    // Zeroed and read one byte short, so the name is terminated whatever the read returns.
    char name[64] = {};
    const int comm = ::open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    if (comm >= 0) {
        const ssize_t n = ::read(comm, name, sizeof(name) - 1);
        ::close(comm);
        if (n > 0) {
            name[n] = '\0';
            if (name[n - 1] == '\n')
                name[n - 1] = '\0';
            writeText(fd, " \"");
            writeText(fd, name);
            writeText(fd, "\"");
        }
    }
    // On Linux the main thread's id equals the process id.
    if (tid == ::getpid())
        writeText(fd, " (main thread)");
}

// Only async-signal-safe calls in here; backtrace() was called once at
// installation, so it loads nothing now.
void crashHandler(int signal)
{
    // Set on first entry and never cleared: a different fatal signal raised by the report code
    // itself skips the report and goes on to the default action.
    if (!g_crashing) {
        g_crashing = 1;
        // Opened only here, so a run without a crash leaves no report file.
        const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, "Tivora Scoreboard crash report\nVersion: " TS_DIAGNOSTICS_VERSION "\nTime: ");
            writeTime(fd);
            writeText(fd, "\nProcess: ");
            writeNumber(fd, static_cast<unsigned long long>(::getpid()));
            writeText(fd, "\nSignal: ");
            writeNumber(fd, static_cast<unsigned long long>(signal));
            writeText(fd, " (");
            writeText(fd, signalName(signal));
            writeText(fd, ")\nThread: ");
            writeThread(fd);
            writeText(fd, "\nStack:\n");
            void* frames[128];
            // Keeps at most 128 frames. The symbols go straight to the descriptor, since
            // backtrace_symbols() would allocate its result.
            const int count = ::backtrace(frames, int(std::size(frames)));
            ::backtrace_symbols_fd(frames, count, fd);
            writeText(fd, "\n");
            ::close(fd);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The handler can run as soon as the first sigaction() returns, so the path, the unwinder and the
// alternate stack have to be ready before the loop at the end.
void installHandler()
{
    // A second installation would save crashHandler itself in g_previous, and removal would then
    // put it back.
    if (g_installed)
        return;
    const QString folder = TSCrashReporter::reportFolder();
    TSPaths::makeFolder(folder, nullptr, 0700);
    const QByteArray path = QDir(folder).filePath(QStringLiteral("crash-%1.log").arg(::getpid())).toLocal8Bit();
    // Copies at most 4095 bytes; the last byte of the static buffer stays zero and ends the
    // string.
    std::strncpy(g_reportPath, path.constData(), sizeof(g_reportPath) - 1);
    // The first call loads the unwinder; later ones allocate nothing.
    void* warmUp[2];
    ::backtrace(warmUp, 2);
    // An alternate stack belongs to the calling thread alone. One that is already set is kept.
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack {};
        stack.ss_sp = g_alternateStack;
        stack.ss_size = sizeof(g_alternateStack);
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = crashHandler;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK moves the handler to the alternate stack where the thread has one; SA_RESETHAND
    // restores the default action on entry.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = 1;
}

// Leaves the alternate stack registered, which is fine because its memory is static.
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

// The settings observations of startup(), kept for the process; volatile
// so that the store stays and the leak check finds them.
Holder* volatile processHolder = nullptr;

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

// Asks the system about SIGSEGV instead of reading g_installed, so the answer is also false when
// other code has replaced the handler since.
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

// Repeated calls with the same value are harmless: both helpers check g_installed first.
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

// The name is ignored; only the total grows, and switching analytics off does not reset it.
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
        // Not deleted here, so the observations outlive this call.
        auto* holder = new Holder;
        processHolder = holder;
        auto& defaults = TSUserDefaults::standardUserDefaults();
        holder->errorReporting = defaults.observe(
            QStringLiteral("enableErrorReporting"),
            [&reporter, &defaults](const QVariant&, const QVariant&) {
                // Reads the setting again through boolForKey instead of converting the values
                // passed in.
                const bool v = defaults.boolForKey(QStringLiteral("enableErrorReporting"));
                // Both flags begin as false, so a setting that is off at the start neither calls
                // the setter nor logs.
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
