/*
 * Stands in for the capture driver so that tests run without a card. Driver installs a factory
 * whose Iterator hands out a Device per DeviceState, and a Device hands out an Input when asked
 * for that interface. Devices and Inputs share the DeviceState through a shared_ptr, so what the
 * engine sets through an interface can be read by the test from the state that Driver::add
 * returned. Frames and audio packets are made by the test and passed to the callback stored in
 * that state.
 */
#pragma once

#include "mxDeckLinkAPI.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A DeckLink driver model: devices with names and modes, counted references
// and a callback the test fires frames through.
namespace fakedecklink {

// Returns a malloc'ed copy including the terminating zero, so the receiver owns it and must
// release it with free, not delete.
inline char* copyName(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Supplies the reference counting for the model's interfaces. An object starts with one reference,
// which belongs to whoever receives the new pointer, and deletes itself when the count reaches
// zero unless owned is false.
template <typename Base> class Counted : public Base {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return uint32_t(++refs); }
    uint32_t Release() override
    {
        // The result of the decrement is kept in a local because refs must not be read again once
        // the object is deleted. It also means that just one of several releasing threads sees
        // zero.
        int left = --refs;
        if (left == 0 && owned)
            delete this;
        return uint32_t(left);
    }
    std::atomic<int> refs{1};
    bool owned = true;
};

struct ModeDesc {
    std::string name;
    BMDDisplayMode id;
    long width, height;
    BMDTimeValue duration;
    BMDTimeScale scale;
    BMDFieldDominance dominance;
    // Defaults to true, so the brace lists of the mode helpers below can leave it out. A test
    // clears it to model a mode that is listed but refused.
    bool supported = true;
};

class Mode : public Counted<IDeckLinkDisplayMode> {
public:
    explicit Mode(ModeDesc s) : desc(std::move(s)) {}
    HRESULT GetName(char** name) override
    {
        *name = copyName(desc.name);
        return S_OK;
    }
    BMDDisplayMode GetDisplayMode() override { return desc.id; }
    long GetWidth() override { return desc.width; }
    long GetHeight() override { return desc.height; }
    HRESULT GetFrameRate(BMDTimeValue* d, BMDTimeScale* s) override
    {
        *d = desc.duration;
        *s = desc.scale;
        return S_OK;
    }
    BMDFieldDominance GetFieldDominance() override { return desc.dominance; }
    ModeDesc desc;
};

class ModeIterator : public Counted<IDeckLinkDisplayModeIterator> {
public:
    explicit ModeIterator(std::vector<ModeDesc> m) : modes(std::move(m)) {}
    HRESULT Next(IDeckLinkDisplayMode** out) override
    {
        // The end of the list is reported as a null pointer with E_FAIL. Before that, each call
        // creates a new Mode whose single reference the caller has to release.
        if (next >= modes.size()) {
            *out = nullptr;
            return E_FAIL;
        }
        *out = new Mode(modes[next++]);
        return S_OK;
    }
    std::vector<ModeDesc> modes;
    size_t next = 0;
};

// The state of one device, shared by the interfaces the engine is given.
struct DeviceState {
    std::string displayName;
    bool nameReadable = true;
    std::string model = "DeckLink Mini Recorder";
    std::vector<ModeDesc> modes;
    // Holds a counted reference taken by Input::SetCallback. Setting a null callback gives it
    // back.
    IDeckLinkInputCallback* callback = nullptr;
    BMDDisplayMode enabledMode = 0;
    uint32_t audioChannels = 0;
    // Counted on whichever thread starts or stops the streams (the
    // compositor's helper thread stops them), read by the test.
    std::atomic<int> starts{0}, stops{0};
};

class Input : public Counted<IDeckLinkInput> {
public:
    explicit Input(std::shared_ptr<DeviceState> s) : state(std::move(s)) {}
    HRESULT SetCallback(IDeckLinkInputCallback* cb) override
    {
        // The new callback is referenced before the old one is released. If both are the same
        // object with a count of 1, it goes to 2 and back to 1; in the other order it would reach
        // 0 and could be destroyed while being stored.
        if (cb)
            cb->AddRef();
        if (state->callback)
            state->callback->Release();
        state->callback = cb;
        return S_OK;
    }
    HRESULT GetDisplayModeIterator(IDeckLinkDisplayModeIterator** out) override
    {
        *out = new ModeIterator(state->modes);
        return S_OK;
    }
    HRESULT DoesSupportVideoMode(BMDDisplayMode mode, BMDPixelFormat format, BMDVideoInputFlags,
                                 bool* supported) override
    {
        *supported = false;
        // A mode that is not in the list keeps the false set above. A listed one is accepted for
        // 8-bit YUV alone, and then only if its supported flag is set.
        for (const ModeDesc& m : state->modes)
            if (m.id == mode)
                *supported = m.supported && format == bmdFormat8BitYUV;
        return S_OK;
    }
    HRESULT EnableVideoInput(BMDDisplayMode mode, BMDPixelFormat, BMDVideoInputFlags) override
    {
        state->enabledMode = mode;
        return S_OK;
    }
    HRESULT EnableAudioInput(BMDAudioSampleRate, BMDAudioSampleType, uint32_t channels) override
    {
        state->audioChannels = channels;
        return S_OK;
    }
    HRESULT StartStreams() override
    {
        ++state->starts;
        return S_OK;
    }
    HRESULT StopStreams() override
    {
        ++state->stops;
        return S_OK;
    }
    std::shared_ptr<DeviceState> state;
};

class Device : public Counted<IDeckLink> {
public:
    explicit Device(std::shared_ptr<DeviceState> s) : state(std::move(s)) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // Every successful query creates a new Input with its own count, but all of them work on
        // the same state. The cast selects the interface pointer before it becomes a void*, since
        // the caller reads it back as that interface.
        if (iid == IID_IDeckLinkInput) {
            *out = static_cast<IDeckLinkInput*>(new Input(state));
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetDisplayName(char** name) override
    {
        if (!state->nameReadable) {
            *name = nullptr;
            return E_FAIL;
        }
        *name = copyName(state->displayName);
        return S_OK;
    }
    HRESULT GetModelName(char** name) override
    {
        *name = copyName(state->model);
        return S_OK;
    }
    std::shared_ptr<DeviceState> state;
};

class Iterator : public Counted<IDeckLinkIterator> {
public:
    explicit Iterator(std::vector<std::shared_ptr<DeviceState>> d) : devices(std::move(d)) {}
    HRESULT Next(IDeckLink** out) override
    {
        if (next >= devices.size()) {
            *out = nullptr;
            return E_FAIL;
        }
        *out = new Device(devices[next++]);
        return S_OK;
    }
    std::vector<std::shared_ptr<DeviceState>> devices;
    size_t next = 0;
};

// A frame as the driver delivers it (not reference counted by the engine).
class VideoFrame : public Counted<IDeckLinkVideoInputFrame> {
public:
    // The buffer is zero-filled and holds rowBytes * rows bytes: 1440 bytes per row and 486 rows
    // give 699840.
    VideoFrame(long rowBytes, long rows, BMDFrameFlags flags) : rowBytes(rowBytes), rows(rows), flags(flags),
        bytes(size_t(rowBytes * rows))
    {
        // With owned false, a count of zero deletes nothing, so the test can keep the frame on the
        // stack or reuse it after the engine's Release.
        owned = false;
    }
    BMDFrameFlags GetFlags() override { return flags; }
    long GetRowBytes() override { return rowBytes; }
    long GetHeight() override { return rows; }
    HRESULT GetBytes(void** out) override
    {
        *out = bytes.data();
        return S_OK;
    }
    long rowBytes, rows;
    BMDFrameFlags flags;
    std::vector<unsigned char> bytes;
};

class AudioPacket : public Counted<IDeckLinkAudioInputPacket> {
public:
    // One sample frame holds a sample per channel: 1600 frames of 2 channels make 3200 samples, or
    // 6400 bytes.
    AudioPacket(long frames, int channels) : frames(frames), samples(size_t(frames * channels))
    {
        owned = false;
    }
    long GetSampleFrameCount() override { return frames; }
    HRESULT GetBytes(void** out) override
    {
        *out = samples.data();
        return S_OK;
    }
    long frames;
    std::vector<int16_t> samples;
};

// Installs the model as the driver while alive.
class Driver {
public:
    Driver()
    {
        // The lambda reads devices on each call, so devices added after construction are listed
        // too. It captures this, so the Driver must stay at the same address while installed; the
        // destructor clears the factory before devices is destroyed.
        mxDeckLinkSetIteratorFactory([this]() -> IDeckLinkIterator* { return new Iterator(devices); });
    }
    ~Driver() { mxDeckLinkSetIteratorFactory({}); }
    // The returned state is the one the engine's interfaces will use, so later changes to it by
    // the test take effect, such as making the name unreadable.
    std::shared_ptr<DeviceState> add(const std::string& name, std::vector<ModeDesc> modes)
    {
        auto s = std::make_shared<DeviceState>();
        s->displayName = name;
        s->modes = std::move(modes);
        devices.push_back(s);
        return s;
    }
    std::vector<std::shared_ptr<DeviceState>> devices;
};

inline ModeDesc mode1080i5994()
{
    // The frame rate is scale divided by duration: 30000 / 1001 is about 29.97 frames, or 59.94
    // fields, a second.
    return {"1080i59.94", mxFourCC('H', 'i', '5', '9'), 1920, 1080, 1001, 30000, bmdUpperFieldFirst};
}
inline ModeDesc mode1080p30()
{
    return {"1080p30", mxFourCC('H', 'p', '3', '0'), 1920, 1080, 1000, 30000, bmdProgressiveFrame};
}
inline ModeDesc modeNTSC()
{
    return {"NTSC", mxFourCC('n', 't', 's', 'c'), 720, 486, 1001, 30000, bmdLowerFieldFirst};
}

} // namespace fakedecklink
