#pragma once

#include "mxBaseInput.h"
#include "mxCriticalSection.h"
#include "mxDeckLinkAPI.h"
#include "mxGLContext.h"

class mxDisplayGL;
class mxPBuffer;
class mxDeckLinkInput;
struct _dlinputFrame;

// The DeckLink API's callback into an input: hands every frame to the
// input's clients. Deletes itself when its last reference goes.
class DeckLinkCaptureDelegate : public IDeckLinkInputCallback {
public:
    explicit DeckLinkCaptureDelegate(mxDeckLinkInput* owner);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT VideoInputFormatChanged(BMDVideoInputFormatChangedEvents events, IDeckLinkDisplayMode* mode,
                                    BMDDetectedVideoInputFormatFlags flags) override;
    HRESULT VideoInputFrameArrived(IDeckLinkVideoInputFrame* video, IDeckLinkAudioInputPacket* audio) override;

    mxDeckLinkInput* owner;
    int refCount = 0;
    mxCriticalSection refLock;

protected:
    ~DeckLinkCaptureDelegate() override = default;
};

// Video and audio capture from one DeckLink device, in 8-bit 4:2:2 YUV and
// 48 kHz 16-bit audio. Frames go to the registered pixel-buffer objects.
class mxDeckLinkInput : public mxBaseInput {
public:
    mxDeckLinkInput();
    explicit mxDeckLinkInput(mxGLContextObj context);
    ~mxDeckLinkInput() override;

    int StartInput() override;
    int StopInput() override;

    // Opens the device with that display name in the given mode; 0 or -1.
    int CreateDevice(const char* deviceName, int modeIndex, int channels);
    // The same on a given device (no name search, no frame queue).
    int CreateDevice(IDeckLink* device, int modeIndex, int channels);
    // Name and mode table of a device, for the input finder.
    int BuildDevice(IDeckLink* device);
    void Reset();
    void GetParams(int* width, int* height, int* fieldBased, double* rate);
    void ProcessFramePBO(IDeckLinkVideoInputFrame* video, IDeckLinkAudioInputPacket* audio);

    mxDisplayGL* display = nullptr;
    mxGLContextObj captureContext = nullptr;
    mxGLContextObj sharedContext = nullptr;
    int queueSize = 2;
    mxPBuffer* frameQueue = nullptr;
    _dlinputFrame* frameRecords = nullptr;
    IDeckLinkDisplayMode** displayModes = nullptr;
    int displayModeCount = 0;
    IDeckLink* device = nullptr;
    IDeckLinkInput* deckLinkInput = nullptr;
    DeckLinkCaptureDelegate* captureDelegate = nullptr;
    int audioChannels = 0;
    double captureRate = 0;
    double frameDuration = 0;
    int droppedFrames = 0;

private:
    // Selects the mode at modeIndex and enables video and audio; false when
    // the device has no such mode in 8-bit YUV.
    bool enableMode(int modeIndex, int channels);
    void installDelegate();
};
