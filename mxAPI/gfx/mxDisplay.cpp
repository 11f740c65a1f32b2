/*
 * Holds display state and the work that needs no graphics device: texture and font caches, text
 * layout, colour packing, matrix math and a software vertex pipeline. Calls such as BeginScene and
 * FillRect do nothing here and return 0. Open creates the archive manager that texture and font
 * loading read through, so it comes first. For a draw, SetStreamSource and SetIndices record
 * pointers; DrawIndexedPrimitive then combines changed transforms, transforms vertices into the
 * buffer bound to that array, clips, and passes triangles to nDrawTTri. Vectors multiply matrices
 * from the left, so translation sits in elements 12 to 14.
 */
#include "mxDisplay.h"

#include "mxARKMan.h"
#include "mxColor.h"
#include "mxFile.h"
#include "mxFont.h"
#include "mxMessage.h"
#include "mxTexture.h"

#include <fcntl.h>

#include <cmath>
#include <cstring>
#include <memory>

mxDisplay::mxDisplay()
{
    std::strcpy(resourcePath, ".");
}

// Calls made from a destructor reach this class's own versions, even where a derived class
// overrides them, so device resources of a derived class must be released in its own destructor.
mxDisplay::~mxDisplay()
{
    FlushVertexBuffers();
    DeviceClose();
    for (mxFont* font : fonts)
        if (font->refCount == 0)
            delete font;
    fonts.clear();
    for (mxTexture* texture : textures) {
        ReleaseTexture(texture);
        delete texture;
    }
    textures.clear();
    delete archiveManager;
}

// May be called again: the clip stack is reset to one full-screen entry and the archive manager is
// replaced. resourcePath is read here, so a change to it takes effect at the next Open.
int mxDisplay::Open(int openFlags, int w, int h, int bits, void* deviceHandle)
{
    flags = openFlags;
    device = deviceHandle;
    bitsPerPixel = bits;
    SetMode(w, h);
    clipTop = 0;
    clipStack[0] = {0, 0, w, h};
    // The pitch is in bytes: 640 pixels give 1280 at 16 bits and 2560 at other depths.
    surfacePitch = bits == 16 ? 2 * w : 4 * w;
    DeviceOpen(deviceHandle);
    delete archiveManager;
    archiveManager = new mxARKMan(false);
    archiveManager->Init(resourcePath, nullptr);
    return 0;
}

void mxDisplay::SetMode(int w, int h)
{
    width = w;
    height = h;
    // The division is done in integers, so an odd width of 641 gives a centre of 320, not 320.5.
    halfWidth = centerX = float(w / 2);
    halfHeight = centerY = float(h / 2);
}

void mxDisplay::ReleaseTexture(mxTexture*) {}
// Supplies the empty font object that GetFont then fills from a file and takes ownership of.
mxFont* mxDisplay::GetDSFont()
{
    return new mxFont;
}
int mxDisplay::DeviceOpen(void*)
{
    return 0;
}
int mxDisplay::DeviceClose()
{
    return 0;
}
int mxDisplay::ClearScreen()
{
    return 0;
}
int mxDisplay::BeginScene()
{
    return 0;
}
int mxDisplay::EndScene()
{
    return 0;
}
int mxDisplay::RenderScene()
{
    return 0;
}
int mxDisplay::FillRect(const mx_rect&, uint32_t)
{
    return 0;
}
int mxDisplay::FillRectHatch(const mx_rect&, uint32_t)
{
    return 0;
}
int mxDisplay::DrawRect(const mx_rect&, uint32_t)
{
    return 0;
}
int mxDisplay::nDrawRect(const mx_rect&, uint32_t)
{
    return 0;
}
int mxDisplay::nDrawTri(const mx_tri&, uint32_t)
{
    return 0;
}
int mxDisplay::TextureBlt(mxTexture*, const mx_rect&, const mx_rect&)
{
    return 0;
}
// Returns 0 without writing either output, so the caller's variables keep their previous values.
int mxDisplay::LockTexture(mxTexture*, void**, int*)
{
    return 0;
}
int mxDisplay::UnlockTexture(mxTexture*)
{
    return 0;
}
// Reports 0 but leaves the output pointer as it was.
int mxDisplay::CreateTexture(int, int, int, mxTexture**)
{
    return 0;
}
int mxDisplay::ProjectPoint(mx_point*, const mx_vector&)
{
    return 0;
}
int mxDisplay::ToScreen(mx_point*, const mx_vector4&)
{
    return 0;
}
int mxDisplay::DrawPrimitive(int, int, int)
{
    return 0;
}
int mxDisplay::Set2DMode(bool)
{
    return 0;
}
void mxDisplay::NormalLightMatrix(mx_matrix*, const mx_matrix&) {}
void mxDisplay::LightColorMatrix(mx_matrix*, const mx_matrix&) {}
void mxDisplay::NormalColorVector(mx_vector4*, const mx_vector4&) {}
int mxDisplay::InitTexture(mxTexture*, bool)
{
    return 0;
}
int mxDisplay::UpdateTexture(mxTexture*)
{
    return 0;
}
int mxDisplay::ReloadTexture(mxTexture*)
{
    return 0;
}
int mxDisplay::SetTexture(int stage, mxTexture* texture)
{
    // A stage outside 0 to 15 is ignored and still returns 0. The texture is stored without taking
    // a reference, so it has to outlive its use in the stage.
    if (stage >= 0 && stage < 16)
        stages[stage] = texture;
    return 0;
}
int mxDisplay::SetViewport(float, float, float, float)
{
    return 0;
}

void mxDisplay::PushClip(const mx_rect& rect)
{
    clipTop = (clipTop + 1) % ClipDepth;
    clipStack[clipTop] = rect;
    // clipFixed mirrors the top entry in 16.16 fixed point, so a left edge of 10 becomes 655360.
    // It must be refreshed whenever clipTop moves.
    clipFixed = {rect.left << 16, rect.top << 16, rect.right << 16, rect.bottom << 16};
}

void mxDisplay::PopClip()
{
    // Entry 0 is the full-screen rectangle set by Open and is not popped; an extra PopClip just
    // selects it again.
    if (clipTop > 0)
        --clipTop;
    const mx_rect& r = clipStack[clipTop];
    clipFixed = {r.left << 16, r.top << 16, r.right << 16, r.bottom << 16};
}

