/*
 * Drives mxSBRender through its public calls and compares return codes, logged messages and stored
 * sizes. The tests share one surfaceless GL context, built on first use, and most of them start
 * from an Args record whose defaults make a valid Create call. A test spoils some of those
 * defaults, so the returned code tells which check fired. Args::create also renders once after a
 * successful Create, because the compositor is set up by that first Render; IsReady and
 * MainRenderer are read after it. A MessageCapture has to exist before the call whose log text it
 * checks.
 */
#include "mxBaseOutput.h"
#include "mxGLContext.h"
#include "mxSBRender.h"
#include "mxTestSupport.h"
#include "mxTexObjRenderer.h"

#include <gtest/gtest.h>

namespace {
// The application's context: a surfaceless root, current on the test thread.
mxGLContextObj fakeContext()
{
    // A function-local static, so the root context is built on the first call and reused by later
    // tests in the process.
    static mxGLContextObj root = [] {
        // Set before the context is made, as EGL reads it when it picks a platform. The final 0
        // keeps a value that is already in the environment.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        return mxGLWrapContext(nullptr, nullptr);
    }();
    // Repeated on each call, so a test starts with the root current even if an earlier one left
    // another context, or none, on the thread.
    mxGLSetCurrentContext(root);
    return root;
}

struct Args {
    // Runs whenever an Args is built, so a GL context is current even in the rows that later null
    // this pointer.
    mxGLContextObj context = fakeContext();
    const char* installPath = ".";
    int heads = 1;
    int width = 1920, height = 1080;
    float color[4] = {0, 0, 0, 1};
    // The three Set flags for the records and this one choose between the member's address and
    // null. The pointers are formed inside create, after a row has changed the flags.
    bool colorSet = true;
    _multiHeadProps head{};
    bool headSet = true;
    _edgeBlendProps blend{};
    bool blendSet = true;
    int cpEnable = 0;
    // Four x,y pairs, (0,0), (1920,0), (0,1080) and (1920,1080), matching the default width and
    // height.
    mxCornerPinning corners = {0, 0, 1920, 0, 0, 1080, 1920, 1080};
    bool cornersSet = true;

    int create(mxSBRender& r)
    {
        // The return value stays that of Create; the result of the extra Render is dropped, and a
        // rejected Create is not followed by a Render.
        int result = r.Create(context, installPath, heads, width, height, colorSet ? color : nullptr, 0, 0,
                              headSet ? &head : nullptr, blendSet ? &blend : nullptr, cpEnable,
                              cornersSet ? &corners : nullptr);
        // On demand, the first display-link call initialises the compositor.
        if (result == 0)
            r.Render(0, 1);
        return result;
    }
};
} // namespace

// The corner table is part of the signature: a shorter array does not compile.
template <class Corners>
concept TakesCorners = requires(mxSBRender& r, Corners c) {
    // A requires-expression is checked for validity and not executed, so the null arguments do no
    // harm. Both Create and Update must accept the type for the concept to hold.
    r.Create(nullptr, "", 1, 64, 32, nullptr, 0, 0, nullptr, nullptr, 0, c);
    r.Update(1, 64, 32, nullptr, 0, 0, nullptr, nullptr, 0, c);
};
static_assert(TakesCorners<mxCornerPinning*>);
static_assert(TakesCorners<const mxCornerPinning*>);
// Even an array of exactly eight ints is refused, as is a bare int pointer: callers have to use
// the corner type itself.
static_assert(!TakesCorners<int (*)[8]>);
static_assert(!TakesCorners<int*>);

