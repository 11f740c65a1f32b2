/*
 * Plays scheduled frames in real time as a DeckLink driver would, and writes what happened to a
 * Record the test holds. The module's entry hands out an iterator over the installed devices; a
 * device asked for its output or keyer creates one that shares the device's Record. Starting
 * playback runs a player thread that takes frames from the queue at the mode's rate, and it starts
 * a notifier thread that makes the completion callbacks. A frame's reference passes from the
 * scheduled queue to the completed queue and is released after its callback, or on a stop.
 */
#include "mxFakePlayout.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

using namespace fakeplayout;

namespace {
// Allocated with malloc, terminator included; the caller owns the copy and must release it with
// free.
char* copyName(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Reference counting shared by the fake objects. An object starts with one reference, which
// belongs to whoever receives it, and deletes itself when the last one is released; it must
// therefore be made with new.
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
        // Kept in a local because the object, and its counter, may be gone by the return.
        const int left = --refs;
        if (left == 0)
            delete this;
        return uint32_t(left);
    }
    std::atomic<int> refs{1};
};

class FakeMode : public Counted<IDeckLinkDisplayMode> {
public:
    FakeMode(Mode m, BMDDisplayMode i) : mode(std::move(m)), id(i) {}
    HRESULT GetName(char** name) override
    {
        *name = copyName(mode.name);
        return S_OK;
    }
    BMDDisplayMode GetDisplayMode() override { return id; }
    long GetWidth() override { return mode.width; }
    long GetHeight() override { return mode.height; }
    HRESULT GetFrameRate(BMDTimeValue* d, BMDTimeScale* s) override
    {
        *d = mode.duration;
        *s = mode.scale;
        return S_OK;
    }
    BMDFieldDominance GetFieldDominance() override { return mode.dominance; }
    Mode mode;
    BMDDisplayMode id;
};

class FakeModeIterator : public Counted<IDeckLinkDisplayModeIterator> {
public:
    explicit FakeModeIterator(std::vector<Mode> m) : modes(std::move(m)) {}
    // Mode ids are 0x100 plus the position in the device's list, so the third mode is 0x102.
    // EnableVideoOutput undoes this sum, and the two must change together. The caller owns the
    // mode returned; at the end of the list it gets null and E_FAIL.
    HRESULT Next(IDeckLinkDisplayMode** out) override
    {
        if (next >= modes.size()) {
            *out = nullptr;
            return E_FAIL;
        }
        *out = new FakeMode(modes[next], BMDDisplayMode(0x100 + next));
        ++next;
        return S_OK;
    }
    std::vector<Mode> modes;
    size_t next = 0;
};

struct Device;

// One output with its own frame queue and threads. queueLock guards the scheduled frames and the
// callback pointers, waitLock the completed frames, and record->lock what the test reads. Where
// two are held together, queueLock is taken before record->lock; keep that order, or two threads
// can block each other.
class FakeOutput : public Counted<IDeckLinkOutput> {
public:
    FakeOutput(DeviceSpec s, std::shared_ptr<Record> r) : spec(std::move(s)), record(std::move(r)) {}
    // The threads use this object's members, and destroying a std::thread that is still joinable
    // ends the program, so both are joined first.
    ~FakeOutput() override { stopPlayout(); }

