#include "mxTexObjGroup.h"

#include "mxCriticalSection.h"
#include "mxDisplayGL.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

std::atomic<bool> mxTexObjGroup::fullRedraw{false};

mxTexObjGroup::mxTexObjGroup() : childLock(new mxCriticalSection)
{
    needsInit = 1;
}

mxTexObjGroup::~mxTexObjGroup()
{
    for (int i = 0; i < childCount; ++i)
        delete children[i];
    std::free(children);
    std::free(reach);
    delete childLock;
}

void mxTexObjGroup::AddObject(mxTexObj* child)
{
    if (!child)
        return;
    mxLock hold(childLock);
    auto** grown = static_cast<mxTexObj**>(std::realloc(children, sizeof(mxTexObj*) * size_t(childCount + 1)));
    if (!grown)
        return;
    children = grown;
    children[childCount++] = child;
    childrenAdded = 1;
    if (programTable) {
        child->programTable = programTable;
        child->SetPrograms(defaultProgram, defaultProgram, display);
    }
}

void mxTexObjGroup::SetPrograms(unsigned defProgram, unsigned prog, mxDisplayGL* dev)
{
    program = prog;
    defaultProgram = defProgram;
    // Kept so that children added later get the same programs.
    display = dev;
    mxLock hold(childLock);
    for (int i = 0; i < childCount; ++i) {
        children[i]->programTable = programTable;
        children[i]->SetPrograms(defProgram, defProgram, dev);
    }
}

bool mxTexObjGroup::StillOnFrame() const
{
    if (fullRedraw || needsInit || childrenAdded || !stillSinceFrameDrawing())
        return false;
    mxLock hold(childLock);
    for (int i = 0; i < childCount; ++i)
        if (children[i]->ChangedSinceDrawn())
            return false;
    return true;
}

mxTexObj* mxTexObjGroup::MatchesID(void* id)
{
    if (clientId == id)
        return this;
    mxLock hold(childLock);
    for (int i = 0; i < childCount; ++i)
        if (children[i]->clientId == id)
            return children[i];
    return nullptr;
}

namespace {
// The elements' buffers held on the rendering thread for one flattening:
// their pixels (and whether they changed) stay as they are until it is
// drawn, the painting thread waiting at most that long. An element being
// painted now is drawn with the pixels it had, and keeps the new ones for
// the next drawing. Never waits.
class ChildPixelsHeld {
public:
    ChildPixelsHeld(mxTexObj** children, int count) : children(children), held(size_t(std::max(count, 0)))
    {
        for (size_t i = 0; i < held.size(); ++i) {
            held[i] = children[i]->bufferLock->Try() == 0;
            if (!held[i])
                children[i]->uploadDeferred = 1;
        }
    }
    ~ChildPixelsHeld()
    {
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i])
                children[i]->bufferLock->Leave();
            else
                children[i]->uploadDeferred = 0;
        }
    }
    ChildPixelsHeld(const ChildPixelsHeld&) = delete;
    ChildPixelsHeld& operator=(const ChildPixelsHeld&) = delete;

private:
    mxTexObj** children;
    std::vector<char> held;
};

