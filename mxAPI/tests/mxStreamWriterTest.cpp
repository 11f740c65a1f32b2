/*
 * Writes QuickTime movies with mxStreamWriter and mxMediaEncoder, then checks them byte by byte or
 * through ffmpeg and ffprobe, which must be on the path. Writer tests call Create, add sound and
 * pictures, call Finalize and look up atoms in the finished file; the atom fields they read are
 * big-endian. By default the file holds a 16-byte mdat header, a 4-byte timecode sample, the media
 * and then moov, while a preallocated movie has moov in front. Encoder tests go through
 * encodeFrames, which feeds an mxEBuffer queue and waits for the encoder to finish.
 */
#include "mxDLInputFrame.h"
#include "mxEBuffer.h"
#include "mxMediaEncoder.h"
#include "mxMovieSupport.h"
#include "mxStreamWriter.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// The payload offset of the first atom of a type (after its 8-byte header).
size_t payload(const std::vector<Atom>& atoms, const std::string& type, int nth = 0)
{
    std::vector<Atom> found = atomsNamed(atoms, type);
    // A real payload offset is at least 8, so 0 can stand for an atom that was not found.
    return size_t(nth) < found.size() ? found[size_t(nth)].offset + 8 : 0;
}
} // namespace

TEST(mxStreamWriter, StopBeforeAnyFrameGivesACompleteMovie)
{
    TempDir dir;
    const std::string path = dir.file("empty.mov");
    {
        mxStreamWriter writer(1);
        ASSERT_EQ(writer.Create(path.c_str(), 640, 360, 30, 0, 0, 0, 2, 130000, 0), 0);
        writer.Finalize();
        // The second call must change nothing; the exact file size checked below would reveal a
        // header written twice.
        writer.Finalize();
    }
    std::vector<unsigned char> b = fileBytes(path);
    // 20 is the 16-byte mdat header plus the 4-byte timecode sample. 192000 is one second of
    // sound: 48000 frames of two 16-bit channels.
    ASSERT_GT(b.size(), 20u + 192000u + 8u);
    // A 32-bit atom size of 1 means that the real size follows as 64 bits at offset 8.
    EXPECT_EQ(be32At(b, 0), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[4]), 4), "mdat");
    EXPECT_EQ(be64At(b, 8), 20u + 192000u) << "the media data ends where the header begins";
    EXPECT_EQ(be32At(b, 16), 0u) << "timecode sample";
    // Samples the chunk in steps of 997, an odd stride that lands on both even and odd bytes.
    for (size_t i = 20; i < 20 + 192000; i += 997)
        ASSERT_EQ(b[i], 0) << "one silent chunk";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[192020 + 4]), 4), "moov");
    const size_t moovSize = be32At(b, 192020);
    // Eight zero bytes follow the moov atom, and nothing else does.
    EXPECT_EQ(b.size(), 192020 + moovSize + 8);
    for (size_t i = b.size() - 8; i < b.size(); ++i)
        EXPECT_EQ(b[i], 0);
    std::vector<Atom> atoms = atomsOf(b);
    // An stts payload has version and flags, the entry count, then the sample count at 8 and the
    // duration of one sample at 12.
    EXPECT_EQ(be32At(b, payload(atoms, "stts") + 8), 0u) << "N = 0";
    EXPECT_EQ(be32At(b, payload(atoms, "stsz") + 8), 0u);
    // The sound track's co64 is the last one. Its chunk count is at 4 and the first 64-bit offset
    // at 8; the silent chunk starts right after the timecode sample.
    const size_t audioCo64 = atomsNamed(atoms, "co64").back().offset + 8;
    EXPECT_EQ(be32At(b, audioCo64 + 4), 1u);
    EXPECT_EQ(be64At(b, audioCo64 + 8), 20u);
}

