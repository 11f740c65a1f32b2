/*
 * Carries captured video from an input's thread to the screen through a ring of three mapped
 * buffers. ProcessVideoData fills the slot at writeIndex; Render uploads the slot at readIndex,
 * converts it to RGB in an offscreen framebuffer and draws the result. pboLock guards the indices,
 * the count and the mapped pointers that both threads use. The first Render builds the GL
 * resources through Init, so frames that come earlier are not stored, and ReleaseGL takes them
 * down. Audio bypasses the ring and is published at the opacity of the latest render.
 */
#include "mxTexObjPBO.h"

#include "mxBaseInput.h"
#include "mxCriticalSection.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxMessage.h"
#include "mxTexObjQ.h"

#include <cstring>

namespace {
// Unsynchronized mapping does not wait for the GPU to finish with the buffer, and invalidation
// lets the driver drop the old contents. After a mapping the bytes are undefined until they are
// written, so a slot holds only what the next memcpy puts there.
constexpr GLbitfield MapFlags = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT;

// Returns 0 when there is no display or the shader does not load. On success the program stays
// current, and its sampler reads texture unit 0.
unsigned loadProgram(mxDisplayGL* display, const char* name)
{
    _mxShaderObj shader;
    if (!display || display->LoadShader(&shader, name) != 0) {
        mxMessage(2, "Error loading shader %s", name);
        return 0;
    }
    glUseProgram(shader.program);
    GLint sampler = glGetUniformLocation(shader.program, "inputTex");
    // A location of -1 means that the linked program has no such active uniform.
    if (sampler >= 0)
        glUniform1i(sampler, 0);
    return shader.program;
}

void setIdentity(unsigned program, const char* uniform)
{
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUseProgram(program);
    GLint location = glGetUniformLocation(program, uniform);
    if (location >= 0)
        glUniformMatrix4fv(location, 1, GL_TRUE, identity);
}
} // namespace

mxTexObjPBO::mxTexObjPBO() : pboLock(new mxCriticalSection)
{
    needsInit = 1;
    alpha = 1.0f;
}

mxTexObjPBO::~mxTexObjPBO()
{
    // The input lets go of this object first, because its capture calls use the audio queue and
    // pboLock, which are freed next.
    if (input)
        input->RemoveClient(this);
    mxLiveVideoReleaseAudio(this, &audioQueue, &audioPackets);
    delete pboLock;
}

int mxTexObjPBO::Create(mxBaseInput* in, int x, int y, int w, int h, float rot, float cx, float cy, float halfWidth,
                        float halfHeight)
{
    posX = x;
    posY = y;
    rotation = float(orientation) + rot;
    width = w;
    height = h;
    baseWidth = viewBaseWidth = w;
    baseHeight = viewBaseHeight = h;
    texWidth = fitWidth = w;
    texHeight = fitHeight = h;
    cropRect[0] = cx;
    cropRect[1] = cy;
    cropRect[2] = halfWidth;
    cropRect[3] = halfHeight;
    input = in;
    if (input) {
        // The input may deliver frames as soon as the client is added, before the size below is
        // known. ProcessVideoData stores none of them until Init has run.
        input->AddClient(this);
        SetTextureSize(input->captureWidth, input->captureHeight);
        fieldOrder = input->fieldOrder;
    }
    return 0;
}

void mxTexObjPBO::SetTextureSize(int w, int h)
{
    texWidth = fitWidth = w;
    texHeight = fitHeight = h;
}

int mxTexObjPBO::QueuedFrames()
{
    mxLock hold(pboLock);
    return queuedFrames;
}

void mxTexObjPBO::Init()
{
    mxDisplayGL* d = gl();
    // A width of 1 would halve to a texture of no width. Clearing needsInit here keeps Render from
    // trying again with each frame.
    if (texWidth < 2 || texHeight < 1 || !d) {
        // No capture geometry: nothing to convert or draw.
        needsInit = 0;
        return;
    }
    // Two 4:2:2 pixels take four bytes, which is one RGBA texel: a 1920x1080 frame becomes
    // 960x1080 texels, or 4,147,200 bytes per buffer. Nearest filtering matters, as blending
    // neighbouring texels would mix samples of different pixels before the conversion.
    const int halfWidth = texWidth / 2;
    texture = ownedTexture = d->GenTexture(MX_GL_TEXTURE_TARGET, halfWidth, texHeight, GL_RGBA8, GL_BGRA,
                                           GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_NEAREST,
                                           GL_CLAMP_TO_EDGE, "mxAPI/gfx/mxTexObjPBO", __LINE__);
    d->GenBuffers(Buffers, unpackBuffers, GL_PIXEL_UNPACK_BUFFER, "mxAPI/gfx/mxTexObjPBO", __LINE__);
    {
        mxLock hold(pboLock);
        for (int i = 0; i < Buffers; ++i) {
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffers[i]);
            glBufferData(GL_PIXEL_UNPACK_BUFFER, bufferBytes(), nullptr, GL_STREAM_DRAW);
            mappedPointers[i] = glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, bufferBytes(), MapFlags);
        }
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        writeIndex = readIndex = queuedFrames = 0;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    d->GenFramebuffers(1, &convFramebuffer, "mxAPI/gfx/mxTexObjPBO", __LINE__);
    glBindFramebuffer(GL_FRAMEBUFFER, convFramebuffer);
    for (unsigned& rgb : rgbTextures) {
        rgb = d->GenTexture(MX_GL_TEXTURE_TARGET, texWidth, texHeight, GL_RGBA8, GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_EDGE,
                            "mxAPI/gfx/mxTexObjPBO", __LINE__);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, rgb, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    mxTexObj::Init();
    BuildGLObjects(&convVao, &convVbo, texWidth, -texHeight, nullptr, 1.0);
    convProgram = loadProgram(d, colourMatrix == 0 ? "YUV2RGB709Rev" : "YUV2RGB709");
    if (convProgram)
        setIdentity(convProgram, "worldViewProj");
    deinterlacePrograms[0] = loadProgram(d, "DeinterlaceEven");
    deinterlacePrograms[1] = loadProgram(d, "DeinterlaceOdd");
    for (unsigned p : deinterlacePrograms)
        if (p)
            setIdentity(p, "worldViewProj");
    glUseProgram(0);
    // Set last: until then ProcessVideoData stores nothing and Render returns before it touches
    // the ring.
    initialised = 1;
}

