/*
 * Packs the glyphs of a loaded font into one square 16-bit texture and draws text from it as
 * textured quads. Create lays out the atlas and records each packed glyph's rectangle, then scales
 * the metrics for layout on screen. A draw call runs beginDraw, one quad per visible glyph, then
 * endDraw; these share the colour, the staging buffer and the batch counters, so one call must
 * finish before another starts. Drawing and destruction need the GL context to be current.
 */
#include "mxFontGL.h"

#include "mxMessage.h"
#include "mxTexture.h"

#include <cstdlib>
#include <cstring>

mxFontGL::mxFontGL(mxDisplayGL* device) : display(device)
{
    staging = static_cast<float*>(std::malloc(StagingBytes));
}

mxFontGL::~mxFontGL()
{
    // The display lets go of the texture before the object is deleted, since it is handed the
    // pointer.
    if (atlas) {
        if (display)
            display->ReleaseTexture(atlas);
        delete atlas;
    }
    std::free(staging);
    std::free(atlasPixels);
    if (vertexArray > 0) {
        GLuint a = GLuint(vertexArray);
        glDeleteVertexArrays(1, &a);
    }
    if (vertexBuffer > 0) {
        GLuint b = GLuint(vertexBuffer);
        glDeleteBuffers(1, &b);
    }
}

// A dry run of the packing in Create, with the same wrap test and one-pixel gaps; the two must
// change together. With side 16, line height 7 and three glyphs 5 wide, the third wraps because 12
// + 6 > 16, and the result is 8 + 7 = 15.
int mxFontGL::CalcHeightNeeded(int side) const
{
    const int lineHeight = LineHeight();
    int x = 0, h = 0;
    for (int c = FirstAtlasChar(); c <= GlyphCount() + 31 && c < 256; ++c) {
        int w = GlyphWidth(c - 32);
        if (side < x + w + 1) {
            x = 0;
            h += lineHeight + 1;
        }
        x += w + 1;
    }
    return h + lineHeight;
}

int mxFontGL::Create(mxFile* file, float hScale, float vScale)
{
    if (mxFont::Create(file, hScale, vScale) != 0)
        return -1;
    // Doubles the side until the glyphs fit, so it stays a power of two. At 4096 it stops
    // regardless, and the packing loop breaks off at the first row that does not fit.
    int side = 16;
    while (side < 4096 && CalcHeightNeeded(side) > side)
        side *= 2;
    atlasSide = side;
    std::free(atlasPixels);
    atlasPixels = static_cast<uint16_t*>(std::calloc(size_t(side) * side, sizeof(uint16_t)));
    if (!atlasPixels)
        return -1;
    const int lineHeight = LineHeight();
    const int stride = Stride();
    int x = 0, y = 0;
    for (int c = FirstAtlasChar(); c <= GlyphCount() + 31 && c < 256; ++c) {
        const int entry = c - 32;
        const int w = GlyphWidth(entry);
        if (x + w + 1 > side) {
            x = 0;
            y += lineHeight + 1;
        }
        if (y + lineHeight > side)
            break;
        const int gx = GlyphX(entry);
        for (int row = 0; row < lineHeight; ++row)
            for (int col = 0; col < w; ++col) {
                // The base Create has zeroed the width of glyphs that reach past the stride, so
                // this index stays inside its row.
                unsigned char coverage = strip[size_t(row) * stride + gx + col];
                // The top four bits of the coverage go into the low four bits of a texel whose
                // other bits are all ones: 0x80 becomes 0xFFF8.
                atlasPixels[size_t(y + row) * side + x + col] = uint16_t(0xFFF0 + (coverage >> 4));
            }
        // Rectangles are in atlas pixels, not 0 to 1, and reach the vertices unchanged.
        glyphRects[entry][0] = float(x);
        glyphRects[entry][1] = float(y);
        glyphRects[entry][2] = float(x + w);
        glyphRects[entry][3] = float(y + lineHeight);
        x += w + 1;
    }
    std::free(strip);
    strip = nullptr;
    atlas = new mxTexture;
    std::snprintf(atlas->name, 512, "%.400s atlas", name);
    atlas->Wrap(atlasPixels, side, side, 11);
    // The texture now uses these pixels; clearing the field keeps the destructor from freeing
    // them.
    atlasPixels = nullptr;
    if (display)
        display->InitTexture(atlas, true);
    // Scaling waits until the atlas is packed, because packing needs the strip's own pixel widths.
    // A glyph 10 wide at scale 1.5 then measures 15 on screen while its atlas rectangle stays 10
    // wide.
    for (int i = 0; i < GlyphCount(); ++i)
        setGlyphWidth(i, int(float(GlyphWidth(i)) * hScale));
    setLineHeight(int(float(LineHeight()) * vScale));
    return 0;
}

int mxFontGL::GetTextExtent(const char*, int* size)
{
    if (size)
        *size = 0;
    return 0;
}

