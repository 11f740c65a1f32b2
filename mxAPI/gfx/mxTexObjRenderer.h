#pragma once

#include "mxGLContext.h"
#include "mxGeometry.h"
#include "mxRecords.h"
#include "mxTexObj.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct _fxEffect;
class mxBaseOutput;
class mxCriticalSection;
class mxDisplayGL;
class mxEvent;
class mxThread;
class mxTimer;
class mxAudioOut;
class mxTexObjLink;
class mxFont;
class mxAudioMeter;
class mxEBuffer;
class mxMediaEncoder;
class mxDTexObj;
class IDeckLinkOutput;
class IDeckLinkVideoFrame;
class SDIVideoFrame;
class mxSDIVideoDelegate;
class mxSDIAudioDelegate;

// One slot of an output's queue: the frame's texture and, for DeckLink and
// NDI outputs, its read-back memory and the fence its conversion set.
struct _outputFrame {
    unsigned texture;
    void* fence;
    int width, height;
    void* pixels;
    int byteSize;
    int bytesPerPixel;
    int index;
    SDIVideoFrame* deckLinkFrame;
    _outputFrame* next;
};

// Corners given as top-left, top-right, bottom-left, bottom-right per head,
// reordered to go round each quad (the order the corner-pin mesh takes).
void mxCyclicCorners(const int* corners, int heads, int* out);

// Base of the compositor: the four drawing operations the facade calls per frame.
class mxBasicRenderer {
public:
    virtual int Render(int output, int scale);
    virtual void DrawPreview(int index, int width, int height);
    virtual void DrawCI(int width, int height);
    virtual void DrawButton(float x, float y, float width, float height);
    // 1 draws output frames upside down (negated frame height).
    int kind = 0;

protected:
    ~mxBasicRenderer() = default;
};

// The compositor: five layers of texture objects rendered into output
// frames, on demand from the display link or on its own render thread.
class mxTexObjRenderer final : public mxBasicRenderer {
public:
    static constexpr int MaxOutputs = 6;
    static constexpr int MaxLayers = 5;
    static constexpr int GarbageSlots = 64;
    static constexpr int DeleteSlots = 1024;

    // Per output: the device, its mode and how the surface is converted.
    struct OutputRecord {
        int modeWidth = 0, modeHeight = 0;
        int interlaced = 0;
        int sdInterlace = 0;
        float rate = 0;
        int yuv = 0;
        int modeIndex = 0;
        int64_t frameDuration = 0, timeScale = 0;
        mxBaseOutput* device = nullptr;
        int geometryDirty = 1;
        unsigned vbo = unsigned(-1), vao = unsigned(-1);
        int program = -1;
        unsigned scaledTextures[2] = {0, 0};
        unsigned scaleVao = unsigned(-1), scaleVbo = unsigned(-1);
        unsigned cornerVao = unsigned(-1), cornerVbo = unsigned(-1);
        int keyEnabled = 0;
        float keyLevel = 0;
        int scaled = 0;
        int audioEnabled = 0;
    };

    // Per-output presentation and sender state.
    struct OutputState {
        mxEBuffer* queue = nullptr;
        int slotCount = 0;
        unsigned framebuffer = 0;
        _outputFrame frames[8] = {};
        int lastTexture = -1;
        // Read-back memory of a converted output: five frames in one block.
        void* readbackBlock = nullptr;
        unsigned char* frameAddresses[5] = {};
        int frameSizes[5] = {};
        // DeckLink playout.
        IDeckLinkOutput* deckLink = nullptr;
        mxSDIVideoDelegate* videoDelegate = nullptr;
        mxSDIAudioDelegate* audioDelegate = nullptr;
        SDIVideoFrame* sdiFrames[5] = {};
        int scheduledFrames = 0;
        _outputFrame* lastFrame = nullptr;
        SDIVideoFrame* lastDeckLinkFrame = nullptr;
        mxGLContextObj callbackContext = nullptr;
        int deckLinkChannels = 0;
        int silentChannels = 0;
        // The display output's presentation quad and clear quad.
        unsigned clearVao = unsigned(-1), clearVbo = unsigned(-1);
        int clearProgram = -1;
        float stripOffsets[4] = {};
        float stripWidth = 0;
        int builtForBlend = 0;
        int builtVertexCount = 6;
        unsigned sizedLater = 0; // frames made 1 x 1, sized when first used
    };