TEST(mxStreamWriter, FramesAndOneSecondAudioChunksInterleave)
{
    TempDir dir;
    const std::string path = dir.file("frames.mov");
    MessageCapture log;
    mxStreamWriter writer(1);
    ASSERT_EQ(writer.Create(path.c_str(), 64, 32, 30, 0, 0, 0, 2, 1000, 0), 0);
    // 1600 sound frames for each picture at 30 per second make 48000 a second. 45 pictures bring
    // 72000, which is one full chunk and a half-filled one.
    std::vector<int16_t> audio(1600 * 2, 1000);
    std::vector<unsigned char> frame(700);
    for (int i = 0; i < 45; ++i) {
        // Frame i is filled with i + 1, so a single byte read at a stored offset identifies the
        // frame.
        std::fill(frame.begin(), frame.end(), (unsigned char)(i + 1));
        writer.AddAudioFrame(audio.data(), 1600);
        // Sizes cycle through 700, 699 and 698, so offsets worked out from a constant frame size
        // would miss.
        writer.AddVideoFrame(frame.data(), int(frame.size()) - (i % 3), i / 30.0, 1);
    }
    writer.Finalize();
    EXPECT_EQ(writer.FrameCount(), 45);
    EXPECT_EQ(writer.ChunkCount(), 2) << "one after the 30th frame, one padded at the end";
    EXPECT_FALSE(log.contains("Media too slow"));
    std::vector<unsigned char> b = fileBytes(path);
    std::vector<Atom> atoms = atomsOf(b);
    std::vector<Atom> co64 = atomsNamed(atoms, "co64");
    ASSERT_EQ(co64.size(), 3u);
    // Entry 0 belongs to the video track and entry 2 to the sound.
    const size_t video = co64[0].offset + 8;
    ASSERT_EQ(be32At(b, video + 4), 45u);
    EXPECT_EQ(be64At(b, video + 8), 20u) << "the first frame follows the timecode sample";
    const size_t sizes = payload(atoms, "stsz");
    for (int i = 0; i < 45; ++i) {
        const uint64_t at = be64At(b, video + 8 + size_t(i) * 8);
        EXPECT_EQ(be32At(b, sizes + 12 + size_t(i) * 4), uint32_t(700 - (i % 3)));
        EXPECT_EQ(b[at], i + 1) << "frame " << i;
    }
    const size_t audio64 = co64[2].offset + 8;
    ASSERT_EQ(be32At(b, audio64 + 4), 2u);
    const uint64_t firstChunk = be64At(b, audio64 + 8);
    // Index 29 is the 30th frame, 700 - 29 % 3 = 698 bytes long. The first sound chunk must begin
    // at the byte where that frame ends.
    EXPECT_EQ(firstChunk, be64At(b, video + 8 + 29 * 8) + 700 - (29 % 3)) << "after frame 30";
    // 1000 is 0x03E8, stored as E8 03. The big-endian reader returns 0xE803, which is what the
    // swapped expression gives.
    EXPECT_EQ(be16At(b, firstChunk), 1000 >> 8 | (1000 & 0xFF) << 8) << "little-endian samples";
    const uint64_t lastChunk = be64At(b, audio64 + 16);
    // The second chunk holds 15 * 1600 = 24000 real frames, or 96000 bytes. Byte 95999 is the high
    // byte of the last real sample, and byte 96001 is the high byte of the first padded one.
    EXPECT_EQ(b[lastChunk + 2 * 1600 * 2 * 15 - 1], 0x03);
    EXPECT_EQ(b[lastChunk + 2 * 1600 * 2 * 15 + 1], 0) << "padded with silence";
    // Audio lasts whole seconds: 2 chunks of 48000 frames.
    const std::vector<Atom> stts = atomsNamed(atoms, "stts");
    EXPECT_EQ(be32At(b, stts.back().offset + 8 + 8), 2u * 48000u);
}

