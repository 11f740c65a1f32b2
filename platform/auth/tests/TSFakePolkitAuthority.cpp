/*
 * Runs a private D-Bus daemon and answers polkit's CheckAuthorization on it with whatever the test
 * has chosen, recording what was asked. The socket address goes into the environment while the
 * program loads; start() later launches the daemon at that address, connects to it and publishes
 * the object under polkit's service name. Requests are handled on a separate thread while the test
 * blocks in its call, so the chosen answer and the recorded values sit in one State guarded by a
 * mutex.
 */
#include "TSFakePolkitAuthority.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <QVariantMap>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// The bus's address is fixed before main: libdbus reads the system bus's
// address once, at the process's first use of any bus, so an authority
// started after another test touched a bus would not be asked. Until the
// authority starts, nothing listens there, as on a machine without a
// system bus; the process never reaches the machine's own.
struct ReservedBusAddress {
    ReservedBusAddress()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/ts-fake-polkit-XXXXXX";
        // mkdtemp fills in the X's in place, so pattern then holds the real folder name. On
        // failure both strings stay empty and the environment is untouched; run() takes the empty
        // socket as its sign to give up.
        if (!::mkdtemp(pattern.data()))
            return;
        folder = pattern;
        socket = folder + "/system_bus_socket";
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    }
    ~ReservedBusAddress()
    {
        // The socket goes first, because rmdir removes only an empty folder. If no daemon ever
        // made the socket, unlink fails harmlessly.
        if (!socket.empty())
            ::unlink(socket.c_str());
        if (!folder.empty())
            ::rmdir(folder.c_str());
    }
    std::string folder;
    std::string socket;
};

ReservedBusAddress& reservedBusAddress()
{
    // Built on first use, so it is ready whichever static initialiser or function asks first.
    static ReservedBusAddress reserved;
    return reserved;
}

// The comma expression calls the function for its effect and keeps only true. Initialising this
// constant is what sets the address at load time instead of at the first start().
const bool reservedAtLoad = (reservedBusAddress(), true);

} // namespace

class FakeAuthorityObject : public QDBusVirtualObject {
public:
    // Keeps a reference, so the State must outlive this object.
    explicit FakeAuthorityObject(TSFakePolkitAuthority::State& state) : m_state(state) {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.PolicyKit1.Authority\">"
                              "<method name=\"CheckAuthorization\">"
                              "<arg type=\"(sa{sv})\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                              "<arg type=\"a{ss}\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"(bba{ss})\" direction=\"out\"/>"
                              "</method></interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt that the message was not handled here.
        if (message.interface() != QLatin1String("org.freedesktop.PolicyKit1.Authority") ||
            message.member() != QLatin1String("CheckAuthorization"))
            return false;
        // An exact match guarantees five arguments of known types, which the fixed indexes below
        // rely on. A call refused here is not counted in checks.
        if (message.signature() != QLatin1String("(sa{sv})sa{ss}us")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.PolicyKit1.Error.Failed"),
                                                     QStringLiteral("wrong arguments")));
            return true;
        }
        const QList<QVariant> arguments = message.arguments();
        QString kind;
        QVariantMap details;
        // The structure arrives still packed. The argument is const so that the reading overloads
        // of beginStructure and endStructure are chosen, not the writing ones.
        const QDBusArgument subject = arguments.at(0).value<QDBusArgument>();
        subject.beginStructure();
        subject >> kind >> details;
        subject.endStructure();
        TSFakePolkitAuthority::Answer answer;
        {
            // The answer is copied under the lock together with the recorded values, so one
            // request sees one consistent state; the reply is built and sent after the lock is
            // released.
            QMutexLocker lock(&m_state.mutex);
            ++m_state.checks;
            m_state.actionId = arguments.at(1).toString();
            m_state.subjectKind = kind;
            m_state.flags = arguments.at(3).toUInt();
            answer = m_state.answer;
        }
        QMap<QString, QString> resultDetails;
        // A dismissal differs from a refusal only in this detail; authorized is false for both.
        if (answer == TSFakePolkitAuthority::Answer::Dismiss)
            resultDetails.insert(QStringLiteral("polkit.dismissed"), QStringLiteral("true"));
        // Field order and types must give "(bba{ss})", the signature the caller checks before it
        // reads the reply.
        QDBusArgument result;
        result.beginStructure();
        result << (answer == TSFakePolkitAuthority::Answer::Grant) << false << resultDetails;
        result.endStructure();
        QDBusMessage reply = message.createReply();
        reply << QVariant::fromValue(result);
        connection.send(reply);
        return true;
    }

