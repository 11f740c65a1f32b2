/*
 * Loads a bitmap font record, a fixed header followed by a strip of coverage bytes, and answers
 * metric queries from it. The header stays as raw bytes; the getters decode fields on demand and
 * fall back to defaults when no record is loaded. Create checks the header's claims before it
 * allocates the strip, and each failure drops the header again. The draw methods here do nothing
 * and leave rendering to a derived class.
 */
#include "mxFont.h"

#include "mxFile.h"
#include "mxMessage.h"

#include <cstdlib>
#include <cstring>

namespace {
// Fields are little-endian and may sit at odd offsets, so they are built byte by byte: 02 01 reads
// as 258.
uint16_t get16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void put16(unsigned char* p, int v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
} // namespace

mxFont::mxFont() = default;

mxFont::~mxFont()
{
    std::free(header);
    std::free(strip);
}

int mxFont::GlyphCount() const
{
    return header ? get16(header + 132) : 0;
}
int mxFont::FirstAtlasChar() const
{
    return header ? get16(header + 134) : 32;
}
int mxFont::LineHeight() const
{
    return header ? get16(header + 136) : 0;
}
int mxFont::Stride() const
{
    return header ? get16(header + 138) : 0;
}
// An entry is the character code minus 32 and takes four bytes, x first and then width. 'A' is
// entry 33, so its x lies at 142 + 33 * 4 = 274 and its width at 276.
int mxFont::GlyphX(int entry) const
{
    return header && entry >= 0 && entry < 256 ? get16(header + GlyphTableOffset + entry * 4) : 0;
}
int mxFont::GlyphWidth(int entry) const
{
    return header && entry >= 0 && entry < 256 ? get16(header + GlyphTableOffset + entry * 4 + 2) : 0;
}
// Bearings are signed bytes, so a negative one widens the advance.
int mxFont::Bearing1(int entry) const
{
    return header && entry >= 0 && entry < 256 ? int(static_cast<signed char>(header[BearingOffset + entry])) : 0;
}
int mxFont::Bearing2(int entry) const
{
    return header && entry >= 0 && entry < 256 ? int(static_cast<signed char>(header[BearingOffset + 512 + entry]))
                                               : 0;
}
void mxFont::setGlyphWidth(int entry, int w)
{
    if (header && entry >= 0 && entry < 256)
        put16(header + GlyphTableOffset + entry * 4 + 2, w);
}
void mxFont::setLineHeight(int h)
{
    if (header)
        put16(header + 136, h);
}

// Control characters borrow entry 0. A glyph 10 wide with bearings 1 and 2 advances by 7.
int mxFont::Advance(unsigned char c) const
{
    if (c == ' ')
        return spaceWidth;
    int entry = c < 32 ? 0 : c - 32;
    return GlyphWidth(entry) - Bearing1(entry) - Bearing2(entry);
}

int mxFont::Create(mxFile* file, float hScale, float vScale)
{
    horizontalScale = hScale;
    verticalScale = vScale;
    std::free(header);
    header = nullptr;
    std::free(strip);
    strip = nullptr;
    if (!file)
        return -1;
    header = static_cast<unsigned char*>(std::calloc(HeaderSize, 1));
    if (!header || !file->ReadFully(header, HeaderSize)) {
        mxMessage(2, "Font record is truncated");
        std::free(header);
        header = nullptr;
        return -1;
    }
    uint32_t version = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                       uint32_t(header[3]) << 24;
    if (version != 258) {
        // Older record layouts are not read.
        mxMessage(2, "Font record version %u is not supported", version);
        std::free(header);
        header = nullptr;
        return -1;
    }
    // Steps back from 2200 to 1172, where the bearings start. Reading 1024 bytes then leaves the
    // offset at 2196, which is where the strip begins.
    file->Seek(-1028, 1);
    if (!file->ReadFully(header + BearingOffset, 1024)) {
        std::free(header);
        header = nullptr;
        return -1;
    }
    // The glyph count is bounded by the table; glyphs outside the strip are
    // dropped rather than read past it.
    if (GlyphCount() > MaxGlyphs)
        put16(header + 132, MaxGlyphs);
    const int lineHeight = LineHeight();
    const int stride = Stride();
    for (int i = 0; i < GlyphCount(); ++i)
        if (GlyphX(i) + GlyphWidth(i) > stride)
            setGlyphWidth(i, 0);
    // A line height of 20 gives -2; heights under 8 give -1.
    extraLineSpacing = lineHeight < 8 ? -1 : -(lineHeight / 8);
    // A space is one and a half times the width of 'i', rounded down: 5 gives 7 before scaling.
    int w = GlyphWidth('i' - 32);
    spaceWidth = int(float(w + w / 2) * hScale);
    size_t stripBytes = size_t(lineHeight) * stride;
    // The header's sizes are checked against what the file holds before the
    // strip is allocated: two 16-bit fields can claim up to 4 GB.
    const int64_t here = file->Tell();
    const int64_t length = file->GetLength();
    if (here < 0 || length < here || uint64_t(length - here) < stripBytes) {
        mxMessage(2, "Font record claims a %d x %d bitmap strip (%zu bytes) but the file holds %lld more bytes",
                  stride, lineHeight, stripBytes, static_cast<long long>(here < 0 || length < here ? 0 : length - here));
        std::free(header);
        header = nullptr;
        return -1;
    }
    // An empty strip still gets one byte, so a null pointer can only mean that allocation failed.
    strip = static_cast<unsigned char*>(std::calloc(stripBytes ? stripBytes : 1, 1));
    if (!strip || (stripBytes && !file->ReadFully(strip, stripBytes))) {
        mxMessage(2, "Font bitmap strip is truncated");
        std::free(header);
        header = nullptr;
        std::free(strip);
        strip = nullptr;
        return -1;
    }
    // The file is closed only on success; after a failure it is still open for the caller.
    file->Close();
    return 0;
}

int mxFont::DrawText(float, float, uint32_t, int, const char*, bool, const void*, bool, float)
{
    return 0;
}

int mxFont::DrawTextPortrait(float, float, uint32_t, int, const char*, bool, const void*, bool, float)
{
    return 0;
}

// The sum wraps at 16 bits. Two advances of 7 with a line height of 20 give 0x0014000E. Null text
// has width 0.
uint32_t mxFont::GetExtents(const char* text) const
{
    uint32_t sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
        sum += uint32_t(Advance(*p));
    return (sum & 0xFFFF) | uint32_t(LineHeight()) << 16;
}
