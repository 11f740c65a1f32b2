#pragma once

#include <QColor>

#include <optional>

// The display settings store. For now the part the slide size functions
// read: the output size in pixels and the output's background colour, kept
// in memory (the settings file comes with the display settings).
class TSDisplaySettingsController {
public:
    static TSDisplaySettingsController& sharedController();

    qint64 outputWidth() const { return m_outputWidth; }
    qint64 outputHeight() const { return m_outputHeight; }
    void setOutputWidth(qint64 width) { m_outputWidth = width; }
    void setOutputHeight(qint64 height) { m_outputHeight = height; }
    // May be absent.
    std::optional<QColor> screenColor() const { return m_screenColor; }
    void setScreenColor(const std::optional<QColor>& color) { m_screenColor = color; }

private:
    qint64 m_outputWidth = 1920;
    qint64 m_outputHeight = 1080;
    std::optional<QColor> m_screenColor;
};
