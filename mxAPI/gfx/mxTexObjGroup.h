#pragma once

#include "mxCriticalSection.h"
#include "mxTexObj.h"

// A slide: owns its element objects, flattens them every frame into one
// texture of the layer's size and draws that texture with its own
// transition, through its views. Children are added under childLock, which
// the flattening also takes.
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
    void renderChildren(double time, int fieldParity);

    mxCriticalSection* childLock;
    int flatMade = 0;
};