// A slow encoder hands its frames late: the sound pending before a frame or
// at the end may be more than a second, and all of it is in the file, in
// order (before, the end kept only its first second).
TEST(mxStreamWriter, EverySoundFramePendingBeforeAFrameOrAtTheEndIsWritten)
{
    // The chunk count is the total sound divided by 48000 and rounded up: 60000 + 100000 + 168000
    // = 328000 gives 7. An exact multiple such as 96000 gets no extra chunk, and no sound at all
    // still gives one silent chunk.
    struct Row {
        const char* name;
        int before, between, after;  // sound frames before the first frame, between the two, after the last
        int chunks;
    } rows[] = {{"a second and a half at the end", 0, 0, 72000, 2},
                {"two and a half seconds before a frame", 120000, 0, 0, 3},
                {"late frames and three and a half seconds at the end", 60000, 100000, 168000, 7},
                {"exactly two seconds at the end", 0, 0, 96000, 2},
                {"none", 0, 0, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.file("late.mov");
        MessageCapture log;
        int sent = 0;
        auto sound = [&sent](int frames) {
            std::vector<int16_t> s(size_t(frames) * 2);
            // Values run from 1000 to 20999, so they fit 16 bits and cannot be taken for silence.
            // The counter carries on across calls, so a lost or swapped block shifts what follows.
            for (int i = 0; i < frames; ++i, ++sent)
                s[size_t(i) * 2] = s[size_t(i) * 2 + 1] = int16_t(1000 + sent % 20000);
            return s;
        };
        {
            // The inner scope destroys the writer before ffmpeg opens the file.
            mxStreamWriter writer(1);
            ASSERT_EQ(writer.Create(path.c_str(), 64, 32, 30, 0, 0, 0, 2, 1000, 0), 0);
            std::vector<unsigned char> frame(700, 7);
            std::vector<int16_t> s = sound(row.before);
            writer.AddAudioFrame(s.data(), row.before);
            writer.AddVideoFrame(frame.data(), int(frame.size()), 0, 1);
            s = sound(row.between);
            writer.AddAudioFrame(s.data(), row.between);
            writer.AddVideoFrame(frame.data(), int(frame.size()), 1 / 30.0, 1);
            s = sound(row.after);
            writer.AddAudioFrame(s.data(), row.after);
            writer.Finalize();
            EXPECT_EQ(writer.ChunkCount(), row.chunks);
        }
        EXPECT_FALSE(log.contains("AudioOverflow"));
        EXPECT_FALSE(log.contains("big trouble"));
        // Ignoring the edit list makes ffmpeg return the whole sound track, including the silence
        // that pads the last second.
        const std::string pcm =
            commandOutput("ffmpeg -v error -ignore_editlist 1 -i '" + path + "' -map 0:a -f s16le -ac 2 -ar 48000 -");
        // Each sound frame takes four bytes, two channels of 16 bits.
        ASSERT_EQ(pcm.size(), size_t(row.chunks) * 48000 * 4) << "whole seconds";
        const auto* got = reinterpret_cast<const int16_t*>(pcm.data());
        int wrong = 0;
        // Mismatches are counted and reported once, as a check for each sample could print
        // hundreds of thousands of failures.
        for (int i = 0; i < row.chunks * 48000; ++i) {
            const int16_t want = i < sent ? int16_t(1000 + i % 20000) : int16_t(0);
            if (got[2 * i] != want || got[2 * i + 1] != want)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "every sound frame sent, in order, then silence";
    }
}

TEST(mxStreamWriter, HeaderTimeBaseAndTimecodeDescriptionFollowTheRate)
{
    struct Row {
        // The timecode scale is the rate times 100 with the fraction cut, so 23.976 gives 2397,
        // counted against a frame duration of 100. The frames column is the nominal whole rate, 24
        // for 23.976. Flags differ in bit 0, the drop-frame bit, which is set in the rows with a
        // fractional rate.
        double rate;
        uint32_t scale, duration, flags, tcScale, frames;
    } rows[] = {{29.97, 30000, 1001, 0x0B, 2997, 30}, {25, 25000, 1000, 0x0A, 2500, 25},
                {48, 60000, 1001, 0x0A, 4800, 48},    {59.94, 60000, 1001, 0x0B, 5994, 60},
                {30, 30000, 1000, 0x0A, 3000, 30},    {23.976, 24000, 1001, 0x0B, 2397, 24}};
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rate);
        const std::string path = dir.file("rate.mov");
        {
            mxStreamWriter writer(2);
            ASSERT_EQ(writer.Create(path.c_str(), 32, 16, row.rate, 0, 0, 0, 2, 100, 0), 0);
            unsigned char frame[10] = {};
            writer.AddVideoFrame(frame, 10, 0, 1);
            writer.Finalize();
        }
        std::vector<unsigned char> b = fileBytes(path);
        std::vector<Atom> atoms = atomsOf(b);
        const size_t mvhd = payload(atoms, "mvhd");
        // The time scale follows version and flags, creation time and modification time, four
        // bytes each.
        EXPECT_EQ(be32At(b, mvhd + 12), row.scale);
        EXPECT_EQ(be32At(b, payload(atoms, "stts") + 12), row.duration);
        const std::vector<Atom> tmcd = atomsNamed(atoms, "tmcd");
        ASSERT_EQ(tmcd.size(), 1u) << "the sample description (the handler's subtype is no atom)";
        const size_t t = tmcd[0].offset + 8;
        EXPECT_EQ(be32At(b, t + 12), row.flags);
        EXPECT_EQ(be32At(b, t + 16), row.tcScale);
        EXPECT_EQ(be32At(b, t + 20), 100u);
        // The nominal frame count is a single byte, unlike the 32-bit fields before it.
        EXPECT_EQ(b[t + 24], row.frames);
        EXPECT_TRUE(atomsNamed(atoms, "chan").empty()) << "two channels give no chan";
        EXPECT_TRUE(atomsNamed(atoms, "stss").empty()) << "ProRes has no stss";
        EXPECT_TRUE(atomsNamed(atoms, "ctts").empty());
        const size_t apcn = payload(atoms, "apcn");
        ASSERT_NE(apcn, 0u);
        // The compressor name is a fixed 32-byte field: a length byte at 42, then up to 31
        // characters. The 16 used here leave 15 bytes that must be zero.
        EXPECT_EQ(b[apcn + 42], 16) << "compressor name length";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[apcn + 43]), 16), "Apple ProRes 422");
        for (int i = 43 + 16; i < 43 + 31; ++i)
            EXPECT_EQ(b[apcn + size_t(i)], 0) << "zero padded";
    }
}

