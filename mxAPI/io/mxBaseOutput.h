#pragma once

#include "mxAPIExport.h"

// One video mode of an output.
struct mxOutputMode {
    char name[64];
    int width;
    int height;
    float rate;
    int interlaced;
};

// An output (display, SDI device, NDI sender) with the modes it can run in.
class MXAPI_EXPORT mxBaseOutput {
public:
    mxBaseOutput();
    virtual ~mxBaseOutput();
    mxBaseOutput(const mxBaseOutput&) = delete;
    mxBaseOutput& operator=(const mxBaseOutput&) = delete;

    virtual int GetNumModes();
    virtual mxOutputMode* GetMode(int i);
    virtual int SetMode(int i);
    virtual void Invalidate();
    virtual void GetBytes(void** out);

    // Appends a progressive mode named "<width>x<height>".
    void AddMode(int width, int height, float rate);

    int type = 0; // 1 display, 2 SDI, 4 NDI
    int numModes = 0;
    char name[256];
    char deviceName[256];
    mxOutputMode* modes = nullptr;
    int curMode = 0;
    int bytesPerPixel = 0;
    void* appView = nullptr;
    void* appWindow = nullptr;
    int outputIndex = 0;
};
