#pragma once

#include <QString>

// The shared render bridge. For now it holds the layer and background
// transport operations that the communication modules call; each clear posts
// its clear notification.
class TSRendererHelper {
public:
    virtual ~TSRendererHelper() = default;

    static TSRendererHelper* instance();
    // Makes another bridge the shared one (nullptr restores the built-in one).
    static void setInstance(TSRendererHelper* helper);

    virtual void clearAll();
    virtual void clearSlide();
    virtual void clearBackground();
    virtual void clearProps();
    virtual void clearAudio();

    virtual void gotoStartBackground() {}
    virtual void gotoEndBackground() {}
    virtual void rewindBackground() {}
    virtual void ffwdBackground() {}
    virtual void stepForwardBackground() {}
    virtual void stepBackwardBackground() {}

    // Whether the current background cue is a video.
    virtual bool hasCurrentBackgroundVideoElement() const { return false; }
};

inline const QString TSRendererHelperDidClearAllNotification = QStringLiteral("TSRendererHelperDidClearAllNotification");
inline const QString TSRendererHelperDidClearSlideNotification = QStringLiteral("TSRendererHelperDidClearSlideNotification");
inline const QString TSRendererHelperDidClearBackgroundNotification =
    QStringLiteral("TSRendererHelperDidClearBackgroundNotification");
inline const QString TSRendererHelperDidClearPropsNotification = QStringLiteral("TSRendererHelperDidClearPropsNotification");
inline const QString TSRendererHelperDidClearAudioNotification = QStringLiteral("TSRendererHelperDidClearAudioNotification");
