#include "mxBaseOutput.h"
#include "mxDisplayGL.h"
#include "mxGLContext.h"
#include "mxMediaEncoder.h"
#include "mxMovieSupport.h"
#include "mxRenderTarget.h"
#include "mxSBRender.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTexObjRenderer.h"
#include "mxTimer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "TSTestPaths.h"

namespace {
mxGLContextObj rootContext()
{
    static mxGLContextObj root = [] {
        setenv("EGL_PLATFORM", "surfaceless", 0);
        return mxGLWrapContext(nullptr, nullptr);
    }();
    mxGLSetCurrentContext(root);
    return root;
}

char* mallocString(const std::string& text)
{
    char* s = static_cast<char*>(std::malloc(text.size() + 1));
    std::strcpy(s, text.c_str());
    return s;
}

// The value of "key=" on the ffprobe line block of a stream of that codec type.
std::string probeField(const std::string& probe, const std::string& codecType, const std::string& key)
{
    std::istringstream lines(probe);
    std::string line, type;
    std::map<std::string, std::string> fields;
    bool inStream = false;
    while (std::getline(lines, line)) {
        if (line == "[STREAM]") {
            inStream = true;
            fields.clear();
        } else if (line == "[/STREAM]") {
            if (fields["codec_type"] == codecType && fields.count(key))
                return fields[key];
            inStream = false;
        } else if (inStream) {
            auto eq = line.find('=');
            if (eq != std::string::npos)
                fields[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return "";
}

// Magnitude of one frequency in 16-bit samples (Goertzel).
double toneLevel(const std::vector<int16_t>& s, int channels, double frequency)
{
    const double w = 2 * M_PI * frequency / 48000;
    double a = 0, b = 0;
    for (size_t i = 0; i < s.size(); i += size_t(channels)) {
        double c = s[i] + 2 * std::cos(w) * a - b;
        b = a;
        a = c;
    }
    return std::sqrt(a * a + b * b - 2 * std::cos(w) * a * b);
}

// Decodes a JPEG into its planes and returns the centre pixel's Y, Cb, Cr.
bool decodeJPEG(const unsigned char* data, int size, int* w, int* h, int yuv[3])
{
    const AVCodec* c = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* ctx = avcodec_alloc_context3(c);
    bool ok = avcodec_open2(ctx, c, nullptr) == 0;
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    std::vector<unsigned char> padded(data, data + size);
    padded.resize(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE);
    p->data = padded.data();
    p->size = size;
    ok = ok && avcodec_send_packet(ctx, p) == 0 && avcodec_receive_frame(ctx, f) == 0;
    if (ok) {
        *w = f->width;
        *h = f->height;
        yuv[0] = f->data[0][size_t(f->height / 2) * f->linesize[0] + f->width / 2];
        yuv[1] = f->data[1][size_t(f->height / 2) * f->linesize[1] + f->width / 4];
        yuv[2] = f->data[2][size_t(f->height / 2) * f->linesize[2] + f->width / 4];
    }
    p->data = nullptr;
    av_packet_free(&p);
    av_frame_free(&f);
    avcodec_free_context(&ctx);
    return ok;
}

// The facade at W x H on a display output of the given rate, with audio
// outputs, rendered on demand into an offscreen view.
class Program {
public:
    Program(int w, int h, double rate) : W(w), H(h), rate(rate)
    {
        rootContext();
        render.CreateAudio("default", "default", 2, 0);
        display.type = 1;
        display.AddMode(w, h, rate);
        render.SetOutputsBegin(1);
        render.SetOutput(0, &display, 0, 0, 0, w, h, 0, 0);
        render.SetOutputsEnd();
        float black[4] = {0, 0, 0, 1};
        _multiHeadProps head{};
        _edgeBlendProps blend{};
        const mxCornerPinning corners = {0, 0, w, 0, 0, h, w, h};
        created = render.Create(rootContext(), MXAPI_ENGINE_DIR, 1, w, h, black, 0, 0, &head, &blend, 0,
                                &corners) == 0;
        target = std::make_unique<RenderTarget>(w, h);
        frame();
    }
    void frame()
    {
        target->bind();
        render.Render(0, 1);
    }
    // Renders for seconds of the clock from the end of the next frame, a
    // frame per tick of the display's rate as the display link draws them:
    // the recording and its sound follow the clock.
    void renderFor(double seconds, const std::function<void()>& each = {})
    {
        const auto start = std::chrono::steady_clock::now();
        long ticks = 0;
        const auto tick = [&] {
            frame();
            if (each)
                each();
            ++ticks;
            std::this_thread::sleep_until(start + std::chrono::microseconds(long(ticks * 1e6 / rate)));
        };
        tick();
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(long(seconds * 1e6));
        while (std::chrono::steady_clock::now() < until)
            tick();
    }
    void redSlide()
    {
        int slideId = 0, elementId = 0;
        render.CreateSlide(&slideId, 2, nullptr, W, H, 0);
        std::vector<unsigned char> pixels(size_t(W) * H * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 0;
            pixels[i + 1] = 0;
            pixels[i + 2] = 255;
            pixels[i + 3] = 255;
        }
        transition_params in = {-1, 0, 0, 0, 0}, out = {4095, 0, 0, 0, 0};
        render.CreateSlideTexture(&elementId, 2, pixels.data(), 0, 0, W, H, 0, &in, &out, 0, 0, 0, 1.0f);
        float colour[4] = {1, 1, 1, 1};
        render.TriggerSlide(2, colour, &out);
    }
    void backgroundMovie(const std::string& path)
    {
        transition_params cut = {4095, 0, 0, 0, 0};
        auto* p = static_cast<_backgroundProps*>(std::calloc(1, sizeof(_backgroundProps)));
        p->width = W;
        p->height = H;
        p->screenWidth = W;
        p->screenHeight = H;
        p->playRate = 1.0f;
        p->scaleBehavior = 3;
        p->alignment = 4;
        p->autoStart = 1;
        p->playbackBehavior = 1;
        render.TriggerBackgroundVideo(1, mallocString(path), 0, 0, p, &cut,
                                      static_cast<_fxEffectListType*>(std::calloc(1, sizeof(_fxEffectListType))),
                                      1.0f, 1.0f, 0, 0, 0);
    }
    // Waits for the encoder to finish the file after StopRecording.
    bool finished(int ms = 20000)
    {
        for (int i = 0; i < ms / 10; ++i) {
            mxMediaEncoder* e = render.MainRenderer()->Encoder();
            if (!e || e->State() == 99)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int W, H;
    double rate;
    bool created = false;
    mxBaseOutput display;
    mxSBRender render;
    std::unique_ptr<RenderTarget> target;
};
} // namespace

TEST(mxRecorder, CreateRecorderChecksItsArguments)
{
    MessageCapture log;
    TempDir dir;
    mxSBRender render;
    EXPECT_EQ(render.RecorderHasH264HardwareEncoder(), 1);
    struct Row {
        const char* name;
        const char* path;
        int codec, w, h;
        double fps;
        int result;
    } rows[] = {{"fps 60", "a.mov", 1, 64, 36, 60, 0},     {"fps 60.5", "a.mov", 1, 64, 36, 60.5, -1},
                {"width 0", "a.mov", 1, 0, 36, 30, -1},    {"negative codec", "a.mov", -1, 64, 36, 30, -1},
                {"no path", nullptr, 1, 64, 36, 30, -1},   {"fps 0", "a.mov", 1, 64, 36, 0, -1},
                {"Motion-JPEG A", "b.mov", 6, 64, 36, 30, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        const std::string path = row.path ? dir.file(row.path) : "";
        EXPECT_EQ(render.CreateRecorder(row.path ? path.c_str() : nullptr, row.codec, row.w, row.h, row.fps),
                  row.result);
        if (row.result != 0 && row.codec != 6) {
            EXPECT_TRUE(log.contains("CreateRecorder invalid param"));
        }
    }
}

TEST(mxRecorder, RecordsTheProgramWithItsSoundAndStreamsJPEGFrames)
{
    TempDir dir;
    const std::string movie = dir.file("tone.mov");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i color=c=blue:s=320x180:r=30:d=8 -f lavfi -i "
                           "sine=f=1000:d=8:sample_rate=48000 -c:v mpeg4 -q:v 4 -pix_fmt yuv420p -c:a pcm_s16le "
                           "-shortest '" + movie + "'").c_str()),
              0);
    Program program(1280, 720, 59.94);
    ASSERT_TRUE(program.created);
    // No preview view: the stream still gets the preview of the frames.
    program.render.MainRenderer()->previewShown = 0;
    program.backgroundMovie(movie);
    program.redSlide();
    program.renderFor(0.3);

    MessageCapture log;
    const std::string prores = dir.file("prores.mov");
    // The take starts when it is asked for (the recorder made and started at
    // once, as the recorder window does) and ends at the stop, however long
    // a loaded machine took over the recorder and the frames.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(program.render.CreateRecorder(prores.c_str(), 1, 640, 360, 30), 0);
    program.render.StartRecording();
    program.render.StartERStream();
    std::vector<std::vector<unsigned char>> jpegs;
    int repeatedAnswer = 0;
    program.renderFor(3.0, [&] {
        void* data = nullptr;
        int size = 0;
        if (program.render.GetERFrame(&data, &size, 0) == 0) {
            jpegs.emplace_back(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
            if (program.render.GetERFrame(&data, &size, 0) == -1)
                ++repeatedAnswer;
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0);
        }
    });
    program.render.StopRecording();
    const double take = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    program.render.StopERStream();
    const int recorded = program.render.MainRenderer()->RecordedFrames();
    ASSERT_TRUE(program.finished());
    EXPECT_FALSE(log.contains("Media too slow"));
    EXPECT_GE(recorded, 90);
    // 30 frames a second of the take, not one per program frame (59.94),
    // and no more repeats than its time needs (with the frame at its start).
    EXPECT_LE(recorded, int(take * 30) + 1) << "over " << take << " s";

    // The external stream: 480 x 270 red JPEGs, each followed by its check byte.
    ASSERT_FALSE(jpegs.empty());
    EXPECT_GT(repeatedAnswer, 0);
    for (const auto& j : jpegs) {
        ASSERT_GT(j.size(), 4u);
        unsigned char check = 0;
        for (size_t i = 0; i + 1 < j.size(); ++i)
            check ^= j[i];
        EXPECT_EQ(j.back(), check);
        EXPECT_EQ(j[0], 0xFF);
        EXPECT_EQ(j[1], 0xD8);
    }
    int w = 0, h = 0, yuv[3] = {};
    ASSERT_TRUE(decodeJPEG(jpegs.back().data(), int(jpegs.back().size()) - 1, &w, &h, yuv));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    EXPECT_NEAR(yuv[0], 81, 8) << "red: Y";
    EXPECT_NEAR(yuv[2], 240, 8) << "red: Cr";

    // The movie, as ffprobe reads it.
    const std::string probe = commandOutput("ffprobe -v error -count_frames -show_streams '" + prores + "'");
    EXPECT_EQ(probeField(probe, "video", "codec_name"), "prores");
    EXPECT_EQ(probeField(probe, "video", "width"), "640");
    EXPECT_EQ(probeField(probe, "video", "height"), "360");
    EXPECT_EQ(probeField(probe, "video", "r_frame_rate"), "30/1");
    // Every frame period recorded: a frame the encoder had no room for
    // lasts as the frames it stands for.
    EXPECT_NEAR(std::atof(probeField(probe, "video", "duration").c_str()), recorded / 30.0, 0.001);
    EXPECT_LE(std::atoi(probeField(probe, "video", "nb_read_frames").c_str()), recorded);
    EXPECT_EQ(probeField(probe, "data", "codec_tag_string"), "tmcd");
    EXPECT_EQ(probeField(probe, "data", "TAG:timecode"), "00:00:00:00");
    EXPECT_EQ(probeField(probe, "audio", "codec_name"), "pcm_s16le");
    EXPECT_EQ(probeField(probe, "audio", "sample_rate"), "48000");
    EXPECT_EQ(probeField(probe, "audio", "channels"), "2");
    // The audio track runs with the video and holds whole seconds of samples.
    const double audioSeconds = std::atof(probeField(probe, "audio", "duration").c_str());
    EXPECT_NEAR(audioSeconds, recorded / 30.0, 0.01);
    {
        std::vector<unsigned char> b = fileBytes(prores);
        std::vector<Atom> stts = atomsNamed(atomsOf(b), "stts");
        ASSERT_EQ(stts.size(), 3u);
        const uint32_t samples = be32At(b, stts[2].offset + 16);
        EXPECT_EQ(samples % 48000, 0u);
        EXPECT_GE(samples, 3u * 48000u);
    }

    // Frame times 0, 1/30, 2/30 ...
    const std::string times = commandOutput("ffprobe -v error -select_streams v -show_entries packet=pts "
                                            "-of csv=p=0 '" + prores + "' | head -3");
    std::istringstream pts(times);
    std::vector<long> p;
    for (std::string line; std::getline(pts, line);)
        p.push_back(std::atol(line.c_str()));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1] - p[0], 1000) << "time scale 30000, frame duration 1000";
    EXPECT_EQ(p[2] - p[1], 1000);

    // Decoded frames are red; the sound peaks at 1 kHz.
    std::string rgb = commandOutput("ffmpeg -v error -i '" + prores +
                                    "' -vf 'select=eq(n\\,10)' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(rgb.size(), 640u * 360u * 3u);
    const size_t centre = (180 * 640 + 320) * 3;
    EXPECT_GT((unsigned char)rgb[centre], 200);
    EXPECT_LT((unsigned char)rgb[centre + 1], 60);
    EXPECT_LT((unsigned char)rgb[centre + 2], 60);
    std::string pcm = commandOutput("ffmpeg -v error -i '" + prores + "' -map 0:a -ss 1 -t 1 -f s16le -");
    std::vector<int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    ASSERT_GT(samples.size(), 48000u);
    const double at1k = toneLevel(samples, 2, 1000);
    EXPECT_GT(at1k, 10 * toneLevel(samples, 2, 440));
    EXPECT_GT(at1k, 10 * toneLevel(samples, 2, 2500));

    // H.264 at the program's size: Main profile, key frames as the stss lists them.
    const std::string h264 = dir.file("h264.mov");
    ASSERT_EQ(program.render.CreateRecorder(h264.c_str(), 5, 1280, 720, 30), 0);
    program.render.StartRecording();
    program.renderFor(1.0);
    program.render.StopRecording();
    const int h264Frames = program.render.MainRenderer()->RecordedFrames();
    ASSERT_TRUE(program.finished());
    const std::string probe264 = commandOutput("ffprobe -v error -count_frames -show_streams '" + h264 + "'");
    EXPECT_EQ(probeField(probe264, "video", "codec_name"), "h264");
    EXPECT_EQ(probeField(probe264, "video", "profile"), "Main");
    EXPECT_EQ(probeField(probe264, "video", "width"), "1280");
    EXPECT_NEAR(std::atof(probeField(probe264, "video", "duration").c_str()), h264Frames / 30.0, 0.001);
    EXPECT_LE(std::atoi(probeField(probe264, "video", "nb_read_frames").c_str()), h264Frames);
    const std::string keys = commandOutput("ffprobe -v error -select_streams v -show_entries packet=flags "
                                           "-of csv=p=0 '" + h264 + "'");
    std::vector<uint32_t> keyFrames;
    std::istringstream keyLines(keys);
    uint32_t n = 0;
    for (std::string line; std::getline(keyLines, line);) {
        ++n;
        if (!line.empty() && line[0] == 'K')
            keyFrames.push_back(n);
    }
    std::vector<unsigned char> b = fileBytes(h264);
    std::vector<Atom> atoms = atomsOf(b);
    std::vector<Atom> stss = atomsNamed(atoms, "stss");
    ASSERT_EQ(stss.size(), 1u);
    std::vector<uint32_t> listed;
    for (uint32_t i = 0; i < be32At(b, stss[0].offset + 12); ++i)
        listed.push_back(be32At(b, stss[0].offset + 16 + i * 4));
    EXPECT_EQ(listed, keyFrames);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), 1u);
}

