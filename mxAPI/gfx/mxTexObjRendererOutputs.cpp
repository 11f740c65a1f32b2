// The compositor's outputs: their queues of frames, the conversion of the
// surface into display, YUV and keyed frames, and the DeckLink and NDI
// senders that read the converted frames back.
#include "mxTexObjRenderer.h"

#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxCriticalSection.h"
#include "mxDecklinkOutput.h"
#include "mxDeckLinkAPI.h"
#include "mxDisplayGL.h"
#include "mxEBuffer.h"
#include "mxMessage.h"
#include "mxNDIOutput.h"
#include "mxSDIVideoFrame.h"
#include "mxThread.h"
#include "mxTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Goes with __LINE__ into the display's texture and framebuffer generators, so each object carries
// the place that made it.
constexpr const char* SourceTag = "mxAPI/gfx/mxTexObjRenderer";

// Types 2 and 4 are the devices handled as DeckLink and NDI outputs. Their frames take the size of
// the output mode and are read back to memory; other outputs, and a null device, get frames the
// size of the surface.
bool isConverted(const mxBaseOutput* d)
{
    return d && (d->type == 2 || d->type == 4);
}

void deleteQuad(mxDisplayGL* display, unsigned& vao, unsigned& vbo)
{
    // Only the vertex array is tested against the -1 marker, so the two names must be made and
    // dropped as a pair. Resetting both to -1 lets a release run again without deleting a name
    // twice.
    if (vao != unsigned(-1)) {
        glDeleteVertexArrays(1, &vao);
        if (display)
            display->DeleteBuffers(1, &vbo, GL_ARRAY_BUFFER);
        else
            glDeleteBuffers(1, &vbo);
    }
    vao = vbo = unsigned(-1);
}

// Waits for a GPU fence in steps; true once it signalled.
bool waitFence(void* fence, int stepMs, int steps)
{
    for (int i = 0; i < steps; ++i) {
        // The timeout is in nanoseconds: a step of 5 ms becomes 5,000,000. The longest wait is
        // stepMs times steps, and false covers both a timeout and a failed wait.
        const GLenum r = glClientWaitSync(static_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT,
                                          GLuint64(stepMs) * 1000000u);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED)
            return true;
        if (r == GL_WAIT_FAILED)
            return false;
    }
    return false;
}

// Polls a queue's head for up to ms milliseconds.
int peekFor(mxEBuffer* q, void** out, int ms)
{
    // Peek leaves the frame in the queue, so the caller must still take it with Get. With ms at 0
    // the head is tried once; otherwise there is a 1 ms sleep between tries, and since sleeps are
    // counted rather than time measured, the real wait can run longer.
    for (int waited = 0;; ++waited) {
        if (q->Peek(out, 0) == 0)
            return 0;
        if (waited >= ms)
            return mxTimeout;
        mxTimer::Sleep(1);
    }
}
} // namespace

// ---- configuration ----

mxBaseOutput* mxTexObjRenderer::GetOutput(int index)
{
    // numOutputs is stored unclamped by SetOutputsBegin, so the index is held against the array
    // size as well.
    if (index < 0 || index >= numOutputs || index >= MaxOutputs)
        return nullptr;
    return outputs[index].device;
}

// Starts a reconfiguration: rendering stops before any record changes, SetOutput then fills the
// records one by one, and SetOutputsEnd restarts the renderer if it had been created.
void mxTexObjRenderer::SetOutputsBegin(int count)
{
    Stop();
    numOutputs = count;
}

// Fills one output's record and tells the device its index. The unnamed parameters are ignored,
// and a mode the device does not have leaves the previous size and rate in place.
void mxTexObjRenderer::SetOutput(int index, mxBaseOutput* device, int modeIndex, int, int, float keyLevel, int,
                                 int, int keyEnabled, int audioEnabled)
{
    if (index < 0 || index >= MaxOutputs || !device)
        return;
    OutputRecord& out = outputs[index];
    out.device = device;
    device->outputIndex = index;
    if (mxOutputMode* mode = device->GetMode(modeIndex)) {
        out.modeWidth = mode->width;
        out.modeHeight = mode->height;
        out.rate = mode->rate;
        // The frame timing is shared by all outputs, so the last one set with a positive rate
        // decides it. At 59.94 the duration is 16.68 ms and frameMs rounds to 17; at 25 it is 40.
        if (mode->rate > 0) {
            frameRate = mode->rate;
            frameDuration = 1.0 / frameRate;
            frameMs = int(1000.0 / frameRate + 0.5);
        }
    }
    out.modeIndex = modeIndex;
    out.keyEnabled = keyEnabled;
    out.keyLevel = keyLevel;
    out.audioEnabled = audioEnabled;
    // Cleared here because the field order and pixel format are settled later, by SetInterlaced,
    // SetSDIOutput, SetNDIOutput or openConvertedOutput.
    out.interlaced = 0;
    out.yuv = 0;
    out.geometryDirty = 1;
}

// Does nothing with fewer than two outputs. The level is kept in the record, where MORenderSDI
// reads it for NDI frames, and is also passed to the device; DeckLink devices do their own
// blending from it.
void mxTexObjRenderer::SetOutputKeyBlendValue(int index, int level)
{
    if (numOutputs < 2 || index < 0 || index >= MaxOutputs)
        return;
    OutputRecord& o = outputs[index];
    o.keyLevel = float(level);
    if (o.device && o.device->type == 4)
        static_cast<mxNDIOutput*>(o.device)->SetKeyLevel(level);
    else if (auto* dl = dynamic_cast<mxDecklinkOutput*>(o.device))
        dl->SetKeyLevel(level);
}

void mxTexObjRenderer::SetOutputsEnd()
{
    if (created)
        Restart();
}

// Only notes the request. The swap itself is done by ChangeOutput, which needs the GL objects and
// the locks, so the index and device are stored before the pending flag is raised.
void mxTexObjRenderer::SetNewOutput(int index, mxBaseOutput* device)
{
    if (index < 0 || index >= MaxOutputs)
        return;
    newOutputIndex = index;
    newOutput = device;
    outputChangePending = 1;
    stateChanged = 1;
}

