#pragma once

#include "mxDisplayGL.h"
#include "mxFont.h"

#include <cstddef>

class mxTexture;

// A bitmap font drawn from one atlas texture (RGBA 4-4-4-4, white with the
// glyph coverage as alpha) with the "basicPCT" program.
class mxFontGL : public mxFont {
public:
    static constexpr int VertexFloats = 9;                          // position 3, colour 4, uv 2
    static constexpr int GlyphsPerBatch = 10;
    static constexpr int StagingBytes = 36864;

    explicit mxFontGL(mxDisplayGL* display);
    ~mxFontGL() override;

    int Create(mxFile* file, float horizontalScale, float verticalScale) override;
    // x, y in pixels from the display's top left (the top edge of the text);
    // colour 0xAARRGGBB; scale multiplies widths, bearings and line height.
    int DrawText(float x, float y, uint32_t colour, int flags, const char* text, bool, const void* rect, bool,
                 float scale) override;

    // Rotated by 90 degrees: glyphs advance down the screen, a newline starts
    // the next column to the left.
    int DrawTextPortrait(float x, float y, uint32_t colour, int flags, const char* text, bool, const void* rect,
                         bool wrap, float scale) override;
    // Horizontal layout inside an optional clip rectangle (mx_rect, pixels):
    // glyphs starting before its left edge are skipped; glyphs passing its
    // right edge are skipped, or start the next line when wrap is set.
    int DrawTextLandscape(float x, float y, uint32_t colour, int flags, const char* text, bool, const void* rect,
                          bool wrap, float scale);

    int CalcHeightNeeded(int side) const;
    int GetTextExtent(const char* text, int* size);
    void SetBlendMode();
    void RestoreBlendMode();

    int AtlasSide() const { return atlasSide; }
    mxTexture* Atlas() const { return atlas; }
    const float* GlyphRect(int entry) const { return glyphRects[entry]; }
    // Vertices handed to GL by each draw call of the last DrawText.
    const std::vector<int>& LastBatches() const { return lastBatches; }

private:
    void flush(int vertices);
    bool beginDraw();
    void endDraw();
    // One glyph quad: corners top-left, top-right, bottom-right, bottom-left
    // in pixels, each with the matching corner of the glyph's atlas rectangle.
    void quad(const float (&corners)[4][2], const float (&uv)[4][2]);

    int batchGlyphs = 0;
    float* batchOut = nullptr;
    float colourRGBA[4] = {};
    GLint previousArray = 0;

    mxDisplayGL* display;
    int atlasSide = 0;
    uint16_t* atlasPixels = nullptr;
    float* staging = nullptr;
    mxTexture* atlas = nullptr;
    float glyphRects[256][4] = {};
    GLint vertexArray = -1;
    GLint vertexBuffer = -1;
    _mxShaderObj program;
    bool programLoaded = false;
    GLint savedSrc = 0, savedDst = 0;
    GLboolean savedCull = GL_FALSE, savedBlend = GL_FALSE;
    std::vector<int> lastBatches;
};
