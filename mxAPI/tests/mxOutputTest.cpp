/*
 * Checks how playout outputs are discovered, set up and opened, using fake DeckLink and NDI back
 * ends instead of hardware. Displays, DeckLink devices and the NDI sender are registered in
 * process-wide state first, then mxOutputFinder turns them into a list of mxBaseOutput objects in
 * that order. Tests read the modes from those objects, or hand them to mxTexObjRenderer and
 * compare its rates, audio layout and viewports. For DeckLink, a shared record shows which calls
 * reached the fake device. Because the state is global, the fixture clears it around each of its
 * tests, and devices must be added before FindDevices runs.
 */
#include "TSTestPaths.h"
#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxDecklinkOutput.h"
#include "mxDisplayList.h"
#include "mxFakePlayout.h"
#include "mxNDIOutput.h"
#include "mxNDIRuntime.h"
#include "mxOutputFinder.h"
#include "mxTestSupport.h"
#include "mxTexObjRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// No DeckLink driver, no NDI runtime and no screens unless a test adds them.
class mxOutputDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable is removed before the runtime is reset, so that a lookup after the reset
        // cannot pick up the folder another test had set.
        unsetenv("NDI_RUNTIME_DIR_V5");
        mxNDIResetRuntime();
        mxFakePlayoutReset();
        mxSetDisplayList(nullptr, 0);
    }
    void TearDown() override
    {
        // Cleared again afterwards because the display list, fake devices and environment outlive
        // the fixture and would reach later tests in the same process.
        mxFakePlayoutReset();
        mxSetDisplayList(nullptr, 0);
        unsetenv("NDI_RUNTIME_DIR_V5");
        mxNDIResetRuntime();
    }
};

// Each call returns a fresh spec by value, so a test can alter one field, as the retry test does
// with refuseFlags, before adding the device.
fakeplayout::DeviceSpec duo(const std::string& name, bool keyer = true)
{
    return {name, mxFakePlayoutModes(), keyer, S_OK};
}

TEST_F(mxOutputDevices, DisplaysGetTheirRefreshRateOrSixty)
{
    // The rates sit on both sides of the accepted range: 23 and 240 are kept, while 22.9, 241 and
    // 0 fall outside it and become 60.
    const mxDisplayInfo screens[9] = {{1920, 1080, 0.0f},   {1280, 720, 22.9f},  {800, 600, 241.0f},
                                      {1024, 768, 23.0f},   {2560, 1440, 240.0f}, {640, 480, 59.94f},
                                      {3840, 2160, 30.0f},  {1920, 1200, 75.0f},  {1366, 768, 60.0f}};
    mxSetDisplayList(screens, 9);
    mxOutputFinder finder;
    // Eight displays (the ninth is not offered), then the NDI sender.
    ASSERT_EQ(finder.FindDevices(), 9);
    const float rates[8] = {60, 60, 60, 23, 240, 59.94f, 30, 75};
    for (int i = 0; i < 8; ++i) {
        mxBaseOutput* d = finder.GetDevice(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->type, 1);
        EXPECT_EQ(std::string(d->name), "Display-" + std::to_string(i));
        ASSERT_EQ(d->GetNumModes(), 1);
        EXPECT_FLOAT_EQ(d->GetMode(0)->rate, rates[i]) << i;
        EXPECT_EQ(d->GetMode(0)->width, screens[i].width);
    }
    EXPECT_EQ(finder.GetDevice(8)->type, 4);
    // With nine devices the valid indexes are 0 to 8; one past the end and a negative index both
    // give null.
    EXPECT_EQ(finder.GetDevice(9), nullptr);
    EXPECT_EQ(finder.GetDevice(-1), nullptr);
    // A second search appends everything again.
    EXPECT_EQ(finder.FindDevices(), 18);
    // The first search filled indexes 0 to 8, so index 9 is the first display of the second
    // search.
    EXPECT_EQ(std::string(finder.GetDevice(9)->name), "Display-0");
}

TEST_F(mxOutputDevices, ModeIndexOutsideTheTableIsRefused)
{
    mxBaseOutput out;
    out.AddMode(1280, 720, 60);
    out.AddMode(1920, 1080, 50);
    EXPECT_EQ(std::string(out.GetMode(1)->name), "1920x1080");
    EXPECT_EQ(out.SetMode(1), 0);
    // GetNumModes() is 2 here, one past the last index. The refusal must leave the mode chosen
    // before, so curMode is still 1.
    EXPECT_EQ(out.SetMode(out.GetNumModes()), -1);
    EXPECT_EQ(out.curMode, 1);
    EXPECT_EQ(out.GetMode(-1), nullptr);
    // Starts as a non-null pointer, so the null below can only come from GetBytes writing to it.
    void* bytes = &out;
    out.GetBytes(&bytes);
    EXPECT_EQ(bytes, nullptr);
}

