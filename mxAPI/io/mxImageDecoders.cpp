/*
 * Decodes JPEG and PNG images from memory into newly allocated pixel buffers. Both decoders read
 * the header first, refuse images larger than mxTexture::MaxTextureSide, and then produce pixels
 * in a layout chosen by a format code. An error inside either library jumps back to the decoder's
 * setjmp, where everything allocated so far is freed and null is returned. On success the caller
 * owns the buffer and releases it with free.
 */
#include "mxImageDecoders.h"

#include "mxMessage.h"
#include "mxTexture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>

#include <jpeglib.h>
#include <png.h>

namespace {
// manager must stay the first member: libjpeg knows only its address, and jpegErrorExit casts that
// back to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    mxMessage(2, "mxJpegDecompress: %s", text);
    // libjpeg requires that error_exit does not return, and its default handler ends the process.
    // The jump lands in mxJpegDecompress, whose frame is still active.
    std::longjmp(error->jump, 1);
}

void jpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    mxMessage(1, "mxJpegDecompress: %s", text);
}

// The smallest power of two not below v: 640 gives 1024, 512 stays 512, and 0 gives 1.
int nextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// For 255 the pixels keep the component count of the decoded image. A result of 0 marks an unknown
// format, which the JPEG decoder refuses.
int bytesPerPixelFor(unsigned short format, int components)
{
    switch (format) {
    case 0: case 1: case 5: return 3;
    case 6: case 8: case 9: return 4;
    case 4: case 7: case 11: return 2;
    case 255: return components;
    default: return 0;
    }
}
} // namespace

