/*
 * Turns SIGTERM and SIGINT into an ordinary end of the event loop. The signal handler only writes
 * the signal number to a pipe; a socket notifier then calls readSignal in the event loop, where Qt
 * may be used.
 */
#include "TSTerminationSignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSignals, "app.signals")

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};
// -1 means that no object handles the signals at present.
int g_pipe[2] = {-1, -1};
struct sigaction g_previousTermination[std::size(kTerminationSignals)];

void notify(int signal)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

} // namespace

TSTerminationSignals::TSTerminationSignals(QObject* parent) : QObject(parent)
{
    // A second object stays inert: without a notifier its destructor leaves the first one's
    // handlers and pipe alone.
    if (g_pipe[0] >= 0) {
        qCWarning(lcSignals, "termination signals are handled already");
        return;
    }
    // Non-blocking, so a full pipe cannot hang the signal handler.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSignals, "no pipe for the termination signals: %s", strerror(errno));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TSTerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = notify;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND lets a second signal of the same kind end a program that no longer reaches its
    // event loop.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
        sigaction(kTerminationSignals[i], &action, &g_previousTermination[i]);
}

TSTerminationSignals::~TSTerminationSignals()
{
    if (!m_notifier)
        return;
    // Handlers are restored before the pipe is closed, so that none writes to a closed or reused
    // descriptor.
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
        sigaction(kTerminationSignals[i], &g_previousTermination[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TSTerminationSignals::readSignal()
{
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) != 1)
        return;
    const int signal = byte;
    qCInfo(lcSignals, "%s received: quitting", signal == SIGINT ? "SIGINT" : "SIGTERM");
    // Set before the signal is emitted, so connected slots already see the request.
    m_requested = true;
    emit terminationRequested(signal);
    // Straight to the end of the event loop, as a confirmed quit does.
    QCoreApplication::exit(0);
}

#include "moc_TSTerminationSignals.cpp"