bool overlaps(const mxPixelRect& a, const mxPixelRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

mxPixelRect boxAround(const mxPixelRect& a, const mxPixelRect& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

void mxRectList::add(mxPixelRect r)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    // Overlapping parts merge into the box around them, so no pixel is
    // in two rectangles.
    for (bool merged = true; merged;) {
        merged = false;
        for (int k = 0; k < count; ++k) {
            if (overlaps(r, rects[k])) {
                r = boxAround(r, rects[k]);
                rects[k] = rects[--count];
                merged = true;
                break;
            }
        }
    }
    if (count == Capacity) {
        for (int k = 0; k < count; ++k)
            r = boxAround(r, rects[k]);
        count = 0;
    }
    rects[count++] = r;
}

void mxRectList::add(const mxRectList& other)
{
    for (int k = 0; k < other.count; ++k)
        add(other.rects[k]);
}

bool mxRectList::touches(const mxPixelRect& r) const
{
    for (int k = 0; k < count; ++k)
        if (overlaps(r, rects[k]))
            return true;
    return false;
}

void mxTexObjGroup::renderChildren(double t, int fieldParity, const mxRectList* only)
{
    renderChildrenInto(flatFramebuffer, t, fieldParity, only);
}

void mxTexObjGroup::renderChildrenInto(unsigned framebuffer, double t, int fieldParity, const mxRectList* only)
{
    childrenAdded = 0;
    for (int i = 0; i < childCount; ++i) {
        mxTexObj* c = children[i];
        // Outside the parts redrawn, an unchanged element is left as drawn.
        mxPixelRect r;
        if (only && !c->ChangedSinceDrawn() && c->DrawnBounds(width, height, &r) && !only->touches(r))
            continue;
        c->targetFramebuffer = framebuffer;
        c->NoteReach(width, height);
        c->Render(t, fieldParity);
        c->NoteDrawn();
    }
}

bool mxTexObjGroup::childrenChanged() const
{
    if (childrenAdded)
        return true;
    for (int i = 0; i < childCount; ++i)
        if (children[i]->ChangedSinceDrawn())
            return true;
    return false;
}

bool mxTexObjGroup::changedParts(mxRectList* parts) const
{
    parts->clear();
    if (childrenAdded)
        return false;
    for (int i = 0; i < childCount; ++i) {
        const mxTexObj* c = children[i];
        if (!c->ChangedSinceDrawn())
            continue;
        // Elements in a transition or moving on their own: what their last
        // drawing and the next one can reach.
        mxPixelRect before, after;
        if (!c->DrawnBounds(width, height, &before) && !c->LastReach(&before))
            return false;
        if (!c->NextBounds(width, height, &after) && !c->Reach(width, height, &after))
            return false;
        parts->add(before);
        parts->add(after);
    }
    return true;
}

void mxTexObjGroup::noteCovered()
{
    covered.clear();
    coveredKnown = 0;
    for (int i = 0; i < childCount; ++i) {
        mxPixelRect r;
        if (!children[i]->DrawnBounds(width, height, &r) && !children[i]->LastReach(&r))
            return;
        covered.add(r);
    }
    coveredKnown = 1;
}

bool mxTexObjGroup::drawsOneToOne(double t) const
{
    // A slide that comes in at once (a cut, or its transition over by t)
    // is shown still in its next drawing.
    const bool arriving = t >= 0 && (transState == 1 || transState == 2) && (inDuration <= 0 || t > inEnd) &&
                          defaultProgram != 0;
    if (viewCount != 1 || viewsDirty || !(transState == 3 || arriving) || inTransition.motionEnabled ||
        pendingOut != 0 || (program != defaultProgram && !arriving) || depthTest)
        return false;
    const mxTexObjView& v = views[0];
    if (v.kind == 5 || v.x != 0 || v.y != 0 || v.width != width || v.height != height || v.scissorX != 0 ||
        v.scissorY != 0 || v.scissorWidth != width || v.scissorHeight != height)
        return false;
    if (texWidth != width || texHeight != height || fitWidth != width || fitHeight != height || flipMode != 0 ||
        orientation != 0 || rotation != 0)
        return false;
    for (int i = 0; i < 16; ++i)
        if (v.matrix.m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

bool mxTexObjGroup::mayDrawDirect(double t) const
{
    if (fullRedraw || needsInit || hidden || alpha != 1.0f || !drawsOneToOne(t))
        return false;
    // Elements with views of their own or the depth test draw differently
    // onto the frame (its depth buffer) than into the flattening.
    for (int i = 0; i < childCount; ++i)
        if (children[i]->viewCount > 0 || children[i]->MayUseDepth())
            return false;
    return true;
}

namespace {
mxPixelRect intersection(const mxPixelRect& a, const mxPixelRect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
} // namespace

bool mxTexObjGroup::directSafe(mxPixelRect* reach) const
{
    const mxFrameCoverage* below = frameBelow;
    if (!below)
        return false;
    for (int i = 0; i < childCount; ++i)
        if (!children[i]->Reach(width, height, &reach[i]))
            return false;
    if (!below->all && below->drawn.count == 0)
        return true;
    // Where two elements overlap, the frame under them must be black.
    for (int i = 0; i < childCount; ++i)
        for (int j = i + 1; j < childCount; ++j)
            if (below->touches(intersection(reach[i], reach[j])))
                return false;
    return true;
}

void mxTexObjGroup::Flatten(double t, float f, int fieldParity)
{
    mxLock hold(childLock);
    bool primed = false;
    if (needsInit && !fullRedraw)
        initGroup();
    // Views changed since the last drawing are built now (Render would
    // first thing), so the choice below sees them.
    if (!needsInit && viewsDirty && !fullRedraw) {
        texWidth = width;
        texHeight = height;
        fitWidth = width;
        fitHeight = height;
        BuildViews();
    }
    const bool firstDrawing = flatCount == 0 && !drawnDirect;
    if (firstDrawing && !fullRedraw && !primeFirst) {
        // The first flattening draws the elements twice (into both
        // textures); drawn straight, the first drawing goes to a scratch
        // texture given back at once.
        primed = mayDrawDirect(t) && primeChildren(t, fieldParity);
        if (!primed)
            primeFirst = 1;
    }
    // Drawn one to one, the elements may go onto the frame instead: Render
    // decides, once it knows what the frame holds.
    if (primed || (!firstDrawing && mayDrawDirect(t))) {
        flattenDeferred = 1;
        deferredAlpha = f;
    } else {
        flattenDeferred = 0;
        flattenNow(t, f, fieldParity);
    }
    if (transState < 3 && partner)
        partner->Flatten(t, f, fieldParity);
    if (pendingPartner) {
        partner = pendingPartner;
        pendingPartner = nullptr;
    }
}

void mxTexObjGroup::flattenNow(double t, float, int fieldParity)
{
    // The shown flattening stays while none of the elements changed; when
    // the changed elements' places are known, only those parts are redrawn.
    if (needsInit || flatCount == 0 || fullRedraw || childrenAdded || drawnDirect || !flatMade) {
        // The first flattening draws both textures.
        const bool first = needsInit;
        flattenChildren(t, fieldParity);
        if (!first)
            staleAll[flatIndex] = 1;
        drawnDirect = 0;
    } else {
        // What changed is decided once, and is what is drawn: a painting
        // that came between the decision and the drawing would be uploaded
        // where the parts redrawn do not reach, and be taken for drawn.
        const ChildPixelsHeld held(children, childCount);
        if (!childrenChanged())
            return;
        mxRectList parts;
        const int next = flatIndex;
        const bool known = changedParts(&parts);
        mxRectList region = stale[next];
        region.add(parts);
        // Parts that make up the whole picture are drawn as a whole.
        long area = 0;
        for (int k = 0; k < region.count; ++k)
            area += long(region.rects[k].width) * region.rects[k].height;
        if (staleAll[next] || !known || area >= long(width) * height || !flattenParts(t, fieldParity, region))
            flattenChildren(t, fieldParity);
        // The other texture misses what changed now as well.
        if (known) {
            stale[next ^ 1].add(parts);
        } else {
            staleAll[next ^ 1] = 1;
        }
    }
}

void mxTexObjGroup::drawDirect(double t, int fieldParity, const mxPixelRect* reach)
{
    mxLock hold(childLock);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const mxTexObjView& v = views[0];
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glViewport(v.x, v.y, v.width, v.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    childrenAdded = 0;
    for (int i = 0; i < childCount; ++i) {
        mxTexObj* c = children[i];
        c->targetFramebuffer = targetFramebuffer;
        c->SetLastReach(reach[i]);
        c->Render(t, fieldParity);
        c->NoteDrawn();
    }
    glUseProgram(0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    frameDrawn.clear();
    for (int i = 0; i < childCount; ++i)
        frameDrawn.add(reach[i]);
    frameDrawnKnown = 1;
    // The flattening textures no longer hold the elements' drawing; kept
    // for a while in case the slide flattens again soon.
    drawnDirect = 1;
    staleAll[0] = staleAll[1] = 1;
    ++directCount;
    if (flatMade && ++directRun >= KeepFlatFrames)
        releaseFlatTextures();
}

bool mxTexObjGroup::flattenParts(double t, int fieldParity, const mxRectList& region)
{
    if (stencilFailed || !flatMade)
        return false;
    directRun = 0;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int drawn = flatIndex;
    glBindFramebuffer(GL_FRAMEBUFFER, flatFramebuffer);
    if (!stencilBuffer) {
        glGenRenderbuffers(1, &stencilBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, stencilBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, flatTextures[drawn], 0);
    // The stencil is attached only for this drawing: the full flattening
    // keeps the framebuffer it always had.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        stencilFailed = 1;
        return false;
    }
    glViewport(0, 0, width, height);
    glStencilMask(0xFF);
    if (!stencilCleared) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        stencilCleared = 1;
    }
    // The parts: cleared, and marked in the stencil (unmarked again after).
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearStencil(1);
    for (int k = 0; k < region.count; ++k) {
        const mxPixelRect& r = region.rects[k];
        glScissor(r.x, r.y, r.width, r.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_STENCIL_TEST);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glEnable(GL_BLEND);
    renderChildren(t, fieldParity, &region);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glEnable(GL_SCISSOR_TEST);
    for (int k = 0; k < region.count; ++k) {
        const mxPixelRect& r = region.rects[k];
        glScissor(r.x, r.y, r.width, r.height);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    flatIndex = drawn ^ 1;
    shownIndex = drawn;
    ++flatCount;
    ++partialCount;
    boundTexture = flatTextures[drawn];
    stale[drawn].clear();
    noteCovered();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

void mxTexObjGroup::initGroup()
{
    width = baseWidth;
    height = baseHeight;
    texWidth = width;
    texHeight = height;
    ReleaseVertexObjects();
    BuildGLObjects(&vao, &vbo, width, height, &modelMatrix, 1.0);
    GetUniforms();
    needsInit = 0;
    UpdateViews(viewCount);
}

bool mxTexObjGroup::primeChildren(double t, int fieldParity)
{
    if (!gl())
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Its pixels are never used: a one-pixel target takes the drawing with
    // all its effects on the elements (uploads, transitions, pacing).
    unsigned scratch = gl()->GenTexture(MX_GL_TEXTURE_TARGET, 1, 1, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                        nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_EDGE, "mxAPI/gfx/mxTexObjGroup",
                                        __LINE__);
    unsigned framebuffer = 0;
    gl()->GenFramebuffers(1, &framebuffer, "mxAPI/gfx/mxTexObjGroup", __LINE__);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, scratch, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    renderChildrenInto(framebuffer, t, fieldParity);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    gl()->DeleteFramebuffers(1, &framebuffer);
    gl()->DeleteTexture(1, &scratch);
    flatIndex = 1;
    return true;
}

void mxTexObjGroup::makeFlatTextures()
{
    if (flatMade || !gl())
        return;
    for (unsigned& tex : flatTextures)
        tex = gl()->GenTexture(MX_GL_TEXTURE_TARGET, width, height, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                               nullptr, 0, 0, GL_LINEAR, GL_CLAMP_TO_EDGE, "mxAPI/gfx/mxTexObjGroup", __LINE__);
    gl()->GenFramebuffers(1, &flatFramebuffer, "mxAPI/gfx/mxTexObjGroup", __LINE__);
    flatMade = 1;
    staleAll[0] = staleAll[1] = 1;
    stale[0].clear();
    stale[1].clear();
}

void mxTexObjGroup::releaseFlatTextures()
{
    if (stencilBuffer) {
        glDeleteRenderbuffers(1, &stencilBuffer);
        stencilBuffer = 0;
        stencilCleared = 0;
    }
    if (flatMade && gl()) {
        gl()->DeleteTexture(2, flatTextures);
        gl()->DeleteFramebuffers(1, &flatFramebuffer);
        flatTextures[0] = flatTextures[1] = 0;
        flatFramebuffer = 0;
        flatMade = 0;
    }
    staleAll[0] = staleAll[1] = 1;
    directRun = 0;
}

void mxTexObjGroup::flattenChildren(double t, int fieldParity)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    directRun = 0;
    if (needsInit) {
        initGroup();
        primeFirst = 1;
    }
    makeFlatTextures();
    if (primeFirst) {
        // The first flattening draws both textures.
        primeFirst = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, flatFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, flatTextures[0], 0);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        renderChildren(t, fieldParity);
        flatIndex = 1;
        staleAll[0] = 0;
        stale[0].clear();
    }
    const int drawn = flatIndex;
    glBindFramebuffer(GL_FRAMEBUFFER, flatFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, MX_GL_TEXTURE_TARGET, flatTextures[drawn], 0);
    glViewport(0, 0, width, height);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    renderChildren(t, fieldParity);
    glUseProgram(0);
    glBindVertexArray(0);
    // The group shows the flattening just drawn, in this same frame; the
    // next one goes to the other texture, so a reader in another context
    // never sees a half-drawn one.
    flatIndex = drawn ^ 1;
    shownIndex = drawn;
    ++flatCount;
    boundTexture = flatTextures[drawn];
    // This texture has the whole picture; the other one has it only where
    // it was drawn the same.
    staleAll[drawn] = 0;
    stale[drawn].clear();
    noteCovered();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void mxTexObjGroup::Render(double t, int fieldParity)
{
    renderTime = t;
    renderParity = fieldParity;
    if (viewsDirty) {
        texWidth = width;
        texHeight = height;
        fitWidth = width;
        fitHeight = height;
        BuildViews();
    }
    if (needsInit)
        Flatten(t, 1.0f, fieldParity);
    // What the frame will learn this drawing touched: nothing until drawn.
    frameDrawn.clear();
    frameDrawnKnown = 1;
    bool direct = false;
    if (flattenDeferred) {
        flattenDeferred = 0;
        mxLock hold(childLock);
        if (reachCapacity < childCount) {
            auto* grown = static_cast<mxPixelRect*>(std::realloc(reach, sizeof(mxPixelRect) * size_t(childCount)));
            if (grown) {
                reach = grown;
                reachCapacity = childCount;
            }
        }
        direct = !hidden && reachCapacity >= childCount && mayDrawDirect(t) && directSafe(reach);
        if (!direct)
            flattenNow(t, deferredAlpha, fieldParity);
    }
    if (hidden)
        return;
    int s = 1;
    float p = 0.5f, a = 1;
    {
        mxLock hold(fxLock);
        if (!runTransition(t, &s, &p, &a, true))
            return;
    }
    if (direct) {
        if (s == 1 && drawsOneToOne()) {
            drawDirect(t, fieldParity, reach);
            return;
        }
        // The slide's own transition began meanwhile: it needs its picture.
        mxLock hold(childLock);
        flattenNow(t, deferredAlpha, fieldParity);
    }
    resolveProgram();
    glUseProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, flatTextures[shownIndex]);
    if (uniformLocations[UWorldViewProj] >= 0)
        glUniformMatrix4fv(uniformLocations[UWorldViewProj], 1, GL_TRUE, modelMatrix.m);
    setTransitionUniforms(s, p, a);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Shown one to one, the picture is clear outside its elements' parts
    // and drawing it there leaves the frame as it was.
    const bool oneToOne = s == 1 && !fullRedraw && drawsOneToOne();
    const bool coveredOnly = oneToOne && coveredKnown;
    // Shown one to one, each pixel reads its own texel.
    if (oneToOne)
        BindTexelSampler();
    if (coveredOnly)
        frameDrawn = covered;
    else
        frameDrawnKnown = 0;
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < viewCount; ++i) {
        const mxTexObjView& v = views[i];
        glViewport(v.x, v.y, v.width, v.height);
        glScissor(v.scissorX, v.scissorY, v.scissorWidth, v.scissorHeight);
        if (v.vao == unsigned(-1))
            continue;
        glBindVertexArray(v.vao);
        if (uniformLocations[UWorldViewProj] >= 0)
            glUniformMatrix4fv(uniformLocations[UWorldViewProj], 1, GL_TRUE, v.matrix.m);
        if (!coveredOnly) {
            glDrawArrays(GL_TRIANGLES, 0, viewVertexCount);
            continue;
        }
        for (int k = 0; k < covered.count; ++k) {
            const mxPixelRect& r = covered.rects[k];
            glScissor(r.x, r.y, r.width, r.height);
            glDrawArrays(GL_TRIANGLES, 0, viewVertexCount);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    if (oneToOne)
        UnbindTexelSampler();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(MX_GL_TEXTURE_TARGET, 0);
    glDisable(GL_DEPTH_TEST);
}

int mxTexObjGroup::ReleaseGL()
{
    mxLock hold(childLock);
    int all = 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i]->glAlive && !children[i]->ReleaseGL())
            all = 0;
    if (!all)
        return 0;
    releaseFlatTextures();
    for (auto& v : views) {
        if (v.vbo != unsigned(-1) && gl())
            gl()->DeleteBuffers(1, &v.vbo, GL_ARRAY_BUFFER);
        if (v.vao != unsigned(-1))
            glDeleteVertexArrays(1, &v.vao);
        v.vao = v.vbo = unsigned(-1);
    }
    ReleaseVertexObjects();
    glAlive = 0;
    return 1;
}

int mxTexObjGroup::log22(int n)
{
    int r = 0;
    while (n >= 2) {
        n >>= 1;
        ++r;
    }
    return r;
}

unsigned mxTexObjGroup::Sqrt64(const int* value)
{
    uint64_t v = (uint64_t(uint32_t(value[1])) << 32) | uint32_t(value[0]);
    uint64_t result = 0, bit = uint64_t(1) << 62;
    while (bit > v)
        bit >>= 2;
    while (bit) {
        if (v >= result + bit) {
            v -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
        bit >>= 2;
    }
    return unsigned(result);
}
