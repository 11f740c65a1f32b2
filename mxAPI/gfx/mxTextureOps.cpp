// Image operations of mxTexture: conversions from raw data, resampling,
// rotation, filtering, pixel access, encodings, atlas packing, halving and
// TGA output.
#include "mxTexture.h"

#include "mxFile.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int gMaxDiff = -100;
int gMinDiff = 100;

namespace {
const int mxDiffs[16] = {-48, -24, -16, -10, -6, -3, -2, -1, 1, 2, 3, 6, 10, 16, 24, 48};

uint16_t rd16(const unsigned char* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
uint32_t rd32(const unsigned char* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
void wr16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, 2); }
void wr32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

// One 16-bit texel per source pixel: texel(row, x) converts column x of a source row.
template <class Texel>
void convertTo16(unsigned char* pixels, int width, int height, const unsigned char* data, int pitch, Texel texel)
{
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + size_t(y) * pitch;
        unsigned char* out = pixels + size_t(y) * width * 2;
        for (int x = 0; x < width; ++x)
            wr16(out + size_t(x) * 2, texel(row, x));
    }
}

// A visible colour that converts to 0 would read as transparent: it becomes 1.
uint16_t visible(uint16_t o) { return o ? o : 1; }

uint32_t lerpChannels(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t wtl, uint32_t wtr, uint32_t wbl,
                      uint32_t wbr, const int* shifts, const int* bits, int n)
{
    uint32_t out = 0;
    for (int c = 0; c < n; ++c) {
        uint32_t mask = (1u << bits[c]) - 1;
        auto ch = [&](uint32_t v) { return uint64_t((v >> shifts[c]) & mask); };
        uint64_t v = (wtl * ch(tl) + wtr * ch(tr) + wbl * ch(bl) + wbr * ch(br)) >> 16;
        out |= uint32_t(v & mask) << shifts[c];
    }
    return out;
}

uint32_t biLerp565(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    static const int shifts[3] = {0, 5, 11}, bits[3] = {5, 6, 5};
    return lerpChannels(tl, tr, bl, br, a, b, c, d, shifts, bits, 3);
}
uint32_t biLerp4444(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    static const int shifts[4] = {0, 4, 8, 12}, bits[4] = {4, 4, 4, 4};
    return lerpChannels(tl, tr, bl, br, a, b, c, d, shifts, bits, 4);
}
uint32_t biLerp8888(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    static const int shifts[4] = {0, 8, 16, 24}, bits[4] = {8, 8, 8, 8};
    return lerpChannels(tl, tr, bl, br, a, b, c, d, shifts, bits, 4);
}
void biLerpBA(const unsigned char* tl, const unsigned char* tr, const unsigned char* bl, const unsigned char* br,
              unsigned char* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    for (int i = 0; i < 3; ++i)
        out[i] = (unsigned char)((a * tl[i] + b * tr[i] + c * bl[i] + d * br[i]) >> 16);
}

int bitsForFormat(int format)
{
    switch (format) {
    case 1: case 8: case 9: return 8;
    case 4: case 7: case 11: return 16;
    case 5: return 24;
    default: return 32;
    }
}

// The 7 x 7 Gaussian (sigma 0.84089642) with 0.5 added to its centre.
const std::vector<float>& kern2()
{
    static const std::vector<float> k = [] {
        std::vector<float> w(49);
        const double s2 = 0.84089642 * 0.84089642;
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                w[size_t((y + 3) * 7 + x + 3)] = float(std::exp(-(x * x + y * y) / (2 * s2)) / (2 * M_PI * s2));
        w[24] += 0.5f;
        return w;
    }();
    return k;
}
} // namespace

