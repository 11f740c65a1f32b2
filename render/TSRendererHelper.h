#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "TSDisplayLink.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSFramePresenter.h"
#include "TSError.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSUserDefaults.h"
#include "mxRecords.h"

class mxSBRender;
class mxBaseOutput;
class mxTexObjGroup;
class mxTexObjLink;
class mxTexObjMS;
class QOpenGLContext;
class RenderView;
class TSClearCue;
class TSDisplayElement;
class TSDisplaySlide;

class TSDispatchQueue;
class TSEffect;
class TSMediaCue;
class TSRenderWindow;
class TSShapeElement;
class TSTimeNotifyingProxy;
class TSTransition;
class TSVideoElement;
class mxAudioOut;
struct _fxEffect;
struct _mxGLContext;

// What the outputs are made with: the arguments of create and update.
struct TSOutputConfiguration {
    QSize outputSize;
    int screenIndex = 0;
    int numHeads = 1;
    QString sdiDevice; // the SDI device's name; empty: none
    QString sdiModeName;
    int sdiModeIndex = 0;
    QColor screenColor;
    bool scaleToFit = false;
    int placement = 0;
    std::optional<TSEdgeBlendValues> edgeBlendSet;
    int keyFillType = 0;
    float keyBlendValue = 0;
    bool cornerPinningEnable = false;
    std::array<int32_t, 256> cornerPinning{};
};

// The application's one gateway to the render engine. It owns the engine
// facade, the table of outputs, the three render views the engine draws into
// and the display link that paces drawing. Every engine call goes through
// getRenderer()/releaseRenderer(), which hold the access lock, except the
// display-link drawing and the few calls named as lock-free below.
//
// Engine layers: 0 advertisements, 1 background media and live video,
// 2 slide, 3 props, 4 masks; each has 32 zones.
class TSRendererHelper {
public:
    static inline const QString errorDomain = QStringLiteral("Tivora6 RenderEngine");
    static inline const QString recoverySuggestionKey = QStringLiteral("NSLocalizedRecoverySuggestion");
    // Posted when the size of the slide on the slide layer changes or it is cleared.
    static inline const QString slideLayerDidChangeNotification = QStringLiteral("TSSlideLayerDidChange");

    TSRendererHelper();
    virtual ~TSRendererHelper();
    TSRendererHelper(const TSRendererHelper&) = delete;
    TSRendererHelper& operator=(const TSRendererHelper&) = delete;

    // The shared bridge, made and initialised on the first call (make that
    // call on the main thread: it makes the output windows).
    static TSRendererHelper* instance();
    // Makes another bridge the shared one (nullptr restores the built-in one).
    static void setInstance(TSRendererHelper* helper);
    // Enumerates the outputs, observes the master volume and the ticker
    // loops, and starts the display link. The shared instance runs it once.
    void initialize();

    // Engine access: the facade with the access lock held, or null (without
    // locking) before creation and after shut-down.
    mxSBRender* getRenderer();
    void releaseRenderer();

    // Life cycle. A null error on success; errors are in errorDomain.
    TSError create(const TSOutputConfiguration& configuration);
    TSError update(const TSOutputConfiguration& configuration);
    static TSError errorForCode(int code, bool onCreate);
    bool hasEngine() const;
    TSOutputConfiguration configuration() const;
    // Stops the display link and destroys the engine.
    void shutdown();
    void cleanup();

