// The application's capture-device wrappers over the system's capture list
// and a DeckLink driver model.
#include "TSCaptureDevice.h"

#include "../../mxAPI/tests/mxFakeDeckLink.h"

#include <gtest/gtest.h>

TEST(TSCaptureDevice, NoDevicesAreListedCleanly)
{
    // SetLister is static, so the lister stays in force after this call. Each test puts in its own
    // and ends by passing an empty function, so that its devices don't turn up in later tests.
    mxAVCaptureDevice::SetLister([](const char*) { return std::vector<mxAVCaptureDevice>(); });
    EXPECT_TRUE(TSCaptureDevice::devicesWithMediaType(mxMediaTypeVideo).isEmpty());
    EXPECT_TRUE(TSCaptureDevice::BMVideoFormats().isEmpty());
    // A name that matches nothing still gives an object, not null. Callers therefore have to ask
    // isValid(); the object itself answers with width 0 and no bytes.
    const auto none = TSCaptureDevice::deviceWithUniqueID(QStringLiteral("nothing"), 0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isValid());
    EXPECT_EQ(none->getType(), 1);
    EXPECT_EQ(none->getWidth(), 0);
    EXPECT_TRUE(none->getBytes().isEmpty());
    mxAVCaptureDevice::SetLister({});
}

TEST(TSCaptureDevice, SystemAndDeckLinkInputsOpenSharedAndClose)
{
    mxAVCaptureDevice::SetLister([](const char* type) {
        std::vector<mxAVCaptureDevice> list;
        if (std::string(type) == mxMediaTypeVideo) {
            list.push_back({"/dev/video0", "Blackmagic", "bm", mxMediaTypeVideo});
            // Two system entries and one DeckLink input would make three devices, but two are
            // expected: the entry named exactly "Blackmagic" is left out, while "Blackmagic
            // Design" stays and comes ahead of the DeckLink input.
            list.push_back({"/dev/video1", "Blackmagic Design", "bmd", mxMediaTypeVideo});
        }
        return list;
    });
    fakedecklink::Driver driver;
    auto state = driver.add("DeckLink Mini Recorder (1)", {fakedecklink::modeNTSC(), fakedecklink::mode1080p30()});

    const auto devices = TSCaptureDevice::devicesWithMediaType(mxMediaTypeVideo);
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0]->localizedName(), QStringLiteral("Blackmagic Design"));
    EXPECT_EQ(devices[0]->getType(), 0);
    EXPECT_EQ(devices[1]->getType(), 1);
    EXPECT_EQ(devices[1]->localizedName(), QStringLiteral("DeckLink Mini Recorder (1)"));
    EXPECT_EQ(devices[1]->modelID(), QStringLiteral("DeckLink Mini Recorder"));
    EXPECT_EQ(TSCaptureDevice::BMVideoFormats(), (QStringList{"NTSC", "1080p30"}));
    EXPECT_EQ(TSCaptureDevice::deviceWithUniqueID(QStringLiteral("/dev/video1"), 0)->getType(), 0);

    {
        // The same name twice: one open device, counted twice.
        auto first = TSCaptureDevice::deviceWithUniqueID(QStringLiteral("DeckLink Mini Recorder (1)"), 1);
        auto second = TSCaptureDevice::deviceWithUniqueID(QStringLiteral("DeckLink Mini Recorder (1)"), 1);
        ASSERT_TRUE(first->isValid());
        EXPECT_EQ(first->bmDevice(), second->bmDevice());
        EXPECT_EQ(first->bmDevice()->refCount(), 2);
        EXPECT_EQ(BMCaptureDevice::openedDeviceCount(), 1);
        // Modes count from 0 in the order of BMVideoFormats(): the 1 passed above picks 1080p30,
        // the second mode given to the driver.
        EXPECT_EQ(state->enabledMode, fakedecklink::mode1080p30().id);
        // The second wrapper joins the device that is already running, so the streams are started
        // once and not once per wrapper.
        EXPECT_EQ(state->starts, 1);
        EXPECT_EQ(first->getWidth(), 1920);
        EXPECT_EQ(first->getStride(), 3840); // two bytes a pixel
        // Reading the flag clears it: the first call reports the new size, the second finds
        // nothing new. A caller must act on the 1 when it gets it.
        EXPECT_EQ(first->needReset(), 1);
        EXPECT_EQ(first->needReset(), 0);

        // A delivered frame becomes readable.
        ASSERT_TRUE(state->callback);
        fakedecklink::VideoFrame frame(3840, 1080, 0);
        frame.bytes[0] = 42;
        state->callback->VideoInputFrameArrived(&frame, nullptr);
        ASSERT_EQ(first->getBytes().size(), 3840 * 1080);
        EXPECT_EQ(first->getBytes()[0], char(42));
        // A mode change from the driver.
        fakedecklink::Mode ntsc(fakedecklink::modeNTSC());
        // The size follows the driver's new mode, 1080 rows becoming 486, and the flag consumed
        // above is raised again.
        state->callback->VideoInputFormatChanged(1, &ntsc, 0);
        EXPECT_EQ(first->getHeight(), 486);
        EXPECT_EQ(first->needReset(), 1);

        second.reset(); // one shut-down leaves it open
        EXPECT_EQ(BMCaptureDevice::openedDeviceCount(), 1);
        EXPECT_EQ(first->bmDevice()->refCount(), 1);
    }
    // The last closes it and stops its streams.
    EXPECT_EQ(BMCaptureDevice::openedDeviceCount(), 0);
    EXPECT_GE(state->stops, 2);
    // The driver model must no longer hold the callback, or a late frame would reach a closed
    // device.
    EXPECT_EQ(state->callback, nullptr);

    TSCaptureDevice other;
    other.setType(7);
    EXPECT_EQ(other.localizedName(), QStringLiteral("Unknown type"));
    EXPECT_EQ(other.uniqueID(), QStringLiteral("Unknown type"));
    EXPECT_EQ(other.modelID(), QStringLiteral("Unknown type"));
    mxAVCaptureDevice::SetLister({});
}
