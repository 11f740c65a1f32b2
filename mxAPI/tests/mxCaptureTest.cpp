/*
 * Drives capture inputs without hardware: a lister stands in for cameras and a fake driver for
 * DeckLink cards, whose state objects record what an input asked of them. Devices are listed and
 * described first, then opened by name and mode index. Opening only prepares the card; capture
 * runs from the first client's arrival until the last one leaves. Frames then go from the driver's
 * callback to the clients, with sound passing on into a client's audio queue. Tests that need a
 * card declare the driver before the input, so the input is destroyed first.
 */
#include "mxAVCaptureDevice.h"
#include "mxAudioOut.h"
#include "mxBaseInput.h"
#include "mxCaptureDevice.h"
#include "mxCaptureDeviceBM.h"
#include "mxCaptureDeviceSyphon.h"
#include "mxDeckLinkInput.h"
#include "mxEBuffer.h"
#include "mxFakeDeckLink.h"
#include "mxInputFinder.h"
#include "mxTestSupport.h"
#include "mxTexObjPBO.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fakedecklink;

namespace {
// An input that counts how often capture was started and stopped.
class CountingInput : public mxBaseInput {
public:
    // The comma expression counts the call and then yields 0, whatever the count has reached.
    int StartInput() override { return ++starts, 0; }
    int StopInput() override { return ++stops, 0; }
    int starts = 0, stops = 0;
};
} // namespace

// The input takes 16 clients. It starts once, on the first, and stops once, when the last has
// gone; adding and removing those in between must not touch the capture.
TEST(mxBaseInput, ClientsStartAndStopTheInput)
{
    CountingInput input;
    EXPECT_STREQ(input.name, "genericInput");
    std::vector<std::unique_ptr<mxTexObjPBO>> clients;
    // One more than fits: index 16 serves both as the refused client and as the stranger whose
    // removal is tried.
    for (int i = 0; i < 17; ++i)
        clients.push_back(std::make_unique<mxTexObjPBO>());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(input.AddClient(clients[size_t(i)].get()), 0);
    EXPECT_EQ(input.starts, 1);
    EXPECT_EQ(input.AddClient(clients[16].get()), -1);
    EXPECT_EQ(input.ClientCount(), 16);
    EXPECT_EQ(input.starts, 1);

    input.RemoveClient(clients[16].get()); // never added
    // Had the stranger's removal lowered the count to 15, the loop below would reach zero and stop
    // the input while a client was still attached.
    EXPECT_EQ(input.ClientCount(), 16);
    for (int i = 0; i < 15; ++i)
        input.RemoveClient(clients[size_t(i)].get());
    EXPECT_EQ(input.stops, 0);
    input.RemoveClient(clients[15].get());
    EXPECT_EQ(input.ClientCount(), 0);
    EXPECT_EQ(input.stops, 1);
}

// Modes are indexed from 0 in the order they were added, and a mode added without a rate gets 60.
// With two modes, -1 and 2 are the nearest indices outside the table.
TEST(mxBaseInput, ModeTable)
{
    mxBaseInput input;
    input.AddMode(1920, 1080);
    input.AddMode(1280, 720);
    ASSERT_EQ(input.GetNumModes(), 2);
    EXPECT_STREQ(input.GetMode(0)->name, "1920x1080");
    EXPECT_FLOAT_EQ(input.GetMode(0)->rate, 60.0f);
    EXPECT_EQ(input.GetMode(1)->height, 720);
    EXPECT_EQ(input.GetMode(-1), nullptr);
    EXPECT_EQ(input.GetMode(2), nullptr);
    EXPECT_EQ(input.SetMode(2), -1);
    // A refused index leaves the earlier selection in place.
    EXPECT_EQ(input.curMode, 0);
    EXPECT_EQ(input.SetMode(1), 0);
    EXPECT_EQ(input.curMode, 1);
}