void mxTexObjRenderer::SetInterlaced(int index, int modeIndex)
{
    if (index < 0 || index >= MaxOutputs)
        return;
    OutputRecord& o = outputs[index];
    if (!o.device || o.device->type != 2)
        return;
    // The cast decides how the mode is read: with DeckLink display modes at hand, the field
    // dominance tells interlaced from progressive.
    if (auto* dl = dynamic_cast<mxDecklinkOutput*>(o.device)) {
        outputStates[index].deckLink = dl->output;
        if (modeIndex >= 0 && modeIndex < dl->numModes && dl->displayModes && dl->displayModes[modeIndex]) {
            const BMDFieldDominance d = dl->displayModes[modeIndex]->GetFieldDominance();
            o.interlaced = d == bmdProgressiveFrame ? 0 : 1;
            // Standard definition means interlaced with at most 719 lines: 486 or 576 lines set
            // the flag, 1080 do not. MORenderSDI picks its conversion program by it.
            o.sdInterlace = o.interlaced && dl->displayModes[modeIndex]->GetHeight() <= 719 ? 1 : 0;
            return;
        }
    }
    // A device without the DeckLink interfaces: its mode record decides.
    if (mxOutputMode* m = o.device->GetMode(modeIndex)) {
        o.interlaced = m->interlaced ? 1 : 0;
        o.sdInterlace = o.interlaced && m->height <= 719 ? 1 : 0;
    }
}

// Works out where the surface lands in each output's mode. An output without a mode size is
// treated as being the size of the surface, and entries without a device are filled in too.
void mxTexObjRenderer::UpdateViewports()
{
    const float R = height > 0 ? float(requestedWidth) / float(height) : 1.0f;
    for (int i = 0; i < MaxOutputs; ++i) {
        OutputRecord& o = outputs[i];
        const int mw = o.modeWidth > 0 ? o.modeWidth : requestedWidth;
        const int mh = o.modeHeight > 0 ? o.modeHeight : height;
        o.geometryDirty = 1;
        o.scaled = mw == width && mh == height ? 0 : 1;
        int w = requestedWidth, h = height;
        // Fits the picture inside the mode with its aspect ratio kept. A 1920 x 1080 surface in a
        // 720 x 486 mode has 720 / 1.778 = 405, not more than 486, so it becomes 720 x 405. In a
        // 2048 x 1080 mode, 1080 is below 1152, so the height limits it to 1920 x 1080.
        if (scaleToFit) {
            if (float(mh) < float(mw) / R) {
                w = int(R * float(mh));
                h = mh;
            } else {
                w = mw;
                h = int(float(mw) / R);
            }
        }
        int x = 0, y = 0;
        mxTexObj::CalcPlacement(placement, mw, mh, w, h, &x, &y);
        // A program number that is not positive makes MORenderSDI load the corner-pin shader again
        // when it next needs it.
        if (!o.device || o.device->type != 2)
            o.program = -1;
        viewports[i][0] = x;
        viewports[i][1] = y;
        viewports[i][2] = w;
        viewports[i][3] = h;
    }
}

// ---- queues ----

void mxTexObjRenderer::InitOutputQueue()
{
    if (!display)
        return;
    // Builds the surface quad, then for each output its ring of frames, one framebuffer shared by
    // those frames, and the quads used for conversion. It needs a current GL context, and the
    // readback memory must already be allocated because its addresses are copied into the frames.
    CreateInternalBuffer();
    deleteQuad(display, surfaceVao, surfaceVbo);
    mxTexObj::BuildGLObjects(&surfaceVao, &surfaceVbo, width, height, nullptr, 1.0);
    // At least one output is prepared even when none is configured.
    const int count = std::clamp(numOutputs, 1, int(MaxOutputs));
    for (int i = 0; i < count; ++i) {
        OutputRecord& o = outputs[i];
        OutputState& s = outputStates[i];
        const bool converted = isConverted(o.device);
        // NDI frames are drawn with a quad of negative height, which turns the picture over in the
        // texture. DeckLink frames keep the upright quad and carry a vertical flip flag instead.
        const int direction = o.device && o.device->type == 4 ? -1 : 1;
        s.lastFrame = nullptr;
        s.lastDeckLinkFrame = nullptr;
        s.sizedLater = 0;
        // The frame array holds eight entries, so a longer queue is cut to that. Without a queue
        // there are no slots and the frame loop does not run.
        const int slots = std::clamp(s.queue ? s.queue->SlotCount() : 0, 0, 8);
        s.slotCount = slots;
        for (int j = 0; j < slots; ++j) {
            _outputFrame& f = s.frames[j];
            f = _outputFrame{};
            // Links the frames into a ring; with 4 slots, frame 3 points back to frame 0.
            f.next = &s.frames[(j + 1) % slots];
            f.index = j;
            if (converted) {
                f.width = o.modeWidth;
                f.height = o.modeHeight;
                f.bytesPerPixel = o.yuv ? 2 : 4;
                // Readback memory exists for five frames only, so frames 5 to 7 get a texture but
                // no pixels, size or DeckLink frame.
                f.pixels = j < 5 ? s.frameAddresses[j] : nullptr;
                f.byteSize = j < 5 ? s.frameSizes[j] : 0;
                f.deckLinkFrame = j < 5 ? s.sdiFrames[j] : nullptr;
                // A YUV pixel takes two bytes and a BGRA texel four, so one texel holds two
                // pixels: a 1920 wide mode needs a texture 960 wide, and both make 3840 bytes a
                // line.
                const int tw = o.yuv ? o.modeWidth / 2 : o.modeWidth;
                f.texture = display->GenTexture(MX_GL_TEXTURE_TARGET, std::max(1, tw), std::max(1, o.modeHeight),
                                                GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0,
                                                GL_LINEAR, GL_CLAMP_TO_EDGE, SourceTag, __LINE__);
            } else {
                f.width = width;
                f.height = height;
                f.bytesPerPixel = 4;
                // Drawn on demand, a compositor draws into its first frame
                // only unless it draws a cue-inspector picture too: the other
                // frames get their size when first used (sizeSlot).
                const bool later = !renderOnThread && j > 0;
                f.texture = display->GenTexture(MX_GL_TEXTURE_TARGET, later ? 1 : width, later ? 1 : height, GL_RGBA8,
                                                GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_LINEAR,
                                                GL_CLAMP_TO_EDGE, SourceTag, __LINE__);
                // One bit per slot marks a texture still at 1 x 1; sizeSlot clears it when the
                // real size is made.
                if (later)
                    s.sizedLater |= 1u << j;
            }
            // The frames are drawn with only their colour attached (no depth
            // buffer), so none is made for them.
            if (j == 0)
                display->GenFramebuffers(1, &s.framebuffer, SourceTag, __LINE__);
            glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, f.texture, 0);
            if (converted && o.yuv) {
                const Colours c = CurrentColours();
                glClearColor(c.screenYUV[0], c.screenYUV[1], c.screenYUV[2], c.screenYUV[3]);
            } else {
                glClearColor(0, 0, 0, 0);
            }
            glClear(GL_COLOR_BUFFER_BIT);
            // The queue is given the address of the frame record, so the records must stay where
            // they are while the queue is in use.
            if (s.queue)
                s.queue->Set(&f, j);
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        s.lastTexture = -1;
        o.program = -1;
        if (converted) {
            // Two textures at mode size, one per field, to hold the scaled or corner-pinned
            // surface before its colours are converted.
            for (unsigned& t : o.scaledTextures)
                t = display->GenTexture(MX_GL_TEXTURE_TARGET, std::max(1, o.modeWidth), std::max(1, o.modeHeight),
                                        GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_LINEAR,
                                        GL_CLAMP_TO_EDGE, SourceTag, __LINE__);
            int cyclic[24] = {};
            mxCyclicCorners(corners, numHeads, cyclic);
            mxTexObj::BuildGLObjects(&o.cornerVao, &o.cornerVbo, cyclic, width, height, nullptr, numHeads, 1.0);
            int qw = width, qh = height;
            // With scaling, the surface-sized quad serves the first pass, and the final quad takes
            // the mode size because its source is then the scaled texture.
            if (o.scaled) {
                mxTexObj::BuildGLObjects(&o.scaleVao, &o.scaleVbo, width, height, nullptr, 1.0);
                qw = o.modeWidth;
                qh = o.modeHeight;
            }
            mxTexObj::BuildGLObjects(&o.vao, &o.vbo, qw, qh * direction, nullptr, 1.0);
            o.geometryDirty = 0;
        } else {
            o.geometryDirty = 1;
        }
    }
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
}

