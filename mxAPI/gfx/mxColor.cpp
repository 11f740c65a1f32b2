/*
 * Packs by keeping the top bits of each channel and unpacks by shifting them back, leaving alpha
 * and the lost low bits zero.
 */
#include "mxColor.h"

uint32_t RGB444FromARGB8888(uint32_t c)
{
    return ((c >> 20) & 0xF) << 8 | ((c >> 12) & 0xF) << 4 | ((c >> 4) & 0xF);
}

uint32_t RGB565FromARGB8888(uint32_t c)
{
    return ((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F);
}

uint32_t ARGB8888FromRGB444(uint32_t v)
{
    return ((v >> 8) & 0xF) << 20 | ((v >> 4) & 0xF) << 12 | (v & 0xF) << 4;
}

uint32_t ARGB8888FromRGB565(uint32_t v)
{
    return ((v >> 11) & 0x1F) << 19 | ((v >> 5) & 0x3F) << 10 | (v & 0x1F) << 3;
}
