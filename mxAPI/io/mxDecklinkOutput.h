#pragma once

#include "mxBaseOutput.h"

class IDeckLink;
class IDeckLinkOutput;
class IDeckLinkDisplayMode;
class IDeckLinkKeyer;

// A DeckLink SDI device: its output interface, one display-mode interface
// per mode record and the keyer (null when the device has none).
class mxDecklinkOutput : public mxBaseOutput {
public:
    mxDecklinkOutput();
    ~mxDecklinkOutput() override;

    int GetNumModes() override;
    int SetMode(int i) override;

    // 0, or -1 when the device has no output interface.
    int BuildDevice(IDeckLink* device);
    void SetKeyLevel(int level);
    // 1 internal, 2 external keying; anything else switches keying off.
    void EnableKey(int keyMode);

    IDeckLink* device = nullptr;
    IDeckLinkOutput* output = nullptr;
    IDeckLinkDisplayMode** displayModes = nullptr;
    IDeckLinkKeyer* keyer = nullptr;

private:
    int modeSlots = 0;
};
