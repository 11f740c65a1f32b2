#pragma once

#include "mxGeometry.h"
#include "mxRecords.h"

#include <atomic>

class mxCriticalSection;
class mxDisplayGL;
class mxTexObjLink;
class mxRenderDelegate;
class mxAudioClient;
class mxAudioOut;
struct _fxEffect;

// One entry of the compositor's transition program table.
struct mxTransitionProgram {
    int type = 0;
    char name[32] = {};
    int program = 0;
    int depthTest = 0;
    int ab = 0;
    int insertBelow = 0;
};

// The entry's program, made when first asked for (on a thread with a context
// of the compositor's share group current); the copy program where it
// cannot be made.
int mxLoadTransitionProgram(mxDisplayGL* display, mxTransitionProgram& entry);

constexpr int mxTransitionTableSize = 4096;
// Types outside the table (above 4095, or negative) use the "cut" entry.
inline int mxTransitionIndex(int type)
{
    return (type < 0 || type > 4095) ? 4095 : type;
}

// A framebuffer rectangle, rows counted from the bottom.
struct mxPixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Disjoint rectangles: an added one that overlaps others merges with them
// into the box around them; past the capacity everything becomes one box.
struct mxRectList {
    static constexpr int Capacity = 16;
    mxPixelRect rects[Capacity];
    int count = 0;
    void clear() { count = 0; }
    void add(mxPixelRect r);
    void add(const mxRectList& other);
    bool touches(const mxPixelRect& r) const;
};

// Where the frame being composed may already hold colour other than black
// (everywhere when all is set): what earlier drawings of the frame touched.
struct mxFrameCoverage {
    mxRectList drawn;
    int all = 0;
    void reset(bool everywhere)
    {
        drawn.clear();
        all = everywhere ? 1 : 0;
    }
    void add(const mxPixelRect& r)
    {
        if (!all)
            drawn.add(r);
    }
    bool touches(const mxPixelRect& r) const
    {
        return r.width > 0 && r.height > 0 && (all || drawn.touches(r));
    }
};

// One output view of an object.
struct mxTexObjView {
    int x = 0, y = 0, width = 0, height = 0;
    int kind = 0; // 5: one half of a picture spanning two views
    unsigned vao = unsigned(-1), vbo = unsigned(-1);
    mx_matrix matrix{};
    int scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
};

// The drawable unit of the compositor: a rectangle of pixels on a layer with
// its texture, geometry, views, effects and in/out transition. Configuration
// calls store values and dirty flags; all GL work runs on the rendering
// thread.
class mxTexObj {
public:
    enum Uniform { UWorldViewProj, UState, UProgress, ULastProgress, UAlpha, UTimer, UBaseAlpha, UniformCount };

    mxTexObj();
    virtual ~mxTexObj();
    mxTexObj(const mxTexObj&) = delete;
    mxTexObj& operator=(const mxTexObj&) = delete;

    virtual int ReleaseGL();
    virtual mxTexObj* MatchesID(void* id);
    virtual void Render(double time, int fieldParity);
    virtual void Flatten(double time, float objectAlpha, int fieldParity);
    virtual int Create(int x, int y, int width, int height, float rotation, int scaleMode);
    virtual void SetInTransition(double start, double end, int kind);
    virtual void SetOutTransition(double start, double end, int kind);
    virtual void TriggerIn(double time);
    virtual void TriggerOut(double time);
    virtual void SetPrograms(unsigned defaultProgram, unsigned program, mxDisplayGL* display);

    int Create(const void* pixels, int x, int y, int width, int height, float rotation, int texWidth, int texHeight,
               int flipRows);
    void SetBaseSize(int width, int height);
    void SetPositionMode(int mode);
    void ChangePlacement(int mode);
    void ChangeScaleMode(int mode);
    void ChangeFlipMode(int mode);
    void UpdatePos(int x, int y);
    void SetOffset(float x, float y);
    void SetViewLoc(int a, int b, int c, int d, int e);
    void* LockBuffer(int* width, int* height);
    void UnlockBuffer();
    void SetTransitionState(int state);
    int TransitionState() const { return transState; }
    // Leaving: its out-transition has begun, or it was cleared before its
    // first frame (without frames it would wait for one for ever).
    bool IsLeaving() const { return transState >= 4 || (transState == 1 && outRequested); }