TEST_F(mxOutputDevices, NDIListsItsSeventeenModesWithoutTheRuntime)
{
    MessageCapture log;
    mxOutputFinder finder;
    EXPECT_TRUE(log.contains("Using NDI (runtime not available)"));
    ASSERT_EQ(finder.FindDevices(), 1);
    auto* ndi = dynamic_cast<mxNDIOutput*>(finder.GetDevice(0));
    ASSERT_NE(ndi, nullptr);
    EXPECT_EQ(std::string(ndi->name), "NDI 1");
    EXPECT_EQ(std::string(ndi->deviceName), "NDI 1");
    const char* names[17] = {"480i 59.94",  "576p 25",     "720p 25",     "720p 59.94",  "720p 60",
                             "1080p 23.98", "1080p 25",    "1080p 29.97", "1080i 50.00", "1080i 59.94",
                             "1080i 60.00", "1080p 50",    "1080p 59.94", "1080p 60",    "2160p 29.97",
                             "2160p 59.94", "2160p 60"};
    ASSERT_EQ(ndi->GetNumModes(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(std::string(ndi->GetMode(i)->name), names[i]) << i;
    EXPECT_EQ(ndi->GetMode(0)->interlaced, 1);
    EXPECT_EQ(ndi->GetMode(0)->width, 640);
    // Entry 8 is 1080i 50.00. Its name gives the field rate, but the frame rate is half of that:
    // 50 fields make 25 frames, hence 25000.
    EXPECT_EQ(ndi->videoFrames[8].frame_format_type, NDIlib_frame_format_type_interleaved);
    EXPECT_EQ(ndi->videoFrames[8].frame_rate_N, 25000);
    // UYVY takes two bytes a pixel, so a 1280 pixel line is 2560 bytes.
    EXPECT_EQ(ndi->videoFrames[3].line_stride_in_bytes, 2560);
    // No runtime: no sender, and the mode stays.
    EXPECT_EQ(ndi->SetMode(3), -1);
    EXPECT_EQ(ndi->curMode, 0);
    EXPECT_EQ(ndi->sender, nullptr);
}

TEST_F(mxOutputDevices, NDIKeyingSwitchesTheFrameFormat)
{
    mxNDIOutput ndi;
    ndi.BuildDevice(nullptr);
    // Set directly because SetMode returns -1 and keeps the old mode when there is no runtime.
    ndi.curMode = 3; // 720p 59.94
    // Key value 3 leaves the output in UYVY without alpha; only the value 2 below changes this
    // frame to BGRA.
    ndi.EnableKey(3);
    EXPECT_EQ(ndi.bytesPerPixel, 2);
    EXPECT_EQ(ndi.videoFrames[3].FourCC, NDIlib_FourCC_type_UYVY);
    ndi.EnableKey(2);
    EXPECT_EQ(ndi.bytesPerPixel, 4);
    EXPECT_EQ(ndi.videoFrames[3].FourCC, NDIlib_FourCC_type_BGRA);
    EXPECT_EQ(ndi.frameBufferBytes[3], 1280 * 720 * 4);
    // Switching keying off has to restore format, stride and buffer size together: 2560 bytes a
    // line and 1843200 a frame, half of the BGRA size.
    ndi.EnableKey(0);
    EXPECT_EQ(ndi.bytesPerPixel, 2);
    EXPECT_EQ(ndi.videoFrames[3].FourCC, NDIlib_FourCC_type_UYVY);
    EXPECT_EQ(ndi.videoFrames[3].line_stride_in_bytes, 2560);
    EXPECT_EQ(ndi.frameBufferBytes[3], 1280 * 720 * 2);
    void* bytes = nullptr;
    ndi.GetBytes(&bytes);
    // GetBytes hands out the buffer belonging to curMode, not a copy.
    EXPECT_EQ(bytes, ndi.frameBuffers[3]);
    // The audio buffer holds 960 samples of at most 16 channels.
    std::vector<float> tooMany(960 * 17, 0.0f);
    // No result is checked: the call just has to return when given 16320 samples, more than the
    // 15360 that fit.
    ndi.SendAudio(tooMany.data(), 960, 17);
}

TEST_F(mxOutputDevices, NDIRuntimeLoadedFromItsFolderMakesTheSender)
{
    setenv("NDI_RUNTIME_DIR_V5", MXAPI_FAKE_NDI_DIR, 1);
    // The reset has to follow setenv and precede the finder, whose constructor already logs which
    // runtime it found.
    mxNDIResetRuntime();
    MessageCapture log;
    mxOutputFinder finder;
    EXPECT_TRUE(log.contains("Using NDI SDK LINUX fake 5.0"));
    finder.FindDevices();
    auto* ndi = static_cast<mxNDIOutput*>(finder.GetDevice(0));
    // Modes run from 0 to 16, so 17 is refused just as it is without a runtime; the sender is what
    // tells the two cases apart.
    EXPECT_EQ(ndi->SetMode(17), -1);
    EXPECT_NE(ndi->sender, nullptr); // made before the range check
    EXPECT_EQ(ndi->SetMode(12), 0);
    EXPECT_EQ(ndi->curMode, 12);
}

TEST_F(mxOutputDevices, DeckLinkDevicesComeAfterTheDisplays)
{
    const mxDisplayInfo screen{1920, 1080, 60.0f};
    mxSetDisplayList(&screen, 1);
    // The returned record is shared with the fake device and shows what the output object told it.
    auto record = mxFakePlayoutAdd(duo("DeckLink Duo (1)"));
    mxFakePlayoutAdd(duo("DeckLink Duo (2)", false));
    MessageCapture log;
    mxOutputFinder finder;
    ASSERT_EQ(finder.FindDevices(), 4);
    EXPECT_TRUE(log.contains("FindDeckLink start"));
    EXPECT_TRUE(log.contains("Building device for DeckLink Duo (1)"));
    auto* dl = dynamic_cast<mxDecklinkOutput*>(finder.GetDevice(1));
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ(dl->type, 2);
    EXPECT_EQ(std::string(dl->deviceName), "DeckLink Duo (1)");
    ASSERT_EQ(dl->GetNumModes(), 5);
    EXPECT_EQ(std::string(dl->GetMode(0)->name), "NTSC");
    EXPECT_EQ(dl->GetMode(0)->interlaced, 1);
    EXPECT_EQ(dl->GetMode(2)->interlaced, 0);
    // The rate is 30000/1001, which is why it is compared with a tolerance.
    EXPECT_NEAR(dl->GetMode(2)->rate, 29.97, 0.01);
    EXPECT_EQ(dl->GetMode(3)->height, 720);
    ASSERT_NE(dl->displayModes[4], nullptr);
    EXPECT_EQ(dl->displayModes[4]->GetWidth(), 1920);
    // Keying: internal, external, off; the level keeps its low 8 bits.
    dl->EnableKey(1);
    EXPECT_EQ(record->keyMode, 1);
    EXPECT_EQ(record->keyLevel, 255);
    dl->EnableKey(2);
    EXPECT_EQ(record->keyMode, 2);
    // 0x1C0 is 448; masking with 0xFF leaves 0xC0, or 192.
    dl->SetKeyLevel(0x1C0);
    EXPECT_EQ(record->keyLevel, 0xC0);
    // A value that is neither 1 nor 2 turns keying off.
    dl->EnableKey(7);
    EXPECT_EQ(record->keyMode, 0);
    // A device without a keyer ignores keying.
    auto* plain = dynamic_cast<mxDecklinkOutput*>(finder.GetDevice(2));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->keyer, nullptr);
    plain->EnableKey(1);
    EXPECT_EQ(finder.GetDevice(3)->type, 4);
}

// What opening a DeckLink output does to the compositor's rates and audio.
struct SDIModeRow {
    const char* name;
    int mode;
    int channels;
    // 1 when the renderer runs at twice the mode's frame rate, as 29.97p does to reach 59.94.
    int doubleRate;
    double frameRate;
    // In milliseconds the expected values equal five frame periods for progressive modes (5 x
    // 33.37 = 166.83, 5 x 16.68 = 83.42) and seven and a half for interlaced ones (7.5 x 33.37 =
    // 250.25).
    double audioDelay;
    // The mixer's channel count is raised to a size the card is opened with: 2 stays 2, 6 becomes
    // 8 and 12 becomes 16.
    int deckLinkChannels;
    // The channels added by that rounding, which carry no mixer sound: 8 - 6 = 2 and 16 - 12 = 4.
    int silent;
    int interlaced;
    int sdInterlace;
};

// Inherits the device fixture, so every row starts with an empty device list and index 0 is the
// DeckLink added by the test.
class mxSDIModes : public mxOutputDevices, public ::testing::WithParamInterface<SDIModeRow> {};

TEST_P(mxSDIModes, OpeningSetsRatesAudioAndPreroll)
{
    const SDIModeRow row = GetParam();
    auto record = mxFakePlayoutAdd(duo("DeckLink Duo (1)"));
    mxOutputFinder finder;
    finder.FindDevices();
    mxBaseOutput* dl = finder.GetDevice(0);
    mxBaseOutput display;
    display.type = 1;
    display.AddMode(1920, 1080, 60);
    mxAudioOut mixer;
    mixer.mChannels = row.channels;
    mxTexObjRenderer r;
    r.audioOut = &mixer;
    r.numOutputs = 2;
    r.SetOutput(0, &display, 0, 0, 0, 0, 1920, 1080, 0, 0);
    r.SetOutput(1, dl, row.mode, 0, 0, 0, 1920, 1080, 0, 1);
    r.SetSDIOutput(1, row.mode);
    EXPECT_EQ(r.doubleRate, row.doubleRate);
    EXPECT_NEAR(r.frameRate, row.frameRate, 0.01);
    EXPECT_NEAR(r.outputAudioDelay, row.audioDelay, 0.05);
    // Rounded to the nearest whole millisecond: 1000 / 59.94 is 16.68, giving 17.
    EXPECT_EQ(r.frameMs, int(1000.0 / row.frameRate + 0.5));
    const auto& s = r.StateAt(1);
    EXPECT_EQ(s.deckLinkChannels, row.deckLinkChannels);
    EXPECT_EQ(s.silentChannels, row.silent);
    EXPECT_EQ(r.OutputAt(1).interlaced, row.interlaced);
    EXPECT_EQ(r.OutputAt(1).sdInterlace, row.sdInterlace);
    EXPECT_EQ(r.OutputAt(1).yuv, 1);
    EXPECT_EQ(r.sdiStartCountdown, 1);
    std::lock_guard<std::mutex> hold(record->lock);
    ASSERT_FALSE(record->enableCalls.empty());
    // Each recorded call is a pair of display mode and output flags; this is the first attempt,
    // with flags 4.
    EXPECT_EQ(record->enableCalls[0].second, 4u);
    EXPECT_TRUE(record->audioEnabled);
    EXPECT_EQ(record->audioChannels, uint32_t(row.deckLinkChannels));
    EXPECT_EQ(record->audioType, bmdAudioSampleType32bitInteger);
}

// The lambda names each case after its row, so row names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, mxSDIModes,
    ::testing::Values(SDIModeRow{"p2997", 2, 2, 1, 59.94, 166.83, 2, 0, 0, 0},
                      SDIModeRow{"i5994", 1, 2, 0, 59.94, 250.25, 2, 0, 1, 0},
                      SDIModeRow{"p5994_720", 3, 6, 0, 59.94, 83.42, 8, 2, 0, 0},
                      SDIModeRow{"ntsc", 0, 12, 0, 59.94, 250.25, 16, 4, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting playback restarts the mixer's clock, and the time base with it.
TEST_F(mxOutputDevices, StartingSDIPlaybackRestartsTheMixersClock)
{
    auto record = mxFakePlayoutAdd(duo("DeckLink Duo (1)"));
    mxOutputFinder finder;
    finder.FindDevices();
    mxBaseOutput display;
    display.type = 1;
    display.AddMode(1920, 1080, 60);
    mxAudioOut mixer;
    mxTexObjRenderer r;
    r.audioOut = &mixer;
    r.numOutputs = 2;
    r.SetOutput(0, &display, 0, 0, 0, 0, 1920, 1080, 0, 0);
    r.SetOutput(1, finder.GetDevice(0), 2, 0, 0, 0, 1920, 1080, 0, 1);
    r.SetSDIOutput(1, 2);
    r.startTime = r.GetTime();
    // Lets the mixer's clock run well past the 0.03 s limit used below, so that a restart can be
    // told from a clock that just kept running.
    mxTimer::Sleep(60);
    ASSERT_GE(mixer.OutputClock(), 0.05);
    EXPECT_NEAR(r.GetTime(), mixer.OutputClock(), 0.005) << "the time base is the mixer's clock";
    r.StartSDI(1);
    EXPECT_LT(mixer.OutputClock(), 0.03);
    EXPECT_LT(r.startTime, 0.03);
    // The start time must move with the clock: one kept from before the restart could lie ahead of
    // it and make the elapsed time negative.
    EXPECT_GE(r.GetTime() - r.startTime, 0.0);
    std::lock_guard<std::mutex> hold(record->lock);
    EXPECT_EQ(record->starts, 1);
}

TEST_F(mxOutputDevices, RefusedOutputFlagsAreRetriedWithout)
{
    fakeplayout::DeviceSpec spec = duo("DeckLink 4K Extreme");
    spec.refuseFlags = E_ACCESSDENIED;
    auto record = mxFakePlayoutAdd(spec);
    mxOutputFinder finder;
    finder.FindDevices();
    mxTexObjRenderer r;
    r.numOutputs = 2;
    // The last two arguments differ from the tests above: 1 asks for internal keying and 0 leaves
    // audio off, which the record confirms at the end.
    r.SetOutput(1, finder.GetDevice(0), 4, 0, 0, 0, 1920, 1080, 1, 0);
    MessageCapture log;
    r.SetSDIOutput(1, 4);
    EXPECT_TRUE(log.contains("Set SDI Output Access Denied"));
    std::lock_guard<std::mutex> hold(record->lock);
    // Exactly one refused call and one retry with flags 0; the mode left enabled is the one from
    // the retry.
    ASSERT_EQ(record->enableCalls.size(), 2u);
    EXPECT_EQ(record->enableCalls[0].second, 4u);
    EXPECT_EQ(record->enableCalls[1].second, 0u);
    EXPECT_EQ(record->enabledMode, record->enableCalls[1].first);
    // Keying makes the output BGRA.
    EXPECT_EQ(r.OutputAt(1).yuv, 0);
    EXPECT_EQ(record->keyMode, 1);
    EXPECT_FALSE(record->audioEnabled);
}

TEST(mxOutputFrames, ClearFrameIsVideoBlack)
{
    // Both buffers are 32 bytes, prefilled with 0xFF so that a byte ClearFrame misses fails the
    // check.
    std::vector<unsigned char> yuv(8 * 2 * 2, 0xFF), bgra(4 * 2 * 4, 0xFF);
    mxTexObjRenderer::ClearFrame(reinterpret_cast<unsigned*>(yuv.data()), 8, 2, 1);
    // Steps over byte pairs: chroma first, at its neutral midpoint 0x80, then luma.
    for (size_t i = 0; i < yuv.size(); i += 2) {
        EXPECT_EQ(yuv[i], 0x80);
        EXPECT_EQ(yuv[i + 1], 0x00);
    }
    mxTexObjRenderer::ClearFrame(reinterpret_cast<unsigned*>(bgra.data()), 4, 2, 0);
    for (unsigned char b : bgra)
        EXPECT_EQ(b, 0);
    // Black in YUV form: Cr, Y, Cb, Y.
    const float black[4] = {0, 0, 0, 1};
    float out[4];
    mxTexObjRenderer::ToYUV(black, out);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0.0425f, 1e-6);
    EXPECT_NEAR(out[2], 0.5f, 1e-6);
    EXPECT_NEAR(out[3], 0.0425f, 1e-6);
}

TEST(mxOutputFrames, SurfaceIsPlacedAndScaledPerOutput)
{
    mxTexObjRenderer r;
    mxBaseOutput hd, full, wide;
    hd.type = 2;
    hd.AddMode(1280, 720, 59.94f);
    full.type = 2;
    full.AddMode(1920, 1080, 59.94f);
    // The surface matches the 1920x1080 output, which needs no scaling, and differs from the
    // 1280x720 one, which does.
    r.width = r.requestedWidth = 1920;
    r.height = 1080;
    r.numOutputs = 2;
    r.SetOutput(0, &full, 0, 0, 0, 0, 0, 0, 0, 0);
    r.SetOutput(1, &hd, 0, 0, 0, 0, 0, 0, 0, 0);
    r.UpdateViewports();
    EXPECT_EQ(r.OutputAt(0).scaled, 0);
    EXPECT_EQ(r.OutputAt(1).scaled, 1);
    // A 4:3 surface scaled to fit a 16:9 output: a centred box of its height.
    wide.type = 4;
    wide.AddMode(1920, 1080, 59.94f);
    r.width = r.requestedWidth = 1024;
    r.height = 768;
    r.scaleToFit = 1;
    r.placement = 4;
    r.SetOutput(1, &wide, 0, 0, 0, 0, 0, 0, 0, 0);
    // Run again because the surface size, placement and output 1 have changed since the viewports
    // were last worked out.
    r.UpdateViewports();
    // The viewport is x, y, width, height. The height sets the scale, 1080 / 768 = 1.40625, so the
    // width is 1024 x 1.40625 = 1440 and the left margin (1920 - 1440) / 2 = 240.
    EXPECT_EQ(r.viewports[1][0], 240);
    EXPECT_EQ(r.viewports[1][1], 0);
    EXPECT_EQ(r.viewports[1][2], 1440);
    EXPECT_EQ(r.viewports[1][3], 1080);
    EXPECT_EQ(r.OutputAt(1).program, -1);
}

} // namespace
