#pragma once

#include <cstdint>

// What the fake NDI runtime (libndi.so.5 built by the tests) was sent. The
// test opens the same library and reads it through mxFakeNDIStats.
struct mxFakeNDIStatsRecord {
    char senderName[64];
    int clockVideo;
    int clockAudio;
    int senders;
    long videoFrames;
    uint32_t lastFourCC;
    int lastXres, lastYres, lastStride;
    long audioPackets;
    int lastAudioSamples, lastAudioChannels;
    double firstAudioTime, lastAudioTime; // seconds, steady clock
    double firstVideoTime, lastVideoTime;
};

// Copies the record; copies at most max bytes of the last video frame into
// frame (when given) and returns its size.
typedef int (*mxFakeNDIStatsFunc)(mxFakeNDIStatsRecord* out, void* frame, int max);