// Reads the state before changing it; RestoreBlendMode relies on these saved values, so the two
// must be called in pairs.
void mxFontGL::SetBlendMode()
{
    glGetIntegerv(GL_BLEND_SRC_RGB, &savedSrc);
    glGetIntegerv(GL_BLEND_DST_RGB, &savedDst);
    savedCull = glIsEnabled(GL_CULL_FACE);
    savedBlend = glIsEnabled(GL_BLEND);
    if (!savedBlend)
        glEnable(GL_BLEND);
    if (savedCull)
        glDisable(GL_CULL_FACE);
    // Colour blends by source alpha, while destination alpha accumulates.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void mxFontGL::RestoreBlendMode()
{
    if (!savedBlend)
        glDisable(GL_BLEND);
    if (savedCull)
        glEnable(GL_CULL_FACE);
    glBlendFuncSeparate(GLenum(savedSrc), GLenum(savedDst), GL_ONE, GL_ONE);
}

// Needs the vertex array and buffer that beginDraw bound. The whole buffer is specified anew each
// time, so staging can be refilled at once. Empty text reaches here with 0 vertices and draws
// nothing.
void mxFontGL::flush(int vertices)
{
    if (vertices <= 0)
        return;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices) * VertexFloats * sizeof(float), staging, GL_STATIC_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    lastBatches.push_back(vertices);
}

// When this returns false no batch has been started, and endDraw must not be called.
bool mxFontGL::beginDraw()
{
    lastBatches.clear();
    if (!display || !atlas)
        return false;
    // GL objects are made on the first draw; a negative id marks them as not yet created.
    if (vertexArray < 0) {
        GLuint a = 0, b = 0;
        glGenVertexArrays(1, &a);
        glGenBuffers(1, &b);
        vertexArray = GLint(a);
        vertexBuffer = GLint(b);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
        glBindVertexArray(a);
        glBindBuffer(GL_ARRAY_BUFFER, b);
        // Must match what quad writes: position at byte 0, colour at 3 * 4 = 12, texture
        // coordinates at 12 + 4 * 4 = 28, nine floats in all.
        const GLsizei stride = VertexFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
        glBindVertexArray(GLuint(previousArray));
    }
    // A failed load leaves the flag unset, so the next draw tries again. The sampler's unit is
    // stored in the program and is set only once.
    if (!programLoaded) {
        if (display->LoadShader(&program, "basicPCT") != 0 || program.program == 0) {
            mxMessage(2, "Failed to load program %s", "basicPCT");
            return false;
        }
        programLoaded = true;
        glUseProgram(program.program);
        glUniform1i(glGetUniformLocation(program.program, "inputTex"), 0);
    }
    // Read again on each draw, since the caller may have bound another array in between.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glBindVertexArray(GLuint(vertexArray));
    // The array buffer binding is not part of the vertex array state, so glBufferData in flush
    // needs it bound here.
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(vertexBuffer));
    glUseProgram(program.program);
    glActiveTexture(GL_TEXTURE0);
    display->SetTexture(0, atlas);
    SetBlendMode();
    glDisable(GL_DEPTH_TEST);
    batchGlyphs = 0;
    batchOut = staging;
    return true;
}

void mxFontGL::endDraw()
{
    // Sends the last, partly filled batch; full ones have already gone out from quad.
    flush(batchGlyphs * 6);
    batchGlyphs = 0;
    // The context's own vertex array stays bound for the next drawer.
    glBindVertexArray(GLuint(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    RestoreBlendMode();
}

// Corners must run around the outline, because the two triangles share the diagonal from corner 0
// to corner 2.
void mxFontGL::quad(const float (&corners)[4][2], const float (&uv)[4][2])
{
    // A display without a size yet falls back to 1 to avoid dividing by zero.
    const float hw = display->HalfWidth() > 0 ? display->HalfWidth() : 1;
    const float hh = display->HalfHeight() > 0 ? display->HalfHeight() : 1;
    // Maps pixels to clip space and flips y, which grows downwards on screen. With centre and half
    // width 320, x = 480 becomes 0.5; with centre and half height 240, y = 120 also becomes 0.5.
    auto vertex = [&](int i) {
        *batchOut++ = (corners[i][0] - display->CenterX()) / hw;
        *batchOut++ = -(corners[i][1] - display->CenterY()) / hh;
        *batchOut++ = 0;
        for (float c : colourRGBA)
            *batchOut++ = c;
        *batchOut++ = uv[i][0];
        *batchOut++ = uv[i][1];
    };
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertex(i);
    // Flushing at the limit keeps the staging buffer from overflowing, however long the text is.
    if (++batchGlyphs == GlyphsPerBatch) {
        flush(batchGlyphs * 6);
        batchGlyphs = 0;
        batchOut = staging;
    }
}

int mxFontGL::DrawText(float x, float y, uint32_t colour, int, const char* text, bool, const void*, bool, float scale)
{
    if (!text)
        return 0;
    // -1 reports that setup failed although display and atlas exist; with either one absent, the
    // call counts as having nothing to draw.
    if (!beginDraw())
        return display && atlas ? -1 : 0;
    // The colour is packed as ARGB: 0x80FF0000 is red at about half opacity.
    colourRGBA[0] = float((colour >> 16) & 0xFF) / 255.0f;
    colourRGBA[1] = float((colour >> 8) & 0xFF) / 255.0f;
    colourRGBA[2] = float(colour & 0xFF) / 255.0f;
    colourRGBA[3] = float((colour >> 24) & 0xFF) / 255.0f;
    const float lineStep = float(LineHeight()) * scale;
    float X = x, Y = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (c == '\n') {
            X = x;
            Y += lineStep;
            continue;
        }
        if (c == ' ') {
            X += float(SpaceWidth());
            continue;
        }
        const int entry = c < 32 ? 0 : c - 32;
        const float W = float(GlyphWidth(entry)) * scale;
        const float* r = glyphRects[entry];
        quad({{X, Y}, {X + W, Y}, {X + W, Y + lineStep}, {X, Y + lineStep}},
             {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}});
        // The bearings pull the next glyph closer: width 10, bearings 1 and 2 and scale 2 draw 20
        // wide but advance 14.
        X += W - float(Bearing1(entry) + Bearing2(entry)) * scale;
    }
    endDraw();
    return 0;
}

