/*
 * Defines the boundary to capture and playout hardware as abstract, reference-counted classes and
 * integer constants. An IDeckLinkIterator yields IDeckLink devices, and QueryInterface on a device
 * leads to its input, output or keyer. Input and output list their display modes, are enabled with
 * a mode and an audio sample type, and are then started. From there callbacks drive the work:
 * captured frames arrive in IDeckLinkInputCallback, while completed frames and audio requests
 * prompt the next scheduling calls on IDeckLinkOutput.
 */
#pragma once

#include "mxAPIExport.h"

#include <cstdint>
#include <functional>

// The DeckLink capture and playout interfaces the engine uses. The vendor's driver is
// reached through an adapter module, "libmxDeckLink.so", built against the
// vendor SDK where that is installed; it exports
// `IDeckLinkIterator* mxDeckLinkCreateIterator()` with these interfaces.
// Without the module the iterator is null and no device is listed.
// Names handed out by Get...Name are malloc'd and freed by the caller.

typedef int32_t HRESULT;
// These names are plain integers to the compiler, which therefore accepts a pixel format where a
// display mode is due; check the argument order of calls such as EnableVideoInput by eye.
typedef uint32_t BMDDisplayMode;
typedef uint32_t BMDPixelFormat;
typedef uint32_t BMDFieldDominance;
typedef uint32_t BMDVideoInputFlags;
typedef uint32_t BMDFrameFlags;
typedef uint32_t BMDAudioSampleRate;
typedef uint32_t BMDAudioSampleType;
typedef uint32_t BMDVideoInputFormatChangedEvents;
typedef uint32_t BMDDetectedVideoInputFormatFlags;
// A time in seconds is value divided by scale: 1001 at a scale of 30000 is about 33.37 ms. Whole
// numbers keep such rates exact over long runs.
typedef int64_t BMDTimeValue;
typedef int64_t BMDTimeScale;
typedef uint32_t BMDVideoOutputFlags;
typedef uint32_t BMDOutputFrameCompletionResult;
typedef uint32_t BMDAudioOutputStreamType;
typedef uint32_t BMDTimecodeFormat;
typedef uint32_t BMDTimecodeFlags;
typedef uint32_t BMDTimecodeUserBits;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80000004u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x80000002u);
constexpr HRESULT E_ACCESSDENIED = HRESULT(0x80000009u);

// Puts the first character in the highest byte: '2vuy' becomes 0x32767579. The uint8_t casts stop
// a negative char from sign-extending over the other bytes. mxNDIFourCC packs the other way round,
// so the two results are not interchangeable.
constexpr uint32_t mxFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

constexpr BMDPixelFormat bmdFormat8BitYUV = mxFourCC('2', 'v', 'u', 'y');
constexpr BMDPixelFormat bmdFormat8BitBGRA = mxFourCC('B', 'G', 'R', 'A');
constexpr BMDFrameFlags bmdFrameFlagDefault = 0;
constexpr BMDFrameFlags bmdFrameFlagFlipVertical = 1;
constexpr BMDOutputFrameCompletionResult bmdOutputFrameCompleted = 0;
constexpr BMDOutputFrameCompletionResult bmdOutputFrameDisplayedLate = 1;
constexpr BMDOutputFrameCompletionResult bmdOutputFrameDropped = 2;
constexpr BMDOutputFrameCompletionResult bmdOutputFrameFlushed = 3;
constexpr BMDAudioSampleType bmdAudioSampleType32bitInteger = 32;
constexpr BMDAudioOutputStreamType bmdAudioOutputStreamContinuous = 0;
constexpr BMDFieldDominance bmdUnknownFieldDominance = 0;
constexpr BMDFieldDominance bmdLowerFieldFirst = mxFourCC('l', 'o', 'w', 'r');
constexpr BMDFieldDominance bmdUpperFieldFirst = mxFourCC('u', 'p', 'p', 'r');
constexpr BMDFieldDominance bmdProgressiveFrame = mxFourCC('p', 'r', 'o', 'g');
constexpr BMDFieldDominance bmdProgressiveSegmentedFrame = mxFourCC('p', 's', 'f', ' ');
constexpr BMDFrameFlags bmdFrameHasNoInputSource = 1u << 31;
constexpr BMDAudioSampleRate bmdAudioSampleRate48kHz = 48000;
constexpr BMDAudioSampleType bmdAudioSampleType16bitInteger = 16;
constexpr BMDVideoInputFlags bmdVideoInputFlagDefault = 0;

