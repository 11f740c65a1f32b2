#pragma once

#include "mxAPIExport.h"
#include "mxGLContext.h"
#include "mxRecords.h"
#include "mxRenderDelegate.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class mxTexObjRenderer;
class mxTexObjLink;
class mxTexObj;
class mxTexObjGroup;
class mxCriticalSection;
class mxAudioOut;
class mxAVPlayer;
class mxBaseOutput;
class mxTexObjMS;
struct _fxEffect;

// The facade through which the application drives the engine. Every call
// checks its arguments, logs through mxMessage when they are wrong and
// returns 0 for success or a negative code; nothing is thrown.
class MXAPI_EXPORT mxSBRender : public mxRenderDelegate {
public:
    static constexpr int Layers = 5;
    static constexpr int Zones = 32;
    static constexpr int TextureLinks = 32768;
    static constexpr int MaxSize = 5760;

    mxSBRender();
    ~mxSBRender() override;
    mxSBRender(const mxSBRender&) = delete;
    mxSBRender& operator=(const mxSBRender&) = delete;

    // Lifecycle and configuration.
    int Create(mxGLContextObj context, const char* installPath, int numHeads, int width, int height,
               float* screenColor, int scaleToFit, int placement, _multiHeadProps* headProps,
               _edgeBlendProps* blendProps, int cornerPinningEnable, const mxCornerPinning* cornerPinning);
    int Update(int numHeads, int width, int height, float* screenColor, int scaleToFit, int placement,
               _multiHeadProps* headProps, _edgeBlendProps* blendProps, int cornerPinningEnable,
               const mxCornerPinning* cornerPinning);
    int UpdateMultiScreen(int numHeads, _multiHeadProps* headProps);
    int IsReady();
    void SetSize(int width, int height);
    int GetWidth();
    void SetScreenColor(float* rgba);
    void SetSlideColor(float* rgba);
    void Stop();
    void Restart();
    void Cleanup();
    void ShowStats(int on);

    // Outputs.
    int GetNumOutputs();
    mxBaseOutput* GetOutput(int index);
    void SetOutputsBegin(int count);
    void SetOutput(int index, mxBaseOutput* output, int modeIndex, int originX, int originY, int width, int height,
                   int keyFillType, float keyBlendValue);
    void SetOutputKeyBlendValue(int index, int value);
    void SetOutputsEnd();
    void SetNewOutput(int index, mxBaseOutput* output);

    // Per-frame drawing from the display link.
    int Render(int outputIndex, int scale);
    // Keeps the crawl's loop for the end of the frame being drawn.
    void TickerLooped(void* clientId) override;
    // Width and height of the frame the last Render returned; 0 before one.
    void RenderedFrameSize(int* width, int* height) const;
    void DrawCloseButton(float x, float y, float width, float height);
    // The caller drew over the frame Render composed into its framebuffer,
    // or made that framebuffer's texture again: the next frame is composed
    // anew (a frame whose scene did not change is otherwise the last
    // composite again).
    void MarkFrameChanged();
    // Frames composed, and frames served again from the last composite.
    long ComposedFrames() const;
    long ReusedFrames() const;
    void RenderPreview(int index, int width, int height);
    // Changes whenever RenderPreview would draw another picture; -1 while it
    // draws level meters (which move on their own).
    long PreviewSerial() const;
    void RemovePreview(int index);

    // Telestrator buffers and the external frame stream.
    void CreateTS(int width, int height, void** buffers);
    int LockTS();
    void UpdateTS(int value);
    void ShowHideTS(int show);
    void RenderTS(int width, int height);
    void StartERStream();
    void StopERStream();
    int GetERFrame(void** data, int* length, int waitMs);