// Nothing is attached to this machine: no camera, no DeckLink module, no Syphon.
TEST(mxCaptureDevice, NoDevicesHere)
{
    MessageCapture log;
    EXPECT_TRUE(mxCaptureDevice::devicesWithMediaType(mxMediaTypeVideo).empty());
    EXPECT_TRUE(mxCaptureDeviceBM::devicesWithMediaType(mxMediaTypeVideo).empty());
    EXPECT_TRUE(mxCaptureDeviceSyphon::devicesWithMediaType(mxMediaTypeVideo).empty());
    EXPECT_FALSE(mxCaptureDevice::defaultDeviceWithMediaType(mxMediaTypeVideo)->isValid());

    // An unknown ID still yields an object, so callers have to ask isValid() rather than test for
    // null.
    auto unknown = mxCaptureDevice::deviceWithUniqueID("no-such-source", 3);
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->isValid());
    // Cameras report 0 and DeckLink inputs 1 in the tests below; an ID that matches nothing
    // reports 2, so the type alone does not prove that a device exists.
    EXPECT_EQ(unknown->getType(), 2);
    EXPECT_EQ(unknown->syphonDevice(), nullptr);
    EXPECT_TRUE(unknown->videoFormats().empty());
    EXPECT_EQ(unknown->getWidth(), 0);

    mxInputFinder finder;
    EXPECT_EQ(finder.FindDevicesOfType(0), 0);
    EXPECT_TRUE(log.contains("FindDecklink (input) start"));
    EXPECT_TRUE(log.contains("FindDecklink (input) done"));
    EXPECT_EQ(finder.GetDevice(0), nullptr);

    mxDeckLinkInput input;
    // With no driver the iterator itself cannot be made, which logs a different message from a
    // driver that lacks the named card.
    EXPECT_EQ(input.CreateDevice("DeckLink Mini Recorder", 0, 2), -1);
    EXPECT_TRUE(log.contains("Couldn't create DeckLink Iterator"));
}

TEST(mxCaptureDevice, ListsCamerasThenDeckLinkInputs)
{
    mxAVCaptureDevice::SetLister([](const char* type) {
        std::vector<mxAVCaptureDevice> list;
        if (std::string(type) == mxMediaTypeVideo) {
            // This entry is missing from the result while the next one stays, so matching on the
            // start of the name would drop too much.
            list.push_back({"/dev/video0", "Blackmagic", "Blackmagic", type});
            list.push_back({"/dev/video1", "Blackmagic Design", "UVC", type});
        }
        return list;
    });
    Driver driver;
    driver.add("DeckLink Duo (1)", {mode1080i5994(), mode1080p30()});
    auto video = mxCaptureDevice::devicesWithMediaType(mxMediaTypeVideo);
    ASSERT_EQ(video.size(), 2u);
    EXPECT_EQ(video[0]->getType(), 0);
    EXPECT_EQ(video[0]->localizedName(), "Blackmagic Design");
    EXPECT_EQ(video[0]->uniqueID(), "/dev/video1");
    EXPECT_EQ(video[1]->getType(), 1);
    EXPECT_EQ(video[1]->localizedName(), "DeckLink Duo (1)");
    EXPECT_EQ(video[1]->modelID(), "DeckLink Mini Recorder");
    // The names keep the driver's mode order. For the interlaced mode the number counts fields,
    // 59.94 a second.
    EXPECT_EQ(video[1]->videoFormats(), (std::vector<std::string>{"1080i59.94", "1080p30"}));
    // The DeckLink list ignores the media type.
    auto audio = mxCaptureDevice::devicesWithMediaType(mxMediaTypeAudio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]->getType(), 1);

    auto camera = mxCaptureDevice::deviceWithUniqueID("/dev/video1", 0);
    EXPECT_TRUE(camera->isValid());
    EXPECT_EQ(camera->getType(), 0);
    EXPECT_EQ(camera->bmDevice(), nullptr);
    // The lister is static and would otherwise show these cameras to later tests in the process.
    mxAVCaptureDevice::SetLister({});
}

// Looking up one ID twice hands out the same description with one more reference, not a copy.
TEST(mxCaptureDevice, DeckLinkDescriptionIsSharedWhileInUse)
{
    Driver driver;
    driver.add("DeckLink 8K Pro (3)", {mode1080p30()});
    // The in-use list lives as long as the process: count from the first hand-out.
    auto first = mxCaptureDevice::deviceWithUniqueID("DeckLink 8K Pro (3)", 1);
    ASSERT_EQ(first->getType(), 1);
    ASSERT_NE(first->bmDevice(), nullptr);
    const int handedOut = first->bmDevice()->refCount;
    EXPECT_EQ(first->bmDevice()->videoFormatIndex, 1);
    auto second = mxCaptureDevice::deviceWithUniqueID("DeckLink 8K Pro (3)", 4);
    EXPECT_EQ(first->bmDevice(), second->bmDevice());
    EXPECT_EQ(second->bmDevice()->refCount, handedOut + 1);
    // The index lives in the shared description, so 4 replaces the 1 that the first holder asked
    // for. Neither is checked against the card's single mode here; CreateDevice refuses a bad
    // index.
    EXPECT_EQ(second->bmDevice()->videoFormatIndex, 4);
    EXPECT_EQ(first->getStride(), 0);
}

