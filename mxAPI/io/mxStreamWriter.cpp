/*
 * Writes a QuickTime movie of video, 16-bit sound and one timecode sample while it is being
 * recorded. Create opens the file, lays out the header and starts a writer thread; AddVideoFrame
 * and AddAudioFrame copy data in under writerLock, and Finalize stops the thread and writes the
 * final header. With a duration the file is fixed: equal frame slots behind a header. Without one
 * it grows, and the header follows the media. Offsets are assigned when data is queued, not when
 * it is written, so the thread must write in exactly the queue's order.
 */
#include "mxStreamWriter.h"

#include "mxAtom.h"
#include "mxCriticalSection.h"
#include "mxFile.h"
#include "mxMessage.h"
#include "mxThread.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {
// QuickTime numbers are big-endian: 0x01020304 is stored as 01 02 03 04 whatever the machine's own
// byte order.
void be32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

// A number not listed falls to ap4h. compressorName must keep the same cases, since both results
// go into one sample description.
const char* sampleType(int codec)
{
    switch (codec) {
    case 1: return "apch";
    case 2: return "apcn";
    case 3: return "apcs";
    case 4: return "apco";
    case 5: return "avc1";
    case 6: return "mjpa";
    default: return "ap4h";
    }
}

const char* compressorName(int codec)
{
    switch (codec) {
    case 1: return "Apple ProRes 422(HQ)";
    case 2: return "Apple ProRes 422";
    case 3: return "Apple ProRes 422(LT)";
    case 4: return "Apple ProRes 422(proxy)";
    case 5: return "H.264";
    case 6: return "TS MJPG";
    default: return "Apple ProRes 4444";
    }
}

// Picks the ticks of one frame and the ticks of a second. The narrow ranges take both 23.976 and
// 23.98 as 1001/24000, whole rates must match exactly, and a rate outside the table gets
// 1001/60000.
void timeBase(double r, int* duration, int* scale)
{
    struct Row {
        double lo, hi;
        int duration, scale;
    } rows[] = {{59.93, 59.95, 1001, 60000}, {29.96, 29.98, 1001, 30000}, {23.97, 23.99, 1001, 24000},
                {30, 30, 1000, 30000},       {60, 60, 1000, 60000},       {24, 24, 1000, 24000},
                {25, 25, 1000, 25000},       {50, 50, 1000, 50000}};
    for (const Row& row : rows)
        if (r >= row.lo && r <= row.hi) {
            *duration = row.duration;
            *scale = row.scale;
            return;
        }
    *duration = 1001;
    *scale = 60000;
}
} // namespace

// Waits up to ms for a free slot and returns null on timeout, so a slow disk cannot block the
// producer for good. The slot is then in neither list until publish or cancel hands it back.
template <typename Slot> Slot* mxStreamWriter::SlotQueue<Slot>::take(int ms)
{
    std::unique_lock<std::mutex> hold(lock);
    if (!freeReady.wait_for(hold, std::chrono::milliseconds(ms), [&] { return !free.empty(); }))
        return nullptr;
    Slot* s = free.front();
    free.pop_front();
    return s;
}

// Appends at the back while next takes from the front; the offsets given out in AddVideoFrame are
// right only because of this order.
template <typename Slot> void mxStreamWriter::SlotQueue<Slot>::publish(Slot* s)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        filled.push_back(s);
    }
    filledReady.notify_one();
}

// Puts an unused slot at the front, so the next take gets it again; release puts a written one at
// the back.
template <typename Slot> void mxStreamWriter::SlotQueue<Slot>::cancel(Slot* s)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        free.push_front(s);
    }
    freeReady.notify_one();
}

// Null means that nothing was filled within ms, which gives writerLoop its chance to look at the
// stop request.
template <typename Slot> Slot* mxStreamWriter::SlotQueue<Slot>::next(int ms)
{
    std::unique_lock<std::mutex> hold(lock);
    if (!filledReady.wait_for(hold, std::chrono::milliseconds(ms), [&] { return !filled.empty(); }))
        return nullptr;
    Slot* s = filled.front();
    filled.pop_front();
    return s;
}

template <typename Slot> void mxStreamWriter::SlotQueue<Slot>::release(Slot* s)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        free.push_back(s);
    }
    freeReady.notify_one();
}

mxStreamWriter::mxStreamWriter(int codec) : codecType(codec), writerLock(new mxCriticalSection) {}

// A std::thread still joinable at its destruction would end the program, so the writer is joined
// first and the file deleted after it. No final header is written here; that takes an earlier call
// of Finalize.
mxStreamWriter::~mxStreamWriter()
{
    if (writerState.load() != 2 || writer.joinable())
        StopWriter();
    if (file) {
        file->Close();
        delete file;
    }
    freeAtoms();
    delete writerLock;
}

// Plans after which frames a one-second sound chunk goes, counting frames from 1. The excess over
// a second is carried on, not cleared: at 29.97 the sum first passes a second at frame 30, and the
// small remainder counts towards the next chunk.
void mxStreamWriter::calculateFrames()
{
    audioAfterFrame.clear();
    nextAudioPlan = 0;
    const double perFrame = AudioRate / frameRate;
    double accumulated = 0;
    for (int n = 1; n <= frameCapacity; ++n) {
        accumulated += perFrame;
        if (accumulated >= AudioRate) {
            accumulated -= AudioRate;
            audioAfterFrame.push_back(n);
        }
    }
    if (!fixedSize)
        growFrameTables();
    pendingAudio.clear();
}