TEST(mxRecorder, PacingRepeatsFramesWhenRecordingFasterThanRendering)
{
    TempDir dir;
    Program program(320, 180, 30);
    ASSERT_TRUE(program.created);
    MessageCapture log;
    const std::string path = dir.file("sixty.mov");
    ASSERT_EQ(program.render.CreateRecorder(path.c_str(), 4, 320, 180, 60), 0);
    program.render.StartRecording();
    program.frame();  // the state change starts the recording
    for (int i = 0; i < 12; ++i) {
        program.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    program.render.StopRecording();
    // Twice each frame, or more on a loaded machine.
    EXPECT_TRUE(log.contains("repeating frame "));
    const int recorded = program.render.MainRenderer()->RecordedFrames();
    EXPECT_GE(recorded, 18);
    ASSERT_TRUE(program.finished());
    const std::string probe = commandOutput("ffprobe -v error -count_frames -show_streams '" + path + "'");
    EXPECT_NEAR(std::atof(probeField(probe, "video", "duration").c_str()), recorded / 60.0, 0.001);
    EXPECT_LE(std::atoi(probeField(probe, "video", "nb_read_frames").c_str()), recorded);
    EXPECT_EQ(probeField(probe, "video", "r_frame_rate"), "60/1");
}

// The sound of a movie's decoded audio (edit list ignored, so that the
// padding of the last chunk shows): seconds up to the last sample above the
// level.
double soundLength(const std::string& movie, int level = 2000)
{
    const std::string pcm = commandOutput("ffmpeg -v error -ignore_editlist 1 -i '" + movie +
                                          "' -map 0:a -f s16le -ac 2 -ar 48000 -");
    const auto* s = reinterpret_cast<const int16_t*>(pcm.data());
    size_t last = 0;
    for (size_t i = 0; i < pcm.size() / 2; ++i)
        if (std::abs(int(s[i])) > level)
            last = i;
    return double(last / 2 + 1) / 48000.0;
}

// An encoder slower than the recording rate (as libx264 is on a loaded
// machine): the recorder's queue runs full, and the frames due while it is
// full are repeated, so that the picture lasts as long as the take and its
// sound, and the log says so.
TEST(mxRecorder, ATakeKeepsItsTimeWhenTheEncoderFallsBehind)
{
    TempDir dir;
    const std::string movie = dir.file("tone.mov");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i color=c=blue:s=320x180:r=30:d=10 -f lavfi -i "
                           "sine=f=1000:d=10:sample_rate=48000 -c:v mpeg4 -q:v 4 -pix_fmt yuv420p -c:a pcm_s16le "
                           "-shortest '" + movie + "'").c_str()),
              0);
    struct Row {
        const char* name;
        int codec;
        double rate;
    } rows[] = {{"H.264 at 23.98", 5, 23.976}, {"ProRes 422 Proxy at 30", 4, 30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Program program(640, 360, 30);
        ASSERT_TRUE(program.created);
        program.backgroundMovie(movie);
        program.renderFor(0.3);
        MessageCapture log;
        const std::string path = dir.file(std::string("slow-") + std::to_string(row.codec) + ".mov");
        // A tenth of a second a frame: well under the recording rate.
        mxMediaEncoder::SetCompressDelayForTesting(100);
        ASSERT_EQ(program.render.CreateRecorder(path.c_str(), row.codec, 640, 360, row.rate), 0);
        program.frame();  // makes the recorder's frames
        program.render.StartRecording();
        // The take starts in the next frame (its state change starts the
        // recording, picture and sound) and ends at the stop: it is at least
        // from the end of that frame to the stop's call, at most from its
        // start to the stop's return. The movie's sound plays meanwhile.
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        Clock::time_point startedBefore = Clock::now(), startedAfter{}, drawn = startedBefore;
        double firstPos = 0;
        bool started = false;
        program.renderFor(3.0, [&] {
            if (!started && program.render.MainRenderer()->IsRecording()) {
                started = true;
                startedBefore = drawn;
                startedAfter = Clock::now();
                firstPos = program.render.GetBackgroundPos(0, 1);
            }
            drawn = Clock::now();
        });
        ASSERT_TRUE(started);
        const double played = program.render.GetBackgroundPos(0, 1) - firstPos;
        const Clock::time_point stopBefore = Clock::now();
        program.render.StopRecording();
        const Clock::time_point stopAfter = Clock::now();
        const int recorded = program.render.MainRenderer()->RecordedFrames();
        ASSERT_TRUE(program.finished(60000));
        mxMediaEncoder::SetCompressDelayForTesting(0);
        const double take = seconds(stopBefore - startedAfter);
        const double takeAtMost = seconds(stopAfter - startedBefore);
        const double frame = 1.0 / row.rate;
        ASSERT_GT(played, 2.5) << "the movie's sound played through the take";
        EXPECT_TRUE(log.contains("repeating frame")) << "the repeats are logged";

        const std::string probe = commandOutput("ffprobe -v error -count_frames -show_streams '" + path + "'");
        const double video = std::atof(probeField(probe, "video", "duration").c_str());
        const int samples = std::atoi(probeField(probe, "video", "nb_read_frames").c_str());
        EXPECT_LT(samples, recorded) << "the slow encoder got fewer frames than the take has";
        EXPECT_NEAR(video, recorded * frame, 0.001) << "every frame period recorded is in the file";
        EXPECT_GE(video, take - 2 * frame - 0.001) << "the picture as long as the take";
        EXPECT_LE(video, takeAtMost + 2 * frame + 0.001) << "the picture as long as the take";
        // The sound is as long as the take too: the movie's tone runs to the
        // stop (the sound the writer held at the end, and what the audio
        // output had not yet pulled at the stop, are in the file).
        const double sound = soundLength(path);
        EXPECT_GE(sound, take - 2 * frame - 0.001) << "the sound as long as the take";
        EXPECT_LE(sound, takeAtMost + 2 * frame + 0.001) << "the sound as long as the take";
        EXPECT_NEAR(sound, video, 2 * frame + 0.001) << "picture and sound together";
    }
}

