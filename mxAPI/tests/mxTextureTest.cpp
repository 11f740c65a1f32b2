/*
 * Feeds JPEG, PNG, TGA and container images to the decoders, first by direct calls and then
 * through mxTexture::FromFile. The images are built in memory, so the tests need no sample files;
 * loadTexture writes the bytes to a temporary directory, opens them as an mxFile and returns
 * FromFile's result code. Successful loads are judged by format, size and pixel order, and the
 * tables of refused files also require that pixels stays null. The last tests pad wrapped buffers
 * and count references without loading anything.
 */
#include "mxFile.h"
#include "mxImageDecoders.h"
#include "mxImageFixtures.h"
#include "mxTempDir.h"
#include "mxTestSupport.h"
#include "mxTexture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Owns one decoder result. Freeing a null pointer does nothing, so refused decodes need no special
// case. Use a fresh object for each buffer: a copy would free the same memory twice, and assigning
// over pixels would lose the earlier buffer.
struct Decoded {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, stride = 0, format = 0;
    ~Decoded() { std::free(pixels); }
};

// The default hint 255 asks for no particular format, and the decoder then picks its own: 6 for
// the RGBA PNG and 5 for the JPEG in the tests below.
uint32_t loadTexture(mxTexture& texture, const TempDir& dir, const std::string& name,
                     const std::vector<unsigned char>& bytes, unsigned short hint = 255, float scale = 1.0f)
{
    dir.write(name, bytes);
    mxFile file;
    // EXPECT is needed here, since googletest's fatal ASSERT macros work only in functions
    // returning void.
    EXPECT_EQ(file.Open(dir.file(name).c_str(), O_RDONLY), 1);
    return texture.FromFile(&file, 0, hint, scale);
}

std::vector<unsigned char> tga(int type, int w, int h, int bits, const std::vector<unsigned char>& data)
{
    // Sizes go in low byte first, so a width of 300 becomes 0x2C, 0x01. The other header bytes
    // stay 0, which in TGA means rows run bottom-up. The data is not checked against the size, and
    // the tests for bad files depend on that.
    std::vector<unsigned char> out(18 + data.size(), 0);
    out[2] = static_cast<unsigned char>(type);
    out[12] = static_cast<unsigned char>(w);
    out[13] = static_cast<unsigned char>(w >> 8);
    out[14] = static_cast<unsigned char>(h);
    out[15] = static_cast<unsigned char>(h >> 8);
    out[16] = static_cast<unsigned char>(bits);
    std::copy(data.begin(), data.end(), out.begin() + 18);
    return out;
}
} // namespace

TEST(mxJpegDecompress, PadsToPowersOfTwoAndConvertsToTheRequestedFormat)
{
    // Padding takes 300 x 200 up to 512 x 256, and format 7 uses two bytes per pixel, which gives
    // the stride of 1024.
    auto jpeg = solidJpeg(300, 200, 250, 10, 10);
    {
        Decoded d;
        d.pixels = static_cast<unsigned char*>(
            mxJpegDecompress(jpeg.data(), int(jpeg.size()), &d.width, &d.height, &d.stride, 7, true));
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.width, 512);
        EXPECT_EQ(d.height, 256);
        EXPECT_EQ(d.stride, 1024);
        // Red sits in the top five bits and blue in the low five: 250 >> 3 is 31 and 10 >> 3 is 1.
        // The limits leave room for JPEG's loss.
        uint16_t px = reinterpret_cast<uint16_t*>(d.pixels)[0];
        EXPECT_GT(px >> 11, 28); // red
        EXPECT_LT(px & 0x1F, 4); // blue
    }
    {
        Decoded d;
        d.pixels = static_cast<unsigned char*>(
            mxJpegDecompress(jpeg.data(), int(jpeg.size()), &d.width, &d.height, &d.stride, 255, false));
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.width, 300);
        EXPECT_EQ(d.height, 200);
        // Without padding the rows are packed: 300 pixels of three bytes, with no alignment added.
        EXPECT_EQ(d.stride, 900);
    }
    {
        Decoded d;
        d.pixels = static_cast<unsigned char*>(
            mxJpegDecompress(jpeg.data(), int(jpeg.size()), &d.width, &d.height, &d.stride, 6, false));
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_GT(d.pixels[0], 230); // red first: format 6 is RGBA in memory
        EXPECT_LT(d.pixels[2], 30);
        EXPECT_EQ(d.pixels[3], 255);
    }
    Decoded d;
    // Format 10 is one the decoder does not produce, so even a valid JPEG gives null.
    EXPECT_EQ(mxJpegDecompress(jpeg.data(), int(jpeg.size()), &d.width, &d.height, &d.stride, 10, false), nullptr);
}

