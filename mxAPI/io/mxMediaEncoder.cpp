/*
 * Turns queued picture records into compressed movie samples, using two threads. On the encoder
 * thread, Encode takes a record, convert fills a pooled frame from it and queue hands a reference
 * to the feeder thread, where feed, drain and handlePacket pass it through the codec to the
 * writer. The codec has no lock of its own, so the encoder thread calls waitFed before it drains
 * or closes it. The public calls mostly just set state under lock, and threadLoop acts on it: 0
 * idle, 1 starting, 2 running, 3 finish and close, 5 finish and keep running, 99 ended.
 */
#include "mxMediaEncoder.h"

#include "mxCriticalSection.h"
#include "mxDLInputFrame.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxMessage.h"
#include "mxStreamWriter.h"
#include "mxThread.h"
#include "mxTimer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// One value for the whole process, read by each encoder's feeder thread, hence atomic.
std::atomic<int> compressDelayMs{0};

// Annex B start codes: the NAL units of a buffer.
std::vector<std::pair<const uint8_t*, int>> nalUnits(const uint8_t* data, int size)
{
    // The pairs point into data and are valid only as long as it is. The bytes 00 00 00 01 67 AA
    // 00 00 01 68 give two units, 67 AA and 68.
    std::vector<std::pair<const uint8_t*, int>> units;
    int i = 0, start = -1;
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && (data[i + 2] == 1 || (i + 3 < size && data[i + 2] == 0 && data[i + 3] == 1))) {
            int skip = data[i + 2] == 1 ? 3 : 4;
            if (start >= 0) {
                // Zeros ahead of a start code are padding: a NAL unit does not end in a zero byte.
                int end = i;
                while (end > start && data[end - 1] == 0)
                    --end;
                units.push_back({data + start, end - start});
            }
            i += skip;
            start = i;
        } else {
            ++i;
        }
    }
    // The last unit has no start code after it and runs to the end of the buffer. Without any
    // start code the result is empty.
    if (start >= 0 && start < size)
        units.push_back({data + start, size - start});
    return units;
}

// 2vuy rows (Cb Y0 Cr Y1) into the encoders' planes: SSE2 for whole
// blocks, byte loops for the rest of a row.

// The luma of a row: pairs of pixels.
void lumaRow8(const uint8_t* row, uint8_t* Y, int pairs)
{
    int x = 0;
#if defined(__SSE2__)
    // Eight pairs are 32 source bytes and 16 luma bytes, so the bound keeps loads and stores
    // inside the row.
    for (; x + 8 <= pairs; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x + 16));
        // In a little-endian 16-bit lane the luma is the high byte. After the shift each lane is 0
        // to 255, so the saturating pack changes no value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Y + 2 * x),
                         _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
    }
#endif
    for (; x < pairs; ++x) {
        Y[2 * x] = row[4 * x + 1];
        Y[2 * x + 1] = row[4 * x + 3];
    }
}

// The chroma of two rows, averaged and rounded up, interleaved Cb Cr.
void chromaRowNV12(const uint8_t* a, const uint8_t* b, uint8_t* UV, int pairs)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0xFF);
    for (; x + 8 <= pairs; x += 8) {
        // _mm_avg_epu8 is (a + b + 1) >> 1; the luma bytes are dropped.
        const __m128i c0 = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * x)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x)));
        const __m128i c1 = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * x + 16)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(UV + 2 * x),
                         _mm_packus_epi16(_mm_and_si128(c0, low), _mm_and_si128(c1, low)));
    }
#endif
    // Must round as the SSE2 path does, or the right edge would differ: 10 and 13 give (10 + 13 +
    // 1) >> 1 = 12.
    for (; x < pairs; ++x) {
        UV[2 * x] = uint8_t((a[4 * x] + b[4 * x] + 1) >> 1);
        UV[2 * x + 1] = uint8_t((a[4 * x + 2] + b[4 * x + 2] + 1) >> 1);
    }
}