void mxTexObjRenderer::sizeSlot(OutputState& s, int j)
{
    // Gives a frame its full size on first use. Since this can happen in the middle of drawing,
    // the bindings, clear colour and scissor state that it alters are saved and put back.
    if (!(s.sizedLater & (1u << j)))
        return;
    s.sizedLater &= ~(1u << j);
    MarkFrameChanged();
    _outputFrame& f = s.frames[j];
    GLint texture = 0, framebuffer = 0;
    GLfloat clear[4] = {};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindTexture(MX_GL_TEXTURE_TARGET, f.texture);
    // New storage is given to the same texture name, so the frame record and the queue entry stay
    // valid.
    glTexImage2D(MX_GL_TEXTURE_TARGET, 0, GL_RGBA8, f.width, f.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 nullptr);
    glBindTexture(MX_GL_TEXTURE_TARGET, GLuint(texture));
    // Cleared as the queue clears its frames.
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, f.texture, 0);
    // glClear obeys the scissor box, which would otherwise leave undefined pixels in the new
    // texture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
}

void mxTexObjRenderer::releaseOutputResources(int i)
{
    OutputState& s = outputStates[i];
    OutputRecord& o = outputs[i];
    // All eight records are visited whatever the slot count; unused ones hold a texture name of 0
    // and are just reset.
    for (int j = 0; j < 8; ++j) {
        _outputFrame& f = s.frames[j];
        if (f.texture && display)
            display->DeleteTexture(1, &f.texture);
        if (f.fence)
            glDeleteSync(static_cast<GLsync>(f.fence));
        f = _outputFrame{};
    }
    if (s.framebuffer && display) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        display->DeleteFramebuffers(1, &s.framebuffer);
    }
    s.framebuffer = 0;
    if (o.scaledTextures[0] && display)
        display->DeleteTexture(2, o.scaledTextures);
    o.scaledTextures[0] = o.scaledTextures[1] = 0;
    deleteQuad(display, o.scaleVao, o.scaleVbo);
    deleteQuad(display, o.cornerVao, o.cornerVbo);
    // The final quad is built in InitOutputQueue for converted outputs only, so only theirs is
    // deleted here. The test reads the device, which must therefore still be the one the queue was
    // built for.
    if (isConverted(o.device))
        deleteQuad(display, o.vao, o.vbo);
    s.slotCount = 0;
    s.lastTexture = -1;
    s.lastFrame = nullptr;
}

void mxTexObjRenderer::ReleaseOutputQueue()
{
    MarkFrameChanged();
    if (!display)
        return;
    for (int i = 0; i < MaxOutputs; ++i)
        releaseOutputResources(i);
    deleteQuad(display, surfaceVao, surfaceVbo);
}

void mxTexObjRenderer::ChangeOutput()
{
    // Both locks are held for the whole swap, because the DeckLink callback and the NDI sender use
    // frames and textures under outputLock. Any other code that needs both must take them in this
    // order to avoid a deadlock.
    mxLock out(outputLock);
    mxLock preview(previewLock);
    // The release comes before SetOutput since it looks at the old device to decide what to
    // delete. The new device starts in mode 0 with key and audio off.
    ReleaseOutputQueue();
    SetOutput(newOutputIndex, newOutput, 0, 0, 0, 0, width, height, 0, 0);
    InitOutputQueue();
    UpdateViewports();
    for (int i = 0; i < MaxOutputs; ++i) {
        if (outputStates[i].queue)
            outputStates[i].queue->Reset();
        outputStates[i].lastTexture = -1;
    }
}

// ---- conversion ----

void mxTexObjRenderer::drawSurfaceInto(unsigned framebuffer, unsigned target, int w, int h, unsigned vao,
                                       int program, int vertexCount, const int* viewport)
{
    // Draws whatever texture the caller has bound on the active unit, and leaves the target
    // attached to the framebuffer for the caller to detach.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, target, 0);
    glViewport(0, 0, w, h);
    {
        const Colours c = CurrentColours();
        glClearColor(c.screen[0], c.screen[1], c.screen[2], c.screen[3]);
    }
    // The clear covers the entire target because glClear ignores the viewport. The area outside
    // the placed picture, such as bars above and below it, is left in the screen colour.
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram(GLuint(program));
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
}

