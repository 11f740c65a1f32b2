#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

// An offscreen framebuffer standing in for one of the application's views.
class RenderTarget {
public:
    RenderTarget(int w, int h) : width(w), height(h)
    {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    ~RenderTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

    // 0xRRGGBBAA at (x, y) counted from the top-left, as the picture is seen.
    uint32_t at(int x, int y) const
    {
        unsigned char p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }

    int width, height;
    GLuint texture = 0, framebuffer = 0;
};

// Near a colour: each channel within tolerance (video is YUV-converted).
inline bool nearColour(uint32_t got, uint32_t want, int tolerance = 24)
{
    for (int shift = 8; shift < 32; shift += 8) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}