    // Views.
    void UpdateViews(int count);
    void SetView(int index, int x, int y, int width, int height, int kind);
    void BuildViews();

    // Effects.
    void AddFX(_fxEffect* effect);
    void RemoveFX(_fxEffect* effect);
    // 1 when the effect was in the list: the record is taken over (freed);
    // 0 when not: it stays the caller's.
    int UpdateFX(_fxEffect* effect);
    int LoadFXProgram(_fxEffect* effect);
    void RenderFX();
    // The buffer index each effect pass wrote, in order (for diagnostics).
    int LastFXPassCount() const { return fxPassCount; }
    const int* LastFXPassBuffers() const { return fxPassBuffers; }

    // Whether drawing the object now could give other pixels than its last
    // drawing into its slide's picture (NoteDrawn). Only plain pictures
    // that are still (no transition running, no effect, nothing to upload,
    // nothing moved) report no change; every other kind redraws each frame.
    virtual bool ChangedSinceDrawn() const;
    // Records the state of the drawing just made.
    void NoteDrawn();
    // Whether drawing the object onto the frame now gives the pixels of its
    // last drawing there (NoteFrameDrawing): its last two drawings were of
    // the same still state, and that is its state now. Only plain pictures
    // and slides of them can report it; video, crawls, live input and the
    // other kinds draw anew on every frame.
    virtual bool StillOnFrame() const;
    // Records the state after a drawing onto the frame (see StillOnFrame).
    void NoteFrameDrawing();
    // The part of a vw x vh viewport the last drawing can have touched;
    // false when it is not known (then anything may have been touched).
    virtual bool DrawnBounds(int vw, int vh, mxPixelRect* bounds) const;
    // The part the next drawing will touch, from the object's state now;
    // false when it is not known (a transition running, views, other kinds).
    virtual bool NextBounds(int vw, int vh, mxPixelRect* bounds) const;
    // Whether the next drawing at t covers a vw x vh frame with opaque
    // pixels, drawn without blending (the frame needs no clear under it).
    virtual bool FillsFrameOpaque(double, int, int) const { return false; }
    // The part of a vw x vh viewport the next drawing can touch, transitions
    // included (the whole viewport when nothing narrower is known); false
    // when the object draws through views of its own, outside the viewport.
    bool Reach(int vw, int vh, mxPixelRect* bounds) const;
    // Records the reach of the drawing about to be made (see Reach); the
    // last one recorded bounds that drawing where DrawnBounds does not know.
    void NoteReach(int vw, int vh);
    void SetLastReach(const mxPixelRect& r)
    {
        lastReach = r;
        lastReachKnown = 1;
    }
    bool LastReach(mxPixelRect* r) const
    {
        if (lastReachKnown)
            *r = lastReach;
        return lastReachKnown != 0;
    }
    // Whether the object's transitions could use the depth test.
    bool MayUseDepth() const;
    // Binds to unit 0 a sampler that reads the texel under each pixel, for
    // a picture drawn texel for texel (where it gives the filtered pixels
    // exactly, and costs a quarter of the reads); UnbindTexelSampler after.
    static void BindTexelSampler();
    static void UnbindTexelSampler();

    void* GetSnapshot(int* width, int* height);
    void GetUniforms();
    void ReleaseVertexObjects();
    void RenderTexture(unsigned texture, double time);
    void Init();

    // Geometry.
    void BuildVerts();
    void BuildVertsRadiusQuad(float left, float top, float right, float bottom, float uLo, float vLo, float uHi,
                              float vHi);
    void BuildFXVerts();
    void BuildVertsForView(int view);
    // Rounded-corner vertex count for a radius and rectangle (no GL).
    static int RadiusVertexCount(float radius);
    // Fills out (150 + 60n floats) with the rounded mesh; returns the vertex count.
    int FillRadiusQuad(float* out, float left, float top, float right, float bottom, float uLo, float vLo, float uHi,
                       float vHi) const;
    // Single-view quad (Q, texel window, placement) computed without GL.
    void ComputeQuad(float q[4], float tex[4], float m[4]) const;