int mxFontGL::DrawTextLandscape(float x, float y, uint32_t colour, int, const char* text, bool, const void* rectArg,
                                bool wrap, float scale)
{
    if (!text || !beginDraw())
        return 0;
    colourRGBA[0] = float((colour >> 16) & 0xFF) / 255.0f;
    colourRGBA[1] = float((colour >> 8) & 0xFF) / 255.0f;
    colourRGBA[2] = float(colour & 0xFF) / 255.0f;
    // The top byte of the colour is ignored here; text is opaque.
    colourRGBA[3] = 1.0f;
    const auto* rect = static_cast<const mx_rect*>(rectArg);
    const float lineStep = float(LineHeight()) * scale;
    float X = x, Y = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (c == '\n') {
            X = x;
            Y += lineStep;
            continue;
        }
        const int entry = c < 32 ? 0 : c - 32;
        const float W = c == ' ' ? float(SpaceWidth()) : float(GlyphWidth(entry)) * scale;
        const float advance = c == ' ' ? W : W - float(Bearing1(entry) + Bearing2(entry)) * scale;
        // Without wrap, a glyph that crosses the right edge is skipped but still advances the pen,
        // and a newline brings drawing back. With wrap, it moves to the next line, breaking at any
        // character rather than between words.
        if (rect && X + W > float(rect->right)) {
            if (!wrap) {
                X += advance;
                continue;
            }
            X = x;
            Y += lineStep;
        }
        // A glyph that starts left of the rectangle is left out whole, yet it still advances: with
        // left at 100, one at 96 is not drawn.
        if (c != ' ' && (!rect || X >= float(rect->left))) {
            const float* r = glyphRects[entry];
            quad({{X, Y}, {X + W, Y}, {X + W, Y + lineStep}, {X, Y + lineStep}},
                 {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}});
        }
        X += advance;
    }
    endDraw();
    return 0;
}

int mxFontGL::DrawTextPortrait(float x, float y, uint32_t colour, int, const char* text, bool, const void* rectArg,
                               bool wrap, float scale)
{
    if (!text || !beginDraw())
        return 0;
    colourRGBA[0] = float((colour >> 16) & 0xFF) / 255.0f;
    colourRGBA[1] = float((colour >> 8) & 0xFF) / 255.0f;
    colourRGBA[2] = float(colour & 0xFF) / 255.0f;
    colourRGBA[3] = 1.0f;
    const auto* rect = static_cast<const mx_rect*>(rectArg);
    const float lineStep = float(LineHeight()) * scale;
    // Text runs down the screen and lines step to the left: with x = 300 and a line step of 20,
    // the first column covers 280 to 300 and the next 260 to 280.
    float X = x, Y = y; // X is the right edge of the current column
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (c == '\n') {
            Y = y;
            X -= lineStep;
            continue;
        }
        const int entry = c < 32 ? 0 : c - 32;
        const float W = c == ' ' ? float(SpaceWidth()) : float(GlyphWidth(entry)) * scale;
        const float advance = c == ' ' ? W : W - float(Bearing1(entry) + Bearing2(entry)) * scale;
        // The bottom edge takes the part that the right edge has in landscape, and top below takes
        // that of left.
        if (rect && Y + W > float(rect->bottom)) {
            if (!wrap) {
                Y += advance;
                continue;
            }
            Y = y;
            X -= lineStep;
        }
        if (c != ' ' && (!rect || Y >= float(rect->top))) {
            const float* r = glyphRects[entry];
            // The glyph's top edge faces right.
            quad({{X - lineStep, Y}, {X, Y}, {X, Y + W}, {X - lineStep, Y + W}},
                 {{r[0], r[3]}, {r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}});
        }
        Y += advance;
    }
    endDraw();
    return 0;
}
