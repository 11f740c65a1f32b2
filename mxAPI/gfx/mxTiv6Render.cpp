/*
 * Checks arguments and hands the work to the compositor in renderer, to the second one in
 * ciRenderer, or to the mxSBRender base with the layer filled in as 1 for background media.
 * Triggers take their times from the compositor's own clock, GetRenderTime, so objects and
 * transitions share one time base. A slide waits in layerSlides until TriggerSlide passes it to
 * the compositor, and elements inside it are then triggered by client id.
 */
#include "mxTiv6Render.h"

#include "mxAVPlayer.h"
#include "mxBaseOutput.h"
#include "mxCriticalSection.h"
#include "mxMessage.h"
#include "mxTexObjGroup.h"
#include "mxTexObjRenderer.h"

#include <cstdlib>
#include <cstring>

mxTiv6Render::mxTiv6Render()
{
    sizeLimit = Tiv6MaxSize;
    prerollMediaFile = false;
}

mxTiv6Render::~mxTiv6Render() = default;

void mxTiv6Render::preparePlayer(mxAVPlayer* player, int use)
{
    // The base goes first, so the frame rate and queue setting below have the last word.
    mxSBRender::preparePlayer(player, use);
    // Players follow the compositor's output rate; the media-file object
    // decodes with small queues at low priority.
    player->frameRate = renderer->frameRate;
    if (use == 3)
        player->smallQueues = 1;
}

void mxTiv6Render::SetAudioMeterStyle(int style)
{
    renderer->audioMeterStyle = style;
}

void mxTiv6Render::SetAudioDelay(double delayMs)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too. A
    // bad delay is replaced by 0 and still applied, unlike a bad level in SetAudioLevel, which
    // changes nothing.
    if (!(delayMs >= -150 && delayMs <= 1500)) {
        mxMessage(2, "SetAudioDelay - invalid param %lf", delayMs);
        delayMs = 0;
    }
    renderer->SetAudioDelay(delayMs);
}

void mxTiv6Render::SetScreenColor(float* rgba)
{
    if (!rgba) {
        mxMessage(2, "SetScreenColor: invalid param color=NULL");
        return;
    }
    renderer->SetScreenColor(rgba);
}

int mxTiv6Render::UpdateMultiScreen(int numHeads, _multiHeadProps* headProps, int markDirty)
{
    // Readiness is the one thing checked here; the head count and properties go on as given.
    if (!isReady())
        return -1;
    return renderer->UpdateMultiScreen(numHeads, headProps, markDirty);
}

// Sets up ciRenderer with a single output, 640 wide. All four checks come before the first change
// to it, so a refused call leaves it as it was.
int mxTiv6Render::CreateCI(mxGLContextObj context, const char* installPath, int w, int h, mxBaseOutput* output)
{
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
    // Keeps the aspect ratio of w by h at a width of 640 and drops the fraction: 1366 by 768 gives
    // 359.8, so 359. The size check above rules out a division by zero.
    const int ciHeight = int(640.0f / (float(w) / float(h)));
    ciRenderer->SetOutputsBegin(1);
    ciRenderer->SetOutput(0, output, 0, 0, 0, 0.0f, 640, ciHeight, 0, 0);
    ciRenderer->SetOutputsEnd();
    const float black[4] = {0, 0, 0, 1};
    const _multiHeadProps head{};
    const _edgeBlendProps blend{};
    // The x, y pairs are the corners of the 640 by ciHeight rectangle itself, so the picture is
    // not warped.
    const mxCornerPinning corners = {0, 0, 640, 0, 0, ciHeight, 640, ciHeight};
    ciRenderer->Create(1, context, installPath, 1, 640, ciHeight, black, 1, 4, &head, &blend, 0, &corners);
    // The pointer is copied, not the effects, so both renderers work on one list and effectsShared
    // records that. A list the main renderer gets later does not reach ciRenderer through this
    // copy.
    if (renderer->effects) {
        ciRenderer->effects = renderer->effects;
        ciRenderer->numEffects = renderer->numEffects;
        ciRenderer->effectsShared = 1;
    }
    return 0;
}