TEST(mxJpegDecompress, CorruptDataReturnsNull)
{
    MessageCapture log;
    auto jpeg = solidJpeg(32, 32, 1, 2, 3);
    jpeg.resize(jpeg.size() / 3);
    // These bytes lack the FF D8 marker that starts every JPEG, so decoding fails before there is
    // any image.
    std::vector<unsigned char> garbage(100, 0x42);
    // It receives only the second decode, whose result may be null or a buffer; either way the
    // destructor deals with it.
    Decoded d;
    EXPECT_EQ(mxJpegDecompress(garbage.data(), int(garbage.size()), &d.width, &d.height, &d.stride, 255, false),
              nullptr);
    // A truncated stream decodes what it has (libjpeg pads) or fails; it never crashes.
    d.pixels = static_cast<unsigned char*>(
        mxJpegDecompress(jpeg.data(), int(jpeg.size()), &d.width, &d.height, &d.stride, 6, false));
}

TEST(mxPNGDecompress, ReportsTheFormatItProducedAndRefusesOtherLayouts)
{
    MessageCapture log;
    std::vector<unsigned char> rgba(4 * 3 * 4, 200);
    auto png = encodePng(4, 3, PNG_COLOR_TYPE_RGBA, rgba);
    Decoded d;
    // The format argument works both ways: the wanted format goes in, the produced one comes out.
    // 255 goes in here and 6 comes back.
    d.format = 255;
    d.pixels = static_cast<unsigned char*>(
        mxPNGDecompress(png.data(), int(png.size()), &d.width, &d.height, &d.stride, &d.format));
    ASSERT_NE(d.pixels, nullptr);
    EXPECT_EQ(d.format, 6);
    EXPECT_EQ(d.stride, 16);
    EXPECT_EQ(d.height, 3);

    // One pure red and one pure green pixel show the channel places in 5-6-5: the top five bits
    // give 0xF800 and the middle six 0x07E0.
    std::vector<unsigned char> rgb = {255, 0, 0, 0, 255, 0};
    auto png565 = encodePng(2, 1, PNG_COLOR_TYPE_RGB, rgb);
    Decoded e;
    e.format = 7;
    e.pixels = static_cast<unsigned char*>(
        mxPNGDecompress(png565.data(), int(png565.size()), &e.width, &e.height, &e.stride, &e.format));
    ASSERT_NE(e.pixels, nullptr);
    EXPECT_EQ(e.format, 7);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(e.pixels)[0], 0xF800);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(e.pixels)[1], 0x07E0);

    // A palette image has eight bits per pixel, and the decoder refuses that layout instead of
    // expanding the palette.
    std::vector<unsigned char> indices(4 * 4, 1);
    auto palette = encodePng(4, 4, PNG_COLOR_TYPE_PALETTE, indices);
    Decoded f;
    EXPECT_EQ(mxPNGDecompress(palette.data(), int(palette.size()), &f.width, &f.height, &f.stride, &f.format),
              nullptr);
    EXPECT_TRUE(log.contains("mxPNGDecompress: invalid bit depth 8"));

    auto truncated = png;
    // Twenty bytes cover the 12-byte IEND chunk and the end of the chunk before it. The header
    // stays whole, so the failure comes while the rows are being read.
    truncated.resize(truncated.size() - 20);
    Decoded g;
    EXPECT_EQ(mxPNGDecompress(truncated.data(), int(truncated.size()), &g.width, &g.height, &g.stride, &g.format),
              nullptr);
    EXPECT_TRUE(log.contains("mxPNGDecompress::Error during read_image"));
}

