#include "mxSBRender.h"

#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxCriticalSection.h"
#include "mxMessage.h"
#include "mxTexObjLink.h"
#include "mxTexObjRenderer.h"

#include <cstdio>
#include <cstdlib>

namespace {
int clampWidth(int w)
{
    if (w > mxSBRender::MaxSize)
        w = mxSBRender::MaxSize;
    if (w < 65)
        w = w < 64 ? 64 : w;
    return w;
}

int clampHeight(int h)
{
    if (h > mxSBRender::MaxSize)
        h = mxSBRender::MaxSize;
    if (h < 33)
        h = h < 32 ? 32 : h;
    return h;
}
} // namespace

mxSBRender::mxSBRender()
    : renderer(new mxTexObjRenderer("Main")), ciRenderer(new mxTexObjRenderer("CueInspector")),
      zoneLock(new mxCriticalSection), textureLinks(new mxTexObjLink*[TextureLinks])
{
    renderer->externalOutputEnabled = 1;
    ciRenderer->previewEnabled = 0;
    for (auto& layer : zoneLinks)
        for (auto& link : layer)
            link = new mxTexObjLink;
    for (int i = 0; i < TextureLinks; ++i)
        textureLinks[i] = new mxTexObjLink;
    for (int i = 0; i < 2; ++i) {
        layerTransitions[i].transitionType = 0;
        layerTransitions[i].transitionDuration = 0.4f;
    }
}

mxSBRender::~mxSBRender()
{
    if (audioOut)
        audioOut->StopOutput();
    if (ciAudioOut)
        ciAudioOut->StopOutput();
    renderer->Stop();
    delete renderer;
    delete audioOut;
    delete ciAudioOut;
    delete ciRenderer;
    for (auto& layer : zoneLinks)
        for (auto& link : layer)
            delete link;
    for (int i = 0; i < TextureLinks; ++i)
        delete textureLinks[i];
    delete[] textureLinks;
    delete zoneLock;
    for (int i = 0; i < inputDeviceCount && i < 8; ++i)
        std::free(inputDeviceNames[i]);
}

bool mxSBRender::isReady() const
{
    return renderer->ready != 0;
}

int mxSBRender::Create(mxGLContextObj context, const char* installPath, int numHeads, int w, int h,
                       float* screenColor, int scaleToFit, int placement, _multiHeadProps* headProps,
                       _edgeBlendProps* blendProps, int cornerPinningEnable, int* cornerPinning)
{
    if (numHeads < 2)
        numHeads = 1;
    if (numHeads >= 4) {
        mxMessage(2, "Create: invalid param, numHeads=%d", numHeads);
        return -1;
    }
    w = clampWidth(w);
    h = clampHeight(h);
    if (!screenColor) {
        mxMessage(2, "Create: invalid param - color=null");
        return -3;
    }
    if (cornerPinningEnable && !cornerPinning) {
        mxMessage(2, "Create: invalid param - cpEnable=true, corners=NULL");
        return -4;
    }
    if (!blendProps) {
        mxMessage(2, "Create: invalid params - blendProps=NULL");
        return -5;
    }
    if (!headProps) {
        mxMessage(2, "Create: invalid params - headProps=NULL");
        return -6;
    }
    if (!installPath) {
        mxMessage(2, "Create: invalid param - installPath=NULL");
        return -7;
    }
    if (!context) {
        mxMessage(2, "Create: invalid param - context=NULL");
        return -8;
    }
    glContext = context;
    numLayers = Layers;
    width = w;
    height = h;
    int r = renderer->Create(Layers, context, installPath, numHeads, w, h, screenColor, scaleToFit, placement,
                             headProps, blendProps, cornerPinningEnable, cornerPinning);
    effectTable = renderer->effects;
    effectCount = renderer->numEffects;
    return r < 0 ? r : 0;
}

int mxSBRender::Update(int numHeads, int w, int h, float* screenColor, int scaleToFit, int placement,
                       _multiHeadProps* headProps, _edgeBlendProps* blendProps, int cornerPinningEnable,
                       int* cornerPinning)
{
    if (!isReady()) {
        std::fprintf(stderr, "ALERT: Update may fail\n");
        return 0;
    }
    w = clampWidth(w);
    h = clampHeight(h);
    if (numHeads < 2)
        numHeads = 1;
    if (numHeads >= 4) {
        mxMessage(2, "Update: invalid param, numHeads=%d", numHeads);
        return -1;
    }
    if (!screenColor) {
        mxMessage(2, "Update: invalid param - color=null");
        return -3;
    }
    if (cornerPinningEnable && !cornerPinning) {
        mxMessage(2, "Update: invalid param - cpEnable=true, corners=NULL");
        return -4;
    }
    if (!blendProps) {
        mxMessage(2, "Update: invalid params - blendProps=NULL");
        return -5;
    }
    if (!headProps) {
        mxMessage(2, "Update: invalid params - headProps=NULL");
        return -6;
    }
    renderer->Update(numHeads, w, h, screenColor, scaleToFit, placement, headProps, blendProps, cornerPinningEnable,
                     cornerPinning);
    width = w;
    height = h;
    return 0;
}

int mxSBRender::UpdateMultiScreen(int numHeads, _multiHeadProps* headProps)
{
    if (!isReady())
        return -1;
    return renderer->UpdateMultiScreen(numHeads, headProps, 1);
}

int mxSBRender::IsReady()
{
    return isReady() ? 1 : 0;
}

