#pragma once

// JPEG and PNG images held in memory to pixel buffers of the engine's
// formats (5 RGB, 6 RGBA, 7 5-6-5, 11 4-4-4-4, 255 as stored). The result is
// allocated with malloc and belongs to the caller; null on failure.

// width and height give the buffer's size (padded to powers of two with
// powerOfTwo), stride its bytes per row.
void* mxJpegDecompress(const void* data, int size, int* width, int* height, int* stride, unsigned short format,
                       bool powerOfTwo);

// data starts with the 8-byte PNG signature; format carries the request in
// and the produced format out.
void* mxPNGDecompress(const void* data, int size, int* width, int* height, int* stride, int* format);