// A row at 10 bits: 4:2:2 planes, or 4:4:4 with each chroma sample twice.
void row10(const uint8_t* row, uint16_t* Y, uint16_t* U, uint16_t* V, int pairs, bool full)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0xFF), low32 = _mm_set1_epi32(0xFFFF);
    for (; x + 4 <= pairs; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
        // Scaling 8 bits to 10 is a shift by two, so luma 235 becomes 940.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Y + 2 * x), _mm_slli_epi16(_mm_srli_epi16(p, 8), 2));
        const __m128i c = _mm_slli_epi16(_mm_and_si128(p, low), 2);  // Cb Cr Cb Cr ...
        // Each 32-bit lane holds one Cb below one Cr; the mask and the shift leave either of them
        // alone in the low half of its lane.
        const __m128i u = _mm_and_si128(c, low32), v = _mm_srli_epi32(c, 16);
        if (full) {
            // Copying the low half of a lane into its high half writes each sample twice, one for
            // each pixel of the pair.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(U + 2 * x), _mm_or_si128(u, _mm_slli_epi32(u, 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(V + 2 * x), _mm_or_si128(v, _mm_slli_epi32(v, 16)));
        } else {
            // The signed pack cannot saturate, as samples reach at most 255 << 2 = 1020. Four Cb
            // end up in the low half and four Cr in the high half.
            const __m128i uv = _mm_packs_epi32(u, v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(U + x), uv);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(V + x), _mm_unpackhi_epi64(uv, uv));
        }
    }
#endif
    for (; x < pairs; ++x) {
        const uint8_t* p = row + 4 * x;
        Y[2 * x] = uint16_t(p[1] << 2);
        Y[2 * x + 1] = uint16_t(p[3] << 2);
        if (full) {
            U[2 * x] = U[2 * x + 1] = uint16_t(p[0] << 2);
            V[2 * x] = V[2 * x + 1] = uint16_t(p[2] << 2);
        } else {
            U[x] = uint16_t(p[0] << 2);
            V[x] = uint16_t(p[2] << 2);
        }
    }
}

