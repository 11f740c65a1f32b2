/*
 * Checks mxTexture's pixel operations on images small enough to work out by hand: turns, format
 * conversion, resizing, atlas placement, dual-resolution coding, TGA output and filtering. Most
 * tests fill a texture from literal values with fill32, run an operation in place and copy the
 * result back with pixels32, so the expectations read as lists in row order. Both helpers assume
 * four bytes per pixel; the 16-bit and 24-bit cases call Create and read the bytes themselves.
 */
#include "mxTempDir.h"
#include "mxTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// A texture of 32-bit pixels holding the given values.
void fill32(mxTexture& t, int w, int h, const std::vector<uint32_t>& values, int format = 6)
{
    // This copy dies when the helper returns, yet the tests go on reading t.pixels, so they rely
    // on Create filling a buffer of the texture's own.
    std::vector<uint32_t> data = values;
    t.alpha = 0;
    ASSERT_EQ(t.Create(6, uint16_t(format), data.data(), nullptr, uint16_t(w), uint16_t(h), uint16_t(w * 4)), 0u);
}

std::vector<uint32_t> pixels32(const mxTexture& t)
{
    std::vector<uint32_t> out(size_t(t.width) * t.height);
    std::memcpy(out.data(), t.pixels, out.size() * 4);
    return out;
}
} // namespace

TEST(mxTextureOps, QuarterTurnsOfAThreeByTwoImage)
{
    mxTexture t;
    // The rows are 1 2 3 and 4 5 6. Rotate90 turns counter-clockwise: the right column, 3 6,
    // becomes the top row.
    fill32(t, 3, 2, {1, 2, 3, 4, 5, 6});
    t.Rotate90();
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 3);
    EXPECT_EQ(pixels32(t), (std::vector<uint32_t>{3, 6, 2, 5, 1, 4}));

    mxTexture u;
    fill32(u, 3, 2, {1, 2, 3, 4, 5, 6});
    u.Rotate270();
    EXPECT_EQ(pixels32(u), (std::vector<uint32_t>{4, 1, 5, 2, 6, 3}));
    // 270 and 180 degrees add up to 450, the same as one quarter turn, so the list must equal the
    // Rotate90 result above.
    u.Rotate180();
    EXPECT_EQ(pixels32(u), (std::vector<uint32_t>{3, 6, 2, 5, 1, 4}));

    mxTexture kept;
    fill32(kept, 3, 2, {1, 2, 3, 4, 5, 6});
    // With keepPixels set, the turn is only recorded in rotated. pixels32 still reads all six
    // values, because 2 x 3 and 3 x 2 have the same product.
    kept.keepPixels = 1;
    kept.LandcapeCorrect(1);
    EXPECT_EQ(kept.rotated, 1);
    EXPECT_EQ(kept.width, 2) << "sizes exchange also when the pixels are kept";
    EXPECT_EQ(pixels32(kept), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(mxTextureOps, ConversionsFromRawData)
{
    // In the 5-6-5 rows an opaque black pixel is stored as 1, low byte first, because 0 is what a
    // transparent pixel becomes.
    struct Row {
        const char* name;
        unsigned short source, format;
        unsigned char alpha;  // with the alpha flag set, the target format sizes the buffer
        std::vector<unsigned char> in;
        std::vector<unsigned char> out;
    } rows[] = {
        {"24-bit copy without the alpha flag", 5, 7, 0, {1, 2, 3}, {1, 2, 3}},
        {"24-bit to 5-6-5", 5, 7, 1, {0xFF, 0xFF, 0xFF, 0, 0, 0}, {0xFF, 0xFF, 0x01, 0x00}},
        {"32-bit to 5-6-5, transparent stays 0", 6, 7, 1, {0x10, 0x20, 0x30, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
         {0x00, 0x00, 0xFF, 0xFF}},
        {"32-bit to intensity", 6, 8, 1, {0x42, 0, 0, 0x00, 0x42, 0, 0, 0xFF}, {0x00, 0x42}},
        {"32-bit plain copy", 6, 6, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mxTexture t;
        t.alpha = row.alpha;
        const int inBytes = row.source == 5 ? 3 : 4;
        std::vector<unsigned char> in = row.in;
        // Each image is a single row, so its byte count is also its pitch: six bytes of source 5
        // make two pixels with a pitch of 6.
        const int n = int(in.size()) / inBytes;
        const int pitch = int(in.size());
        ASSERT_EQ(t.Create(row.source, row.format, in.data(), nullptr, uint16_t(n), 1, uint16_t(pitch)), 0u);
        EXPECT_EQ(std::vector<unsigned char>(t.pixels, t.pixels + row.out.size()), row.out);
        EXPECT_EQ(t.keepPixels, 0);
    }
}

TEST(mxTextureOps, ResizeKeepsOpaqueNeighboursOfABlackBlendAboveZero)
{
    mxTexture t;
    // The non-zero pixels each hold the lowest step of one channel (blue, red, green), so a blend
    // with the first pixel rounds to 0 in all three.
    std::vector<uint16_t> px = {0, 0x0001, 0x0800, 0x0020};  // 2 x 2, 16-bit 5-6-5
    ASSERT_EQ(t.Create(4, 7, px.data(), nullptr, 2, 2, 4), 0u);
    t.Resize(4, 4);
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.sourceWidth, 4);
    uint16_t first;
    std::memcpy(&first, t.pixels, 2);
    EXPECT_EQ(first, 1) << "a blend of 0 next to three non-zero pixels is stored as 1";

    mxTexture n;
    fill32(n, 2, 1, {10, 20});
    // The low-quality resize repeats source pixels. A blending one would put values between 10 and
    // 20 in the middle.
    n.ResizeLQ(4, 1);
    EXPECT_EQ(pixels32(n), (std::vector<uint32_t>{10, 10, 20, 20}));
}

TEST(mxTextureOps, EncodeDiffAtlasAndHalving)
{
    EXPECT_EQ(mxEncodeDiff(0), 8);
    EXPECT_EQ(mxEncodeDiff(4), 11);
    EXPECT_EQ(mxEncodeDiff(100), 15);
    EXPECT_EQ(mxEncodeDiff(-100), 0);
    // These extremes are globals that other calls can widen too, hence inequalities instead of
    // exact values.
    EXPECT_GE(gMaxDiff, 100);
    EXPECT_LE(gMinDiff, -100);

    AtlasNode root(0, 0, 64, 64);
    mxTexture image;
    image.width = 24;
    image.height = 24;
    AtlasNode* node = root.Insert(&image);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->rect.left, 0);
    EXPECT_EQ(node->rect.top, 0);
    EXPECT_EQ(node->rect.right - node->rect.left, 32);
    EXPECT_EQ(node->rect.bottom - node->rect.top, 32);
    // Storing the image marks the node as taken before the next Insert, which must then return a
    // different node.
    node->image = &image;
    AtlasNode* second = root.Insert(&image);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, node);
    mxTexture big;
    // A width of 100 cannot fit the 64-wide root, whatever is still free in it.
    big.width = 100;
    big.height = 10;
    EXPECT_EQ(root.Insert(&big), nullptr);

    mxTexture h;
    fill32(h, 4, 3, std::vector<uint32_t>(12, 0x0A0A0A0A));
    h.HalfSize();
    EXPECT_EQ(h.width, 2);
    // Three rows halve to one by integer division, so the odd last row yields no row of its own.
    EXPECT_EQ(h.height, 1);
    EXPECT_EQ(pixels32(h)[0], 0x0A0A0A0Au) << "(2 tl + tr + bl + br) x 0.2 of equal bytes";
}