TEST(mxDeckLinkInput, OpensAModeByName)
{
    MessageCapture log;
    Driver driver;
    driver.add("DeckLink Duo (1)", {mode1080p30()});
    auto duo = driver.add("DeckLink Duo (2)", {mode1080p30(), mode1080i5994()});
    {
        // The block ends the input's life before the callback is checked again.
        mxDeckLinkInput input;
        ASSERT_EQ(input.CreateDevice("DeckLink Duo (2)", 1, 2), 0);
        EXPECT_EQ(input.interlaced, 1);
        EXPECT_EQ(input.fieldOrder, 2);
        // 59.94 fields make 29.97 frames a second, and one frame lasts 1 / 29.97 = 0.03337
        // seconds.
        EXPECT_NEAR(input.captureRate, 29.97, 0.005);
        EXPECT_NEAR(input.frameDuration, 0.03337, 0.000005);
        EXPECT_EQ(input.captureWidth, 1920);
        EXPECT_EQ(input.captureHeight, 1080);
        EXPECT_EQ(duo->enabledMode, mode1080i5994().id);
        EXPECT_EQ(duo->audioChannels, 2u);
        EXPECT_NE(duo->callback, nullptr);
        EXPECT_EQ(duo->starts, 0); // capture starts with the first client
        EXPECT_NE(input.frameQueue, nullptr);
    }
    // The input must withdraw its callback when destroyed, or the card would call into a dead
    // object.
    EXPECT_EQ(duo->callback, nullptr);

    mxDeckLinkInput missing;
    EXPECT_EQ(missing.CreateDevice("DeckLink Duo (9)", 0, 2), -1);
    EXPECT_TRUE(log.contains("DeckLink Input Iterator failed"));

    // An index beyond the device's modes, or a mode it cannot capture in 8-bit YUV.
    mxDeckLinkInput beyond;
    EXPECT_EQ(beyond.CreateDevice("DeckLink Duo (2)", 2, 2), -1);
    EXPECT_TRUE(log.contains("DeckLink Input mode 2 not available"));
    auto odd = driver.add("DeckLink Duo (3)", {mode1080p30()});
    // The mode stays listed but cannot be captured, so the index is valid and the refusal has to
    // come from the support check, before video is enabled.
    odd->modes[0].supported = false;
    mxDeckLinkInput unsupported;
    EXPECT_EQ(unsupported.CreateDevice("DeckLink Duo (3)", 0, 2), -1);
    EXPECT_EQ(odd->enabledMode, 0u);
}

TEST(mxDeckLinkInput, FieldOrderOfEachDominance)
{
    // Field order 0 does not mean progressive: an unknown dominance is interlaced with order 0, so
    // both values are needed.
    struct Row {
        const char* name;
        BMDFieldDominance dominance;
        int interlaced, fieldOrder;
    } rows[] = {{"upper", bmdUpperFieldFirst, 1, 2},
                {"lower", bmdLowerFieldFirst, 1, 1},
                {"unknown", bmdUnknownFieldDominance, 1, 0},
                {"progressive", bmdProgressiveFrame, 0, 0},
                {"segmented", bmdProgressiveSegmentedFrame, 0, 0}};
    for (const Row& row : rows) {
        Driver driver;
        // Only the dominance differs from a progressive mode, so the result cannot come from the
        // mode's size or rate.
        ModeDesc m = mode1080p30();
        m.dominance = row.dominance;
        driver.add("Card", {m});
        mxDeckLinkInput input;
        ASSERT_EQ(input.CreateDevice("Card", 0, 2), 0) << row.name;
        EXPECT_EQ(input.interlaced, row.interlaced) << row.name;
        EXPECT_EQ(input.fieldOrder, row.fieldOrder) << row.name;
    }
}