// Returns an opened context that the caller frees with avcodec_free_context, or null when the
// encoder is not in this FFmpeg build or refuses the settings.
AVCodecContext* openEncoder(int codecType, int width, int height, double rate)
{
    const bool h264 = codecType == 5;
    // FFmpeg's "prores" encoder keeps up with 1080p in real time where
    // prores_ks does not.
    const AVCodec* c = avcodec_find_encoder_by_name(h264 ? "libx264" : "prores");
    if (!c)
        return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(c);
    if (!ctx)
        return nullptr;
    ctx->width = width;
    ctx->height = height;
    // Ticks of 1/3000 s. Encode multiplies seconds by 3000 and handlePacket divides by it, so the
    // three must change together; a frame at 30 per second lasts 100 ticks.
    ctx->time_base = AVRational{1, 3000};
    ctx->framerate = av_d2q(rate, 100000);
    // Zero lets FFmpeg choose the number of threads.
    ctx->thread_count = 0;
    if (h264) {
        // 4:2:0 handed over interleaved, as x264 keeps it: the same picture
        // without a copy into its own layout.
        ctx->pix_fmt = AV_PIX_FMT_NV12;
        ctx->profile = FF_PROFILE_H264_MAIN;
        // Puts the SPS and PPS into extradata, where openCodec reads them before any frame is
        // sent.
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Without B-frames the packets leave in display order, so handlePacket can pass their
        // times on as they come.
        ctx->max_b_frames = 0;
        av_opt_set(ctx->priv_data, "profile", "main", 0);
        // Frame threads rather than zerolatency's sliced threads: a recording
        // may hold a few frames in the encoder (Stop drains it), and 1080p60
        // keeps up only this way.
        av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
    } else {
        // Indexed by codecType 0 to 4, from 4444 down to Proxy.
        static const int profiles[] = {FF_PROFILE_PRORES_4444, FF_PROFILE_PRORES_HQ, FF_PROFILE_PRORES_STANDARD,
                                       FF_PROFILE_PRORES_LT, FF_PROFILE_PRORES_PROXY};
        int p = codecType >= 0 && codecType <= 4 ? codecType : 0;
        // Only the 4444 profile gets full-width chroma. convert picks its row layout from this
        // pix_fmt, not from codecType.
        ctx->pix_fmt = p == 0 ? AV_PIX_FMT_YUV444P10LE : AV_PIX_FMT_YUV422P10LE;
        ctx->profile = profiles[p];
        av_opt_set(ctx->priv_data, "vendor", "apl0", 0);
    }
    if (avcodec_open2(ctx, c, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}
} // namespace

mxMediaEncoder::mxMediaEncoder(const char* installPath) : lock(new mxCriticalSection), timer(new mxTimer)
{
    resources = std::string(installPath ? installPath : "") + "/Contents/Resources";
}

mxMediaEncoder::~mxMediaEncoder()
{
    // Cleared first, so that packets still coming out are dropped and threadLoop skips the drain
    // and the tail.
    recording = 0;
    {
        // State 3 makes a live thread finish, close and reach 99, without which the join below
        // would not return. In state 0 with no thread started there is nothing to ask.
        mxLock hold(lock);
        if (state != 99 && state != 0)
            state = 3;
        else if (state == 0 && thread.joinable())
            state = 3;
    }
    if (thread.joinable())
        thread.join();
    // Does nothing if the thread has closed the codec already, but is needed when Init failed
    // before starting it.
    closeCodec();
    delete writer;
    delete timer;
    delete lock;
}

int mxMediaEncoder::Create(const char* file)
{
    path = file ? file : "";
    return 0;
}

bool mxMediaEncoder::SetCodec(int type, int w, int h, int* bytes)
{
    // The divisors are approximate compression ratios: type 4 at 1920x1080 gives 2073600 * 0.125 =
    // 259200 bytes. An unknown type leaves *bytes untouched, so callers have to check the result.
    const float area = float(w) * float(h);
    switch (type) {
    case 0: *bytes = int(area / 1.7f); return true;
    case 1: *bytes = int(area / 1.77f); return true;
    case 2: *bytes = int(area / 2.2f); return true;
    case 3: *bytes = int(area / 3.8f); return true;
    case 4: *bytes = int(area * 0.125f); return true;
    case 5: *bytes = int(area * 2); return true;
    default: return false;
    }
}

int mxMediaEncoder::Init(int w, int h, double rate, int interlaced, int channelCount, int duration, int type)
{
    width = w;
    height = h;
    frameRate = rate > 0 ? rate : 30;
    // One percent longer than a frame period, about 0.0337 s at 30 frames per second; handlePacket
    // uses it as its tolerance.
    frameStep = 1.0 / frameRate * 1.01;
    codecType = type;
    if (!SetCodec(type, w, h, &frameBytes))
        frameBytes = int(float(w) * float(h) / 1.77f);
    delete writer;
    writer = new mxStreamWriter(type);
    errorNumber = 0;
    errorText.clear();
    // The path is the one given to Create, which therefore has to come first.
    if (writer->Create(path.c_str(), w, h, frameRate, interlaced, duration, 0, channelCount, frameBytes, 0) != 0) {
        errorNumber = writer->ErrorNumber();
        errorText = writer->ErrorText();
        return -1;
    }
    // On failure no thread exists; the writer and whatever part of the codec was set up stay until
    // the destructor.
    if (int r = openCodec())
        return r;
    channels = channelCount;
    // The thread comes last because it uses codec and writer without the lock, so both must be
    // complete. State 0 then keeps it idle until Start or Preview.
    state = 0;
    thread = std::thread([this] { threadLoop(); });
    pthread_setname_np(thread.native_handle(), "mediaEncoder");
    return 0;
}

int mxMediaEncoder::openCodec()
{
    // Motion-JPEG A has no encoder here: only ProRes and H.264 record.
    if (codecType < 0 || codecType > 5) {
        mxMessage(2, "CreateRecorder: codec %d cannot be recorded", codecType);
        errorText = "codec " + std::to_string(codecType) + " cannot be recorded";
        return -1;
    }
    codec = openEncoder(codecType, width, height, frameRate);
    if (!codec) {
        mxMessage(2, "CreateRecorder: the %s encoder did not open", codecType == 5 ? "H.264" : "ProRes");
        errorText = std::string("the ") + (codecType == 5 ? "H.264" : "ProRes") + " encoder did not open";
        return -1;
    }
    packet = av_packet_alloc();
    // newFrame takes its pixel format from codec, so the codec has to be open by now.
    frame = newFrame();
    if (!frame || !packet)
        return -1;
    if (codecType == 5 && codec->extradata_size > 0) {
        // The parameter sets from the global header.
        for (auto [unit, size] : nalUnits(codec->extradata, codec->extradata_size)) {
            if (size <= 0)
                continue;
            // The low five bits of the first byte are the NAL type: 0x67 gives 7, an SPS, and 0x68
            // gives 8, a PPS.
            int type = unit[0] & 0x1F;
            if (type == 7)
                writer->AddSPS(unit, size);
            else if (type == 8)
                writer->AddPPS(unit, size);
        }
        // Has to match the four-byte length prefix that handlePacket writes before each unit.
        writer->SetNALLenght(4);
        haveParameterSets = true;
    }
    return 0;
}

AVFrame* mxMediaEncoder::newFrame()
{
    AVFrame* f = av_frame_alloc();
    if (!f)
        return nullptr;
    f->format = codec->pix_fmt;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 32) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    // The pool owns the frame from here on; closeCodec frees it, and other holders of the pointer
    // must not.
    frames.push_back(f);
    return f;
}