    // Slides, elements and layers.
    mxTexObjGroup* CreateSlide(void* slideId, int layer, int* headMask, int width, int height, int scaleMode);
    void RemoveSlide(void* slideId, int layer);
    void TriggerSlide(int layer, float* colour, transition_params* transition);
    void TriggerSlideGroupStart(int layer);
    void TriggerSlideGroupEnd(int layer);
    void TriggerSlideElement(void* slideId, void* elementId, int layer, int in, double delay);
    void TriggerSlideElementIn(void* slideId, void* elementId, int layer);
    void TriggerSlideElementOut(void* slideId, void* elementId, int layer);
    void SetTransition(int layer, transition_params* transition);
    void SetSlideTransition(transition_params* transition);
    mxTexObjLink* CreateSlideTexture(void* elementId, int layer, void* pixels, int x, int y, int width, int height,
                                     float rotation, transition_params* in, transition_params* out, int scaleMode,
                                     int positionMode, int flipMode, float opacity);
    mxTexObjLink* CreateSlideTextureSub(void* elementId, int layer, void* pixels, int x, int y, int width, int height,
                                        float rotation, transition_params* in, transition_params* out, int scaleMode,
                                        int positionMode, int flipMode, float opacity, int subX, int subY,
                                        int subWidth, int subHeight);
    mxTexObjLink* GetLinkObj();
    void* LockBuffer(mxTexObjLink* handle, int* width, int* height);
    void SetOffset(mxTexObjLink* handle, float x, float y);
    void UnlockBuffer(mxTexObjLink* handle);
    mxTexObjMS* CreateMSObj(void* elementId, int numSegs, int loopStyle, float rate, int x, int y, int width,
                            int height, int segmentHeight, int* segmentWidths, int layer, int shadowSize);
    mxTexObjMS* UpdateMSObjStart(void* elementId, int numSegs, int loopStyle, float rate, int x, int y, int width,
                                 int height, int segmentHeight, int* segmentWidths, int layer);
    void UpdateMSObjFinish(void* elementId, int layer);
    void* LockMSBuffer(mxTexObjMS* object, int segment);
    void UnlockMSBuffer(mxTexObjMS* object, int segment);
    void ClearLayer(int layer);
    void ClearAll();
    void ClearAds();
    void ClearBackground();
    void ClearLiveVideo();
    void ClearSlide();
    void ClearProps();
    void ClearMasks();
    void ClearSlideDeferred();
    // What a frame collects (objects that have left the layers and their
    // textures), while no frames are drawn; the objects' share group must
    // have a context current.
    void Collect();
    // Objects and textures waiting for a frame (or Collect) to free them.
    int GarbageCount() const;
    _fxEffect* LoadFX();
    _fxEffect* GetFX(const char* uuid);
    // Video and live video on slides. The facade takes over path and
    // uniqueId (malloc'd by the caller) and frees them on every path.
    void AddSlideVideo(void* elementId, int layer, char* path, int x, int y, int width, int height, float rotation,
                       transition_params* in, transition_params* out, int scaleMode, int positionMode, int flipMode,
                       float opacity, float cropCentreX, float cropCentreY, float cropHalfWidth, float cropHalfHeight,
                       double inPoint, double outPoint, float cornerRadius, int playbackBehavior, float playRate,
                       float audioLevel, int fieldOverride);
    void AddSlideLiveVideo(void* elementId, int layer, char* uniqueId, const char* audioId, int videoFormat, int x,
                           int y, int width, int height, float rotation, transition_params* in,
                           transition_params* out, int scaleMode, int positionMode, int flipMode, float opacity,
                           float cropCentreX, float cropCentreY, float cropHalfWidth, float cropHalfHeight,
                           double inPoint, double outPoint, float cornerRadius, float audioLevel);