uint32_t mxTexture::Create(unsigned short sourceFormat, unsigned short newFormat, void* data, unsigned short* pal,
                           unsigned short w, unsigned short h, unsigned short pitch)
{
    format = newFormat;
    width = sourceWidth = imageWidth = w;
    height = sourceHeight = imageHeight = h;
    int m = 0;
    for (int v = w; v > 1; v >>= 1)
        ++m;
    mipLevels = m;
    const int sizeFormat = alpha ? newFormat : sourceFormat;
    bitsPerPixel = bitsForFormat(sizeFormat);
    size_t bytes = size_t(w) * h * bitsPerPixel / 8;
    std::free(pixels);
    pixels = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
    if (!pixels)
        return 0x80000004;
    byteSize = int(bytes);
    const auto* in = static_cast<const unsigned char*>(data);
    if (in) {
        switch (sourceFormat) {
        case 0: CreateCI4(in, pal, pitch); break;
        case 1: CreateCI8(in, pal, pitch); break;
        case 4: CreateRGB16(in, w * 2); break;
        case 5:
            if (sizeFormat == 7)
                CreateRGB565FromRGB24(in, pitch);
            else
                CreateRGB24(in, pitch);
            break;
        case 6:
            switch (sizeFormat) {
            case 6: std::memcpy(pixels, in, std::min(bytes, size_t(pitch) * h)); break;
            case 7: CreateARGB32(in, pitch); break;
            case 8: CreateI8FromARGB32(in, pitch); break;
            case 11: CreateRGBA4444FromARGB32(pixels, in); break;
            default: CreateT8FromARGB32(in, pitch); break;
            }
            break;
        case 8: CreateI8(in); break;
        default: break;
        }
    }
    keepPixels = 0;
    return 0;
}

void mxTexture::CreateCI4(const unsigned char* data, const unsigned short* pal, int pitch)
{
    if (!pal)
        return;
    convertTo16(pixels, width, height, data, pitch, [pal](const unsigned char* row, int x) {
        unsigned char b = row[x / 2];
        uint16_t v = pal[(x & 1) ? (b >> 4) : (b & 0xF)];
        uint16_t o = uint16_t((v & 0x3E0) | ((v >> 10) & 0x1F) | ((v & 0x1F) << 10));
        if (v & 0x7FFF)
            o |= 0x8000;
        return o;
    });
}

void mxTexture::CreateCI8(const unsigned char* data, const unsigned short* pal, int pitch)
{
    if (!pal)
        return;
    convertTo16(pixels, width, height, data, pitch, [pal](const unsigned char* row, int x) -> uint16_t {
        unsigned char i = row[x];
        uint16_t v = pal[i];
        if (i == 0 && !(v & 0x8000))
            return 0;
        return visible(uint16_t(((v >> 10) & 0x1F) | ((v & 0x3E0) << 1) | (v << 11)));
    });
}

void mxTexture::CreateRGB16(const unsigned char* data, int pitch)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(y) * width * 2, data + size_t(y) * pitch, size_t(width) * 2);
}

void mxTexture::CreateRGB12(const unsigned char* data, int pitch)
{
    convertTo16(pixels, width, height, data, pitch, [](const unsigned char* row, int x) -> uint16_t {
        uint16_t v = rd16(row + x * 2);
        if (!v)
            return 0;
        return visible(uint16_t(((v >> 1) & 0xF) | ((v >> 3) & 0xF0) | ((v >> 4) & 0xF00)));
    });
}

void mxTexture::CreateRGB565FromRGB24(const unsigned char* data, int pitch)
{
    convertTo16(pixels, width, height, data, pitch, [](const unsigned char* row, int x) {
        const unsigned char* p = row + x * 3;
        return visible(uint16_t((p[0] >> 3) | ((p[1] & 0xFC) << 3) | ((p[2] & 0xF8) << 8)));
    });
}

void mxTexture::CreateRGB444FromRGB24(const unsigned char* data, int pitch)
{
    convertTo16(pixels, width, height, data, pitch, [](const unsigned char* row, int x) {
        const unsigned char* p = row + x * 3;
        return visible(uint16_t((p[0] >> 4) | (p[1] & 0xF0) | ((p[2] & 0xF0) << 4)));
    });
}

void mxTexture::CreateARGB32(const unsigned char* data, int pitch)
{
    convertTo16(pixels, width, height, data, pitch, [](const unsigned char* row, int x) -> uint16_t {
        uint32_t w = rd32(row + x * 4);
        if (w <= 0x00FFFFFF)
            return 0;
        return visible(uint16_t(((w >> 8) & 0xF800) | ((w >> 5) & 0x7E0) | ((w >> 3) & 0x1F)));
    });
}

