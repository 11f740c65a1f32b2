/*
 * Draws one textured picture with OpenGL: its placement, up to four views, its in and out
 * transitions, and a chain of effect passes. Many setters just store values and raise
 * geometryDirty, viewsDirty or pixelsDirty; RenderTexture acts on these with the GL context
 * current, in the order Init, geometry, views, upload, effects, transition, draw. transState
 * carries the picture from 1 (waiting to enter) through 3 (on) to 6 (gone), and fxLock guards it
 * along with the effect list. The last part compares captured copies of the drawing state, so a
 * caller can tell whether the picture needs drawing again and which pixels it covers.
 */
#include "mxTexObj.h"

#include "mxCriticalSection.h"
#include "mxDisplayGL.h"
#include "mxFX.h"
#include "mxGLContext.h"
#include "mxMessage.h"
#include "mxTexObjGroup.h"
#include "mxTexObjLink.h"
#include "mxTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace {
constexpr float Pi = 3.1415927f;
// Twenty bytes per vertex. Two layouts share it: x, y, z, u, v for plain quads, and x, y, u*q,
// v*q, q for the corner-pin mesh.
constexpr int Stride = 5 * sizeof(float);

// The order has to follow the index constants such as UState and UAlpha, because GetUniforms
// stores each location by its position in this table.
const char* const UniformNames[mxTexObj::UniformCount] = {
    "worldViewProj", "transitionState", "transitionProgress", "lastTransitionProgress",
    "transitionAlpha", "timer", "baseAlpha"};

// unsigned(-1) stands for no object, and resetting to it makes a second call do nothing. Vertex
// arrays belong to one context, so that context must be current here.
void deleteVertexObjects(unsigned* vao, unsigned* vbo)
{
    if (*vbo != unsigned(-1)) {
        if (g_Display)
            g_Display->DeleteBuffers(1, vbo, GL_ARRAY_BUFFER);
        else
            glDeleteBuffers(1, vbo);
        *vbo = unsigned(-1);
    }
    if (*vao != unsigned(-1)) {
        glDeleteVertexArrays(1, vao);
        *vao = unsigned(-1);
    }
}

void setMatrixUniform(int location, const mx_matrix& m)
{
    // mx_matrix is stored by rows with the translation in the last one, hence GL_TRUE; the shader
    // has to multiply the position as a row vector. A location of -1 means the program has no such
    // uniform.
    if (location >= 0)
        glUniformMatrix4fv(location, 1, GL_TRUE, m.m);
}
} // namespace

mxTexObj::mxTexObj()
    : fxLock(new mxCriticalSection), bufferLock(new mxCriticalSection), snapshotLock(new mxCriticalSection)
{
    UnitMatrix(&modelMatrix);
}

// Frees the memory held on the CPU side and the locks. GL names are not deleted here; ReleaseGL
// does that and needs a current context.
mxTexObj::~mxTexObj()
{
    if (link) {
        // Waits while the application holds the link.
        mxTexObjLink* l = link;
        l->RemoveObject(this);
    }
    // pixels points inside this block at an aligned address, so pixelAlloc is the pointer that may
    // be freed.
    std::free(pixelAlloc);
    for (int i = 0; i < effectCount; ++i) {
        mxFXFree(effects[i]);
        std::free(effects[i]->modes); // the clone's own mode table
        std::free(effects[i]);
    }
    std::free(effects);
    std::free(snapshot);
    delete fxLock;
    delete bufferLock;
    delete snapshotLock;
}

// ---- creation and configuration ----

int mxTexObj::Create(const void* src, int x, int y, int w, int h, float rot, int tw, int th, int flipRows)
{
    posX = x;
    posY = y;
    width = w;
    height = h;
    rotation = rot;
    texWidth = fitWidth = tw;
    texHeight = fitHeight = th;
    baseWidth = viewBaseWidth = w;
    baseHeight = viewBaseHeight = h;
    std::free(pixelAlloc);
    // Four bytes per pixel are reserved whatever bitsPerPixel says, plus 256 spare bytes that
    // leave room for the alignment below. A 1920 by 1080 texture takes 8294400 + 256 = 8294656
    // bytes.
    pixelBytes = tw * th * 4 + 256;
    pixelAlloc = std::calloc(size_t(pixelBytes), 1);
    // Rounds up to the next multiple of 32: an address ending in 0x10 moves on to 0x20, one that
    // is already aligned stays.
    pixels = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(pixelAlloc) + 31) & ~uintptr_t(31));
    if (src && pixelAlloc) {
        // bitsPerPixel must be set before Create is called with a source. Rows are packed without
        // padding: 24 bits at a width of 101 gives 303 bytes.
        const size_t row = size_t(bitsPerPixel / 8) * size_t(tw);
        const auto* in = static_cast<const unsigned char*>(src);
        if (flipRows) {
            for (int r = 0; r < th; ++r)
                std::memcpy(pixels + row * size_t(r), in + row * size_t(th - 1 - r), row);
        } else {
            std::memcpy(pixels, in, row * size_t(th));
        }
    }
    return 0;
}

int mxTexObj::Create(int x, int y, int w, int h, float rot, int mode)
{
    // With no source the pixels start as zeros, and the texture gets the same size as the box on
    // screen.
    Create(nullptr, x, y, w, h, rot, w, h, 0);
    scaleMode = mode;
    return 0;
}

void mxTexObj::SetBaseSize(int w, int h)
{
    baseWidth = viewBaseWidth = w;
    baseHeight = viewBaseHeight = h;
}

namespace {
// Exchanges the top and bottom rows of the three by three placement grid and keeps the column: 0
// becomes 6, 4 stays 4, 8 becomes 2. Applied twice to a value from 0 to 8 it gives that value
// back.
int enginePositionMode(int mode)
{
    if (mode >= 0 && mode <= 2)
        return mode + 6;
    if (mode >= 3 && mode <= 5)
        return mode;
    if (mode >= 6 && mode <= 8)
        return mode - 6;
    return mode - 6;
}
} // namespace

// Leaves the geometry flag alone, so the new mode shows at the next rebuild that happens for
// another reason. ChangePlacement also asks for the rebuild.
void mxTexObj::SetPositionMode(int mode)
{
    positionMode = enginePositionMode(mode);
}

void mxTexObj::ChangePlacement(int mode)
{
    positionMode = enginePositionMode(mode);
    geometryDirty = 1;
}

void mxTexObj::ChangeScaleMode(int mode)
{
    scaleMode = mode;
    geometryDirty = 1;
}

void mxTexObj::ChangeFlipMode(int mode)
{
    flipMode = mode;
    geometryDirty = 1;
}

void mxTexObj::UpdatePos(int x, int y)
{
    posX = x;
    posY = y;
    geometryDirty = 1;
}

// Stores fractions of the base size, with x negated: at a base of 1920 by 1080, (192, 108) becomes
// -0.1 and 0.1. BuildVerts passes them to BuildMatrix as the rotation pivot, so they matter when
// the picture is turned. A base size of zero leaves the old offset.
void mxTexObj::SetOffset(float x, float y)
{
    if (baseWidth > 0)
        offsetX = -x / float(baseWidth);
    if (baseHeight > 0)
        offsetY = y / float(baseHeight);
}

// The first four values are scaled by the base size, so 960 on a base width of 1920 is stored as
// 0.5. A zero base divides by 1, and the fifth value is kept as it is.
void mxTexObj::SetViewLoc(int a, int b, int c, int d, int e)
{
    const float bw = viewBaseWidth ? float(viewBaseWidth) : 1.0f;
    const float bh = viewBaseHeight ? float(viewBaseHeight) : 1.0f;
    viewLocation[0] = float(a) / bw;
    viewLocation[1] = float(b) / bh;
    viewLocation[2] = float(c) / bw;
    viewLocation[3] = float(d) / bh;
    viewLocation[4] = float(e);
}

mxTexObj* mxTexObj::MatchesID(void* id)
{
    return clientId == id ? this : nullptr;
}

// Returns with bufferLock held, so each call needs its UnlockBuffer. Meanwhile rendering does not
// wait: RenderTexture fails to get the lock, skips the upload and draws the texture's earlier
// contents.
void* mxTexObj::LockBuffer(int* w, int* h)
{
    bufferLock->Enter();
    if (w)
        *w = texWidth;
    if (h)
        *h = texHeight;
    return pixels;
}

void mxTexObj::UnlockBuffer()
{
    // Raised while the lock is still held, so the renderer cannot take the buffer after this write
    // and find the flag down.
    pixelsDirty = 1;
    bufferLock->Leave();
}

// ---- views ----

void mxTexObj::UpdateViews(int count)
{
    // 0 asks for one view over the whole base area, while a negative count ends as 0 views and
    // makes RenderTexture draw the plain quad. Counts above 4 are cut to the size of the views
    // array.
    viewCount = count;
    viewsDirty = 1;
    if (count == 0) {
        views[0].x = views[0].scissorX = 0;
        views[0].y = views[0].scissorY = 0;
        views[0].width = views[0].scissorWidth = baseWidth;
        views[0].height = views[0].scissorHeight = baseHeight;
        views[0].kind = 0;
        viewCount = 1;
    }
    if (viewCount < 0)
        viewCount = 0;
    if (viewCount > 4)
        viewCount = 4;
}