TEST(mxStreamWriter, H264HasOneBasedKeyFramesAndCompositionOffsets)
{
    TempDir dir;
    const std::string path = dir.file("h264.mov");
    {
        mxStreamWriter writer(5);
        ASSERT_EQ(writer.Create(path.c_str(), 64, 32, 30, 0, 0, 0, 3, 100, 0), 0);
        // After the NAL header byte come the profile 0x4D, the compatibility flags 0x40 and the
        // level 0x1F, which must turn up again in avcC.
        const unsigned char sps[] = {0x67, 0x4D, 0x40, 0x1F, 0xAA};
        const unsigned char pps[] = {0x68, 0xEE};
        writer.AddSPS(sps, sizeof(sps));
        writer.AddPPS(pps, sizeof(pps));
        // The parameter sets and the length size are handed over before the first frame; they end
        // up in avcC, not among the frames.
        writer.SetNALLenght(4);
        unsigned char frame[20] = {};
        for (int i = 0; i < 7; ++i)
            writer.AddVideoFrame(frame, 20, i / 30.0, i % 3 == 0);
        writer.Finalize();
    }
    std::vector<unsigned char> b = fileBytes(path);
    std::vector<Atom> atoms = atomsOf(b);
    const size_t stss = payload(atoms, "stss");
    ASSERT_NE(stss, 0u);
    // Frames 0, 3 and 6 are key frames. The table counts from 1, so it must list 1, 4 and 7.
    ASSERT_EQ(be32At(b, stss + 4), 3u);
    EXPECT_EQ(be32At(b, stss + 8), 1u);
    EXPECT_EQ(be32At(b, stss + 12), 4u);
    EXPECT_EQ(be32At(b, stss + 16), 7u);
    const size_t ctts = payload(atoms, "ctts");
    ASSERT_NE(ctts, 0u);
    // One composition entry for each of the seven frames.
    EXPECT_EQ(be32At(b, ctts + 4), 7u);
    const size_t avcC = payload(atoms, "avcC");
    ASSERT_NE(avcC, 0u);
    EXPECT_EQ(b[avcC + 1], 0x4D) << "profile from the SPS";
    EXPECT_EQ(b[avcC + 3], 0x1F) << "level from the SPS";
    // The field stores the length size minus one in its low two bits, with the upper six set: 0xFC
    // | 3 = 0xFF.
    EXPECT_EQ(b[avcC + 4], 0xFF) << "4-byte NAL lengths";
    // The upper three bits are set and the low five count the SPS records, here one. The 16-bit
    // SPS length follows at 6.
    EXPECT_EQ(b[avcC + 5], 0xE1);
    EXPECT_EQ(be16At(b, avcC + 6), 5u);
    // Three channels: one description per channel.
    const size_t chan = payload(atoms, "chan");
    ASSERT_NE(chan, 0u);
    // The number of descriptions is at 12. They start at 16 and take 20 bytes each, so 16 + 2 * 20
    // is the label of the third.
    EXPECT_EQ(be32At(b, chan + 12), 3u);
    EXPECT_EQ(be32At(b, chan + 16 + 2 * 20), 0x00010002u);
}