void* mxJpegDecompress(const void* data, int size, int* width, int* height, int* stride, unsigned short format,
                       bool powerOfTwo)
{
    if (!data || size <= 0)
        return nullptr;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegOutputMessage;
    // Volatile: they change between setjmp and a possible longjmp.
    unsigned char* volatile buffer = nullptr;
    unsigned char* volatile line = nullptr;
    // Errors raised at different stages all end here. Both pointers start as null, which free
    // accepts, so one cleanup serves them all.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(buffer);
        std::free(line);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // A header may claim any size; nothing larger than a texture is decoded.
    if (int(info.image_width) > mxTexture::MaxTextureSide() || int(info.image_height) > mxTexture::MaxTextureSide()) {
        mxMessage(2, "mxJpegDecompress: image %ux%u exceeds the largest texture", info.image_width,
                  info.image_height);
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Grey images become RGB for every converting request.
    if (format != 255 && info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    const int W = int(info.output_width);
    const int H = int(info.output_height);
    const int components = info.output_components;
    // With powerOfTwo the image lies in the first columns and rows of a larger canvas: 300x200
    // becomes 512x256. The caller gets the canvas size, not the image size.
    const int Bw = powerOfTwo ? nextPowerOfTwo(W) : W;
    const int Bh = powerOfTwo ? nextPowerOfTwo(H) : H;
    const int bpp = bytesPerPixelFor(format, components);
    if (bpp == 0) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Zeroed, so the canvas to the right of the image and below it is zero.
    buffer = static_cast<unsigned char*>(std::calloc(size_t(Bw) * Bh, size_t(bpp)));
    line = static_cast<unsigned char*>(std::malloc(size_t(components) * (Bw > W ? Bw : W)));
    if (!buffer || !line) {
        jpeg_destroy_decompress(&info);
        std::free(buffer);
        std::free(line);
        return nullptr;
    }
    const int rowBytes = Bw * bpp;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {line};
        // Read before the call below, which advances output_scanline; afterwards it would name the
        // next row.
        int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        unsigned char* dst = buffer + size_t(y) * rowBytes;
        switch (format) {
        case 255:
            std::memcpy(dst, line, size_t(W) * components);
            break;
        case 6: case 8: case 9:
            if (components == 4) {
                std::memcpy(dst, line, size_t(W) * 4);
            } else if (components == 3) {
                // Format 6 is red, green, blue, alpha in memory.
                for (int x = 0; x < W; ++x) {
                    dst[x * 4 + 0] = line[x * 3 + 0];
                    dst[x * 4 + 1] = line[x * 3 + 1];
                    dst[x * 4 + 2] = line[x * 3 + 2];
                    // Three-component images carry no alpha, so the pixels are made opaque.
                    dst[x * 4 + 3] = 255;
                }
            }
            break;
        case 4: case 7: case 11: {
            auto* out = reinterpret_cast<uint16_t*>(dst);
            if (components == 4) {
                for (int x = 0; x < W; ++x) {
                    const unsigned char* p = line + x * 4;
                    // Four bits per channel with the first in the highest bits: 255, 128, 64, 255
                    // becomes 0xF84F.
                    out[x] = uint16_t((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
                }
            } else if (components == 3) {
                for (int x = 0; x < W; ++x) {
                    const unsigned char* p = line + x * 3;
                    // Five, six and five bits: 255, 128, 64 becomes 31, 32, 8 and packs to 0xFC08.
                    // The format code alone does not tell this layout from the four-bit one above;
                    // the component count does.
                    out[x] = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
                }
            }
            break;
        }
        case 5:
            if (components == 3)
                std::memcpy(dst, line, size_t(W) * 3);
            break;
        default:
            break;
        }
    }
    std::free(line);
    // jpeg_finish_decompress can still raise an error, and the handler would then free line a
    // second time if it were not null.
    line = nullptr;
    *width = Bw;
    *height = Bh;
    *stride = rowBytes;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return buffer;
}

namespace {
// The unread part of the image in memory. pngRead moves cursor forward and lowers left by the same
// amount, so together they always end at the end of the data.
struct PngSource {
    const unsigned char* cursor;
    size_t left;
};

void pngRead(png_structp png, png_bytep out, png_size_t n)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Truncated data ends the decoding here instead of reading past the buffer. png_error does not
    // return, since pngError jumps to the setjmp in mxPNGDecompress.
    if (n > source->left) {
        png_error(png, "illegal data read");
        return;
    }
    std::memcpy(out, source->cursor, n);
    source->cursor += n;
    source->left -= n;
}

void pngError(png_structp png, png_const_charp text)
{
    mxMessage(1, "mxPNGDecompress: %s", text);
    png_longjmp(png, 1);
}

// Warnings are dropped without a message; decoding goes on after them.
void pngWarning(png_structp, png_const_charp) {}
} // namespace

void* mxPNGDecompress(const void* data, int size, int* width, int* height, int* stride, int* format)
{
    if (!data || size < 8)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) {
        mxMessage(2, "mxPNGDecompress::png_create_read_struct failed");
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        mxMessage(2, "mxPNGDecompress::png_create_info_struct failed");
        return nullptr;
    }
    // Starts behind the 8-byte PNG signature. png_set_sig_bytes below tells libpng that those
    // bytes are already consumed; the two must agree. The size check above keeps the subtraction
    // from wrapping.
    PngSource source{static_cast<const unsigned char*>(data) + 8, size_t(size) - 8};
    unsigned char* volatile buffer = nullptr;
    png_bytep* volatile rows = nullptr;
    // Tells the handler which message to log. Like the two pointers it is volatile because it
    // changes after setjmp and is read after a jump.
    volatile bool reading = false;
    if (setjmp(png_jmpbuf(png))) {
        mxMessage(2, reading ? "mxPNGDecompress::Error during read_image" : "mxPNGDecompress::Error during init_io");
        std::free(buffer);
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &source, pngRead);
    png_set_sig_bytes(png, 8);
    // A header may claim any size; nothing larger than a texture is decoded.
    png_set_user_limits(png, png_uint_32(mxTexture::MaxTextureSide()), png_uint_32(mxTexture::MaxTextureSide()));
    png_read_info(png, info);
    const int w = int(png_get_image_width(png, info));
    const int h = int(png_get_image_height(png, info));
    const int channelBits = png_get_bit_depth(png, info);
    const int bitsPerPixel = channelBits * png_get_channels(png, info);
    // Only 24-bit RGB and 32-bit RGBA have an engine format; everything else
    // (palette, grey, grey with alpha, 16 bits per channel) is refused.
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        mxMessage(2, "mxPNGDecompress: invalid bit depth %d", channelBits);
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    // 640 pixels of 24 bits take 1920 bytes; rows are packed without padding.
    const int rowBytes = bitsPerPixel * w / 8;
    *width = w;
    *height = h;
    *stride = rowBytes;
    // Lets png_read_image run all the passes of an interlaced image. It has to be called before
    // png_read_update_info, which fixes the transformations.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    reading = true;
    buffer = static_cast<unsigned char*>(std::malloc(size_t(h) * rowBytes));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(h)));
    // The jump leads to the handler above, which also frees the one block that may have been
    // obtained.
    if (!buffer || !rows)
        png_error(png, "out of memory");
    for (int y = 0; y < h; ++y)
        rows[y] = buffer + size_t(y) * rowBytes;
    png_read_image(png, rows);
    std::free(rows);
    rows = nullptr;

    // format is both request and result. A 32-bit image gives 6 whatever was asked; a 24-bit one
    // is packed to 16 bits when the caller passed in 7 and otherwise gives 5.
    if (bitsPerPixel == 32) {
        *format = 6;
    } else if (*format == 7) {
        auto* out = reinterpret_cast<uint16_t*>(buffer);
        // Packing in place works because writing never overtakes reading: pixel 10 is read from
        // bytes 30 to 32 and written to bytes 20 and 21. Pixel 0 overlaps its own source, but its
        // three bytes are read before the store.
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const unsigned char* p = buffer + i * 3;
            out[i] = uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
        }
    } else {
        *format = 5;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return buffer;
}