private:
    TSFakePolkitAuthority::State& m_state;
};

TSFakePolkitAuthority* TSFakePolkitAuthority::start()
{
    // One attempt per process: a failed start is remembered as null and later calls return it
    // without trying again. The exit handler is registered after the reserved address was built,
    // so it runs before that address's destructor, and the daemon is gone before its socket is
    // unlinked.
    static TSFakePolkitAuthority* authority = [] {
        auto* made = new TSFakePolkitAuthority; // lives for the process; the bus ends with it
        if (!made->run()) {
            delete made;
            return static_cast<TSFakePolkitAuthority*>(nullptr);
        }
        // Only the bus daemon is ended at exit; the connection goes with it.
        std::atexit([] { TSFakePolkitAuthority::start()->endBus(); });
        return made;
    }();
    return authority;
}

bool TSFakePolkitAuthority::run()
{
    const ReservedBusAddress& reserved = reservedBusAddress();
    if (reserved.socket.empty())
        return false;
    const QString listen = QStringLiteral("unix:path=") + QString::fromStdString(reserved.socket);
    m_bus = std::make_unique<QProcess>();
    // With --nofork the process held here is the daemon itself, so endBus can kill it. The address
    // is printed to standard output once the daemon listens, and waiting for that output keeps the
    // connection below from being tried too early.
    m_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                  QStringLiteral("--address=") + listen, QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(3000) || !m_bus->waitForReadyRead(3000))
        return false;
    const QByteArray address = m_bus->readLine().trimmed();
    if (address.isEmpty())
        return false;
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(address),
                                                               QStringLiteral("ts-fake-polkit"));
    if (!connection.isConnected())
        return false;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("fake polkit"));
    m_object = new FakeAuthorityObject(m_state);
    // A caller blocks its own thread until the reply comes. An object living on that thread could
    // never answer it.
    m_object->moveToThread(m_thread);
    m_thread->start();
    // The object is registered before the service name, so a caller that finds the name also finds
    // the object.
    if (!connection.registerVirtualObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"), m_object))
        return false;
    return connection.registerService(QStringLiteral("org.freedesktop.PolicyKit1"));
}

TSFakePolkitAuthority::~TSFakePolkitAuthority() { endBus(); }

void TSFakePolkitAuthority::endBus()
{
    // May run several times, from a test, the exit handler and the destructor; once the daemon has
    // stopped, or if none was created, it does nothing.
    if (m_bus && m_bus->state() != QProcess::NotRunning) {
        m_bus->kill();
        m_bus->waitForFinished(2000);
    }
}

void TSFakePolkitAuthority::withdraw()
{
    // Finds the connection by the name given in run(). The daemon keeps running, so callers still
    // reach a bus but no polkit on it.
    QDBusConnection(QStringLiteral("ts-fake-polkit")).unregisterService(QStringLiteral("org.freedesktop.PolicyKit1"));
}

void TSFakePolkitAuthority::setAnswer(Answer answer)
{
    // The answer stays in force for later requests, across tests too, until it is set again.
    QMutexLocker lock(&m_state.mutex);
    m_state.answer = answer;
}

int TSFakePolkitAuthority::checks() const
{
    // Readers lock as well, because the request handler writes these values on its own thread.
    QMutexLocker lock(&m_state.mutex);
    return m_state.checks;
}

QString TSFakePolkitAuthority::lastActionId() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.actionId;
}

QString TSFakePolkitAuthority::lastSubjectKind() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.subjectKind;
}

quint32 TSFakePolkitAuthority::lastFlags() const
{
    QMutexLocker lock(&m_state.mutex);
    return m_state.flags;
}
