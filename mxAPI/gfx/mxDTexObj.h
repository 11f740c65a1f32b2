#pragma once

#include "mxTexObj.h"

// A triple-buffered object: the application owns and fills three pixel
// buffers and shows one of them with Update.
class mxDTexObj : public mxTexObj {
public:
    // The base's placement stays callable beside this one.
    using mxTexObj::Create;
    mxDTexObj();
    ~mxDTexObj() override;

    int ReleaseGL() override;
    void Render(double time, int fieldParity) override;

    int Create(int width, int height, void** buffers);
    void Update(int index);
    void CreateGL();

    std::atomic<int> bufferState{0};
    std::atomic<int> shownBuffer{2};
    std::atomic<int> requestedBuffer{0};
    unsigned textures[3] = {0, 0, 0};
    unsigned char* buffers[3] = {nullptr, nullptr, nullptr};
    void* allocation = nullptr;
    int allocationBytes = 0;
};
