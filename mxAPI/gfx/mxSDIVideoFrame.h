/*
 * Holds the playout frame given to DeckLink hardware and the two callback objects that the device
 * calls. The frame answers the device's queries from plain fields written by the setters, and
 * deletes itself on the last Release. The callback objects do not count references, so whoever
 * creates them must keep them alive while the device may call.
 */
#pragma once

#include "mxDeckLinkAPI.h"

class mxCriticalSection;
class mxTexObjRenderer;

// A DeckLink playout frame over the compositor's own memory, reference
// counted under its own lock.
class SDIVideoFrame : public IDeckLinkMutableVideoFrame {
public:
    SDIVideoFrame();
    ~SDIVideoFrame() override;
    SDIVideoFrame(const SDIVideoFrame&) = delete;
    SDIVideoFrame& operator=(const SDIVideoFrame&) = delete;

    HRESULT QueryInterface(REFIID, void**) override { return 1; }
    uint32_t AddRef() override;
    uint32_t Release() override;
    long GetWidth() override { return long(width); }
    long GetHeight() override { return long(height); }
    long GetRowBytes() override { return long(rowBytes); }
    BMDPixelFormat GetPixelFormat() override { return BMDPixelFormat(pixelFormat); }
    BMDFrameFlags GetFlags() override { return BMDFrameFlags(flags); }
    HRESULT GetBytes(void** out) override;
    HRESULT GetTimecode(BMDTimecodeFormat, IDeckLinkTimecode** out) override;
    HRESULT GetAncillaryData(IDeckLinkVideoFrameAncillary** out) override;
    HRESULT SetFlags(BMDFrameFlags f) override
    {
        flags = int(f);
        return S_OK;
    }
    // Timecodes are accepted and dropped, which is why GetTimecode answers with a null pointer.
    HRESULT SetTimecode(BMDTimecodeFormat, IDeckLinkTimecode*) override { return S_OK; }
    HRESULT SetTimecodeFromComponents(BMDTimecodeFormat, uint8_t, uint8_t, uint8_t, uint8_t,
                                      BMDTimecodeFlags) override
    {
        return S_OK;
    }
    // No reference is taken here or released in the destructor, so the caller must keep the object
    // alive while the frame may hand it out.
    HRESULT SetAncillaryData(IDeckLinkVideoFrameAncillary* a) override
    {
        ancillary = a;
        return S_OK;
    }
    HRESULT SetTimecodeUserBits(BMDTimecodeFormat format, BMDTimecodeUserBits bits) override
    {
        userBitsFormat = int(format);
        userBits = int(bits);
        return S_OK;
    }

    // These setters check nothing against each other: size, row bytes and format must be made to
    // fit the buffer, for example 3840 row bytes for 1920 pixels of 2 bytes.
    void SetPixelFormat(int format) { pixelFormat = format; }
    void SetWidth(const int64_t& w) { width = w; }
    void SetHeight(const int64_t& h) { height = h; }
    void SetRowBytes(const int64_t& r) { rowBytes = r; }
    // Passes ownership to the frame, whose destructor calls std::free, so b must come from malloc
    // or calloc. A buffer replaced here stays the caller's to free.
    void SetBytes(void* b) { bytes = b; }
    void SetFlagsFrom(const unsigned& f) { flags = int(f); }

    // The creator holds the first reference: AddRef gives 2, and two calls to Release then delete
    // the frame.
    int refs = 1;
    void* bytes = nullptr;
    int64_t width = 0, height = 0, rowBytes = 0;
    int flags = 0;
    int pixelFormat = 0;
    IDeckLinkVideoFrameAncillary* ancillary = nullptr;
    int userBitsFormat = 0, userBits = 0;

private:
    // Guards refs alone, so the other fields should be filled before the frame goes to the device.
    mxCriticalSection* lock;
};

// Hands each completed frame to the compositor (no reference counting).
class mxSDIVideoDelegate : public IDeckLinkVideoOutputCallback {
public:
    mxSDIVideoDelegate(mxTexObjRenderer* r, int i) : renderer(r), index(i) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT ScheduledFrameCompleted(IDeckLinkVideoFrame* frame, BMDOutputFrameCompletionResult result) override;
    HRESULT ScheduledPlaybackHasStopped() override { return S_OK; }
    ~mxSDIVideoDelegate() override = default;

    mxTexObjRenderer* renderer;
    int index;
};

// Feeds the device the mixer's audio on each audio callback.
class mxSDIAudioDelegate : public IDeckLinkAudioOutputCallback {
public:
    mxSDIAudioDelegate(mxTexObjRenderer* r, int i) : renderer(r), index(i) {}
    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT RenderAudioSamples(bool preroll) override;
    ~mxSDIAudioDelegate() override = default;

    // May be null; RenderAudioSamples then returns -1 without calling through it.
    mxTexObjRenderer* renderer;
    int index;
};
