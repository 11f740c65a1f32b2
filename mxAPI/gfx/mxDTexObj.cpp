/*
 * Lets one thread fill pixel buffers while the rendering thread uploads and draws them. Create
 * moves bufferState from 0 to 1, and CreateGL, run from Render, moves it to 2. After that Update
 * only posts an index, and Render uploads that buffer and publishes it in shownBuffer.
 */
#include "mxDTexObj.h"

#include "mxDisplayGL.h"
#include "mxTimer.h"

#include <cstdlib>

mxDTexObj::mxDTexObj()
{
    // The base creates no texture of its own.
    texture = 1;
}

mxDTexObj::~mxDTexObj()
{
    std::free(allocation);
}

int mxDTexObj::Create(int w, int h, void** out)
{
    width = texWidth = fitWidth = w;
    height = texHeight = fitHeight = h;
    SetBaseSize(w, h);
    const size_t frame = size_t(w) * size_t(h) * 4;
    // Rounding up to 32 bytes keeps all three buffers aligned: a frame of 120 bytes takes a step
    // of 128.
    const size_t step = (frame + 31) & ~size_t(31);
    allocationBytes = int(w * h * 12 + 256);
    allocation = std::calloc(step * 3 + 64, 1);
    if (!allocation)
        return -1;
    auto* base = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(allocation) + 31) & ~uintptr_t(31));
    for (int i = 0; i < 3; ++i) {
        buffers[i] = base + step * size_t(i);
        if (out)
            out[i] = buffers[i];
    }
    bufferState = 1;
    return 0;
}

void mxDTexObj::CreateGL()
{
    // Without a GL object the state stays 1, so the next Render tries again.
    if (!gl())
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i)
        textures[i] = gl()->GenTexture(MX_GL_TEXTURE_TARGET, texWidth, texHeight, GL_RGBA8, GL_BGRA,
                                            GL_UNSIGNED_INT_8_8_8_8_REV, buffers[i], 1, 0, GL_LINEAR,
                                            GL_CLAMP_TO_EDGE, "mxAPI/gfx/mxDTexObj", __LINE__);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    bufferState = 2;
}

void mxDTexObj::Update(int index)
{
    if (bufferState != 2 || index < 0 || index > 2)
        return;
    // Waits at most 5 x 20 ms for Render to show the buffer, then goes on regardless.
    requestedBuffer = index;
    for (int i = 0; i < 5 && shownBuffer != index; ++i)
        mxTimer::Sleep(20);
    SetTransitionState(3);
}

void mxDTexObj::Render(double t, int fieldParity)
{
    if (bufferState == 0)
        return;
    if (bufferState == 1)
        CreateGL();
    const int want = requestedBuffer;
    // Uploads only when the index changes. The initial values 0 and 2 differ, so the first pass
    // uploads buffer 0.
    if (want != shownBuffer) {
        glBindTexture(MX_GL_TEXTURE_TARGET, textures[want]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, texWidth, texHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        buffers[want]);
        shownBuffer = want;
    }
    renderTime = t;
    renderParity = fieldParity;
    RenderTexture(textures[shownBuffer], t);
}

int mxDTexObj::ReleaseGL()
{
    if (gl() && textures[0])
        gl()->DeleteTexture(3, textures);
    textures[0] = textures[1] = textures[2] = 0;
    return mxTexObj::ReleaseGL();
}