// Each row starts from a valid Args and breaks it. The second row breaks two things, colour and
// context, and expects -3 instead of -8, which pins the colour check ahead of the context check.
// The last row shows that null corners are accepted while pinning is off.
TEST(mxSBRender, CreateChecksItsArgumentsInOrder)
{
    struct Row {
        const char* name;
        // A plain function pointer is enough because the row lambdas capture nothing.
        void (*change)(Args&);
        int expected;
        const char* message;
    } rows[] = {
        {"four heads", [](Args& a) { a.heads = 4; }, -1, "Create: invalid param, numHeads=4"},
        {"no colour and no context",
         [](Args& a) {
             a.colorSet = false;
             a.context = nullptr;
         },
         -3, "Create: invalid param - color=null"},
        {"pinning without corners",
         [](Args& a) {
             a.cpEnable = 1;
             a.cornersSet = false;
         },
         -4, "cpEnable=true, corners=NULL"},
        {"no blend record", [](Args& a) { a.blendSet = false; }, -5, "blendProps=NULL"},
        {"no head record", [](Args& a) { a.headSet = false; }, -6, "headProps=NULL"},
        {"no install path", [](Args& a) { a.installPath = nullptr; }, -7, "installPath=NULL"},
        {"no context", [](Args& a) { a.context = nullptr; }, -8, "context=NULL"},
        {"corners absent but pinning off", [](Args& a) { a.cornersSet = false; }, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageCapture log;
        mxSBRender render;
        Args args;
        row.change(args);
        EXPECT_EQ(args.create(render), row.expected);
        // A rejected Create must also leave the object not ready, so a bad argument cannot
        // half-initialise it.
        EXPECT_EQ(render.IsReady(), row.expected == 0 ? 1 : 0);
        if (row.message) {
            EXPECT_TRUE(log.contains(row.message));
        }
    }
}

// Width is held to 64..5760 and height to 32..5760, so 10000 x 10 becomes 5760 x 32. Head counts
// below 1 become 1, whereas 4 is an error in the test above. The rows with 33, 65 and 5760 show
// that values within the range pass unchanged.
TEST(mxSBRender, CreateClampsHeadsAndSize)
{
    struct Row {
        int heads, width, height;
        int expectedHeads, expectedWidth, expectedHeight;
    } rows[] = {
        {0, 10000, 10, 1, 5760, 32}, {-5, 64, 33, 1, 64, 33}, {2, 65, 5760, 2, 65, 5760}, {3, 10, 32, 3, 64, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        mxSBRender render;
        Args args;
        args.heads = row.heads;
        args.width = row.width;
        args.height = row.height;
        ASSERT_EQ(args.create(render), 0);
        EXPECT_EQ(render.width, row.expectedWidth);
        EXPECT_EQ(render.height, row.expectedHeight);
        // GetWidth is the width of one head, by integer division: 65 over two heads gives 32, and
        // 64 over three gives 21.
        EXPECT_EQ(render.GetWidth(), row.expectedWidth / row.expectedHeads);
        EXPECT_EQ(render.MainRenderer()->numHeads, row.expectedHeads);
        EXPECT_EQ(render.numLayers, 5);
    }
}

TEST(mxSBRender, EdgeBlendingWidensTheRenderSurface)
{
    mxSBRender render;
    Args args;
    args.blend.enableEdgeBlending = 1;
    args.blend.edgeBlendAspectRatioX = 32;
    args.blend.edgeBlendAspectRatioY = 9;
    ASSERT_EQ(args.create(render), 0);
    // The surface follows the blend aspect ratio at the current height, 1080 * 32 / 9 = 3840,
    // while the width member keeps the requested 1920.
    EXPECT_EQ(render.GetWidth(), 3840);
    EXPECT_EQ(render.width, 1920);
}

TEST(mxSBRender, UpdateBeforeCreateChangesNothing)
{
    mxSBRender render;
    float color[4] = {1, 1, 1, 1};
    _multiHeadProps head{};
    _edgeBlendProps blend{};
    // Update returns 0 here although nothing was applied, so a 0 alone does not prove that the new
    // size is in use.
    EXPECT_EQ(render.Update(1, 800, 600, color, 0, 0, &head, &blend, 0, nullptr), 0);
    EXPECT_EQ(render.width, 0);
    EXPECT_EQ(render.IsReady(), 0);
}

TEST(mxSBRender, UpdateChecksAndApplies)
{
    MessageCapture log;
    mxSBRender render;
    Args args;
    ASSERT_EQ(args.create(render), 0);
    EXPECT_EQ(render.Update(4, 800, 600, args.color, 0, 0, &args.head, &args.blend, 0, nullptr), -1);
    EXPECT_TRUE(log.contains("Update: invalid param, numHeads=4"));
    // Update uses the same codes as Create for colour, corners, blend and head records. Each call
    // spoils one argument and leaves the rest valid.
    EXPECT_EQ(render.Update(1, 800, 600, nullptr, 0, 0, &args.head, &args.blend, 0, nullptr), -3);
    EXPECT_EQ(render.Update(1, 800, 600, args.color, 0, 0, &args.head, &args.blend, 1, nullptr), -4);
    EXPECT_EQ(render.Update(1, 800, 600, args.color, 0, 0, &args.head, nullptr, 0, nullptr), -5);
    EXPECT_EQ(render.Update(1, 800, 600, args.color, 0, 0, nullptr, &args.blend, 0, nullptr), -6);
    // None of the five rejected calls may have stored its 800 x 600.
    EXPECT_EQ(render.width, 1920);
    // Null corners pass because pinning is 0, and the height is clamped from 20000 to 5760 instead
    // of being refused.
    EXPECT_EQ(render.Update(2, 800, 20000, args.color, 0, 0, &args.head, &args.blend, 0, nullptr), 0);
    EXPECT_EQ(render.width, 800);
    EXPECT_EQ(render.height, 5760);
    // Two heads were set by the Update just above; a count of 3 is refused with -12 and 2 is
    // accepted.
    EXPECT_EQ(render.UpdateMultiScreen(3, &args.head), -12);
    EXPECT_EQ(render.UpdateMultiScreen(2, &args.head), 0);
}

TEST(mxSBRender, SetSizeAcceptsZeroAndRejectsOversize)
{
    MessageCapture log;
    mxSBRender render;
    Args args;
    ASSERT_EQ(args.create(render), 0);
    // SetSize refuses what Create would clamp: 5761 is one past the limit, and the old width must
    // survive.
    render.SetSize(5761, 100);
    EXPECT_TRUE(log.contains("SetSize: invalid param, width/height 5761,100"));
    EXPECT_EQ(render.width, 1920);
    // Zero lies below the minimum that Create enforces, yet SetSize stores it.
    render.SetSize(0, 0);
    EXPECT_EQ(render.width, 0);
    EXPECT_EQ(render.MainRenderer()->resizePending, 1); // applied by the next frame
}

TEST(mxSBRender, ColourCallsRejectNull)
{
    MessageCapture log;
    mxSBRender render;
    Args args;
    ASSERT_EQ(args.create(render), 0);
    render.SetScreenColor(nullptr);
    render.SetSlideColor(nullptr);
    EXPECT_TRUE(log.contains("SetScreenColor: invalid param color=NULL"));
    EXPECT_TRUE(log.contains("SetSlideColor: invalid param color=NULL"));
    float red[4] = {1, 0, 0, 1};
    render.SetScreenColor(red);
    EXPECT_EQ(render.MainRenderer()->ScreenColor()[0], 1.0f);
}

TEST(mxSBRender, OutputSetupChecksIndexOutputModeAndOrigin)
{
    MessageCapture log;
    mxSBRender render;
    mxBaseOutput display;
    display.type = 1;
    display.AddMode(1920, 1080, 60);
    display.AddMode(1280, 720, 50);
    EXPECT_STREQ(display.GetMode(0)->name, "1920x1080");

    // A refused count leaves the number of outputs at 0. The valid sequence is SetOutputsBegin,
    // SetOutput for each index, then SetOutputsEnd.
    render.SetOutputsBegin(7);
    EXPECT_TRUE(log.contains("SetOutputsBegin - invalid count 7"));
    EXPECT_EQ(render.GetNumOutputs(), 0);
    render.SetOutputsBegin(0);
    EXPECT_EQ(render.GetNumOutputs(), 0);
    render.SetOutputsBegin(1);

    render.SetOutput(6, &display, 0, 0, 0, 1920, 1080, 0, 0);
    EXPECT_TRUE(log.contains("SetOutput - invalid index 6"));
    render.SetOutput(0, nullptr, 0, 0, 0, 1920, 1080, 0, 0);
    EXPECT_TRUE(log.contains("SetOutput - output=NULL"));
    // The display has two modes, 0 and 1, so 2 is the first index out of range.
    render.SetOutput(0, &display, 2, 0, 0, 1920, 1080, 0, 0);
    EXPECT_TRUE(log.contains("SetOutput - invalid mode:2"));
    render.SetOutput(0, &display, 0, -1, 0, 1920, 1080, 0, 0);
    EXPECT_TRUE(log.contains("SetOutput - bad origin -1,0"));
    // Slot 0 must still be empty after the three rejected calls that named it.
    EXPECT_EQ(render.GetOutput(0), nullptr);

    // Mode 1 is the 1280 x 720 entry, which is where the modeWidth checked below comes from.
    render.SetOutput(0, &display, 1, 0, 0, 1280, 720, 0, 0);
    render.SetOutputsEnd();
    EXPECT_EQ(render.GetOutput(0), &display);
    EXPECT_EQ(render.MainRenderer()->OutputAt(0).modeWidth, 1280);
    EXPECT_EQ(render.GetOutput(6), nullptr);
    EXPECT_TRUE(log.contains("GetOutput - invalid index 6"));
    render.SetNewOutput(0, nullptr);
    EXPECT_TRUE(log.contains("SetNewOutput: output = NULL"));
}

TEST(mxSBRender, RenderChecksTheOutputIndexBeforeTheCompositor)
{
    MessageCapture log;
    mxSBRender render;
    // The index is bad and the compositor absent, and both cases return -1; the logged message is
    // what shows that the index is checked first.
    EXPECT_EQ(render.Render(4, 1), -1);
    EXPECT_TRUE(log.contains("Render: invalid param - outputIndex=4"));
    EXPECT_EQ(render.Render(0, 1), -1); // compositor not created yet
    Args args;
    ASSERT_EQ(args.create(render), 0);
    EXPECT_EQ(render.Render(0, 1), 0);
    EXPECT_EQ(render.GetERFrame(nullptr, nullptr, 0), -1);
    EXPECT_TRUE(log.contains("GetERFrame - invalid params"));
    render.RenderPreview(4, 10, 10);
    EXPECT_TRUE(log.contains("RenderPreview - invalid index 4"));
}
