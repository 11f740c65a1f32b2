/*
 * Turns decibel levels into coloured triangles and draws them over a three-zone background, with a
 * grid texture on top. Draw is the usual way in: it rebuilds the fixed geometry through BuildVerts
 * only when the rectangle or viewport changes, rebuilds the bars through UpdateLevels on each
 * call, then issues the draw calls. The first BuildVerts also creates the GL objects and loads the
 * programs, so a GL context must be current. Both builders rely on scaleX and scaleY, which Draw
 * sets beforehand.
 */
#include "mxAudioMeter.h"

#include "mxDisplayGL.h"
#include "mxTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
struct Colour {
    float r, g, b, a;
};

const Colour Backgrounds[3] = {{0.02f, 0.2397f, 0.02f, 1}, {0.4f, 0.4f, 0.02f, 1}, {0.2397f, 0.02f, 0.02f, 1}};
const Colour Bars[3] = {{0.02f, 0.97f, 0.02f, 1}, {0.97f, 0.97f, 0.02f, 1}, {0.97f, 0.02f, 0.02f, 1}};

// Two triangles of position (3) and colour (4).
void addRect(std::vector<float>& out, float x0, float y0, float x1, float y1, const Colour& c)
{
    const float v[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (const auto& p : v)
        out.insert(out.end(), {p[0], p[1], 0, c.r, c.g, c.b, c.a});
}

// Two triangles of position (3), colour (4) and texel (2).
void addTexturedRect(std::vector<float>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                     float v1)
{
    const float v[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                           {x1, y1, u1, v1}, {x0, y1, u0, v1}, {x0, y0, u0, v0}};
    for (const auto& p : v)
        out.insert(out.end(), {p[0], p[1], 0, 1, 1, 1, 1, p[2], p[3]});
}

void upload(unsigned vao, unsigned vbo, const std::vector<float>& data, bool textured)
{
    // A vertex is 7 floats (28 bytes) or, with texels, 9 floats (36 bytes). Colour starts at byte
    // 12, after the position, and the texel at byte 28.
    const GLsizei stride = textured ? 36 : 28;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.empty() ? nullptr : data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    if (textured) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
} // namespace

mxAudioMeter::mxAudioMeter(int channelCount, mxDisplayGL* device, int meterStyle)
    : display(device), channels(channelCount), style(meterStyle)
{
    // This value marks names not yet generated; BuildVerts and UpdateLevels test vaos[0] for it.
    std::fill(std::begin(vaos), std::end(vaos), unsigned(-1));
    std::fill(std::begin(vbos), std::end(vbos), unsigned(-1));
}

float mxAudioMeter::BarTop(float y0, float h, double level)
{
    // Level -100 lands on y0 and level 0 on y0 + h. With y0 = -1 and h = 2, a level of -30 gives
    // 0.4, which is 7.2 steps of 1/18 and is cut to 7/18, about 0.389.
    const float t = y0 + float(level + 100.0) * h / 100.0f;
    return std::trunc(t * 18.0f) / 18.0f;
}

void mxAudioMeter::Draw(int x, int y, int w, int h, int vw, int vh, double* levels)
{
    if (channels <= 0 || vw <= 0 || vh <= 0 || !levels)
        return;
    // The fixed geometry depends on these six values alone. The grid texture is requested in the
    // same branch, so after a failed request it is asked for again only at the next change.
    if (x != cachedX || y != cachedY || w != cachedWidth || h != cachedHeight || vw != cachedViewportWidth ||
        vh != cachedViewportHeight) {
        cachedX = x;
        cachedY = y;
        cachedWidth = w;
        cachedHeight = h;
        cachedViewportWidth = vw;
        cachedViewportHeight = vh;
        // Device coordinates span 2 units from -1 to 1, so in an 800-pixel viewport one pixel is
        // 0.0025 and pixel 400 maps to 0.
        scaleX = 2.0f / float(vw);
        scaleY = 2.0f / float(vh);
        BuildVerts(x, y, w, h);
        if (!grid && display)
            grid = display->GetTexture("GridRects.tga", "", "misc.ark", 255, true, true, true);
    }
    UpdateLevels(x, y, w, h, levels);
    // The bar counts are already up to date here, so BarCount answers even when nothing can be
    // drawn.
    if (!colourProgram)
        return;
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glUseProgram(colourProgram);
    glBindVertexArray(vaos[0]);
    // Three background rectangles of 6 vertices each.
    glDrawArrays(GL_TRIANGLES, 0, 18);
    const int counts[3] = {greenBars, yellowBars, redBars};
    for (int zone = 0; zone < 3; ++zone) {
        if (!counts[zone])
            continue;
        glBindVertexArray(vaos[2 + zone]);
        glDrawArrays(GL_TRIANGLES, 0, 6 * counts[zone]);
    }
    if (grid && textureProgram) {
        // Blending is on for the grid alone, so that the opaque bars show through its transparent
        // parts.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(textureProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(MX_GL_TEXTURE_TARGET, GLuint(grid->deviceTexture));
        glBindVertexArray(vaos[1]);
        // The count must match what BuildVerts laid down: two rectangles per column for style 0,
        // one for style 1. Two channels in style 0 make 24 vertices.
        glDrawArrays(GL_TRIANGLES, 0, 6 * (2 - style) * channels);
        glBindTexture(MX_GL_TEXTURE_TARGET, 0);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void mxAudioMeter::BuildVerts(int x, int y, int w, int h)
{
    if (vaos[0] == unsigned(-1)) {
        glGenVertexArrays(8, vaos);
        if (display)
            display->GenBuffers(8, vbos, GL_ARRAY_BUFFER, "mxAPI/io/mxAudioMeter", __LINE__);
        else
            glGenBuffers(8, vbos);
        // A program that does not load stays 0, and Draw then leaves out the part that needs it.
        _mxShaderObj shader;
        if (display && display->LoadShader(&shader, "basicPC") == 0)
            colourProgram = shader.program;
        if (display && display->LoadShader(&shader, "basicPCT") == 0) {
            textureProgram = shader.program;
            // A uniform can only be set on the program in use. Unit 0 is the one Draw binds the
            // grid to.
            glUseProgram(textureProgram);
            const GLint unit = glGetUniformLocation(textureProgram, "inputTex");
            if (unit >= 0)
                glUniform1i(unit, 0);
        }
    }
    const float X0 = ToWorldX(float(x)), Y0 = ToWorldY(float(y));
    const float W = float(w) * scaleX, H = float(h) * scaleY;
    std::vector<float> back;
    addRect(back, X0, Y0, X0 + W, Y0 + 0.7778f * H, Backgrounds[0]);
    addRect(back, X0, Y0 + YellowFrom * H, X0 + W, Y0 + RedFrom * H, Backgrounds[1]);
    addRect(back, X0, Y0 + RedFrom * H, X0 + W, Y0 + H, Backgrounds[2]);
    upload(vaos[0], vbos[0], back, false);

    std::vector<float> rects;
    const float u0 = 0.03125f, u1 = 15.96875f, v0 = 1.0f / 576.0f, v1 = 287.99826f;
    for (int i = 0; i < channels; ++i) {
        // The right edge of one column and the left edge of the next come from the same
        // expression, so neighbours meet without a gap.
        const float left = X0 + float(i) * W / float(channels), right = X0 + float(i + 1) * W / float(channels);
        if (style == 0) {
            addTexturedRect(rects, left, Y0, right, Y0 + H / 2, u0, v0, u1, v1);
            addTexturedRect(rects, left, Y0 + H / 2, right, Y0 + H, u0, v0, u1, v1);
        } else {
            addTexturedRect(rects, left, Y0, right, Y0 + H, u0, v0, u1, v1);
        }
    }
    upload(vaos[1], vbos[1], rects, true);
}

void mxAudioMeter::UpdateLevels(int x, int y, int w, int h, const double* levels)
{
    const float X0 = ToWorldX(float(x)), Y0 = ToWorldY(float(y));
    const float W = float(w) * scaleX, H = float(h) * scaleY;
    std::vector<float> zones[3];
    for (int i = 0; i < channels; ++i) {
        const float left = X0 + float(i) * W / float(channels), right = X0 + float(i + 1) * W / float(channels);
        const float top = BarTop(Y0, H, levels[i]);
        // Each zone's rectangle stops at the zone's upper limit, and the next zone takes over from
        // there. With Y0 = -1 and H = 2, a level of -5 has its top at 0.889: green ends at 0.556,
        // yellow at 0.833 and red at 0.889.
        addRect(zones[0], left, Y0, right, std::min(top, Y0 + YellowFrom * H), Bars[0]);
        if (top >= Y0 + YellowFrom * H)
            addRect(zones[1], left, Y0 + YellowFrom * H, right, std::min(top, Y0 + RedFrom * H), Bars[1]);
        if (top >= Y0 + RedFrom * H)
            addRect(zones[2], left, Y0 + RedFrom * H, right, std::min(top, Y0 + H), Bars[2]);
    }
    // One rectangle is 6 vertices of 7 floats, 42 in all.
    greenBars = int(zones[0].size() / 42);
    yellowBars = int(zones[1].size() / 42);
    redBars = int(zones[2].size() / 42);
    // Without vertex arrays the counts are still set, but there is nowhere to upload to.
    if (vaos[0] == unsigned(-1))
        return;
    for (int zone = 0; zone < 3; ++zone)
        upload(vaos[2 + zone], vbos[2 + zone], zones[zone], false);
}
