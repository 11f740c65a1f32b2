/*
 * Scrolls a row of bitmap segments leftwards, a sixtieth of a second per rendered frame, and can
 * switch to a second set of segments. Update fills the other set and points writeSet at it, the
 * caller paints between LockSeg and UnlockSeg, and UpdateComplete sets updateState to 3, which
 * Render acts on at the end of a pass or, in mode 0, when it repeats the row. Render has Init make
 * the GL objects and drawSet upload the pixels. Positions are in clip units, where 2.0 spans the
 * base width.
 */
#include "mxTexObjMS.h"

#include "mxDisplayGL.h"
#include "mxRenderDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Frees only the pixel memory. The textures, buffers and vertex arrays are deleted by ReleaseGL,
// which has to run while the segments still hold their names.
mxTexObjMS::~mxTexObjMS()
{
    freeSet(0);
    freeSet(1);
}

void mxTexObjMS::allocateSet(int set, int segments, const int* widths, int segmentHeight)
{
    freeSet(set);
    if (segments <= 0 || !widths || segmentHeight <= 0)
        return;
    segmentSets[set] = new mxCrawlSegment[size_t(segments)];
    segmentCounts[set] = segments;
    for (int i = 0; i < segments; ++i) {
        mxCrawlSegment& s = segmentSets[set][i];
        s.width = widths[i] > 0 ? widths[i] : 1;
        s.height = segmentHeight;
        // The 256 spare bytes leave room to move pixels up to a multiple of 32, at most 31 bytes
        // on. A 100 by 20 segment takes 8256 bytes, and freeSet must free alloc, not pixels.
        s.bytes = s.width * s.height * 4 + 256;
        s.alloc = std::calloc(size_t(s.bytes), 1);
        s.pixels = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(s.alloc) + 31) & ~uintptr_t(31));
    }
}

void mxTexObjMS::freeSet(int set)
{
    if (!segmentSets[set])
        return;
    for (int i = 0; i < segmentCounts[set]; ++i)
        std::free(segmentSets[set][i].alloc);
    delete[] segmentSets[set];
    segmentSets[set] = nullptr;
    segmentCounts[set] = 0;
}

int mxTexObjMS::Create(int segments, int mode, float speed, int x, int y, int w, int h, int bw, int bh,
                       const int* widths, int segmentHeight)
{
    mxTexObj::Create(nullptr, x, y, w, h, 0, w, h, 0);
    SetBaseSize(bw, bh);
    loopMode = mode;
    scrollSpeed = double(speed) / 12.0;
    // The row starts at the rectangle's right edge: a width of 960 on a base of 1920 gives 1.0.
    startOffset = bw > 0 ? 2.0f * float(w) / float(bw) : 0;
    allocateSet(shownSet, segments, widths, segmentHeight);
    return 0;
}

void mxTexObjMS::Update(int segments, int, float, int, int, int, int, int, int, const int* widths, int segmentHeight)
{
    const int next = writeSet ^ 1;
    // The shown set is never written: with both slots in use the pending
    // set is replaced.
    if (next == shownSet && segmentSets[shownSet])
        return;
    allocateSet(next, segments, widths, segmentHeight);
    writeSet = next;
}

void* mxTexObjMS::LockSeg(int i)
{
    const int set = writeSet;
    if (!segmentSets[set] || i < 0 || i >= segmentCounts[set])
        return nullptr;
    return segmentSets[set][i].pixels;
}

void mxTexObjMS::UnlockSeg(int i)
{
    const int set = writeSet;
    if (segmentSets[set] && i >= 0 && i < segmentCounts[set])
        segmentSets[set][i].ready = 1;
}

// Negative because it is compared with a falling offset: segments advancing 1.0 and 0.5 give -1.5,
// and below that offset the whole row is past the left edge.
double mxTexObjMS::setLength(int set) const
{
    double sum = 0;
    for (int i = 0; i < segmentCounts[set]; ++i)
        sum += segmentSets[set][i].advance;
    return -sum;
}

