#include "TSNetworkHardwareCommunicator.h"

#include "TSApplicationCommands.h"
#include "TSCommLog.h"
#include "TSCommXML.h"

#include <QNetworkInterface>

TSNetworkHardwareCommunicator::TSNetworkHardwareCommunicator() = default;

TSNetworkHardwareCommunicator::~TSNetworkHardwareCommunicator()
{
    stopDelegateQueue();
}

TSHardwareCommunicatorClass TSNetworkHardwareCommunicator::communicatorClass()
{
    TSHardwareCommunicatorClass cls;
    cls.className = QStringLiteral("TSNetworkHardwareCommunicator");
    cls.communicatorType = 2;
    cls.hardwareTypeName = QStringLiteral("Network");
    cls.availableInterfaces = &TSNetworkHardwareCommunicator::availableInterfaces;
    cls.create = [] { return std::make_shared<TSNetworkHardwareCommunicator>(); };
    cls.createWithXML = [](const TSXMLElement& e) -> std::shared_ptr<TSHardwareCommunicator> {
        auto network = std::make_shared<TSNetworkHardwareCommunicator>();
        network->readXML(e);
        return network;
    };
    return cls;
}

QList<TSHardwareInterfaceDescription> TSNetworkHardwareCommunicator::availableInterfaces()
{
    QList<TSHardwareInterfaceDescription> result;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        TSHardwareInterfaceDescription entry;
        entry.insert(TSHardwareInterfaceDisplayName, iface.humanReadableName());
        entry.insert(TSHardwareInterfaceUniqueIdentifier, iface.name());
        const bool wired = iface.type() == QNetworkInterface::Ethernet || iface.type() == QNetworkInterface::Wifi;
        entry.insert(TSHardwareInterfaceType, wired ? 2u : 0u);
        result.append(entry);
    }
    return result;
}

void TSNetworkHardwareCommunicator::readXML(const TSXMLElement& element)
{
    const QString iface = TSCommXML::attribute(element, QStringLiteral("interface"));
    if (!iface.isNull())
        setInterfaceString(iface);
    const QString address = TSCommXML::attribute(element, QStringLiteral("address"));
    if (!address.isNull())
        setHostname(address);
    const QString port = TSCommXML::attribute(element, QStringLiteral("port"));
    if (!port.isNull())
        setPortNum(quint64(TSCommXML::integerValue(port)));
}

TSXMLElement TSNetworkHardwareCommunicator::serializedConnectionProperties() const
{
    TSXMLElement element(className());
    if (!interfaceString().isEmpty())
        element.setAttribute(QStringLiteral("interface"), interfaceString());
    element.setAttribute(QStringLiteral("port"), QString::number(portNum()));
    if (!hostname().isEmpty())
        element.setAttribute(QStringLiteral("address"), hostname());
    return element;
}

QString TSNetworkHardwareCommunicator::hostname() const
{
    std::lock_guard lock(m_settingsLock);
    return m_hostname;
}

void TSNetworkHardwareCommunicator::setHostname(const QString& host)
{
    {
        std::lock_guard lock(m_settingsLock);
        m_hostname = host;
    }
    updateDisplayName();
}

quint64 TSNetworkHardwareCommunicator::portNum() const
{
    std::lock_guard lock(m_settingsLock);
    return m_portNum;
}

void TSNetworkHardwareCommunicator::setPortNum(quint64 port)
{
    std::lock_guard lock(m_settingsLock);
    m_portNum = port;
}

QString TSNetworkHardwareCommunicator::interfaceString() const
{
    std::lock_guard lock(m_settingsLock);
    return m_interfaceString;
}

void TSNetworkHardwareCommunicator::setInterfaceString(const QString& name)
{
    std::lock_guard lock(m_settingsLock);
    m_interfaceString = name;
}

void TSNetworkHardwareCommunicator::noteOpenedSettings()
{
    const QString settings = serializedConnectionProperties().xmlString();
    std::lock_guard lock(m_settingsLock);
    m_openedSettings = settings;
}

void TSNetworkHardwareCommunicator::updateFromConfig()
{
    updateDisplayName();
    const QString settings = serializedConnectionProperties().xmlString();
    {
        std::lock_guard lock(m_settingsLock);
        if (settings == m_openedSettings)
            return;
    }
    if (!isActive() && !isConnecting()) {
        // A reason about other settings would mislead.
        setLastError(QString());
        return;
    }
    // Still open on the old settings: opened again on the new ones, or its failure shown.
    qCInfo(lcCommNetwork, "network settings changed: reopening %s", qPrintable(displayName()));
    deactivate();
    activate();
}

bool TSNetworkHardwareCommunicator::restoreConnectionProperties(const TSXMLElement& element)
{
    {
        std::lock_guard lock(m_settingsLock);
        m_hostname.clear();
        m_interfaceString.clear();
        m_portNum = 0;
    }
    readXML(element);
    readModeXML(element);
    updateDisplayName();
    return true;
}

void TSNetworkHardwareCommunicator::updateDisplayName()
{
    const QString host = hostname();
    const QString iface = interfaceString();
    const quint64 port = portNum();
    if (!host.isEmpty())
        setDisplayName(QStringLiteral("%1:%2").arg(host).arg(port));
    else if (!iface.isEmpty())
        setDisplayName(QStringLiteral("%1:%2").arg(iface).arg(port));
    else
        setDisplayName(QStringLiteral("Any:%1").arg(port));
}

void TSNetworkHardwareCommunicator::startDelegateQueue(const QString& label)
{
    if (m_delegateQueue)
        return;
    m_delegateQueue = new QThread;
    m_delegateQueue->setObjectName(label);
    m_delegateQueue->start();
    m_queueContext = new QObject;
    m_queueContext->moveToThread(m_delegateQueue);
}

void TSNetworkHardwareCommunicator::stopDelegateQueue()
{
    if (!m_delegateQueue)
        return;
    if (QThread::currentThread() == m_delegateQueue) {
        // Released from its own queue: let the thread end by itself.
        QObject* context = std::exchange(m_queueContext, nullptr);
        QThread* queue = std::exchange(m_delegateQueue, nullptr);
        context->deleteLater();
        queue->quit();
        QObject::connect(queue, &QThread::finished, queue, &QObject::deleteLater);
        return;
    }
    syncOnDelegateQueue([this] { delete std::exchange(m_queueContext, nullptr); });
    m_delegateQueue->quit();
    m_delegateQueue->wait();
    delete std::exchange(m_delegateQueue, nullptr);
}

void TSNetworkHardwareCommunicator::asyncOnDelegateQueue(std::function<void()> fn)
{
    if (!m_delegateQueue || QThread::currentThread() == m_delegateQueue) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(m_queueContext, std::move(fn), Qt::QueuedConnection);
}

void TSNetworkHardwareCommunicator::syncOnDelegateQueue(const std::function<void()>& fn)
{
    if (!m_delegateQueue || QThread::currentThread() == m_delegateQueue) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(m_queueContext, fn, Qt::BlockingQueuedConnection);
}

#include "moc_TSNetworkHardwareCommunicator.cpp"
