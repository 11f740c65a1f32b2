/*
 * Declares an audio buffer that either streams from its file or, once staticMode is set, mixes
 * shots from memory. Both modes advance the inherited position, but the byte counters belong to
 * the file alone.
 */
#pragma once

#include "mxAudioBuffer.h"

#include <vector>

class mxCriticalSection;

// A track read from a RIFF WAVE file, which also writes such files and can
// play its whole data from memory as overlapping one-shots.
class MXAPI_EXPORT mxWAVBuffer : public mxAudioBuffer {
public:
    static constexpr int MaxOneShots = 512;

    mxWAVBuffer();
    ~mxWAVBuffer() override;

    int OpenFile(const char* path, const char* archive, const char* name) override;
    int CreateFile(const char* path, int rate, int channels, int bits) override;
    int CompressToFile(const short* samples, int bytes) override;
    int Close() override;
    int FillBuffer(void* destination, unsigned length, unsigned rate, unsigned bits) override;
    int Seek(long long frame) override;
    int GetBuffers(void** left, void** right, int n, int* level) override;
    int Prime() override { return 0; }
    using mxAudioBuffer::GetBuffer;
    int GetBuffer(void** out, int n, float* level);

    int MakeStatic();
    int PlayStatic(int delayMs, float gain);

    int staticMode = 0;
    int blockAlign = 2;
    long long dataOffset = 0;
    long long bytesRead = 0;
    // Bytes of sample data without the header; it grows with each block while a file is being
    // written.
    long long dataSize = 0;

private:
    struct OneShot {
        // Frames on the timeline of position; end is one past the last.
        long long start, end;
        float gain;
    };
    int getBuffersMS(void** left, void** right, int n, int* level);
    int readHeader();

    // Owned by this object; held while shots is read or changed.
    mxCriticalSection* shotLock;
    std::vector<OneShot> shots;
    std::vector<int32_t> leftPlane, rightPlane;
    std::vector<unsigned char> readBuffer;
};
