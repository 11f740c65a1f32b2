#pragma once

class mxBaseInput;

// Enumerates the DeckLink devices as capture inputs and owns them.
class mxInputFinder {
public:
    mxInputFinder();
    ~mxInputFinder();
    mxInputFinder(const mxInputFinder&) = delete;
    mxInputFinder& operator=(const mxInputFinder&) = delete;

    // Appends the devices found (whatever the type); returns the count held.
    int FindDevicesOfType(int type);
    int FindDecklink();
    mxBaseInput* GetDevice(int i);

    int count = 0;
    mxBaseInput** inputs = nullptr;
};
