#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "TSLogOnce.h"
#include "TSXMLElement.h"

#include <QLoggingCategory>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;
class TSProtocolParser;
class TSHardwareCommunicator;

using TSHardwareInterfaceDescription = QVariantMap;

// The class-level answers of one communicator kind, and how to make one.
struct TSHardwareCommunicatorClass {
    QString className;
    quint32 communicatorType = 0;
    QString hardwareTypeName = QStringLiteral("Other");
    QString setupViewNibName;
    std::function<QList<TSHardwareInterfaceDescription>()> availableInterfaces;
    std::function<std::shared_ptr<TSHardwareCommunicator>()> create;
    // A communicator from its stored element (initWithXML).
    std::function<std::shared_ptr<TSHardwareCommunicator>(const TSXMLElement&)> createWithXML;

    // The registry of communicator classes: ordered, without duplicates.
    static void registerSubclass(const TSHardwareCommunicatorClass& cls);
    static QList<TSHardwareCommunicatorClass> subclasses();
    static const TSHardwareCommunicatorClass* find(const QString& className);
};

// Moves bytes between a device and its protocol parser. Subclasses open and
// close their port in activate()/deactivate() and let the base flip the flag.
class TSHardwareCommunicator : public QObject {
    Q_OBJECT
public:
    TSHardwareCommunicator();
    ~TSHardwareCommunicator() override;

    // Class-level answers of the base.
    static TSHardwareCommunicatorClass baseClass();
    // Serial ports followed by network interfaces.
    static QList<TSHardwareInterfaceDescription> availableInterfaces();
    static QList<TSHardwareInterfaceDescription> availableInterfacesForType(quint32 type);

    virtual QString className() const { return QStringLiteral("TSHardwareCommunicator"); }
    virtual quint32 communicatorType() const { return 0; }
    virtual QString hardwareTypeName() const { return QStringLiteral("Other"); }

    bool isActive() const { return m_active.load(); }
    // A connection is being made (a client line waiting for its peer); it
    // counts as open for Disconnect.
    virtual bool isConnecting() const { return false; }
    virtual QString activeStateLabel() const;

    virtual void activate();
    virtual void deactivate();
    virtual void updateFromConfig() {}
    // Takes back the settings of a stored element (a sheet cancelled); false
    // where the communicator cannot, and is then made anew from it.
    virtual bool restoreConnectionProperties(const TSXMLElement& /*element*/) { return false; }
    // The settings view of a communicator that draws its own; none here
    // (serial and network views come from TSCommSetupViews).
    virtual QWidget* setupView(QWidget* /*parent*/) { return nullptr; }

    // The stored element of the connection settings; none from the base.
    virtual TSXMLElement serializedConnectionProperties() const;

    QString displayName() const;
    void setDisplayName(const QString& name);

    // Why the last activation failed or the line went away; empty while
    // connected and before the first attempt. Announced with the label.
    QString lastError() const;
    // Whether the port the communicator uses is there now (a serial device
    // node); true where the question does not arise. Cheap: polled.
    virtual bool isInterfacePresent() const { return true; }

    // The parser this communicator serves (non-owning).
    std::shared_ptr<TSProtocolParser> parser() const;
    void setParser(const std::shared_ptr<TSProtocolParser>& parser);

signals:
    void isActiveChanged(bool active);
    void activeStateLabelChanged();
    void displayNameChanged(const QString& name);
    // The line went away while connected (an adapter unplugged, a peer that
    // dropped the connection), or a connection being made was refused; the
    // communicator is inactive when this is emitted. Main thread.
    void connectionLost(const QString& reason);

protected:
    // The base's activate/deactivate: sets the flag and announces it.
    void setActive(bool active);
    // Tells observers of "activeStateLabel" to refresh.
    void announceActiveStateLabel() { emit activeStateLabelChanged(); }
    void setLastError(const QString& reason);
    // A failure that a retry loop meets again and again (a refused peer, a
    // port another program holds): logged as a warning the first time, then
    // counted while the same line repeats. Another failure, a success or a
    // close ends it, with its count when it was met more than once.
    using LogCategory = const QLoggingCategory& (*)();
    void logRepeatedFailure(LogCategory category, const QString& line);
    void endRepeatedFailure();

private:
    std::mutex m_failureLogLock;
    LogCategory m_failureCategory = nullptr; // under m_failureLogLock
    QString m_failureLine;                   // under m_failureLogLock
    TSLogOnce m_failureLog;                  // under m_failureLogLock
    void endRepeatedFailureLocked();

    std::atomic<bool> m_active{false};
    mutable std::mutex m_lock;
    QString m_displayName;
    QString m_lastError;
    std::weak_ptr<TSProtocolParser> m_parser;
};