// Resizing keeps the entries already made. A new span is 1, meaning that the frame is shown for
// one period. Only growing files get these tables.
void mxStreamWriter::growFrameTables()
{
    frameOffsets.resize(size_t(frameCapacity));
    frameSizes.resize(size_t(frameCapacity));
    compositionOffsets.resize(size_t(frameCapacity));
    frameSpans.resize(size_t(frameCapacity), 1);
}

int mxStreamWriter::Create(const char* filePath, int w, int h, double rate, int inter, double duration, int,
                           int channelCount, int slotBytes, int)
{
    if (filePath && std::strlen(filePath) <= MaxPath)
        path = filePath;
    width = w;
    height = h;
    frameRate = rate > 0 ? rate : 30;
    interlaced = inter;
    channels = channelCount > 0 ? channelCount : 2;
    frameSlotBytes = std::max(slotBytes, 0);
    fixedSize = duration > 0 ? 1 : 0;
    durationSeconds = duration > 0 ? duration : 10;
    // A growing file starts with room for 10 seconds: 10 * 29.97 + 0.5 is cut to 300 frames.
    frameCapacity = int(durationSeconds * frameRate + 0.5);
    calculateFrames();
    file = new mxFile;
    errorNumber = 0;
    errorText.clear();
    if (path.empty() || !file->Open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC)) {
        errorNumber = !filePath ? EINVAL : path.empty() ? ENAMETOOLONG : errno;
        errorText = std::string("Couldn't open file ") + (filePath ? filePath : "(null)") + ": " + std::strerror(errorNumber);
        mxMessage(2, "%s", errorText.c_str());
        delete file;
        // AddVideoFrame, AddAudioFrame and Finalize test for this null and do nothing after a
        // failed open.
        file = nullptr;
        return -1;
    }
    // One second of sound: 48000 samples of 2 bytes for each channel, 192000 bytes in stereo.
    audioChunkBytes = channels * 96000;
    zeros.assign(size_t(std::max(frameSlotBytes, audioChunkBytes)), 0);
    headerPosition = 0;
    // Reserves the room in front of a fixed file's media and also sets frameDuration and
    // timeScale, which AddVideoFrame needs. A growing file goes back to 0 below and puts its media
    // over this header.
    WriteHeader(0);
    // Room for about three seconds: 89 slots at 29.97, and at least one at very low rates.
    const int slots = std::max(1, int(frameRate * 3));
    for (int i = 0; i < slots; ++i) {
        // The slots' memory is taken as they fill (a frame grows its slot):
        // three seconds of H.264's planned frames at 1080p are 300 MB to
        // clear, and the take waited for it.
        auto v = std::make_unique<VideoSlot>();
        videoQueue.free.push_back(v.get());
        videoQueue.all.push_back(std::move(v));
        auto a = std::make_unique<AudioSlot>();
        audioQueue.free.push_back(a.get());
        audioQueue.all.push_back(std::move(a));
    }
    if (!fixedSize)
        file->Seek(0, 0);
    const int64_t at = file->Tell();
    // The 20 bytes are the media header's 16 and the timecode sample's 4.
    writeMediaHeader(at, uint64_t(frameCapacity) * frameSlotBytes +
                             uint64_t(audioAfterFrame.size()) * audioChunkBytes + 20);
    mediaStart = at + 16;
    updateIndices();
    writePosition = mediaStart + 4;
    // Position and state must be set before the thread starts, because it simply writes on from
    // where the file stands.
    file->Seek(writePosition, 0);
    writerState = 0;
    writer = std::thread([this] { writerLoop(); });
    std::string name = "streamWriter:" + path;
    // Linux refuses thread names longer than 15 characters, so the path is cut.
    pthread_setname_np(writer.native_handle(), name.substr(0, 15).c_str());
    return 0;
}

// A 32-bit size of 1 says that the real size follows the type as 64 bits, which lets the media
// pass 4 GB. That size includes these 16 bytes. The file is left positioned right behind the
// header.
void mxStreamWriter::writeMediaHeader(int64_t at, uint64_t size)
{
    unsigned char header[16];
    be32(header, 1);
    std::memcpy(header + 4, "mdat", 4);
    be32(header + 8, uint32_t(size >> 32));
    be32(header + 12, uint32_t(size));
    file->Seek(at, 0);
    file->Write(header, 16);
}

// The timecode track's only sample is the first 4 bytes of the media. It is written by Create and
// again by Finalize, so a SetTimecodeTime between the two still takes effect.
void mxStreamWriter::writeTimecode()
{
    unsigned char tc[4];
    be32(tc, timecodeSample);
    file->Seek(mediaStart, 0);
    file->Write(tc, 4);
}