    explicit mxTexObjRenderer(const char* name = "Main");
    ~mxTexObjRenderer();
    mxTexObjRenderer(const mxTexObjRenderer&) = delete;
    mxTexObjRenderer& operator=(const mxTexObjRenderer&) = delete;

    int Render(int output, int scale) override;
    void DrawPreview(int index, int width, int height) override;
    void DrawCI(int width, int height) override;
    void DrawButton(float x, float y, float width, float height) override;

    // Creation and configuration.
    int Create(int layers, mxGLContextObj context, const char* installPath, int numHeads, int width, int height,
               const float* screenColor, int scaleToFit, int placement, const _multiHeadProps* headProps,
               const _edgeBlendProps* blendProps, int cornerPinningEnable, const mxCornerPinning* cornerPinning);
    int Update(int numHeads, int width, int height, const float* screenColor, int scaleToFit, int placement,
               const _multiHeadProps* headProps, const _edgeBlendProps* blendProps, int cornerPinningEnable,
               const mxCornerPinning* cornerPinning);
    int UpdateMultiScreen(int numHeads, const _multiHeadProps* headProps, int markDirty);
    void SetSize(int width, int height);
    int GetWidth() const { return numHeads > 0 ? width / numHeads : width; }
    int GetHeight() const { return height; }
    int SurfaceWidth() const { return width; }
    int RequestedWidth() const { return requestedWidth; }
    void SetScreenColor(const float* rgba);
    void SetSlideColor(const float* rgba);
    void SetAudioDelay(double milliseconds);
    void SetMasterVolume(float volume);
    void Stop();
    void Restart();
    void Cleanup();
    double GetRenderTime() const { return renderTime; }
    double GetTime();
    static void ToYUV(const float* rgb, float* yuv);

    // Outputs (the configuration the facade hands in).
    int GetNumOutputs() const { return numOutputs; }
    mxBaseOutput* GetOutput(int index);
    void SetOutputsBegin(int count);
    void SetOutput(int index, mxBaseOutput* device, int modeIndex, int x, int y, float keyLevel, int width,
                   int height, int keyEnabled, int audioEnabled);
    void SetOutputKeyBlendValue(int index, int value);
    void SetOutputsEnd();
    void SetNewOutput(int index, mxBaseOutput* device);
    const OutputRecord& OutputAt(int index) const { return outputs[index]; }
    OutputState& StateAt(int index) { return outputStates[index]; }
    void SetInterlaced(int index, int modeIndex);

    // Output queues and frame conversion (on the rendering thread).
    void UpdateViewports();
    void ChangeOutput();
    void MORenderDVI(int index, _outputFrame* frame);
    void MORenderSDI(int index, _outputFrame* frame);

    // DeckLink and NDI senders.
    void SetSDIOutput(int index, int modeIndex);
    void SetNDIOutput(int index, int modeIndex);
    void StartSDI(int index);
    void StopSDI(int index);
    int VideoFrameCompleted(IDeckLinkVideoFrame* frame, unsigned result, int index);
    void RenderAudioSamples(bool preroll, int index);
    static void ClearFrame(unsigned* memory, int width, int height, int yuv);
    void NDIVideoFrameSent();
    void NDIVideoOutputProcess();
    void NDIAudioOutputProcess();
    void CheckGPU();

