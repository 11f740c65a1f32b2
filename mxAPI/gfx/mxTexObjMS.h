#pragma once

#include "mxTexObj.h"

// One bitmap of a crawl's row.
struct mxCrawlSegment {
    int height = 0;
    int width = 0;
    void* alloc = nullptr;
    unsigned char* pixels = nullptr;
    int bytes = 0;
    std::atomic<int> ready{0};
    unsigned texture = 0;
    unsigned vao = unsigned(-1), vbo = unsigned(-1);
    double advance = 0;
    float x0 = 0;
};

// A text crawl: a row of segments scrolled right to left across the
// rectangle, pass after pass, with a loop notification to the render
// delegate and a hand-over to new content between passes.
class mxTexObjMS : public mxTexObj {
public:
    // The base's placement stays callable beside this one.
    using mxTexObj::Create;
    mxTexObjMS() = default;
    ~mxTexObjMS() override;

    void Render(double time, int fieldParity) override;
    // The row's band: the scissored width, the height of its segments.
    bool DrawnBounds(int vw, int vh, mxPixelRect* bounds) const override;
    bool NextBounds(int vw, int vh, mxPixelRect* bounds) const override;
    virtual void Init();

    int Create(int segments, int loopMode, float speed, int x, int y, int width, int height, int baseWidth,
               int baseHeight, const int* segmentWidths, int segmentHeight);
    void Update(int segments, int, float, int, int, int, int, int, int, const int* segmentWidths, int segmentHeight);
    void* LockSeg(int i);
    void UnlockSeg(int i);
    void UpdateComplete() { updateState = 3; }
    void ReleaseBuffers(int set);
    int ReleaseGL() override;
    int ShownSet() const { return shownSet; }
    int WriteSet() const { return writeSet; }
    // Offset of the row's left end for the current frame (clip units).
    double CurrentOffset() const { return lastOffset; }

    int segmentCounts[2] = {0, 0};
    mxCrawlSegment* segmentSets[2] = {nullptr, nullptr};
    double scrollSpeed = 0;
    float startOffset = 0;
    double loopStart = 0;
    double totalLength = 0;
    int loopMode = 2;
    int frameTick = 0;
    int loopNotified = 0;
    int shownSet = 0;
    std::atomic<int> writeSet{0};
    std::atomic<int> updateState{0};
    int overlap = 0;
    int shadowSize = 0;

private:
    void allocateSet(int set, int segments, const int* widths, int segmentHeight);
    void freeSet(int set);
    double setLength(int set) const;
    void drawSet(int set, double* offset, double* lookahead);
    int started = 0;
    // The band: the scissored width, the height of the tallest segment.
    bool band(int vw, int vh, mxPixelRect* bounds) const;
    mxPixelRect drawnBand;
    int drawnBandKnown = 0;
    double lastOffset = 0;
};
