#pragma once

// Plain records that cross the engine boundary. The application fills them
// and the engine reads them, except _mediaData, which the engine fills.

struct _fxEffect;

// One transition; copied whole wherever it is taken.
struct transition_params {
    int transitionType;       // program index; -1 means no transition
    int motionEnabled;        // 1 when the transition ends in a motion phase
    float transitionDuration; // seconds
    float motionDuration;     // seconds
    float motionSpeed;        // speed of the motion phase
};

// Placement and playback options of a background, cue-inspector or
// live-video object.
struct _backgroundProps {
    int x, y, width, height; // target rectangle in pixels of the render surface
    int zone;                // zone within the layer, 0 to 31
    int scaleBehavior;       // 0 fit, 1 fill, 2 crop window, 3 stretch, 4 scaled quad
    int alignment;           // position in the 3 x 3 alignment grid
    int flipMode;            // bit 0 vertical, bit 1 horizontal
    int useRect;             // 1 when the rectangle was given explicitly
    int screenWidth, screenHeight;
    int playbackBehavior;    // behaviour of a video at its end
    float playRate;
    int autoStart;
    int allowABTransition;
    int fadeOutAtEnd;
};

// Projector edge blending of the main render surface.
struct _edgeBlendProps {
    int enableEdgeBlending;
    int edgeBlendType;
    float edgeBlendAspectRatioX;
    float edgeBlendAspectRatioY;
    int numberOfProjectors;
    double edgeBlendValue;
    double edgeBlendIntensityValue;
    double edgeBlendGammaValue;
    double edgeBlendBlackLevelValue;
};

// Corner pinning: the four corners (x, y) of each of the three heads, in
// pixels. Passed as a pointer to the whole array so its size is checked.
using mxCornerPinning = int[24];

// Per-layer output-head masks: layer l takes the eight values from entry 4 x l.
struct _multiHeadProps {
    int multiHeadMode;
    int layerHeadMasks[28];
};

// A list of effects for one object; the items stay the caller's, except
// in the background triggers, which take the whole list over.
struct _fxEffectListType {
    int count;
    _fxEffect** items;
};

// Information about a media file, filled by the engine.
struct _mediaData {
    int width, height;
    float fps;
    float duration;
    char codec[128];
    char artist[128];
    char title[128];
};