    // Recording and the external frame stream (mxTexObjRendererRecord.cpp).
    int EnableRecording(int codecType, float rate, int interlaced, int channels, int width, int height,
                        const char* path);
    int StartRecording();
    int StopRecording();
    void CreateRecordOutput();
    void ReleaseRecorder();
    void StartRecordOutput();
    // Records the frames due by now from the rendered texture.
    void RenderRecord(unsigned source);
    // One recorded frame standing for `periods` frame periods, a free slot
    // waited for up to waitMs; 1 when none was free.
    int RenderAndEncodeFrameOSX(unsigned source, int waitMs = 4, int periods = 1);
    // How many frames are due `elapsed` seconds into the take.
    int RecordFramesDue(double elapsed);
    void RenderExternal();
    void CreateExternalOutput();
    void ExtCompressProcess();
    int IsRecording() const { return recording.load(); }
    int RecordedFrames() const;
    mxMediaEncoder* Encoder() const { return encoder; }
    // Whether the recorder still holds an encoder or its frame records: from
    // StopRecording until the encoder has written the file and the next
    // frame drawn has let go of them.
    bool RecorderHeld() const;
    // Why the last EnableRecording failed: the system's error number (0 when
    // it was not the file's, or nothing failed) and the message; "" after a
    // recorder was made.
    int RecordError(std::string* text) const;

    // Previews, telestrator buffers and the external stream.
    void RemovePreview(int index);
    int CreateTS(int width, int height, void** buffers);
    int LockTS();
    void UpdateTS(int index);
    void ShowHideTS(int show);
    void ClearTS();
    void DrawTS();
    int CreateTSInternal();
    void RenderTS(int width, int height);
    void StartERStream();
    void StopERStream();
    int GetERFrame(void** data, int* length, int waitMs);

    // Effects.
    void LoadAllFX();
    int LoadFX(const char* fileName, _fxEffect* out);
    int GetNumFX() const { return numEffects; }
    int GetFX(_fxEffect* out, int max);

    // Layers and objects.
    int AddObject(int layer, mxTexObj* object, int type, int allowAB);
    // The object waits for the renderer's initialisation: the next
    // AddObject before it replaces (and deletes) it.
    bool IsDeferredObject(const mxTexObj* object) const { return needInit.load() && object && deferredObject == object; }
    int InsertObject(int layer, mxTexObj* object, int type, int position, int allowAB);
    int FakeAddObject(int layer, mxTexObj* object, int type);
    int RemoveObject(int layer, mxTexObj* object);
    int AllowABTransition(mxTexObj* oldObject, mxTexObj* newObject);
    void SetViewsForObject(int layer, mxTexObj* object);
    void UpdateObjectViews();
    void AddToGarbageQ(mxTexObj* object);
    void AddToGarbage(mxTexObj* object);
    void CleanupLayer(int layer);
    // What every frame collects (objects that have left, their textures),
    // for a time without frames. A context of the objects' share group must
    // be current.
    void Collect();
    void EvictLayer(int layer);
    void ClearLayer(int layer);
    void ClearLayer(int layer, const transition_params* params);
    void MarkLayerForClear(int layer, const transition_params* params);
    void ClearLayerMarked(int layer);
    void RemoveSlide(void* slideIdentity, int layer);
    mxTexObj* FindObject(void* identity, int layer);
    void AddMediaFileObject(mxTexObj* object);
    void RemoveMediaFileObject();
    void* LockBuffer(mxTexObjLink* link, int* width, int* height);
    void SetOffset(mxTexObjLink* link, float x, float y);
    void UnlockBuffer(mxTexObjLink* link);
    int LayerCount(int layer) const { return layer >= 0 && layer < MaxLayers ? layerCounts[layer] : 0; }
    mxTexObj* LayerObject(int layer, int i) const
    {
        return layer >= 0 && layer < MaxLayers && i >= 0 && i < layerCounts[layer] ? layers[layer][i] : nullptr;
    }
    int GarbageCount() const { return garbageCount; }
    int DeleteCount() const { return deleteCount; }
    const mxTransitionProgram& TransitionEntry(int type) const { return transitionPrograms[mxTransitionIndex(type)]; }
    static const mxTransitionProgram* BuiltInTransitions(int* count);