// Stores the rectangle without marking the views dirty; UpdateViews does that.
void mxTexObj::SetView(int index, int x, int y, int w, int h, int kind)
{
    if (index < 0 || index > 3)
        return;
    mxTexObjView& v = views[index];
    v.x = v.scissorX = x;
    v.y = v.scissorY = y;
    v.width = v.scissorWidth = w;
    v.height = v.scissorHeight = h;
    v.kind = kind;
    // Kind 5 keeps the full viewport but shows half of it. With x 100 and w 800, view 0 is cut to
    // pixels 100 to 500 and view 1 to 500 to 900.
    if (kind == 5) {
        v.scissorWidth = w / 2;
        if (index == 1)
            v.scissorX = x + w / 2;
    }
}

void mxTexObj::BuildViews()
{
    for (int i = 0; i < viewCount; ++i)
        BuildVertsForView(i);
    viewsDirty = 0;
}

// ---- matrices and placement ----

void mxTexObj::UnitMatrix(mx_matrix* m)
{
    std::memset(m->m, 0, sizeof(m->m));
    m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

// With row vectors the result applies a first and then b.
void mxTexObj::MulMatrix(mx_matrix* out, const mx_matrix* a, const mx_matrix* b)
{
    // The product is gathered in a local matrix, so out may be the same object as a or b.
    mx_matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a->m[i * 4 + k] * b->m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    *out = r;
}

// Scales the vertices, moves them by (px, py), rotates them, then moves them by (x - px, y - py).
// Without rotation the pivot cancels out and the quad's centre lands on (x, y).
void mxTexObj::BuildMatrix(mx_matrix* out, float x, float y, float sx, float sy, float rot, double aspect, float px,
                           float py)
{
    mx_matrix p, r, t, s;
    UnitMatrix(&p);
    p.m[12] = px;
    p.m[13] = py;
    UnitMatrix(&r);
    // Degrees become radians with the sign turned round, so positive angles turn clockwise on
    // screen.
    const float a = rot / -180.0f * Pi;
    r.m[0] = std::cos(a);
    // One unit of x covers more pixels than one unit of y on a wide target, and without the aspect
    // factors a turned picture would be skewed. At 16:9, 90 degrees takes the point (1, 0) to
    // about (0, -1.78), which is the same distance in pixels.
    r.m[1] = float(double(std::sin(a)) * aspect);
    r.m[4] = float(double(-std::sin(a)) / aspect);
    r.m[5] = std::cos(a);
    MulMatrix(&t, &p, &r);
    UnitMatrix(&s);
    s.m[0] = sx;
    s.m[5] = sy;
    MulMatrix(out, &s, &t);
    out->m[12] += x - px;
    out->m[13] += y - py;
}

// Places a w by h box in an aw by ah area; the table codes mean start, middle and far end. Mode 5
// with an 800 by 600 box in 1920 by 1080 leaves 1120 and 480 spare and gives x 1120, y 240. A mode
// outside 0 to 8 leaves the outputs untouched, so callers set them beforehand.
void mxTexObj::CalcPlacement(int mode, int aw, int ah, int w, int h, int* outX, int* outY)
{
    const int a = aw - w, b = ah - h;
    static const int table[9][2] = {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}};
    if (mode < 0 || mode > 8)
        return;
    auto pick = [](int extent, int code) { return code == 0 ? 0 : code == 1 ? extent / 2 : extent; };
    *outX = pick(a, table[mode][0]);
    *outY = pick(b, table[mode][1]);
}

// Writes 30 floats: two triangles that share the diagonal from corner A to corner B. Swapping yA
// and yB turns the picture over.
void mxTexObj::AddQuad(float* o, float xA, float yA, float xB, float yB, float uA, float vA, float uB, float vB)
{
    const float v[6][4] = {{xA, yA, uA, vA}, {xB, yA, uB, vA}, {xB, yB, uB, vB},
                           {xB, yB, uB, vB}, {xA, yB, uA, vB}, {xA, yA, uA, vA}};
    for (const auto& p : v) {
        *o++ = p[0];
        *o++ = p[1];
        *o++ = 0;
        *o++ = p[2];
        *o++ = p[3];
    }
}

// Needs a current context, and the caller owns both names returned. Attribute 0 is the position
// and attribute 1 the texture coordinate, which starts after three floats at byte 12.
void mxTexObj::MakeVertexObjects(unsigned* vaoOut, unsigned* vboOut, const float* data, int count)
{
    GLuint a = 0, b = 0;
    glGenVertexArrays(1, &a);
    if (g_Display)
        g_Display->GenBuffers(1, &b, GL_ARRAY_BUFFER);
    else
        glGenBuffers(1, &b);
    glBindVertexArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, b);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * Stride, data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, Stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(3 * sizeof(float)));
    // The vertex array already remembers the buffer through glVertexAttribPointer, so both can be
    // unbound, and later buffer calls cannot change it by accident.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    *vaoOut = a;
    *vboOut = b;
}

// Makes a quad over the whole target with texture coordinates in texels, not 0 to 1. The optional
// matrix comes out as the identity.
void mxTexObj::BuildGLObjects(unsigned* vaoOut, unsigned* vboOut, int w, int h, mx_matrix* matrix, double aspect)
{
    float data[30];
    const float th = float(std::abs(h));
    // Row 0 at the bottom for a positive height, at the top for a negative one.
    if (h >= 0)
        AddQuad(data, -1, -1, 1, 1, 0, 0, float(w), th);
    else
        AddQuad(data, -1, 1, 1, -1, 0, 0, float(w), th);
    MakeVertexObjects(vaoOut, vboOut, data, 6);
    if (matrix)
        BuildMatrix(matrix, 0, 0, 1, 1, 0, aspect, 0, 0);
}

// Finds where two segments cross, returning 1 and the point, or 0 and (0, 0) when they are
// parallel or miss each other. t and u are the positions along the first and second segment. For
// (0,0)-(2,2) and (0,2)-(2,0), d is -8, t and u are both 0.5, and the point is (1, 1).
int mxTexObj::LineIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            double* outX, double* outY)
{
    const double d = (x2 - x1) * (y4 - y3) - (x4 - x3) * (y2 - y1);
    if (d != 0) {
        const double t = ((x3 - x1) * (y4 - y3) - (x4 - x3) * (y3 - y1)) / d;
        const double u = ((x3 - x1) * (y2 - y1) - (x2 - x1) * (y3 - y1)) / d;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
            *outX = x1 + (x2 - x1) * t;
            *outY = y1 + (y2 - y1) * t;
            return 1;
        }
    }
    *outX = 0;
    *outY = 0;
    return 0;
}

void mxTexObj::FillCornerPinMesh(float* out, const int* corners, int w, int h, int strips)
{
    // Each strip takes eight ints from corners, four x, y pairs in pixels with y counted
    // downwards, and writes 30 floats. Its share of the texture is an equal slice: strip 1 of 4 at
    // a width of 1920 covers texels 480 to 960.
    for (int k = 0; k < strips; ++k) {
        const int* c = corners + 8 * k;
        const float uStart = float(k) * float(w) / float(strips);
        const float uEnd = float(k + 1) * float(w) / float(strips);
        double px[4], py[4];
        for (int j = 0; j < 4; ++j) {
            // Pixels become the -1 to 1 range with y turned upwards: at a width of 1920, x 480
            // gives -0.5.
            px[j] = (c[2 * j] - w / 2.0) / (w / 2.0);
            py[j] = (h / 2.0 - c[2 * j + 1]) / (h / 2.0);
        }
        double ix = 0, iy = 0;
        // Corners 0 and 2 form one diagonal, 3 and 1 the other, so the corners have to be given in
        // order round the quad.
        LineIntersect(px[0], py[0], px[2], py[2], px[3], py[3], px[1], py[1], &ix, &iy);
        double q[4];
        for (int j = 0; j < 4; ++j) {
            const int o = (j + 2) % 4;
            const double dOpp = std::hypot(px[o] - ix, py[o] - iy);
            const double dj = std::hypot(px[j] - ix, py[j] - iy);
            // The weight grows with the corner's share of its diagonal, which makes the texture
            // follow the perspective instead of bending along the triangle edge. With distances 3
            // and 1 the two ends get 4 and about 1.33; in a parallelogram all four get 2. A zero
            // distance takes 1 to avoid the division.
            q[j] = dOpp == 0 ? 1.0 : (dj + dOpp) / dOpp;
        }
        const float tex[4][2] = {{uStart, float(h)}, {uEnd, float(h)}, {uEnd, 0}, {uStart, 0}};
        static const int order[6] = {0, 1, 2, 2, 3, 0};
        float* o = out + 30 * k;
        for (int idx : order) {
            *o++ = float(px[idx]);
            *o++ = float(py[idx]);
            *o++ = float(tex[idx][0] * q[idx]);
            *o++ = float(tex[idx][1] * q[idx]);
            *o++ = float(q[idx]);
        }
    }
}

// Unlike the plain overload, this one draws a quad with free corners. u and v are already
// multiplied by q, so the fragment program has to divide them by the third component.
void mxTexObj::BuildGLObjects(unsigned* vaoOut, unsigned* vboOut, const int* corners, int w, int h,
                              mx_matrix* matrix, int strips, double aspect)
{
    if (strips < 1)
        strips = 1;
    float* data = new float[size_t(30 * strips)];
    FillCornerPinMesh(data, corners, w, h, strips);
    GLuint a = 0, b = 0;
    glGenVertexArrays(1, &a);
    if (g_Display)
        g_Display->GenBuffers(1, &b, GL_ARRAY_BUFFER);
    else
        glGenBuffers(1, &b);
    glBindVertexArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, b);
    // 120 bytes are the 30 floats of one strip.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(120 * strips), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Two position floats and three texture floats here, against three and two in
    // MakeVertexObjects. The stride is the same, but the second attribute starts at byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, Stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    delete[] data;
    *vaoOut = a;
    *vboOut = b;
    if (matrix)
        BuildMatrix(matrix, 0, 0, 1, 1, 0, aspect, 0, 0);
}

