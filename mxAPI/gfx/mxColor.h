#pragma once

#include <cstdint>

// Colour conversions of 32-bit 0xAARRGGBB colours.
uint32_t RGB444FromARGB8888(uint32_t c);
uint32_t RGB565FromARGB8888(uint32_t c);
uint32_t ARGB8888FromRGB444(uint32_t v);
uint32_t ARGB8888FromRGB565(uint32_t v);
