/*
 * Checks fonts from the cache down to the pixels: lookup by name, choice of record, the glyph
 * atlas, measuring and drawing. The fixture opens a display on the engine folder, and fonts
 * obtained with GetFont are counted references that must be returned before the display goes.
 * Drawing tests bind an offscreen framebuffer, draw, and read pixels back with glReadPixels, whose
 * first row is the bottom of the image. The last test needs no display, as it feeds damaged
 * records straight to mxFont::Create.
 */
#include "mxDisplayGL.h"
#include "mxFile.h"
#include "mxFontGL.h"
#include "mxGLTestSupport.h"
#include "mxTestSupport.h"
#include "mxTempDir.h"
#include "mxTexture.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

#include "TSTestPaths.h"

// Fonts come from the generated archive in the engine's install folder.
class FontTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::snprintf(display.resourcePath, sizeof(display.resourcePath), "%s", MXAPI_ENGINE_DIR);
        display.Open(0, 320, 240, 32, nullptr);
    }
    void TearDown() override
    {
        // Holders give their fonts back before the display goes.
        while (display.FontCount() > 0) {
            mxFont* font = display.GetDefaultFont();
            // The count is read once before the loop, because the last RemoveFont takes the font
            // out of the cache and the pointer must not be used after it. Tests can thus leave
            // fonts unreleased, even when a failed assertion ends them early.
            for (int refs = font->refCount; refs > 0; --refs)
                display.RemoveFont(font);
        }
        GLTest::TearDown();
    }
    mxDisplayGL display;
};

TEST_F(FontTest, CacheSharesFontsByNameRegardlessOfCase)
{
    mxFont* a = display.GetFont("Arial16", "", "misc.ark");
    ASSERT_NE(a, nullptr);
    mxFont* b = display.GetFont("Arial16", "", "misc.ark");
    mxFont* c = display.GetFont("arial16", "", "misc.ark");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    // A cache hit adds a reference as well, so three lookups need three calls to RemoveFont before
    // the font leaves the cache.
    EXPECT_EQ(a->refCount, 3);
    EXPECT_EQ(display.FontCount(), 1);
    EXPECT_FLOAT_EQ(a->HorizontalScale(), 1.0f);
    EXPECT_STREQ(a->FaceName(), "Arial");
    display.RemoveFont(a);
    display.RemoveFont(a);
    display.RemoveFont(a);
    EXPECT_EQ(display.FontCount(), 0);
    EXPECT_EQ(display.GetDefaultFont(), nullptr);
}

TEST_F(FontTest, StyleSuffixesPickTheFamilyAndSizesPickTheRecord)
{
    // The scale is the requested size divided by the size of the record used. Size 18 is served by
    // the 20 record at 0.9, and size 60 by the 50 record at 1.2; an exact size gives 1.
    struct Row {
        const char* name;
        const char* face;
        float scale;
    } rows[] = {
        {"Arial16BI", "ArialBI", 1.0f}, {"Arial16B", "ArialB", 1.0f},  {"Arial16I", "ArialI", 1.0f},
        {"Arial18", "Arial", 18.0f / 20}, {"Arial60", "Arial", 60.0f / 50}, {"Arial50", "Arial", 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mxFont* font = display.GetFont(row.name, "", "misc.ark");
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->FaceName(), row.face);
        EXPECT_FLOAT_EQ(font->HorizontalScale(), row.scale);
        // The font keeps the name it was requested by, not that of the record that serves it.
        EXPECT_STREQ(font->name, row.name);
    }
}

