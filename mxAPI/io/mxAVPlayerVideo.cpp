// The media player's pictures: frame slots, their copy on the decoder thread,
// the upload and GPU conversion on the render thread, the clock and the
// choice of the frame to show.
#include "mxAVPlayer.h"

#include "mxAudioOut.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxMessage.h"
#include "mxTCClock.h"
#include "mxTimer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Rounds up to the next 32-byte boundary and leaves an aligned address alone: 0x1001 becomes
// 0x1020, 0x1020 stays. The result can lie up to 31 bytes further on, so a buffer carved up with
// it needs that slack for each cut.
uint8_t* alignUp(uint8_t* p)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}

struct PlaneFormat {
    GLint internal;
    GLenum format, type;
};

// CreatePlanarTex and UploadFrame both take their formats from here, so the memory layout given at
// creation matches each later upload. Two-byte samples are read as normalised 16-bit values: a
// 10-bit 1023 reaches a shader as 1023/65535, about 0.0156.
PlaneFormat planeFormat(int bytesPerSample)
{
    switch (bytesPerSample) {
    case 2: return {GL_R16, GL_RED, GL_UNSIGNED_SHORT};
    case 4: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    default: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    }
}
} // namespace

// ---- the pixel-format table ----

int mxAVPlayer::IsPlanar(int f)
{
    // Clears these two before the search, so a format missing from the table does not inherit the
    // byte order of the one looked up before.
    packedOrder = 0;
    opaqueRGB = 0;
    struct Row {
        int format, kind, order, bytes, planes;
        float heightFactor, widthFactor;
    };
    // Columns: format, kind, byte order, bytes per sample, planes, chroma height factor, chroma
    // width factor. YUV420P has three one-byte planes with chroma halved both ways, so 1080 luma
    // rows go with 540 chroma rows. Packed RGB counts as one plane of four-byte samples.
    static const Row rows[] = {
        {AV_PIX_FMT_YUV420P, 1, 0, 1, 3, 0.5f, 0.5f},      {AV_PIX_FMT_YUVJ420P, 1, 0, 1, 3, 0.5f, 0.5f},
        {AV_PIX_FMT_YUV422P, 1, 0, 1, 3, 1.0f, 0.5f},      {AV_PIX_FMT_YUVJ422P, 1, 0, 1, 3, 1.0f, 0.5f},
        {AV_PIX_FMT_YUV444P, 1, 0, 1, 3, 1.0f, 1.0f},      {AV_PIX_FMT_YUVJ444P, 1, 0, 1, 3, 1.0f, 1.0f},
        {AV_PIX_FMT_YUV410P, 1, 0, 1, 3, 0.25f, 0.25f},    {AV_PIX_FMT_YUV411P, 1, 0, 1, 3, 1.0f, 0.25f},
        {AV_PIX_FMT_YUV440P, 1, 0, 1, 3, 0.5f, 1.0f},      {AV_PIX_FMT_YUVJ440P, 1, 0, 1, 3, 0.5f, 1.0f},
        {AV_PIX_FMT_ARGB, 4, 1, 4, 1, 1.0f, 1.0f},         {AV_PIX_FMT_RGBA, 4, 2, 4, 1, 1.0f, 1.0f},
        {AV_PIX_FMT_ABGR, 4, 3, 4, 1, 1.0f, 1.0f},         {AV_PIX_FMT_BGRA, 4, 0, 4, 1, 1.0f, 1.0f},
        {AV_PIX_FMT_YUV420P10LE, 0, 0, 2, 3, 0.5f, 0.5f},  {AV_PIX_FMT_YUV422P10LE, 0, 0, 2, 3, 1.0f, 0.5f},
        {AV_PIX_FMT_YUV444P10LE, 0, 0, 2, 3, 1.0f, 1.0f},  {AV_PIX_FMT_YUVA422P, 3, 0, 1, 4, 1.0f, 0.5f},
        {AV_PIX_FMT_YUVA444P, 3, 0, 1, 4, 1.0f, 1.0f},     {AV_PIX_FMT_YUVA444P10LE, 2, 0, 2, 4, 1.0f, 1.0f},
        // Packed RGB with an unused fourth byte: drawn opaque by the GPU
        // rather than converted to 4:2:2 on the CPU.
        {AV_PIX_FMT_0RGB, 4, 1, 4, 1, 1.0f, 1.0f},         {AV_PIX_FMT_RGB0, 4, 2, 4, 1, 1.0f, 1.0f},
        {AV_PIX_FMT_0BGR, 4, 3, 4, 1, 1.0f, 1.0f},         {AV_PIX_FMT_BGR0, 4, 0, 4, 1, 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        if (row.format != f)
            continue;
        planarKind = row.kind;
        packedOrder = row.order;
        // Goes by hasAlpha and not by the format, so hasAlpha has to be settled before this call:
        // a BGRA picture with hasAlpha 0 is drawn opaque too.
        opaqueRGB = row.kind == 4 && !hasAlpha;
        bytesPerSample = row.bytes;
        planeCount = row.planes;
        chromaHeightFactor = row.heightFactor;
        chromaWidthFactor = row.widthFactor;
        return 1;
    }
    // On a miss the kind, the sample size and the chroma factors keep their earlier values, so
    // they mean something only after a return of 1.
    planeCount = 1;
    return 0;
}

// Judges by pixel format alone: these three 10-bit formats match whatever codec produced them.
int mxAVPlayer::IsProRes(int f)
{
    return f == AV_PIX_FMT_YUV420P10LE || f == AV_PIX_FMT_YUV422P10LE || f == AV_PIX_FMT_YUV444P10LE ? 1 : 0;
}

int mxAVPlayer::DecoderThreads(int f)
{
    return IsProRes(f) ? 2 : 0;
}

void mxAVPlayer::ClearFrame(uint32_t* buffer, int w, int h)
{
    if (!buffer || w * h < 2)
        return;
    auto* p = reinterpret_cast<uint8_t*>(buffer);
    // Two bytes per pixel, chroma first and luma second: 0x80 is neutral chroma, so a 2x1 picture
    // becomes 80 00 80 00.
    for (int i = 0; i < w * h; ++i) {
        p[2 * i] = 0x80;
        p[2 * i + 1] = 0x00;
    }
}

// ---- frame memory and the copy on the decoder thread ----

int mxAVPlayer::InitTransferMemory(int w, int h)
{
    // Walks the old array by frameSlots, so that count must still be the one the old slots were
    // made with. frameQueue must exist by now too, since the loop below fills it.
    FreeFrameMemory();
    const int n = frameSlots;
    const int b = hasAlpha ? 4 : 2;
    frames = new _inputFrame[size_t(n)];
    texWidth = w;
    texHeight = h;
    conversionWidth = w;
    const int planar = IsPlanar(pixelFormat);
    if (!planar) {
        // The layout is 16 spare rows in front, then h + 16 rows per slot; the 256 bytes and the
        // remaining spare rows absorb the alignment of each slot. Four 1920x1080 slots of 2 bytes
        // per pixel take 4 x 1112 x 3840 + 256 = 17,080,576 bytes.
        const size_t bytes = size_t(n) * size_t(h + 32) * size_t(b) * size_t(w) + 256;
        frameMemory = static_cast<uint8_t*>(std::malloc(bytes));
        if (!frameMemory) {
            mxMessage(2, "Fatal out of memory error");
            delete[] frames;
            frames = nullptr;
            return -1;
        }
    }
    uint8_t* next = planar ? nullptr : alignUp(frameMemory) + size_t(16) * b * w;
    for (int i = 0; i < n; ++i) {
        _inputFrame& f = frames[i];
        f = {};
        // Planar slots get no memory yet: their plane sizes depend on the decoder's line sizes,
        // known only when CopyVideoFramePlanar receives the first frame for the slot.
        if (planar) {
            f.isPlanar = 1;
        } else {
            f.pixels = alignUp(next);
            next = f.pixels + size_t(h + 16) * b * w;
        }
        f.byteSize = b * w * h;
        f.width = w;
        f.height = h;
        f.index = i;
        f.bytesPerPixel = b;
        // The queue deals in pointers into the frames array, so the array must outlive any use of
        // the queue. The queue position equals the slot's index, the number GetFrame returns.
        frameQueue->Set(&f, i);
    }
    return 0;
}

// The pixels and planes pointers lie inside the blocks freed here and are never freed on their
// own. Texture names stored in the slots are lost with them, so ReleaseGLResources deletes the
// textures first. The pointers go back to null, which makes a second call harmless.
void mxAVPlayer::FreeFrameMemory()
{
    if (frames) {
        for (int i = 0; i < frameSlots; ++i) {
            if (_planarBuf* p = frames[i].planar) {
                std::free(p->memory);
                delete p;
            }
        }
    }
    delete[] frames;
    frames = nullptr;
    std::free(frameMemory);
    frameMemory = nullptr;
    delete[] slotTextures;
    slotTextures = nullptr;
}

int mxAVPlayer::CopyVideoFrame(_inputFrame* slot, AVFrame* frame, int field)
{
    CopyVideoFrame2(slot, frame, field);
    return 0;
}

int mxAVPlayer::CopyVideoFrame2(_inputFrame* slot, AVFrame* frame, int field)
{
    if (slot->isPlanar)
        return CopyVideoFramePlanar(slot, frame);
    slot->field = field;
    // In a field mode a non-zero field number is only recorded; the slot's pixels stay as they
    // are.
    if (field && fieldMode)
        return 0;
    // One converter is made at the slot's size and kept for all later frames. A failed attempt is
    // remembered, so it is neither retried nor reported again for every frame.
    if (!converter && !converterFailed) {
        converter = sws_getContext(slot->width, slot->height, AVPixelFormat(pixelFormat), slot->width, slot->height,
                                   AV_PIX_FMT_UYVY422, SWS_POINT, nullptr, nullptr, nullptr);
        if (oddWidth)
            mxMessage(2, "CopyVideoFrame doesn't have a custom converter for format type %d.  Using swsScale instead",
                      pixelFormat);
        else
            mxMessage(2,
                      "ERROR: CopyVideoFrame doesn't have a custom converter for format type %d.  Using swsScale "
                      "instead",
                      pixelFormat);
        converterFailed = converter ? 0 : 1;
        if (converter) {
            // The packed programs read BT.709 video range.
            int* inv = nullptr;
            int* table = nullptr;
            int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
            // The call that sets the colour details replaces them all, so the present ones are
            // read first and the source range, brightness, contrast and saturation are handed back
            // unchanged. Only the two matrices and the output range are chosen here.
            sws_getColorspaceDetails(converter, &inv, &srcRange, &table, &dstRange, &brightness, &contrast,
                                     &saturation);
            sws_setColorspaceDetails(converter, sws_getCoefficients(colourMatrix ? SWS_CS_ITU709 : SWS_CS_DEFAULT),
                                     srcRange, sws_getCoefficients(SWS_CS_ITU709), 0, brightness, contrast,
                                     saturation);
        }
    }
    // The converter was built for the slot's size, so a frame of another size would make it read
    // or write past a buffer. Such a frame is skipped and the slot keeps its earlier pixels.
    if (!converter || frame->width != slot->width || frame->height != slot->height)
        return 0;
    uint8_t* dst[4] = {slot->pixels, slot->pixels, slot->pixels, nullptr};
    int strides[4] = {2 * slot->width, 2 * slot->width, 2 * slot->width, 0};
    sws_scale(converter, frame->data, frame->linesize, 0, slot->height, dst, strides);
    return 0;
}

// Fixes a slot's layout from the first frame it receives. IsPlanar must have run for this format,
// since the plane count, sample size and chroma factors come from the members it sets.
_planarBuf* mxAVPlayer::CreatePlanarMem(AVFrame* frame)
{
    auto* p = new _planarBuf;
    p->planeCount = planeCount;
    p->bytesPerSample = bytesPerSample;
    const int h = frame->height;
    const int L0 = frame->linesize[0], L1 = frame->linesize[1];
    // Luma, a second full-size plane when there is alpha, two chroma planes, and 512 bytes for
    // alignment. 4:2:0 at 1920x1080 with line sizes 1920 and 960 gives 2,073,600 + 2 x 518,400 +
    // 512 = 3,110,912 bytes.
    if (planeCount >= 2)
        p->memoryBytes = L0 * h * (1 + hasAlpha) + 2 * int(float(L1) * float(h) * chromaHeightFactor) + 512;
    else
        p->memoryBytes = L0 * h + 512;
    p->memory = static_cast<uint8_t*>(std::calloc(size_t(p->memoryBytes), 1));
    // Unlike alignUp this moves forward by at least one byte: 0x1000 and 0x1010 both become
    // 0x1020. That takes at most 32 of the 512 spare bytes.
    uint8_t* next = p->memory ? reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p->memory) + 32) &
                                                           ~uintptr_t(31))
                              : nullptr;
    for (int i = 0; i < p->planeCount; ++i) {
        p->lineBytes[i] = frame->linesize[i];
        // The texture is as wide as the decoder's line, padding included: a 1920-pixel picture
        // with 1984-byte lines of one-byte samples gets 1984 texels. This lets a whole plane be
        // copied and uploaded in one go.
        p->texWidths[i] = p->lineBytes[i] / p->bytesPerSample;
        // Planes 0 and 3, luma and alpha, have the full height; planes 1 and 2 are the chroma ones
        // and take the height factor.
        p->rows[i] = (i == 0 || i == 3) ? h : int(chromaHeightFactor * float(h));
        p->planeBytes[i] = p->texWidths[i] * p->bytesPerSample * p->rows[i];
        p->textures[i] = uint32_t(-1);
        // A plane that does not fit, or all of them when the allocation failed, becomes null. The
        // copy and the upload both step over null planes.
        if (next && next + p->planeBytes[i] <= p->memory + p->memoryBytes) {
            p->planes[i] = next;
            next = alignUp(next + p->planeBytes[i]);
        } else {
            p->planes[i] = nullptr;
        }
    }
    return p;
}

