/*
 * Composes layers of objects into one picture per frame and passes it to displays, converted
 * device outputs, previews and a recorder. With fewer than two outputs, Render or DrawCI composes
 * on the caller's thread; with more, Restart starts a thread that composes in its own context and
 * hands frames over through one queue per output. Many configuration calls only set pending flags,
 * which ChangeState acts on between frames. objectLock guards the layer lists, and previewLock the
 * preview ring. Objects that have left give up their GL resources on the drawing thread, then are
 * deleted by a helper thread.
 */
#include "mxTexObjRenderer.h"

#include "mxAVPlayer.h"
#include "mxAudioMeter.h"

#include "mxAudioOut.h"
#include "mxBaseOutput.h"
#include "mxCriticalSection.h"
#include "mxDeckLinkAPI.h"
#include "mxDisplayGL.h"
#include "mxDTexObj.h"
#include "mxEBuffer.h"
#include "mxEvent.h"
#include "mxFX.h"
#include "mxFileFind.h"
#include "mxMessage.h"
#include "mxSDIVideoFrame.h"
#include "mxTexObjGroup.h"
#include "mxTexObjLink.h"
#include "mxThread.h"
#include "mxTimer.h"

#include <EGL/egl.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// The built-in transition table: type, program, depth test, A/B, insert below.
const mxTransitionProgram BuiltIn[] = {
    {4095, "cut", 0, 0, 0, 0},        {0, "dissolve", 0, 0, 1, 0},     {1, "cube", 0, 0, 0, 0},
    {2, "flip", 0, 0, 0, 0},          {3, "door", 0, 1, 0, 0},         {4, "swap", 0, 1, 0, 1},
    {5, "dissolve", 0, 0, 0, 0},      {6, "ripple", 0, 0, 1, 0},       {7, "fade", 0, 0, 0, 0},
    {8, "iris", 0, 0, 1, 0},          {9, "dissolve", 0, 0, 0, 0},     {10, "cut", 0, 0, 0, 1},
    {91, "flyInTL", 0, 0, 0, 0},      {92, "flyInTC", 0, 0, 0, 0},     {93, "flyInTR", 0, 0, 0, 0},
    {94, "flyInML", 0, 0, 0, 0},      {95, "flyInMC", 0, 0, 0, 0},     {96, "flyInMR", 0, 0, 0, 0},
    {97, "flyInBL", 0, 0, 0, 0},      {98, "flyInBC", 0, 0, 0, 0},     {99, "flyInBR", 0, 0, 0, 0},
    {101, "zoomInTL", 0, 0, 0, 0},    {102, "zoomInTC", 0, 0, 0, 0},   {103, "zoomInTR", 0, 0, 0, 0},
    {104, "zoomInML", 0, 0, 0, 0},    {105, "zoomInMC", 0, 0, 0, 0},   {106, "zoomInMR", 0, 0, 0, 0},
    {107, "zoomInBL", 0, 0, 0, 0},    {108, "zoomInBC", 0, 0, 0, 0},   {109, "zoomInBR", 0, 0, 0, 0},
    {1000, "dissolveAB", 0, 0, 1, 0}, {1006, "rippleAB", 0, 0, 1, 0},  {1008, "irisAB", 0, 0, 1, 0},
    {110, "wipeTL", 0, 0, 1, 0},      {111, "wipeTC", 0, 0, 1, 0},     {112, "wipeTR", 0, 0, 1, 0},
    {113, "wipeML", 0, 0, 1, 0},      {114, "wipeMR", 0, 0, 1, 0},     {115, "wipeBL", 0, 0, 1, 0},
    {116, "wipeBC", 0, 0, 1, 0},      {117, "wipeBR", 0, 0, 1, 0},     {130, "pushL", 0, 0, 0, 0},
    {131, "pushR", 0, 0, 0, 0},       {133, "pushU", 0, 0, 0, 0},      {132, "pushD", 0, 0, 0, 0},
    {1110, "wipeTLAB", 0, 0, 1, 0},   {1111, "wipeTCAB", 0, 0, 1, 0},  {1112, "wipeTRAB", 0, 0, 1, 0},
    {1113, "wipeMLAB", 0, 0, 1, 0},   {1114, "wipeMRAB", 0, 0, 1, 0},  {1115, "wipeBLAB", 0, 0, 1, 0},
    {1116, "wipeBCAB", 0, 0, 1, 0},   {1117, "wipeBRAB", 0, 0, 1, 0},  {120, "moveInTL", 0, 0, 0, 0},
    {121, "moveInTC", 0, 0, 0, 0},    {122, "moveInTR", 0, 0, 0, 0},   {123, "moveInML", 0, 0, 0, 0},
    {124, "moveInMR", 0, 0, 0, 0},    {125, "moveInBL", 0, 0, 0, 0},   {126, "moveInBC", 0, 0, 0, 0},
    {127, "moveInBR", 0, 0, 0, 0},    {140, "revealTL", 0, 0, 0, 1},   {141, "revealTC", 0, 0, 0, 1},
    {142, "revealTR", 0, 0, 0, 1},    {143, "revealML", 0, 0, 0, 1},   {144, "revealMR", 0, 0, 0, 1},
    {145, "revealBL", 0, 0, 0, 1},    {146, "revealBC", 0, 0, 0, 1},   {147, "revealBR", 0, 0, 0, 1},
};
constexpr int BuiltInCount = int(sizeof(BuiltIn) / sizeof(BuiltIn[0]));
// Adding or removing a row means changing this number as well. Each row leaves its program at 0,
// which marks it as not yet made.
static_assert(BuiltInCount == 69, "the built-in transition table has 69 rows");

// The program must be current, because glUniform calls act on the current program and not on the
// one whose location was looked up.
void setIdentity(GLuint program, const char* uniform)
{
    mx_matrix m;
    mxTexObj::UnitMatrix(&m);
    GLint loc = glGetUniformLocation(program, uniform);
    if (loc >= 0)
        glUniformMatrix4fv(loc, 1, GL_TRUE, m.m);
}

void setSampler(GLuint program, const char* uniform, int unit);

// Needs the context that made the vertex array to be current. Both names return to unsigned(-1),
// the mark for no object, so a second call does nothing.
void deleteQuad(unsigned& vao, unsigned& vbo)
{
    if (vao != unsigned(-1)) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
    }
    vao = vbo = unsigned(-1);
}
} // namespace

// Turns corners given row by row into corners given round the edge, by swapping the last two: A,
// B, C, D becomes A, B, D, C. Each head takes eight ints, four x and y pairs. The output must not
// be the input array, since the third pair would be overwritten before it is read.
void mxCyclicCorners(const int* corners, int heads, int* out)
{
    for (int k = 0; k < heads; ++k) {
        const int* c = corners + 8 * k;
        const int order[4] = {0, 1, 3, 2};
        for (int j = 0; j < 4; ++j) {
            out[8 * k + 2 * j] = c[2 * order[j]];
            out[8 * k + 2 * j + 1] = c[2 * order[j] + 1];
        }
    }
}

namespace {
void setSampler(GLuint program, const char* uniform, int unit)
{
    GLint loc = glGetUniformLocation(program, uniform);
    if (loc >= 0)
        glUniform1i(loc, unit);
}
} // namespace

int mxBasicRenderer::Render(int, int)
{
    return 0;
}
void mxBasicRenderer::DrawPreview(int, int, int) {}
void mxBasicRenderer::DrawCI(int, int) {}
void mxBasicRenderer::DrawButton(float, float, float, float) {}

// The table is static and constant, so the pointer stays valid for the whole run. The count may be
// left out by passing null.
const mxTransitionProgram* mxTexObjRenderer::BuiltInTransitions(int* count)
{
    if (count)
        *count = BuiltInCount;
    return BuiltIn;
}

mxTexObjRenderer::mxTexObjRenderer(const char* rendererName)
    : objectLock(new mxCriticalSection), frameLock(new mxCriticalSection), deleteLock(new mxCriticalSection),
      garbageLock(new mxCriticalSection), outputLock(new mxCriticalSection), previewLock(new mxCriticalSection),
      timer(new mxTimer), readyEvent(new mxEvent)
{
    // Clearing the whole array and copying one byte less than its size keeps a long name
    // terminated.
    std::memset(name, 0, sizeof(name));
    std::strncpy(name, rendererName ? rendererName : "Main", sizeof(name) - 1);
    timer->Start();
    // The table exists before any render initialisation, so objects added
    // early find their flags; the programs come with RenderInit.
    for (const mxTransitionProgram& row : BuiltIn)
        transitionPrograms[row.type] = row;
    // MXAPI_COMPOSITE_REUSE=0 composes every frame (for measuring).
    if (const char* reuse = std::getenv("MXAPI_COMPOSITE_REUSE"); reuse && std::strcmp(reuse, "0") == 0)
        allowCompositeReuse = 0;
}

// Takes things down in order of use. The threads are joined first, then device callbacks are
// detached, GL resources are released in a context of the share group, and the objects are
// deleted. The contexts and the locks go last, because the earlier steps still need them.
mxTexObjRenderer::~mxTexObjRenderer()
{
    // Both thread loops test this flag, so each ends after its current pass. Nothing they use is
    // freed before they have been joined.
    running = 0;
    if (helperThread) {
        helperThread->WaitForExit();
        delete helperThread;
    }
    if (renderThread) {
        renderThread->WaitForExit();
        delete renderThread;
    }
    ndiRunning = 0;
    for (mxThread* t : {ndiVideoThread, ndiAudioThread, extCompressThread}) {
        if (t) {
            t->WaitForExit();
            delete t;
        }
    }
    releaseRecording();
    for (int i = 0; i < MaxOutputs; ++i) {
        OutputState& s = outputStates[i];
        if (s.deckLink && s.videoDelegate) {
            // Playback is stopped and the callbacks are detached before the delegates behind them
            // are deleted.
            s.deckLink->StopScheduledPlayback(0, nullptr, 0);
            s.deckLink->SetAudioCallback(nullptr);
            s.deckLink->SetScheduledFrameCompletionCallback(nullptr);
        }
        delete s.videoDelegate;
        delete s.audioDelegate;
        for (SDIVideoFrame* f : s.sdiFrames)
            if (f)
                f->Release();
        std::free(s.readbackBlock);
        if (s.callbackContext)
            mxGLDestroyContext(s.callbackContext);
        delete s.queue;
    }
    std::free(scratchAudio);
    // The objects' textures and buffers live in the application's share
    // group, which outlives the compositor: they are given back in a
    // context of that group before the objects go.
    {
        const mxGLContextObj callerContext = mxGLGetCurContext();
        if (mainContext) {
            mxGLSetCurrentContext(mainContext);
            // Objects without live GL resources are passed over, and null is accepted because free
            // slots of the garbage queue hold null.
            auto release = [](mxTexObj* o) {
                if (o && o->glAlive)
                    o->ReleaseGL();
            };
            for (int l = 0; l < MaxLayers; ++l) {
                for (int i = 0; i < layerCounts[l]; ++i) {
                    mxTexObj* o = layers[l][i];
                    // An object can be its own partner. Without this test it would be released
                    // twice here and deleted twice further down.
                    if (o->partner && o->partner != o)
                        release(o->partner);
                    release(o);
                }
            }
            for (mxTexObj* o : garbageQueue)
                release(o);
            release(tsObject);
            release(mediaFileObject);
            release(deferredObject);
            mxGLSetCurrentContext(callerContext);
        }
    }
    delete tsObject;
    for (int l = 0; l < MaxLayers; ++l) {
        for (int i = 0; i < layerCounts[l]; ++i) {
            mxTexObj* o = layers[l][i];
            if (o->partner && o->partner != o)
                delete o->partner;
            delete o;
        }
        std::free(layers[l]);
    }
    for (mxTexObj*& o : garbageQueue)
        delete o;
    for (mxTexObj* o : garbageOverflow)
        delete o;
    garbageOverflow.clear();
    // The helper thread is gone, so the objects still on its delete list are deleted here.
    Cleanup();
    delete mediaFileObject;
    delete deferredObject;
    // A shared effect table belongs to someone else and is left alone. The table built by
    // LoadAllFX is freed with its programs and mode arrays.
    if (!effectsShared) {
        for (int i = 0; i < numEffects; ++i)
            mxFXFree(&effects[i]);
        for (int i = 0; i < numEffects; ++i)
            std::free(effects[i].modes);
        std::free(effects);
    }
    for (int i = 0; i < 3; ++i) {
        delete previewMeters[i];
        delete ciMeters[i];
    }
    // The display's programs and textures live in the application's share
    // group, which outlives the compositor: they are deleted in a context of
    // that group, with the fonts RenderInit took from the display's cache.
    const mxGLContextObj callerContext = mxGLGetCurContext();
    if (mainContext)
        mxGLSetCurrentContext(mainContext);
    if (display) {
        display->ReleaseFont(bigFont);
        display->ReleaseFont(smallFont);
    }
    delete display;
    if (mainContext)
        mxGLSetCurrentContext(callerContext);
    if (renderContext)
        mxGLDestroyContext(renderContext);
    if (mainContext)
        mxGLDestroyContext(mainContext);
    delete objectLock;
    delete frameLock;
    delete deleteLock;
    delete garbageLock;
    delete outputLock;
    delete previewLock;
    delete renderLock;
    delete timer;
    delete readyEvent;
}

// ---- configuration ----

void mxTexObjRenderer::ToYUV(const float* c, float* yuv)
{
    // Index 1 holds the brightness, repeated at index 3, and indexes 0 and 2 hold the red and blue
    // differences centred on 0.5. White (1, 1, 1) gives 0.5, 1.0425, 0.5, 1.0425, and black gives
    // 0.5, 0.0425, 0.5, 0.0425.
    const float r = c[0], g = c[1], b = c[2];
    yuv[0] = 0.5f * r - 0.419f * g - 0.081f * b + 0.5f;
    yuv[1] = 0.299f * r + 0.587f * g + 0.114f * b + 0.0425f;
    yuv[2] = -0.169f * r - 0.331f * g + 0.5f * b + 0.5f;
    yuv[3] = yuv[1];
}

// Stores the configuration, opens the display device in a cloned context and ends with Restart,
// which chooses the mode and starts the threads. The three property pointers may be null, which
// keeps the values already held.
int mxTexObjRenderer::Create(int layerCount, mxGLContextObj context, const char* path, int heads, int w, int h,
                             const float* color, int scale, int place, const _multiHeadProps* headProps,
                             const _edgeBlendProps* blendProps, int cpEnable, const mxCornerPinning* cornerPinning)
{
    sharedContext = context;
    if (headProps)
        multiHead = *headProps;
    if (blendProps)
        edgeBlend = *blendProps;
    if (cornerPinning)
        std::memcpy(corners, *cornerPinning, sizeof(corners));
    cornerPinEnabled = cpEnable;
    numEffects = 0;
    requestedWidth = width = w;
    height = h;
    // Edge blending sets the width from the picture's aspect ratio: height 1080 at 32:9 gives 3840
    // whatever width was asked for. requestedWidth keeps the caller's own width for opening the
    // display. The test on the ratio's second part prevents a division by zero.
    if (edgeBlend.enableEdgeBlending && edgeBlend.edgeBlendAspectRatioY > 0)
        width = int(float(h) * edgeBlend.edgeBlendAspectRatioX / edgeBlend.edgeBlendAspectRatioY);
    numLayers = std::clamp(layerCount, 0, int(MaxLayers));
    scaleToFit = scale;
    placement = place;
    // A head count outside 1 to 3 falls back to one head.
    numHeads = heads >= 1 && heads <= 3 ? heads : 1;
    if (color) {
        std::lock_guard<std::mutex> colours(colourLock);
        std::memcpy(screenColor, color, sizeof(screenColor));
        ToYUV(screenColor, screenColorYUV);
    }
    std::strncpy(installPath, path ? path : ".", sizeof(installPath) - 1);

    // The device is opened in a clone of the application's context; the
    // caller's own binding comes back afterwards.
    mxGLContextObj callerContext = mxGLGetCurContext();
    // Without an application context there is no main context either, and the steps that need one
    // are skipped here and in Stop.
    mainContext = context ? CloneContext(context) : nullptr;
    if (mainContext)
        mxGLSetCurrentContext(mainContext);
    if (const GLubyte* vendor = mainContext ? glGetString(GL_VENDOR) : nullptr)
        std::snprintf(glVendor, sizeof(glVendor), "%s", reinterpret_cast<const char*>(vendor));
    display = new mxDisplayGL;
    std::snprintf(display->resourcePath, sizeof(display->resourcePath), "%.1023s", installPath);
    display->Open(0, requestedWidth, height, 32, nullptr);
    // This lock exists only from here on, which is why Update and Stop first test whether it is
    // there.
    renderLock = new mxCriticalSection;
    created = 1;
    Restart();
    mxGLSetCurrentContext(callerContext);
    return 0;
}