    // Outputs.
    void getOutputs();
    void releaseOutputs();
    int outputCount() const;
    mxBaseOutput* outputAt(int index) const;
    int screenIndex() const { return m_screenIndex; }
    void setOutputs(int count, const int* indices, const QList<QRectF>& rects);
    void enableOutput(bool on);
    bool isOutputEnabled() const;
    TSRenderWindow* mainOutputWindow();
    // Type 0 output, 1 preview, 2 cue inspector; a slot is never replaced
    // in the middle of a frame.
    void setRenderView(RenderView* view, int type);
    // A view being destroyed leaves the slots of every bridge.
    static void renderViewDestroyed(RenderView* view);
    // A view now on screen: the output view's first frame is drawn at once.
    static void renderViewExposed(RenderView* view);
    // Output view presentations left out: an unchanged frame the window shows already.
    quint64 presentsLeftOut() const { return m_presentsLeftOut.load(); }
    // Preview view drawings left out: the view shows that picture already.
    quint64 previewsLeftOut() const { return m_previewsLeftOut.load(); }
    // The drawing thread makes the output view's context from its next
    // refresh on, before an engine is made (for a program that starts:
    // while its windows are built); else after the engine's first frame.
    void prepareOutputViewAhead();
    // The program's launch, from which the first presented output frame is
    // timed in its log line.
    static void setLaunchTimer(const QElapsedTimer& timer);
    // action runs once, on the thread that presents it, right after the
    // first output frame of the process is presented (set before any engine
    // starts).
    static void setFirstFramePresentedAction(std::function<void()> action);
    RenderView* renderView(int type) const;
    void setSize(int width, int height);
    QSizeF getSize() const { return m_size; }
    QSize documentSize() const { return QSize(m_docWidth, m_docHeight); }

    // Colours, audio.
    void setScreenColor(const QColor& color);
    QColor currentScreenColor() const;
    void setSlideColor(const QColor& color);
    void setAudioDevice(const QString& uniqueID);
    void setAudioDeviceCI(const QString& uniqueID);
    // The output devices there are, each {"UID", "name"}; the system's
    // default ("default") first.
    static QList<QVariantMap> audioOutputDevices();
    void setAudioDelay(double milliseconds);
    double audioDelay() const;
    // Stores the master level and passes it to the background videos.
    void setVolume(float level);
    // The engine's main audio output (the audio file player plays on it).
    mxAudioOut* getAudioOut();
    int audioChannelCount() const { return m_audioChannelCount; }
    float masterVolumeLevel() const { return m_masterVolumeLevel; }
    // The channel count and delay creation reads from "TSAudioChannelCount"
    // (2 to 8, else 2) and "TSAudioDelay" (0 to 1500 ms, else 0).
    static int audioChannelCountFromDefaults();
    static double audioDelayFromDefaults();
    void setSyphonOutput(bool on);
    void setKeyBlendValue(int value);

    // The program output recorder. Codec 0 to 3 ProRes 422 HQ, 422, 422 LT,
    // 422 Proxy, 4 H.264; -1 unless the codec is 0 to 5, width and height
    // above 16, the rate above 23 and at most 60 and the engine exists.
    int recorderHasH264HardwareEncoder();
    double recorderBaseFrameRate() const;
    // A refusal fills error: the system's error number in the POSIX domain
    // when the movie file could not be made (else the result in Tessmoor's),
    // the engine's message as its failure reason and the path.
    int recorderCreate(const QString& path, int codec, const QSizeF& size, double rate, TSError* error = nullptr);
    void recorderStart();
    void recorderStop();
    // Whether the recorder still holds the stopped recording's encoder and frames.
    bool recorderHeld();

    // Cue inspector: the engine's second renderer, 640 x 360 whatever the
    // view, drawn into view slot 2. Every call takes the access lock.
    void createCueInspector(RenderView* view);
    QSizeF ciSize() const { return m_ciSize; }
    // A video or image cue's media; nothing for a cue without a path.
    void triggerCI(const std::shared_ptr<TSMediaCue>& cue);
    void clearCI();
    void playBackgroundCI();
    void pauseBackgroundCI();
    double getBackgroundDurationCI();
    double getBackgroundPosCI();
    void setBackgroundPosCI(double seconds, bool scrub);
    void ffwdBackgroundCI();
    void rewindBackgroundCI();
    void gotoStartBackgroundCI();
    void gotoEndBackgroundCI();
    void stepForwardBackgroundCI();
    void stepBackwardBackgroundCI();
    void setVolumeCI(float level);
    void setPlayRateCI(float rate);
    void changeFlipModeCI(int mode);
    void changePlacementCI(int mode);
    void changeScaleModeCI(int mode);
    void changePlayBackCI(int behaviour);
    // An effect the engine does not know changes nothing.
    void addEffectCI(const TSEffect& effect);
    void updateEffectCI(const TSEffect& effect);
    void removeEffectCI(const TSEffect& effect);
    // The engine's pixels (it keeps them) and their size; -1 without an engine.
    int getSnapshotCI(void** pixels, QSize* size);
    void cueInspectorHasResized(const QSizeF& size);
    void renderForCI(const QSizeF& size);
    // The cue inspector as the bridge last drew it itself (top row first);
    // null unless no view can draw (no Qt OpenGL context, as offscreen).
    QImage ciFrameImage();