// Frames asked for twice as often as the program's rate: the frame time runs
// ahead of the clock (a step a frame), and the take still lasts as long as
// the clock has it, with its sound (before, the picture followed the frame
// time and came out twice as long).
TEST(mxRecorder, FramesAskedForFasterThanTheRateStillRecordTheTakesTime)
{
    TempDir dir;
    Program program(320, 180, 30);
    ASSERT_TRUE(program.created);
    program.renderFor(0.2);
    program.rate = 60;
    const std::string path = dir.file("fast.mov");
    ASSERT_EQ(program.render.CreateRecorder(path.c_str(), 4, 320, 180, 30), 0);
    program.frame();
    program.render.StartRecording();
    using Clock = std::chrono::steady_clock;
    Clock::time_point startedBefore = Clock::now(), startedAfter{}, drawn = startedBefore;
    bool started = false;
    const double renderStart = program.render.MainRenderer()->GetRenderTime();
    program.renderFor(1.5, [&] {
        if (!started && program.render.MainRenderer()->IsRecording()) {
            started = true;
            startedBefore = drawn;
            startedAfter = Clock::now();
        }
        drawn = Clock::now();
    });
    ASSERT_TRUE(started);
    const double renderTime = program.render.MainRenderer()->GetRenderTime() - renderStart;
    const Clock::time_point stopBefore = Clock::now();
    program.render.StopRecording();
    const Clock::time_point stopAfter = Clock::now();
    ASSERT_TRUE(program.finished());
    const double take = std::chrono::duration<double>(stopBefore - startedAfter).count();
    const double takeAtMost = std::chrono::duration<double>(stopAfter - startedBefore).count();
    EXPECT_GT(renderTime, takeAtMost + 0.3) << "the frame time ran ahead of the clock";
    const std::string probe = commandOutput("ffprobe -v error -show_streams '" + path + "'");
    const double video = std::atof(probeField(probe, "video", "duration").c_str());
    EXPECT_GE(video, take - 2 / 30.0 - 0.001);
    EXPECT_LE(video, takeAtMost + 2 / 30.0 + 0.001);
}

