#include "TSDisplaySettingsController.h"

#include "TSNotificationCenter.h"

TSDisplaySettingsController& TSDisplaySettingsController::sharedController()
{
    static TSDisplaySettingsController controller;
    return controller;
}

void TSDisplaySettingsController::setOutputWidth(qint64 width)
{
    m_outputWidth = width;
    emit settingsChanged();
}

void TSDisplaySettingsController::setOutputHeight(qint64 height)
{
    m_outputHeight = height;
    emit settingsChanged();
}

void TSDisplaySettingsController::setScreenColor(const std::optional<QColor>& color)
{
    m_screenColor = color;
    emit settingsChanged();
}

void TSDisplaySettingsController::setOutputScreenIndex(int index)
{
    m_outputScreenIndex = index;
    emit settingsChanged();
}

void TSDisplaySettingsController::setCornerPinning(bool enabled, const QList<TSCornerPinning>& settings)
{
    m_cornerPinningEnabled = enabled;
    m_cornerPinning = settings;
    emit settingsChanged();
}

void TSDisplaySettingsController::setSyphonEnabled(bool on)
{
    m_syphonEnabled = on;
    emit syphonEnabledChanged(on);
}

void TSDisplaySettingsController::setDisplayAtTopMost(bool on)
{
    m_displayAtTopMost = on;
    TSNotificationCenter::defaultCenter().post(outputWindowLevelSettingChangeNotification);
}
