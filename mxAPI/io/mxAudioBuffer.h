#pragma once

#include "mxAPIExport.h"

#include <cstdint>

class mxARKMan;
class mxAudioMT;
class mxFile;

// One track of the multi-track mixer: a memory buffer played in a loop.
// Tracks deliver 16-bit or 32-bit samples as two planes of 32-bit values
// (left, right) for the mixer's GetBuffers.
class MXAPI_EXPORT mxAudioBuffer {
public:
    mxAudioBuffer();
    virtual ~mxAudioBuffer();
    mxAudioBuffer(const mxAudioBuffer&) = delete;
    mxAudioBuffer& operator=(const mxAudioBuffer&) = delete;

    virtual int Allocate(int size);
    virtual int OpenFile(const char* path, const char* archive, const char* name);
    virtual int CreateFile(const char* path, int rate, int channels, int bits);
    virtual int CompressToFile(const short* samples, int bytes);
    virtual int Close();
    virtual int SetVolume(unsigned volume);
    virtual int GetVolume() const { return volume; }
    virtual int FillBuffer(void* destination, unsigned length, unsigned rate, unsigned bits);
    virtual int Seek(long long frame);
    virtual int MDCT(float*, float*, int) { return 0; }
    virtual int AllocateStatic(int size);
    virtual int InitCompressor(void*, int, int, int) { return 0; }
    virtual int Compress(void*, void*, int) { return 0; }
    virtual int CloseCompressor(void*) { return 0; }
    virtual int GetBuffer(void** out, int n, int* level);
    virtual int GetBuffers(void** left, void** right, int n, int* level);
    virtual int Prime();

    mxFile* file = nullptr;
    mxARKMan* archiveManager = nullptr;
    int added = 0, opened = 0, playing = 0, ended = 0;
    int formatTag = 1, channels = 1;
    int bitsPerSample = 16;
    int sampleRate = 8000;
    int volume = 7;
    int primeSize = 0;
    int loop = 0;
    unsigned char* work = nullptr;
    int workCapacity = 0;
    float level = 1.0f;
    unsigned char* staticBuffer = nullptr;
    int staticSize = 0;
    mxAudioMT* mixer = nullptr;
    long long position = -1;
    long long frameCount = 0;
    // Which of the mono mixer's groups (0 ... 3) the track feeds.
    int kind = 0;
};

MXAPI_EXPORT int mx_audio_buffer_get(mxAudioBuffer* buffer);
