#include "mxSBRender.h"

#include "mxMessage.h"

#include <cstdlib>

// Live video from capture devices: the device cache and the live-video
// objects on zones and slides.

void* mxSBRender::GetInputDevice(const char* uniqueId, const char* audioId, int videoFormat, int* kind)
{
    if (videoFormat < 0 || !uniqueId || !audioId || !kind) {
        mxMessage(2, "GetInputDevice invalid param");
        return nullptr;
    }
    // No capture source is available yet.
    return nullptr;
}

void mxSBRender::TriggerLiveVideo(int layer, const char* uniqueId, const char* audioId, int videoFormat, int withAudio,
                                  int scaleMode, _backgroundProps* props)
{
    (void)layer, (void)withAudio, (void)scaleMode, (void)props;
    if (!IsReady())
        return;
    int kind = 0;
    if (!GetInputDevice(uniqueId, audioId, videoFormat, &kind))
        return;
}

void mxSBRender::AddSlideLiveVideo(void* elementId, int layer, char* uniqueId, const char* audioId, int videoFormat,
                                   int x, int y, int w, int h, float rotation, transition_params* in,
                                   transition_params* out, int scaleMode, int positionMode, int flipMode,
                                   float opacity, float cropCentreX, float cropCentreY, float cropHalfWidth,
                                   float cropHalfHeight, double inPoint, double outPoint, float cornerRadius,
                                   float audioLevel)
{
    (void)elementId, (void)x, (void)y, (void)rotation, (void)scaleMode, (void)positionMode, (void)flipMode;
    (void)opacity, (void)cropCentreX, (void)cropCentreY, (void)cropHalfWidth, (void)cropHalfHeight;
    (void)inPoint, (void)outPoint, (void)cornerRadius, (void)audioLevel;
    if (!IsReady()) {
        std::free(uniqueId);
        return;
    }
    if (!uniqueId || layer < 0 || layer >= Layers || w <= 0 || h <= 0 || !in || !out) {
        mxMessage(2, "AddSlideLiveVideo invalid param");
        std::free(uniqueId);
        return;
    }
    int kind = 0;
    if (!GetInputDevice(uniqueId, audioId ? audioId : "", videoFormat, &kind)) {
        std::free(uniqueId);
        return;
    }
    std::free(uniqueId);
}

void mxSBRender::releaseInputDevices()
{
    for (int i = 0; i < inputDeviceCount && i < 8; ++i) {
        std::free(inputDeviceNames[i]);
        inputDeviceNames[i] = nullptr;
    }
    inputDeviceCount = 0;
}
