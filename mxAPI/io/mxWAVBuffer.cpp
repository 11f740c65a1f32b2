/*
 * Streams frames out of RIFF WAV files, writes 16-bit PCM ones, and mixes overlapping one-shots
 * from a copy of the data in memory. Opening parses the chunks once for the layout and leaves the
 * file at the first sample, from where the read methods go on by the file's own position. Writing
 * takes CreateFile, then CompressToFile for each block, then one call with no bytes to fill in the
 * sizes. MakeStatic needs an open file and turns GetBuffers over to the mixer, which shares the
 * list of shots with PlayStatic under shotLock.
 */
#include "mxWAVBuffer.h"

#include "mxARKMan.h"
#include "mxCriticalSection.h"
#include "mxFile.h"
#include "mxMessage.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// The top byte is made unsigned before its shift, since from 0x80 up it would overflow an int. The
// bytes 44 AC 00 00 give 0xAC44, 44100.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Stores byte by byte, so the file is little-endian whatever the host's own order.
void put32(unsigned char* p, uint32_t v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
    p[3] = (v >> 24) & 0xFF;
}
void put16(unsigned char* p, uint16_t v)
{
    p[0] = v & 0xFF;
    p[1] = v >> 8;
}

// Reads exactly n bytes; false at the end of the file.
bool readAll(mxFile* file, void* buffer, unsigned n)
{
    return file->Read(buffer, n) == int(n);
}
}

mxWAVBuffer::mxWAVBuffer() : shotLock(new mxCriticalSection)
{
    formatTag = 1;
    channels = 1;
}

mxWAVBuffer::~mxWAVBuffer()
{
    Close();
    delete shotLock;
}

// Gives up the file alone: the format fields and the static copy stay, so one-shots can still be
// mixed afterwards. A second call does nothing, as the pointer is null by then.
int mxWAVBuffer::Close()
{
    delete file;
    file = nullptr;
    return 0;
}

// Walks the chunks after the 12-byte RIFF header up to the data chunk and leaves the file at its
// first byte. The format chunk must come first, because the frame count is derived from its
// blockAlign. On -1 the caller closes the file.
int mxWAVBuffer::readHeader()
{
    unsigned char riff[12];
    if (!readAll(file, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0) {
        mxMessage(2, "Input does not appear to be a RIFF WAV file.");
        return -1;
    }
    if (std::memcmp(riff + 8, "WAVE", 4) != 0) {
        mxMessage(2, "Input does not appear to be a WAV file.");
        return -1;
    }
    const long long length = file->GetLength();
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        if (!readAll(file, chunk, 8)) {
            mxMessage(2, "Input does not appear to be a WAV file.");
            return -1;
        }
        uint32_t size = le32(chunk + 4);
        // The payload starts here, just past the 8-byte chunk header. With a payload of 5 bytes at
        // offset 20, the next chunk is at 26.
        long long here = file->Tell();
        // Chunks are padded to an even size.
        long long next = here + size + (size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !readAll(file, fmt, 16)) {
                mxMessage(2, "Input does not appear to be a WAV file.");
                return -1;
            }
            formatTag = fmt[0];
            channels = le16(fmt + 2);
            sampleRate = int(le32(fmt + 4));
            blockAlign = le16(fmt + 12);
            bitsPerSample = le16(fmt + 14);
            haveFormat = true;
            // A longer format chunk (WAVE_FORMAT_EXTENSIBLE and the like) is
            // skipped by its size.
            file->Seek(next, SEEK_SET);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A zero blockAlign must not get past this point: the frame count here and the frames
            // in GetBuffers are found by dividing by it.
            if (!haveFormat || channels <= 0 || blockAlign <= 0) {
                mxMessage(2, "Input does not appear to be a WAV file.");
                return -1;
            }
            dataOffset = here;
            // A declared size that runs past the end of the file is cut to what is there: 1000
            // bytes declared with 600 left gives 600, or 150 frames of 4 bytes.
            dataSize = std::min<long long>(size, std::max<long long>(0, length - here));
            frameCount = dataSize / blockAlign;
            return 0;
        } else {
            // If this chunk reaches beyond the file, no data chunk can follow it.
            if (next > length) {
                mxMessage(2, "Input does not appear to be a WAV file.");
                return -1;
            }
            file->Seek(next, SEEK_SET);
        }
    }
}

