#include "TSHDSDIController.h"

#include "TSNotificationCenter.h"

TSHDSDIController& TSHDSDIController::defaultController()
{
    static TSHDSDIController controller;
    return controller;
}

void TSHDSDIController::setSettings(const Settings& settings)
{
    const bool blendChanged = settings.alphaBlend != m_settings.alphaBlend;
    m_settings = settings;
    TSNotificationCenter::defaultCenter().post(QStringLiteral("TSHDSDISettingsDidChangeContext"), this);
    if (blendChanged)
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSHDSDIAlphaBlendSettingsDidChangeContext"), this);
}
