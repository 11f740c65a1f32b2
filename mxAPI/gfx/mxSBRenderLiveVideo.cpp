/*
 * Opens capture sources on first use, keeps them in a table keyed by unique id, and wraps them in
 * texture objects for zones and slides. TriggerLiveVideo, makeLiveVideo and AddSlideLiveVideo each
 * get a device from GetInputDevice, build the object with makeLiveObject, then set its placement,
 * audio and transitions. Objects asking for the same id share one device, which stays in the table
 * until releaseInputDevices. Devices travel as void pointers, so the kind stored beside each one
 * must stay with it to pick the right cast.
 */
#include "mxSBRender.h"

#include "mxAVCapture.h"
#include "mxCaptureDevice.h"
#include "mxCaptureDeviceSyphon.h"
#include "mxDeckLinkInput.h"
#include "mxMessage.h"
#include "mxTexObjGroup.h"
#include "mxTexObjPBO.h"
#include "mxTexObjQ.h"
#include "mxTexObjRenderer.h"

#include <cstdlib>
#include <cstring>

// Live video from capture devices: the device cache and the live-video
// objects on zones and slides.

namespace {
// Limits distinct ids, not objects: with 8 sources open a ninth id is refused, while the eight
// known ones can still be asked for again.
constexpr int MaxInputDevices = 8;

// A new live-video object for a device kind, created on its source.
mxTexObj* makeLiveObject(void* device, int kind, int x, int y, int w, int h, float rotation, const float crop[4],
                         int* flipMode, bool invertFlip)
{
    if (kind == mxCaptureDevice::DeckLink) {
        auto* o = new mxTexObjPBO;
        o->colourMatrix = 1;
        o->flipMode = *flipMode;
        o->Create(static_cast<mxDeckLinkInput*>(device), x, y, w, h, rotation, crop[0], crop[1], crop[2], crop[3]);
        return o;
    }
    auto* o = new mxTexObjQ;
    mxPBuffer* queue = nullptr;
    if (kind == mxCaptureDevice::Syphon) {
        queue = static_cast<mxCaptureDeviceSyphon*>(device)->mVideoQueue;
    } else {
        // With invertFlip the lowest bit of the requested flip is toggled, so 0 becomes 1 and 3
        // becomes 2; without it the request is replaced by 1.
        queue = static_cast<mxAVCapture*>(device)->mVideoQueue;
        // Camera frames arrive top row first.
        *flipMode = invertFlip ? (*flipMode ^ 1) : 1;
    }
    o->flipMode = *flipMode;
    o->Create(queue, x, y, w, h, rotation, crop[0], crop[1], crop[2], crop[3]);
    return o;
}
} // namespace

// Returns the device already open for uniqueId, or opens one and adds it to the table. The id
// alone decides a hit: audioId and videoFormat count just at the first opening, so a later call
// with another format gets the device as first opened.
void* mxSBRender::GetInputDevice(const char* uniqueId, const char* audioId, int videoFormat, int* kind)
{
    if (videoFormat < 0 || !uniqueId || !audioId || !kind) {
        mxMessage(2, "GetInputDevice invalid param");
        return nullptr;
    }
    for (int i = 0; i < inputDeviceCount; ++i) {
        if (std::strcmp(inputDeviceNames[i], uniqueId) == 0) {
            *kind = inputDeviceKinds[i];
            return inputDevices[i];
        }
    }
    // Entries are never removed: objects on the layers may still use them.
    if (inputDeviceCount >= MaxInputDevices) {
        mxMessage(2, "GetInputDevice no room for %s", uniqueId);
        return nullptr;
    }
    std::shared_ptr<mxCaptureDevice> described = mxCaptureDevice::deviceWithUniqueID(uniqueId, videoFormat);
    *kind = described->getType();
    void* device = nullptr;
    if (*kind == mxCaptureDevice::DeckLink) {
        auto* input = new mxDeckLinkInput(glContext);
        input->display = renderer->display;
        input->queueSize = 2;
        input->CreateDevice(uniqueId, videoFormat, 2);
        device = input;
    } else if (*kind == mxCaptureDevice::Syphon) {
        auto* source = new mxCaptureDeviceSyphon;
        source->create(uniqueId, glContext);
        device = source;
    } else {
        // The session clones the context on its own capture thread.
        auto* session = new mxAVCapture;
        session->create(uniqueId, audioId, glContext);
        device = session;
    }
    // The three arrays run in parallel, and the count rises once all are filled. The table keeps a
    // string of its own because AddSlideLiveVideo frees the uniqueId it passed in.
    inputDeviceNames[inputDeviceCount] = mxAllocString(uniqueId);
    inputDevices[inputDeviceCount] = device;
    inputDeviceKinds[inputDeviceCount] = *kind;
    ++inputDeviceCount;
    return device;
}

