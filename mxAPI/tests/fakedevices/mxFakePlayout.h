#pragma once

#include "mxDeckLinkAPI.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The test side of the fake DeckLink module (libmxDeckLink.so built by the
// tests): devices with names, modes and a keyer whose outputs play their
// scheduled frames at the mode's rate on their own thread, call the
// completion and audio callbacks, and keep what they played.
namespace fakeplayout {

struct Mode {
    std::string name;
    long width, height;
    BMDTimeValue duration;
    BMDTimeScale scale;
    BMDFieldDominance dominance;
};

// What one device's output saw; read under `lock`.
struct Record {
    std::mutex lock;
    std::vector<std::pair<BMDDisplayMode, BMDVideoOutputFlags>> enableCalls;
    BMDDisplayMode enabledMode = 0;
    // Frames waiting when playback started, with their bytes.
    std::vector<std::vector<uint8_t>> scheduledAtStart;
    int starts = 0, stops = 0;
    int completions = 0;
    // Completions whose callback has returned.
    int callbacksReturned = 0;
    std::vector<double> completionTimes;
    // Ticks of the device's clock that found no frame scheduled, and the
    // times of the first and last tick on its own clock (seconds from the
    // start; a real device keeps its rate whatever the host's load).
    int underruns = 0;
    double firstTick = -1, lastTick = 0;
    std::vector<uint8_t> lastPlayed;
    BMDPixelFormat lastFormat = 0;
    long lastRowBytes = 0, lastWidth = 0, lastHeight = 0;
    BMDFrameFlags lastFlags = 0; // bmdFrameFlagFlipVertical: rows are stored bottom first
    bool audioEnabled = false;
    uint32_t audioChannels = 0;
    BMDAudioSampleType audioType = 0;
    int audioCallbacks = 0;
    std::vector<uint32_t> audioFrameCounts;
    int keyMode = -1; // -1 never set, 0 off, 1 internal, 2 external
    int keyLevel = -1;
};

struct DeviceSpec {
    std::string name;
    std::vector<Mode> modes;
    bool keyer = true;
    // Refuses EnableVideoOutput with this result unless the flags are 0.
    HRESULT refuseFlags = S_OK;
};

} // namespace fakeplayout

// Installs a device (the first one makes the driver present); returns what
// its output records.
__attribute__((visibility("default"))) std::shared_ptr<fakeplayout::Record>
mxFakePlayoutAdd(const fakeplayout::DeviceSpec& spec);
// Removes every device: the driver is absent again.
__attribute__((visibility("default"))) void mxFakePlayoutReset();
// The standard modes: "NTSC", "1080i59.94", "1080p29.97", "720p59.94",
// "1080p59.94", in this order.
__attribute__((visibility("default"))) std::vector<fakeplayout::Mode> mxFakePlayoutModes();
