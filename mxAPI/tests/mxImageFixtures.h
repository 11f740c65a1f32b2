/*
 * Builds small JPEG and PNG images in memory, so image tests need no files on disk. Callers pass
 * tightly packed rows, top row first, and get the encoded bytes back by value.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

// Encodes an RGB image (top row first) as JPEG.
inline std::vector<unsigned char> encodeJpeg(int width, int height, const std::vector<unsigned char>& rgb,
                                             int components = 3)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard handler ends the process on a fatal error, so there is no failure result to
    // check. It has to be set before the compressor is created.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = unsigned(width);
    info.image_height = unsigned(height);
    info.input_components = components;
    // The colour space must be known before jpeg_set_defaults, which derives its settings from it.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // At width 10 with 3 components, row 2 starts at byte 60. The library takes a non-const
        // row but only reads it.
        JSAMPROW row = const_cast<unsigned char*>(&rgb[size_t(info.next_scanline) * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    // The memory destination allocates this buffer with malloc, and destroying the compressor does
    // not free it.
    free(out);
    return bytes;
}

inline std::vector<unsigned char> solidJpeg(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    return encodeJpeg(width, height, rgb);
}

// Encodes a PNG of the given colour type with 8 bits per channel.
inline std::vector<unsigned char> encodePng(int width, int height, int colorType, const std::vector<unsigned char>& pixels)
{
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Pixel value 0 is black and 1 is red, so palette images may use only these two. The
        // palette must be set before the header is written.
        png_color palette[2] = {{0, 0, 0}, {255, 0, 0}};
        png_set_PLTE(png, info, palette, 2);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&pixels[size_t(y) * width * channels]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