TEST_F(FontTest, AtlasHoldsEveryGlyphAndIsUploaded)
{
    auto* font = static_cast<mxFontGL*>(display.GetFont("Arial16", "", "misc.ark"));
    ASSERT_NE(font, nullptr);
    EXPECT_GE(font->AtlasSide(), 128);
    // The glyphs packed into rows as wide as the atlas must also fit its height, as the texture is
    // square.
    EXPECT_LE(font->CalcHeightNeeded(font->AtlasSide()), font->AtlasSide());
    ASSERT_NE(font->Atlas(), nullptr);
    EXPECT_GT(font->Atlas()->deviceTexture, 0);
    // Two bytes are counted per texel: a side of 128 gives 128 * 128 * 2 = 32768 bytes.
    EXPECT_EQ(display.TextureMemory(), int64_t(font->AtlasSide()) * font->AtlasSide() * 2);
    // Glyph indices start at the space character, so 'A' (65) is glyph 33. Advance takes the
    // character itself.
    const float* a = font->GlyphRect('A' - 32);
    EXPECT_GT(a[2], a[0]);
    EXPECT_GT(font->Advance('W'), font->Advance('i'));
    uint32_t extents = font->GetExtents("Hi");
    // The extents are packed into one value, with the height in the upper 16 bits and the width in
    // the lower 16. A height of 20 and a width of 15 give 0x0014000F.
    EXPECT_EQ(int(extents >> 16), font->LineHeight());
    EXPECT_EQ(int(extents & 0xFFFF), font->Advance('H') + font->Advance('i'));
}

TEST_F(FontTest, DrawTextBatchesTenGlyphsAndRendersThem)
{
    auto* font = static_cast<mxFontGL*>(display.GetFont("Arial16", "", "misc.ark"));
    ASSERT_NE(font, nullptr);
    GLuint fbo = 0, target = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 320, 240, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 320, 240);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    ASSERT_EQ(font->DrawText(0, 0, 0xFFFFFFFF, 0, "ABCDEFGHIJKLMNOPQRSTUVWXY", false, nullptr, false, 1.0f), 0);
    // Each glyph counts as 6 and a batch holds at most 10 glyphs, so 25 letters split into 10, 10
    // and 5, giving 60, 60 and 30.
    EXPECT_EQ(font->LastBatches(), (std::vector<int>{60, 60, 30}));
    std::vector<uint32_t> pixels(320 * 240);
    glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The text sits at the top (the last rows read back), nothing at the bottom.
    int top = 0, bottom = 0;
    // The mask picks the alpha byte, which is the highest of the four when RGBA bytes are read as
    // a little-endian integer. The target was cleared to alpha 0, so any other value was drawn.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (pixels[size_t(y) * 320 + x] & 0xFF000000)
                (y >= 240 - font->LineHeight() ? top : bottom)++;
    EXPECT_GT(top, 50);
    EXPECT_EQ(bottom, 0);

    font->DrawText(0, 0, 0xFFFFFFFF, 0, "     ", false, nullptr, false, 1.0f);
    // Spaces move the pen but produce no geometry, so no batch is recorded.
    EXPECT_TRUE(font->LastBatches().empty());
    font->DrawText(0, 0, 0xFFFFFFFF, 0, "A\nB", false, nullptr, false, 1.0f);
    // The line break adds no glyph and does not end the batch: two letters make one batch of 12.
    EXPECT_EQ(font->LastBatches(), (std::vector<int>{12}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
}

namespace {
// An offscreen 320 x 240 target; rows are read back top row first.
class GlyphTarget {
public:
    // Leaves its framebuffer bound, so whatever is drawn during the object's lifetime lands in it.
    // The destructor binds framebuffer 0, which is why tests using two targets put them in
    // separate scopes.
    GlyphTarget()
    {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 320, 240, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, 320, 240);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~GlyphTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
    }
    // Whether any pixel in the rectangle (top-left origin) is covered.
    bool inked(int x0, int y0, int x1, int y1)
    {
        std::vector<uint32_t> pixels(320 * 240);
        glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixels[size_t(239 - y) * 320 + size_t(x)] & 0xFF000000)
                    return true;
        return false;
    }

private:
    GLuint fbo = 0, texture = 0;
};
} // namespace

TEST_F(FontTest, ExtentsCountLinesAndAdvances)
{
    mxFont* font = display.GetFont("Arial16", "", "misc.ark");
    ASSERT_NE(font, nullptr);
    int w = 0, h = 0;
    display.nGetExtents(font, "ab\ncd", &w, &h, false);
    EXPECT_EQ(h, 2 * font->LineHeight());
    // The expected width is that of the second line alone; the widths of the lines are not added
    // up.
    EXPECT_EQ(w, font->Advance('c') + font->Advance('d'));
    // With wrapping on, the width is also an input, the limit for a line. Room for two letters
    // splits the six into at least three lines.
    w = 2 * font->Advance('W');
    display.nGetExtents(font, "WWWWWW", &w, &h, true);
    EXPECT_GE(h, 3 * font->LineHeight());
    display.nGetExtents(nullptr, "x", &w, &h, false);
    // Without a font the call still sets both values, to a fixed 2 x 4.
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 4);
}

