#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

#include "TSNotificationCenter.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TSDisplaySettingView;

// The display pane: output size, output screen and placement, screen
// colour, window level, launch, Syphon and corner-pinning reset, with the
// screen arrangement diagram. Edits go to the display settings record.
class TSDisplayPrefsView : public QWidget {
    Q_OBJECT
public:
    explicit TSDisplayPrefsView(QWidget* parent = nullptr);
    // After a colour change (the preferences window passes it on) and for
    // the output-window switch.
    void setColorChangeHandler(std::function<void()> handler) { m_colorChanged = std::move(handler); }
    void setToggleOutputHandler(std::function<void()> handler) { m_toggleOutput = std::move(handler); }
    // Where the colour chooser comes from (tests answer at once).
    void setColorChooser(std::function<QColor(const QColor&)> chooser) { m_chooser = std::move(chooser); }
    void chooseScreenColor();
    void updateFromSettings();
    // The line the pane shows when an output of that size, on a screen of
    // that size, is larger than the screen and not scaled to fit; empty when
    // it fits.
    static QString fitNote(const QSize& output, const QSize& screen, int placement, bool scaleToFit);
    // The line the pane shows when the slide on the output has another shape
    // than the output: the engine shows it whole, fitted keeping its shape
    // and centred (scale mode 0), or stretched over the output (3); empty
    // when it fills the output (scaled or not) or there is no slide.
    static QString slideFitNote(const QSize& slide, int scaleMode, const QSize& output);

    TSDisplaySettingView* arrangementView() const { return m_arrangement; }
    QSpinBox* widthField() const { return m_width; }
    QSpinBox* heightField() const { return m_height; }
    QComboBox* screenPopup() const { return m_screen; }
    QComboBox* positionPopup() const { return m_position; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSDisplaySettingView* m_arrangement = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QComboBox* m_screen = nullptr;
    QComboBox* m_position = nullptr;
    QPushButton* m_color = nullptr;
    QCheckBox* m_scale = nullptr;
    QCheckBox* m_topMost = nullptr;
    QCheckBox* m_atLaunch = nullptr;
    QCheckBox* m_syphon = nullptr;
    QCheckBox* m_cornerPinning = nullptr;
    // Says when the output does not fit its screen as placed, or the slide
    // on it not the output (hidden else).
    QLabel* m_fitNote = nullptr;
    TSNotificationToken m_slideLayerToken;
    bool m_filling = false;
    std::function<void()> m_colorChanged;
    std::function<void()> m_toggleOutput;
    std::function<QColor(const QColor&)> m_chooser;
};

// The edge-blend pane: switch, projectors, aspect terms, blend values,
// grid and the blend description.
class TSEdgeBlendPrefsView : public QWidget {
    Q_OBJECT
public:
    explicit TSEdgeBlendPrefsView(QWidget* parent = nullptr);
    void updateFromSettings();
    QCheckBox* enableCheckbox() const { return m_enable; }
    QLabel* descriptionLabel() const { return m_description; }
    QSpinBox* projectorsField() const { return m_projectors; }

private:
    QCheckBox* m_enable = nullptr;
    QSpinBox* m_projectors = nullptr;
    QSpinBox* m_aspectX = nullptr;
    QSpinBox* m_aspectY = nullptr;
    QSpinBox* m_type = nullptr;
    QDoubleSpinBox* m_blend = nullptr;
    QDoubleSpinBox* m_intensity = nullptr;
    QDoubleSpinBox* m_gamma = nullptr;
    QDoubleSpinBox* m_black = nullptr;
    QComboBox* m_gridType = nullptr;
    QLabel* m_gridSize = nullptr;
    QCheckBox* m_gridOverlay = nullptr;
    QCheckBox* m_centerLines = nullptr;
    QCheckBox* m_centerCircle = nullptr;
    QLabel* m_description = nullptr;
    bool m_filling = false;
    TSNotificationToken m_changeToken;
};
