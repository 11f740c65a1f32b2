#include "TSHardwareCommunicator.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSNetworkHardwareCommunicator.h"
#include "TSSerialHardwareCommunicator.h"

#include <QMutex>

namespace {
QMutex g_registryLock;
QList<TSHardwareCommunicatorClass>& registry()
{
    static QList<TSHardwareCommunicatorClass> classes;
    return classes;
}
} // namespace

void TSHardwareCommunicatorClass::registerSubclass(const TSHardwareCommunicatorClass& cls)
{
    QMutexLocker lock(&g_registryLock);
    for (const auto& existing : registry())
        if (existing.className == cls.className)
            return;
    registry().append(cls);
}

QList<TSHardwareCommunicatorClass> TSHardwareCommunicatorClass::subclasses()
{
    QMutexLocker lock(&g_registryLock);
    return registry();
}

const TSHardwareCommunicatorClass* TSHardwareCommunicatorClass::find(const QString& className)
{
    QMutexLocker lock(&g_registryLock);
    for (const auto& cls : registry())
        if (cls.className == className)
            return &cls;
    return nullptr;
}

TSHardwareCommunicator::TSHardwareCommunicator() = default;
TSHardwareCommunicator::~TSHardwareCommunicator() { endRepeatedFailure(); }

TSHardwareCommunicatorClass TSHardwareCommunicator::baseClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSHardwareCommunicator");
    cls.availableInterfaces = &TSHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement&) -> std::shared_ptr<TSHardwareCommunicator> {
        qCWarning(lcCommController, "%s failed to implement initWithXML:", "TSHardwareCommunicator");
        return nullptr;
    };
    return cls;
}

QList<TSHardwareInterfaceDescription> TSHardwareCommunicator::availableInterfaces()
{
    return TSSerialHardwareCommunicator::availableInterfaces() + TSNetworkHardwareCommunicator::availableInterfaces();
}

QList<TSHardwareInterfaceDescription> TSHardwareCommunicator::availableInterfacesForType(quint32 type)
{
    QList<TSHardwareInterfaceDescription> result;
    for (const auto& entry : availableInterfaces())
        if (entry.value(TSHardwareInterfaceType).toUInt() == type)
            result.append(entry);
    return result;
}

QString TSHardwareCommunicator::activeStateLabel() const
{
    return isActive() ? QStringLiteral("Connected") : QStringLiteral("Not Connected");
}

void TSHardwareCommunicator::activate()
{
    setActive(true);
}

void TSHardwareCommunicator::deactivate()
{
    setActive(false);
}

void TSHardwareCommunicator::setActive(bool active)
{
    if (m_active.exchange(active) == active)
        return;
    emit isActiveChanged(active);
    emit activeStateLabelChanged();
}

TSXMLElement TSHardwareCommunicator::serializedConnectionProperties() const
{
    qCWarning(lcCommController, "%s failed to implement serializedConnectionProperties", qPrintable(className()));
    return TSXMLElement();
}

QString TSHardwareCommunicator::lastError() const
{
    std::lock_guard lock(m_lock);
    return m_lastError;
}

void TSHardwareCommunicator::setLastError(const QString& reason)
{
    {
        std::lock_guard lock(m_lock);
        if (m_lastError == reason)
            return;
        m_lastError = reason;
    }
    emit activeStateLabelChanged();
}

void TSHardwareCommunicator::logRepeatedFailure(LogCategory category, const QString& line)
{
    std::lock_guard lock(m_failureLogLock);
    if (m_failureLog.isOn() && line == m_failureLine && category == m_failureCategory) {
        m_failureLog.repeat();
        return;
    }
    endRepeatedFailureLocked();
    m_failureCategory = category;
    m_failureLine = line;
    m_failureLog.repeat();
    qCWarning(category).noquote() << line;
}

void TSHardwareCommunicator::endRepeatedFailure()
{
    std::lock_guard lock(m_failureLogLock);
    endRepeatedFailureLocked();
}

void TSHardwareCommunicator::endRepeatedFailureLocked()
{
    const std::uint64_t times = m_failureLog.end();
    if (times > 1 && m_failureCategory)
        qCInfo(m_failureCategory).noquote() << QStringLiteral("%1 times in all: %2").arg(times).arg(m_failureLine);
    m_failureLine.clear();
}

QString TSHardwareCommunicator::displayName() const
{
    std::lock_guard lock(m_lock);
    return m_displayName;
}

void TSHardwareCommunicator::setDisplayName(const QString& name)
{
    {
        std::lock_guard lock(m_lock);
        if (m_displayName == name)
            return;
        m_displayName = name;
    }
    emit displayNameChanged(name);
}

std::shared_ptr<TSProtocolParser> TSHardwareCommunicator::parser() const
{
    std::lock_guard lock(m_lock);
    return m_parser.lock();
}

void TSHardwareCommunicator::setParser(const std::shared_ptr<TSProtocolParser>& parser)
{
    std::lock_guard lock(m_lock);
    m_parser = parser;
}

#include "moc_TSHardwareCommunicator.cpp"
