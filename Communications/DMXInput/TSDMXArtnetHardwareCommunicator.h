#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "QorArtDMXIdentity.h"
#include "QorArtNetIOController.h"
#include "TSDMXHardwareCommunicator.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// Receives the ArtDmx frames of one port address (net, subnet, universe)
// through an Art-Net controller of its own while active, and sends frames
// the same way.
class TSDMXArtnetHardwareCommunicator : public TSDMXHardwareCommunicator, public QorArtNetIOControllerDelegate {
    Q_OBJECT
public:
    TSDMXArtnetHardwareCommunicator();
    ~TSDMXArtnetHardwareCommunicator() override;

    static TSHardwareCommunicatorClass communicatorClass();
    // Interfaces that are up, broadcast and have an IPv4 address.
    static QList<TSHardwareInterfaceDescription> availableInterfaces();
    // From the stored communicator element; attributes that are missing
    // leave their fields unset.
    static std::shared_ptr<TSDMXArtnetHardwareCommunicator> initWithXML(const TSXMLElement& element);

    QString className() const override { return QStringLiteral("TSDMXArtnetHardwareCommunicator"); }
    quint32 communicatorType() const override { return 3; }
    QString hardwareTypeName() const override { return QStringLiteral("Art-Net"); }
    static QString setupViewNibName() { return QStringLiteral("TSDMXArtnetConfiguration"); }

    QString interfaceString() const;
    void setInterfaceString(const QString& name);
    qint64 universeNum() const;
    void setUniverseNum(qint64 value);
    qint64 subnetNum() const;
    void setSubnetNum(qint64 value);
    qint64 netNum() const;
    void setNetNum(qint64 value);
    qint64 portNum() const { return m_portNum.load(); }
    std::optional<QorArtDMXIdentity> artNetDMXIdentity() const;
    // The controller while active (for the device list's checks).
    std::shared_ptr<QorArtNetIOController> artNetIOController() const;

    // Unset parts count as 0: net * 256 + subnet * 16 + universe.
    void updatePortNumber();

    TSXMLElement serializedConnectionProperties() const override;
    void updateFromConfig() override;
    void activate() override;
    void deactivate() override;
    // One ArtDmx frame for portNum (sequence 0, physical 0); nothing while
    // inactive.
    void sendDMXData(const QByteArray& data) override;

    // The configuration view, made on first use (main thread).
    QWidget* setupView(QWidget* parent = nullptr) override;
    void universeAction(int tag);
    void subnetAction(int tag);
    void netAction(qint64 value);
    void interfaceMenuItemAction(const QString& interfaceName);
    void connectAction() { activate(); }

    // QorArtNetIOControllerDelegate, on the controller's queue.
    void artNetIOControllerReceivedArtDMXPacket(QorArtNetIOController*, const std::shared_ptr<const QorArtDMXPacket>& packet) override;
    void artNetIOControllerReceivedPacket(QorArtNetIOController*, const std::shared_ptr<const QorArtNetPacket>&) override {}
    void artNetIOControllerDidError(QorArtNetIOController*, const TSError& error) override;

private:
    void dropController();
    void refreshSetupView();

    mutable std::mutex m_lock;
    QString m_interfaceString;
    qint64 m_universeNum = -1;
    qint64 m_subnetNum = -1;
    qint64 m_netNum = -1;
    std::atomic<qint64> m_portNum{0};
    std::shared_ptr<QorArtNetIOController> m_controller;
    std::optional<QorArtDMXIdentity> m_identity;
    std::atomic<qint64> m_lastUnexpectedLogMs{0};

    QPointer<QWidget> m_setupView;
    QPointer<QComboBox> m_interfacePopupButton;
    QPointer<QLineEdit> m_addressField;
    QPointer<QLineEdit> m_portField;
    QPointer<QComboBox> m_universePopupButton;
    QPointer<QComboBox> m_subnetPopupButton;
    QPointer<QSpinBox> m_netField;
};
