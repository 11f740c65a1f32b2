#pragma once

#include "mxAPIExport.h"
#include "mxGLContext.h"
#include "mxRecords.h"
#include "mxRenderDelegate.h"

class mxTexObjRenderer;
class mxTexObjLink;
class mxTexObj;
class mxTexObjGroup;
class mxCriticalSection;
class mxAudioOut;
class mxAVPlayer;
class mxBaseOutput;
class mxTexObjMS;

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
               _edgeBlendProps* blendProps, int cornerPinningEnable, int* cornerPinning);
    int Update(int numHeads, int width, int height, float* screenColor, int scaleToFit, int placement,
               _multiHeadProps* headProps, _edgeBlendProps* blendProps, int cornerPinningEnable, int* cornerPinning);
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
    void DrawCloseButton(float x, float y, float width, float height);
    void RenderPreview(int index, int width, int height);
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
    _fxEffect* LoadFX();
    _fxEffect* GetFX(const char* uuid);

    // Read by the application.
    int numLayers = 0;
    int width = 0;
    int height = 0;
    mxAudioOut* audioOut = nullptr;
    _fxEffect* effectTable = nullptr;
    int effectCount = 0;

    mxTexObjRenderer* MainRenderer() const { return renderer; }
    mxTexObjRenderer* CueInspectorRenderer() const { return ciRenderer; }

private:
    bool isReady() const;
    mxTexObjLink* createSlideTexture(const char* caller, void* elementId, int layer, void* pixels, int x, int y,
                                     int width, int height, float rotation, transition_params* in,
                                     transition_params* out, int scaleMode, int positionMode, int flipMode,
                                     float opacity, const int* sub);
    mxTexObjMS* findCrawl(void* elementId, int layer);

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
};