TEST(mxRecorder, AStoppedRecordingLetsGoOfItsEncoderAndFramesAndTheNextRecordsAgain)
{
    TempDir dir;
    Program program(640, 360, 30);
    ASSERT_TRUE(program.created);
    program.redSlide();
    program.renderFor(0.3);
    mxTexObjRenderer* renderer = program.render.MainRenderer();
    const int framebuffers = renderer->display->FramebufferCount();
    const int buffers = renderer->display->BufferCount();
    EXPECT_EQ(program.render.RecorderHeld(), 0);
    for (const char* name : {"first.mov", "second.mov"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        ASSERT_EQ(program.render.CreateRecorder(path.c_str(), 4, 640, 360, 30), 0);
        program.render.StartRecording();
        program.renderFor(0.5);
        EXPECT_EQ(program.render.RecorderHeld(), 1);
        EXPECT_GT(renderer->display->FramebufferCount(), framebuffers) << "the 4:2:2 slots' framebuffer";
        EXPECT_GT(renderer->display->BufferCount(), buffers);
        program.render.StopRecording();
        const int recorded = renderer->RecordedFrames();
        // The frames drawn after the encoder has written the file let go of it.
        for (int i = 0; i < 2000 && program.render.RecorderHeld(); ++i) {
            program.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(program.render.RecorderHeld(), 0);
        EXPECT_EQ(renderer->Encoder(), nullptr);
        EXPECT_EQ(renderer->display->FramebufferCount(), framebuffers);
        EXPECT_EQ(renderer->display->BufferCount(), buffers);
        // However few frames a loaded machine drew or encoded in the half
        // second of the take, it has its frame periods (a frame the
        // encoder had no room for is repeated), and the file holds them.
        ASSERT_GE(recorded, 14);
        const std::string probe = commandOutput("ffprobe -v error -count_frames -show_streams '" + path + "'");
        EXPECT_EQ(probeField(probe, "video", "codec_name"), "prores");
        EXPECT_NEAR(std::atof(probeField(probe, "video", "duration").c_str()), recorded / 30.0, 0.001);
        const std::string rgb = commandOutput("ffmpeg -v error -i '" + path +
                                              "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
        ASSERT_EQ(rgb.size(), 640u * 360u * 3u);
        const size_t centre = (180 * 640 + 320) * 3;
        EXPECT_GT((unsigned char)rgb[centre], 200) << "red";
        EXPECT_LT((unsigned char)rgb[centre + 1], 60);
    }
}

TEST(mxRecorder, WithoutStartERStreamGetERFrameWaitsAndReturnsTheQueueCode)
{
    Program program(320, 180, 60);
    ASSERT_TRUE(program.created);
    program.renderFor(0.2);
    void* data = reinterpret_cast<void*>(1);
    int size = 7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(program.render.GetERFrame(&data, &size, 60), 60);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}