// Whatever was open before is closed first, even if the new open then fails. After a failure file
// is null, which the read methods test before they use it.
int mxWAVBuffer::OpenFile(const char* path, const char* archive, const char* name)
{
    Close();
    if ((archive && *archive) || (name && *name)) {
        if (!archiveManager)
            return -1;
        return -1;
    }
    file = new mxFile;
    if (!path || !file->Open(path, O_RDONLY)) {
        mxMessage(2, "Can't open file %s", path ? path : "(null)");
        Close();
        return -1;
    }
    if (readHeader() != 0) {
        Close();
        return -1;
    }
    // No seek is needed, as readHeader has left the file at dataOffset.
    opened = 1;
    ended = 0;
    bytesRead = 0;
    position = 0;
    return 0;
}

// Writes a 44-byte header whose two size fields are still zero. The last argument is not used:
// samples are 16-bit, so a frame takes 2 bytes for each channel.
int mxWAVBuffer::CreateFile(const char* path, int rate, int channelCount, int)
{
    Close();
    sampleRate = rate;
    channels = channelCount;
    bitsPerSample = 16;
    blockAlign = channels * 2;
    file = new mxFile;
    if (!path || !file->Open(path, O_RDWR | O_CREAT | O_TRUNC)) {
        mxMessage(2, "Can't open file %s", path ? path : "(null)");
        Close();
        return -1;
    }
    unsigned char header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    put32(header + 16, 16);
    put16(header + 20, 1);
    put16(header + 22, uint16_t(channels));
    put32(header + 24, uint32_t(rate));
    // Bytes per second: 48000 Hz in stereo gives 192000.
    put32(header + 28, uint32_t(rate * channels * 2));
    put16(header + 32, uint16_t(16 / 8 * channels));
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    if (file->Write(header, 44) != 44) {
        Close();
        return -1;
    }
    dataSize = 0;
    dataOffset = 44;
    return 0;
}

// The length is in bytes, not samples. A positive one appends data; zero or less ends the file by
// patching both sizes and closing it. A plain Close after CreateFile would leave the sizes at
// zero.
int mxWAVBuffer::CompressToFile(const short* samples, int bytes)
{
    if (!file)
        return -1;
    if (bytes > 0) {
        // A partial write returns -1 but still counts in dataSize, so the final header agrees with
        // what reached the file.
        int written = file->Write(samples, unsigned(bytes));
        if (written > 0)
            dataSize += written;
        return written == bytes ? 0 : -1;
    }
    unsigned char size[4];
    // The RIFF size covers all that follows its own field, which is 36 header bytes and the data:
    // 1000 bytes of data give 1036.
    put32(size, uint32_t(36 + dataSize));
    file->Seek(4, SEEK_SET);
    file->Write(size, 4);
    put32(size, uint32_t(dataSize));
    file->Seek(40, SEEK_SET);
    file->Write(size, 4);
    Close();
    return 0;
}

// Frame 100 with 4-byte frames and data at 44 puts the file at byte 444. In static mode the frame
// is just a point on the mixer's timeline, so the file stays where it is.
int mxWAVBuffer::Seek(long long frame)
{
    if (!staticMode) {
        mxAudioBuffer::Seek(frame);
        if (file)
            file->Seek(dataOffset + frame * blockAlign, SEEK_SET);
        bytesRead = frame * blockAlign;
    }
    position = frame;
    return 0;
}