TEST(mxDeckLinkInput, UnreadableNameIsUnknownDeckLink)
{
    Driver driver;
    auto s = driver.add("", {mode1080p30()});
    s->nameReadable = false;
    mxDeckLinkInput input;
    // The substitute name also works for opening, so a device can be opened by the name the finder
    // lists.
    EXPECT_EQ(input.CreateDevice("Unknown DeckLink", 0, 2), 0);

    mxInputFinder finder;
    ASSERT_EQ(finder.FindDevicesOfType(1), 1);
    EXPECT_STREQ(finder.GetDevice(0)->name, "Unknown DeckLink");
    EXPECT_STREQ(finder.GetDevice(0)->deviceName, "Unknown DeckLink");
}

TEST(mxDeckLinkInput, FinderDescribesModes)
{
    MessageCapture log;
    Driver driver;
    driver.add("DeckLink Studio", {mode1080i5994(), mode1080p30(), modeNTSC()});
    mxInputFinder finder;
    ASSERT_EQ(finder.FindDevicesOfType(0), 1);
    mxBaseInput* input = finder.GetDevice(0);
    EXPECT_TRUE(log.contains("BuildDevice for Decklink input DeckLink Studio"));
    ASSERT_EQ(input->GetNumModes(), 3);
    EXPECT_STREQ(input->GetMode(0)->name, "1080i59.94");
    EXPECT_EQ(input->GetMode(0)->interlaced, 1);
    EXPECT_NEAR(input->GetMode(0)->rate, 29.97, 0.005);
    EXPECT_EQ(input->GetMode(1)->interlaced, 0);
    EXPECT_EQ(input->GetMode(2)->width, 720);
    // A second search appends the devices again.
    EXPECT_EQ(finder.FindDevicesOfType(0), 2);
}

TEST(mxDeckLinkInput, FramesReachTheClients)
{
    Driver driver;
    auto state = driver.add("Card", {mode1080p30()});
    mxDeckLinkInput input;
    ASSERT_EQ(input.CreateDevice("Card", 0, 2), 0);
    ASSERT_NE(state->callback, nullptr);
    EXPECT_EQ(state->callback->QueryInterface(IID_IDeckLinkInput, nullptr), E_NOINTERFACE);

    mxAudioOut mixer;
    mixer.Create("default", 48000, 2);
    {
    // The inner block destroys the client while the input and mixer it points to still exist; its
    // leaving is what stops the capture.
    mxTexObjPBO client;
    client.audioOut = &mixer;
    client.audioEnabled = 1;
    client.audioLevel = 1.0f; // as a render of the shown object leaves it
    client.Create(&input, 0, 0, 1920, 1080, 0, 0, 0, 1, 1);
    EXPECT_EQ(state->starts, 1);
    EXPECT_EQ(client.texWidth, 1920);

    // A frame without an input source delivers neither picture nor sound.
    VideoFrame empty(3840, 1080, bmdFrameHasNoInputSource);
    AudioPacket sound(1601, 2);
    state->callback->VideoInputFrameArrived(&empty, &sound);
    EXPECT_EQ(client.noFrameYet, 1);
    EXPECT_EQ(client.audioClient, nullptr);

    VideoFrame frame(3840, 1080, 0);
    for (auto& s : sound.samples)
        s = 16384;
    state->callback->VideoInputFrameArrived(&frame, &sound);
    EXPECT_EQ(client.noFrameYet, 0);
    // Only the picture waits for the rendering thread; the sound of the same callback is already
    // queued.
    EXPECT_EQ(client.QueuedFrames(), 0); // not initialised on a rendering thread yet
    ASSERT_NE(client.audioClient, nullptr);
    void* block = nullptr;
    ASSERT_EQ(client.audioQueue->Get(&block, 10), 0);
    auto* packet = static_cast<sample_header*>(block);
    // 1601 sample frames of two 16-bit channels are 6404 bytes; widened to 32 bits they take twice
    // that, 12808.
    EXPECT_EQ(packet->len, 6404 * 2);
    // 16384 * 65536 = 1073741824: at level 1.0 a sample keeps its share of full scale, here one
    // half.
    EXPECT_EQ(packet->data[0], 1073741824);

    }
    // The last client leaving stops the capture.
    EXPECT_EQ(state->stops, 1);
}