// Converts a rectangle in 1/65536ths of the screen to pixels. Adding the size and subtracting 1
// before the shift rounds up: for a width of 640, 0 gives 639 >> 16 = 0, and 65535 gives (640 *
// 65536 - 1) >> 16 = 639.
void mxDisplay::GetNativeRect(mx_rect* dst, const mx_rect& src, bool inclusive) const
{
    if (inclusive) {
        dst->left = (width + width * src.left - 1) >> 16;
        dst->right = (width + width * src.right - 1) >> 16;
        dst->top = (height + height * src.top - 1) >> 16;
        dst->bottom = (height + height * src.bottom - 1) >> 16;
        return;
    }
    // Here the far edges come from the rounded near edge plus the scaled size, so rectangles of
    // equal size keep an equal pixel size wherever they lie. A span of 0 to 65535 at width 640
    // still ends at 639.
    dst->left = (width + width * src.left - 1) >> 16;
    dst->top = (height + height * src.top - 1) >> 16;
    dst->right = dst->left + ((width * (src.right - src.left + 1) - 1) >> 16);
    dst->bottom = dst->top - ((height * (src.top - src.bottom - 1)) >> 16) - 1;
}

// ---- texture cache ----

mxTexture* mxDisplay::GetTexture(const char* name, const char* folder, const char* archive, int pixelFormat, bool,
                                 bool, bool linear)
{
    // Each successful call adds a reference that the caller gives back through RemoveTexture.
    if (!name)
        return nullptr;
    const char* f = folder ? folder : "";
    const char* a = archive ? archive : "";
    for (mxTexture* t : textures) {
        // The key is name, folder and archive, compared without case. Pixel format and filtering
        // are not part of it, so a hit returns the texture as it was first loaded.
        if (_stricmp(t->name, name) == 0 && _stricmp(t->folder, f) == 0 && _stricmp(t->archive, a) == 0) {
            t->AddRef();
            return t;
        }
    }
    // Until release below, the unique_ptr frees the texture on the early return.
    auto texture = std::make_unique<mxTexture>();
    texture->depth = bitsPerPixel;
    std::unique_ptr<mxFile> file(archiveManager ? archiveManager->Open(name, f, a, O_RDONLY, 0) : nullptr);
    if (!file) {
        lastLoadResult = ResultNotFound;
        mxMessage(2, "Could not load texture %s", name);
        return nullptr;
    }
    // The load result is only recorded: the texture is cached and returned whatever it is, so
    // callers that care must check lastLoadResult.
    lastLoadResult = texture->FromFile(file.get(), 0, static_cast<unsigned short>(pixelFormat), uiScale);
    std::strncpy(texture->name, name, 511);
    std::strncpy(texture->folder, f, 511);
    std::strncpy(texture->archive, a, 511);
    file->Close();
    file.reset();
    mxTexture* t = texture.release();
    textures.push_back(t);
    InitTexture(t, linear);
    t->AddRef();
    return t;
}

void mxDisplay::RemoveTexture(mxTexture* texture)
{
    if (!texture || textures.empty())
        return;
    // Other holders remain, so the texture stays cached. Only the last release goes on to free the
    // device side, the object and its list entry.
    if (texture->Release() > 0)
        return;
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (*it == texture) {
            // The device side goes first, while the texture object still exists.
            ReleaseTexture(texture);
            delete texture;
            textures.erase(it);
            return;
        }
    }
}

// ---- font cache ----

namespace {
// Assembles the value byte by byte, so it works at any alignment and on any host byte order.
int32_t le32s(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
} // namespace

// Splits a name into family, size and style, then loads the best stored size from the family file
// and scales it. "Main12BI" gives size 12 and the file "MainBI.fnt". If loading fails, the first
// cached font is handed out instead, or null when there is none. Like GetTexture, a successful
// call adds a reference, to be returned through RemoveFont.
mxFont* mxDisplay::GetFont(const char* name, const char* folder, const char* archive)
{
    if (!name || !name[0])
        return nullptr;
    for (mxFont* font : fonts) {
        // Only the name is compared, so folder and archive matter just for the first load.
        if (_stricmp(font->name, name) == 0) {
            font->AddRef();
            return font;
        }
    }
    const size_t length = std::strlen(name);
    // The limit keeps the name plus its suffix within the fixed buffers below.
    if (length > 127)
        return nullptr;
    // Parse from the end: [I] after [B] after the size digits.
    size_t end = length;
    bool italic = false, bold = false;
    if (end > 0 && name[end - 1] == 'I') {
        italic = true;
        --end;
    }
    if (end > 0 && name[end - 1] == 'B') {
        bold = true;
        --end;
    }
    if (end == 0 || name[end - 1] < '0' || name[end - 1] > '9')
        return nullptr;
    int size = name[end - 1] - '0';
    size_t familyEnd = end - 1;
    // At most two digits belong to the size: "Main112" is family "Main1" at size 12.
    if (familyEnd > 0 && name[familyEnd - 1] >= '0' && name[familyEnd - 1] <= '9') {
        size += (name[familyEnd - 1] - '0') * 10;
        --familyEnd;
    }
    char family[140];
    std::snprintf(family, sizeof(family), "%.*s%s%s", int(familyEnd), name, bold ? "B" : "", italic ? "I" : "");

    // Adds a reference to the substitute too, so the caller can release it like any other font.
    // The half-built font is freed by its unique_ptr.
    auto fallback = [this]() -> mxFont* {
        if (fonts.empty())
            return nullptr;
        fonts.front()->AddRef();
        return fonts.front();
    };

    std::unique_ptr<mxFont> font(GetDSFont());
    font->depth = bitsPerPixel;
    char fileName[160];
    std::snprintf(fileName, sizeof(fileName), "%s.fnt", family);
    const char* f = folder ? folder : "";
    const char* a = archive ? archive : "";
    std::unique_ptr<mxFile> file(archiveManager ? archiveManager->Open(fileName, f, a, O_RDONLY, 0) : nullptr);
    if (file) {
        unsigned char head[5];
        // The file starts with a 32-bit little-endian version, then one signed byte with the
        // number of sizes.
        if (file->Read(head, 5) != 5 || le32s(head) != 0x101) {
            mxMessage(2, "Font family file %s is wrong version.  %x vs. 101", fileName, unsigned(le32s(head)));
            return fallback();
        }
        int n = static_cast<signed char>(head[4]);
        if (n <= 0) {
            mxMessage(2, "Font family file %s lists no sizes", fileName);
            return fallback();
        }
        // Five bytes per size: first n one-byte sizes, then n four-byte file offsets. With n = 3
        // the offsets start at byte 3 of the table.
        std::vector<unsigned char> table(size_t(n) * 5);
        if (file->Read(table.data(), unsigned(table.size())) != int(table.size())) {
            mxMessage(2, "Font family file %s is truncated", fileName);
            return fallback();
        }
        float requested = float(size) * uiScale;
        int wanted = int(requested);
        // Takes the first size that is at least the wanted one, which is the closest larger one if
        // the table ascends; if none is large enough, the last is used. For 12 at a uiScale of
        // 1.5, wanted is 18; sizes 10, 14 and 20 choose 20, and the scale becomes 18 / 20 = 0.9.
        int chosen = n - 1;
        for (int i = 0; i < n; ++i) {
            if (static_cast<signed char>(table[size_t(i)]) >= wanted) {
                chosen = i;
                break;
            }
        }
        int designSize = static_cast<signed char>(table[size_t(chosen)]);
        int32_t offset = le32s(&table[size_t(n) + size_t(chosen) * 4]);
        // Uses the unrounded request, so a fractional uiScale is kept. A design size of 0 or less
        // is loaded unscaled to avoid dividing by it.
        float scale = designSize > 0 ? requested / float(designSize) : 1.0f;
        file->Seek(offset, 0);
        if (font->Create(file.get(), scale, scale) != 0)
            return fallback();
    } else {
        mxMessage(2, "Could not load font %s", fileName);
        // Second try: a file carrying the full name, size and style included, such as
        // "Main12BI.fnt", read from its start at scale 1.
        std::snprintf(fileName, sizeof(fileName), "%s.fnt", name);
        file.reset(archiveManager ? archiveManager->Open(fileName, f, a, O_RDONLY, 0) : nullptr);
        if (!file || font->Create(file.get(), 1.0f, 1.0f) != 0)
            return fallback();
    }
    file.reset();
    // The full requested name is stored, not the family, because the cache lookup compares against
    // it.
    std::strncpy(font->name, name, sizeof(font->name) - 1);
    mxFont* result = font.release();
    fonts.push_back(result);
    result->AddRef();
    return result;
}

void mxDisplay::RemoveFont(mxFont* font)
{
    if (!font || fonts.empty())
        return;
    // The font stays cached while references remain; the last release removes it from the list and
    // deletes it.
    if (font->Release() > 0)
        return;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        if (*it == font) {
            fonts.erase(it);
            delete font;
            return;
        }
    }
}

