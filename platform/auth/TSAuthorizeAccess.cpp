#include "TSAuthorizeAccess.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QVariantMap>

#include <optional>

#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcAuth, "platform.auth")

namespace {

// polkit's subject: the kind and its details, "(sa{sv})".
struct PolkitSubject {
    QString kind;
    QVariantMap details;
};

// polkit's answer, "(bba{ss})".
struct PolkitResult {
    bool authorized = false;
    bool challenge = false;
    QMap<QString, QString> details;
};

} // namespace

Q_DECLARE_METATYPE(PolkitSubject)
Q_DECLARE_METATYPE(PolkitResult)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PolkitSubject& subject)
{
    argument.beginStructure();
    argument << subject.kind << subject.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PolkitSubject& subject)
{
    argument.beginStructure();
    argument >> subject.kind >> subject.details;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PolkitResult& result)
{
    argument.beginStructure();
    argument << result.authorized << result.challenge << result.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PolkitResult& result)
{
    argument.beginStructure();
    argument >> result.authorized >> result.challenge >> result.details;
    argument.endStructure();
    return argument;
}

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PolkitSubject>();
        qDBusRegisterMetaType<PolkitResult>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    (void)registered;
}

qint64 monotonicMilliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

std::function<qint64()>& accessClock()
{
    static std::function<qint64()> now = monotonicMilliseconds;
    return now;
}

// The end of the remembered confirmation, in the clock's milliseconds.
std::optional<qint64>& rememberedUntil()
{
    static std::optional<qint64> until;
    return until;
}

constexpr quint32 kAllowUserInteraction = 1;

// True when polkit confirms an administrator for our action.
// The system bus for polkit's questions. A connection that failed is
// dropped, so a bus that starts later is found at the next question (Qt's
// shared system-bus connection keeps its first failure for the process).
QDBusConnection polkitBus()
{
    const QString name = QStringLiteral("ts_auth_system_bus");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    if (!bus.isConnected()) {
        const QDBusError error = bus.lastError();
        QDBusConnection::disconnectFromBus(name);
        qCWarning(lcAuth, "Error Creating Initial Authorization: no system bus (%s)", qPrintable(error.message()));
    }
    return bus;
}

bool askPolkit()
{
    QDBusConnection bus = polkitBus();
    if (!bus.isConnected())
        return false;
    registerTypes();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.PolicyKit1"), QStringLiteral("/org/freedesktop/PolicyKit1/Authority"),
        QStringLiteral("org.freedesktop.PolicyKit1.Authority"), QStringLiteral("CheckAuthorization"));
    // The subject is this connection's name on the bus, which polkit maps to
    // the process itself (no process id that could be reused).
    const PolkitSubject subject{QStringLiteral("system-bus-name"),
                                {{QStringLiteral("name"), bus.baseService()}}};
    call << QVariant::fromValue(subject) << TSAuthorizeAccess::actionIdentifier()
         << QVariant::fromValue(QMap<QString, QString>()) << kAllowUserInteraction << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, TSAuthorizeAccess::answerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        // A cancelled request is an answer, not a fault.
        if (name == QLatin1String("org.freedesktop.PolicyKit1.Error.Cancelled"))
            return false;
        qCWarning(lcAuth, "Error Creating Initial Authorization: %s: %s", qPrintable(name),
                  qPrintable(reply.errorMessage()));
        return false;
    }
    if (reply.arguments().size() != 1 || reply.signature() != QLatin1String("(bba{ss})")) {
        qCWarning(lcAuth, "Error Creating Initial Authorization: unexpected answer \"%s\"",
                  qPrintable(reply.signature()));
        return false;
    }
    const PolkitResult result = qdbus_cast<PolkitResult>(reply.arguments().constFirst());
    return result.authorized;
}

} // namespace

bool TSAuthorizeAccess::authorizeAccess()
{
    if (!TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("RequireUserAuthentication")))
        return true;
    const qint64 now = accessClock()();
    if (rememberedUntil() && now < *rememberedUntil())
        return true;
    rememberedUntil().reset();
    if (!askPolkit())
        return false;
    // From the moment of the answer.
    rememberedUntil() = accessClock()() + rememberedMilliseconds;
    return true;
}

void TSAuthorizeAccess::setClock(std::function<qint64()> now)
{
    accessClock() = now ? std::move(now) : std::function<qint64()>(monotonicMilliseconds);
    rememberedUntil().reset();
}

void TSAuthorizeAccess::forgetConfirmation() { rememberedUntil().reset(); }