void mxTexture::CreateARGB3212(const unsigned char* data, int pitch)
{
    convertTo16(pixels, width, height, data, pitch, [](const unsigned char* row, int x) -> uint16_t {
        uint32_t w = rd32(row + x * 4);
        if (w <= 0x00FFFFFF)
            return 0;
        return visible(uint16_t(((w >> 12) & 0xF00) | ((w >> 8) & 0xF0) | ((w >> 4) & 0xF)));
    });
}

void mxTexture::CreateRGB24(const unsigned char* data, int pitch)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(y) * width * 3, data + size_t(y) * pitch, size_t(width) * 3);
}

void mxTexture::CreateRGBA4444FromARGB32(unsigned char* out, const unsigned char* data)
{
    auto c4 = [](uint32_t c) { return std::min<uint32_t>(15, (c + 15) >> 4); };
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint32_t w = rd32(data + i * 4);
        uint16_t o = uint16_t((c4((w >> 16) & 0xFF) << 12) | (c4((w >> 8) & 0xFF) << 8) | (c4(w & 0xFF) << 4) |
                              c4(w >> 24));
        wr16(out + i * 2, o);
    }
    alpha = 1;
}

void mxTexture::CreateRGB32(const unsigned char* data, int pitch)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* b = data + size_t(y) * pitch + x * 4;
            wr32(pixels + (size_t(y) * width + x) * 4,
                 uint32_t(b[1]) | uint32_t(b[2]) << 8 | uint32_t(b[3]) << 16 | uint32_t(b[0]) << 24);
        }
}

void mxTexture::CreateT8FromARGB32(const unsigned char* data, int pitch)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t w = rd32(data + size_t(y) * pitch + x * 4);
            uint32_t B = w & 0xFF, G = (w >> 8) & 0xFF, R = (w >> 16) & 0xFF, A = w >> 24;
            unsigned char o;
            if ((B >> 1) == (R >> 1))
                o = (unsigned char)(B >> 4);
            else if (A >= 2)
                o = (unsigned char)((B >> 4) | 16);
            else
                o = (unsigned char)(((R >> 1) + (G & 0xFE) + (B >> 1)) >> 5);
            pixels[size_t(y) * width + x] = o;
        }
}

void mxTexture::CreateI8FromARGB32(const unsigned char* data, int pitch)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t w = rd32(data + size_t(y) * pitch + x * 4);
            pixels[size_t(y) * width + x] = w < 0x01000001 ? 0 : (unsigned char)(w & 0xFF);
        }
}

void mxTexture::CreateI8(const unsigned char* data)
{
    // The result is 16-bit; the buffer was sized for 8 bits.
    size_t n = size_t(width) * height;
    auto* grown = static_cast<unsigned char*>(std::realloc(pixels, n * 2));
    if (!grown)
        return;
    pixels = grown;
    for (size_t i = 0; i < n; ++i) {
        unsigned c = data[i];
        wr16(pixels + i * 2, uint16_t(c < 32 ? (c | (c << 6) | (c << 11)) : c - 32));
    }
}

void mxTexture::CreateI812(const unsigned char* data)
{
    size_t n = size_t(width) * height;
    auto* grown = static_cast<unsigned char*>(std::realloc(pixels, n * 2));
    if (!grown)
        return;
    pixels = grown;
    for (size_t i = 0; i < n; ++i) {
        unsigned c = data[i];
        unsigned v = c < 32 ? c : 0, u = c < 32 ? c : c - 32;
        wr16(pixels + i * 2, uint16_t(((v << 2) & 0x3F0) | ((v << 7) & 0x7F00) | (u >> 1)));
    }
}