    HRESULT GetDisplayModeIterator(IDeckLinkDisplayModeIterator** out) override
    {
        *out = new FakeModeIterator(spec.modes);
        return S_OK;
    }
    HRESULT EnableVideoOutput(BMDDisplayMode mode, BMDVideoOutputFlags flags) override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        // Noted before the refusal, so that the test sees refused attempts too, such as one with
        // flags followed by a retry with flags 0.
        record->enableCalls.emplace_back(mode, flags);
        if (spec.refuseFlags != S_OK && flags != 0)
            return spec.refuseFlags;
        record->enabledMode = mode;
        // 0x102 gives index 2. An id outside the list still succeeds but leaves the playing rate
        // as it was.
        const size_t i = mode - 0x100;
        if (i < spec.modes.size())
            current = spec.modes[i];
        return S_OK;
    }
    HRESULT DisableVideoOutput() override { return S_OK; }
    HRESULT SetScheduledFrameCompletionCallback(IDeckLinkVideoOutputCallback* cb) override
    {
        std::lock_guard<std::mutex> hold(queueLock);
        videoCallback = cb;
        return S_OK;
    }
    // The times are ignored: frames play in the order they were scheduled, one per tick.
    HRESULT ScheduleVideoFrame(IDeckLinkVideoFrame* frame, BMDTimeValue, BMDTimeValue, BMDTimeScale) override
    {
        if (!frame)
            return E_FAIL;
        // The queue holds its own reference, so the caller may release the frame straight after
        // scheduling it.
        frame->AddRef();
        std::lock_guard<std::mutex> hold(queueLock);
        scheduled.push_back(frame);
        return S_OK;
    }
    HRESULT EnableAudioOutput(BMDAudioSampleRate, BMDAudioSampleType type, uint32_t channels,
                              BMDAudioOutputStreamType) override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->audioEnabled = true;
        record->audioChannels = channels;
        record->audioType = type;
        return S_OK;
    }
    HRESULT DisableAudioOutput() override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->audioEnabled = false;
        return S_OK;
    }
    HRESULT SetAudioCallback(IDeckLinkAudioOutputCallback* cb) override
    {
        std::lock_guard<std::mutex> hold(queueLock);
        audioCallback = cb;
        return S_OK;
    }
    // Accepts everything at once and keeps only the count of each call, not the sound.
    HRESULT ScheduleAudioSamples(void*, uint32_t count, BMDTimeValue, BMDTimeScale, uint32_t* written) override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->audioFrameCounts.push_back(count);
        if (written)
            *written = count;
        return S_OK;
    }
    HRESULT StartScheduledPlayback(BMDTimeValue, BMDTimeScale, double) override
    {
        {
            std::lock_guard<std::mutex> hold(queueLock);
            std::lock_guard<std::mutex> rec(record->lock);
            ++record->starts;
            record->scheduledAtStart.clear();
            // The bytes are copied now because the frames may be released or refilled once they
            // have played. A frame without bytes adds an empty entry, so the entries still match
            // the queue one for one.
            for (IDeckLinkVideoFrame* f : scheduled) {
                void* bytes = nullptr;
                f->GetBytes(&bytes);
                const size_t n = size_t(f->GetRowBytes() * f->GetHeight());
                auto* b = static_cast<const uint8_t*>(bytes);
                record->scheduledAtStart.emplace_back(b, b + (bytes ? n : 0));
            }
        }
        // Ends an earlier run first, since assigning to a std::thread that is still joinable ends
        // the program. It has to come after the locks above are released: the threads being joined
        // take the same locks.
        stopPlayout();
        playing = true;
        player = std::thread([this] { play(); });
        return S_OK;
    }
    HRESULT StopScheduledPlayback(BMDTimeValue, BMDTimeValue* actual, BMDTimeScale) override
    {
        // Once this returns no callback is running and none will follow, so the frames left in the
        // queue have no other user here. It is called before queueLock is taken, as the threads
        // need that lock to finish.
        stopPlayout();
        if (actual)
            *actual = 0;
        std::lock_guard<std::mutex> hold(queueLock);
        for (IDeckLinkVideoFrame* f : scheduled)
            f->Release();
        scheduled.clear();
        std::lock_guard<std::mutex> rec(record->lock);
        ++record->stops;
        return S_OK;
    }

    // Ends both threads and may be called when none runs. It must not be called from a callback,
    // which runs on one of the threads joined here.
    void stopPlayout()
    {
        playing = false;
        // The player and the notifier wait on the same condition with different tests, so both
        // must be woken.
        wake.notify_all();
        // The player goes first because it is the one that starts the notifier; after this join
        // the notifier member no longer changes.
        if (player.joinable())
            player.join();
        if (notifier.joinable())
            notifier.join();
        std::lock_guard<std::mutex> hold(waitLock);
        // The player can add a last frame after the notifier has already left; its reference is
        // released here.
        for (IDeckLinkVideoFrame* f : completed)
            f->Release();
        completed.clear();
    }

    // Plays one frame per frame duration and asks for audio every 20 ms; the
    // completions reach the callback on a thread of their own, so a slow
    // callback never slows the device's clock.
    void play()
    {
        notifier = std::thread([this] { notify(); });
        using clock = std::chrono::steady_clock;
        // 1001/60000 gives about 16.68 ms per frame. A scale of 0 would divide by zero, so it
        // falls back to 30 frames a second.
        const double period = current.scale > 0 ? double(current.duration) / double(current.scale) : 1.0 / 30;
        const auto start = clock::now();
        long frames = 0, packets = 0;
        while (playing) {
            // Due times are counted from the start, not from the last wake, so delays do not add
            // up. At 1001/60000 the wakes come at about 16.7 ms (frame), 20 ms (audio), 33.4 ms
            // (frame) and 40 ms (audio). After a late wake the next due time may already have
            // passed; the loop then runs again without waiting until it has caught up, one frame
            // and one packet at most per pass.
            const auto nextFrame = start + std::chrono::duration<double>(double(frames + 1) * period);
            const auto nextAudio = start + std::chrono::duration<double>(double(packets + 1) * 0.02);
            const auto next = std::min(nextFrame, nextAudio);
            {
                std::unique_lock<std::mutex> hold(waitLock);
                wake.wait_until(hold, next, [this] { return !playing; });
            }
            if (!playing)
                break;
            const auto now = clock::now();
            if (now >= nextAudio) {
                ++packets;
                // The pointer is copied under the lock and called without it, so that the callback
                // can call back into this output: ScheduleAudioSamples takes record->lock, and
                // would block if it were still held here.
                IDeckLinkAudioOutputCallback* cb = nullptr;
                {
                    std::lock_guard<std::mutex> hold(queueLock);
                    cb = audioCallback;
                }
                bool enabled = false;
                {
                    std::lock_guard<std::mutex> rec(record->lock);
                    enabled = record->audioEnabled;
                    if (enabled && cb)
                        ++record->audioCallbacks;
                }
                // Runs on the player thread itself, so unlike a completion a slow audio callback
                // does delay the frames, which are then caught up.
                if (enabled && cb)
                    cb->RenderAudioSamples(false);
            }
            if (now >= nextFrame) {
                ++frames;
                IDeckLinkVideoFrame* frame = nullptr;
                {
                    std::lock_guard<std::mutex> hold(queueLock);
                    if (!scheduled.empty()) {
                        frame = scheduled.front();
                        scheduled.pop_front();
                    }
                }
                {
                    std::lock_guard<std::mutex> rec(record->lock);
                    // The tick's time on the device's own clock, which keeps
                    // its rate while this thread wakes late on a busy host.
                    const double tick = double(frames) * period;
                    // Still -1 means no tick yet. A later start counts its ticks from one again
                    // but keeps this first value.
                    if (record->firstTick < 0)
                        record->firstTick = tick;
                    record->lastTick = tick;
                    if (!frame)
                        ++record->underruns;
                }
                if (!frame)
                    continue; // underrun: nothing to play
                {
                    // The picture is read before the frame is handed to the notifier, whose
                    // callback may let the client reuse it and whose release may free it.
                    void* bytes = nullptr;
                    frame->GetBytes(&bytes);
                    const size_t n = size_t(frame->GetRowBytes() * frame->GetHeight());
                    std::lock_guard<std::mutex> rec(record->lock);
                    // Counted when the frame is played; callbacksReturned follows once its
                    // callback is done, so the two can differ while a callback runs.
                    ++record->completions;
                    // The nominal time, not the measured one: at 1001/30000 the third tick is
                    // 0.1001 s. Ticks that found no frame also advance it, so an underrun shows as
                    // a gap.
                    record->completionTimes.push_back(double(frames) * period);
                    auto* b = static_cast<const uint8_t*>(bytes);
                    if (b)
                        record->lastPlayed.assign(b, b + n);
                    record->lastFormat = frame->GetPixelFormat();
                    record->lastRowBytes = frame->GetRowBytes();
                    record->lastWidth = frame->GetWidth();
                    record->lastHeight = frame->GetHeight();
                    record->lastFlags = frame->GetFlags();
                }
                {
                    std::lock_guard<std::mutex> hold(waitLock);
                    // The reference taken in ScheduleVideoFrame moves along with the pointer; the
                    // notifier releases it.
                    completed.push_back(frame);
                }
                wake.notify_all();
            }
        }
        // Lets the notifier see that playing has ended and leave.
        wake.notify_all();
    }

    // Hands completed frames to the client one at a time, in playing order. After a stop it still
    // empties the queue, but releases the frames without calling back.
    void notify()
    {
        for (;;) {
            IDeckLinkVideoFrame* frame = nullptr;
            {
                std::unique_lock<std::mutex> hold(waitLock);
                wake.wait(hold, [this] { return !playing || !completed.empty(); });
                // The wait ends with an empty queue only when playing has stopped, so this is the
                // way out of the thread.
                if (completed.empty())
                    return;
                frame = completed.front();
                completed.pop_front();
            }
            IDeckLinkVideoOutputCallback* cb = nullptr;
            {
                // Released before the callback, which is then free to schedule its next frame:
                // ScheduleVideoFrame takes this lock.
                std::lock_guard<std::mutex> hold(queueLock);
                cb = videoCallback;
            }
            if (cb && playing) {
                cb->ScheduledFrameCompleted(frame, bmdOutputFrameCompleted);
                std::lock_guard<std::mutex> rec(record->lock);
                ++record->callbacksReturned;
            }
            // Only after the callback, so that the frame stays alive while the client looks at it.
            frame->Release();
        }
    }

    DeviceSpec spec;
    std::shared_ptr<Record> record;
    // The rate used when playback starts before a listed mode was enabled: 30000/1001 frames a
    // second.
    Mode current{"", 0, 0, 1001, 30000, bmdProgressiveFrame};
    std::mutex queueLock;
    std::deque<IDeckLinkVideoFrame*> scheduled;
    IDeckLinkVideoOutputCallback* videoCallback = nullptr;
    IDeckLinkAudioOutputCallback* audioCallback = nullptr;
    std::atomic<bool> playing{false};
    std::thread player;
    std::thread notifier;
    std::deque<IDeckLinkVideoFrame*> completed;
    std::mutex waitLock;
    std::condition_variable wake;
};