// Fills length bytes and zeroes what the file can't supply. It converts 16-bit data to floats and
// 32-bit floats to 16-bit; with equal widths or another pairing the bytes are copied unchanged.
// The result is length even after a short read, and 0 when there is no file or an unlooped track
// has ended.
int mxWAVBuffer::FillBuffer(void* destination, unsigned length, unsigned rate, unsigned bits)
{
    auto* out = static_cast<unsigned char*>(destination);
    if ((ended && !loop) || !file) {
        std::memset(out, 0, length);
        return 0;
    }
    const unsigned fileBits = unsigned(bitsPerSample);
    bool floats = false;
    if (bits == fileBits) {
        int got = file->Read(out, length);
        if (got < int(length))
            std::memset(out + std::max(got, 0), 0, length - unsigned(std::max(got, 0)));
        floats = bits == 32;
    } else if (bits == fileBits * 2 && fileBits == 16) {
        // The file holds half as many bytes as the output: 4096 bytes of output are 1024 floats,
        // made from 2048 bytes of 16-bit samples.
        unsigned n = length / 2;
        readBuffer.resize(n);
        int got = std::max(file->Read(readBuffer.data(), n), 0);
        std::memset(readBuffer.data() + got, 0, n - unsigned(got));
        auto* in = reinterpret_cast<const int16_t*>(readBuffer.data());
        auto* f = reinterpret_cast<float*>(out);
        for (unsigned i = 0; i < n / 2; ++i)
            f[i] = float(in[i]) * (1.0f / 32768.0f);
        floats = true;
    } else if (bits * 2 == fileBits && fileBits == 32) {
        unsigned n = length * 2;
        readBuffer.resize(n);
        int got = std::max(file->Read(readBuffer.data(), n), 0);
        std::memset(readBuffer.data() + got, 0, n - unsigned(got));
        auto* in = reinterpret_cast<const float*>(readBuffer.data());
        auto* s = reinterpret_cast<int16_t*>(out);
        // The clamp comes before the cast, because converting a float outside the range of int16_t
        // is undefined. A sample of 1.5 would reach 49150.5 and is held at 32767.
        for (unsigned i = 0; i < n / 4; ++i)
            s[i] = int16_t(std::clamp(in[i] * 32767.0f, -32768.0f, 32767.0f));
    } else {
        int got = std::max(file->Read(out, length), 0);
        std::memset(out + got, 0, length - unsigned(got));
    }
    if (floats && rate != unsigned(sampleRate) && channels == 2) {
        // Halve the rate in place: keep the even frames, corrected by the
        // skipped frame's deviation from the midpoint of its neighbours.
        auto* f = reinterpret_cast<float*>(out);
        unsigned frames = length / 8;
        float scale = fileBits == 16 ? 0.5f : 1.0f;
        // w trails i, so frame i - 1 has not been overwritten when it is read below.
        unsigned w = 0;
        for (unsigned i = 0; i < frames; i += 2, ++w) {
            float l = f[i * 2], r = f[i * 2 + 1];
            if (i >= 2) {
                // The earlier neighbour is the output frame just written, already corrected. With
                // 0 before, 0.5 skipped, 0.6 now and a scale of 0.5, the midpoint 0.3 lies 0.2
                // under the skipped value, so 0.6 becomes 0.7.
                float pl = f[(w - 1) * 2], pr = f[(w - 1) * 2 + 1];
                float sl = f[(i - 1) * 2], sr = f[(i - 1) * 2 + 1];
                l -= ((pl + l) * 0.5f - sl) * scale;
                r -= ((pr + r) * 0.5f - sr) * scale;
            }
            f[w * 2] = l;
            f[w * 2 + 1] = r;
        }
    }
    bytesRead += length;
    if (bytesRead >= dataSize && loop)
        Seek(0);
    position += length / unsigned(blockAlign > 0 ? blockAlign : 1);
    return int(length);
}

// n is in bytes and must fit the work buffer; otherwise the pointer is null and the result -1.
// Passing the file's own rate keeps FillBuffer from halving it.
int mxWAVBuffer::GetBuffer(void** out, int n, float* levelOut)
{
    if (levelOut)
        *levelOut = level;
    if (work && workCapacity >= n) {
        FillBuffer(work, unsigned(n), unsigned(sampleRate), 32);
        *out = work;
        return 0;
    }
    *out = nullptr;
    return -1;
}

// Splits interleaved frames into two planes that belong to this object and are overwritten by the
// next call. Mono goes to both sides, and channels after the second are dropped. Frames past the
// end stay zero, while position still moves by n.
int mxWAVBuffer::GetBuffers(void** left, void** right, int n, int* levelOut)
{
    if (staticMode)
        return getBuffersMS(left, right, n, levelOut);
    if (levelOut)
        *levelOut = int(level * 64);
    if (n <= 0 || !file) {
        *left = *right = nullptr;
        return -1;
    }
    leftPlane.assign(size_t(n), 0);
    rightPlane.assign(size_t(n), 0);
    const unsigned bytes = unsigned(n) * unsigned(blockAlign);
    readBuffer.resize(bytes);
    int got = std::max(file->Read(readBuffer.data(), bytes), 0);
    std::memset(readBuffer.data() + got, 0, bytes - unsigned(got));
    // Only whole frames that were really read are converted: 1002 bytes of 4-byte frames give 250.
    const int frames = got / blockAlign;
    for (int i = 0; i < frames; ++i) {
        const unsigned char* frame = readBuffer.data() + size_t(i) * blockAlign;
        int32_t l, r;
        if (bitsPerSample == 32) {
            float a, b = 0;
            std::memcpy(&a, frame, 4);
            if (channels >= 2)
                std::memcpy(&b, frame + 4, 4);
            else
                b = a;
            l = int32_t(a * 16777215.0f);
            r = int32_t(b * 16777215.0f);
        } else {
            int16_t a, b;
            std::memcpy(&a, frame, 2);
            if (channels >= 2)
                std::memcpy(&b, frame + 2, 2);
            else
                b = a;
            // The factor brings 16-bit samples to the scale of the float branch: 16384 becomes
            // 8388608, and a float of 0.5 becomes 8388607.
            l = int32_t(a) * 512;
            r = int32_t(b) * 512;
        }
        leftPlane[size_t(i)] = l;
        rightPlane[size_t(i)] = r;
    }
    *left = leftPlane.data();
    *right = rightPlane.data();
    position += n;
    bytesRead += got;
    // A looping track rewinds for the next call, so the rest of this block stays silent. Otherwise
    // ended makes FillBuffer return silence.
    if (bytesRead >= dataSize) {
        if (loop)
            Seek(0);
        else
            ended = 1;
    }
    return 0;
}