    // Pass-throughs to the engine's previews, TS buffers and ER stream.
    void renderForPreview(const QSizeF& size, int index);
    void removePreview(int index);
    void drawCloseButton(const QRectF& rect);
    void createTS(const QSizeF& size, void** buffers);
    void renderForTS(const QSizeF& size);
    int lockTS();
    void updateTS(int value);
    void startERStream();
    void stopERStream();
    int getERFrame(void** data, int* length, int waitMs);
    static bool ndiOutputWithSDIEnable();
    static int ndiOutputWithSDIMode();

    // Display link and drawing. renderFrame() composites one frame of the
    // main output in the bridge's own context and draws it into every
    // registered view that is free; the display link calls it once per
    // refresh. Tests and benchmarks stop the link and call it themselves.
    void startDisplayLink();
    void stopDisplayLink();
    bool isDisplayLinkRunning() const;
    double displayLinkInterval() const;
    // The display link's callbacks since the last take (none without one).
    TSDisplayLink::Statistics takeDisplayLinkStatistics();
    // The display link's running totals and whether the output view is on
    // screen (main thread).
    struct OutputPace {
        quint64 callbacks = 0;
        quint64 skipped = 0;
        double interval = 0;
        bool outputShown = false;
    };
    OutputPace outputPace();
    void renderFrame();
    // The last composited frame of the main output, read back (top row first).
    QImage frameImage();
    // How many element buffers were locked for drawing.
    quint64 elementBufferLocks() const { return m_elementBufferLocks.load(); }

    // Records for the engine.
    static void buildTransitionStruct(transition_params* record, const TSTransition* transition);
    static void buildEdgeBlendStruct(_edgeBlendProps* record, const TSEdgeBlendValues* settings);
    // The element's effects as engine copies, or null when one of them is not
    // known to the engine (the copies made so far are released then).
    static _fxEffectListType* buildFXList(const QList<std::shared_ptr<TSEffect>>& effects, mxSBRender* renderer);
    static void freeFXList(_fxEffectListType* list);

    // Thumbnails: a frame of a video element's movie (at the position in
    // seconds; negative: half the duration, at most 3 s) or an image
    // element's picture, through the engine's one media-file object, with
    // the element's effects. Runs on the thumbnail queue, one at a time,
    // and completes there with the image (top row first) or an error in
    // "TessmoorErrorDomain" (the engine's code, -1, or 1 for a missing path).
    // The engine must be drawing frames meanwhile (the display link does).
    using ThumbnailCompletion = std::function<void(const QImage&, const TSError&)>;
    void thumbnailForElement(TSDisplayElement* element, double position, ThumbnailCompletion completion);
    // The same for a movie file without an element (no effects).
    void thumbnailForMovie(const QString& path, double position, ThumbnailCompletion completion);
    static void convertFX(_fxEffect* record, const TSEffect& effect);
    QList<std::shared_ptr<TSEffect>> loadFX();

    // Clearing: each posts its notification with the bridge as object.
    virtual void clearAll();
    virtual void clearSlide();
    void clearSlideAndNotify(bool notify);
    void clearSlideAndNotifyDeferred(bool notify);
    virtual void clearBackground();
    void clearBackgroundAndNotify(bool notify);
    virtual void clearProps();
    void clearPropsAndNotify(bool notify);
    void clearAds();
    void clearMask();
    void clearLiveVideo();
    void clearLiveVideoAndNotify(bool notify);
    virtual void clearAudio();
    void clearZone(int zone, int layer);
    // 0 live video, background, props and audio; 1 slide; 2 background;
    // 3 audio; 4 props; 5 live video; other values nothing.
    void triggerClearCue(const TSClearCue& cue);
    void triggerClearCueAction(qint64 actionType);