void mxTiv6Render::SetAudioLevel(float level)
{
    // NaN fails this test as well. A refused level leaves the current volume in place.
    if (!(level >= 0.0f && level <= 2.0f)) {
        mxMessage(2, "SetAudioLevel invalid level %f", double(level));
        return;
    }
    renderer->SetMasterVolume(level);
}

void mxTiv6Render::SetOutput(int index, mxBaseOutput* output, int modeIndex, int originX, int originY, int w,
                             int h, int keyFillType, float keyBlendValue, int audioEnabled)
{
    // Outputs are numbered 0 to 5.
    if (index < 0 || index > 5) {
        mxMessage(2, "SetOutput - invalid index %d", index);
        return;
    }
    if (!output) {
        mxMessage(2, "SetOutput - output=NULL");
        return;
    }
    // Asks the output for its mode count, so it has to follow the null check. With 4 modes, 0 to 3
    // pass.
    if (modeIndex < 0 || modeIndex >= output->GetNumModes()) {
        mxMessage(2, "SetOutput - invalid mode:%d", modeIndex);
        return;
    }
    if (originX < 0 || originY < 0) {
        mxMessage(2, "SetOutput - bad origin %d,%d", originX, originY);
        return;
    }
    // The renderer takes keyBlendValue before the size and the key type, in another order than
    // this method. Numeric arguments convert silently, so a mix-up here would still compile.
    renderer->SetOutput(index, output, modeIndex, originX, originY, keyBlendValue, w, h, keyFillType, audioEnabled);
}

// Gate for the transport calls below. The name is used for the log line; after a refusal the void
// callers do nothing and the two getters return 0.0.
bool mxTiv6Render::validTiv6Zone(const char* name, int zone)
{
    if (zone >= 0 && zone < Tiv6Zones)
        return true;
    mxMessage(2, "%s invalid index %d", name, zone);
    return false;
}

void mxTiv6Render::TogglePlayPauseBackground(int zone)
{
    // The base version takes the layer as its second argument. It is 1 here and in the other
    // transport calls, so the zone alone picks the player.
    if (validTiv6Zone("TogglePlayPauseBackground", zone))
        mxSBRender::TogglePlayPauseBackground(zone, 1);
}

void mxTiv6Render::PlayBackground(int zone)
{
    if (validTiv6Zone("PlayBackground", zone))
        mxSBRender::PlayBackground(zone, 1);
}

void mxTiv6Render::PauseBackground(int zone)
{
    if (validTiv6Zone("PauseBackground", zone))
        mxSBRender::PauseBackground(zone, 1);
}

double mxTiv6Render::GetBackgroundPos(int zone)
{
    return validTiv6Zone("GetBackgroundPos", zone) ? mxSBRender::GetBackgroundPos(zone, 1) : 0.0;
}

double mxTiv6Render::GetBackgroundDuration(int zone)
{
    return validTiv6Zone("GetBackgroundDuration", zone) ? mxSBRender::GetBackgroundDuration(zone, 1) : 0.0;
}

void mxTiv6Render::SetBackgroundPos(int zone, double seconds)
{
    // The zone is checked here, while the position goes to the base as given.
    if (validTiv6Zone("SetBackgroundPos", zone))
        mxSBRender::SetBackgroundPos(zone, 1, seconds);
}

void mxTiv6Render::RewindBackground(int zone)
{
    if (validTiv6Zone("RewindBackground", zone))
        mxSBRender::RewindBackground(zone, 1);
}

void mxTiv6Render::GotoStartBackground(int zone)
{
    if (validTiv6Zone("GotoStartBackground", zone))
        mxSBRender::GotoStartBackground(zone, 1);
}

void mxTiv6Render::GotoEndBackground(int zone)
{
    if (validTiv6Zone("GotoEndBackground", zone))
        mxSBRender::GotoEndBackground(zone, 1);
}

void mxTiv6Render::FwdBackground(int zone)
{
    if (validTiv6Zone("FwdBackground", zone))
        mxSBRender::FwdBackground(zone, 1);
}

void mxTiv6Render::StepBackwardBackground(int zone)
{
    if (validTiv6Zone("StepBackwardBackground", zone))
        mxSBRender::StepBackwardBackground(zone, 1);
}