void mxTexture::Resize(int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0 || !pixels || width == 0 || height == 0)
        return;
    const int bpp = bitsPerPixel / 8;
    auto* out = static_cast<unsigned char*>(std::calloc(size_t(newWidth) * newHeight * std::max(bpp, 1), 1));
    if (!out)
        return;
    const uint32_t stepX = uint32_t(uint64_t(width) * 65536 / newWidth);
    const uint32_t stepY = uint32_t(uint64_t(height) * 65536 / newHeight);
    for (int j = 0; j < newHeight; ++j) {
        uint32_t y = uint32_t(j) * stepY;
        int sy = int(y >> 16);
        uint32_t fy = y & 0xFFFF;
        bool down = sy + 1 < height;
        for (int i = 0; i < newWidth; ++i) {
            uint32_t x = uint32_t(i) * stepX;
            int sx = int(x >> 16);
            uint32_t fx = x & 0xFFFF;
            bool right = sx + 1 < width;
            uint32_t wtl = uint32_t((uint64_t(65536 - fy) * (65536 - fx)) >> 16);
            uint32_t wtr = uint32_t((uint64_t(65536 - fy) * fx) >> 16);
            uint32_t wbl = uint32_t((uint64_t(fy) * (65536 - fx)) >> 16);
            uint32_t wbr = uint32_t((uint64_t(fy) * fx) >> 16);
            auto at = [&](int px, int py) { return pixels + (size_t(py) * width + px) * bpp; };
            const unsigned char* tl = at(sx, sy);
            const unsigned char* tr = right ? at(sx + 1, sy) : tl;
            const unsigned char* bl = down ? at(sx, sy + 1) : tl;
            const unsigned char* br = (right && down) ? at(sx + 1, sy + 1) : (down ? bl : (right ? tr : tl));
            if (!right) {
                tr = tl;
                br = bl;
            }
            if (!down) {
                bl = tl;
                br = tr;
            }
            unsigned char* o = out + (size_t(j) * newWidth + i) * bpp;
            if (bpp == 3) {
                biLerpBA(tl, tr, bl, br, o, wtl, wtr, wbl, wbr);
            } else if (bpp == 2) {
                uint32_t a = rd16(tl), b = rd16(tr), c = rd16(bl), d = rd16(br);
                uint32_t v = format == 11 ? biLerp4444(a, b, c, d, wtl, wtr, wbl, wbr)
                                          : biLerp565(a, b, c, d, wtl, wtr, wbl, wbr);
                if (v == 0 && b && c && d)
                    v = 1;
                wr16(o, uint16_t(v));
            } else if (bpp == 4) {
                uint32_t a = rd32(tl), b = rd32(tr), c = rd32(bl), d = rd32(br);
                uint32_t v = biLerp8888(a, b, c, d, wtl, wtr, wbl, wbr);
                if (v == 0 && b && c && d)
                    v = 1;
                wr32(o, v);
            }
        }
    }
    std::free(pixels);
    pixels = out;
    width = imageWidth = uint16_t(newWidth);
    height = imageHeight = uint16_t(newHeight);
    sourceWidth = rotated ? uint16_t(newHeight) : uint16_t(newWidth);
    sourceHeight = rotated ? uint16_t(newWidth) : uint16_t(newHeight);
    byteSize = newWidth * newHeight * bitsPerPixel / 8;
}

void mxTexture::ResizeLQ(int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0 || !pixels || width == 0 || height == 0)
        return;
    const int bpp = bitsPerPixel / 8;
    auto* out = static_cast<unsigned char*>(std::calloc(size_t(newWidth) * newHeight * std::max(bpp, 1), 1));
    if (!out)
        return;
    const uint32_t stepX = uint32_t(uint64_t(width) * 65536 / newWidth);
    const uint32_t stepY = uint32_t(uint64_t(height) * 65536 / newHeight);
    if (bpp >= 2 && bpp <= 4)
        for (int j = 0; j < newHeight; ++j) {
            int sy = std::min(int((uint32_t(j) * stepY + 0x7FFF) >> 16), height - 1);
            for (int i = 0; i < newWidth; ++i) {
                int sx = std::min(int((uint32_t(i) * stepX + 0x7FFF) >> 16), width - 1);
                std::memcpy(out + (size_t(j) * newWidth + i) * bpp, pixels + (size_t(sy) * width + sx) * bpp,
                            size_t(bpp));
            }
        }
    std::free(pixels);
    pixels = out;
    width = imageWidth = uint16_t(newWidth);
    height = imageHeight = uint16_t(newHeight);
    sourceWidth = rotated ? uint16_t(newHeight) : uint16_t(newWidth);
    sourceHeight = rotated ? uint16_t(newWidth) : uint16_t(newHeight);
    byteSize = newWidth * newHeight * bitsPerPixel / 8;
}