// Small numbers take the place of COM's 128-bit identifiers. Both sides of QueryInterface must be
// built with the same ones, so renumbering breaks an adapter built earlier.
enum REFIID { IID_IDeckLinkInput = 1, IID_IDeckLinkInputCallback = 2, IID_IDeckLinkOutput = 3, IID_IDeckLinkKeyer = 4 };

// Lifetime follows COM: a holder calls AddRef to keep an object and Release to give it up. The
// order of the virtual functions is the layout used across the module boundary, so moving,
// inserting or removing one in these classes requires the adapter to be rebuilt too.
class IUnknown {
public:
    // On success out holds a new reference that the caller must release; the void pointer has to
    // be cast to exactly the class that iid names.
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Protected so that delete through an interface pointer does not compile; Release is the way
    // out.
    virtual ~IUnknown() = default;
};

class IDeckLinkDisplayMode : public IUnknown {
public:
    virtual HRESULT GetName(char** name) = 0;
    virtual BMDDisplayMode GetDisplayMode() = 0;
    virtual long GetWidth() = 0;
    virtual long GetHeight() = 0;
    virtual HRESULT GetFrameRate(BMDTimeValue* frameDuration, BMDTimeScale* timeScale) = 0;
    virtual BMDFieldDominance GetFieldDominance() = 0;
};

class IDeckLinkDisplayModeIterator : public IUnknown {
public:
    virtual HRESULT Next(IDeckLinkDisplayMode** mode) = 0;
};

class IDeckLinkVideoInputFrame : public IUnknown {
public:
    virtual BMDFrameFlags GetFlags() = 0;
    // Step from row to row by this and not by width times pixel size, as rows may be padded; the
    // buffer spans GetRowBytes() * GetHeight() bytes.
    virtual long GetRowBytes() = 0;
    virtual long GetHeight() = 0;
    virtual HRESULT GetBytes(void** buffer) = 0;
};

class IDeckLinkAudioInputPacket : public IUnknown {
public:
    // Counts one sample of every channel as one frame: 1600 frames of 16-bit stereo fill 1600 * 2
    // * 2 = 6400 bytes.
    virtual long GetSampleFrameCount() = 0;
    virtual HRESULT GetBytes(void** buffer) = 0;
};

class IDeckLinkInputCallback : public IUnknown {
public:
    virtual HRESULT VideoInputFormatChanged(BMDVideoInputFormatChangedEvents events, IDeckLinkDisplayMode* mode,
                                            BMDDetectedVideoInputFormatFlags flags) = 0;
    // Either pointer can be null, when only sound or only picture came in. A receiver that needs
    // the data after returning takes its own reference.
    virtual HRESULT VideoInputFrameArrived(IDeckLinkVideoInputFrame* video, IDeckLinkAudioInputPacket* audio) = 0;
};

class IDeckLinkInput : public IUnknown {
public:
    // Takes a reference on the callback and drops the previous one (null clears it).
    virtual HRESULT SetCallback(IDeckLinkInputCallback* callback) = 0;
    virtual HRESULT GetDisplayModeIterator(IDeckLinkDisplayModeIterator** iterator) = 0;
    virtual HRESULT DoesSupportVideoMode(BMDDisplayMode mode, BMDPixelFormat format, BMDVideoInputFlags flags,
                                         bool* supported) = 0;
    virtual HRESULT EnableVideoInput(BMDDisplayMode mode, BMDPixelFormat format, BMDVideoInputFlags flags) = 0;
    virtual HRESULT EnableAudioInput(BMDAudioSampleRate rate, BMDAudioSampleType type, uint32_t channels) = 0;
    virtual HRESULT StartStreams() = 0;
    virtual HRESULT StopStreams() = 0;
};

class IDeckLinkTimecode;
class IDeckLinkVideoFrameAncillary;

// A frame handed to the device for playout.
class IDeckLinkVideoFrame : public IUnknown {
public:
    virtual long GetWidth() = 0;
    virtual long GetHeight() = 0;
    virtual long GetRowBytes() = 0;
    virtual BMDPixelFormat GetPixelFormat() = 0;
    virtual BMDFrameFlags GetFlags() = 0;
    virtual HRESULT GetBytes(void** buffer) = 0;
    virtual HRESULT GetTimecode(BMDTimecodeFormat format, IDeckLinkTimecode** timecode) = 0;
    virtual HRESULT GetAncillaryData(IDeckLinkVideoFrameAncillary** ancillary) = 0;
};

