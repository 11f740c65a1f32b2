/*
 * Narrows the base class's interface to fixed layers: background calls take a zone and no layer.
 * Since their parameter lists differ from the base's, they hide those versions and do not override
 * them, so a call through an mxSBRender pointer reaches the base version without the zone check
 * made here. preparePlayer works the other way: as an override it also applies when the base
 * prepares a player.
 */
#pragma once

#include "mxSBRender.h"

// The second facade: mxSBRender's operations over the same compositor, with
// its own variants where they differ. Background media sit in sixteen zones
// of layer 1; live video goes to layer 0 without a zone.
class MXAPI_EXPORT mxTiv6Render : public mxSBRender {
public:
    // Bounds the zone in the transport calls and in both background triggers.
    static constexpr int Tiv6Zones = 16;
    // The constructor stores this in the inherited sizeLimit.
    static constexpr int Tiv6MaxSize = 8192;

    mxTiv6Render();
    ~mxTiv6Render() override;

    void SetAudioMeterStyle(int style);
    // -150 to 1500 ms; anything else applies 0.
    void SetAudioDelay(double delayMs);
    void SetScreenColor(float* rgba);
    // Returns -1 until the facade is ready, then the compositor's own result.
    int UpdateMultiScreen(int numHeads, _multiHeadProps* headProps, int markDirty);
    // Width and height give just the aspect ratio; the surface is 640 wide. Returns -1 for a null
    // argument or a size of zero or less.
    int CreateCI(mxGLContextObj context, const char* installPath, int width, int height, mxBaseOutput* output);
    void SetAudioLevel(float level);
    void SetOutput(int index, mxBaseOutput* output, int modeIndex, int originX, int originY, int width, int height,
                   int keyFillType, float keyBlendValue, int audioEnabled);

    // Transport of the media player in a zone of layer 1 (zones 0 to 15).
    void TogglePlayPauseBackground(int zone);
    void PlayBackground(int zone);
    void PauseBackground(int zone);
    // Gives 0.0 for a zone out of range, as does the duration.
    double GetBackgroundPos(int zone);
    double GetBackgroundDuration(int zone);
    void SetBackgroundPos(int zone, double seconds);
    void RewindBackground(int zone);
    void GotoStartBackground(int zone);
    void GotoEndBackground(int zone);
    void FwdBackground(int zone);
    void StepBackwardBackground(int zone);
    void StepForwardBackground(int zone);

    void TriggerBackgroundVideo(char* path, int width, int height, _backgroundProps* props,
                                transition_params* transition, _fxEffectListType* effects, float defaultAudioLevel,
                                float audioLevel, double inPoint, double outPoint, int fieldOverride);
    void TriggerBackgroundStill(void* pixels, int width, int height, int bitsPerPixel, _backgroundProps* props,
                                transition_params* transition, _fxEffectListType* effects);
    void TriggerLiveVideo(const char* uniqueId, const char* audioId, int videoFormat, int withAudio, int scaleMode);

    void TriggerSlide(int layer, float* colour, transition_params* transition);
    // A zero in triggers the element out, and autoPlay is then ignored. The delay is added to the
    // current render time.
    void TriggerSlideElement(void* slideId, void* elementId, int layer, int in, double delay, int autoPlay);
    // A nonzero play starts the prepared player at once.
    void AddSlideVideo(void* elementId, int layer, char* path, int x, int y, int width, int height, float rotation,
                       transition_params* in, transition_params* out, int scaleMode, int positionMode, int flipMode,
                       float opacity, float cropCentreX, float cropCentreY, float cropHalfWidth, float cropHalfHeight,
                       double inPoint, double outPoint, float cornerRadius, int playbackBehavior, float playRate,
                       float audioLevel, int fieldOverride, int play);
    void ClearLiveVideo();
    void ClearBackground();
    // Returns 0 when the frame was copied, -1 without a media file object, -2 for a null buffer or
    // another size, and -3 when the size fits but there is no frame.
    int MediaFileSnapshot(double seconds, void* buffer, int width, int height);

    // Not offered by this facade.
    void ClearZone(int layer, int zone) = delete;
    // Deleting the name here hides the base's version too, so a call on this class fails to
    // compile.
    void ClearAds() = delete;

protected:
    // A use of 3 gets the small queues.
    void preparePlayer(mxAVPlayer* player, int use) override;

private:
    bool validTiv6Zone(const char* name, int zone);
};