    // Background media in the zones of a layer. The preroll and the two
    // triggers take over path, pixels, props and the effect list with its
    // items array and items (all malloc'd by the caller, the items from
    // GetFX) and free them.
    void PrerollBackgroundVideo(char* path, int width, int height, _backgroundProps* props, int fieldOverride);
    void TriggerBackgroundVideo(int layer, char* path, int width, int height, _backgroundProps* props,
                                transition_params* transition, _fxEffectListType* effects, float defaultAudioLevel,
                                float audioLevel, double inPoint, double outPoint, int fieldOverride);
    void TriggerBackgroundStill(int layer, void* pixels, int width, int height, int bitsPerPixel,
                                _backgroundProps* props, transition_params* transition, _fxEffectListType* effects);
    // Transport of the media player shown in a zone.
    void TogglePlayPauseBackground(int zone, int layer);
    void PlayBackground(int zone, int layer);
    void PauseBackground(int zone, int layer);
    double GetBackgroundPos(int zone, int layer);
    double GetBackgroundDuration(int zone, int layer);
    void SetBackgroundPos(int zone, int layer, double seconds);
    void RewindBackground(int zone, int layer);
    void GotoStartBackground(int zone, int layer);
    void GotoEndBackground(int zone, int layer);
    void FwdBackground(int zone, int layer);
    void StepBackwardBackground(int zone, int layer);
    void StepForwardBackground(int zone, int layer);
    // Level of every media player in the zones of layer 1, 0.0 to 2.0.
    void SetAudioLevel(float level);
    // Note the order: layer first.
    void ClearZone(int layer, int zone);

    // Cue inspector: the second compositor and the one object it shows.
    int CreateCI(mxGLContextObj context, const char* installPath, int width, int height, mxBaseOutput* output);
    void ResizeCI(int width, int height);
    void RenderCI(int width, int height);
    int IsCIReady();
    // Nothing passed is taken over; the pixels are copied.
    void TriggerCIVideo(const char* path, int width, int height, _backgroundProps* props, _fxEffectListType* effects,
                        float defaultAudioLevel, float audioLevel);
    void TriggerCIStill(void* pixels, int width, int height, int bitsPerPixel, _backgroundProps* props,
                        _fxEffectListType* effects);
    void PlayBackgroundCI();
    void PauseBackgroundCI();
    double GetBackgroundPosCI();
    double GetBackgroundDurationCI();
    void SetBackgroundPosCI(double seconds, int param);
    void RewindBackgroundCI();
    void GotoStartBackgroundCI();
    void GotoEndBackgroundCI();
    void FwdBackgroundCI();
    void StepBackwardBackgroundCI();
    void StepForwardBackgroundCI();
    void SetVolumeCI(float level);
    void SetPlayRateCI(float rate);
    void ChangePlayBackCI(int behaviour);
    void ChangeFlipModeCI(int mode);
    void ChangePlacementCI(int mode);
    void ChangeScaleModeCI(int mode);
    int GetFieldModeCI();
    void ClearCI();
    void* GetSnapshotCI(int* width, int* height);
    void AddFX(_fxEffect* effect);
    void RemoveFX(_fxEffect* effect);
    // 1 when the cue-inspector object took the record over, else 0 (the
    // record stays the caller's).
    int UpdateFX(_fxEffect* effect);

    // Live video from capture devices. Both strings stay the caller's; the
    // device stays open (cached by uniqueId) for the facade's life.
    void* GetInputDevice(const char* uniqueId, const char* audioId, int videoFormat, int* kind);
    void TriggerLiveVideo(int layer, const char* uniqueId, const char* audioId, int videoFormat, int withAudio,
                          int scaleMode, _backgroundProps* props);

    // Media-file object for thumbnails: opened, snapshotted, closed.
    int MediaFileImage(void* pixels, int width, int height, _fxEffectListType* effects);
    int MediaFileOpen(const char* path, _mediaData* data, _fxEffectListType* effects);
    // Duration, title and artist of an audio file; keeps nothing.
    int MediaFileOpen(const char* path, _mediaData* data);
    int MediaFileSnapshot(double seconds, void* buffer, int width, int height);
    void MediaFileClose();