void mxSBRender::SetSize(int w, int h)
{
    if (!isReady())
        return;
    if (w < 0 || w > MaxSize || h < 0 || h > MaxSize) {
        mxMessage(2, "SetSize: invalid param, width/height %d,%d", w, h);
        return;
    }
    width = w;
    height = h;
    renderer->SetSize(w, h);
}

int mxSBRender::GetWidth()
{
    return renderer->GetWidth();
}

void mxSBRender::SetScreenColor(float* rgba)
{
    if (!isReady())
        return;
    if (!rgba) {
        mxMessage(2, "SetScreenColor: invalid param color=NULL");
        return;
    }
    renderer->SetScreenColor(rgba);
}

void mxSBRender::SetSlideColor(float* rgba)
{
    if (!isReady())
        return;
    if (!rgba) {
        mxMessage(2, "SetSlideColor: invalid param color=NULL");
        return;
    }
    renderer->SetSlideColor(rgba);
}

void mxSBRender::Stop()
{
    renderer->Stop();
}

void mxSBRender::Restart()
{
    renderer->Restart();
}

void mxSBRender::Cleanup()
{
    if (isReady())
        renderer->Cleanup();
}

void mxSBRender::ShowStats(int on)
{
    renderer->showStats = on;
}

int mxSBRender::GetNumOutputs()
{
    return renderer->numOutputs;
}

mxBaseOutput* mxSBRender::GetOutput(int index)
{
    if (index < 0 || index > 5) {
        mxMessage(2, "GetOutput - invalid index %d", index);
        return nullptr;
    }
    return renderer->GetOutput(index);
}

void mxSBRender::SetOutputsBegin(int count)
{
    if (count < 0 || count > 6) {
        mxMessage(2, "SetOutputsBegin - invalid count %d", count);
        return;
    }
    renderer->numOutputs = count;
}

void mxSBRender::SetOutput(int index, mxBaseOutput* output, int modeIndex, int originX, int originY, int w, int h,
                           int keyFillType, float keyBlendValue)
{
    if (index < 0 || index > 5) {
        mxMessage(2, "SetOutput - invalid index %d", index);
        return;
    }
    if (!output) {
        mxMessage(2, "SetOutput - output=NULL");
        return;
    }
    if (modeIndex < 0 || modeIndex >= output->GetNumModes()) {
        mxMessage(2, "SetOutput - invalid mode:%d", modeIndex);
        return;
    }
    if (originX < 0 || originY < 0) {
        mxMessage(2, "SetOutput - bad origin %d,%d", originX, originY);
        return;
    }
    renderer->SetOutput(index, output, modeIndex, originX, originY, keyBlendValue, w, h, keyFillType, 0);
}

void mxSBRender::SetOutputKeyBlendValue(int index, int value)
{
    renderer->SetOutputKeyBlendValue(index, value);
}

void mxSBRender::SetOutputsEnd()
{
    renderer->SetOutputsEnd();
}

void mxSBRender::SetNewOutput(int index, mxBaseOutput* output)
{
    if (index < 0 || index > 5) {
        mxMessage(2, "SetNewOutput: invalid index %d", index);
        return;
    }
    if (!output) {
        mxMessage(2, "SetNewOutput: output = NULL");
        return;
    }
    renderer->SetNewOutput(index, output);
}

int mxSBRender::Render(int outputIndex, int scale)
{
    if (outputIndex < 0 || outputIndex > 3) {
        mxMessage(2, "Render: invalid param - outputIndex=%d", outputIndex);
        return -1;
    }
    return renderer->Render(outputIndex, scale);
}

void mxSBRender::DrawCloseButton(float x, float y, float w, float h)
{
    if (isReady())
        renderer->DrawButton(x, y, w, h);
}

void mxSBRender::RenderPreview(int index, int w, int h)
{
    if (!isReady())
        return;
    if (index < 0 || index > 3) {
        mxMessage(2, "RenderPreview - invalid index %d", index);
        return;
    }
    renderer->DrawPreview(index, w, h);
}

void mxSBRender::RemovePreview(int index)
{
    if (!isReady())
        return;
    if (index < 0 || index > 3) {
        mxMessage(2, "RemovePreview - invalid index %d", index);
        return;
    }
    renderer->RemovePreview(index);
}

void mxSBRender::CreateTS(int w, int h, void** buffers)
{
    if (!isReady())
        return;
    if (!buffers) {
        mxMessage(2, "CreateTS buffers=NULL");
        return;
    }
    renderer->CreateTS(w, h, buffers);
}

int mxSBRender::LockTS()
{
    if (!isReady())
        return -1;
    return renderer->LockTS();
}

void mxSBRender::UpdateTS(int value)
{
    if (isReady())
        renderer->UpdateTS(value);
}

void mxSBRender::ShowHideTS(int show)
{
    if (isReady())
        renderer->ShowHideTS(show);
}

void mxSBRender::RenderTS(int w, int h)
{
    if (isReady())
        renderer->RenderTS(w, h);
}

void mxSBRender::StartERStream()
{
    if (isReady())
        renderer->StartERStream();
}

void mxSBRender::StopERStream()
{
    if (isReady())
        renderer->StopERStream();
}

int mxSBRender::GetERFrame(void** data, int* length, int waitMs)
{
    if (!data || !length || waitMs < 0) {
        mxMessage(2, "GetERFrame - invalid params");
        return -1;
    }
    if (!isReady())
        return -1;
    return renderer->GetERFrame(data, length, waitMs);
}