    // Background media. The zone is the engine's zone (0 to 31) of the
    // layer; without a rectangle the media covers the whole render surface.
    // Layer 1 (background) stops the media-time monitoring and posts
    // "TSTriggerBackgroundNotification"; layer 0 (advertisements) does not.
    // The engine calls run later on triggerQueue, in submission order.
    void triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                           const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect,
                           bool autoPlay, bool allowForegroundClearSlide, int layer);
    void triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                           const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect,
                           bool autoPlay, bool allowForegroundClearSlide);
    void triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                           const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect,
                           bool autoPlay);
    void triggerBackground(int zone, const std::shared_ptr<TSMediaCue>& cue,
                           const std::shared_ptr<TSTransition>& transition, const std::optional<QRectF>& rect);
    // An advertisement: layer 0, playing at once.
    void triggerAd(int zone, const std::shared_ptr<TSMediaCue>& cue, const std::shared_ptr<TSTransition>& transition,
                   const std::optional<QRectF>& rect);
    // Opens the cue's video ahead of its trigger.
    void prerollCue(const std::shared_ptr<TSMediaCue>& cue);
    // Live video from a capture source (an empty audio name: no audio).
    void triggerLiveVideoOnLayer(int layer, int zone, const QString& videoSource, const QString& audioSource,
                                 int formatIndex, bool audioEnable, int scaleMode, const std::optional<QRectF>& rect);
    // Zone 0 of layer 0, over the whole render surface.
    void triggerLiveVideo(const QString& videoSource, const QString& audioSource, int formatIndex, bool audioEnable,
                          int scaleMode);
    void setCurrentBackgroundCue(const std::shared_ptr<TSMediaCue>& cue);
    std::shared_ptr<TSMediaCue> currentBackgroundCue() const;
    // The current background cue's element when it is a video element.
    std::shared_ptr<TSVideoElement> currentBackgroundVideoElement() const;
    virtual bool hasCurrentBackgroundVideoElement() const { return currentBackgroundVideoElement() != nullptr; }
    // The picture of a still as the engine takes it: B, G, R, A bytes
    // (premultiplied), bottom row first, of the image's pixel size (null when
    // there is none).
    static QImage stillPixels(const QString& path);
    // The time of the end callback of a video: out point / time scale less
    // 0.5 s for soft loop (4), less the transition time for next (2) and
    // jump (3); no callback (nullopt) for the other behaviours.
    static std::optional<double> backgroundCallbackTime(int behaviour, double outPoint, double timeScale,
                                                        double transitionTime);
    void addVideoCallback(std::function<void()> callback, double time);
    void startMonitoringBackgroundTime();
    void startMonitoringImageTime();
    void stopMonitoringBackgroundTime();
    bool isMonitoringTime() const;
    TSTimeNotifyingProxy* timeNotifier() const { return m_timeNotifier.get(); }
    TSDispatchQueue& triggerQueue();

    // Background transport: the video in zone 0 of layer 1.
    virtual void playBackground();
    virtual void pauseBackground();
    virtual void togglePlayPauseBackground();
    virtual void ffwdBackground();
    virtual void rewindBackground();
    virtual void gotoStartBackground();
    virtual void gotoEndBackground();
    virtual void stepForwardBackground();
    virtual void stepBackwardBackground();
    double getBackgroundDuration();
    double getBackgroundPos();
    void setBackgroundPos(double seconds);

    // Slide layers. Handles are the engine's, passed through untouched.
    mxTexObjGroup* createSlide(void* context, int layer, int* screens, int width, int height, int scaleMode);
    // The size and scale mode of the slide made last on the slide layer
    // (2), which the engine fits to the output; empty once that layer is
    // cleared.
    QSize slideLayerSize() const { return QSize(m_slideLayerWidth.load(), m_slideLayerHeight.load()); }
    int slideLayerScaleMode() const { return m_slideLayerScaleMode.load(); }
    void removeSlide(void* slide, int layer);
    mxTexObjLink* createSlideTextureForElement(TSDisplayElement* element, void* source, int layer);
    // The engine takes copies of the path and names.
    void addSlideVideoForElement(TSDisplayElement* element, const char* path, int layer);
    void addSlideLiveVideoForElement(TSDisplayElement* element, const char* videoSource, const char* audioSource,
                                     int formatIndex, int layer);
    void* lockElementBuffer(mxTexObjLink* texture, int* lockedWidth, int* lockedHeight);
    // Without the access lock.
    void setElementOffset(mxTexObjLink* texture, const QPointF& offset);
    void unlockElementBuffer(mxTexObjLink* texture);
    mxTexObjMS* createMultiSegObj(TSDisplayElement* element, int numSegs, int loopStyle, float rate, int height,
                                  int* widths, int layer, int shadowSize);
    mxTexObjMS* updateMultiSegObjStart(TSDisplayElement* element, int numSegs, int loopStyle, float rate, int height,
                                       int* widths, int layer);
    void updateMultiSegObjFinish(TSDisplayElement* element, int layer);
    void* lockMultiSegTex(mxTexObjMS* object, int segment);
    void unlockMultiSegTex(mxTexObjMS* object, int segment);
    void setTransition(const TSTransition* transition, int layer);
    void triggerSlide(const TSDisplaySlide& slide, int layer, const float* color);
    void triggerSlideElement(TSDisplayElement* element, void* slide, int layer, bool in, double delay);
    void triggerSlideElementIn(TSDisplayElement* element, void* slide, int layer);
    void triggerSlideElementOut(TSDisplayElement* element, void* slide, int layer);
    void triggerSlideGroupStart(int layer);
    void triggerSlideGroupEnd(int layer);
    void setForegroundIsCurrent(bool current);
    bool foregroundIsCurrent() const { return m_foregroundIsCurrent; }

