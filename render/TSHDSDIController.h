#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "TSObject.h"
#include "TSPreferenceDataController.h"
#include "TSXMLSerializing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

// One chosen SDI or NDI output device and its video mode.
class TSHDSDIDevice : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSHDSDIDevice, TSObject)
public:
    TSHDSDIDevice();
    ~TSHDSDIDevice() override;
    QString UUID;
    QString deviceName;
    qint64 deviceIndex = 0;
    QString modeName;
    qint64 modeIndex = 0;

    QString tsXMLClassName() const override { return QStringLiteral("TSHDSDIDevice"); }
    TSXMLElement tsXMLElement() const override;
    // A node that is not an element gives a new record.
    static std::shared_ptr<TSHDSDIDevice> initWithTSXMLNode(const TSXMLNode& node);
};

// The SDI settings: device records, keying and key level. Key
// "alphaKeySettings" changes with alphaBlend, keyType and
// displayUsingBackgroundColor.
class TSHDSDIDeviceSettings : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSHDSDIDeviceSettings, TSObject)
    static void registerKeys(TSKeyRegistrar<TSHDSDIDeviceSettings>& keys);

public:
    using DeviceList = QList<std::shared_ptr<TSHDSDIDevice>>;
    TSHDSDIDeviceSettings();
    ~TSHDSDIDeviceSettings() override;
    static QStringList allKeys();

    bool displayUsingBackgroundColor() const { return m_displayUsingBackgroundColor; }
    void setDisplayUsingBackgroundColor(bool on)
    {
        changeValueForKey(QStringLiteral("displayUsingBackgroundColor"), m_displayUsingBackgroundColor, on);
    }
    DeviceList devices() const { return m_devices; }
    void setDevices(const DeviceList& list) { changeValueForKey(QStringLiteral("devices"), m_devices, list); }
    // In place, without an announcement (the pane's first record).
    void appendDevice(const std::shared_ptr<TSHDSDIDevice>& device) { m_devices.append(device); }
    qint64 alphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(qint64 v) { changeValueForKey(QStringLiteral("alphaBlend"), m_alphaBlend, v); }
    // 0 none, 1 internal, 2 external key.
    qint64 keyType() const { return m_keyType; }
    void setKeyType(qint64 v) { changeValueForKey(QStringLiteral("keyType"), m_keyType, v); }

    QString tsXMLClassName() const override { return QStringLiteral("TSHDSDIDeviceSettings"); }
    TSXMLElement tsXMLElement() const override;
    // Raises the reader's exceptions; list items other than devices are
    // skipped.
    static std::shared_ptr<TSHDSDIDeviceSettings> initWithTSXMLNode(const TSXMLNode& node);

private:
    int alphaKeySettingsToken() const { return 0; }
    bool m_displayUsingBackgroundColor = false;
    DeviceList m_devices;
    qint64 m_alphaBlend = 255;
    qint64 m_keyType = 0;
};

// The SDI store: "HDSDISettings.xml" in the preferences folder, and the SDI
// pane (device, mode, key type, key level, background). Posts
// "TSHDSDISettingsDidChangeContext" when the outputs must be rebuilt and
// "TSHDSDIAlphaBlendSettingsDidChangeContext" when only the key level
// changed, each with the controller as object.
class TSHDSDIController : public QObject, public TSPreferenceDataController {
    Q_OBJECT
public:
    static TSHDSDIController& defaultController();
    static inline const QString settingsDidChange = QStringLiteral("TSHDSDISettingsDidChangeContext");
    static inline const QString alphaBlendDidChange = QStringLiteral("TSHDSDIAlphaBlendSettingsDidChangeContext");

    std::shared_ptr<TSHDSDIDeviceSettings> settings() const { return m_settings; }
    void setSettings(const std::shared_ptr<TSHDSDIDeviceSettings>& settings);
    std::shared_ptr<TSHDSDIDevice> selectedDevice() const { return m_selectedDevice; }
    // The selected device's name when it has one, else empty.
    QString selectedDeviceName() const;
    QString noDeviceLabel() const { return m_noDeviceLabel; }

    // Each stored record in turn: the last one decides the selected device.
    void initializeDevices();
    // Null, or one named with the no-device label, selects none.
    void enableDevice(const std::shared_ptr<TSHDSDIDevice>& device);
    bool ignoreBackgroundColors() const;
    bool displayUsingBackgroundColor() const { return m_displayUsingBackgroundColor; }
    void setDisplayUsingBackgroundColor(bool on) { m_displayUsingBackgroundColor = on; }

    // The pane: made once, filled from the engine's devices each time it
    // is shown.
    QWidget* makePane();
    QComboBox* deviceListPopup() const { return m_deviceListPopup; }
    QComboBox* modeListPopup() const { return m_modeListPopup; }
    QCheckBox* backgroundModeCheckbox() const { return m_backgroundModeCheckbox; }
    QComboBox* keyTypePopup() const { return m_keyTypePopup; }
    QSpinBox* alphaBlendField() const { return m_alphaBlendField; }
    void updateUI();
    void updateModeListForTag(int tag);
    void selectDevice();
    void selectMode();
    // Checked (value 1): the background colour is not drawn.
    void setBackgroundDrawingMode(int value);
    void disableSDI();

    QString dataPath() const override;
    const TSXMLSerializing* dataObject() const override { return m_settings.get(); }
    void createNewFile() override;
    QString dataClassName() const override { return QStringLiteral("TSHDSDIDeviceSettings"); }
    void updateDataWithXMLDoc(const TSXMLDocument& document) override;
    void setDefaultData() override;

private:
    TSHDSDIController();
    std::shared_ptr<TSHDSDIDevice> currentDevice() const;

    std::shared_ptr<TSHDSDIDeviceSettings> m_settings;
    std::shared_ptr<TSHDSDIDevice> m_selectedDevice;
    bool m_displayUsingBackgroundColor = false;
    QString m_noDeviceLabel;
    std::vector<TSObservation> m_observations;
    QPointer<QWidget> m_pane;
    QPointer<QComboBox> m_deviceListPopup;
    QPointer<QComboBox> m_modeListPopup;
    QPointer<QCheckBox> m_backgroundModeCheckbox;
    QPointer<QComboBox> m_keyTypePopup;
    QPointer<QSpinBox> m_alphaBlendField;
    QPointer<QLabel> m_availabilityLabel;
    bool m_filling = false;
    mutable QString m_dataPath;
};