TEST(mxTexture, TgaRowsComeOutTopDownAsRgb)
{
    TempDir dir;
    // File rows bottom-up: B0 B1 then B2 B3, each pixel blue, green, red.
    std::vector<unsigned char> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    mxTexture texture;
    EXPECT_EQ(loadTexture(texture, dir, "a.tga", tga(2, 2, 2, 24, data)), 0u);
    EXPECT_EQ(texture.format, 5);
    EXPECT_EQ(texture.width, 2);
    // The file's second row comes first, with each pixel's bytes reversed: 7, 8, 9 turns into 9,
    // 8, 7.
    std::vector<unsigned char> expected = {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4};
    EXPECT_EQ(std::vector<unsigned char>(texture.pixels, texture.pixels + 12), expected);
}

TEST(mxTexture, RunLengthTgaRepeatsItsPixel)
{
    TempDir dir;
    mxTexture texture;
    // The high bit of 0x83 marks a repeated pixel and the low seven bits hold the count less one:
    // 3 + 1 = 4 pixels, enough for the whole image. The packet therefore runs across the end of a
    // row.
    EXPECT_EQ(loadTexture(texture, dir, "r.tga", tga(10, 2, 2, 32, {0x83, 1, 2, 3, 4})), 0u);
    EXPECT_EQ(texture.format, 6);
    EXPECT_TRUE(texture.alpha);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texture.pixels[i * 4 + 0], 3);
        EXPECT_EQ(texture.pixels[i * 4 + 2], 1);
        EXPECT_EQ(texture.pixels[i * 4 + 3], 4);
    }
}