    // Recorder of the program output: a QuickTime movie of the codec (0 to 4
    // ProRes 4444, 422 HQ, 422, 422 LT, 422 Proxy; 5 H.264) at the size and
    // rate given, with its stereo audio and a timecode track.
    int RecorderHasH264HardwareEncoder();
    int CreateRecorder(const char* path, int codec, int width, int height, double fps);
    // Why the last CreateRecorder failed: its message, zero-terminated, in
    // text (at most size bytes; "" after a recorder was made); returns the
    // system's error number when the file could not be made, else 0.
    int RecorderError(char* text, int size);
    void StartRecording();
    // Once the file is written, the recorder lets go of its encoder and
    // frames on the next frame drawn; until then RecorderHeld is 1.
    void StopRecording();
    int RecorderHeld();

    // The two audio outputs (48000 Hz), made once before Create.
    void CreateAudio(const char* deviceUID, const char* ciDeviceUID, int channels, double delayMs);
    void SetAudioDevice(const char* uid);
    void SetAudioDeviceCI(const char* uid);
    // 0 to 1500 ms; anything else applies 0.
    void SetAudioDelay(double delayMs);
    // 0: Render hands back the frame's texture without drawing it into the
    // caller's framebuffer. Whether a preview view draws the preview.
    // (Callers outside the library set these here: the compositor's type
    // stays inside it.)
    void SetPresentToCaller(int present);
    // 1: a frame whose scene did not change since the last one is that
    // composite again. The caller's framebuffer then keeps what Render
    // composed into it until the next Render (the caller draws over it only
    // with MarkFrameChanged after).
    void SetReuseUnchangedFrames(int reuse);
    // 1: each Render draws into the other of two frame textures, so the one
    // handed back last can be shown while the next one is composed.
    void SetAlternateFrames(int alternate);
    void SetPreviewShown(bool shown);

    // Read by the application.
    int numLayers = 0;
    int width = 0;
    int height = 0;
    mxAudioOut* audioOut = nullptr;
    _fxEffect* effectTable = nullptr;
    int effectCount = 0;