void mxTexObjMS::Init()
{
    const int set = writeSet;
    const float bw = float(baseWidth ? baseWidth : 1), bh = float(baseHeight ? baseHeight : 1);
    for (int i = 0; i < segmentCounts[set]; ++i) {
        mxCrawlSegment& s = segmentSets[set][i];
        if (gl() && !s.texture) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            s.texture = gl()->GenTexture(MX_GL_TEXTURE_TARGET, s.width, s.height, GL_RGBA8, GL_BGRA,
                                              GL_UNSIGNED_BYTE, s.pixels, 1, 0, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                              "mxAPI/gfx/mxTexObjMS", __LINE__);
        }
        s.ready = 0;
        const float W = float(s.width), H = float(s.height);
        const float w = W / bw, h = -H / bh;
        // A width of 480 on a base of 1920 without overlap advances 0.5. The quad is centred on
        // its origin with half width 0.25, so the matrix adds w to put its left edge at posX.
        s.advance = 2.0 * (double(s.width) - overlap) / double(bw);
        float data[30];
        AddQuad(data, -w, h, w, -h, 0, 0, W, H);
        if (s.vao == unsigned(-1))
            MakeVertexObjects(&s.vao, &s.vbo, data, 6);
        BuildMatrix(&modelMatrix, 2 * float(posX) / bw - 1 + w, 1 - 2 * float(posY) / bh - H / bh, 1, 1, rotation,
                    1.0, 0, 0);
        s.x0 = modelMatrix.m[12];
    }
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    pixelsDirty = 0;
    GetUniforms();
    needsInit = 0;
}

void mxTexObjMS::ReleaseBuffers(int set)
{
    if (!segmentSets[set])
        return;
    for (int i = 0; i < segmentCounts[set]; ++i) {
        mxCrawlSegment& s = segmentSets[set][i];
        if (s.texture && gl())
            gl()->DeleteTexture(1, &s.texture);
        s.texture = 0;
        if (s.vbo != unsigned(-1) && gl())
            gl()->DeleteBuffers(1, &s.vbo, GL_ARRAY_BUFFER);
        if (s.vao != unsigned(-1))
            glDeleteVertexArrays(1, &s.vao);
        s.vao = s.vbo = unsigned(-1);
    }
    // Comes last, since freeSet drops the array that holds the GL names.
    freeSet(set);
}

int mxTexObjMS::ReleaseGL()
{
    ReleaseBuffers(0);
    ReleaseBuffers(1);
    return mxTexObj::ReleaseGL();
}

// Moves both offsets past each segment it visits, so a following call continues where this one
// ended. It stops at 2.0, a full base width right of the rectangle's left edge.
void mxTexObjMS::drawSet(int set, double* offset, double* lookahead)
{
    for (int i = 0; i < segmentCounts[set] && *offset < 2.0; ++i) {
        mxCrawlSegment& s = segmentSets[set][i];
        glBindTexture(MX_GL_TEXTURE_TARGET, s.texture);
        if (s.ready) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, s.width, s.height, GL_BGRA, GL_UNSIGNED_BYTE, s.pixels);
            s.ready = 0;
        }
        if (*offset + s.advance >= 0 && s.vao != unsigned(-1)) {
            modelMatrix.m[12] = float(s.x0 + *offset);
            if (uniformLocations[UWorldViewProj] >= 0)
                glUniformMatrix4fv(uniformLocations[UWorldViewProj], 1, GL_TRUE, modelMatrix.m);
            glBindVertexArray(s.vao);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        *offset += s.advance;
        *lookahead += s.advance;
    }
}

bool mxTexObjMS::band(int vw, int vh, mxPixelRect* out) const
{
    const float* m = modelMatrix.m;
    if (rotation != 0 || baseHeight <= 0 || vh <= 0 || m[1] != 0 || m[4] != 0 || m[5] != 1)
        return false;
    int tallest = 0;
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < segmentCounts[set]; ++i)
            tallest = std::max(tallest, segmentSets[set][i].height);
    // Every segment is drawn around the row's centre line (Init).
    const double half = double(tallest) / double(baseHeight);
    // With base and viewport heights of 512, posY 384 and segments 64 high, m[13] is -0.625 and
    // half is 0.125. The row then spans 64 to 128 from the bottom, and 62 to 130 with the two
    // pixels of margin.
    const double top = double(m[13]) + half, bottom = double(m[13]) - half;
    auto toPixel = [vh](double ndc) { return (ndc + 1.0) * 0.5 * double(vh); };
    const int b = int(std::clamp(std::floor(toPixel(bottom)) - 2, 0.0, double(vh)));
    const int t = int(std::clamp(std::ceil(toPixel(top)) + 2, 0.0, double(vh)));
    // Render scissors the row to its width.
    const int left = std::clamp(posX - 1, 0, vw), right = std::clamp(posX - 1 + width, 0, vw);
    *out = {left, b, std::max(0, right - left), std::max(0, t - b)};
    return true;
}