private:
    void forgetSlideLayerSize();
    struct Output {
        std::unique_ptr<mxBaseOutput> device;
        std::unique_ptr<RenderView> view;
        std::unique_ptr<TSRenderWindow> window;
    };
    void makeViewAndWindow(int index);
    int displayCount() const;
    void postClear(const QString& name);
    // The previews on this thread; the output view's picture (screen frame
    // slot, or -1 for none) handed to the presenter, waited for with
    // waitForOutput.
    // unchanged: the engine served its last composite again.
    void renderViews(int screenSlot, bool waitForOutput = false, bool unchanged = false);
    // Presenter thread: a screen frame into the output view and to its screen.
    // The window keeps the picture it was given: the same unchanged frame is
    // presented again only after the view was exposed or changed size, or
    // once PresentAgainAfter has passed.
    void presentOutputView(int slot, unsigned texture, int width, int height, bool unchanged = false);
    static constexpr std::chrono::milliseconds PresentAgainAfter{500};
    struct PresentedFrame {
        const RenderView* view = nullptr;
        unsigned texture = 0;
        int width = 0, height = 0;
        QSizeF viewSize;
        std::chrono::steady_clock::time_point at;
    };
    PresentedFrame m_presented; // under m_presentLock
    // The preview view's last drawing (under m_renderLock and the view slots' lock).
    struct DrawnPreview {
        const RenderView* view = nullptr;
        long serial = -1;
        QSizeF viewSize;
        std::chrono::steady_clock::time_point at;
    };
    DrawnPreview m_drawnPreview;
    std::atomic<bool> m_drawPreviewAgain{true}; // set when a preview view is exposed
    std::atomic<quint64> m_previewsLeftOut{0};
    std::atomic<bool> m_presentAgain{true}; // set when an output view is exposed
    std::atomic<quint64> m_presentsLeftOut{0};
    // Render thread, m_renderLock held: the slot sized to the screen, bound
    // for drawing, once the presenter's last read of it has completed.
    void prepareScreenFrame(int slot, int width, int height);
    // The main display's pixel size, from its mode (main thread).
    void noteMainScreen(mxBaseOutput* main);
    void setRenderSize(const QSizeF& size);
    // Sizes the frame buffer renderFrame composites into; render context current.
    void sizeFrameBuffer(int width, int height);
    void renderCIOffscreen(mxSBRender* renderer);
    void prepareViewContextAhead();
    bool presentFrameComposedAhead();
    void displayLinkFired();
    // With m_renderLock held: the drawing context current (made at first).
    bool makeRenderContextCurrent();
    // Without a frame: what a frame collects (objects that left, textures).
    void collectWithoutFrame();
    void masterVolumeChanged(const QVariant& value);
    void tickerLooping(const TSNotification& notification);
    void backgroundEnded(const std::shared_ptr<TSMediaCue>& cue, const std::shared_ptr<TSTransition>& transition,
                         int behaviour, int zone, int layer);
    void liveVideo(int layer, int zone, const QString& videoSource, const QString& audioSource, int formatIndex,
                   bool audioEnable, int scaleMode, const std::optional<QRectF>& rect, int insertOption);
    // The position of the video whose callbacks are waiting.
    double monitoredPosition();
    _backgroundProps* newBackgroundRecord(const std::optional<QRectF>& rect, int zone, int flipFlags);

    QMutex m_accessLock;
    std::atomic<mxSBRender*> m_renderer{nullptr}; // read by the drawing without the access lock
    std::atomic<int> m_active{0};
    bool m_initialized = false;
    std::vector<Output> m_outputs;
    int m_screenIndex = 0;
    int m_numHeads = 1;
    QSizeF m_size;
    QSizeF m_ciSize;
    std::unique_ptr<mxBaseOutput> m_ciOutput;
    QByteArray m_ciFilename;
    int m_docWidth = 0;
    int m_docHeight = 0;
    // The current render size (m_size), read by the display link's thread.
    std::atomic<int> m_renderWidth{0}, m_renderHeight{0};
    float m_screenColor[4] = {0, 0, 0, 1};
    float m_slideColor[4] = {0, 0, 0, 0};
    float m_clearColor[4] = {0, 0, 0, 0};
    QColor m_currentBackgroundColor;
    bool m_screenColorSet = false;
    int m_scaleToFit = 0;
    QString m_hdsdiDevice;
    bool m_hdsdiDeviceSet = false;
    std::atomic<bool> m_deviceOutputs{false}; // an SDI output is set up: frames are always composited
    int m_hdsdiMode = 0;
    int m_keyMode = 0;
    std::atomic<float> m_masterVolumeLevel{1.0f};
    double m_audioDelay = 0;
    bool m_outputEnabled = false;
    bool m_syphon = false;
    TSOutputConfiguration m_configuration;
    std::atomic<bool> m_foregroundIsCurrent{false};
    std::weak_ptr<TSMediaCue> m_currentBackgroundCue;
    QByteArray m_filename; // the file of the last trigger or preroll

    // Views: each slot is replaced only with the view it holds locked.
    // Main thread writes; the render thread reads and draws the previews
    // with it held, so a view is never destroyed in the middle of a frame.
    mutable std::mutex m_viewSlotsLock;
    std::array<RenderView*, 3> m_views{};
    // The output view's slot as the presenter reads it: every change of the
    // slot also holds this, after m_viewSlotsLock.
    std::mutex m_presentLock;
    // The output view's context, made ahead by the presenter thread until
    // the view takes it. Presenter thread only.
    std::unique_ptr<QOpenGLContext> m_preparedViewContext;

    // What the output view shows: the engine's frame placed on a picture of
    // the main screen as the display settings say (placement, scale to fit,
    // screen colour), in one of two textures the bridge owns. The presenter
    // never touches an engine texture, which the engine deletes and makes
    // again on a resize or an output change. The render thread (with
    // m_renderLock) makes, sizes and draws a slot; the presenter only reads
    // the slot it was handed, and marks with readDone when its read has
    // completed. A slot is drawn again only when it is not the one handed
    // last (TSFramePresenter holds one job at a time and hands the next only
    // after the one before has ended), and only after readDone.
    struct ScreenFrame {
        unsigned framebuffer = 0, texture = 0; // render thread
        int width = 0, height = 0;             // render thread
        void* readDone = nullptr; // GLsync; the presenter sets it in its job, the render thread takes it after
    };
    std::array<ScreenFrame, 2> m_screenFrames{};
    int m_handedSlot = -1;     // the slot handed to the presenter last (render thread)
    int m_lastScreenSlot = -1; // the slot the last composite was placed in, -1 for none (render thread)
    // The main display's pixel size (its mode): written on the main thread,
    // read by the render thread.
    std::atomic<int> m_screenWidth{0}, m_screenHeight{0};
    std::atomic<int> m_slideLayerWidth{0}, m_slideLayerHeight{0}, m_slideLayerScaleMode{0};

    // Drawing: the bridge's own context and the frame it composites into.
    std::mutex m_renderLock;
    _mxGLContext* m_renderContext = nullptr;
    unsigned m_frameBuffer = 0, m_frameTexture = 0;
    unsigned m_readFramebuffer = 0; // frameImage's view of the engine's output texture
    unsigned m_ciFrameBuffer = 0, m_ciFrameTexture = 0; // the cue inspector drawn by the bridge
    QImage m_readImage;             // frameImage's buffer, reused while no one else holds it
    int m_frameWidth = 0, m_frameHeight = 0;
    unsigned m_lastTexture = 0;
    // Calls that may change what the engine draws, counted, so that the
    // output view's first frame can be the one composited just before it
    // came on screen when nothing changed since.
    std::atomic<quint64> m_engineChanges{0};
    quint64 m_composedChanges = 0;
    // m_engineChanges when collectWithoutFrame last ran.
    quint64 m_collectedChanges = 0;
    std::chrono::steady_clock::time_point m_composedAt;
    std::atomic<bool> m_mainViewPresented{false};
    std::atomic<bool> m_sharedContextMade{false}; // by the GUI thread, before the drawing thread starts
    std::atomic<bool> m_prepareViewAhead{false};
    std::unique_ptr<TSDisplayLink> m_displayLink;
    std::atomic<int> m_displayLinkActive{0};
    // The display link shutdown() stopped; the next create() starts it again.
    bool m_displayLinkStoppedByShutdown = false;
    std::atomic<quint64> m_elementBufferLocks{0};
    // Shows the output view's frames while the display link composes the
    // next (the output view's context belongs to its thread); not used on a
    // software rasteriser, where the render thread presents them itself.
    TSFramePresenter m_presenter;
    // Whether the render thread presents the output view itself (a software
    // rasteriser); any thread.
    static bool presentOnRenderThread();

    std::unique_ptr<TSTimeNotifyingProxy> m_timeNotifier;
    std::unique_ptr<QObject> m_monitorOwner; // owns the monitor timer (main thread)
    double m_imageGoToNextTime = 0;
    // The video whose position the monitor polls (its callbacks' zone).
    std::atomic<int> m_monitorZone{0};
    std::atomic<int> m_monitorLayer{1};
    int m_audioChannelCount = 2;
    std::unique_ptr<TSDispatchQueue> m_triggerQueue;
    // Hands what the C library keeps of freed memory back to the system a
    // few seconds after the last call (on the trigger queue).
    void handBackFreedMemorySoon();
    std::atomic<int> m_trimRequests{0};
    // Once the stopped recorder has let go of its encoder and frames.
    void handBackOnceRecorderReleased(int triesLeft);
    std::unique_ptr<TSDispatchQueue> m_thumbnailQueue;
    enum class ThumbnailKind { Video, Image, Other };
    void queueThumbnail(ThumbnailKind kind, const QString& path, double position,
                        const QList<std::shared_ptr<TSEffect>>& effects, ThumbnailCompletion completion);
    TSObservation m_volumeObservation;
    TSNotificationToken m_tickerToken;
};