    // Rendering (on the rendering thread).
    int RenderInit();
    int ChangeState();
    void Resize();
    void RenderDemandMode(double time);
    void RenderMultiOutputMode(double time);
    void RenderProcess();
    void FlattenLayer(int layer, double time);
    void RenderLayer(unsigned framebuffer, int layer, double time);
    void CalcFPS();
    void ClearScreen(int output);
    void CreateClearScreen(int output);
    void CreateInternalBuffer();
    void ReleaseInternalBuffer();
    void InitOutputQueue();
    void ReleaseOutputQueue();
    void BuildRenderObjects(unsigned* vao, unsigned* vbo, int width, int height);
    // Edge-blend layout for an output width: canvas, texels per projector,
    // overlap per seam and strip width in clip units (no GL).
    void EdgeBlendLayout(int outputWidth, float* canvas, int* perProjector, float* seam, float* stripWidth) const;
    int LoadProgram(int type, const char* name);
    // The cut's programs; the other transitions' are made when first used.
    int LoadPrograms();
    // An added object's programs: the cut and the table's for type, or that
    // entry to make once it draws.
    void setObjectPrograms(mxTexObj* o, int type);
    int LoadShader(const char* name);
    int GetProgram();
    static int CompareStruct(const int*, const int*, int count) { return count >= 4 ? 1 : 0; }
    void ChangeRenderMode() {}