bool mxTexObjMS::DrawnBounds(int, int, mxPixelRect* out) const
{
    if (!drawnBandKnown)
        return false;
    *out = drawnBand;
    return true;
}

bool mxTexObjMS::NextBounds(int vw, int vh, mxPixelRect* out) const
{
    return started && band(vw, vh, out);
}

void mxTexObjMS::Render(double t, int fieldParity)
{
    renderTime = t;
    renderParity = fieldParity;
    if (!started) {
        Init();
        started = 1;
        // Puts the first tick exactly at t; after that the position depends on frameTick, not on
        // the time passed in.
        loopStart = t - 1.0 / 60.0;
        frameTick = 1;
        totalLength = setLength(shownSet);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(posX - 1, 0, width, baseHeight);
    // Paced by frames: one tick of 1/60 s per rendered frame.
    double tick = loopStart + frameTick / 60.0;
    ++frameTick;
    double offset = startOffset - (tick - loopStart) * scrollSpeed;
    double lookahead = startOffset - (tick + 1 - loopStart) * scrollSpeed;
    // Mode 1 notifies one second before the row clears the left edge: with a length of -1.5 and a
    // speed of 0.5, once the offset is below -1.0. loopNotified keeps it to one call per pass.
    if (loopMode == 1 && lookahead < totalLength && !loopNotified) {
        loopNotified = 1;
        if (renderDelegate)
            renderDelegate->TickerLooped(clientId);
    }
    if (offset < totalLength) {
        loopNotified = 0;
        auto takeOver = [&] {
            if (updateState != 0) {
                // The order matters: the old set is released while shownSet still names it, and
                // Init computes the advances that setLength adds up.
                ReleaseBuffers(shownSet);
                shownSet = writeSet;
                Init();
                totalLength = setLength(shownSet);
                updateState = 0;
            }
        };
        if (loopMode == 2) {
            takeOver();
        } else if (loopMode == 1) {
            loopStart = tick;
            frameTick = 1;
            takeOver();
        } else {
            // In mode 0 a copy already follows the row and has reached the left edge by now, so
            // the new pass starts at 0 instead of at the right edge. In state 2 the repeat loop
            // below has already run Init for the new set.
            loopStart = tick;
            frameTick = 1;
            if (updateState == 2) {
                ReleaseBuffers(shownSet);
                shownSet = writeSet;
                totalLength = setLength(shownSet);
                updateState = 0;
            }
            startOffset = 0;
        }
        offset = startOffset - (tick - loopStart) * scrollSpeed;
        lookahead = startOffset - (tick + 1 - loopStart) * scrollSpeed;
    }
    lastOffset = offset;
    glUseProgram(defaultProgram);
    // GetUniforms runs with defaultProgram in place, so that the locations belong to the program
    // in use.
    const unsigned saved = program;
    program = defaultProgram;
    GetUniforms();
    program = saved;
    if (uniformLocations[UState] >= 0)
        glUniform1i(uniformLocations[UState], 1);
    if (uniformLocations[UProgress] >= 0)
        glUniform1f(uniformLocations[UProgress], 1.0f);
    if (uniformLocations[UAlpha] >= 0)
        glUniform1f(uniformLocations[UAlpha], 1.0f);
    if (uniformLocations[UBaseAlpha] >= 0)
        glUniform1f(uniformLocations[UBaseAlpha], alpha);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glActiveTexture(GL_TEXTURE0);
    drawSet(shownSet, &offset, &lookahead);
    if (loopMode == 0) {
        if (lookahead <= 2.0 && !loopNotified) {
            loopNotified = 1;
            if (renderDelegate)
                renderDelegate->TickerLooped(clientId);
        }
        // The row repeats right after itself; a set that does not advance
        // ends the repetition.
        while (offset < 2.0) {
            // Init runs once for the new set; state 2 then lets later copies and frames draw it
            // behind the shown row until that row's pass ends.
            if (updateState == 3) {
                Init();
                updateState = 2;
            }
            const int set = updateState != 0 ? int(writeSet) : shownSet;
            const double before = offset;
            drawSet(set, &offset, &lookahead);
            if (offset <= before)
                break;
        }
    }
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Recorded while modelMatrix still describes this frame, for DrawnBounds to report later.
    drawnBandKnown = band(viewport[2], viewport[3], &drawnBand) ? 1 : 0;
}