void mxTexture::Scale(unsigned a, unsigned b, unsigned c, unsigned d)
{
    if (!a || !b)
        return;
    int newWidth = int((uint64_t(c) * (uint64_t(width) * 65536 / a)) >> 16);
    int newHeight = int((uint64_t(d) * ((uint64_t(height) << 16) / b)) >> 16);
    if (newWidth <= 0 || newHeight <= 0)
        return;
    const int keepSize = byteSize;
    const uint16_t keepW = imageWidth, keepH = imageHeight;
    if (bitsPerPixel == 16 || bitsPerPixel == 32) {
        Resize(newWidth, newHeight);
    } else {
        std::free(pixels);
        pixels = static_cast<unsigned char*>(std::calloc(size_t(newWidth) * newHeight * 4, 1));
        width = uint16_t(newWidth);
        height = uint16_t(newHeight);
        sourceWidth = rotated ? uint16_t(newHeight) : uint16_t(newWidth);
        sourceHeight = rotated ? uint16_t(newWidth) : uint16_t(newHeight);
    }
    imageWidth = keepW;
    imageHeight = keepH;
    byteSize = keepSize;
}

int mxTexture::LandcapeCorrect(int orientation)
{
    if (orientation == 1) {
        rotated = 1;
        Rotate90();
    } else if (orientation == 2) {
        Rotate180();
    } else if (orientation == 3) {
        rotated = 1;
        Rotate270();
    }
    return 0;
}

int mxTexture::rotationPixelBytes() const
{
    switch (format) {
    case 2: case 3: case 7: return 2;
    case 8: case 9: return 1;
    case 6: return 4;
    default: return 0;
    }
}

void mxTexture::Rotate90()
{
    const int bpp = rotationPixelBytes();
    const int w = width, h = height;
    if (bpp && pixels && !keepPixels) {
        auto* out = static_cast<unsigned char*>(std::malloc(size_t(w) * h * bpp));
        if (!out)
            return;
        size_t k = 0;
        for (int i = 0; i < w; ++i)
            for (int y = 0; y < h; ++y, ++k)
                std::memcpy(out + k * bpp, pixels + (size_t(y) * w + (w - 1 - i)) * bpp, size_t(bpp));
        std::free(pixels);
        pixels = out;
    }
    std::swap(width, height);
    std::swap(imageWidth, imageHeight);
}

void mxTexture::Rotate270()
{
    const int bpp = rotationPixelBytes();
    const int w = width, h = height;
    if (bpp && pixels && !keepPixels) {
        const size_t n = size_t(w) * h;
        auto* out = static_cast<unsigned char*>(std::malloc(n * bpp));
        if (!out)
            return;
        size_t k = 0;
        for (int i = 0; i < w; ++i)
            for (int y = 0; y < h; ++y, ++k)
                std::memcpy(out + (n - 1 - k) * bpp, pixels + (size_t(y) * w + (w - 1 - i)) * bpp, size_t(bpp));
        std::free(pixels);
        pixels = out;
    }
    std::swap(width, height);
    std::swap(imageWidth, imageHeight);
}

void mxTexture::Rotate180()
{
    const int bpp = rotationPixelBytes();
    if (!bpp || !pixels || keepPixels)
        return;
    const size_t n = size_t(width) * height;
    for (size_t a = 0, b = n - 1; a < b; ++a, --b)
        for (int c = 0; c < bpp; ++c)
            std::swap(pixels[a * bpp + c], pixels[b * bpp + c]);
}

void mxTexture::LowPass()
{
    if (!pixels || !width || !height)
        return;
    const int bpp = alpha ? 4 : 3;
    const std::vector<float>& k = kern2();
    std::vector<unsigned char> src(pixels, pixels + size_t(width) * height * bpp);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bpp; ++c) {
                float sum = 0;
                for (int dy = -3; dy <= 3; ++dy) {
                    int yy = std::clamp(y + dy, 0, height - 1);
                    for (int dx = -3; dx <= 3; ++dx) {
                        int xx = std::clamp(x + dx, 0, width - 1);
                        sum += src[(size_t(yy) * width + xx) * bpp + c] / 255.0f *
                               k[size_t((dy + 3) * 7 + dx + 3)] * (2.0f / 3.0f);
                    }
                }
                pixels[(size_t(y) * width + x) * bpp + c] = (unsigned char)std::min(255.0f, sum * 255.0f);
            }
}