    char name[256];
    char installPath[2048] = {};
    char glVendor[128] = {};
    mxDisplayGL* display = nullptr;
    double audioDelay = 0;
    double outputAudioDelay = 0;
    int numLayers = 0;
    int width = 0, height = 0;
    int requestedWidth = 0;
    int layerCounts[MaxLayers] = {};
    mxTexObj** layers[MaxLayers] = {};
    mxTexObj* deleteList[DeleteSlots] = {};
    int deleteCount = 0;
    mxTexObj* garbageQueue[GarbageSlots] = {};
    int garbageCount = 0;
    // What a full garbage queue could not take (under garbageLock): released
    // and handed to the delete list by the next clean-up.
    std::vector<mxTexObj*> garbageOverflow;
    mxGLContextObj mainContext = nullptr;
    mxGLContextObj sharedContext = nullptr;
    mxGLContextObj renderContext = nullptr;
    // Lock order: deleteLock, then an object's buffer lock, then objectLock,
    // then garbageLock. A caller that holds a buffer (LockBuffer, which keeps
    // deleteLock until UnlockBuffer) may set the object's offset (objectLock);
    // the frame's clean-up therefore never takes deleteLock while it holds
    // objectLock or garbageLock: it hands what it released to the delete list
    // after letting go of both.
    mxCriticalSection* objectLock;
    mxCriticalSection* frameLock;
    mxCriticalSection* deleteLock;
    mxCriticalSection* garbageLock;
    mxCriticalSection* outputLock;
    mxCriticalSection* previewLock;
    mxCriticalSection* renderLock = nullptr;
    mxTimer* timer;
    mxThread* helperThread = nullptr;
    mxThread* renderThread = nullptr;
    mxThread* extCompressThread = nullptr;
    mxMediaEncoder* encoder = nullptr;
    mxThread* ndiVideoThread = nullptr;
    mxThread* ndiAudioThread = nullptr;
    std::atomic<int> running{1};
    std::atomic<int> ndiRunning{1};
    int ndiOutputIndex = 0;
    mxGLContextObj ndiContext = nullptr;
    // Interleaved 32-bit audio of one DeckLink audio callback.
    int32_t* scratchAudio = nullptr;
    int scratchAudioBytes = 0;
    mxTransitionProgram transitionPrograms[mxTransitionTableSize];
    // Set on the caller's thread under colourLock; the rendering thread reads
    // them through CurrentColours().
    float screenColor[4] = {0, 0, 0, 1}, screenColorYUV[4] = {};
    float slideColor[4] = {0, 0, 0, 0}, slideColorYUV[4] = {};
    mutable std::mutex colourLock;
    struct Colours {
        float screen[4], screenYUV[4], slide[4], slideYUV[4];
    };
    Colours CurrentColours() const;
    std::atomic<int> resizePending{0};
    int newWidth = 0, newHeight = 0;
    int externalOutputEnabled = 0;
    std::atomic<int> needInit{0};
    mxTexObj* deferredObject = nullptr;
    int deferredLayer = 0, deferredType = 0, deferredAB = 0;
    int frameMs = 16;
    double frameRate = 59.94, frameDuration = 1 / 59.94;
    std::atomic<int> stateChanged{0};
    std::atomic<int> doubleRate{0};
    std::atomic<int> sdiStartCountdown{0};
    std::atomic<int> outputChangePending{0};
    int newOutputIndex = 0;
    mxBaseOutput* newOutput = nullptr;
    int renderOnThread = 0;
    // Called on the render thread after each of its frames, with none of the
    // renderer's locks held.
    std::function<void()> frameDone;
    int cornerPinEnabled = 0;
    mxCornerPinning corners = {};
    std::atomic<int> queueInitPending{1};
    float fps = 0;
    double currentTime = 0, startTime = 0;
    std::atomic<int> frameCount{0}; // counted by the rendering thread
    int viewports[MaxOutputs][4] = {};
    mxAudioOut* audioOut = nullptr;
    mxEvent* readyEvent;
    std::atomic<int> viewsDirty{0};
    int numOutputs = 0;
    int previewEnabled = 1;
    // Whether a preview view draws the preview (DrawPreview); without one
    // (and without the external stream) the frame is not downsampled. Set by
    // the caller; shown by default.
    std::atomic<int> previewShown{1};
    int numHeads = 1;
    _multiHeadProps multiHead{};
    _edgeBlendProps edgeBlend{};
    int showStats = 0;
    mxFont* bigFont = nullptr;
    mxFont* smallFont = nullptr;
    int fontsDue = 0; // fetched after the first frame
    std::atomic<int> renderMode{0};
    std::atomic<int> ready{0};
    std::atomic<int> created{0};
    int numEffects = 0;
    _fxEffect* effects = nullptr;
    // Written by the thread that renders, read by the callers that trigger.
    std::atomic<double> renderTime{0};
    int scaleToFit = 0;
    int placement = 0;
    // The effect table belongs to another compositor (the cue inspector
    // shares the main one's).
    int effectsShared = 0;

    // Cue-inspector view: the scale mode and placement the facade sets, and
    // the quad built for the cached values.
    int ciScaleMode = 0, ciPlacement = 0;
    int ciCachedScaleMode = -1, ciCachedPlacement = -1, ciCachedWidth = 0, ciCachedHeight = 0;
    int ciCachedChannels = -1;
    unsigned ciVao = unsigned(-1), ciVbo = unsigned(-1);
    int ciVertexCount = 6;
    void BuildVertsForCI(int width, int height);

