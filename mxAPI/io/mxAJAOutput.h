#pragma once

#include "mxBaseOutput.h"

// An AJA SDI device: a stub; no device is ever found for it.
class mxAJAOutput : public mxBaseOutput {
public:
    mxAJAOutput() { type = 2; }
    int BuildDevice(void* d)
    {
        device = d;
        return 0;
    }
    int SetMode(int i) override { return mxBaseOutput::SetMode(i); }
    void EnableKey(int) {}

    void* device = nullptr;
};