// The default is the oldest font still cached. It comes with a reference that must be given back
// through RemoveFont.
mxFont* mxDisplay::GetDefaultFont()
{
    if (fonts.empty())
        return nullptr;
    fonts.front()->AddRef();
    return fonts.front();
}

// ---- text layer ----

void mxDisplay::nDrawText(mxFont* font, int x, int y, const char* text, uint32_t colour)
{
    if (font)
        font->DrawText(float(x), float(y), colour, 0, text, false, nullptr, false, 1.0f);
}

void mxDisplay::nDrawText(mxFont* font, int x, int y, const char* text, int length, uint32_t colour, int textFlags,
                          uint32_t shadowColour, int flag, bool shadow, bool hidden, int, mx_rect* rect, bool wrap,
                          bool centre, float scale)
{
    if (!font || hidden || !text)
        return;
    // Draws the text once at a given height and colour, wrapped only when both wrap and a
    // rectangle are given.
    auto pass = [&](int py, uint32_t c) {
        if (wrap && rect)
            DrawTextLandscapeWrap(font, x, py, text, length, c, textFlags, flag, *rect, centre, 0, scale);
        else
            font->DrawText(float(x), float(py), c, textFlags, text, false, rect, false, scale);
    };
    // The shadow is drawn first, one pixel higher, so the text covers it. The rectangle grows by
    // one pixel for the second pass and is then restored, leaving the caller's copy unchanged.
    if (shadow) {
        pass(y - 1, shadowColour);
        if (rect)
            rect->bottom += 1;
        pass(y, colour);
        if (rect)
            rect->bottom -= 1;
        return;
    }
    pass(y, colour);
}

void mxDisplay::DrawText(mxFont* font, int x, int y, const char* text, int length, uint32_t colour, int textFlags,
                         uint32_t shadowColour, int flag, bool shadow, bool hidden, int unused, mx_rect* rect,
                         bool wrap, bool centre, float scale)
{
    // Positions are in 1/65536ths of the screen: 32768 at width 640 gives 320. The 64-bit product
    // avoids overflow. The rectangle is passed on as it is and must already be in pixels.
    const int px = int(int64_t(x) * width / 65536);
    const int py = int(int64_t(y) * height / 65536);
    nDrawText(font, px, py, text, length, colour, textFlags, shadowColour, flag, shadow, hidden, unused, rect, wrap,
              centre, scale);
}

// Measures in pixels without wrapping, then converts to 1/65536ths of the screen: 320 pixels of
// 640 give 32768. A zero screen size gives 0 instead of a division by zero. Returns the height, or
// 0 if h is null.
int mxDisplay::GetExtents(mxFont* font, const char* text, int* w, int* h)
{
    int pw = 0, ph = 0;
    nGetExtents(font, text, &pw, &ph, false);
    if (w)
        *w = width ? int(int64_t(pw) * 65536 / width) : 0;
    if (h)
        *h = height ? int(int64_t(ph) * 65536 / height) : 0;
    return h ? *h : 0;
}

int mxDisplay::nGetExtents(mxFont* font, const char* text, int* w, int* h, bool wrap)
{
    // Without a font a nominal 2 by 4 is reported, so callers get a size that is not zero.
    if (!font) {
        if (w)
            *w = 2;
        if (h)
            *h = 4;
        return 4;
    }
    // With wrap set, w is also an input: it holds the pixel limit on entry and is overwritten on
    // return.
    const int limit = w ? *w : 0;
    int lineWidth = 0, total = 0;
    const int lineHeight = font->LineHeight();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        const unsigned char c = *p;
        // Character 8 counts as four spaces. A newline adds a line, while other control characters
        // restart the width without adding height.
        if (c == 8) {
            lineWidth += 4 * font->SpaceWidth();
        } else if (c == '\n') {
            total += lineHeight;
            lineWidth = 0;
        } else if (c < 32) {
            lineWidth = 0;
        } else {
            lineWidth += font->Advance(c);
        }
        if (wrap && lineWidth > limit) {
            lineWidth = 0;
            total += lineHeight;
        }
    }
    // The last line has no newline to count it, so it is added here. Empty or null text therefore
    // measures one line high.
    total += lineHeight;
    if (w)
        *w = lineWidth;
    if (h)
        *h = total;
    return total;
}

namespace {
// The next line of text that fits in limit pixels: its length (up to and
// including the last break) and its width before the break.
int nextLine(mxFont* font, const unsigned char* text, int length, int limit, int* lineWidth, int* consumed)
{
    int width = 0, breakAt = -1, widthAtBreak = 0;
    int i = 0;
    bool newline = false;
    // With every character 10 wide and a limit of 50, "ab cdefg" stops at the e. The last space
    // gives a width of 20 and 3 characters consumed, of which 2 are drawn.
    for (; i < length && text[i]; ++i) {
        const unsigned char c = text[i];
        if (c == '\n') {
            breakAt = i + 1;
            widthAtBreak = width;
            newline = true;
            break;
        }
        const int advance = c == ' ' ? font->SpaceWidth() : (c < 32 ? 0 : font->Advance(c));
        // The first character is accepted even if it is too wide. Otherwise nothing would be
        // consumed and the callers' loops would not advance.
        if (width + advance > limit && i > 0)
            break;
        if (c == ' ') {
            breakAt = i + 1;
            widthAtBreak = width;
        }
        width += advance;
    }
    if (!newline && (i >= length || !text[i] || breakAt <= 0)) {
        // The end of the text is a break; a word wider than the limit is cut.
        breakAt = i;
        widthAtBreak = width;
    }
    *lineWidth = widthAtBreak;
    *consumed = breakAt;
    // Trailing breaks are consumed but not drawn. The cap of 255 leaves room for the terminator in
    // the callers' 256-byte line buffers.
    int drawn = breakAt;
    while (drawn > 0 && (text[drawn - 1] == '\n' || text[drawn - 1] == ' '))
        --drawn;
    return drawn > 255 ? 255 : drawn;
}
} // namespace