void mxTexture::GetPixel(const void* buffer, int x, int y, float* r, float* g, float* b, float* a) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    uint32_t w = rd32(static_cast<const unsigned char*>(buffer) + (size_t(y) * width + x) * 4);
    *r = ((w >> 16) & 0xFF) / 255.0f;
    *g = ((w >> 8) & 0xFF) / 255.0f;
    *b = (w & 0xFF) / 255.0f;
    *a = (w >> 24) / 255.0f;
}

void mxTexture::GetPixel(const void* buffer, int x, int y, float* r, float* g, float* b) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const auto* p = static_cast<const unsigned char*>(buffer) + (size_t(y) * width + x) * 3;
    *r = p[0] / 255.0f;
    *g = p[1] / 255.0f;
    *b = p[2] / 255.0f;
}

void mxTexture::GetPixel(const void* buffer, int x, int y, int* r, int* g, int* b, int* a) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    uint32_t w = rd32(static_cast<const unsigned char*>(buffer) + (size_t(y) * width + x) * 4);
    *r = int((w >> 16) & 0xFF);
    *g = int((w >> 8) & 0xFF);
    *b = int(w & 0xFF);
    *a = int(w >> 24);
}

void mxTexture::PutPixel(void* buffer, int x, int y, float r, float g, float b, float a) const
{
    if (x < 1 || x > width - 1)
        x = 0;
    if (y < 1 || y > height - 1)
        y = 0;
    wr32(static_cast<unsigned char*>(buffer) + (size_t(y) * width + x) * 4,
         uint32_t(int(r * 255)) << 16 | uint32_t(int(g * 255)) << 8 | uint32_t(int(b * 255)) |
             uint32_t(int(a * 255)) << 24);
}

void mxTexture::PutPixel(void* buffer, int x, int y, float r, float g, float b) const
{
    if (x < 1 || x > width - 1)
        x = 0;
    if (y < 1 || y > height - 1)
        y = 0;
    auto* p = static_cast<unsigned char*>(buffer) + (size_t(y) * width + x) * 3;
    p[0] = (unsigned char)int(r * 255);
    p[1] = (unsigned char)int(g * 255);
    p[2] = (unsigned char)int(b * 255);
}

void mxTexture::PutPixel(void* buffer, int x, int y, int r, int g, int b, int a) const
{
    if (x < 1 || x > width - 1)
        x = 0;
    if (y < 1 || y > height - 1)
        y = 0;
    wr32(static_cast<unsigned char*>(buffer) + (size_t(y) * width + x) * 4,
         uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b) | uint32_t(a) << 24);
}

int mxTexture::Copy(mxTexture* source)
{
    if (!source)
        return 0;
    copyWord = source->copyWord;
    if (source->byteSize == 0)
        source->byteSize = source->width * source->height * source->bitsPerPixel / 8;
    std::free(pixels);
    pixels = nullptr;
    if (source->pixels && source->byteSize > 0) {
        pixels = static_cast<unsigned char*>(std::malloc(size_t(source->byteSize)));
        if (pixels)
            std::memcpy(pixels, source->pixels, size_t(source->byteSize));
    }
    byteSize = source->byteSize;
    std::memcpy(name, source->name, 512);
    std::memcpy(folder, source->folder, 512);
    std::memcpy(archive, source->archive, 512);
    deviceTexture = source->deviceTexture;
    format = source->format;
    width = source->width;
    height = source->height;
    sourceWidth = source->sourceWidth;
    sourceHeight = source->sourceHeight;
    imageWidth = source->imageWidth;
    imageHeight = source->imageHeight;
    mipLevels = source->mipLevels;
    alpha = source->alpha;
    rotated = source->rotated;
    bitsPerPixel = source->bitsPerPixel;
    std::free(palette);
    palette = nullptr;
    refCount = 1;
    return bitsPerPixel;
}