// Chooses between two ways of running. With one output or none, the caller's thread composes on
// demand; with two or more, a render thread composes all the time and the queues carry its frames.
// A helper thread for deletions runs in both.
void mxTexObjRenderer::Restart()
{
    // The render thread already runs (SetOutputsEnd restarted it): a second
    // start would reset the output queues under it, which it never sets up
    // again, and every output would stay dark.
    if (renderThread && running)
        return;
    // The caller's own context is current again when this returns.
    mxGLContextObj callerContext = mxGLGetCurContext();
    if (mainContext)
        mxGLSetCurrentContext(mainContext);
    outputAudioDelay = 0;
    if (audioOut)
        audioOut->SetDelay(audioDelay);
    renderMode = 0;
    renderOnThread = 0;
    if (numOutputs >= 2) {
        renderOnThread = 1;
        renderMode = 5;
        SetInterlaced(1, outputs[1].modeIndex);
    }
    // One queue per output: in render-thread mode the reader keeps the slot
    // it took last, so the writer never draws into the frame on show.
    const int count = std::clamp(numOutputs, 1, int(MaxOutputs));
    for (int i = 0; i < count; ++i) {
        OutputState& s = outputStates[i];
        if (!s.queue)
            s.queue = new mxEBuffer;
        // On demand there are 2 slots per output. In thread mode there are 4, except that output 0
        // gets 8 when output 1 is interlaced.
        const int slots = !renderOnThread ? 2 : (i == 0 && outputs[1].interlaced ? 8 : 4);
        s.queue->reserve = renderOnThread ? 1 : 0;
        s.queue->Init(slots);
    }
    // The queues have slots but no frames behind them yet. RenderInit makes the frames in the
    // context that draws, and Render returns 0 until this flag is cleared.
    queueInitPending = 1;
    UpdateViewports();
    if (audioOut && audioOut->mState != 1) {
        audioOut->SetFormat(0);
        audioOut->StartOutput();
    }
    // Set before either thread starts, because the helper's loop tests it at once and would
    // otherwise end straight away.
    running = 1;
    if (renderOnThread) {
        if (!renderThread) {
            renderThread = new mxThread;
            char threadName[300];
            std::snprintf(threadName, sizeof(threadName), "renderProcess:%s", name);
            // Cleared before the thread exists, so the wait below cannot be satisfied by a signal
            // left over from an earlier start.
            readyEvent->Clear();
            renderThread->Create(100, this, renderEntry, threadName);
            // Waits up to 20 seconds for RenderInit to signal. A timeout is only reported; the
            // thread goes on and may become ready later.
            if (readyEvent->Wait(20000) != 0)
                mxMessage(2, "************ Renderer not created yet ***************");
        }
    } else {
        // In demand mode the next Render or DrawCI does the initialisation, in whatever context
        // its caller has made current.
        needInit = 1;
        stateChanged = 1;
    }
    if (!helperThread) {
        helperThread = new mxThread;
        char threadName[300];
        std::snprintf(threadName, sizeof(threadName), "renderHelper:%s", name);
        helperThread->Create(30, this, helperEntry, threadName);
    }
    mxGLSetCurrentContext(callerContext);
}

// Ends the threads, then frees the output, preview and internal buffers but keeps the layers and
// their objects. Restart can build the rest again.
void mxTexObjRenderer::Stop()
{
    if (renderLock) {
        // Taking the lock lets a Render or DrawCI in progress finish before the flags drop.
        mxLock hold(renderLock);
        running = 0;
        ready = 0;
    } else {
        running = 0;
        ready = 0;
    }
    if (renderThread) {
        // renderLock has been let go by now. Resize takes it on the render thread, so joining that
        // thread with the lock still held could block both for good.
        renderThread->WaitForExit();
        delete renderThread;
        renderThread = nullptr;
    }
    if (helperThread) {
        helperThread->WaitForExit();
        delete helperThread;
        helperThread = nullptr;
    }
    ndiRunning = 0;
    for (mxThread** t : {&ndiVideoThread, &ndiAudioThread}) {
        if (*t) {
            (*t)->WaitForExit();
            delete *t;
            *t = nullptr;
        }
    }
    Cleanup();
    if (!created)
        return;
    // Output resources go in the compositor's own context.
    mxGLContextObj callerContext = mxGLGetCurContext();
    if (mainContext)
        mxGLSetCurrentContext(mainContext);
    // Not under outputLock: stopping playback waits for the device's
    // callbacks in flight, and they take that lock.
    for (int i = 0; i < MaxOutputs; ++i)
        if (outputStates[i].videoDelegate)
            StopSDI(i);
    if (mainContext) {
        ReleaseOutputQueue();
        ReleasePreviewBuffer();
        ReleaseInternalBuffer();
        // Vertex arrays belong to the context that made them.
        for (OutputRecord& o : outputs) {
            o.vao = o.vbo = unsigned(-1);
            o.program = -1;
        }
        for (OutputState& s : outputStates)
            s.clearVao = s.clearVbo = unsigned(-1);
        copyVao = copyVbo = unsigned(-1);
    }
    // Deleted after playback has stopped and the frames have been released; Restart makes new
    // queues because these pointers are null.
    for (OutputState& s : outputStates) {
        delete s.queue;
        s.queue = nullptr;
    }
    queueInitPending = 1;
    mxGLSetCurrentContext(callerContext);
}

// Wakes about every 25 ms to delete what the frames have put on the delete list, which keeps those
// destructors off the drawing thread.
void* mxTexObjRenderer::helperEntry(void* self)
{
    auto* r = static_cast<mxTexObjRenderer*>(self);
    while (r->running) {
        mxTimer::Sleep(25);
        r->Cleanup();
    }
    if (r->helperThread)
        r->helperThread->Terminate();
    return nullptr;
}

// deleteLock is also held between LockBuffer and UnlockBuffer, so no listed object is deleted
// while a caller draws into a linked buffer.
void mxTexObjRenderer::Cleanup()
{
    mxLock hold(deleteLock);
    for (int i = 0; i < deleteCount; ++i) {
        delete deleteList[i];
        deleteList[i] = nullptr;
    }
    deleteCount = 0;
}

int mxTexObjRenderer::Update(int heads, int w, int h, const float* color, int scale, int place,
                             const _multiHeadProps* headProps, const _edgeBlendProps* blendProps, int cpEnable,
                             const mxCornerPinning* cornerPinning)
{
    // The caller's thread: the frame in progress on the render thread reads
    // these (viewports, placement, sizes) and ends first.
    std::optional<mxLock> hold;
    // Before Create there is no lock yet, hence the optional: it stays empty and the settings are
    // changed without one.
    if (renderLock)
        hold.emplace(renderLock);
    viewsDirty = 1;
    stateChanged = 1;
    bool geometryChanged = false;
    if (cornerPinning && std::memcmp(corners, *cornerPinning, sizeof(corners)) != 0) {
        std::memcpy(corners, *cornerPinning, sizeof(corners));
        geometryChanged = true;
    }
    if (cpEnable != cornerPinEnabled) {
        cornerPinEnabled = cpEnable;
        geometryChanged = true;
    }
    if (headProps)
        multiHead = *headProps;
    const int heads2 = heads >= 1 && heads <= 3 ? heads : 1;
    if (heads2 != numHeads)
        geometryChanged = true;
    numHeads = heads2;
    if (place != placement || scale != scaleToFit)
        geometryChanged = true;
    placement = place;
    scaleToFit = scale;
    requestedWidth = w;
    // Kept so the new blend settings can be compared with the old. Only the switch, the ratio and
    // the projector count lead to a rebuild; intensity, gamma and the like are read anew when a
    // frame is presented.
    const _edgeBlendProps before = edgeBlend;
    if (blendProps)
        edgeBlend = *blendProps;
    int newW = w;
    if (edgeBlend.enableEdgeBlending && edgeBlend.edgeBlendAspectRatioY > 0)
        newW = int(float(h) * edgeBlend.edgeBlendAspectRatioX / edgeBlend.edgeBlendAspectRatioY);
    const bool blendChanged = before.enableEdgeBlending != edgeBlend.enableEdgeBlending ||
                              before.edgeBlendAspectRatioX != edgeBlend.edgeBlendAspectRatioX ||
                              before.edgeBlendAspectRatioY != edgeBlend.edgeBlendAspectRatioY ||
                              before.numberOfProjectors != edgeBlend.numberOfProjectors;
    // The size is only noted here. The textures belong to the drawing side, so width and height
    // change later in Resize, when ChangeState runs between two frames.
    if (newW != width || h != height || blendChanged) {
        newWidth = newW;
        newHeight = h;
        resizePending = 1;
        stateChanged = 1;
        viewsDirty = 1;
    }
    if (geometryChanged || blendChanged)
        UpdateViewports();
    if (color) {
        std::lock_guard<std::mutex> colours(colourLock);
        std::memcpy(screenColor, color, sizeof(screenColor));
        ToYUV(screenColor, screenColorYUV);
    }
    return 0;
}

// Changes which heads show which layer, but not how many heads there are: a different count
// returns -12 and changes nothing. The masks are reapplied to the objects already in the layers.
int mxTexObjRenderer::UpdateMultiScreen(int heads, const _multiHeadProps* headProps, int markDirty)
{
    if (heads != numHeads)
        return -12;
    if (headProps)
        multiHead = *headProps;
    {
        mxLock hold(objectLock);
        for (int l = 0; l < numLayers; ++l)
            for (int i = 0; i < layerCounts[l]; ++i)
                applyHeadMasks(l, layers[l][i]);
    }
    if (markDirty) {
        viewsDirty = 1;
        stateChanged = 1;
    }
    return 0;
}

// Leaves width and height as they are until ChangeState runs Resize, so a frame in progress keeps
// one size from start to end.
void mxTexObjRenderer::SetSize(int w, int h)
{
    newWidth = w;
    newHeight = h;
    resizePending = 1;
    stateChanged = 1;
}

void mxTexObjRenderer::SetScreenColor(const float* rgba)
{
    if (!rgba)
        return;
    // The colour and its YUV form change under one lock, so a reader cannot get the new value of
    // one with the old value of the other.
    std::lock_guard<std::mutex> colours(colourLock);
    std::memcpy(screenColor, rgba, sizeof(screenColor));
    ToYUV(screenColor, screenColorYUV);
}

void mxTexObjRenderer::SetSlideColor(const float* rgba)
{
    if (!rgba)
        return;
    std::lock_guard<std::mutex> colours(colourLock);
    std::memcpy(slideColor, rgba, sizeof(slideColor));
    ToYUV(slideColor, slideColorYUV);
}

// Returns copies taken under one lock, so the caller gets a matching set and can use it without
// holding anything.
mxTexObjRenderer::Colours mxTexObjRenderer::CurrentColours() const
{
    std::lock_guard<std::mutex> colours(colourLock);
    Colours c;
    std::memcpy(c.screen, screenColor, sizeof(c.screen));
    std::memcpy(c.screenYUV, screenColorYUV, sizeof(c.screenYUV));
    std::memcpy(c.slide, slideColor, sizeof(c.slide));
    std::memcpy(c.slideYUV, slideColorYUV, sizeof(c.slideYUV));
    return c;
}

void mxTexObjRenderer::SetAudioDelay(double ms)
{
    audioDelay = ms;
    // The output's own delay is added to the chosen one, and the sum is kept from going below
    // zero: -50 with an output delay of 40 sets 0.
    if (audioOut)
        audioOut->SetDelay(std::max(0.0, audioDelay + outputAudioDelay));
}

void mxTexObjRenderer::SetMasterVolume(float volume)
{
    if (audioOut)
        audioOut->SetMasterVolume(volume);
}

// Seconds. The audio clock leads when there is an audio output, so pictures are timed against the
// sound; otherwise the timer's milliseconds are scaled.
double mxTexObjRenderer::GetTime()
{
    if (audioOut)
        return audioOut->OutputClock();
    return double(timer->GetAppTime()) * 0.001;
}