    // Static helpers.
    // The eased progress handed to the transition programs.
    static float EaseProgress(float progress);
    static void UnitMatrix(mx_matrix* m);
    static void MulMatrix(mx_matrix* out, const mx_matrix* a, const mx_matrix* b);
    static void BuildMatrix(mx_matrix* out, float x, float y, float scaleX, float scaleY, float rotation, double aspect,
                            float pivotX, float pivotY);
    static void CalcPlacement(int mode, int areaWidth, int areaHeight, int width, int height, int* outX, int* outY);
    static void BuildGLObjects(unsigned* vao, unsigned* vbo, int width, int height, mx_matrix* matrix, double aspect);
    static void BuildGLObjects(unsigned* vao, unsigned* vbo, const int* corners, int width, int height,
                               mx_matrix* matrix, int strips, double aspect);
    // The corner-pinned mesh, 30 floats per strip (no GL).
    static void FillCornerPinMesh(float* out, const int* corners, int width, int height, int strips);
    static int LineIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                             double* outX, double* outY);
    static void AddQuad(float* out, float xA, float yA, float xB, float yB, float uA, float vA, float uB, float vB);
    // A vertex array over a buffer of 5-float vertices: position (3) and texel (2).
    static void MakeVertexObjects(unsigned* vao, unsigned* vbo, const float* data, int vertexCount);

    mxCriticalSection* fxLock;
    mxCriticalSection* bufferLock;
    void* pixelAlloc = nullptr;
    _fxEffect** effects = nullptr;
    mxDisplayGL* display = nullptr;
    mxTexObjLink* link = nullptr;
    void* clientId = nullptr;
    int textureCreated = 0;
    unsigned texture = 0;
    unsigned boundTexture = 0;
    unsigned ownedTexture = 0;
    unsigned vao = unsigned(-1), vbo = unsigned(-1);
    unsigned fxVao = unsigned(-1), fxVbo = unsigned(-1);
    // The context the vertex arrays were made in: they are not shared, so
    // drawn in another context (the compositor moved to its own thread) the
    // object makes them again there.
    void* vertexArrayContext = nullptr;
    unsigned program = 0;
    unsigned defaultProgram = 0;
    unsigned targetFramebuffer = 0;
    unsigned fxFramebuffers[2] = {unsigned(-1), 0};
    unsigned fxTextures[2] = {0, 0};
    int depthTest = 0;
    float cropRect[4] = {0, 0, 1, 1};
    float cornerRadius = 0;
    int vertexCount = 6;
    int fieldOrder = 0;
    int clearMark = 0;
    int uniformLocations[UniformCount] = {-1, -1, -1, -1, -1, -1, -1};
    void* fence = nullptr;
    int uniformCount = UniformCount;
    int effectCount = 0;
    int objectKind = 0;
    int width = 0, height = 0;
    int texWidth = 0, texHeight = 0;
    int fitWidth = 0, fitHeight = 0;
    int needsInit = 1;
    int geometryDirty = 0;
    int posX = 0, posY = 0;
    int baseWidth = 0, baseHeight = 0;
    std::atomic<int> pixelsDirty{0};
    // Set on the rendering thread while a slide flattening this object in
    // parts could not hold its buffer (a painting in progress): the pixels
    // painted meanwhile wait for the next drawing, which redraws the object
    // where they go.
    int uploadDeferred = 0;
    float rotation = 0;
    int orientation = 0;
    unsigned char* pixels = nullptr;
    int pixelBytes = 0;

    // Transition state.
    double motionRemaining = 0;
    int transState = 0;
    double inStart = 0, inEnd = 0, inDuration = 0;
    int inKind = 0;
    double outStart = 0, outEnd = 0, outDuration = 0;
    double pendingOut = 0;
    // Cleared while it waited for its first frame (state 1).
    bool outRequested = false;
    int outKind = 0;

    float alpha = 1.0f;
    float effectiveAlpha = 0;
    mx_matrix modelMatrix{};
    int bitsPerPixel = 32;
    transition_params inTransition{};
    transition_params outTransition{};
    mxTexObj* partner = nullptr;
    mxTexObj* pendingPartner = nullptr;
    int hidden = 0;
    mxTransitionProgram* programTable = nullptr;
    // The table entry whose program this object draws with once it is made
    // (program is 0 until then); -1: none waits.
    int pendingProgram = -1;
    int headMask[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int effectiveHeadMask[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int multiHeadMode = 0;
    int scaleMode = 0;
    int positionMode = 4;
    int flipMode = 0;
    int fxBuffersWanted = 0;
    int viewVertexCount = 6;
    int viewCount = 0;
    int viewBaseWidth = 0, viewBaseHeight = 0;
    float offsetX = 0, offsetY = 0;
    mxTexObjView views[4];
    float viewLocation[5] = {};
    int viewsDirty = 0;
    mxRenderDelegate* renderDelegate = nullptr;
    int renderParity = 0;
    double frameRate = 60.0;
    double renderTime = 0;
    int fieldMode = 0;
    mxAudioClient* audioClient = nullptr;
    mxAudioOut* audioOut = nullptr;
    int audioEnabled = 0;
    int glAlive = 1;
    int autoPlay = 0;
    int snapshotBytes = 0;
    unsigned char* snapshot = nullptr;
    mxCriticalSection* snapshotLock;
    std::atomic<int> snapshotFrames{0};
    // Passes of the engine over the object while a snapshot is wanted.
    std::atomic<unsigned> snapshotPasses{0};
    // The frames its renderer is drawing now (set when it becomes the
    // renderer's media-file object; the renderer outlives it).
    const std::atomic<int>* snapshotFramesDrawing = nullptr;
    // What the frame holds under this object while the compositor draws it
    // onto a frame (null otherwise).
    const mxFrameCoverage* frameBelow = nullptr;
    // The identity the compositor's RemoveSlide looks for (slides only).
    void* slideId = nullptr;

    // Runs the transition state machine at t; false when nothing is drawn.
    bool RunTransition(double t, int* phase, float* progress, float* transitionAlpha)
    {
        return runTransition(t, phase, progress, transitionAlpha, false);
    }

protected:
    // What a drawing of a plain picture depends on, compared as bytes.
    struct DrawnState {
        unsigned program, texture, vao;
        int vertexCount, viewVertexCount, viewCount, depthTest, hidden, transState;
        unsigned targetFramebuffer;
        float alpha, cropRect[4], cornerRadius, rotation, offsetX, offsetY;
        int posX, posY, width, height, texWidth, texHeight, scaleMode, positionMode, flipMode, orientation;
        int effectCount, bitsPerPixel;
        const void* partner;
        transition_params inTransition, outTransition;
        mx_matrix modelMatrix;
        mxTexObjView views[4];
    };
    void captureState(DrawnState* out) const;
    // The local quad (left, right, bottom, top) and placement BuildVerts makes.
    void placement(float quad[4], mx_matrix* matrix) const;
    // No transition running, none waiting: the drawing does not depend on time.
    bool transitionStill() const;
    // Whether the transitions the object may run now keep to its quad.
    bool transitionsInPlace() const;
    // Whether the still picture covers a vw x vh viewport texel for texel
    // with the bound texture.
    bool drawsTexelForTexel(int vw, int vh) const;
    // Whether the object covers a vw x vh viewport exactly at its texture's
    // size, each pixel centre on a texel centre.
    bool drawsOnTexelCentres(int vw, int vh) const;
    // Projects the local quad through m into a vw x vh viewport (with a margin).
    bool projectedBounds(const mx_matrix& m, const float quad[4], int vw, int vh, mxPixelRect* bounds) const;

    DrawnState drawnState{};
    int drawnValid = 0;
    // Nothing runs, waits or is to upload: the drawing does not depend on
    // time (the kind of object aside).
    bool stillPicture() const;
    // The base's part of StillOnFrame, whatever the kind.
    bool stillSinceFrameDrawing() const;
    // The state after the last drawing onto the frame, and how many drawings
    // in a row (at most 2) were of that still state.
    DrawnState frameState{};
    int frameStillDrawings = 0;
    mxPixelRect lastReach;
    int lastReachKnown = 0;
    // What the last RenderTexture drew: 0 nothing, 1 the still picture,
    // 2 a transition's step.
    int lastDrawing = 0;
    // The local rectangle (left, right, bottom, top) the vertex buffer covers.
    float quadBounds[4] = {-1, 1, -1, 1};

    // The GL device of this object: the compositor's, else the process's last.
    mxDisplayGL* gl() const;
    // Runs the transition state machine at t; false when nothing is drawn.
    bool runTransition(double t, int* phase, float* progress, float* transitionAlpha, bool group);
    void setProgramFromTable(int type);
    // Makes the waiting program of pendingProgram (in the drawing context).
    void resolveProgram();
    void setTransitionUniforms(int phase, float progress, float transitionAlpha);
    void createFXBuffers();

    int fxPassCount = 0;
    int fxPassBuffers[64] = {};
};