int mxAVPlayer::CopyVideoFramePlanar(_inputFrame* slot, AVFrame* frame)
{
    if (!slot->planar)
        slot->planar = CreatePlanarMem(frame);
    _planarBuf* p = slot->planar;
    // Below state 3 the decoder writes to the slot's own memory, otherwise to the mapped buffers.
    const bool direct = p->uploadState < 3;
    for (int i = 0; i < p->planeCount; ++i) {
        // The single memcpy below relies on equal line sizes on both sides. A plane whose line
        // size differs from the slot's first frame, or that has no data, keeps its old contents.
        if (frame->linesize[i] != p->lineBytes[i] || !frame->data[i])
            continue;
        auto* dst = static_cast<uint8_t*>(direct ? p->planes[i] : p->mapped[i]);
        if (dst)
            std::memcpy(dst, frame->data[i], size_t(p->lineBytes[i]) * size_t(p->rows[i]));
    }
    // Only the mapped path changes the state. Slots filled in memory stay at 0, the value
    // UploadFrame tests before it uploads from the planes.
    if (!direct)
        p->uploadState = 4;
    return 0;
}

// ---- GL objects (render thread) ----

int mxAVPlayer::CreatePlanarTex(_planarBuf* p)
{
    mxDisplayGL* dev = gl();
    if (!dev)
        return -1;
    const PlaneFormat pf = planeFormat(p->bytesPerSample);
    // Rows of one-byte samples need not be a multiple of four bytes long; with the default
    // alignment of 4, GL would assume padding between them and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < p->planeCount; ++i)
        p->textures[i] = dev->GenTexture(MX_GL_TEXTURE_TARGET, p->texWidths[i], p->rows[i], pf.internal, pf.format,
                                         pf.type, p->planes[i], 1, 0, GL_NEAREST, GL_CLAMP_TO_EDGE,
                                         "mxAPI/io/mxAVPlayer", __LINE__);
    p->uploadState = 0;
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    return 0;
}