void mxSBRender::TriggerLiveVideo(int layer, const char* uniqueId, const char* audioId, int videoFormat, int withAudio,
                                  int, _backgroundProps* props)
{
    if (!isReady() || !props || layer < 0 || layer >= Layers || props->zone < 0 || props->zone >= Zones)
        return;
    int kind = 0;
    void* device = GetInputDevice(uniqueId, audioId, videoFormat, &kind);
    if (!device)
        return;
    // Centre and half extents, in the order AddSlideLiveVideo uses: centre 0,0 with halves of 1
    // spans -1 to 1 on both axes.
    const float crop[4] = {0, 0, 1, 1};
    int flipMode = props->flipMode;
    mxTexObj* o = makeLiveObject(device, kind, props->x, props->y, props->width, props->height, 0, crop, &flipMode,
                                 false);
    o->clientId = nullptr;
    o->scaleMode = props->scaleBehavior;
    o->audioOut = audioOut;
    o->cornerRadius = 0;
    o->SetPositionMode(props->alignment);
    o->audioEnabled = withAudio;
    o->SetBaseSize(renderer->SurfaceWidth(), renderer->GetHeight());
    o->SetViewLoc(props->x, props->y, props->width, props->height, props->useRect);
    o->inTransition = layerTransitions[0];
    o->outTransition = layerTransitions[0];
    const double t = renderer->GetRenderTime();
    o->TriggerIn(t);
    replaceZoneObject(layer, props->zone, o, &layerTransitions[0], t);
    renderer->AddObject(layer, o, 0, 1);
}

// Builds an object covering width by height from the origin but neither triggers it nor puts it on
// a layer; that is left to the caller. Returns null if there is no device.
mxTexObj* mxSBRender::makeLiveVideo(const char* uniqueId, const char* audioId, int videoFormat, int scaleMode,
                                     int withAudio)
{
    int kind = 0;
    void* device = GetInputDevice(uniqueId, audioId, videoFormat, &kind);
    if (!device)
        return nullptr;
    const float crop[4] = {0, 0, 1, 1};
    int flipMode = 0;
    mxTexObj* o = makeLiveObject(device, kind, 0, 0, width, height, 0, crop, &flipMode, false);
    o->clientId = nullptr;
    o->scaleMode = scaleMode;
    o->audioOut = audioOut;
    o->cornerRadius = 0;
    o->SetPositionMode(4);
    o->audioEnabled = withAudio;
    o->SetBaseSize(width, height);
    o->SetViewLoc(0, 0, width, height, 0);
    o->inTransition = layerTransitions[0];
    o->outTransition = layerTransitions[0];
    return o;
}

// Takes over uniqueId and frees it on every path, refusals included, so it must come from malloc
// or calloc and not be used after the call. audioId stays the caller's.
void mxSBRender::AddSlideLiveVideo(void* elementId, int layer, char* uniqueId, const char* audioId, int videoFormat,
                                   int x, int y, int w, int h, float rotation, transition_params* in,
                                   transition_params* out, int scaleMode, int positionMode, int flipMode, float,
                                   float cropCentreX, float cropCentreY, float cropHalfWidth, float cropHalfHeight,
                                   double, double, float cornerRadius, float)
{
    if (!isReady()) {
        std::free(uniqueId);
        return;
    }
    if (!uniqueId || layer < 0 || layer >= Layers || w <= 0 || h <= 0 || !in || !out) {
        mxMessage(2, "AddSlideLiveVideo invalid param");
        std::free(uniqueId);
        return;
    }
    mxTexObjGroup* slide = layerSlides[layer];
    if (!slide) {
        mxMessage(2, "AddSlideLiveVideo: no slide on layer %d", layer);
        std::free(uniqueId);
        return;
    }
    const double t = renderer->GetRenderTime();
    int kind = 0;
    // Without a sound device the source is opened for video alone.
    void* device = GetInputDevice(uniqueId, audioId ? audioId : "", videoFormat, &kind);
    if (!device) {
        std::free(uniqueId);
        return;
    }
    const float crop[4] = {cropCentreX, cropCentreY, cropHalfWidth, cropHalfHeight};
    mxTexObj* o = makeLiveObject(device, kind, x, y, w, h, rotation, crop, &flipMode, true);
    o->clientId = elementId;
    o->scaleMode = scaleMode;
    o->audioOut = audioOut;
    o->cornerRadius = cornerRadius;
    o->SetPositionMode(positionMode);
    o->inTransition = *in;
    o->outTransition = *out;
    o->audioEnabled = audioId && *audioId ? 1 : 0;
    // The object lives inside the slide, so the slide's base size is used here and not the
    // renderer's surface size.
    o->SetBaseSize(slide->baseWidth, slide->baseHeight);
    // The length comes from the layer's transition, not from in: at t = 10 with a duration of 2
    // the window runs from 10 to 12.
    o->SetInTransition(t, t + layerTransitions[layer].transitionDuration, 0);
    // Kept after SetInTransition so that the values set here are the last ones written.
    if (in->transitionType == -1) {
        // Shown at once: the first render finds the in transition over.
        o->SetTransitionState(2);
        o->inEnd = 0;
    }
    slide->AddObject(o);
    std::free(uniqueId);
}

// Deletes each device through the type GetInputDevice created it with, since a void pointer
// carries no destructor. Objects from makeLiveObject were given the device or its queue, so they
// must be done with it before this runs.
void mxSBRender::releaseInputDevices()
{
    for (int i = 0; i < inputDeviceCount && i < MaxInputDevices; ++i) {
        switch (inputDeviceKinds[i]) {
        case mxCaptureDevice::DeckLink: delete static_cast<mxDeckLinkInput*>(inputDevices[i]); break;
        case mxCaptureDevice::Syphon: delete static_cast<mxCaptureDeviceSyphon*>(inputDevices[i]); break;
        default: delete static_cast<mxAVCapture*>(inputDevices[i]); break;
        }
        inputDevices[i] = nullptr;
        std::free(inputDeviceNames[i]);
        inputDeviceNames[i] = nullptr;
    }
    inputDeviceCount = 0;
}
