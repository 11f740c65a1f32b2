#pragma once

#include "mxCriticalSection.h"
#include "mxTexObj.h"

#include <atomic>

// A slide: owns its element objects, flattens them into one texture of the
// layer's size and draws that texture with its own transition, through its
// views. The slide is flattened again only when one of its elements changed
// (mxTexObj::ChangedSinceDrawn), and then, where the changed elements' old
// and new places are known, only there (the rest of the picture is kept,
// a stencil keeps the drawing inside). While it is shown without a
// transition running, only the parts its elements cover are drawn onto the
// frame.
//
// Shown one to one, the slide skips the offscreen pass and its elements draw
// straight onto the frame where that gives the same pixels: where no two
// elements overlap, or where the frame under them is still black (the
// flattened picture's alpha adds up, where drawing in turn multiplies, so
// overlaps differ only over colour). The flattening textures are released
// while the slide draws that way. Children are added under childLock, which
// the flattening and the drawing take.
class mxTexObjGroup : public mxTexObj {
public:
    mxTexObjGroup();
    ~mxTexObjGroup() override;

    int ReleaseGL() override;
    mxTexObj* MatchesID(void* id) override;
    void Render(double time, int fieldParity) override;
    void Flatten(double time, float objectAlpha, int fieldParity) override;
    void SetPrograms(unsigned defaultProgram, unsigned program, mxDisplayGL* display) override;
    // Still on the frame: the slide itself, and none of its elements changed
    // since it drew them.
    bool StillOnFrame() const override;

    void AddObject(mxTexObj* child);
    int ChildCount() const { return childCount; }
    mxTexObj* Child(int i) const { return i >= 0 && i < childCount ? children[i] : nullptr; }
    // Calls f on every child whose identity is id, under the child lock.
    template <typename F> void ForEachMatch(void* id, F f)
    {
        mxLock hold(childLock);
        for (int i = 0; i < childCount; ++i)
            if (children[i]->clientId == id)
                f(children[i]);
    }

    // Flattens and draws every slide in full on every frame (the reference
    // the tests and benchmarks compare with).
    static std::atomic<bool> fullRedraw;

    // Parts of the shown flattening its elements cover (disjoint); -1: not known.
    int CoveredCount() const { return coveredKnown ? covered.count : -1; }
    const mxPixelRect* Covered() const { return covered.rects; }
    // Flattenings that redrew only the changed parts.
    int partialCount = 0;
    // Frames whose elements were drawn straight onto the frame.
    int directCount = 0;
    // Whether the flattening textures exist.
    bool HasFlatTextures() const { return flatMade != 0; }
    // Adds to coverage what the last Render drew onto the frame.
    void AddFrameDrawn(mxFrameCoverage* coverage) const
    {
        if (frameDrawnKnown)
            for (int k = 0; k < frameDrawn.count; ++k)
                coverage->add(frameDrawn.rects[k]);
        else
            coverage->all = 1;
    }
    // Frames drawn straight onto the frame before the unused flattening
    // textures are given back.
    static constexpr int KeepFlatFrames = 30;

    static int log22(int n);
    static unsigned Sqrt64(const int* value);
    static int idist(int, int, int) { return 0; }

    mxTexObj** children = nullptr;
    int childCount = 0;
    unsigned flatFramebuffer = 0;
    unsigned flatTextures[2] = {0, 0};
    int flatIndex = 0;
    int shownIndex = 0; // the texture Render draws: the newest flattening
    int flatCount = 0;

private:
    void renderChildren(double time, int fieldParity, const mxRectList* only = nullptr);
    void renderChildrenInto(unsigned framebuffer, double time, int fieldParity, const mxRectList* only = nullptr);
    // The first flattening's set-up of size, quad and views.
    void initGroup();
    // The first of the first frame's two drawings of the elements, into a
    // scratch target (the slide is drawn straight onto the frame).
    bool primeChildren(double time, int fieldParity);
    void flattenChildren(double time, int fieldParity);
    // Redraws only the parts in region of the next texture; false when the
    // stencil cannot be had (then nothing was drawn).
    bool flattenParts(double time, int fieldParity, const mxRectList& region);
    // The parts the changed elements were and will be in; false when not known.
    bool changedParts(mxRectList* parts) const;
    bool childrenChanged() const;
    void noteCovered();
    // Whether the shown picture goes onto the frame one to one, unchanged.
    // With a time, also a slide whose coming in ends by then.
    bool drawsOneToOne(double time = -1) const;
    // Whether the elements could be drawn onto the frame instead of
    // flattened (checked again against the frame when drawn).
    bool mayDrawDirect(double time) const;
    // Whether drawing the elements onto the frame gives the flattened
    // path's pixels over what the frame holds; fills reach (childCount).
    bool directSafe(mxPixelRect* reach) const;
    void drawDirect(double time, int fieldParity, const mxPixelRect* reach);
    void flattenNow(double time, float objectAlpha, int fieldParity);
    void makeFlatTextures();
    void releaseFlatTextures();

    std::atomic<int> childrenAdded{1};
    mxRectList covered;
    int coveredKnown = 0;
    // What each texture misses of the newest picture (all of it when staleAll).
    mxRectList stale[2];
    int staleAll[2] = {1, 1};
    unsigned stencilBuffer = 0;
    int stencilCleared = 0;
    int stencilFailed = 0;
    // The frame's Flatten was left to Render, which draws the elements onto
    // the frame or flattens then.
    int flattenDeferred = 0;
    float deferredAlpha = 1.0f;
    // The textures do not hold the elements' last drawing.
    int drawnDirect = 0;
    int primeFirst = 0;
    int directRun = 0;
    mxPixelRect* reach = nullptr;
    int reachCapacity = 0;
    mxRectList frameDrawn;
    int frameDrawnKnown = 0;

    mxCriticalSection* childLock;
    int flatMade = 0;
};