TEST(mxTextureOps, DualResolutionRoundTripAndTGAOutput)
{
    mxTexture full;
    std::vector<uint32_t> px(16);
    // Neighbouring pixels differ by 3, 5 and 7 in the colour bytes, and even pixel 15 carries
    // nothing into the next byte (15 x 7 = 105). Differences this small survive the coding
    // exactly.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(i * 0x030507);
    fill32(full, 4, 4, px);
    full.alpha = 1;
    mxTexture base;
    // The base image takes every second pixel of every second row: indices 0, 2, 8 and 10.
    fill32(base, 2, 2, {px[0], px[2], px[8], px[10]});
    mxTexture enc;
    enc.width = 4;
    enc.height = 4;
    enc.bitsPerPixel = 32;
    enc.alpha = 1;
    ASSERT_EQ(enc.DualResEncode2(&base, &full), 0);
    // 16 bytes hold the 2 x 2 base image, and 9 more follow for each of its four pixels.
    EXPECT_EQ(enc.byteSize, 16 + 4 * 9);
    ASSERT_EQ(enc.DualResDecode(), 0);
    EXPECT_EQ(pixels32(enc), px);

    TempDir dir;
    mxTexture t;
    fill32(t, 2, 1, {0x11223344, 0x55667788});
    ASSERT_EQ(t.ToFile(dir.file("t.tga").c_str()), 0);
    std::ifstream in(dir.file("t.tga"), std::ios::binary);
    std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(b.size(), 18u + 8u);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[12], 2);
    EXPECT_EQ(b[14], 1);
    EXPECT_EQ(b[16], 32);
    EXPECT_EQ(b[18], 0x44);
    // ToFile does not create the missing directory; it reports the failure as -1.
    EXPECT_EQ(t.ToFile(dir.file("missing/t.tga").c_str()), -1);
}

TEST(mxTextureOps, PixelAccessAndLowPassOfAFlatImage)
{
    mxTexture t;
    fill32(t, 3, 3, std::vector<uint32_t>(9, 0));
    t.PutPixel(t.pixels, 1, 1, 255, 128, 0, 64);
    int r, g, b, a;
    t.GetPixel(t.pixels, 1, 1, &r, &g, &b, &a);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(a, 64);
    // Float arguments select another overload, in which 1.0 is a full byte, as the 0xFF bytes
    // below show.
    float fr, fg, fb, fa;
    t.GetPixel(t.pixels, 9, 9, &fr, &fg, &fb, &fa);  // clamped to (2, 2)
    EXPECT_EQ(fr, 0);
    t.PutPixel(t.pixels, 5, 5, 1.0f, 1.0f, 1.0f, 1.0f);  // outside: written at (0, 0)
    EXPECT_EQ(pixels32(t)[0], 0xFFFFFFFFu);

    mxTexture flat;
    fill32(flat, 8, 8, std::vector<uint32_t>(64, 0x80808080));
    flat.alpha = 1;
    flat.LowPass();
    // The kernel sums to 1.5 and is scaled by 2/3: a flat image stays flat.
    for (uint32_t v : pixels32(flat)) {
        // Each byte is compared on its own, with a tolerance of 1 for rounding in the scaled sum.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(int((v >> (8 * c)) & 0xFF), 0x80, 1);
    }
}
