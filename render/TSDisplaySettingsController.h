#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

// One head's corner-pinning values.
struct TSCornerPinning {
    int topLeftX = 0, topLeftY = 0, topRightX = 0, topRightY = 0;
    int bottomLeftX = 0, bottomLeftY = 0, bottomRightX = 0, bottomRightY = 0;
};

// The display settings store: the output size in pixels, the output's
// background colour and the output placement the shell reads, kept in memory
// (the settings file comes with the display settings). Every change of the
// output settings is announced by settingsChanged.
class TSDisplaySettingsController : public QObject {
    Q_OBJECT
public:
    static TSDisplaySettingsController& sharedController();

    qint64 outputWidth() const { return m_outputWidth; }
    qint64 outputHeight() const { return m_outputHeight; }
    void setOutputWidth(qint64 width);
    void setOutputHeight(qint64 height);
    QSize outputSize() const { return QSize(int(m_outputWidth), int(m_outputHeight)); }
    // May be absent.
    std::optional<QColor> screenColor() const { return m_screenColor; }
    void setScreenColor(const std::optional<QColor>& color);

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
    // Output windows above all others; a change posts
    // outputWindowLevelSettingChangeNotification.
    bool displayAtTopMost() const { return m_displayAtTopMost; }
    void setDisplayAtTopMost(bool on);
    static inline const QString outputWindowLevelSettingChangeNotification =
        QStringLiteral("outputWindowLevelSettingChange");

signals:
    // The "settings" key of the display settings changed.
    void settingsChanged();
    void syphonEnabledChanged(bool enabled);

private:
    qint64 m_outputWidth = 1920;
    qint64 m_outputHeight = 1080;
    std::optional<QColor> m_screenColor;
    bool m_scaleToFit = true;
    int m_outputScreenIndex = 0;
    int m_screenPosition = 0;
    bool m_cornerPinningEnabled = false;
    QList<TSCornerPinning> m_cornerPinning;
    bool m_enableOutPutScreen = false;
    bool m_showOutputAtLaunch = false;
    bool m_syphonEnabled = false;
    bool m_displayAtTopMost = false;
};