// ---- geometry ----

void mxTexObj::ComputeQuad(float q[4], float tex[4], float m[4]) const
{
    // Gives q as left, right, bottom, top in local units, tex as the texel ranges, and m as y, x,
    // height and width in shares of the base size. A quarter turn exchanges width and height for
    // the fitting, while the texel ranges keep the stored size.
    const bool swap = orientation == 90;
    const float fw = float(swap ? texHeight : texWidth), fh = float(swap ? texWidth : texHeight);
    const float tw = float(texWidth), th = float(texHeight);
    float left = -1, right = 1, bottom = -1, top = 1;
    float uLo = 0, uHi = tw, vLo = 0, vHi = th;
    const float w = float(width), h = float(height), x = float(posX), y = float(posY);
    const float bw = float(baseWidth ? baseWidth : 1), bh = float(baseHeight ? baseHeight : 1);
    // Shares of the base size: on a base of 1920, a width of 960 is 0.5. The height is negative to
    // turn the quad over, which puts texel row 0 at the lower edge on screen.
    float my = y / bh, mx = x / bw, mh = -h / bh, mw = w / bw;
    switch (scaleMode) {
    // Fills the box without distortion and trims the excess evenly on both sides. A 1920 by 1080
    // texture in a 960 by 960 box needs a width of about 1707, so 420 texels go from each side and
    // u runs from 420 to 1500.
    case 1: {
        const float hp = th * w / tw;
        if (hp > h) {
            const float c = (tw / w) * (hp - h) * 0.5f;
            vLo = c;
            vHi = th - c;
        } else if (hp < h) {
            const float wp = tw * h / th;
            if (wp > w) {
                const float c = (th / h) * (wp - w) * 0.5f;
                uLo = c;
                uHi = tw - c;
            }
        }
        break;
    }
    // Here cropRect is a centre as a share of the box and half sizes in local units. With cx 0.25
    // and hw 1 the quad runs from -0.5 to 1.5; the right edge is cut to 1 and uHi drops to 0.75 of
    // the texture width.
    case 2: {
        const float cx = cropRect[0], cy = cropRect[1], hw = cropRect[2], hh = cropRect[3];
        left = 2 * cx - hw;
        right = 2 * cx + hw;
        bottom = 2 * cy - hh;
        top = 2 * cy + hh;
        if (right > 1) {
            uHi = tw * (1 - left) / (right - left);
            right = 1;
        }
        if (left < -1) {
            uLo = uHi - tw * (right + 1) / (right - left);
            left = -1;
        }
        if (bottom < -1) {
            vHi = th * (-1 - top) / (bottom - top);
            bottom = -1;
        }
        if (top > 1) {
            vLo = th - th * (1 - bottom) / (top - bottom);
            top = 1;
        }
        break;
    }
    // Stretches the whole texture over the box, whatever the proportions.
    case 3:
        break;
    // Here cropRect starts with a shift in pixels. The box moves by it and the quad moves back by
    // the same amount, so an unturned picture stays where it was while the centre of the matrix,
    // round which it turns, moves.
    case 4: {
        const float ox = cropRect[0], oy = cropRect[1], hw = cropRect[2], hh = cropRect[3];
        left = -2 * ox / w - hw;
        right = -2 * ox / w + hw;
        bottom = -2 * oy / h - hh;
        top = -2 * oy / h + hh;
        my = (y + oy) / bh;
        mx = (x + ox) / bw;
        break;
    }
    // Fits the whole picture into the box and centres it. A 1920 by 1080 texture in an 800 by 800
    // box gets a height of 450 and starts 175 pixels lower.
    default: {
        const float hp = fh * w / fw;
        if (h >= hp) {
            my = (y + (h - hp) * 0.5f) / bh;
            mh = -hp / bh;
        } else {
            const float wp = fw * h / fh;
            mx = (x + (w - wp) * 0.5f) / bw;
            mw = wp / bw;
        }
        break;
    }
    }
    // Mirrors by exchanging the ends of the texel ranges: 1 top to bottom, 2 left to right, 3
    // both. Done after the cropping, so the same texels stay visible.
    if (flipMode == 1 || flipMode == 3)
        std::swap(vLo, vHi);
    if (flipMode == 2 || flipMode == 3)
        std::swap(uLo, uHi);
    q[0] = left;
    q[1] = right;
    q[2] = bottom;
    q[3] = top;
    tex[0] = uLo;
    tex[1] = uHi;
    tex[2] = vLo;
    tex[3] = vHi;
    m[0] = my;
    m[1] = mx;
    m[2] = mh;
    m[3] = mw;
}

// About one segment for each four pixels of radius, and at least one. The three rectangles take 18
// vertices and the four corner fans 12 * (n + 1): a radius of 20.75 gives n = 5 and 90 vertices.
int mxTexObj::RadiusVertexCount(float radius)
{
    const int n = std::max(1, int((radius - 0.75f) * 0.25f));
    return 30 + 12 * n;
}

// out must hold RadiusVertexCount vertices of five floats. The shape is a middle column, two
// shorter side columns and a fan in each corner. top has to be the larger y, as BuildVerts passes
// it.
int mxTexObj::FillRadiusQuad(float* out, float left, float top, float right, float bottom, float uLo, float vLo,
                             float uHi, float vHi) const
{
    const int n = std::max(1, int((cornerRadius - 0.75f) * 0.25f));
    const float w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
    // Pixels become local units, of which two span the box: radius 20 on a width of 400 is 0.1.
    // Limiting the radius to half the side keeps opposite corners from overlapping.
    const float rx = 2 * std::min(cornerRadius, w * 0.5f) / w;
    const float ry = 2 * std::min(cornerRadius, h * 0.5f) / h;
    // The same radius in texels, with the sign of the texel direction, so mirrored or cropped
    // ranges continue smoothly from the rectangles into the corners.
    const float ru = (uHi - uLo) / (right - left) * rx;
    const float rv = (vHi - vLo) / (bottom - top) * ry;
    // Texel at a local point, interpolated over the quad.
    auto uAt = [&](float x) { return uLo + (x - left) / (right - left) * (uHi - uLo); };
    auto vAt = [&](float y) { return vLo + (y - top) / (bottom - top) * (vHi - vLo); };
    float* o = out;
    auto rect = [&](float xA, float yA, float xB, float yB) {
        AddQuad(o, xA, yA, xB, yB, uAt(xA), vAt(yA), uAt(xB), vAt(yB));
        o += 30;
    };
    rect(left + rx, top, right - rx, bottom);
    rect(left, top - ry, left + rx, bottom + ry);
    rect(right - rx, top - ry, right, bottom + ry);
    auto vertex = [&](float x, float y, float u, float v) {
        *o++ = x;
        *o++ = y;
        *o++ = 0;
        *o++ = u;
        *o++ = v;
    };
    const float centres[4][2] = {
        {left + rx, top - ry}, {right - rx, top - ry}, {left + rx, bottom + ry}, {right - rx, bottom + ry}};
    // A point lies at (-cos, +sin) from its centre, so angle 0 points left and Pi / 2 up. The
    // entries match centres in order: top left, top right, bottom left, bottom right.
    const float starts[4] = {0, Pi / 2, 3 * Pi / 2, Pi};
    const float step = (Pi / 2) / float(n);
    for (int c = 0; c < 4; ++c) {
        const float cx = centres[c][0], cy = centres[c][1];
        const float cu = uAt(cx), cv = vAt(cy);
        for (int i = 0; i <= n; ++i) {
            // The first triangle of a fan is degenerate; the others sweep the quarter.
            const float t0 = starts[c] + step * float(i == 0 ? 0 : i - 1);
            const float t1 = starts[c] + step * float(i);
            vertex(cx, cy, cu, cv);
            vertex(cx - rx * std::cos(t0), cy + ry * std::sin(t0), cu - ru * std::cos(t0), cv + rv * std::sin(t0));
            vertex(cx - rx * std::cos(t1), cy + ry * std::sin(t1), cu - ru * std::cos(t1), cv + rv * std::sin(t1));
        }
    }
    return int(o - out) / 5;
}

void mxTexObj::BuildVertsRadiusQuad(float left, float top, float right, float bottom, float uLo, float vLo, float uHi,
                                    float vHi)
{
    const int n = std::max(1, int((cornerRadius - 0.75f) * 0.25f));
    // Five floats for each of the 30 + 12 * n vertices. n must be worked out as in FillRadiusQuad,
    // or the array would not fit what is written.
    float* data = new float[size_t(150 + 60 * n)];
    vertexCount = FillRadiusQuad(data, left, top, right, bottom, uLo, vLo, uHi, vHi);
    MakeVertexObjects(&vao, &vbo, data, vertexCount);
    delete[] data;
}

