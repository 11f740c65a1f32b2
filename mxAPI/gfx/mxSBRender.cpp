/*
 * Checks the application's calls and turns them into work for two renderers, one for the show and
 * one for the cue inspector. A slide is built in steps: CreateSlide makes a pending group on a
 * layer, the element calls fill it, and TriggerSlide or a slide group hands it to the compositor,
 * which owns it from then on. Background media go in directly and are found again through a link
 * for each layer and zone. Background triggers made while the renderer starts are kept; Render
 * runs them after drawing, once it has posted the crawl loops.
 */
#include "mxSBRender.h"

#include "mxAVPlayer.h"
#include "mxAudioPlayer.h"
#include "mxAudioOut.h"
#include "mxAudioOutOSX.h"
#include "mxBaseOutput.h"
#include "mxCriticalSection.h"
#include "mxMediaEncoder.h"
#include "mxMessage.h"
#include "mxTexObjLink.h"
#include "mxFX.h"
#include "mxTexObjGroup.h"
#include "mxTexObjMS.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Caps the width at the limit, then raises it to at least 64: 40 becomes 64, and 64 and 65 stay.
// The minimum is applied last, so it wins over a smaller limit.
int clampWidth(int w, int limit)
{
    if (w > limit)
        w = limit;
    if (w < 65)
        w = w < 64 ? 64 : w;
    return w;
}

// The same for heights, with a minimum of 32: 20 becomes 32.
int clampHeight(int h, int limit)
{
    if (h > limit)
        h = limit;
    if (h < 33)
        h = h < 32 ? 32 : h;
    return h;
}
} // namespace

mxSBRender::mxSBRender()
    : renderer(new mxTexObjRenderer("Main")), ciRenderer(new mxTexObjRenderer("CueInspector")),
      zoneLock(new mxCriticalSection), textureLinks(new mxTexObjLink*[TextureLinks])
{
    // The main renderer alone feeds external outputs, and the inspector's renderer draws no
    // previews.
    renderer->externalOutputEnabled = 1;
    // Loops noted while a frame was drawn are posted once it is done. Render delivers too, and
    // whichever comes first empties the list.
    renderer->frameDone = [this] { deliverTickerLoops(); };
    ciRenderer->previewEnabled = 0;
    // The links are made once and live as long as the facade. Objects are put into them and
    // replaced, so a handle given to a caller stays a valid pointer until the destructor.
    for (auto& layer : zoneLinks)
        for (auto& link : layer)
            link = new mxTexObjLink;
    for (int i = 0; i < TextureLinks; ++i)
        textureLinks[i] = new mxTexObjLink;
    // Gives layers 0 and 1 a 0.4 s transition of type 0 until a caller sets another. Entry 0 is
    // also read by the background and cue-inspector triggers.
    for (int i = 0; i < 2; ++i) {
        layerTransitions[i].transitionType = 0;
        layerTransitions[i].transitionDuration = 0.4f;
    }
}

// The order follows who points to whom. The audio outputs stop first but are deleted after both
// renderers, because the players inside the renderers hold pointers to them.
mxSBRender::~mxSBRender()
{
    if (audioOut)
        audioOut->StopOutput();
    if (ciAudioOut)
        ciAudioOut->StopOutput();
    renderer->Stop();
    // Waiting triggers own the buffers they took over; dropping them frees those buffers.
    dropWaitingWork();
    delete prerolledPlayer;
    prerolledPlayer = nullptr;
    // Slides never handed to the compositor are still the facade's; the
    // compositor deletes the ones it was given.
    for (int i = 0; i < groupCount; ++i)
        delete groupSlides[i];
    // A collected slide can still be in layerSlides as well. The loop above has deleted it, and
    // isGrouped compares just the pointers, so it is skipped here instead of being deleted twice.
    for (mxTexObjGroup* slide : layerSlides)
        if (!isGrouped(slide))
            delete slide;
    delete renderer;
    // The cue inspector's players are clients of its audio output: they go
    // before the outputs do.
    delete ciRenderer;
    delete audioOut;
    delete ciAudioOut;
    for (auto& layer : zoneLinks)
        for (auto& link : layer)
            delete link;
    for (int i = 0; i < TextureLinks; ++i)
        delete textureLinks[i];
    delete[] textureLinks;
    delete zoneLock;
    releaseInputDevices();
}

void mxSBRender::preparePlayer(mxAVPlayer* player, int)
{
    lastPreparedPlayer = player;
}

bool mxSBRender::isReady() const
{
    return renderer->ready != 0;
}

// The time between Create or a restart and the first frame. A renderer that was never created or
// has been stopped is not starting, so nothing is queued for it.
bool mxSBRender::isStarting() const
{
    return renderer->created && renderer->running && !renderer->ready;
}

// Runs work now, keeps it for the first frame, or calls drop. For each request just one of the two
// functions is called in the end, so both may free the same buffers. The mutex is recursive
// because work runs with it held and may come back here.
void mxSBRender::whenReady(std::function<void()> work, std::function<void()> drop)
{
    std::lock_guard<std::recursive_mutex> hold(waitingLock);
    if (isReady()) {
        // Work kept for the first frame goes first.
        runWaitingWork();
        work();
        return;
    }
    if (isStarting()) {
        waitingWork.push_back({std::move(work), std::move(drop)});
        workWaits = true;
        return;
    }
    drop();
}

// Called on each Render. The flag is read without the lock first, so a frame with nothing waiting
// costs no locking.
void mxSBRender::runWaitingWork()
{
    if (!workWaits.load() || !isReady())
        return;
    std::lock_guard<std::recursive_mutex> hold(waitingLock);
    std::vector<WaitingWork> work;
    // The list is swapped out before it runs. Work that queues more work adds to the empty member
    // and does not disturb this loop.
    work.swap(waitingWork);
    workWaits = false;
    for (WaitingWork& w : work)
        w.work();
}

// The counterpart for Stop and the destructor: the kept requests are given up in their order, each
// through its own drop function.
void mxSBRender::dropWaitingWork()
{
    std::lock_guard<std::recursive_mutex> hold(waitingLock);
    std::vector<WaitingWork> work;
    work.swap(waitingWork);
    workWaits = false;
    for (WaitingWork& w : work)
        w.drop();
}

int mxSBRender::Create(mxGLContextObj context, const char* installPath, int numHeads, int w, int h,
                       float* screenColor, int scaleToFit, int placement, _multiHeadProps* headProps,
                       _edgeBlendProps* blendProps, int cornerPinningEnable, const mxCornerPinning* cornerPinning)
{
    // Anything below 2, negative counts included, means one head. Two and three are kept, and four
    // or more are refused.
    if (numHeads < 2)
        numHeads = 1;
    if (numHeads >= 4) {
        mxMessage(2, "Create: invalid param, numHeads=%d", numHeads);
        return -1;
    }
    // Sizes are corrected, not refused. The other parameters are checked one by one, and each has
    // its own negative result, so a caller can tell which one was missing.
    w = clampWidth(w, sizeLimit);
    h = clampHeight(h, sizeLimit);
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
    // The effect table belongs to the renderer and is available once its Create has run. These are
    // plain copies of the pointer and the count, which LoadFX refreshes.
    effectTable = renderer->effects;
    effectCount = renderer->numEffects;
    // Positive results of the renderer are reported as 0, so callers need to test just for
    // negative ones.
    return r < 0 ? r : 0;
}

