/*
 * Captures video and audio from a DeckLink device and passes the arriving buffers to the
 * registered clients. CreateDevice takes the device, installs the delegate and enables a mode;
 * after StartInput the API calls the delegate, which calls ProcessFramePBO. BuildDevice instead
 * records a device's name and modes and leaves deckLinkInput null, so starting or stopping such an
 * object does nothing. The object owns references to the device, the input interface and the
 * listed modes, and the destructor gives them back once the streams have stopped. clientLock is
 * held while buffers are delivered.
 */
#include "mxDeckLinkInput.h"

#include "mxDLInputFrame.h"
#include "mxMessage.h"
#include "mxPBuffer.h"
#include "mxTexObjPBO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The display name as UTF-8 in out, "Unknown DeckLink" when it cannot be read.
void readDisplayName(IDeckLink* device, char* out, size_t size)
{
    // The API allocates the string and the caller frees it; the copy in out is cut to size - 1
    // characters.
    char* name = nullptr;
    if (device->GetDisplayName(&name) == S_OK && name)
        std::snprintf(out, size, "%s", name);
    else
        std::snprintf(out, size, "%s", "Unknown DeckLink");
    std::free(name);
}
} // namespace

// ---- capture delegate ----

DeckLinkCaptureDelegate::DeckLinkCaptureDelegate(mxDeckLinkInput* owner) : owner(owner) {}