// Rewrites the offset tables in place, using the atoms that the last WriteHeader left alive and
// their positions from headerPosition. It seeks in the shared file, so it must not run beside the
// writer thread.
void mxStreamWriter::updateIndices()
{
    if (!file)
        return;
    // The planned layout: fixed frame slots with a chunk after each second.
    int64_t at = mediaStart + 4;
    double accumulated = 0;
    std::vector<int64_t> frames, chunks;
    for (int n = 0; n < frameCapacity; ++n) {
        frames.push_back(at);
        at += frameSlotBytes;
        // Must add up exactly as calculateFrames does, or the offsets drift away from the data. At
        // 25 frames a second a chunk comes after frame 25, so frame 26 starts audioChunkBytes
        // further on.
        accumulated += AudioRate / frameRate;
        if (accumulated >= AudioRate) {
            accumulated -= AudioRate;
            if (chunks.empty())
                mxMessage(1, "first audio frame at %llx", (unsigned long long)at);
            chunks.push_back(at);
            at += audioChunkBytes;
        }
    }
    auto rewrite = [&](mxAtom* co64, const std::vector<int64_t>& offsets, int count) {
        if (!co64)
            return;
        // Skips the version and flags; the entry count and the 64-bit offsets follow.
        co64->Seek(4);
        co64->Add32(uint32_t(count));
        for (int i = 0; i < count && size_t(i) < offsets.size(); ++i)
            co64->Add64(uint64_t(offsets[size_t(i)]));
        co64->length = std::max<int>(co64->length, int(co64->size));
        file->Seek(headerPosition + co64->position, 0);
        co64->UpdateToFile(file);
    };
    if (fixedSize) {
        // Final: the offsets written; planned: the whole capacity.
        int n = finalized ? frameCount : frameCapacity;
        int c = finalized ? chunkCount : int(chunks.size());
        std::vector<int64_t> real(chunks.begin(), chunks.begin() + std::min<size_t>(size_t(c), chunks.size()));
        // The offsets recorded for the chunks replace the planned ones, because the last chunk may
        // lie ahead of its planned place when recording stopped early.
        if (finalized)
            real.assign(audioChunkOffsets.begin(), audioChunkOffsets.begin() + chunkCount);
        rewrite(videoCo64, frames, n);
        rewrite(audioCo64, real, c);
    } else {
        rewrite(videoCo64, frames, std::min<int>(frameCapacity, int(frames.size())));
        rewrite(audioCo64, chunks, int(chunks.size()));
    }
    writeTimecode();
}

void mxStreamWriter::AddVideoFrame(const void* data, int length, double presentationTime, int keyFrame)
{
    if (resetPending) {
        resetPending = 0;
        frameCount = chunkCount = 0;
        framePeriods = 0;
        keyFrames.clear();
        pendingAudio.clear();
    }
    if (!file || !data || length < 0)
        return;
    // Guards the counts, tables and pending sound, which the sound caller and Finalize also use.
    mxLock hold(writerLock);
    if (finalized)
        return;
    if (frameCount >= frameCapacity) {
        if (fixedSize) {
            mxMessage(2, "Reached EOF");
            return;
        }
        durationSeconds += 10;
        // Computed from the whole length, so that rounding does not add up: 300 frames for 10
        // seconds at 29.97, then 599 for 20.
        frameCapacity = int(durationSeconds * frameRate + 0.5);
        growFrameTables();
    }
    int composition = 0;
    // How far the frame's display time lies from its place in storage order, in ticks. At 30
    // frames a second a presentation time of 0.5 is period 15; with 13 periods stored and 1000
    // ticks a frame the offset is 2000. Repeats count as periods.
    if (codecType == 5)
        composition = int((std::floor(presentationTime * frameRate) - framePeriods) * frameDuration);
    if (fixedSize && length > frameSlotBytes) {
        mxMessage(2, "uh oh, video frame is %d and bigger than frame size of %d", length, frameSlotBytes);
        length = frameSlotBytes;
    }
    VideoSlot* slot = videoQueue.take(50);
    // A dropped frame leaves before the frame count, the offsets and writePosition change, so the
    // file has no hole for it.
    if (!slot) {
        mxMessage(2, "Media too slow. No room to store video frame, write queue full.");
        droppedFrames++;
        return;
    }
    if (keyFrame)
        keyFrames.push_back(frameCount);
    // A fixed file writes the whole slot with zeros behind the frame, as the offsets planned in
    // updateIndices rely on equal sizes. The slot's memory only grows and is used again for later
    // frames.
    const int slotLength = fixedSize ? frameSlotBytes : length;
    if (int(slot->data.size()) < slotLength)
        slot->data.resize(size_t(slotLength));
    std::memcpy(slot->data.data(), data, size_t(length));
    if (slotLength > length)
        std::memset(slot->data.data() + length, 0, size_t(slotLength - length));
    slot->length = slotLength;
    slot->audioFollows = 0;
    if (!fixedSize) {
        // This is where the frame will land once the writer has worked through all that is queued
        // before it, not where the file stands now.
        frameOffsets[size_t(frameCount)] = writePosition;
        frameSizes[size_t(frameCount)] = length;
        compositionOffsets[size_t(frameCount)] = composition;
        frameSpans[size_t(frameCount)] = 1;
        writePosition += length;
        // Every whole second pending follows the frame: a frame that came
        // late (a slow encoder) carries more than a second of sound.
        if (audioEnabled)
            slot->audioFollows = int(pendingAudio.size() / size_t(audioChunkBytes));
    } else {
        writePosition += frameSlotBytes;
        // The plan counts frames from 1 and frameCount has not been raised yet, hence the + 1.
        if (nextAudioPlan < audioAfterFrame.size() && audioAfterFrame[nextAudioPlan] == frameCount + 1) {
            slot->audioFollows = 1;
            ++nextAudioPlan;
        }
    }
    ++frameCount;
    ++framePeriods;
    const int chunks = slot->audioFollows;
    // Counted again from 0 as chunks are really queued, so that the writer expects only those that
    // exist.
    slot->audioFollows = 0;
    for (int k = 0; k < chunks; ++k) {
        AudioSlot* chunk = audioQueue.take(50);
        if (!chunk)
            break;  // without a chunk slot the audio waits for the next frame
        if (!firstAudioLogged) {
            mxMessage(1, "Writing first audio frame at %llx", (unsigned long long)writePosition);
            firstAudioLogged = true;
        }
        // A short chunk can come up only in a fixed file, where the plan calls for a chunk whether
        // or not a full second has arrived; the rest is filled with silence.
        size_t n = std::min(pendingAudio.size(), size_t(audioChunkBytes));
        if (chunk->data.size() < size_t(audioChunkBytes))
            chunk->data.resize(size_t(audioChunkBytes));
        std::copy_n(pendingAudio.begin(), n, chunk->data.begin());
        std::memset(chunk->data.data() + n, 0, size_t(audioChunkBytes) - n);
        if (chunkCount >= int(audioChunkOffsets.size()))
            audioChunkOffsets.resize(audioChunkOffsets.size() + 10);
        audioChunkOffsets[size_t(chunkCount)] = writePosition;
        writePosition += audioChunkBytes;
        if (n < size_t(audioChunkBytes)) {
            mxMessage(2, "Not enough audio for frame %d vs %d", int(n), audioChunkBytes);
            pendingAudio.clear();
        } else {
            // What is left waits for a later frame: in stereo, 400000 pending bytes of a growing
            // file give two chunks of 192000 and leave 16000.
            pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + long(n));
        }
        ++chunkCount;
        ++slot->audioFollows;
        audioQueue.publish(chunk);
    }
    // Published after its chunks, so that the sound is already queued when the writer sees the
    // frame; the writer waits only 50 ms for each chunk.
    videoQueue.publish(slot);
}