// Replaces the quad, its matrix and the fitted size. It has to run before BuildViews, because
// BuildVertsForView reads fitWidth and fitHeight.
void mxTexObj::BuildVerts()
{
    viewVertexCount = 6;
    const bool swap = orientation == 90;
    fitWidth = swap ? texHeight : texWidth;
    fitHeight = swap ? texWidth : texHeight;
    float q[4], t[4], m[4];
    ComputeQuad(q, t, m);
    deleteVertexObjects(&vao, &vbo);
    if (cornerRadius != 0) {
        BuildVertsRadiusQuad(q[0], q[3], q[1], q[2], t[0], t[2], t[1], t[3]);
    } else {
        float data[30];
        AddQuad(data, q[0], q[3], q[1], q[2], t[0], t[2], t[1], t[3]);
        MakeVertexObjects(&vao, &vbo, data, 6);
        vertexCount = 6;
    }
    // Kept so that the bounds methods can project the quad without working it out again.
    for (int i = 0; i < 4; ++i)
        quadBounds[i] = q[i];
    const double aspect = baseHeight ? double(baseWidth) / double(baseHeight) : 1.0;
    // Turns a box measured from the top left into a centre in the -1 to 1 range. On a base of
    // 1920, x 480 and width 960 give 0.5 + 0.5 - 1 = 0, the middle; on a base of 1080, y 0 and
    // height 540 give 1 - 0.5 = 0.5, the upper half.
    BuildMatrix(&modelMatrix, m[3] + 2 * m[1] - 1, 1 + m[2] - 2 * m[0], m[3], m[2], rotation, aspect, offsetX,
                offsetY);
}

// The quad RenderFX draws for its passes, sized as a share of the base and carrying the whole
// texture. A box as large as the base fills the target.
void mxTexObj::BuildFXVerts()
{
    viewVertexCount = 6;
    const float bw = float(baseWidth ? baseWidth : 1), bh = float(baseHeight ? baseHeight : 1);
    const float x = float(width) / bw, y = float(height) / bh;
    float data[30];
    AddQuad(data, -x, -y, x, y, 0, 0, float(texWidth), float(texHeight));
    deleteVertexObjects(&fxVao, &fxVbo);
    MakeVertexObjects(&fxVao, &fxVbo, data, 6);
}

void mxTexObj::BuildVertsForView(int i)
{
    if (i < 0 || i > 3)
        return;
    // Builds one view's own buffer and matrix. The view's size takes the place of the base size
    // for the fitting, since the view is drawn through its own viewport.
    mxTexObjView& view = views[i];
    const float vw = float(view.width > 0 ? view.width : 1), vh = float(view.height > 0 ? view.height : 1);
    const float fw = float(fitWidth > 0 ? fitWidth : 1), fh = float(fitHeight > 0 ? fitHeight : 1);
    float uLo = 0, uHi = float(texWidth), vLo = 0, vHi = float(texHeight);
    float sx = 1, sy = -1, qx = -1, qy = -1;
    // These modes show the whole picture with its proportions kept, mode 1 fills the view and
    // crops, and modes 2 to 4 stretch the picture over it. In a 960 by 1080 view a 1920 by 1080
    // picture gets a height of 540, so sy is -0.5.
    if (scaleMode == 0 || scaleMode > 4 || scaleMode < 0) {
        const float hp = fh * vw / fw;
        float boxW, boxH;
        if (vh >= hp) {
            sx = 1;
            sy = -hp / vh;
            boxW = vw;
            boxH = hp;
        } else {
            const float wp = fw * vh / fh;
            sx = wp / vw;
            sy = -1;
            boxW = wp;
            boxH = vh;
        }
        int px = 0, py = 0;
        CalcPlacement(positionMode, int(vw), int(vh), int(boxW), int(boxH), &px, &py);
        // The lower left corner of the box in the -1 to 1 range. In that 960 by 1080 view, mode 4
        // gives py 270 and qy -0.5, and the centre sy - qy used for the matrix is 0.
        qx = 2 * float(px) / vw - 1;
        qy = 2 * float(py) / vh - 1;
    } else if (scaleMode == 1) {
        const float hp = fh * vw / fw;
        if (hp > vh) {
            // The texels too many for the view, taken off according to the row of the placement
            // mode. A 1000 by 1000 picture in a 1000 by 500 view has 500 too many: the middle row
            // keeps 250 to 750, modes 0 to 2 keep 0 to 500.
            const float e = (fw / vw) * (hp - vh);
            if (positionMode >= 0 && positionMode <= 2)
                vHi -= e;
            else if (positionMode >= 3 && positionMode <= 5) {
                vLo += e / 2;
                vHi -= e / 2;
            } else if (positionMode >= 6 && positionMode <= 8)
                vLo += e;
        } else if (hp < vh) {
            const float wp = fw * vh / fh;
            if (wp > vw) {
                const float e = (fh / vh) * (wp - vw);
                // The column decides for the width: 0 keeps the low side, 1 the middle, 2 the high
                // side.
                const int col = positionMode % 3;
                if (positionMode >= 0 && positionMode <= 8) {
                    if (col == 0)
                        uHi -= e;
                    else if (col == 1) {
                        uLo += e / 2;
                        uHi -= e / 2;
                    } else
                        uLo += e;
                }
            }
        }
    }
    if (flipMode == 1 || flipMode == 3)
        std::swap(vLo, vHi);
    if (flipMode == 2 || flipMode == 3)
        std::swap(uLo, uHi);
    // Whole-quad texels per corner in vertex order TL', TR', BR', BL'.
    float c[4][2] = {{uLo, vLo}, {uHi, vLo}, {uHi, vHi}, {uLo, vHi}};
    if (orientation == 180) {
        std::swap(c[0][1], c[3][1]);
        std::swap(c[1][1], c[2][1]);
    } else if (orientation == 90) {
        // The corners keep their places and take the texels of their neighbours, which turns the
        // picture by a quarter within the quad. BuildVerts has exchanged fitWidth and fitHeight
        // for this case.
        const float r[4][2] = {{uHi, vLo}, {uHi, vHi}, {uLo, vHi}, {uLo, vLo}};
        std::memcpy(c, r, sizeof(c));
    } else if (orientation == 270) {
        const float r[4][2] = {{uLo, vHi}, {uLo, vLo}, {uHi, vLo}, {uHi, vHi}};
        std::memcpy(c, r, sizeof(c));
    }
    // Eighteen vertices: the whole picture first, then its left half and its right half.
    // RenderTexture picks the group by its first vertex, so this order must stay.
    float data[90];
    float* o = data;
    auto vertex = [&](float x, float y, float u, float v) {
        *o++ = x;
        *o++ = y;
        *o++ = 0;
        *o++ = u;
        *o++ = v;
    };
    vertex(-sx, sy, c[0][0], c[0][1]);
    vertex(sx, sy, c[1][0], c[1][1]);
    vertex(sx, -sy, c[2][0], c[2][1]);
    vertex(sx, -sy, c[2][0], c[2][1]);
    vertex(-sx, -sy, c[3][0], c[3][1]);
    vertex(-sx, sy, c[0][0], c[0][1]);
    // The halves meet in the middle of the texture; with sx at 1 they span -1 to 0 and 0 to 1.
    AddQuad(o, -sx, sy, 1 - sx, -sy, uLo, vLo, uHi / 2, vHi);
    o += 30;
    AddQuad(o, sx - 1, sy, sx, -sy, uHi / 2, vLo, uHi, vHi);
    deleteVertexObjects(&view.vao, &view.vbo);
    MakeVertexObjects(&view.vao, &view.vbo, data, 18);
    const double aspect = baseHeight ? double(baseWidth) / double(baseHeight) : 1.0;
    // The scale is 1 because sx and sy are already in the vertices.
    BuildMatrix(&view.matrix, qx + sx, sy - qy, 1, 1, rotation, aspect, 0, 0);
}

// ---- GL resources ----

mxDisplayGL* mxTexObj::gl() const
{
    // The object's own display wins over the global one. Both can be null, so callers test the
    // result.
    return display ? display : g_Display;
}

void mxTexObj::SetPrograms(unsigned defProgram, unsigned prog, mxDisplayGL* dev)
{
    defaultProgram = defProgram;
    program = prog;
    display = dev;
}

// Locations belong to one program, so this has to follow each change of program. Without a program
// they become -1 and the uniform calls are skipped.
void mxTexObj::GetUniforms()
{
    resolveProgram();
    for (int i = 0; i < UniformCount; ++i)
        uniformLocations[i] = program ? glGetUniformLocation(program, UniformNames[i]) : -1;
}

