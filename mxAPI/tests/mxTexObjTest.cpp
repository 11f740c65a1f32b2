/*
 * Tests the texture objects from plain arithmetic up to drawing. Geometry, effect parsing and
 * links are called directly, while transitions, effect passes and crawls use fixtures derived from
 * GLTest. Times are passed in as arguments, so transitions and crawls are stepped through without
 * waiting. Many checks set or read public fields of the objects instead of comparing drawn pixels.
 */
#include "mxDisplayGL.h"
#include "mxFX.h"
#include "mxRenderDelegate.h"
#include "mxGLTestSupport.h"
#include "mxTempDir.h"
#include "mxTexObj.h"
#include "mxTexObjGroup.h"
#include "mxTexObjLink.h"
#include "mxTexObjMS.h"
#include "mxTexObjRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "TSTestPaths.h"

// ---- placement and geometry (no GL) ----

TEST(mxTexObjGeometry, PlacementGridUsesIntegerQuotients)
{
    // The mode counts through a 3 x 3 grid: mode % 3 picks the column and mode / 3 the row,
    // starting at the largest y. The free width is 101 - 50 = 51, whose integer half is 25; the
    // free height is 50 - 20 = 30.
    struct Row {
        int mode, x, y;
    } rows[] = {{0, 0, 30}, {1, 25, 30}, {2, 51, 30}, {3, 0, 15}, {4, 25, 15},
                {5, 51, 15}, {6, 0, 0},  {7, 25, 0},  {8, 51, 0}};
    for (const Row& row : rows) {
        int x = -7, y = -7;
        mxTexObj::CalcPlacement(row.mode, 101, 50, 50, 20, &x, &y);
        EXPECT_EQ(x, row.x) << row.mode;
        EXPECT_EQ(y, row.y) << row.mode;
    }
    int x = -7, y = -7;
    // Mode 9 is outside the grid and must leave both outputs alone; no valid mode here gives -7.
    mxTexObj::CalcPlacement(9, 101, 50, 50, 20, &x, &y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST(mxTexObjGeometry, PositionModesMapToEngineRows)
{
    // In the values tested the first and last rows of three change places (0 to 6, 8 to 2), the
    // middle row stays, and 10 becomes the centre, 4.
    struct Row {
        int caller, engine;
    } rows[] = {{0, 6}, {2, 8}, {3, 3}, {5, 5}, {6, 0}, {8, 2}, {10, 4}};
    for (const Row& row : rows) {
        mxTexObj o;
        o.SetPositionMode(row.caller);
        EXPECT_EQ(o.positionMode, row.engine) << row.caller;
    }
}

TEST(mxTexObjGeometry, RoundedCornerMeshSize)
{
    EXPECT_EQ(mxTexObj::RadiusVertexCount(1), 42);
    EXPECT_EQ(mxTexObj::RadiusVertexCount(20), 78);
    mxTexObj o;
    o.Create(nullptr, 0, 0, 30, 10, 0, 30, 10, 0);
    o.cornerRadius = 20; // beyond half the rectangle: limited per axis
    // 150 + 240 = 390 floats, exactly 78 vertices of 5 floats each.
    std::vector<float> mesh(150 + 60 * 4);
    EXPECT_EQ(o.FillRadiusQuad(mesh.data(), -1, 1, 1, -1, 0, 0, 30, 10), 78);
    // Starting outside the clip range of -1 to 1 makes the first vertex replace all four limits.
    // The bounds then show that the limited corners neither stick out of the rectangle nor shrink
    // it.
    float minX = 10, maxX = -10, minY = 10, maxY = -10;
    for (int v = 0; v < 78; ++v) {
        minX = std::min(minX, mesh[size_t(v) * 5]);
        maxX = std::max(maxX, mesh[size_t(v) * 5]);
        minY = std::min(minY, mesh[size_t(v) * 5 + 1]);
        maxY = std::max(maxY, mesh[size_t(v) * 5 + 1]);
    }
    EXPECT_NEAR(minX, -1, 1e-5);
    EXPECT_NEAR(maxX, 1, 1e-5);
    EXPECT_NEAR(minY, -1, 1e-5);
    EXPECT_NEAR(maxY, 1, 1e-5);
}

TEST(mxTexObjGeometry, ViewsAndScissors)
{
    mxTexObj o;
    o.Create(0, 0, 1920, 1080, 0, 0);
    o.UpdateViews(0);
    EXPECT_EQ(o.viewCount, 1);
    EXPECT_EQ(o.views[0].width, 1920);
    EXPECT_EQ(o.views[0].scissorHeight, 1080);
    // Mode 5 sets the views side by side: 1920 / 2 = 960 wide, view 0 on the left and view 1 on
    // the right.
    o.SetView(1, 0, 0, 1920, 1080, 5);
    EXPECT_EQ(o.views[1].scissorX, 960);
    EXPECT_EQ(o.views[1].scissorY, 0);
    EXPECT_EQ(o.views[1].scissorWidth, 960);
    EXPECT_EQ(o.views[1].scissorHeight, 1080);
    o.SetView(0, 0, 0, 1920, 1080, 5);
    EXPECT_EQ(o.views[0].scissorX, 0);
    EXPECT_EQ(o.views[0].scissorWidth, 960);
    o.SetView(4, 1, 1, 1, 1, 0); // ignored
    // Had index 4 been limited to 3 instead of refused, the width here would be 1.
    EXPECT_EQ(o.views[3].width, 0);
}

TEST(mxTexObjGeometry, ScaleModesBandCropAndFlip)
{
    // Fitting 200 x 50 into 100 x 100 scales by 0.5 to 100 x 25, a quarter of the full height of
    // -1. Filling scales by 2, so 100 / 2 = 50 texels of the width stay visible, centred from (200
    // - 50) / 2 = 75 to 125.
    struct Row {
        const char* name;
        int scaleMode, flipMode, texW, texH;
        float tex[4]; // uLo, uHi, vLo, vHi
        float mh;     // placement height (negative clip units)
    } rows[] = {
        // A 200 x 50 texture in a 100 x 100 rectangle on a 100 x 100 surface.
        {"fit bands above and below", 0, 0, 200, 50, {0, 200, 0, 50}, -0.25f},
        {"fill crops left and right", 1, 0, 200, 50, {75, 125, 0, 50}, -1.0f},
        {"equal aspect crops nothing", 1, 0, 100, 100, {0, 100, 0, 100}, -1.0f},
        {"flip both", 3, 3, 100, 100, {100, 0, 100, 0}, -1.0f},
        {"flip mode 7 flips nothing", 3, 7, 100, 100, {0, 100, 0, 100}, -1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mxTexObj o;
        o.Create(nullptr, 0, 0, 100, 100, 0, row.texW, row.texH, 0);
        o.scaleMode = row.scaleMode;
        // The value 7 includes the bits of 3 yet flips nothing, so modes are matched as whole
        // values and not bit by bit.
        o.flipMode = row.flipMode;
        float q[4], t[4], m[4];
        o.ComputeQuad(q, t, m);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(t[i], row.tex[i], 1e-3) << i;
        EXPECT_NEAR(m[2], row.mh, 1e-5);
    }
    // A crop window reaching past the right edge keeps the texture's left part.
    mxTexObj o;
    o.Create(nullptr, 0, 0, 100, 100, 0, 100, 100, 0);
    o.scaleMode = 2;
    // The window starts at half the width and is one full width wide. Its right half falls
    // outside, so q ends at 1 and the texture at texel 50 of 100.
    o.cropRect[0] = 0.5f;
    o.cropRect[1] = 0;
    o.cropRect[2] = 1;
    o.cropRect[3] = 1;
    float q[4], t[4], m[4];
    o.ComputeQuad(q, t, m);
    EXPECT_FLOAT_EQ(q[1], 1.0f);
    EXPECT_FLOAT_EQ(t[1], 50.0f);
}

TEST(mxTexObjGeometry, ModelMatrixPlacesTheRectangle)
{
    mxTexObj o;
    o.Create(nullptr, 100, 200, 64, 64, 0, 64, 64, 0);
    o.SetBaseSize(1920, 1080);
    float q[4], t[4], m[4];
    o.ComputeQuad(q, t, m);
    mx_matrix mm;
    // The first two arguments are the rectangle's centre in clip units. m[3] is half the width and
    // m[2] minus half the height, so x is 64/1920 + 2 * 100/1920 - 1. The negative height is what
    // puts local y = 1 at the bottom.
    mxTexObj::BuildMatrix(&mm, m[3] + 2 * m[1] - 1, 1 + m[2] - 2 * m[0], m[3], m[2], 0, 1920.0 / 1080.0, 0, 0);
    // Local (-1, 1), the quad's first vertex, lands on the rectangle's bottom-left.
    const float x = -1 * mm.m[0] + 1 * mm.m[4] + mm.m[12];
    // Elements 4 and 5 hold the y axis and 12 and 13 the translation, as in OpenGL's column order.
    const float y = -1 * mm.m[1] + 1 * mm.m[5] + mm.m[13];
    EXPECT_NEAR(x, 2 * 100 / 1920.0f - 1, 1e-5);
    EXPECT_NEAR(y, 1 - 2 * 264 / 1080.0f, 1e-5);
}

TEST(mxTexObjGeometry, CornerPinMeshAndIntersection)
{
    double x = 9, y = 9;
    EXPECT_EQ(mxTexObj::LineIntersect(0, 0, 1, 1, 0, 1, 1, 0, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);
    // Parallel lines return 0 and also clear the outputs, which still held 0.5 from the call
    // before.
    EXPECT_EQ(mxTexObj::LineIntersect(0, 0, 1, 0, 0, 1, 1, 1, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // Eight numbers per strip: its four corners as x, y pairs in pixels, clockwise from the top
    // left.
    const int corners[16] = {0, 0, 960, 0, 960, 1080, 0, 1080, 960, 0, 1920, 0, 1920, 1080, 960, 1080};
    // 2 strips x 6 vertices x 5 floats.
    float mesh[60];
    mxTexObj::FillCornerPinMesh(mesh, corners, 1920, 1080, 2);
    // Vertex order P0 P1 P2 P2 P3 P0; each vertex x, y, s, t, q.
    EXPECT_FLOAT_EQ(mesh[0], -1);
    EXPECT_FLOAT_EQ(mesh[1], 1);
    // An unpinned strip has the same weight q at every corner, so the
    // projective lookup gives the plain texels.
    for (int v = 1; v < 12; ++v)
        EXPECT_FLOAT_EQ(mesh[v * 5 + 4], mesh[4]);
    // Divides s by q as a projective texture lookup does, which gives the texel column.
    auto u = [&](int v) { return mesh[v * 5 + 2] / mesh[v * 5 + 4]; };
    EXPECT_FLOAT_EQ(u(0), 0);
    EXPECT_FLOAT_EQ(u(1), 960); // P1 of strip 0
    EXPECT_FLOAT_EQ(u(6), 960); // strip 1 starts at column 960
    EXPECT_FLOAT_EQ(u(7), 1920);
}

TEST(mxTexObjGroupHelpers, IntegerHelpers)
{
    EXPECT_EQ(mxTexObjGroup::log22(8), 3);
    EXPECT_EQ(mxTexObjGroup::log22(1), 0);
    // The low 32-bit word comes first, so {0, 1} below is 2^32 with root 65536. Roots are rounded
    // down: 5 gives 2.
    const int five[2] = {5, 0};
    EXPECT_EQ(mxTexObjGroup::Sqrt64(five), 2u);
    const int big[2] = {0, 1}; // 2^32
    EXPECT_EQ(mxTexObjGroup::Sqrt64(big), 65536u);
    EXPECT_EQ(mxTexObjGroup::idist(1, 2, 3), 0);
}

TEST(mxTexObjGroupHelpers, MatchesIdentityOfSlideOrElement)
{
    // Only the addresses serve as identities; the values are never read.
    int slideId, elementId, other;
    mxTexObjGroup group;
    group.clientId = &slideId;
    auto* child = new mxTexObj;
    child->clientId = &elementId;
    group.AddObject(child);
    EXPECT_EQ(group.MatchesID(&slideId), &group);
    EXPECT_EQ(group.MatchesID(&elementId), child);
    EXPECT_EQ(group.MatchesID(&other), nullptr);
}

// ---- transitions ----

class mxTexObjTransition : public GLTest {
protected:
    struct Step {
        double t;
        bool drawn;
        int state;
        float alpha;
    };
    static transition_params params(int type, float duration, int motion = 0, float speed = 0)
    {
        // Follows the field order of transition_params, where motion comes before duration, unlike
        // this helper's parameters.
        return {type, motion, duration, 0, speed};
    }
};

TEST_F(mxTexObjTransition, InTransitionAlphaAndEasedProgress)
{
    mxTexObj o;
    o.inTransition = params(0, 1.0f);
    o.TriggerIn(10.0);
    int s = -1;
    float p = 0, a = 0;
    EXPECT_FALSE(o.RunTransition(9.5, &s, &p, &a)); // waits for its start
    ASSERT_TRUE(o.RunTransition(10.25, &s, &p, &a));
    EXPECT_EQ(s, 0);
    EXPECT_NEAR(a, 0.25f, 1e-5);
    // Alpha runs linearly, while the motion eases along a cosine: (1 - cos(0.25 * pi)) / 2 =
    // 0.1464.
    EXPECT_NEAR(mxTexObj::EaseProgress(p), 0.1464f, 1e-4);
    ASSERT_TRUE(o.RunTransition(11.5, &s, &p, &a));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(o.TransitionState(), 3);
}

TEST_F(mxTexObjTransition, OutTriggersWhileWaitingAndDuringOut)
{
    // The states seen below are 1 waiting to come in, 3 shown, 4 out requested, 5 out running and
    // 6 finished.
    mxTexObj o;
    o.inTransition = params(0, 1.0f);
    o.outTransition = params(0, 1.0f);
    o.TriggerIn(0);
    o.TriggerOut(0.5); // remembered while waiting
    EXPECT_EQ(o.TransitionState(), 1);
    int s;
    float p, a;
    o.RunTransition(0.5, &s, &p, &a);
    o.RunTransition(1.5, &s, &p, &a); // in over: shown
    EXPECT_EQ(o.TransitionState(), 3);
    // Reaching the shown state and leaving it take separate calls, so the call at 1.5 still ends
    // in state 3.
    o.RunTransition(1.51, &s, &p, &a); // then straight into the remembered out
    EXPECT_GE(o.TransitionState(), 5);

    mxTexObj shown;
    shown.outTransition = params(0, 1.0f);
    // Sets the shown state directly, without running an in transition first.
    shown.SetTransitionState(3);
    shown.TriggerOut(2.0);
    EXPECT_EQ(shown.TransitionState(), 4);
    shown.RunTransition(2.1, &s, &p, &a);
    EXPECT_EQ(shown.TransitionState(), 5);
    // The phase handed back is 2 for out, where the in transition gave 0 while running and 1 once
    // over.
    EXPECT_EQ(s, 2);
    shown.TriggerOut(2.2); // during the out transition: ends it
    EXPECT_EQ(shown.TransitionState(), 6);
    EXPECT_FALSE(shown.RunTransition(2.3, &s, &p, &a));
}

TEST_F(mxTexObjTransition, MotionPhaseLength)
{
    // The rows fit 6 + 2 * (100 - speed) with the speed limited to 80 to 100: 90 gives 26, 40
    // counts as 80 and gives 46, and 150 counts as 100 and gives 6.
    struct Row {
        float speed;
        double duration;
    } rows[] = {{90, 26}, {80, 46}, {40, 46}, {100, 6}, {150, 6}};
    for (const Row& row : rows) {
        mxTexObj o;
        o.inTransition = params(0, 0.5f, 1, row.speed);
        o.TriggerIn(0);
        int s;
        float p, a;
        o.RunTransition(0.1, &s, &p, &a);
        // Past the 0.5 s in transition, so the motion phase has begun and its length can be read
        // from outDuration.
        o.RunTransition(1.0, &s, &p, &a);
        EXPECT_DOUBLE_EQ(o.outDuration, row.duration) << row.speed;
    }
}

TEST_F(mxTexObjTransition, TableIndexIsLimited)
{
    // Types outside the table, negative ones too, end at 4095. That is the type of the built-in
    // row named cut, checked below.
    EXPECT_EQ(mxTransitionIndex(5000), 4095);
    EXPECT_EQ(mxTransitionIndex(-1), 4095);
    EXPECT_EQ(mxTransitionIndex(1000), 1000);
    int count = 0;
    const mxTransitionProgram* rows = mxTexObjRenderer::BuiltInTransitions(&count);
    EXPECT_EQ(count, 69);
    EXPECT_STREQ(rows[0].name, "cut");
    EXPECT_EQ(rows[0].type, 4095);
}

// ---- effects ----

TEST(mxFX, EffectFilesParse)
{
    TempDir dir;
    // The blank after fxTint must be trimmed. The broken line lacks max, defValue and value, and
    // the name line inside the mode renames that mode.
    dir.write("modes.tsfx",
              "<uuid:\"AAAA\">\n<name:\"Two modes\">\n<shaderFile:\"fxTint \">\n<numPasses:3>\n"
              "<var:\"top\" label:\"Top\" desc:\"d\" type:1 min:0,0,0,0 max:1,1,1,1 defValue:0,0,0,0 "
              "value:0.5,0,0,0>\n"
              "<var:\"broken\" label:\"B\" desc:\"d\" type:1 min:0,0,0,0>\n"
              "<mode:\"m1\" label:\"M1\" desc:\"first\">\n"
              "<var:\"a\" label:\"A\" desc:\"d\" type:0 min:0,0,0,0 max:1,1,1,1 defValue:0,0,0,0 value:1,0,0,0>\n"
              "<name:\"renamed\">\n/mode>\n"
              "<mode:\"open\" label:\"O\" desc:\"never closed\">\n");
    std::string longUuid = "<uuid:\"" + std::string(100, 'X') + "\">\n";
    dir.write("long.tsfx", longUuid + "<shaderFile:\"../../etc/passwd \">\n");

    _fxEffect e;
    ASSERT_EQ(mxFXParseFile(dir.file("modes.tsfx").c_str(), &e), 0);
    EXPECT_STREQ(e.uuid, "AAAA");
    EXPECT_STREQ(e.shaderFile, "fxTint");
    EXPECT_EQ(e.numPasses, 3);
    EXPECT_EQ(e.numVars, 1); // the short line is ignored; the mode's var is the mode's
    EXPECT_FLOAT_EQ(e.vars[0].value[0], 0.5f);
    EXPECT_EQ(e.numModes, 1); // the open mode is not counted
    EXPECT_STREQ(e.modes[0].name, "renamed");
    EXPECT_EQ(e.modes[0].numVars, 1);

    _fxEffect* clone = mxFXClone(&e);
    ASSERT_NE(clone, nullptr);
    // The clone needs arrays of its own, for the effect and for each mode; with shared ones, the
    // frees at the end would release the same memory twice.
    EXPECT_NE(clone->vars, e.vars);
    EXPECT_NE(clone->modes[0].vars, e.modes[0].vars);
    EXPECT_EQ(clone->program, -1);
    e.vars[0].value[0] = 0.75f;
    e.modes[0].vars[0].value[0] = 0.25f;
    // Carries the changed values over to the existing clone, including those inside modes.
    mxFXCopyValues(clone, &e);
    EXPECT_FLOAT_EQ(clone->vars[0].value[0], 0.75f);
    EXPECT_FLOAT_EQ(clone->modes[0].vars[0].value[0], 0.25f);
    // mxFXFree leaves the modes array and the record itself to the caller. The array goes first,
    // because its pointer is stored in the record.
    mxFXFree(clone);
    std::free(clone->modes);
    std::free(clone);

    _fxEffect l;
    ASSERT_EQ(mxFXParseFile(dir.file("long.tsfx").c_str(), &l), 0);
    EXPECT_EQ(std::strlen(l.uuid), 36u); // cut to its field
    // The display argument is merely a non-null address, so the name has to be refused before the
    // display is touched.
    EXPECT_EQ(mxFXLoadProgram(reinterpret_cast<mxDisplayGL*>(&l), &l), -1); // a path is never a shader name
    EXPECT_EQ(mxFXParseFile(dir.file("absent.tsfx").c_str(), &l), -1);
    mxFXFree(&e);
    std::free(e.modes);
    mxFXFree(&l);
    std::free(l.modes);
}

class mxFXPasses : public GLTest {};

TEST_F(mxFXPasses, PassesAlternateBuffersAndListChanges)
{
    _fxEffect two{}, three{};
    std::strcpy(two.uuid, "two");
    two.numPasses = 2;
    two.program = -1;
    std::strcpy(three.uuid, "three");
    three.numPasses = 3;
    three.program = -1;
    mxTexObj o;
    o.Create(nullptr, 0, 0, 8, 8, 0, 8, 8, 0);
    o.AddFX(&two);
    o.AddFX(&three);
    ASSERT_EQ(o.effectCount, 2);
    o.RenderFX(); // no display: programs stay unloaded, the passes still alternate
    ASSERT_EQ(o.LastFXPassCount(), 5);
    // 2 + 3 passes give 5. The first effect uses buffers 0, 1 and the second 0, 1, 0, so no pass
    // writes the buffer of the one before it.
    const int expected[5] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(o.LastFXPassBuffers()[i], expected[i]);

    _fxEffect unknown{};
    std::strcpy(unknown.uuid, "none");
    o.RemoveFX(&unknown);
    EXPECT_EQ(o.effectCount, 2);
    // On the heap because UpdateFX may take ownership; calloc leaves the record's pointers null.
    auto* update = static_cast<_fxEffect*>(std::calloc(1, sizeof(_fxEffect)));
    std::strcpy(update->uuid, "none");
    EXPECT_EQ(o.UpdateFX(update), 0); // no match: stays the caller's
    EXPECT_STREQ(update->uuid, "none");
    std::free(update);
    // A match takes the record over (freed; the sanitizer build sees a leak
    // or a double free otherwise).
    auto* known = static_cast<_fxEffect*>(std::calloc(1, sizeof(_fxEffect)));
    std::strcpy(known->uuid, "three");
    known->numPasses = 3;
    known->numModes = 1;
    // A second allocation inside the record, so taking it over means releasing this array as well.
    known->modes = static_cast<_fxMode*>(std::calloc(1, sizeof(_fxMode)));
    EXPECT_EQ(o.UpdateFX(known), 1);
    EXPECT_EQ(o.effectCount, 2);
    o.RemoveFX(&two);
    EXPECT_EQ(o.effectCount, 1);
    // The remaining effect has moved down to slot 0.
    EXPECT_STREQ(o.effects[0]->uuid, "three");
}

// ---- links ----

TEST(mxTexObjLinkTest, LockingAnUnboundLinkHoldsNothing)
{
    mxTexObjLink link;
    // Marker values that show a failed lock leaves the caller's sizes alone.
    int w = 11, h = 12;
    EXPECT_EQ(link.LockBuffer(&w, &h), nullptr);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 12);
    link.UnlockBuffer(); // nothing held: nothing released
    // Tried from a second thread, because a recursive lock would let its own holder in again and
    // hide that it is still held. Try returns 0 when it got the lock, which Leave then gives back.
    std::thread other([&] { EXPECT_EQ(link.linkLock->Try(), 0); link.linkLock->Leave(); });
    other.join();

    auto* o = new mxTexObj;
    o->Create(nullptr, 0, 0, 4, 2, 0, 4, 2, 0);
    link.SetObject(o);
    EXPECT_EQ(o->link, &link);
    void* pixels = link.LockBuffer(&w, &h);
    ASSERT_NE(pixels, nullptr);
    // The pixel memory must start on a 32-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels) % 32, 0u);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    link.UnlockBuffer();
    // Unlocking marks the pixels as changed, even though nothing was written here.
    EXPECT_EQ(o->pixelsDirty, 1);
    // The link does not own the object, so the destructor has to clear the link's pointer or it
    // would dangle.
    delete o; // unbinds itself
    EXPECT_EQ(link.object, nullptr);
}

// ---- crawl ----

namespace {
struct TickerCount : mxRenderDelegate {
    int count = 0;
    void TickerLooped(void*) override { ++count; }
};
} // namespace

class mxCrawl : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", MXAPI_ENGINE_DIR);
        display.Open(0, 64, 64, 32, nullptr);
        glGenVertexArrays(1, &vao);
        // A core profile context cannot draw without a bound vertex array, so one stays bound for
        // the whole test.
        glBindVertexArray(vao);
    }
    void TearDown() override
    {
        // Deleted before the base class tears down, while GL calls can still be made.
        glDeleteVertexArrays(1, &vao);
        GLTest::TearDown();
    }
    mxDisplayGL display;
    GLuint vao = 0;
};

TEST_F(mxCrawl, LoopModesNotifyAndRepeat)
{
    const int widths[2] = {100, 100};
    struct Row {
        int loopMode;
        int expectedCalls;
    } rows[] = {{1, 3}, {2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.loopMode);
        // Declared before crawl and so destroyed after it, which keeps the crawl's pointer to it
        // valid.
        TickerCount delegate;
        mxTexObjMS crawl;
        crawl.renderDelegate = &delegate;
        crawl.display = &display;
        // Speed 12: one clip unit per 60 frames; the row (2 x 100 px on a
        // 200 px base) is 2 clip units long, the rectangle 2 wide.
        crawl.Create(2, row.loopMode, 12.0f, 0, 0, 200, 20, 200, 20, widths, 20);
        // Fills both segments with opaque white, 4 bytes per pixel, and unlocks each before the
        // first Render.
        for (int i = 0; i < 2; ++i)
            std::memset(crawl.LockSeg(i), 0xFF, 100 * 20 * 4), crawl.UnlockSeg(i);
        // One pass: 240 frames from the right edge until the row has left.
        for (int frame = 0; frame < 3 * 240 + 10; ++frame)
            crawl.Render(frame / 60.0, 0);
        // The 730 frames cover three passes of 240 plus 10 spare ones, so that the third end is
        // reported too. Mode 1 notifies at each end; mode 2 shows the row once and stays silent.
        EXPECT_EQ(delegate.count, row.expectedCalls);
        if (row.loopMode == 2) {
            EXPECT_LT(crawl.CurrentOffset(), crawl.totalLength); // gone, not shown again
        }
        // The objects are released explicitly in each round, while the fixture's context still
        // exists.
        crawl.ReleaseGL();
    }
}

TEST_F(mxCrawl, UpdateWritesTheOtherSet)
{
    const int widths[1] = {50};
    mxTexObjMS crawl;
    crawl.Create(1, 2, 12.0f, 0, 0, 100, 10, 100, 10, widths, 10);
    void* shown = crawl.LockSeg(0);
    // The new widths go into the set that is not shown, so the row on screen keeps its pixels.
    // Nothing is rendered here, so set 0 is still the shown one while LockSeg already hands out
    // memory of set 1.
    crawl.Update(1, 0, 0, 0, 0, 0, 0, 0, 0, widths, 10);
    EXPECT_EQ(crawl.WriteSet(), 1);
    EXPECT_NE(crawl.LockSeg(0), shown);
    EXPECT_EQ(crawl.ShownSet(), 0);
}