void mxTexture::Recode(mxTexture* source)
{
    if (!source || !pixels || !source->pixels || bitsPerPixel != 32 || source->bitsPerPixel != 32 ||
        width != source->width || height != source->height)
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t i = (size_t(y) * width + x) * 4;
            if ((y & 1) || (x & 1))
                std::memcpy(pixels + i, source->pixels + i, 4);
            else
                pixels[i + 3] = source->pixels[i + 3];
        }
}

int mxTexture::DualResEncode2(mxTexture* base, mxTexture* full)
{
    if (!base || !full || !base->pixels || !full->pixels || width != full->width || height != full->height)
        return -1;
    const int fullBpp = full->bitsPerPixel / 8, baseBpp = base->bitsPerPixel / 8;
    const int basePixel = full->alpha ? 4 : 3;
    const int blocksX = width / 2, blocksY = height / 2;
    const size_t baseBytes = size_t(width) * height * bitsPerPixel / 32;
    const size_t total = baseBytes + size_t(blocksX) * blocksY * 9;
    auto* out = static_cast<unsigned char*>(std::calloc(total ? total : 1, 1));
    if (!out)
        return -1;
    unsigned char* residual = out + baseBytes;
    size_t b = 0;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, ++b) {
            const unsigned char* bp = base->pixels + (size_t(std::min(by, base->height - 1)) * base->width +
                                                      std::min(bx, base->width - 1)) * baseBpp;
            if ((b + 1) * basePixel <= baseBytes)
                std::memcpy(out + b * basePixel, bp, size_t(std::min(basePixel, baseBpp)));
            auto px = [&](int x, int y) { return full->pixels + (size_t(y) * full->width + x) * fullBpp; };
            const unsigned char* tl = px(bx * 2, by * 2);
            const unsigned char* others[3] = {px(bx * 2 + 1, by * 2), px(bx * 2, by * 2 + 1),
                                              px(bx * 2 + 1, by * 2 + 1)};
            for (int o = 0; o < 3; ++o)
                for (int c = 0; c < 3; ++c)
                    residual[b * 9 + o * 3 + c] = tl[c] ^ others[o][c];
        }
    std::free(pixels);
    pixels = out;
    byteSize = int(total);
    return 0;
}

int mxTexture::DualResDecode()
{
    if (!pixels)
        return -1;
    const int bpp = bitsPerPixel / 8;
    const int basePixel = alpha ? 4 : 3;
    const int blocksX = width / 2, blocksY = height / 2;
    const size_t baseBytes = size_t(width) * height * bitsPerPixel / 32;
    if (size_t(byteSize) < baseBytes + size_t(blocksX) * blocksY * 9)
        return -1;
    auto* out = static_cast<unsigned char*>(std::calloc(size_t(width) * height * bpp, 1));
    if (!out)
        return -1;
    const unsigned char* residual = pixels + baseBytes;
    size_t b = 0;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, ++b) {
            const unsigned char* base = pixels + b * basePixel;
            const int xs[4] = {bx * 2, bx * 2 + 1, bx * 2, bx * 2 + 1};
            const int ys[4] = {by * 2, by * 2, by * 2 + 1, by * 2 + 1};
            for (int k = 0; k < 4; ++k) {
                unsigned char* o = out + (size_t(ys[k]) * width + xs[k]) * bpp;
                for (int c = 0; c < 3; ++c)
                    o[c] = k == 0 ? base[c] : base[c] ^ residual[b * 9 + (k - 1) * 3 + c];
                if (alpha && bpp == 4)
                    o[3] = base[3];
            }
        }
    std::free(pixels);
    pixels = out;
    byteSize = width * height * bpp;
    return 0;
}

int mxEncodeDiff(int difference)
{
    gMaxDiff = std::max(gMaxDiff, difference);
    gMinDiff = std::min(gMinDiff, difference);
    if (difference >= 0) {
        for (int code = 8; code < 16; ++code)
            if (mxDiffs[code] >= difference)
                return code;
        return 15;
    }
    // Below zero the first table value not above the difference is code 0.
    return 0;
}