// Copies one frame into the next free slot. When three frames are already queued the new one is
// dropped and the queued ones stay untouched. noFrameYet is cleared even for a frame that is not
// stored, so Render starts converting from then on.
void mxTexObjPBO::ProcessVideoData(void* data, int bytes)
{
    mxLock hold(pboLock);
    noFrameYet = 0;
    if (!initialised || !data || queuedFrames >= Buffers || !mappedPointers[writeIndex])
        return;
    const int limit = bufferBytes();
    // Holding the lock during the copy keeps Render from unmapping the slot halfway. A frame
    // longer than the buffer is cut at its end.
    std::memcpy(mappedPointers[writeIndex], data, size_t(bytes < limit ? bytes : limit));
    writeIndex = (writeIndex + 1) % Buffers;
    ++queuedFrames;
}

void mxTexObjPBO::ProcessAudioData(void* samples, int bytes)
{
    mxLiveVideoPublishAudio(this, &audioQueue, &audioPackets, samples, bytes, audioLevel.load());
}

void mxTexObjPBO::Render(double t, int fieldParity)
{
    renderTime = t;
    renderParity = fieldParity;
    if (needsInit)
        Init();
    if (!initialised)
        return;
    // Progressive input (fieldOrder 0) always uses field 0. The first frame is forced to field 0
    // as well, so that it can be uploaded at once.
    int field = fieldOrder != 0 ? (fieldParity & 1) : 0;
    if (firstFrame)
        field = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, texture);
    int queued;
    int index;
    {
        mxLock hold(pboLock);
        queued = queuedFrames;
        index = readIndex;
    }
    // A new frame is taken on field 0 only, so both fields of an interlaced frame come from the
    // same upload. The index read above stays valid without the lock, since this method alone
    // moves readIndex.
    if (queued > 0 && field == 0) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffers[index]);
        {
            // The capture thread must not write through a pointer being unmapped.
            mxLock hold(pboLock);
            glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
            mappedPointers[index] = nullptr;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // GL can read the buffer only once it is unmapped. With an unpack buffer bound, the null
        // pointer means offset 0 in that buffer, not missing data.
        glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, texWidth / 2, texHeight, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        void* mapped = glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, bufferBytes(), MapFlags);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        mxLock hold(pboLock);
        // The slot counts as free only after it is mapped again, so the capture thread finds a
        // fresh pointer when it comes round to it.
        mappedPointers[index] = mapped;
        readIndex = (readIndex + 1) % Buffers;
        --queuedFrames;
    }
    int waiting;
    {
        mxLock hold(pboLock);
        waiting = noFrameYet;
    }
    if (!waiting) {
        unsigned conversion = convProgram;
        // Field order 1 swaps the two programs: field 0 uses entry 1 (DeinterlaceOdd) and field 1
        // uses entry 0 (DeinterlaceEven). Field order 2 takes them straight, and progressive input
        // keeps the plain conversion.
        if (fieldOrder == 1)
            conversion = deinterlacePrograms[field ^ 1];
        else if (fieldOrder == 2)
            conversion = deinterlacePrograms[field];
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, convFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, rgbTextures[0], 0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glViewport(0, 0, texWidth, texHeight);
        glUseProgram(conversion);
        glBindVertexArray(convVao);
        const int passes = firstFrame ? 2 : 1;
        for (int i = 0; i < passes; ++i)
            glDrawArrays(GL_TRIANGLES, 0, 6);
        firstFrame = 0;
        lastConversionProgram = conversion;
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glEnable(GL_BLEND);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        outputTexture = rgbTextures[0];
    }
    // Zero until the first conversion, so nothing is drawn before a frame has come. Afterwards the
    // last picture is drawn again when no new frame is waiting.
    if (outputTexture)
        RenderTexture(outputTexture, t);
    audioLevel.store(effectiveAlpha);
}

int mxTexObjPBO::ReleaseGL()
{
    mxDisplayGL* d = gl();
    if (initialised) {
        {
            mxLock hold(pboLock);
            for (int i = 0; i < Buffers; ++i) {
                if (mappedPointers[i]) {
                    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffers[i]);
                    glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
                    mappedPointers[i] = nullptr;
                }
            }
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            // Cleared under the lock together with the pointers, so the capture thread cannot pass
            // its checks and then write into an unmapped buffer.
            initialised = 0;
        }
        if (d) {
            d->DeleteBuffers(Buffers, unpackBuffers, GL_PIXEL_UNPACK_BUFFER);
            d->DeleteTexture(2, rgbTextures);
            d->DeleteFramebuffers(1, &convFramebuffer);
            if (convVbo != unsigned(-1))
                d->DeleteBuffers(1, &convVbo, GL_ARRAY_BUFFER);
        }
        if (convVao != unsigned(-1))
            glDeleteVertexArrays(1, &convVao);
        convVao = convVbo = unsigned(-1);
        outputTexture = 0;
    }
    return mxTexObj::ReleaseGL();
}
