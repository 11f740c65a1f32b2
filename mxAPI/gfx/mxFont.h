#pragma once

#include <cstdint>

class mxFile;

// A bitmap font: one record of a font family file (version 258).
class mxFont {
public:
    static constexpr int HeaderSize = 2200;
    static constexpr int GlyphTableOffset = 142;
    static constexpr int BearingOffset = 1172;
    static constexpr int StripOffset = 2196;
    static constexpr int MaxGlyphs = 224; // characters 32 to 255

    mxFont();
    virtual ~mxFont();
    mxFont(const mxFont&) = delete;
    mxFont& operator=(const mxFont&) = delete;

    // Reads one font record from the file's current position; 0, or -1.
    virtual int Create(mxFile* file, float horizontalScale, float verticalScale);
    virtual int DrawText(float x, float y, uint32_t colour, int flags, const char* text, bool, const void* rect,
                         bool, float scale);
    virtual int DrawTextPortrait(float x, float y, uint32_t colour, int flags, const char* text, bool,
                                 const void* rect, bool, float scale);

    int AddRef() { return ++refCount; }
    int Release() { return refCount > 0 ? --refCount : 0; }
    // Sum of the advances in the low 16 bits, the line height in the high 16 bits.
    uint32_t GetExtents(const char* text) const;

    int GlyphCount() const;
    int FirstAtlasChar() const;
    int LineHeight() const;
    int Stride() const;
    int GlyphX(int entry) const;
    int GlyphWidth(int entry) const;
    int Bearing1(int entry) const;
    int Bearing2(int entry) const;
    int Advance(unsigned char c) const;
    int SpaceWidth() const { return spaceWidth; }
    int ExtraLineSpacing() const { return extraLineSpacing; }
    float HorizontalScale() const { return horizontalScale; }
    float VerticalScale() const { return verticalScale; }
    bool HasHeader() const { return header != nullptr; }
    // The face name stored in the record.
    const char* FaceName() const { return header ? reinterpret_cast<const char*>(header + 4) : ""; }

    char name[512] = {};
    int refCount = 0;
    int depth = 16;

protected:
    void setGlyphWidth(int entry, int w);
    void setLineHeight(int h);

    unsigned char* header = nullptr;
    unsigned char* strip = nullptr;
    int extraLineSpacing = 0;
    int spaceWidth = 0;
    float horizontalScale = 1.0f;
    float verticalScale = 1.0f;
};