TEST(mxStreamWriter, PreallocatedHeaderIsRewrittenInPlaceAtTheSameSize)
{
    TempDir dir;
    const std::string path = dir.file("fixed.mov");
    MessageCapture log;
    mxStreamWriter writer(1);
    // The sixth argument, 0 in the other tests, reserves two seconds here: 60 frames at 30 per
    // second, each in a slot of 64 bytes.
    ASSERT_EQ(writer.Create(path.c_str(), 32, 16, 30, 0, 2, 0, 2, 64, 0), 0);
    // Read straight after Create, since the reserved moov atom must already stand at the start of
    // the file with its final size.
    const size_t planned = be32At(fileBytes(path), 0);
    unsigned char frame[100];
    std::memset(frame, 7, sizeof(frame));
    std::vector<int16_t> audio(1600 * 2, 5);
    // 61 frames is one more than was reserved. The last is refused with the logged "Reached EOF",
    // and the table below still counts 60.
    for (int i = 0; i < 61; ++i) {
        writer.AddAudioFrame(audio.data(), 1600);
        // The first frame is longer than its slot and the others are shorter, which covers both
        // cutting and padding.
        writer.AddVideoFrame(frame, i == 0 ? 100 : 40, i / 30.0, 1);
    }
    EXPECT_TRUE(log.contains("bigger than frame size of 64"));
    EXPECT_TRUE(log.contains("Reached EOF"));
    writer.Finalize();
    std::vector<unsigned char> b = fileBytes(path);
    EXPECT_EQ(be32At(b, 0), planned);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[4]), 4), "moov");
    std::vector<Atom> atoms = atomsOf(b);
    const size_t stsz = payload(atoms, "stsz");
    // A non-zero value at 4 is one size shared by all samples, so the count at 8 is not followed
    // by a table of sizes.
    EXPECT_EQ(be32At(b, stsz + 4), 64u);
    EXPECT_EQ(be32At(b, stsz + 8), 60u);
    const size_t video = atomsNamed(atoms, "co64")[0].offset + 8;
    const uint64_t first = be64At(b, video + 8), second = be64At(b, video + 16);
    EXPECT_EQ(second - first, 64u);
    // Byte 63 is the last of the first slot. In the second slot, byte 40 is the first one after
    // the frame's own data.
    EXPECT_EQ(b[first + 63], 7) << "the long frame is cut to its slot";
    EXPECT_EQ(b[second + 40], 0) << "a short one is padded";
}

