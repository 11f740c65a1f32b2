#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "TSObject.h"
#include "TSXMLSerializing.h"

class mxBaseOutput;

// One attached display as the output settings remember it: found again at
// the next start by serial, model or vendor number or by product name.
class TSDisplayScreen : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSDisplayScreen, TSObject)
    static void registerKeys(TSKeyRegistrar<TSDisplayScreen>& keys);

public:
    TSDisplayScreen();
    ~TSDisplayScreen() override;

    bool isMainScreen() const { return m_isMainScreen; }
    void setIsMainScreen(bool on) { changeValueForKey(QStringLiteral("isMainScreen"), m_isMainScreen, on); }
    QString productName() const { return m_productName; }
    void setProductName(const QString& name) { changeValueForKey(QStringLiteral("productName"), m_productName, name); }
    QString modeName() const { return m_modeName; }
    void setModeName(const QString& name) { changeValueForKey(QStringLiteral("modeName"), m_modeName, name); }
    qint64 modelNumber() const { return m_modelNumber; }
    void setModelNumber(qint64 v) { changeValueForKey(QStringLiteral("modelNumber"), m_modelNumber, v); }
    qint64 screenIndex() const { return m_screenIndex; }
    void setScreenIndex(qint64 v) { changeValueForKey(QStringLiteral("screenIndex"), m_screenIndex, v); }
    qint64 venderID() const { return m_venderID; }
    void setVenderID(qint64 v) { changeValueForKey(QStringLiteral("venderID"), m_venderID, v); }
    qint64 serialNumber() const { return m_serialNumber; }
    void setSerialNumber(qint64 v) { changeValueForKey(QStringLiteral("serialNumber"), m_serialNumber, v); }

    QString tsXMLClassName() const override { return QStringLiteral("TSDisplayScreen"); }
    TSXMLElement tsXMLElement() const override;
    // Raises "Invalid Node Kind" for a node that is not an element.
    static std::shared_ptr<TSDisplayScreen> initWithTSXMLNode(const TSXMLNode& node);

    // What a display's EDID block says: vendor (the packed manufacturer
    // letters), product code, serial number and the product-name
    // descriptor. False for a block that is not EDID.
    struct EDID {
        qint64 vendor = 0;
        qint64 product = 0;
        qint64 serial = 0;
        QString name;
    };
    static bool parseEDID(const QByteArray& block, EDID* out);

private:
    friend class TSDisplayScreenController;

private:
    bool m_isMainScreen = false;
    QString m_productName;
    QString m_modeName;
    qint64 m_modelNumber = 0;
    qint64 m_screenIndex = 0;
    qint64 m_venderID = 0;
    qint64 m_serialNumber = 0;
};

// The displays attached when the list was made, in the window system's
// order (the main one first). Never refreshed.
class TSDisplayScreenController {
public:
    TSDisplayScreenController();
    const QList<std::shared_ptr<TSDisplayScreen>>& screens() const { return m_screens; }
    void setScreens(const QList<std::shared_ptr<TSDisplayScreen>>& screens) { m_screens = screens; }

    // The attached displays with their EDID identity (the DRM connector's
    // "edid" file of the screen's output); a display without one gets 0
    // and "Unknown".
    static QList<std::shared_ptr<TSDisplayScreen>> currentAttachedScreens();
    // Whether a listed screen has the same serial, model or vendor number
    // (each when not 0) or the same product name.
    bool isScreenAvalible(const TSDisplayScreen& screen) const;
    std::shared_ptr<TSDisplayScreen> screenAtIndex(qint64 index) const;

    // Where the DRM connectors are (tests point it at a folder of their own).
    static void setDRMFolderForTesting(const QString& folder);

private:
    QList<std::shared_ptr<TSDisplayScreen>> m_screens;
};

// The engine's video output devices (SDI and NDI) with their modes, and who
// claims which. Main thread only.
class TSOutputDeviceController {
public:
    static TSOutputDeviceController& sharedController();

    // Entries: "deviceName", "devicePointer" (the engine's record),
    // "assigned" and "ownerName" when owned, "modes" (each "modeIndex",
    // "modeName"). Empty, and not kept, before the engine has outputs.
    QList<QVariantMap> outputDevices();
    QString ownerForDeviceName(const QString& name) const;
    // With an empty device name, the owner's first entry is removed.
    void setOwner(const QString& owner, const QString& deviceName);
    mxBaseOutput* getDeviceByName(const QString& name) const;
    void removeAllDevices();
    QList<QVariantMap> devicesInUse() const { return m_devicesInUse; }
    void setDevicesInUse(const QList<QVariantMap>& entries) { m_devicesInUse = entries; }

private:
    TSOutputDeviceController() = default;
    std::optional<QList<QVariantMap>> m_devices;
    QList<QVariantMap> m_devicesInUse;
};