HRESULT DeckLinkCaptureDelegate::QueryInterface(REFIID, void** out)
{
    // Cleared first, so a caller that ignores the result code does not go on with a stale pointer.
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t DeckLinkCaptureDelegate::AddRef()
{
    mxLock hold(&refLock);
    return uint32_t(++refCount);
}

uint32_t DeckLinkCaptureDelegate::Release()
{
    int left;
    {
        // The inner scope ends the lock before the delete. refLock is a member, so deleting while
        // it is held would make the lock's destructor use freed memory.
        mxLock hold(&refLock);
        left = --refCount;
    }
    if (left == 0)
        delete this;
    return uint32_t(left < 0 ? 0 : left);
}

HRESULT DeckLinkCaptureDelegate::VideoInputFormatChanged(BMDVideoInputFormatChangedEvents, IDeckLinkDisplayMode*,
                                                         BMDDetectedVideoInputFormatFlags)
{
    // The mode stays the one enableMode chose: the input is enabled there without format
    // detection, and a reported change is accepted without acting on it.
    return S_OK;
}

HRESULT DeckLinkCaptureDelegate::VideoInputFrameArrived(IDeckLinkVideoInputFrame* video,
                                                        IDeckLinkAudioInputPacket* audio)
{
    // Without clients the buffers are dropped before their bytes are read. The API gets S_OK
    // either way.
    if ((video || audio) && owner && owner->ClientCount() > 0)
        owner->ProcessFramePBO(video, audio);
    return S_OK;
}

// ---- input ----

mxDeckLinkInput::mxDeckLinkInput() = default;

mxDeckLinkInput::mxDeckLinkInput(mxGLContextObj context) : sharedContext(context) {}

mxDeckLinkInput::~mxDeckLinkInput()
{
    // The streams stop before anything is freed, because the delegate calls back into this object
    // while they run.
    StopInput();
    std::free(frameRecords);
    delete frameQueue;
    if (deckLinkInput) {
        // Makes the API drop its reference to the delegate. That is the last one after a
        // successful install, so the delegate deletes itself and captureDelegate needs no release
        // here.
        deckLinkInput->SetCallback(nullptr);
        deckLinkInput->Release();
    }
    for (int i = 0; i < displayModeCount; ++i)
        if (displayModes[i])
            displayModes[i]->Release();
    std::free(displayModes);
    if (device)
        device->Release();
    if (captureContext)
        mxGLDestroyContext(captureContext);
}

int mxDeckLinkInput::StartInput()
{
    if (deckLinkInput)
        deckLinkInput->StartStreams();
    return 0;
}

int mxDeckLinkInput::StopInput()
{
    if (deckLinkInput)
        deckLinkInput->StopStreams();
    return 0;
}

void mxDeckLinkInput::installDelegate()
{
    captureDelegate = new DeckLinkCaptureDelegate(this);
    // The count starts at 0 and becomes 1, which keeps the delegate alive through SetCallback. If
    // the API accepts it the count is 2 and the Release below leaves 1; if not, that Release
    // reaches 0 and deletes it.
    captureDelegate->AddRef();
    const bool installed = deckLinkInput->SetCallback(captureDelegate) == S_OK;
    if (!installed)
        mxMessage(2, "Error in m_DeckLinkInput->SetCallback(captureDelegate)");
    // The API holds its own reference from here on; a refused delegate is gone.
    captureDelegate->Release();
    // The delegate has just deleted itself, so the pointer must not stay behind.
    if (!installed)
        captureDelegate = nullptr;
}

// Counts the device's modes from 0 until modeIndex and copies that mode's size, rate and field
// order into this object before asking whether it can be captured. A negative index, or one past
// the last mode, matches nothing and gives false with the input not enabled.
bool mxDeckLinkInput::enableMode(int modeIndex, int channels)
{
    IDeckLinkDisplayModeIterator* modesIt = nullptr;
    bool found = false;
    BMDDisplayMode chosen = 0;
    if (deckLinkInput->GetDisplayModeIterator(&modesIt) == S_OK && modesIt) {
        IDeckLinkDisplayMode* mode = nullptr;
        for (int position = 0; !found && modesIt->Next(&mode) == S_OK && mode; ++position) {
            if (position == modeIndex) {
                // fieldOrder is 2 for upper field first, 1 for lower field first and 0 when there
                // is no known order. An unknown dominance still counts as interlaced; progressive
                // modes take the default branch.
                switch (mode->GetFieldDominance()) {
                case bmdUpperFieldFirst: interlaced = 1; fieldOrder = 2; break;
                case bmdLowerFieldFirst: interlaced = 1; fieldOrder = 1; break;
                case bmdUnknownFieldDominance: interlaced = 1; fieldOrder = 0; break;
                default: interlaced = 0; fieldOrder = 0; break;
                }
                BMDTimeValue duration = 0;
                BMDTimeScale scale = 0;
                mode->GetFrameRate(&duration, &scale);
                // The rate is a fraction: a scale of 30000 over a duration of 1001 gives about
                // 29.97 frames a second and a frameDuration of about 0.0334 s. A zero duration
                // gives 0 for both instead of a division by zero.
                captureRate = duration ? double(scale) / double(duration) : 0;
                frameDuration = captureRate > 0 ? 1.0 / captureRate : 0;
                chosen = mode->GetDisplayMode();
                captureWidth = int(mode->GetWidth());
                captureHeight = int(mode->GetHeight());
                bool supported = false;
                deckLinkInput->DoesSupportVideoMode(chosen, bmdFormat8BitYUV, bmdVideoInputFlagDefault, &supported);
                found = supported;
            }
            mode->Release();
            mode = nullptr;
        }
        modesIt->Release();
    }
    if (!found)
        return false;
    deckLinkInput->EnableVideoInput(chosen, bmdFormat8BitYUV, bmdVideoInputFlagDefault);
    deckLinkInput->EnableAudioInput(bmdAudioSampleRate48kHz, bmdAudioSampleType16bitInteger, uint32_t(channels));
    // Kept for ProcessFramePBO, which needs it to turn audio sample frames into bytes.
    audioChannels = channels;
    return true;
}

int mxDeckLinkInput::CreateDevice(const char* wanted, int modeIndex, int channels)
{
    IDeckLinkIterator* iterator = CreateDeckLinkIteratorInstance();
    if (!iterator) {
        mxMessage(2, "Couldn't create DeckLink Iterator");
        return -1;
    }
    IDeckLink* candidate = nullptr;
    IDeckLink* match = nullptr;
    while (!match && iterator->Next(&candidate) == S_OK && candidate) {
        char displayName[512];
        readDisplayName(candidate, displayName, sizeof(displayName));
        // displayName holds at most 511 characters and the comparison covers as many, so a longer
        // wanted name matches on its first 511. A null name matches no device and ends in the -1
        // below.
        if (wanted && std::strncmp(displayName, wanted, 511) == 0)
            match = candidate;
        else
            candidate->Release();
        candidate = nullptr;
    }
    if (!match) {
        mxMessage(2, "DeckLink Input Iterator failed");
        iterator->Release();
        return -1;
    }
    // The reference that Next gave passes to this object, and the destructor releases it. Devices
    // that did not match were released in the loop.
    device = match;
    void* input = nullptr;
    if (device->QueryInterface(IID_IDeckLinkInput, &input) != S_OK || !input) {
        mxMessage(2, "DeckLink device without an input interface");
        iterator->Release();
        return -1;
    }
    deckLinkInput = static_cast<IDeckLinkInput*>(input);
    installDelegate();
    int result = 0;
    if (!enableMode(modeIndex, channels)) {
        // The index names no mode of the device that captures 8-bit YUV.
        mxMessage(2, "DeckLink Input mode %d not available", modeIndex);
        // A refused mode does not undo the opening: the device, the input interface and the queue
        // stay with the object until it is destroyed.
        result = -1;
    }
    if (!frameQueue) {
        frameQueue = new mxPBuffer;
        frameQueue->Init(queueSize);
    }
    iterator->Release();
    return result;
}

int mxDeckLinkInput::CreateDevice(IDeckLink* given, int modeIndex, int channels)
{
    if (!given)
        return -1;
    // The destructor releases device, so this object takes its own reference and the caller keeps
    // the one it had.
    given->AddRef();
    device = given;
    void* input = nullptr;
    if (device->QueryInterface(IID_IDeckLinkInput, &input) != S_OK || !input)
        return -1;
    deckLinkInput = static_cast<IDeckLinkInput*>(input);
    captureDelegate = new DeckLinkCaptureDelegate(this);
    captureDelegate->AddRef();
    const bool installed = deckLinkInput->SetCallback(captureDelegate) == S_OK;
    captureDelegate->Release();
    // Here a refused delegate ends the call with -1, whereas the search by name logs it and goes
    // on to the mode.
    if (!installed) {
        captureDelegate = nullptr;
        return -1;
    }
    return enableMode(modeIndex, channels) ? 0 : -1;
}

int mxDeckLinkInput::BuildDevice(IDeckLink* given)
{
    if (!given)
        return -1;
    given->AddRef();
    device = given;
    readDisplayName(device, name, 255);
    mxMessage(1, "BuildDevice for Decklink input %s", name);
    std::snprintf(deviceName, sizeof(deviceName), "%s", name);
    void* inputPtr = nullptr;
    if (device->QueryInterface(IID_IDeckLinkInput, &inputPtr) == S_OK && inputPtr) {
        auto* input = static_cast<IDeckLinkInput*>(inputPtr);
        IDeckLinkDisplayModeIterator* modesIt = nullptr;
        if (input->GetDisplayModeIterator(&modesIt) == S_OK && modesIt) {
            IDeckLinkDisplayMode* mode = nullptr;
            while (modesIt->Next(&mode) == S_OK && mode) {
                // The result goes into a separate pointer because a failed realloc leaves the old
                // table valid. That table is kept, and the mode that found no room is released.
                auto** grown = static_cast<IDeckLinkDisplayMode**>(
                    std::realloc(displayModes, sizeof(IDeckLinkDisplayMode*) * size_t(displayModeCount + 1)));
                if (!grown) {
                    mode->Release();
                    break;
                }
                displayModes = grown;
                // The table takes over the reference from Next, which is why the loop does not
                // release the mode; the destructor does.
                displayModes[displayModeCount++] = mode;
                char* modeName = nullptr;
                if (mode->GetName(&modeName) == S_OK && modeName) {
                    char shortName[63];
                    std::snprintf(shortName, sizeof(shortName), "%s", modeName);
                    BMDTimeValue duration = 0;
                    BMDTimeScale scale = 0;
                    mode->GetFrameRate(&duration, &scale);
                    appendMode(shortName, int(mode->GetWidth()), int(mode->GetHeight()),
                               duration ? float(double(scale) / double(duration)) : 0.0f,
                               mode->GetFieldDominance() == bmdProgressiveFrame ? 0 : 1);
                }
                std::free(modeName);
                mode = nullptr;
            }
            modesIt->Release();
        }
        // The interface was needed only to list the modes. It is not stored, so the device is not
        // held open for capture.
        input->Release();
    }
    // A device without an input interface also gives 0, just with no modes listed; -1 is for a
    // null device.
    return 0;
}

void mxDeckLinkInput::Reset()
{
    droppedFrames = 0;
    if (frameQueue)
        frameQueue->Reset();
}

void mxDeckLinkInput::GetParams(int* w, int* h, int* fieldBased, double* rate)
{
    if (w)
        *w = captureWidth;
    if (h)
        *h = captureHeight;
    if (fieldBased)
        *fieldBased = interlaced;
    if (rate)
        *rate = captureRate;
}

void mxDeckLinkInput::ProcessFramePBO(IDeckLinkVideoInputFrame* video, IDeckLinkAudioInputPacket* audio)
{
    if (video) {
        // A frame without a signal ends the whole call, so audio that arrived with it is not
        // delivered either.
        if (video->GetFlags() & bmdFrameHasNoInputSource)
            return;
        // Row bytes include the padding the API uses. A 1920x1080 frame in 8-bit 4:2:2 with rows
        // of 3840 bytes gives 4147200.
        const int bytes = int(video->GetRowBytes() * video->GetHeight());
        void* pixels = nullptr;
        video->GetBytes(&pixels);
        if (pixels) {
            mxLock hold(clientLock);
            for (mxTexObjPBO* client : clients)
                if (client)
                    client->ProcessVideoData(pixels, bytes);
        }
    }
    if (audio) {
        // A sample frame holds one 16-bit sample per channel: 1920 sample frames of 2 channels
        // make 1920 * 2 * 2 = 7680 bytes.
        const int bytes = int(audio->GetSampleFrameCount()) * audioChannels * 2;
        void* samples = nullptr;
        audio->GetBytes(&samples);
        if (samples) {
            mxLock hold(clientLock);
            for (mxTexObjPBO* client : clients)
                if (client)
                    client->ProcessAudioData(samples, bytes);
        }
    }
}