// Only notes the key state in the device's Record; the pictures played are not changed by it.
class FakeKeyer : public Counted<IDeckLinkKeyer> {
public:
    explicit FakeKeyer(std::shared_ptr<Record> r) : record(std::move(r)) {}
    HRESULT Enable(bool external) override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->keyMode = external ? 2 : 1;
        return S_OK;
    }
    HRESULT SetLevel(uint8_t level) override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->keyLevel = level;
        return S_OK;
    }
    HRESULT Disable() override
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->keyMode = 0;
        return S_OK;
    }
    std::shared_ptr<Record> record;
};

struct Installed {
    DeviceSpec spec;
    // Shared with the test and with each output and keyer made from it, so it outlives the removal
    // of the device.
    std::shared_ptr<Record> record;
};

// Guards the list of devices, which the test changes and the module's entry copies.
std::mutex devicesLock;
std::vector<Installed> devices;

class FakeDevice : public Counted<IDeckLink> {
public:
    explicit FakeDevice(Installed i) : installed(std::move(i)) {}
    // Makes a new object at each call, already holding the caller's reference. Two outputs of one
    // device thus have separate queues and threads but write to the same Record. A device whose
    // spec has no keyer answers E_NOINTERFACE for it. The casts matter: the caller reads the void
    // pointer as exactly that interface.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IDeckLinkOutput) {
            *out = static_cast<IDeckLinkOutput*>(new FakeOutput(installed.spec, installed.record));
            return S_OK;
        }
        if (iid == IID_IDeckLinkKeyer && installed.spec.keyer) {
            *out = static_cast<IDeckLinkKeyer*>(new FakeKeyer(installed.record));
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetDisplayName(char** name) override
    {
        *name = copyName(installed.spec.name);
        return S_OK;
    }
    HRESULT GetModelName(char** name) override
    {
        *name = copyName("DeckLink Duo 2");
        return S_OK;
    }
    Installed installed;
};