// Copies the data chunk into zeroed memory with 65536 spare bytes behind it, replacing an earlier
// copy. The mixer reads that memory as 16-bit samples.
int mxWAVBuffer::MakeStatic()
{
    if (!file || dataSize < 0)
        return -1;
    staticMode = 1;
    std::free(staticBuffer);
    staticSize = int(dataSize + 65536);
    staticBuffer = static_cast<unsigned char*>(std::calloc(size_t(staticSize), 1));
    if (!staticBuffer) {
        staticSize = 0;
        return -1;
    }
    file->Seek(dataOffset, SEEK_SET);
    file->Read(staticBuffer, unsigned(dataSize));
    return 0;
}

int mxWAVBuffer::PlayStatic(int delayMs, float gain)
{
    // The count and the insertion share one lock, so that two threads can't both take the last
    // place.
    mxLock hold(shotLock);
    if (int(shots.size()) >= MaxOneShots)
        return -1;
    long long pos = position < 0 ? 0 : position;
    long long delay = (long long)delayMs * sampleRate;
    long long start = pos + delay / 1000 - (delay >= 1024000 ? 1024 : 0);
    shots.push_back({start, start + frameCount, gain});
    return 0;
}

// Mixes the shots that overlap the n frames from position on. Only the first channel of a frame is
// used, and the sum goes to both sides. If no shot is in range the result is 0 with null planes,
// so callers must check the pointers as well.
int mxWAVBuffer::getBuffersMS(void** left, void** right, int n, int* levelOut)
{
    if (levelOut)
        *levelOut = 64;
    if (position < 0)
        position = 0;
    const long long from = position, to = position + n;
    mxLock hold(shotLock);
    bool active = false;
    leftPlane.assign(size_t(std::max(n, 0)), 0);
    rightPlane.assign(size_t(std::max(n, 0)), 0);
    const auto* samples = reinterpret_cast<const int16_t*>(staticBuffer);
    const long long sampleCount = staticSize / 2;
    for (const OneShot& shot : shots) {
        // Ranges exclude their end: a shot ending at frame 1000 adds nothing to a block that
        // starts at 1000.
        if (shot.end <= from || shot.start >= to)
            continue;
        active = true;
        for (int k = 0; k < n; ++k) {
            // A shot may begin inside the block: with from at 0 and a start of 100, the first 100
            // values of k are skipped and k = 100 plays its frame 0.
            long long offset = from + k - shot.start;
            if (offset < 0)
                continue;
            long long index = offset * channels;
            if (index >= sampleCount || offset >= frameCount)
                break;
            leftPlane[size_t(k)] += int32_t(float(samples[index]) * 512.0f * shot.gain);
        }
    }
    position += n;
    // Runs after position has moved, so a shot that ended within this block frees its place under
    // MaxOneShots at once.
    shots.erase(std::remove_if(shots.begin(), shots.end(), [&](const OneShot& s) { return s.end <= position; }),
                shots.end());
    if (!active) {
        *left = *right = nullptr;
        return 0;
    }
    for (int k = 0; k < n; ++k) {
        // Clamping waits for the complete sum, so shots that cancel out are not clipped on the
        // way. The limits are about twice the peak of one 16-bit shot at a gain of 1.
        int32_t v = std::clamp(leftPlane[size_t(k)], -33554430, 33554431);
        leftPlane[size_t(k)] = rightPlane[size_t(k)] = v;
    }
    *left = leftPlane.data();
    *right = rightPlane.data();
    return 0;
}
