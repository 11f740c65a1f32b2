#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QSize>

// One head's corner-pinning values.
struct TSCornerPinning {
    int topLeftX = 0, topLeftY = 0, topRightX = 0, topRightY = 0;
    int bottomLeftX = 0, bottomLeftY = 0, bottomRightX = 0, bottomRightY = 0;
};

// The output display settings. This holds the values the application shell
// reads; they are kept for the run only until the display settings file is
// attached here.
class TSDisplaySettingsController : public QObject {
    Q_OBJECT
public:
    static TSDisplaySettingsController& sharedController();

    QSize outputSize() const { return m_outputSize; }
    void setOutputSize(const QSize& size);
    int outputWidth() const { return m_outputSize.width(); }
    int outputHeight() const { return m_outputSize.height(); }
    QColor screenColor() const { return m_screenColor; }
    void setScreenColor(const QColor& color);
    bool scaleToFit() const { return m_scaleToFit; }
    int outputScreenIndex() const { return m_outputScreenIndex; }
    void setOutputScreenIndex(int index);
    int screenPosition() const { return m_screenPosition; }
    bool cornerPinningEnabled() const { return m_cornerPinningEnabled; }
    QList<TSCornerPinning> cornerPinningSettings() const { return m_cornerPinning; }
    void setCornerPinning(bool enabled, const QList<TSCornerPinning>& settings);
    bool enableOutPutScreen() const { return m_enableOutPutScreen; }
    void setEnableOutPutScreen(bool on) { m_enableOutPutScreen = on; }
    bool showOutputAtLaunch() const { return m_showOutputAtLaunch; }
    bool syphonEnabled() const { return m_syphonEnabled; }
    void setSyphonEnabled(bool on);

    void resetToDefaults();
    void reloadFromBackup() {}

signals:
    // The "settings" key of the display settings changed.
    void settingsChanged();
    void syphonEnabledChanged(bool enabled);

private:
    TSDisplaySettingsController() = default;
    QSize m_outputSize{1920, 1080};
    QColor m_screenColor{Qt::black};
    bool m_scaleToFit = true;
    int m_outputScreenIndex = 0;
    int m_screenPosition = 0;
    bool m_cornerPinningEnabled = false;
    QList<TSCornerPinning> m_cornerPinning;
    bool m_enableOutPutScreen = false;
    bool m_showOutputAtLaunch = false;
    bool m_syphonEnabled = false;
};

// The size of new documents and of the output frame.
int OutputWidth();
int OutputHeight();
QColor OutputScreenColor();
