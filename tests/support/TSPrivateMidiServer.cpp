/*
 * Starts a jackd with the dummy driver for this test process and offers MIDI endpoints that play
 * the other program on it. startPrivateMidiServer names the server through the environment, which
 * JACK clients in this process read, so it has to run before a TSMidiTestPeer is made. A peer
 * opens one virtual port, either to send or to receive. Received messages arrive on a thread of
 * the MIDI library and are kept under a lock until the test reads them.
 */
#include "TSPrivateMidiServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <optional>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "TSMidiSystem.h"
#include "TSTestSupport.h"

namespace {
QProcess* g_server = nullptr;
// Kept beside the stored result, so that later calls report the same reason; empty after a
// success.
QString g_why;

void endServer()
{
    if (!g_server)
        return;
    g_server->terminate();
    if (!g_server->waitForFinished(3000)) {
        g_server->kill();
        g_server->waitForFinished(2000);
    }
    delete g_server;
    g_server = nullptr;
}

} // namespace

bool startPrivateMidiServer(QString* why)
{
    // The first call decides for the whole process: a failure is remembered and not tried again.
    static std::optional<bool> started;
    if (!started) {
        started = false;
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty()) {
            g_why = QStringLiteral("jackd is not installed");
        } else {
            // A server of its own: tests run side by side.
            const QString name = QStringLiteral("tivora-test-%1").arg(::getpid());
            qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
            qputenv("JACK_NO_AUDIO_RESERVATION", "1");
            g_server = new QProcess;
            g_server->setProcessChannelMode(QProcess::MergedChannels);
            // It ends with the test process, even a crashed one.
            g_server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            // At 48000 frames a second, a period of 256 frames makes a cycle of about 5.3 ms.
            g_server->start(jackd, {QStringLiteral("--no-realtime"), QStringLiteral("-n"), name, QStringLiteral("-d"),
                                    QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                                    QStringLiteral("-p"), QStringLiteral("256")});
            // Registered before the waits below, so a server that fails to answer is ended as
            // well.
            std::atexit(endServer);
            if (!g_server->waitForStarted(3000)) {
                g_why = QStringLiteral("jackd does not start");
            } else {
                TSMidiSystem::setApi(TSMidiSystem::Api::Jack);
                // The server answers once its socket is there; a virtual
                // endpoint shows that ports can be made.
                for (int attempt = 0; attempt < 100 && !*started; ++attempt) {
                    QString error;
                    // A server that has exited will not answer; leaving at once saves the
                    // remaining tries, whose pauses alone add up to about five seconds.
                    if (g_server->state() != QProcess::Running)
                        break;
                    if (auto probe = TSMidiSystem::createVirtualSource(QStringLiteral("probe"), &error))
                        started = true;
                    else
                        TSTestSupport::processEventsFor(50);
                }
                if (!*started)
                    g_why = QStringLiteral("jackd does not answer: ") + QString::fromLocal8Bit(g_server->readAll());
            }
        }
    }
    if (why)
        *why = g_why;
    return *started;
}

#include <rtmidi/RtMidi.h>

namespace {
void quietErrors(RtMidiError::Type, const std::string& text, void*)
{
    qDebug("test peer: %s", text.c_str());
}
} // namespace

TSMidiTestPeer::TSMidiTestPeer(Kind kind, const QString& clientName, const QString& portName)
    : m_kind(kind), m_name(clientName + QLatin1Char(':') + portName)
{
    try {
        if (kind == Source) {
            m_out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, clientName.toStdString());
            m_out->setErrorCallback(&quietErrors, nullptr);
            m_out->openVirtualPort(portName.toStdString());
        } else {
            m_in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, clientName.toStdString());
            m_in->setErrorCallback(&quietErrors, nullptr);
            // RtMidi drops SysEx, timing and active sensing messages by default; three times false
            // lets them through.
            m_in->ignoreTypes(false, false, false);
            // Set before the port opens, so that the first message already finds it.
            m_in->setCallback(&TSMidiTestPeer::receivedMessage, this);
            m_in->openVirtualPort(portName.toStdString());
        }
        m_open = true;
    } catch (const RtMidiError& e) {
        qWarning("test peer %s: %s", qPrintable(m_name), e.getMessage().c_str());
    }
}

TSMidiTestPeer::~TSMidiTestPeer()
{
    // Members are destroyed in reverse order, so m_received and m_lock go before m_in; a callback
    // still set could then use them.
    if (m_in)
        m_in->cancelCallback();
}

bool TSMidiTestPeer::send(const QByteArray& bytes)
{
    // A destination has no output and gets false here.
    if (!m_out)
        return false;
    try {
        m_out->sendMessage(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    } catch (const RtMidiError&) {
        return false;
    }
    return true;
}

QList<QByteArray> TSMidiTestPeer::received() const
{
    // Returns a copy taken under the lock, so the caller can go through it while more messages
    // arrive.
    std::lock_guard guard(m_lock);
    return m_received;
}

void TSMidiTestPeer::clear()
{
    std::lock_guard guard(m_lock);
    m_received.clear();
}

// RtMidi takes a plain function, so the peer comes back through the user pointer given to
// setCallback. The bytes are copied because the vector belongs to RtMidi.
void TSMidiTestPeer::receivedMessage(double, std::vector<unsigned char>* message, void* user)
{
    auto* self = static_cast<TSMidiTestPeer*>(user);
    std::lock_guard guard(self->m_lock);
    self->m_received.append(QByteArray(reinterpret_cast<const char*>(message->data()), qsizetype(message->size())));
}