void mxMediaEncoder::closeCodec()
{
    // Drops only the pool's references. Callers make sure first that the feeder is idle or joined,
    // since it uses codec and packet.
    for (AVFrame*& f : frames)
        av_frame_free(&f);
    frames.clear();
    frame = nullptr;
    av_packet_free(&packet);
    avcodec_free_context(&codec);
}

int mxMediaEncoder::HasH264HardwareEncoder()
{
    // A trial open of the libx264 encoder that recordings use, so the answer tells whether H.264
    // recording can open at 1280x720.
    AVCodecContext* ctx = openEncoder(5, 1280, 720, 30);
    if (!ctx)
        return 0;
    avcodec_free_context(&ctx);
    return 1;
}

void mxMediaEncoder::SetInput(mxEBuffer* queue)
{
    mxLock hold(lock);
    input = queue;
}

void mxMediaEncoder::SetContext(mxGLContextObj shared)
{
    mxLock hold(lock);
    sharedContext = shared;
}

int mxMediaEncoder::Start()
{
    mxLock hold(lock);
    // threadLoop moves state 1 on to 2. A frameTime of -1 marks that no packet is written yet, so
    // the first one sets the start time and the timecode.
    state = 1;
    frameTime = -1;
    recording = 1;
    return 0;
}

void mxMediaEncoder::SetCompressDelayForTesting(int milliseconds)
{
    compressDelayMs = milliseconds;
}

void mxMediaEncoder::SetTail(int periods, std::vector<int16_t> sound)
{
    mxLock hold(lock);
    tailPeriods = std::max(periods, 0);
    tailSound = std::move(sound);
}

int mxMediaEncoder::Stop()
{
    mxLock hold(lock);
    // Only a request: the call returns at once, and the file is finished when State gives 99.
    state = 3;
    return 0;
}

int mxMediaEncoder::End()
{
    mxLock hold(lock);
    // With recording off, threadLoop skips the drain and the tail, finalizes the file and goes
    // back to state 2 with the codec open.
    recording = 0;
    state = 5;
    return 0;
}