// Only collects the sound, counting 4 bytes for each frame of samples; AddVideoFrame cuts it into
// chunks and queues them. Sound therefore reaches the file only behind a video frame or in
// Finalize.
void mxStreamWriter::AddAudioFrame(const int16_t* samples, int frames)
{
    if (frames <= 0 || !samples || !audioEnabled || !file)
        return;
    mxLock hold(writerLock);
    if (finalized || (fixedSize && frameCount >= frameCapacity))
        return;
    const size_t bytes = size_t(frames) * 4;
    // At most four chunks may wait. A block that would pass this limit is refused whole, not cut.
    if (pendingAudio.size() + bytes > size_t(audioChunkBytes) * 4) {
        mxMessage(2, "AudioOverflow");
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(samples);
    pendingAudio.insert(pendingAudio.end(), p, p + bytes);
}

// Makes the last frame last longer instead of storing it again: a span of 1 and a count of 2 give
// 3. WriteHeader turns spans into durations, and framePeriods keeps later composition offsets in
// step. A fixed file ignores the call.
void mxStreamWriter::RepeatLastFrame(int count)
{
    mxLock hold(writerLock);
    if (count <= 0 || finalized || fixedSize || frameCount <= 0)
        return;
    frameSpans[size_t(frameCount - 1)] += count;
    framePeriods += count;
}

// Replaces the set kept for the header. The data must begin with the NAL header byte, without a
// start code or length prefix, because WriteHeader reads profile, compatibility and level from
// bytes 1 to 3. A negative length leaves the set empty.
void mxStreamWriter::AddSPS(const void* data, int length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    sps.assign(p, p + std::max(length, 0));
}

void mxStreamWriter::AddPPS(const void* data, int length)
{
    const auto* p = static_cast<const unsigned char*>(data);
    pps.assign(p, p + std::max(length, 0));
}

void mxStreamWriter::SetTimecodeTime(double t)
{
    if (t < 0)
        t = 0;
    double hours = std::floor(t / 3600);
    double rest = t - hours * 3600;
    double minutes = std::floor(rest / 60);
    double seconds = rest - minutes * 60;
    double whole = std::floor(seconds);
    timecodeSample = uint32_t(uint64_t((hours * 3600 + minutes * 60 + whole) * frameRate) +
                              uint64_t((seconds - whole) * frameRate));
}

// Makes callers take turns by frame number: polls until frameCount equals frameNumber, then holds
// orderLock until Unlock. writerLock is let go before each sleep, or AddVideoFrame could not raise
// the count. After Finalize it returns at once, still with orderLock held, so each call needs its
// Unlock.
void mxStreamWriter::LockThread(int frameNumber)
{
    for (;;) {
        {
            mxLock hold(writerLock);
            if (frameCount == frameNumber || finalized)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    orderLock.lock();
}

void mxStreamWriter::Unlock()
{
    orderLock.unlock();
}

// Writes each frame and then the chunks that belong to it, without seeking. The state is 0 while
// running, 1 when a stop is asked for and 2 when done. A stop is looked at only after 120 ms
// without a frame, so what is already queued still gets written.
void mxStreamWriter::writerLoop()
{
    mxThread::SetCurrentName("streamWriter");
    for (;;) {
        VideoSlot* slot = videoQueue.next(120);
        if (!slot) {
            if (writerState.load() == 1)
                break;
            continue;
        }
        file->Write(slot->data.data(), unsigned(slot->length));
        // Read before the release, because a producer may refill the slot right after it.
        const int chunks = slot->audioFollows;
        videoQueue.release(slot);
        for (int k = 0; k < chunks; ++k) {
            AudioSlot* chunk = audioQueue.next(50);
            if (!chunk) {
                mxMessage(2, "big trouble - no audio frame to go with video frame");
                break;
            }
            file->Write(chunk->data.data(), unsigned(audioChunkBytes));
            audioQueue.release(chunk);
        }
    }
    writerState = 2;
}

// Blocks until the queue is written out. It may be called again, or without a thread, and then
// just sets the state.
void mxStreamWriter::StopWriter()
{
    if (writer.joinable()) {
        writerState = 1;
        writer.join();
    }
    writerState = 2;
}

void mxStreamWriter::Finalize()
{
    mxLock hold(writerLock);
    if (finalized || !file)
        return;
    // From here on this thread alone uses the file, so the seeks below are possible. Joining while
    // writerLock is held cannot deadlock, as writerLoop does not take that lock.
    StopWriter();
    mediaEnd = file->Tell();
    // Set before updateIndices runs, which chooses between planned and real counts by it.
    finalized = 1;
    if (!fixedSize) {
        // The sound still pending ends the media data, in whole chunks, the
        // last padded with silence (a silent chunk when none is pending).
        file->Seek(writePosition, 0);
        size_t at = 0;
        do {
            std::vector<unsigned char> chunk(size_t(audioChunkBytes), 0);
            const size_t n = std::min(pendingAudio.size() - at, chunk.size());
            std::copy_n(pendingAudio.begin() + long(at), n, chunk.begin());
            at += n;
            if (chunkCount >= int(audioChunkOffsets.size()))
                audioChunkOffsets.resize(audioChunkOffsets.size() + 10);
            audioChunkOffsets[size_t(chunkCount++)] = writePosition;
            file->Write(chunk.data(), unsigned(chunk.size()));
            writePosition += audioChunkBytes;
        } while (at < pendingAudio.size());
        pendingAudio.clear();
        // The media atom of a growing file begins at 0, so the header's position is also the size
        // of that atom. The last chunks must be recorded before WriteHeader, which puts their
        // offsets in its table.
        headerPosition = writePosition;
        file->Seek(headerPosition, 0);
        WriteHeader(1);
        const int64_t end = file->Tell();
        writeTimecode();
        writeMediaHeader(0, uint64_t(headerPosition));
        file->Seek(end, 0);
    } else {
        // With a planned chunk left, one more is written even if its second is incomplete. At 25
        // frames a second, stopping after 40 frames gives a chunk behind frame 25 and a second one
        // behind frame 40.
        int64_t planned = nextAudioPlan < audioAfterFrame.size() ? 0 : -1;
        if (planned == 0) {
            // The next planned chunk follows the last frame written.
            std::vector<unsigned char> chunk(size_t(audioChunkBytes), 0);
            std::copy_n(pendingAudio.begin(), std::min(pendingAudio.size(), chunk.size()), chunk.begin());
            if (chunkCount >= int(audioChunkOffsets.size()))
                audioChunkOffsets.resize(audioChunkOffsets.size() + 10);
            audioChunkOffsets[size_t(chunkCount++)] = writePosition;
            file->Seek(writePosition, 0);
            file->Write(chunk.data(), unsigned(chunk.size()));
            writePosition += audioChunkBytes;
        }
        // Kept aside because WriteHeader adds the header's size to writePosition.
        const int64_t end = writePosition;
        headerPosition = 0;
        file->Seek(0, 0);
        WriteHeader(1);
        for (int i = 0; i < frameCount; ++i)
            if (size_t(i) >= frameOffsets.size())
                break;
        writeMediaHeader(mediaStart - 16, uint64_t(frameCount) * frameSlotBytes +
                                              uint64_t(chunkCount) * audioChunkBytes + 20);
        updateIndices();
        file->Seek(end, 0);
    }
    const unsigned char tail[8] = {};
    file->Write(tail, 8);
    file->Close();
}

// The length is in bytes, and a rest shorter than a word stays as it is: 20 bytes swap two 64-bit
// words. The two variants below work the same way with their own word size.
void mxStreamWriter::SwitchEndian(uint64_t* words, int bytes)
{
    for (int i = 0; i < bytes / 8; ++i)
        words[i] = __builtin_bswap64(words[i]);
}

void mxStreamWriter::SwitchEndian(uint32_t* words, int bytes)
{
    for (int i = 0; i < bytes / 4; ++i)
        words[i] = __builtin_bswap32(words[i]);
}

void mxStreamWriter::SwitchEndian16(uint16_t* words, int bytes)
{
    for (int i = 0; i < bytes / 2; ++i)
        words[i] = uint16_t((words[i] >> 8) | (words[i] << 8));
}

// The list owns the box until freeAtoms, so the raw pointers that AddBox links into a tree are not
// deleted one by one.
mxAtom* mxStreamWriter::atom(const char* type)
{
    atoms.push_back(std::make_unique<mxAtom>(type));
    return atoms.back().get();
}

// The two co64 pointers refer to boxes in the list and must be cleared with it; updateIndices
// skips a null one.
void mxStreamWriter::freeAtoms()
{
    atoms.clear();
    videoCo64 = audioCo64 = nullptr;
}

// Builds the moov atom as a tree and writes it where the file stands, so the position must be
// right before the call. With final 0 it uses the planned counts, otherwise those reached. The
// tree stays alive afterwards for updateIndices. Returns -1 without a file or after a short write.
int mxStreamWriter::WriteHeader(int final)
{
    if (!file)
        return -1;
    timeBase(frameRate, &frameDuration, &timeScale);
    const int N = final ? frameCount : frameCapacity;
    // The frame periods: the frames, and the repeats of a growing file.
    const int P = final && !fixedSize ? framePeriods : N;
    const int C = final ? chunkCount : int(std::lround(durationSeconds));
    // Duration in ticks: 300 periods at 29.97 with a scale of 30000 give 300300, which is 300
    // frames of 1001.
    const uint32_t D = uint32_t(double(timeScale) * P / frameRate);
    // QuickTime counts seconds from the start of 1904 and Unix from 1970; the constant is the
    // distance between them.
    const uint32_t T0 = uint32_t(uint64_t(std::time(nullptr)) + 2082844800ull);
    const bool h264 = codecType == 5;
    freeAtoms();

    auto matrix = [](mxAtom* a) {
        const uint32_t m[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
        for (uint32_t v : m)
            a->Add32(v);
    };
    auto name = [](mxAtom* a, const char* text) {
        // The text is stored with a length byte in front and no closing zero.
        a->Add8(uint32_t(std::strlen(text)));
        a->AddMem(text, int(std::strlen(text)));
    };
    auto tkhd = [&](uint32_t flags, uint32_t id, uint32_t duration, uint32_t w, uint32_t h) {
        mxAtom* a = atom("tkhd");
        a->Add32(flags);
        a->Add32(T0);
        a->Add32(T0);
        a->Add32(id);
        a->Add32(0);
        a->Add32(duration);
        a->Add64(0);
        a->Add16(0);
        a->Add16(0);
        a->Add16(0x0100);
        a->Add16(0);
        matrix(a);
        a->Add32(w);
        a->Add32(h);
        return a;
    };
    auto mdhd = [&](uint32_t scale, uint32_t duration) {
        mxAtom* a = atom("mdhd");
        a->Add32(0);
        a->Add32(T0);
        a->Add32(T0);
        a->Add32(scale);
        a->Add32(duration);
        a->Add16(0);
        a->Add16(0);
        return a;
    };
    auto hdlr = [&](const char* subtype, uint32_t manufacturer, const char* text) {
        mxAtom* a = atom("hdlr");
        a->Add32(0);
        a->AddMem("mhlr", 4);
        a->AddMem(subtype, 4);
        a->Add32(manufacturer);
        a->Add32(0);
        a->Add32(0);
        name(a, text);
        return a;
    };
    auto dinf = [&]() {
        mxAtom* d = atom("dinf");
        mxAtom* ref = atom("dref");
        ref->Add32(0);
        ref->Add32(1);
        mxAtom* url = atom("url ");
        url->Add32(1);
        ref->AddBox(url);
        d->AddBox(ref);
        return d;
    };
    // One edit that plays the whole duration from media time 0 at normal speed; 0x00010000 is 1.0
    // in 16.16 fixed point.
    auto edts = [&]() {
        mxAtom* e = atom("edts");
        mxAtom* l = atom("elst");
        l->Add32(0);
        l->Add32(1);
        l->Add32(D);
        l->Add32(0);
        l->Add32(0x00010000);
        e->AddBox(l);
        return e;
    };
    auto simple = [&](const char* type, std::initializer_list<uint32_t> values) {
        mxAtom* a = atom(type);
        for (uint32_t v : values)
            a->Add32(v);
        return a;
    };
    const uint32_t appl = ('a' << 24) | ('p' << 16) | ('p' << 8) | 'l';

    mxAtom* moov = atom("moov");
    mxAtom* mvhd = atom("mvhd");
    mvhd->Add32(0);
    mvhd->Add32(T0);
    mvhd->Add32(T0);
    mvhd->Add32(uint32_t(timeScale));
    mvhd->Add32(D);
    mvhd->Add32(0x00010000);
    mvhd->Add16(0x0100);
    for (int i = 0; i < 10; ++i)
        mvhd->Add8(0);
    matrix(mvhd);
    for (int i = 0; i < 6; ++i)
        mvhd->Add32(0);
    // The next free track number, after video 1, timecode 2 and, if present, sound 3.
    mvhd->Add32(audioEnabled ? 4 : 3);
    moov->AddBox(mvhd);

    // Video track.
    mxAtom* vtrak = atom("trak");
    // The picture size is in 16.16 fixed point, so the pixels are multiplied by 65536.
    vtrak->AddBox(tkhd(0x0F, 1, D, uint32_t(width) * 65536, uint32_t(height) * 65536));
    vtrak->AddBox(simple("load", {0, 0, 0, 0x100}));
    vtrak->AddBox(edts());
    mxAtom* vmdia = atom("mdia");
    vmdia->AddBox(mdhd(uint32_t(timeScale), D));
    vmdia->AddBox(hdlr("vide", appl, "Apple Video Media Handler"));
    mxAtom* vminf = atom("minf");
    mxAtom* vmhd = atom("vmhd");
    vmhd->Add32(1);
    vmhd->Add16(0);
    for (int i = 0; i < 3; ++i)
        vmhd->Add16(0);
    vminf->AddBox(vmhd);
    vminf->AddBox(dinf());
    mxAtom* vstbl = atom("stbl");
    mxAtom* stsd = atom("stsd");
    stsd->Add32(0);
    stsd->Add32(1);
    mxAtom* desc = atom(sampleType(codecType));
    for (int i = 0; i < 6; ++i)
        desc->Add8(0);
    desc->Add16(1);
    desc->Add16(0);
    desc->Add16(0);
    desc->AddMem("apl0", 4);
    desc->Add32(32);
    desc->Add32(32);
    desc->Add16(uint32_t(width));
    desc->Add16(uint32_t(height));
    desc->Add32(0x00480000);
    desc->Add32(0x00480000);
    desc->Add32(0);
    desc->Add16(1);
    {
        // The field always takes 32 bytes including the length byte, so a name may have at most 31
        // characters.
        unsigned char compressor[32] = {};
        const char* text = compressorName(codecType);
        compressor[0] = (unsigned char)std::strlen(text);
        std::memcpy(compressor + 1, text, std::strlen(text));
        desc->AddMem(compressor, 32);
    }
    desc->Add16(10);
    desc->Add16(0xFFFF);
    desc->AddBox(simple("pasp", {1, 1}));
    mxAtom* fiel = atom("fiel");
    fiel->Add8(interlaced ? 2 : 1);
    fiel->Add8(interlaced ? 1 : 0);
    desc->AddBox(fiel);
    if (interlaced) {
        mxAtom* orfo = atom("orfo");
        orfo->Add8(2);
        orfo->Add8(0);
        desc->AddBox(orfo);
    }
    mxAtom* colr = atom("colr");
    colr->AddMem("nclc", 4);
    colr->Add16(1);
    colr->Add16(1);
    colr->Add16(1);
    colr->Add32(0);
    desc->AddBox(colr);
    if (h264) {
        mxAtom* avcC = atom("avcC");
        avcC->Add8(1);
        // Profile, compatibility and level as the sequence parameter set says.
        avcC->Add8(sps.size() > 3 ? sps[1] : 77);
        avcC->Add8(sps.size() > 3 ? sps[2] : 0);
        avcC->Add8(sps.size() > 3 ? sps[3] : 40);
        // The low two bits hold the length size minus one: a size of 4 gives 0xFF.
        avcC->Add8(uint32_t(0xFC + nalLengthSize - 1));
        avcC->Add8(0xE1);
        avcC->Add16(uint32_t(sps.size()));
        avcC->AddMem(sps.data(), int(sps.size()));
        avcC->Add8(1);
        avcC->Add16(uint32_t(pps.size()));
        avcC->AddMem(pps.data(), int(pps.size()));
        desc->AddBox(avcC);
    }
    stsd->AddBox(desc);
    vstbl->AddBox(stsd);
    // Each span is at least 1, so equal totals mean that no frame was repeated and one entry is
    // enough.
    if (P == N) {
        vstbl->AddBox(simple("stts", {0, 1, uint32_t(N), uint32_t(frameDuration)}));
    } else {
        // Repeated frames last longer: one entry per run of equal spans.
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        for (int i = 0; i < N; ++i) {
            // Spans of 1, 1, 3 and 1 with 1001 ticks a frame become three runs: 2 of 1001, 1 of
            // 3003 and 1 of 1001.
            const uint32_t d = uint32_t(frameSpans[size_t(i)]) * uint32_t(frameDuration);
            if (!runs.empty() && runs.back().second == d)
                ++runs.back().first;
            else
                runs.push_back({1, d});
        }
        mxAtom* stts = atom("stts");
        stts->Alloc(16 + int(runs.size()) * 8 + 8);
        stts->Add32(0);
        stts->Add32(uint32_t(runs.size()));
        for (auto [count, d] : runs) {
            stts->Add32(count);
            stts->Add32(d);
        }
        vstbl->AddBox(stts);
    }
    if (h264) {
        mxAtom* stss = atom("stss");
        stss->Alloc(16 + int(keyFrames.size()) * 4 + 8);
        stss->Add32(0);
        stss->Add32(uint32_t(keyFrames.size()));
        // Samples count from 1 here, so key frame 0 is listed as 1.
        for (int k : keyFrames)
            stss->Add32(uint32_t(k + 1));
        vstbl->AddBox(stss);
        mxAtom* ctts = atom("ctts");
        ctts->Alloc(16 + N * 8 + 8);
        ctts->Add32(0);
        ctts->Add32(uint32_t(N));
        for (int i = 0; i < N; ++i) {
            ctts->Add32(1);
            // A negative offset, or a frame without an entry, is written as 0.
            ctts->Add32(uint32_t(std::max(0, size_t(i) < compositionOffsets.size() ? compositionOffsets[size_t(i)] : 0)));
        }
        vstbl->AddBox(ctts);
    }
    // One frame in each chunk, which is why co64 holds one offset for each frame.
    vstbl->AddBox(simple("stsc", {0, 1, 1, 1, 1}));
    mxAtom* stsz = atom("stsz");
    // Equal slots need a single size for all frames; a growing file lists each length.
    if (fixedSize) {
        stsz->Add32(0);
        stsz->Add32(uint32_t(frameSlotBytes));
        stsz->Add32(uint32_t(N));
    } else {
        stsz->Alloc(20 + N * 4 + 8);
        stsz->Add32(0);
        stsz->Add32(0);
        stsz->Add32(uint32_t(N));
        for (int i = 0; i < N; ++i)
            stsz->Add32(uint32_t(final && size_t(i) < frameSizes.size() ? frameSizes[size_t(i)] : 0));
    }
    vstbl->AddBox(stsz);
    videoCo64 = atom("co64");
    // A fixed file takes room for its whole capacity in both headers: the media begins right
    // behind the first, so this table must not change its length. Its offsets stay 0 here and are
    // filled in by updateIndices.
    const int videoRoom = fixedSize ? frameCapacity : N;
    videoCo64->Alloc(16 + videoRoom * 8 + 8);
    videoCo64->Add32(0);
    videoCo64->Add32(uint32_t(N));
    for (int i = 0; i < videoRoom; ++i)
        videoCo64->Add64(final && !fixedSize && size_t(i) < frameOffsets.size() ? uint64_t(frameOffsets[size_t(i)]) : 0);
    vstbl->AddBox(videoCo64);
    vminf->AddBox(vstbl);
    vmdia->AddBox(vminf);
    vtrak->AddBox(vmdia);
    moov->AddBox(vtrak);

    // Timecode track.
    mxAtom* ttrak = atom("trak");
    ttrak->AddBox(tkhd(0x03, 2, 0, 0, 0));
    mxAtom* tmdia = atom("mdia");
    tmdia->AddBox(mdhd(uint32_t(timeScale), D));
    tmdia->AddBox(hdlr("tmcd", appl, "Time Code Media Handler"));
    mxAtom* tminf = atom("minf");
    mxAtom* gmhd = atom("gmhd");
    mxAtom* gmin = atom("gmin");
    gmin->Add32(0);
    gmin->Add16(0);
    for (int i = 0; i < 3; ++i)
        gmin->Add16(0);
    gmin->Add16(0);
    gmin->Add16(0);
    mxAtom* text = atom("text");
    text->Add16(8);
    text->AddMem("timecode", 8);
    gmin->AddBox(text);
    gmhd->AddBox(gmin);
    tminf->AddBox(gmhd);
    tminf->AddBox(dinf());
    mxAtom* tstbl = atom("stbl");
    mxAtom* tstsd = atom("stsd");
    tstsd->Add32(0);
    tstsd->Add32(1);
    mxAtom* tmcd = atom("tmcd");
    for (int i = 0; i < 6; ++i)
        tmcd->Add8(0);
    tmcd->Add16(1);
    tmcd->Add32(0);
    // Frames counted in one timecode second: 29.97 + 0.9 is cut to 30, while 25 + 0.9 stays 25.
    // The two values differ only for a fractional rate, which then also sets the low flag bit.
    const int rounded = int(frameRate + 0.9);
    tmcd->Add32(rounded != int(frameRate) ? 0x0B : 0x0A);
    // Hundredths of a frame a second, truncated; the tolerance keeps a rate
    // that is a whole number of hundredths (29.97 as 29.969999...) whole.
    tmcd->Add32(uint32_t(std::floor(frameRate * 100 + 0.001)));
    tmcd->Add32(100);
    tmcd->Add8(uint32_t(rounded));
    tmcd->Add24(0);
    tstsd->AddBox(tmcd);
    tstbl->AddBox(tstsd);
    tstbl->AddBox(simple("stts", {0, 1, 1, uint32_t(frameDuration)}));
    tstbl->AddBox(simple("stsc", {0, 1, 1, 1, 1}));
    tstbl->AddBox(simple("stsz", {0, 4, 1}));
    mxAtom* tco64 = atom("co64");
    tco64->Add32(0);
    tco64->Add32(1);
    // Points at the 4 bytes that writeTimecode stores.
    tco64->Add64(uint64_t(mediaStart));
    tstbl->AddBox(tco64);
    tminf->AddBox(tstbl);
    tmdia->AddBox(tminf);
    ttrak->AddBox(tmdia);
    moov->AddBox(ttrak);

    // Audio track.
    if (audioEnabled) {
        mxAtom* atrak = atom("trak");
        atrak->AddBox(tkhd(0x03, 3, D, 0, 0));
        atrak->AddBox(edts());
        mxAtom* amdia = atom("mdia");
        // The time scale is the sample rate, so the duration counts samples; P makes the sound
        // track as long as the picture with its repeats.
        amdia->AddBox(mdhd(AudioRate, uint32_t(double(AudioRate) * P / frameRate)));
        amdia->AddBox(hdlr("soun", 0, "Apple Sound Media Handler"));
        mxAtom* aminf = atom("minf");
        aminf->AddBox(simple("smhd", {1, 0}));
        aminf->AddBox(dinf());
        mxAtom* astbl = atom("stbl");
        mxAtom* astsd = atom("stsd");
        astsd->Add32(0);
        astsd->Add32(1);
        mxAtom* lpcm = atom("lpcm");
        for (int i = 0; i < 6; ++i)
            lpcm->Add8(0);
        lpcm->Add16(1);
        lpcm->Add16(2);
        lpcm->Add16(0);
        lpcm->Add32(0);
        lpcm->Add16(3);
        lpcm->Add16(16);
        lpcm->Add16(0xFFFE);
        lpcm->Add16(0);
        lpcm->Add32(0x00010000);
        lpcm->Add32(72);
        lpcm->AddDouble(sampleRate);
        lpcm->Add32(uint32_t(channels));
        lpcm->Add32(0x7F000000);
        lpcm->Add32(16);
        lpcm->Add32(12);
        lpcm->Add32(uint32_t(channels * 2));
        lpcm->Add32(1);
        // Past stereo each channel gets an entry with a label of its own, 0x00010000 plus its
        // index.
        if (channels > 2) {
            mxAtom* chan = atom("chan");
            chan->Add32(0);
            chan->Add32(0);
            chan->Add32(0);
            chan->Add32(uint32_t(channels));
            for (int i = 0; i < channels; ++i) {
                chan->Add32(0x00010000u + uint32_t(i));
                chan->Add32(0);
                chan->AddFloat(0);
                chan->AddFloat(0);
                chan->AddFloat(0);
            }
            lpcm->AddBox(chan);
        }
        astsd->AddBox(lpcm);
        astbl->AddBox(astsd);
        // Each chunk counts as a full second of samples, which holds because short ones are padded
        // with silence.
        astbl->AddBox(simple("stts", {0, 1, uint32_t(C * AudioRate), 1}));
        astbl->AddBox(simple("stsz", {0, uint32_t(channels * 2), uint32_t(C * AudioRate)}));
        astbl->AddBox(simple("stsc", {0, 1, 1, AudioRate, 1}));
        audioCo64 = atom("co64");
        // Keeps the planned number of entries in a fixed file's final header too, for the same
        // reason as the video table.
        const int audioRoom = fixedSize ? std::max(C, int(std::lround(durationSeconds))) : C;
        audioCo64->Alloc(16 + audioRoom * 8 + 8);
        audioCo64->Add32(0);
        audioCo64->Add32(uint32_t(C));
        for (int i = 0; i < audioRoom; ++i)
            audioCo64->Add64(final && size_t(i) < audioChunkOffsets.size() && i < C
                                 ? uint64_t(audioChunkOffsets[size_t(i)])
                                 : 0);
        astbl->AddBox(audioCo64);
        aminf->AddBox(astbl);
        amdia->AddBox(aminf);
        atrak->AddBox(amdia);
        moov->AddBox(atrak);
    }

    // The pass without a buffer returns the size, and the second fills a buffer of just that size.
    const uint32_t total = moov->Dump(nullptr, 0);
    std::vector<unsigned char> bytes(total);
    moov->Dump(bytes.data(), 1);
    int written = file->Write(bytes.data(), total);
    writePosition += total;
    return written == int(total) ? 0 : -1;
}
