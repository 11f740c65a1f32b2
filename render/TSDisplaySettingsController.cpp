#include "TSDisplaySettingsController.h"

TSDisplaySettingsController& TSDisplaySettingsController::sharedController()
{
    static TSDisplaySettingsController* controller = new TSDisplaySettingsController;
    return *controller;
}

void TSDisplaySettingsController::setOutputSize(const QSize& size)
{
    m_outputSize = size;
    emit settingsChanged();
}

void TSDisplaySettingsController::setScreenColor(const QColor& color)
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

void TSDisplaySettingsController::resetToDefaults()
{
    m_outputSize = QSize(1920, 1080);
    m_screenColor = Qt::black;
    m_outputScreenIndex = 0;
    m_cornerPinningEnabled = false;
    m_cornerPinning.clear();
    emit settingsChanged();
}

int OutputWidth() { return TSDisplaySettingsController::sharedController().outputWidth(); }
int OutputHeight() { return TSDisplaySettingsController::sharedController().outputHeight(); }
QColor OutputScreenColor() { return TSDisplaySettingsController::sharedController().screenColor(); }
