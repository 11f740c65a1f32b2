/*
 * Loads image files into a malloc'd pixel buffer and can enlarge that buffer to power-of-two or
 * square sizes. FromFile reads the whole file, picks a decoder from the leading bytes and hands
 * the result to pixels, which the texture then owns. The size fields play different roles: width
 * and height describe the buffer, imageWidth and imageHeight the picture inside it, and
 * bufferPitch the row length in pixels. The Make methods change the size first and then call Pad,
 * which depends on the old pitch still being there.
 */
#include "mxTexture.h"

#include "mxFile.h"
#include "mxImageDecoders.h"
#include "mxMessage.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool isPowerOfTwo(int v)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 6 & 5 is
    // 4.
    return v > 0 && (v & (v - 1)) == 0;
}

int nextPowerOfTwo(int v)
{
    // Rounds up and keeps exact powers: 5 gives 8, 8 gives 8, and 0 gives 1.
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

int log2Floor(int v)
{
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// Stays 0 until SetGLMaxTextureSize is called, and MaxTextureSide then falls back to MaxSide.
// Relaxed access is enough because no other data is published through this value.
std::atomic<int> glMaxTextureSize{0};

char* emptyString()
{
    // Must come from the C allocator, because the destructor releases these strings with
    // std::free.
    char* s = static_cast<char*>(std::calloc(512, 1));
    return s;
}
} // namespace

int mxTexture::MaxTextureSide()
{
    const int gl = glMaxTextureSize.load(std::memory_order_relaxed);
    return gl > 0 ? std::min(gl, MaxSide) : MaxSide;
}

void mxTexture::SetGLMaxTextureSize(int size)
{
    glMaxTextureSize.store(size, std::memory_order_relaxed);
}

mxTexture::mxTexture() : name(emptyString()), folder(emptyString()), archive(emptyString()) {}

mxTexture::~mxTexture()
{
    std::free(pixels);
    std::free(palette);
    std::free(name);
    std::free(folder);
    std::free(archive);
}

int mxTexture::AddRef()
{
    return ++refCount;
}

int mxTexture::Release()
{
    // The count stops at zero instead of going negative. Reaching zero does not delete the object;
    // the caller gets the remaining count.
    if (refCount == 0)
        return 0;
    return --refCount;
}

void mxTexture::setWidth(int w)
{
    width = uint16_t(w);
    // Holds the number of halvings down to 1, so 1920 gives 10; widths below 2 give 0.
    mipLevels = w >= 2 ? log2Floor(w) : 0;
    // While a Make method runs, the pitch keeps describing the rows of the old buffer, which Pad
    // still has to read.
    if (!inPad)
        bufferPitch = w;
}

int mxTexture::Wrap(void* data, int w, int h, int fmt)
{
    // Takes ownership of data, which must be malloc'd because it is later released with std::free.
    // Wrapping the same pointer again only refreshes the description.
    if (pixels && pixels != data)
        std::free(pixels);
    pixels = static_cast<unsigned char*>(data);
    format = uint16_t(fmt);
    setWidth(w);
    height = uint16_t(h);
    sourceWidth = imageWidth = uint16_t(w);
    sourceHeight = imageHeight = uint16_t(h);
    switch (fmt) {
    case 1: case 8: case 9: bitsPerPixel = 8; break;
    case 4: case 7: bitsPerPixel = 16; break;
    case 11: bitsPerPixel = 16; alpha = 1; break;
    case 5: bitsPerPixel = 24; break;
    default: bitsPerPixel = 32; alpha = 1; break;
    }
    // For example, 640 x 480 in format 5 is 24 bits per pixel, giving 921600 bytes.
    byteSize = w * h * bitsPerPixel / 8;
    return 0;
}

void mxTexture::UnWrap()
{
    // Gives up the buffer without freeing it, so whoever holds the pointer becomes responsible for
    // it; the size fields stay as they were.
    pixels = nullptr;
}

void mxTexture::Pad()
{
    // Three row lengths are in play: the new buffer's, the picture's and the old buffer's. A
    // 300-pixel-wide 24-bit image going to width 512 has 1536, 900 and 900 bytes, so each row is
    // copied from a multiple of 900 to a multiple of 1536.
    const int rowBytes = width * bitsPerPixel / 8;
    const int imageRowBytes = imageWidth * bitsPerPixel / 8;
    const int oldRowBytes = (bufferPitch ? bufferPitch : imageWidth) * bitsPerPixel / 8;
    // The extra byte keeps the request above zero, so a null result can only mean that allocation
    // failed.
    auto* padded = static_cast<unsigned char*>(std::malloc(size_t(rowBytes) * height + 1));
    if (!padded)
        return;
    if (pixels) {
        for (int y = 0; y < imageHeight && y < height; ++y)
            std::memcpy(padded + size_t(y) * rowBytes, pixels + size_t(y) * oldRowBytes,
                        size_t(imageRowBytes < rowBytes ? imageRowBytes : rowBytes));
    }
    std::free(pixels);
    pixels = padded;
    // Only now do the rows match the new width, so a later Pad reads them with the right stride.
    bufferPitch = width;
}

void mxTexture::MakePower2()
{
    if (isPowerOfTwo(width) && isPowerOfTwo(height))
        return;
    // Keeps setWidth from overwriting bufferPitch before Pad has used it. A 300 x 200 image
    // becomes 512 x 256 with the picture in the first rows and columns.
    inPad = true;
    setWidth(nextPowerOfTwo(width));
    height = uint16_t(nextPowerOfTwo(height));
    inPad = false;
    Pad();
}

void mxTexture::MakeSquarePower2()
{
    if (isPowerOfTwo(width) && isPowerOfTwo(height) && width == height)
        return;
    int w = nextPowerOfTwo(width);
    int h = nextPowerOfTwo(height);
    // The larger rounded side serves both directions, so 300 x 200 becomes 512 x 512.
    int side = w > h ? w : h;
    inPad = true;
    setWidth(side);
    height = uint16_t(side);
    inPad = false;
    Pad();
}

void mxTexture::MakeSquare()
{
    // Uses the longer side without rounding, so 300 x 200 becomes 300 x 300. There is no early
    // return, so an already square image is copied into a fresh buffer too.
    int side = width > height ? width : height;
    inPad = true;
    setWidth(side);
    height = uint16_t(side);
    inPad = false;
    Pad();
}

// Decodes 24-bit and 32-bit TGA data, raw or run-length packed, into top-down RGB or RGBA. The
// existing pixels are replaced only after decoding has succeeded, so a failure here leaves them in
// place.
uint32_t mxTexture::fromTGA(const unsigned char* data, size_t length, unsigned short formatHint)
{
    if (length < 18)
        return ResultDecodeFailed;
    const int w = le16(data + 12);
    const int h = le16(data + 14);
    const int bits = data[16];
    if ((bits != 24 && bits != 32) || w == 0 || h == 0)
        return ResultDecodeFailed;
    if (w > MaxTextureSide() || h > MaxTextureSide()) {
        mxMessage(2, "TGA image %dx%d exceeds the largest texture (%d)", w, h, MaxTextureSide());
        return ResultDecodeFailed;
    }
    const int bpp = bits / 8;
    const size_t total = size_t(w) * h * bpp;
    const unsigned char* src = data + 18;
    const size_t available = length - 18;
    std::vector<unsigned char> expanded;
    if (data[2] == 10) {
        // The buffer grows with the packets, so a header alone cannot make
        // it allocate the whole image.
        expanded.reserve(std::min(total, (available / size_t(1 + bpp) + 1) * 128 * size_t(bpp)));
        size_t at = 0;
        while (expanded.size() < total) {
            if (at >= available)
                return ResultDecodeFailed;
            unsigned char header = src[at++];
            // The low seven bits hold the pixel count minus one. Header 0x83 repeats the next
            // pixel 4 times, while 0x03 is followed by 4 separate pixels.
            size_t count = size_t(header & 0x7F) + 1;
            // A packet that would run past the image is rejected, so expanded ends at exactly
            // total bytes.
            if (expanded.size() + count * bpp > total)
                return ResultDecodeFailed;
            if (header & 0x80) {
                if (at + bpp > available)
                    return ResultDecodeFailed;
                for (size_t i = 0; i < count; ++i)
                    expanded.insert(expanded.end(), src + at, src + at + bpp);
                at += bpp;
            } else {
                if (at + count * bpp > available)
                    return ResultDecodeFailed;
                expanded.insert(expanded.end(), src + at, src + at + count * bpp);
                at += count * bpp;
            }
        }
        src = expanded.data();
    } else if (available < total) {
        return ResultDecodeFailed;
    }
    auto* out = static_cast<unsigned char*>(std::malloc(total));
    if (!out)
        return ResultNoMemory;
    const size_t rowBytes = size_t(w) * bpp;
    for (int y = 0; y < h; ++y) {
        // Rows are taken from the last to the first: with h = 4, output row 0 comes from source
        // row 3. The loop below also swaps the first and third bytes, turning BGR into RGB.
        const unsigned char* row = src + size_t(h - 1 - y) * rowBytes;
        unsigned char* dst = out + size_t(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            dst[x * bpp + 0] = row[x * bpp + 2];
            dst[x * bpp + 1] = row[x * bpp + 1];
            dst[x * bpp + 2] = row[x * bpp + 0];
            if (bpp == 4)
                dst[x * bpp + 3] = row[x * bpp + 3];
        }
    }
    std::free(pixels);
    pixels = out;
    if (bits == 32) {
        format = 6;
        bitsPerPixel = 32;
    } else {
        format = formatHint == 255 ? 5 : formatHint;
        bitsPerPixel = 24;
    }
    alpha = 1;
    setWidth(w);
    height = uint16_t(h);
    sourceWidth = imageWidth = uint16_t(w);
    sourceHeight = imageHeight = uint16_t(h);
    return 0;
}

// Returns 0 for TGA, PNG and plain JPEG, and ResultContainer for the formats with their own header
// word. The scale matters only for a container that holds two JPEG images.
uint32_t mxTexture::FromFile(mxFile* file, unsigned short, unsigned short formatHint, float scale)
{
    alpha = 0;
    byteSize = 0;
    if (!file)
        return ResultDecodeFailed;
    int64_t length = file->GetLength();
    // The upper limit keeps the length within int, which the decoders take as their size argument.
    if (length <= 0 || length > 0x7FFFFFFF)
        return ResultDecodeFailed;
    std::vector<unsigned char> data;
    try {
        data.resize(size_t(length));
    } catch (...) {
        return ResultNoMemory;
    }
    size_t got = 0;
    // Read may deliver less than requested, so it is repeated until the buffer is full or it
    // returns zero or less. The data is then cut to what arrived.
    while (got < data.size()) {
        int r = file->Read(data.data() + got, unsigned(data.size() - got));
        if (r <= 0)
            break;
        got += size_t(r);
    }
    data.resize(got);
    const size_t n = data.size();
    const unsigned char* d = data.data();
    if (n < 4)
        return ResultDecodeFailed;

    // Tested before the header words, and it cannot catch them: the third byte is 0x4E in the PNG
    // word, 0xAA in the palette container and 0xCD in the 0xABCD000x group. JPEG data has 0xFF
    // there.
    if (n > 2 && (d[2] == 2 || d[2] == 10))
        return fromTGA(d, n, formatHint);

    const uint32_t word = le32(d);
    if (word == 0x474E5089) {
        int w = 0, h = 0, stride = 0, fmt = formatHint;
        void* decoded = mxPNGDecompress(d, int(n), &w, &h, &stride, &fmt);
        if (!decoded)
            return ResultDecodeFailed;
        std::free(pixels);
        pixels = static_cast<unsigned char*>(decoded);
        format = uint16_t(fmt);
        if (fmt == 6) {
            bitsPerPixel = 32;
            alpha = 1;
        } else {
            // Bytes per pixel come from the stride: 5760 bytes for 1920 pixels is 3, hence 24
            // bits.
            bitsPerPixel = w ? stride / w * 8 : 24;
        }
        setWidth(w);
        height = uint16_t(h);
        sourceWidth = imageWidth = uint16_t(w);
        sourceHeight = imageHeight = uint16_t(h);
        return 0;
    }
    if (word == 0x0CAAD001) {
        if (n < 1040)
            return ResultDecodeFailed;
        const uint32_t w = le32(d + 4), h = le32(d + 8);
        const auto side = uint32_t(MaxTextureSide());
        // The product is taken in 64 bits so it cannot wrap before being compared with the bytes
        // after the 16-byte header and 1024-byte palette.
        if (w == 0 || h == 0 || w > side || h > side || uint64_t(w) * h > n - 1040)
            return ResultDecodeFailed;
        std::free(palette);
        palette = static_cast<unsigned char*>(std::malloc(1024));
        // Each 128-byte block holds 32 four-byte entries, and its two middle groups of eight trade
        // places. In the first block, source entries 16 to 23 land at 8 to 15 and the reverse; the
        // outer groups stay put.
        for (int block = 0; block < 8; ++block) {
            const unsigned char* src = d + 16 + block * 128;
            unsigned char* dst = palette + block * 128;
            std::memcpy(dst, src, 32);
            std::memcpy(dst + 32, src + 64, 32);
            std::memcpy(dst + 64, src + 32, 32);
            std::memcpy(dst + 96, src + 96, 32);
        }
        std::free(pixels);
        pixels = static_cast<unsigned char*>(std::malloc(size_t(w) * h));
        std::memcpy(pixels, d + 1040, size_t(w) * h);
        format = 1;
        setWidth(int(w));
        height = uint16_t(h);
        sourceWidth = uint16_t(w);
        sourceHeight = uint16_t(h);
        return ResultContainer;
    }
    if (word >= 0xABCD0001 && word <= 0xABCD0004) {
        if (n < 52)
            return ResultDecodeFailed;
        const uint32_t w = le32(d + 8), h = le32(d + 12), alphaWord = le32(d + 16);
        if (w > uint32_t(MaxTextureSide()) || h > uint32_t(MaxTextureSide()))
            return ResultDecodeFailed;
        // These three variants keep their payload as stored, copied from behind the 52-byte header
        // without decoding. The extra byte in the allocation keeps its size above zero when
        // nothing follows the header.
        if (word != 0xABCD0004) {
            if (word == 0xABCD0001)
                format = alphaWord == 4 ? 12 : 13;
            else if (word == 0xABCD0002)
                format = alphaWord == 4 ? 11 : 7;
            else
                format = 16;
            alpha = alphaWord == 4 ? 1 : 0;
            std::free(pixels);
            pixels = static_cast<unsigned char*>(std::malloc(n - 52 + 1));
            std::memcpy(pixels, d + 52, n - 52);
            setWidth(int(w));
            height = uint16_t(h);
            sourceWidth = uint16_t(w);
            sourceHeight = uint16_t(h);
            return ResultContainer;
        }
        unsigned short wanted;
        if (alphaWord == 4) {
            wanted = 6;
        } else {
            wanted = formatHint == 255 ? 5 : 7;
        }
        const uint32_t dual = le32(d + 20), firstSize = le32(d + 24), secondSize = le32(d + 28);
        const unsigned char* jpeg = d + 52;
        size_t jpegSize = n - 52;
        int srcW = int(w), srcH = int(h);
        if (dual) {
            // Widening to 64 bits stops two large sizes from wrapping to a small sum and passing
            // the check.
            if (uint64_t(firstSize) + secondSize > n - 52)
                return ResultDecodeFailed;
            // The second image is used above 0.7. Otherwise the first one is decoded and the
            // source size is halved, so a 1024 x 512 header reports 512 x 256.
            if (scale > 0.7f) {
                jpeg = d + 52 + firstSize;
                jpegSize = secondSize;
            } else {
                jpegSize = firstSize;
                srcW = int(w) / 2;
                srcH = int(h) / 2;
            }
        }
        int bw = 0, bh = 0, stride = 0;
        void* decoded = mxJpegDecompress(jpeg, int(jpegSize), &bw, &bh, &stride, wanted, true);
        if (!decoded)
            return ResultDecodeFailed;
        std::free(pixels);
        pixels = static_cast<unsigned char*>(decoded);
        format = wanted;
        bitsPerPixel = wanted == 6 ? 32 : (wanted == 5 ? 24 : 16);
        alpha = wanted == 6 ? 1 : 0;
        // The buffer and picture sizes follow what the decoder produced, while the source size
        // follows the header.
        setWidth(bw);
        height = uint16_t(bh);
        imageWidth = uint16_t(bw);
        imageHeight = uint16_t(bh);
        sourceWidth = uint16_t(srcW);
        sourceHeight = uint16_t(srcH);
        return ResultContainer;
    }

    int w = 0, h = 0, stride = 0;
    // Whatever matched no earlier test is tried as JPEG, so unknown data fails here when the
    // decoder returns null.
    void* decoded = mxJpegDecompress(d, int(n), &w, &h, &stride, formatHint, false);
    if (!decoded)
        return ResultDecodeFailed;
    std::free(pixels);
    pixels = static_cast<unsigned char*>(decoded);
    if (formatHint == 255) {
        alpha = 1;
        // With hint 255 the stride decides the format: four bytes per pixel gives 6, anything else
        // 5. Other hints are stored as the format directly.
        format = (w && stride / w == 4) ? 6 : 5;
    } else {
        format = formatHint;
    }
    if (w)
        bitsPerPixel = stride / w * 8;
    setWidth(w);
    height = uint16_t(h);
    sourceWidth = imageWidth = uint16_t(w);
    sourceHeight = imageHeight = uint16_t(h);
    return 0;
}
