#pragma once

#include <cstdint>
#include <functional>

// The DeckLink capture interfaces the engine uses. The vendor's driver is
// reached through an adapter module, "libmxDeckLink.so", built against the
// vendor SDK where that is installed; it exports
// `IDeckLinkIterator* mxDeckLinkCreateIterator()` with these interfaces.
// Without the module the iterator is null and no device is listed.
// Names handed out by Get...Name are malloc'd and freed by the caller.

typedef int32_t HRESULT;
typedef uint32_t BMDDisplayMode;
typedef uint32_t BMDPixelFormat;
typedef uint32_t BMDFieldDominance;
typedef uint32_t BMDVideoInputFlags;
typedef uint32_t BMDFrameFlags;
typedef uint32_t BMDAudioSampleRate;
typedef uint32_t BMDAudioSampleType;
typedef uint32_t BMDVideoInputFormatChangedEvents;
typedef uint32_t BMDDetectedVideoInputFormatFlags;
typedef int64_t BMDTimeValue;
typedef int64_t BMDTimeScale;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80000004u);

constexpr uint32_t mxFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

constexpr BMDPixelFormat bmdFormat8BitYUV = mxFourCC('2', 'v', 'u', 'y');
constexpr BMDFieldDominance bmdUnknownFieldDominance = 0;
constexpr BMDFieldDominance bmdLowerFieldFirst = mxFourCC('l', 'o', 'w', 'r');
constexpr BMDFieldDominance bmdUpperFieldFirst = mxFourCC('u', 'p', 'p', 'r');
constexpr BMDFieldDominance bmdProgressiveFrame = mxFourCC('p', 'r', 'o', 'g');
constexpr BMDFieldDominance bmdProgressiveSegmentedFrame = mxFourCC('p', 's', 'f', ' ');
constexpr BMDFrameFlags bmdFrameHasNoInputSource = 1u << 31;
constexpr BMDAudioSampleRate bmdAudioSampleRate48kHz = 48000;
constexpr BMDAudioSampleType bmdAudioSampleType16bitInteger = 16;
constexpr BMDVideoInputFlags bmdVideoInputFlagDefault = 0;

enum REFIID { IID_IDeckLinkInput = 1, IID_IDeckLinkInputCallback = 2 };

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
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
    virtual long GetRowBytes() = 0;
    virtual long GetHeight() = 0;
    virtual HRESULT GetBytes(void** buffer) = 0;
};

class IDeckLinkAudioInputPacket : public IUnknown {
public:
    virtual long GetSampleFrameCount() = 0;
    virtual HRESULT GetBytes(void** buffer) = 0;
};

class IDeckLinkInputCallback : public IUnknown {
public:
    virtual HRESULT VideoInputFormatChanged(BMDVideoInputFormatChangedEvents events, IDeckLinkDisplayMode* mode,
                                            BMDDetectedVideoInputFormatFlags flags) = 0;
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

class IDeckLink : public IUnknown {
public:
    virtual HRESULT GetDisplayName(char** name) = 0;
    virtual HRESULT GetModelName(char** name) = 0;
};

class IDeckLinkIterator : public IUnknown {
public:
    virtual HRESULT Next(IDeckLink** device) = 0;
};

// A new iterator over the installed devices, or null when no driver is present.
IDeckLinkIterator* CreateDeckLinkIteratorInstance();

// Replaces the adapter module's iterator factory (an empty function restores
// the module); lets the engine be driven by a device model in tests.
void mxDeckLinkSetIteratorFactory(std::function<IDeckLinkIterator*()> factory);