int mxMediaEncoder::Preview()
{
    // Leaves recording alone. While that is 0, frames are still converted and compressed, but
    // handlePacket drops the packets.
    mxLock hold(lock);
    state = 1;
    return 0;
}

int mxMediaEncoder::State() const
{
    mxLock hold(lock);
    return state;
}

double mxMediaEncoder::GetDuration() const
{
    return writer ? writer->DurationSeconds() : -1;
}

int mxMediaEncoder::GetRepeatedFrames()
{
    // Reading resets the count, so each call gives the repeats since the one before.
    return repeatedFrames.exchange(0);
}

long long mxMediaEncoder::CalcFileSize(int codecNumber, double seconds) const
{
    if (!writer)
        return 0;
    int bytes = 0;
    if (!SetCodec(codecNumber, width, height, &bytes))
        return 0;
    // Video plus 96000 bytes of sound per channel and second. Type 4 at 1920x1080, 30 frames per
    // second, 10 s and two channels: 259200 * 300 + 1920000 = 79680000.
    return (long long)bytes * std::llround(seconds * writer->FrameRate()) + (long long)(seconds * channels * 96000);
}

void mxMediaEncoder::CopyConvert(const uint32_t* samples, float* first, float* second, int count)
{
    for (int i = 0; i < count; ++i) {
        // The high half goes to first and the low half to second. 0x7FFF gives 1.0, while 0x8000
        // gives slightly less than -1, as the divisor is 32767.
        first[i] = float(int16_t(samples[i] >> 16)) / 32767.0f;
        second[i] = float(int16_t(samples[i] & 0xFFFF)) / 32767.0f;
    }
}

void mxMediaEncoder::queue(Pending item)
{
    std::unique_lock<std::mutex> hold(pendingLock);
    // Blocks the encoder thread while MaxPending items wait, which bounds memory when the
    // compressor is slow.
    pendingDone.wait(hold, [&] { return pending.size() < MaxPending; });
    // Marked under the same lock that publishes the item, so the feeder cannot finish with the
    // frame before it is listed.
    if (item.source)
        framesInFlight.push_back(item.source);
    pending.push_back(std::move(item));
    ++pendingCount;
    pendingReady.notify_one();
}

void mxMediaEncoder::waitFed()
{
    std::unique_lock<std::mutex> hold(pendingLock);
    // Counts the item being fed as well as those queued; an empty deque alone would let the caller
    // touch the codec while feed is still using it.
    pendingDone.wait(hold, [&] { return pendingCount == 0; });
}

