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

class FakeAuthorityObject : public QDBusVirtualObject {
public:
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
        if (message.interface() != QLatin1String("org.freedesktop.PolicyKit1.Authority") ||
            message.member() != QLatin1String("CheckAuthorization"))
            return false;
        if (message.signature() != QLatin1String("(sa{sv})sa{ss}us")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.PolicyKit1.Error.Failed"),
                                                     QStringLiteral("wrong arguments")));
            return true;
        }
        const QList<QVariant> arguments = message.arguments();
        QString kind;
        QVariantMap details;
        const QDBusArgument subject = arguments.at(0).value<QDBusArgument>();
        subject.beginStructure();
        subject >> kind >> details;
        subject.endStructure();
        TSFakePolkitAuthority::Answer answer;
        {
            QMutexLocker lock(&m_state.mutex);
            ++m_state.checks;
            m_state.actionId = arguments.at(1).toString();
            m_state.subjectKind = kind;
            m_state.flags = arguments.at(3).toUInt();
            answer = m_state.answer;
        }
        QMap<QString, QString> resultDetails;
        if (answer == TSFakePolkitAuthority::Answer::Dismiss)
            resultDetails.insert(QStringLiteral("polkit.dismissed"), QStringLiteral("true"));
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
    m_bus = std::make_unique<QProcess>();
    m_bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(3000) || !m_bus->waitForReadyRead(3000))
        return false;
    const QByteArray address = m_bus->readLine().trimmed();
    if (address.isEmpty())
        return false;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(address),
                                                               QStringLiteral("ts-fake-polkit"));
    if (!connection.isConnected())
        return false;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("fake polkit"));
    m_object = new FakeAuthorityObject(m_state);
    m_object->moveToThread(m_thread);
    m_thread->start();
    if (!connection.registerVirtualObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"), m_object))
        return false;
    return connection.registerService(QStringLiteral("org.freedesktop.PolicyKit1"));
}

TSFakePolkitAuthority::~TSFakePolkitAuthority() { endBus(); }

void TSFakePolkitAuthority::endBus()
{
    if (m_bus && m_bus->state() != QProcess::NotRunning) {
        m_bus->kill();
        m_bus->waitForFinished(2000);
    }
}

void TSFakePolkitAuthority::withdraw()
{
    QDBusConnection(QStringLiteral("ts-fake-polkit")).unregisterService(QStringLiteral("org.freedesktop.PolicyKit1"));
}

void TSFakePolkitAuthority::setAnswer(Answer answer)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.answer = answer;
}

int TSFakePolkitAuthority::checks() const
{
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