class FakeIterator : public Counted<IDeckLinkIterator> {
public:
    // Works on its own copy of the list, so adding or removing devices does not disturb an
    // iteration under way.
    explicit FakeIterator(std::vector<Installed> d) : list(std::move(d)) {}
    HRESULT Next(IDeckLink** out) override
    {
        if (next >= list.size()) {
            *out = nullptr;
            return E_FAIL;
        }
        *out = new FakeDevice(list[next++]);
        return S_OK;
    }
    std::vector<Installed> list;
    size_t next = 0;
};
} // namespace

// The module's entry: an iterator while a device is installed, else none
// (no driver).
extern "C" __attribute__((visibility("default"))) IDeckLinkIterator* mxDeckLinkCreateIterator()
{
    std::lock_guard<std::mutex> hold(devicesLock);
    if (devices.empty())
        return nullptr;
    return new FakeIterator(devices);
}

// Each call adds another device with a fresh Record, even when the spec is the same as before;
// iterators handed out earlier do not see it.
std::shared_ptr<Record> mxFakePlayoutAdd(const DeviceSpec& spec)
{
    std::lock_guard<std::mutex> hold(devicesLock);
    auto record = std::make_shared<Record>();
    devices.push_back({spec, record});
    return record;
}

void mxFakePlayoutReset()
{
    std::lock_guard<std::mutex> hold(devicesLock);
    devices.clear();
}

std::vector<Mode> mxFakePlayoutModes()
{
    // Duration over scale is the time of a whole frame, also for interlaced modes: "1080i59.94"
    // has 30000/1001 frames of two fields. The order sets the mode ids, from 0x100 for "NTSC" to
    // 0x104 for "1080p59.94", when a device is given this list as it stands.
    return {{"NTSC", 720, 486, 1001, 30000, bmdLowerFieldFirst},
            {"1080i59.94", 1920, 1080, 1001, 30000, bmdUpperFieldFirst},
            {"1080p29.97", 1920, 1080, 1001, 30000, bmdProgressiveFrame},
            {"720p59.94", 1280, 720, 1001, 60000, bmdProgressiveFrame},
            {"1080p59.94", 1920, 1080, 1001, 60000, bmdProgressiveFrame}};
}