void mxTexObjRenderer::CreateInternalBuffer()
{
    // The first frame after a rebuild skips the preview and the recording, and the previous
    // texture number no longer names a usable picture.
    skipPreview = 1;
    lastRenderedTexture = -1;
    if (!renderOnThread || !display)
        return;
    // Two textures let the render thread draw into one while the outputs are served from the
    // other. Demand mode has no use for them and has returned above.
    for (unsigned& t : internalTextures)
        t = display->GenTexture(MX_GL_TEXTURE_TARGET, width, height, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_EDGE, "mxAPI/gfx/mxTexObjRenderer", __LINE__);
    display->GenFramebuffers(1, &internalFramebuffer, "mxAPI/gfx/mxTexObjRenderer", __LINE__);
    glBindFramebuffer(GL_FRAMEBUFFER, internalFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, internalTextures[0], 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    internalIndex = 0;
}

void mxTexObjRenderer::ReleaseInternalBuffer()
{
    // The framebuffer name doubles as the sign that the buffers exist, so a repeated release does
    // nothing.
    if (!renderOnThread || !display || !internalFramebuffer)
        return;
    display->DeleteTexture(2, internalTextures);
    display->DeleteFramebuffers(1, &internalFramebuffer);
    internalFramebuffer = 0;
    internalTextures[0] = internalTextures[1] = 0;
}

// ---- programs and effects ----

int mxTexObjRenderer::LoadShader(const char* shaderName)
{
    // Leaves the program current on purpose: RenderInit and loadConversionPrograms set further
    // uniforms straight after the call. Returns 0 on failure.
    _mxShaderObj shader;
    if (!display || display->LoadShader(&shader, shaderName) != 0) {
        mxMessage(2, "Error loading shader %s", shaderName);
        return 0;
    }
    glUseProgram(shader.program);
    setSampler(shader.program, "inputTex", 0);
    setIdentity(shader.program, "worldViewProj");
    return int(shader.program);
}

int mxTexObjRenderer::GetProgram()
{
    _mxShaderObj shader;
    if (!display || display->LoadShader(&shader, "pQuad") != 0)
        return 0;
    glUseProgram(shader.program);
    setSampler(shader.program, "inputTex", 0);
    setIdentity(shader.program, "worldViewProj");
    return int(shader.program);
}

// Makes a transition's program the first time it is needed. The first look takes no lock, so a
// finished entry costs one atomic read; the second look, under the lock, catches an entry that
// another thread made while this one waited.
int mxLoadTransitionProgram(mxDisplayGL* display, mxTransitionProgram& entry)
{
    if (const int made = __atomic_load_n(&entry.program, __ATOMIC_ACQUIRE))
        return made;
    // One maker at a time: an entry is made once.
    static std::mutex making;
    std::lock_guard<std::mutex> hold(making);
    if (const int made = __atomic_load_n(&entry.program, __ATOMIC_ACQUIRE))
        return made;
    _mxShaderObj shader;
    int made = 0;
    if (display && display->LoadShader(&shader, entry.name) == 0) {
        made = int(shader.program);
        // This can be called while a frame is being drawn, so the program in use is put back
        // afterwards.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(shader.program);
        setSampler(shader.program, "inputTex", 0);
        setSampler(shader.program, "inputTex1", 1);
        setIdentity(shader.program, "worldViewProj");
        glUseProgram(GLuint(previous));
    } else {
        mxMessage(2, "Failed to load program %s", entry.name);
        // A plain copy stands in for a shader that will not load, so the object still appears and
        // the load is not tried again. If the copy fails too, the entry stays at 0 and the next
        // call tries once more.
        if (display && display->LoadShader(&shader, "pixCopy") == 0)
            made = int(shader.program);
    }
    // Published only after the uniforms are set. The release store pairs with the acquire loads,
    // so a thread that sees the number also sees a finished program.
    __atomic_store_n(&entry.program, made, __ATOMIC_RELEASE);
    return made;
}

int mxTexObjRenderer::LoadProgram(int type, const char*)
{
    mxTransitionProgram& entry = transitionPrograms[mxTransitionIndex(type)];
    __atomic_store_n(&entry.program, 0, __ATOMIC_RELEASE);
    const int made = mxLoadTransitionProgram(display, entry);
    return made > 0 && made != pixCopyProgram ? 0 : -1;
}

int mxTexObjRenderer::LoadPrograms()
{
    // The cut (every object's own program, under two types) is made now;
    // the other transitions' programs when first used.
    int failures = 0;
    for (const mxTransitionProgram& row : BuiltIn) {
        transitionPrograms[row.type] = row;
        if (std::strcmp(row.name, "cut") == 0 && LoadProgram(row.type, row.name) != 0)
            ++failures;
    }
    // Row 4095 is a cut, so its program serves as the ordinary one that objects draw with outside
    // transitions.
    objectProgram = transitionPrograms[4095].program;
    return failures;
}

// Does not make programs, so it can be called from threads without a GL context. If the one for
// this type is not made yet, pendingProgram records the type: type 6 with an empty entry leaves 6
// there, a finished one leaves -1.
void mxTexObjRenderer::setObjectPrograms(mxTexObj* o, int type)
{
    const int made = __atomic_load_n(&transitionPrograms[type].program, __ATOMIC_ACQUIRE);
    o->SetPrograms(unsigned(objectProgram), unsigned(made), display);
    o->pendingProgram = made ? -1 : type;
}

int mxTexObjRenderer::LoadFX(const char* fileName, _fxEffect* out)
{
    char path[4096];
    std::snprintf(path, sizeof(path), "%s/%s", installPath, fileName);
    if (mxFXParseFile(path, out) != 0)
        return -1;
    return mxFXLoadProgram(display, out);
}

void mxTexObjRenderer::LoadAllFX()
{
    // Built once: the facade and the application hold pointers into it.
    // The first frames of two threads may both come here: one builds.
    static std::mutex building;
    std::lock_guard<std::mutex> hold(building);
    // When no effect file was found the table stays null, so a later call searches the folder
    // again.
    if (effects)
        return;
    mxFileFind finder;
    int count = 0;
    char** names = nullptr;
    numEffects = 0;
    finder.GetMatches(installPath, "*.tsfx", &count, &names, 0);
    if (count <= 0 || !names)
        return;
    // Sorted, so the table has the same order on every machine.
    std::sort(names, names + count, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    auto* table = static_cast<_fxEffect*>(std::calloc(size_t(count), sizeof(_fxEffect)));
    if (!table) {
        finder.FreeMatches(count, names);
        return;
    }
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        // A file that fails leaves its slot cleared for the next one, so the table has no gaps:
        // with three files of which the second fails, slots 0 and 1 are filled and numEffects is
        // 2.
        if (LoadFX(names[i], &table[loaded]) == 0) {
            ++loaded;
        } else {
            mxMessage(2, "Failed to load fx %s", names[i]);
            mxFXFree(&table[loaded]);
            std::free(table[loaded].modes);
            std::memset(&table[loaded], 0, sizeof(_fxEffect));
        }
    }
    // The table pointer is set once the loading is over, so the early return above means a
    // finished table.
    effects = table;
    numEffects = loaded;
    finder.FreeMatches(count, names);
}

// Copies whole records but not what they point to, so the mode arrays still belong to the
// compositor and must not be freed by the caller. With a null output it reports how many records
// would be copied; a negative limit gives 0.
int mxTexObjRenderer::GetFX(_fxEffect* out, int max)
{
    const int n = std::min(numEffects, max);
    for (int i = 0; i < n && out; ++i)
        out[i] = effects[i];
    return n < 0 ? 0 : n;
}

// ---- render initialisation ----

int mxTexObjRenderer::RenderInit()
{
    // Must run in the context that will draw, because vertex arrays and framebuffers made here are
    // not shared with other contexts in standard GL. Demand mode calls it from the caller's
    // thread, thread mode from the render thread.
    MarkFrameChanged();
    glEnable(GL_DITHER);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glClearColor(0, 0, 0, 0);
    // The fonts are fetched once the first frame is drawn (loadDueFonts).
    fontsDue = display && !bigFont ? 1 : 0;
    glGenVertexArrays(1, &rootVao);
    glBindVertexArray(rootVao);

    pixCopyProgram = LoadShader("pixCopy");
    pQuadProgram = LoadShader("pQuad");
    downsampleProgram = LoadShader("downsample");
    halfDownsampleProgram = LoadShader("downsampleHalf");
    if (int p = LoadShader("edgeBlend")) {
        edgeBlendProgram = p;
        static const char* const names[8] = {"uOffset",     "uScale", "uIntensity", "uBlendValue",
                                             "uType",       "uStart", "uBlackLevel", "uInvGamma"};
        for (int i = 0; i < 8; ++i)
            edgeBlendUniforms[i] = glGetUniformLocation(GLuint(p), names[i]);
        // LoadShader has left the edge-blend program current, so the uniform can be set at once.
        // Index 4 is uType in the list above.
        if (edgeBlendUniforms[4] >= 0)
            glUniform1f(edgeBlendUniforms[4], float(edgeBlend.edgeBlendType));
    }
    conversionProgramsLoaded = 0;
    LoadPrograms();
    LoadAllFX();
    fieldParity = 0;
    skipPreview = 1;
    lastRenderedTexture = -1;
    openOutputs();
    if (queueInitPending) {
        {
            mxLock hold(outputLock);
            InitOutputQueue();
        }
        {
            mxLock hold(previewLock);
            CreatePreviewBuffer();
        }
        queueInitPending = 0;
    }
    if (externalOutputEnabled)
        CreateExternalOutput();
    // The start time and the frame counter are reset together. Frame n is due n frame durations
    // after this moment, and the pacing in RenderProcess compares the two.
    currentTime = startTime = GetTime();
    frameCount = 0;
    needInit = 0;
    if (audioOut)
        audioOut->SetDelay(audioDelay + outputAudioDelay);
    // Set before the event, so Restart finds a renderer that is ready when its wait ends.
    ready = 1;
    readyEvent->Set();
    // needInit is already 0 at this point, so AddObject puts the object into its layer and does
    // not set it aside again. The pointer is cleared first because the layer now holds the object.
    if (deferredObject) {
        mxTexObj* o = deferredObject;
        deferredObject = nullptr;
        AddObject(deferredLayer, o, deferredType, deferredAB);
    }
    return 0;
}

// Replaces the buffers that depend on the frame size. The locks keep Render, the previews and the
// outputs away while their textures are gone. In demand mode Render or DrawCI already holds
// renderLock, so it is taken here for the render thread only.
void mxTexObjRenderer::Resize()
{
    MarkFrameChanged();
    mxLock o(outputLock);
    if (renderOnThread)
        renderLock->Enter();
    {
        mxLock p(previewLock);
        width = newWidth;
        height = newHeight;
        resizePending = 0;
        ReleaseOutputQueue();
        ReleaseInternalBuffer();
        ReleasePreviewBuffer();
        InitOutputQueue();
        CreatePreviewBuffer();
        UpdateViewports();
        // Queued frames point at textures that have just been deleted. Resetting each queue and
        // forgetting the last texture stops Render from showing one of them.
        for (int i = 0; i < MaxOutputs; ++i) {
            if (outputStates[i].queue)
                outputStates[i].queue->Reset();
            outputStates[i].lastTexture = -1;
        }
        skipPreview = 1;
        lastRenderedTexture = -1;
    }
    if (renderOnThread)
        renderLock->Leave();
}

// Carries out the pending changes between two frames, in a fixed order. The result is the number
// of the last step done, or 0; DrawCI looks for 4, a resize, to rebuild its quad.
int mxTexObjRenderer::ChangeState()
{
    MarkFrameChanged();
    int last = 0;
    if (needInit) {
        RenderInit();
        needInit = 0;
        last = 1;
    }
    if (viewsDirty) {
        UpdateObjectViews();
        last = 2;
    }
    if (outputChangePending) {
        ChangeOutput();
        outputChangePending = 0;
        last = 3;
    }
    // Views are worked out again after a resize, because those computed above used the old size.
    // The frame counter and the start time restart together, so the new run is neither ahead nor
    // behind.
    if (resizePending) {
        Resize();
        UpdateObjectViews();
        resizePending = 0;
        frameCount = 0;
        startTime = GetTime();
        last = 4;
    }
    if (recordCreatePending) {
        recordCreatePending = 0;
        CreateRecordOutput();
        last = 5;
    }
    if (recordStartPending) {
        recordStartPending = 0;
        StartRecordOutput();
        last = 6;
    }
    if (tsCreatePending) {
        CreateTSInternal();
        last = 7;
    }
    // Counts down with each call that finds it above zero; the call that reaches zero starts
    // playback.
    if (sdiStartCountdown) {
        if (--sdiStartCountdown == 0)
            StartSDI(1);
        last = 8;
    }
    if (recordReleasePending)
        releaseFinishedRecorder();
    // Looked at again each frame until the stopped encoder has finished.
    stateChanged = recordReleasePending ? 1 : 0;
    return last;
}

void mxTexObjRenderer::loadConversionPrograms()
{
    struct Row {
        const char* name;
        int* program;
        int twoFields;
        int xInc;
        int* keyBlend;
    };
    const Row rows[] = {
        {"RGB2YUV709_422", &rgb2yuv709, 0, 1, nullptr},
        {"RGB2YUV601_422", &rgb2yuv601, 0, 1, nullptr},
        {"RGB2YUVInterlace422", &rgb2yuvInterlace, 1, 1, nullptr},
        {"RGB2YUVInterlace422NTSC", &rgb2yuvInterlaceNTSC, 1, 1, nullptr},
        {"RGBInterlace", &rgbInterlace, 1, 0, &rgbInterlaceKeyBlend},
        {"RGBOut", &rgbOut, 0, 0, &rgbOutKeyBlend},
        {"RGBInterlaceNTSC", &rgbInterlaceNTSC, 1, 0, &rgbInterlaceNTSCKeyBlend},
        {"YUV2RGB709", &yuv2rgb709, 0, 0, nullptr},
    };
    // Fills in the member variables through the pointers of each row. A program that does not load
    // leaves its number at 0 or below and its uniforms are skipped; the others are set while
    // LoadShader's program is still current.
    for (const Row& r : rows) {
        *r.program = LoadShader(r.name);
        if (*r.program <= 0)
            continue;
        const GLuint p = GLuint(*r.program);
        if (r.twoFields)
            setSampler(p, "inputTex1", 1);
        if (r.xInc) {
            GLint loc = glGetUniformLocation(p, "xInc");
            if (loc >= 0)
                glUniform1f(loc, 1.0f);
        }
        if (r.keyBlend) {
            *r.keyBlend = glGetUniformLocation(p, "keyBlend");
            if (*r.keyBlend >= 0)
                glUniform1f(*r.keyBlend, 1.0f);
        }
    }
}

void mxTexObjRenderer::openOutputs()
{
    for (int i = 0; i < std::min(numOutputs, int(MaxOutputs)); ++i) {
        OutputRecord& o = outputs[i];
        if (!o.device)
            continue;
        // Type 4 goes to the NDI setup and type 2 to the SDI setup. For the remaining types the
        // program is reset, and presentFrame loads it when it first draws.
        if (o.device->type == 4) {
            SetNDIOutput(i, o.modeIndex);
        } else {
            o.program = -1;
            if (o.device->type == 2)
                SetSDIOutput(i, o.modeIndex);
        }
    }
}

// ---- layers ----

void mxTexObjRenderer::applyHeadMasks(int layer, mxTexObj* o)
{
    for (int h = 0; h < 8; ++h) {
        // Each layer's entries start four after the previous layer's, so layer 2, head 1 is entry
        // 9. An index past the 28 entries counts as hidden.
        const int idx = 4 * layer + h;
        const int layerMask = idx < 28 ? multiHead.layerHeadMasks[idx] : 0;
        // A head-mask record of all zeros (never configured) shows every head.
        const bool unset = std::all_of(multiHead.layerHeadMasks, multiHead.layerHeadMasks + 28,
                                       [](int v) { return v == 0; });
        o->effectiveHeadMask[h] = (unset ? 1 : layerMask) & o->headMask[h];
    }
    o->multiHeadMode = multiHead.multiHeadMode;
}

// An old object can blend straight into a new one only if both cover exactly the same area: equal
// heads, sizes, position and fitting modes. The way out of the old one must also be the way in of
// the new one.
int mxTexObjRenderer::AllowABTransition(mxTexObj* a, mxTexObj* b)
{
    for (int h = 0; h < numHeads; ++h)
        if (a->headMask[h] != b->headMask[h] || a->effectiveHeadMask[h] != b->effectiveHeadMask[h])
            return 0;
    return a->multiHeadMode == b->multiHeadMode && a->width == b->width && a->height == b->height &&
           a->texWidth == b->texWidth && a->texHeight == b->texHeight && a->posX == b->posX && a->posY == b->posY &&
           a->scaleMode == b->scaleMode && a->flipMode == b->flipMode && a->positionMode == b->positionMode &&
           a->outTransition.transitionType == b->inTransition.transitionType;
}

void mxTexObjRenderer::SetViewsForObject(int layer, mxTexObj* o)
{
    const int W = width, H = height;
    const int heads = std::max(1, numHeads);
    // Heads split the width evenly: 5760 over three heads gives 1920 each.
    const int hw = W / heads;
    auto mask = [&](int l, int h) {
        const int idx = 4 * l + h;
        const bool unset = std::all_of(multiHead.layerHeadMasks, multiHead.layerHeadMasks + 28,
                                       [](int v) { return v == 0; });
        return unset ? 1 : (idx >= 0 && idx < 28 ? multiHead.layerHeadMasks[idx] : 0);
    };
    // Layer 4 and a single head are not split by head masks. The object gets the whole surface, or
    // the part of it that viewLocation gives in fractions.
    if (layer == 4 || heads == 1) {
        if (o->viewLocation[4] != 0) {
            const int x = int(o->viewLocation[0] * float(W));
            const int w = int(o->viewLocation[2] * float(W));
            const int h = int(o->viewLocation[3] * float(H));
            // viewLocation counts from the top, the view from the bottom. At height 1080 a top of
            // 0.1 and a height of 0.5 give 108 and 540, so the view starts at 1080 - (108 + 540) =
            // 432.
            const int y = H - (int(o->viewLocation[1] * float(H)) + h);
            o->SetView(0, x, y, w, h, 0);
        } else {
            o->SetView(0, 0, 0, W, H, 0);
        }
        o->UpdateViews(1);
        return;
    }
    if (layer == 1 && multiHead.multiHeadMode == 0) {
        // In this mode neighbouring heads share one wide view, so a picture spans them. The three
        // masks form a number, with head 0 as 1, head 1 as 2 and head 2 as 4; 3 means the two left
        // heads, and 0 means the object is not shown.
        const int m = mask(1, 0) + 2 * mask(1, 1) + 4 * mask(1, 2);
        switch (m) {
        case 0: o->UpdateViews(-1); return;
        case 1: o->SetView(0, 0, 0, hw, H, 1); break;
        case 2: o->SetView(0, hw, 0, hw, H, 2); break;
        case 3: o->SetView(0, 0, 0, 2 * hw, H, 3); break;
        case 4: o->SetView(0, 2 * hw, 0, hw, H, 4); break;
        // Heads 0 and 2 are not neighbours, so the picture is drawn twice. On three heads of 1920
        // each view is 3840 wide, one starting at 0 and the other at 5760 - 3840 = 1920.
        case 5: {
            const int w5 = heads == 3 ? 2 * hw : hw;
            o->SetView(0, 0, 0, w5, H, 5);
            o->SetView(1, W - w5, 0, w5, H, 5);
            o->UpdateViews(2);
            return;
        }
        case 6: o->SetView(0, W - 2 * hw, 0, 2 * hw, H, 6); break;
        case 7: o->SetView(0, 0, 0, W, H, 7); break;
        default: o->UpdateViews(1); return;
        }
        o->UpdateViews(1);
        return;
    }
    // The remaining cases repeat the object once on each head that shows it: heads 0 and 2 of
    // three 1920-wide heads give views at 0 and 3840. Layers 2 and 3 also ask the object's own
    // mask, and with no head left the count passed on is -1.
    int n = 0;
    for (int h = 0; h < heads && n < 4; ++h) {
        bool on = layer == 99 || mask(layer, h);
        if ((layer == 2 || layer == 3) && !o->headMask[h])
            on = false;
        if (on)
            o->SetView(n++, h * hw, 0, hw, H, 0);
    }
    o->UpdateViews(n > 0 ? n : -1);
}

void mxTexObjRenderer::UpdateObjectViews()
{
    // Cleared before the work, so a change that arrives while the views are computed marks them
    // again and is picked up by the next frame.
    viewsDirty = 0;
    mxLock hold(objectLock);
    for (int l = 0; l < numLayers; ++l)
        for (int i = 0; i < layerCounts[l]; ++i)
            SetViewsForObject(l, layers[l][i]);
}

// Callers hold objectLock. The list grows by one and later entries move up; position 0 puts the
// object underneath the others, and a position past the end appends it. If memory runs out the
// list stays as it was and the object is not in it.
void mxTexObjRenderer::insertAt(int layer, mxTexObj* o, int position)
{
    auto** grown = static_cast<mxTexObj**>(std::realloc(layers[layer], sizeof(mxTexObj*) * size_t(layerCounts[layer] + 1)));
    if (!grown)
        return;
    layers[layer] = grown;
    position = std::clamp(position, 0, layerCounts[layer]);
    for (int i = layerCounts[layer]; i > position; --i)
        layers[layer][i] = layers[layer][i - 1];
    layers[layer][position] = o;
    ++layerCounts[layer];
}

// The A/B take-over; returns the layer count when the object took an old
// object's place, -1 otherwise.
int mxTexObjRenderer::takeOver(int layer, mxTexObj* o, int allowAB, bool insertRule)
{
    const int n = layerCounts[layer];
    if (o->inTransition.transitionType > 4095)
        o->inTransition.transitionType = 0;
    // Only layers 0 to 2 can hand over this way, and only with a transition whose table row has
    // the A/B flag. Otherwise the old and new objects run their transitions separately.
    if (layer > 2 || !transitionPrograms[mxTransitionIndex(o->inTransition.transitionType)].ab)
        return -1;
    // An added object replaces one that is itself still blending out a partner. That older partner
    // goes to the garbage queue at once, so no more than two pictures take part.
    if (n > 0 && layer == 1 && !insertRule) {
        mxTexObj* first = layers[1][0];
        if (first->partner) {
            AddToGarbageQ(first->partner);
            first->partner = nullptr;
        }
    }
    // The new object takes the old one's place in the layer and keeps the old one as
    // pendingPartner. Adding 1000 selects the A/B form of the transition, so 0 (dissolve) becomes
    // 1000 (dissolveAB) and 110 becomes 1110. The old object gets the same duration, so both ends
    // of the blend match.
    auto replace = [&](int index) {
        mxTexObj* old = layers[layer][index];
        if (old->partner) {
            AddToGarbageQ(old->partner);
            old->partner = nullptr;
        }
        o->pendingPartner = old;
        o->inTransition.transitionType += 1000;
        old->outTransition.transitionDuration = o->inTransition.transitionDuration;
        layers[layer][index] = o;
        return n;
    };
    // With one head the swap needs exactly one object in the layer. Outside layer 1 that object
    // must also carry clearMark, so one that is meant to stay is not replaced.
    if (numHeads <= 1) {
        if (n == 1 && allowAB && AllowABTransition(layers[layer][0], o) &&
            (layer == 1 || layers[layer][0]->clearMark))
            return replace(0);
        return -1;
    }
    // With several heads a layer can hold a different object on each, so the search looks for the
    // one that is shown on exactly the heads the new object will use.
    for (int i = 0; i < n; ++i) {
        mxTexObj* it = layers[layer][i];
        bool same = true;
        for (int h = 0; h < numHeads; ++h) {
            const int idx = 4 * layer + h;
            const int lm = idx < 28 ? multiHead.layerHeadMasks[idx] : 0;
            if ((it->effectiveHeadMask[h] & it->headMask[h]) != (lm & o->headMask[h]))
                same = false;
        }
        if (same && allowAB && AllowABTransition(it, o) && (layer == 1 || it->clearMark))
            return replace(i);
    }
    return -1;
}

// Puts an object on top of a layer, or in the place of the object it blends with. Returns the
// layer's previous count, or -1 for a null object or a bad layer, in which case the compositor
// does not keep it. Before initialisation it sets the object aside for RenderInit and returns 0.
int mxTexObjRenderer::AddObject(int layer, mxTexObj* o, int type, int allowAB)
{
    if (!o)
        return -1;
    o->programTable = transitionPrograms;
    type = mxTransitionIndex(type);
    if (needInit) {
        // Only one object waits for the initialisation; an earlier one
        // would otherwise be lost without ever being shown or deleted.
        if (deferredObject && deferredObject != o)
            delete deferredObject;
        deferredObject = o;
        deferredLayer = layer;
        deferredType = type;
        deferredAB = allowAB;
        return 0;
    }
    o->frameRate = frameRate;
    setObjectPrograms(o, type);
    if (layer < 0 || layer >= numLayers)
        return -1;
    applyHeadMasks(layer, o);
    SetViewsForObject(layer, o);
    // Masks, programs and views are set before the object enters the list, so the first frame that
    // finds it can draw it.
    mxLock hold(objectLock);
    const int n = layerCounts[layer];
    if (takeOver(layer, o, allowAB, false) >= 0)
        return n;
    insertAt(layer, o, n);
    return n;
}

int mxTexObjRenderer::InsertObject(int layer, mxTexObj* o, int type, int position, int allowAB)
{
    if (!o)
        return -1;
    o->programTable = transitionPrograms;
    // Unlike AddObject this waits for initialisation, up to 625 x 16 ms or 10 seconds, and then
    // gives up with -1.
    for (int i = 0; i < 625 && needInit; ++i)
        mxTimer::Sleep(16);
    if (needInit)
        return -1;
    if (layer >= 0 && layer < numLayers)
        applyHeadMasks(layer, o);
    type = mxTransitionIndex(type);
    // The position counts only for transitions whose row has the insert-below flag, such as swap
    // (4) or the reveals (140 to 147). For the others the new object goes on top through
    // AddObject.
    if (!transitionPrograms[mxTransitionIndex(o->inTransition.transitionType)].insertBelow)
        return AddObject(layer, o, type, allowAB);
    o->frameRate = frameRate;
    setObjectPrograms(o, type);
    if (layer < 0 || layer >= numLayers)
        return -1;
    SetViewsForObject(layer, o);
    mxLock hold(objectLock);
    const int n = layerCounts[layer];
    if (takeOver(layer, o, allowAB, true) >= 0)
        return n;
    insertAt(layer, o, position);
    return n;
}

// Prepares an object as AddObject does, with programs, masks and views, but puts it in no layer.
// The caller keeps it and has to draw it.
int mxTexObjRenderer::FakeAddObject(int layer, mxTexObj* o, int type)
{
    if (!o || layer < 0 || layer >= numLayers)
        return -1;
    o->programTable = transitionPrograms;
    type = mxTransitionIndex(type);
    o->frameRate = frameRate;
    setObjectPrograms(o, type);
    applyHeadMasks(layer, o);
    SetViewsForObject(layer, o);
    return 0;
}

// Takes the object out of the list without releasing or deleting it, so it is the caller's
// afterwards. Returns 0 even if the object was not in the layer.
int mxTexObjRenderer::RemoveObject(int layer, mxTexObj* o)
{
    if (layer < 0 || layer >= numLayers)
        return -1;
    mxLock hold(objectLock);
    int k = 0;
    for (int i = 0; i < layerCounts[layer]; ++i)
        if (layers[layer][i] != o)
            layers[layer][k++] = layers[layer][i];
    layerCounts[layer] = k;
    return 0;
}

// Holds objects whose GL resources must still be released, which has to happen on the drawing
// thread. CleanupLayer does that at the end of a frame.
void mxTexObjRenderer::AddToGarbageQ(mxTexObj* o)
{
    if (!o)
        return;
    // Called under objectLock: deleteLock is not taken here (see the lock
    // order beside the locks).
    mxLock hold(garbageLock);
    for (mxTexObj*& slot : garbageQueue) {
        if (!slot) {
            slot = o;
            ++garbageCount;
            return;
        }
    }
    // A full queue: the next clean-up releases the object's GL resources and
    // deletes it, so nothing is lost.
    mxMessage(2, "Garbage queue full; object %p released at the next clean-up", static_cast<void*>(o));
    garbageOverflow.push_back(o);
}

// The second stage, for objects that no longer own GL resources. The helper thread deletes them
// within its next few passes.
void mxTexObjRenderer::AddToGarbage(mxTexObj* o)
{
    mxLock hold(deleteLock);
    if (deleteCount < DeleteSlots) {
        deleteList[deleteCount++] = o;
        return;
    }
    // The helper has fallen behind: delete here rather than drop it.
    delete o;
}

// Moves objects on in two stages: those in transition state 6 leave the layer for the garbage
// queue, and queued ones that can release their GL resources go on to the delete list. It needs
// the drawing context to be current.
void mxTexObjRenderer::CleanupLayer(int layer)
{
    if (layer < 0 || layer >= numLayers)
        return;
    {
        // Every object that has left goes at once: one a frame fell behind a
        // scoreboard shown and hidden faster than the frames came.
        mxLock hold(objectLock);
        int kept = 0;
        for (int i = 0; i < layerCounts[layer]; ++i) {
            mxTexObj* o = layers[layer][i];
            // A partner that has finished its way out leaves by itself, while the object that
            // replaced it stays in the layer.
            if (o->partner && o->partner->TransitionState() == 6) {
                AddToGarbageQ(o->partner);
                o->partner = nullptr;
            }
            if (o->TransitionState() == 6)
                AddToGarbageQ(o);
            else
                layers[layer][kept++] = o;
        }
        layerCounts[layer] = kept;
    }
    // Released objects go to the delete list once garbageLock is let go.
    std::vector<mxTexObj*> released;
    {
        mxLock hold(garbageLock);
        // Works from the count at the start, so the scan stops as soon as the occupied slots have
        // been seen.
        int n = garbageCount;
        for (mxTexObj*& slot : garbageQueue) {
            if (n <= 0)
                break;
            if (!slot)
                continue;
            --n;
            // A zero result means the object is not done yet. It keeps its slot and is asked again
            // at the next clean-up.
            if (slot->ReleaseGL()) {
                released.push_back(slot);
                slot = nullptr;
                --garbageCount;
            }
        }
        auto end = std::remove_if(garbageOverflow.begin(), garbageOverflow.end(), [&](mxTexObj* o) {
            // Objects in the overflow list without live GL resources pass straight on; the others
            // follow the same rule as the queue.
            if (o->glAlive && !o->ReleaseGL())
                return false;
            released.push_back(o);
            return true;
        });
        garbageOverflow.erase(end, garbageOverflow.end());
    }
    for (mxTexObj* o : released)
        AddToGarbage(o);
}

void mxTexObjRenderer::Collect()
{
    for (int l = 0; l < numLayers; ++l)
        CleanupLayer(l);
}

// Keeps a layer from filling up when objects come faster than their transitions end. Above the
// limit, 6 objects on layer 2 and 1 elsewhere, those on their way out jump to state 6 and their
// partners too, so the next CleanupLayer collects them. Objects marked for clearing are passed
// over.
void mxTexObjRenderer::EvictLayer(int layer)
{
    if (layer < 0 || layer >= numLayers)
        return;
    mxLock hold(objectLock);
    const int limit = layer == 2 ? 6 : 1;
    if (layerCounts[layer] <= limit)
        return;
    for (int i = 0; i < layerCounts[layer]; ++i) {
        mxTexObj* o = layers[layer][i];
        if (o->clearMark)
            continue;
        if (o->IsLeaving()) {
            mxMessage(1, "Evicting object %lx", reinterpret_cast<unsigned long>(o));
            o->SetTransitionState(6);
        }
        if (o->partner) {
            mxMessage(1, "Evicting partner object %lx", reinterpret_cast<unsigned long>(o->partner));
            o->partner->SetTransitionState(6);
        }
    }
}

// Starts the way out of each object in the layer. They stay in the list and are drawn until their
// transition ends and CleanupLayer finds them in state 6.
void mxTexObjRenderer::ClearLayer(int layer)
{
    if (layer < 0 || layer >= numLayers)
        return;
    mxLock hold(objectLock);
    for (int i = 0; i < layerCounts[layer]; ++i)
        layers[layer][i]->TriggerOut(renderTime);
}

void mxTexObjRenderer::ClearLayer(int layer, const transition_params* params)
{
    if (layer < 0 || layer >= numLayers || !params)
        return;
    mxLock hold(objectLock);
    for (int i = 0; i < layerCounts[layer]; ++i) {
        mxTexObj* o = layers[layer][i];
        // The given transition replaces the object's own only where the object has no motion of
        // its own set for leaving.
        if (!o->outTransition.motionEnabled)
            o->outTransition = *params;
        o->TriggerOut(renderTime);
    }
}

// The first half of a two-step clear. The marked objects stay on screen while new ones are added,
// and the mark allows takeOver to blend one into the other. ClearLayerMarked then sends out those
// still in the layer.
void mxTexObjRenderer::MarkLayerForClear(int layer, const transition_params* params)
{
    if (layer < 0 || layer >= numLayers)
        return;
    mxLock hold(objectLock);
    for (int i = 0; i < layerCounts[layer]; ++i) {
        mxTexObj* o = layers[layer][i];
        // Objects past state 3 get no mark, so ClearLayerMarked does not trigger them again.
        if (o->TransitionState() <= 3)
            o->clearMark = 1;
        if (params && !o->outTransition.motionEnabled)
            o->outTransition = *params;
    }
}

void mxTexObjRenderer::ClearLayerMarked(int layer)
{
    if (layer < 0 || layer >= numLayers)
        return;
    mxLock hold(objectLock);
    for (int i = 0; i < layerCounts[layer]; ++i) {
        mxTexObj* o = layers[layer][i];
        if (o->clearMark) {
            // The mark is removed with the trigger, so a second call does not start the way out
            // again.
            o->clearMark = 0;
            o->TriggerOut(renderTime);
        }
    }
}

void mxTexObjRenderer::RemoveSlide(void* slideIdentity, int layer)
{
    if (layer < 0 || layer >= numLayers)
        return;
    mxLock hold(objectLock);
    // Stops at the first match: if two objects of the layer carry the same identity, only the
    // lower one leaves.
    for (int i = 0; i < layerCounts[layer]; ++i) {
        if (layers[layer][i]->slideId == slideIdentity) {
            layers[layer][i]->TriggerOut(renderTime);
            return;
        }
    }
}

// The object itself decides what matches, and may return a different object than the one in the
// list. The lock is released on return, so the pointer is good only as long as the object stays.
mxTexObj* mxTexObjRenderer::FindObject(void* identity, int layer)
{
    if (layer < 0 || layer >= numLayers)
        return nullptr;
    mxLock hold(objectLock);
    for (int i = 0; i < layerCounts[layer]; ++i)
        if (mxTexObj* found = layers[layer][i]->MatchesID(identity))
            return found;
    return nullptr;
}

// This object sits outside the layers and is rendered only while it has snapshot frames to take.
// The pointer to framesDrawing lets it see whether a frame is being drawn.
void mxTexObjRenderer::AddMediaFileObject(mxTexObj* o)
{
    mxLock hold(objectLock);
    mediaFileObject = o;
    if (o)
        o->snapshotFramesDrawing = &framesDrawing;
}

void mxTexObjRenderer::RemoveMediaFileObject()
{
    mxLock hold(objectLock);
    // Queued rather than deleted, because its GL resources have to be released on the drawing
    // thread.
    if (mediaFileObject)
        AddToGarbageQ(mediaFileObject);
    mediaFileObject = nullptr;
}

namespace {
// Delete-list holds taken by this thread's LockBuffer calls.
thread_local int deleteHolds = 0;
} // namespace

// On success deleteLock stays held after the return, so the helper cannot delete the linked object
// while the caller draws into the buffer. The same thread must call UnlockBuffer, and soon, as
// clean-up waits meanwhile. When no buffer is available the lock is released at once.
void* mxTexObjRenderer::LockBuffer(mxTexObjLink* link, int* w, int* h)
{
    if (!link)
        return nullptr;
    deleteLock->Enter();
    void* buffer = link->LockBuffer(w, h);
    if (!buffer)
        deleteLock->Leave();
    else
        ++deleteHolds;
    return buffer;
}

void mxTexObjRenderer::SetOffset(mxTexObjLink* link, float x, float y)
{
    // The frame reads the offset under the object lock (drawing it, and
    // comparing it with the last drawing's).
    mxLock hold(objectLock);
    if (link)
        link->SetOffset(x, y);
}

void mxTexObjRenderer::UnlockBuffer(mxTexObjLink* link)
{
    if (!link)
        return;
    link->UnlockBuffer();
    // The counter is kept per thread and goes up only with a successful LockBuffer. An unlock
    // without one therefore does not release a lock this thread does not hold.
    if (deleteHolds > 0) {
        --deleteHolds;
        deleteLock->Leave();
    }
}

// ---- frames ----

void mxTexObjRenderer::FlattenLayer(int layer, double t)
{
    // The frame methods already hold objectLock when they call this, so the lock has to be one
    // that a thread can enter twice. They flatten the layers before they bind the frame's own
    // framebuffer.
    mxLock hold(objectLock);
    for (int i = 0; i < layerCounts[layer]; ++i)
        layers[layer][i]->Flatten(t, objectAlpha, fieldParity);
}

void mxTexObjRenderer::RenderLayer(unsigned framebuffer, int layer, double t)
{
    mxLock hold(objectLock);
    // Objects arrive with colour already multiplied by alpha, which is why the source factor is
    // one. With half-covered white, 0.5 is added to half of what lies below; multiplying again
    // would darken it.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    for (int i = 0; i < layerCounts[layer]; ++i) {
        mxTexObj* o = layers[layer][i];
        o->targetFramebuffer = framebuffer;
        auto* group = dynamic_cast<mxTexObjGroup*>(o);
        mxPixelRect reach;
        // Coverage records where the frame has been drawn on so far, and each object can consult
        // it through frameBelow while it renders. The pointer is cleared after the call, so it is
        // not used outside a frame.
        const bool known = !group && o->Reach(coverageWidth, coverageHeight, &reach);
        o->frameBelow = &frameCoverage;
        o->Render(t, fieldParity);
        o->frameBelow = nullptr;
        o->NoteFrameDrawing();
        // A group adds the areas of its own members. An object that cannot tell its area marks the
        // whole frame as covered, which costs later objects a shortcut but keeps the picture
        // right.
        if (group)
            group->AddFrameDrawn(&frameCoverage);
        else if (known)
            frameCoverage.add(reach);
        else
            frameCoverage.all = 1;
    }
    // The TS overlay is drawn over the props; a cleared one leaves here.
    if (layer == 3 && tsObject && !tsCreatePending) {
        frameCoverage.all = 1;
        tsObject->targetFramebuffer = framebuffer;
        tsObject->Render(t, fieldParity);
        // Released here because this is the thread with the context. CreateTS waits for exactly
        // this before it makes a new overlay.
        if (tsClearPending) {
            tsObject->ReleaseGL();
            delete tsObject;
            tsObject = nullptr;
            tsClearPending = 0;
        }
    }
}