TEST(mxStreamWriter, TimecodeSampleAndUnopenableFile)
{
    TempDir dir;
    mxStreamWriter writer(1);
    MessageCapture log;
    EXPECT_EQ(writer.Create(dir.file("no/such/folder.mov").c_str(), 32, 16, 30, 0, 0, 0, 2, 64, 0), -1);
    EXPECT_TRUE(log.contains("Couldn't open file"));
    unsigned char frame[4] = {};
    // After a failed Create, adding a frame and finalising must be ignored, and the frame count
    // stays 0.
    writer.AddVideoFrame(frame, 4, 0, 1);
    writer.Finalize();
    EXPECT_EQ(writer.FrameCount(), 0);

    mxStreamWriter tc(1);
    ASSERT_EQ(tc.Create(dir.file("tc.mov").c_str(), 32, 16, 25, 0, 0, 0, 2, 64, 0), 0);
    tc.SetTimecodeTime(3600 + 2 * 60 + 3.5);
    // 3600 + 120 + 3.5 s is 3723.5 s. At 25 frames a second the half second is 12.5 frames, cut to
    // 12, so the sample is 93075 + 12 = 93087.
    EXPECT_EQ(tc.TimecodeSample(), uint32_t(3723 * 25 + 12));
    tc.Finalize();
    std::vector<unsigned char> b = fileBytes(dir.file("tc.mov"));
    EXPECT_EQ(be32At(b, 16), uint32_t(3723 * 25 + 12));
}

TEST(mxMediaEncoder, ExpectedFrameSizesForEachCodec)
{
    struct Row {
        // Two of the sizes can be checked by hand: codec 5 gives two bytes a pixel, 1920 * 1080 *
        // 2 = 4147200, and codec 4 an eighth of a byte, 259200.
        int codec, bytes;
    } rows[] = {{0, 1219764}, {1, 1171525}, {2, 942545}, {3, 545684}, {4, 259200}, {5, 4147200}};
    for (const Row& row : rows) {
        int bytes = 0;
        ASSERT_TRUE(mxMediaEncoder::SetCodec(row.codec, 1920, 1080, &bytes));
        EXPECT_EQ(bytes, row.bytes) << row.codec;
    }
    // A value that no codec produces, so an unknown codec that wrote to the output would be
    // noticed.
    int bytes = -5;
    EXPECT_FALSE(mxMediaEncoder::SetCodec(7, 1920, 1080, &bytes));
    EXPECT_EQ(bytes, -5);
    EXPECT_EQ(mxMediaEncoder::HasH264HardwareEncoder(), 1) << "libx264 opens at 1280 x 720";
    // Each word packs two signed 16-bit samples. The high half goes to the first output, 0x7FFF =
    // 32767 becoming 1.0; the low half goes to the second, 0x8001 = -32767 becoming -1.0.
    uint32_t packed[2] = {0x7FFF0000u, 0x00008001u};
    float a[2], c[2];
    mxMediaEncoder::CopyConvert(packed, a, c, 2);
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], -1.0f);
}