void mxTexObjRenderer::MORenderDVI(int index, _outputFrame* frame)
{
    OutputState& s = outputStates[index];
    if (!frame || !s.framebuffer)
        return;
    // No source texture is bound here: the caller must have left the surface bound on the active
    // unit.
    glBindVertexArray(surfaceVao);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, frame->texture, 0);
    glUseProgram(GLuint(pixCopyProgram));
    glViewport(0, 0, frame->width, frame->height);
    {
        const Colours c = CurrentColours();
        glClearColor(c.screen[0], c.screen[1], c.screen[2], c.screen[3]);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // The display link presents it from the application's context.
    if (frame->fence)
        glDeleteSync(static_cast<GLsync>(frame->fence));
    // A frame holds one fence at a time, so the one from its previous drawing is deleted first or
    // it would leak.
    frame->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Converts the surface for a DeckLink or NDI output in up to two passes: an optional one into the
// scaled textures for corner pinning or scaling, then one that changes the colours, weaves the
// fields and writes the frame's texture.
void mxTexObjRenderer::MORenderSDI(int index, _outputFrame* frame)
{
    OutputRecord& o = outputs[index];
    OutputState& s = outputStates[index];
    if (!frame || !s.framebuffer)
        return;
    // The conversion programs are made with the first converted frame.
    if (!conversionProgramsLoaded) {
        loadConversionPrograms();
        conversionProgramsLoaded = 1;
    }
    const int i = internalIndex;
    GLint bound = 0;
    // The surface comes in as the texture bound on the active unit, so the caller must bind it
    // before this call.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    unsigned field = unsigned(bound);
    // The internal textures come in a pair, and i ^ 1 turns 0 into 1 and 1 into 0. The one not
    // current is the other field of an interlaced frame.
    unsigned otherField = internalTextures[i ^ 1];
    // Corner pinning wins when both apply; its pass also renders at mode size, so no separate
    // scaling is needed. It draws six vertices per head, 12 for two heads.
    if (cornerPinEnabled || o.scaled) {
        const bool pin = cornerPinEnabled != 0;
        if (pin && o.program <= 0)
            o.program = LoadShader("pQuad");
        const int program = pin ? o.program : pixCopyProgram;
        const unsigned vao = pin ? o.cornerVao : o.scaleVao;
        const int vertices = pin ? 6 * numHeads : 6;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(MX_GL_TEXTURE_TARGET, field);
        drawSurfaceInto(internalFramebuffer, o.scaledTextures[i], o.modeWidth, o.modeHeight, vao, program,
                        vertices, viewports[index]);
        // Both fields must pass through the same placement, or the woven lines would not match.
        if (o.interlaced) {
            glBindTexture(MX_GL_TEXTURE_TARGET, otherField);
            drawSurfaceInto(internalFramebuffer, o.scaledTextures[i ^ 1], o.modeWidth, o.modeHeight, vao, program,
                            vertices, viewports[index]);
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
        // From here on the second pass reads the mode-sized results instead of the surface.
        field = o.scaledTextures[i];
        otherField = o.scaledTextures[i ^ 1];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, frame->texture, 0);
    glBindVertexArray(o.vao);
    // The interlacing programs read two textures: the current field on unit 0 and the other one on
    // unit 1.
    if (o.interlaced) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(MX_GL_TEXTURE_TARGET, otherField);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, field);
    if (o.yuv) {
        // For progressive output sdInterlace chooses between the 601 and 709 conversions;
        // SetNDIOutput sets it by height alone, so a progressive 480 line mode takes 601.
        const int program = o.interlaced ? (o.sdInterlace ? rgb2yuvInterlaceNTSC : rgb2yuvInterlace)
                                         : (o.sdInterlace ? rgb2yuv601 : rgb2yuv709);
        glUseProgram(GLuint(program));
        // Half the width, since each output texel carries two YUV pixels.
        glViewport(0, 0, o.modeWidth / 2, o.modeHeight);
        const Colours c = CurrentColours();
        glClearColor(c.screenYUV[0], c.screenYUV[1], c.screenYUV[2], c.screenYUV[3]);
    } else {
        // The key level is applied in the shader for NDI only: level 128 gives 128 / 255, about
        // 0.5. A DeckLink device blends by itself, so its frames are drawn at 1.0 to avoid
        // applying the level twice.
        const float k = o.keyEnabled && o.device && o.device->type == 4 ? o.keyLevel / 255.0f : 1.0f;
        int program = rgbOut, location = rgbOutKeyBlend;
        if (o.interlaced) {
            program = o.sdInterlace ? rgbInterlaceNTSC : rgbInterlace;
            location = o.sdInterlace ? rgbInterlaceNTSCKeyBlend : rgbInterlaceKeyBlend;
        }
        glUseProgram(GLuint(program));
        // A negative location means the program has no such uniform.
        if (location >= 0)
            glUniform1f(location, k);
        glViewport(0, 0, o.modeWidth, o.modeHeight);
        const Colours c = CurrentColours();
        glClearColor(c.screen[0], c.screen[1], c.screen[2], c.screen[3]);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, field);
    // The sender threads read this texture from contexts of their own, and the fence tells them
    // when drawing has finished.
    if (o.device && (o.device->type == 2 || o.device->type == 4)) {
        if (frame->fence)
            glDeleteSync(static_cast<GLsync>(frame->fence));
        frame->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
}

// ---- DeckLink ----

void mxTexObjRenderer::ClearFrame(unsigned* memory, int w, int h, int yuv)
{
    if (!memory)
        return;
    // Negative sizes count as zero, so nothing is written for them.
    const size_t n = size_t(std::max(0, w)) * size_t(std::max(0, h));
    auto* bytes = reinterpret_cast<unsigned char*>(memory);
    if (yuv) {
        // The 8-bit YUV layout puts chroma in the even bytes and luma in the odd ones. Neutral
        // chroma with zero luma is black, while all zeros would show as green. Sizes below two
        // pixels are left untouched.
        if (n > 1)
            for (size_t k = 0; k < n; ++k) {
                bytes[2 * k] = 0x80;
                bytes[2 * k + 1] = 0x00;
            }
    } else {
        std::memset(bytes, 0, n * 4);
    }
}

void mxTexObjRenderer::allocateReadback(int index, int A)
{
    OutputState& s = outputStates[index];
    // The old block goes first, so addresses copied into frames earlier become stale; the queue
    // has to be built again by InitOutputQueue after this call.
    std::free(s.readbackBlock);
    // One block holds five buffers of A bytes. Aligning each start to 32 bytes costs at most 31
    // bytes a buffer, 155 in all, which the extra 256 cover.
    s.readbackBlock = std::malloc(size_t(5) * size_t(A) + 256);
    if (!s.readbackBlock) {
        std::fill(std::begin(s.frameAddresses), std::end(s.frameAddresses), nullptr);
        return;
    }
    uintptr_t p = (reinterpret_cast<uintptr_t>(s.readbackBlock) + 31) & ~uintptr_t(31);
    for (int k = 0; k < 5; ++k) {
        s.frameAddresses[k] = reinterpret_cast<unsigned char*>(p);
        s.frameSizes[k] = A;
        // Rounds up to the next multiple of 32. For 1920 x 1080 YUV, A is 4,147,200, already a
        // multiple of 32, so the buffers follow each other without gaps.
        p = (p + uintptr_t(A) + 31) & ~uintptr_t(31);
    }
}

void mxTexObjRenderer::openConvertedOutput(int index, int modeIndex, int yuv, int bpp)
{
    OutputRecord& o = outputs[index];
    o.yuv = yuv;
    (void)modeIndex;
    // The byte count per pixel must agree with yuv, 2 with it and 4 without, because
    // InitOutputQueue derives the frame layout from yuv alone.
    allocateReadback(index, o.modeWidth * o.modeHeight * bpp);
}

// Prepares a DeckLink output: enables the video mode, chooses the pixel format, sets the timing,
// then makes the delegates and frames and schedules the first ones. Nothing plays until StartSDI.
// A device without the DeckLink interfaces still gets its size and timing from its mode record.
void mxTexObjRenderer::SetSDIOutput(int index, int modeIndex)
{
    if (index < 0 || index >= MaxOutputs)
        return;
    OutputRecord& o = outputs[index];
    OutputState& s = outputStates[index];
    renderOnThread = 1;
    sdiStartCountdown = 1;
    stateChanged = 1;
    auto* dl = dynamic_cast<mxDecklinkOutput*>(o.device);
    IDeckLinkDisplayMode* mode = nullptr;
    if (dl && dl->numModes > 0 && dl->displayModes) {
        // A mode index out of range falls back to the first mode.
        if (modeIndex < 0 || modeIndex >= dl->numModes)
            modeIndex = 0;
        mode = dl->displayModes[modeIndex];
    }
    s.deckLink = dl ? dl->output : nullptr;
    if (s.deckLink && mode) {
        HRESULT r = s.deckLink->EnableVideoOutput(mode->GetDisplayMode(), 4);
        if (r != S_OK) {
            if (r == E_ACCESSDENIED)
                mxMessage(2, "Set SDI Output Access Denied");
            else if (r == E_OUTOFMEMORY)
                mxMessage(2, "Set SDI Output Out of memory");
            else
                mxMessage(2, "Set SDI Output Uh oh, mode not supported");
            // After a refusal the same mode is requested once more without flags.
            s.deckLink->EnableVideoOutput(mode->GetDisplayMode(), 0);
        }
    }
    // Keying needs an alpha channel, which only the four-byte BGRA format has. Without a key the
    // frames go out as two-byte YUV, half the data to read back.
    if (o.keyEnabled) {
        o.yuv = 0;
        if (dl) {
            dl->EnableKey(o.keyEnabled);
            dl->SetKeyLevel(int(o.keyLevel));
        }
    } else {
        o.yuv = 1;
        if (dl)
            dl->EnableKey(0);
    }
    // Mode size, field dominance and rate.
    double rate = 0;
    if (mode) {
        o.modeWidth = int(mode->GetWidth());
        o.modeHeight = int(mode->GetHeight());
        o.interlaced = mode->GetFieldDominance() == bmdProgressiveFrame ? 0 : 1;
        BMDTimeValue duration = 0;
        BMDTimeScale scale = 0;
        // The rate arrives as a fraction: duration 1001 at scale 60000 is 59.94 frames a second.
        // The fraction is kept for scheduling so that rounding does not build up over time.
        mode->GetFrameRate(&duration, &scale);
        o.frameDuration = duration;
        o.timeScale = scale;
        rate = duration > 0 ? double(float(scale) / float(duration)) : 0;
    } else if (mxOutputMode* m = o.device ? o.device->GetMode(modeIndex) : nullptr) {
        o.modeWidth = m->width;
        o.modeHeight = m->height;
        o.interlaced = m->interlaced ? 1 : 0;
        rate = m->rate;
        o.timeScale = 60000;
        // Rebuilds such a fraction from the plain rate: 59.94 gives 1001 and 25 gives 2400 units
        // of 1/60000 second.
        o.frameDuration = rate > 0 ? int64_t(std::llround(60000.0 / rate)) : 1001;
    }
    o.sdInterlace = o.interlaced && o.modeHeight <= 719 ? 1 : 0;
    o.rate = float(rate);
    doubleRate = 0;
    if (rate > 0) {
        frameRate = float(rate);
        // Five frames in milliseconds: 200 at 25 frames a second, about 83 at 59.94. Interlaced
        // modes add half as much again.
        outputAudioDelay = 5000.0 / double(float(rate));
        if (o.interlaced) {
            outputAudioDelay *= 1.5;
            // Interlaced modes render once per field, so 29.97 becomes 59.94. The second doubling
            // applies only when the doubled rate still lies between 23 and 30.
            frameRate = 2 * float(rate);
            if (frameRate >= 23 && frameRate <= 30)
                frameRate *= 2;
        } else if (rate >= 23 && rate <= 30) {
            // Slow progressive modes are rendered at twice the output rate, 25 becoming 50, and
            // doubleRate records it; o.rate keeps the rate of the device.
            doubleRate = 1;
            frameRate = 2 * float(rate);
        }
        frameDuration = 1.0 / frameRate;
        frameMs = int(1000.0 / frameRate + 0.5);
    }
    const int bpp = o.yuv ? 2 : 4;
    const int A = o.modeWidth * o.modeHeight * bpp;
    allocateReadback(index, A);

    // The delegates and frames are made once and kept until StopSDI. A change of size or format
    // therefore needs StopSDI first, or the old frames stay in use.
    if (!s.videoDelegate) {
        s.videoDelegate = new mxSDIVideoDelegate(this, index);
        if (s.deckLink)
            s.deckLink->SetScheduledFrameCompletionCallback(s.videoDelegate);
        for (int k = 0; k < 5; ++k) {
            if (s.sdiFrames[k])
                s.sdiFrames[k]->Release();
            auto* f = new SDIVideoFrame;
            f->SetBytes(std::malloc(size_t(std::max(A, 1))));
            f->SetWidth(int64_t(o.modeWidth));
            f->SetHeight(int64_t(o.modeHeight));
            // No padding between rows, as glGetTexImage writes them back to back in
            // VideoFrameCompleted.
            f->SetRowBytes(int64_t(o.modeWidth) * bpp);
            // OpenGL returns the bottom row first, so the card is told to turn the picture over.
            f->SetFlagsFrom(bmdFrameFlagFlipVertical);
            f->SetPixelFormat(int(o.yuv ? bmdFormat8BitYUV : bmdFormat8BitBGRA));
            ClearFrame(static_cast<unsigned*>(f->bytes), o.modeWidth, o.modeHeight, o.yuv);
            s.sdiFrames[k] = f;
        }
        s.scheduledFrames = 0;
        // Four black frames are queued ahead of playback, at times 0, 1001, 2002 and 3003 for
        // 59.94. From then on each completed frame is refilled and scheduled again.
        if (s.deckLink)
            for (int k = 0; k < 4; ++k) {
                s.deckLink->ScheduleVideoFrame(s.sdiFrames[k], s.scheduledFrames * o.frameDuration,
                                               o.frameDuration, o.timeScale);
                ++s.scheduledFrames;
            }
        s.audioDelegate = new mxSDIAudioDelegate(this, index);
        if (s.deckLink)
            s.deckLink->SetAudioCallback(s.audioDelegate);
        const int n = audioOut ? int(audioOut->mChannels) : 2;
        // The mixer's channel count is rounded up to 2, 8 or 16 for the card. Six channels open
        // eight, and silentChannels is then 2.
        s.deckLinkChannels = n <= 2 ? 2 : n <= 8 ? 8 : 16;
        s.silentChannels = s.deckLinkChannels - n;
        if (o.audioEnabled && s.deckLink &&
            s.deckLink->EnableAudioOutput(bmdAudioSampleRate48kHz, bmdAudioSampleType32bitInteger,
                                          uint32_t(s.deckLinkChannels), bmdAudioOutputStreamContinuous) != S_OK)
            mxMessage(2, "Error opening Blackmagic audio device %d", index);
        std::free(scratchAudio);
        // 15360 bytes per channel hold 3840 samples of 32 bits, more than the 960 that one
        // callback writes. The buffer belongs to the renderer, not to the output.
        scratchAudioBytes = s.deckLinkChannels * 15360;
        scratchAudio = static_cast<int32_t*>(std::calloc(size_t(scratchAudioBytes), 1));
    }
    if (audioOut) {
        if (audioOut->Format() == 1 && !o.audioEnabled) {
            audioOut->SetFormat(0);
            audioOut->StartOutput();
        } else if (o.audioEnabled) {
            // The device's audio callbacks pull the mixer from now on.
            audioOut->PauseOutput();
        }
        audioOut->SetFormat(0);
    }
}

void mxTexObjRenderer::StartSDI(int index)
{
    if (index < 0 || index >= MaxOutputs)
        return;
    OutputState& s = outputStates[index];
    mxMessage(1, "Starting SDI %d", index);
    // Playback begins at time 0, the time given to the first frame scheduled in SetSDIOutput.
    if (s.deckLink)
        s.deckLink->StartScheduledPlayback(0, outputs[index].timeScale, 1.0);
    // The sound and the frames count from the start of playback; the time
    // base follows the restarted clock so that it never runs negative.
    if (audioOut) {
        audioOut->RestartClock();
        // Must follow the restart, since GetTime has to read the new clock.
        startTime = GetTime();
    }
}

void mxTexObjRenderer::StopSDI(int index)
{
    if (index < 0 || index >= MaxOutputs)
        return;
    OutputState& s = outputStates[index];
    mxMessage(1, "Stopped SDI %d", index);
    if (s.deckLink) {
        // The order matters: playback is stopped and both callbacks are detached before the
        // delegates and frames they use are deleted.
        s.deckLink->StopScheduledPlayback(0, nullptr, 0);
        s.deckLink->DisableAudioOutput();
        s.deckLink->DisableVideoOutput();
        s.deckLink->SetAudioCallback(nullptr);
        s.deckLink->SetScheduledFrameCompletionCallback(nullptr);
    }
    // Playback has stopped: no callback can reach the delegates or frames.
    delete s.videoDelegate;
    delete s.audioDelegate;
    s.videoDelegate = nullptr;
    s.audioDelegate = nullptr;
    for (SDIVideoFrame*& f : s.sdiFrames) {
        if (f)
            f->Release();
        f = nullptr;
    }
    s.lastDeckLinkFrame = nullptr;
    s.lastFrame = nullptr;
    // The frame addresses point into this block, so they are cleared with it.
    std::free(s.readbackBlock);
    s.readbackBlock = nullptr;
    std::fill(std::begin(s.frameAddresses), std::end(s.frameAddresses), nullptr);
    std::fill(std::begin(s.frameSizes), std::end(s.frameSizes), 0);
    // This context was cloned by the first completion callback; another is made if playback starts
    // again.
    if (s.callbackContext) {
        mxGLDestroyContext(s.callbackContext);
        s.callbackContext = nullptr;
    }
}

// Runs when the card has finished showing a frame: fills that same frame with the next picture
// from the queue, or with the previous one if none is ready, and schedules it again.
int mxTexObjRenderer::VideoFrameCompleted(IDeckLinkVideoFrame* completed, unsigned result, int index)
{
    // Stopping playback flushes the frames still queued; they must not be scheduled again.
    if (result == bmdOutputFrameFlushed || index < 0 || index > 5 || !completed)
        return 0;
    OutputState& s = outputStates[index];
    OutputRecord& o = outputs[index];
    if (!s.callbackContext)
        s.callbackContext = CloneContext(sharedContext);
    // A frame that completes while the renderer is stopped is not put back on the schedule.
    if (!running)
        return 0;
    {
        mxLock hold(outputLock);
        if (numOutputs > 1 && s.queue && s.callbackContext) {
            mxGLSetCurrentContext(s.callbackContext);
            void* item = nullptr;
            // An interlaced frame takes two field periods to render: at 29.97 frameMs is 17, so
            // the wait is up to 34 ms.
            const int wait = o.interlaced ? 2 * frameMs : frameMs;
            if (!queueInitPending && s.slotCount > 0 && peekFor(s.queue, &item, wait) == 0 && item) {
                auto* frame = static_cast<_outputFrame*>(item);
                // The wait is held to 5 ms to keep the callback short. A fence that has not
                // signalled stays with the frame and is deleted when the frame is next drawn.
                if (frame->fence && waitFence(frame->fence, 5, 1)) {
                    glDeleteSync(static_cast<GLsync>(frame->fence));
                    frame->fence = nullptr;
                }
                s.lastFrame = frame;
                s.lastDeckLinkFrame = static_cast<SDIVideoFrame*>(completed);
                void* bytes = nullptr;
                completed->GetBytes(&bytes);
                // glGetTexImage writes the whole texture without knowing the size of the
                // destination, so a frame too small for it is skipped.
                if (bytes && completed->GetRowBytes() * completed->GetHeight() >= frame->byteSize) {
                    glBindTexture(MX_GL_TEXTURE_TARGET, frame->texture);
                    glPixelStorei(GL_PACK_ALIGNMENT, 4);
                    glGetTexImage(MX_GL_TEXTURE_TARGET, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bytes);
                    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
                }
                void* taken = nullptr;
                // Taken off only after the copy, so that the slot stays occupied while its texture
                // is read.
                s.queue->Get(&taken, 12);
            } else {
                mxMessage(2, "SDI repeat");
                // The pixels of the last filled frame are copied over. If that is the very frame
                // that completed, it already holds the picture. All sizes must agree, as they may
                // not after a mode change.
                if (!queueInitPending && s.lastFrame && s.lastDeckLinkFrame &&
                    s.lastDeckLinkFrame != completed) {
                    const long bytes = completed->GetRowBytes() * completed->GetHeight();
                    const int expected = o.modeWidth * o.modeHeight * (o.yuv ? 2 : 4);
                    void* dst = nullptr;
                    completed->GetBytes(&dst);
                    if (dst && bytes == s.lastFrame->byteSize && bytes == expected)
                        std::memcpy(dst, s.lastDeckLinkFrame->bytes, size_t(bytes));
                }
            }
            // A context can be current on one thread at a time, so it is released here for later
            // callbacks and for StopSDI to destroy.
            mxGLSetCurrentContext(nullptr);
        }
    }
    if (s.deckLink) {
        // Done on repeats as well: each frame put back keeps the card supplied. The time is the
        // running count times the frame duration, so frame 600 at duration 1001 starts at 600600.
        s.deckLink->ScheduleVideoFrame(completed, s.scheduledFrames * o.frameDuration, o.frameDuration,
                                       o.timeScale);
        ++s.scheduledFrames;
    }
    return 0;
}

void mxTexObjRenderer::RenderAudioSamples(bool, int index)
{
    if (index < 0 || index >= MaxOutputs || !audioOut || !scratchAudio)
        return;
    OutputState& s = outputStates[index];
    if (!s.deckLink)
        return;
    // 960 samples are 20 ms at 48 kHz. The silent channel count tells the mixer how many of the
    // card's channels it has no sound for.
    audioOut->OutputHandler(scratchAudio, 960, s.silentChannels);
    uint32_t written = 0;
    // In a continuous stream, time and scale of 0 append the samples to those already buffered.
    s.deckLink->ScheduleAudioSamples(scratchAudio, 960, 0, 0, &written);
}

// ---- NDI ----

void* mxTexObjRenderer::ndiVideoEntry(void* self)
{
    auto* r = static_cast<mxTexObjRenderer*>(self);
    char threadName[300];
    std::snprintf(threadName, sizeof(threadName), "renderExtCompress:%s", r->name);
    mxThread::SetCurrentName(threadName);
    // Returns only once ndiRunning is cleared; the thread then terminates its own thread object.
    r->NDIVideoOutputProcess();
    if (r->ndiVideoThread)
        r->ndiVideoThread->Terminate();
    return nullptr;
}

void* mxTexObjRenderer::ndiAudioEntry(void* self)
{
    auto* r = static_cast<mxTexObjRenderer*>(self);
    char threadName[300];
    std::snprintf(threadName, sizeof(threadName), "ndiAudioSender:%s", r->name);
    mxThread::SetCurrentName(threadName);
    r->NDIAudioOutputProcess();
    if (r->ndiAudioThread)
        r->ndiAudioThread->Terminate();
    return nullptr;
}

// Sets an output up for NDI. Here no card calls back, so threads of the renderer's own pull the
// frames and the sound.
void mxTexObjRenderer::SetNDIOutput(int index, int modeIndex)
{
    if (index < 0 || index >= MaxOutputs)
        return;
    OutputRecord& o = outputs[index];
    auto* ndi = o.device && o.device->type == 4 ? static_cast<mxNDIOutput*>(o.device) : nullptr;
    // Stored before the threads start, since both find their output through it.
    ndiOutputIndex = index;
    renderOnThread = 1;
    stateChanged = 1;
    // The threads are made on the first call only, so whether there is a sound thread depends on
    // audioEnabled at that time.
    if (!ndiVideoThread) {
        ndiRunning = 1;
        ndiVideoThread = new mxThread;
        ndiVideoThread->Create(31, this, ndiVideoEntry, "renderExtCompress");
        if (o.audioEnabled == 1) {
            ndiAudioThread = new mxThread;
            ndiAudioThread->Create(31, this, ndiAudioEntry, "ndiAudioSender");
        }
    }
    if (ndi) {
        if (ndi->SetMode(modeIndex) != 0)
            mxMessage(2, "NDI output mode %d not available", modeIndex);
        // Reads back the mode the device really uses, so the record stays right when the requested
        // one was refused.
        if (mxOutputMode* m = ndi->GetMode(ndi->curMode)) {
            o.modeWidth = m->width;
            o.modeHeight = m->height;
            o.interlaced = m->interlaced;
        }
    }
    o.sdInterlace = o.modeHeight == 480 ? 1 : 0;
    if (o.keyEnabled) {
        o.yuv = 0;
        if (ndi)
            ndi->EnableKey(o.keyEnabled);
    } else {
        o.yuv = 1;
        if (ndi)
            ndi->EnableKey(0);
    }
    outputAudioDelay = 0;
    // NDI output renders at 59.94 whatever the mode's own rate; frameMs is 16.68 rounded to 17.
    frameRate = 59.94;
    frameDuration = 1.0 / 59.94;
    frameMs = 17;
    doubleRate = 0;
    allocateReadback(index, o.modeWidth * o.modeHeight * (o.yuv ? 2 : 4));
    outputStates[index].scheduledFrames = 4;
    if (audioOut) {
        const int format = audioOut->Format();
        if (format == 1 && !o.audioEnabled) {
            audioOut->SetFormat(0);
            audioOut->StartOutput();
        } else if (format != 1 && o.audioEnabled) {
            // With sound enabled the mixer's own output is paused and the sound thread pulls it.
            // Format 1 goes with the float buffer used there, while the DeckLink path sets 0 and
            // passes 32-bit integers.
            audioOut->PauseOutput();
            audioOut->SetFormat(1);
        }
    }
}

void mxTexObjRenderer::NDIVideoOutputProcess()
{
    while (ndiRunning)
        NDIVideoFrameSent();
    if (ndiContext) {
        // The context is unbound and destroyed on the thread that used it.
        mxGLSetCurrentContext(nullptr);
        mxGLDestroyContext(ndiContext);
        ndiContext = nullptr;
    }
}

void mxTexObjRenderer::NDIVideoFrameSent()
{
    if (!ndiContext) {
        ndiContext = CloneContext(sharedContext);
        if (!ndiContext) {
            // Without a context nothing can be read, so the clone is tried again after a pause.
            mxTimer::Sleep(100);
            return;
        }
    }
    // Stopped: wait for the next start without spinning.
    if (!running) {
        mxTimer::Sleep(10);
        return;
    }
    const int index = ndiOutputIndex;
    OutputState& s = outputStates[index];
    OutputRecord& o = outputs[index];
    mxLock hold(outputLock);
    if (numOutputs <= 1 || !s.queue || queueInitPending || s.slotCount == 0) {
        // The lock is dropped during the sleep so that ChangeOutput can get in, and taken again
        // because hold releases it on return.
        outputLock->Leave();
        mxTimer::Sleep(10);
        outputLock->Enter();
        return;
    }
    void* item = nullptr;
    // outputLock stays held during this wait of about 250 ms at most, so ChangeOutput may have to
    // wait that long.
    if (peekFor(s.queue, &item, 250) != 0 || !item)
        return;
    auto* frame = static_cast<_outputFrame*>(item);
    mxGLSetCurrentContext(ndiContext);
    if (frame->fence) {
        // Waits in steps of 50 ms so that clearing ndiRunning can end the loop even if the fence
        // has not signalled.
        while (ndiRunning && !waitFence(frame->fence, 50, 1)) {
        }
        glDeleteSync(static_cast<GLsync>(frame->fence));
        frame->fence = nullptr;
    }
    s.lastFrame = frame;
    void* bytes = nullptr;
    // The pixels go straight into the device's own buffer. If it offers none, nothing is sent but
    // the frame is still taken, so the queue keeps moving.
    if (o.device)
        o.device->GetBytes(&bytes);
    if (bytes) {
        glBindTexture(MX_GL_TEXTURE_TARGET, frame->texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(MX_GL_TEXTURE_TARGET, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bytes);
        glBindTexture(MX_GL_TEXTURE_TARGET, 0);
        if (o.device->type == 4)
            static_cast<mxNDIOutput*>(o.device)->SendFrame();
    }
    void* taken = nullptr;
    // The slot is handed back after the texture has been read and sent.
    s.queue->Get(&taken, 12);
}

void mxTexObjRenderer::NDIAudioOutputProcess()
{
    const int channels = audioOut ? std::clamp(int(audioOut->mChannels), 1, 16) : 2;
    // Starts as zeros, so silence is sent when there is no mixer.
    std::vector<float> buffer(size_t(channels) * 960);
    const double t0 = double(timer->GetAbsoluteTime()) * 0.001;
    for (long b = 1; ndiRunning; ++b) {
        const double now = double(timer->GetAbsoluteTime()) * 0.001;
        // Block b is due b / 50 seconds after the start, 960 samples being 20 ms at 48 kHz.
        // Measuring from t0 keeps small delays from adding up: 3 ms into the first block leaves 17
        // ms to sleep. A late block sleeps 1 ms until the loop has caught up.
        double d = t0 + double(b) / 50.0 - now;
        if (d < 0)
            d = 0.001;
        if (d > 0.033)
            d = 0.033;
        mxTimer::Sleep(int(d * 1000.0));
        // The stop may have come during the sleep.
        if (!ndiRunning)
            break;
        if (audioOut)
            audioOut->OutputHandler(buffer.data(), 960);
        // Looked up for each block, as ChangeOutput can replace the device while this thread runs.
        const OutputRecord& o = outputs[ndiOutputIndex];
        if (o.device && o.device->type == 4)
            static_cast<mxNDIOutput*>(o.device)->SendAudio(buffer.data(), 960, channels);
    }
}

void mxTexObjRenderer::CheckGPU()
{
    // Needs a current context; if glGetString returns null, the stored vendor text is left as it
    // was.
    if (const GLubyte* vendor = glGetString(GL_VENDOR))
        std::snprintf(glVendor, sizeof(glVendor), "%.127s", reinterpret_cast<const char*>(vendor));
    renderMode = 0;
    mxMessage(2, "OpenGL vendor string %s - GPU Power set to %d", glVendor, int(renderMode));
}