void mxTexObj::createFXBuffers()
{
    // Does nothing when no effect asked for the targets, no display is there or they exist
    // already, so it can be called on each render.
    if (!fxBuffersWanted || !gl() || fxFramebuffers[0] != unsigned(-1))
        return;
    GLint previous = 0;
    // Called in the middle of a render, so the caller's framebuffer binding is saved and put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl()->GenFramebuffers(2, fxFramebuffers, "mxAPI/gfx/mxTexObj", __LINE__);
    for (int i = 0; i < 2; ++i) {
        fxTextures[i] = gl()->GenTexture(MX_GL_TEXTURE_TARGET, texWidth, texHeight, GL_RGBA8, GL_BGRA,
                                              GL_UNSIGNED_BYTE, nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_BORDER,
                                              "mxAPI/gfx/mxTexObj", __LINE__);
        glBindFramebuffer(GL_FRAMEBUFFER, fxFramebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, fxTextures[i], 0);
        // The textures are made without pixels and their contents are undefined until cleared.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Makes the GL side on the first render and needs a current context. The texture is created with
// the present pixels, which is why pixelsDirty is cleared here.
void mxTexObj::Init()
{
    const GLenum format = bitsPerPixel == 32 ? GL_BGRA : GL_RGB;
    const GLint internal = bitsPerPixel == 32 ? GL_RGBA8 : GL_RGB8;
    // Rows of 24-bit pixels are packed and need not end on a multiple of 4, which is the default
    // alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texture == 0 && gl()) {
        texture = gl()->GenTexture(MX_GL_TEXTURE_TARGET, texWidth, texHeight, internal, format,
                                        GL_UNSIGNED_BYTE, pixels, 1, 0, GL_LINEAR, GL_CLAMP_TO_BORDER,
                                        "mxAPI/gfx/mxTexObj", __LINE__);
        // A texture already set from outside is kept and not recorded here; ReleaseGL deletes
        // ownedTexture and leaves the other alone.
        ownedTexture = texture;
        textureCreated = 1;
    }
    createFXBuffers();
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    pixelsDirty = 0;
    resolveProgram();
    if (program)
        glUseProgram(program);
    GetUniforms();
    needsInit = 0;
    if (viewCount > 0)
        viewsDirty = 1;
    BuildVerts();
    BuildFXVerts();
    // The partner takes effect once this object can draw, so a transition cannot begin with an
    // object that is not ready.
    if (pendingPartner) {
        partner = pendingPartner;
        pendingPartner = nullptr;
    }
}

// Needs a current context, as it deletes GL names. Returns 1 in all cases, also when the fence did
// not signal.
int mxTexObj::ReleaseGL()
{
    if (fence) {
        // Waits up to 100 ms for the GPU to pass the fence. On a time-out the fence is kept and a
        // later call can try again.
        GLenum r = glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, 100000000);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) {
            glDeleteSync(static_cast<GLsync>(fence));
            fence = nullptr;
        } else {
            mxMessage(2, "************Sync not found****************");
        }
    }
    if (ownedTexture && gl()) {
        glBindTexture(MX_GL_TEXTURE_TARGET, 0);
        gl()->DeleteTexture(1, &ownedTexture);
        ownedTexture = 0;
    }
    if (fxBuffersWanted && gl()) {
        if (fxFramebuffers[0] != unsigned(-1)) {
            gl()->DeleteFramebuffers(2, fxFramebuffers);
            gl()->DeleteTexture(2, fxTextures);
            // The first entry alone marks whether the targets exist, here and in createFXBuffers
            // and RenderFX.
            fxFramebuffers[0] = unsigned(-1);
        }
        fxBuffersWanted = 0;
    }
    for (auto& v : views)
        deleteVertexObjects(&v.vao, &v.vbo);
    ReleaseVertexObjects();
    glAlive = 0;
    return 1;
}

void mxTexObj::ReleaseVertexObjects()
{
    deleteVertexObjects(&vao, &vbo);
    deleteVertexObjects(&fxVao, &fxVbo);
}

// ---- transitions ----

void mxTexObj::setProgramFromTable(int type)
{
    if (!programTable)
        return;
    // The table entry is loaded when a transition first needs it. Without a display, a program
    // that is already loaded can still be picked up; if there is none, the current program stays.
    mxTransitionProgram& entry = programTable[mxTransitionIndex(type)];
    mxDisplayGL* device = gl();
    const int made = device ? mxLoadTransitionProgram(device, entry) : __atomic_load_n(&entry.program, __ATOMIC_ACQUIRE);
    if (made)
        program = unsigned(made);
    // An explicit choice replaces one that was waiting for a display.
    pendingProgram = -1;
    depthTest = entry.depthTest;
    GetUniforms();
}

void mxTexObj::resolveProgram()
{
    // Only while nothing else was chosen: a program set since wins.
    if (program != 0 || pendingProgram < 0 || !programTable)
        return;
    mxDisplayGL* device = gl();
    // The index stays pending without a display, so a later call tries again.
    if (!device)
        return;
    program = unsigned(mxLoadTransitionProgram(device, programTable[pendingProgram]));
    pendingProgram = -1;
}

// Sets the times and leaves the start to runTransition, which moves on from state 1 when t reaches
// inStart or a partner is set.
void mxTexObj::TriggerIn(double t)
{
    mxLock hold(fxLock);
    inStart = t;
    inEnd = t + inTransition.transitionDuration;
    inDuration = inEnd - t;
    transState = 1;
    outRequested = false;
}

// Starts the way out. In state 1 the time is parked in pendingOut and picked up once the picture
// is on. A call while the picture is already leaving ends it at once with state 6.
void mxTexObj::TriggerOut(double t)
{
    mxLock hold(fxLock);
    if (transState < 4) {
        if (transState == 1) {
            pendingOut = t;
            outRequested = true;
        }
        outStart = t;
        outEnd = t + outTransition.transitionDuration;
        outDuration = outEnd - t;
        // Lets the fade continue from where the motion had got to. With half remaining, a duration
        // of 10 becomes 20 while outEnd stays 10 after the start, so the first fraction is 10 / 20
        // = 0.5 and not 1.
        if (inTransition.motionEnabled && motionRemaining > 0)
            outDuration /= motionRemaining;
        if (transState == 2 || transState == 3)
            transState = 4;
    } else {
        transState = 6;
    }
}

// Sets the times and the kind without touching transState, so by itself it starts nothing.
// SetOutTransition does the same for the way out.
void mxTexObj::SetInTransition(double start, double end, int kind)
{
    mxLock hold(fxLock);
    inStart = start;
    inEnd = end;
    inDuration = end - start;
    inKind = kind;
}

void mxTexObj::SetOutTransition(double start, double end, int kind)
{
    mxLock hold(fxLock);
    outStart = start;
    outEnd = end;
    outDuration = end - start;
    outKind = kind;
}

void mxTexObj::SetTransitionState(int state)
{
    mxLock hold(fxLock);
    transState = state;
}

// Advances the state for time t and reports how to draw: s is 0 for entering, 1 for still, 2 for
// leaving, p is the progress and a the alpha. False means draw nothing. The caller must hold
// fxLock. Cases fall through on purpose, so a late frame can pass several states in one call.
bool mxTexObj::runTransition(double t, int* s, float* p, float* a, bool group)
{
    // A zero duration ends the phase at once rather than dividing by zero.
    auto fraction = [](double remaining, double duration) {
        return duration > 0 ? float(remaining / duration) : 0.0f;
    };
    switch (transState) {
    case 0:
    case 6:
        return false;
    case 1:
        if (!group && !(t >= inStart || partner))
            return false;
        setProgramFromTable(inTransition.transitionType);
        transState = 2;
        [[fallthrough]];
    case 2:
        // With inEnd 10 and a duration of 4, t = 7 gives a progress of 1 - 3 / 4 = 0.25.
        if (t <= inEnd && inDuration > 0) {
            *p = 1 - fraction(inEnd - t, inDuration);
            *a = std::clamp(*p, 0.0f, 1.0f);
            *s = 0;
            // The partner is the picture being replaced. It renders hidden, which refreshes its
            // texture and runs its effects without drawing; that texture then goes to unit 1 for
            // the program to blend. Its render also binds unit 0, so this object's texture is
            // bound again afterwards.
            if (partner) {
                if (!group) {
                    partner->SetTransitionState(5);
                } else {
                    partner->targetFramebuffer = targetFramebuffer;
                }
                partner->hidden = 1;
                partner->Render(t, renderParity);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(MX_GL_TEXTURE_TARGET, partner->boundTexture);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(MX_GL_TEXTURE_TARGET, boundTexture);
            }
            return true;
        }
        // Entering is over: the partner is marked gone and this call already reports the still
        // picture.
        transState = 3;
        if (partner)
            partner->SetTransitionState(6);
        *p = 0.5f;
        *a = 1;
        *s = 1;
        motionRemaining = 0;
        if (!inTransition.motionEnabled) {
            program = defaultProgram ? defaultProgram : program;
            GetUniforms();
        } else {
            setProgramFromTable(outTransition.transitionType);
            // A motionSpeed of 80 or less gives a duration of 46, 90 gives 26, and 100 or more
            // gives 6. The motion leaves straight away, without a rest in between.
            const double d = std::clamp(double(inTransition.motionSpeed) - 80.0, 0.0, 20.0);
            outDuration = (20 - d) * 2 + 6;
            outEnd = t + outDuration;
            outStart = t;
        }
        return true;
    case 3:
        depthTest = 0;
        if (!inTransition.motionEnabled) {
            *p = 0.5f;
            *a = 1;
            *s = 1;
        } else {
            *a = fraction(outEnd - t, outDuration);
            *p = 1 - *a;
            // Kept for TriggerOut, which continues from this share when it cuts the motion short.
            motionRemaining = *a;
            *s = 2;
            if (t > outEnd)
                transState = 6;
        }
        // A slide cleared while it waited for its start leaves too.
        if (pendingOut == 0 || pendingOut > t)
            return true;
        // 0 means that nothing is waiting, so the request is acted on once.
        pendingOut = 0;
        outRequested = false;
        transState = 4;
        [[fallthrough]];
    case 4:
        // State 4 lasts for this one step, so the program is chosen once and not for each frame on
        // the way out.
        setProgramFromTable(outTransition.transitionType);
        transState = 5;
        [[fallthrough]];
    case 5:
        *s = 2;
        // Until outStart the picture is drawn in full with the leaving program.
        if (t >= outStart) {
            *a = std::clamp(fraction(outEnd - t, outDuration), 0.0f, 1.0f);
            *p = 1 - *a;
            // A single picture gets one last drawing with alpha 0 after the end. In a group the
            // end itself already stops it, and nothing more is drawn.
            if (group ? t >= outEnd : t > outEnd) {
                transState = 6;
                if (group)
                    return false;
            }
        } else {
            *p = 0;
            *a = 1;
        }
        return true;
    default:
        *p = 0.5f;
        *a = 1;
        *s = 1;
        return true;
    }
}