void mxTiv6Render::StepForwardBackground(int zone)
{
    if (validTiv6Zone("StepForwardBackground", zone))
        mxSBRender::StepForwardBackground(zone, 1);
}

void mxTiv6Render::TriggerBackgroundVideo(char* path, int w, int h, _backgroundProps* props,
                                          transition_params* transition, _fxEffectListType* effects,
                                          float defaultAudioLevel, float audioLevel, double inPoint, double outPoint,
                                          int fieldOverride)
{
    // Written into the caller's struct: zones 16 and -5 both become -1. Null props skip the test
    // and go on to the base.
    if (props && (props->zone < 0 || props->zone >= Tiv6Zones))
        props->zone = -1; // refused below, and everything taken over is freed
    mxSBRender::TriggerBackgroundVideo(1, path, w, h, props, transition, effects, defaultAudioLevel, audioLevel,
                                       inPoint, outPoint, fieldOverride);
}

void mxTiv6Render::TriggerBackgroundStill(void* pixels, int w, int h, int bitsPerPixel, _backgroundProps* props,
                                          transition_params* transition, _fxEffectListType* effects)
{
    // As for video, a bad zone does not return early: the call has to reach the base, which does
    // the refusing.
    if (props && (props->zone < 0 || props->zone >= Tiv6Zones))
        props->zone = -1;
    mxSBRender::TriggerBackgroundStill(1, pixels, w, h, bitsPerPixel, props, transition, effects);
}

void mxTiv6Render::TriggerLiveVideo(const char* uniqueId, const char* audioId, int videoFormat, int withAudio,
                                    int scaleMode)
{
    if (!isReady())
        return;
    // makeLiveVideo takes scaleMode before withAudio, the reverse of this method. Both are int, so
    // the compiler would not notice a swap.
    mxTexObj* o = makeLiveVideo(uniqueId, audioId, videoFormat, scaleMode, withAudio);
    if (!o)
        return;
    // The start time is set before the object joins layer 0, so the layer does not receive it
    // untimed.
    o->TriggerIn(renderer->GetRenderTime());
    renderer->AddObject(0, o, 0, 1);
}

void mxTiv6Render::TriggerSlide(int layer, float* colour, transition_params* transition)
{
    // Layer 3 alone is handled here; other layers go to the base unchanged.
    if (layer != 3) {
        mxSBRender::TriggerSlide(layer, colour, transition);
        return;
    }
    if (!isReady())
        return;
    if (!colour || !transition) {
        mxMessage(2, "TriggerSlide invalid param");
        return;
    }
    mxTexObjGroup* slide = layerSlides[3];
    // The slot is also empty after an earlier trigger, because the slide is handed over below. A
    // new slide has to be placed in it before the next call.
    if (!slide) {
        mxMessage(2, "TriggerSlide: no slide on layer %d", layer);
        return;
    }
    // Props show at once, even while a slide group is open.
    layerTransitions[3] = *transition;
    // One clock reading serves both the transition and the trigger, so they start together. With t
    // at 12.0 and a duration of 0.5 the transition runs from 12.0 to 12.5.
    const double t = renderer->GetRenderTime();
    slide->SetInTransition(t, t + transition->transitionDuration, 0);
    slide->inTransition = *transition;
    slide->outTransition = *transition;
    slide->TriggerIn(t);
    slide->SetViewLoc(0, 0, renderer->SurfaceWidth(), renderer->GetHeight(), 0);
    // The compositor owns the slide from here on, as for the other layers.
    for (mxTexObjGroup*& kept : layerSlides)
        if (kept == slide)
            kept = nullptr;
    // A negative result means the layer did not take the slide. Its entries in layerSlides are
    // already cleared, so this is the last pointer to it here and it has to be deleted.
    if (renderer->AddObject(3, slide, transition->transitionType, 1) < 0)
        delete slide;
}

