#include "mxAudioBuffer.h"

#include "mxAudioMT.h"
#include "mxFile.h"

#include <cstdlib>
#include <cstring>

mxAudioBuffer::mxAudioBuffer() = default;

mxAudioBuffer::~mxAudioBuffer()
{
    std::free(work);
    std::free(staticBuffer);
}

int mxAudioBuffer::Allocate(int size)
{
    if (size < 0)
        return -1;
    void* grown = std::realloc(work, size_t(size ? size : 1));
    if (!grown)
        return -1;
    work = static_cast<unsigned char*>(grown);
    workCapacity = size;
    return 0;
}

int mxAudioBuffer::AllocateStatic(int size)
{
    if (size <= 0)
        return 0;
    void* grown = std::realloc(staticBuffer, size_t(size));
    if (!grown)
        return -1;
    staticBuffer = static_cast<unsigned char*>(grown);
    staticSize = size;
    return 0;
}

int mxAudioBuffer::OpenFile(const char*, const char*, const char*)
{
    opened = 1;
    bitsPerSample = 16;
    Prime();
    sampleRate = 8000;
    return 0;
}

int mxAudioBuffer::CreateFile(const char*, int, int, int) { return 0; }
int mxAudioBuffer::CompressToFile(const short*, int) { return 0; }
int mxAudioBuffer::Close() { return 0; }

int mxAudioBuffer::Prime()
{
    primeSize = 2048;
    bitsPerSample = 16;
    return 0;
}

int mxAudioBuffer::SetVolume(unsigned v)
{
    volume = int(v);
    if (mixer)
        mixer->SetVolume(int(v), this);
    return 0;
}

int mxAudioBuffer::FillBuffer(void* destination, unsigned length, unsigned, unsigned)
{
    auto* out = static_cast<unsigned char*>(destination);
    if (!staticBuffer || staticSize <= 0) {
        std::memset(out, 0, length);
        return int(length);
    }
    long long pos = position < 0 ? 0 : position;
    unsigned done = 0;
    while (done < length) {
        if (pos >= staticSize) {
            // Past the end: silence, and the position returns to the start.
            std::memset(out + done, 0, length - done);
            pos = 0;
            break;
        }
        unsigned n = unsigned(std::min<long long>(length - done, staticSize - pos));
        std::memcpy(out + done, staticBuffer + pos, n);
        done += n;
        pos += n;
    }
    position = pos;
    return int(length);
}

int mxAudioBuffer::Seek(long long frame)
{
    if (frame < frameCount)
        ended = 0;
    return 0;
}

int mxAudioBuffer::GetBuffer(void** out, int n, int* levelOut)
{
    if (levelOut)
        *levelOut = int(level * 64);
    if (!staticBuffer || staticSize <= 0) {
        *out = nullptr;
        return -1;
    }
    long long pos = position < 0 ? 0 : position;
    if (pos >= staticSize)
        pos = 0;
    *out = staticBuffer + pos;
    pos += n;
    position = pos >= staticSize ? 0 : pos;
    return 0;
}

int mxAudioBuffer::GetBuffers(void** left, void** right, int n, int* levelOut)
{
    if (levelOut)
        *levelOut = int(level * 128);
    if (!staticBuffer || staticSize <= 0) {
        *left = *right = nullptr;
        return -1;
    }
    long long half = staticSize / 2;
    long long pos = position < 0 ? 0 : position;
    if (pos >= half)
        pos = 0;
    *left = staticBuffer + pos;
    *right = staticBuffer + pos + half;
    pos += n;
    position = pos >= half ? 0 : pos;
    return 0;
}

int mx_audio_buffer_get(mxAudioBuffer* buffer)
{
    return buffer ? buffer->volume : 0;
}
