#pragma once

#include <QString>

// The HD-SDI output settings the shell reads. No SDI device is known until
// the device layer is attached here: selectedDeviceName() stays empty.
class TSHDSDIController {
public:
    struct Settings {
        int alphaBlend = 0;
        int keyType = 0;
        bool displayUsingBackgroundColor = true;
    };

    static TSHDSDIController& defaultController();

    void initializeDevices() {}
    QString selectedDeviceName() const { return m_deviceName; }
    Settings settings() const { return m_settings; }
    // Posts "TSHDSDISettingsDidChangeContext" (and the alpha-blend one when
    // that value changes) with the controller as object.
    void setSettings(const Settings& settings);
    bool ignoreBackgroundColors() const { return m_settings.keyType > 0 && !m_settings.displayUsingBackgroundColor; }

private:
    TSHDSDIController() = default;
    QString m_deviceName;
    Settings m_settings;
};
