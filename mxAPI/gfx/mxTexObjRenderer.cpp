#include "mxTexObjRenderer.h"

#include "mxBaseOutput.h"

#include <cstring>

mxTexObjRenderer::mxTexObjRenderer(const char* rendererName)
{
    std::memset(name, 0, sizeof(name));
    std::strncpy(name, rendererName ? rendererName : "Main", sizeof(name) - 1);
}

mxTexObjRenderer::~mxTexObjRenderer() = default;

void mxTexObjRenderer::applySize(int width, int height)
{
    requestedWidth = width;
    requestedHeight = height;
    surfaceWidth = width;
    surfaceHeight = height;
    if (edgeBlend.enableEdgeBlending && edgeBlend.edgeBlendAspectRatioY > 0)
        surfaceWidth = int(float(height) * edgeBlend.edgeBlendAspectRatioX / edgeBlend.edgeBlendAspectRatioY);
}

int mxTexObjRenderer::Create(int layers, mxGLContextObj context, const char* path, int heads, int width, int height,
                             const float* color, int scale, int place, const _multiHeadProps* headProps,
                             const _edgeBlendProps* blendProps, int cpEnable, const int* cornerPinning)
{
    numLayers = layers;
    appContext = context;
    std::strncpy(installPath, path ? path : ".", sizeof(installPath) - 1);
    numHeads = heads;
    if (color)
        std::memcpy(screenColor, color, sizeof(screenColor));
    scaleToFit = scale;
    placement = place;
    if (headProps)
        multiHead = *headProps;
    if (blendProps)
        edgeBlend = *blendProps;
    cornerPinningEnable = cpEnable;
    if (cornerPinning)
        std::memcpy(corners, cornerPinning, sizeof(corners));
    applySize(width, height);
    ready = 1;
    return 0;
}

int mxTexObjRenderer::Update(int heads, int width, int height, const float* color, int scale, int place,
                             const _multiHeadProps* headProps, const _edgeBlendProps* blendProps, int cpEnable,
                             const int* cornerPinning)
{
    numHeads = heads;
    if (color)
        std::memcpy(screenColor, color, sizeof(screenColor));
    scaleToFit = scale;
    placement = place;
    if (headProps)
        multiHead = *headProps;
    if (blendProps)
        edgeBlend = *blendProps;
    cornerPinningEnable = cpEnable;
    if (cornerPinning)
        std::memcpy(corners, cornerPinning, sizeof(corners));
    applySize(width, height);
    return 0;
}

int mxTexObjRenderer::UpdateMultiScreen(int heads, const _multiHeadProps* headProps, int)
{
    if (heads != numHeads)
        return -12;
    if (headProps)
        multiHead = *headProps;
    return 0;
}

void mxTexObjRenderer::SetSize(int width, int height)
{
    applySize(width, height);
}

void mxTexObjRenderer::SetScreenColor(const float* rgba)
{
    if (rgba)
        std::memcpy(screenColor, rgba, sizeof(screenColor));
}

void mxTexObjRenderer::SetSlideColor(const float* rgba)
{
    if (rgba)
        std::memcpy(slideColor, rgba, sizeof(slideColor));
}

void mxTexObjRenderer::Stop() {}

void mxTexObjRenderer::Restart()
{
    for (int i = 0; i < MaxOutputs; ++i) {
        if (pendingOutput[i]) {
            SetOutput(i, pendingOutput[i], 0, 0, 0, 0, surfaceWidth, surfaceHeight, 0, 0);
            pendingOutput[i] = nullptr;
        }
    }
}

void mxTexObjRenderer::Cleanup() {}

int mxTexObjRenderer::Render(int, int)
{
    return ready ? 0 : -1;
}

void mxTexObjRenderer::DrawPreview(int, int, int) {}
void mxTexObjRenderer::DrawCI(int, int) {}
void mxTexObjRenderer::DrawButton(float, float, float, float) {}

mxBaseOutput* mxTexObjRenderer::GetOutput(int index)
{
    if (index < 0 || index >= numOutputs || index >= MaxOutputs)
        return nullptr;
    return outputs[index].device;
}

void mxTexObjRenderer::SetOutputsBegin(int count)
{
    Stop();
    numOutputs = count;
}

void mxTexObjRenderer::SetOutput(int index, mxBaseOutput* device, int modeIndex, int x, int y, float keyLevel,
                                 int width, int height, int keyEnabled, int audioEnabled)
{
    if (index < 0 || index >= MaxOutputs || !device)
        return;
    OutputRecord& out = outputs[index];
    out.device = device;
    device->outputIndex = index;
    if (mxOutputMode* mode = device->GetMode(modeIndex)) {
        out.modeWidth = mode->width;
        out.modeHeight = mode->height;
        out.rate = mode->rate;
        frameRate = mode->rate;
    }
    out.modeIndex = modeIndex;
    out.x = x;
    out.y = y;
    out.width = width;
    out.height = height;
    out.keyEnabled = keyEnabled;
    out.keyLevel = keyLevel;
    out.audioEnabled = audioEnabled;
    out.interlaced = 0;
    out.yuv = 0;
}

void mxTexObjRenderer::SetOutputKeyBlendValue(int index, int value)
{
    if (index >= 0 && index < MaxOutputs)
        outputs[index].keyLevel = float(value);
}

void mxTexObjRenderer::SetOutputsEnd() {}

void mxTexObjRenderer::SetNewOutput(int index, mxBaseOutput* device)
{
    if (index >= 0 && index < MaxOutputs)
        pendingOutput[index] = device;
}

void mxTexObjRenderer::RemovePreview(int) {}
void mxTexObjRenderer::CreateTS(int, int, void**) {}
int mxTexObjRenderer::LockTS()
{
    return -1;
}
void mxTexObjRenderer::UpdateTS(int) {}
void mxTexObjRenderer::ShowHideTS(int) {}
void mxTexObjRenderer::RenderTS(int, int) {}
void mxTexObjRenderer::StartERStream() {}
void mxTexObjRenderer::StopERStream() {}
int mxTexObjRenderer::GetERFrame(void**, int*, int)
{
    return -1;
}