class IDeckLinkMutableVideoFrame : public IDeckLinkVideoFrame {
public:
    virtual HRESULT SetFlags(BMDFrameFlags flags) = 0;
    virtual HRESULT SetTimecode(BMDTimecodeFormat format, IDeckLinkTimecode* timecode) = 0;
    virtual HRESULT SetTimecodeFromComponents(BMDTimecodeFormat format, uint8_t hours, uint8_t minutes,
                                              uint8_t seconds, uint8_t frames, BMDTimecodeFlags flags) = 0;
    virtual HRESULT SetAncillaryData(IDeckLinkVideoFrameAncillary* ancillary) = 0;
    virtual HRESULT SetTimecodeUserBits(BMDTimecodeFormat format, BMDTimecodeUserBits bits) = 0;
};

// Called on the driver's thread as each scheduled frame leaves the device.
class IDeckLinkVideoOutputCallback : public IUnknown {
public:
    virtual HRESULT ScheduledFrameCompleted(IDeckLinkVideoFrame* frame, BMDOutputFrameCompletionResult result) = 0;
    virtual HRESULT ScheduledPlaybackHasStopped() = 0;
};

// Called on the driver's thread when the device wants more audio.
class IDeckLinkAudioOutputCallback : public IUnknown {
public:
    virtual HRESULT RenderAudioSamples(bool preroll) = 0;
};

class IDeckLinkOutput : public IUnknown {
public:
    virtual HRESULT GetDisplayModeIterator(IDeckLinkDisplayModeIterator** iterator) = 0;
    virtual HRESULT EnableVideoOutput(BMDDisplayMode mode, BMDVideoOutputFlags flags) = 0;
    virtual HRESULT DisableVideoOutput() = 0;
    // The callback is not reference counted; null clears it.
    virtual HRESULT SetScheduledFrameCompletionCallback(IDeckLinkVideoOutputCallback* callback) = 0;
    // displayTime and displayDuration count in units of timeScale. At 30000/1001 frames per
    // second, frame n is due at n * 1001 with a duration of 1001, so frame 30 falls on 30030, or
    // 1.001 s.
    virtual HRESULT ScheduleVideoFrame(IDeckLinkVideoFrame* frame, BMDTimeValue displayTime,
                                       BMDTimeValue displayDuration, BMDTimeScale timeScale) = 0;
    virtual HRESULT EnableAudioOutput(BMDAudioSampleRate rate, BMDAudioSampleType type, uint32_t channels,
                                      BMDAudioOutputStreamType streamType) = 0;
    virtual HRESULT DisableAudioOutput() = 0;
    virtual HRESULT SetAudioCallback(IDeckLinkAudioOutputCallback* callback) = 0;
    // With a timeScale of 48000, streamTime is simply the sample-frame position. written may come
    // back smaller than sampleFrameCount, and the rest then has to be offered again.
    virtual HRESULT ScheduleAudioSamples(void* buffer, uint32_t sampleFrameCount, BMDTimeValue streamTime,
                                         BMDTimeScale timeScale, uint32_t* written) = 0;
    virtual HRESULT StartScheduledPlayback(BMDTimeValue startTime, BMDTimeScale timeScale, double speed) = 0;
    // Returns when playback has stopped and no callback runs any more.
    virtual HRESULT StopScheduledPlayback(BMDTimeValue stopTime, BMDTimeValue* actualStopTime,
                                          BMDTimeScale timeScale) = 0;
};

class IDeckLinkKeyer : public IUnknown {
public:
    virtual HRESULT Enable(bool external) = 0;
    virtual HRESULT SetLevel(uint8_t level) = 0;
    virtual HRESULT Disable() = 0;
};

class IDeckLink : public IUnknown {
public:
    virtual HRESULT GetDisplayName(char** name) = 0;
    virtual HRESULT GetModelName(char** name) = 0;
};

class IDeckLinkIterator : public IUnknown {
public:
    // Each device comes with a reference for the caller to release; the end of the list shows as a
    // result other than S_OK.
    virtual HRESULT Next(IDeckLink** device) = 0;
};

// A new iterator over the installed devices, or null when no driver is present.
MXAPI_EXPORT IDeckLinkIterator* CreateDeckLinkIteratorInstance();

// Replaces the adapter module's iterator factory (an empty function restores
// the module); lets the engine be driven by a device model in tests.
MXAPI_EXPORT void mxDeckLinkSetIteratorFactory(std::function<IDeckLinkIterator*()> factory);
