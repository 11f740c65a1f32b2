#pragma once

#include <QColor>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

#include "TSError.h"

class RenderView;

// What the outputs are made with: the arguments of create and update.
struct TSOutputConfiguration {
    QSize outputSize;
    int screenIndex = 0;
    int numHeads = 1;
    QString sdiDevice; // empty: none
    QColor screenColor;
    bool scaleToFit = false;
    int placement = 0;
    int keyFillType = 0;
    float keyBlendValue = 0;
    bool cornerPinningEnable = false;
    std::array<int32_t, 256> cornerPinning{};
};

// The shared bridge between the application and the render engine. For now
// it keeps the engine's state (outputs, colours, delay) without rendering;
// each clear posts its clear notification.
class TSRendererHelper {
public:
    TSRendererHelper() = default;
    virtual ~TSRendererHelper() = default;

    static TSRendererHelper* instance();
    // Makes another bridge the shared one (nullptr restores the built-in one).
    static void setInstance(TSRendererHelper* helper);

    virtual void clearAll();
    virtual void clearSlide();
    virtual void clearBackground();
    virtual void clearProps();
    virtual void clearAudio();
    virtual void stepForwardBackground() {}
    virtual void stepBackwardBackground() {}
    // Whether the current background cue is a video.
    virtual bool hasCurrentBackgroundVideoElement() const { return false; }

    // A null error on success; errors are in the domain "Tivora6 RenderEngine".
    TSError create(const TSOutputConfiguration& configuration);
    TSError update(const TSOutputConfiguration& configuration);
    bool hasEngine() const;
    TSOutputConfiguration configuration() const;

    // Type 0 output, 1 preview, 2 cue inspector.
    void setRenderView(RenderView* view, int type);
    RenderView* renderView(int type) const;

    void setSyphonOutput(bool on);
    void setAudioDelay(double milliseconds);
    double audioDelay() const;
    void setKeyBlendValue(int value);
    void setScreenColor(const QColor& color);
    QColor currentScreenColor() const;
    void enableOutput(bool on);
    bool isOutputEnabled() const;

    void clearLiveVideo();
    void setForegroundIsCurrent(bool current);
    virtual void playBackground() {}
    virtual void pauseBackground() {}
    virtual void ffwdBackground() {}
    virtual void rewindBackground() {}
    virtual void gotoEndBackground() {}
    virtual void gotoStartBackground() {}

    // Stops the display link and destroys the engine.
    void shutdown();

private:
    mutable QMutex m_mutex;
    bool m_engine = false;
    TSOutputConfiguration m_configuration;
    std::array<QPointer<RenderView>, 3> m_views;
    double m_audioDelay = 0;
    int m_keyBlendValue = 0;
    bool m_syphon = false;
    bool m_outputEnabled = false;
    QColor m_screenColor;
};

inline const QString TSRendererHelperDidClearAllNotification = QStringLiteral("TSRendererHelperDidClearAllNotification");
inline const QString TSRendererHelperDidClearSlideNotification = QStringLiteral("TSRendererHelperDidClearSlideNotification");
inline const QString TSRendererHelperDidClearBackgroundNotification =
    QStringLiteral("TSRendererHelperDidClearBackgroundNotification");
inline const QString TSRendererHelperDidClearPropsNotification = QStringLiteral("TSRendererHelperDidClearPropsNotification");
inline const QString TSRendererHelperDidClearAudioNotification = QStringLiteral("TSRendererHelperDidClearAudioNotification");