// Cuts the text into lines with nextLine and draws each with its own call, moving down until the
// text ends or y reaches the bottom of the rectangle. The rectangle supplies the width limit and
// the bottom; the starting point comes from x and y.
void mxDisplay::DrawTextLandscapeWrap(mxFont* font, int x, int y, const char* text, int length, uint32_t colour,
                                      int textFlags, int, const mx_rect& rect, bool centre, int, float scale)
{
    if (!font || !text)
        return;
    const int limit = rect.right - rect.left;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // A length of 0 or less means the whole string.
    int left = length > 0 ? length : int(std::strlen(text));
    // The line step is the scaled font height plus 8 percent and any extra spacing; the scale
    // argument does not affect it.
    const int step = font->ExtraLineSpacing() + int(float(font->LineHeight()) * font->VerticalScale() * 1.08f);
    while (left > 0 && *p && y < rect.bottom) {
        int lineWidth = 0, consumed = 0;
        int n = nextLine(font, p, left, limit, &lineWidth, &consumed);
        char line[256];
        std::memcpy(line, p, size_t(n));
        line[n] = 0;
        const int offset = centre ? (limit - lineWidth) / 2 : 0;
        font->DrawText(float(x + offset), float(y), colour, textFlags, line, false, nullptr, false, scale);
        // A step of at least 1 keeps y moving towards the bottom even when the font reports no
        // height.
        y += step > 0 ? step : 1;
        p += consumed;
        left -= consumed;
    }
}

// The same layout turned by a quarter: lines run along y, limited by the rectangle's height, and
// successive lines move along x until its right edge.
void mxDisplay::DrawTextPortraitWrap(mxFont* font, int x, int y, const char* text, int length, uint32_t colour,
                                     int textFlags, int, const mx_rect& rect, bool centre, int)
{
    if (!font || !text)
        return;
    const int limit = rect.bottom - rect.top;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int left = length > 0 ? length : int(std::strlen(text));
    const int step = font->ExtraLineSpacing() + int(float(font->LineHeight()) * font->VerticalScale());
    while (left > 0 && *p && x < rect.right) {
        int lineWidth = 0, consumed = 0;
        int n = nextLine(font, p, left, limit, &lineWidth, &consumed);
        char line[256];
        std::memcpy(line, p, size_t(n));
        line[n] = 0;
        // Centring subtracts from y here, where the landscape version adds to x: a limit of 100
        // and a line of 60 give -20.
        const int offset = centre ? -(limit - lineWidth) / 2 : 0;
        font->DrawTextPortrait(float(x), float(y + offset), colour, textFlags, line, false, nullptr, false, 1.0f);
        x += step > 0 ? step : 1;
        p += consumed;
        left -= consumed;
    }
}

// ---- colours ----

uint32_t mxDisplay::GetNativeColor(uint32_t c) const
{
    // Depth 18 shares the 5-6-5 packing with 16. Depths not listed give 0.
    switch (bitsPerPixel) {
    case 12: return RGB444FromARGB8888(c);
    case 16: case 18: return RGB565FromARGB8888(c);
    case 32: return c;
    default: return 0;
    }
}

// The reverse of GetNativeColor, selected by the same depths. Bits dropped in packing do not come
// back, and alpha returns only at depth 32.
uint32_t mxDisplay::GetDIColor(uint32_t v) const
{
    switch (bitsPerPixel) {
    case 12: return ARGB8888FromRGB444(v);
    case 16: case 18: return ARGB8888FromRGB565(v);
    case 32: return v;
    default: return 0;
    }
}

