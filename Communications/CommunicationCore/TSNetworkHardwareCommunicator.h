#pragma once

#include "TSHardwareCommunicator.h"

#include <QThread>

#include <functional>

// The common base of the TCP and UDP communicators: host, port and local
// interface, and the machine's network interfaces.
class TSNetworkHardwareCommunicator : public TSHardwareCommunicator {
    Q_OBJECT
public:
    TSNetworkHardwareCommunicator();
    ~TSNetworkHardwareCommunicator() override;

    static TSHardwareCommunicatorClass communicatorClass();
    // Display name, BSD name as unique identifier, type 2 for Ethernet and
    // Wi-Fi, 0 for any other kind.
    static QList<TSHardwareInterfaceDescription> availableInterfaces();

    QString className() const override { return QStringLiteral("TSNetworkHardwareCommunicator"); }
    quint32 communicatorType() const override { return 2; }
    QString hardwareTypeName() const override { return QStringLiteral("Network"); }

    QString hostname() const;
    void setHostname(const QString& host);
    quint64 portNum() const;
    void setPortNum(quint64 port);
    QString interfaceString() const;
    void setInterfaceString(const QString& name);

    // Reads "interface", "address" and "port" of a stored element.
    void readXML(const TSXMLElement& element);
    TSXMLElement serializedConnectionProperties() const override;

    void updateDisplayName();
    // Refreshes the name; a line open on other settings (address, port,
    // interface, mode) is closed and opened again on these.
    void updateFromConfig() override;
    bool restoreConnectionProperties(const TSXMLElement& element) override;

protected:
    // Kept by activate(): the settings the line is opened with.
    void noteOpenedSettings();
    // The subclass's own stored values (the mode), read back on restore.
    virtual void readModeXML(const TSXMLElement& /*element*/) {}
    // The serial delegate queue on which socket callbacks run.
    QThread* delegateQueue() const { return m_delegateQueue; }
    void startDelegateQueue(const QString& label);
    void stopDelegateQueue();
    // Runs fn on the delegate queue and waits for it (inline when already there).
    void syncOnDelegateQueue(const std::function<void()>& fn);
    // Queues fn on the delegate queue without waiting (inline when already there).
    void asyncOnDelegateQueue(std::function<void()> fn);

private:
    mutable std::mutex m_settingsLock;
    QString m_hostname;
    quint64 m_portNum = 0;
    QString m_interfaceString;
    QString m_openedSettings; // under m_settingsLock
    QThread* m_delegateQueue = nullptr;
    QObject* m_queueContext = nullptr;
};