void mxAVPlayer::InitTransferTex(int w, int h)
{
    mxDisplayGL* dev = gl();
    if (!dev || !frames)
        return;
    conversionWidth = w;
    texWidth = w;
    texHeight = h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    delete[] slotTextures;
    slotTextures = new unsigned[size_t(frameSlots)];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int i = 0; i < frameSlots; ++i) {
        _inputFrame& f = frames[i];
        // Without alpha one four-byte texel holds two UYVY pixels, so the texture is half as wide,
        // rounded up: 1920 pixels take 960 texels, 1921 take 961. Nearest filtering keeps
        // neighbouring pixel pairs from being mixed.
        const int texelsWide = hasAlpha ? w : (w + 1) / 2;
        f.texture = dev->GenTexture(MX_GL_TEXTURE_TARGET, texelsWide, h, GL_RGBA8, GL_BGRA,
                                    GL_UNSIGNED_INT_8_8_8_8_REV, f.pixels, 1, 0, GL_NEAREST, GL_CLAMP_TO_EDGE,
                                    "mxAPI/io/mxAVPlayer", __LINE__);
        slotTextures[i] = f.texture;
    }
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
}

void mxAVPlayer::InitConversionFBO(int w, int h)
{
    mxDisplayGL* dev = gl();
    if (!dev)
        return;
    dev->GenFramebuffers(1, &conversionFramebuffer, "mxAPI/io/mxAVPlayer", __LINE__);
    glBindFramebuffer(GL_FRAMEBUFFER, conversionFramebuffer);
    // Each target is attached in turn only to be cleared to transparent, as a new texture's
    // contents are undefined. DrawConversion later alternates between the two.
    for (int i = 0; i < 2; ++i) {
        targets[i] = dev->GenTexture(MX_GL_TEXTURE_TARGET, w, h, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, nullptr, 0, 0,
                                     GL_LINEAR, GL_CLAMP_TO_BORDER, "mxAPI/io/mxAVPlayer", __LINE__);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, targets[i], 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, targets[0], 0);
    currentTarget = 0;
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void mxAVPlayer::BuildConversionPrograms()
{
    mxDisplayGL* dev = gl();
    if (!dev || !frames)
        return;
    mxTexObj::BuildGLObjects(&convVao, &convVbo, frames[0].width, -frames[0].height, &convMatrix, 1.0);
    const bool planar = frames[0].isPlanar != 0;
    // Returns 0 when the shader fails to load. That value is harmless further on: setUp returns at
    // once, DrawConversion draws nothing and drawsDirect refuses the direct path.
    auto load = [dev](const char* name) -> unsigned {
        _mxShaderObj shader;
        if (dev->LoadShader(&shader, name) != 0) {
            mxMessage(2, "media player: shader %s did not load", name);
            return 0;
        }
        return shader.program;
    };
    // The program has to be in use before its uniforms are set, since glUniform acts on the
    // current one. For packed pictures the two location outputs stay at -1, by which
    // DrawConversion knows to leave the chroma factors alone.
    auto setUp = [this, planar](unsigned program, int* vLoc, int* hLoc) {
        if (!program)
            return;
        glUseProgram(program);
        if (planar) {
            *vLoc = glGetUniformLocation(program, "vScale");
            *hLoc = glGetUniformLocation(program, "hScale");
            glUniform1f(*vLoc, chromaHeightFactor);
            glUniform1f(*hLoc, chromaWidthFactor);
            const char* names[4] = {"inputTex0", "inputTex1", "inputTex2", "inputTex3"};
            // Sampler i reads texture unit i, the unit UploadFrame binds plane i to. Programs with
            // fewer samplers yield location -1, which GL ignores.
            for (int i = 0; i < 4; ++i)
                glUniform1i(glGetUniformLocation(program, names[i]), i);
        } else {
            glUniform1i(glGetUniformLocation(program, "inputTex"), 0);
        }
        glUniformMatrix4fv(glGetUniformLocation(program, "worldViewProj"), 1, GL_TRUE, convMatrix.m);
        glUniform1i(glGetUniformLocation(program, "colourMatrix"), colourMatrix);
        // Packed pictures have already been brought to video range by the converter in
        // CopyVideoFrame2, so the full-range flag applies to planes only.
        glUniform1i(glGetUniformLocation(program, "fullRange"), planar ? fullRange : 0);
    };
    static const char* progressivePlanar[4] = {"YUVPlanarIn10", "YUVPlanarIn8", "YUVAPlanarIn10", "YUVAPlanarIn8"};
    static const char* packedRGB[4] = {"BGRAIn", "ARGBIn", "RGBAIn", "ABGRIn"};
    static const char* packedOpaqueRGB[4] = {"BGRXIn", "XRGBIn", "RGBXIn", "XBGRIn"};
    static const char* oddPlanar[4] = {"DeInterlaceYUV10Odd", "DeInterlaceYUV8Odd", "DeInterlaceYUVA10Odd",
                                       "DeInterlaceYUVA8Odd"};
    static const char* evenPlanar[4] = {"DeInterlaceYUV10Even", "DeInterlaceYUV8Even", "DeInterlaceYUVA10Even",
                                        "DeInterlaceYUVA8Even"};
    if (!fieldMode) {
        const char* name;
        if (planar)
            name = planarKind == 4 ? (opaqueRGB ? packedOpaqueRGB : packedRGB)[packedOrder & 3]
                                   : progressivePlanar[planarKind & 3];
        else
            name = hasAlpha ? "RGBIn" : "YUV2RGB709";
        progressiveProgram = load(name);
        // The progressive program keeps its locations in the even pair, which Render passes on
        // when there is no field mode.
        setUp(progressiveProgram, &evenVScale, &evenHScale);
        if (planar) {
            char direct[64];
            // The direct variant goes by the same name plus a suffix: BGR0 without alpha is kind
            // 4, order 0, so it loads BGRXIn and BGRXInDirect. In a field mode directProgram stays
            // 0, which rules direct drawing out.
            std::snprintf(direct, sizeof(direct), "%sDirect", name);
            directProgram = load(direct);
            setUp(directProgram, &directVScale, &directHScale);
        }
    } else {
        const char* odd = planar ? oddPlanar[planarKind & 3] : "DeinterlaceOdd";
        const char* even = planar ? evenPlanar[planarKind & 3] : "DeinterlaceEven";
        oddFieldProgram = load(odd);
        setUp(oddFieldProgram, &oddVScale, &oddHScale);
        evenFieldProgram = load(even);
        setUp(evenFieldProgram, &evenVScale, &evenHScale);
    }
    glUseProgram(0);
}

// Leaves the picture's textures bound for the draw that follows, plane i on unit i. With upload
// false a planar picture is only bound again, for a redraw of what the textures already hold.
void mxAVPlayer::UploadFrame(_inputFrame* f, bool upload)
{
    if (f->isPlanar) {
        _planarBuf* p = f->planar;
        if (!p)
            return;
        // Made on first use, on the render thread, because the plane sizes are known only once the
        // decoder has filled the slot.
        if (p->textures[0] == uint32_t(-1))
            CreatePlanarTex(p);
        const PlaneFormat pf = planeFormat(p->bytesPerSample);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < p->planeCount; ++i) {
            glActiveTexture(GL_TEXTURE0 + GLenum(i));
            glBindTexture(MX_GL_TEXTURE_TARGET, p->textures[i]);
            if (upload && p->uploadState == 0 && p->planes[i])
                glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, p->texWidths[i], p->rows[i], pf.format, pf.type,
                                p->planes[i]);
        }
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, f->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int texelsWide = hasAlpha ? f->width : (f->width + 1) / 2;
    glTexSubImage2D(MX_GL_TEXTURE_TARGET, 0, 0, 0, texelsWide, f->height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    f->pixels);
}

