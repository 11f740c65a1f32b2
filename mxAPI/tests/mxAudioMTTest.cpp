/*
 * Checks a WAV reader and writer, a mixer that sums several of them, and a device-driven mixer
 * that can also record. Input files are built byte by byte, so the expected samples can be worked
 * out by hand. GetBuffers hands out each 16-bit sample times 512, and a volume of 64 plays it
 * unchanged. Most tests pull frames themselves; the last lets a null output pull on its own clock,
 * then reads the recorded file back.
 */
#include "mxAudioMT.h"
#include "mxAudioMTosx.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxWAVBuffer.h"

#include <gtest/gtest.h>

#include "mxAudioDevice.h"
#include "mxFile.h"

#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <fstream>
#include <iterator>

namespace {
// Builds a 16-bit PCM file in memory. With the default arguments the header is 44 bytes: format
// length at 16, channels at 22, rate at 24, data length at 40, samples from 44. Tests that patch
// bytes rely on these offsets.
std::vector<unsigned char> wavFile(int channels, int rate, const std::vector<int16_t>& samples, int fmtSize = 16,
                                   bool extraChunk = false)
{
    std::vector<unsigned char> out;
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    tag("RIFF");
    // The RIFF length stays zero, so these files open only if the reader does not insist on it.
    putLE32(out, 0);
    tag("WAVE");
    if (extraChunk) {
        tag("LIST");
        putLE32(out, 3);
        // The stated length is 3 but four bytes follow, because RIFF chunks are padded to an even
        // length. A reader that skipped only 3 would look for the next tag one byte early.
        out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    tag("fmt ");
    putLE32(out, uint32_t(fmtSize));
    u16(1);
    u16(uint16_t(channels));
    putLE32(out, uint32_t(rate));
    putLE32(out, uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    // The extension of a longer format chunk: bytes that look like a chunk.
    for (int i = 16; i < fmtSize; ++i)
        out.push_back(i == 16 ? 'd' : 0x7F);
    tag("data");
    putLE32(out, uint32_t(samples.size() * 2));
    for (int16_t s : samples)
        u16(uint16_t(s));
    return out;
}

std::vector<unsigned char> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Needs four bytes from `at` on and does not check, so callers assert the file size first. The top
// byte is widened before its shift, so that values from 0x80 up do not reach the sign bit of an
// int.
uint32_t le32At(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
} // namespace

TEST(mxWAVBuffer, ReadsTheFormatAndDataWhateverTheFormatChunkLength)
{
    struct Row {
        const char* name;
        int fmtSize;
        bool extra;
    } rows[] = {{"plain", 16, false}, {"eighteen-byte format", 18, false}, {"forty-byte format", 40, false},
                {"odd chunk before", 16, true}};
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("t.wav", wavFile(2, 44100, {100, -100, 200, -200, 300, -300}, row.fmtSize, row.extra));
        mxWAVBuffer wav;
        ASSERT_EQ(wav.OpenFile(dir.file("t.wav").c_str(), nullptr, nullptr), 0);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.sampleRate, 44100);
        EXPECT_EQ(wav.blockAlign, 4);
        EXPECT_EQ(wav.bitsPerSample, 16);
        // Six samples of two bytes make 12 bytes, and 12 / 4 per frame gives 3 frames.
        EXPECT_EQ(wav.dataSize, 12);
        EXPECT_EQ(wav.frameCount, 3);
        void *l = nullptr, *r = nullptr;
        int level = 0;
        ASSERT_EQ(wav.GetBuffers(&l, &r, 3, &level), 0);
        EXPECT_EQ(level, 64);
        EXPECT_EQ(static_cast<int32_t*>(l)[0], 100 * 512);
        EXPECT_EQ(static_cast<int32_t*>(r)[2], -300 * 512);
        EXPECT_EQ(wav.ended, 1);
    }
}

TEST(mxWAVBuffer, RefusesFilesThatAreNotWaveAndReportsWhy)
{
    TempDir dir;
    MessageCapture log;
    mxWAVBuffer wav;
    EXPECT_EQ(wav.OpenFile(dir.file("missing.wav").c_str(), nullptr, nullptr), -1);
    EXPECT_TRUE(log.contains("Can't open file"));
    // The explicit length keeps the zero bytes; without it the string would stop after the first
    // tag.
    dir.write("a.wav", std::string("RIFX\0\0\0\0WAVE", 12));
    EXPECT_EQ(wav.OpenFile(dir.file("a.wav").c_str(), nullptr, nullptr), -1);
    EXPECT_TRUE(log.contains("Input does not appear to be a RIFF WAV file."));
    dir.write("b.wav", std::string("RIFF\0\0\0\0AVI ", 12));
    EXPECT_EQ(wav.OpenFile(dir.file("b.wav").c_str(), nullptr, nullptr), -1);
    EXPECT_TRUE(log.contains("Input does not appear to be a WAV file."));
    // A chunk whose size runs past the end of the file.
    std::vector<unsigned char> bad = wavFile(1, 8000, {1, 2});
    // Turns the format length 16 into 0x00FFFFFF, or 16777215 bytes.
    bad[16] = 0xFF;
    bad[17] = 0xFF;
    bad[18] = 0xFF;
    dir.write("c.wav", bad);
    EXPECT_EQ(wav.OpenFile(dir.file("c.wav").c_str(), nullptr, nullptr), -1);
}

TEST(mxWAVBuffer, AFinishedFileCarriesItsSizesAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.file("out.wav");
    mxWAVBuffer writer;
    ASSERT_EQ(writer.CreateFile(path.c_str(), 48000, 2, 16), 0);
    std::vector<short> samples(1000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = short(i * 7);
    // The second argument counts bytes: 1200 takes samples 0 to 599, and 800 takes 600 to 999.
    ASSERT_EQ(writer.CompressToFile(samples.data(), 1200), 0);
    ASSERT_EQ(writer.CompressToFile(samples.data() + 600, 800), 0);
    // A call with no data finishes the file. The lengths at 4 and 40 are read below while the
    // writer still exists, so they cannot wait for its destructor.
    ASSERT_EQ(writer.CompressToFile(nullptr, 0), 0);
    std::vector<unsigned char> bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 44u + 2000u);
    EXPECT_EQ(le32At(bytes, 4), 2000u + 36u);
    EXPECT_EQ(le32At(bytes, 40), 2000u);
    EXPECT_EQ(le32At(bytes, 24), 48000u);
    EXPECT_EQ(le32At(bytes, 28), 48000u * 4);

    mxWAVBuffer reader;
    ASSERT_EQ(reader.OpenFile(path.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(reader.frameCount, 500);
    // Seek counts stereo frames, so frame 100 starts at sample 200, and the 8 bytes read next are
    // samples 200 to 203.
    reader.Seek(100);
    std::vector<short> back(4);
    ASSERT_EQ(reader.FillBuffer(back.data(), 8, 48000, 16), 8);
    EXPECT_EQ(back[0], samples[200]);
    EXPECT_EQ(back[3], samples[203]);
}

TEST(mxWAVBuffer, OneShotsFromMemoryOverlapAndEnd)
{
    TempDir dir;
    dir.write("s.wav", wavFile(1, 1000, {1000, 1000, 1000, 1000}));
    mxWAVBuffer wav;
    ASSERT_EQ(wav.OpenFile(dir.file("s.wav").c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(wav.MakeStatic(), 0);
    wav.Seek(0);
    wav.PlayStatic(0, 1.0f);
    wav.PlayStatic(2, 0.5f);  // two frames later at 1000 Hz
    void *l = nullptr, *r = nullptr;
    int level = 0;
    ASSERT_EQ(wav.GetBuffers(&l, &r, 8, &level), 0);
    ASSERT_NE(l, nullptr);
    auto* left = static_cast<int32_t*>(l);
    // The first shot covers frames 0 to 3 and the second 2 to 5, so frames 2 and 3 hold 1000 +
    // 500, and frames 4 and 5 only 500.
    EXPECT_EQ(left[0], 1000 * 512);
    EXPECT_EQ(left[2], 1000 * 512 + 500 * 512);
    EXPECT_EQ(left[5], 500 * 512);
    EXPECT_EQ(left[6], 0);
    EXPECT_EQ(static_cast<int32_t*>(r)[2], left[2]);
    // Both one-shots are over: no planes, the position still moves on.
    ASSERT_EQ(wav.GetBuffers(&l, &r, 8, &level), 0);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(wav.position, 16);
}

TEST(mxAudioMT, MixesTracksAtUnityAndPausesAndResumes)
{
    TempDir dir;
    dir.write("a.wav", wavFile(2, 48000, {1000, -2000, 30000, 30000}));
    dir.write("b.wav", wavFile(2, 48000, {500, 500, 30000, 30000}));
    mxWAVBuffer a, b;
    ASSERT_EQ(a.OpenFile(dir.file("a.wav").c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(b.OpenFile(dir.file("b.wav").c_str(), nullptr, nullptr), 0);
    a.volume = b.volume = 64;
    a.playing = b.playing = 1;
    mxAudioMT mixer;
    ASSERT_EQ(mixer.Create(48000, 2, 2, 1, 1), 0);
    mixer.AddBuffer(&a);
    mixer.AddBuffer(&b);
    mixer.StartPlaying();
    EXPECT_EQ(mixer.State(), 1);
    uint32_t out[2] = {};
    mixer.MixFrames(out, 2);
    // Left sits in the high half of each word: 1000 + 500 = 1500. Right is -2000 + 500 = -1500.
    EXPECT_EQ(int16_t(out[0] >> 16), 1500);
    EXPECT_EQ(int16_t(out[0] & 0xFFFF), -1500);
    // 30000 + 30000 is 60000, which would wrap to -5536 without the clamp.
    EXPECT_EQ(int16_t(out[1] >> 16), 32767) << "the sum saturates";
    EXPECT_TRUE(mixer.Ended());
    mixer.Pause();
    EXPECT_EQ(mixer.State(), 2);
    mixer.Pause();
    EXPECT_EQ(mixer.State(), 1);
    mixer.StopPlaying();
    EXPECT_EQ(mixer.GetTime(), 0);
}

TEST(mxAudioMTosx, PlaysTheMixOnTheNullOutputAndRecordsTheInputToAWAV)
{
    TempDir dir;
    dir.write("a.wav", wavFile(2, 48000, std::vector<int16_t>(48000 * 2, 1234)));
    mxWAVBuffer track;
    ASSERT_EQ(track.OpenFile(dir.file("a.wav").c_str(), nullptr, nullptr), 0);
    track.volume = 64;
    track.playing = 1;
    // The source belongs to the class, not to one mixer, so it is cleared at the end, or later
    // tests in this process would get the same wave. The inner block destroys the mixer before
    // that, and while its track still exists.
    mxAudioDevice::SetNullInputSource([](void* buffer, int frames) {
        auto* s = static_cast<int16_t*>(buffer);
        for (int i = 0; i < frames; ++i)
            s[i] = int16_t((i % 16) < 8 ? 4000 : -4000);
    });
    {
        mxAudioMTosx mixer;
        ASSERT_EQ(mixer.Create(48000, 2, 2, 1, 0), 0);
        ASSERT_TRUE(mixer.OutputDevice()->IsNull());
        mixer.AddBuffer(&track);
        mxFile rec;
        ASSERT_TRUE(rec.Open(dir.file("rec.wav").c_str(), O_RDWR | O_CREAT | O_TRUNC));
        ASSERT_EQ(mixer.SetRecFile(&rec), 0);
        mixer.StartRecording();
        mixer.StartPlaying();
        for (int i = 0; i < 100 && mixer.GetTime() < 0.1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(mixer.GetTime(), 0.1);
        EXPECT_EQ(mixer.GetVolume(), 10);
        EXPECT_EQ(mixer.CanRecord(), 0);
        mixer.StopRecording();
        mixer.StopPlaying();
        EXPECT_GT(mixer.RecordedBytes(), 0);
        // The file is read by its path while `rec` is still open, so both lengths must have
        // reached it by the time recording and playing have stopped.
        std::vector<unsigned char> bytes = readAll(dir.file("rec.wav"));
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(le32At(bytes, 40), uint32_t(mixer.RecordedBytes()));
        EXPECT_EQ(le32At(bytes, 4), uint32_t(mixer.RecordedBytes() + 36));
        EXPECT_EQ(bytes.size(), size_t(44 + mixer.RecordedBytes()));
        // The square wave turns at 4000: its bin (4000 / 512) is counted.
        EXPECT_GT(mixer.ZeroCrossings()[7], 0);
    }
    mxAudioDevice::SetNullInputSource({});
}