TEST(mxTexture, ShortImagesAreRefusedNotOverread)
{
    // Each file promises more than it holds or more than fits. 64 x 64 x 4 needs 16384 bytes and
    // has 4; 0x85 repeats a pixel six times in a one-pixel image; 0x83 fills only 4 of 16 pixels.
    struct Row {
        const char* name;
        std::vector<unsigned char> bytes;
    } rows[] = {
        {"tga shorter than its size", tga(2, 64, 64, 32, {1, 2, 3, 4})},
        {"rle packet beyond the image", tga(10, 1, 1, 32, {0x85, 1, 2, 3, 4})},
        {"rle data ends early", tga(10, 4, 4, 32, {0x83, 1, 2, 3, 4})},
        {"indexed container larger than the file", [] {
             // A 100 x 100 image needs 10,000 bytes even at one byte per pixel, while the whole
             // file has 1050.
             std::vector<unsigned char> v;
             putLE32(v, 0x0CAAD001);
             putLE32(v, 100);
             putLE32(v, 100);
             v.resize(1040 + 10);
             return v;
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // A new texture per row keeps pixels left by one case from hiding a fault in the next.
        mxTexture texture;
        EXPECT_EQ(loadTexture(texture, dir, "bad", row.bytes), mxTexture::ResultDecodeFailed);
        EXPECT_EQ(texture.pixels, nullptr);
    }
}

// An 18-byte run-length TGA header claiming 65535 x 65535 (17 GB): refused
// before anything near the image size is allocated. The child runs with
// at most 256 MB more address space than it has.
TEST(mxTexture, AHugeRunLengthTGAHeaderIsRefusedWithoutAllocatingTheImage)
{
#if defined(__SANITIZE_ADDRESS__)
    const bool limitAddressSpace = false; // the sanitizer reserves its shadow memory up front
#else
    const bool limitAddressSpace = true;
#endif
    const std::vector<unsigned char> header = tga(10, 65535, 65535, 32, {});
    ASSERT_EQ(header.size(), 18u);
    auto decodeInLimitedSpace = [&] {
        // This body runs in the child process that EXPECT_EXIT starts. In the test process itself,
        // the lowered limit would stay in force for all later tests.
        if (limitAddressSpace) {
            long pages = 0;
            // The first number in statm is the process's total address space in pages. If it
            // cannot be read, pages stays 0 and the limit is a plain 256 MB.
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(f);
            }
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
            setrlimit(RLIMIT_AS, &limit);
        }
        TempDir dir;
        mxTexture texture;
        const uint32_t result = loadTexture(texture, dir, "huge.tga", header);
        return result == mxTexture::ResultDecodeFailed && texture.pixels == nullptr;
    };
    // _exit ends the child without running exit handlers inherited from the test process. A crash
    // or an uncaught allocation failure does not give code 0, so it fails the test as well.
    EXPECT_EXIT(_exit(decodeInLimitedSpace() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(mxTexture, ImagesLargerThanTheLargestTextureAreRefused)
{
    // One pixel over the limit is the smallest size that must be refused. The limit is asked for
    // at run time, and the constant MaxSide is its upper bound.
    const int side = mxTexture::MaxTextureSide() + 1;
    EXPECT_LE(mxTexture::MaxTextureSide(), mxTexture::MaxSide);
    std::vector<unsigned char> rgb(size_t(side) * 3, 200);
    struct Row {
        const char* name;
        std::vector<unsigned char> bytes;
    } rows[] = {
        {"tga too wide", tga(2, side, 1, 24, rgb)},
        {"rle tga too tall", tga(10, 1, side, 24, {})},
        {"png too wide", encodePng(side, 1, PNG_COLOR_TYPE_RGB, rgb)},
        {"jpeg too wide", encodeJpeg(side, 1, rgb)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // If an encoder returned nothing, the load would fail for that reason and the row would
        // pass without testing the size.
        ASSERT_FALSE(row.bytes.empty());
        TempDir dir;
        mxTexture texture;
        EXPECT_EQ(loadTexture(texture, dir, "big", row.bytes), mxTexture::ResultDecodeFailed);
        EXPECT_EQ(texture.pixels, nullptr);
    }
    // The largest side itself still loads.
    TempDir dir;
    mxTexture texture;
    // The limit is inclusive: a row of exactly MaxTextureSide pixels must load.
    std::vector<unsigned char> edge(size_t(mxTexture::MaxTextureSide()) * 3, 10);
    EXPECT_EQ(loadTexture(texture, dir, "edge.tga", tga(2, mxTexture::MaxTextureSide(), 1, 24, edge)), 0u);
}

TEST(mxTexture, PngAndJpegFilesLoad)
{
    TempDir dir;
    mxTexture png;
    std::vector<unsigned char> rgba(8 * 8 * 4, 128);
    EXPECT_EQ(loadTexture(png, dir, "p.png", encodePng(8, 8, PNG_COLOR_TYPE_RGBA, rgba)), 0u);
    EXPECT_EQ(png.format, 6);
    EXPECT_EQ(png.bitsPerPixel, 32);
    // 8 x 8 reaches 1 x 1 in three halvings: 4, 2, 1.
    EXPECT_EQ(png.mipLevels, 3);

    mxTexture jpeg;
    EXPECT_EQ(loadTexture(jpeg, dir, "j.jpg", solidJpeg(16, 8, 0, 0, 255)), 0u);
    EXPECT_EQ(jpeg.format, 5);
    EXPECT_EQ(jpeg.width, 16);

    mxTexture broken;
    // The eight signature bytes are correct, so the data looks like a PNG, but only two bytes
    // follow and no header chunk can be read.
    std::vector<unsigned char> bad = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0};
    EXPECT_EQ(loadTexture(broken, dir, "b.png", bad), mxTexture::ResultDecodeFailed);
}

TEST(mxTexture, DualResolutionContainerPicksTheImageByScale)
{
    auto small = solidJpeg(50, 25, 10, 200, 10);
    auto large = solidJpeg(100, 50, 10, 200, 10);
    std::vector<unsigned char> file;
    // The header holds the full size, 100 x 50, and then the byte lengths of the small and the
    // large JPEG at offsets 24 and 28. It is padded to 52 bytes, and the images follow in the same
    // order as their lengths.
    putLE32(file, 0xABCD0004);
    putLE32(file, 0);
    putLE32(file, 100);
    putLE32(file, 50);
    putLE32(file, 0);
    putLE32(file, 1);
    putLE32(file, uint32_t(small.size()));
    putLE32(file, uint32_t(large.size()));
    file.resize(52, 0);
    file.insert(file.end(), small.begin(), small.end());
    file.insert(file.end(), large.begin(), large.end());
    TempDir dir;
    mxTexture low;
    // The two scales, 0.7 and 0.71, lie on either side of the switch between the images. Success
    // is reported here as ResultContainer, not 0. sourceWidth keeps the decoded 50 while width is
    // padded to 64.
    EXPECT_EQ(loadTexture(low, dir, "d.img", file, 255, 0.7f), mxTexture::ResultContainer);
    EXPECT_EQ(low.sourceWidth, 50);
    EXPECT_EQ(low.width, 64);
    EXPECT_EQ(low.format, 5);
    mxTexture high;
    EXPECT_EQ(loadTexture(high, dir, "d.img", file, 255, 0.71f), mxTexture::ResultContainer);
    EXPECT_EQ(high.sourceWidth, 100);
    EXPECT_EQ(high.width, 128);
}

TEST(mxTexture, PaddingToPowersOfTwoAndSquares)
{
    struct Row {
        const char* name;
        int w, h;
        void (mxTexture::*op)();
        int ew, eh;
    } rows[] = {
        {"power2 100x64", 100, 64, &mxTexture::MakePower2, 128, 64},
        {"power2 64x64", 64, 64, &mxTexture::MakePower2, 64, 64},
        {"square power2 100x20", 100, 20, &mxTexture::MakeSquarePower2, 128, 128},
        {"square 100x20", 100, 20, &mxTexture::MakeSquare, 100, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mxTexture texture;
        // The test does not free this memory: after Wrap the buffer is the texture's to manage.
        auto* pixels = static_cast<uint32_t*>(std::malloc(size_t(row.w) * row.h * 4));
        // Each pixel holds its own index, so a pixel found later tells where it came from.
        for (int i = 0; i < row.w * row.h; ++i)
            pixels[i] = uint32_t(i);
        texture.Wrap(pixels, row.w, row.h, 6);
        unsigned char* before = texture.pixels;
        (texture.*row.op)();
        EXPECT_EQ(texture.width, row.ew);
        EXPECT_EQ(texture.height, row.eh);
        // When the size already fits, the power-of-two methods must leave the buffer where it is,
        // without copying.
        if (row.ew == row.w && row.eh == row.h && row.op != &mxTexture::MakeSquare) {
            EXPECT_EQ(texture.pixels, before);
        }
        auto* out = reinterpret_cast<uint32_t*>(texture.pixels);
        // The picture stays in the top-left corner.
        EXPECT_EQ(out[size_t(row.h - 1) * row.ew + (row.w - 1)], uint32_t(row.w * row.h - 1));
        // The second row must start at the new width: for 100 x 64 padded to 128, out[128] holds
        // 100.
        EXPECT_EQ(out[size_t(1) * row.ew], uint32_t(row.w));
    }
}

TEST(mxTexture, ReferenceCountStopsAtZero)
{
    mxTexture texture;
    // The texture lives on the stack, so a Release that reaches 0, or is already there, must only
    // return the count and not delete the object.
    EXPECT_EQ(texture.Release(), 0);
    EXPECT_EQ(texture.AddRef(), 1);
    EXPECT_EQ(texture.Release(), 0);
    EXPECT_EQ(texture.refCount, 0);
}
