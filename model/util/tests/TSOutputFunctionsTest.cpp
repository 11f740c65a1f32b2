/*
 * Checks the output size, the edge-blended document size, the screen colour and colours kept in
 * the defaults. The tests write to shared controllers and defaults, so the blend values and the
 * test key are put back or removed at the end.
 */
#include <gtest/gtest.h>

#include "TSDisplaySettingsController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSOutputFunctions.h"
#include "TSUserDefaults.h"

TEST(TSOutputFunctions, DocumentSizeFollowsEdgeBlending)
{
    TSDisplaySettingsController& display = TSDisplaySettingsController::sharedController();
    const auto blend = TSEdgeBlendSettingsController::sharedController().settings();
    // Stops the test on null, since everything below dereferences blend.
    ASSERT_TRUE(blend);
    const TSEdgeBlendValues saved = blend->values();
    display.setOutputWidth(1920);
    display.setOutputHeight(1080);
    // With blending on, the width is height * x / y: 1080 * 32 / 9 = 3840, and 1080 * 4 / 7 =
    // 617.14 gives 617. A zero y, or blending off, gives the plain output width, 1920.
    struct Row { bool enabled; qint64 x, y; double width; } rows[] = {
        {true, 32, 9, 3840}, {true, 7, 3, 2520}, {true, 5, 3, 1800}, {true, 4, 7, 617},
        {true, 16, 0, 1920}, {false, 32, 9, 1920},
    };
    for (const Row& row : rows) {
        blend->setEnableEdgeBlending(row.enabled);
        blend->setEdgeBlendAspectRatioX(row.x);
        blend->setEdgeBlendAspectRatioY(row.y);
        EXPECT_EQ(OutputDocumentSize(), QSizeF(row.width, 1080)) << row.x << ":" << row.y;
        EXPECT_EQ(OutputSize(), QSizeF(1920, 1080));
    }
    blend->setEnableEdgeBlending(saved.enableEdgeBlending);
    blend->setEdgeBlendAspectRatioX(saved.edgeBlendAspectRatioX);
    blend->setEdgeBlendAspectRatioY(saved.edgeBlendAspectRatioY);
    EXPECT_EQ(OutputWidth(), 1920);
    EXPECT_EQ(OutputHeight(), 1080);
    // A new installation's screen colour is black.
    EXPECT_EQ(OutputScreenColor(), std::optional<QColor>(QColor(0, 0, 0)));
}

TEST(TSOutputFunctions, StandardDefaultsAndColours)
{
    // The shipped resource is found and read (it may register no keys yet).
    testing::internal::CaptureStderr();
    RegisterStandardDefaults();
    // Fetching the captured text also ends the capture.
    EXPECT_FALSE(QString::fromStdString(testing::internal::GetCapturedStderr()).contains(QStringLiteral("not")));
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();

    const QColor colour = QColor::fromRgbF(0.25, 0.5, 1, 1);
    setColorForKey(defaults, colour, QStringLiteral("TSTestColour"));
    ASSERT_TRUE(colorForKey(defaults, QStringLiteral("TSTestColour")).has_value());
    // Exact equality needs more than 8 bits a channel: QColor holds 0.25 as 16384 of 65535, while
    // an 8-bit 64 would come back as 16448.
    EXPECT_EQ(*colorForKey(defaults, QStringLiteral("TSTestColour")), colour);
    defaults.setObject(QStringLiteral("not a colour"), QStringLiteral("TSTestColour"));
    EXPECT_FALSE(colorForKey(defaults, QStringLiteral("TSTestColour")).has_value());
    EXPECT_FALSE(colorForKey(defaults, QStringLiteral("TSNoSuchKey")).has_value());
    defaults.removeObjectForKey(QStringLiteral("TSTestColour"));
}