void mxTexture::HalfSize()
{
    if (!pixels || bitsPerPixel < 8 || width < 2 || height < 2)
        return;
    const int bpp = bitsPerPixel / 8;
    const int rows = height & ~1;
    const int newWidth = width / 2, newHeight = height / 2;
    auto* out = static_cast<unsigned char*>(std::calloc(size_t(newWidth) * newHeight * bpp + 1, 1));
    if (!out)
        return;
    for (int y = 0; y < rows; y += 2)
        for (int x = 0; x < newWidth * 2; x += 2) {
            unsigned char* o = out + (size_t(y / 2) * newWidth + x / 2) * bpp;
            for (int c = 0; c < bpp; ++c) {
                auto at = [&](int px, int py) { return int(pixels[(size_t(py) * width + px) * bpp + c]); };
                if (x + 1 >= width) {
                    o[c] = (unsigned char)at(x, y);
                    continue;
                }
                o[c] = (unsigned char)int((2 * at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1)) * 0.2 + 0.5);
            }
        }
    std::free(pixels);
    pixels = out;
    width = imageWidth = uint16_t(newWidth);
    height = imageHeight = uint16_t(newHeight);
    byteSize = newWidth * newHeight * bpp;
}

int mxTexture::ToFile(const char* path)
{
    mxFile file;
    if (!path || !file.Open(path, O_RDWR | O_CREAT | O_TRUNC))
        return -1;
    const bool widen = format == 3 || format == 7;
    unsigned char header[18] = {};
    header[2] = 2;
    header[12] = width & 0xFF;
    header[13] = width >> 8;
    header[14] = height & 0xFF;
    header[15] = height >> 8;
    // 5-6-5 images are written widened to 32 bits, and the header says so.
    header[16] = (unsigned char)(widen ? 32 : bitsPerPixel);
    file.Write(header, 18);
    const size_t n = size_t(width) * height;
    if (widen) {
        std::vector<uint32_t> converted;
        try {
            converted.resize(n);
        } catch (const std::bad_alloc&) {
            return -2;
        }
        for (size_t i = 0; i < n && pixels; ++i) {
            uint16_t v = rd16(pixels + i * 2);
            uint32_t b = (v & 0x1F) << 3, g = ((v >> 5) & 0x3F) << 2, r = ((v >> 11) & 0x1F) << 3;
            converted[i] = v ? (b | g << 8 | r << 16 | 0xFF000000u) : 0;
        }
        file.Write(converted.data(), unsigned(n * 4));
    } else if (pixels) {
        file.Write(pixels, unsigned(n * bitsPerPixel / 8));
    }
    file.Close();
    return 0;
}

void mxTexture::Stuff(const _rect* r, const mxTexture* image)
{
    if (!r || !image || !image->pixels || !pixels || bitsPerPixel != 32)
        return;
    const int x0 = int(r->left) + 4, y0 = int(r->top) + 4;
    for (int y = 0; y < image->height && y0 + y < height; ++y) {
        if (y0 + y < 0)
            continue;
        int n = std::min<int>(image->width, width - x0);
        if (n <= 0 || x0 < 0)
            return;
        std::memcpy(pixels + (size_t(y0 + y) * width + x0) * 4, image->pixels + size_t(y) * image->width * 4,
                    size_t(n) * 4);
    }
}

AtlasNode::~AtlasNode()
{
    delete child[0];
    delete child[1];
}

AtlasNode* AtlasNode::Insert(const mxTexture* img)
{
    if (!img)
        return nullptr;
    if (child[0] || child[1]) {
        if (AtlasNode* n = child[0] ? child[0]->Insert(img) : nullptr)
            return n;
        return child[1] ? child[1]->Insert(img) : nullptr;
    }
    const int64_t w = img->width + 8, h = img->height + 8;
    const int64_t rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    if (image || rw < w || rh < h)
        return nullptr;
    if (rw == w && rh == h)
        return this;
    const int64_t dw = rw - w, dh = rh - h;
    if (dh < dw) {
        child[0] = new AtlasNode(rect.left, rect.top, rect.left + w, rect.bottom);
        child[1] = new AtlasNode(rect.left + w, rect.top, rect.right, rect.bottom);
    } else {
        child[0] = new AtlasNode(rect.left, rect.top, rect.right, rect.top + h);
        child[1] = new AtlasNode(rect.left, rect.top + h, rect.right, rect.bottom);
    }
    return child[0]->Insert(img);
}