    // Preview ring: four reduced copies of the output frames, written in turn.
    struct PreviewView {
        int program = 0;
        unsigned vao = unsigned(-1), vbo = unsigned(-1);
        // The quad over the whole frame, for a view drawn while the ring rests.
        unsigned frameVao = unsigned(-1), frameVbo = unsigned(-1);
    };
    unsigned previewTextures[4] = {};
    unsigned previewFramebuffer = 0;
    int previewIndex = 0;
    // The ring no longer follows the frames (no preview was shown).
    int previewStale = 0;
    // The ring is drawn while someone reads it: a preview view or the
    // telestrator drew from it (previewAsks counts their reads) within the
    // last PreviewQuietFrames frames, or the external stream runs. A view
    // that reads it after a quiet spell draws previewSource, the frame the
    // ring would have been drawn from.
    static constexpr int PreviewQuietFrames = 8;
    std::atomic<int> previewAsks{0};
    int previewAsksSeen = 0;
    int previewAskedFrame = -PreviewQuietFrames - 1;
    int previewWasShown = 1;
    unsigned previewSource = 0;
    // Filtered, clamped sampling of the frame, whatever its texture's own
    // parameters (a caller's texture the frame was composed into).
    unsigned previewSampler = 0;
    long previewSkips = 0; // frames whose preview pass was left out
    // The texture each slot of the ring shows: an unchanged frame passes the
    // newest slot's picture on by name, without reducing the frame again.
    int previewRing[4] = {0, 1, 2, 3};
    int previewHeld = 0; // the newest slot holds the last composite's picture
    long previewReductions = 0; // frames reduced into the ring
    unsigned previewTexture(int slot) const { return previewTextures[previewRing[slot & 3]]; }
    // Counts the ring's drawings and its rests: a preview view drawn again
    // with the same count shows the same picture (meters aside).
    std::atomic<long> previewSerial{0};
    int previewWidth = 0, previewHeight = 0;
    unsigned previewQuadVao = unsigned(-1), previewQuadVbo = unsigned(-1);
    PreviewView previewViews[4];
    // Non-zero draws level meters beside preview 0.
    int audioMeterStyle = 0;
    // Meter 0 for all channels, meters 1 and 2 for eight channels each
    // (more than eight: 1 upper half channels 0 to 7, 2 lower half from 8).
    mxAudioMeter* previewMeters[3] = {};
    mxAudioMeter* ciMeters[3] = {};
    // Meters of `channels` channels at x, y (from the bottom), width x height
    // of a viewport W x H.
    static void DrawMeters(mxAudioMeter** meters, int channels, const double* levels, int x, int y, int width,
                           int height, int W, int H);
    // The meter width beside a picture p pixels wide.
    static int MeterWidth(float pictureWidth, int channels);
    void CreatePreviewBuffer();
    void ReleasePreviewBuffer();
    // Writes the next preview from the frame texture just rendered.
    // sameFrame: the frame is the last composite again (the ring is not
    // drawn again once it holds it everywhere).
    void RenderPreview(unsigned sourceTexture, bool sameFrame = false);
    void downsampleInto(int slot, unsigned sourceTexture);
    // The external frame stream is being read (it takes its frames from the preview).
    bool externalStreaming() const;
    // The close button: a white disc with a grey cross, in basicPC.
    unsigned buttonVao = unsigned(-1), buttonVbo = unsigned(-1);
    int buttonProgram = 0;
    static constexpr int ButtonVertices = 108;
    void CreateButton();
    // The button's vertices, 7 floats each: position x, y, z and colour.
    static void FillButton(float* out);

    // The preview size for a surface: half of it from 960 wide, else 480 wide.
    static void PreviewSize(int surfaceWidth, int surfaceHeight, int* width, int* height);