namespace {
// Queues frames of 4:2:2 pixels ('2vuy', Cb Y0 Cr Y1) made by fill and
// records them into path; the number of frames the encoder wrote.
template <typename Fill>
int encodeFrames(const std::string& path, int codec, int w, int h, int frames, Fill fill)
{
    // The queue, the records and the pixel buffers are declared before the encoder. Locals are
    // destroyed in reverse order, so the memory the records point to outlives the encoder.
    mxEBuffer queue;
    queue.reserve = 1;
    queue.Init(4);
    std::vector<_dlinputFrame> records(4);
    std::vector<std::vector<unsigned char>> pixels(4, std::vector<unsigned char>(size_t(w) * h * 2));
    std::vector<int16_t> audio(1600 * 2, 100);
    for (int k = 0; k < 4; ++k) {
        records[size_t(k)] = {};
        // Each slot has its own pixels, because the encoder may still read one while the next is
        // filled. The sound buffer can be shared, as it does not change.
        records[size_t(k)].pixels = pixels[size_t(k)].data();
        records[size_t(k)].width = w;
        records[size_t(k)].height = h;
        records[size_t(k)].audio = audio.data();
        queue.Set(&records[size_t(k)], k);
    }
    mxMediaEncoder encoder("");
    encoder.Create(path.c_str());
    if (encoder.Init(w, h, 30, 0, 2, 0, codec) != 0)
        return -1;
    encoder.SetInput(&queue);
    encoder.Start();
    for (int i = 0; i < frames; ++i) {
        void* slot = nullptr;
        // With four slots, a longer recording has to wait for the encoder to free one. The wait is
        // bounded, so a stalled encoder ends in -1 instead of a hang.
        if (queue.LockInput(&slot, 2000) != 0)
            return -1;
        auto* r = static_cast<_dlinputFrame*>(slot);
        fill(static_cast<unsigned char*>(r->pixels), i);
        r->time = i / 30.0;
        r->number = i;
        r->audioCount = 1600;
        // Unlocking hands the slot to the encoder, so the pixels, time, number and sound count are
        // written before it.
        queue.UnlockInput(0);
    }
    encoder.Stop();
    // Stop does not wait for the end of the recording. State 99 marks it, and the loop gives the
    // encoder about five seconds to write what is still queued.
    for (int i = 0; i < 500 && encoder.State() != 99; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return encoder.State() == 99 ? encoder.FramesWritten() : -1;
}
} // namespace

TEST(mxMediaEncoder, EncodesQueuedFramesIntoAMovieThatFFprobeReads)
{
    struct Row {
        int codec;
        const char* name;
        const char* profile;
    } rows[] = {{1, "prores", "HQ"}, {5, "h264", "Main"}, {0, "prores", "4444"}};
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codec);
        const int w = 320, h = 180, frames = 12;
        const std::string path = dir.file("enc.mov");
        // Red, video range BT.601.
        const int written = encodeFrames(path, row.codec, w, h, frames, [&](unsigned char* px, int) {
            // Four bytes describe two pixels: one Cb and one Cr shared by two luma values.
            for (size_t p = 0; p < size_t(w) * h * 2; p += 4) {
                px[p] = 90;
                px[p + 1] = 81;
                px[p + 2] = 240;
                px[p + 3] = 81;
            }
        });
        EXPECT_EQ(written, frames);
        // With -count_frames, ffprobe decodes the stream and counts the frames it really gets,
        // instead of trusting the header.
        const std::string probe =
            commandOutput("ffprobe -v error -count_frames -select_streams v -show_entries "
                          "stream=codec_name,width,profile,nb_read_frames -of csv=p=0 '" + path + "'");
        // ffprobe prints the fields in its own order.
        EXPECT_EQ(probe, std::string(row.name) + "," + row.profile + "," + std::to_string(w) + "," +
                             std::to_string(frames) + "\n");
    }
}

