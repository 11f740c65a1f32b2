#pragma once

#include "mxAPIExport.h"

class mxBaseOutput;

// Finds the outputs once and owns them: displays, then DeckLink devices,
// then the one NDI sender.
class MXAPI_EXPORT mxOutputFinder {
public:
    mxOutputFinder();
    ~mxOutputFinder();
    mxOutputFinder(const mxOutputFinder&) = delete;
    mxOutputFinder& operator=(const mxOutputFinder&) = delete;

    // Appends what it finds (a second call lists everything again) and
    // returns the total count.
    int FindDevices();
    mxBaseOutput* GetDevice(int i);
    int FindDecklink();
    int FindNDI();
    int FindAJA() { return 0; }
    int FindDevicesOfType(int) { return 0; }

    int count = 0;
    mxBaseOutput** outputs = nullptr;

private:
    void append(mxBaseOutput* output);
};
