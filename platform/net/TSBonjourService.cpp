/*
 * Publishes a DNS-SD service through the dns_sd C library and turns its answer into Qt signals.
 * Registering sends the request and puts a notifier on the library's socket; when the daemon
 * replies, the event loop lets the library read it, which runs the callback that emits the
 * signals. A true result therefore means only that the request is under way, and the outcome needs
 * a running event loop. The library handle and the notifier live and die together in one owned
 * object, whose destruction withdraws the service.
 */
#include "TSBonjourService.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QtEndian>

#include <dns_sd.h>

struct TSBonjourService::Registration {
    DNSServiceRef ref = nullptr;
    QSocketNotifier* notifier = nullptr;
    ~Registration()
    {
        // The notifier goes first, because deallocating the handle closes the socket it watches.
        delete notifier;
        if (ref)
            DNSServiceRefDeallocate(ref);
    }
};

namespace {

QString errorName(DNSServiceErrorType error)
{
    switch (error) {
    case kDNSServiceErr_Unknown: return QStringLiteral("no mDNS daemon answers");
    case kDNSServiceErr_NameConflict: return QStringLiteral("the name is taken");
    case kDNSServiceErr_BadParam: return QStringLiteral("bad parameter");
    case kDNSServiceErr_NoMemory: return QStringLiteral("no memory");
    case kDNSServiceErr_Unsupported: return QStringLiteral("not supported");
    default: return QStringLiteral("DNS-SD error %1").arg(error);
    }
}

// Runs inside the library's result processing, with context being the service passed to
// DNSServiceRegister. The direct connection means the slots have run before this returns.
void DNSSD_API registered(DNSServiceRef, DNSServiceFlags, DNSServiceErrorType error, const char* name, const char*,
                          const char*, void* context)
{
    auto* service = static_cast<TSBonjourService*>(context);
    if (error == kDNSServiceErr_NoError)
        QMetaObject::invokeMethod(service, "published", Qt::DirectConnection, Q_ARG(QString, QString::fromUtf8(name)));
    else
        QMetaObject::invokeMethod(service, "publishFailed", Qt::DirectConnection, Q_ARG(QString, errorName(error)));
}

// avahi's daemon answers on the system bus. Without one the library is not
// called at all: its D-Bus library would keep the bus address it found first
// for the whole process, also for the program's own later D-Bus users.
bool systemBusPresent()
{
    // D-Bus clients prefer this variable to the default socket, so a set value counts as a bus
    // even when neither file exists. Whether a daemon answers there shows only on registering.
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        return true;
    return QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")) ||
           QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

} // namespace

TSBonjourService::TSBonjourService(QObject* parent) : QObject(parent)
{
    // avahi's compatibility layer warns on stderr on first use otherwise.
    qputenv("AVAHI_COMPAT_NOWARN", "1");
    // Connected in the constructor, ahead of outside slots, so directly connected ones already see
    // the new publishedName().
    connect(this, &TSBonjourService::published, this, [this](const QString& name) { m_publishedName = name; });
    connect(this, &TSBonjourService::publishFailed, this, [this](const QString&) { m_publishedName.clear(); });
}

// Defined here because unique_ptr needs the complete Registration to delete it.
TSBonjourService::~TSBonjourService() = default;

bool TSBonjourService::registerService(const QString& name, const QString& type, const QString& domain, quint16 port,
                                       const QByteArray& txtRecord, int interfaceIndex, QString* errorText)
{
    // The earlier registration ends even if the new one fails, so a false result leaves nothing
    // registered.
    unregisterService();
    if (!systemBusPresent()) {
        if (errorText)
            *errorText = QStringLiteral("no system bus, so no mDNS daemon");
        return false;
    }
    // Kept local until each step has worked; an early return frees what was opened.
    auto registration = std::make_unique<Registration>();
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray typeBytes = type.toUtf8();
    const QByteArray domainBytes = domain.toUtf8();
    const uint32_t interface = interfaceIndex < 0 ? kDNSServiceInterfaceIndexLocalOnly : uint32_t(interfaceIndex);
    // The port must be in network byte order: 40000 is 0x9c40 and has to lie in memory as 9c 40. A
    // null name or domain selects the library's default.
    const DNSServiceErrorType error = DNSServiceRegister(
        &registration->ref, 0, interface, nameBytes.isEmpty() ? nullptr : nameBytes.constData(), typeBytes.constData(),
        domainBytes.isEmpty() ? nullptr : domainBytes.constData(), nullptr, qToBigEndian<quint16>(port),
        quint16(txtRecord.size()), txtRecord.isEmpty() ? nullptr : txtRecord.constData(), &registered, this);
    if (error != kDNSServiceErr_NoError) {
        // A failed call leaves no valid handle, so the destructor must not deallocate it.
        registration->ref = nullptr;
        if (errorText)
            *errorText = errorName(error);
        return false;
    }
    const int fd = DNSServiceRefSockFD(registration->ref);
    if (fd < 0) {
        if (errorText)
            *errorText = QStringLiteral("no connection to the mDNS daemon");
        return false;
    }
    registration->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    DNSServiceRef ref = registration->ref;
    // DNSServiceProcessResult blocks when nothing is waiting, so it is called only once the socket
    // is readable.
    connect(registration->notifier, &QSocketNotifier::activated, this, [this, ref] {
        if (DNSServiceProcessResult(ref) != kDNSServiceErr_NoError) {
            emit publishFailed(QStringLiteral("the mDNS daemon went away"));
            unregisterService();
        }
    });
    // From here isRegistered() is true, though publishedName() stays empty until the daemon
    // confirms.
    m_registration = std::move(registration);
    return true;
}

void TSBonjourService::unregisterService()
{
    m_registration.reset();
    m_publishedName.clear();
}

bool TSBonjourService::isRegistered() const { return m_registration != nullptr; }

#include "moc_TSBonjourService.cpp"