    mxTexObjRenderer* MainRenderer() const { return renderer; }
    mxTexObjRenderer* CueInspectorRenderer() const { return ciRenderer; }
    mxAudioOut* CueInspectorAudioOut() const { return ciAudioOut; }
    mxTexObj* CueInspectorObject() const { return ciObject; }
    mxTexObj* MediaFileObject() const { return mediaFileObject; }
    mxAVPlayer* PrerolledPlayer() const { return prerolledPlayer; }
    mxTexObjLink* ZoneLink(int layer, int zone) const
    {
        return layer >= 0 && layer < Layers && zone >= 0 && zone < Zones ? zoneLinks[layer][zone] : nullptr;
    }

protected:
    // A new media player before it opens its file (use: 0 slide video,
    // 1 background, 2 cue inspector, 3 media file); mxTiv6Render adds to it.
    virtual void preparePlayer(mxAVPlayer* player, int use);
    // Whether MediaFileOpen waits for the player's first frames.
    bool prerollMediaFile = true;
    // Largest width and height Create, Update and SetSize accept.
    int sizeLimit = MaxSize;
    // A live-video object over the whole surface for a capture source, or
    // null when the source cannot be opened.
    mxTexObj* makeLiveVideo(const char* uniqueId, const char* audioId, int videoFormat, int scaleMode,
                            int withAudio);
    mxAVPlayer* lastPreparedPlayer = nullptr;
    bool isReady() const;
    // Whether the compositor is started but has not drawn its first frame
    // (after Create or a restart): it is not ready yet, but will be.
    bool isStarting() const;
    // Runs work now when the compositor is ready; while it is starting,
    // keeps it for the first frame (in order); otherwise calls drop, which
    // frees what the work would have taken over.
    void whenReady(std::function<void()> work, std::function<void()> drop);
    // Runs the work kept for the first frame once the compositor is ready.
    void runWaitingWork();
    // The background triggers once the compositor is ready.
    void triggerVideoNow(int layer, char* path, _backgroundProps* props, const transition_params& transition,
                         _fxEffectListType* effects, float defaultAudioLevel, float audioLevel, double inPoint,
                         double outPoint, int fieldOverride);
    void triggerStillNow(int layer, void* pixels, int width, int height, int bitsPerPixel, _backgroundProps* props,
                         const transition_params& transition, _fxEffectListType* effects);
    // Drops the work kept (the compositor stopped or goes away).
    void dropWaitingWork();
    mxTexObjLink* createSlideTexture(const char* caller, void* elementId, int layer, void* pixels, int x, int y,
                                     int width, int height, float rotation, transition_params* in,
                                     transition_params* out, int scaleMode, int positionMode, int flipMode,
                                     float opacity, const int* sub);
    mxTexObjMS* findCrawl(void* elementId, int layer);
    // The media player shown in a zone with the zone's link locked, or null
    // (nothing held). The caller holds zoneLock.
    mxAVPlayer* lockZonePlayer(int zone, int layer);
    void replaceZoneObject(int layer, int zone, mxTexObj* object, const transition_params* transition, double t);
    mxAVPlayer* ciPlayer() const;
    // Acts on the cue inspector's media player, or logs message.
    bool withCIPlayer(const char* message, const std::function<void(mxAVPlayer*)>& act);
    // Acts on the media player of a zone under zoneLock and the link's lock;
    // a bad zone logs "<name> invalid index %d".
    bool withZonePlayer(const char* name, int zone, int layer, const std::function<void(mxAVPlayer*)>& act);
    mxAVPlayer* prepareBackgroundPlayer(const char* path, const _backgroundProps* props, int fieldOverride);
    void releasePrerolledPlayer();
    // Shows a new object in the cue inspector; the old one leaves at t.
    void showInCI(mxTexObj* o, int type, double t, _fxEffectListType* effects);
    // Capture devices of the cache: closed and deleted by the destructor.
    void releaseInputDevices();
    // Whether an open slide group holds the slide (it is still the facade's).
    bool isGrouped(const mxTexObjGroup* slide) const;
    // Gives a slide to the compositor and forgets it.
    void handOver(int layer, mxTexObjGroup* slide, int transitionType);

    int deferredSlideClear = 0;
    mxTexObjRenderer* renderer;
    mxTexObjRenderer* ciRenderer;
    mxTexObjLink* zoneLinks[Layers][Zones];
    mxCriticalSection* zoneLock;
    mxTexObj* ciObject = nullptr;
    mxTexObjGroup* layerSlides[Layers] = {};
    static constexpr int MaxGroupSlides = 64;
    mxTexObjGroup* groupSlides[MaxGroupSlides] = {};
    mxTexObj* mediaFileObject = nullptr;
    mxGLContextObj glContext = nullptr;
    int inputDeviceCount = 0;
    char* inputDeviceNames[8] = {};
    void* inputDevices[8] = {};
    int inputDeviceKinds[8] = {};
    transition_params layerTransitions[Layers] = {};
    mxAudioOut* ciAudioOut = nullptr;
    mxTexObjLink** textureLinks;
    int nextTextureLink = 0;
    int groupOpen = 0;
    int groupCount = 0;
    mxAVPlayer* prerolledPlayer = nullptr;
    struct WaitingWork {
        std::function<void()> work, drop;
    };
    std::recursive_mutex waitingLock;
    std::vector<WaitingWork> waitingWork;
    std::atomic<bool> workWaits{false};
    // Crawls that reached their loop during the frame being drawn: their
    // notifications go out once the frame is done and the renderer's locks
    // are released, as the observer may call the facade again.
    std::mutex loopsLock;
    std::vector<void*> loopedCrawls;
    void deliverTickerLoops();
};