// Draws into one target and then shows the other, so the picture on screen is one conversion
// behind. The first picture fills targets 0 and 1 and target 1 is shown; the second goes into
// target 1 while target 0, still holding the first, is shown. The viewport and framebuffer are
// left changed for Render to restore.
void mxAVPlayer::DrawConversion(unsigned prog, int vLoc, int hLoc)
{
    if (!prog || !frames)
        return;
    glUseProgram(prog);
    if (hLoc != -1) {
        glUniform1f(vLoc, chromaHeightFactor);
        glUniform1f(hLoc, chromaWidthFactor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, conversionFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, targets[currentTarget], 0);
    glViewport(0, 0, frames[0].width, frames[0].height);
    // Only pictures with alpha need the clear; an opaque one covers the whole target.
    if (hasAlpha) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (convVao != unsigned(-1)) {
        glBindVertexArray(convVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        // setDirect zeroes texture when direct drawing ends, which brings the same double draw, so
        // no picture from before the direct spell comes up.
        if (texture == 0) {
            // The very first picture goes into both targets.
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET,
                                   targets[1 - currentTarget], 0);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    }
    if (frames[0].isPlanar) {
        for (int unit = 3; unit >= 1; --unit) {
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            glBindTexture(MX_GL_TEXTURE_TARGET, 0);
        }
        glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(0);
    glEnable(GL_BLEND);
    currentTarget = 1 - currentTarget;
    texture = targets[currentTarget];
}

// The order matters: the textures are deleted while the slots still hold their names, then
// FreeFrameMemory discards the slots. A convVao of -1 afterwards is also Render's sign that the GL
// objects have to be built.
int mxAVPlayer::ReleaseGLResources()
{
    mxDisplayGL* dev = gl();
    if (convVao == unsigned(-1) && !conversionFramebuffer && !targets[0] && !targets[1]) {
        // No GL object was made (nothing was ever drawn).
        FreeFrameMemory();
        texture = 0;
        return 0;
    }
    if (conversionFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, conversionFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    if (frames && dev) {
        for (int i = 0; i < frameSlots; ++i) {
            _inputFrame& f = frames[i];
            if (f.texture) {
                dev->DeleteTexture(1, &f.texture);
                f.texture = 0;
            }
            if (_planarBuf* p = f.planar) {
                for (int k = 0; k < p->planeCount; ++k)
                    if (p->textures[k] != uint32_t(-1))
                        dev->DeleteTexture(1, &p->textures[k]);
            }
        }
    }
    if (convVao != unsigned(-1)) {
        GLuint a = convVao;
        glDeleteVertexArrays(1, &a);
        if (dev)
            dev->DeleteBuffers(1, &convVbo, GL_ARRAY_BUFFER);
        convVao = convVbo = unsigned(-1);
    }
    FreeFrameMemory();
    if (dev) {
        for (unsigned& t : targets)
            if (t) {
                dev->DeleteTexture(1, &t);
                t = 0;
            }
        if (conversionFramebuffer) {
            dev->DeleteFramebuffers(1, &conversionFramebuffer);
            conversionFramebuffer = 0;
        }
    }
    // The object must not go on with the conversion program as its own; a program set by someone
    // else is left in place.
    if (drawingDirect && program == directProgram)
        program = defaultProgram;
    drawingDirect = 0;
    texture = 0;
    return 0;
}

// ---- colour adjustment ----

int mxAVPlayer::SetHue(float degrees)
{
    // Keeps the cosine and sine instead of the angle: 90 degrees is stored as 0 and 1.
    const double a = double(degrees) * 3.141592653589793 / 180.0;
    hueCos = float(std::cos(a));
    hueSin = float(std::sin(a));
    adjustEnabled = 1;
    adjustChanged[0] = adjustChanged[1] = 1;
    return 0;
}

int mxAVPlayer::SetSaturation(float v)
{
    saturation = v;
    adjustEnabled = 1;
    adjustChanged[0] = adjustChanged[1] = 1;
    return 0;
}

int mxAVPlayer::SetContrast(float v)
{
    contrast = v;
    adjustEnabled = 1;
    adjustChanged[0] = adjustChanged[1] = 1;
    return 0;
}

int mxAVPlayer::SetBrightness(float v)
{
    brightness = v;
    adjustEnabled = 1;
    adjustChanged[0] = adjustChanged[1] = 1;
    return 0;
}

void mxAVPlayer::SetShaders(void* a, void* b)
{
    shaderA = a;
    shaderB = b;
}

// ---- clock, levels and rate ----

void mxAVPlayer::resetClockMarkers()
{
    // GetFrame compares with exactly -10 and skips its loop detection while either marker holds
    // it, so a jump of the clock is not taken for a loop.
    lastClock = lastFrameTime = -10;
    clockSeen = kNoClockSeen;
    videoWrapped = clockWrapped = 0;
}

double mxAVPlayer::GetCurTime()
{
    if (master && master != this && master->GetState() == 1)
        return master->GetCurTime() + audioDelay + masterOffset;
    if (externalClock)
        return externalClock->GetTime() + audioDelay;
    return (client ? client->GetTime() : 0.0) + audioDelay + resamplerDelay;
}

double mxAVPlayer::GetAudioTime()
{
    return client ? client->GetTime() : 0.0;
}

int mxAVPlayer::SetAudioDelay(double seconds)
{
    audioDelay = seconds;
    return 0;
}

void mxAVPlayer::SetExternalClock(mxTCClock* clock)
{
    // Setting the same clock again must do nothing, as it would otherwise be deleted and then
    // kept. The player owns the clock it is given; null removes it and returns to the audio clock.
    if (clock == externalClock)
        return;
    delete externalClock;
    externalClock = clock;
}

void mxAVPlayer::SetPlayRate(float r)
{
    // Zero and negative rates become 0.1, so the clock neither stops nor runs backwards through
    // this call.
    playRate = r < 0.1f ? 0.1 : double(r);
    if (client)
        client->SetRate(playRate);
}

void mxAVPlayer::SetAudioOffset()
{
    if (numAudioStreams || !client)
        return;
    // GetCurTime adds the resampler's delay back, so it is taken off here: position 10 with a
    // delay of 0.02 sets 9.98. Movies with audio streams are left alone above. The markers are
    // reset because the jump could look like a loop.
    client->SetTime(position - resamplerDelay);
    resetClockMarkers();
}

void mxAVPlayer::AdjustAudioOffset(double d)
{
    if (numAudioStreams || !client)
        return;
    // A positive d moves the clock back, which makes the pictures come later.
    client->SetTime(client->GetTime() - d);
    resetClockMarkers();
}

void mxAVPlayer::SetDefaultAudioLevel(float v)
{
    if (v < 0 || v > 2.0f) {
        mxMessage(2, "Invalid param SetDefaultAudioLevel %f", double(v));
        return;
    }
    defaultLevel = v;
}

int mxAVPlayer::SetAudioLevel(float v)
{
    if (!client)
        return 0;
    if (v < 0 || v > 2.0f) {
        mxMessage(2, "Invalid param SetAudioLevel %f", double(v));
        return -1;
    }
    // The default is applied here, so a changed default takes effect with the next call: 0.8 with
    // a default of 0.5 gives 0.4. Each factor is limited to 2, the product may reach 4.
    level = v * defaultLevel;
    client->SetLevel(level);
    return 0;
}

void mxAVPlayer::FadeAudio(double f)
{
    if (!client)
        return;
    // The level member is left untouched, so successive calls scale from the same base and a
    // factor of 1 restores it. Negative factors give silence.
    const float v = float(f) * level;
    client->SetLevel(v < 0 ? 0.0f : v);
}

int mxAVPlayer::SetAudioRamps(double rampIn, double rampOut)
{
    rampInDuration = rampIn;
    rampOutDuration = rampOut;
    // The marks are worked out from the in and out points at the time of the call: in 5, out 65
    // and ramps of 2 and 3 give 7, 62 and 65.
    fadeInEnd = inPoint + rampIn;
    fadeOutStart = outPoint - rampOut;
    fadeOutEnd = outPoint;
    return 0;
}

int mxAVPlayer::SetAudioFade(double start, double length)
{
    // Shares the fields of the out ramp and so replaces it: start 40 and length 4 reach silence at
    // 44.
    fadeOutStart = start;
    fadeOutEnd = start + length;
    rampOutDuration = length;
    return 0;
}

void mxAVPlayer::CalcFPS()
{
    const int64_t now = timer->GetAbsoluteTime();
    if (lastTakeTime < 0) {
        lastTakeTime = now;
        intervalSum = 0;
        // The first call has no interval to measure, so the window is seeded with 40 times 16 and
        // 80 times 17: 2000 in 120 steps, which reads as 60 frames per second.
        for (int i = 0; i < 120; ++i) {
            intervals[i] = i % 3 == 0 ? 16 : 17;
            intervalSum += intervals[i];
        }
        intervalIndex = 0;
        measuredFps = 1000.0f / (float(intervalSum) / 120.0f);
        return;
    }
    const int64_t d = now - lastTakeTime;
    lastTakeTime = now;
    // The sum is kept up to date by swapping the oldest interval for the new one, so no call has
    // to add up all 120.
    intervalSum += d - intervals[intervalIndex];
    intervals[intervalIndex] = d;
    intervalIndex = (intervalIndex + 1) % 120;
    measuredFps = intervalSum > 0 ? 1000.0f / (float(intervalSum) / 120.0f) : 0.0f;
}

// ---- frame selection ----

int mxAVPlayer::GetFrame(int* w, int* h, int* dw, int* dh, int* outState, double* time, _inputFrame** frame)
{
    *frame = nullptr;
    *dw = displayWidth;
    *dh = displayHeight;
    if (closing) {
        *w = 0;
        *outState = 3;
        return -1;
    }
    const int s = GetState();
    if (s == 99 || waitingForFirstFrame || !frameQueue) {
        *outState = 3;
        return -1;
    }
    *outState = s;
    // Besides playing, only a pause that still owes pictures gets through; otherwise the one on
    // screen stays.
    if (s != 1 && !(s == 7 && showFramesWhilePaused > 0))
        return -1;
    const double fd = frameDuration;
    const double c = GetCurTime();
    // The distance between pictures in movie time as the clock passes them: 0.08 for a 0.04 frame
    // at double rate. Slower rates keep one frame.
    const double R = (playRate > 1.0 ? playRate.load() : 1.0) * fd;
    // The clock's loop back is noted on every call, a frame queued or not
    // (the decoder may be letting go of late frames just then): a clock that
    // went back by more than half the pass has looped, however late it is seen.
    if (lastClock != -10 && lastFrameTime != -10 && playbackBehavior == 1 && c - lastClock < -2 * fd
        && (c < 2.5 * R || lastClock - c > 0.5 * (duration - inPoint)))
        clockWrapped = 1;
    void* peeked = nullptr;
    _inputFrame* taken = nullptr;
    // Peek leaves the picture in the queue, so one that is too early can simply wait. An empty
    // queue ends the call, except after a seek, where the Get below waits for the picture.
    if (frameQueue->Peek(&peeked, 0) != 0) {
        if (!seekPending)
            return -1;
    } else if (lastClock != -10 && lastFrameTime != -10) {
        const double t = static_cast<_inputFrame*>(peeked)->time;
        // The next picture is back at the start while the last was near the end, for example 0.00
        // after 9.96: the pictures have looped.
        if (t < R && t - lastFrameTime < -2 * fd)
            videoWrapped = 1;
        if (c - lastClock < -2 * fd && (videoWrapped || c < 2.5 * R))
            clockWrapped = 1;
        // A looping movie's pass, and whether the clock is in the first half of one.
        const double pass = duration - inPoint;
        const bool clockEarlyInPass = playbackBehavior == 1 && pass > 0 && c - inPoint < 0.5 * pass;
        if (videoWrapped && clockEarlyInPass)
            clockWrapped = 1;  // the clock began the pass before the pictures did
        bool check = true;
        // Both have looped, so the new pass begins. The markers become 0 and not -10, which keeps
        // the loop detection active from this frame on.
        if (videoWrapped && clockWrapped) {
            videoWrapped = clockWrapped = 0;
            lastClock = lastFrameTime = 0;
        } else if (videoWrapped) {
            // The pictures are ahead of the clock: the opening one waits in the queue until the
            // clock loops too. A later one means the start was missed, so the markers are dropped
            // and it is taken without the pacing test.
            if (t <= fd)
                return -1;
            resetClockMarkers();
            check = false;
        } else if (clockWrapped && clockEarlyInPass && t - c > 0.5 * pass && duration - t + c - inPoint > 4 * fd) {
            // The clock is well into the next pass and these pictures are
            // the last pass's: they are late, and let go of; the one at the
            // out point still brings the end.
            while (frameQueue->Peek(&peeked, 0) == 0) {
                const double old = static_cast<_inputFrame*>(peeked)->time;
                // With a pass of 10 from 0, frames of 0.04 and the clock at 1.0, a picture at 8.0
                // is let go, being 7 ahead and 3 behind round the loop. One at 0.0 belongs to the
                // new pass and ends the loop.
                if (old - c <= 0.5 * pass || duration - old + c - inPoint <= 4 * fd)
                    break;
                void* got = nullptr;
                if (frameQueue->Get(&got, 0) != 0)
                    break;
                ++framesSkippedLate;
                lastFrameTime = old;
                if (old >= outPoint - 1.5 * fd)
                    HandleEnd();
            }
            return -1;
        } else if (clockWrapped) {
            // The last four frames of a pass are shown even though the clock has already looped.
            // lastClock and clockWrapped are left as they are, so the following calls still know
            // that the clock is ahead until the pictures loop as well.
            if (t >= duration - 4 * fd) {
                void* got = nullptr;
                if (frameQueue->Get(&got, 2) != 0)
                    return -1;
                auto* f = static_cast<_inputFrame*>(got);
                if (f->time >= outPoint - 1.5 * fd)
                    HandleEnd();
                lastFrameTime = f->time;
                *w = f->width;
                *h = f->height;
                *time = f->time;
                *frame = f;
                return f->index;
            }
            resetClockMarkers();
            check = false;
        }
        // A picture more than 1.75 frames ahead stays queued: with frames of 0.04 and the clock at
        // 1.00, one at 1.08 waits and one at 1.06 is taken.
        if (check && t - c > 1.75 * fd)
            return -1;
    }
    {
        void* got = nullptr;
        if (frameQueue->Get(&got, seekPending ? 150 : 0) != 0)
            return -1;
        taken = static_cast<_inputFrame*>(got);
    }
    seekPending = 0;
    double r;
    if (firstFrameAfterSeek) {
        firstFrameAfterSeek = 0;
        // SetAudioOffset reads position, so it must hold this picture's time before the call. It
        // also resets the markers, which is why they are set only further down. The in point
        // stands in for the clock this once, so the picture is not judged late by a clock that was
        // just moved.
        position = taken->time;
        SetAudioOffset();
        looped = 0;
        position = inPoint.load();
        r = inPoint;
    } else {
        r = c;
    }
    lastClock = r;
    clockSeen = r;
    lastFrameTime = taken->time;
    // Catching up starts beyond 1.5 frames of lateness and goes on until within one. With frames
    // of 0.04 and the clock at 2.00, pictures at 1.90 and 1.94 are passed over and 1.98 is shown.
    // Pictures owed during a pause are exempt.
    if (showFramesWhilePaused == 0 && r - taken->time > 1.5 * fd) {
        while (r - taken->time > fd) {
            // The picture at the out point must not be passed over silently, since it is what
            // brings the end of the range.
            if (taken->time >= outPoint - 1.5 * fd) {
                HandleEnd();
                return -1;
            }
            void* got = nullptr;
            if (frameQueue->Get(&got, 1) != 0) {
                // The queue ran dry while catching up: the latest picture taken is shown although
                // late.
                dropNextFrame = 1;
                break;
            }
            taken = static_cast<_inputFrame*>(got);
            lastFrameTime = taken->time;
        }
    }
    const double p = position;
    if (client) {
        // p is the position of the picture shown before. With in point 5 and a ramp of 2, position
        // 6 gives half the level; with a fade from 62 to 65, position 64 gives a third. Between
        // the ramps the level is not touched.
        if (p < fadeInEnd && rampInDuration != 0) {
            double g = (p - inPoint) / rampInDuration;
            g = g < 0 ? 0 : (g > 1 ? 1 : g);
            client->SetLevel(float(g * level));
        } else if (p > fadeOutStart && rampOutDuration != 0) {
            double g = (fadeOutEnd - p) / rampOutDuration;
            g = g < 0 ? 0 : (g > 1 ? 1 : g);
            client->SetLevel(float(g * level));
        }
    }
    CalcFPS();
    position = taken->time;
    // Counts down the pictures owed during a pause and shows only the last: with 3 owed, two calls
    // return -1 and the third returns its picture.
    if (showFramesWhilePaused > 0) {
        --showFramesWhilePaused;
        if (showFramesWhilePaused > 0)
            return -1;
    }
    // With frames of 0.04 and the out point at 10, the picture at 9.96 brings the end. Any earlier
    // one clears endHandled, so that the next end is dealt with again.
    if (taken->time >= outPoint - 1.25 * fd)
        HandleEnd();
    else
        endHandled = 0;
    *w = taken->width;
    *h = taken->height;
    *time = taken->time;
    *frame = taken;
    return taken->index;
}

// ---- per-frame rendering ----

void mxAVPlayer::Render(double t, int v)
{
    if (!decoderRunning)
        return;
    _inputFrame* frame = nullptr;
    const bool odd = (v & 1) != 0;
    // The odd field shows the picture taken for the even one, without asking GetFrame, so the
    // queue advances once in two calls.
    if (odd && currentFrame && (fieldMode != 0 || frameDoubling)) {
        frame = currentFrame;
    } else {
        int w = 0, h = 0, dw = 0, dh = 0, s = 0;
        double time = t;
        GetFrame(&w, &h, &dw, &dh, &s, &time, &frame);
        // A field mode converts a different field on each call, so the current picture is
        // converted again when no new one is due.
        if (!frame && fieldMode != 0 && currentFrame)
            frame = currentFrame;
    }
    // GL objects are built on the first picture, here because this is the thread with the GL
    // context; until then there is nothing to draw.
    if (convVao == unsigned(-1)) {
        if (!frame || !frames)
            return;
        if (!frames[0].isPlanar)
            InitTransferTex(frames[0].width, frames[0].height);
        InitConversionFBO(frames[0].width, frames[0].height);
        BuildConversionPrograms();
    }
    mxLock hold(fxLock);
    bool direct = false;
    if (drawsDirect(t)) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        direct = drawsOnTexelCentres(viewport[2], viewport[3]);
    }
    if (direct != (drawingDirect != 0)) {
        setDirect(direct);
        // Back to the conversion pass: both targets are stale, so the frame
        // on screen goes into both at once.
        if (!direct && !frame)
            frame = currentFrame;
    }
    if (direct) {
        _inputFrame* shown = frame ? frame : currentFrame;
        if (!shown || !shown->planar)
            return;
        // The upload is left out when no new picture came, as the textures still hold the current
        // one.
        UploadFrame(shown, frame != nullptr);
        currentFrame = shown;
        texture = shown->planar ? shown->planar->textures[0] : 0;
        // Fades the sound with the outgoing transition: with outEnd 12 and outDuration 2, time 11
        // gives half the level. The conversion path below does the same.
        if (transState == 5 && t >= outStart && client && outDuration > 0) {
            const double g = (outEnd - t) / outDuration * level;
            client->SetLevel(float(g < 0 ? 0 : g));
        }
        if (texture == 0 || texture == uint32_t(-1))
            return;
        const int planes = shown->planar->planeCount;
        // An opaque picture fully shown replaces what is under it.
        const bool opaque = !hasAlpha && alpha >= 1.0f;
        if (opaque)
            glDisable(GL_BLEND);
        mxTexObj::Render(t, v);
        if (opaque)
            glEnable(GL_BLEND);
        for (int unit = planes - 1; unit >= 1; --unit) {
            glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            glBindTexture(MX_GL_TEXTURE_TARGET, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    if (frame) {
        // The conversion changes the viewport and the framebuffer, so the viewport is saved here
        // and both are set back before the object itself is drawn.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glFrontFace(GL_CW);
        UploadFrame(frame);
        unsigned prog = progressiveProgram;
        int vLoc = evenVScale, hLoc = evenHScale;
        if (fieldMode != 0) {
            // Modes 1 and 3 show the even field on even calls and the odd one on odd calls; other
            // modes swap the two.
            const bool evenFirst = fieldMode == 1 || fieldMode == 3;
            const bool useEven = odd ? !evenFirst : evenFirst;
            prog = useEven ? evenFieldProgram : oddFieldProgram;
            vLoc = useEven ? evenVScale : oddVScale;
            hLoc = useEven ? evenHScale : oddHScale;
        }
        DrawConversion(prog, vLoc, hLoc);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glFrontFace(GL_CCW);
        currentFrame = frame;
    }
    if (transState == 5 && t >= outStart && client && outDuration > 0) {
        const double g = (outEnd - t) / outDuration * level;
        client->SetLevel(float(g < 0 ? 0 : g));
    }
    // DrawConversion leaves texture at 0 when its program is missing; the current target is then
    // used in its place.
    if (texture == 0)
        texture = targets[currentTarget];
    if (texture == 0)
        return;
    mxTexObj::Render(t, v);
}

// drawingDirect is what the last Render settled on, so the answer is still false just before the
// first direct draw.
bool mxAVPlayer::FillsFrameOpaque(double t, int w, int h) const
{
    // Drawn directly the last time and again now, opaque, over the whole frame.
    return drawingDirect && decoderRunning && !closing && currentFrame && currentFrame->planar && !hasAlpha &&
           alpha >= 1.0f && !hidden && drawsDirect(t) && drawsOnTexelCentres(w, h);
}

// directProgram is 0 for packed pictures, field modes and a shader that did not load, all of which
// go through the conversion pass. So does an object that was given a program of its own, which the
// last condition finds.
bool mxAVPlayer::drawsDirect(double t) const
{
    // The cut's still state only: transitions, effects, snapshots and A/B
    // partners read the converted target.
    return allowDirectDraw && directProgram && fieldMode == 0 && frames && frames[0].isPlanar &&
           effectCount == 0 && !fxBuffersWanted && snapshotFrames <= 0 && transState == 3 &&
           !inTransition.motionEnabled && (pendingOut == 0 || pendingOut > t) && !partner && !pendingPartner &&
           (program == defaultProgram || program == directProgram);
}

void mxAVPlayer::setDirect(bool on)
{
    drawingDirect = on ? 1 : 0;
    if (on) {
        program = directProgram;
    } else {
        // Only the direct program is taken back; one set in the meantime stays.
        if (program == directProgram)
            program = defaultProgram;
        // Makes the next conversion fill both targets, see DrawConversion.
        texture = 0;
    }
    // Uniform locations belong to one program, so they are fetched again after the change.
    GetUniforms();
}