// The program must be in use already, since glUniform calls go to the current one. Motion keeps
// its even progress once the entering part is over; other progress is eased.
void mxTexObj::setTransitionUniforms(int s, float p, float a)
{
    if (uniformLocations[UState] >= 0)
        glUniform1i(uniformLocations[UState], s);
    float eased = EaseProgress(p);
    if (inTransition.motionEnabled && transState >= 3)
        eased = std::max(p, 0.0f);
    if (uniformLocations[UProgress] >= 0)
        glUniform1f(uniformLocations[UProgress], eased);
    if (uniformLocations[UAlpha] >= 0)
        glUniform1f(uniformLocations[UAlpha], a);
    if (uniformLocations[UBaseAlpha] >= 0)
        glUniform1f(uniformLocations[UBaseAlpha], alpha);
}

// A cosine curve that starts and ends slowly: 0 gives 0, 0.25 about 0.146, 0.5 gives 0.5 and 1
// gives 1. Negative progress counts as 0.
float mxTexObj::EaseProgress(float p)
{
    return float(1.0 - (std::cos(3.141592653589793 * std::max(p, 0.0f)) * 0.5 + 0.5));
}

// Works out effectiveAlpha for time t without drawing or moving the state on. With outEnd 10 and a
// duration of 4, a leaving picture at t = 9 has a quarter of its alpha left.
void mxTexObj::Flatten(double t, float, int)
{
    mxLock hold(fxLock);
    if (transState == 0 || transState == 6) {
        effectiveAlpha = 0;
        return;
    }
    float a = 1;
    if (((transState == 1 && t >= inStart) || transState == 2) && t <= inEnd && inDuration > 0)
        a = float(1 - (inEnd - t) / inDuration);
    else if ((transState == 4 || transState == 5) && t >= outStart && outDuration > 0)
        a = float((outEnd - t) / outDuration);
    effectiveAlpha = a * alpha;
}

// ---- rendering ----

void mxTexObj::Render(double t, int fieldParity)
{
    renderTime = t;
    renderParity = fieldParity;
    RenderTexture(texture, t);
}

