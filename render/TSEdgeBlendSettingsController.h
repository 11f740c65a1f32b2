#pragma once

#include <QtGlobal>

// The edge-blend settings of the outputs, as far as the slide size uses them.
struct TSEdgeBlendSettings {
    bool enableEdgeBlending = false;
    qint64 edgeBlendAspectRatioX = 16;
    qint64 edgeBlendAspectRatioY = 9;
    qint64 edgeBlendType = 0;
    qint64 numberOfProjectors = 2;
    double edgeBlendValue = 0;
    double edgeBlendIntensityValue = 0;
    double edgeBlendGammaValue = 0;
    double edgeBlendBlackLevelValue = 0;
};

// The edge-blend settings store (in memory for now).
class TSEdgeBlendSettingsController {
public:
    static TSEdgeBlendSettingsController& sharedController();
    TSEdgeBlendSettings& settings() { return m_settings; }
    const TSEdgeBlendSettings& settings() const { return m_settings; }

private:
    TSEdgeBlendSettings m_settings;
};