TEST_F(FontTest, LandscapeWrapBreaksAtSpacesWithinTheRectangle)
{
    mxFont* font = display.GetFont("Arial16", "", "misc.ark");
    ASSERT_NE(font, nullptr);
    const int lh = font->LineHeight();
    {
        GlyphTarget target;
        mx_rect rect = {10, 10, 100, 200};
        display.DrawTextLandscapeWrap(font, 10, 10, "one two three four five", 0, 0xFFFFFFFF, 0, 0, rect, false, 0,
                                      1.0f);
        EXPECT_TRUE(target.inked(10, 10, 100, 10 + lh));
        // Ink in the next two line heights shows that the text wrapped, and the check after it
        // that nothing was drawn to the right of the rectangle.
        EXPECT_TRUE(target.inked(10, 10 + lh, 100, 10 + 3 * lh));
        EXPECT_FALSE(target.inked(101, 0, 320, 240));
    }
    {
        GlyphTarget target;
        auto* gl = static_cast<mxFontGL*>(font);
        gl->DrawTextPortrait(200, 10, 0xFFFFFFFF, 0, "Portrait", false, nullptr, false, 1.0f);
        // Portrait text runs down the image, and its line height extends to the left of x = 200.
        // The check after this one leaves a column of slack at that left edge.
        EXPECT_TRUE(target.inked(200 - lh, 10, 200, 100));
        EXPECT_FALSE(target.inked(0, 0, 200 - lh - 1, 240));
    }
}

// A record whose header claims a bigger bitmap strip than the file holds is
// refused before the strip is allocated (65535 x 65535 would be 4 GB).
TEST(FontRecord, StripLargerThanTheFileIsRefusedBeforeItIsAllocated)
{
    // The first row claims 65535 * 65535 = 4294836225 bytes, more than a signed 32-bit int can
    // hold. The second claims 20 * 300 = 6000 with 5700 present, so a strip short by a single row
    // must be refused as well.
    struct Row {
        const char* name;
        int lineHeight, stride;
        size_t stripBytesPresent;
    } rows[] = {
        {"4 GB claimed, four bytes present", 65535, 65535, 4},
        {"one row short", 20, 300, 19 * 300},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The record is zero-filled up to the strip and then extended by just the bytes the row
        // says are present, so the file's size contradicts its header.
        std::vector<unsigned char> record(size_t(mxFont::StripOffset) + row.stripBytesPresent, 0);
        record[0] = 258 & 0xFF;
        record[1] = 258 >> 8;
        std::memcpy(&record[4], "Broken", 6);
        // Stores the low byte first: 300 becomes 44 followed by 1.
        auto put16 = [&](size_t at, int v) {
            record[at] = static_cast<unsigned char>(v & 0xFF);
            record[at + 1] = static_cast<unsigned char>(v >> 8);
        };
        put16(132, 1);
        put16(134, 32);
        put16(136, row.lineHeight);
        put16(138, row.stride);
        put16(size_t(mxFont::GlyphTableOffset) + 2, 10);
        dir.write("font.fnt", record);
        mxFile file;
        ASSERT_EQ(file.Open(dir.file("font.fnt").c_str(), O_RDONLY), 1);
        // Must exist before Create runs in order to catch the message it logs.
        MessageCapture log;
        mxFont font;
        EXPECT_EQ(font.Create(&file, 1.0f, 1.0f), -1);
        // A refused record must also leave the font without a header, so the object cannot pass
        // for a loaded one.
        EXPECT_FALSE(font.HasHeader());
        EXPECT_TRUE(log.contains("Font record claims a " + std::to_string(row.stride) + " x " +
                                 std::to_string(row.lineHeight) + " bitmap strip"));
    }
}