TEST(mxMediaEncoder, ProResFlavoursCompressDetailHarderFromHQToProxy)
{
    // The same detailed frames in each 4:2:2 flavour: the encoder's own
    // profile, not only the sample description, must follow the codec.
    const int w = 320, h = 180, frames = 6;
    TempDir dir;
    std::vector<long long> sizes;
    // Codecs 1 to 4 are HQ, 422, LT and Proxy, in falling order of data rate.
    for (int codec = 1; codec <= 4; ++codec) {
        SCOPED_TRACE(codec);
        const std::string path = dir.file("flavour" + std::to_string(codec) + ".mov");
        ASSERT_EQ(encodeFrames(path, codec, w, h, frames,
                               [&](unsigned char* px, int i) {
                                   // The seed depends on the frame number alone, so the four
                                   // codecs receive identical pictures and their sizes can be
                                   // compared.
                                   unsigned seed = 77u + unsigned(i);
                                   for (size_t p = 0; p < size_t(w) * h * 2; ++p) {
                                       seed = seed * 1103515245u + 12345u;
                                       // Takes the upper bits, since the low bits of such a
                                       // generator repeat quickly, and keeps the values within
                                       // 16..235.
                                       px[p] = (unsigned char)(16 + ((seed >> 16) % 220));
                                   }
                               }),
                  frames);
        // Packet sizes count compressed video alone; the file size would also include the sound
        // and the header.
        const std::string probe = commandOutput("ffprobe -v error -select_streams v -show_entries "
                                                "packet=size -of csv=p=0 '" + path + "'");
        long long total = 0;
        for (size_t at = 0; at < probe.size();) {
            size_t end = probe.find('\n', at);
            total += std::atoll(probe.substr(at, end - at).c_str());
            // A last line without a newline makes find return npos, so the position is moved to
            // the end to stop the loop.
            at = end == std::string::npos ? probe.size() : end + 1;
        }
        sizes.push_back(total);
    }
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_GT(sizes[0], sizes[1]) << "HQ above 422";
    EXPECT_GT(sizes[1], sizes[2]) << "422 above LT";
    EXPECT_GT(sizes[2], sizes[3]) << "LT above Proxy";
}

TEST(mxMediaEncoder, EveryColumnIsConvertedUpToTheRightEdge)
{
    // 326 pixels: the conversion's blocks of 16 end at 320 and the last six
    // columns take the byte path. Left of 320 one colour, from 320 another.
    struct Row {
        int codec;
    } rows[] = {{1}, {0}, {5}};
    // 326 is 20 * 16 + 6, so a conversion that handled whole blocks only would leave columns 320
    // to 325 wrong.
    const int w = 326, h = 182, edge = 320;
    const int left[3] = {60, 90, 200}, right[3] = {200, 180, 70};  // Y, Cb, Cr
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codec);
        const std::string path = dir.file("edge.mov");
        ASSERT_EQ(encodeFrames(path, row.codec, w, h, 3,
                               [&](unsigned char* px, int) {
                                   for (int y = 0; y < h; ++y)
                                       for (int x = 0; x < w; x += 2) {
                                           const int* c = x < edge ? left : right;
                                           unsigned char* p = px + (size_t(y) * w + size_t(x)) * 2;
                                           p[0] = (unsigned char)c[1];
                                           p[1] = p[3] = (unsigned char)c[0];
                                           p[2] = (unsigned char)c[2];
                                       }
                               }),
                  3);
        // In yuv444p each plane has full width and height, so one index addresses the same pixel
        // in luma and chroma.
        const std::string planes = commandOutput("ffmpeg -v error -i '" + path +
                                                 "' -frames:v 1 -f rawvideo -pix_fmt yuv444p -");
        ASSERT_EQ(planes.size(), size_t(w) * h * 3);
        for (int plane = 0; plane < 3; ++plane) {
            SCOPED_TRACE(plane);
            const unsigned char* p = reinterpret_cast<const unsigned char*>(planes.data()) + size_t(plane) * w * h;
            const size_t middle = size_t(h / 2) * w;
            // Column 100 is well inside the left colour, 323 lies among the last six columns and w
            // - 1 = 325 is the very last. The tolerance of 6 allows for lossy coding, while the
            // two colours differ by at least 90 in each plane.
            EXPECT_NEAR(p[middle + 100], left[plane], 6);
            EXPECT_NEAR(p[middle + 323], right[plane], 6);
            EXPECT_NEAR(p[middle + w - 1], right[plane], 6);
        }
    }
}
