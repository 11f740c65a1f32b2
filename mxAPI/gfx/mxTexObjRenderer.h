#pragma once

#include "mxRecords.h"
#include "mxGLContext.h"

struct _fxEffect;
class mxBaseOutput;

// The compositor. This holds its configuration and output set-up as the
// facade hands them in; layers, rendering and outputs build on it.
class mxTexObjRenderer {
public:
    static constexpr int MaxOutputs = 6;

    struct OutputRecord {
        mxBaseOutput* device = nullptr;
        int modeIndex = 0;
        int x = 0, y = 0;
        int width = 0, height = 0;
        int modeWidth = 0, modeHeight = 0;
        float rate = 0;
        int keyEnabled = 0;
        float keyLevel = 0;
        int audioEnabled = 0;
        int interlaced = 0;
        int yuv = 0;
    };

    explicit mxTexObjRenderer(const char* name = "Main");
    virtual ~mxTexObjRenderer();
    mxTexObjRenderer(const mxTexObjRenderer&) = delete;
    mxTexObjRenderer& operator=(const mxTexObjRenderer&) = delete;

    virtual int Render(int output, int scale);
    virtual void DrawPreview(int index, int width, int height);
    virtual void DrawCI(int width, int height);
    virtual void DrawButton(float x, float y, float width, float height);

    int Create(int layers, mxGLContextObj context, const char* installPath, int numHeads, int width, int height,
               const float* screenColor, int scaleToFit, int placement, const _multiHeadProps* headProps,
               const _edgeBlendProps* blendProps, int cornerPinningEnable, const int* cornerPinning);
    int Update(int numHeads, int width, int height, const float* screenColor, int scaleToFit, int placement,
               const _multiHeadProps* headProps, const _edgeBlendProps* blendProps, int cornerPinningEnable,
               const int* cornerPinning);
    int UpdateMultiScreen(int numHeads, const _multiHeadProps* headProps, int apply);
    void SetSize(int width, int height);
    int GetWidth() const { return surfaceWidth; }
    int GetHeight() const { return surfaceHeight; }
    void SetScreenColor(const float* rgba);
    void SetSlideColor(const float* rgba);
    void Stop();
    void Restart();
    void Cleanup();

    int GetNumOutputs() const { return numOutputs; }
    mxBaseOutput* GetOutput(int index);
    void SetOutputsBegin(int count);
    void SetOutput(int index, mxBaseOutput* device, int modeIndex, int x, int y, float keyLevel, int width,
                   int height, int keyEnabled, int audioEnabled);
    void SetOutputKeyBlendValue(int index, int value);
    void SetOutputsEnd();
    void SetNewOutput(int index, mxBaseOutput* device);
    const OutputRecord& OutputAt(int index) const { return outputs[index]; }

    void RemovePreview(int index);
    void CreateTS(int width, int height, void** buffers);
    int LockTS();
    void UpdateTS(int);
    void ShowHideTS(int);
    void RenderTS(int width, int height);
    void StartERStream();
    void StopERStream();
    int GetERFrame(void** data, int* length, int waitMs);

    char name[64];
    int ready = 0;
    int externalOutputEnabled = 0;
    int previewEnabled = 1;
    int showStats = 0;
    int numOutputs = 0;
    int numLayers = 0;
    int numHeads = 1;
    float frameRate = 60.0f;

    _fxEffect* effects = nullptr;
    int numEffects = 0;

    const float* ScreenColor() const { return screenColor; }
    const float* SlideColor() const { return slideColor; }
    const _edgeBlendProps& EdgeBlend() const { return edgeBlend; }
    const _multiHeadProps& MultiHead() const { return multiHead; }
    const int* Corners() const { return corners; }
    int CornerPinningEnabled() const { return cornerPinningEnable; }
    const char* InstallPath() const { return installPath; }
    mxGLContextObj AppContext() const { return appContext; }

private:
    void applySize(int width, int height);

    mxGLContextObj appContext = nullptr;
    char installPath[1024] = {};
    int requestedWidth = 0, requestedHeight = 0;
    int surfaceWidth = 0, surfaceHeight = 0;
    float screenColor[4] = {0, 0, 0, 1};
    float slideColor[4] = {0, 0, 0, 0};
    int scaleToFit = 0;
    int placement = 0;
    _multiHeadProps multiHead{};
    _edgeBlendProps edgeBlend{};
    int cornerPinningEnable = 0;
    int corners[24] = {};
    OutputRecord outputs[MaxOutputs];
    mxBaseOutput* pendingOutput[MaxOutputs] = {};
};