uint16_t mxDisplay::RGB565(int r, int g, int b) const
{
    // The method follows the display depth despite its name: (255, 128, 0) gives 0xF80 at depth 12
    // and 0xFC00 otherwise. Components must lie in 0 to 255, since they are not masked.
    if (bitsPerPixel == 12)
        return uint16_t((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

uint32_t mxDisplay::RGBA(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)
{
    return (p1 & 0xFF) << 24 | (p3 & 0xFF) << 16 | (p2 & 0xFF) << 8 | (p4 & 0xFF);
}

uint32_t mxDisplay::ARGB(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)
{
    return (p1 & 0xFF) << 24 | (p2 & 0xFF) << 16 | (p3 & 0xFF) << 8 | (p4 & 0xFF);
}

// ---- math ----

void mxDisplay::ApplyMatrix(mx_vector4* out, const mx_matrix& m, const mx_vector4& v)
{
    const float* a = m.m;
    // The result is built in a local, so out may be the same vector as v.
    mx_vector4 r;
    r.x = v.x * a[0] + v.y * a[4] + v.z * a[8] + v.w * a[12];
    r.y = v.x * a[1] + v.y * a[5] + v.z * a[9] + v.w * a[13];
    r.z = v.x * a[2] + v.y * a[6] + v.z * a[10] + v.w * a[14];
    r.w = v.x * a[3] + v.y * a[7] + v.z * a[11] + v.w * a[15];
    *out = r;
}

// With row vectors the product applies a first and b second. The local result allows out to be
// either input.
void mxDisplay::MulMatrix(mx_matrix* out, const mx_matrix& a, const mx_matrix& b)
{
    mx_matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    *out = r;
}

void mxDisplay::UnitMatrix(mx_matrix* m)
{
    for (int i = 0; i < 16; ++i)
        m->m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void mxDisplay::TransposeMatrix(mx_matrix* out, const mx_matrix& m)
{
    mx_matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i * 4 + j] = m.m[j * 4 + i];
    *out = r;
}

// The cross product of the xyz parts, with w set to 0. The right side is complete before the
// assignment, so out may be an input.
void mxDisplay::OuterProduct(mx_vector4* out, const mx_vector4& a, const mx_vector4& b)
{
    *out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float mxDisplay::InnerProduct(const mx_vector4& a, const mx_vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void mxDisplay::Normalize(mx_vector4* out, const mx_vector4& v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector of zero length leaves out untouched, so out needs a value beforehand. w is carried
    // over and takes no part in the length.
    if (length > 0)
        *out = {v.x / length, v.y / length, v.z / length, v.w};
}

void mxDisplay::AddVector(mx_vector4* out, const mx_vector4& a, const mx_vector4& b)
{
    *out = {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

void mxDisplay::SubVector(mx_vector4* out, const mx_vector4& a, const mx_vector4& b)
{
    *out = {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

void mxDisplay::MulVector(mx_vector4* out, const mx_vector4& a, const mx_vector4& b)
{
    *out = {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

void mxDisplay::ScaleVector(mx_vector4* out, const mx_vector4& v, float s)
{
    *out = {v.x * s, v.y * s, v.z * s, v.w * s};
}

void mxDisplay::ClampVector(mx_vector4* out, const mx_vector4& v, float lo, float hi)
{
    auto c = [&](float x) { return x < lo ? lo : (x > hi ? hi : x); };
    *out = {c(v.x), c(v.y), c(v.z), c(v.w)};
}

void mxDisplay::TransMatrix(mx_matrix* out, const mx_matrix& m, const mx_vector4& v)
{
    *out = m;
    // Adds to the translation row, which moves points after m has been applied to them.
    out->m[12] += v.x;
    out->m[13] += v.y;
    out->m[14] += v.z;
    out->m[15] += v.w;
}

// Keeps the 3x3 block as given and replaces the translation by its negative turned through that
// block. The block must therefore already hold the inverse rotation, as CameraMatrix arranges by
// transposing its basis. With a unit block, a translation of (1, 2, 3) becomes (-1, -2, -3).
void mxDisplay::InversMatrix(mx_matrix* out, const mx_matrix& m)
{
    mx_matrix r = m;
    const float tx = m.m[12], ty = m.m[13], tz = m.m[14];
    for (int j = 0; j < 3; ++j)
        r.m[12 + j] = -(tx * m.m[j] + ty * m.m[4 + j] + tz * m.m[8 + j]);
    r.m[3] = r.m[7] = r.m[11] = 0;
    r.m[15] = 1;
    *out = r;
}

// Puts the new rotation in front of m, so a vector is rotated first and then goes through m. The
// angle is in radians; a quarter turn takes (1, 0, 0) to (0, 1, 0). The X and Y versions follow
// the same order.
void mxDisplay::RotMatrixZ(mx_matrix* out, const mx_matrix& m, float a)
{
    mx_matrix r;
    UnitMatrix(&r);
    r.m[0] = std::cos(a);
    r.m[1] = std::sin(a);
    r.m[4] = -std::sin(a);
    r.m[5] = std::cos(a);
    MulMatrix(out, r, m);
}

// A quarter turn takes (0, 1, 0) to (0, 0, 1).
void mxDisplay::RotMatrixX(mx_matrix* out, const mx_matrix& m, float a)
{
    mx_matrix r;
    UnitMatrix(&r);
    r.m[5] = std::cos(a);
    r.m[6] = std::sin(a);
    r.m[9] = -std::sin(a);
    r.m[10] = std::cos(a);
    MulMatrix(out, r, m);
}

// A quarter turn takes (1, 0, 0) to (0, 0, -1), which is why the signs of the sines are the
// reverse of the other two.
void mxDisplay::RotMatrixY(mx_matrix* out, const mx_matrix& m, float a)
{
    mx_matrix r;
    UnitMatrix(&r);
    r.m[0] = std::cos(a);
    r.m[2] = -std::sin(a);
    r.m[8] = std::sin(a);
    r.m[10] = std::cos(a);
    MulMatrix(out, r, m);
}

void mxDisplay::RotTransPers(mx_vector4* out, const mx_matrix& m, const mx_vector4& v)
{
    ApplyMatrix(out, m, v);
    // x, y and z are divided by w, which itself is kept. With w = 0 the undivided values remain.
    if (out->w != 0) {
        out->x /= out->w;
        out->y /= out->w;
        out->z /= out->w;
    }
}

// Builds a view matrix from three perpendicular axes, with z pointing along direction. Up (0, 1,
// 0) and direction (0, 0, 1) give right (1, 0, 0). Up must not be parallel to direction, or the
// cross product is zero and there is no right axis.
void mxDisplay::CameraMatrix(mx_matrix* out, const mx_vector4& position, const mx_vector4& direction,
                             const mx_vector4& up)
{
    mx_vector4 right, forward = direction, up2;
    OuterProduct(&right, up, direction);
    Normalize(&right, right);
    Normalize(&forward, direction);
    // Up is rebuilt from the other two axes, so the given up need not be perpendicular to
    // direction.
    OuterProduct(&up2, forward, right);
    mx_matrix basis;
    UnitMatrix(&basis);
    const mx_vector4* rows[3] = {&right, &up2, &forward};
    for (int i = 0; i < 3; ++i) {
        basis.m[i * 4 + 0] = rows[i]->x;
        basis.m[i * 4 + 1] = rows[i]->y;
        basis.m[i * 4 + 2] = rows[i]->z;
    }
    mx_matrix t;
    // The transpose puts the axes in columns, which turns world coordinates into camera
    // coordinates. InversMatrix keeps that block and works out the matching translation from the
    // position.
    TransposeMatrix(&t, basis);
    t.m[12] = position.x;
    t.m[13] = position.y;
    t.m[14] = position.z;
    InversMatrix(out, t);
}

void mxDisplay::LookAt(mx_matrix* out, const mx_vector4& eye, const mx_vector4& target, const mx_vector4& up)
{
    mx_vector4 direction;
    SubVector(&direction, target, eye);
    CameraMatrix(out, eye, direction, up);
}

void mxDisplay::SetFOV(mx_matrix* m, float angle, float aspect, float nearZ, float farZ, int* out) const
{
    // Half the angle, in radians, sets the scale. nearZ and farZ must differ, and the angle must
    // not be 0, because both end up in divisors.
    float t = std::tan(angle / 2);
    for (float& v : m->m)
        v = 0;
    m->m[0] = 1 / t;
    m->m[5] = aspect / t;
    // Together with element 14 this takes z = nearZ to 0 and z = farZ to farZ before any division
    // by w. For 4 and 600: 4 * 600 / 596 - 2400 / 596 = 0.
    m->m[10] = farZ / (farZ - nearZ);
    m->m[11] = 1;
    m->m[14] = -nearZ * farZ / (farZ - nearZ);
    m->m[15] = 1;
    if (out)
        *out = int(float(height) * 0.5f * aspect / t);
}

void mxDisplay::SetFOV(float angle, int* out)
{
    // The angle is remembered so that RecalcFOV can rebuild the projection after the screen size
    // changes. The aspect falls back to 1 while the height is 0.
    fieldOfView = angle;
    SetFOV(&transforms[2], angle, height ? float(width) / float(height) : 1.0f, 4.0f, 600.0f, out);
    combined = false;
}

void mxDisplay::SetFOV(float angle, float aspect, float nearZ, float farZ)
{
    // fieldOfView is not updated here, so a later RecalcFOV replaces this projection with one for
    // the remembered angle.
    SetFOV(&transforms[2], angle, aspect, nearZ, farZ, nullptr);
    combined = false;
}

void mxDisplay::RecalcFOV()
{
    int unused = 0;
    SetFOV(fieldOfView, &unused);
}

// Uses both matrices as working space: the result ends in m, and n is overwritten with the
// intermediate product. A vector is turned about Z, then X, then Y, and then goes through the n
// that was passed in.
void mxDisplay::RotMatrix(mx_matrix* m, mx_matrix* n, const mx_vector4& v)
{
    RotMatrixY(m, *n, v.y);
    RotMatrixX(n, *m, v.x);
    RotMatrixZ(m, *n, v.z);
}

void mxDisplay::RotCameraMatrix(mx_matrix* out, const mx_vector4& position, const mx_vector4& direction,
                                const mx_vector4& up, const mx_vector4& angles)
{
    mx_matrix r, t;
    UnitMatrix(&r);
    RotMatrixX(&t, r, angles.x);
    RotMatrixY(&r, t, angles.y);
    RotMatrixZ(&t, r, angles.z);
    mx_vector4 p, d, u;
    // The position is turned along with the directions, so the camera swings around the origin
    // instead of turning in place. The order for a vector is Z, then Y, then X.
    ApplyMatrix(&p, t, {position.x, position.y, position.z, 0});
    ApplyMatrix(&d, t, {direction.x, direction.y, direction.z, 0});
    ApplyMatrix(&u, t, {up.x, up.y, up.z, 0});
    CameraMatrix(out, p, d, u);
}

// The product applies b first, then a. b scales and shifts x and y and remaps z; a scales x and y
// by f1 and exchanges z and w.
void mxDisplay::ViewScreenMatrix(mx_matrix* m, float f1, float f2, float f3, float f4, float f5, float f6, float f7,
                                 float f8, float f9)
{
    mx_matrix a, b;
    UnitMatrix(&a);
    a.m[0] = a.m[5] = f1;
    a.m[10] = 0;
    a.m[11] = 1;
    a.m[14] = 1;
    a.m[15] = 0;
    UnitMatrix(&b);
    b.m[0] = f2;
    b.m[5] = f3;
    b.m[12] = f4;
    b.m[13] = f5;
    // These two terms map an input z of 1 / f8 to f7 and of 1 / f9 to f6. f8 and f9 must differ.
    b.m[10] = (f7 - f6) * f8 * f9 / (f9 - f8);
    b.m[14] = (f6 * f9 - f7 * f8) / (f9 - f8);
    MulMatrix(m, b, a);
}

void mxDisplay::MakeBox(mx_vector (&positions)[36], float (&texCoords)[72], float width, float height, float depth)
{
    // The box is centred on the origin in x and y but runs from 0 to depth in z.
    const float x0 = -width / 2, x1 = width / 2, y0 = -height / 2, y1 = height / 2, z0 = 0, z1 = depth;
    // Each face by its four corners, in the order u,v = (0,0) (1,0) (0,1) (1,1)
    // of the face's cell.
    const mx_vector faces[6][4] = {
        {{x0, y1, z0}, {x1, y1, z0}, {x0, y0, z0}, {x1, y0, z0}}, // front (z = 0)
        {{x1, y1, z1}, {x0, y1, z1}, {x1, y0, z1}, {x0, y0, z1}}, // back
        {{x0, y1, z1}, {x0, y1, z0}, {x0, y0, z1}, {x0, y0, z0}}, // left
        {{x1, y1, z0}, {x1, y1, z1}, {x1, y0, z0}, {x1, y0, z1}}, // right
        {{x0, y1, z1}, {x1, y1, z1}, {x0, y1, z0}, {x1, y1, z0}}, // top
        {{x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}}, // bottom
    };
    // The face cells: u 0..0.5 or 0.5..1, v 0.5..0.75 or 0.75..1.
    static constexpr int order[6] = {0, 1, 2, 2, 1, 3};
    for (int f = 0; f < 6; ++f) {
        // The row index wraps after two, so faces 4 and 5 reuse the cells of faces 0 and 1. Face 3
        // starts at u 0.5, v 0.75.
        const float u0 = (f % 2) * 0.5f, v0 = 0.5f + ((f / 2) % 2) * 0.25f;
        for (int k = 0; k < 6; ++k) {
            const int c = order[k], i = f * 6 + k;
            positions[i] = faces[f][c];
            texCoords[i * 2] = u0 + (c % 2) * 0.5f;
            texCoords[i * 2 + 1] = v0 + (c / 2) * 0.25f;
        }
    }
}

// The 15 numbers are three positions of three floats, followed by three u,v pairs.
void mxDisplay::MakeTri(mx_vector* positions, float* texCoords, const float (&f)[15])
{
    for (int i = 0; i < 3; ++i)
        positions[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    for (int i = 0; i < 6; ++i)
        texCoords[i] = f[9 + i];
}

// Rounds down: 40 gives 5. Values of 1 or less give 0.
int mxDisplay::Log2(int n)
{
    int count = 0;
    while (n > 1) {
        n >>= 1;
        ++count;
    }
    return count;
}

// Slots 0, 1 and 2 are the inputs, applied to a vertex in that order. Slot 3 is overwritten by the
// next CombineMatrices.
void mxDisplay::SetTransform(int index, const mx_matrix& m)
{
    if (index >= 0 && index <= 3)
        transforms[index] = m;
    combined = false;
}

void mxDisplay::CombineMatrices()
{
    // Slot 4 keeps the product of 1 and 2, and slot 3 the full product that DrawIndexedPrimitive
    // uses. Setting combined skips this work until an input changes.
    MulMatrix(&transforms[4], transforms[1], transforms[2]);
    MulMatrix(&transforms[3], transforms[0], transforms[4]);
    combined = true;
}

// Transforms each vertex to clip space and marks the planes it lies outside. storage needs room
// for count vertices. Returns 0 for null arrays or when count is not positive.
int mxDisplay::ProcessVertices(mx_pvertex* storage, const mx_vertex* vertices, int count, const mx_matrix& m)
{
    if (!storage || !vertices)
        return 0;
    for (int i = 0; i < count; ++i) {
        const mx_vertex& v = vertices[i];
        mx_pvertex& p = storage[i];
        mx_vector4 r;
        ApplyMatrix(&r, m, {v.x, v.y, v.z, 1.0f});
        uint32_t code = 0;
        // With w = 0 no plane comparison or division makes sense, so this code stands alone.
        if (r.w == 0) {
            code = mxClipWZero;
        } else {
            // Works before the division by w: x = 3 with w = 2 is beyond the right plane.
            code |= r.x < -r.w ? mxClipLeft : (r.x > r.w ? mxClipRight : 0u);
            code |= r.y < -r.w ? mxClipBottom : (r.y > r.w ? mxClipTop : 0u);
            code |= r.z < -r.w ? mxClipNear : (r.z > r.w ? mxClipFar : 0u);
        }
        p.x = r.x;
        p.y = r.y;
        p.z = r.z;
        p.w = r.w;
        p.outcode = code;
        // Screen values are written only for vertices inside every plane. For the others depth,
        // rw, sx and sy keep their old contents and must not be read. With x = 1, w = 2 and a half
        // width and centre of 320, sx is 480.
        if (code == 0) {
            float rw = 1 / r.w;
            p.depth = r.z * rw;
            p.rw = rw;
            p.sx = r.x * rw * halfWidth + centerX;
            p.sy = r.y * rw * halfHeight + centerY;
        }
        std::memcpy(p.color, v.color, sizeof(p.color));
        p.u = v.u;
        p.v = v.v;
    }
    return count > 0 ? 1 : 0u;
}

// Tests a clip-space vertex against its own w, while cliptestx and cliptesty test sx and sy
// against the clip bounds.
uint32_t mxDisplay::wcliptestx(const mx_pvertex& v)
{
    return v.x > v.w ? mxClipRight : (v.x < -v.w ? mxClipLeft : 0u);
}

uint32_t mxDisplay::wcliptesty(const mx_pvertex& v)
{
    return v.y > v.w ? mxClipTop : (v.y < -v.w ? mxClipBottom : 0u);
}

uint32_t mxDisplay::cliptestx(const mx_pvertex& v) const
{
    return v.sx > clipXMax ? mxClipRight : (v.sx < clipXMin ? mxClipLeft : 0u);
}

uint32_t mxDisplay::cliptesty(const mx_pvertex& v) const
{
    return v.sy > clipYMax ? mxClipTop : (v.sy < clipYMin ? mxClipBottom : 0u);
}

uint32_t mxDisplay::cliptestz(const mx_pvertex& v) const
{
    return v.z > clipZMax ? mxClipFar : 0u;
}

uint32_t mxDisplay::cliptest(const mx_pvertex& v) const
{
    return cliptestx(v) | cliptesty(v) | (v.z < clipZMin ? mxClipNear : 0) | (v.z > clipZMax ? mxClipFar : 0u);
}

// ---- vertex buffers, stream and clipping ----

int mxDisplay::CreateVertexBuffer(uint32_t capacity, int, uint32_t format, int, mx_vertex_buffer** out)
{
    // The storage is cleared and has at least one element, so it is a valid pointer even for
    // capacity 0. The display owns the buffer until FlushVertexBuffers.
    auto* buffer = new mx_vertex_buffer{capacity, format, nullptr, new mx_pvertex[capacity ? capacity : 1]()};
    vertexBuffers.push_back(buffer);
    if (out)
        *out = buffer;
    return 0;
}

// The old vertices are not carried over, and pointers obtained from LockVertexBuffer become
// invalid. The binding to a source array is kept. A buffer this display does not hold gives
// 0x80000000.
uint32_t mxDisplay::ReallocVertexBuffer(mx_vertex_buffer* buffer, uint32_t capacity)
{
    for (mx_vertex_buffer* b : vertexBuffers) {
        if (b == buffer) {
            delete[] b->storage;
            b->storage = new mx_pvertex[capacity ? capacity : 1]();
            b->capacity = capacity;
            return 0;
        }
    }
    return 0x80000000;
}

int mxDisplay::LockVertexBuffer(mx_vertex_buffer* buffer, int, mx_pvertex** out)
{
    if (out)
        *out = buffer ? buffer->storage : nullptr;
    return 0;
}

int mxDisplay::BindVertexBuffer(mx_vertex_buffer* buffer, const mx_vertex* vertices)
{
    // Only the pointer is stored. It serves as the key by which FindVertexBuffer matches a source
    // array to its output.
    if (buffer)
        buffer->bound = vertices;
    return 0;
}

// Frees every buffer and its storage, so pointers from CreateVertexBuffer and LockVertexBuffer
// must not be used afterwards.
void mxDisplay::FlushVertexBuffers()
{
    for (mx_vertex_buffer* b : vertexBuffers) {
        delete[] b->storage;
        delete b;
    }
    vertexBuffers.clear();
}

mx_pvertex* mxDisplay::FindVertexBuffer(const mx_vertex* vertices, mx_vertex_buffer** out)
{
    for (mx_vertex_buffer* b : vertexBuffers) {
        if (b->bound == vertices) {
            if (out)
                *out = b;
            return b->storage;
        }
    }
    if (out)
        *out = nullptr;
    // An array without a buffer gets a single shared vertex, which is why callers assume a room of
    // 1 when no buffer is returned.
    return &scratch;
}

int mxDisplay::ProcessVertices(const mx_vertex* vertices, int count, const mx_matrix& m)
{
    mx_vertex_buffer* buffer = nullptr;
    mx_pvertex* storage = FindVertexBuffer(vertices, &buffer);
    int room = buffer ? int(buffer->capacity) : 1;
    // The count is cut to what the storage can hold; extra vertices are left out without an error.
    int r = ProcessVertices(storage, vertices, count < room ? count : room, m);
    lastProcessed = storage;
    return r;
}

int mxDisplay::SetVertexShader(uint32_t format)
{
    vertexFormat = format;
    return 0;
}

int mxDisplay::SetStreamSource(int stream, const mx_vertex* vertices, int stride)
{
    streamNumber = stream;
    streamVertices = vertices;
    streamStride = stride;
    // Forces the next draw to transform the vertices again. Set the stream anew after changing the
    // array's contents or the transforms, since a range already processed is not redone.
    streamProcessed = 0;
    return 0;
}

int mxDisplay::SetIndices(const uint32_t* indices, int count)
{
    // The array is not copied and must stay valid until the draws that use it are done.
    indexArray = indices;
    indexCount = count;
    indexSize = 4;
    return 0;
}

int mxDisplay::SetMaterial(const void* source)
{
    // Copies the full size of material, so the source must be at least that large.
    if (source)
        std::memcpy(material, source, sizeof(material));
    return 0;
}

int mxDisplay::nDrawTTri(const mx_pvertex*, const mx_pvertex*, const mx_pvertex*, mxTexture*)
{
    ++trianglesSubmitted;
    return 0;
}

int mxDisplay::DrawIndexedPrimitive(int, int first, int count, int start, int triangles)
{
    if (!streamVertices)
        return 0;
    if (!combined)
        CombineMatrices();
    mx_vertex_buffer* buffer = nullptr;
    mx_pvertex* storage = FindVertexBuffer(streamVertices, &buffer);
    const int room = buffer ? int(buffer->capacity) : 1;
    // The whole range must fit in the bound buffer, otherwise nothing is drawn.
    if (first + count > room)
        return 0;
    // Draws that repeat a range already transformed reuse the stored vertices.
    if (streamProcessed < first + count) {
        if (!ProcessVertices(storage + first, streamVertices + first, count, transforms[3]))
            return 0;
        streamProcessed = first + count;
    }
    for (int t = 0; t < triangles; ++t) {
        const int base = start + t * 3;
        // Stops at the first triangle whose three indices are not all in the array.
        if (!indexArray || base + 2 >= indexCount)
            break;
        // The second and third index are exchanged, which reverses the winding.
        const uint32_t ia = indexArray[base], ib = indexArray[base + 2], ic = indexArray[base + 1];
        if (int(ia) >= room || int(ib) >= room || int(ic) >= room)
            continue;
        const mx_pvertex* a = storage + ia;
        const mx_pvertex* b = storage + ib;
        const mx_pvertex* c = storage + ic;
        // All three vertices are inside every plane, so their screen values are valid and no
        // clipping is needed.
        if ((a->outcode | b->outcode | c->outcode) == 0) {
            nDrawTTri(a, b, c, stages[0]);
            continue;
        }
        // Clipping works on copies, because the stored vertices may be shared by other triangles.
        // The 16 spare slots are the ones clipPolygon fills with new corners.
        mx_pvertex polygon[3 + 16] = {*a, *b, *c};
        mx_pvertex* list[3 + 16];
        int n = ClipUVW(list, polygon, 3);
        // The clipped polygon is drawn as a fan: four corners give (0, 1, 2) and (0, 2, 3). Fewer
        // than three corners draw nothing.
        for (int i = 1; i + 1 < n; ++i)
            nDrawTTri(list[0], list[i], list[i + 1], stages[0]);
    }
    return 0;
}

namespace {
// Signed distance of a vertex inside a boundary (>= 0 means inside).
using Boundary = float (*)(const mx_pvertex&, float);

mx_pvertex lerp(const mx_pvertex& a, const mx_pvertex& b, float t, bool clipSpace, bool uv, bool colour)
{
    // Starts from a copy of a, so fields not blended here keep a's values. That includes the
    // colour, which is either kept or cleared, not mixed.
    mx_pvertex r = a;
    if (clipSpace) {
        r.x = a.x + (b.x - a.x) * t;
        r.y = a.y + (b.y - a.y) * t;
        r.z = a.z + (b.z - a.z) * t;
        r.w = a.w + (b.w - a.w) * t;
        r.rw = a.rw + (b.rw - a.rw) * t;
    } else {
        r.sx = a.sx + (b.sx - a.sx) * t;
        r.sy = a.sy + (b.sy - a.sy) * t;
    }
    if (uv) {
        r.u = a.u + (b.u - a.u) * t;
        r.v = a.v + (b.v - a.v) * t;
    }
    if (!colour)
        std::memset(r.color, 0, sizeof(r.color));
    return r;
}
} // namespace

// Cuts a polygon against one boundary after another, each pass feeding the next. vertices must
// have n + 16 slots, as new corners are stored behind the input, and list needs room for the
// result. The list points into vertices, so it is valid only as long as that array.
int mxDisplay::clipPolygon(mx_pvertex** list, mx_pvertex* vertices, int n, bool clipSpace, bool uv, bool colour)
{
    if (!list || !vertices || n < 3)
        return 0;
    int extra = n; // next free storage slot
    std::vector<mx_pvertex*> current, next;
    for (int i = 0; i < n; ++i)
        current.push_back(&vertices[i]);

    auto clipAgainst = [&](auto inside, auto crossing, bool interpolateClipSpace) {
        next.clear();
        for (size_t i = 0; i < current.size(); ++i) {
            mx_pvertex* a = current[i];
            mx_pvertex* b = current[(i + 1) % current.size()];
            const float da = inside(*a), db = inside(*b);
            // Vertices on the boundary count as inside. Each edge whose ends lie on different
            // sides adds one new corner.
            if (da >= 0)
                next.push_back(a);
            if ((da >= 0) != (db >= 0) && extra < n + 16) {
                // With distances 3 and -1, t is 3 / 4. The divisor cannot be 0, because one
                // distance is negative and the other is not.
                float t = da / (da - db);
                vertices[extra] = lerp(*a, *b, t, interpolateClipSpace, uv, colour);
                crossing(vertices[extra]);
                next.push_back(&vertices[extra++]);
            }
        }
        current.swap(next);
    };

    // Near plane in clip space.
    clipAgainst([](const mx_pvertex& v) { return v.z + v.w; }, [](mx_pvertex& v) { v.w = -v.z; }, true);
    if (current.size() < 3)
        return 0;
    if (clipSpace) {
        clipAgainst([](const mx_pvertex& v) { return v.x + v.w; }, [](mx_pvertex&) {}, true);
        clipAgainst([](const mx_pvertex& v) { return v.w - v.x; }, [](mx_pvertex&) {}, true);
        clipAgainst([](const mx_pvertex& v) { return v.y + v.w; }, [](mx_pvertex&) {}, true);
        clipAgainst([](const mx_pvertex& v) { return v.w - v.y; }, [](mx_pvertex&) {}, true);
    } else {
        for (mx_pvertex* v : current) {
            // A corner with w = 0 has no projected position, so the whole polygon is dropped.
            if (v->w == 0)
                return 0;
            // Overwrites sx and sy in the caller's vertices with plain x / w, which the four
            // passes below compare with the clip bounds.
            v->sx = v->x / v->w;
            v->sy = v->y / v->w;
            v->outcode = cliptestx(*v) | cliptesty(*v);
        }
        const float xMin = clipXMin, xMax = clipXMax, yMin = clipYMin, yMax = clipYMax;
        clipAgainst([xMin](const mx_pvertex& v) { return v.sx - xMin; }, [](mx_pvertex&) {}, false);
        clipAgainst([xMax](const mx_pvertex& v) { return xMax - v.sx; }, [](mx_pvertex&) {}, false);
        clipAgainst([yMin](const mx_pvertex& v) { return v.sy - yMin; }, [](mx_pvertex&) {}, false);
        clipAgainst([yMax](const mx_pvertex& v) { return yMax - v.sy; }, [](mx_pvertex&) {}, false);
    }
    for (size_t i = 0; i < current.size(); ++i)
        list[i] = current[i];
    // The later passes can leave fewer than three corners, even none, so callers must check the
    // count.
    return int(current.size());
}

int mxDisplay::Clip(mx_pvertex** list, mx_pvertex* vertices, int n)
{
    // Clips x and y on sx and sy; new corners keep the colour of their edge's first vertex, and u
    // and v are not blended.
    return clipPolygon(list, vertices, n, false, false, true);
}

int mxDisplay::ClipUV(mx_pvertex** list, mx_pvertex* vertices, int n)
{
    // As Clip, but blends u and v and clears the colour of new corners.
    return clipPolygon(list, vertices, n, false, true, false);
}

int mxDisplay::ClipUVW(mx_pvertex** list, mx_pvertex* vertices, int n)
{
    // Clips wholly in clip space with u and v blended, so it does not depend on sx and sy, which
    // are not set for vertices outside the view.
    return clipPolygon(list, vertices, n, true, true, false);
}
