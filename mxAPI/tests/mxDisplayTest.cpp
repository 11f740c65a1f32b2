/*
 * Checks the display device's bookkeeping and arithmetic without a window: each Open call is given
 * a null last argument. Tests that need resources write a small archive into a temporary directory
 * and point resourcePath at it, so GetTexture and GetFont go through real archive lookup. The
 * others call static maths helpers or read counters such as ClipTop and TrianglesSubmitted after
 * driving the device. Each test builds its own display, so caches, clip stacks and counters don't
 * carry over.
 */
#include "mxDisplay.h"
#include "mxFont.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Builds the smallest useful TGA: an 18-byte header followed by one four-byte pixel. The bytes
// left at zero mean no id field, no colour map and origin 0,0.
std::vector<unsigned char> tinyTga()
{
    std::vector<unsigned char> out(18, 0);
    // Type 2 is uncompressed true colour, so the pixel bytes can follow the header as they are.
    out[2] = 2;
    // Width and height are little-endian 16-bit fields; setting just the low bytes gives 1 x 1.
    out[12] = 1;
    out[14] = 1;
    out[16] = 32;
    out.insert(out.end(), {1, 2, 3, 4});
    return out;
}
} // namespace

TEST(mxDisplay, TextureCacheSharesRecordsRegardlessOfCase)
{
    TempDir dir;
    dir.write("misc.ark", makeArchive({{"GridRects.tga", tinyTga()}}));
    mxDisplay display;
    std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", dir.path.c_str());
    display.Open(0, 640, 480, 32, nullptr);
    mxTexture* a = display.GetTexture("GridRects.tga", "", "misc.ark", 255, true, true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(display.LastLoadResult(), 0u);
    // Both the texture name and the archive name differ in case from the first request, yet the
    // same record must come back with one more reference instead of a second load.
    mxTexture* b = display.GetTexture("gridrects.TGA", "", "MISC.ark", 255, true, true, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(display.TextureCount(), 1);
    // Two requests need two removals: the first drops the count from 2 to 1 and keeps the record,
    // the second releases it. After that, a must not be dereferenced.
    display.RemoveTexture(a);
    EXPECT_EQ(display.TextureCount(), 1);
    display.RemoveTexture(a);
    EXPECT_EQ(display.TextureCount(), 0);

    // The capture has to exist before the failing load, because the message is emitted during
    // GetTexture.
    MessageCapture log;
    EXPECT_EQ(display.GetTexture("absent.tga", "", "misc.ark", 255, true, true, true), nullptr);
    EXPECT_EQ(display.LastLoadResult(), mxDisplay::ResultNotFound);
    EXPECT_TRUE(log.contains("Could not load texture absent.tga"));
}

TEST(mxDisplay, ClipStackWrapsAfterSixteenPushes)
{
    mxDisplay display;
    display.Open(0, 100, 50, 32, nullptr);
    EXPECT_EQ(display.GetScreenClipRect().right, 100);
    for (int i = 0; i < 16; ++i)
        display.PushClip({i, i, 10 + i, 10 + i});
    // The sixteenth push (i = 15) wraps to slot 0 and replaces the full-screen rectangle Open put
    // there, so left reads 15.
    EXPECT_EQ(display.ClipTop(), 0);
    EXPECT_EQ(display.GetScreenClipRect().left, 15);
    // Popping at slot 0 stays at 0 and doesn't wrap backwards.
    display.PopClip();
    EXPECT_EQ(display.ClipTop(), 0);
}

TEST(mxDisplay, ColoursByDepth)
{
    struct Row {
        // The input's channels are 0x33, 0x66 and 0x99. At 16 bits they keep 5, 6 and 5 bits: 51
        // >> 3 = 6, 102 >> 2 = 25, 153 >> 3 = 19. At 12 bits the top nibbles remain, giving 0x369.
        // Depth 24 has no conversion and yields 0.
        int depth;
        uint32_t expected;
    } rows[] = {{16, (6u << 11) | (25u << 5) | 19u}, {12, 0x369u}, {32, 0xFF336699u}, {24, 0u}};
    for (const Row& row : rows) {
        mxDisplay display;
        display.Open(0, 8, 8, row.depth, nullptr);
        EXPECT_EQ(display.GetNativeColor(0xFF336699u), row.expected) << row.depth;
    }
    EXPECT_EQ(mxDisplay::RGBA(1, 2, 3, 4), 0x01030204u);
    EXPECT_EQ(mxDisplay::ARGB(1, 2, 3, 4), 0x01020304u);
}

TEST(mxDisplay, MathAndVertexProcessing)
{
    EXPECT_EQ(mxDisplay::Log2(1), 0);
    EXPECT_EQ(mxDisplay::Log2(1024), 10);
    // The result rounds down: 1023 is just short of 2 to the 10th.
    EXPECT_EQ(mxDisplay::Log2(1023), 9);
    mx_vector4 clamped;
    mxDisplay::ClampVector(&clamped, {-2, 0.5f, 3, 1}, 0, 1);
    EXPECT_FLOAT_EQ(clamped.x, 0);
    EXPECT_FLOAT_EQ(clamped.y, 0.5f);
    EXPECT_FLOAT_EQ(clamped.z, 1);
    // A zero-length vector has no direction, so Normalize leaves the destination as it was; the
    // nines make any write visible.
    mx_vector4 untouched = {9, 9, 9, 9};
    mxDisplay::Normalize(&untouched, {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(untouched.x, 9);

    // Translation lives in row 3 and applies to row vectors.
    mx_matrix m;
    mxDisplay::UnitMatrix(&m);
    m.m[12] = 5;
    mx_vector4 p;
    mxDisplay::ApplyMatrix(&p, m, {1, 2, 3, 1});
    EXPECT_FLOAT_EQ(p.x, 6);
    mx_matrix rotated;
    // The rotation takes effect before the translation held in m. The opposite order would move
    // (1, 0) to (6, 0) first and end at (0, 6).
    mxDisplay::RotMatrixZ(&rotated, m, float(M_PI / 2));
    mx_vector4 q;
    mxDisplay::ApplyMatrix(&q, rotated, {1, 0, 0, 1});
    EXPECT_NEAR(q.x, 5, 1e-5); // (0, 1) after the quarter turn, then moved by 5
    EXPECT_NEAR(q.y, 1, 1e-5);
    // The camera inverse undoes the translation (its 3 x 3 part is kept).
    mx_matrix inverse;
    mxDisplay::InversMatrix(&inverse, m);
    mx_vector4 back;
    mxDisplay::ApplyMatrix(&back, inverse, {6, 2, 3, 1});
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 2, 1e-5);

    mxDisplay display;
    display.Open(0, 200, 100, 32, nullptr);
    mx_vertex vertices[2] = {};
    vertices[0].x = 0.5f;
    mx_matrix flat;
    mxDisplay::UnitMatrix(&flat);
    flat.m[15] = 0; // w' = 0 for every point
    mx_pvertex out[2] = {};
    // A marker value: with w' = 0 there is no perspective divide, so the screen position must keep
    // its old contents and only the outcode is set.
    out[0].sx = -7;
    EXPECT_EQ(display.ProcessVertices(out, vertices, 1, flat), 1);
    EXPECT_EQ(out[0].outcode, mxClipWZero);
    EXPECT_FLOAT_EQ(out[0].sx, -7);
    mxDisplay::UnitMatrix(&flat);
    display.ProcessVertices(out, vertices, 1, flat);
    EXPECT_EQ(out[0].outcode, 0u);
    // Clip x runs from -1 to 1 over a width of 200, so 0.5 maps to 0.5 * 100 + 100 = 150.
    EXPECT_FLOAT_EQ(out[0].sx, 0.5f * 100 + 100);
}

TEST(mxDisplay, FontNamesNeedASize)
{
    mxDisplay display;
    display.Open(0, 8, 8, 32, nullptr);
    EXPECT_EQ(display.GetFont("Arial", "", "misc.ark"), nullptr);
    // This name does carry a size, but no archive is set up here, so it still gives null.
    EXPECT_EQ(display.GetFont("Arial16IB", "", "misc.ark"), nullptr);
    EXPECT_EQ(display.GetFont("", "", "misc.ark"), nullptr);
    EXPECT_EQ(display.GetDefaultFont(), nullptr);
}

TEST(mxDisplay, WrongFamilyVersionFallsBackToTheFirstCachedFont)
{
    TempDir dir;
    std::vector<unsigned char> family;
    // The version is stored as a little-endian word and printed in hex, hence "100" in the
    // expected message.
    putLE32(family, 0x100);
    family.push_back(0);
    dir.write("misc.ark", makeArchive({{"Old.fnt", family}}));
    MessageCapture log;
    mxDisplay display;
    std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", dir.path.c_str());
    display.Open(0, 8, 8, 32, nullptr);
    // The digits are split off as the size, so "Old16" looks for Old.fnt. The font cache is empty,
    // which makes the fallback null as well.
    EXPECT_EQ(display.GetFont("Old16", "", "misc.ark"), nullptr);
    EXPECT_TRUE(log.contains("Font family file Old.fnt is wrong version.  100 vs. 101"));
}

TEST(mxDisplay, IndexedTrianglesAreClippedToTheView)
{
    struct Row {
        const char* name;
        float dx; // shift of the triangle along x in clip space
        // Shifting by -0.8 puts the corners at x = -1.3, -0.3 and -0.8. One lies beyond -1, so
        // clipping leaves a quadrilateral, submitted as two triangles. Shifting by -3 puts all
        // three outside.
        int submitted;
    } rows[] = {{"inside", 0.0f, 1}, {"across the left edge", -0.8f, 2}, {"outside", -3.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mxDisplay display;
        display.Open(0, 100, 100, 32, nullptr);
        mx_matrix identity;
        // With all three transforms set to identity, the vertex coordinates are already clip
        // coordinates with w = 1.
        mxDisplay::UnitMatrix(&identity);
        for (int i = 0; i < 3; ++i)
            display.SetTransform(i, identity);
        mx_vertex vertices[3] = {};
        const float xs[3] = {-0.5f, 0.5f, 0.0f}, ys[3] = {-0.5f, -0.5f, 0.5f};
        for (int i = 0; i < 3; ++i) {
            vertices[i].x = xs[i] + row.dx;
            vertices[i].y = ys[i];
            vertices[i].z = 0.5f;
        }
        mx_vertex_buffer* buffer = nullptr;
        display.CreateVertexBuffer(3, 0, 0, 0, &buffer);
        display.BindVertexBuffer(buffer, vertices);
        display.SetStreamSource(0, vertices, 48);
        const uint32_t indices[3] = {0, 1, 2};
        display.SetIndices(indices, 3);
        display.DrawIndexedPrimitive(5, 0, 3, 0, 1);
        EXPECT_EQ(display.TrianglesSubmitted(), row.submitted);
    }
    mxDisplay display;
    EXPECT_EQ(display.ReallocVertexBuffer(nullptr, 4), 0x80000000u);
}

#include "mxDisplayGL.h"

TEST(mxDisplayGL, CheckBltCopiesOnlyChangedWords)
{
    // Words 0 and 2 match the shadow and must not reach dst, which keeps its 9 there; words 1 and
    // 3 differ and are written to both dst and shadow.
    uint32_t src[4] = {1, 2, 3, 4}, shadow[4] = {1, 0, 3, 0}, dst[4] = {9, 9, 9, 9};
    mxDisplayGL::CheckBLT(dst, src, shadow, 4, 2); // 4 x 2 16-bit pixels = 4 words
    EXPECT_EQ(dst[0], 9u);
    EXPECT_EQ(dst[1], 2u);
    EXPECT_EQ(dst[3], 4u);
    EXPECT_EQ(shadow[3], 4u);
    src[2] = 7;
    // The clearing variant also zeroes the source, including words such as src[0] that had not
    // changed and were not copied.
    mxDisplayGL::CheckBLTClear(dst, src, shadow, 4, 2);
    EXPECT_EQ(dst[2], 7u);
    EXPECT_EQ(src[0], 0u);
    EXPECT_NEAR(mxDisplayGL::DegreesToRadians(180), M_PI, 1e-9);
}

TEST(mxDisplay, BoxHasTwoTrianglesOnEachOfItsSixFaces)
{
    mx_vector positions[36];
    float uv[72];
    // Sizes 4, 2 and 3 give x = ±2 and y = ±1, centred on the origin, while z runs from 0 to 3.
    // These values are exact in floating point, so plain equality works below.
    mxDisplay::MakeBox(positions, uv, 4, 2, 3);
    int onFace[6] = {};
    for (int t = 0; t < 12; ++t) {
        // Every corner is a corner of the box, and the three corners of a
        // triangle lie on one face: z for the first two faces, then x, then y.
        const mx_vector* p = &positions[t * 3];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(std::fabs(p[k].x), 2.0f);
            EXPECT_EQ(std::fabs(p[k].y), 1.0f);
            EXPECT_TRUE(p[k].z == 0.0f || p[k].z == 3.0f);
        }
        // Triangles come in pairs per face and faces in pairs per axis: triangle 5 belongs to face
        // 2, axis 1, so its corners must share x.
        const int face = t / 2, axis = face / 2;
        const float a0 = axis == 0 ? p[0].z : axis == 1 ? p[0].x : p[0].y;
        for (int k = 1; k < 3; ++k)
            EXPECT_EQ(axis == 0 ? p[k].z : axis == 1 ? p[k].x : p[k].y, a0) << "triangle " << t;
        ++onFace[face];
    }
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(onFace[f], 2);
    for (int i = 0; i < 36; ++i) {
        const float u = uv[i * 2], v = uv[i * 2 + 1];
        EXPECT_TRUE(u == 0.0f || u == 0.5f || u == 1.0f) << i;
        EXPECT_TRUE(v == 0.5f || v == 0.75f || v == 1.0f) << i;
    }
}

TEST(mxDisplay, BaseDeviceMembersDoNothing)
{
    mxDisplay display;
    mx_rect r{0, 0, 10, 10};
    mx_tri tri{};
    mx_point point{7, 8};
    mx_ctri ctri{};
    mx_quad quad{};
    mx_line_strip strip{};
    mxDisplay* base = &display;
    EXPECT_EQ(base->FillRect(r, 0xffffffff), 0);
    EXPECT_EQ(base->FillRectHatch(r, 0xffffffff), 0);
    EXPECT_EQ(base->DrawRect(r, 0xffffffff), 0);
    EXPECT_EQ(base->nDrawRect(r, 0xffffffff), 0);
    EXPECT_EQ(base->nDrawTri(tri, 0xffffffff), 0);
    EXPECT_EQ(base->TextureBlt(nullptr, r, r), 0);
    EXPECT_EQ(base->ProjectPoint(&point, mx_vector{1, 2, 3}), 0);
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(base->DrawPrimitive(4, 0, 3), 0);
    EXPECT_EQ(base->Set2DMode(true), 0);
    EXPECT_EQ(base->DrawTriList(&ctri, 1), 0);
    EXPECT_EQ(base->DrawQuadList(&quad, 1), 0);
    EXPECT_EQ(base->DrawLineStrip(strip, nullptr, 0), 0);
    mxTexture* created = nullptr;
    EXPECT_EQ(base->CreateTexture(8, 8, 0, &created), 0);
    // The call returns 0 without producing a texture, so callers on the base device must check the
    // pointer, not just the result.
    EXPECT_EQ(created, nullptr);
}