void mxMediaEncoder::feed(Pending& item)
{
    if (!item.audio.empty() && writer)
        writer->AddAudioFrame(item.audio.data(), item.audioFrames);
    if (!item.frame)
        return;
    if (frameTime < 0)
        timeOfDay = item.timeOfDay;
    if (const int delay = compressDelayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Draining after each frame sent keeps finished packets from piling up in the codec and
    // blocking the next send.
    if (avcodec_send_frame(codec, item.frame) >= 0)
        drain(false);
    // Releases this item's reference only; the codec holds its own for as long as it needs the
    // picture.
    av_frame_free(&item.frame);
}

void mxMediaEncoder::feedLoop()
{
    for (;;) {
        Pending item;
        {
            std::unique_lock<std::mutex> hold(pendingLock);
            // A stop request ends the loop only once the queue is empty, so items already accepted
            // are still fed.
            pendingReady.wait(hold, [&] { return feederStop || !pending.empty(); });
            if (pending.empty())
                return;
            item = std::move(pending.front());
            pending.pop_front();
        }
        // Runs without pendingLock, so the encoder thread can go on queueing while a frame is
        // compressed.
        feed(item);
        {
            std::lock_guard<std::mutex> hold(pendingLock);
            // Only now may convert consider the frame again, and then only if the codec has let go
            // of its buffer too.
            if (item.source) {
                auto at = std::find(framesInFlight.begin(), framesInFlight.end(), item.source);
                if (at != framesInFlight.end())
                    framesInFlight.erase(at);
            }
            --pendingCount;
        }
        // queue and waitFed wait on this one condition for different things, so all waiters are
        // woken to check their own.
        pendingDone.notify_all();
    }
}

void mxMediaEncoder::threadLoop()
{
    std::thread feeder([this] { feedLoop(); });
    pthread_setname_np(feeder.native_handle(), "mediaCompress");
    Encode();
    for (;;) {
        int s;
        {
            mxLock hold(lock);
            s = state;
        }
        if (s == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (s == 1) {
            // The state is tested again under the lock, because a Stop since it was read would
            // otherwise be overwritten with 2.
            mxLock hold(lock);
            if (state == 1)
                state = 2;
        } else if (s == 2) {
            Encode();
        } else if (s == 3 || s == 5) {
            // Every frame already queued is encoded and the encoder drained
            // before the file is finished.
            if (recording.load()) {
                mxEBuffer* queued = nullptr;
                {
                    mxLock hold(lock);
                    queued = input;
                }
                // Ends when the queue is empty, or as soon as Encode gets nothing, so a queue that
                // stalls cannot hold up the finish.
                while (queued && queued->GetCount() > 0 && Encode() == 1) {
                }
                // The flush below uses the codec on this thread, so the feeder has to be idle
                // first.
                waitFed();
                drain(true);
                // The take's end after its last frame: the last frame is
                // repeated for it, with its sound.
                int periods = 0;
                std::vector<int16_t> sound;
                {
                    mxLock hold(lock);
                    // Taken and cleared together, so that a tail is written for one take only.
                    periods = std::exchange(tailPeriods, 0);
                    sound.swap(tailSound);
                }
                // The sound is interleaved stereo: 3200 values are 1600 audio frames.
                if (writer && !sound.empty())
                    writer->AddAudioFrame(sound.data(), int(sound.size() / 2));
                if (writer && periods > 0 && writer->FrameCount() > 0) {
                    writer->RepeatLastFrame(periods);
                    repeatedFrames += periods;
                }
            }
            // Also needed when not recording, since the feeder may still hold frames while the
            // codec and writer are about to go.
            waitFed();
            recording = 0;
            if (writer)
                writer->Finalize();
            mxLock hold(lock);
            // State 3 gives up codec and writer and ends the loop through 99; state 5 keeps both
            // and carries on.
            if (s == 3) {
                closeCodec();
                delete writer;
                writer = nullptr;
                state = 99;
            } else {
                state = 2;
            }
        } else if (s == 99) {
            break;
        }
    }
    {
        // Set under pendingLock so that the feeder cannot miss it between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> hold(pendingLock);
        feederStop = true;
    }
    pendingReady.notify_all();
    feeder.join();
    // The clone was made current on this thread, so it is detached and destroyed here, before the
    // thread ends.
    if (context) {
        mxGLSetCurrentContext(nullptr);
        mxGLDestroyContext(context);
        context = nullptr;
    }
}

void mxMediaEncoder::convert(const _dlinputFrame* record)
{
    const auto* src = static_cast<const uint8_t*>(record->pixels);
    // A record of another size is cropped to the movie's, not scaled; a size of 0 stands for the
    // movie's own. Source rows are two bytes per pixel, so 1920 pixels take 3840 bytes.
    const int w = std::min(width, record->width > 0 ? record->width : width);
    const int h = std::min(height, record->height > 0 ? record->height : height);
    const int rowBytes = (record->width > 0 ? record->width : width) * 2;
    // A frame-threaded encoder still holds the frames it was sent: take one
    // it has let go of, or a new one, rather than copying the last.
    AVFrame* previous = frame;
    AVFrame* next = nullptr;
    {
        // The feeder edits framesInFlight. A frame is free only if it is not listed there and no
        // one else references its buffer.
        std::lock_guard<std::mutex> hold(pendingLock);
        for (AVFrame* f : frames)
            if (std::find(framesInFlight.begin(), framesInFlight.end(), f) == framesInFlight.end() && av_frame_is_writable(f)) {
                next = f;
                break;
            }
    }
    if (!next && frames.size() < MaxFrames)
        next = newFrame();
    if (next && next != previous && (w < width || h < height))
        av_frame_copy(next, previous);  // what the record does not cover stays as it was
    // With no frame free and none to be added, the current one gets a buffer of its own, so
    // pictures already handed over are not painted on.
    if (next)
        frame = next;
    else
        av_frame_make_writable(frame);
    if (codec->pix_fmt == AV_PIX_FMT_NV12) {
        for (int y = 0; y < h; ++y)
            lumaRow8(src + size_t(y) * rowBytes, frame->data[0] + size_t(y) * frame->linesize[0], w / 2);
        for (int y = 0; y < h / 2; ++y) {
            const uint8_t* a = src + size_t(2 * y) * rowBytes;
            const uint8_t* b = a + (2 * y + 1 < h ? rowBytes : 0);
            chromaRowNV12(a, b, frame->data[1] + size_t(y) * frame->linesize[1], w / 2);
        }
        return;
    }
    const bool full = codec->pix_fmt == AV_PIX_FMT_YUV444P10LE;
    // linesize counts bytes, so the offset is added before the cast to 16-bit samples.
    for (int y = 0; y < h; ++y)
        row10(src + size_t(y) * rowBytes, reinterpret_cast<uint16_t*>(frame->data[0] + size_t(y) * frame->linesize[0]),
              reinterpret_cast<uint16_t*>(frame->data[1] + size_t(y) * frame->linesize[1]),
              reinterpret_cast<uint16_t*>(frame->data[2] + size_t(y) * frame->linesize[2]), w / 2, full);
}

int mxMediaEncoder::Encode()
{
    mxEBuffer* source = nullptr;
    mxGLContextObj shared = nullptr;
    {
        // The pointers are copied out so that the wait for a record does not hold the lock and
        // stall Start, Stop or State.
        mxLock hold(lock);
        source = input;
        shared = sharedContext;
    }
    if (!source)
        return -1;
    void* slot = nullptr;
    if (source->Get(&slot, 500) != 0 || !slot)
        return 0;
    auto* record = static_cast<_dlinputFrame*>(slot);
    // Cloned once, on the first record with a texture, and on this thread, because a GL context is
    // current per thread.
    if (record->texture && shared && !context) {
        context = CloneContext(shared);
        if (context)
            mxGLSetCurrentContext(context);
    }
    if (record->texture && context) {
        // The texture may still be being drawn; reading it before the fence signals could give an
        // unfinished picture.
        if (record->fence) {
            auto sync = static_cast<GLsync>(record->fence);
            int tries = 0;
            for (;;) {
                // The timeout is in nanoseconds, so each try is nearly a poll. The sleeps between
                // the 51 tries make up most of the wait, about 50 ms or more, after which the
                // texture is read anyway.
                GLenum r = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 4490);
                if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) {
                    glDeleteSync(sync);
                    record->fence = nullptr;
                    break;
                }
                if (r == GL_WAIT_FAILED)
                    break;
                if (++tries > 50) {
                    mxMessage(2, "Safety Valve in Encode() released");
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        glBindTexture(MX_GL_TEXTURE_TARGET, record->texture);
        // Read into the record's own pixel memory, so records with and without a texture take the
        // same path from here.
        glGetTexImage(MX_GL_TEXTURE_TARGET, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, record->pixels);
        glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    }
    Pending item;
    if (writer && recording.load() && record->audio && record->audioCount > 0) {
        // Stereo 16-bit frames.
        const auto* samples = static_cast<const int16_t*>(record->audio);
        // Copied because the feeder uses the sound after this call has returned. audioCount counts
        // stereo frames, hence twice as many values.
        item.audio.assign(samples, samples + size_t(record->audioCount) * 2);
        item.audioFrames = record->audioCount;
    }
    if (codec && record->pixels) {
        convert(record);
        // Seconds to codec ticks: 0.5 s becomes 1500.
        frame->pts = std::llround(record->time * 3000);
        // A record for three periods needs two repeats. They are stored before the frame is
        // queued, so handlePacket finds them when the packet arrives.
        if (record->periods > 1) {
            std::lock_guard<std::mutex> hold(repeatLock);
            repeatsAt[frame->pts] = record->periods - 1;
        }
        // A new reference to the same picture, not a copy. While it lives the pooled frame counts
        // as not writable, which stops convert from reusing it.
        item.frame = av_frame_alloc();
        if (item.frame && av_frame_ref(item.frame, frame) < 0)
            av_frame_free(&item.frame);
        if (item.frame)
            item.source = frame;
        item.timeOfDay = record->timeOfDay;
    }
    if (item.frame || !item.audio.empty())
        queue(std::move(item));
    return 1;
}

int mxMediaEncoder::drain(bool flushing)
{
    if (!codec)
        return 0;
    // A null frame tells the codec that no more input follows, so it gives out the frames it still
    // holds.
    if (flushing)
        avcodec_send_frame(codec, nullptr);
    int n = 0;
    while (avcodec_receive_packet(codec, packet) == 0) {
        handlePacket(packet);
        av_packet_unref(packet);
        ++n;
    }
    return n;
}

void mxMediaEncoder::handlePacket(AVPacket* p)
{
    if (!recording.load() || !writer)
        return;
    const bool key = (p->flags & AV_PKT_FLAG_KEY) != 0;
    const uint8_t* data = p->data;
    int size = p->size;
    if (codecType == 5) {
        // Length-prefixed NAL units; parameter sets travel in the header.
        nal.clear();
        for (auto [unit, length] : nalUnits(p->data, p->size)) {
            if (length <= 0)
                continue;
            int type = unit[0] & 0x1F;
            if (type == 7 || type == 8) {
                if (!haveParameterSets) {
                    if (type == 7)
                        writer->AddSPS(unit, length);
                    else
                        writer->AddPPS(unit, length);
                    writer->SetNALLenght(4);
                }
                continue;
            }
            // The length goes in big-endian: a unit of 300 bytes gets 00 00 01 2C.
            const uint8_t prefix[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                       uint8_t(length)};
            nal.insert(nal.end(), prefix, prefix + 4);
            nal.insert(nal.end(), unit, unit + length);
        }
        data = nal.data();
        size = int(nal.size());
    }
    const double time = double(p->pts) / 3000.0;
    // First packet of the take: its time becomes the origin that GetCurTime and the check below
    // measure from.
    if (frameTime == -1) {
        frameTime = startTime = time;
        writer->SetTimecodeTime(timeOfDay);
    }
    writer->AddVideoFrame(data, size, time, key ? 1 : 0);
    framesWritten++;
    {
        // A frame that stands for several frame periods is repeated.
        std::lock_guard<std::mutex> hold(repeatLock);
        // Looked up by pts, since the packet can come several frames after its picture was sent.
        if (auto at = repeatsAt.find(p->pts); at != repeatsAt.end()) {
            writer->RepeatLastFrame(at->second);
            repeatedFrames += at->second;
            repeatsAt.erase(at);
        }
    }
    frameTime += frameStep;
    // A fixed-size movie ends itself when the time since the first packet runs more than four
    // frame steps past the duration the writer reports. Later packets are then dropped.
    if (writer->IsFixedSize() && frameTime - startTime > 4 * frameStep + writer->DurationSeconds()) {
        recording = 0;
        writer->Finalize();
    }
    // Replaces the stepped estimate used in the check with the packet's real time.
    frameTime = time;
}
