#pragma once

#include "mxCriticalSection.h"
#include "mxTexObj.h"

#include <atomic>

// A slide: owns its element objects, flattens them into one texture of the
// layer's size and draws that texture with its own transition, through its
// views. The slide is flattened again only when one of its elements changed
// (mxTexObj::ChangedSinceDrawn); while it is shown without a transition
// running, only the parts its elements cover are drawn. Children are added
// under childLock, which the flattening also takes.
class mxTexObjGroup : public mxTexObj {
public:
    mxTexObjGroup();
    ~mxTexObjGroup() override;

    int ReleaseGL() override;
    mxTexObj* MatchesID(void* id) override;
    void Render(double time, int fieldParity) override;
    void Flatten(double time, float objectAlpha, int fieldParity) override;
    void SetPrograms(unsigned defaultProgram, unsigned program, mxDisplayGL* display) override;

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
    int CoveredCount() const { return coveredCount; }
    const mxPixelRect* Covered() const { return covered; }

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

    static constexpr int MaxCovered = 16;

private:
    void renderChildren(double time, int fieldParity);
    void flattenChildren(double time, int fieldParity);
    bool childrenChanged() const;
    void noteCovered();
    // Whether the shown picture goes onto the frame one to one, unchanged.
    bool drawsOneToOne() const;

    std::atomic<int> childrenAdded{1};
    mxPixelRect covered[MaxCovered];
    int coveredCount = -1;

    mxCriticalSection* childLock;
    int flatMade = 0;
};