// Needs a current context. A tex of 0 on the first render is replaced by the texture Init has just
// made.
void mxTexObj::RenderTexture(unsigned tex, double t)
{
    // 0 for nothing drawn, 1 for the still picture, 2 for a moving one. Set first, so each early
    // return below leaves it at 0.
    lastDrawing = 0;
    if (void* current = mxGLGetCurContext(); current != vertexArrayContext) {
        if (vertexArrayContext) {
            // The old names mean nothing here (and may name another
            // object's arrays): forget them; the buffers are shared and go.
            vao = fxVao = unsigned(-1);
            for (auto& v : views)
                v.vao = unsigned(-1);
            // Rebuilding makes new arrays in this context and, through the test below, marks the
            // views for rebuilding too.
            geometryDirty = 1;
        }
        vertexArrayContext = current;
    }
    if (needsInit) {
        Init();
        if (tex == 0)
            tex = texture;
    }
    if (geometryDirty) {
        if (viewCount > 0)
            viewsDirty = 1;
        // Before BuildViews, which uses the fitted size that is set here.
        BuildVerts();
        BuildFXVerts();
        geometryDirty = 0;
    }
    if (viewsDirty)
        BuildViews();
    if (effectCount)
        createFXBuffers();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, tex);
    boundTexture = tex;
    // Try returns 0 when it got the lock. If the application holds the buffer, the flag stays up
    // and the next render tries again, so drawing does not stall.
    if (pixelsDirty && !uploadDeferred && bufferLock->Try() == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, texWidth, texHeight, bitsPerPixel == 32 ? GL_BGRA : GL_RGB,
                        GL_UNSIGNED_BYTE, pixels);
        pixelsDirty = 0;
        bufferLock->Leave();
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (effectCount) {
        mxLock hold(fxLock);
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        // Leaves the result of the last pass bound on unit 0 and noted in boundTexture, so the
        // drawing below picks it up in place of the original.
        RenderFX();
        // The passes draw into their own targets; the object draws into the caller's.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    // Comes after the upload and the effects because a hidden partner's texture is sampled by the
    // picture that replaces it.
    if (hidden)
        return;
    // Reads the texture itself, with effects but without placement or transition. The buffer was
    // sized by GetSnapshot.
    if (snapshotFrames > 0 && snapshot) {
        glBindTexture(MX_GL_TEXTURE_TARGET, boundTexture);
        glGetTexImage(MX_GL_TEXTURE_TARGET, 0, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, snapshot);
        --snapshotFrames;
    }
    int s = 1;
    float p = 0.5f, a = 1;
    {
        // Held for the state step and dropped before the drawing that follows.
        mxLock hold(fxLock);
        if (!runTransition(t, &s, &p, &a, false))
            return;
    }
    lastDrawing = s == 1 && transState == 3 && !inTransition.motionEnabled ? 1 : 2;
    resolveProgram();
    glUseProgram(program);
    // The effects and a partner's render may have bound other framebuffers, so the target is bound
    // just before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    setTransitionUniforms(s, p, a);
    effectiveAlpha = a * alpha;
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (viewCount <= 0) {
        setMatrixUniform(uniformLocations[UWorldViewProj], modelMatrix);
        if (vao != unsigned(-1)) {
            // When each pixel falls on exactly one texel, a nearest sampler gives the same picture
            // without filtering.
            const bool texelForTexel = s == 1 && drawsTexelForTexel(viewport[2], viewport[3]);
            if (texelForTexel)
                BindTexelSampler();
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLES, 0, vertexCount);
            if (texelForTexel)
                UnbindTexelSampler();
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < viewCount; ++i) {
            const mxTexObjView& v = views[i];
            glViewport(v.x, v.y, v.width, v.height);
            // glViewport does not cut off what is drawn, so the scissor keeps each view inside its
            // own rectangle.
            glScissor(v.scissorX, v.scissorY, v.scissorWidth, v.scissorHeight);
            if (v.vao == unsigned(-1))
                continue;
            glBindVertexArray(v.vao);
            setMatrixUniform(uniformLocations[UWorldViewProj], v.matrix);
            // Kind 5 uses the half quads: view 0 starts at vertex 6, the left half, and view 1 at
            // vertex 12, the right half.
            glDrawArrays(GL_TRIANGLES, v.kind == 5 ? 6 * (i + 1) : 0, viewVertexCount);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // Both units, the vertex array, the viewport and the depth test are put back for the next
    // object to draw.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glBindVertexArray(0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDisable(GL_DEPTH_TEST);
}

// ---- effects ----

void mxTexObj::AddFX(_fxEffect* effect)
{
    // The object keeps its own clone, so the caller still owns the effect passed in.
    if (!effect)
        return;
    mxLock hold(fxLock);
    _fxEffect* clone = mxFXClone(effect);
    if (!clone)
        return;
    // realloc leaves the old array valid when it fails, so effects is replaced after the test
    // below.
    auto** grown = static_cast<_fxEffect**>(std::realloc(effects, sizeof(_fxEffect*) * size_t(effectCount + 1)));
    if (!grown) {
        mxFXFree(clone);
        std::free(clone->modes);
        std::free(clone);
        return;
    }
    effects = grown;
    effects[effectCount++] = clone;
    // The passes need the two ping-pong targets; made at the next render.
    fxBuffersWanted = 1;
}

// Finds the effect by its uuid, not its address, since the list holds clones. The later ones move
// down, which keeps the order of the passes.
void mxTexObj::RemoveFX(_fxEffect* effect)
{
    if (!effect)
        return;
    mxLock hold(fxLock);
    for (int i = 0; i < effectCount; ++i) {
        if (std::strncmp(effects[i]->uuid, effect->uuid, sizeof(effect->uuid)) == 0) {
            mxFXFree(effects[i]);
            std::free(effects[i]->modes);
            std::free(effects[i]);
            for (int j = i + 1; j < effectCount; ++j)
                effects[j - 1] = effects[j];
            --effectCount;
            return;
        }
    }
}

// Returns 1 after copying the values and freeing effect, which the caller must not use again. With
// 0 the caller still owns it.
int mxTexObj::UpdateFX(_fxEffect* effect)
{
    if (!effect)
        return 0;
    mxLock hold(fxLock);
    for (int i = 0; i < effectCount; ++i) {
        if (std::strncmp(effects[i]->uuid, effect->uuid, sizeof(effect->uuid)) == 0) {
            mxFXCopyValues(effects[i], effect);
            mxFXFree(effect);
            std::free(effect->modes); // the clone's own mode table
            std::free(effect);
            return 1;
        }
    }
    return 0;
}

int mxTexObj::LoadFXProgram(_fxEffect* effect)
{
    if (!display)
        return -1;
    return mxFXLoadProgram(display, effect);
}

// Runs the passes in order, each reading the result of the one before. The two targets take turns,
// so a pass does not read the texture it writes: three passes write to 0, 1 and 0. The caller
// holds fxLock and restores the framebuffer and the viewport.
void mxTexObj::RenderFX()
{
    GLint srcRGB = GL_SRC_ALPHA, dstRGB = GL_ONE_MINUS_SRC_ALPHA;
    glGetIntegerv(GL_BLEND_SRC_RGB, &srcRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &dstRGB);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    int k = 0;
    fxPassCount = 0;
    const bool haveBuffers = fxFramebuffers[0] != unsigned(-1);
    for (int e = 0; e < effectCount; ++e) {
        _fxEffect* fx = effects[e];
        // An effect without a program is tried again on each render. Until it loads, its passes
        // draw nothing.
        if (fx->program <= 0)
            LoadFXProgram(fx);
        if (fx->program > 0) {
            glUseProgram(GLuint(fx->program));
            for (int v = 0; v < fx->numVars; ++v) {
                const _fxVar& var = fx->vars[v];
                if (var.uniformLocation < 0)
                    continue;
                // Type 0 is an integer, 1 a float, and anything else is sent as four floats.
                if (var.type == 0)
                    glUniform1i(var.uniformLocation, int(var.value[0]));
                else if (var.type == 1)
                    glUniform1f(var.uniformLocation, var.value[0]);
                else
                    glUniform4fv(var.uniformLocation, 1, var.value);
            }
        }
        for (int n = 0; n < fx->numPasses; ++n) {
            if (fx->program > 0 && fx->passUniform >= 0)
                glUniform1f(fx->passUniform, float(n));
            if (haveBuffers) {
                glBindFramebuffer(GL_FRAMEBUFFER, fxFramebuffers[k]);
                glViewport(0, 0, texWidth, texHeight);
                if (e == 0 && n == 0) {
                    glClearColor(0, 0, 0, 0);
                    glClear(GL_COLOR_BUFFER_BIT);
                }
                if (fxVao != unsigned(-1) && fx->program > 0) {
                    glBindVertexArray(fxVao);
                    glDrawArrays(GL_TRIANGLES, 0, viewVertexCount);
                }
                glBindTexture(MX_GL_TEXTURE_TARGET, fxTextures[k]);
                boundTexture = fxTextures[k];
            }
            // Further passes still run; they are just not recorded.
            if (fxPassCount < 64)
                fxPassBuffers[fxPassCount++] = k;
            k ^= 1;
        }
    }
    glBindVertexArray(0);
    glBlendFuncSeparate(GLenum(srcRGB), GLenum(dstRGB), GL_ONE, GL_ONE);
}

// ---- texel-for-texel drawing ----

void mxTexObj::BindTexelSampler()
{
    // Samplers are made per context (a context of another share group
    // does not know the name).
    thread_local mxGLContextObj context = nullptr;
    thread_local GLuint sampler = 0;
    const mxGLContextObj current = mxGLGetCurContext();
    // A new context can get the handle of a destroyed one, so the name itself is checked as well.
    if (current != context || !sampler || !glIsSampler(sampler)) {
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        context = current;
    }
    // A bound sampler overrides the texture's own filter settings, which stay as they were.
    glBindSampler(0, sampler);
}

void mxTexObj::UnbindTexelSampler()
{
    // Without this, later textures on unit 0 would be drawn with the nearest filter too.
    glBindSampler(0, 0);
}

bool mxTexObj::drawsTexelForTexel(int vw, int vh) const
{
    if (program != defaultProgram || !transitionStill() || effectCount || viewCount > 0 ||
        !drawsOnTexelCentres(vw, vh))
        return false;
    // RenderTexture can be given a texture from outside, so the size is asked from GL and not
    // taken from the fields.
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(MX_GL_TEXTURE_TARGET, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(MX_GL_TEXTURE_TARGET, 0, GL_TEXTURE_HEIGHT, &th);
    return tw == texWidth && th == texHeight;
}

bool mxTexObj::drawsOnTexelCentres(int vw, int vh) const
{
    // The reference drawing of the tests and benchmarks keeps the filter.
    if (mxTexObjGroup::fullRedraw || vw <= 0 || vh <= 0 || texWidth != vw || texHeight != vh)
        return false;
    if (cornerRadius != 0 || viewCount > 1 || geometryDirty || needsInit)
        return false;
    if (viewCount == 1) {
        // One view over the whole viewport, the picture fitted to it unscaled.
        const mxTexObjView& v = views[0];
        return !viewsDirty && v.kind != 5 && v.x == 0 && v.y == 0 && v.width == vw && v.height == vh &&
               rotation == 0 && (orientation == 0 || orientation == 180) && (scaleMode <= 0 || scaleMode > 4) &&
               int64_t(fitWidth) * vh == int64_t(fitHeight) * vw;
    }
    // Only a quad on the viewport's edges exactly: its corners land on
    // whole pixels whatever the rounding, every pixel centre then reads a
    // texel centre and filtering gives that texel unchanged.
    const float* m = modelMatrix.m;
    // Scale of 1 or -1 on both axes, no rotation, no shift and no perspective. Exact comparison is
    // meant, since the slightest difference would move the edges off whole pixels.
    if ((m[0] != 1 && m[0] != -1) || (m[5] != 1 && m[5] != -1) || m[1] != 0 || m[4] != 0 || m[12] != 0 ||
        m[13] != 0 || m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        return false;
    float q[4], t[4], place[4];
    // The quad must also show the whole texture, neither cropped nor mirrored.
    ComputeQuad(q, t, place);
    return q[0] == -1 && q[1] == 1 && q[2] == -1 && q[3] == 1 && t[0] == 0 && t[1] == float(texWidth) && t[2] == 0 &&
           t[3] == float(texHeight);
}

// ---- change tracking ----

void mxTexObj::captureState(DrawnState* out) const
{
    // Padding too: the states are compared with memcmp.
    std::memset(static_cast<void*>(out), 0, sizeof(*out));
    // A field that affects the picture has to be copied here, or ChangedSinceDrawn and the frame
    // comparison will miss a change to it. The partner is compared by address, not by its
    // contents.
    out->program = program;
    out->texture = texture;
    out->vao = vao;
    out->vertexCount = vertexCount;
    out->viewVertexCount = viewVertexCount;
    out->viewCount = viewCount;
    out->depthTest = depthTest;
    out->hidden = hidden;
    out->transState = transState;
    out->targetFramebuffer = targetFramebuffer;
    out->alpha = alpha;
    std::memcpy(out->cropRect, cropRect, sizeof(cropRect));
    out->cornerRadius = cornerRadius;
    out->rotation = rotation;
    out->offsetX = offsetX;
    out->offsetY = offsetY;
    out->posX = posX;
    out->posY = posY;
    out->width = width;
    out->height = height;
    out->texWidth = texWidth;
    out->texHeight = texHeight;
    out->scaleMode = scaleMode;
    out->positionMode = positionMode;
    out->flipMode = flipMode;
    out->orientation = orientation;
    out->effectCount = effectCount;
    out->bitsPerPixel = bitsPerPixel;
    out->partner = partner;
    std::memcpy(&out->inTransition, &inTransition, sizeof(inTransition));
    std::memcpy(&out->outTransition, &outTransition, sizeof(outTransition));
    std::memcpy(&out->modelMatrix, &modelMatrix, sizeof(modelMatrix));
    std::memcpy(out->views, views, sizeof(views));
}

// Still means absent (0 or 6), or fully on with no motion, no parked exit and no partner. State 1
// does not count, because the passing of time alone can start it.
bool mxTexObj::transitionStill() const
{
    if (transState == 0 || transState == 6)
        return true;
    return transState == 3 && !inTransition.motionEnabled && pendingOut == 0 && !partner && !pendingPartner;
}

bool mxTexObj::ChangedSinceDrawn() const
{
    // Other kinds move on their own (crawls, video, live input) or pace
    // themselves by the frames drawn.
    if (typeid(*this) != typeid(mxTexObj))
        return true;
    // A transition's last step is followed by one more drawing of the still state.
    if (!drawnValid || lastDrawing == 2 || needsInit || geometryDirty || viewsDirty || pixelsDirty || effectCount ||
        snapshotFrames > 0 || fxBuffersWanted || !transitionStill())
        return true;
    // The flags above cover pending work; the comparison finds fields changed directly since
    // NoteDrawn.
    DrawnState now;
    captureState(&now);
    return std::memcmp(&now, &drawnState, sizeof(now)) != 0;
}

void mxTexObj::NoteDrawn()
{
    captureState(&drawnState);
    drawnValid = 1;
}

bool mxTexObj::stillPicture() const
{
    return !needsInit && !geometryDirty && !viewsDirty && !pixelsDirty && !effectCount && snapshotFrames <= 0 &&
           !fxBuffersWanted && pendingProgram < 0 && !renderDelegate && lastDrawing != 2 && transitionStill();
}

bool mxTexObj::stillSinceFrameDrawing() const
{
    // Works on frameState, a baseline apart from the one NoteDrawn keeps, so the two kinds of
    // caller do not disturb each other.
    if (frameStillDrawings < 2 || !stillPicture())
        return false;
    DrawnState now;
    captureState(&now);
    return std::memcmp(&now, &frameState, sizeof(now)) == 0;
}

bool mxTexObj::StillOnFrame() const
{
    return typeid(*this) == typeid(mxTexObj) && stillSinceFrameDrawing();
}

// Counts still drawings in a row: 0 while anything moves, 1 for the first still one, 2 once two
// were the same. Moving, A, A gives 0, 1, 2, and a changed state falls back to 1.
void mxTexObj::NoteFrameDrawing()
{
    DrawnState now;
    captureState(&now);
    const bool same = frameStillDrawings > 0 && std::memcmp(&now, &frameState, sizeof(now)) == 0;
    frameState = now;
    frameStillDrawings = !stillPicture() ? 0 : same ? 2 : 1;
}

bool mxTexObj::projectedBounds(const mx_matrix& mm, const float quad[4], int vw, int vh, mxPixelRect* out) const
{
    const float* m = mm.m;
    // Only affine placements (what BuildMatrix makes) are projected.
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        return false;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    // The low bit of i picks left or right, the next one bottom or top. All four corners are
    // projected because a turned quad can reach furthest at any of them.
    for (int i = 0; i < 4; ++i) {
        const float x = quad[i & 1], y = quad[2 + (i >> 1)];
        const float px = x * m[0] + y * m[4] + m[12];
        const float py = x * m[1] + y * m[5] + m[13];
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    // Two pixels of margin for rounding and filtering at the edges.
    auto toPixel = [](float ndc, int size) { return (double(ndc) + 1.0) * 0.5 * double(size); };
    // For -0.5 on a width of 1920 this gives 480 - 2 = 478. Clamping to the viewport gives a
    // picture wholly outside it a width or height of 0.
    const int left = int(std::clamp(std::floor(toPixel(x0, vw)) - 2, 0.0, double(vw)));
    const int right = int(std::clamp(std::ceil(toPixel(x1, vw)) + 2, 0.0, double(vw)));
    const int bottom = int(std::clamp(std::floor(toPixel(y0, vh)) - 2, 0.0, double(vh)));
    const int top = int(std::clamp(std::ceil(toPixel(y1, vh)) + 2, 0.0, double(vh)));
    out->x = left;
    out->y = bottom;
    out->width = std::max(0, right - left);
    out->height = std::max(0, top - bottom);
    return true;
}

// The same sum as in BuildVerts but without GL calls, so it can run before the geometry is
// rebuilt. The two must stay alike.
void mxTexObj::placement(float q[4], mx_matrix* matrix) const
{
    float t[4], m[4];
    ComputeQuad(q, t, m);
    const double aspect = baseHeight ? double(baseWidth) / double(baseHeight) : 1.0;
    BuildMatrix(matrix, m[3] + 2 * m[1] - 1, 1 + m[2] - 2 * m[0], m[3], m[2], rotation, aspect, offsetX, offsetY);
}

// The area the next drawing will cover. False means that it cannot be told; true with an empty
// rectangle means that nothing will be drawn.
bool mxTexObj::NextBounds(int vw, int vh, mxPixelRect* out) const
{
    if (typeid(*this) != typeid(mxTexObj) || viewCount > 0)
        return false;
    if (transState == 0 || transState == 6 || hidden) {
        *out = mxPixelRect{};
        return true;
    }
    if (!transitionStill())
        return false;
    // The built geometry still holds, so it is used as it is; otherwise the placement is worked
    // out afresh below.
    if (!needsInit && !geometryDirty)
        return projectedBounds(modelMatrix, quadBounds, vw, vh, out);
    float q[4];
    mx_matrix m;
    placement(q, &m);
    return projectedBounds(m, q, vw, vh, out);
}

// The area covered by the last drawing, which a caller can pair with NextBounds to cover both the
// old and the new place. False means unknown.
bool mxTexObj::DrawnBounds(int vw, int vh, mxPixelRect* out) const
{
    if (typeid(*this) != typeid(mxTexObj) || !drawnValid || needsInit)
        return false;
    // A transition may move the picture anywhere.
    if (lastDrawing == 2)
        return false;
    if (lastDrawing == 0) {
        *out = mxPixelRect{};
        return true;
    }
    if (viewCount <= 0)
        return projectedBounds(modelMatrix, quadBounds, vw, vh, out);
    // Each view draws inside its scissor rectangle.
    int x0 = vw, y0 = vh, x1 = 0, y1 = 0;
    for (int i = 0; i < viewCount; ++i) {
        const mxTexObjView& v = views[i];
        // The overlap of viewport, view and scissor, then joined over all views. A view from 0 to
        // 800 with a scissor from 400 to 800 adds just 400 to 800; one without overlap is skipped.
        const int l = std::max({0, v.x, v.scissorX}), b = std::max({0, v.y, v.scissorY});
        const int r = std::min({vw, v.x + v.width, v.scissorX + v.scissorWidth});
        const int t = std::min({vh, v.y + v.height, v.scissorY + v.scissorHeight});
        if (r <= l || t <= b)
            continue;
        x0 = std::min(x0, l);
        y0 = std::min(y0, b);
        x1 = std::max(x1, r);
        y1 = std::max(y1, t);
    }
    if (x1 <= x0 || y1 <= y0) {
        *out = mxPixelRect{};
        return true;
    }
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

namespace {
// Transition programs that only change the picture's pixels, not where its
// quad lands (the others move, squeeze or zoom it).
bool keepsToQuad(const char* name)
{
    // Compares the beginning of the name, case included, so longer names from these families count
    // too.
    for (const char* family : {"cut", "dissolve", "fade", "ripple", "iris", "wipe", "reveal"})
        if (std::strncmp(name, family, std::strlen(family)) == 0)
            return true;
    return false;
}
} // namespace

bool mxTexObj::transitionsInPlace() const
{
    if (!programTable || inTransition.motionEnabled || outTransition.motionEnabled)
        return false;
    // Both directions must qualify, since either of them may be the one running.
    return keepsToQuad(programTable[mxTransitionIndex(inTransition.transitionType)].name) &&
           keepsToQuad(programTable[mxTransitionIndex(outTransition.transitionType)].name);
}

bool mxTexObj::MayUseDepth() const
{
    if (depthTest)
        return true;
    if (!programTable)
        return false;
    // depthTest is set when a transition begins, so the table is asked about the ones still to
    // come.
    return programTable[mxTransitionIndex(inTransition.transitionType)].depthTest ||
           programTable[mxTransitionIndex(outTransition.transitionType)].depthTest;
}

// Keeps the widest area for this viewport, with a flag for whether it is known.
void mxTexObj::NoteReach(int vw, int vh)
{
    lastReachKnown = Reach(vw, vh, &lastReach) ? 1 : 0;
}

bool mxTexObj::Reach(int vw, int vh, mxPixelRect* out) const
{
    // Views set their own viewports, so the argument at the end of this method does not hold for
    // them.
    if (viewCount > 0)
        return false;
    if (NextBounds(vw, vh, out))
        return true;
    // A plain picture in a transition that keeps to its quad stays there.
    if (typeid(*this) == typeid(mxTexObj) && transitionsInPlace()) {
        if (!needsInit && !geometryDirty && projectedBounds(modelMatrix, quadBounds, vw, vh, out))
            return true;
        float q[4];
        mx_matrix m;
        // The stored quad is out of date here, so the place it will take after the rebuild is
        // used.
        placement(q, &m);
        if (projectedBounds(m, q, vw, vh, out))
            return true;
    }
    // Drawn through the viewport, whatever it draws stays inside it.
    *out = mxPixelRect{0, 0, vw, vh};
    return true;
}

// The next drawn frame's pixels (owned by the object); null when nothing
// draws frames over the object for a second (no frame being drawn and no
// pass over it), or when it has not been drawn in its frames' passes. A busy
// machine draws slowly, not never: the wait follows the engine's passes and
// its frames in progress, never a guess at its rate.
void* mxTexObj::GetSnapshot(int* w, int* h)
{
    // Lets one caller in at a time, since all of them share the one buffer and counter. The
    // returned buffer stays valid until a later call resizes it or the object is destroyed, and a
    // later call can overwrite it.
    mxLock hold(snapshotLock);
    const int size = texWidth * texHeight * 4;
    if (size != snapshotBytes || !snapshot) {
        auto* grown = static_cast<unsigned char*>(std::realloc(snapshot, size_t(size > 0 ? size : 4)));
        if (!grown)
            return nullptr;
        snapshot = grown;
        snapshotBytes = size;
    }
    if (w)
        *w = texWidth;
    if (h)
        *h = texHeight;
    // RenderTexture counts this down by one per copy, so the result holds the pixels of the third
    // frame.
    snapshotFrames = 3;
    constexpr unsigned MaxPasses = 600;    // ten seconds of frames at 60 a second
    constexpr int LastResortMs = 120000;   // a renderer stuck in one frame
    const unsigned first = snapshotPasses.load();
    unsigned seen = first;
    int idleMs = 0;
    // Unsigned subtraction keeps the pass count right when the counter wraps round.
    for (int waitedMs = 0; snapshotFrames > 0 && idleMs < 1000 && seen - first < MaxPasses && waitedMs < LastResortMs;
         waitedMs += 33) {
        mxTimer::Sleep(33);
        const unsigned passes = snapshotPasses.load();
        const bool drawing = snapshotFramesDrawing && snapshotFramesDrawing->load() > 0;
        // Starts again from 0 at each sign of life. With sleeps of 33 ms, 31 quiet ones in a row
        // reach the limit of 1000.
        idleMs = passes == seen && !drawing ? idleMs + 33 : 0;
        seen = passes;
    }
    if (snapshotFrames > 0) {
        // No frame came: nothing to hand back, the caller may ask again.
        snapshotFrames = 0;
        mxMessage(2, "GetSnapshot: no frame rendered in time");
        return nullptr;
    }
    return snapshot;
}