int mxSBRender::Update(int numHeads, int w, int h, float* screenColor, int scaleToFit, int placement,
                       _multiHeadProps* headProps, _edgeBlendProps* blendProps, int cornerPinningEnable,
                       const mxCornerPinning* cornerPinning)
{
    // Before the first frame nothing is changed, and the result is still 0. A caller that must
    // know asks IsReady first.
    if (!isReady()) {
        std::fprintf(stderr, "ALERT: Update may fail\n");
        return 0;
    }
    w = clampWidth(w, sizeLimit);
    h = clampHeight(h, sizeLimit);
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
    // The stored size changes after the renderer has been updated. MediaFileOpen uses it as the
    // rectangle of a media file.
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
    // Unlike Create and Update, this refuses a size outside 0 to sizeLimit instead of correcting
    // it, and keeps the old one.
    if (w < 0 || w > sizeLimit || h < 0 || h > sizeLimit) {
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

// Once stopped, the renderer draws no first frame for the waiting triggers, so they are dropped
// and their buffers freed. The renderer stops first, so that a trigger arriving meanwhile no
// longer finds it starting.
void mxSBRender::Stop()
{
    renderer->Stop();
    dropWaitingWork();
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
    // There are six output slots, 0 to 5. SetOutputsBegin takes a count, so 6 is allowed there.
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
    renderer->SetOutputsBegin(count);
}

// Belongs between SetOutputsBegin and SetOutputsEnd, the order CreateCI also uses. The mode index
// is checked against the modes of the output itself, so the output has to be tested for null
// before it.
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
    // The renderer takes the key blend value before the size and the fill type, in another order
    // than this method.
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

// Draws one of the first four outputs and gives back the renderer's texture. The order after
// drawing is fixed: loops of this frame are posted first, then kept triggers run, because the
// renderer may have become ready with this very frame.
int mxSBRender::Render(int outputIndex, int scale)
{
    if (outputIndex < 0 || outputIndex > 3) {
        mxMessage(2, "Render: invalid param - outputIndex=%d", outputIndex);
        return -1;
    }
    const int texture = renderer->Render(outputIndex, scale);
    deliverTickerLoops();
    // Triggers made before the first frame show from the next one.
    runWaitingWork();
    return texture;
}

// Called by a crawl through its renderDelegate. It just notes the identity, so the observer does
// not run in the middle of a frame.
void mxSBRender::TickerLooped(void* clientId)
{
    std::lock_guard<std::mutex> hold(loopsLock);
    loopedCrawls.push_back(clientId);
}

void mxSBRender::deliverTickerLoops()
{
    // The list is taken under the lock and posted without it, so an observer may call the facade,
    // and a loop noted meanwhile waits for the next delivery.
    std::vector<void*> looped;
    {
        std::lock_guard<std::mutex> hold(loopsLock);
        looped.swap(loopedCrawls);
    }
    // The base is named explicitly: a virtual call would land in the override above and put the
    // loop back on the list.
    for (void* clientId : looped)
        mxRenderDelegate::TickerLooped(clientId);
}

// Either pointer may be null when the caller wants one value. Without a renderer the size is 0 by
// 0.
void mxSBRender::RenderedFrameSize(int* width, int* height) const
{
    if (width)
        *width = renderer ? renderer->renderedWidth : 0;
    if (height)
        *height = renderer ? renderer->renderedHeight : 0;
}

void mxSBRender::DrawCloseButton(float x, float y, float w, float h)
{
    if (isReady())
        renderer->DrawButton(x, y, w, h);
}

void mxSBRender::MarkFrameChanged()
{
    if (renderer)
        renderer->MarkFrameChanged();
}

long mxSBRender::ComposedFrames() const { return renderer ? renderer->composites.load() : 0; }

// Gives -1 instead of a serial when there is no renderer, and also while a meter style is set and
// the audio output has channels. A caller must not take two equal -1 results for an unchanged
// picture.
long mxSBRender::PreviewSerial() const
{
    if (!renderer)
        return -1;
    if (renderer->audioMeterStyle && renderer->audioOut && renderer->audioOut->mChannels > 0)
        return -1;
    return renderer->previewSerial.load();
}

long mxSBRender::ReusedFrames() const { return renderer ? renderer->reusedComposites.load() : 0; }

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
    // Checked before readiness, so wrong arguments are logged even when nothing could be fetched
    // yet. A wait of 0 ms is allowed.
    if (!data || !length || waitMs < 0) {
        mxMessage(2, "GetERFrame - invalid params");
        return -1;
    }
    if (!isReady())
        return -1;
    return renderer->GetERFrame(data, length, waitMs);
}

// ---- slides ----

namespace {
// Layers are numbered from 0, so Layers itself is already out of range. The tables for slides,
// transitions and zones are indexed after this check.
bool validLayer(int layer)
{
    return layer >= 0 && layer < mxSBRender::Layers;
}

void showAtOnceIfCut(mxTexObj* o, const transition_params* in)
{
    // Type -1 means no transition. The object is put in state 2 with the end of its in transition
    // at 0, so no time is left for it to run. Other types and a null record change nothing.
    if (in && in->transitionType == -1) {
        o->SetTransitionState(2);
        o->inEnd = 0;
    }
}
} // namespace

// Starts a pending slide that belongs to the facade until it is triggered. The element calls for
// the same layer add to it, so CreateSlide comes first and TriggerSlide last.
mxTexObjGroup* mxSBRender::CreateSlide(void* slideId, int layer, int* headMask, int w, int h, int scaleMode)
{
    if (!isReady())
        return nullptr;
    if (!validLayer(layer)) {
        mxMessage(2, "CreateSlide bad layer=%d", layer);
        return nullptr;
    }
    // A slide made before and never shown (nor collected by a group) would
    // otherwise be lost.
    if (!isGrouped(layerSlides[layer]))
        delete layerSlides[layer];
    // Cleared before the new group is made, so the entry does not point to a deleted slide or to
    // one the group now holds.
    layerSlides[layer] = nullptr;
    auto* slide = new mxTexObjGroup;
    slide->Create(nullptr, 0, 0, w, h, 0, w, h, 0);
    slide->SetBaseSize(w, h);
    slide->clientId = slideId;
    slide->slideId = slideId;
    slide->flipMode = 0;
    slide->scaleMode = scaleMode;
    // Without a mask the slide shows on all four heads.
    for (int i = 0; i < 4; ++i)
        slide->headMask[i] = headMask ? headMask[i] : 1;
    layerSlides[layer] = slide;
    return slide;
}

void mxSBRender::RemoveSlide(void* slideId, int layer)
{
    if (!isReady())
        return;
    if (!slideId) {
        mxMessage(2, "RemoveSlide object=NULL");
        return;
    }
    if (!validLayer(layer)) {
        mxMessage(2, "RemoveSlide bad layer=%d", layer);
        return;
    }
    renderer->RemoveSlide(slideId, layer);
}

// Compares addresses and does not touch the slide, so a null or already deleted pointer may be
// asked about.
bool mxSBRender::isGrouped(const mxTexObjGroup* slide) const
{
    for (int i = 0; i < groupCount; ++i)
        if (groupSlides[i] == slide)
            return true;
    return false;
}

void mxSBRender::handOver(int layer, mxTexObjGroup* slide, int transitionType)
{
    // From here on the compositor owns the slide and deletes it once it has
    // left (a clear, or the next slide); the facade keeps no pointer to it.
    for (mxTexObjGroup*& kept : layerSlides)
        if (kept == slide)
            kept = nullptr;
    // The compositor did not take a refused slide, so it is deleted here; no other pointer to it
    // is left.
    if (renderer->InsertObject(layer, slide, transitionType, 0, 1) < 0) {
        mxMessage(2, "TriggerSlide: compositor refused the slide on layer %d", layer);
        delete slide;
    }
}

// Gives the pending slide its times and transition, then either hands it to the compositor or,
// while a group is open, collects it for TriggerSlideGroupEnd. After a hand-over the layer has no
// pending slide, and a second trigger needs a new CreateSlide.
void mxSBRender::TriggerSlide(int layer, float* colour, transition_params* transition)
{
    if (!isReady())
        return;
    if (!validLayer(layer) || !colour || !transition) {
        mxMessage(2, "TriggerSlide invalid param");
        return;
    }
    mxTexObjGroup* slide = layerSlides[layer];
    if (!slide) {
        mxMessage(2, "TriggerSlide: no slide on layer %d", layer);
        return;
    }
    // Kept beyond this call, because TriggerSlideGroupEnd reads the transition of its layer from
    // here.
    layerTransitions[layer] = *transition;
    if (layer == 2)
        renderer->EvictLayer(2);
    // A deferred clear is split around the insertion: the mark is set before the new slide goes
    // in, and ClearLayerMarked follows after it.
    if (deferredSlideClear)
        renderer->MarkLayerForClear(2, &layerTransitions[layer]);
    const double t = renderer->GetRenderTime();
    // All times are on the renderer's clock, in seconds. With t at 10 and a duration of 0.4 the
    // transition runs from 10 to 10.4.
    slide->SetInTransition(t, t + transition->transitionDuration, 0);
    slide->inTransition = *transition;
    slide->outTransition = *transition;
    // A slide of an open group is not started yet, so that all slides of the group can start at
    // one common time.
    if (!groupOpen)
        slide->TriggerIn(t);
    slide->SetViewLoc(0, 0, renderer->SurfaceWidth(), renderer->GetHeight(), 0);
    if (groupOpen) {
        // A slide triggered twice while the group is open is collected once. Two entries would
        // hand it over, and in the end delete it, twice.
        bool already = false;
        for (int i = 0; i < groupCount; ++i)
            already = already || groupSlides[i] == slide;
        if (!already) {
            if (groupCount < MaxGroupSlides) {
                groupSlides[groupCount++] = slide;
            } else {
                // A full group shows the slide at once rather than drop it.
                mxMessage(2, "TriggerSlide: slide group full, showing slide at once");
                slide->TriggerIn(t);
                handOver(layer, slide, transition->transitionType);
            }
        }
    } else {
        handOver(layer, slide, transition->transitionType);
    }
    if (deferredSlideClear) {
        renderer->ClearLayerMarked(layer);
        // The request is used up by one trigger; the next clear needs another ClearSlideDeferred.
        deferredSlideClear = 0;
    }
}

// From here on TriggerSlide collects slides instead of showing them, until TriggerSlideGroupEnd
// closes the group.
void mxSBRender::TriggerSlideGroupStart(int)
{
    groupOpen = 1;
    groupCount = 0;
}

// Shows the collected slides together: all go to the one layer given here, with that layer's last
// transition and the same start time. A bad layer returns early and leaves the group open with its
// slides, so the call can be repeated.
void mxSBRender::TriggerSlideGroupEnd(int layer)
{
    if (!validLayer(layer)) {
        mxMessage(2, "TriggerSlideGroupEnd bad layer=%d", layer);
        return;
    }
    const double t = renderer->GetRenderTime();
    renderer->MarkLayerForClear(2, &layerTransitions[layer]);
    for (int i = 0; i < groupCount; ++i) {
        mxTexObjGroup* slide = groupSlides[i];
        // The entry is cleared before the hand-over, because the slide then belongs to the
        // compositor and must no longer be found, or deleted, through the group.
        groupSlides[i] = nullptr;
        slide->TriggerIn(t);
        handOver(layer, slide, layerTransitions[layer].transitionType);
    }
    groupCount = 0;
    renderer->ClearLayerMarked(layer);
    groupOpen = 0;
}

// Starts or ends elements inside a slide that the compositor already has; a pending slide is not
// searched. The delay is in seconds and is added to the render time, so 1.5 at time 20 takes
// effect at 21.5.
void mxSBRender::TriggerSlideElement(void* slideId, void* elementId, int layer, int in, double delay)
{
    if (!isReady())
        return;
    if (!slideId) {
        mxMessage(2, "TriggerSlideELement slide=NULL");
        return;
    }
    if (!elementId) {
        mxMessage(2, "TriggerSlideElement element=NULL");
        return;
    }
    if (!validLayer(layer)) {
        mxMessage(2, "TriggerSlideElement bad layer=%d", layer);
        return;
    }
    auto* slide = dynamic_cast<mxTexObjGroup*>(renderer->FindObject(slideId, layer));
    // The object found must be a group and carry the slide's own identity, so a match of another
    // kind is left alone.
    if (!slide || slide->clientId != slideId)
        return;
    const double t = renderer->GetRenderTime() + delay;
    // Several elements may share one identity, and each of them is triggered with the same time.
    slide->ForEachMatch(elementId, [&](mxTexObj* o) {
        if (in)
            o->TriggerIn(t);
        else
            o->TriggerOut(t);
    });
}

// Repeats the checks of TriggerSlideElement so that messages carry this method's name, then
// forwards with no delay. TriggerSlideElementOut does the same in the other direction.
void mxSBRender::TriggerSlideElementIn(void* slideId, void* elementId, int layer)
{
    if (!isReady())
        return;
    if (!slideId) {
        mxMessage(2, "TriggerSlideElementIn slide=NULL");
        return;
    }
    if (!elementId) {
        mxMessage(2, "TriggerSlideElementIn element=NULL");
        return;
    }
    if (!validLayer(layer)) {
        mxMessage(2, "TriggerSlideElementIn bad layer=%d", layer);
        return;
    }
    TriggerSlideElement(slideId, elementId, layer, 1, 0);
}

void mxSBRender::TriggerSlideElementOut(void* slideId, void* elementId, int layer)
{
    if (!isReady())
        return;
    if (!slideId) {
        mxMessage(2, "TriggerSlideElementOut slide=NULL");
        return;
    }
    if (!elementId) {
        mxMessage(2, "TriggerSlideElementOut element=NULL");
        return;
    }
    if (!validLayer(layer)) {
        mxMessage(2, "TriggerSlideElementOut bad layer=%d", layer);
        return;
    }
    TriggerSlideElement(slideId, elementId, layer, 0, 0);
}

void mxSBRender::SetTransition(int layer, transition_params* transition)
{
    if (!isReady())
        return;
    if (!transition) {
        mxMessage(2, "SetSlideTransition transition=NULL");
        return;
    }
    // Negative layers are refused as well as those above 4.
    if (!validLayer(layer)) {
        mxMessage(2, "SetSlideTransition layer=%d", layer);
        return;
    }
    // Stored by value, so the caller's record may go. Entry 0 has a second use: the background and
    // still triggers take their insertion type or timing from it.
    layerTransitions[layer] = *transition;
}

void mxSBRender::SetSlideTransition(transition_params* transition)
{
    if (!isReady())
        return;
    if (!transition) {
        mxMessage(2, "SetSlideTransition transition=NULL");
        return;
    }
    layerTransitions[1] = *transition;
}

// The common part of both slide-texture calls; caller is used just in messages. It makes an
// element, puts it into the next handle and adds it to the pending slide of the layer. All checks
// come before the allocation, so a refused call leaves nothing behind.
mxTexObjLink* mxSBRender::createSlideTexture(const char* caller, void* elementId, int layer, void* pixels, int x,
                                             int y, int w, int h, float rotation, transition_params* in,
                                             transition_params* out, int scaleMode, int positionMode, int flipMode,
                                             float opacity, const int* sub)
{
    if (!isReady())
        return nullptr;
    if (!elementId) {
        mxMessage(2, "%s element=NULL", caller);
        return nullptr;
    }
    if (!validLayer(layer) || w <= 0 || h <= 0 || !in || !out) {
        mxMessage(2, "%s invalid param", caller);
        return nullptr;
    }
    mxTexObjGroup* slide = layerSlides[layer];
    if (!slide) {
        mxMessage(2, "%s: no slide on layer %d", caller, layer);
        return nullptr;
    }
    auto* o = new mxTexObj;
    o->clientId = elementId;
    // A sub-rectangle fixes the scale mode at 4, whatever the caller passed.
    o->scaleMode = sub ? 4 : scaleMode;
    o->SetPositionMode(positionMode);
    o->flipMode = flipMode;
    // Handles are taken round robin from a fixed pool. After TextureLinks further requests the
    // same handle comes up again and then refers to the newer element, so callers must not keep
    // one for long.
    mxTexObjLink* handle = textureLinks[nextTextureLink];
    nextTextureLink = (nextTextureLink + 1) % TextureLinks;
    {
        // The kind the link records is left as it was.
        const int kind = handle->objectKind;
        handle->SetObject(o);
        handle->objectKind = kind;
    }
    o->alpha = opacity;
    o->inTransition = *in;
    o->outTransition = *out;
    o->cornerRadius = 0;
    o->Create(pixels, x, y, w, h, rotation, w, h, 0);
    if (sub) {
        // Holds the distance between the centres of the sub-rectangle and the target. With a
        // target at x 100, width 200 (centre 200) and a sub-rectangle at x 50, width 100 (centre
        // 100), the first value is -100.
        o->cropRect[0] = float(sub[0]) + float(sub[2]) / 2 - (float(x) + float(w) / 2);
        o->cropRect[1] = float(sub[1]) + float(sub[3]) / 2 - (float(y) + float(h) / 2);
        o->cropRect[2] = 1.0f;
        o->cropRect[3] = 1.0f;
    }
    // The element takes the slide's base size, so both are measured against the same area.
    o->SetBaseSize(slide->baseWidth, slide->baseHeight);
    showAtOnceIfCut(o, in);
    slide->AddObject(o);
    return handle;
}

mxTexObjLink* mxSBRender::CreateSlideTexture(void* elementId, int layer, void* pixels, int x, int y, int w, int h,
                                             float rotation, transition_params* in, transition_params* out,
                                             int scaleMode, int positionMode, int flipMode, float opacity)
{
    return createSlideTexture("CreateSlideTexture", elementId, layer, pixels, x, y, w, h, rotation, in, out,
                              scaleMode, positionMode, flipMode, opacity, nullptr);
}

mxTexObjLink* mxSBRender::CreateSlideTextureSub(void* elementId, int layer, void* pixels, int x, int y, int w, int h,
                                                float rotation, transition_params* in, transition_params* out,
                                                int scaleMode, int positionMode, int flipMode, float opacity,
                                                int subX, int subY, int subWidth, int subHeight)
{
    const int sub[4] = {subX, subY, subWidth, subHeight};
    return createSlideTexture("CreateSlideTextureSub", elementId, layer, pixels, x, y, w, h, rotation, in, out,
                              scaleMode, positionMode, flipMode, opacity, sub);
}

// Takes a handle from the same pool as the slide textures and moves the position on, so these
// calls also bring the reuse of older handles nearer.
mxTexObjLink* mxSBRender::GetLinkObj()
{
    mxTexObjLink* handle = textureLinks[nextTextureLink];
    nextTextureLink = (nextTextureLink + 1) % TextureLinks;
    return handle;
}

// Gives the pixels of the element behind a handle for writing; UnlockBuffer with the same handle
// ends it. Null means that nothing was locked by this method's own checks, or what the renderer
// returned.
void* mxSBRender::LockBuffer(mxTexObjLink* handle, int* w, int* h)
{
    if (!isReady())
        return nullptr;
    if (!handle || !w || !h) {
        mxMessage(2, "LockBuffer invalid param");
        return nullptr;
    }
    return renderer->LockBuffer(handle, w, h);
}

void mxSBRender::SetOffset(mxTexObjLink* handle, float x, float y)
{
    if (!isReady())
        return;
    if (!handle) {
        mxMessage(2, "SetOffset slideTexture=NULL");
        return;
    }
    renderer->SetOffset(handle, x, y);
}

void mxSBRender::UnlockBuffer(mxTexObjLink* handle)
{
    if (!isReady())
        return;
    if (!handle) {
        mxMessage(2, "UnlockBuffer slideTexture=NULL");
        return;
    }
    renderer->UnlockBuffer(handle);
}

mxTexObjMS* mxSBRender::CreateMSObj(void* elementId, int numSegs, int loopStyle, float rate, int x, int y, int w,
                                    int h, int segmentHeight, int* segmentWidths, int layer, int shadowSize)
{
    if (!isReady())
        return nullptr;
    if (!validLayer(layer) || !elementId || !segmentWidths) {
        mxMessage(2, "CreateMSObj invalid param");
        return nullptr;
    }
    mxTexObjGroup* slide = layerSlides[layer];
    if (!slide) {
        mxMessage(2, "CreateMSObj: no slide on layer %d", layer);
        return nullptr;
    }
    auto* crawl = new mxTexObjMS;
    crawl->clientId = elementId;
    // The crawl reports its loops to this object, which collects them in TickerLooped.
    crawl->renderDelegate = this;
    crawl->shadowSize = shadowSize;
    // The base size comes from the pending slide, so CreateSlide has to come before the crawl.
    crawl->Create(numSegs, loopStyle, rate, x, y, w, h, slide->baseWidth, slide->baseHeight, segmentWidths,
                  segmentHeight);
    slide->AddObject(crawl);
    return crawl;
}

// Looks for a crawl by its identity, first among the objects of the layer and then in the pending
// slide. The object lock is released before the pointer is returned.
mxTexObjMS* mxSBRender::findCrawl(void* elementId, int layer)
{
    {
        // The rendering thread changes the layer table under this lock.
        mxLock hold(renderer->objectLock);
        for (int i = 0; i < renderer->LayerCount(layer); ++i) {
            // MatchesID may give nothing or an object of another kind. The cast turns both into
            // null, and the search goes on with the next object.
            mxTexObj* found = renderer->LayerObject(layer, i)->MatchesID(elementId);
            if (auto* crawl = dynamic_cast<mxTexObjMS*>(found))
                return crawl;
        }
    }
    // A slide not yet shown still holds its crawls.
    if (layerSlides[layer])
        return dynamic_cast<mxTexObjMS*>(layerSlides[layer]->MatchesID(elementId));
    return nullptr;
}

// First half of a change to a crawl. The caller then fills the segments through LockMSBuffer and
// UnlockMSBuffer and ends with UpdateMSObjFinish. An unknown identity gives null without a
// message.
mxTexObjMS* mxSBRender::UpdateMSObjStart(void* elementId, int numSegs, int loopStyle, float rate, int x, int y,
                                         int w, int h, int segmentHeight, int* segmentWidths, int layer)
{
    if (!isReady())
        return nullptr;
    if (!validLayer(layer) || !elementId || !segmentWidths) {
        mxMessage(2, "UpdateMSObjStart invalid param");
        return nullptr;
    }
    mxTexObjMS* crawl = findCrawl(elementId, layer);
    if (!crawl)
        return nullptr;
    // The crawl keeps its own base size; the slide it was made for may no longer be pending.
    crawl->Update(numSegs, loopStyle, rate, x, y, w, h, crawl->baseWidth, crawl->baseHeight, segmentWidths,
                  segmentHeight);
    return crawl;
}

void mxSBRender::UpdateMSObjFinish(void* elementId, int layer)
{
    if (!isReady())
        return;
    if (!elementId || !validLayer(layer)) {
        mxMessage(2, "UpdateMSObjFinish invalid param");
        return;
    }
    // The crawl is searched again by identity, so one that has gone since the start of the update
    // is simply skipped.
    if (mxTexObjMS* crawl = findCrawl(elementId, layer))
        crawl->UpdateComplete();
}

// Goes straight to the crawl without asking the renderer, so segments can be filled whether or not
// it is ready.
void* mxSBRender::LockMSBuffer(mxTexObjMS* object, int segment)
{
    if (!object) {
        mxMessage(2, "LockMSBuffer obj=NULL");
        return nullptr;
    }
    return object->LockSeg(segment);
}

void mxSBRender::UnlockMSBuffer(mxTexObjMS* object, int segment)
{
    if (!object) {
        mxMessage(2, "UnlockMSBuffer obj=NULL");
        return;
    }
    object->UnlockSeg(segment);
}

void mxSBRender::ClearLayer(int layer)
{
    if (!isReady())
        return;
    if (!validLayer(layer)) {
        mxMessage(2, "ClearLayer invalid param");
        return;
    }
    renderer->ClearLayer(layer);
}

void mxSBRender::ClearAll()
{
    // Clears layers 1, 2, 3 and then 0. Layer 4, the masks, is left in place and needs ClearMasks.
    // Readiness is asked again for each layer.
    for (int layer : {1, 2, 3, 0})
        if (isReady())
            renderer->ClearLayer(layer);
}

void mxSBRender::ClearAds()
{
    if (isReady())
        renderer->ClearLayer(0);
}

void mxSBRender::ClearBackground()
{
    if (isReady())
        renderer->ClearLayer(1);
}

// Live video shares layer 1 with the background, so this does the same as ClearBackground and
// removes both.
void mxSBRender::ClearLiveVideo()
{
    if (isReady())
        renderer->ClearLayer(1);
}

void mxSBRender::ClearSlide()
{
    if (isReady())
        renderer->ClearLayer(2);
}

void mxSBRender::ClearProps()
{
    if (isReady())
        renderer->ClearLayer(3);
}

void mxSBRender::ClearMasks()
{
    if (isReady())
        renderer->ClearLayer(4);
}

// Clears nothing by itself. The next TriggerSlide does it around the insertion of its slide, so
// the layer is not empty in between.
void mxSBRender::ClearSlideDeferred()
{
    deferredSlideClear = 1;
}

void mxSBRender::Collect()
{
    if (isReady())
        renderer->Collect();
}

int mxSBRender::GarbageCount() const { return renderer ? renderer->GarbageCount() : 0; }

// Reads the table from the renderer again, since it may have been loaded after Create copied the
// pointer. The table stays the renderer's and must not be freed by the caller.
_fxEffect* mxSBRender::LoadFX()
{
    effectTable = renderer->effects;
    effectCount = renderer->numEffects;
    return effectTable;
}

// Gives a copy that belongs to the caller, or null for an unknown identifier. The copy may go into
// an effect list for a background trigger, which then frees it.
_fxEffect* mxSBRender::GetFX(const char* uuid)
{
    if (!uuid) {
        mxMessage(2, "GetFX uuid=NULL");
        return nullptr;
    }
    LoadFX();
    // The comparison stops at the size of the field, so an identifier that fills it without a
    // terminator is not read beyond its end.
    for (int i = 0; i < effectCount; ++i)
        if (std::strncmp(effectTable[i].uuid, uuid, sizeof(effectTable[i].uuid)) == 0)
            return mxFXClone(&effectTable[i]);
    return nullptr;
}

// ---- video on slides ----

void mxSBRender::AddSlideVideo(void* elementId, int layer, char* path, int x, int y, int w, int h, float rotation,
                               transition_params* in, transition_params* out, int scaleMode, int positionMode,
                               int flipMode, float opacity, float cropCentreX, float cropCentreY, float cropHalfWidth,
                               float cropHalfHeight, double inPoint, double outPoint, float cornerRadius,
                               int playbackBehavior, float playRate, float audioLevel, int fieldOverride)
{
    // The path comes from malloc and is taken over, so each way out of this method frees it, the
    // refusals included.
    if (!isReady()) {
        std::free(path);
        return;
    }
    if (!path || !validLayer(layer) || w <= 0 || h <= 0 || !in || !out) {
        mxMessage(2, "AddSlideVideo invalid param");
        std::free(path);
        return;
    }
    mxTexObjGroup* slide = layerSlides[layer];
    if (!slide) {
        mxMessage(2, "AddSlideVideo: no slide on layer %d", layer);
        std::free(path);
        return;
    }
    auto* p = new mxAVPlayer("", glContext);
    p->alpha = opacity;
    p->inTransition = *in;
    p->outTransition = *out;
    p->scaleMode = scaleMode;
    p->SetPositionMode(positionMode);
    p->flipMode = flipMode;
    p->clientId = elementId;
    p->cornerRadius = cornerRadius;
    p->audioOut = audioOut;
    p->display = renderer->display;
    // The rectangle and the crop are set first, then the base size of the slide is put in place,
    // in the same order as for still elements.
    p->Create(x, y, w, h, rotation, cropCentreX, cropCentreY, cropHalfWidth, cropHalfHeight);
    p->SetBaseSize(slide->baseWidth, slide->baseHeight);
    preparePlayer(p, 0);
    // A file that cannot be opened still becomes an element; it draws nothing.
    p->Open(path, fieldOverride);
    p->Preroll();
    p->SetPlaybackBehavior(playbackBehavior);
    p->SetPlayRate(playRate);
    p->SetAudioLevel(audioLevel);
    // An out point of 0 means the end of the file. With a 30 s movie, an in point of 5 and an out
    // point of 0 the range is 5 to 30. The duration is known just after Open, so this cannot move
    // up.
    p->SetInOut(inPoint, outPoint != 0 ? outPoint : p->GetDuration());
    showAtOnceIfCut(p, in);
    if (inPoint != 0)
        p->Seek(inPoint, 0);
    // The video runs from the moment it is added, before the slide is shown.
    p->Play();
    slide->AddObject(p);
    std::free(path);
}

// ---- background media ----

namespace {
// Checked before zoneLinks is indexed, in the same half-open way as the layers.
bool validZone(int zone)
{
    return zone >= 0 && zone < mxSBRender::Zones;
}

// The time of a movie's last frame: a seek to the duration itself finds no
// frame to show, so the picture would stay where it was.
double lastFrameTime(mxAVPlayer* p) { return std::max(0.0, p->GetDuration() - p->FrameDuration()); }

// Twice the pace from now on: the sound already queued at the old rate would
// hold the clock at it until played out, so the player seeks to where it is
// (which drops that sound) and plays on when it was playing.
void playAtDoubleRate(mxAVPlayer* p)
{
    // Read before the rate change and the seek, so that a paused movie stays paused and just a
    // playing one is started again.
    const bool playing = p->GetState() == 1;
    p->SetPlayRate(2.0f);
    p->Seek(p->GetCurPos(), 0);
    if (playing)
        p->Play();
}

// Frees what a background trigger took over.
// A taken effect list goes with its items (copies from GetFX): the objects
// keep clones of their own.
void freeTaken(void* first, _backgroundProps* props, _fxEffectListType* effects)
{
    // free accepts null, so this serves refused triggers with missing parts as well. All pointers
    // must come from malloc.
    std::free(first);
    std::free(props);
    if (!effects)
        return;
    for (int i = 0; effects->items && i < effects->count; ++i) {
        if (_fxEffect* e = effects->items[i]) {
            // mxFXFree comes first while the record is still whole; the modes array is reached
            // through the record and so goes before it.
            mxFXFree(e);
            std::free(e->modes);
            std::free(e);
        }
    }
    std::free(effects->items);
    std::free(effects);
}

// Adds the effects in list order and skips empty entries. The list itself is left as it is, so the
// background triggers still have to free theirs afterwards.
void addEffects(mxTexObj* o, const _fxEffectListType* effects)
{
    if (!effects || !effects->items)
        return;
    for (int i = 0; i < effects->count; ++i)
        if (effects->items[i])
            o->AddFX(effects->items[i]);
}
} // namespace

// Each zone of a layer has one current object. The old one gets the transition of the new one and
// leaves at the same time t at which the new one enters, so the two overlap as one transition.
void mxSBRender::replaceZoneObject(int layer, int zone, mxTexObj* o, const transition_params* transition, double t)
{
    mxLock hold(zoneLock);
    mxTexObjLink* link = zoneLinks[layer][zone];
    if (mxTexObj* old = link->Lock()) {
        old->outTransition = *transition;
        old->TriggerOut(t);
    }
    // Unlock is called even when Lock gave null, and before SetObject, which changes what the link
    // refers to.
    link->Unlock();
    link->SetObject(o);
}

// Common to a preroll and a direct trigger, so both give a player set up in the same way. Missing
// files are not reported to the caller. The player belongs to the caller until it is inserted or
// kept as the prerolled one.
mxAVPlayer* mxSBRender::prepareBackgroundPlayer(const char* path, const _backgroundProps* props, int fieldOverride)
{
    auto* p = new mxAVPlayer("", glContext);
    p->fxBuffersWanted = 1;
    p->audioOut = audioOut;
    p->display = renderer->display;
    preparePlayer(p, 1);
    // A file that cannot be opened still becomes the object; it draws nothing.
    p->Open(path, fieldOverride);
    p->scaleMode = props->scaleBehavior;
    p->flipMode = props->flipMode;
    p->SetPositionMode(props->alignment);
    p->Create(props->x, props->y, props->width, props->height, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    // The base is the whole render surface, so the rectangle in props is read in its pixels.
    p->SetBaseSize(renderer->SurfaceWidth(), renderer->GetHeight());
    return p;
}

// A player that was prerolled but never triggered is not in any layer, so nothing else would
// dispose of it.
void mxSBRender::releasePrerolledPlayer()
{
    if (!prerolledPlayer)
        return;
    // Its threads stop and its GL resources go on the rendering thread.
    renderer->AddToGarbageQ(prerolledPlayer);
    prerolledPlayer = nullptr;
}

void mxSBRender::PrerollBackgroundVideo(char* path, int, int, _backgroundProps* props, int fieldOverride)
{
    // The path and the props are taken over and freed in both cases, so the caller must not use
    // them after the call.
    if (!isReady() || !path || !props) {
        std::free(path);
        std::free(props);
        return;
    }
    mxAVPlayer* p = prepareBackgroundPlayer(path, props, fieldOverride);
    // The in transition starts 0.034 s after the present render time. With a time of 10 and a
    // duration of 0.4 it runs from 10.034 to 10.434. A later trigger sets its own start.
    const double t = renderer->GetRenderTime() + 0.034;
    p->SetInTransition(t, t + layerTransitions[0].transitionDuration, 0);
    p->Preroll();
    // Just one player is kept ready. The old one goes after the new one is complete, and a second
    // preroll replaces the first.
    releasePrerolledPlayer();
    prerolledPlayer = p;
    std::free(path);
    std::free(props);
}

void mxSBRender::TriggerBackgroundVideo(int layer, char* path, int, int, _backgroundProps* props,
                                        transition_params* transition, _fxEffectListType* effects,
                                        float defaultAudioLevel, float audioLevel, double inPoint, double outPoint,
                                        int fieldOverride)
{
    // The path, props and effect list are taken over even when the call is refused. The transition
    // is not: it stays the caller's, and is copied below because the work may run after this call
    // has returned.
    if (!path || !props || !transition || !validZone(props->zone) || !validLayer(layer)) {
        freeTaken(path, props, effects);
        return;
    }
    // A trigger made while the compositor starts (after Create or a restart)
    // shows once it has drawn its first frame, instead of being lost.
    const transition_params kept = *transition;
    // Both functions hold the same pointers. Since whenReady calls just one of them, the buffers
    // are freed once, by the trigger itself or by the drop function.
    whenReady(
        [=, this] {
            triggerVideoNow(layer, path, props, kept, effects, defaultAudioLevel, audioLevel, inPoint, outPoint,
                            fieldOverride);
        },
        [=] { freeTaken(path, props, effects); });
}

// Runs when the renderer is ready, either within the trigger call or from Render. It picks the
// player, inserts it, starts it and retires the old object of the zone, in that order.
void mxSBRender::triggerVideoNow(int layer, char* path, _backgroundProps* props, const transition_params& record,
                                 _fxEffectListType* effects, float defaultAudioLevel, float audioLevel, double inPoint,
                                 double outPoint, int fieldOverride)
{
    const transition_params* transition = &record;
    mxAVPlayer* p = nullptr;
    // The prerolled player is used if its file name equals the path exactly. It then leaves the
    // member, as the compositor is about to own it. For any other path it is thrown away, and a
    // new player is opened.
    if (prerolledPlayer && std::strcmp(prerolledPlayer->GetFilename(), path) == 0) {
        // Keeps the rectangle, modes and alignment it was prepared with.
        p = prerolledPlayer;
        prerolledPlayer = nullptr;
    } else {
        releasePrerolledPlayer();
        p = prepareBackgroundPlayer(path, props, fieldOverride);
    }
    p->SetViewLoc(props->x, props->y, props->width, props->height, props->useRect);
    p->inTransition = *transition;
    p->outTransition = *transition;
    p->SetPlayRate(props->playRate);
    p->SetInOut(inPoint, outPoint != 0 ? outPoint : p->GetDuration());
    // An in point of 0 needs no seek, because a newly opened movie begins there.
    if (inPoint != 0)
        p->Seek(inPoint, 0);
    p->SetDefaultAudioLevel(defaultAudioLevel);
    p->SetAudioLevel(audioLevel);
    p->Preroll();
    renderer->InsertObject(layer, p, layerTransitions[0].transitionType, 0, props->allowABTransition);
    // Read after the insertion and used for both the entry of the new object and the exit of the
    // old one.
    const double t = renderer->GetRenderTime();
    p->SetPlaybackBehavior(props->playbackBehavior);
    p->TriggerIn(t);
    replaceZoneObject(layer, props->zone, p, transition, t);
    addEffects(p, effects);
    if (props->autoStart)
        p->Play();
    // Replaces the out transition set above with type 0 over 0.76 s, so it has to stay after that
    // assignment.
    if (props->fadeOutAtEnd)
        p->outTransition = {0, 0, 0.76f, 0, 0};
    // Comes last, because path, props and effects are read up to this point.
    freeTaken(path, props, effects);
}

void mxSBRender::TriggerBackgroundStill(int layer, void* pixels, int w, int h, int bitsPerPixel,
                                        _backgroundProps* props, transition_params* transition,
                                        _fxEffectListType* effects)
{
    // Follows the ownership rules of the video trigger, with the pixels in place of the path. They
    // too must come from malloc and are freed on refusal, on drop or at the end of the trigger.
    if (!props || !transition || !validZone(props->zone) || !validLayer(layer)) {
        freeTaken(pixels, props, effects);
        return;
    }
    const transition_params kept = *transition;
    whenReady([=, this] { triggerStillNow(layer, pixels, w, h, bitsPerPixel, props, kept, effects); },
              [=] { freeTaken(pixels, props, effects); });
}

void mxSBRender::triggerStillNow(int layer, void* pixels, int w, int h, int bitsPerPixel, _backgroundProps* props,
                                 const transition_params& record, _fxEffectListType* effects)
{
    const transition_params* transition = &record;
    const double t = renderer->GetRenderTime();
    auto* o = new mxTexObj;
    o->fxBuffersWanted = 1;
    o->bitsPerPixel = bitsPerPixel;
    // The target rectangle comes from props, while w and h are the size of the picture itself.
    o->Create(pixels, props->x, props->y, props->width, props->height, 0, w, h, 0);
    o->SetBaseSize(renderer->SurfaceWidth(), renderer->GetHeight());
    // The view is measured against the screen size in props, the base size against the render
    // surface; the two may differ.
    o->viewBaseWidth = props->screenWidth;
    o->viewBaseHeight = props->screenHeight;
    o->inTransition = *transition;
    o->outTransition = *transition;
    o->scaleMode = props->scaleBehavior;
    o->flipMode = props->flipMode;
    o->SetPositionMode(props->alignment);
    o->SetViewLoc(props->x, props->y, props->width, props->height, props->useRect);
    renderer->InsertObject(layer, o, layerTransitions[0].transitionType, 0, props->allowABTransition);
    o->TriggerIn(t);
    replaceZoneObject(layer, props->zone, o, transition, t);
    addEffects(o, effects);
    freeTaken(pixels, props, effects);
}

// On success the link stays locked and the caller must unlock it; on null it has been unlocked
// already. A still picture in the zone also gives null, since just objects of kind 1 are players.
mxAVPlayer* mxSBRender::lockZonePlayer(int zone, int layer)
{
    mxTexObjLink* link = zoneLinks[layer][zone];
    mxTexObj* o = link->Lock();
    if (o && link->objectKind == 1)
        if (auto* p = dynamic_cast<mxAVPlayer*>(o))
            return p;
    link->Unlock();
    return nullptr;
}

// Common frame of the zone calls: it checks, locks the zone table and the link, runs act on the
// player and unlocks. act must not keep the pointer, which is protected just during the call.
// False means act did not run, so the getters below keep their 0. A bad zone is logged, but a bad
// layer or an empty zone is not.
bool mxSBRender::withZonePlayer(const char* name, int zone, int layer, const std::function<void(mxAVPlayer*)>& act)
{
    if (!isReady())
        return false;
    if (!validZone(zone)) {
        mxMessage(2, "%s invalid index %d", name, zone);
        return false;
    }
    if (!validLayer(layer))
        return false;
    mxLock hold(zoneLock);
    mxAVPlayer* p = lockZonePlayer(zone, layer);
    if (!p)
        return false;
    act(p);
    zoneLinks[layer][zone]->Unlock();
    return true;
}

void mxSBRender::TogglePlayPauseBackground(int zone, int layer)
{
    withZonePlayer("TogglePlayPauseBackground", zone, layer, [](mxAVPlayer* p) {
        // Goes back to normal speed first, which also ends the double speed set by FwdBackground.
        p->SetPlayRate(1.0f);
        p->TogglePlayPause();
    });
}

void mxSBRender::PlayBackground(int zone, int layer)
{
    withZonePlayer("PlayBackground", zone, layer, [](mxAVPlayer* p) { p->Play(); });
}

void mxSBRender::PauseBackground(int zone, int layer)
{
    withZonePlayer("PauseBackground", zone, layer, [](mxAVPlayer* p) { p->Pause(); });
}

// Gives 0 when the zone holds no movie, which looks the same as a movie at its start.
double mxSBRender::GetBackgroundPos(int zone, int layer)
{
    double seconds = 0;
    withZonePlayer("GetBackgroundPos", zone, layer, [&](mxAVPlayer* p) { seconds = p->GetCurPos(); });
    return seconds;
}

double mxSBRender::GetBackgroundDuration(int zone, int layer)
{
    double seconds = 0;
    withZonePlayer("GetBackgroundDuration", zone, layer, [&](mxAVPlayer* p) { seconds = p->GetDuration(); });
    return seconds;
}

void mxSBRender::SetBackgroundPos(int zone, int layer, double seconds)
{
    withZonePlayer("SetBackgroundPos", zone, layer, [&](mxAVPlayer* p) { p->Seek(seconds, 1); });
}

void mxSBRender::RewindBackground(int zone, int layer)
{
    withZonePlayer("RewindBackground", zone, layer, [](mxAVPlayer* p) { p->Seek(0, 0); });
}

void mxSBRender::GotoStartBackground(int zone, int layer)
{
    withZonePlayer("GotoStartBackground", zone, layer, [](mxAVPlayer* p) { p->Seek(0, 0); });
}

void mxSBRender::GotoEndBackground(int zone, int layer)
{
    // A movie of 10 s with frames of 0.04 s is sent to 9.96 s, and one shorter than a frame to 0.
    withZonePlayer("GotoEndBackground", zone, layer, [](mxAVPlayer* p) { p->Seek(lastFrameTime(p), 0); });
}

void mxSBRender::FwdBackground(int zone, int layer)
{
    withZonePlayer("FwdBackground", zone, layer, [](mxAVPlayer* p) { playAtDoubleRate(p); });
}

void mxSBRender::StepBackwardBackground(int zone, int layer)
{
    withZonePlayer("StepBackwardBackground", zone, layer, [](mxAVPlayer* p) { p->StepBackward(); });
}

void mxSBRender::StepForwardBackground(int zone, int layer)
{
    withZonePlayer("StepForwardBackground", zone, layer, [](mxAVPlayer* p) { p->StepForward(); });
}

void mxSBRender::SetAudioLevel(float level)
{
    // Written as a negated range so that a NaN, which fails each comparison, is refused too.
    // Levels run from 0 to 2, with both ends allowed.
    if (!(level >= 0.0f && level <= 2.0f)) {
        mxMessage(2, "SetAudioLevel invalid level %f", double(level));
        return;
    }
    if (!isReady())
        return;
    mxLock hold(zoneLock);
    // Sets the level on the players in all zones of layer 1 and leaves stills and other layers
    // alone. Each link is unlocked here because lockZonePlayer returns it locked.
    for (int zone = 0; zone < Zones; ++zone) {
        if (mxAVPlayer* p = lockZonePlayer(zone, 1)) {
            p->SetAudioLevel(level);
            zoneLinks[1][zone]->Unlock();
        }
    }
}

void mxSBRender::ClearZone(int layer, int zone)
{
    if (!validLayer(layer) || !validZone(zone))
        return;
    mxTexObjLink* link = zoneLinks[layer][zone];
    // The object leaves with the out transition it already has; the link goes on referring to it
    // until another object replaces it.
    if (mxTexObj* o = link->Lock())
        o->TriggerOut(renderer->GetRenderTime());
    link->Unlock();
}

// ---- cue inspector ----

int mxSBRender::CreateCI(mxGLContextObj context, const char* installPath, int w, int h, mxBaseOutput* output)
{
    // Should follow Create, because the effect table is taken from the main renderer at the end
    // and is skipped when it is not there yet.
    if (!installPath) {
        mxMessage(2, "CreateCI: invalid param - installPath=NULL");
        return -1;
    }
    if (!context) {
        mxMessage(2, "CreateCI: invalid param - context=NULL");
        return -1;
    }
    if (!output) {
        mxMessage(2, "CreateCI: invalid param - output=NULL");
        return -1;
    }
    if (w <= 0 || h <= 0) {
        mxMessage(2, "CreateCI: invalid param - width/height %d,%d", w, h);
        return -1;
    }
    // The surface is 480 wide and keeps the shape asked for: 1920 by 1080 gives a height of 270.
    const int ciHeight = int(480.0f / (float(w) / float(h)));
    ciRenderer->SetOutputsBegin(1);
    ciRenderer->SetOutput(0, output, 0, 0, 0, 0.0f, 480, ciHeight, 0, 0);
    ciRenderer->SetOutputsEnd();
    const float black[4] = {0, 0, 0, 1};
    const _multiHeadProps head{};
    const _edgeBlendProps blend{};
    // Gives the four corners of the first head in the order top left, top right, bottom left,
    // bottom right; the rest are 0. Pinning is switched off in the call below, so the picture is
    // not bent.
    const mxCornerPinning corners = {0, 0, 480, 0, 0, ciHeight, 480, ciHeight};
    ciRenderer->Create(1, context, installPath, 1, 480, ciHeight, black, 1, 4, &head, &blend, 0, &corners);
    if (renderer->effects) {
        ciRenderer->effects = renderer->effects;
        ciRenderer->numEffects = renderer->numEffects;
        // Marks the table as borrowed, since the main renderer still owns it.
        ciRenderer->effectsShared = 1;
    }
    return 0;
}

void mxSBRender::ResizeCI(int w, int h)
{
    if (!isReady())
        return;
    // The size is just checked here: widths from 33 to 1024 and heights from 32 to 768 pass. The
    // same limits hold in RenderCI, where the size is used for drawing.
    if (w < 33 || w > 1024 || h < 32 || h > 768) {
        mxMessage(2, "ResizeCI - invalid width/height %d,%d", w, h);
        return;
    }
    // The view is always drawn from a 640 x 360 surface.
    const float black[4] = {0, 0, 0, 1};
    const _multiHeadProps head{};
    const _edgeBlendProps blend{};
    const mxCornerPinning corners = {0, 0, 640, 0, 0, 360, 640, 360};
    ciRenderer->Update(1, 640, 360, black, 1, 0, &head, &blend, 0, &corners);
}

void mxSBRender::RenderCI(int w, int h)
{
    if (w < 33 || w > 1024 || h < 32 || h > 768) {
        mxMessage(2, "RenderCI - invalid width/height %d,%d", w, h);
        return;
    }
    ciRenderer->DrawCI(w, h);
}

int mxSBRender::IsCIReady()
{
    mxTimer::Sleep(1400);
    return 1;
}

namespace {
// The cue inspector's own transition: a 0.16 s dissolve.
transition_params ciTransition()
{
    return {0, 0, 0.16f, 0, 0};
}
} // namespace

// Puts an object into the inspector's single place and fades out the one before it. The renderer
// owns both; ciObject just points to the current one for the control calls below.
void mxSBRender::showInCI(mxTexObj* o, int type, double t, _fxEffectListType* effects)
{
    // A picture shown before the inspector's renderer is ready is replaced,
    // and deleted, by the next one: it is not triggered out then.
    mxTexObj* previous = ciObject;
    ciObject = nullptr;
    // Has to be asked before AddObject, which deletes a picture that was still waiting. Afterwards
    // the pointer may be dead, and triggering it out would touch freed memory.
    const bool previousGoes = ciRenderer->IsDeferredObject(previous);
    ciRenderer->AddObject(0, o, type, 1);
    o->TriggerIn(t);
    if (previous && !previousGoes)
        previous->TriggerOut(t);
    addEffects(o, effects);
    ciObject = o;
}

void mxSBRender::TriggerCIVideo(const char* path, int w, int h, _backgroundProps* props, _fxEffectListType* effects,
                                float defaultAudioLevel, float audioLevel)
{
    // Unlike the background trigger, this takes nothing over: path, props and effects stay the
    // caller's, on refusal as well. CreateCI must have run, but a first frame is not needed.
    if (!path || !props || !ciRenderer->created)
        return;
    auto* p = new mxAVPlayer("", glContext);
    p->fxBuffersWanted = 1;
    // The inspector has its own audio output, so its sound does not go to the one for the show.
    p->audioOut = ciAudioOut;
    p->display = renderer->display;
    p->scaleMode = props->scaleBehavior;
    p->flipMode = props->flipMode;
    p->SetPositionMode(props->alignment);
    preparePlayer(p, 2);
    p->Open(path, 0);
    // Times come from the inspector's renderer, which also runs the transition; the main
    // renderer's clock is not used here.
    const double t = ciRenderer->GetRenderTime();
    p->inTransition = ciTransition();
    p->outTransition = ciTransition();
    p->SetViewLoc(props->x, props->y, props->width, props->height, props->useRect);
    // Scale mode and placement are kept on the renderer as well as on the object, so both must be
    // set together.
    ciRenderer->ciScaleMode = props->scaleBehavior;
    ciRenderer->ciPlacement = props->alignment;
    p->Create(0, 0, w, h, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    p->Preroll();
    p->SetDefaultAudioLevel(defaultAudioLevel);
    p->SetAudioLevel(audioLevel);
    p->SetPlaybackBehavior(props->playbackBehavior);
    showInCI(p, 0, t, effects);
}

void mxSBRender::TriggerCIStill(void* pixels, int w, int h, int bitsPerPixel, _backgroundProps* props,
                                _fxEffectListType* effects)
{
    // As with the inspector's video, the pixels, props and effects are not freed here. A caller
    // that allocated them has to do it.
    if (!props || !ciRenderer->created)
        return;
    auto* o = new mxTexObj;
    o->fxBuffersWanted = 1;
    const double t = ciRenderer->GetRenderTime();
    o->bitsPerPixel = bitsPerPixel;
    o->flipMode = props->flipMode;
    o->Create(pixels, 0, 0, props->width, props->height, 0, w, h, 0);
    // The times use the duration of layer 0, while the transition records set below are the
    // inspector's own.
    o->SetInTransition(t, t + layerTransitions[0].transitionDuration, 0);
    o->scaleMode = props->scaleBehavior;
    o->SetPositionMode(props->alignment);
    o->SetViewLoc(props->x, props->y, props->width, props->height, props->useRect);
    o->inTransition = ciTransition();
    o->outTransition = ciTransition();
    ciRenderer->ciScaleMode = props->scaleBehavior;
    ciRenderer->ciPlacement = props->alignment;
    showInCI(o, layerTransitions[0].transitionType, t, effects);
}

// Null when the inspector is empty or shows a still, so the playback calls need just one test.
mxAVPlayer* mxSBRender::ciPlayer() const
{
    return ciObject && ciObject->objectKind == 1 ? dynamic_cast<mxAVPlayer*>(ciObject) : nullptr;
}

// Runs act on the inspector's movie or logs the given text and returns false. No lock is taken
// here, unlike in withZonePlayer.
bool mxSBRender::withCIPlayer(const char* message, const std::function<void(mxAVPlayer*)>& act)
{
    mxAVPlayer* p = ciPlayer();
    if (!p) {
        mxMessage(2, "%s", message);
        return false;
    }
    act(p);
    return true;
}

void mxSBRender::PlayBackgroundCI()
{
    if (!isReady())
        return;
    withCIPlayer("PlayBackgroundCI - CI not active or CI not a video", [](mxAVPlayer* p) {
        // Play starts at normal speed again, so it also ends a fast forward.
        p->SetPlayRate(1.0f);
        p->Play();
    });
}

void mxSBRender::PauseBackgroundCI()
{
    withCIPlayer("PauseBackgroundCI - CI not active or CI not a video", [](mxAVPlayer* p) {
        p->SetPlayRate(1.0f);
        p->Pause();
    });
}

// Without a movie the message is logged and the result is 0, as it is for the duration.
double mxSBRender::GetBackgroundPosCI()
{
    double seconds = 0;
    withCIPlayer("GetBackgroundPosCI - CI not active or CI not a video",
                 [&](mxAVPlayer* p) { seconds = p->GetCurPos(); });
    return seconds;
}

double mxSBRender::GetBackgroundDurationCI()
{
    double seconds = 0;
    withCIPlayer("GetBackgroundDurationCI - CI not active or CI not a video",
                 [&](mxAVPlayer* p) { seconds = p->GetDuration(); });
    return seconds;
}

void mxSBRender::SetBackgroundPosCI(double seconds, int param)
{
    withCIPlayer("SetBackgroundPosCI - CI not active or CI not a video",
                 [&](mxAVPlayer* p) { p->Seek(seconds, param); });
}

void mxSBRender::RewindBackgroundCI()
{
    withCIPlayer("RewindBackgroundCI - CI not active or CI not a video", [](mxAVPlayer* p) { p->Seek(0, 0); });
}

void mxSBRender::GotoStartBackgroundCI()
{
    withCIPlayer("GotoStartBackgroundCI - CI not active or CI not a video", [](mxAVPlayer* p) { p->Seek(0, 0); });
}

void mxSBRender::GotoEndBackgroundCI()
{
    withCIPlayer("GotoEndBackgroundCI - CI not active or CI not a video",
                 [](mxAVPlayer* p) { p->Seek(lastFrameTime(p), 1); });
}

void mxSBRender::FwdBackgroundCI()
{
    withCIPlayer("FwdBackgroundCI - CI not active or CI not a video", [](mxAVPlayer* p) { playAtDoubleRate(p); });
}

void mxSBRender::StepBackwardBackgroundCI()
{
    withCIPlayer("StepBackwardBackgroundCI - CI not active or CI not a video",
                 [](mxAVPlayer* p) { p->StepBackward(); });
}

void mxSBRender::StepForwardBackgroundCI()
{
    withCIPlayer("StepForwardBackgroundCI - CI not active or CI not a video",
                 [](mxAVPlayer* p) { p->StepForward(); });
}

void mxSBRender::SetVolumeCI(float level)
{
    withCIPlayer("SetVolumeCI - CI not active or CI not a video", [&](mxAVPlayer* p) { p->SetAudioLevel(level); });
}

void mxSBRender::SetPlayRateCI(float rate)
{
    withCIPlayer("SetPlayRateCI - CI not active or CI not a video", [&](mxAVPlayer* p) { p->SetPlayRate(rate); });
}

void mxSBRender::ChangePlayBackCI(int behaviour)
{
    withCIPlayer("ChangePlayBackCI - CI not active", [&](mxAVPlayer* p) { p->SetPlaybackBehavior(behaviour); });
}

void mxSBRender::ChangeFlipModeCI(int mode)
{
    // Uses the object itself and not the player, so flip, placement and scale also work on stills.
    if (!ciObject) {
        mxMessage(2, "ChangeFlipModeCI - CI not active");
        return;
    }
    ciObject->ChangeFlipMode(mode);
}

void mxSBRender::ChangePlacementCI(int mode)
{
    if (!ciObject) {
        mxMessage(2, "ChangePlacementCI - CI not active");
        return;
    }
    ciObject->ChangePlacement(mode);
}

void mxSBRender::ChangeScaleModeCI(int mode)
{
    // Stored before the test, so the renderer has the new mode even when nothing is shown.
    ciRenderer->ciScaleMode = mode;
    if (!ciObject) {
        mxMessage(2, "ChangeScaleModeCI - CI not active");
        return;
    }
    ciObject->ChangeScaleMode(mode);
}

int mxSBRender::GetFieldModeCI()
{
    // Translates the player's modes 0 to 4 into 1, 2, 3, 2 and 3; mode 3, for example, gives 2. A
    // result of 0 means no movie, a renderer that is not ready or a mode outside the table.
    static const int table[5] = {1, 2, 3, 2, 3};
    mxAVPlayer* p = isReady() ? ciPlayer() : nullptr;
    if (!p)
        return 0;
    const int mode = p->GetFieldMode();
    return mode >= 0 && mode <= 4 ? table[mode] : 0;
}

// The pointer is dropped at once, while the object stays with the renderer and plays its out
// transition. Control calls made from now on find the inspector empty.
void mxSBRender::ClearCI()
{
    if (ciObject)
        ciObject->TriggerOut(ciRenderer->GetRenderTime());
    ciObject = nullptr;
}

void* mxSBRender::GetSnapshotCI(int* w, int* h)
{
    if (!w || !h) {
        mxMessage(2, "GetSnapshotCI width/height=NULL");
        return nullptr;
    }
    if (!ciObject)
        return nullptr;
    return ciObject->GetSnapshot(w, h);
}

void mxSBRender::AddFX(_fxEffect* effect)
{
    if (!effect) {
        mxMessage(2, "AddFX fx=NULL");
        return;
    }
    // Without an object the call does nothing and logs nothing; just a null effect is reported.
    // RemoveFX behaves the same.
    if (ciObject)
        ciObject->AddFX(effect);
}

void mxSBRender::RemoveFX(_fxEffect* effect)
{
    if (!effect) {
        mxMessage(2, "RemoveFX fx=NULL");
        return;
    }
    if (ciObject)
        ciObject->RemoveFX(effect);
}

int mxSBRender::UpdateFX(_fxEffect* effect)
{
    if (!effect) {
        mxMessage(2, "UpdateFX fx=NULL");
        return 0;
    }
    return ciObject ? ciObject->UpdateFX(effect) : 0;
}

// ---- media-file object ----

int mxSBRender::MediaFileImage(void* pixels, int w, int h, _fxEffectListType* effects)
{
    // An object left open would be lost when the compositor's slot is taken.
    if (mediaFileObject)
        MediaFileClose();
    // Makes a picture of 32 bits a pixel that fills its own base size, so it is not scaled against
    // the render surface.
    auto* o = new mxTexObj;
    o->fxBuffersWanted = 1;
    o->bitsPerPixel = 32;
    o->Create(pixels, 0, 0, w, h, 0, w, h, 0);
    o->SetBaseSize(w, h);
    o->flipMode = 1;
    addEffects(o, effects);
    // Both renderer calls come after the object is complete with its effects, and the pointer is
    // kept for MediaFileSnapshot. There is one media-file object at a time.
    renderer->FakeAddObject(0, o, 0);
    renderer->AddMediaFileObject(o);
    mediaFileObject = o;
    return 0;
}

int mxSBRender::MediaFileOpen(const char* path, _mediaData* data, _fxEffectListType* effects)
{
    // Returns -1 for a null path or the player's own code when the file does not open. A file
    // opened earlier has been closed by then, so after a failure no media file is open.
    if (!path)
        return -1;
    if (mediaFileObject)
        MediaFileClose();
    auto* p = new mxAVPlayer("", glContext);
    p->fxBuffersWanted = 1;
    p->audioOut = audioOut;
    p->display = renderer->display;
    preparePlayer(p, 3);
    const int r = p->Open(path, 0);
    if (r != 0) {
        // The player has not been given to the renderer yet, so it is deleted here.
        delete p;
        return r;
    }
    p->SetAudioLevel(0); // thumbnails are silent
    p->Create(0, 0, width, height, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    p->SetBaseSize(renderer->SurfaceWidth(), renderer->GetHeight());
    // data may be null when just the snapshot is wanted. Artist and title are made empty strings,
    // so a caller can print them.
    if (data) {
        data->fps = p->GetFPS();
        data->duration = float(p->GetDuration());
        p->GetWidthHeight(&data->width, &data->height);
        p->GetCodecType(data->codec);
        data->artist[0] = 0;
        data->title[0] = 0;
    }
    // Prerolling is optional here, as MediaFileSnapshot prerolls after its own seek.
    if (prerollMediaFile)
        p->Preroll();
    addEffects(p, effects);
    renderer->FakeAddObject(0, p, 0);
    renderer->AddMediaFileObject(p);
    mediaFileObject = p;
    return 0;
}

int mxSBRender::MediaFileOpen(const char* path, _mediaData* data)
{
    // Reads the details of an audio file. The player lives just within this call, so nothing stays
    // open and MediaFileClose is not needed. data is written just when the file opened; artist and
    // title are cut to 127 characters.
    if (!path)
        return -1;
    mxAudioPlayer player(ciAudioOut);
    const int r = player.Open(path);
    if (r == 0 && data) {
        data->fps = 0;
        data->duration = float(player.GetDuration());
        data->width = data->height = 0;
        std::snprintf(data->artist, sizeof(data->artist), "%s", player.GetArtist());
        std::snprintf(data->title, sizeof(data->title), "%s", player.GetTitle());
    }
    return r;
}

// 0; -1 without a media file, -2 for a wrong buffer or size, -3 when no frame
// is drawn in time (nothing copied).
int mxSBRender::MediaFileSnapshot(double seconds, void* buffer, int w, int h)
{
    if (!mediaFileObject)
        return -1;
    if (!buffer)
        return -2;
    // A movie is moved to the time asked for and set playing so that a frame gets drawn; for a
    // picture the time has no meaning and is ignored.
    if (mediaFileObject->objectKind == 1) {
        auto* p = static_cast<mxAVPlayer*>(mediaFileObject);
        // Tested before the seek, so a buffer of the wrong size does not move the movie.
        if (p->texWidth != w || p->texHeight != h)
            return -2;
        p->Seek(seconds, 1);
        p->Preroll();
        p->Play();
    }
    int sw = 0, sh = 0;
    void* pixels = mediaFileObject->GetSnapshot(&sw, &sh);
    // No pixels with the right size means that the frame did not arrive in time; with another size
    // the buffer was wrong. The order of the two tests keeps -3 apart from -2.
    if (!pixels && sw == w && sh == h)
        return -3; // no frame drawn in time
    if (!pixels || sw != w || sh != h)
        return -2;
    // Four bytes a pixel, so 1920 by 1080 needs a buffer of 8294400 bytes. The factors are widened
    // first, so a large picture does not overflow int.
    std::memcpy(buffer, pixels, size_t(w) * size_t(h) * 4);
    return 0;
}

// The renderer disposes of the object, and the facade just forgets its pointer. Opening another
// file calls this first.
void mxSBRender::MediaFileClose()
{
    renderer->RemoveMediaFileObject();
    mediaFileObject = nullptr;
}

// ---- recorder ----

int mxSBRender::RecorderHasH264HardwareEncoder()
{
    return mxMediaEncoder::HasH264HardwareEncoder();
}

int mxSBRender::CreateRecorder(const char* path, int codec, int w, int h, double fps)
{
    // The last test is negated so that a NaN is refused along with 0 and negative rates. Rates up
    // to and including 60 pass, 59.94 among them.
    if (!path || codec < 0 || w <= 0 || h <= 0 || fps > 60 || !(fps > 0)) {
        mxMessage(2, "CreateRecorder invalid param");
        return -1;
    }
    if (!renderer)
        return -1;
    return renderer->EnableRecording(codec, float(fps), 0, 2, w, h, path);
}

// Returns the error number and copies the reason if there is room. A null text or a size of 0 asks
// for the number alone.
int mxSBRender::RecorderError(char* text, int size)
{
    std::string reason;
    const int number = renderer ? renderer->RecordError(&reason) : 0;
    if (text && size > 0) {
        // One byte is kept for the terminator: "disk full" in a buffer of 8 becomes "disk fu".
        const size_t n = std::min(reason.size(), size_t(size - 1));
        std::memcpy(text, reason.data(), n);
        text[n] = 0;
    }
    return number;
}

void mxSBRender::StartRecording()
{
    if (renderer)
        renderer->StartRecording();
}

void mxSBRender::StopRecording()
{
    if (renderer)
        renderer->StopRecording();
}

int mxSBRender::RecorderHeld()
{
    // Turns the renderer's answer into 0 or 1, with 0 when there is no renderer.
    return renderer && renderer->RecorderHeld() ? 1 : 0;
}

// ---- audio outputs ----

void mxSBRender::CreateAudio(const char* deviceUID, const char* ciDeviceUID, int channels, double delayMs)
{
    // Works once: with either output present the call is refused, because players and renderers
    // already hold pointers to them. A device is changed later through SetAudioDevice.
    if (audioOut || ciAudioOut) {
        mxMessage(2, "CreateAudio: audio outputs exist already");
        return;
    }
    // Builds both outputs alike, at 48000 samples a second. The delay is set before the output
    // starts, so the first sound already has it.
    auto make = [&](const char* uid) {
        auto* out = new mxAudioOutOSX;
        out->Create(uid, 48000, channels);
        out->CreateDevice();
        out->SetDelay(delayMs);
        out->StartOutput();
        return out;
    };
    // Players copy this pointer when they are made, so the outputs should exist before the first
    // video; a player made earlier keeps the null it was given.
    audioOut = make(deviceUID);
    renderer->audioOut = audioOut;
    ciAudioOut = make(ciDeviceUID);
    ciRenderer->audioOut = ciAudioOut;
}

void mxSBRender::SetAudioDevice(const char* uid)
{
    if (audioOut)
        audioOut->SetDeviceUID(uid);
}

void mxSBRender::SetAudioDeviceCI(const char* uid)
{
    // Does nothing before CreateAudio, and the identifier is not remembered for later.
    if (ciAudioOut)
        ciAudioOut->SetDeviceUID(uid);
}

void mxSBRender::SetAudioDelay(double delayMs)
{
    // A delay outside 0 to 1500 ms, or a NaN, is replaced by 0 and still passed on: 2000 therefore
    // removes the delay and does not keep the old one.
    if (!(delayMs >= 0 && delayMs <= 1500)) {
        mxMessage(2, "SetAudioDelay - invalid param %lf", delayMs);
        delayMs = 0;
    }
    renderer->SetAudioDelay(delayMs);
}

void mxSBRender::SetPresentToCaller(int present)
{
    if (renderer)
        renderer->presentToCaller = present;
}

void mxSBRender::SetReuseUnchangedFrames(int reuse)
{
    if (renderer)
        renderer->reuseUnchangedFrames = reuse;
}

void mxSBRender::SetAlternateFrames(int alternate)
{
    if (renderer)
        renderer->alternateDemandFrames = alternate;
}

void mxSBRender::SetPreviewShown(bool shown)
{
    if (renderer)
        renderer->previewShown = shown ? 1 : 0;
}