void mxTexObjRenderer::clearFrame(int w, int h, double t)
{
    const Colours colours = CurrentColours();
    const float* screen = colours.screen;
    const float* slide = colours.slide;
    // The slide colour fills the background as soon as layer 2 holds an object; an empty layer 2
    // gives the screen colour. The callers hold objectLock, so the count cannot change while the
    // frame is cleared.
    const float* colour = layerCounts[2] == 0 ? screen : slide;
    // Drawing onto black matches drawing onto the cleared flattening.
    auto black = [](const float* c) { return c[0] == 0 && c[1] == 0 && c[2] == 0; };
    frameCoverage.reset(!black(colour) || (numHeads > 1 && !black(screen)));
    coverageWidth = w;
    coverageHeight = h;
    // With several heads some may show layer 2 and others not. Entry 8 + head is the mask of layer
    // 2, since 4 x 2 = 8.
    if (layerCounts[2] != 0 && numHeads > 1) {
        bool all = true;
        for (int hd = 0; hd < numHeads; ++hd)
            if (!multiHead.layerHeadMasks[8 + hd])
                all = false;
        if (!all) {
            glClearColor(screen[0], screen[1], screen[2], screen[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            // The scissor limits each clear to one head. At 5760 wide with masks 1, 0, 1, the
            // slide colour fills 0 to 1919 and 3840 to 5759, and the middle keeps the screen
            // colour.
            const int hw = w / numHeads;
            for (int hd = 0; hd < numHeads; ++hd) {
                if (!multiHead.layerHeadMasks[8 + hd])
                    continue;
                glScissor(hd * hw, 0, hw, h);
                glClearColor(slide[0], slide[1], slide[2], slide[3]);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            // Switched off again, as otherwise the objects drawn next would be cut to the last
            // head.
            glDisable(GL_SCISSOR_TEST);
            return;
        }
    }
    // The first object drawn replaces every pixel (a movie at the frame's
    // size): its drawing is the clear.
    for (int l = 0; l < numLayers; ++l) {
        if (layerCounts[l] == 0)
            continue;
        // Only the lowest object of the lowest layer in use can stand in for the clear, as there
        // is nothing else beneath it. The depth buffer is still cleared.
        if (numHeads == 1 && layers[l][0]->FillsFrameOpaque(t, w, h)) {
            glClear(GL_DEPTH_BUFFER_BIT);
            return;
        }
        break;
    }
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void mxTexObjRenderer::CalcFPS()
{
    const double now = double(timer->GetAbsoluteTime());
    // The first call fills the history with 40 values of 164 and 80 of 174, a sum of 20,480, so
    // the rate starts near 5.9 and settles as real intervals replace them.
    if (fpsLast < 0) {
        fpsSum = 0;
        for (int i = 0; i < 120; ++i) {
            fpsHistory[i] = i % 3 == 0 ? 164.0f : 174.0f;
            fpsSum += fpsHistory[i];
        }
        fpsLast = now;
    }
    const float interval = float(now - fpsLast);
    fpsLast = now;
    // Keeps a running sum: the newest interval comes in and the one from 120 frames ago goes out,
    // so nothing is added up again. A steady 20 ms per frame gives 2,400 in total and a rate of
    // 50.
    fpsSum += interval - fpsHistory[fpsIndex];
    fpsHistory[fpsIndex] = interval;
    fpsIndex = (fpsIndex + 1) % 120;
    fps = fpsSum > 0 ? 1000.0f / (fpsSum / 120.0f) : 0;
}

void mxTexObjRenderer::loadDueFonts()
{
    // Waits until at least one frame is counted, so loading the fonts does not delay the first
    // picture. The flag is cleared before loading, so a failed font is not tried with each frame.
    if (!fontsDue || frameCount < 1 || !display)
        return;
    fontsDue = 0;
    // Fetched between two frames: the drawing state is left as it was.
    GLint active = 0, texture = 0, vertexArray = 0, buffer = 0, program = 0, unpack = 4;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // The 2D texture binding belongs to the active unit. Unit 0 is selected before it is read, and
    // the unit that was active is restored last.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    bigFont = display->GetFont("Arial50", nullptr, "misc.ark");
    smallFont = display->GetFont("Arial16", nullptr, "misc.ark");
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glUseProgram(GLuint(program));
    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(active));
}

void mxTexObjRenderer::sceneObjects(std::vector<const mxTexObj*>* out) const
{
    // A null follows each layer's objects, so the list also records where each one sits. A and B
    // in layers 0 and 1 give A, null, B, null; both in layer 0 give A, B, null, null.
    out->clear();
    for (int l = 0; l < numLayers; ++l) {
        for (int i = 0; i < layerCounts[l]; ++i)
            out->push_back(layers[l][i]);
        out->push_back(nullptr);
    }
}

// Tells whether the texture still shows the scene exactly, so that composing can be skipped. Size,
// change counter, colours, object order and the objects' own stillness must match; multiple heads
// or a TS overlay rule it out. A doubtful case gives false, which costs only a redraw.
bool mxTexObjRenderer::compositeStillValid(unsigned texture, int w, int h)
{
    const LastComposite& last = lastComposite;
    if (!allowCompositeReuse || mxTexObjGroup::fullRedraw || !texture || last.texture != texture ||
        last.width != w || last.height != h || last.epoch != frameEpoch.load() || numHeads != 1 || tsObject ||
        tsCreatePending || tsClearPending)
        return false;
    const Colours colours = CurrentColours();
    if (std::memcmp(colours.screen, last.screen, sizeof(last.screen)) != 0 ||
        std::memcmp(colours.slide, last.slide, sizeof(last.slide)) != 0)
        return false;
    mxLock hold(objectLock);
    // A snapshot in progress needs its object rendered, and that happens only when a frame is
    // really composed.
    if (mediaFileObject && mediaFileObject->snapshotFrames > 0)
        return false;
    // The same objects in the same order, each still since its last drawing.
    size_t k = 0;
    for (int l = 0; l < numLayers; ++l) {
        for (int i = 0; i < layerCounts[l]; ++i, ++k)
            if (k >= last.objects.size() || last.objects[k] != layers[l][i] || !layers[l][i]->StillOnFrame())
                return false;
        // Each layer must end at the same place as last time, and the final length test catches
        // objects removed from the end.
        if (k >= last.objects.size() || last.objects[k++] != nullptr)
            return false;
    }
    return k == last.objects.size();
}

// Records what the picture was made from, for the next compositeStillValid. The epoch is the one
// read before drawing, so a change during the drawing makes this record out of date at once.
void mxTexObjRenderer::noteComposite(unsigned texture, int w, int h, unsigned epoch)
{
    LastComposite& last = lastComposite;
    last.texture = texture;
    last.width = w;
    last.height = h;
    last.epoch = epoch;
    const Colours colours = CurrentColours();
    std::memcpy(last.screen, colours.screen, sizeof(last.screen));
    std::memcpy(last.slide, colours.slide, sizeof(last.slide));
    sceneObjects(&last.objects);
    previewRingCurrent = 0;
    previewHeld = 0;
}

namespace {
// Marks a frame as being drawn for as long as it is.
struct FrameDrawing {
    // The count goes up here and down in the destructor, so an early return cannot leave it
    // raised.
    explicit FrameDrawing(std::atomic<int>& count) : count(count) { ++count; }
    ~FrameDrawing() { --count; }
    std::atomic<int>& count;
};
} // namespace

// Composes one frame on the calling thread, or keeps the previous one if nothing has changed. The
// order is fixed: flatten the layers, clear, draw from layer 0 upwards, then feed the preview, the
// recorder and the external stream. Clean-up comes last, once nothing of this frame still needs
// the objects.
void mxTexObjRenderer::RenderDemandMode(double t)
{
    loadDueFonts();
    OutputState& s = outputStates[0];
    // Without an output frame to draw into there is nothing to do; the pause keeps a caller that
    // loops from using a whole processor.
    if (numOutputs <= 0 || s.slotCount == 0 || !s.framebuffer) {
        mxTimer::Sleep(30);
        return;
    }
    const FrameDrawing drawing(framesDrawing);
    renderTime = t;
    glUseProgram(GLuint(pixCopyProgram));
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    objectAlpha = 1.0f;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    sizeSlot(s, demandFrameIndex % s.slotCount);
    _outputFrame& frame = s.frames[demandFrameIndex % s.slotCount];
    // Render may name a texture of the caller's to compose into, which saves copying the frame
    // there afterwards.
    const unsigned into = composeTarget ? composeTarget : frame.texture;
    const bool reuse = reuseUnchangedFrames && compositeStillValid(into, frame.width, frame.height);
    lastFrameReused = reuse;
    if (reuse) {
        ++reusedComposites;
    } else {
        // Read before the objects: a change made while they are drawn
        // counts for the next frame.
        const unsigned epoch = frameEpoch.load();
        // Held from the first flattening to the last layer, so an object cannot be added or
        // removed halfway through a frame.
        mxLock hold(objectLock);
        if (mediaFileObject && mediaFileObject->snapshotFrames > 0) {
            mediaFileObject->Render(t, 0);
            ++mediaFileObject->snapshotPasses;
        }
        for (int l = 0; l < numLayers; ++l)
            FlattenLayer(l, t);
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, into, 0);
        glViewport(0, 0, frame.width, frame.height);
        clearFrame(frame.width, frame.height, t);
        for (int l = 0; l < numLayers; ++l) {
            RenderLayer(s.framebuffer, l, t);
            // Objects set viewports for their own views, so the whole frame is selected again
            // before the next layer.
            glViewport(0, 0, frame.width, frame.height);
        }
        noteComposite(into, frame.width, frame.height, epoch);
        ++composites;
    }
    CalcFPS();
    lastRenderedTexture = int(into);
    if (skipPreview) {
        skipPreview = 0;
    } else {
        RenderPreview(into, reuse);
        if (recording)
            RenderRecord(into);
    }
    // Nobody drains the external stream's queue before it starts: a frame
    // drawn for it then only waits for a free slot.
    if (externalStreaming())
        RenderExternal();
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    // The finished texture is detached before others read it; drawing into and sampling from one
    // texture at the same time has undefined results in GL.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    ++frameCount;
    ++fieldParity;
    for (int l = 0; l < numLayers; ++l)
        CleanupLayer(l);
}

// Locks a free slot of the output's queue and draws the handed-over picture into it. The slot is
// still locked on return: the caller must unlock it after the commands are flushed, and that is
// what publishes the frame. Null means that no slot came free in time and this output misses the
// frame.
_outputFrame* mxTexObjRenderer::serveOutput(int index, int waitMs, bool converted)
{
    OutputState& s = outputStates[index];
    if (!s.queue || s.slotCount == 0)
        return nullptr;
    void* slot = nullptr;
    if (s.queue->LockInput(&slot, std::max(0, waitMs)) != 0 || !slot)
        return nullptr;
    auto* frame = static_cast<_outputFrame*>(slot);
    if (converted)
        MORenderSDI(index, frame);
    else
        MORenderDVI(index, frame);
    return frame;
}

// Composes one frame on the render thread and serves up to three outputs from the frame before it.
// That one-frame lag leaves the GPU time to finish a picture before it is read.
void mxTexObjRenderer::RenderMultiOutputMode(double t)
{
    mxLock frameHold(frameLock);
    const FrameDrawing drawing(framesDrawing);
    loadDueFonts();
    glClearColor(0, 0, 0, 0);
    renderTime = t;
    if (mediaFileObject && mediaFileObject->snapshotFrames > 0) {
        mediaFileObject->Render(t, 0);
        ++mediaFileObject->snapshotPasses;
    }
    // The index flips each frame. If it was 0, the parity is 0, texture 0 is drawn and texture 1
    // is handed over; the next frame draws texture 1 and hands over texture 0, which this one has
    // just filled.
    fieldParity = internalIndex;
    internalIndex ^= 1;
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    objectAlpha = 1.0f;
    const unsigned renderedNow = internalTextures[internalIndex ^ 1];
    {
        mxLock hold(objectLock);
        for (int l = 0; l < numLayers; ++l)
            FlattenLayer(l, t);
        glBindFramebuffer(GL_FRAMEBUFFER, internalFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, renderedNow, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        clearFrame(width, height, t);
        glEnable(GL_BLEND);
        for (int l = 0; l < numLayers; ++l) {
            RenderLayer(internalFramebuffer, l, t);
            glViewport(0, 0, width, height);
        }
    }
    CalcFPS();
    // Outputs run one frame behind the layers (the other internal texture).
    unsigned handOver = internalTextures[internalIndex];
    // After a rebuild the other texture has no picture yet, so the new one is handed over at once.
    // Recording starts with the frame after that.
    if (skipPreview) {
        skipPreview = 0;
        handOver = renderedNow;
    } else if (recording) {
        RenderRecord(handOver);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, handOver);

    const int F = frameMs;
    _outputFrame* served[3] = {};
    const bool converted1 = numOutputs > 1 && isConvertedOutput(1);
    // A second display output gets display frames: its presentation quad
    // lives in the application's context.
    auto serve1 = [&](int wait) { served[1] = serveOutput(1, wait, converted1); };
    const double began = double(timer->GetAbsoluteTime());
    auto spent = [&] { return int(double(timer->GetAbsoluteTime()) - began); };
    int rest = 0;
    bool servedOne = false;
    // An interlaced output 1 takes two fields per frame, so it is served on every second pass,
    // with up to three frame times to find a slot. Output 0 is served on each pass and does not
    // wait.
    if (numOutputs > 1 && outputs[1].interlaced) {
        if (internalIndex == 1) {
            served[0] = serveOutput(0, 0, false);
        } else {
            serve1(3 * F);
            servedOne = true;
            served[0] = serveOutput(0, 0, false);
        }
    } else if (doubleRate) {
        // At double rate output 0 may wait too, but for no longer than one frame time in all. With
        // 20 ms per frame and 12 ms spent on output 1, it waits at most 8 ms.
        if (internalIndex == 1) {
            served[0] = serveOutput(0, F, false);
        } else {
            serve1(3 * F);
            servedOne = true;
            rest = std::max(0, F - spent());
            served[0] = serveOutput(0, rest, false);
        }
    } else {
        if (numOutputs > 1) {
            serve1(3 * F);
            servedOne = true;
        }
        served[0] = serveOutput(0, 0, false);
    }
    if (numOutputs > 2) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(MX_GL_TEXTURE_TARGET, handOver);
        // The third output gets only what is left of the frame time, and only at double rate after
        // output 1 was served; otherwise it takes a slot that is free now or misses the frame.
        served[2] = serveOutput(2, doubleRate && servedOne ? std::max(0, F - spent()) : 0, isConvertedOutput(2));
    }

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, handOver);
    glBindVertexArray(surfaceVao);
    RenderPreview(handOver);
    if (externalStreaming())
        RenderExternal();
    fieldParity = internalIndex;
    glFlush();
    // Unlocked after the flush, so the drawing commands have been submitted before a reader in
    // another context can take the frame.
    for (int i = 0; i < 3; ++i)
        if (served[i])
            outputStates[i].queue->UnlockInput(0);
    glBindVertexArray(0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++frameCount;
    for (int l = 0; l < numLayers; ++l)
        CleanupLayer(l);
}

// Types 2 and 4 are device outputs whose frames MORenderSDI converts. The others, including an
// output without a device, get plain display frames.
bool mxTexObjRenderer::isConvertedOutput(int index) const
{
    const mxBaseOutput* d = outputs[index].device;
    return d && (d->type == 2 || d->type == 4);
}

void* mxTexObjRenderer::renderEntry(void* self)
{
    auto* r = static_cast<mxTexObjRenderer*>(self);
    r->RenderProcess();
    if (r->renderThread)
        r->renderThread->Terminate();
    return nullptr;
}

void mxTexObjRenderer::RenderProcess()
{
    // The context is made on the thread that uses it and kept after the thread ends, so a later
    // restart finds it again. The destructor destroys it.
    if (!renderContext) {
        mxMessage(1, "Creating context for render process");
        renderContext = CloneContext(sharedContext);
    }
    mxGLSetCurrentContext(renderContext);
    running = 1;
    RenderInit();
    while (running) {
        const double t = GetTime();
        // Time handed to the objects counts frames instead of reading the clock, so movement
        // advances in equal steps even when a frame is drawn late.
        const double frameTime = frameCount * frameDuration;
        renderTime = frameTime;
        if (frameDuration > 0) {
            if (stateChanged)
                ChangeState();
            if (renderMode > 4) {
                RenderMultiOutputMode(frameTime);
                if (frameDone)
                    frameDone();
            } else {
                mxTimer::Sleep(16);
            }
            // Until the device senders drain the output queues, the loop is
            // paced by the clock so it never runs ahead of real time.
            const double ahead = (frameCount * frameDuration) - (GetTime() - startTime);
            // Sleeps only when the frames run ahead: 100 frames of 0.02 s are due at 2.0 s, so a
            // clock at 1.99 gives a pause of about 10 ms. When behind, it draws on without a
            // pause.
            if (ahead > 0)
                mxTimer::Sleep(int(ahead * 1000.0));
        } else {
            mxMessage(2, "skipped %f", 0.0);
            mxTimer::Sleep(frameMs > 0 ? frameMs : 16);
        }
        currentTime = t - startTime;
    }
    // The thread's own framebuffers and vertex arrays go with it.
    {
        mxLock out(outputLock);
        mxLock preview(previewLock);
        ReleaseOutputQueue();
        ReleasePreviewBuffer();
        ReleaseInternalBuffer();
        releaseExternalFramebuffers();
        for (OutputRecord& o : outputs) {
            o.vao = o.vbo = unsigned(-1);
            o.program = -1;
        }
    }
    // Waits until the GPU has carried out the commands issued so far, before the context is let
    // go.
    glFinish();
    mxGLSetCurrentContext(nullptr);
}

// ---- presentation ----

void mxTexObjRenderer::EdgeBlendLayout(int A, float* canvas, int* per, float* seam, float* strip) const
{
    // Works out how far neighbouring projectors overlap. With two projectors on 3840 pixels and a
    // picture of 3600, each covers 1920, the overlap is 3840 - 3600 = 240, and the strip is 240 x
    // 2 / 3840 = 0.125 in clip units, where the surface is 2 wide. The outputs may be null when
    // not wanted.
    const int P = std::clamp(edgeBlend.numberOfProjectors, 2, 3);
    const float C = edgeBlend.edgeBlendAspectRatioY > 0
                        ? float(height) * edgeBlend.edgeBlendAspectRatioX / edgeBlend.edgeBlendAspectRatioY
                        : float(A);
    const int p = A / P;
    const float O = float(P * p) - C;
    const float g = O / float(P - 1);
    if (canvas)
        *canvas = C;
    if (per)
        *per = p;
    if (seam)
        *seam = g;
    if (strip)
        *strip = A > 0 ? g * 2.0f / float(A) : 0;
}

void mxTexObjRenderer::BuildRenderObjects(unsigned* vaoOut, unsigned* vboOut, int A, int Hp)
{
    // Builds the plain part of each projector's picture first, then two strips per seam.
    // presentFrame relies on that order to draw the two groups with different programs.
    const int P = std::clamp(edgeBlend.numberOfProjectors, 2, 3);
    float C = 0, g = 0, sw = 0;
    int per = 0;
    EdgeBlendLayout(A, &C, &per, &g, &sw);
    const float H = float(height);
    // Room for 16 vertices per projector. Two projectors use 4 quads, 24 of 32 vertices, and three
    // use 7 quads, 42 of 48; the rest stay zero and are not drawn.
    std::vector<float> data(size_t(16 * P * 5), 0.0f);
    float* o = data.data();
    const bool flipV = Hp < 0;
    auto quad = [&](float xA, float xB, float uA, float uB) {
        if (flipV)
            mxTexObj::AddQuad(o, xA, 1, xB, -1, uA, 0, uB, H);
        else
            mxTexObj::AddQuad(o, xA, -1, xB, 1, uA, 0, uB, H);
        o += 30;
    };
    const float clipPer = 2.0f / float(P);
    // Maps a clip position to a picture column for one projector. With 1920 per projector and an
    // overlap of 240, projector 0 ends at column 1920 and projector 1 begins at 1680, so both show
    // columns 1680 to 1920.
    auto texAt = [&](int i, float x) {
        const float x0 = -1 + clipPer * float(i);
        return float(i) * (float(per) - g) + (x - x0) / clipPer * float(per);
    };
    OutputState& s = outputStates[0];
    for (int i = 0; i < P; ++i) {
        float xa = -1 + clipPer * float(i), xb = xa + clipPer;
        // The edges next to another projector are left out here, since the strips below cover them
        // and are drawn with the blending program.
        if (i > 0)
            xa += sw;
        if (i < P - 1)
            xb -= sw;
        quad(xa, xb, texAt(i, xa), texAt(i, xb));
    }
    int k = 0;
    for (int i = 0; i < P - 1; ++i) {
        const float edge = -1 + clipPer * float(i + 1);
        // Strips come in pairs, first the one left of the seam and then the one right of it. The
        // offsets are stored in the same order, and presentFrame tells the two sides apart by an
        // even or odd index.
        quad(edge - sw, edge, texAt(i, edge - sw), texAt(i, edge));
        s.stripOffsets[k++] = edge - sw;
        quad(edge, edge + sw, texAt(i + 1, edge), texAt(i + 1, edge + sw));
        s.stripOffsets[k++] = edge;
    }
    s.stripWidth = sw;
    mxTexObj::MakeVertexObjects(vaoOut, vboOut, data.data(), 16 * P);
}

void mxTexObjRenderer::CreateClearScreen(int output)
{
    // Makes a black quad covering the whole view, opaque for output 0 and transparent for the
    // others. If the shader is missing, clearProgram stays unset and ClearScreen draws nothing.
    OutputState& s = outputStates[output];
    _mxShaderObj shader;
    if (display && display->LoadShader(&shader, "basicPC") == 0)
        s.clearProgram = int(shader.program);
    const float a = output == 0 ? 1.0f : 0.0f;
    const float quad[6][7] = {{-1, -1, 0, 0, 0, 0, a}, {1, -1, 0, 0, 0, 0, a}, {1, 1, 0, 0, 0, 0, a},
                              {1, 1, 0, 0, 0, 0, a},   {-1, 1, 0, 0, 0, 0, a}, {-1, -1, 0, 0, 0, 0, a}};
    GLuint va = 0, vb = 0;
    glGenVertexArrays(1, &va);
    glGenBuffers(1, &vb);
    glBindVertexArray(va);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A vertex is seven floats or 28 bytes: three for the position, then four for the colour
    // starting at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    s.clearVao = va;
    s.clearVbo = vb;
}

void mxTexObjRenderer::ClearScreen(int output)
{
    OutputState& s = outputStates[output];
    if (s.clearVao == unsigned(-1))
        CreateClearScreen(output);
    if (s.clearProgram <= 0)
        return;
    const OutputRecord& o = outputs[output];
    // The screen's own mode size is used when known, so borders outside the picture are cleared as
    // well; otherwise the output's viewport has to do.
    glViewport(0, 0, o.modeWidth > 0 ? o.modeWidth : viewports[output][2],
               o.modeHeight > 0 ? o.modeHeight : viewports[output][3]);
    glDisable(GL_BLEND);
    glUseProgram(GLuint(s.clearProgram));
    glBindVertexArray(s.clearVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

// Rebuilds the quad and chooses the program for one output. Edge blending wins over corner pinning
// when both are on, and applies only in demand mode.
void mxTexObjRenderer::buildOutputGeometry(int output, const _outputFrame& frame)
{
    OutputState& s = outputStates[output];
    OutputRecord& r = outputs[output];
    if (r.vao != unsigned(-1)) {
        glDeleteVertexArrays(1, &r.vao);
        if (display)
            display->DeleteBuffers(1, &r.vbo, GL_ARRAY_BUFFER);
        r.vao = r.vbo = unsigned(-1);
    }
    // A negative height is how the geometry builders are asked for a picture upside down, as the
    // minus sign in BuildRenderObjects shows.
    const int h = kind == 1 ? -frame.height : frame.height;
    mx_matrix m;
    if (edgeBlend.enableEdgeBlending && !renderOnThread) {
        BuildRenderObjects(&r.vao, &r.vbo, viewports[output][2], h);
        r.program = LoadShader("pixcopy");
        s.builtForBlend = 1;
    } else if (cornerPinEnabled) {
        // Room for three heads of eight ints, the largest head count that Create and Update
        // accept.
        int cyclic[24] = {};
        mxCyclicCorners(corners, numHeads, cyclic);
        mxTexObj::BuildGLObjects(&r.vao, &r.vbo, cyclic, frame.width, frame.height, &m, numHeads, 1.0);
        r.program = LoadShader("pQuad");
        s.builtForBlend = 0;
    } else {
        mxTexObj::BuildGLObjects(&r.vao, &r.vbo, frame.width, h, &m, double(numHeads));
        r.program = LoadShader("pixcopy");
        s.builtForBlend = 0;
    }
    r.geometryDirty = 0;
}

// Copies a finished frame into the framebuffer that the caller has bound. Geometry is rebuilt
// first if it is marked or absent, the screen is cleared only where the frame leaves some of it
// free, and a blit is tried before the quad is drawn.
void mxTexObjRenderer::presentFrame(int output, int scale, const _outputFrame& frame)
{
    OutputState& s = outputStates[output];
    OutputRecord& r = outputs[output];
    if (r.geometryDirty || r.vao == unsigned(-1) || r.program <= 0)
        buildOutputGeometry(output, frame);
    // The frame is copied without blending: where its quad fills the whole
    // cleared view, the clear would be drawn over entirely.
    const int clearW = r.modeWidth > 0 ? r.modeWidth : viewports[output][2];
    const int clearH = r.modeHeight > 0 ? r.modeHeight : viewports[output][3];
    const int frameX = viewports[output][0], frameY = viewports[output][1];
    // True only for one plain, unpinned head whose picture reaches all four sides. An offset of 10
    // pixels is enough to bring the clear back, since the border would otherwise keep its old
    // contents.
    const bool frameFillsView = !mxTexObjGroup::fullRedraw && !s.builtForBlend && !cornerPinEnabled &&
                                numHeads == 1 && frameX <= 0 && frameY <= 0 &&
                                frameX + viewports[output][2] * scale >= clearW &&
                                frameY + viewports[output][3] * scale >= clearH;
    if (!frameFillsView)
        ClearScreen(output);
    else if (blitPresent(output, scale, frame))
        return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, frame.texture);
    glViewport(viewports[output][0], viewports[output][1], viewports[output][2] * scale,
               viewports[output][3] * scale);
    glUseProgram(GLuint(r.program));
    glBindVertexArray(r.vao);
    if (s.builtForBlend) {
        const int P = std::clamp(edgeBlend.numberOfProjectors, 2, 3);
        // The first 6 x P vertices are the plain parts. Strip k then starts at vertex 6 x P + 6 x
        // k, so with two projectors the strips begin at 12 and 18.
        glDrawArrays(GL_TRIANGLES, 0, 6 * P);
        if (edgeBlendProgram > 0) {
            glUseProgram(GLuint(edgeBlendProgram));
            auto set = [&](int i, float v) {
                if (edgeBlendUniforms[i] >= 0)
                    glUniform1f(edgeBlendUniforms[i], v);
            };
            set(3, edgeBlend.edgeBlendValue != 0 ? float(1.0 / edgeBlend.edgeBlendValue) : 1.0f);
            set(4, float(edgeBlend.edgeBlendType + 1));
            set(6, float(edgeBlend.edgeBlendBlackLevelValue));
            set(2, float(edgeBlend.edgeBlendIntensityValue));
            set(7, edgeBlend.edgeBlendGammaValue != 0 ? float(1.0 / edgeBlend.edgeBlendGammaValue) : 1.0f);
            for (int k = 0; k < 2 * (P - 1); ++k) {
                // Even strips lie left of a seam and odd ones right of it. The sign of the scale
                // turns with the side, so the two ramps run in opposite directions across the
                // overlap.
                const bool rightEdge = k % 2 == 0;
                set(5, rightEdge ? 1.0f : 0.0f);
                set(1, s.stripWidth > 0 ? (rightEdge ? 1.0f : -1.0f) / s.stripWidth : 0.0f);
                set(0, s.stripOffsets[k]);
                glDrawArrays(GL_TRIANGLES, 6 * P + 6 * k, 6);
            }
        }
    } else {
        glDrawArrays(GL_TRIANGLES, 0, cornerPinEnabled ? 6 * numHeads : 6);
    }
    glBindVertexArray(0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glEnable(GL_BLEND);
}

bool mxTexObjRenderer::blitPresent(int output, int scale, const _outputFrame& frame)
{
    // A plain copy of the whole frame to the same place: llvmpipe blits it
    // several times faster than it draws the textured quad. Not into a
    // multisampled framebuffer, nor into more than one draw buffer.
    if (!allowBlitPresent || scale != 1 || kind == 1 || numHeads != 1 || cornerPinEnabled ||
        outputStates[output].builtForBlend || viewports[output][2] != frame.width ||
        viewports[output][3] != frame.height)
        return false;
    // The starting values are ones that would refuse the blit or leave it to the queries, so a
    // query that sets nothing does not let a multisampled target through.
    GLint samples = 1, second = GL_NONE, draw = 0, read = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glGetIntegerv(GL_DRAW_BUFFER1, &second);
    if (samples != 0 || second != GL_NONE)
        return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // A framebuffer of the caller's own: the output's framebuffer belongs to
    // the render thread, which draws the next frame through it meanwhile
    // (Mesa shares framebuffers across the share group, so changing its
    // attachment here raced with that thread).
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, frame.texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Clipped here to the output's picture: a frame larger than its screen
    // (placed at its own size) is copied only where it lands, as the same
    // rectangles on both sides (llvmpipe scaled a copy it clipped itself).
    const int x = viewports[output][0], y = viewports[output][1];
    const OutputRecord& r = outputs[output];
    const int targetW = r.modeWidth > 0 ? r.modeWidth : x + frame.width;
    const int targetH = r.modeHeight > 0 ? r.modeHeight : y + frame.height;
    // Example: a 1920-wide frame placed at -100 on a 1920-wide screen lands on columns 0 to 1820
    // and is read from columns 100 to 1920. Both rectangles keep the same size, so nothing is
    // scaled.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + frame.width, targetW), y1 = std::min(y + frame.height, targetH);
    if (x1 > x0 && y1 > y0)
        glBlitFramebuffer(x0 - x, y0 - y, x1 - x, y1 - y, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glDeleteFramebuffers(1, &source);
    // The state the drawn copy leaves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    ++blitPresents;
    return true;
}

// The application's entry point for showing an output. In demand mode it composes the next frame
// first; in thread mode it takes the newest finished one. Then it draws the frame into the bound
// framebuffer if asked to, and returns its texture, 0 when there is nothing to show, or -1 before
// Create.
int mxTexObjRenderer::Render(int output, int scale)
{
    if (!created)
        return -1;
    if (output < 0 || output >= MaxOutputs)
        return 0;
    if (needInit && !renderOnThread)
        RenderInit();
    if (!running || !ready)
        return 0;
    // Held to the end, so Update, Stop and Resize on other threads wait until this frame has been
    // shown.
    mxLock hold(renderLock);
    ++demandCounter;
    unsigned composedInto = 0;
    if (!renderOnThread) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        if (stateChanged)
            ChangeState();
        double frameTime = double(demandCounter) / frameRate;
        const double clock = GetTime() - startTime;
        // Jumps forward when the caller falls behind. At 50 frames per second, counter 100 means
        // 2.0 s; if the clock says 2.5 s, the counter becomes 125 and the missed frames are
        // skipped. It does not jump back when the caller is fast.
        if (clock - frameTime > 0.01) {
            demandCounter = int(std::lround(clock * frameRate));
            frameTime = double(demandCounter) / frameRate;
        }
        // An unchanged scene stays in the frame that holds its composite:
        // nothing draws into it, and the other frame would be composed anew.
        if (alternateDemandFrames && outputStates[0].slotCount > 1) {
            const OutputState& s = outputStates[0];
            const _outputFrame& held = s.frames[demandFrameIndex % s.slotCount];
            if (!reuseUnchangedFrames || !compositeStillValid(held.texture, held.width, held.height))
                demandFrameIndex = (demandFrameIndex + 1) % 2;
        }
        // Set for this one call and cleared after it, so a later DrawCI does not compose into a
        // texture that belongs to this caller.
        composeTarget = callerTarget(output, scale, previous);
        RenderDemandMode(frameTime);
        composedInto = composeTarget;
        composeTarget = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    }
    if (queueInitPending || numOutputs <= 0 || output >= numOutputs)
        return 0;
    // In demand mode there is a single set of frames, so output 0's state serves whichever output
    // is asked for.
    OutputState& s = outputStates[renderOnThread ? output : 0];
    if (s.slotCount == 0 || !s.queue)
        return 0;
    _outputFrame* frame = nullptr;
    if (renderOnThread) {
        // The newest frame within 5 ms, else the one shown last.
        void* item = nullptr;
        if (s.queue->Get(&item, 5) == 0 && item) {
            frame = static_cast<_outputFrame*>(item);
            // The fence was set by the thread that drew the frame. glWaitSync makes the GPU wait
            // for it without stopping this thread, and the fence is deleted because it is needed
            // only once.
            if (frame->fence) {
                glWaitSync(static_cast<GLsync>(frame->fence), 0, GL_TIMEOUT_IGNORED);
                glDeleteSync(static_cast<GLsync>(frame->fence));
                frame->fence = nullptr;
            }
            s.lastFrame = frame;
            s.lastTexture = int(frame->texture);
        } else if (s.lastTexture >= 0 && s.lastFrame) {
            frame = s.lastFrame;
        }
        if (!frame || s.lastTexture < 0)
            return 0;
    } else {
        frame = &s.frames[demandFrameIndex % s.slotCount];
    }
    renderedWidth = frame->width;
    renderedHeight = frame->height;
    if (composedInto) {
        // Composed into the caller's framebuffer already.
        ++composedIntoCaller;
        return int(composedInto);
    }
    if (presentToCaller) {
        // A reused frame placed again into the same framebuffer the same way
        // gives the pixels it holds.
        const unsigned placedInto = reuseUnchangedFrames ? drawTexture() : 0;
        const unsigned epoch = frameEpoch.load();
        LastPlacement& last = lastPlacement;
        // A target that is not a texture gives 0 and is drawn anew each time. Here the frame, the
        // place, the scale and the change counter must all be those of the last call.
        if (!renderOnThread && lastFrameReused && placedInto && placedInto == last.into &&
            frame->texture == last.frame && epoch == last.epoch && scale == last.scale && output == last.output &&
            std::memcmp(viewports[output], last.viewport, sizeof(last.viewport)) == 0) {
            ++reusedPlacements;
            return int(frame->texture);
        }
        presentFrame(output, scale > 0 ? scale : 1, *frame);
        last.into = placedInto;
        last.frame = frame->texture;
        last.epoch = epoch;
        last.scale = scale;
        last.output = output;
        std::memcpy(last.viewport, viewports[output], sizeof(last.viewport));
    }
    return int(frame->texture);
}

// Names the texture behind the bound framebuffer, or 0 for the default framebuffer and for a
// renderbuffer.
unsigned mxTexObjRenderer::drawTexture()
{
    GLint framebuffer = 0, type = 0, name = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer <= 0)
        return 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_TEXTURE)
        return 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name > 0 ? unsigned(name) : 0;
}

// Decides whether the scene can be composed straight into the caller's texture. That skips one
// full copy, but only if the result would be the same as composing and copying, so each condition
// rules out a case where it would differ. 0 means the usual way.
unsigned mxTexObjRenderer::callerTarget(int output, int scale, int framebuffer) const
{
    if (!allowComposeIntoCaller || !presentToCaller || renderOnThread || framebuffer <= 0 || output != 0 ||
        numOutputs != 1 || scale > 1 || kind == 1 || numHeads != 1 || cornerPinEnabled ||
        edgeBlend.enableEdgeBlending || recording || isConvertedOutput(0) || queueInitPending)
        return 0;
    const OutputState& s = outputStates[0];
    const OutputRecord& r = outputs[0];
    // The larger of 1 and the slot count avoids a remainder by zero; an empty set of slots is
    // turned away by the next test.
    const _outputFrame& f = s.frames[demandFrameIndex % std::max(1, s.slotCount)];
    // The frame, the viewport and the screen mode must all have the compositor's size, since
    // composing directly leaves no step that could move or scale the picture.
    if (s.slotCount == 0 || f.width != width || f.height != height || viewports[0][0] != 0 ||
        viewports[0][1] != 0 || viewports[0][2] != width || viewports[0][3] != height ||
        (r.modeWidth > 0 && r.modeWidth != width) || (r.modeHeight > 0 && r.modeHeight != height))
        return 0;
    // A two-dimensional texture of the frame's size and format, level 0,
    // drawn into through colour attachment 0.
    GLint type = 0, name = 0, level = -1, layered = GL_TRUE, drawBuffer = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_TEXTURE)
        return 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_LAYERED, &layered);
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    // The variables start with values that fail here, level -1 and layered true, so a query that
    // returns nothing leads to the usual way.
    if (name <= 0 || level != 0 || layered || drawBuffer != GL_COLOR_ATTACHMENT0)
        return 0;
    GLint target = 0, w = 0, h = 0, internal = 0;
    glGetTextureParameteriv(GLuint(name), GL_TEXTURE_TARGET, &target);
    if (target != MX_GL_TEXTURE_TARGET)
        return 0;
    glGetTextureLevelParameteriv(GLuint(name), 0, GL_TEXTURE_WIDTH, &w);
    glGetTextureLevelParameteriv(GLuint(name), 0, GL_TEXTURE_HEIGHT, &h);
    glGetTextureLevelParameteriv(GLuint(name), 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    // The compositor's own frames have these dimensions and this format, so a texture that differs
    // could round or crop the colours differently.
    if (w != width || h != height || internal != GL_RGBA8)
        return 0;
    return unsigned(name);
}

// ---- later parts: previews, TS and the external stream ----

int mxTexObjRenderer::MeterWidth(float pictureWidth, int channels)
{
    // One bar is about 12 percent of the picture width divided by eight, in whole pixels. A width
    // of 1920 gives 230 / 8 = 28 per bar, so two channels need 56 pixels and eight or more need
    // 224.
    const int unit = int(pictureWidth * 0.12f + 0.5f) / 8;
    return unit * std::min(channels, 8);
}

void mxTexObjRenderer::DrawMeters(mxAudioMeter** meters, int channels, const double* levels, int x, int y, int w,
                                  int h, int W, int H)
{
    // Missing channels stay at -100 and show as silent. Up to eight channels use one meter at full
    // height; more are split into two of half height, with the first eight at y + h / 2 and the
    // next eight at y.
    double copy[32];
    std::fill(std::begin(copy), std::end(copy), -100.0);
    std::copy(levels, levels + std::min(channels, 32), copy);
    if (channels > 8) {
        meters[1]->Draw(x, y + h / 2, w, h - h / 2, W, H, copy);
        meters[2]->Draw(x, y, w, h / 2, W, H, copy + 8);
    } else {
        meters[0]->Draw(x, y, w, h, W, H, copy);
    }
}

void mxTexObjRenderer::PreviewSize(int w, int h, int* pw, int* ph)
{
    // A wide picture is halved, so 1920x1080 becomes 960x540. Below 960 the preview is 480 wide
    // with the same shape, so 720x576 becomes 480x384.
    if (w >= 960) {
        *pw = w / 2;
        *ph = h / 2;
    } else {
        *pw = 480;
        *ph = h > 0 ? int(480.0f / (float(w) / float(h))) : 0;
    }
}

void mxTexObjRenderer::CreatePreviewBuffer()
{
    if (!display || !previewEnabled)
        return;
    ReleasePreviewBuffer(); // a restart makes the ring again
    // An error left over from earlier calls is read and reported here, so it is not blamed on the
    // calls that follow.
    if (GLenum e = glGetError())
        mxMessage(2, "cleared pending gl error %i", int(e));
    int pw = 0, ph = 0;
    PreviewSize(width, height, &pw, &ph);
    if (pw <= 0 || ph <= 0)
        return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    for (int i = 0; i < 4; ++i) {
        previewTextures[i] = display->GenTexture(MX_GL_TEXTURE_TARGET, pw, ph, GL_RGBA8, GL_BGRA,
                                                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr, 0, 0, GL_LINEAR,
                                                 GL_CLAMP_TO_EDGE, "mxAPI/gfx/mxTexObjRenderer", __LINE__);
        if (i == 0)
            display->GenFramebuffers(1, &previewFramebuffer, "mxAPI/gfx/mxTexObjRenderer", __LINE__);
        glBindFramebuffer(GL_FRAMEBUFFER, previewFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, previewTextures[i], 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glClearColor(0, 0, 0, 0);
    float quad[6 * 5];
    // The quad's texture coordinates count pixels of the full-size frame, not fractions, and
    // therefore have to be made again when the size changes.
    mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, 0, float(width), float(height));
    mxTexObj::MakeVertexObjects(&previewQuadVao, &previewQuadVbo, quad, 6);
    // A sampler of its own gives smooth filtering for the preview without touching the parameters
    // stored in the frame texture, which others draw from too.
    glGenSamplers(1, &previewSampler);
    glSamplerParameteri(previewSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(previewSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(previewSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(previewSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    previewIndex = 0;
    // A ring slot is an index into the textures, not a texture itself. Several slots may later
    // name the same one, which lets an unchanged picture move on without being drawn again.
    for (int k = 0; k < 4; ++k)
        previewRing[k] = k;
    previewHeld = 0;
    previewWidth = pw;
    previewHeight = ph;
    // Every view reloads its program and rebuilds its quad for the new size.
    for (PreviewView& v : previewViews)
        v.program = 0;
}

void mxTexObjRenderer::ReleasePreviewBuffer()
{
    // The framebuffer name tells whether the buffers exist, so calling this twice, or before they
    // were made, does nothing.
    if (!display || !previewFramebuffer)
        return;
    display->DeleteTexture(4, previewTextures);
    display->DeleteFramebuffers(1, &previewFramebuffer);
    previewFramebuffer = 0;
    previewSource = 0;
    if (previewSampler) {
        glDeleteSamplers(1, &previewSampler);
        previewSampler = 0;
    }
    for (unsigned& t : previewTextures)
        t = 0;
    if (previewQuadVao != unsigned(-1)) {
        glDeleteVertexArrays(1, &previewQuadVao);
        display->DeleteBuffers(1, &previewQuadVbo, GL_ARRAY_BUFFER);
        previewQuadVao = previewQuadVbo = unsigned(-1);
    }
    previewWidth = previewHeight = 0;
    for (PreviewView& v : previewViews)
        v.program = 0;
}

// Adds a reduced copy of the frame to the preview ring, but only while somebody looks at it. Views
// are counted through previewAsks; after PreviewQuietFrames frames without a new ask the ring is
// left alone and marked stale, unless the external stream is running.
void mxTexObjRenderer::RenderPreview(unsigned source, bool sameFrame)
{
    if (!previewEnabled || !previewFramebuffer || previewHeight == 0 || downsampleProgram <= 0)
        return;
    const bool shown = previewShown != 0;
    // A view shown again, or a read since the last frame, asks for the ring.
    const int asks = previewAsks.load();
    // The asks are compared with the count seen last time, so many reads between two frames count
    // as one and restart the quiet period.
    if ((shown && !previewWasShown) || asks != previewAsksSeen) {
        previewAsksSeen = asks;
        previewAskedFrame = frameCount;
    }
    previewWasShown = shown;
    mxLock hold(previewLock);
    previewSource = source;
    const bool asked = shown && frameCount - previewAskedFrame <= PreviewQuietFrames;
    if (!asked && !externalStreaming()) {
        // The serial still moves on when the picture is a different one, so a reader can tell that
        // there is something new.
        if (!previewStale || previewSource != source)
            ++previewSerial;
        previewStale = 1;
        ++previewSkips;
        return;
    }
    // Back from a pause, every slot of the ring gets this frame, so the
    // first preview drawn shows it rather than an old one.
    if (!sameFrame)
        previewRingCurrent = 0;
    else if (!previewStale && previewRingCurrent >= 4)
        return;
    // Normally one slot is filled. After a pause four are, so no slot still holds a picture from
    // before it.
    const int passes = previewStale ? 4 : 1;
    // The newest slot has this composite's picture already: it passes on.
    bool held = sameFrame && !previewStale && previewHeld;
    previewStale = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int next = (previewIndex + 1) % 4;
        // An unchanged picture is passed to the next slot by copying its texture number. In a run
        // of four passes only the first one draws.
        if (held) {
            previewRing[next] = previewRing[previewIndex];
            previewIndex = next;
            ++previewSerial;
        } else {
            downsampleInto(next, source);
        }
        held = true;
    }
    previewHeld = 1;
    // Counts the slots that show this composite, up to four. Once there are four, an unchanged
    // frame has nothing left to do here.
    previewRingCurrent = std::min(4, previewRingCurrent + passes);
}

void mxTexObjRenderer::downsampleInto(int next, unsigned source)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Into a texture that no other slot shows.
    const auto shownElsewhere = [&](int texture) {
        for (int k = 0; k < 4; ++k)
            if (k != next && previewRing[k] == texture)
                return true;
        return false;
    };
    // The three other slots can name at most three of the four textures, so one is free whenever
    // this slot's own is shared. Drawing into a shared one would change a picture that another
    // slot still shows.
    if (shownElsewhere(previewRing[next]))
        for (int texture = 0; texture < 4; ++texture)
            if (!shownElsewhere(texture)) {
                previewRing[next] = texture;
                break;
            }
    ++previewReductions;
    // A special program is used when the preview is exactly half the size on both sides, as for
    // 1920x1080 to 960x540. An odd width such as 1921 does not pass and takes the general one.
    const bool half = halfDownsampleProgram > 0 && previewWidth * 2 == width && previewHeight * 2 == height;
    glUseProgram(GLuint(half ? halfDownsampleProgram : downsampleProgram));
    glViewport(0, 0, previewWidth, previewHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, previewFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, previewTexture(next), 0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, source);
    glBindSampler(0, previewSampler);
    glBindVertexArray(previewQuadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Moved on only after the drawing commands have been issued, so the index refers to a slot
    // that has its picture.
    previewIndex = next;
    ++previewSerial;
}

// Draws one of four preview views into the caller's framebuffer, fitted and centred, with audio
// meters beside view 0. It leaves the viewport changed, depth testing off, and blending and
// culling on.
void mxTexObjRenderer::DrawPreview(int index, int W, int H)
{
    if (queueInitPending || previewHeight == 0 || index < 0 || index > 3 || W <= 0 || H <= 0)
        return;
    // Counted before the lock is taken, so the drawing side learns of the interest even while this
    // call waits.
    ++previewAsks;
    mxLock hold(previewLock);
    PreviewView& v = previewViews[index];
    // A program number of 0 means that the view is new or the preview size has changed. The old
    // quads are deleted and made again: one for the reduced picture, one for drawing from the full
    // frame.
    if (v.program == 0) {
        _mxShaderObj shader;
        if (!display || display->LoadShader(&shader, "downsample") != 0)
            return;
        v.program = int(shader.program);
        glUseProgram(shader.program);
        setSampler(shader.program, "inputTex", 0);
        setIdentity(shader.program, "worldViewProj");
        for (auto [vao, vbo] : {std::pair{&v.vao, &v.vbo}, std::pair{&v.frameVao, &v.frameVbo}})
            if (*vao != unsigned(-1)) {
                glDeleteVertexArrays(1, vao);
                display->DeleteBuffers(1, vbo, GL_ARRAY_BUFFER);
                *vao = *vbo = unsigned(-1);
            }
        float quad[6 * 5];
        mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, 0, float(previewWidth), float(previewHeight));
        mxTexObj::MakeVertexObjects(&v.vao, &v.vbo, quad, 6);
        mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, 0, float(width), float(height));
        mxTexObj::MakeVertexObjects(&v.frameVao, &v.frameVbo, quad, 6);
    }
    // After a quiet spell the ring holds an old frame: the view reduces the
    // frame itself until the ring follows again.
    const bool fromFrame = previewStale && previewSource != 0;
    const float aspect = float(width) / float(height);
    const int channels = audioOut ? std::clamp(int(audioOut->mChannels), 0, 16) : 0;
    int meterWidth = 0;
    if (index == 0 && audioMeterStyle && channels > 0) {
        // The meters are sized from the width the picture would have without them. In a view of
        // 1000x500 a 16:9 picture would be about 889 wide, so two channels get 107 / 8 = 13 pixels
        // each, 26 together.
        const float fitted = float(H) < float(W) / aspect ? aspect * float(H) : float(W);
        meterWidth = MeterWidth(fitted, channels);
        if (!previewMeters[0]) {
            previewMeters[0] = new mxAudioMeter(std::min(channels, 8), display, 0);
            previewMeters[1] = new mxAudioMeter(8, display, 1);
            previewMeters[2] = new mxAudioMeter(8, display, 1);
        }
    }
    const float room = float(W - meterWidth);
    float pw = 0, ph = 0;
    // Fits the picture into the room left by the meters. In that example 974 pixels remain, height
    // is the limit, and the picture becomes about 889x500, starting at x = 42.
    if (float(H) < room / aspect) {
        pw = aspect * float(H);
        ph = float(H);
    } else {
        pw = room;
        ph = room / aspect;
    }
    const int x = int((room - pw) / 2), y = int((float(H) - ph) / 2);
    if (meterWidth > 0) {
        double levels[32];
        std::fill(std::begin(levels), std::end(levels), -100.0);
        audioOut->GetLevels(levels);
        glViewport(0, 0, W, H);
        DrawMeters(previewMeters, channels, levels, x + int(pw), y, meterWidth, int(ph), W, H);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(x, y, int(pw), int(ph));
    glUseProgram(GLuint(v.program));
    glActiveTexture(GL_TEXTURE0);
    // In a ring of four, two slots on from the newest is also two frames back. Reading there keeps
    // clear of the slots now being drawn.
    glBindTexture(MX_GL_TEXTURE_TARGET, fromFrame ? previewSource : previewTexture(previewIndex + 2));
    glBindVertexArray(fromFrame ? v.frameVao : v.vao);
    // The full frame is reduced on the fly, so it needs the sampler's smooth filtering; the ring's
    // textures were made with linear filtering.
    if (fromFrame)
        glBindSampler(0, previewSampler);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}
void mxTexObjRenderer::BuildVertsForCI(int, int)
{
    // The old quad goes first, so calling this with each change of size leaves nothing behind.
    if (ciVao != unsigned(-1)) {
        glDeleteVertexArrays(1, &ciVao);
        if (display)
            display->DeleteBuffers(1, &ciVbo, GL_ARRAY_BUFFER);
        else
            glDeleteBuffers(1, &ciVbo);
        ciVao = ciVbo = unsigned(-1);
    }
    // The whole surface stretched over the whole view.
    float quad[6 * 5];
    mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, 0, float(width), float(height));
    mxTexObj::MakeVertexObjects(&ciVao, &ciVbo, quad, 6);
    ciVertexCount = 6;
}

// Composes and shows the picture for a single view, with meters on the right when a media player
// is on layer 0. It follows Render in both modes, but stretches the frame over the view without
// keeping its shape.
void mxTexObjRenderer::DrawCI(int W, int H)
{
    if (!created)
        return;
    if (needInit && !renderOnThread)
        RenderInit();
    if (!running || !ready)
        return;
    mxLock hold(renderLock);
    // The audio of a media player shown on layer 0 gets meters.
    auto firstPlayer = [this]() -> mxAVPlayer* {
        // Must be called with objectLock held. The kind is compared first, which spares the slower
        // cast for other objects.
        if (layerCounts[0] <= 0 || layers[0][0]->objectKind != 1)
            return nullptr;
        return dynamic_cast<mxAVPlayer*>(layers[0][0]);
    };
    int channels = 0;
    {
        mxLock objects(objectLock);
        if (mxAVPlayer* p = firstPlayer())
            channels = p->GetNumAudioChannels();
    }
    OutputState& s = outputStates[0];
    if (!renderOnThread) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        // A resized surface needs the quad's texels again.
        if (stateChanged && ChangeState() == 4)
            ciCachedWidth = 0;
        const double t = double(demandCounter) / frameRate;
        ++demandCounter;
        RenderDemandMode(t);
        // The index moves on after composing, so with two slots the frame shown below is the other
        // one.
        demandFrameIndex ^= 1;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    }
    OutputRecord& r = outputs[0];
    if (queueInitPending || s.slotCount == 0)
        return;
    if (r.geometryDirty || r.program <= 0) {
        r.geometryDirty = 0;
        r.program = LoadShader("pixcopy");
    }
    // The cached values are compared with this call's, so the quad is rebuilt only when the view,
    // the layout settings or the channel count have changed.
    if (ciVao == unsigned(-1) || ciCachedScaleMode != ciScaleMode || ciCachedPlacement != ciPlacement ||
        ciCachedWidth != W || ciCachedHeight != H || ciCachedChannels != channels) {
        ciCachedScaleMode = ciScaleMode;
        ciCachedPlacement = ciPlacement;
        ciCachedWidth = W;
        ciCachedHeight = H;
        ciCachedChannels = channels;
        BuildVertsForCI(W, H);
    }
    int texture = -1;
    if (renderOnThread) {
        void* item = nullptr;
        if (s.queue && s.queue->Get(&item, 5) == 0 && item) {
            auto* f = static_cast<_outputFrame*>(item);
            // The same steps as in Render: wait on the GPU for the frame, delete the used fence,
            // and remember the texture in case no new frame comes next time.
            if (f->fence) {
                glWaitSync(static_cast<GLsync>(f->fence), 0, GL_TIMEOUT_IGNORED);
                glDeleteSync(static_cast<GLsync>(f->fence));
                f->fence = nullptr;
            }
            s.lastFrame = f;
            s.lastTexture = int(f->texture);
        }
        texture = s.lastTexture;
    } else {
        sizeSlot(s, demandFrameIndex % s.slotCount);
        texture = int(s.frames[demandFrameIndex % s.slotCount].texture);
    }
    if (texture < 0)
        return;
    lastRenderedTexture = texture;
    int meterWidth = 0;
    if (channels > 0) {
        double levels[32];
        std::fill(std::begin(levels), std::end(levels), -100.0);
        bool playing = false;
        {
            // The lock was released after the channels were counted, so the player may have left
            // since. It is looked up again, and without it no meters are drawn.
            mxLock objects(objectLock);
            if (mxAVPlayer* p = firstPlayer()) {
                p->GetCurLevels(levels);
                playing = true;
            }
        }
        if (playing) {
            // A meter is made for a fixed number of channels, so a player with a different number
            // needs a new one. The two eight-channel meters can stay.
            if (ciMeters[0] && ciMeters[0]->Channels() != std::min(channels, 8)) {
                delete ciMeters[0];
                ciMeters[0] = nullptr;
            }
            if (!ciMeters[0]) {
                ciMeters[0] = new mxAudioMeter(std::min(channels, 8), display, 0);
                ciMeters[1] = ciMeters[1] ? ciMeters[1] : new mxAudioMeter(8, display, 1);
                ciMeters[2] = ciMeters[2] ? ciMeters[2] : new mxAudioMeter(8, display, 1);
            }
            meterWidth = MeterWidth(float(W), channels);
            glViewport(0, 0, W, H);
            DrawMeters(ciMeters, channels, levels, W - meterWidth, 0, meterWidth, H, W, H);
        }
    }
    // The picture gives up the strip on the right that the meters have just used.
    glViewport(0, 0, W - meterWidth, H);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(GLuint(r.program));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, GLuint(texture));
    glBindVertexArray(ciVao);
    glDrawArrays(GL_TRIANGLES, 0, ciVertexCount);
    glBindVertexArray(0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glEnable(GL_BLEND);
}
void mxTexObjRenderer::FillButton(float* out)
{
    // Writes 108 vertices of seven floats: 32 triangles for a white disc and two bars of two
    // triangles each for a grey cross. ButtonVertices must agree with that count, as it sizes the
    // array and the drawing call.
    auto put = [&out](double x, double y, float r, float g, float b) {
        *out++ = float(x);
        *out++ = float(y);
        *out++ = 0;
        *out++ = r;
        *out++ = g;
        *out++ = b;
        *out++ = 1;
    };
    // 32 rim points 11.25 degrees apart, turned counter-clockwise from (1, 0).
    const double c = 0.9807852804032304, s = 0.19509032368659973;
    double x = 1, y = 0;
    for (int k = 0; k < 32; ++k) {
        // Both new coordinates are computed before either old one is replaced, as the second still
        // needs the old x.
        const double nx = x * c - y * s, ny = x * s + y * c;
        put(0, 0, 1, 1, 1);
        put(x, y, 1, 1, 1);
        put(nx, ny, 1, 1, 1);
        x = nx;
        y = ny;
    }
    const double bars[2][4][2] = {{{0.57, 0.67}, {0.67, 0.57}, {-0.57, -0.67}, {-0.67, -0.57}},
                                  {{-0.57, 0.67}, {-0.67, 0.57}, {0.57, -0.67}, {0.67, -0.57}}};
    // The four corners run round the bar, so 0, 1, 2 and 2, 3, 0 make two triangles that cover it.
    // The cross comes after the disc in the buffer and is therefore drawn over it.
    for (const auto& bar : bars)
        for (int i : {0, 1, 2, 2, 3, 0})
            put(bar[i][0], bar[i][1], 0.23f, 0.23f, 0.23f);
}

void mxTexObjRenderer::CreateButton()
{
    // If the shader does not load, no vertex array is made either, so the next DrawButton tries
    // again.
    _mxShaderObj shader;
    if (!display || display->LoadShader(&shader, "basicPC") != 0)
        return;
    buttonProgram = int(shader.program);
    float vertices[ButtonVertices * 7];
    FillButton(vertices);
    GLuint va = 0, vb = 0;
    glGenVertexArrays(1, &va);
    display->GenBuffers(1, &vb, GL_ARRAY_BUFFER, "mxAPI/gfx/mxTexObjRenderer", __LINE__);
    glBindVertexArray(va);
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    buttonVao = va;
    buttonVbo = vb;
}

void mxTexObjRenderer::DrawButton(float x, float y, float w, float h)
{
    if (queueInitPending)
        return;
    if (buttonVao == unsigned(-1))
        CreateButton();
    // Without a program there is nothing to draw with; the viewport has not been touched yet.
    if (buttonProgram <= 0)
        return;
    glViewport(int(x), int(y), int(w), int(h));
    // The cross's triangles turn clockwise: no culling here.
    glDisable(GL_CULL_FACE);
    glUseProgram(GLuint(buttonProgram));
    glBindVertexArray(buttonVao);
    glDrawArrays(GL_TRIANGLES, 0, ButtonVertices);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}
// Only marks the view. Its quads are deleted at the next DrawPreview, which runs in the view's own
// context, where its vertex arrays belong.
void mxTexObjRenderer::RemovePreview(int index)
{
    if (index < 0 || index > 3)
        return;
    mxLock hold(previewLock);
    previewViews[index].program = 0;
}
// Makes a new overlay of the given size over three buffers. It can be called from a thread without
// a GL context: the object is created here and its programs and views follow in CreateTSInternal
// on the drawing side.
int mxTexObjRenderer::CreateTS(int w, int h, void** buffers)
{
    tsClearPending = 0;
    if (tsObject) {
        // The rendering thread releases the old picture; a stopped
        // compositor cannot, so its object is deleted here.
        tsClearPending = 1;
        // Waits in steps of 33 ms, about 3 seconds at most, for RenderLayer to remove the old
        // overlay. If the compositor is not running the loop ends at once.
        for (int waited = 0; tsClearPending && tsObject && running && ready && waited < 3000; waited += 33)
            mxTimer::Sleep(33);
        if (tsObject) {
            mxLock hold(objectLock);
            delete tsObject;
            tsObject = nullptr;
            tsClearPending = 0;
        }
    }
    auto* o = new mxDTexObj;
    if (o->Create(w, h, buffers) != 0) {
        delete o;
        return -1;
    }
    o->scaleMode = 3;
    o->flipMode = 0;
    o->SetPositionMode(0);
    o->alpha = 1.0f;
    o->SetViewLoc(0, 0, w, h, 0);
    // Nothing is shown until the application updates a buffer.
    o->requestedBuffer = int(o->shownBuffer);
    {
        mxLock hold(objectLock);
        tsObject = o;
    }
    // Until this is cleared RenderLayer passes over the overlay, so it is not drawn before its
    // programs exist. stateChanged makes the next frame run ChangeState, which does the rest.
    tsCreatePending = 1;
    stateChanged = 1;
    return 0;
}

int mxTexObjRenderer::CreateTSInternal()
{
    // Runs on the drawing side, from ChangeState. The flag is cleared first, so a failure is not
    // repeated with each frame.
    tsCreatePending = 0;
    mxLock hold(objectLock);
    if (!tsObject)
        return -1;
    deleteQuad(tsVao, tsVbo);
    float quad[6 * 5];
    mxTexObj::AddQuad(quad, -1, -1, 1, 1, 0, 0, float(previewWidth), float(previewHeight));
    mxTexObj::MakeVertexObjects(&tsVao, &tsVbo, quad, 6);
    tsObject->programTable = transitionPrograms;
    tsObject->frameRate = frameRate;
    setObjectPrograms(tsObject, 0);
    SetViewsForObject(4, tsObject);
    _mxShaderObj shader;
    if (!display || display->LoadShader(&shader, "telestrator") != 0)
        return -1;
    // Replaces the program that setObjectPrograms has just given the overlay, so the order of the
    // two matters.
    tsObject->program = shader.program;
    glUseProgram(shader.program);
    setSampler(shader.program, "inputTex", 0);
    setIdentity(shader.program, "worldViewProj");
    const GLint loc = glGetUniformLocation(shader.program, "textureHeight");
    if (loc >= 0)
        glUniform1f(loc, float(tsObject->height));
    return 0;
}

int mxTexObjRenderer::LockTS()
{
    mxLock hold(objectLock);
    if (!tsObject)
        return 0;
    // The buffer after the one on show, so the application can draw without disturbing the
    // picture: 0 gives 1, and 2 wraps round to 0. Without an overlay the answer is 0 as well.
    return (tsObject->shownBuffer + 1) % 3;
}

// Asks for a buffer to be shown and waits a short while for it, so the caller can usually go on to
// the next buffer on return. A request is ignored while the overlay is hidden or being cleared.
void mxTexObjRenderer::UpdateTS(int index)
{
    if (index < 0 || index > 2)
        return;
    {
        mxLock hold(objectLock);
        if (!tsObject || tsClearPending || tsObject->bufferState != 2)
            return;
        tsObject->requestedBuffer = index;
    }
    // The rendering thread shows it with its next frame.
    for (int i = 0; i < 5; ++i) {
        {
            mxLock hold(objectLock);
            if (!tsObject || tsObject->shownBuffer == index)
                break;
        }
        // Sleeps without the lock, since the drawing thread needs it to show the buffer. Five
        // rounds of 20 ms make a wait of 100 ms at most.
        mxTimer::Sleep(20);
    }
    mxLock hold(objectLock);
    // The overlay may have been removed during the wait, so the pointer is tested again under the
    // lock.
    if (tsObject)
        tsObject->SetTransitionState(3);
}

void mxTexObjRenderer::ShowHideTS(int show)
{
    mxLock hold(objectLock);
    if (!tsObject)
        return;
    // A picture whose textures are not made yet is made on its next render.
    if (show)
        tsObject->bufferState = tsObject->textures[0] ? 2 : 1;
    else
        tsObject->bufferState = 0;
}

// Leaves the removal to RenderLayer, which has the GL context needed to free the textures.
void mxTexObjRenderer::ClearTS()
{
    mxLock hold(objectLock);
    if (tsObject)
        tsClearPending = 1;
}

void mxTexObjRenderer::DrawTS()
{
    // tsVao is made by CreateTSInternal, so nothing is drawn before an overlay has been set up.
    if (queueInitPending || !previewFramebuffer || tsVao == unsigned(-1))
        return;
    if (tsProgram <= 0) {
        tsProgram = LoadShader("pixCopy");
        if (tsProgram <= 0)
            return;
    }
    // Counts as a look at the preview and so keeps the ring being filled, just as DrawPreview
    // does.
    ++previewAsks;
    mxLock hold(previewLock);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(GLuint(tsProgram));
    glActiveTexture(GL_TEXTURE0);
    // Takes the newest slot, while DrawPreview reads two slots behind it.
    glBindTexture(MX_GL_TEXTURE_TARGET, previewTexture(previewIndex));
    glBindVertexArray(tsVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void mxTexObjRenderer::RenderTS(int w, int h)
{
    // A size of zero keeps the viewport that the caller has set.
    if (w > 0 && h > 0)
        glViewport(0, 0, w, h);
    DrawTS();
}