void mxTiv6Render::TriggerSlideElement(void* slideId, void* elementId, int layer, int in, double delay,
                                       int autoPlay)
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
    if (layer < 0 || layer >= Layers) {
        mxMessage(2, "TriggerSlideElement bad layer=%d", layer);
        return;
    }
    // The cast gives null for an object that is not a group. The test after it also drops a group
    // whose own id is not slideId.
    auto* slide = dynamic_cast<mxTexObjGroup*>(renderer->FindObject(slideId, layer));
    if (!slide || slide->clientId != slideId) {
        // A slide an open group collected is not on the layer yet.
        slide = nullptr;
        // Stops at the first collected slide with this id; empty entries are skipped.
        for (int i = 0; i < groupCount && !slide; ++i)
            if (groupSlides[i] && groupSlides[i]->clientId == slideId)
                slide = groupSlides[i];
    }
    // An unknown slide is ignored without a log line, unlike the bad arguments above.
    if (!slide)
        return;
    const double t = renderer->GetRenderTime() + delay;
    // Runs for each element the slide matches to elementId, so one call can trigger several. All
    // of them get the same time t.
    slide->ForEachMatch(elementId, [&](mxTexObj* o) {
        if (!in) {
            o->TriggerOut(t);
            return;
        }
        // Set before TriggerIn, so the object already has the new value when it is triggered.
        o->autoPlay = autoPlay;
        o->TriggerIn(t);
        // Kind 1 marks an mxAVPlayer, which is what makes the static_cast valid. With a delay the
        // player is not started here, since it would run before its element appears.
        if (delay == 0 && o->objectKind == 1)
            static_cast<mxAVPlayer*>(o)->Play();
    });
}

void mxTiv6Render::AddSlideVideo(void* elementId, int layer, char* path, int x, int y, int w, int h, float rotation,
                                 transition_params* in, transition_params* out, int scaleMode, int positionMode,
                                 int flipMode, float opacity, float cropCentreX, float cropCentreY,
                                 float cropHalfWidth, float cropHalfHeight, double inPoint, double outPoint,
                                 float cornerRadius, int playbackBehavior, float playRate, float audioLevel,
                                 int fieldOverride, int play)
{
    // Cleared first so that a player left from an earlier call cannot be started by mistake. If
    // the base call prepares none, this stays null and play has no effect.
    lastPreparedPlayer = nullptr;
    mxSBRender::AddSlideVideo(elementId, layer, path, x, y, w, h, rotation, in, out, scaleMode, positionMode,
                              flipMode, opacity, cropCentreX, cropCentreY, cropHalfWidth, cropHalfHeight, inPoint,
                              outPoint, cornerRadius, playbackBehavior, playRate, audioLevel, fieldOverride);
    if (play && lastPreparedPlayer)
        lastPreparedPlayer->Play();
    // The pointer is not kept past this call, as nothing here would notice the player being
    // deleted later.
    lastPreparedPlayer = nullptr;
}

void mxTiv6Render::ClearLiveVideo()
{
    if (isReady())
        renderer->ClearLayer(0);
}

void mxTiv6Render::ClearBackground()
{
    if (!isReady())
        return;
    renderer->ClearLayer(1);
    mxLock hold(zoneLock);
}

// Copies one frame of the media file object into the caller's buffer, which must hold w * h * 4
// bytes: 8,294,400 for 1920 by 1080.
int mxTiv6Render::MediaFileSnapshot(double seconds, void* buffer, int w, int h)
{
    if (!mediaFileObject)
        return -1;
    if (!buffer)
        return -2;
    if (mediaFileObject->objectKind == 1) {
        auto* p = static_cast<mxAVPlayer*>(mediaFileObject);
        // Compared before seeking, so a request with the wrong size does not move the player.
        if (p->texWidth != w || p->texHeight != h)
            return -2;
        p->Seek(seconds, 1);
    }
    // Start at 0 so that a snapshot call which leaves them unset counts as a size mismatch, not as
    // a missing frame.
    int sw = 0, sh = 0;
    void* pixels = mediaFileObject->GetSnapshot(&sw, &sh);
    // Has to come before the next test, which would report missing pixels as -2 as well. Matching
    // sizes without pixels mean that the caller's size was right and the frame is what is lacking.
    if (!pixels && sw == w && sh == h)
        return -3; // no frame drawn in time
    if (!pixels || sw != w || sh != h)
        return -2;
    // The sizes are known to be equal here, so the rows are copied as one block at four bytes a
    // pixel.
    std::memcpy(buffer, pixels, size_t(w) * size_t(h) * 4);
    return 0;
}