    // Render-loop state.
    unsigned internalFramebuffer = 0;
    unsigned internalTextures[2] = {0, 0};
    int internalIndex = 0;
    int fieldParity = 0;
    float objectAlpha = 1.0f;
    int skipPreview = 0;
    // 0: Render composites and hands back the frame's texture without drawing
    // it into the caller's framebuffer (a caller that shows the texture itself).
    int presentToCaller = 1;
    // The texture of the caller's framebuffer that the frame is composed into
    // instead of an output frame (no copy into the caller's framebuffer), or 0.
    unsigned composeTarget = 0;
    int allowComposeIntoCaller = 1; // 0: always through an output frame and the copy
    long composedIntoCaller = 0; // frames composed that way
    // The caller's colour texture when the frame can be composed into it:
    // one plain display output whose picture fills a framebuffer of the
    // frame's size, nothing else reading the composed frame.
    unsigned callerTarget(int output, int scale, int framebuffer) const;
    // Presents the frame by a blit where that is the same as the copy.
    bool blitPresent(int output, int scale, const _outputFrame& frame);
    int allowBlitPresent = 1; // 0: always the textured copy
    long blitPresents = 0;
    // A frame on demand whose scene did not change since the last composite
    // into the same texture is that composite again: no object is drawn.
    // Counted on the render thread, read by any.
    std::atomic<long> composites{0};       // frames composed
    std::atomic<long> reusedComposites{0}; // frames served from the last composite
    int allowCompositeReuse = 1;           // 0: every frame is composed
    // 1: the caller asked for the reuse: the texture composed into (its
    // framebuffer's or the engine's own) keeps the composite until the next
    // frame, or the caller says otherwise with MarkFrameChanged.
    int reuseUnchangedFrames = 0;
    // Anything outside the objects that makes the frame texture's content
    // or the scene's look differ from the last composite (a caller that drew
    // over the frame or made its texture again, a restart, an output change).
    void MarkFrameChanged() { frameEpoch.fetch_add(1); }
    // Placements of a reused frame into the caller's framebuffer left out:
    // the same frame is there already (render thread).
    std::atomic<long> reusedPlacements{0};
    int lastRenderedTexture = -1;
    // Size of the frame the last Render handed back (the size the render
    // thread drew it at, which trails a resize by a frame or two).
    int renderedWidth = 0, renderedHeight = 0;
    int demandCounter = 0;
    int demandFrameIndex = 0;
    // 1: each frame rendered on demand goes to the other of the two output
    // frames, so the caller can show one while the next is composed.
    int alternateDemandFrames = 0;
    int pixCopyProgram = 0;
    int pQuadProgram = 0;
    int downsampleProgram = 0;
    int halfDownsampleProgram = 0; // one tap a pixel for a preview of exactly half the size
    int edgeBlendProgram = 0;
    int edgeBlendUniforms[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int objectProgram = 0;
    unsigned frameFramebuffer = 0;
    unsigned rootVao = 0;
    unsigned copyVao = unsigned(-1), copyVbo = unsigned(-1);
    OutputState outputStates[MaxOutputs];
    // The surface quad the outputs convert from.
    unsigned surfaceVao = unsigned(-1), surfaceVbo = unsigned(-1);
    // Conversion programs and their "keyBlend" locations.
    int rgb2yuv709 = 0, rgb2yuv601 = 0, rgb2yuvInterlace = 0, rgb2yuvInterlaceNTSC = 0;
    int rgbInterlace = 0, rgbOut = 0, rgbInterlaceNTSC = 0, yuv2rgb709 = 0;
    int rgbInterlaceKeyBlend = -1, rgbOutKeyBlend = -1, rgbInterlaceNTSCKeyBlend = -1;
    int conversionProgramsLoaded = 0; // by the first converted frame since the render initialisation
    // The TS overlay: a triple-buffered picture drawn after the props layer.
    mxDTexObj* tsObject = nullptr;
    std::atomic<int> tsCreatePending{0};
    std::atomic<int> tsClearPending{0};
    unsigned tsVao = unsigned(-1), tsVbo = unsigned(-1);
    int tsProgram = 0;

    const float* ScreenColor() const { return screenColor; }
    const float* SlideColor() const { return slideColor; }
    const _edgeBlendProps& EdgeBlend() const { return edgeBlend; }
    const _multiHeadProps& MultiHead() const { return multiHead; }
    const int* Corners() const { return corners; }
    int CornerPinningEnabled() const { return cornerPinEnabled; }
    const char* InstallPath() const { return installPath; }
    mxGLContextObj AppContext() const { return sharedContext; }

private:
    // The last composite on demand, for its reuse (render thread, the
    // objects compared under objectLock).
    struct LastComposite {
        unsigned texture = 0;
        int width = 0, height = 0;
        unsigned epoch = 0;
        float screen[4] = {}, slide[4] = {};
        std::vector<const mxTexObj*> objects; // every layer's, in order, a null after each layer
    };
    LastComposite lastComposite;
    // The last frame served was the last composite again.
    bool lastFrameReused = false;
    // The last placement of a frame into a caller's framebuffer.
    struct LastPlacement {
        unsigned into = 0, frame = 0;
        unsigned epoch = 0;
        int scale = 0, output = -1;
        int viewport[4] = {};
    };
    LastPlacement lastPlacement;
    // The texture attached as colour 0 of the bound draw framebuffer, or 0.
    static unsigned drawTexture();
    std::atomic<unsigned> frameEpoch{0};
    // Slots of the preview ring that hold the last composite.
    int previewRingCurrent = 0;
    void sceneObjects(std::vector<const mxTexObj*>* out) const;
    bool compositeStillValid(unsigned texture, int width, int height);
    void noteComposite(unsigned texture, int width, int height, unsigned epoch);
    void loadConversionPrograms();
    // Gives frame j of s its size (and clears it) if it was made without.
    void sizeSlot(OutputState& s, int j);
    // Fetches the fonts, from the second frame on.
    void loadDueFonts();
    _outputFrame* serveOutput(int index, int waitMs, bool converted);
    bool isConvertedOutput(int index) const;
    std::atomic<int> recording{0};
    struct RecordState;
    RecordState* rec = nullptr;
    void releaseRecording();
    // The frame stream's framebuffers, in the context that made them while
    // it is current (framebuffers are that context's own).
    void releaseExternalFramebuffers();
    void openOutputs();
    std::atomic<int> recordCreatePending{0};
    std::atomic<int> recordStartPending{0};
    std::atomic<int> recordReleasePending{0};
    // Guards the encoder pointer between the caller's thread and the
    // render thread.
    mutable std::mutex encoderLock;
    int recordErrorNumber = 0; // under encoderLock
    std::string recordErrorText; // under encoderLock
    // On the render thread: once the stopped encoder has finished its file,
    // the encoder and the recorder's frame records and GL objects go.
    void releaseFinishedRecorder();
    void clearFrame(int w, int h, double t);
    // What the frame being composed already holds (see mxFrameCoverage).
    mxFrameCoverage frameCoverage;
    int coverageWidth = 0, coverageHeight = 0;
    void applyHeadMasks(int layer, mxTexObj* object);
    int takeOver(int layer, mxTexObj* object, int allowAB, bool insertRule);
    void insertAt(int layer, mxTexObj* object, int position);
    void buildOutputGeometry(int output, const _outputFrame& frame);
    void presentFrame(int output, int scale, const _outputFrame& frame);
    void drawSurfaceInto(unsigned framebuffer, unsigned target, int w, int h, unsigned vao, int program,
                         int vertexCount, const int* viewport);
    static void* helperEntry(void* self);
    static void* renderEntry(void* self);

    OutputRecord outputs[MaxOutputs];
    void releaseOutputResources(int index);
    void openConvertedOutput(int index, int modeIndex, int yuv, int bytesPerPixel);
    void allocateReadback(int index, int bytes);
    static void* ndiVideoEntry(void* self);
    static void* ndiAudioEntry(void* self);
    mxTexObj* mediaFileObject = nullptr;
    // Frames being drawn now (0 or 1): a snapshot of the media-file object
    // waits while frames are drawn, however slowly.
    std::atomic<int> framesDrawing{0};
    double fpsLast = -1;
    float fpsHistory[120] = {};
    float fpsSum = 0;
    int fpsIndex = 0;
};
